#pragma once

// The platform's reason phrase for an HTTP status code, as the web request
// writes it after the code ("404: Not Found"). The server's own phrase is not
// used: it is outside input and may say anything.

#include <string>

// Codes without a phrase of their own get their class's ("Client Error").
std::string HTTPStatusText(int status);
