#pragma once

// Hands the script field serialization the script manager's class table and
// assembly list. Main thread, once the assemblies are loaded and the common
// classes looked up (the script manager's after-load step); again after every
// reload of the assemblies.

#include <vector>

#include "Runtime/Mono/CommonScriptClasses.h"
#include "Runtime/Mono/Facade/ScriptingTypes.h"

class Object;

// Copies what it needs: neither argument is kept. Null images are skipped.
// Also makes the method caches free the command lists hung on them.
void InstallScriptFieldSerialization(const CommonScriptClasses& common,
                                     const std::vector<ScriptingImagePtr>& assemblyImages);

// The script object a reference field holds for an engine object: the script
// instance of a script behaviour, the bound wrapper of any other object.
ScriptingObjectRef GetScriptFieldWrapper(Object* object);
