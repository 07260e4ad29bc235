#include <gtest/gtest.h>

#include "Host/Net/URLCredentials.h"

TEST(URLCredentialsTests, UserAndPasswordComeOutAndEverythingElseStays)
{
    struct Case
    {
        const char* url;
        const char* stripped;
        const char* user;
        const char* password;
    };
    const Case cases[] = {
        {"http://user:pw@host.example:8080/a/b?x=1&y=2#frag", "http://host.example:8080/a/b?x=1&y=2#frag", "user",
         "pw"},
        {"https://u%40x:p%3As@host.example/", "https://host.example/", "u@x", "p:s"},
        {"http://onlyuser@host.example/path", "http://host.example/path", "onlyuser", ""},
        {"http://host.example/plain?q=a@b", "http://host.example/plain?q=a@b", "", ""},
        {"not a url at all", "not a url at all", "", ""},
    };
    for (const Case& c : cases)
    {
        const URLCredentials result = SplitURLCredentials(c.url);
        EXPECT_EQ(result.url, c.stripped) << c.url;
        EXPECT_EQ(result.user, c.user) << c.url;
        EXPECT_EQ(result.password, c.password) << c.url;
    }
}
