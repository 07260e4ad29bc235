#include "Game/Base/QZ_ScreenSizes.h"

#include "Host/ScriptRuntime/ScriptRuntime.h"

namespace
{
// Constant-initialized, so an installer running at start-up finds it ready.
QZ_ScreenSizes& (*gScreenSizesInstance)() = nullptr;
} // namespace

QZ_ScreenSizes& QZ_ScreenSizes::Get()
{
    if (gScreenSizesInstance == nullptr)
        ScriptRuntime::RaiseNullReferenceException();
    return gScreenSizesInstance();
}

void QZ_ScreenSizes::Install(QZ_ScreenSizes& (*instance)())
{
    gScreenSizesInstance = instance;
}
