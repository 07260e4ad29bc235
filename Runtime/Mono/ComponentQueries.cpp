#include "Runtime/Mono/ComponentQueries.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingWrappers.h"

struct KeptMessageName
{
    std::string text;
    size_t hash;
};

namespace
{
// The method a message name calls on instances of a class, looked up once
// per class and name: a message is sent by name to every behaviour of an
// object, often each frame. Class records and their methods live for the
// process, so the answers (null ones too) stay right.
class MessageMethodMemo
{
public:
    // The method, and the call resolved for instances of exactly the class
    // (no callee: the general form makes the call).
    struct Found
    {
        ScriptingMethodPtr method = nullptr;
        ScriptingResolvedCall resolved;
    };
    // A message name with its hash, taken once per send for all its receivers;
    // `interned` is the name's record in one of the message name tables (null
    // for a name that is in neither), which lives for the process.
    struct Name
    {
        std::string_view text;
        size_t hash;
        const void* interned = nullptr;
        explicit Name(std::string_view name)
            : text(name),
              hash(std::hash<std::string_view>()(name))
        {
        }
        Name(std::string_view name, size_t nameHash, const void* record)
            : text(name),
              hash(nameHash),
              interned(record)
        {
        }
    };
    Found Find(ScriptingClassPtr klass, const Name& name)
    {
        if (name.interned == nullptr)
            return FindShared(klass, name);
        // A class and a name record both live for the process: the pair's
        // answer, once taken from the shared memo, is kept by the thread
        // without the lock and the hash look-up.
        Remembered& slot = RememberedSlot(RememberedIndex(klass, name.interned));
        if (slot.klass == klass && slot.name == name.interned) [[likely]]
            return slot.found;
        const Found found = FindShared(klass, name);
        slot = Remembered{klass, name.interned, found};
        return found;
    }

private:
    Found FindShared(ScriptingClassPtr klass, const Name& name)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return FindLocked(klass, name);
    }
    // A class's own methods are searched, then its base's answer for the name
    // is taken (and kept, the lock held): every script shares the engine's
    // base classes, whose many methods were searched again for each class.
    Found FindLocked(ScriptingClassPtr klass, const Name& name)
    {
        auto it = m_Methods.find(Key{klass, name.text, name.hash});
        if (it != m_Methods.end())
            return it->second;
        std::string owned(name.text);
        Found found;
        found.method =
            ScriptingFindMethod(klass, owned.c_str(), -1, kScriptingSearchInstanceOnly | kScriptingSearchDeclaredOnly);
        if (found.method == nullptr && klass != nullptr && klass->GetParent() != nullptr)
            found.method = FindLocked(klass->GetParent(), name).method;
        if (found.method != nullptr)
            found.resolved = ScriptingResolveCallFor(found.method, klass);
        m_Methods.emplace(OwnedKey{klass, std::move(owned), name.hash}, found);
        return found;
    }

    struct Remembered
    {
        ScriptingClassPtr klass = nullptr;
        const void* name = nullptr;
        Found found;
    };
    static constexpr unsigned kRememberedBits = 9;
    static constexpr size_t kRememberedCount = size_t(1) << kRememberedBits;
    // Both pointers are mixed through all their bits: classes and name
    // records sit at regular strides, which a plain shift and xor folds onto
    // few slots (a level's end sends to hundreds of class and name pairs).
    static size_t RememberedIndex(ScriptingClassPtr klass, const void* name)
    {
        const uint64_t key = (uint64_t(reinterpret_cast<uintptr_t>(klass)) * 0x9E3779B97F4A7C15ull) ^
                             uint64_t(reinterpret_cast<uintptr_t>(name));
        return size_t((key * 0xBF58476D1CE4E5B9ull) >> (64 - kRememberedBits));
    }
    static Remembered& RememberedSlot(size_t index)
    {
        static thread_local Remembered slots[kRememberedCount];
        return slots[index];
    }

    struct Key
    {
        ScriptingClassPtr klass;
        std::string_view name;
        size_t nameHash;
    };
    struct OwnedKey
    {
        ScriptingClassPtr klass;
        std::string name;
        size_t nameHash;
    };
    struct Hash
    {
        using is_transparent = void;
        size_t operator()(const Key& key) const noexcept
        {
            return key.nameHash ^ (std::hash<const void*>()(key.klass) << 1);
        }
        size_t operator()(const OwnedKey& key) const noexcept
        {
            return (*this)(Key{key.klass, key.name, key.nameHash});
        }
    };
    struct Equal
    {
        using is_transparent = void;
        static Key View(const Key& key) { return key; }
        static Key View(const OwnedKey& key) { return Key{key.klass, key.name, key.nameHash}; }
        template <class A, class B>
        bool operator()(const A& a, const B& b) const noexcept
        {
            return View(a).klass == View(b).klass && View(a).name == View(b).name;
        }
    };
    std::mutex m_Mutex;
    std::unordered_map<OwnedKey, Found, Hash, Equal> m_Methods;
};

MessageMethodMemo& GetMessageMethodMemo()
{
    static MessageMethodMemo memo;
    return memo;
}

// The names messages are sent by: a record per distinct text with its UTF-8
// text and hash, made once and kept for the process, and found again from the
// string object: senders send the same few names from the same strings every
// frame. A thread remembers the record per string object, and takes it only
// when the string still holds the record's text (the object may have died and
// another taken its place). Names met in sends get no record past kMaxNames.
struct ScriptNameRecord
{
    std::u16string chars;
    std::string text;
    size_t hash;
};
std::u16string_view RecordChars(const ScriptNameRecord& record)
{
    return record.chars;
}
std::string_view RecordChars(const KeptMessageName& record)
{
    return record.text;
}

template <class Record, class Char>
class KeptNameTable
{
public:
    using View = std::basic_string_view<Char>;
    // Null once the table is full and the name is new (the caller makes the
    // name's text and hash itself).
    template <class Make>
    const Record* Find(const void* string, View chars, Make&& make)
    {
        Slot& slot = SlotOf(string);
        // Compared as bytes: the units' own comparison goes unit by unit.
        if (slot.string == string && RecordChars(*slot.record).size() == chars.size() &&
            std::memcmp(RecordChars(*slot.record).data(), chars.data(), chars.size() * sizeof(Char)) == 0) [[likely]]
            return slot.record;
        const Record* record = Intern(chars, true, make);
        if (record != nullptr)
            slot = Slot{string, record};
        return record;
    }
    // Names kept on purpose are few and always get their record.
    template <class Make>
    const Record* Intern(View chars, bool bounded, Make&& make)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        auto it = m_Records.find(chars);
        if (it != m_Records.end())
            return it->second.get();
        if (bounded && m_Records.size() >= kMaxNames)
            return nullptr;
        std::unique_ptr<Record> record = make(chars);
        const Record* kept = record.get();
        m_Records.emplace(RecordChars(*kept), std::move(record));
        return kept;
    }

private:
    struct Slot
    {
        const void* string = nullptr;
        const Record* record = nullptr;
    };
    static constexpr size_t kSlotCount = 64;
    static constexpr size_t kMaxNames = 4096;
    static Slot& SlotOf(const void* string)
    {
        static thread_local Slot slots[kSlotCount];
        return slots[(reinterpret_cast<uintptr_t>(string) >> 4) % kSlotCount];
    }
    std::mutex m_Mutex;
    std::unordered_map<View, std::unique_ptr<Record>> m_Records;
};

KeptNameTable<ScriptNameRecord, char16_t>& GetMessageNameTable()
{
    static KeptNameTable<ScriptNameRecord, char16_t> table;
    return table;
}

KeptNameTable<KeptMessageName, char>& GetMessageTextTable()
{
    static KeptNameTable<KeptMessageName, char> table;
    return table;
}

std::unique_ptr<ScriptNameRecord> MakeScriptNameRecord(std::u16string_view chars)
{
    auto record = std::make_unique<ScriptNameRecord>();
    record->chars.assign(chars);
    record->text = ScriptRuntime::Utf16ToUtf8(chars);
    record->hash = std::hash<std::string_view>()(record->text);
    return record;
}

std::unique_ptr<KeptMessageName> MakeTextRecord(std::string_view text)
{
    auto record = std::make_unique<KeptMessageName>();
    record->text.assign(text);
    record->hash = std::hash<std::string_view>()(record->text);
    return record;
}

// Sends by a native name: its kept record's text and hash, or the name itself
// when the table is full.
template <class Send>
bool SendByText(const std::string& methodName, Send&& send)
{
    if (const KeptMessageName* record = GetMessageTextTable().Find(&methodName, methodName, MakeTextRecord)) [[likely]]
        return send(MessageMethodMemo::Name(record->text, record->hash, record));
    return send(MessageMethodMemo::Name(methodName));
}

// Sends by a script string's name: its kept record's text and hash, or its
// text converted for this send when the table is full.
template <class Send>
bool SendByScriptName(ScriptingStringPtr methodName, Send&& send)
{
    if (const ScriptNameRecord* record =
            GetMessageNameTable().Find(methodName, methodName->View(), MakeScriptNameRecord)) [[likely]]
        return send(MessageMethodMemo::Name(record->text, record->hash, record));
    const std::string text = ScriptingStringToUtf8(methodName);
    return send(MessageMethodMemo::Name(text));
}

// What a requested type is searched as: a native class id when the script
// class stands for a native class directly, else a script class among the
// script behaviours.
struct SearchKind
{
    ScriptingClassPtr klass = nullptr;
    int classID = -1;
    bool IsNative() const { return classID != -1; }
};

// The manager's native class id per script class, remembered for the
// manager's current tables: a query runs many times a frame for a handful of
// classes. An entry is only taken for the same manager and table generation.
class ClassIDMemo
{
public:
    int Find(const MonoManager& manager, ScriptingClassPtr klass)
    {
        const uint64_t generation = manager.GetClassTableGeneration();
        Entry& entry = m_Entries[(reinterpret_cast<uintptr_t>(klass) >> 4) % kEntryCount];
        if (entry.klass != klass || entry.manager != &manager || entry.generation != generation)
            entry = Entry{klass, &manager, generation, manager.GetClassIDForClass(klass)};
        return entry.classID;
    }

private:
    struct Entry
    {
        ScriptingClassPtr klass = nullptr;
        const MonoManager* manager = nullptr;
        uint64_t generation = 0;
        int classID = -1;
    };
    static constexpr size_t kEntryCount = 64;
    Entry m_Entries[kEntryCount];
};

SearchKind ResolveSearchKind(ScriptingClassPtr klass)
{
    SearchKind kind;
    kind.klass = klass;
    if (MonoManager* manager = GetMonoManagerIfPresent())
    {
        thread_local ClassIDMemo memo;
        kind.classID = memo.Find(*manager, klass);
    }
    return kind;
}

ScriptingClassPtr ClassOfTypeOrRaise(ScriptingObjectPtr systemType)
{
    if (systemType == nullptr)
        RaiseArgumentException("Type cannot be null.");
    return ScriptingClassFromSystemType(systemType);
}

// Camera and Animation match only components of exactly that class.
bool NativeClassMatches(int componentClassID, int wantedClassID)
{
    if (componentClassID == wantedClassID)
        return true;
    if (wantedClassID == ClassID(Camera) || wantedClassID == ClassID(Animation))
        return false;
    return Object::IsDerivedFromClassID(componentClassID, wantedClassID);
}

bool ScriptClassMatches(Component& component, ScriptingClassPtr wanted)
{
    ScriptingClassPtr klass = static_cast<MonoBehaviour&>(component).GetClass();
    // Most queries name the behaviour's own class.
    return klass == wanted || (klass != nullptr && ScriptingClassIsSubclassOf(klass, wanted));
}

// The game object's component at `index` when it is of the kind searched for, else null.
Component* MatchingComponentAt(GameObject& go, const SearchKind& kind, int index)
{
    const int classID = go.GetComponentClassIDAtIndex(index);
    bool matches;
    if (kind.IsNative())
        matches = NativeClassMatches(classID, kind.classID);
    else
        matches = classID == ClassID(MonoBehaviour) && kind.klass != nullptr;
    if (!matches)
        return nullptr;
    Component* component = go.GetComponentPtrAtIndex(index);
    if (component == nullptr)
        return nullptr;
    if (!kind.IsNative() && !ScriptClassMatches(*component, kind.klass))
        return nullptr;
    return component;
}

// Appends the matching components of one game object, in component order;
// stops after the first when `first` is set.
void CollectMatches(GameObject& go, const SearchKind& kind, bool includeInactive, bool first,
                    std::vector<Component*>& out)
{
    if (!includeInactive && !go.IsActive())
        return;
    for (int i = 0; i < go.GetComponentCount(); i++)
    {
        Component* component = MatchingComponentAt(go, kind, i);
        if (component == nullptr)
            continue;
        out.push_back(component);
        if (first)
            return;
    }
}

void CollectInChildren(GameObject& go, const SearchKind& kind, bool includeInactive, std::vector<Component*>& out)
{
    CollectMatches(go, kind, includeInactive, false, out);
    Transform* transform = go.GetTransformPtr();
    if (transform == nullptr)
        return;
    for (int i = 0; i < transform->GetChildrenCount(); i++)
    {
        Transform* child = transform->GetChild(i);
        GameObject* childGO = child != nullptr ? child->GetGameObjectPtr() : nullptr;
        if (childGO != nullptr)
            CollectInChildren(*childGO, kind, includeInactive, out);
    }
}

void CollectComponents(GameObject& go, const SearchKind& kind, bool recursive, bool includeInactive, bool searchParents,
                       std::vector<Component*>& out)
{
    if (!recursive)
    {
        CollectMatches(go, kind, includeInactive, false, out);
        return;
    }
    if (!searchParents)
    {
        CollectInChildren(go, kind, includeInactive, out);
        return;
    }
    for (GameObject* current = &go; current != nullptr;)
    {
        CollectMatches(*current, kind, includeInactive, false, out);
        Transform* transform = current->GetTransformPtr();
        Transform* parent = transform != nullptr ? transform->GetParent() : nullptr;
        current = parent != nullptr ? parent->GetGameObjectPtr() : nullptr;
    }
}

// The field of a generic list, located by name in its class chain.
template <class T>
T& ListField(ScriptingObjectPtr list, const char* name)
{
    ScriptingFieldPtr field = ScriptingClassGetField(ScriptingObjectGetClass(list), name);
    if (field == nullptr)
        RaiseArgumentException("The results list is not a generic list");
    return *reinterpret_cast<T*>(reinterpret_cast<char*>(list) + ScriptingFieldGetOffset(field));
}

ScriptingArrayRef MakeWrapperArray(ScriptingClassPtr elementClass, const std::vector<ScriptingObjectPtr>& wrappers)
{
    ScriptingArrayRef array = ScriptingArrayNew(elementClass, wrappers.size());
    for (size_t i = 0; i < wrappers.size(); i++)
        ScriptingArraySetRef(array.Get(), i, wrappers[i]);
    return array;
}

bool IsRetainedBySearch(Object& object)
{
    if ((object.GetHideFlags() & kDontSave) != 0 || object.IsPersistent())
        return false;
    if (GameObject* go = dynamic_pptr_cast<GameObject>(&object))
        return go->IsActive();
    if (Component* component = dynamic_pptr_cast<Component>(&object))
    {
        // Scriptable objects live without game object.
        if (MonoBehaviour* behaviour = dynamic_pptr_cast<MonoBehaviour>(&object))
            if (behaviour->GetScriptKind() == kScriptKindScriptableObject)
                return true;
        GameObject* owner = component->GetGameObjectPtr();
        return owner != nullptr && owner->IsActive();
    }
    return true;
}

const char* DirectionName(SendMessageDirection direction)
{
    switch (direction)
    {
    case kSendMessageUpwards:
        return "SendMessageUpwards";
    case kBroadcastMessage:
        return "BroadcastMessage";
    default:
        return "SendMessage";
    }
}

GameObject* ResolveGameObject(int instanceID)
{
    return dynamic_pptr_cast<GameObject>(FindObjectByInstanceID(instanceID));
}

void CollectHierarchyIDs(GameObject& go, std::vector<int>& out)
{
    out.push_back(go.GetInstanceID());
    Transform* transform = go.GetTransformPtr();
    if (transform == nullptr)
        return;
    for (int i = 0; i < transform->GetChildrenCount(); i++)
    {
        Transform* child = transform->GetChild(i);
        if (GameObject* childGO = child != nullptr ? child->GetGameObjectPtr() : nullptr)
            CollectHierarchyIDs(*childGO, out);
    }
}
} // namespace

ScriptingObjectPtr ScriptingGetComponentOfClass(GameObject& go, ScriptingClassPtr klass)
{
    if (klass == nullptr)
        return nullptr;
    // A disabled game object still answers for its own components. The first
    // match is all that is wanted: nothing is collected (GetComponent runs
    // many times a frame).
    const SearchKind kind = ResolveSearchKind(klass);
    for (int i = 0; i < go.GetComponentCount(); i++)
        if (Component* component = MatchingComponentAt(go, kind, i))
            return GetOrCreateScriptingWrapper(component);
    return nullptr;
}

ScriptingObjectPtr ScriptingGetComponentOfType(GameObject& go, ScriptingObjectPtr systemType)
{
    return ScriptingGetComponentOfClass(go, ClassOfTypeOrRaise(systemType));
}

ScriptingArrayRef GetComponentsOfType(GameObject& go, ScriptingObjectPtr systemType, bool typedArray, bool recursive,
                                      bool includeInactive, bool searchParents)
{
    ScriptingClassPtr klass = ClassOfTypeOrRaise(systemType);
    std::vector<Component*> matches;
    if (klass != nullptr)
        CollectComponents(go, ResolveSearchKind(klass), recursive, includeInactive, searchParents, matches);
    std::vector<ScriptingObjectPtr> wrappers;
    wrappers.reserve(matches.size());
    for (Component* component : matches)
        wrappers.push_back(GetOrCreateScriptingWrapper(component));
    ScriptingClassPtr elementClass = klass;
    if (!typedArray || elementClass == nullptr)
    {
        MonoManager* manager = GetMonoManagerIfPresent();
        if (manager != nullptr && manager->GetCommonClasses().component != nullptr)
            elementClass = manager->GetCommonClasses().component;
    }
    return MakeWrapperArray(elementClass, wrappers);
}

void GetComponentsIntoList(GameObject& go, ScriptingObjectPtr searchType, ScriptingObjectPtr listElementType,
                           bool recursive, bool includeInactive, bool searchParents, ScriptingObjectPtr list)
{
    if (list == nullptr)
        RaiseArgumentException("The results list cannot be null");
    if (!ScriptingClassIsGenericList(ScriptingObjectGetClass(list)))
        RaiseArgumentException("The results list is not a generic list");
    ScriptingClassPtr klass = ClassOfTypeOrRaise(searchType);
    ScriptingClassPtr elementClass = ClassOfTypeOrRaise(listElementType);
    std::vector<Component*> matches;
    if (klass != nullptr)
        CollectComponents(go, ResolveSearchKind(klass), recursive, includeInactive, searchParents, matches);
    std::vector<ScriptingObjectRef> wrappers;
    wrappers.reserve(matches.size());
    for (Component* component : matches)
        wrappers.emplace_back(GetOrCreateScriptingWrapper(component));

    ScriptingArrayRef& items = ListField<ScriptingArrayRef>(list, "_items");
    int32_t& size = ListField<int32_t>(list, "_size");
    int32_t& version = ListField<int32_t>(list, "_version");
    const size_t count = wrappers.size();
    if (ScriptingArrayLength(items.Get()) < count)
        items = ScriptingArrayNew(elementClass, count);
    const size_t length = ScriptingArrayLength(items.Get());
    for (size_t i = 0; i < length; i++)
        ScriptingArraySetRef(items.Get(), i, i < count ? wrappers[i].Get() : nullptr);
    size = int32_t(count);
    version += 1;
}

ScriptingObjectPtr GetComponentByName(GameObject& go, const std::string& name)
{
    const int classID = Object::StringToClassID(name);
    if (classID != -1 && Object::IsDerivedFromClassID(classID, ClassID(Component)))
    {
        Component* component = go.QueryComponentDerivedFrom(classID);
        return component != nullptr ? GetOrCreateScriptingWrapper(component) : nullptr;
    }

    ScriptingClassPtr klass = nullptr;
    if (MonoScript* script = FindRuntimeScriptByClassName(name))
        klass = script->GetClass();
    else if (name.empty())
        return nullptr;
    else
    {
        for (int i = 0; i < go.GetComponentCount(); i++)
        {
            MonoBehaviour* behaviour = dynamic_pptr_cast<MonoBehaviour>(go.GetComponentPtrAtIndex(i));
            if (behaviour != nullptr && behaviour->GetScriptFullClassName() == name)
                klass = behaviour->GetClass();
        }
    }
    if (klass == nullptr)
        return nullptr;

    for (int i = 0; i < go.GetComponentCount(); i++)
    {
        MonoBehaviour* behaviour = dynamic_pptr_cast<MonoBehaviour>(go.GetComponentPtrAtIndex(i));
        if (behaviour == nullptr)
            continue;
        ScriptingObjectPtr instance = behaviour->GetInstance();
        if (instance != nullptr && ScriptingClassIsSubclassOf(ScriptingObjectGetClass(instance), klass))
            return instance;
    }
    return nullptr;
}

namespace
{
// The class and candidate ids of a search by type, in id order; false (with
// the error logged) for a type that cannot be searched.
bool SearchedObjectIDs(ScriptingObjectPtr systemType, ScriptingClassPtr& klass, std::vector<int>& ids)
{
    klass = ScriptingClassFromSystemType(systemType);
    if (klass == nullptr)
    {
        LogMessage("FindAllObjectsOfType: Invalid Type", 0, "", 754, kError);
        return false;
    }
    const int classID = ScriptingClassToClassID(klass);
    if (classID < 0 || classID >= kLargestRegisteredClassIDPlusOne)
    {
        LogMessage(std::string("FindAllObjectsOfType: The type has to be derived from OrvexEngine.Object. Type is ") +
                       ScriptingClassGetName(klass) + ".",
                   0, "", 762, kError);
        return false;
    }
    // A script class's behaviours come from the registry's index of
    // behaviours by script class.
    if (classID == ClassID(MonoBehaviour))
        Object::FindBehavioursOfScriptClass(klass, ids);
    else
        Object::FindInstanceIDsOfClass(classID, &ids, true);
    return true;
}

// The object's wrapper when the search keeps it, else null.
ScriptingObjectPtr RetainedWrapper(int id, ScriptingClassPtr klass)
{
    Object* object = FindObjectByInstanceID(id);
    if (object == nullptr || !IsRetainedBySearch(*object))
        return nullptr;
    ScriptingObjectPtr wrapper = GetOrCreateScriptingWrapper(object);
    if (wrapper != nullptr && ScriptingClassIsSubclassOf(ScriptingObjectGetClass(wrapper), klass))
        return wrapper;
    return nullptr;
}
} // namespace

ScriptingArrayRef FindAllObjectsOfType(ScriptingObjectPtr systemType)
{
    ScriptingClassPtr klass = nullptr;
    std::vector<int> ids;
    if (!SearchedObjectIDs(systemType, klass, ids))
        return ScriptingArrayRef();
    std::vector<ScriptingObjectPtr> found;
    for (int id : ids)
        if (ScriptingObjectPtr wrapper = RetainedWrapper(id, klass))
            found.push_back(wrapper);
    return MakeWrapperArray(klass, found);
}

bool FindFirstObjectOfType(ScriptingObjectPtr systemType, ScriptingObjectPtr& first)
{
    first = nullptr;
    ScriptingClassPtr klass = nullptr;
    // Game code asks for its managers by type many times a frame: the room
    // for the candidates is kept from one search to the next (a search made
    // while this one runs finds it taken and makes its own).
    static thread_local std::vector<int> spare;
    std::vector<int> ids = std::move(spare);
    ids.clear();
    const bool searched = SearchedObjectIDs(systemType, klass, ids);
    if (searched)
        for (int id : ids)
            if ((first = RetainedWrapper(id, klass)) != nullptr)
                break;
    spare = std::move(ids);
    return searched;
}

namespace
{
// One game object's part of a send: the name's hash and the value's class are
// read once by the sender for every object and receiver it reaches.
bool SendToBehaviours(GameObject& go, const MessageMethodMemo::Name& methodName, const ScriptingMessageValue& argument)
{
    if (!go.IsActive())
        return false;
    const int goID = go.GetInstanceID();
    bool called = false;
    // Receivers may add or remove components: the count is read at every step.
    for (int i = 0; i < go.GetComponentCount(); i++)
    {
        if (go.GetComponentClassIDAtIndex(i) != ClassID(MonoBehaviour))
            continue;
        MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(go.GetComponentPtrAtIndex(i));
        if (behaviour == nullptr)
            continue;
        ScriptingObjectPtr instance = behaviour->GetInstance();
        if (instance == nullptr)
            continue;
        const MessageMethodMemo::Found found =
            GetMessageMethodMemo().Find(ScriptingObjectGetClass(instance), methodName);
        if (found.method == nullptr)
            continue;
        behaviour->CallMethodOrCoroutine(ScriptingMethodGetReference(found.method), argument, found.resolved);
        called = true;
        if (ResolveGameObject(goID) == nullptr)
            return true;
    }
    return called;
}

bool SendUpwards(GameObject& go, const MessageMethodMemo::Name& name, ScriptingObjectPtr value)
{
    const ScriptingMessageValue argument(value);
    bool called = false;
    for (int id = go.GetInstanceID(); id != 0;)
    {
        GameObject* current = ResolveGameObject(id);
        if (current == nullptr)
            break;
        called |= SendToBehaviours(*current, name, argument);
        // The receiver may have destroyed or moved the object: look it up again.
        current = ResolveGameObject(id);
        Transform* transform = current != nullptr ? current->GetTransformPtr() : nullptr;
        Transform* parent = transform != nullptr ? transform->GetParent() : nullptr;
        GameObject* parentGO = parent != nullptr ? parent->GetGameObjectPtr() : nullptr;
        id = parentGO != nullptr ? parentGO->GetInstanceID() : 0;
    }
    return called;
}
} // namespace

bool SendMessageToGameObject(GameObject& go, const std::string& methodName, ScriptingObjectPtr value)
{
    return SendByText(methodName, [&](const MessageMethodMemo::Name& name)
                      { return SendToBehaviours(go, name, ScriptingMessageValue(value)); });
}

bool SendMessageToGameObject(GameObject& go, ScriptingStringPtr methodName, ScriptingObjectPtr value)
{
    return SendByScriptName(methodName, [&](const MessageMethodMemo::Name& name)
                            { return SendToBehaviours(go, name, ScriptingMessageValue(value)); });
}

const KeptMessageName& KeepMessageName(std::string_view name)
{
    return *GetMessageTextTable().Intern(name, false, MakeTextRecord);
}

bool SendMessageToGameObject(GameObject& go, const KeptMessageName& methodName, ScriptingObjectPtr value)
{
    return SendToBehaviours(go, MessageMethodMemo::Name(methodName.text, methodName.hash, &methodName),
                            ScriptingMessageValue(value));
}

bool SendMessageUpwards(GameObject& go, const KeptMessageName& methodName, ScriptingObjectPtr value)
{
    return SendUpwards(go, MessageMethodMemo::Name(methodName.text, methodName.hash, &methodName), value);
}

bool SendMessageUpwards(GameObject& go, const std::string& methodName, ScriptingObjectPtr value)
{
    return SendByText(methodName, [&](const MessageMethodMemo::Name& name) { return SendUpwards(go, name, value); });
}

bool SendMessageUpwards(GameObject& go, ScriptingStringPtr methodName, ScriptingObjectPtr value)
{
    return SendByScriptName(methodName,
                            [&](const MessageMethodMemo::Name& name) { return SendUpwards(go, name, value); });
}

bool BroadcastMessage(GameObject& go, const std::string& methodName, ScriptingObjectPtr value)
{
    // The hierarchy as it stands when the broadcast starts; objects destroyed
    // by a receiver are skipped.
    std::vector<int> ids;
    CollectHierarchyIDs(go, ids);
    const ScriptingMessageValue argument(value);
    return SendByText(methodName,
                      [&](const MessageMethodMemo::Name& name)
                      {
                          bool called = false;
                          for (int id : ids)
                              if (GameObject* current = ResolveGameObject(id))
                                  called |= SendToBehaviours(*current, name, argument);
                          return called;
                      });
}

bool SendMessageWithOptions(GameObject& go, const std::string& methodName, ScriptingObjectPtr value,
                            SendMessageDirection direction, int options)
{
    const int goID = go.GetInstanceID();
    bool called;
    switch (direction)
    {
    case kSendMessageUpwards:
        called = SendMessageUpwards(go, methodName, value);
        break;
    case kBroadcastMessage:
        called = BroadcastMessage(go, methodName, value);
        break;
    default:
        called = SendMessageToGameObject(go, methodName, value);
        break;
    }
    if (!called && options == kRequireReceiver)
        LogMessage(std::string(DirectionName(direction)) + " " + methodName + " has no receiver!", 0, "", __LINE__,
                   kError, goID);
    return called;
}
