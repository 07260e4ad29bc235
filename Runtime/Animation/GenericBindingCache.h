#pragma once

// Binding one curve of an Animator's clips to a scene. A GenericBinding names
// a curve by hashes (path, attribute, class id, script, custom type); bound
// against the transform at its path it becomes a GenericBoundValue: the
// object that owns the value, where the value lives in it and how to read and
// write it. Plain float and boolean fields are found in per-class and
// per-script field tables sorted by the CRC-32 of the field path, built once
// from the first object bound; properties that are no plain field go through
// the custom bindings that their modules registered in the binding cache.
// Nothing here logs: what does not resolve answers kBindFailed.

#include <cstdint>
#include <vector>

#include "Runtime/Core/BaseClasses/AnimationBinding.h"
#include "Runtime/Mono/Facade/ScriptingTypes.h"

class Object;
class Transform;

// Bound types of a GenericBoundCurve besides the custom types (20, 21, 22, 24).
enum GenericBoundType : int32_t
{
    kGenericUnbound = 0,
    kGenericBoundFloatField = 5,
    kGenericBoundBoolField = 6,
    kGenericBoundGameObjectActive = 7,
    kGenericBoundScriptReference = 9,
};

// The class ids the generic bindings know by number.
enum GenericBindingClassID : int
{
    kGenericGameObjectClassID = 1,
    kGenericTransformClassID = 4,
    kGenericAnimatorClassID = 95,
    kGenericScriptClassID = 114,
    // Class tables exist for ids below this.
    kGenericClassTableCount = 236,
};

// Meta flag of a field the animation may not drive.
inline constexpr uint32_t kNotAnimatableMetaFlag = 0x800000;

// A bound curve and the facts the writes need beyond it. For plain fields
// boundIndex is the byte offset of the value: from the target object, or from
// the behaviour's script instance when inScriptInstance is set (the instance
// is looked up per access, so a replaced instance is never written through a
// stale address).
struct GenericBoundValue : GenericBoundCurve
{
    bool inScriptInstance = false;
    // Type 9: the native class id the script field holds.
    int32_t referencedClassID = -1;
};

struct BindingFieldEntry
{
    uint32_t hash = 0;
    int32_t offset = 0;
    int32_t boundType = kGenericUnbound;
    int32_t referencedClassID = -1;
};

// The animatable fields of one class or script class, sorted by hash.
struct BindingFieldTable
{
    ScriptingClassPtr scriptClass = nullptr;
    int32_t classID = -1;
    // Bytes an offset plus its value must stay within (object or instance size).
    int32_t objectSize = 0;
    std::vector<BindingFieldEntry> entries;

    // The first entry with that hash, or null.
    const BindingFieldEntry* Find(uint32_t hash) const;
};

// The field tables, per exact class id and per script class; filled on first use.
class GenericBindingTables
{
public:
    GenericBindingTables();
    ~GenericBindingTables();
    GenericBindingTables(const GenericBindingTables&) = delete;
    GenericBindingTables& operator=(const GenericBindingTables&) = delete;

    // Null for a class id of kGenericClassTableCount or more.
    const BindingFieldTable* GetClassTable(Object& object);
    // Null when the behaviour has no script instance.
    const BindingFieldTable* GetScriptTable(Object& behaviour);
    uint32_t GetIsActiveHash() const { return m_IsActiveHash; }

private:
    BindingFieldTable* m_ClassTables[kGenericClassTableCount];
    std::vector<BindingFieldTable*> m_ScriptTables;
    uint32_t m_IsActiveHash;
};

// The process-wide tables (made at start-up, or on first use).
GenericBindingTables& GetGenericBindingTables();
// Drops every table built so far; the next bind builds them again (a cold cache).
void ResetGenericBindingTables();

// Builds the table of an object's animatable fields from its type tree
// (a behaviour with a script instance: the script's fields, offsets from the instance).
BindingFieldTable* BuildBindingFieldTable(Object& object, bool scriptFields);

// Bind results: kBindFailed, kBindBoolValue, kBindFloatValue, or for
// reference curves the class id of the referenced type. The caller clears
// `bound` first; a failed custom binding leaves it as it was.
int BindGenericFloat(AnimationBindingCache& cache, const GenericBinding& binding, Transform& transform,
                     GenericBoundValue& bound);
int BindGenericReference(AnimationBindingCache& cache, const GenericBinding& binding, Transform& transform,
                         GenericBoundValue& bound);

float GetBoundFloatValue(const GenericBoundValue& bound);
// True when a plain field changed (the caller notifies the target).
bool SetBoundFloatValue(const GenericBoundValue& bound, float value);
int GetBoundReferenceValue(const GenericBoundValue& bound);
bool SetBoundReferenceValue(const GenericBoundValue& bound, int instanceID);

// The running CRC-32 of a path continued by a separator (unless the state is
// the start state) and a name: "a" then "/b" hashes like "a/b".
inline constexpr uint32_t kCRC32StartState = 0xFFFFFFFFu;
uint32_t ContinuePathCRC(uint32_t state, char separator, const char* name);
inline uint32_t FinishPathCRC(uint32_t state)
{
    return ~state;
}
