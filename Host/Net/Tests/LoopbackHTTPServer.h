#pragma once

// A small HTTP/1.1 server for tests and benchmarks: one thread, a listening
// socket on 127.0.0.1 with a port of the system's choosing, every connection
// served by one poll loop. Routes map a path (without its query) to a handler;
// unknown paths answer 404. Every request is recorded. Responses can declare
// their length, come chunked or end with the connection, stop part way until
// the test opens a gate, or never come at all.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace LoopbackHTTP
{
typedef std::vector<std::pair<std::string, std::string>> HeaderList;

struct Request
{
    std::string method;
    std::string target; // path and query, as sent
    HeaderList headers;
    std::string body;

    std::string Path() const { return target.substr(0, target.find('?')); }
    std::string Query() const;
    // Case-insensitive; "" when missing.
    std::string Header(const std::string& name) const;
    bool HasHeader(const std::string& name) const;
};

// Holds a response part way until the test opens it.
class Gate
{
public:
    void Open() { m_Open.store(true); }
    bool IsOpen() const { return m_Open.load(); }

private:
    std::atomic<bool> m_Open{false};
};

enum class BodyLength
{
    Declared,   // Content-Length
    Chunked,    // Transfer-Encoding: chunked
    UntilClose, // no length: the body ends with the connection
};

struct Response
{
    int status = 200;
    std::string reason = "OK";
    HeaderList headers;
    std::shared_ptr<const std::string> body = std::make_shared<const std::string>();
    BodyLength length = BodyLength::Declared;
    // The body up to holdAfter goes out at once, the rest once the gate opens.
    size_t holdAfter = std::string::npos;
    std::shared_ptr<Gate> gate;
    // Nothing is ever sent; the connection stays open.
    bool silent = false;
    // The body goes out again and again and the response never ends (with
    // UntilClose or Chunked).
    bool endless = false;
    // Sent as it stands instead of a status line, headers and body; the
    // connection closes after it.
    std::shared_ptr<const std::string> raw;

    static Response Text(int status, const std::string& reason, const std::string& body,
                         const std::string& contentType = "text/plain");
    static Response Redirect(int status, const std::string& location);
    static Response Raw(const std::string& bytes);
};

typedef std::function<Response(const Request&)> Handler;

class Server
{
public:
    // Listening when constructed; stops in the destructor.
    Server();
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    void Route(const std::string& path, Handler handler);
    uint16_t Port() const { return m_Port; }
    // "http://127.0.0.1:<port>" followed by pathAndQuery.
    std::string URL(const std::string& pathAndQuery) const;
    std::vector<Request> Requests() const;
    size_t RequestCount() const;
    // Closes the listening socket and every connection; joins the thread.
    void Stop();

private:
    struct Connection;
    void Run();
    void Serve(Connection& connection);
    bool ParseRequest(Connection& connection);
    void QueueResponse(Connection& connection, const Request& request, const Response& response);
    // False when the connection is finished and must close.
    bool Write(Connection& connection);
    Response Answer(const Request& request);

    int m_Listen = -1;
    int m_Wake[2] = {-1, -1};
    uint16_t m_Port = 0;
    std::atomic<bool> m_Stop{false};
    mutable std::mutex m_Mutex;
    std::map<std::string, Handler> m_Routes;
    std::vector<Request> m_Requests;
    std::thread m_Thread;
};

// Runs step until condition holds or the time is up; whether it held.
template <class Condition, class Step>
bool RunUntil(Condition condition, Step step, int milliseconds = 5000)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        step();
    }
    return true;
}

// application/x-www-form-urlencoded fields, decoded ("+" is a blank, %XX a byte).
std::vector<std::pair<std::string, std::string>> DecodeFormBody(const std::string& body);
std::string PercentDecode(const std::string& text);

// One part of a multipart/form-data body.
struct FormPart
{
    HeaderList headers;
    std::string data;
    std::string Header(const std::string& name) const;
};
// Splits the body at the boundary named by the Content-Type header; empty on
// a malformed body.
std::vector<FormPart> DecodeMultipartBody(const std::string& contentType, const std::string& body);
} // namespace LoopbackHTTP
