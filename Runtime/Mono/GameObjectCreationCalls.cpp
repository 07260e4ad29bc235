/*
 * Creates game objects and adds components by class name or by script class; an add that fails
 * logs a warning and gives null.
 */
#include "Runtime/Mono/GameObjectCreationCalls.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingAPI.h"

GameObject* ScriptCreateGameObject(const char* nameOrNull)
{
    // Only null takes the default name; an empty string is passed on as it is.
    return &CreateGameObject(nameOrNull != nullptr ? nameOrNull : "New Game Object", "Transform", nullptr);
}

Component* ScriptAddComponentByName(GameObject* go, const char* className)
{
    std::string error;
    Component* component = go != nullptr ? AddComponentOrScriptByName(*go, className, &error) : nullptr;
    if (component == nullptr)
        WarningStringObject(error, go != nullptr ? go->GetInstanceID() : 0);
    return component;
}

Component* ScriptAddComponentWithType(PPtr<GameObject> goRef, ScriptingClassPtr type)
{
    if (type == nullptr)
        return nullptr;
    GameObject* go = goRef.Resolve();
    if (go == nullptr)
        return nullptr;
    std::string error;
    Component* component;
    // Also true for the base class itself. Other types are looked up by bare class name, without
    // their namespace.
    if (ScriptingClassIsSubclassOf(type, GetScriptBehaviourBaseClass()))
    {
        FindOrCreateRuntimeScriptForClass(type);
        component = AddScriptBehaviour(*go, type, &error);
    }
    else
        component = AddComponent(*go, Object::StringToClassID(ScriptingClassGetName(type)), &error);
    if (component == nullptr)
    {
        // Resolved again rather than reusing go, which may have been destroyed during the add; the
        // warning then carries id 0.
        GameObject* stillThere = goRef.Resolve();
        WarningStringObject(error, stillThere != nullptr ? stillThere->GetInstanceID() : 0);
    }
    return component;
}
