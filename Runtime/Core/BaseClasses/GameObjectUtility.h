#pragma once

// The native component rules (requirements, conflicts, multiple inclusion) and
// the operations that apply them: adding components, immediate destruction
// with its checks, game-object creation, tag lookups and hierarchy lists. Main
// thread. A script behaviour's own rules (its script's state, one-per-object
// classes and required types) and the queries by script class are the script
// layer's (Runtime/Mono/ScriptComponentRules.h); its entry points call down
// into these.

#include <set>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Mono/Facade/ScriptingTypesFwd.h"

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
    ScriptingClassPtr scriptClass; // null for native classes
};
typedef std::vector<ComponentToAdd> ComponentsToAdd;

// error may be null; refusal texts are written (or appended, for creation
// failures) to it. A script behaviour (class 114) added here gets no script:
// the script layer's AddScriptBehaviour binds one.
Component* AddComponent(GameObject& go, int classID, std::string* error);
// A native class name, "OrvexEngine." in front or not; script names are the
// script layer's (AddComponentOrScriptByName).
Component* AddComponentByName(GameObject& go, const char* name, std::string* error);
// Null-terminated list of names; each failure is logged as an error.
void AddComponentsByName(GameObject& go, const char* name, ...);
void AddComponentsByNameList(GameObject& go, const std::vector<const char*>& names);
// The checks of the class, its entry in the planned list and the native
// classes it requires, planned (and put in the creation list) ahead of it. The
// class itself is not put in the creation list yet: CollectComponentsToAdd
// does that, the script layer does it once a script's own rules passed.
bool PlanComponentToAdd(GameObject& go, int classID, ScriptingClassPtr scriptClass, ComponentsToAdd& creationList,
                        ComponentsToAdd& plannedList, std::string* error);
bool CollectComponentsToAdd(GameObject& go, int classID, ComponentsToAdd& creationList, ComponentsToAdd& plannedList,
                            std::string* error);
bool CanAddComponent(GameObject& go, int classID);
bool CheckCanAutoAddRequiredComponent(GameObject& go, int classID, std::string* error);
Component* CreateAndAttachComponent(GameObject& go, int classID, std::string* error);
// CreateAndAttachComponent in two halves, for the script layer to bind a
// behaviour's script in between: the component produced, reset and attached
// (null, with error, when it cannot be); then reset again, made the game
// object's one transform where it is one and awoken (null when that destroyed it).
Component* ProduceAndAttachComponent(GameObject& go, int classID, std::string* error);
Component* ResetAndAwakeAttachedComponent(Component& component);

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
void SendMessageToAllActiveGameObjects(const EngineMessage& message, MessageArgument& data);
