#pragma once

// The property bindings of the legacy Animation component. Every curve of the
// clips on a component is described by a key (transform path below the
// component, class id, attribute, script); a CurveBindingSet gives each
// distinct key one dense curve index, and BindLegacyCurves resolves each key
// against the live hierarchy into a BoundCurveTarget: what to write, where,
// and how. Transform properties, the game object's active flag, blend-shape
// weights and material properties are known by name; any other float or
// boolean field of a component or script behaviour is found through its type
// tree. Nothing here logs: what does not resolve stays unbound.

#include <cstdint>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Serialize/TypeTree.h"

class Object;
class Transform;

// Low 4 bits of a bound kind word.
enum BoundKind : uint32_t
{
    kBindNone = 0,
    kBindLocalPosition = 1,
    kBindLocalRotation = 2,
    kBindLocalScale = 3,
    kBindFloatField = 5,
    kBindBoolField = 6,
    // Upper bits: the blend-shape channel index.
    kBindBlendShapeWeight = 7,
    kBindGameObjectActive = 8,
    kBindMaterialReferenceField = 9,
    kBindSpriteReferenceField = 10,
    // Upper bits 4-27: the property name id; 28-29: the component.
    kBindMaterialFloat = 11,
    kBindMaterialVectorComponent = 12,
    kBindMaterialScaleOffsetComponent = 13,
};

// Transform-curve flags of a component: which local values its curves animate.
enum TransformCurveFlags : uint32_t
{
    kAnimatesPosition = 1,
    kAnimatesRotation = 2,
    kAnimatesScale = 8,
};

struct BoundCurveTarget
{
    int32_t targetInstanceID = 0;
    // An address inside the target; the target itself for kinds 7 and 8; the
    // material slot for kinds 11-13.
    void* location = nullptr;
    uint32_t boundKind = kBindNone;
    Object* targetObject = nullptr;
    // Bit k: active state k feeds this target (kept by the blending).
    uint32_t activeStateMask = 0;

    uint32_t GetKind() const { return boundKind & 0xFu; }
    // Raw pointers of the targets are valid until the owner rebinds.
    intptr_t GetMaterialSlot() const { return reinterpret_cast<intptr_t>(location); }
};

struct CurveBindingKey
{
    std::string_view path;
    int32_t classID = -1;
    std::string_view attribute;
    // Instance id of the animated script's MonoScript, 0 for none.
    int32_t script = 0;
    uint32_t hash = 0;

    // ELF hash of the path, XOR 4, XOR ELF hash of the attribute; never 0 or 1.
    static uint32_t ComputeHash(std::string_view path, std::string_view attribute);
    bool operator==(const CurveBindingKey& other) const
    {
        return hash == other.hash && classID == other.classID && path == other.path && attribute == other.attribute &&
               script == other.script;
    }
};

// Keys to dense curve indices in first-insertion order, for one rebind: open
// addressing over a power-of-two bucket array taken from the temporary
// allocator, triangular probing, doubled before it is half full. Hashes 0
// (empty bucket) and 1 (reserved) never name a key. Holds views of the keys'
// texts: they must outlive the set.
class CurveBindingSet
{
public:
    // Sized for 1024 keys (4096 buckets).
    CurveBindingSet();
    ~CurveBindingSet();
    CurveBindingSet(const CurveBindingSet&) = delete;
    CurveBindingSet& operator=(const CurveBindingSet&) = delete;

    // The key's index, new (the key count) unless an equal key is present. The hash must be set.
    int Insert(const CurveBindingKey& key);
    int GetKeyCount() const { return m_Count; }
    // Every key with its index, in table order.
    template <class Visit>
    void ForEach(Visit visit) const
    {
        for (uint32_t i = 0; i < m_BucketCount; ++i)
            if (m_Buckets[i].key.hash != 0)
                visit(m_Buckets[i].key, m_Buckets[i].index);
    }
    uint32_t GetBucketCount() const { return m_BucketCount; }

private:
    struct Bucket
    {
        CurveBindingKey key;
        int index;
    };
    void Grow();
    Bucket* Find(const CurveBindingKey& key, Bucket* buckets, uint32_t bucketCount) const;

    Bucket* m_Buckets = nullptr;
    uint32_t m_BucketCount = 0;
    int m_Count = 0;
};

// Type trees of bound classes, one per exact class id, generated from the
// first object of that class bound (script behaviours: per resolution).
class LegacyTypeTreeCache
{
public:
    static void Create();
    static void Destroy();
    // Made on first use when start-up did not make it.
    static LegacyTypeTreeCache& Get();

    // Null for class id 114 (script behaviours are never stored).
    const TypeTree* Find(int classID) const;
    const TypeTree& Store(int classID, std::unique_ptr<TypeTree> tree);

private:
    std::map<int, std::unique_ptr<TypeTree>> m_Trees;
};

// Fills one target per key index, the topmost animated transforms and the
// transform-curve flags.
void BindLegacyCurves(LegacyTypeTreeCache& cache, const CurveBindingSet& set, Transform& root,
                      DynamicArray<BoundCurveTarget>& targets, std::vector<Transform*>& animatedRoots,
                      uint32_t& transformCurveFlags);
// Where and how the attribute of the target is written; false when it is not.
bool ResolveLegacyProperty(LegacyTypeTreeCache& cache, int classID, Object& target, std::string_view attribute,
                           void*& location, uint32_t& boundKind);
// True when something was written (kinds 5 to 8 and 11 to 13).
bool WriteLegacyFloatValue(const BoundCurveTarget& target, float value);
// Value above 0.001 or below -0.001: the rule of every boolean animation write.
inline bool AnimatedFloatToBool(float value)
{
    return value > 0.001f || value < -0.001f;
}
