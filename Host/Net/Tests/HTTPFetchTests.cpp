#include <gtest/gtest.h>

#include <string>

#include "Host/Net/HTTPFetch.h"
#include "Host/Net/HTTPTransferSettings.h"
#include "Host/Net/Tests/LoopbackHTTPServer.h"

using namespace LoopbackHTTP;

TEST(HTTPFetchTests, BodyArrivesInOrderAndRefusalsAndSilenceFail)
{
    Server server;
    std::string big(700000, '\0');
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = char(i * 31 + i / 977);
    server.Route("/big", [&](const Request&) { return Response::Text(200, "OK", big); });
    server.Route("/silent",
                 [](const Request&)
                 {
                     Response response;
                     response.silent = true;
                     return response;
                 });

    std::string received;
    int pieces = 0;
    std::string error;
    ASSERT_TRUE(HTTPFetch(
        server.URL("/big"),
        [&](const uint8_t* bytes, size_t length)
        {
            received.append(reinterpret_cast<const char*>(bytes), length);
            ++pieces;
            return true;
        },
        error))
        << error;
    EXPECT_TRUE(received == big) << "the body arrived changed";
    EXPECT_GT(pieces, 1);

    received.clear();
    EXPECT_FALSE(HTTPFetch(
        server.URL("/missing"), [&](const uint8_t*, size_t) { return true; }, error));
    EXPECT_EQ(error, "404: Not Found");

    int stoppedAfter = 0;
    EXPECT_TRUE(HTTPFetch(
        server.URL("/big"), [&](const uint8_t*, size_t) { return ++stoppedAfter < 1; }, error))
        << "a receiver that stops is not a failure";
    EXPECT_EQ(stoppedAfter, 1);

    const HTTPTransferSettings saved = GetHTTPTransferSettings();
    HTTPTransferSettings shortWait = saved;
    shortWait.idleTimeoutMilliseconds = 150;
    SetHTTPTransferSettings(shortWait);
    EXPECT_FALSE(HTTPFetch(
        server.URL("/silent"), [&](const uint8_t*, size_t) { return true; }, error));
    EXPECT_EQ(error, "The request timed out.");
    SetHTTPTransferSettings(saved);
}
