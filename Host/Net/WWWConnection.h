#pragma once

// The platform half of the engine's web requests: one HTTP transfer per
// connection, all of them easy handles of one curl multi handle. Nothing runs
// on a thread of its own: the main thread calls WWWConnectionPump once per
// loop turn, which moves every transfer on and then calls each connection's
// client back, in the order response, data, completion. A client never hears
// from curl's own callbacks, so it is never called back while it is starting
// or destroying a connection. Main thread only.
//
// A connection keeps the bytes it received; the client reads them with
// WWWConnectionGetBytes and WWWConnectionGetLength.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

// The engine request that a connection reports to.
class WWWConnectionClient
{
public:
    virtual ~WWWConnectionClient() = default;
    // A final status outside 200..299: the transfer ends here; the response
    // still follows.
    virtual void WWWDidFailWithStatus(int status, const char* statusText) = 0;
    // headers: "Name: value\n" per header in the server's order, null when the
    // address was not HTTP. expectedLength is 0 when the response gave none.
    virtual void WWWDidReceiveResponse(int status, uint64_t expectedLength, const char* headers) = 0;
    virtual void WWWDidReceiveData(uint64_t received, uint64_t expectedLength) = 0;
    virtual void WWWDidFail(const char* error) = 0;
    virtual void WWWDidFinishLoading() = 0;
    virtual void WWWDidSendBodyData(uint64_t written, uint64_t expected) = 0;
};

struct WWWConnection;

// Ordered by name, byte-wise.
typedef std::map<std::string, std::string> WWWHeaderMap;

// Failure text of a request that was asked to stop.
inline constexpr const char* kWWWCancelledText = "The request was cancelled.";

// Start a transfer of url with the headers; the client must outlive the
// connection. User and password in the address are taken out (see
// URLCredentials.h). The POST copies the body and sends its own Content-Length,
// replacing any the caller gave.
WWWConnection* WWWConnectionStartGet(WWWConnectionClient* client, const WWWHeaderMap& headers, const char* url);
WWWConnection* WWWConnectionStartPost(WWWConnectionClient* client, const WWWHeaderMap& headers, const char* url,
                                      const void* body, size_t length);
// Stops the transfer; nothing more reaches the client.
void WWWConnectionDestroy(WWWConnection* connection);
// Null before the first byte.
const uint8_t* WWWConnectionGetBytes(WWWConnection* connection);
size_t WWWConnectionGetLength(WWWConnection* connection);
// The address without user and password.
const char* WWWConnectionGetURL(WWWConnection* connection);
// Asks the transfer to stop: at the next pump it ends and the client hears
// WWWDidFail with kWWWCancelledText (a finished transfer is left alone).
void WWWConnectionRequestAbort(WWWConnection* connection);

// waitMilliseconds > 0 first waits up to that long for network activity.
void WWWConnectionPump(int waitMilliseconds = 0);
// Transfers started and not yet ended.
int WWWConnectionActiveCount();
