#pragma once

// OrvexEngine.ScriptableObject: script data objects that live without a game
// object. Natively each is a script behaviour without owner; make them with
// CreateInstance (a `new` works too, with a warning).

#include "ScriptAPI/Object.h"

namespace OrvexEngine
{
class ScriptableObject : public Object
{
    ORVEX_SCRIPT_OBJECT(ScriptableObject, Object)
public:
    // The script constructor: gives an object made with `new` its native side.
    void ScriptConstructor();

    // Of the run-time script registered under the class name; null when none.
    static Ref<ScriptableObject> CreateInstance(Ref<ScriptRuntime::String> className);
    static Ref<ScriptableObject> CreateInstance(Ref<ScriptRuntime::TypeObject> type);
    template <class T>
    static Ref<T> CreateInstance()
    {
        return ScriptRuntime::As<T>(
            CreateInstance(ScriptRuntime::Cast<ScriptRuntime::TypeObject>(T::StaticClass().GetTypeObject())));
    }
};
} // namespace OrvexEngine
