#pragma once

// The component rules (requirements, conflicts, multiple inclusion) and the
// operations that apply them: adding components, immediate destruction with
// its checks, game-object creation, tag lookups and display names. Main thread.

#include <set>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/GameObject.h"

struct ScriptingClass;  // opaque script-side class
class MonoScript;

// Tables, filled from class names on the first query.
void CreateComponentRequirementTables();
void DestroyComponentRequirementTables();
void InitComponentRequirementTables();
const std::set<int>& FindRequiredComponentsForClass(int classID);
const std::set<int>& FindConflictingComponentsForClass(int classID);
bool DoesComponentAllowMultipleInclusion(int classID);

// One planned component of an AddComponent call.
struct ComponentToAdd
{
    int classID;
    ScriptingClass* scriptClass; // null for native classes
};
typedef std::vector<ComponentToAdd> ComponentsToAdd;

// error may be null; refusal texts are written (or appended, for creation failures) to it.
Component* AddComponent(GameObject& go, int classID, ScriptingClass* scriptClass, std::string* error);
Component* AddComponentByName(GameObject& go, const char* name, std::string* error);
// Null-terminated list of names; each failure is logged as an error.
void AddComponentsByName(GameObject& go, const char* name, ...);
void AddComponentsByNameList(GameObject& go, const std::vector<const char*>& names);
bool CollectComponentsToAdd(GameObject& go, int classID, ScriptingClass* scriptClass, ComponentsToAdd& creationList,
                            ComponentsToAdd& plannedList, std::string* error);
bool CanAddComponent(GameObject& go, int classID);
bool CheckCanAutoAddRequiredComponent(GameObject& go, int classID, std::string* error);
Component* CreateAndAttachComponent(GameObject& go, int classID, ScriptingClass* scriptClass, std::string* error);
Component* CreateAndAttachComponentWithScript(GameObject& go, int classID, ScriptingClass* scriptClass,
                                              MonoScript* script, std::string* error);

// Null-terminated lists of component names.
GameObject& CreateGameObject(const char* name, const char* componentName, ...);
GameObject& CreateGameObjectWithHideFlags(const char* name, bool activate, int hideFlags, const char* componentName,
                                          ...);
GameObject& CreateGameObjectWithComponentList(const char* name, bool activate, int hideFlags,
                                              const std::vector<const char*>& componentNames);

bool CanRemoveComponent(Component& component, std::string* error);
void DestroyObjectWithChecks(Object* object, bool skipDependencyCheck = false);
void DestroyGameObjectHierarchy(GameObject& go);
void DestroyObjectList(std::vector<Object*>& list);
void DestroyObjectsByInstanceID(const int* ids, int count);

void FindGameObjectsWithTag(int tag, std::vector<GameObject*>& out);
Component* FindMainCamera();
void GetComponentsInChildren(GameObject& go, bool includeInactive, int classID, std::vector<Component*>& out);
void GetComponentsOfExactClassInChildren(GameObject& go, int classID, std::vector<Component*>& out);
Component* FindComponentInParents(GameObject& go, int classID);
// For class 114 the first behaviour whose script class equals or derives from the type.
Component* QueryComponentOfScriptClass(GameObject& go, int classID, ScriptingClass* scriptType);
bool ComponentMatchesScriptClass(Component& component, ScriptingClass* scriptClass);
void SendMessageToAllActiveGameObjects(const EngineMessage& message, MessageArgument& data);

std::string GetComponentDisplayName(Component& component);
std::string ObjectToString(Object* object);

// What the rules need from the script layer; the script manager installs these.
// Without them no script class exists and script behaviours cannot be planned.
struct ComponentScriptingHooks
{
    // The script class of a behaviour (class 114), or null.
    ScriptingClass* (*getBehaviourClass)(Component& behaviour);
    // The script-side class registered for a native class id, or null.
    ScriptingClass* (*getClassForClassID)(int classID);
    bool (*classIsSubclassOf)(ScriptingClass* klass, ScriptingClass* base);
    const char* (*getClassName)(ScriptingClass* klass);
    const char* (*getClassNamespace)(ScriptingClass* klass);
    // The runtime script asset of a class / of a name, or null.
    MonoScript* (*findScriptForClass)(ScriptingClass* klass);
    MonoScript* (*findScriptByName)(const char* name);
    ScriptingClass* (*getScriptClass)(MonoScript* script);
    const char* (*getScriptName)(MonoScript* script);
    int (*getScriptTypeStatus)(MonoScript* script);
    bool (*isEditorScript)(MonoScript* script);
    // AttributeHelperEngine queries: the required types (empty for none) and the
    // one-per-object base class, or null.
    std::vector<ScriptingClass*> (*getRequiredComponentTypes)(ScriptingClass* klass);
    ScriptingClass* (*getParentTypeDisallowingMultipleInclusion)(ScriptingClass* klass);
    // Binds a new behaviour to its script (asset when non-null, else class); it may destroy itself.
    void (*setBehaviourScript)(Component& behaviour, MonoScript* script, ScriptingClass* klass);
    // A behaviour being destroyed by its own OnDisable/OnDestroy.
    bool (*isBehaviourBeingDestroyed)(Component& behaviour);
    std::string (*getScriptFullClassName)(Component& behaviour);
    // The script behaviour base class, and the runtime script of a class
    // (created and awakened when it has none yet).
    ScriptingClass* (*getMonoBehaviourClass)();
    MonoScript* (*findOrCreateScriptForClass)(ScriptingClass* klass);
};
void SetComponentScriptingHooks(const ComponentScriptingHooks& hooks);
const ComponentScriptingHooks& GetComponentScriptingHooks();
