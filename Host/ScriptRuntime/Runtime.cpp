#include "Host/ScriptRuntime/Runtime.h"

#include "Host/ScriptRuntime/CoreLibrary.h"
#include "Host/ScriptRuntime/ThreadAttach.h"

#include <atomic>
#include <mutex>

namespace ScriptRuntime
{
namespace
{
std::once_flag g_InitOnce;
std::atomic<bool> g_Initialized{false};
} // namespace

void Initialize()
{
    std::call_once(g_InitOnce,
                   []
                   {
                       RegisterCoreLibrary();
                       AttachCurrentThread(); // the main thread stays attached for the life of the process
                       g_Initialized.store(true, std::memory_order_release);
                   });
}

bool IsInitialized()
{
    return g_Initialized.load(std::memory_order_acquire);
}

} // namespace ScriptRuntime
