/*
 * Raises the argument exception for a wrong argument count; one plain function serves the
 * templates of every arity.
 */
#include "ScriptAPI/InvokableCall.h"

namespace OrvexEngine
{
namespace Events
{
void Detail::RaiseArgumentCount(size_t expected)
{
    ScriptRuntime::RaiseArgumentException("Passed argument 'args' is invalid size. Expected size is " +
                                          std::to_string(expected));
}
} // namespace Events
} // namespace OrvexEngine
