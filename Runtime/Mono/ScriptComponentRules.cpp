/*
 * Plans and creates the components a script behaviour brings onto a game object, checking
 * one-per-object and required-component rules that the script side answers. Adding works in two
 * phases: the Collect functions fill a creation list by recursing through requirements, and
 * CreatePlannedComponents then walks that list, so a refused plan creates nothing. Behaviours read
 * from a file take another route: RefusesLoadedBehaviour and AddMissingRequiredComponents check
 * them against rules cached per class. Lookups by name, class matching and display strings for
 * scripts and native components complete it.
 */
#include "Runtime/Mono/ScriptComponentRules.h"

#include <algorithm>
#include <cstring>
#include <strings.h>
#include <unordered_map>
#include <vector>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Mono/CommonScriptClasses.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingInvocation.h"

namespace
{
// Replaces any earlier text, unlike CreatePlannedComponents, which appends. Callers that don't
// want the reason pass null.
void SetError(std::string* error, const std::string& text)
{
    if (error != nullptr)
        *error = text;
}

// Matches the exact class id, which is what makes the downcasts to MonoBehaviour elsewhere valid.
bool IsScriptBehaviourClass(int classID)
{
    return classID == ClassID(MonoBehaviour);
}

// Precondition: the component's class id has passed IsScriptBehaviourClass, because the
// static_cast checks nothing. The result can be null, so callers that need a class test for it.
ScriptingClassPtr BehaviourClass(Component& behaviour)
{
    return static_cast<MonoBehaviour&>(behaviour).GetClass();
}

// The script class that stands for a native class id, or null.
ScriptingClassPtr ScriptClassForClassID(int classID)
{
    MonoManager* manager = GetMonoManagerIfPresent();
    return manager != nullptr ? manager->GetClassForClassID(classID) : nullptr;
}

// The script class an entry of the plan stands for.
ScriptingClassPtr PlannedScriptClass(const ComponentToAdd& entry)
{
    // Script entries carry their class; native entries carry just a class id, which is mapped to
    // its script-side class so that both kinds can be compared with a required type.
    return entry.scriptClass != nullptr ? entry.scriptClass : ScriptClassForClassID(entry.classID);
}

// An AttributeHelperEngine query about a class; null when the method is
// missing or threw (the exception is logged).
ScriptingObjectRef AskAttributeHelper(ScriptingMethodPtr method, ScriptingClassPtr klass)
{
    // The helper method is null until the common script classes are filled in. A null answer
    // therefore means either "no such rule" or "could not ask", and RulesOfLoadedClass has to tell
    // the two apart before it caches.
    if (method == nullptr || klass == nullptr)
        return nullptr;
    ScriptingInvocation invocation(method);
    invocation.AddObject(ScriptingClassGetSystemType(klass));
    return invocation.Invoke();
}

ScriptingClassPtr ParentTypeDisallowingMultipleInclusion(ScriptingClassPtr klass)
{
    ScriptingObjectRef type = AskAttributeHelper(
        GetCommonScriptClasses().AttributeHelperEngine_GetParentTypeDisallowingMultipleInclusion, klass);
    return ScriptingClassFromSystemType(type.Get());
}

// Null entries stay: the caller skips them.
std::vector<ScriptingClassPtr> RequiredComponentTypes(ScriptingClassPtr klass)
{
    std::vector<ScriptingClassPtr> types;
    ScriptingObjectRef result =
        AskAttributeHelper(GetCommonScriptClasses().AttributeHelperEngine_GetRequiredComponents, klass);
    ScriptingArrayPtr array = static_cast<ScriptingArrayPtr>(result.Get());
    for (size_t i = 0; i < ScriptingArrayLength(array); i++)
        types.push_back(ScriptingClassFromSystemType(ScriptingArrayGetRef(array, i)));
    return types;
}

// The script asset a behaviour of the class is added with. A behaviour class
// that has none yet gets its run-time one, as when it is added by type.
MonoScript* ScriptForRequiredClass(ScriptingClassPtr klass)
{
    // An existing script asset wins. The base class test comes before creation so that a required
    // type which is not a behaviour never gets a run-time script made for it.
    if (MonoScript* script = FindRuntimeScriptByClass(klass))
        return script;
    ScriptingClassPtr behaviourBase = GetScriptBehaviourBaseClass();
    if (behaviourBase == nullptr || !ScriptingClassIsSubclassOf(klass, behaviourBase))
        return nullptr;
    return FindOrCreateRuntimeScriptForClass(klass);
}

// Picks a format with exactly one %s, for the script name. The order decides which reason is given
// when several apply: a class that was not found comes first, then an editor script, then the
// kind. An abstract class in an editor script is thus reported as an editor script.
const char* ScriptUnusableFormat(ScriptKind status, bool editorScript)
{
    if (status == kScriptKindClassNotFound)
        return "Can't add script behaviour %s. The scripts file name does not match the name of the class defined in "
               "the script!";
    if (editorScript)
        return "Can't add script behaviour %s because it is an editor script. To attach a script it needs to be "
               "outside the 'Editor' folder.";
    switch (status)
    {
    case kScriptKindInterface:
        return "Can't add script behaviour %s. The script can't be an interface!";
    case kScriptKindAbstract:
        return "Can't add script behaviour %s. The script class can't be abstract!";
    case kScriptKindNotInitialized:
        return "Script %s has not finished compilation yet. Please wait until compilation of the script has finished "
               "and try again.";
    case kScriptKindGeneric:
        return "Can't add script behaviour %s. Generic MonoBehaviours are not supported!";
    default:
        return "Can't add script behaviour %s. The script needs to derive from MonoBehaviour!";
    }
}

// The script asset's name; a run-time script has none and goes by its class.
std::string ScriptName(MonoScript& script)
{
    const char* name = script.GetName();
    return name != nullptr && name[0] != '\0' ? std::string(name) : script.GetClassName();
}

// Closes the recursion: a required script goes back through CollectScriptComponentsToAdd with the
// same two lists, so its own requirements are planned too.
bool CollectComponentsToAddWithScripts(GameObject& go, int classID, ScriptingClassPtr scriptClass,
                                       ComponentsToAdd& creationList, ComponentsToAdd& plannedList, std::string* error)
{
    if (IsScriptBehaviourClass(classID))
        return CollectScriptComponentsToAdd(go, scriptClass, creationList, plannedList, error);
    return CollectComponentsToAdd(go, classID, creationList, plannedList, error);
}

// A behaviour of the game object (among its first `count` components) that
// already is of the one-per-object class.
bool RefuseSecondOfOnePerObjectClass(GameObject& go, ScriptingClassPtr scriptClass, ScriptingClassPtr onePerObject,
                                     int count, std::string* error)
{
    // No one-per-object rule applies to the class, so any number may be added.
    if (onePerObject == nullptr)
        return false;
    for (int i = 0; i < count; i++)
    {
        // Must precede BehaviourClass below, which downcasts without a check.
        if (!IsScriptBehaviourClass(go.GetComponentClassIDAtIndex(i)))
            continue;
        Component* existing = go.GetComponentPtrAtIndex(i);
        ScriptingClassPtr existingClass = existing != nullptr ? BehaviourClass(*existing) : nullptr;
        // The existing class is tested against the class that carries the rule, not against the
        // one being added. Two different classes derived from the same one-per-object base
        // therefore exclude each other.
        if (!ScriptingClassIsSubclassOf(existingClass, onePerObject))
            continue;
        SetError(error, OnePerObjectRefusal(scriptClass, go.GetName(), existingClass, onePerObject));
        return true;
    }
    return false;
}

// Plans what is missing from a list of required types. False means the whole plan is refused; the
// lists may be partly filled by then, so callers must drop them.
bool CollectRequiredTypes(GameObject& go, const std::vector<ScriptingClassPtr>& requiredTypes,
                          ComponentsToAdd& creationList, ComponentsToAdd& plannedList, std::string* error)
{
    for (ScriptingClassPtr type : requiredTypes)
    {
        if (type == nullptr)
            continue;
        // A type already on the planned list is skipped, derived classes included. This also ends
        // the recursion for classes that require each other, once they are entered there.
        bool planned = std::any_of(plannedList.begin(), plannedList.end(),
                                   [type](const ComponentToAdd& entry)
                                   { return ScriptingClassIsSubclassOf(PlannedScriptClass(entry), type); });
        if (planned)
            continue;
        bool present = false;
        // The count is read afresh on each pass, and the search stops at the first component that
        // fits.
        for (int i = 0; i < go.GetComponentCount() && !present; i++)
        {
            Component* c = go.GetComponentPtrAtIndex(i);
            present = c != nullptr && ComponentMatchesScriptClass(*c, type);
        }
        if (present)
            continue;

        int classID = Object::StringToClassID(ScriptingClassGetName(type));
        ScriptingClassPtr requiredScriptClass = nullptr;
        // The name alone is not enough, since a script class may share its short name with an
        // engine component. The namespace must match too (ignoring case), and the id must denote a
        // component; otherwise the type is treated as a script.
        const bool engineClass = strcasecmp(ScriptingClassGetNamespace(type), "OrvexEngine") == 0 && classID != -1 &&
                                 Object::IsDerivedFromClassID(classID, ClassID(Component));
        if (!engineClass)
        {
            // A required type that is neither an engine component nor a behaviour class yields no
            // script and is passed over without an error.
            MonoScript* requiredScript = ScriptForRequiredClass(type);
            if (requiredScript == nullptr)
                continue;
            // Replaces whatever the name lookup returned, which for a script is -1 or the id of an
            // unrelated native class with the same name.
            classID = ClassID(MonoBehaviour);
            requiredScriptClass = requiredScript->GetClass();
        }
        if (!CheckCanAutoAddRequiredComponent(go, classID, error))
            return false;
        if (!CollectComponentsToAddWithScripts(go, classID, requiredScriptClass, creationList, plannedList, error))
            return false;
    }
    return true;
}
// A class's rules, asked of the script side once per class: every behaviour
// read from a file checks them, and a level holds many of one class.
struct LoadedClassRules
{
    ScriptingClassPtr onePerObject = nullptr;
    std::vector<ScriptingClassPtr> required;
};

// The returned reference stays valid for cached classes, as unordered_map never moves its elements
// on a rehash. CollectScriptComponentsToAdd doesn't use this cache and asks the script side on
// each call.
const LoadedClassRules& RulesOfLoadedClass(ScriptingClassPtr klass)
{
    static std::unordered_map<ScriptingClassPtr, LoadedClassRules> cache;
    auto found = cache.find(klass);
    if (found != cache.end())
        return found->second;
    LoadedClassRules rules;
    rules.onePerObject = ParentTypeDisallowingMultipleInclusion(klass);
    rules.required = RequiredComponentTypes(klass);
    // Before the script side is there nothing is known yet: ask again later.
    if (GetCommonScriptClasses().AttributeHelperEngine_GetRequiredComponents == nullptr)
    {
        // Static so that a reference can be returned without caching the answer. The next call
        // made in this state overwrites it, so don't hold on to the reference.
        static LoadedClassRules unknown;
        unknown = rules;
        return unknown;
    }
    return cache.emplace(klass, std::move(rules)).first->second;
}

// Creates the entries in list order. A failed entry does not stop the rest; its message is
// appended to error without a separator. last is overwritten for each entry, so it ends as the
// component of the final entry, or null if that one failed, and stays untouched for an empty list.
void CreatePlannedComponents(GameObject& go, const ComponentsToAdd& creationList, std::string* error, Component** last)
{
    for (const ComponentToAdd& entry : creationList)
    {
        std::string message;
        Component* made = nullptr;
        if (IsScriptBehaviourClass(entry.classID))
        {
            // With no script asset for the class, the null script makes
            // CreateAndAttachScriptBehaviour set the class directly.
            MonoScript* script = entry.scriptClass != nullptr ? FindRuntimeScriptByClass(entry.scriptClass) : nullptr;
            made = CreateAndAttachScriptBehaviour(go, entry.scriptClass, script, &message);
        }
        else
            made = CreateAndAttachComponent(go, entry.classID, &message);
        if (last != nullptr)
            *last = made;
        if (!message.empty() && error != nullptr)
            *error += message;
    }
}
} // namespace

// The longer wording is for a rule inherited from a base. If Base allows one per object and a
// Derived is present, the second line names Base, which the first line would not explain.
std::string OnePerObjectRefusal(ScriptingClassPtr scriptClass, const char* gameObjectName,
                                ScriptingClassPtr existingClass, ScriptingClassPtr onePerObject)
{
    if (existingClass == onePerObject)
        return FormatString("Can't add '%s' to %s because a '%s' is already added to the game object!",
                            ScriptingClassGetName(scriptClass), gameObjectName, ScriptingClassGetName(existingClass));
    return FormatString("Can't add '%s' to %s because a '%s' is already added to the game object!\n"
                        "A GameObject can only contain one '%s' component",
                        ScriptingClassGetName(scriptClass), gameObjectName, ScriptingClassGetName(existingClass),
                        ScriptingClassGetName(onePerObject));
}

ScriptingClassPtr GetOnePerObjectBaseClass(ScriptingClassPtr klass)
{
    return klass != nullptr ? RulesOfLoadedClass(klass).onePerObject : nullptr;
}

// A null class gets a shared empty vector, so the result can be iterated without a check.
const std::vector<ScriptingClassPtr>& GetRequiredComponentClasses(ScriptingClassPtr klass)
{
    static const std::vector<ScriptingClassPtr> none;
    return klass != nullptr ? RulesOfLoadedClass(klass).required : none;
}

// Falls back to a lookup by name while the common script classes are not filled in.
ScriptingClassPtr GetScriptBehaviourBaseClass()
{
    ScriptingClassPtr common = GetCommonScriptClasses().monoBehaviour;
    return common != nullptr ? common : ScriptingClassFromName("OrvexEngine.dll", "OrvexEngine", "MonoBehaviour");
}

// Both lists are shared along the whole recursion, and the entry is planned before its
// requirements are walked so that they can see it. A null class is accepted: it has no script to
// check and no rules to ask about, and is still queued, which is how AddComponentOrScriptByName
// adds the bare behaviour class.
bool CollectScriptComponentsToAdd(GameObject& go, ScriptingClassPtr scriptClass, ComponentsToAdd& creationList,
                                  ComponentsToAdd& plannedList, std::string* error)
{
    if (!PlanComponentToAdd(go, ClassID(MonoBehaviour), scriptClass, creationList, plannedList, error))
        return false;

    // A class without a run-time script skips the usability check and is judged by its rules
    // alone.
    MonoScript* script = scriptClass != nullptr ? FindRuntimeScriptByClass(scriptClass) : nullptr;
    if (script != nullptr)
    {
        const ScriptKind status = script->GetScriptKind();
        const bool editorScript = script->IsEditorScript();
        if (status != kScriptKindMonoBehaviour || editorScript)
        {
            SetError(error, FormatString(ScriptUnusableFormat(status, editorScript), ScriptName(*script).c_str()));
            return false;
        }
    }
    if (RefuseSecondOfOnePerObjectClass(go, scriptClass, ParentTypeDisallowingMultipleInclusion(scriptClass),
                                        go.GetComponentCount(), error))
        return false;
    if (!CollectRequiredTypes(go, RequiredComponentTypes(scriptClass), creationList, plannedList, error))
        return false;
    // Pushed after the requirements, so they are created first. It also makes the requested
    // behaviour the final entry, whose component AddScriptBehaviour returns.
    creationList.push_back(ComponentToAdd{ClassID(MonoBehaviour), scriptClass});
    return true;
}

Component* AddScriptBehaviour(GameObject& go, ScriptingClassPtr scriptClass, std::string* error)
{
    ComponentsToAdd creationList;
    ComponentsToAdd plannedList;
    if (!CollectScriptComponentsToAdd(go, scriptClass, creationList, plannedList, error))
        return nullptr;
    Component* last = nullptr;
    CreatePlannedComponents(go, creationList, error, &last);
    return last;
}

// Passing the behaviour's own index as the count compares it with earlier components only. With
// two of a one-per-object class at indexes 1 and 3, the one at 1 sees no rival and stays, while
// the one at 3 is refused.
bool RefusesLoadedBehaviour(GameObject& go, Component& behaviour, std::string* error)
{
    ScriptingClassPtr klass = BehaviourClass(behaviour);
    const int index = go.GetComponentIndex(&behaviour);
    if (klass == nullptr || index < 0)
        return false;
    return RefuseSecondOfOnePerObjectClass(go, klass, RulesOfLoadedClass(klass).onePerObject, index, error);
}

// The behaviour is not entered in the planned list, as it is already on the object and the
// presence search finds it there. If the plan is refused, an error is logged and no component is
// added.
void AddMissingRequiredComponents(GameObject& go, Component& behaviour)
{
    ScriptingClassPtr klass = BehaviourClass(behaviour);
    if (klass == nullptr)
        return;
    const std::vector<ScriptingClassPtr>& required = RulesOfLoadedClass(klass).required;
    if (required.empty())
        return;
    ComponentsToAdd creationList;
    ComponentsToAdd plannedList;
    std::string error;
    if (!CollectRequiredTypes(go, required, creationList, plannedList, &error))
    {
        ErrorStringObject(FormatString("'%s' of %s lacks a component it requires: %s", ScriptingClassGetName(klass),
                                       go.GetName(), error.c_str()),
                          go.GetInstanceID());
        return;
    }
    if (creationList.empty())
        return;
    std::string added;
    // Builds a quoted, comma-separated list such as 'A', 'B'. The native name is copied into the
    // string within the same statement, before a temporary behind c_str() could go away.
    for (const ComponentToAdd& entry : creationList)
        added += std::string(added.empty() ? "'" : ", '") +
                 (entry.scriptClass != nullptr ? ScriptingClassGetName(entry.scriptClass)
                                               : Object::ClassIDToString(entry.classID).c_str()) +
                 "'";
    WarningStringObject(FormatString("'%s' of %s requires %s, which the data leaves out: added",
                                     ScriptingClassGetName(klass), go.GetName(), added.c_str()),
                        go.GetInstanceID());
    CreatePlannedComponents(go, creationList, &error, nullptr);
    if (!error.empty())
        ErrorStringObject(error, go.GetInstanceID());
}

Component* CreateAndAttachScriptBehaviour(GameObject& go, ScriptingClassPtr scriptClass, MonoScript* script,
                                          std::string* error)
{
    Component* component = ProduceAndAttachComponent(go, ClassID(MonoBehaviour), error);
    if (component == nullptr)
        return nullptr;
    // Read before the script is set: if that destroys the behaviour, the pointer can no longer be
    // asked, and the id is what tells whether the object still exists.
    const int instanceID = component->GetInstanceID();
    MonoBehaviour& behaviour = static_cast<MonoBehaviour&>(*component);
    // The script asset takes precedence, and scriptClass is then ignored. Either way the class is
    // set before the reset and awake below.
    if (script != nullptr)
        behaviour.SetScript(script->GetInstanceID());
    else
        behaviour.SetScriptClass(scriptClass);
    // Setting up the script may have destroyed the behaviour.
    if (FindObjectByInstanceIDUnlocked(instanceID) == nullptr)
        return nullptr;
    return ResetAndAwakeAttachedComponent(*component);
}

// Resolves a name in a fixed order: native component, then run-time script, then the native add. A
// native component therefore hides a script of the same name. name must not be null.
Component* AddComponentOrScriptByName(GameObject& go, const char* name, std::string* error)
{
    const char kPrefix[] = "OrvexEngine.";
    // sizeof counts the terminating zero, hence the minus one: 12 characters are compared and
    // skipped, so "OrvexEngine.Foo" becomes "Foo".
    const char* bare = std::strncmp(name, kPrefix, sizeof(kPrefix) - 1) == 0 ? name + sizeof(kPrefix) - 1 : name;
    const int classID = Object::StringToClassID(bare);
    if (classID != -1 && Object::IsDerivedFromClassID(classID, ClassID(Component)))
        return IsScriptBehaviourClass(classID) ? AddScriptBehaviour(go, nullptr, error)
                                               : AddComponent(go, classID, error);
    if (MonoScript* script = FindRuntimeScriptByClassName(bare))
        return AddScriptBehaviour(go, script->GetClass(), error);
    // Neither: the native add words the refusal.
    return AddComponentByName(go, name, error);
}

// For a native class id scriptType is ignored. For scripts the first match in component order is
// returned, derived classes included.
Component* QueryComponentOfScriptClass(GameObject& go, int classID, ScriptingClassPtr scriptType)
{
    if (!IsScriptBehaviourClass(classID))
        return go.QueryComponentDerivedFrom(classID);
    for (int i = 0; i < go.GetComponentCount(); i++)
    {
        if (!IsScriptBehaviourClass(go.GetComponentClassIDAtIndex(i)))
            continue;
        Component* c = go.GetComponentPtrAtIndex(i);
        if (c != nullptr && ScriptingClassIsSubclassOf(BehaviourClass(*c), scriptType))
            return c;
    }
    return nullptr;
}

// A behaviour is judged by its script class; a native component, or a behaviour without a class,
// by the script class that stands for its class id. This lets a required type be met by either
// kind.
bool ComponentMatchesScriptClass(Component& component, ScriptingClassPtr scriptClass)
{
    ScriptingClassPtr own = IsScriptBehaviourClass(component.GetClassID()) ? BehaviourClass(component) : nullptr;
    if (own == nullptr)
        own = ScriptClassForClassID(component.GetClassID());
    return ScriptingClassIsSubclassOf(own, scriptClass);
}

// Behaviours share one native class name, so the script class is shown instead: a class Mover
// reads "Mover (Script)".
std::string GetComponentDisplayName(Component& component)
{
    if (IsScriptBehaviourClass(component.GetClassID()))
        return std::string(ScriptingClassGetName(BehaviourClass(component))) + " (Script)";
    return component.GetClassName();
}

// Gives the name followed by the full type, for example "Hero (OrvexEngine.Foo)" for a native
// class Foo. Script types bring their own full name and get no prefix here.
std::string ObjectToString(Object* object)
{
    if (object == nullptr)
        return "null";
    std::string type;
    if (IsScriptBehaviourClass(object->GetClassID()))
        type = static_cast<MonoBehaviour*>(object)->GetScriptFullClassName();
    else
        type = std::string("OrvexEngine.") + object->GetClassName();
    return FormatString("%s (%s)", object->GetName(), type.c_str());
}
