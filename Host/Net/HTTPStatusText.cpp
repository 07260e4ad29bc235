/*
 * Turns a status code into fixed text in two steps: an exact match in the table wins, and other
 * codes fall back to the name of their hundred. HTTPFetch puts the result after the number when it
 * refuses a response.
 */
#include "Host/Net/HTTPStatusText.h"

namespace
{
struct StatusPhrase
{
    int status;
    const char* text;
};

// Searched from the front until a code matches, so the order does not affect the result as long as
// no code appears twice.
const StatusPhrase kPhrases[] = {
    {100, "Continue"},
    {101, "Switching Protocols"},
    {200, "OK"},
    {201, "Created"},
    {202, "Accepted"},
    {203, "Non-Authoritative Information"},
    {204, "No Content"},
    {205, "Reset Content"},
    {206, "Partial Content"},
    {300, "Multiple Choices"},
    {301, "Moved Permanently"},
    {302, "Found"},
    {303, "See Other"},
    {304, "Not Modified"},
    {305, "Use Proxy"},
    {307, "Temporary Redirect"},
    {308, "Permanent Redirect"},
    {400, "Bad Request"},
    {401, "Unauthorized"},
    {402, "Payment Required"},
    {403, "Forbidden"},
    {404, "Not Found"},
    {405, "Method Not Allowed"},
    {406, "Not Acceptable"},
    {407, "Proxy Authentication Required"},
    {408, "Request Timeout"},
    {409, "Conflict"},
    {410, "Gone"},
    {411, "Length Required"},
    {412, "Precondition Failed"},
    {413, "Payload Too Large"},
    {414, "URI Too Long"},
    {415, "Unsupported Media Type"},
    {416, "Range Not Satisfiable"},
    {417, "Expectation Failed"},
    {429, "Too Many Requests"},
    {500, "Internal Server Error"},
    {501, "Not Implemented"},
    {502, "Bad Gateway"},
    {503, "Service Unavailable"},
    {504, "Gateway Timeout"},
    {505, "HTTP Version Not Supported"},
};
} // namespace

std::string HTTPStatusText(int status)
{
    for (const StatusPhrase& phrase : kPhrases)
        if (phrase.status == status)
            return phrase.text;
    // Integer division leaves the class: 418 is not in the table and gives 4, "Client Error". 0,
    // 99 and 600 give 0, 0 and 6, which end in the default.
    switch (status / 100)
    {
    case 1:
        return "Informational";
    case 2:
        return "Success";
    case 3:
        return "Redirection";
    case 4:
        return "Client Error";
    case 5:
        return "Server Error";
    default:
        return "Unknown Status";
    }
}
