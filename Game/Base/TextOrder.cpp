/*
 * Compares script strings and reduces the result to -1, 0 or 1; equality uses the same comparison.
 */
#include "Game/Base/TextOrder.h"

namespace Game
{
int32_t CompareOrdinal(const ScriptRuntime::Ref<ScriptRuntime::String>& a,
                       const ScriptRuntime::Ref<ScriptRuntime::String>& b)
{
    // Nulls are settled before View() is reached: two give 0, a single one -1 or 1 by side.
    if (!a || !b)
        return !a && !b ? 0 : (!a ? -1 : 1);
    const int result = a->View().compare(b->View());
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

bool EqualOrdinal(const ScriptRuntime::Ref<ScriptRuntime::String>& a,
                  const ScriptRuntime::Ref<ScriptRuntime::String>& b)
{
    return CompareOrdinal(a, b) == 0;
}
} // namespace Game
