#pragma once

// The facade's class and object handle names without the runtime's headers,
// for headers that only pass them along (ScriptingTypes.h has the rest).

namespace ScriptRuntime
{
class Class;
class Object;
} // namespace ScriptRuntime

typedef const ScriptRuntime::Class* ScriptingClassPtr;
typedef ScriptRuntime::Object* ScriptingObjectPtr;
