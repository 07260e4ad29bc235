#pragma once

// Script strings to shader property ids (Shader.PropertyToID and the material
// calls that take a name).

#include "Runtime/Mono/Facade/ScriptingTypes.h"

// Interns a property name and gives its id; the same text always gives the
// same id. Installed by the shader runtime when it starts.
typedef int (*PropertyNameToIDFunction)(const char* name);
void SetPropertyNameToIDFunction(PropertyNameToIDFunction function);
PropertyNameToIDFunction GetPropertyNameToIDFunction();

// -1 for a null string, and while no shader runtime has installed its interner;
// else the property id of the string's UTF-8 text.
int ScriptingStringToPropertyID(ScriptingStringPtr name);
