#pragma once

// Native side of the script calls that create a game object and add
// components by class name or by script type. The script binding converts the
// arguments before and wraps the results after. Main thread.

#include "Runtime/Mono/ScriptComponentRules.h"

// nameOrNull null gives "New Game Object"; the object gets one Transform.
GameObject* ScriptCreateGameObject(const char* nameOrNull);
// On failure logs the refusal (AddComponentOrScriptByName's text) as a warning
// and answers null.
Component* ScriptAddComponentByName(GameObject* go, const char* className);
// By script type: a script behaviour class adds class 114 with its runtime
// script; any other class adds the native class of the type's simple name.
Component* ScriptAddComponentWithType(PPtr<GameObject> go, ScriptingClassPtr type);
