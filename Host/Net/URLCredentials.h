#pragma once

// User and password written into an address ("http://user:pass@host/...").
// They are taken out before the request starts: the address the request keeps
// and reports carries neither, and the credentials go only to that address's
// own host, as the answer to its authentication challenge. The query and the
// fragment stay.

#include <string>

struct URLCredentials
{
    std::string url; // the address without user and password
    std::string user;
    std::string password;
};

// An address without a user part, or one that cannot be parsed, comes back
// unchanged with empty credentials. User and password are percent-decoded.
URLCredentials SplitURLCredentials(const std::string& url);
