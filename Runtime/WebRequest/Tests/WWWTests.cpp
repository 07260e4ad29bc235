#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "Host/Net/HTTPTransferSettings.h"
#include "Host/Net/Tests/LoopbackHTTPServer.h"
#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/WebRequest/WWW.h"
#include "Runtime/WebRequest/WebRequestModule.h"

using namespace LoopbackHTTP;

namespace
{
// Owns the first reference of a request.
struct OwnedRequest
{
    WWW* www = nullptr;
    explicit OwnedRequest(WWW* created)
        : www(created)
    {
    }
    ~OwnedRequest()
    {
        if (www != nullptr)
            www->Release();
    }
    WWW* operator->() const { return www; }
    std::string Body() const
    {
        const uint8_t* data = www->GetData();
        return data == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(data), www->GetSize());
    }
    std::string Error() const
    {
        const char* error = www->GetError();
        return error == nullptr ? "(none)" : error;
    }
};

template <class Condition>
bool PumpUntil(Condition condition, int milliseconds = 5000)
{
    return LoopbackHTTP::RunUntil(
        condition, [] { PumpWebRequests(5); }, milliseconds);
}

WWW* Get(const std::string& url, const WWW::HeaderMap& headers = {})
{
    return WWW::Create(url.c_str(), nullptr, -1, headers);
}

} // namespace

TEST(WWWTests, VersionHeaderGoesOnlyToAddressesStartingWithHttp)
{
    struct Case
    {
        const char* url;
        bool versioned;
    };
    const Case cases[] = {
        {"http://host.example/a", true},
        {"https://host.example/a", true},
        {"http", true},
        {"htt", false},
        {"HTTP://host.example/a", false},
        {"file:///tmp/a", false},
        {"ftp://host.example/a", false},
    };
    for (const Case& c : cases)
    {
        const WWW::HeaderMap headers = WWW::PrepareHeaders(c.url, {{"X-Orvex-Version", "0.0"}, {"A", "b"}});
        const auto it = headers.find("X-Orvex-Version");
        if (c.versioned)
        {
            ASSERT_NE(it, headers.end()) << c.url;
            EXPECT_EQ(it->second, "1.7.3r2") << c.url << ": the caller's value was kept";
        }
        else
            EXPECT_EQ(it->second, "0.0") << c.url << ": the caller's own header was replaced";
        EXPECT_EQ(headers.at("A"), "b");
    }
}

TEST(WWWTests, HeadersThatCouldSplitTheRequestAreRefusedWithAMessage)
{
    const char* bad[][2] = {{"X-Bad", "one\r\nInjected: yes"}, {"X-Also\nBad", "v"}, {"With: colon", "v"}, {"", "v"}};
    for (const auto& header : bad)
    {
        ConsoleCapture console;
        const WWW::HeaderMap headers =
            WWW::PrepareHeaders("http://user:secret@host.example/a", {{header[0], header[1]}, {"Good", "yes"}});
        EXPECT_EQ(headers.count(header[0]), 0u) << "refused header kept: " << header[0];
        EXPECT_EQ(headers.count("Good"), 1u);
        EXPECT_NE(console.AllText().find("was not sent to http://host.example/a"), std::string::npos)
            << console.AllText();
        EXPECT_EQ(console.AllText().find("secret"), std::string::npos) << "a password reached the log";
    }
}

TEST(WWWTests, GetFinishesWithBodyHeadersAndFullProgress)
{
    Server server;
    server.Route("/data",
                 [](const LoopbackHTTP::Request&)
                 {
                     Response response = Response::Text(200, "OK", "some text");
                     response.headers.emplace_back("X-Extra", "1");
                     return response;
                 });
    OwnedRequest request(Get(server.URL("/data"), {{"Accept", "text/plain"}}));
    EXPECT_FALSE(request->IsDone());
    EXPECT_EQ(request->GetUploadProgress(), 0.0f);
    ASSERT_TRUE(PumpUntil([&] { return request->IsDone(); }));
    EXPECT_EQ(request.Error(), "(none)");
    EXPECT_EQ(request.Body(), "some text");
    EXPECT_EQ(request->GetResponseHeaders(), "Content-Type: text/plain\nX-Extra: 1\nContent-Length: 9\n");
    EXPECT_EQ(request->GetProgress(), 1.0f);
    EXPECT_EQ(request->GetUploadProgress(), 1.0f);
    EXPECT_EQ(request->GetETA(), 0.0);
    EXPECT_EQ(request->GetExpectedSize(), 9u);
    EXPECT_EQ(request->GetWebStream(), nullptr) << "plain text taken for a web file";
    const std::vector<LoopbackHTTP::Request> seen = server.Requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].Header("X-Orvex-Version"), "1.7.3r2");
    EXPECT_EQ(seen[0].Header("Accept"), "text/plain");
}

TEST(WWWTests, ARefusedStatusIsTheErrorAndTheRequestIsDone)
{
    Server server;
    OwnedRequest request(Get(server.URL("/nothing")));
    ASSERT_TRUE(PumpUntil([&] { return request->IsDone(); }));
    EXPECT_EQ(request.Error(), "404: Not Found");
    EXPECT_EQ(request->GetSize(), 0u);
    EXPECT_EQ(request->GetProgress(), 1.0f);
}

TEST(WWWTests, ABodyMakesAPostAndNoBodyOrAnEmptyOneAGet)
{
    Server server;
    server.Route("/echo",
                 [](const LoopbackHTTP::Request& r) { return Response::Text(200, "OK", r.method + ":" + r.body); });
    const std::string body = "a=1&b=2";
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(body.data());
    struct Case
    {
        const uint8_t* data;
        int length;
        const char* answer;
    };
    const Case cases[] = {
        {bytes, int(body.size()), "POST:a=1&b=2"},
        {bytes, 0, "GET:"},
        {nullptr, -1, "GET:"},
        {nullptr, 5, "GET:"},
    };
    for (const Case& c : cases)
    {
        OwnedRequest request(WWW::Create(server.URL("/echo").c_str(), c.data, c.length, {}));
        ASSERT_TRUE(PumpUntil([&] { return request->IsDone(); }));
        EXPECT_EQ(request.Body(), c.answer) << "length " << c.length;
    }
}

// Progress is received / expected with a declared length; without one it
// stays 0 until the request is done.
TEST(WWWTests, ProgressFollowsTheDeclaredLengthOrWaitsForTheEnd)
{
    for (const BodyLength length : {BodyLength::Declared, BodyLength::Chunked})
    {
        SCOPED_TRACE(int(length));
        Server server;
        auto gate = std::make_shared<Gate>();
        server.Route("/slow",
                     [&](const LoopbackHTTP::Request&)
                     {
                         Response response = Response::Text(200, "OK", std::string(40000, 'x'));
                         response.length = length;
                         response.holdAfter = 10000;
                         response.gate = gate;
                         return response;
                     });
        OwnedRequest request(Get(server.URL("/slow")));
        ASSERT_TRUE(PumpUntil([&] { return request->GetSize() == 10000; }));
        EXPECT_FALSE(request->IsDone());
        EXPECT_EQ(request->GetProgress(), length == BodyLength::Declared ? 0.25f : 0.0f);
        EXPECT_EQ(request->GetETA() > 0.0, length == BodyLength::Declared) << "an estimate needs a length";
        gate->Open();
        ASSERT_TRUE(PumpUntil([&] { return request->IsDone(); }));
        EXPECT_EQ(request->GetProgress(), 1.0f);
        EXPECT_EQ(request->GetSize(), 40000u);
    }
}

// A cancelled request ends as an error, so whatever waits on it goes on.
TEST(WWWTests, ACancelledRequestIsDoneWithAnError)
{
    Server server;
    server.Route("/silent",
                 [](const LoopbackHTTP::Request&)
                 {
                     Response response;
                     response.silent = true;
                     return response;
                 });
    OwnedRequest request(Get(server.URL("/silent")));
    PumpWebRequests(5);
    EXPECT_FALSE(request->IsDone());
    request->Cancel();
    PumpWebRequests(0);
    EXPECT_TRUE(request->IsDone());
    EXPECT_EQ(request.Error(), "The request was cancelled.");
}

TEST(WWWTests, AnIdleServerEndsTheRequestWithATimeout)
{
    const HTTPTransferSettings saved = GetHTTPTransferSettings();
    HTTPTransferSettings settings = saved;
    settings.idleTimeoutMilliseconds = 100;
    SetHTTPTransferSettings(settings);
    Server server;
    server.Route("/stall",
                 [](const LoopbackHTTP::Request&)
                 {
                     Response response = Response::Text(200, "OK", std::string(5000, 'y'));
                     response.holdAfter = 100;
                     response.gate = std::make_shared<Gate>(); // never opened
                     return response;
                 });
    OwnedRequest request(Get(server.URL("/stall")));
    EXPECT_TRUE(PumpUntil([&] { return request->IsDone(); }, 3000));
    EXPECT_EQ(request.Error(), "The request timed out.");
    EXPECT_EQ(request->GetSize(), 100u) << "the bytes that did arrive are kept";
    SetHTTPTransferSettings(saved);
}

TEST(WWWTests, TheLastReleaseStopsTheTransfer)
{
    Server server;
    auto gate = std::make_shared<Gate>();
    server.Route("/held",
                 [&](const LoopbackHTTP::Request&)
                 {
                     Response response = Response::Text(200, "OK", std::string(50000, 'z'));
                     response.holdAfter = 10;
                     response.gate = gate;
                     return response;
                 });
    WWW* www = Get(server.URL("/held"));
    www->Retain();
    EXPECT_EQ(www->GetReferenceCount(), 2);
    ASSERT_TRUE(PumpUntil([&] { return www->GetSize() > 0; }));
    www->Release();
    EXPECT_FALSE(www->IsDone()) << "one owner left: still running";
    www->Release();
    gate->Open();
    for (int i = 0; i < 10; ++i)
        PumpWebRequests(2);
    SUCCEED() << "no callback reached the destroyed request";
}

TEST(WWWTests, ETAIsTheRemainingBytesAtTheRateSoFar)
{
    EXPECT_DOUBLE_EQ(CalculateETA(100, 400, 10.0, 12.0), 6.0);
    EXPECT_DOUBLE_EQ(CalculateETA(100, 400, 10.0, 10.0), 0.3) << "elapsed below 0.1 s counts as 0.1 s";
    EXPECT_DOUBLE_EQ(CalculateETA(500, 400, 10.0, 12.0), 0.0) << "received past the expected length";
    EXPECT_DOUBLE_EQ(CalculateETA(0, 400, 10.0, 12.0), 0.0);
}

// A replay's pump waits for what is under way, so a late answer still comes
// by the next frame; it stops waiting at its limit, and off it never waits.
TEST(WWWTests, ASettlingPumpEndsEveryTransferUnderWayOrStopsAtItsLimit)
{
    Server server;
    server.Route("/late",
                 [](const LoopbackHTTP::Request&)
                 {
                     std::this_thread::sleep_for(std::chrono::milliseconds(300));
                     return Response::Text(200, "OK", "late");
                 });
    server.Route("/silent",
                 [](const LoopbackHTTP::Request&)
                 {
                     Response response;
                     response.silent = true;
                     return response;
                 });
    struct SettleOff
    {
        ~SettleOff() { SetWebRequestsSettle(0); }
    } settleOff;

    OwnedRequest unsettled(Get(server.URL("/late")));
    PumpWebRequests(0);
    EXPECT_FALSE(unsettled->IsDone()) << "a plain pump waited for the server";

    SetWebRequestsSettle(5000);
    OwnedRequest settled(Get(server.URL("/late")));
    PumpWebRequests(0);
    EXPECT_TRUE(settled->IsDone());
    EXPECT_EQ(settled.Body(), "late");
    EXPECT_TRUE(unsettled->IsDone()) << "every transfer under way ends, not only the newest";

    SetWebRequestsSettle(200);
    OwnedRequest silent(Get(server.URL("/silent")));
    const auto start = std::chrono::steady_clock::now();
    PumpWebRequests(0);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_FALSE(silent->IsDone());
    EXPECT_GE(waited, std::chrono::milliseconds(200));
    EXPECT_LT(waited, std::chrono::milliseconds(2000));
}
