#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Host/Net/HTTPTransferSettings.h"
#include "Host/Net/Tests/LoopbackHTTPServer.h"
#include "Host/Net/WWWConnection.h"

using namespace LoopbackHTTP;

namespace
{
// Records every callback as one line, and the state a request builds from them.
struct RecordingClient : WWWConnectionClient
{
    std::vector<std::string> calls;
    std::string headers;
    bool headersNull = false;
    int status = 0;
    uint64_t expected = 0;
    std::vector<uint64_t> received;
    std::vector<std::pair<uint64_t, uint64_t>> sent;
    std::string error;
    bool done = false;

    void WWWDidFailWithStatus(int code, const char* text) override
    {
        calls.push_back("status " + std::to_string(code));
        error = std::to_string(code) + ": " + text;
        done = true;
    }
    void WWWDidReceiveResponse(int code, uint64_t length, const char* text) override
    {
        calls.push_back("response");
        status = code;
        expected = length;
        headersNull = text == nullptr;
        headers = text != nullptr ? text : "";
    }
    void WWWDidReceiveData(uint64_t total, uint64_t length) override
    {
        if (calls.empty() || calls.back() != "data")
            calls.push_back("data");
        received.push_back(total);
        expected = length;
    }
    void WWWDidFail(const char* text) override
    {
        calls.push_back("fail");
        error = text;
        done = true;
    }
    void WWWDidFinishLoading() override
    {
        calls.push_back("finish");
        done = true;
    }
    void WWWDidSendBodyData(uint64_t written, uint64_t total) override
    {
        if (calls.empty() || calls.back() != "sent")
            calls.push_back("sent");
        sent.emplace_back(written, total);
    }
};

// Owns one connection for the test.
struct Transfer
{
    RecordingClient client;
    WWWConnection* connection = nullptr;

    ~Transfer() { WWWConnectionDestroy(connection); }
    void Get(const std::string& url, const WWWHeaderMap& headers = {})
    {
        connection = WWWConnectionStartGet(&client, headers, url.c_str());
    }
    void Post(const std::string& url, const std::string& body, const WWWHeaderMap& headers = {})
    {
        connection = WWWConnectionStartPost(&client, headers, url.c_str(), body.data(), body.size());
    }
    std::string Body() const
    {
        const uint8_t* bytes = WWWConnectionGetBytes(connection);
        return bytes == nullptr ? std::string()
                                : std::string(reinterpret_cast<const char*>(bytes), WWWConnectionGetLength(connection));
    }
};

template <class Condition>
bool PumpUntil(Condition condition, int milliseconds = 5000)
{
    return LoopbackHTTP::RunUntil(
        condition, [] { WWWConnectionPump(5); }, milliseconds);
}

// Short limits for the tests that wait for them; restored afterwards.
struct ScopedSettings
{
    HTTPTransferSettings saved = GetHTTPTransferSettings();
    explicit ScopedSettings(int idleMilliseconds, int maxRedirects = 16)
    {
        HTTPTransferSettings settings = saved;
        settings.idleTimeoutMilliseconds = idleMilliseconds;
        settings.maxRedirects = maxRedirects;
        SetHTTPTransferSettings(settings);
    }
    ~ScopedSettings() { SetHTTPTransferSettings(saved); }
};

// The process's resident memory (kB of /proc/self/status): now, and its peak
// since the peak was last reset to the current value.
long ResidentKilobytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::atol(line.c_str() + std::string(field).size());
    return -1;
}

bool ResetPeakResidentMemory()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return bool(clear);
}

std::string Noise(size_t length)
{
    std::string text(length, '\0');
    uint32_t state = 12345;
    for (char& c : text)
    {
        state = state * 1664525u + 1013904223u;
        c = char(state >> 24);
    }
    return text;
}
} // namespace

TEST(WWWConnectionTests, GetReportsStatusHeadersInServerOrderAndTheBody)
{
    Server server;
    server.Route("/page",
                 [](const Request&)
                 {
                     Response response = Response::Text(200, "OK", "hello body", "text/html");
                     response.headers.emplace_back("X-First", "one");
                     response.headers.emplace_back("X-Second", "two");
                     response.headers.emplace_back("x-first", "again");
                     return response;
                 });
    Transfer transfer;
    transfer.Get(server.URL("/page?a=1"), {{"X-Custom", "value"}});
    ASSERT_TRUE(PumpUntil([&] { return transfer.client.done; }));

    EXPECT_EQ(transfer.client.calls, (std::vector<std::string>{"response", "data", "finish"}));
    EXPECT_EQ(transfer.client.status, 200);
    EXPECT_EQ(transfer.Body(), "hello body");
    EXPECT_EQ(transfer.client.expected, 10u);
    EXPECT_EQ(transfer.client.headers,
              "Content-Type: text/html\nX-First: one, again\nX-Second: two\nContent-Length: 10\n")
        << "header lines are not name, colon, blank, value in the server's order with repeats joined";
    const std::vector<Request> requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].target, "/page?a=1");
    EXPECT_EQ(requests[0].Header("X-Custom"), "value");
    EXPECT_FALSE(requests[0].HasHeader("Expect"));
    EXPECT_EQ(WWWConnectionGetURL(transfer.connection), server.URL("/page?a=1"));
}

// A final status outside 200..299 ends the request with "<code>: <phrase>",
// still followed by the response, and no body is handed on.
TEST(WWWConnectionTests, RefusedStatusesEndWithTheCodeAndNoBody)
{
    struct Case
    {
        int status;
        bool withBody;
        const char* error;
    };
    const Case cases[] = {
        {404, true, "404: Not Found"},        {404, false, "404: Not Found"}, {500, true, "500: Internal Server Error"},
        {300, true, "300: Multiple Choices"}, {403, false, "403: Forbidden"},
    };
    Server server;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.status);
        server.Route("/refused", [c](const Request&)
                     { return Response::Text(c.status, "Server Words", c.withBody ? "sorry, nothing here" : ""); });
        Transfer transfer;
        transfer.Get(server.URL("/refused"));
        ASSERT_TRUE(PumpUntil([&] { return transfer.client.done; }));
        EXPECT_EQ(transfer.client.calls, (std::vector<std::string>{"status " + std::to_string(c.status), "response"}));
        EXPECT_EQ(transfer.client.error, c.error);
        EXPECT_EQ(transfer.client.status, c.status);
        EXPECT_EQ(WWWConnectionGetLength(transfer.connection), 0u) << "the refused body was collected";
        for (int i = 0; i < 3; ++i)
            WWWConnectionPump(1);
        EXPECT_EQ(transfer.client.calls.size(), 2u) << "callbacks after the refusal";
    }
}

TEST(WWWConnectionTests, NoContentIsASuccessWithoutData)
{
    Server server;
    server.Route("/empty", [](const Request&) { return Response::Text(204, "No Content", ""); });
    Transfer transfer;
    transfer.Get(server.URL("/empty"));
    ASSERT_TRUE(PumpUntil([&] { return transfer.client.done; }));
    EXPECT_EQ(transfer.client.calls, (std::vector<std::string>{"response", "finish"}));
    EXPECT_EQ(WWWConnectionGetBytes(transfer.connection), nullptr);
}

TEST(WWWConnectionTests, PostSendsTheBodyWithItsOwnLengthAndReportsTheUpload)
{
    Server server;
    server.Route("/form", [](const Request& request) { return Response::Text(200, "OK", request.body); });
    const std::string body = Noise(300000);
    Transfer transfer;
    transfer.Post(server.URL("/form"), body, {{"Content-Length", "3"}, {"Content-Type", "application/octet-stream"}});
    ASSERT_TRUE(PumpUntil([&] { return transfer.client.done; }));

    const std::vector<Request> requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].Header("Content-Length"), std::to_string(body.size()))
        << "the caller's Content-Length won over the body's";
    EXPECT_TRUE(requests[0].body == body) << "the body arrived changed";
    EXPECT_TRUE(transfer.Body() == body);
    ASSERT_FALSE(transfer.client.sent.empty());
    EXPECT_EQ(transfer.client.sent.back(), std::make_pair(uint64_t(body.size()), uint64_t(body.size())));
    EXPECT_EQ(transfer.client.calls.front(), "sent") << "upload progress must come before the response";
}

// Progress with and without a declared length: the data arrives in two
// steps around a gate; only a declared length reaches the client.
TEST(WWWConnectionTests, PartialDataIsReportedWithTheExpectedLengthWhenDeclared)
{
    for (const BodyLength length : {BodyLength::Declared, BodyLength::Chunked, BodyLength::UntilClose})
    {
        SCOPED_TRACE(int(length));
        Server server;
        auto gate = std::make_shared<Gate>();
        const std::string body = Noise(200000);
        server.Route("/slow",
                     [&](const Request&)
                     {
                         Response response = Response::Text(200, "OK", body, "application/octet-stream");
                         response.length = length;
                         response.holdAfter = 50000;
                         response.gate = gate;
                         return response;
                     });
        Transfer transfer;
        transfer.Get(server.URL("/slow"));
        ASSERT_TRUE(
            PumpUntil([&] { return !transfer.client.received.empty() && transfer.client.received.back() == 50000; }));
        EXPECT_FALSE(transfer.client.done);
        EXPECT_EQ(transfer.client.expected, length == BodyLength::Declared ? body.size() : 0u);
        gate->Open();
        ASSERT_TRUE(PumpUntil([&] { return transfer.client.done; }));
        EXPECT_EQ(transfer.client.calls.back(), "finish");
        EXPECT_EQ(transfer.client.received.back(), body.size());
        EXPECT_TRUE(transfer.Body() == body);
    }
}

TEST(WWWConnectionTests, RedirectsAreFollowedAndOnlyTheFinalResponseCounts)
{
    Server server;
    server.Route("/old",
                 [&](const Request&)
                 {
                     Response response = Response::Redirect(302, server.URL("/new?x=1"));
                     response.headers.emplace_back("X-Old", "yes");
                     return response;
                 });
    server.Route("/new",
                 [](const Request& request) { return Response::Text(200, "OK", "arrived " + request.Query()); });
    server.Route("/loop", [&](const Request&) { return Response::Redirect(301, server.URL("/loop")); });

    Transfer transfer;
    transfer.Get(server.URL("/old"));
    ASSERT_TRUE(PumpUntil([&] { return transfer.client.done; }));
    EXPECT_EQ(transfer.client.calls.back(), "finish");
    EXPECT_EQ(transfer.Body(), "arrived x=1");
    EXPECT_EQ(transfer.client.headers.find("X-Old"), std::string::npos) << "the redirect's headers leaked through";

    ScopedSettings settings(60000, 3);
    Transfer looping;
    looping.Get(server.URL("/loop"));
    ASSERT_TRUE(PumpUntil([&] { return looping.client.done; }));
    EXPECT_EQ(looping.client.calls.back(), "fail");
    EXPECT_EQ(looping.client.error, "too many HTTP redirects");
}

TEST(WWWConnectionTests, ARedirectToAnotherSchemeThanTheWebIsRefused)
{
    Server server;
    server.Route("/to-file", [](const Request&) { return Response::Redirect(302, "file:///etc/hostname"); });
    Transfer transfer;
    transfer.Get(server.URL("/to-file"));
    ASSERT_TRUE(PumpUntil([&] { return transfer.client.done; }));
    EXPECT_EQ(transfer.client.calls.back(), "fail") << "a server sent the request to a local file";
    EXPECT_EQ(WWWConnectionGetLength(transfer.connection), 0u);
}

TEST(WWWConnectionTests, ASilentServerTimesOutAfterTheIdleLimit)
{
    ScopedSettings settings(150);
    Server server;
    server.Route("/silent",
                 [](const Request&)
                 {
                     Response response;
                     response.silent = true;
                     return response;
                 });
    Transfer transfer;
    const auto start = std::chrono::steady_clock::now();
    transfer.Get(server.URL("/silent"));
    ASSERT_TRUE(PumpUntil([&] { return transfer.client.done; }, 3000)) << "never timed out";
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(transfer.client.calls, (std::vector<std::string>{"fail"}));
    EXPECT_EQ(transfer.client.error, "The request timed out.");
    EXPECT_GE(waited, std::chrono::milliseconds(150));
}

// A stopped request ends at the next pump as a failure (so whoever waits on
// it is told), and nothing follows.
TEST(WWWConnectionTests, AbortEndsTheTransferAsACancelledFailure)
{
    Server server;
    auto gate = std::make_shared<Gate>();
    server.Route("/held",
                 [&](const Request&)
                 {
                     Response response = Response::Text(200, "OK", Noise(100000));
                     response.holdAfter = 1000;
                     response.gate = gate;
                     return response;
                 });
    Transfer transfer;
    transfer.Get(server.URL("/held"));
    ASSERT_TRUE(PumpUntil([&] { return !transfer.client.received.empty(); }));
    WWWConnectionRequestAbort(transfer.connection);
    WWWConnectionPump(0);
    EXPECT_TRUE(transfer.client.done);
    EXPECT_EQ(transfer.client.calls.back(), "fail");
    EXPECT_EQ(transfer.client.error, kWWWCancelledText);
    const size_t calls = transfer.client.calls.size();
    gate->Open();
    for (int i = 0; i < 20; ++i)
        WWWConnectionPump(2);
    EXPECT_EQ(transfer.client.calls.size(), calls);
    EXPECT_EQ(WWWConnectionActiveCount(), 0);
}

TEST(WWWConnectionTests, ADestroyedConnectionIsNeverCalledAgain)
{
    Server server;
    server.Route("/page", [](const Request&) { return Response::Text(200, "OK", "text"); });
    RecordingClient client;
    WWWConnection* connection = WWWConnectionStartGet(&client, {}, server.URL("/page").c_str());
    WWWConnectionDestroy(connection);
    for (int i = 0; i < 20; ++i)
        WWWConnectionPump(2);
    EXPECT_TRUE(client.calls.empty());
}

// Credentials in the address answer the first challenge of that address's
// own host only: they are not sent unasked, not twice, and never to the host
// a redirect leads to. The address the request reports carries none of them
// and keeps its query.
TEST(WWWConnectionTests, CredentialsAnswerOneChallengeOfTheirOwnHost)
{
    const std::string expected = "Basic dXNlcjpwQHNz"; // user:p@ss
    auto challenge = [expected](const Request& request)
    {
        if (request.Header("Authorization") == expected)
            return Response::Text(200, "OK", "welcome");
        Response response = Response::Text(401, "Unauthorized", "who are you");
        response.headers.emplace_back("WWW-Authenticate", "Basic realm=\"test\"");
        return response;
    };
    Server server;
    Server other;
    server.Route("/secret", challenge);
    other.Route("/secret", challenge);
    server.Route("/away", [&](const Request&) { return Response::Redirect(302, other.URL("/secret")); });
    const std::string prefix = "http://user:p%40ss@127.0.0.1:" + std::to_string(server.Port());

    Transfer right;
    right.Get(prefix + "/secret?q=1#part");
    ASSERT_TRUE(PumpUntil([&] { return right.client.done; }));
    EXPECT_EQ(right.Body(), "welcome");
    EXPECT_EQ(std::string(WWWConnectionGetURL(right.connection)), server.URL("/secret?q=1#part"));
    std::vector<Request> requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_FALSE(requests[0].HasHeader("Authorization")) << "credentials were sent before any challenge";
    EXPECT_EQ(requests[1].Header("Authorization"), expected);
    EXPECT_EQ(requests[1].target, "/secret?q=1") << "the query was lost";

    Transfer wrong;
    wrong.Get("http://user:bad@127.0.0.1:" + std::to_string(server.Port()) + "/secret");
    ASSERT_TRUE(PumpUntil([&] { return wrong.client.done; }));
    EXPECT_EQ(wrong.client.error, "401: Unauthorized");
    EXPECT_EQ(server.Requests().size(), 4u) << "a second challenge was answered again";

    Transfer redirected;
    redirected.Get(prefix + "/away");
    ASSERT_TRUE(PumpUntil([&] { return redirected.client.done; }));
    EXPECT_EQ(redirected.client.error, "401: Unauthorized");
    for (const Request& request : other.Requests())
        EXPECT_FALSE(request.HasHeader("Authorization")) << "credentials went to the host of a redirect";
}

TEST(WWWConnectionTests, LocalFilesHaveNoHeaderTextAndMissingOnesFail)
{
    char path[] = "/tmp/orvex-net-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "local bytes", 11), 11);
    close(fd);

    Transfer transfer;
    transfer.Get(std::string("file://") + path);
    ASSERT_TRUE(PumpUntil([&] { return transfer.client.done; }));
    EXPECT_EQ(transfer.client.calls.back(), "finish");
    EXPECT_TRUE(transfer.client.headersNull);
    EXPECT_EQ(transfer.client.status, 200);
    EXPECT_EQ(transfer.Body(), "local bytes");
    unlink(path);

    Transfer missing;
    missing.Get(std::string("file://") + path);
    ASSERT_TRUE(PumpUntil([&] { return missing.client.done; }));
    EXPECT_EQ(missing.client.calls.back(), "fail");
}

TEST(WWWConnectionTests, ManyRequestsInFlightAllComplete)
{
    Server server;
    server.Route("/n", [](const Request& request) { return Response::Text(200, "OK", request.Query()); });
    std::vector<std::unique_ptr<Transfer>> transfers;
    for (int i = 0; i < 200; ++i)
    {
        transfers.push_back(std::make_unique<Transfer>());
        transfers.back()->Get(server.URL("/n?" + std::to_string(i)));
    }
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            for (const auto& transfer : transfers)
                if (!transfer->client.done)
                    return false;
            return true;
        },
        20000));
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(transfers[size_t(i)]->Body(), std::to_string(i)) << "answers mixed up";
}

// A body without end (or one that declares more) fails once it passes what a
// request may hold, saying so, and the memory taken stays near that limit.
TEST(WWWConnectionTests, ABodyPastTheMemoryLimitFailsAndHoldsNoMore)
{
    const uint64_t kLimit = uint64_t(64) << 20;
    const HTTPTransferSettings saved = GetHTTPTransferSettings();
    HTTPTransferSettings settings = saved;
    settings.maxBodyBytesInMemory = kLimit;
    SetHTTPTransferSettings(settings);

    Server server;
    const auto chunk = std::make_shared<const std::string>(Noise(1 << 20));
    server.Route("/endless",
                 [&](const Request& request)
                 {
                     Response response;
                     response.body = chunk;
                     response.endless = true;
                     response.length = request.Query() == "chunked" ? BodyLength::Chunked : BodyLength::UntilClose;
                     return response;
                 });
    server.Route("/claims",
                 [](const Request&)
                 {
                     Response response = Response::Text(200, "OK", "short");
                     response.length = BodyLength::UntilClose;
                     response.headers.emplace_back("Content-Length", "10000000000");
                     return response;
                 });
    for (const char* path : {"/endless", "/endless?chunked", "/claims"})
    {
        ASSERT_TRUE(ResetPeakResidentMemory());
        const long before = ResidentKilobytes("VmRSS:");
        {
            Transfer transfer;
            transfer.Get(server.URL(path));
            ASSERT_TRUE(PumpUntil([&] { return transfer.client.done; }, 20000)) << path << " never ended";
            EXPECT_EQ(transfer.client.calls.back(), "fail") << path;
            EXPECT_EQ(transfer.client.error,
                      "The response is larger than the 67108864 bytes a request may hold in memory.")
                << path;
        }
        const long peak = ResidentKilobytes("VmHWM:");
        const long kMarginKilobytes = 16 << 10;
        EXPECT_LT(peak - before, long(kLimit >> 10) + kMarginKilobytes) << path << ": memory grew past the limit";
    }
    SetHTTPTransferSettings(saved);
}

// Bytes that are no HTTP response are reported as such, not as an address
// the transfer cannot use.
TEST(WWWConnectionTests, AReplyThatIsNotHTTPIsReportedAsSuch)
{
    Server server;
    server.Route("/ssh", [](const Request&) { return Response::Raw("SSH-2.0-OpenSSH_9.2p1\r\n"); });
    Transfer transfer;
    transfer.Get(server.URL("/ssh"));
    ASSERT_TRUE(PumpUntil([&] { return transfer.client.done; }));
    EXPECT_EQ(transfer.client.calls.back(), "fail");
    EXPECT_EQ(transfer.client.error, "The server's reply is not HTTP.");

    Transfer unusable;
    unusable.Get("gopher://127.0.0.1/");
    ASSERT_TRUE(PumpUntil([&] { return unusable.client.done; }));
    EXPECT_EQ(unusable.client.error, "unsupported URL");
}
