/*
 * Adds components to game objects, builds game objects from component names, destroys them with
 * their hierarchies, and searches or messages them. An add first plans the requested class and
 * what it requires against lazily filled rule tables, then creates the planned components with
 * requirements ahead of their dependents. Destruction of a hierarchy deactivates it, prepares it
 * from the top down, detaches it from its parent and frees a list collected from the bottom up.
 * Callbacks can destroy objects midway, so code here re-resolves references or checks instance ids
 * before touching an object again.
 */
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <initializer_list>

#include "Runtime/Core/BaseClasses/Internal/ScopedSpare.h"
#include "Runtime/Core/BaseClasses/Internal/TransformAccess.h"
#include "Runtime/Core/BaseClasses/TagManager.h"
#include "Runtime/Core/Behaviour/Behaviour.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/Core/Process/InitAndCleanupCallbacks.h"
#include "Runtime/Core/Utilities/FormatString.h"

namespace
{
// Indexed by class id (every add asks them several times); a class past the
// end has no entry.
typedef std::vector<std::set<int>> ClassSetTable;

// The rules for adding and removing components. They are filled together and stamped with one
// epoch, so a refill replaces the three tables as a unit.
struct RequirementTables
{
    ClassSetTable required;
    ClassSetTable conflicting;
    // Set for the exact class ids listed at the fill; unlike the two set tables it is not spread
    // to derived classes.
    std::vector<bool> multipleInclusion;
    bool filled = false;
    // The class registration epoch they were filled at: a class registered
    // later (a script behaviour class, say) would otherwise miss its rules.
    uint32_t epoch = 0;
};

// Returns a reference to a shared empty set for a negative id or one past the end, so callers can
// iterate without a check. A reference into the table holds until the next refill clears it.
const std::set<int>& EntryOf(const ClassSetTable& table, int classID)
{
    static const std::set<int> kNone;
    return classID >= 0 && size_t(classID) < table.size() ? table[size_t(classID)] : kNone;
}

RequirementTables* gTables = nullptr;
const char* const kDestroyMultipleTimes =
    "Destroying object multiple times. Don't use DestroyImmediate on the same object in OnDisable or OnDestroy.";
const char* const kCannotDestroyWhileActivating =
    "Cannot destroy GameObject while it is being activated or deactivated.";

// Its constructor runs during static initialisation and hands the create and destroy functions to
// the init and cleanup callbacks, so the tables need no explicit setup call.
struct RegisterRequirementTables
{
    RegisterRequirementTables()
    {
        RegisterInitAndCleanupCallbacks(CreateComponentRequirementTables, DestroyComponentRequirementTables, 0);
    }
} gRegisterRequirementTables;

// The way the queries reach the tables: it creates them on first use and refills them when the
// class registration epoch has moved on. The fill itself must use gTables directly.
RequirementTables& Tables()
{
    if (gTables == nullptr)
        CreateComponentRequirementTables();
    if (!gTables->filled || gTables->epoch != GetClassRegistrationEpoch())
        InitComponentRequirementTables();
    return *gTables;
}

// Stores b in the entry of each class that the search from a reports. Rules are thereby inherited
// on the left side, while b is stored as named; a caller that accepts subclasses of b has to test
// for derivation itself.
void AddToDerived(ClassSetTable& table, int a, int b)
{
    std::vector<int> derived;
    Object::FindAllDerivedClasses(a, derived, false);
    for (int id : derived)
    {
        // Ids come in no assumed order, so the table grows to fit whichever is largest so far: id
        // 40 in a table of 10 entries resizes it to 41.
        if (table.size() <= size_t(id))
            table.resize(size_t(id) + 1);
        table[size_t(id)].insert(b);
    }
}

void AddComponentRequirement(const char* a, const char* b)
{
    int aID = Object::StringToClassID(a);
    int bID = Object::StringToClassID(b);
    // A requirement naming a class this build does not register cannot be met.
    if (aID == -1 || bID == -1)
        return;
    AddToDerived(gTables->required, aID, bID);
}

// Records one direction only. Planning looks up just the conflicts of the class being added, so a
// mutual conflict needs a second call with the names swapped.
void AddComponentConflict(const char* a, const char* b)
{
    int aID = Object::StringToClassID(a);
    int bID = Object::StringToClassID(b);
    if (aID == -1 || bID == -1)
        return;
    AddToDerived(gTables->conflicting, aID, bID);
}

// Replaces the previous text instead of appending to it. Callers that don't want the text pass
// null.
void SetError(std::string* error, const std::string& text)
{
    if (error != nullptr)
        *error = text;
}

const char* ClassName(int classID)
{
    return Object::ClassIDToString(classID).c_str();
}

// Works from an id copied earlier, so it can be asked after a callback may have freed the object
// and left the pointer dangling.
bool IsObjectAlive(int instanceID)
{
    return FindObjectByInstanceIDUnlocked(instanceID) != nullptr;
}

// A list that keeps its first N entries on the stack: creating or destroying
// a game object needs a few short lists, and a heap block for each would cost
// more than the rest of the work.
template <class T, size_t N>
class InlineList
{
public:
    InlineList() = default;
    // Not copyable: lists are filled in place and passed by reference or as a pointer and a count.
    InlineList(const InlineList&) = delete;
    InlineList& operator=(const InlineList&) = delete;

    void push_back(T value)
    {
        if (m_Count < N)
        {
            m_Inline[m_Count++] = value;
            return;
        }
        // The first overflow copies the inline entries over, so the spill holds the whole list in
        // order. With N = 8 the ninth push copies 8 entries and adds one; later pushes go straight
        // to the spill.
        if (m_Spill.empty())
            m_Spill.assign(m_Inline, m_Inline + N);
        m_Spill.push_back(value);
        m_Count++;
    }
    // The count decides which storage is current: with N = 8, a count of 8 is still inline and 9
    // is in the spill. A push may move the entries, so the pointer must be fetched after the last
    // one.
    T* data() { return m_Count <= N ? m_Inline : m_Spill.data(); }
    size_t size() const { return m_Count; }

private:
    T m_Inline[N];
    std::vector<T> m_Spill;
    size_t m_Count = 0;
};

typedef InlineList<const char*, 8> NameList;

// Stops at the first null, so variadic callers must end their arguments with a null pointer;
// without it the walk would read past the arguments. A null first name gives an empty list and
// reads no argument.
void CollectNames(NameList& names, const char* first, va_list args)
{
    for (const char* name = first; name != nullptr; name = va_arg(args, const char*))
        names.push_back(name);
}

// A name that can't be added is logged against the game object and the remaining names are still
// tried. Each round has its own error text, so messages don't carry over.
void AddComponentsByNames(GameObject& go, const char* const* names, size_t count)
{
    for (size_t i = 0; i < count; i++)
    {
        std::string error;
        if (AddComponentByName(go, names[i], &error) == nullptr)
            ErrorStringObject(error, go.GetInstanceID());
    }
}

// Common path of the creation functions. The result is a valid game object even when some or all
// of its components could not be added; those failures are only logged.
GameObject& CreateGameObjectWithNames(const char* name, bool activate, int hideFlags, const char* const* names,
                                      size_t count)
{
    GameObject* go = static_cast<GameObject*>(GameObject::Produce(kMemBaseObject, kCreateObjectDefault));
    // The id comes first, because the later steps and the error logs identify the object by it.
    Object::AssignNewInstanceID(go);
    if (hideFlags != 0)
        go->SetHideFlags(hideFlags);
    go->Reset();
    go->SetName(name);
    go->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    // Activation precedes the adds, so with activate set the components join a game object that is
    // already active.
    if (activate)
        go->Activate();
    AddComponentsByNames(*go, names, count);
    return *go;
}

// The two planning lists of an AddComponent call, kept between calls so that
// adding a component allocates nothing for them once they have grown.
struct PlanningLists
{
    ComponentsToAdd creation;
    ComponentsToAdd planned;
};
void ClearPlanningLists(PlanningLists& lists)
{
    lists.creation.clear();
    lists.planned.clear();
}
typedef ScopedSpare<PlanningLists, ClearPlanningLists> ScopedPlanningLists;

// Frees the objects in list order while holding the creation lock for the whole list. Nulls are
// skipped. An object must not be listed twice, since its memory is gone after its first turn. No
// deactivation or WillDestroy happens here; callers that need them do that beforehand.
void DestroyObjects(Object* const* objects, size_t count)
{
    ObjectCreationLock lock;
    for (size_t i = 0; i < count; i++)
    {
        Object* obj = objects[i];
        if (obj == nullptr)
            continue;
        // Unregistering goes first, while the object is still whole; after the next call the
        // pointer is dead.
        Object::UnregisterAndNotify(obj);
        Object::DestructAndFree(obj);
    }
}
} // namespace

// ---------------------------------------------------------------------------
// Requirement tables

void CreateComponentRequirementTables()
{
    if (gTables == nullptr)
        gTables = new RequirementTables();
}

void DestroyComponentRequirementTables()
{
    delete gTables;
    gTables = nullptr;
    // The kept planning lists outlive individual adds, so they are released here along with the
    // tables.
    ScopedPlanningLists::FreeSpares();
}

// Does nothing when the tables already match the current epoch. Otherwise it clears them and fills
// them from the name lists below, in which names that aren't registered are skipped.
void InitComponentRequirementTables()
{
    CreateComponentRequirementTables();
    const uint32_t epoch = GetClassRegistrationEpoch();
    if (gTables->filled && gTables->epoch == epoch)
        return;
    gTables->required.clear();
    gTables->conflicting.clear();
    gTables->multipleInclusion.clear();
    // Marked as filled before the rules go in. The helpers below write through gTables and not
    // through Tables(), so the half-filled state is not read back during the fill.
    gTables->filled = true;
    gTables->epoch = epoch;

    static const char* const kNeedsTransform[] = {"Renderer",
                                                  "MeshFilter",
                                                  "ParticleAnimator",
                                                  "EllipsoidParticleEmitter",
                                                  "WorldParticleCollider",
                                                  "ParticleSystem",
                                                  "ParticleSystemRenderer",
                                                  "Camera",
                                                  "Light",
                                                  "SpriteRenderer",
                                                  "Rigidbody",
                                                  "Rigidbody2D",
                                                  "Collider2D"};
    for (const char* name : kNeedsTransform)
        AddComponentRequirement(name, "Transform");
    AddComponentRequirement("Joint2D", "Transform");
    // Required classes bring their own requirements through the recursion in planning, while each
    // class also lists what it needs directly.
    AddComponentRequirement("Joint2D", "Rigidbody2D");
    static const char* const kNeedsTransform2[] = {"GUIElement", "AudioSource", "AudioListener", "AudioReverbZone"};
    for (const char* name : kNeedsTransform2)
        AddComponentRequirement(name, "Transform");
    static const char* const kAudioFilters[] = {"AudioLowPassFilter", "AudioEchoFilter",     "AudioDistortionFilter",
                                                "AudioReverbFilter",  "AudioHighPassFilter", "AudioChorusFilter"};
    for (const char* name : kAudioFilters)
        AddComponentRequirement(name, "AudioBehaviour");
    AddComponentRequirement("TextMesh", "Transform");
    AddComponentRequirement("TextMesh", "MeshRenderer");
    AddComponentRequirement("Collider", "Transform");
    AddComponentRequirement("Joint", "Rigidbody");
    AddComponentRequirement("ConstantForce", "Rigidbody");
    AddComponentRequirement("FlareLayer", "Camera");
    AddComponentRequirement("GUILayer", "Camera");
    AddComponentRequirement("Halo", "Transform");
    AddComponentRequirement("Canvas", "RectTransform");
    AddComponentRequirement("Cloth", "Transform");
    AddComponentRequirement("ClothRenderer", "InteractiveCloth");
    AddComponentRequirement("SkinnedCloth", "SkinnedMeshRenderer");

    AddComponentConflict("MeshFilter", "SpriteRenderer");
    AddComponentConflict("MeshRenderer", "SpriteRenderer");
    // The same two pairs the other way round, so that the refusal doesn't depend on which of the
    // components is added first.
    AddComponentConflict("SpriteRenderer", "MeshFilter");
    AddComponentConflict("SpriteRenderer", "MeshRenderer");
    static const char* const k3D[] = {"Rigidbody", "Collider", "Joint", "ConstantForce"};
    static const char* const k2D[] = {"Rigidbody2D", "Collider2D", "Joint2D"};
    // Crosses each 3D class with each 2D class: 4 times 3 gives 12 rules, and the loops after it
    // add the 12 reversed ones.
    for (const char* a : k3D)
        for (const char* b : k2D)
            AddComponentConflict(a, b);
    for (const char* a : k2D)
        for (const char* b : k3D)
            AddComponentConflict(a, b);

    static const char* const kMultiple[] = {
        "SpringJoint2D", "DistanceJoint2D", "HingeJoint2D",     "SliderJoint2D",     "WheelJoint2D",
        "HingeJoint",    "FixedJoint",      "CharacterJoint",   "ConfigurableJoint", "SpringJoint",
        "AudioSource",   "OffMeshLink",     "Skybox",           "MonoBehaviour",     "NetworkView",
        "BoxCollider",   "SphereCollider",  "CapsuleCollider",  "MeshCollider",      "CircleCollider2D",
        "BoxCollider2D", "EdgeCollider2D",  "PolygonCollider2D"};
    for (const char* name : kMultiple)
    {
        int id = Object::StringToClassID(name);
        if (id == -1)
            continue;
        // New slots start as false, so a class that isn't listed here is limited to one component
        // per game object.
        if (gTables->multipleInclusion.size() <= size_t(id))
            gTables->multipleInclusion.resize(size_t(id) + 1, false);
        gTables->multipleInclusion[size_t(id)] = true;
    }
}

const std::set<int>& FindRequiredComponentsForClass(int classID)
{
    return EntryOf(Tables().required, classID);
}

const std::set<int>& FindConflictingComponentsForClass(int classID)
{
    return EntryOf(Tables().conflicting, classID);
}

bool DoesComponentAllowMultipleInclusion(int classID)
{
    const std::vector<bool>& table = Tables().multipleInclusion;
    // The bounds test covers ids past the end of the table, which count as not allowing multiples.
    return classID >= 0 && size_t(classID) < table.size() && table[size_t(classID)];
}

// ---------------------------------------------------------------------------
// Adding

static bool HasRoomForComponent(GameObject& go, int classID)
{
    // An existing component of a derived class fills the place too, unless the class being added
    // allows multiples.
    return go.CountDerivedComponents(classID) == 0 || DoesComponentAllowMultipleInclusion(classID);
}

// A quick test of two rules against the components already attached. PlanComponentToAdd checks
// more, such as abstract classes, generated prefabs and the requirements, so true here does not
// promise that an add succeeds.
bool CanAddComponent(GameObject& go, int classID)
{
    return HasRoomForComponent(go, classID) && go.FindConflictingComponent(classID) == nullptr;
}

// A required class can be created automatically unless it is abstract. For an abstract one the
// choice is left to the user, and the error lists the candidates, for example 'A' or 'B'.
bool CheckCanAutoAddRequiredComponent(GameObject& go, int classID, std::string* error)
{
    Object::RTTI* rtti = Object::ClassIDToRTTI(classID);
    if (rtti == nullptr || !rtti->isAbstract)
        return true;
    std::vector<int> candidates;
    Object::FindAllDerivedClasses(classID, candidates, true);
    std::string list;
    for (size_t i = 0; i < candidates.size(); i++)
    {
        if (i != 0)
            list += " or ";
        list += "'" + Object::ClassIDToString(candidates[i]) + "'";
    }
    SetError(error,
             FormatString("Adding component failed. Add required component of type %s to the game object '%s' first.",
                          list.c_str(), go.GetName()));
    return false;
}

// Decides whether a class may be added and plans what it requires, without creating anything. The
// class itself goes on the planned list here, but the caller puts it on the creation list. On
// failure the lists may hold part of a plan and must be thrown away.
bool PlanComponentToAdd(GameObject& go, int classID, ScriptingClassPtr scriptClass, ComponentsToAdd& creationList,
                        ComponentsToAdd& plannedList, std::string* error)
{
    if (!Object::IsDerivedFromClassID(classID, ClassID(Component)))
    {
        SetError(error,
                 FormatString("Can't add component because '%s' is not derived from Component.", ClassName(classID)));
        return false;
    }
    // Most classes conflict with none: then neither the object's components
    // nor the planned ones need a look.
    const std::set<int>& conflicts = FindConflictingComponentsForClass(classID);
    // Looks at the components already on the game object; the loop after it covers those this same
    // plan is going to add, which the game object doesn't show yet.
    if (!conflicts.empty())
    {
        if (Component* existing = go.FindConflictingComponent(classID))
        {
            SetError(error, FormatString("Can't add component '%s' to %s because it conflicts with the existing '%s' "
                                         "derived component!",
                                         ClassName(classID), go.GetName(), existing->GetClassName()));
            return false;
        }
    }
    for (const ComponentToAdd& entry : plannedList)
    {
        // With no conflicts this inner loop has no rounds, so the planned entries are passed over
        // cheaply.
        for (int conflicting : conflicts)
        {
            if (Object::IsDerivedFromClassID(entry.classID, conflicting))
            {
                SetError(
                    error,
                    FormatString("Can't add component '%s' to %s because it conflicts with the '%s' derived component!",
                                 ClassName(classID), go.GetName(), ClassName(conflicting)));
                return false;
            }
        }
    }
    // A conflicting component was refused above.
    if (!HasRoomForComponent(go, classID))
    {
        SetError(
            error,
            FormatString("Can't add component '%s' to %s because such a component is already added to the game object!",
                         ClassName(classID), go.GetName()));
        return false;
    }
    // Both conditions must hold: a persistent game object without the flag, or a flagged one that
    // isn't persistent, can still be extended.
    if (go.IsPersistent() && (go.GetHideFlags() & kNotEditable) != 0)
    {
        SetError(error, FormatString("Can't add component '%s' to %s because the game object is a generated prefab and "
                                     "can only be modified through an AssetPostprocessor.",
                                     ClassName(classID), go.GetName()));
        return false;
    }
    Object::RTTI* rtti = Object::ClassIDToRTTI(classID);
    // Tested last, so the rule violations above are reported in preference to the class being
    // abstract.
    if (rtti->isAbstract)
    {
        SetError(error, FormatString("Cannot add component of type '%s' because it is abstract. Add component of type "
                                     "that is derived from '%s' instead.",
                                     ClassName(classID), ClassName(classID)));
        return false;
    }

    // Recorded before the requirements are visited, so a class that leads back to this one finds
    // it planned and the recursion ends. The entry also keeps two dependents from planning the
    // same requirement twice.
    plannedList.push_back(ComponentToAdd{classID, scriptClass});
    // The tables are filled before the first query (and again only when
    // classes are registered): the recursion below leaves this entry where it is.
    const std::set<int>& required = FindRequiredComponentsForClass(classID);
    for (int requiredID : required)
    {
        // A component of a derived class meets the requirement as well, here and among the planned
        // entries below.
        if (go.CountDerivedComponents(requiredID) != 0)
            continue;
        bool planned = std::any_of(plannedList.begin(), plannedList.end(),
                                   [requiredID](const ComponentToAdd& entry)
                                   { return Object::IsDerivedFromClassID(entry.classID, requiredID); });
        if (planned)
            continue;
        // A requirement that can't be met fails the whole plan, so the requested class isn't added
        // without it.
        if (!CheckCanAutoAddRequiredComponent(go, requiredID, error))
            return false;
        if (!CollectComponentsToAdd(go, requiredID, creationList, plannedList, error))
            return false;
    }
    return true;
}

// Appends the class after its requirements, which makes the creation list a dependency order. For
// ConstantForce on an empty game object the planned list becomes ConstantForce, Rigidbody,
// Transform, and the creation list Transform, Rigidbody, ConstantForce.
bool CollectComponentsToAdd(GameObject& go, int classID, ComponentsToAdd& creationList, ComponentsToAdd& plannedList,
                            std::string* error)
{
    if (!PlanComponentToAdd(go, classID, nullptr, creationList, plannedList, error))
        return false;
    creationList.push_back(ComponentToAdd{classID, nullptr});
    return true;
}

// Returns the component of the requested class, which is the last on the creation list, or null
// when planning refuses or that last creation fails. Planning finishes before the first creation,
// so a refusal leaves the game object unchanged.
Component* AddComponent(GameObject& go, int classID, std::string* error)
{
    ScopedPlanningLists scoped;
    PlanningLists& lists = scoped.Get();
    if (!CollectComponentsToAdd(go, classID, lists.creation, lists.planned, error))
        return nullptr;
    Component* last = nullptr;
    for (const ComponentToAdd& entry : lists.creation)
    {
        // Each creation writes to its own text, because SetError would overwrite the message of an
        // earlier one; they are then joined in the caller's string.
        std::string message;
        last = CreateAndAttachComponent(go, entry.classID, &message);
        if (!message.empty() && error != nullptr)
            *error += message;
    }
    return last;
}

Component* CreateAndAttachComponent(GameObject& go, int classID, std::string* error)
{
    Component* component = ProduceAndAttachComponent(go, classID, error);
    return component != nullptr ? ResetAndAwakeAttachedComponent(*component) : nullptr;
}

// Creates the component and attaches it, leaving the context reset and the awake to
// ResetAndAwakeAttachedComponent. It doesn't consult the rule tables; apart from its own check for
// a second Transform, callers must have planned the add.
Component* ProduceAndAttachComponent(GameObject& go, int classID, std::string* error)
{
    if (classID == ClassID(Transform) && go.QueryComponentExactClass(ClassID(Transform)) != nullptr)
    {
        SetError(error, FormatString("Can't add a %s component because one is already added.", ClassName(classID)));
        return nullptr;
    }
    Object* obj = Object::CreateObjectOfClass(classID, 0, kMemBaseObject, kCreateObjectDefault);
    Component* component = dynamic_pptr_cast<Component>(obj);
    if (component == nullptr)
    {
        // What was produced isn't a component and has no owner, so it is deleted here before the
        // failure is reported.
        DeleteObjectNow(obj);
        SetError(error,
                 FormatString("Can't add component because the component '%s' can't be produced.", ClassName(classID)));
        return nullptr;
    }
    // Gives the component its defaults before the game object sees it. The second reset, in
    // ResetAndAwakeAttachedComponent, runs once it is attached.
    component->Reset();
    go.AddComponentInternal(component);
    return component;
}

// Finishes an attached component and returns it, or null when it did not survive the transform
// clean-up. Callers must use the returned pointer and not the reference they passed.
Component* ResetAndAwakeAttachedComponent(Component& component)
{
    // Both ids are copied now, because the component may be gone after EnsureUniqueTransform.
    const int classID = component.GetClassID();
    const int instanceID = component.GetInstanceID();
    component.Reset();
    component.ResetFromContext();
    if (classID == ClassID(Transform) || classID == ClassID(RectTransform))
    {
        GameObject* go = component.GetGameObjectPtr();
        // A new Transform passes true as the preference and a new RectTransform false. The call
        // may remove the very component being added, hence the check by id that follows.
        if (go != nullptr)
            go->EnsureUniqueTransform(classID == ClassID(Transform), true);
        if (!IsObjectAlive(instanceID))
            return nullptr;
    }
    component.AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return &component;
}

// Accepts a class name with or without the prefix, and reports an unknown class and a class that
// isn't a component with different errors.
Component* AddComponentByName(GameObject& go, const char* name, std::string* error)
{
    const char kPrefix[] = "OrvexEngine.";
    // One is subtracted because sizeof counts the closing NUL: the prefix has 12 characters, so
    // "OrvexEngine.Light" continues at "Light". The messages below show the shortened name.
    if (std::strncmp(name, kPrefix, sizeof(kPrefix) - 1) == 0)
        name += sizeof(kPrefix) - 1;
    int classID = Object::StringToClassID(name);
    if (classID != -1 && Object::IsDerivedFromClassID(classID, ClassID(Component)))
        return AddComponent(go, classID, error);
    if (classID == -1)
        SetError(error, FormatString("Can't add component because class '%s' doesn't exist!", name));
    else
        SetError(error, FormatString("Can't add component because '%s' is not derived from Component.", name));
    return nullptr;
}

void AddComponentsByNameList(GameObject& go, const std::vector<const char*>& names)
{
    AddComponentsByNames(go, names.data(), names.size());
}

// The names end with a null pointer. They are collected first, so the argument list is closed
// before any component is created.
void AddComponentsByName(GameObject& go, const char* name, ...)
{
    va_list args;
    va_start(args, name);
    NameList names;
    CollectNames(names, name, args);
    va_end(args);
    AddComponentsByNames(go, names.data(), names.size());
}

GameObject& CreateGameObjectWithComponentList(const char* name, bool activate, int hideFlags,
                                              const std::vector<const char*>& componentNames)
{
    return CreateGameObjectWithNames(name, activate, hideFlags, componentNames.data(), componentNames.size());
}

// The short form: the game object is activated and gets no hide flags. The component names must
// end with a null pointer.
GameObject& CreateGameObject(const char* name, const char* componentName, ...)
{
    va_list args;
    va_start(args, componentName);
    NameList names;
    CollectNames(names, componentName, args);
    va_end(args);
    return CreateGameObjectWithNames(name, true, 0, names.data(), names.size());
}

GameObject& CreateGameObjectWithHideFlags(const char* name, bool activate, int hideFlags, const char* componentName,
                                          ...)
{
    va_list args;
    va_start(args, componentName);
    NameList names;
    CollectNames(names, componentName, args);
    va_end(args);
    return CreateGameObjectWithNames(name, activate, hideFlags, names.data(), names.size());
}

// ---------------------------------------------------------------------------
// Removing and destroying

bool CanRemoveComponent(Component& component, std::string* error)
{
    GameObject* go = component.GetGameObjectPtr();
    // Not being attached returns false and leaves the error text untouched, so a caller that
    // prints only non-empty errors stays silent.
    if (go == nullptr || go->GetComponentIndex(&component) == -1)
        return false;
    const int classID = component.GetClassID();
    // Matches the exact class only. A RectTransform gets past this test and is refused by
    // DestroyComponentWithChecks instead.
    if (classID == ClassID(Transform))
    {
        SetError(error,
                 FormatString(
                     "Can't destroy Transform component of '%s'. If you want to destroy the game object, please call "
                     "'Destroy' on the game object instead. Destroying the transform component is not allowed.",
                     go->GetName()));
        return false;
    }
    std::string dependents;
    int sameKind = 0;
    for (int i = 0; i < go->GetComponentCount(); i++)
    {
        int otherID = go->GetComponentClassIDAtIndex(i);
        Component* other = go->GetComponentPtrAtIndex(i);
        if (other == nullptr)
            continue;
        if (FindRequiredComponentsForClass(otherID).count(classID) != 0)
        {
            if (!dependents.empty())
                dependents += ", ";
            dependents += other->GetClassName();
        }
        // The requirement tables never name a script behaviour: a kind is a class id.
        if (otherID == classID)
            sameKind++;
    }
    // The count includes the component itself, so 1 means it is the last of its class. A lone
    // Rigidbody with a HingeJoint beside it must stay; if there were a second component of the
    // required class, either could go.
    if (!dependents.empty() && sameKind == 1)
    {
        SetError(error, FormatString("Can't remove %s because %s depends on it", component.GetClassName(),
                                     dependents.c_str()));
        return false;
    }
    if (error != nullptr)
        error->clear();
    return true;
}

// Destroys one component, or logs why it can't be done now. The order is refusals first, then
// deactivation, WillDestroy, removal from the list and deletion, with a check after each callback
// step that the component still exists.
static void DestroyComponentWithChecks(Component& component, bool skipDependencyCheck)
{
    const int classID = component.GetClassID();
    const int componentID = component.GetInstanceID();
    if (component.IsBeingDestroyed())
    {
        ErrorString(kDestroyMultipleTimes);
        return;
    }
    GameObject* go = component.GetGameObjectPtr();
    // A component without a game object has no list to leave and no dependents, so it skips the
    // remaining checks.
    if (go == nullptr)
    {
        component.WillDestroy();
        if (IsObjectAlive(componentID))
            DeleteObjectNow(&component);
        return;
    }
    if (GetDisallowImmediateDestroy() != 0)
    {
        ErrorStringObject("Destroying components immediately is not permitted during physics trigger/contact, "
                          "animation event callbacks or OnValidate. You must use Destroy instead.",
                          componentID);
        return;
    }
    if (go->IsDestroying())
    {
        ErrorString(kDestroyMultipleTimes);
        return;
    }
    // While the game object changes activation its component list is in use, so the request is
    // refused and not postponed.
    if (go->IsActivating())
    {
        ErrorStringObject("Cannot destroy Component while GameObject is being activated or deactivated.",
                          go->GetInstanceID());
        return;
    }
    if (!skipDependencyCheck)
    {
        std::string error;
        if (!CanRemoveComponent(component, &error))
        {
            if (!error.empty())
                ErrorStringObject(error, componentID);
            return;
        }
    }
    // Stands outside the dependency check, so it holds even when the caller skips that check.
    if (classID == ClassID(RectTransform))
    {
        ErrorStringObject(
            FormatString(
                "Can't destroy RectTransform component of '%s'. If you want to destroy the game object, please call "
                "'Destroy' on the game object instead. Destroying the RectTransform component is not allowed.",
                go->GetName()),
            componentID);
        return;
    }

    // Holds the game object by reference across the callbacks below, which may destroy it; the raw
    // pointer is not used again until it has been resolved anew.
    PPtr<GameObject> owner(go);
    if (go->IsActive())
    {
        // A callback may already have destroyed the component, in which case there is nothing left
        // to do.
        component.Deactivate(kWillDestroySingleComponentDeactivate);
        if (!IsObjectAlive(componentID))
            return;
    }
    component.WillDestroy();
    if (!IsObjectAlive(componentID))
        return;
    go = owner.Resolve();
    // The index is looked up this late because the callbacks may have added or removed components
    // and shifted it. If the component is no longer listed, an error is logged and it is deleted
    // all the same.
    int index = go != nullptr ? go->GetComponentIndex(&component) : -1;
    if (index == -1)
        ErrorString("Component Removing internal failure");
    else
        go->RemoveComponentAtIndex(index);
    DeleteObjectNow(&component);
}

static void DestroyGameObjectHierarchy(GameObject& go, Transform* transform);

// Looks at the direct parent only. A root or a game object without a transform gives false.
static bool ParentIsActivating(Transform* transform)
{
    Transform* parent = transform != nullptr ? GetTransformParent(*transform) : nullptr;
    GameObject* parentGO = parent != nullptr ? GetTransformGameObject(*parent) : nullptr;
    return parentGO != nullptr && parentGO->IsActivating();
}

// Destroys an object by the route its kind needs: components and game objects through their
// checks, an asset bundle not at all, and other objects by plain deletion. Null is ignored. The
// skip flag affects components only.
void DestroyObjectWithChecks(Object* object, bool skipDependencyCheck)
{
    if (object == nullptr)
        return;
    if (Component* component = dynamic_pptr_cast<Component>(object))
    {
        DestroyComponentWithChecks(*component, skipDependencyCheck);
        return;
    }
    if (GameObject* go = dynamic_pptr_cast<GameObject>(object))
    {
        if (GetDisallowImmediateDestroy() != 0)
        {
            ErrorStringObject("Destroying GameObjects immediately is not permitted during physics trigger/contact, "
                              "animation event callbacks or OnValidate. You must use Destroy instead.",
                              go->GetInstanceID());
            return;
        }
        if (go->IsDestroying())
        {
            ErrorString(kDestroyMultipleTimes);
            return;
        }
        if (go->IsActivating())
        {
            ErrorStringObject(kCannotDestroyWhileActivating, go->GetInstanceID());
            return;
        }
        // Looked up once for the parent test and handed on, which is allowed because that test
        // only reads the hierarchy.
        Transform* transform = go->GetTransformPtr();
        if (ParentIsActivating(transform))
        {
            ErrorStringObject(kCannotDestroyWhileActivating, go->GetInstanceID());
            return;
        }
        DestroyGameObjectHierarchy(*go, transform);
        return;
    }
    if (object->GetClassID() == ClassID(AssetBundle))
    {
        ErrorStringObject("Destroying AssetBundle directly is not permitted.\nUse AssetBundle.UnloadBundle to destroy "
                          "an asset bundle.",
                          object->GetInstanceID());
        return;
    }
    DeleteObjectNow(object);
}

namespace
{
template <class F>
void ForEachChildGameObject(Transform* transform, F&& f)
{
    if (transform == nullptr)
        return;
    // The child count is read again in each round, since the callback may change the list of
    // children. Children without a game object are skipped.
    for (int i = 0; i < GetTransformChildCount(*transform); i++)
    {
        Transform* child = GetTransformChild(*transform, i);
        GameObject* childGO = child != nullptr ? GetTransformGameObject(*child) : nullptr;
        if (childGO != nullptr)
            f(*childGO);
    }
}

template <class F>
void ForEachChildGameObject(GameObject& go, F&& f)
{
    ForEachChildGameObject(go.GetTransformPtr(), f);
}

// Returns the transform it looked up when nothing ran after the lookup (no
// children to prepare), else null.
Transform* PrepareHierarchyForDestroy(GameObject& go)
{
    // A game object in the middle of an activation change is left out together with its subtree;
    // its siblings are still prepared.
    if (go.IsActivating())
    {
        ErrorStringObject(kCannotDestroyWhileActivating, go.GetInstanceID());
        return nullptr;
    }
    // Parents are told before their children, and the transform is looked up only afterwards
    // because this call may run callbacks.
    go.WillDestroyGameObject();
    Transform* transform = go.GetTransformPtr();
    if (transform == nullptr || GetTransformChildCount(*transform) == 0)
        return transform;
    ForEachChildGameObject(transform, [](GameObject& child) { PrepareHierarchyForDestroy(child); });
    // Preparing the children may have run callbacks, so the transform found above can be out of
    // date. Null makes the caller look it up again.
    return nullptr;
}

template <class List>
void CollectHierarchyForDestroy(GameObject& go, List& list, Transform* transform)
{
    if (go.IsActivating())
    {
        // It survives with its subtree, which the preparation pass left alone too.
        if (transform != nullptr)
            RemoveTransformFromParent(*transform);
        ErrorStringObject(kCannotDestroyWhileActivating, go.GetInstanceID());
        return;
    }
    if (transform != nullptr)
    {
        for (int i = 0; i < GetTransformChildCount(*transform);)
        {
            // With children A, B, C and B being activated, B detaches itself during its visit and
            // C moves to index 1. The comparison below then fails, the index stays at 1 and C is
            // visited next.
            Transform* child = GetTransformChild(*transform, i);
            GameObject* childGO = child != nullptr ? GetTransformGameObject(*child) : nullptr;
            if (childGO != nullptr)
                CollectHierarchyForDestroy(*childGO, list, childGO->GetTransformPtr());
            // A child being activated survives by leaving the list: the next
            // one then has its index.
            if (i < GetTransformChildCount(*transform) && GetTransformChild(*transform, i) == child)
                i++;
        }
    }
    // The components follow the children and precede their own game object, so the list runs from
    // the leaves up and a game object is freed after its components.
    for (int i = 0; i < go.GetComponentCount(); i++)
    {
        Component* component = go.GetComponentPtrAtIndex(i);
        if (component == nullptr)
            continue;
        MakeObjectUnpersistent(*component);
        list.push_back(component);
    }
    MakeObjectUnpersistent(go);
    list.push_back(&go);
}

} // namespace

// The transform was looked up by the caller, and nothing has run since.
static void DestroyGameObjectHierarchy(GameObject& go, Transform* transform)
{
    go.DeactivateWithTransform(kWillDestroyGameObjectDeactivate, transform);
    // Callbacks ran since: the transform is looked up afresh, and then again
    // only after something that may run more of them.
    transform = PrepareHierarchyForDestroy(go);
    if (transform == nullptr)
        transform = go.GetTransformPtr();
    // A parent outside the hierarchy survives, so it has to let go of this child before the child
    // is freed.
    if (transform != nullptr && GetTransformParent(*transform) != nullptr)
    {
        RemoveTransformFromParent(*transform);
        transform = go.GetTransformPtr();
    }
    // Sixteen entries cover a small hierarchy without a heap block: three game objects with four
    // components each need 15.
    InlineList<Object*, 16> list;
    CollectHierarchyForDestroy(go, list, transform);
    DestroyObjects(list.data(), list.size());
}

// Runs without the checks of DestroyObjectWithChecks for callbacks in progress, repeated
// destruction or an activating parent, so the caller must have ruled those out.
void DestroyGameObjectHierarchy(GameObject& go)
{
    DestroyGameObjectHierarchy(go, go.GetTransformPtr());
}

// Empties the list afterwards, because its pointers no longer refer to living objects.
void DestroyObjectList(std::vector<Object*>& list)
{
    DestroyObjects(list.data(), list.size());
    list.clear();
}

// The ids are looked up before anything is destroyed. An unknown id gives null and is skipped
// later; the ids must be distinct, as a repeated one would put the same object on the list twice.
void DestroyObjectsByInstanceID(const int* ids, int count)
{
    std::vector<Object*> list;
    list.reserve(size_t(count));
    for (int i = 0; i < count; i++)
        list.push_back(FindObjectByInstanceIDUnlocked(ids[i]));
    DestroyObjectList(list);
}

// ---------------------------------------------------------------------------
// Queries

void FindGameObjectsWithTag(int tag, std::vector<GameObject*>& out)
{
    // Tag 0 finds nothing, since untagged game objects are in the other list. Matches are appended
    // to out, which is not cleared.
    GameObjectListNode* head = GetActiveGameObjectLists().tagged;
    for (GameObjectListNode* node = head->next; node != head; node = node->next)
        if (node->owner->GetTag() == tag)
            out.push_back(node->owner);
}

// Returns the first match in list order, or null. A tagged game object whose camera is missing or
// disabled is passed over and the search goes on.
Component* FindMainCamera()
{
    GameObjectListNode* head = GetActiveGameObjectLists().tagged;
    for (GameObjectListNode* node = head->next; node != head; node = node->next)
    {
        GameObject* go = node->owner;
        if (go->GetTag() != kMainCameraTag)
            continue;
        Component* camera = go->QueryComponentDerivedFrom(ClassID(Camera));
        // A missing camera stays null through the cast, so one test covers both no camera and a
        // failed cast.
        Behaviour* behaviour = dynamic_pptr_cast<Behaviour>(camera);
        if (behaviour != nullptr && behaviour->GetEnabled())
            return camera;
    }
    return nullptr;
}

// Appends matches from the top down: a game object's own components, then each child's subtree.
// Derived classes count as matches.
void GetComponentsInChildren(GameObject& go, bool includeInactive, int classID, std::vector<Component*>& out)
{
    if (includeInactive || go.IsActive())
    {
        for (int i = 0; i < go.GetComponentCount(); i++)
            if (Object::IsDerivedFromClassID(go.GetComponentClassIDAtIndex(i), classID))
                if (Component* c = go.GetComponentPtrAtIndex(i))
                    out.push_back(c);
    }
    ForEachChildGameObject(go,
                           [&](GameObject& child) { GetComponentsInChildren(child, includeInactive, classID, out); });
}

// Ignores activity and compares class ids exactly, so components of derived classes are left out.
void GetComponentsOfExactClassInChildren(GameObject& go, int classID, std::vector<Component*>& out)
{
    for (int i = 0; i < go.GetComponentCount(); i++)
        if (go.GetComponentClassIDAtIndex(i) == classID)
            if (Component* c = go.GetComponentPtrAtIndex(i))
                out.push_back(c);
    ForEachChildGameObject(go, [&](GameObject& child) { GetComponentsOfExactClassInChildren(child, classID, out); });
}

// Starts at the game object itself and climbs to the root, returning the nearest component of
// exactly this class. Inactive game objects are searched too.
Component* FindComponentInParents(GameObject& go, int classID)
{
    for (GameObject* current = &go; current != nullptr;)
    {
        if (Component* c = current->QueryComponentExactClass(classID))
            return c;
        Transform* transform = current->GetTransformPtr();
        Transform* parent = transform != nullptr ? GetTransformParent(*transform) : nullptr;
        current = parent != nullptr ? GetTransformGameObject(*parent) : nullptr;
    }
    return nullptr;
}

// Takes a snapshot of ids before delivering, because handlers may create, destroy or deactivate
// game objects and so relink the lists during a walk. Objects that become active during delivery
// don't get the message.
void SendMessageToAllActiveGameObjects(const EngineMessage& message, MessageArgument& data)
{
    std::vector<int> ids;
    ActiveGameObjectLists lists = GetActiveGameObjectLists();
    for (GameObjectListNode* head : {lists.tagged, lists.untagged})
        for (GameObjectListNode* node = head->next; node != head; node = node->next)
            if (node->owner->IsActive())
                ids.push_back(node->owner->GetInstanceID());
    // Sorting makes the delivery order follow the instance ids, whatever the order of the two
    // lists.
    std::sort(ids.begin(), ids.end());
    for (int id : ids)
    {
        // An earlier handler may have destroyed or deactivated this one, so it is found again by
        // id and its activity tested once more.
        GameObject* go = dynamic_pptr_cast<GameObject>(FindObjectByInstanceIDUnlocked(id));
        if (go != nullptr && go->IsActive())
            go->SendMessageToComponents(message, data);
    }
}
