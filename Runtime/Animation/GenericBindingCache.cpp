/*
 * Resolves animation curves to a place in an object or to a custom binding, then reads and writes
 * values there. A bind chooses its route by custom type first and by class id second; plain fields
 * are looked up by hash in a table built from a type tree. The bind records a bound type, and the
 * get and set functions choose their access by it. The tables are shared by the whole process
 * without a lock here, so calls that may build or reset them must not overlap.
 */
#include "Runtime/Animation/GenericBindingCache.h"

#include <algorithm>
#include <cstring>
#include <zlib.h>

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/Process/InitAndCleanupCallbacks.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptComponentRules.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Serialize/TransferFunctions/TypeTreeBuilder.h"
#include "Runtime/Serialize/TypeTree.h"

namespace
{
// Meta flag of a one-byte integer used as a boolean.
constexpr uint32_t kFlaggedBoolByteMetaFlag = 0x100;
// Type kind of a field that holds a class instance.
constexpr int kClassTypeKind = 18;

// Owns all the tables. Null until the start-up callback or the first use, and again after cleanup.
GenericBindingTables* gTables = nullptr;

void CreateTables()
{
    if (gTables == nullptr)
        gTables = new GenericBindingTables();
}

// The pointer is cleared so that a later CreateTables makes a new set instead of keeping a deleted
// one.
void DestroyTables()
{
    delete gTables;
    gTables = nullptr;
}

// The constructor of this static object hands over both callbacks during static initialization,
// before any code here has to ask for a table.
struct RegisterGenericBindingTables
{
    RegisterGenericBindingTables() { RegisterInitAndCleanupCallbacks(&CreateTables, &DestroyTables, 0); }
} gRegisterGenericBindingTables;

// The flag that forbids animation wins over the type. A UInt8 counts as a boolean just when its
// meta flag says so; other integers stay unbound. An unbound struct can still have bindable
// children, which Collect visits on its own.
int32_t BindableFieldType(const TypeTree& node)
{
    if ((node.m_MetaFlag & kNotAnimatableMetaFlag) != 0)
        return kGenericUnbound;
    if (node.m_Type == "float")
        return kGenericBoundFloatField;
    if (node.m_Type == "bool" || (node.m_Type == "UInt8" && (node.m_MetaFlag & kFlaggedBoolByteMetaFlag) != 0))
        return kGenericBoundBoolField;
    return kGenericUnbound;
}

// The byte count that Fits adds to an offset. It must match what the get and set functions access
// for that type.
int32_t BoundFieldSize(int32_t type)
{
    switch (type)
    {
    case kGenericBoundFloatField:
        return int32_t(sizeof(float));
    case kGenericBoundBoolField:
        return 1;
    case kGenericBoundScriptReference:
        return int32_t(sizeof(ScriptingObjectRef));
    default:
        return 0;
    }
}

// Walks a type tree and appends an entry for each field that can be bound. With a script instance,
// a plain field's offset is its address minus the start of the instance; without one, it is the
// offset stored in the tree. The entries vector belongs to the table being built.
struct FieldCollector
{
    // Null for native tables.
    ScriptingObjectPtr instance = nullptr;
    ScriptingClassPtr scriptClass = nullptr;
    int32_t objectSize = 0;
    std::vector<BindingFieldEntry>* entries = nullptr;

    // Added in 64 bits, so a large offset can't wrap. With objectSize 32, a float fits at 28 (28 +
    // 4 = 32) but not at 29, while a boolean still fits at 31.
    bool Fits(int64_t offset, int32_t type) const { return offset >= 0 && offset + BoundFieldSize(type) <= objectSize; }

    // parentState is the running CRC before its final inversion, so a child can continue from it:
    // a field x inside m_A gets the hash of "m_A.x". The finished hash can't be passed down in its
    // place.
    void Collect(const TypeTree& node, uint32_t parentState, bool topLevel)
    {
        const uint32_t state = ContinuePathCRC(parentState, '.', node.m_Name.c_str());
        const uint32_t hash = FinishPathCRC(state);
        const int32_t type = BindableFieldType(node);
        if (instance != nullptr)
        {
            if (type != kGenericUnbound)
            {
                const char* start = reinterpret_cast<const char*>(instance);
                const char* address = static_cast<const char*>(node.m_DirectPtr);
                // A value stored outside the instance's own bytes can't be reached by an offset
                // from its start, so it gets no entry.
                if (address != nullptr && Fits(address - start, type))
                    entries->push_back({hash, int32_t(address - start), type, -1});
            }
            else if (topLevel)
                CollectReference(node, hash);
        }
        else if (node.m_ByteOffset != -1 && type != kGenericUnbound && Fits(node.m_ByteOffset, type))
            entries->push_back({hash, node.m_ByteOffset, type, -1});
        // Runs for each node, bound or not. Children are not top level, so a nested float or
        // boolean can be bound but a nested object reference can't.
        for (const std::unique_ptr<TypeTree>& child : node.m_Children)
            Collect(*child, state, false);
    }

    // A top-level script field holding a native object (not another script).
    void CollectReference(const TypeTree& node, uint32_t hash)
    {
        ScriptingFieldPtr field = ScriptingClassGetField(scriptClass, node.m_Name.c_str());
        if (field == nullptr)
            return;
        ScriptingTypePtr type = ScriptingFieldGetType(field);
        if (ScriptingTypeGetKind(type) != kClassTypeKind)
            return;
        const int classID = ScriptingClassToClassID(ScriptingTypeGetElementClass(type));
        if (classID == -1 || classID == 0 || classID == kGenericScriptClassID)
            return;
        // Taken from the scripting field, not from m_DirectPtr as for plain fields. Both count
        // from the start of the instance, which is the base FieldAddress adds.
        const int offset = ScriptingFieldGetOffset(field);
        if (Fits(offset, kGenericBoundScriptReference))
            entries->push_back({hash, offset, kGenericBoundScriptReference, classID});
    }
};

// Binds through a table; base-relative offsets as the table holds them.
int BindThroughTable(const BindingFieldTable* table, const GenericBinding& binding, Object& target, bool inScript,
                     GenericBoundValue& bound)
{
    // A null table is treated like a hash that isn't found, so callers can pass the result of
    // GetClassTable untested.
    const BindingFieldEntry* entry = table != nullptr ? table->Find(binding.attribute) : nullptr;
    if (entry == nullptr)
    {
        bound.boundType = kGenericUnbound;
        return kBindFailed;
    }
    // The kind of curve must match the kind of field: float curves take boolean and float fields,
    // reference curves take script references. A float curve whose hash leads to a reference field
    // stays kBindFailed. For a reference the result is the class id of the field's type.
    int result = kBindFailed;
    if (binding.isPPtrCurve == 0 && entry->boundType == kGenericBoundBoolField)
        result = kBindBoolValue;
    else if (binding.isPPtrCurve == 0 && entry->boundType == kGenericBoundFloatField)
        result = kBindFloatValue;
    else if (binding.isPPtrCurve != 0 && entry->boundType == kGenericBoundScriptReference)
        result = entry->referencedClassID;
    if (result == kBindFailed)
    {
        // Assigning through the base type resets the GenericBoundCurve part alone, so the two
        // members added by GenericBoundValue are reset one by one.
        static_cast<GenericBoundCurve&>(bound) = GenericBoundCurve();
        bound.inScriptInstance = false;
        bound.referencedClassID = -1;
        return kBindFailed;
    }
    // The table entry is copied, not pointed to, so the bound value doesn't depend on the table
    // staying alive.
    bound.boundIndex = entry->offset;
    bound.boundType = entry->boundType;
    bound.customBinding = nullptr;
    bound.targetObject = &target;
    bound.inScriptInstance = inScript;
    bound.referencedClassID = entry->referencedClassID;
    return result;
}

// Gives null when the script doesn't resolve. The result is passed on to the component query
// without a test here.
ScriptingClassPtr ScriptClassOfBinding(const GenericBinding& binding)
{
    MonoScript* script = PPtr<MonoScript>::FromInstanceID(binding.script).Resolve();
    return script != nullptr ? script->GetClass() : nullptr;
}

// A script component is searched by its script class, since all scripts share one class id; other
// components are found by class id, derived classes included.
Object* CustomTarget(GameObject& go, const GenericBinding& binding)
{
    if (binding.classID == kGenericScriptClassID)
        return QueryComponentOfScriptClass(go, kGenericScriptClassID, ScriptClassOfBinding(binding));
    return go.QueryComponentDerivedFrom(binding.classID);
}

// Fills bound before calling the custom binding, because Bind gets it as an argument and may read
// the target from it.
int BindCustom(AnimationBindingCache& cache, const GenericBinding& binding, GameObject& go, GenericBoundValue& bound)
{
    Object* target = CustomTarget(go, binding);
    // The range is tested first, so GetCustomBinding is never asked for a type of
    // kCustomBindingTypeCount or more.
    IAnimationBinding* custom =
        binding.customType < kCustomBindingTypeCount ? cache.GetCustomBinding(binding.customType) : nullptr;
    if (target == nullptr || custom == nullptr)
        return kBindFailed;
    // Kept because the fields below are overwritten before the outcome is known. A failed Bind
    // puts this copy back, so the caller sees bound unchanged.
    const GenericBoundValue before = bound;
    bound.boundIndex = 0;
    bound.boundType = binding.customType;
    bound.customBinding = custom;
    bound.targetObject = target;
    bound.inScriptInstance = false;
    bound.referencedClassID = -1;
    const int result = custom->Bind(target, binding, bound);
    if (result == kBindFailed)
    {
        bound = before;
        return kBindFailed;
    }
    // Some bindings note their value kind in the type; reads and writes dispatch on the custom type.
    bound.boundType = binding.customType;
    // Set again because Bind could change the whole struct. boundIndex and referencedClassID keep
    // what Bind stored, since they are the binding's own to choose.
    bound.customBinding = custom;
    bound.targetObject = target;
    return result;
}

// Serves float and reference curves alike; BindThroughTable tells them apart by isPPtrCurve. A
// missing component and a behaviour without an instance both fail here.
int BindScriptField(const GenericBinding& binding, GameObject& go, GenericBoundValue& bound)
{
    Object* target = QueryComponentOfScriptClass(go, kGenericScriptClassID, ScriptClassOfBinding(binding));
    const BindingFieldTable* table = target != nullptr ? GetGenericBindingTables().GetScriptTable(*target) : nullptr;
    if (table == nullptr)
    {
        bound.boundType = kGenericUnbound;
        return kBindFailed;
    }
    return BindThroughTable(table, binding, *target, true, bound);
}

// The address of a plain field's value, or null when the script instance is gone.
char* FieldAddress(const GenericBoundValue& bound)
{
    if (bound.targetObject == nullptr)
        return nullptr;
    if (!bound.inScriptInstance)
        return reinterpret_cast<char*>(bound.targetObject) + bound.boundIndex;
    // The cast holds because inScriptInstance is set by BindScriptField alone, and GetScriptTable
    // gives it a table just for a MonoBehaviour.
    MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(bound.targetObject);
    ScriptingObjectPtr instance = behaviour->GetInstance();
    return instance != nullptr ? reinterpret_cast<char*>(instance) + bound.boundIndex : nullptr;
}

// Values within 0.001 of zero count as false: 0.001 gives false, 0.5 and -1 give true. NaN fails
// both comparisons and gives false.
bool AnimatedBool(float value)
{
    return value > 0.001f || value < -0.001f;
}
} // namespace

// The running state is the inverse of the value zlib's crc32 takes and returns, hence the
// inversion on the way in and out. The start state 0xFFFFFFFF becomes 0, zlib's initial value, and
// skips the separator, so a path doesn't begin with a dot.
uint32_t ContinuePathCRC(uint32_t state, char separator, const char* name)
{
    uLong crc = ~state;
    if (state != kCRC32StartState)
        crc = crc32(crc, reinterpret_cast<const Bytef*>(&separator), 1);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(name), uInt(std::strlen(name)));
    return ~uint32_t(crc);
}

// Needs entries sorted by hash. lower_bound stops at the first entry that isn't smaller, which may
// have a larger hash, so equality is tested before it is returned.
const BindingFieldEntry* BindingFieldTable::Find(uint32_t hash) const
{
    auto found = std::lower_bound(entries.begin(), entries.end(), hash,
                                  [](const BindingFieldEntry& entry, uint32_t value) { return entry.hash < value; });
    return found != entries.end() && found->hash == hash ? &*found : nullptr;
}

// The caller owns the result. Null comes back just when script fields are asked for and the object
// has no script instance; an object without bindable fields gives an empty table.
BindingFieldTable* BuildBindingFieldTable(Object& object, bool scriptFields)
{
    FieldCollector collector;
    BindingFieldTable* table = new BindingFieldTable();
    table->classID = object.GetClassID();
    collector.entries = &table->entries;
    if (scriptFields)
    {
        MonoBehaviour* behaviour = dynamic_pptr_cast<MonoBehaviour>(&object);
        collector.instance = behaviour != nullptr ? behaviour->GetInstance() : nullptr;
        if (collector.instance == nullptr)
        {
            delete table;
            return nullptr;
        }
        collector.scriptClass = behaviour->GetClass();
        // Measured on the class of the instance itself, since Fits compares it with offsets into
        // that instance.
        collector.objectSize = ScriptingClassGetInstanceSize(ScriptingObjectGetClass(collector.instance));
        table->scriptClass = collector.scriptClass;
    }
    else
    {
        // Without type information the size is 0, so Fits refuses each field and the table stays
        // empty.
        const Object::RTTI* rtti = Object::ClassIDToRTTI(object.GetClassID());
        collector.objectSize = rtti != nullptr ? rtti->size : 0;
    }
    table->objectSize = collector.objectSize;
    TypeTree tree;
    GenerateTypeTree(object, tree);
    // Starts at the children of the root, so the root's name isn't part of any hash and field
    // paths begin with the field's own name.
    for (const std::unique_ptr<TypeTree>& field : tree.m_Children)
        collector.Collect(*field, kCRC32StartState, true);
    // Find searches by this order. The sort is stable, so of several fields with one hash the
    // first one visited is the one found.
    std::stable_sort(table->entries.begin(), table->entries.end(),
                     [](const BindingFieldEntry& a, const BindingFieldEntry& b) { return a.hash < b.hash; });
    return table;
}

// Hashed with the same functions as field paths, so it compares directly with a curve's attribute
// hash. The dot is skipped at the start state, leaving the CRC of "m_IsActive" alone.
GenericBindingTables::GenericBindingTables()
    : m_IsActiveHash(FinishPathCRC(ContinuePathCRC(kCRC32StartState, '.', "m_IsActive")))
{
    // GetClassTable reads null as not built yet, and the array has no other initial value.
    std::fill(std::begin(m_ClassTables), std::end(m_ClassTables), nullptr);
}

GenericBindingTables::~GenericBindingTables()
{
    for (BindingFieldTable* table : m_ClassTables)
        delete table;
    for (BindingFieldTable* table : m_ScriptTables)
        delete table;
}

const BindingFieldTable* GenericBindingTables::GetClassTable(Object& object)
{
    // Keyed by the exact class: a table of a derived class would give offsets outside a base-class object.
    const int classID = object.GetClassID();
    if (classID < 0 || classID >= kGenericClassTableCount)
        return nullptr;
    // Built from the first object seen and used for later ones of the same class, whose fields lie
    // at the same offsets.
    if (m_ClassTables[classID] == nullptr)
        m_ClassTables[classID] = BuildBindingFieldTable(object, false);
    return m_ClassTables[classID];
}

const BindingFieldTable* GenericBindingTables::GetScriptTable(Object& behaviour)
{
    MonoBehaviour* script = dynamic_pptr_cast<MonoBehaviour>(&behaviour);
    if (script == nullptr || script->GetInstance() == nullptr)
        return nullptr;
    // The key is the class of the live instance, so a behaviour whose instance changes to another
    // class gets another table.
    ScriptingClassPtr klass = ScriptingObjectGetClass(script->GetInstance());
    for (BindingFieldTable* table : m_ScriptTables)
        if (table->scriptClass == klass)
            return table;
    BindingFieldTable* table = BuildBindingFieldTable(behaviour, true);
    if (table == nullptr)
        return nullptr;
    // Sets the key that the scan above compares, in place of the class the builder took from the
    // behaviour. If the two differed, the scan would miss this table and each call would add
    // another.
    table->scriptClass = klass;
    m_ScriptTables.push_back(table);
    return table;
}

GenericBindingTables& GetGenericBindingTables()
{
    CreateTables();
    return *gTables;
}

// Table pointers handed out earlier are dead after this. Bound values don't point into the tables
// and aren't changed.
void ResetGenericBindingTables()
{
    DestroyTables();
    CreateTables();
}

// The custom type is tested before the class id, so a custom binding can serve any class, scripts
// and game objects included.
int BindGenericFloat(AnimationBindingCache& cache, const GenericBinding& binding, Transform& transform,
                     GenericBoundValue& bound)
{
    GameObject* go = transform.GetGameObjectPtr();
    if (go == nullptr)
        return kBindFailed;
    if (binding.customType != 0)
        return BindCustom(cache, binding, *go, bound);
    if (binding.classID == kGenericScriptClassID)
        return BindScriptField(binding, *go, bound);
    // Reports a float without filling bound, so bound stays as the caller cleared it and reads
    // through it give 0.
    if (binding.classID == kGenericAnimatorClassID)
        return kBindFloatValue;
    if (binding.classID == kGenericGameObjectClassID)
    {
        // The active state is the one game object property bound here, and it is refused for a
        // path hash of 0.
        if (binding.attribute != GetGenericBindingTables().GetIsActiveHash() || binding.path == 0)
            return kBindFailed;
        bound.boundIndex = 0;
        bound.boundType = kGenericBoundGameObjectActive;
        bound.customBinding = nullptr;
        bound.targetObject = go;
        return kBindBoolValue;
    }
    if (binding.classID >= kGenericClassTableCount)
        return kBindFailed;
    // May find a component of a derived class. The table is therefore chosen by the object found,
    // not by binding.classID.
    Object* target = go->QueryComponentDerivedFrom(binding.classID);
    if (target == nullptr)
        return kBindFailed;
    return BindThroughTable(GetGenericBindingTables().GetClassTable(*target), binding, *target, false, bound);
}

// Ends in failure for native components because class tables hold just float and boolean entries;
// object references come from scripts or custom bindings.
int BindGenericReference(AnimationBindingCache& cache, const GenericBinding& binding, Transform& transform,
                         GenericBoundValue& bound)
{
    GameObject* go = transform.GetGameObjectPtr();
    if (go == nullptr)
        return kBindFailed;
    if (binding.customType != 0)
        return BindCustom(cache, binding, *go, bound);
    if (binding.classID == kGenericScriptClassID)
        return BindScriptField(binding, *go, bound);
    return kBindFailed;
}

float GetBoundFloatValue(const GenericBoundValue& bound)
{
    switch (bound.boundType)
    {
    case kGenericBoundFloatField:
    {
        const char* address = FieldAddress(bound);
        float value = 0.0f;
        // Copied as bytes, so the address needs no float alignment. A missing instance leaves the
        // value at 0.
        if (address != nullptr)
            std::memcpy(&value, address, sizeof value);
        return value;
    }
    case kGenericBoundBoolField:
    {
        const char* address = FieldAddress(bound);
        return address != nullptr && *address != 0 ? 1.0f : 0.0f;
    }
    case kGenericBoundGameObjectActive:
        return static_cast<GameObject*>(bound.targetObject)->IsSelfActive() ? 1.0f : 0.0f;
    default:
        // Custom types end up here. A cleared value has no custom binding and reads as 0.
        return bound.customBinding != nullptr ? bound.customBinding->ReadFloat(bound) : 0.0f;
    }
}

bool SetBoundFloatValue(const GenericBoundValue& bound, float value)
{
    switch (bound.boundType)
    {
    case kGenericBoundGameObjectActive:
        static_cast<GameObject*>(bound.targetObject)->SetActive(AnimatedBool(value));
        // False because no plain field was written; SetActive works on the game object itself.
        return false;
    case kGenericBoundBoolField:
    {
        char* address = FieldAddress(bound);
        // Normalized to 0 or 1 before comparing. A field byte of 2 driven by a true value is
        // therefore rewritten as 1 and reported as a change.
        const char stored = AnimatedBool(value) ? 1 : 0;
        if (address == nullptr || *address == stored)
            return false;
        *address = stored;
        return true;
    }
    case kGenericBoundFloatField:
    {
        char* address = FieldAddress(bound);
        if (address == nullptr)
            return false;
        float old;
        // The comparison of bytes also tells 0 from -0, so writing one over the other counts as a
        // change.
        std::memcpy(&old, address, sizeof old);
        // Bytewise, so a NaN written twice is no change the second time either.
        if (std::memcmp(&old, &value, sizeof value) == 0)
            return false;
        std::memcpy(address, &value, sizeof value);
        return true;
    }
    default:
        if (bound.customBinding != nullptr)
            bound.customBinding->WriteFloat(bound, value);
        // False even after a custom write, because true is reserved for changed plain fields.
        return false;
    }
}

int GetBoundReferenceValue(const GenericBoundValue& bound)
{
    if (bound.boundType == kGenericBoundScriptReference)
    {
        const char* address = FieldAddress(bound);
        if (address == nullptr)
            return 0;
        // The field's bytes are a ScriptingObjectRef, so the slot is viewed in place and asked for
        // the object it holds.
        const ScriptingObjectRef& held = *reinterpret_cast<const ScriptingObjectRef*>(address);
        return ScriptingObjectGetInstanceID(held.Get());
    }
    return bound.customBinding != nullptr ? bound.customBinding->ReadReference(bound) : 0;
}

bool SetBoundReferenceValue(const GenericBoundValue& bound, int instanceID)
{
    if (bound.boundType != kGenericBoundScriptReference)
    {
        if (bound.customBinding != nullptr)
            bound.customBinding->WriteReference(bound, instanceID);
        return false;
    }
    char* address = FieldAddress(bound);
    if (address == nullptr)
        return false;
    // An id that finds no object is treated like 0: both lead to a null wrapper and clear the
    // field.
    Object* object = instanceID != 0 ? FindObjectByInstanceID(instanceID) : nullptr;
    // A field of a class only ever holds that class: a curve naming another kind of object stores nothing.
    if (object != nullptr && !object->IsDerivedFrom(bound.referencedClassID))
        return false;
    // Made after the class test, so a refused object doesn't get a wrapper.
    ScriptingObjectPtr wrapper = object != nullptr ? GetOrCreateScriptingWrapper(object) : nullptr;
    ScriptingObjectRef& field = *reinterpret_cast<ScriptingObjectRef*>(address);
    // Reports no change when the field already holds this wrapper, so the caller doesn't notify
    // the target for nothing.
    if (field.Get() == wrapper)
        return false;
    field = ScriptingObjectRef(wrapper);
    return true;
}
