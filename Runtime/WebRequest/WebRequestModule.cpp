/*
 * Connects web requests to the engine loop, web streams and script coroutines. Each pump moves the
 * connections on, optionally lets them settle, and then updates the web streams. Installing
 * registers the HTTP provider and the coroutine wait, which turns a script's handle into a native
 * request and schedules the coroutine to continue when it is done.
 */
#include "Runtime/WebRequest/WebRequestModule.h"

#include <chrono>
#include <cstring>

#include "Host/Net/WWWConnection.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Serialize/WebFile/WebStreamLoader.h"
#include "Runtime/WebRequest/HTTPRequestProvider.h"
#include "Runtime/WebRequest/WWW.h"

namespace
{
HTTPRequestProvider g_Provider;
bool g_Installed = false;
int g_SettleMilliseconds = 0;

// The native request behind a script WWW handle (its m_Ptr), or null.
WWW* RequestOfHandle(ScriptingObjectPtr handle)
{
    static int offset = -1;
    // The field offset is looked up until it is found once, then reused; a failed lookup is tried
    // again on the next call.
    if (offset < 0)
    {
        ScriptingClassPtr klass = ScriptingClassFromName("OrvexEngine.dll", "OrvexEngine", "WWW");
        ScriptingFieldPtr field = klass != nullptr ? ScriptingClassGetField(klass, "m_Ptr") : nullptr;
        if (field == nullptr)
            return nullptr;
        offset = ScriptingFieldGetOffset(field);
    }
    void* request = nullptr;
    std::memcpy(&request, reinterpret_cast<const char*>(handle) + offset, sizeof request);
    return static_cast<WWW*>(request);
}

bool WaitForRequest(ScriptingObjectPtr handle, MonoBehaviour* owner, Coroutine* coroutine)
{
    WWW* request = RequestOfHandle(handle);
    // False means nothing was scheduled, so the coroutine's release will not be called from here.
    if (request == nullptr)
        return false;
    CallDelayedAfterDownload(request, &Coroutine::Continue, owner, coroutine, &Coroutine::Release);
    return true;
}
} // namespace

void PumpWebRequests(int waitMilliseconds)
{
    WWWConnectionPump(waitMilliseconds);
    if (g_SettleMilliseconds > 0 && WWWConnectionActiveCount() > 0)
    {
        // With 200 set, pumps of up to 5 ms repeat until no transfer is active or 200 ms have
        // passed.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(g_SettleMilliseconds);
        while (WWWConnectionActiveCount() > 0 && std::chrono::steady_clock::now() < until)
            WWWConnectionPump(5);
    }
    // Comes last, so the streams see what this turn's transfers delivered.
    UpdateWebStreams();
}

void SetWebRequestsSettle(int settleMilliseconds)
{
    g_SettleMilliseconds = settleMilliseconds > 0 ? settleMilliseconds : 0;
}

void InstallWebRequests()
{
    if (g_Installed)
        return;
    g_Installed = true;
    RegisterWebRequestProvider(&g_Provider);
    SetCoroutineDownloadWait(&WaitForRequest);
}

void UninstallWebRequests()
{
    if (!g_Installed)
        return;
    g_Installed = false;
    UnregisterWebRequestProvider(&g_Provider);
    SetCoroutineDownloadWait(nullptr);
}
