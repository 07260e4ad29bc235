#pragma once

// Script API classes that engine tests hand to the engine themselves: yield
// instructions and async operations (coroutine stepping), the component
// attributes (script component rules) and the geometry wrappers (script field
// serialization), and the records of the physics messages.

#include "Runtime/TestSupport/Scripts/TestScriptBehaviour.h"
#include "ScriptAPI/AsyncOperation.h"
#include "ScriptAPI/Attributes.h"
#include "ScriptAPI/GeometryTypes.h"
#include "ScriptAPI/Physics.h"
