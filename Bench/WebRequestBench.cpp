// Web requests against a loopback server of the benchmark's own: a 64 MiB
// download through the engine's request into memory, against curl's own
// command-line tool fetching the same file from the same server (a real
// process doing the same transfer); and 1000 small requests in flight at once
// (requests per second).

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>

#include <memory>
#include <string>
#include <vector>

#include "Host/Net/Tests/LoopbackHTTPServer.h"
#include "Runtime/WebRequest/WWW.h"
#include "Runtime/WebRequest/WebRequestModule.h"

// Times engine downloads, a spawned curl process and a batch of small requests, each benchmark
// starting its own server and routes before its loop. Engine requests are created through WWW,
// polled by WaitUntilDone, checked, then released. A failed transfer marks the run as skipped and
// leaves the loop. All three report wall time, because CPU time of the benchmark thread would
// leave out work done in the curl process.
extern char** environ;

namespace
{
const size_t kLargeSize = size_t(64) << 20;
const int kSmallRequests = 1000;

std::shared_ptr<const std::string> LargeBody()
{
    // Built once, on the first call; later calls hand out the same string, so no request pays for
    // generating it.
    static const std::shared_ptr<const std::string> body = []
    {
        std::string bytes(kLargeSize, '\0');
        uint32_t state = 7;
        for (char& c : bytes)
        {
            // Unsigned arithmetic wraps modulo 2^32, and the fixed seed gives the same bytes in
            // every run. The top byte is taken because the low bits of such a generator repeat
            // after short periods. First step: 7 * 1664525 + 1013904223 = 1025555898, whose top
            // byte is 61.
            state = state * 1664525u + 1013904223u;
            c = char(state >> 24);
        }
        return std::make_shared<const std::string>(std::move(bytes));
    }();
    return body;
}

void ServeLarge(LoopbackHTTP::Server& server)
{
    LargeBody(); // made before the clock runs
    server.Route("/large",
                 [](const LoopbackHTTP::Request&)
                 {
                     LoopbackHTTP::Response response;
                     response.headers.emplace_back("Content-Type", "application/octet-stream");
                     response.body = LargeBody();
                     return response;
                 });
}

void WaitUntilDone(const std::vector<WWW*>& requests)
{
    // Returns only when one pass finds every request done, failed ones included if they report
    // done; an empty list returns at once.
    for (;;)
    {
        bool done = true;
        for (WWW* request : requests)
            done = done && request->IsDone();
        if (done)
            return;
        PumpWebRequests(10);
    }
}

void BM_WebDownload64MiB_Engine(benchmark::State& state)
{
    LoopbackHTTP::Server server;
    ServeLarge(server);
    const std::string url = server.URL("/large");
    for (auto _ : state)
    {
        WWW* request = WWW::Create(url.c_str(), nullptr, -1, {});
        WaitUntilDone({request});
        // Reduced to a bool before Release, after which the request is not touched. The size test
        // catches a short body that reports no error.
        const bool failed = request->GetError() != nullptr || request->GetSize() != kLargeSize;
        benchmark::DoNotOptimize(request->GetData());
        request->Release();
        if (failed)
        {
            state.SkipWithError("the download failed or came short");
            break;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kLargeSize));
}
BENCHMARK(BM_WebDownload64MiB_Engine)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WebDownload64MiB_CurlTool(benchmark::State& state)
{
    LoopbackHTTP::Server server;
    ServeLarge(server);
    const std::string url = server.URL("/large");
    for (auto _ : state)
    {
        // --fail turns an HTTP error status into a nonzero exit code, which the check below relies
        // on.
        const char* argv[] = {"curl", "--silent", "--fail", "--output", "/dev/null", url.c_str(), nullptr};
        pid_t child = 0;
        int status = -1;
        // The order matters: waitpid needs the spawned child's id, and WEXITSTATUS is meaningful
        // only after WIFEXITED holds. Waiting also keeps the whole transfer inside the timed
        // iteration.
        if (posix_spawnp(&child, "curl", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0 ||
            waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        {
            state.SkipWithError("curl is missing or failed");
            break;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kLargeSize));
}
BENCHMARK(BM_WebDownload64MiB_CurlTool)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WebRequests1000InFlight(benchmark::State& state)
{
    LoopbackHTTP::Server server;
    server.Route("/small", [](const LoopbackHTTP::Request& request)
                 { return LoopbackHTTP::Response::Text(200, "OK", "answer " + request.Query()); });
    std::vector<std::string> urls;
    for (int i = 0; i < kSmallRequests; ++i)
        urls.push_back(server.URL("/small?" + std::to_string(i)));
    for (auto _ : state)
    {
        // The whole batch is created before the first wait, so the requests overlap instead of
        // running one by one.
        std::vector<WWW*> requests;
        requests.reserve(urls.size());
        for (const std::string& url : urls)
            requests.push_back(WWW::Create(url.c_str(), nullptr, -1, {}));
        WaitUntilDone(requests);
        bool failed = false;
        for (WWW* request : requests)
        {
            // No early exit here: every request must still be released after one has failed.
            failed = failed || request->GetError() != nullptr;
            request->Release();
        }
        if (failed)
        {
            state.SkipWithError("a request failed");
            break;
        }
    }
    // kIsRate divides the total by elapsed time: 5 iterations in 2 s give 5000 / 2 = 2500.
    state.counters["requests_per_second"] =
        benchmark::Counter(double(state.iterations()) * kSmallRequests, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WebRequests1000InFlight)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
