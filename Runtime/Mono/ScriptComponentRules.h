#pragma once

// The component rules of script behaviours and the component queries by script
// class. The native rules (GameObjectUtility.h) plan and create every native
// class; these entry points add what a script class asks for - its script
// asset's state, a base class marked DisallowMultipleComponent, the types named
// by RequireComponent (read through the script API's AttributeHelperEngine) -
// and bind each new behaviour to its script. Main thread.
//
//   std::string error;
//   Component* added = AddScriptBehaviour(go, klass, &error); // its required components first
//   if (added == nullptr) ... error says why

#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Mono/Facade/ScriptingTypes.h"

class MonoScript;

// OrvexEngine.MonoBehaviour: the script manager's, else looked up by name.
ScriptingClassPtr GetScriptBehaviourBaseClass();

// Plans a script behaviour of the class (null: a behaviour without script):
// the native checks of class 114 and its plan entry, then a refusal when the
// class's script asset reports a state other than a usable behaviour or is an
// editor script, or when the game object already holds a behaviour of the
// class's one-per-object base; then each required type not yet present or
// planned, ahead of it (a native engine class, or a script behaviour). The
// behaviour itself goes last into the creation list.
bool CollectScriptComponentsToAdd(GameObject& go, ScriptingClassPtr scriptClass, ComponentsToAdd& creationList,
                                  ComponentsToAdd& plannedList, std::string* error);
// The refusal of a second one-per-object behaviour: scriptClass added to the
// game object that holds existingClass, both of class onePerObject.
std::string OnePerObjectRefusal(ScriptingClassPtr scriptClass, const char* gameObjectName,
                                ScriptingClassPtr existingClass, ScriptingClassPtr onePerObject);
// A class's rules as the script side declares them (asked once per class):
// the base class of which a game object holds one, or null; the types it
// requires, in order (null entries stay, to be skipped).
ScriptingClassPtr GetOnePerObjectBaseClass(ScriptingClassPtr klass);
const std::vector<ScriptingClassPtr>& GetRequiredComponentClasses(ScriptingClassPtr klass);
// The rules for a behaviour read with its game object from a file, before it
// awakes. A behaviour whose game object lists an earlier one of the same
// one-per-object class is refused: true, with the refusal in error.
bool RefusesLoadedBehaviour(GameObject& go, Component& behaviour, std::string* error);
// Adds the components the behaviour's class requires that the game object
// lacks, as AddComponent would have; what was added, or why it could not be,
// goes to the log.
void AddMissingRequiredComponents(GameObject& go, Component& behaviour);
// Adds what CollectScriptComponentsToAdd planned, in order; the behaviour (the
// last one created) or null. Refusals are written to error (may be null);
// texts of several failed creations are concatenated.
Component* AddScriptBehaviour(GameObject& go, ScriptingClassPtr scriptClass, std::string* error);
// Creates a behaviour on the game object, bound to the script asset when one is
// given, else to the class; null when it cannot be created or its script could
// not be set up. No rule checks.
Component* CreateAndAttachScriptBehaviour(GameObject& go, ScriptingClassPtr scriptClass, MonoScript* script,
                                          std::string* error);
// AddComponentByName that also knows script names: a native component class
// first, then the script manager's script of that class name.
Component* AddComponentOrScriptByName(GameObject& go, const char* name, std::string* error);

// For class ids other than 114 the first component derived from the class; for
// 114 the first behaviour whose script class equals or derives from the type.
Component* QueryComponentOfScriptClass(GameObject& go, int classID, ScriptingClassPtr scriptType);
// The component's script class (a behaviour's own, else the script class
// registered for its class id) equals or derives from scriptClass.
bool ComponentMatchesScriptClass(Component& component, ScriptingClassPtr scriptClass);

// A behaviour's script class name followed by " (Script)", else the class name.
std::string GetComponentDisplayName(Component& component);
// "null", or "name (type)": a behaviour's full script class name, else
// "OrvexEngine." and the class name.
std::string ObjectToString(Object* object);
