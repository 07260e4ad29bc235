#pragma once
#include "Host/ScriptRuntime/Object.h"

#include <mutex>

namespace ScriptRuntime
{
namespace Detail
{
// The handle table's lock; the collector holds it while it clears weak handles of
// objects it found unreachable, so no weak handle can hand them out meanwhile.
std::mutex& HandleTableMutex();
void ClearWeakHandlesLocked(const Object* object);
} // namespace Detail
} // namespace ScriptRuntime
