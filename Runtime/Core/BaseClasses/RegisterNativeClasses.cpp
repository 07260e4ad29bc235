#include "Runtime/Core/BaseClasses/RegisterNativeClasses.h"

#include "Runtime/Core/BaseClasses/GameManager.h"
#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/NamedObject.h"
#include "Runtime/Core/BaseClasses/TagManager.h"
#include "Runtime/Core/Behaviour/Behaviour.h"
#include "Runtime/Core/Transform/Transform.h"

namespace
{
void RegisterClass_GameObject()
{
    RegisterClassCallbacks(ClassID(GameObject), GameObject::RegisterClass, GameObject::InitializeClass, nullptr,
                           GameObject::CleanupClass);
}
void RegisterClass_Component()
{
    RegisterClassCallbacks(ClassID(Component), Component::RegisterClass, nullptr, nullptr, nullptr);
}
void RegisterClass_Transform()
{
    RegisterClassCallbacks(ClassID(Transform), Transform::RegisterClass, nullptr, nullptr, nullptr);
}
void RegisterClass_LevelGameManager()
{
    RegisterClassCallbacks(ClassID(LevelGameManager), LevelGameManager::RegisterClass, nullptr, nullptr, nullptr);
}
void RegisterClass_GameManager()
{
    RegisterClassCallbacks(ClassID(GameManager), GameManager::RegisterClass, nullptr, nullptr, nullptr);
}
void RegisterClass_EditorExtension()
{
    RegisterClassCallbacks(ClassID(EditorExtension), EditorExtension::RegisterClass, nullptr, nullptr, nullptr);
}
void RegisterClass_NamedObject()
{
    RegisterClassCallbacks(ClassID(NamedObject), NamedObject::RegisterClass, nullptr, nullptr, nullptr);
}
void RegisterClass_TagManager()
{
    RegisterClassCallbacks(ClassID(TagManager), TagManager::RegisterClass, nullptr, nullptr, nullptr);
}
} // namespace

// In the build's fixed order; classes of subsystems not built yet join here.
void RegisterNativeClasses()
{
    RegisterClass_GameObject();
    RegisterBehaviourClassCallbacks();
    RegisterClass_Component();
    RegisterClass_Transform();
    RegisterClass_LevelGameManager();
    RegisterClass_GameManager();
    RegisterClass_EditorExtension();
    RegisterClass_NamedObject();
    RegisterClass_TagManager();
}
