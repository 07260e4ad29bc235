/*
 * Creates game objects and attaches components to them, given either a class name or a scripting
 * class, which the scripting hooks sort into script behaviours and built-in components. The adding
 * itself is left to AddComponentByName and AddComponent. A failed add is logged against the game
 * object and gives null.
 */
#include "Runtime/Core/BaseClasses/GameObjectCreationCalls.h"

#include "Runtime/Core/Logging/LogAssert.h"

GameObject* ScriptCreateGameObject(const char* nameOrNull)
{
    return &CreateGameObject(nameOrNull != nullptr ? nameOrNull : "New Game Object", "Transform", nullptr);
}

Component* ScriptAddComponentByName(GameObject* go, const char* className)
{
    std::string error;
    // A null game object skips the add and leaves the text empty, so the warning below goes out
    // with instance id 0.
    Component* component = go != nullptr ? AddComponentByName(*go, className, &error) : nullptr;
    if (component == nullptr)
        WarningStringObject(error, go != nullptr ? go->GetInstanceID() : 0);
    return component;
}

Component* ScriptAddComponentWithType(PPtr<GameObject> goRef, ScriptingClass* type)
{
    if (type == nullptr)
        return nullptr;
    // A null type or a reference that resolves to nothing returns null without a warning.
    GameObject* go = goRef.Resolve();
    if (go == nullptr)
        return nullptr;
    const ComponentScriptingHooks& hooks = GetComponentScriptingHooks();
    ScriptingClass* behaviourBase = hooks.getMonoBehaviourClass != nullptr ? hooks.getMonoBehaviourClass() : nullptr;
    bool isBehaviour = behaviourBase != nullptr &&
                       (type == behaviourBase ||
                        (hooks.classIsSubclassOf != nullptr && hooks.classIsSubclassOf(type, behaviourBase)));

    std::string error;
    Component* component;
    if (isBehaviour)
    {
        if (hooks.findOrCreateScriptForClass != nullptr)
            hooks.findOrCreateScriptForClass(type);
        component = AddComponent(*go, ClassID(MonoBehaviour), type, &error);
    }
    else
    {
        const char* name = hooks.getClassName != nullptr ? hooks.getClassName(type) : nullptr;
        component = AddComponent(*go, Object::StringToClassID(name), nullptr, &error);
    }
    if (component == nullptr)
    {
        // Resolved afresh, since what the add ran may have destroyed the game object that go
        // points to.
        GameObject* stillThere = goRef.Resolve();
        WarningStringObject(error, stillThere != nullptr ? stillThere->GetInstanceID() : 0);
    }
    return component;
}
