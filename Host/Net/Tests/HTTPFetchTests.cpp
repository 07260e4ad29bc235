/*
 * Runs HTTPFetch against a local server, with a route for each behaviour wanted: a large body,
 * silence, or bytes that are not HTTP. The tests check both the return value and the exact error
 * text. Two of them change the process-wide transfer settings and put the saved ones back at the
 * end, so that later tests run with the usual limits.
 */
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
    // i * 31 alone would repeat every 256 bytes; the i / 977 term shifts the pattern along the
    // way, which helps expose a lost or swapped block.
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
    // 700000 bytes exceed the 524288 of the receive buffer, so the body cannot come in one piece.
    EXPECT_GT(pieces, 1);

    received.clear();
    EXPECT_FALSE(HTTPFetch(
        server.URL("/missing"), [&](const uint8_t*, size_t) { return true; }, error));
    EXPECT_EQ(error, "404: Not Found");

    int stoppedAfter = 0;
    // The first call raises the count to 1, and 1 < 1 is false, so the receiver stops at once. A
    // count still at 1 afterwards shows that it was not called again.
    EXPECT_TRUE(HTTPFetch(
        server.URL("/big"), [&](const uint8_t*, size_t) { return ++stoppedAfter < 1; }, error))
        << "a receiver that stops is not a failure";
    EXPECT_EQ(stoppedAfter, 1);

    const HTTPTransferSettings saved = GetHTTPTransferSettings();
    HTTPTransferSettings shortWait = saved;
    // Short enough that the test need not sit out the default of 60000 ms.
    shortWait.idleTimeoutMilliseconds = 150;
    SetHTTPTransferSettings(shortWait);
    EXPECT_FALSE(HTTPFetch(
        server.URL("/silent"), [&](const uint8_t*, size_t) { return true; }, error));
    EXPECT_EQ(error, "The request timed out.");
    SetHTTPTransferSettings(saved);
}

// A download handed on piece by piece holds nothing: the limit of what a
// request may hold in memory does not apply to it.
TEST(HTTPFetchTests, StreamingIsNotBoundByTheRequestMemoryLimit)
{
    Server server;
    const std::string body(4 << 20, 'b');
    server.Route("/large", [&](const Request&) { return Response::Text(200, "OK", body); });
    const HTTPTransferSettings saved = GetHTTPTransferSettings();
    HTTPTransferSettings small = saved;
    // 1 MiB, a quarter of the 4 MiB body, so a fetch that obeyed this limit would fail here.
    small.maxBodyBytesInMemory = 1 << 20;
    SetHTTPTransferSettings(small);
    size_t received = 0;
    std::string error;
    EXPECT_TRUE(HTTPFetch(
        server.URL("/large"),
        [&](const uint8_t*, size_t length)
        {
            received += length;
            return true;
        },
        error))
        << error;
    EXPECT_EQ(received, body.size());
    SetHTTPTransferSettings(saved);
}

TEST(HTTPFetchTests, AReplyThatIsNotHTTPIsReportedAsSuch)
{
    Server server;
    // The connection itself succeeds and only the reply is wrong, so DescribeCurlError finds a
    // server address and picks this text over "unsupported URL".
    server.Route("/ssh", [](const Request&) { return Response::Raw("SSH-2.0-OpenSSH_9.2p1\r\n"); });
    std::string error;
    EXPECT_FALSE(HTTPFetch(
        server.URL("/ssh"), [](const uint8_t*, size_t) { return true; }, error));
    EXPECT_EQ(error, "The server's reply is not HTTP.");
}
