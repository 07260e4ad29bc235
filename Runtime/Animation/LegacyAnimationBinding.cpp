/*
 * Turns the curves of legacy animation clips into write targets and writes float values through
 * them. Keys go first into a CurveBindingSet, which gives each distinct key a dense index;
 * BindLegacyCurves then visits the set, finds the object for each key and has
 * ResolveLegacyProperty produce a location and a packed kind word. WriteLegacyFloatValue later
 * unpacks that word, so the packing and unpacking must change together. Field offsets come from
 * type trees that one shared cache keeps between rebinds.
 */
#include "Runtime/Animation/LegacyAnimationBinding.h"

#include <cstring>
#include <unordered_set>

#include "Runtime/Animation/Internal/AnimationConstants.h"
#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Process/InitAndCleanupCallbacks.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Filters/SkinnedMeshRenderer.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptComponentRules.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Serialize/ObjectSerializationUtilities.h"
#include "Runtime/Serialize/TransferFunctions/TypeTreeBuilder.h"
#include "Runtime/Shaders/Material.h"

namespace
{
using AnimationInternal::kGameObjectClassID;
using AnimationInternal::kMaterialClassID;
using AnimationInternal::kRendererClassID;
using AnimationInternal::kScriptBehaviourClassID;
using AnimationInternal::kSkinnedMeshRendererClassID;
using AnimationInternal::kTransformClassID;
// Meta flag of a one-byte integer used as a boolean.
constexpr uint32_t kBooleanByteMetaFlag = 0x100;
// Must be a power of two, because probing wraps with a mask of count - 1.
constexpr uint32_t kInitialBuckets = 4096;

// Shifts in four bits per character and folds the top nibble back into bits 4 to 7, so the result
// stays below 2^28. For "ab" it gives 0x61, then 0x610 + 0x62 = 0x672.
uint32_t ElfHash(std::string_view text)
{
    uint32_t h = 0;
    for (char c : text)
    {
        // Characters are sign-extended, so bytes from 0x80 up add a negative amount, whatever the
        // platform's plain char is. An unsigned cast would change the hash of non-ASCII names.
        h = (h << 4) + uint32_t(int32_t(static_cast<signed char>(c)));
        const uint32_t g = h & 0xF0000000u;
        h ^= g ^ (g >> 24);
    }
    return h;
}

// Owned by Create and Destroy; null before the first Create and again after Destroy.
LegacyTypeTreeCache* gTypeTreeCache = nullptr;

struct RegisterLegacyTypeTreeCache
{
    // Runs during static initialisation and only registers the two callbacks; the cache itself is
    // made when Create is called.
    RegisterLegacyTypeTreeCache()
    {
        RegisterInitAndCleanupCallbacks(&LegacyTypeTreeCache::Create, &LegacyTypeTreeCache::Destroy, 0);
    }
} gRegisterLegacyTypeTreeCache;

bool StartsWith(std::string_view text, std::string_view prefix)
{
    // substr clamps to the text's length, so a text shorter than the prefix compares unequal
    // instead of reading past its end.
    return text.substr(0, prefix.size()) == prefix;
}

// Transforms with position, rotation or scale curves, during one rebind.
typedef std::unordered_set<const Transform*> AnimatedTransformMarks;

// Walks depth first and stops at the first marked transform on each branch. With A above B and
// both marked, only A is listed, so no listed transform lies below another.
void CollectAnimatedTransformRoots(Transform& transform, const AnimatedTransformMarks& marks,
                                   std::vector<Transform*>& roots)
{
    if (marks.count(&transform) != 0)
    {
        roots.push_back(&transform);
        return;
    }
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        if (Transform* child = transform.GetChild(i))
            CollectAnimatedTransformRoots(*child, marks, roots);
}

// Material attributes: an optional "[slot]." prefix, a property name, an optional component suffix.
bool ResolveMaterialAttribute(std::string_view attribute, void*& location, uint32_t& boundKind)
{
    // Stays 0 when there is no "[slot]." prefix, so a plain property name addresses the first
    // material.
    intptr_t slot = 0;
    std::string_view rest = attribute;
    if (!attribute.empty() && attribute[0] == '[')
    {
        const size_t dot = attribute.find('.');
        if (dot == std::string_view::npos)
            return false;
        // Reads digits up to the first other character. "[2]._Color.g" gives slot 2 and leaves
        // "_Color.g" as the rest.
        for (size_t i = 1; i < attribute.size() && attribute[i] >= '0' && attribute[i] <= '9'; ++i)
            slot = slot * 10 + (attribute[i] - '0');
        rest = attribute.substr(dot + 1);
    }
    uint32_t kind = kBindMaterialFloat;
    uint32_t component = 0;
    std::string_view name = rest;
    const size_t dot = rest.find('.');
    if (dot != std::string_view::npos)
    {
        name = rest.substr(0, dot);
        const std::string_view suffix = rest.substr(dot + 1);
        const char first = suffix.empty() ? '\0' : suffix[0];
        // Taken from the whole attribute's end: for scale and offset the first letter of the
        // suffix picks the pair and the last letter the axis. "_MainTex.offset.y" gives component
        // 3.
        const char last = attribute.back();
        kind = kBindMaterialVectorComponent;
        switch (first)
        {
        case 'x':
            component = 0;
            break;
        case 'y':
        case 'g':
            component = 1;
            break;
        case 'z':
        case 'b':
            component = 2;
            break;
        case 'w':
        case 'a':
            component = 3;
            break;
        case 'r':
            // Only "r" itself: longer suffixes beginning with r ("rgb") are refused.
            if (suffix != "r")
                return false;
            component = 0;
            break;
        case 's':
            kind = kBindMaterialScaleOffsetComponent;
            component = last == 'x' ? 0 : 1;
            break;
        case 'o':
            kind = kBindMaterialScaleOffsetComponent;
            component = last == 'x' ? 2 : 3;
            break;
        default:
            // Also reached by an empty suffix, as in a name ending with a dot.
            location = nullptr;
            boundKind = kBindNone;
            return false;
        }
    }
    const FastPropertyName property(std::string(name).c_str());
    // Only the id's low 24 bits fit the kind word: an id that does not fit
    // (a built-in name) would name another property, so it is not bound.
    if (uint32_t(property.index) > 0xFFFFFFu)
        return false;
    // Component in bits 28-29, name id in bits 4-27, kind in the low four. Component 1, id 0x25
    // and kind 12 pack to 0x1000025C.
    boundKind = component << 28 | kind | uint32_t(property.index) << 4;
    // The slot number travels in the pointer itself, so slot 0 yields a null location. Callers
    // must judge success by the return value, not by the location.
    location = reinterpret_cast<void*>(slot);
    return true;
}

// The renderer's own copy of its material in the slot (made on first use), or null.
Orvex::Material* InstantiatedMaterialOf(Renderer& renderer, intptr_t slot)
{
    // The slot comes from the attribute's text and the renderer's material count can change after
    // binding, so the range is checked at each write.
    if (slot < 0 || slot >= renderer.GetMaterialCount())
        return nullptr;
    Orvex::Material* stored =
        PPtr<Orvex::Material>::FromInstanceID(renderer.GetMaterialInstanceID(int(slot))).Resolve();
    if (stored == nullptr)
        return nullptr;
    // Storing the copy's id back in the slot makes the renderer use the material that the write is
    // about to change. When the stored material is returned, the slot needs no update.
    Orvex::Material* instance = Orvex::Material::GetInstantiatedMaterial(stored, &renderer, true);
    if (instance != nullptr && instance != stored)
        renderer.SetMaterialInstanceID(instance->GetInstanceID(), int(slot));
    return instance;
}

// The byte size of a field that a binding writes (reference fields: the reference record).
size_t BoundFieldSize(uint32_t kind, const TypeTree& node)
{
    if (kind == kBindMaterialReferenceField || kind == kBindSpriteReferenceField)
        return sizeof(PPtr<Object>);
    // A node without a positive size counts as one byte, so the bounds check still covers the byte
    // at its start.
    return node.m_ByteSize > 0 ? size_t(node.m_ByteSize) : 1;
}

// The attribute's node in the target's type tree (null when absent). Trees
// are kept per exact class: a tree of another class derived from the curve's
// class id would give offsets outside this object. A script behaviour's tree
// is made for each resolution and handed to `own`.
const TypeTree* FindFieldNode(LegacyTypeTreeCache& cache, int classID, Object& target, std::string_view attribute,
                              std::unique_ptr<TypeTree>& own)
{
    const int exactClass = target.GetClassID();
    const TypeTree* tree = classID == kScriptBehaviourClassID ? nullptr : cache.Find(exactClass);
    if (tree == nullptr)
    {
        own = std::make_unique<TypeTree>();
        GenerateTypeTree(target, *own);
        // Storing moves the tree out of `own`, which is then empty. The returned node points
        // either into the cache or into `own`, so the caller must keep `own` alive while it uses
        // the node.
        tree = classID == kScriptBehaviourClassID ? own.get() : &cache.Store(exactClass, std::move(own));
    }
    return FindTypeTreeChildByPath(*tree, std::string(attribute));
}

// Where a field of `size` bytes lies, checked to lie wholly inside the object
// (or, for script fields, inside the script instance).
bool FieldLocation(int classID, Object& target, const TypeTree& node, size_t size, void*& location)
{
    if (classID == kScriptBehaviourClassID)
    {
        MonoBehaviour* behaviour = dynamic_pptr_cast<MonoBehaviour>(&target);
        ScriptingObjectPtr instance = behaviour != nullptr ? behaviour->GetInstance() : nullptr;
        if (instance == nullptr)
            return false;
        const char* start = reinterpret_cast<const char*>(instance);
        const char* address = static_cast<const char*>(node.m_DirectPtr);
        const int instanceSize = ScriptingClassGetInstanceSize(behaviour->GetClass());
        // The order matters: the address must be at or after the start before the subtraction, or
        // the unsigned distance would wrap. A script behaviour's field outside the instance goes
        // on to the native offset check below.
        if (address != nullptr && address >= start && size_t(address - start) + size <= size_t(instanceSize))
        {
            location = const_cast<char*>(address);
            return true;
        }
    }
    if (node.m_ByteOffset < 0)
        return false;
    const Object::RTTI* rtti = Object::ClassIDToRTTI(target.GetClassID());
    // The end of the field may touch the end of the object but not pass it: with a size of 200,
    // four bytes at offset 196 fit and at 198 do not. The size is that of the target's exact
    // class, matching the tree used.
    if (rtti == nullptr || size_t(node.m_ByteOffset) + size > size_t(rtti->size))
        return false;
    location = reinterpret_cast<char*>(&target) + node.m_ByteOffset;
    return true;
}

// Maps the node's type name to a kind and refuses types it doesn't list. The kind word is set only
// after the location has passed its bounds check, so a failure leaves both outputs as they were.
bool ResolveFieldPath(LegacyTypeTreeCache& cache, int classID, Object& target, std::string_view attribute,
                      void*& location, uint32_t& boundKind)
{
    std::unique_ptr<TypeTree> own;
    const TypeTree* node = FindFieldNode(cache, classID, target, attribute, own);
    if (node == nullptr)
        return false;
    uint32_t kind = kBindNone;
    if (node->m_Type == "float")
        kind = kBindFloatField;
    else if (node->m_Type == "bool" || (node->m_Type == "UInt8" && (node->m_MetaFlag & kBooleanByteMetaFlag) != 0))
        kind = kBindBoolField;
    else if (node->m_Type == "PPtr<Material>")
        kind = kBindMaterialReferenceField;
    else if (node->m_Type == "PPtr<Sprite>")
        kind = kBindSpriteReferenceField;
    if (kind == kBindNone || !FieldLocation(classID, target, *node, BoundFieldSize(kind, *node), location))
        return false;
    boundKind = kind;
    return true;
}
} // namespace

// The two texts are mixed symmetrically, so swapping them gives the same hash, and equal texts
// give 4. Such collisions are harmless because key equality compares the texts too. Results 0 and
// 1 are moved to 2.
uint32_t CurveBindingKey::ComputeHash(std::string_view path, std::string_view attribute)
{
    const uint32_t hash = ElfHash(path) ^ 4u ^ ElfHash(attribute);
    return hash < 2 ? 2 : hash;
}

// ---------------------------------------------------------------------------
// Binding set

CurveBindingSet::CurveBindingSet()
{
    // The allocator returns raw memory, so each bucket is constructed in place; a zero hash marks
    // it empty.
    m_BucketCount = kInitialBuckets;
    m_Buckets = static_cast<Bucket*>(ORVEX_MALLOC(kMemTempAlloc, sizeof(Bucket) * m_BucketCount));
    for (uint32_t i = 0; i < m_BucketCount; ++i)
        new (&m_Buckets[i]) Bucket{CurveBindingKey(), 0};
}

// Buckets hold only views and integers, so the memory is released without destroying them one by
// one.
CurveBindingSet::~CurveBindingSet()
{
    ORVEX_FREE(kMemTempAlloc, m_Buckets);
}

// Returns the key's bucket, or the empty one where it belongs. Steps grow by one, so home bucket
// 10 is followed by 11, 13 and 16; in a power-of-two table this reaches every bucket. The loop
// ends only because Insert keeps empty buckets in the table.
CurveBindingSet::Bucket* CurveBindingSet::Find(const CurveBindingKey& key, Bucket* buckets, uint32_t count) const
{
    uint32_t at = key.hash & (count - 1);
    for (uint32_t step = 1;; ++step)
    {
        Bucket& bucket = buckets[at];
        if (bucket.key.hash == 0 || bucket.key == key)
            return &bucket;
        at = (at + step) & (count - 1);
    }
}

// Rehashes into a table twice the size. Each bucket is copied with its index, so indices already
// handed out stay valid; only the visiting order changes.
void CurveBindingSet::Grow()
{
    const uint32_t count = m_BucketCount * 2;
    Bucket* buckets = static_cast<Bucket*>(ORVEX_MALLOC(kMemTempAlloc, sizeof(Bucket) * count));
    for (uint32_t i = 0; i < count; ++i)
        new (&buckets[i]) Bucket{CurveBindingKey(), 0};
    for (uint32_t i = 0; i < m_BucketCount; ++i)
        if (m_Buckets[i].key.hash != 0)
            *Find(m_Buckets[i].key, buckets, count) = m_Buckets[i];
    ORVEX_FREE(kMemTempAlloc, m_Buckets);
    m_Buckets = buckets;
    m_BucketCount = count;
}

int CurveBindingSet::Insert(const CurveBindingKey& key)
{
    Bucket* bucket = Find(key, m_Buckets, m_BucketCount);
    if (bucket->key.hash != 0)
        return bucket->index;
    // Tested only for a new key. With 4096 buckets, the 2048th key makes 2048 * 2 reach the count
    // and doubles the table first.
    if (uint32_t(m_Count + 1) * 2 >= m_BucketCount)
    {
        Grow();
        // Growing freed the old array, so the bucket found before points to released memory and
        // must be looked up again.
        bucket = Find(key, m_Buckets, m_BucketCount);
    }
    bucket->key = key;
    bucket->index = m_Count++;
    return bucket->index;
}

// ---------------------------------------------------------------------------
// Type-tree cache

void LegacyTypeTreeCache::Create()
{
    if (gTypeTreeCache == nullptr)
        gTypeTreeCache = new LegacyTypeTreeCache();
}

// Clearing the pointer lets a later Create or Get build a new, empty cache.
void LegacyTypeTreeCache::Destroy()
{
    delete gTypeTreeCache;
    gTypeTreeCache = nullptr;
}

LegacyTypeTreeCache& LegacyTypeTreeCache::Get()
{
    Create();
    return *gTypeTreeCache;
}

const TypeTree* LegacyTypeTreeCache::Find(int classID) const
{
    auto found = m_Trees.find(classID);
    return found != m_Trees.end() ? found->second.get() : nullptr;
}

// Replaces and frees a tree already stored for the class, which invalidates node pointers into it.
// Trees of other classes stay where they are.
const TypeTree& LegacyTypeTreeCache::Store(int classID, std::unique_ptr<TypeTree> tree)
{
    std::unique_ptr<TypeTree>& slot = m_Trees[classID];
    slot = std::move(tree);
    return *slot;
}

// ---------------------------------------------------------------------------
// Resolution and writes

bool ResolveLegacyProperty(LegacyTypeTreeCache& cache, int classID, Object& target, std::string_view attribute,
                           void*& location, uint32_t& boundKind)
{
    // Cleared first, so an attribute that isn't resolved leaves no value from an earlier call.
    location = nullptr;
    boundKind = kBindNone;
    if (classID == kSkinnedMeshRendererClassID && StartsWith(attribute, "blendShape."))
    {
        SkinnedMeshRenderer* renderer = dynamic_pptr_cast<SkinnedMeshRenderer>(&target);
        Mesh* mesh = renderer != nullptr ? renderer->GetMesh() : nullptr;
        if (mesh != nullptr)
        {
            // Skips the 11 characters of "blendShape.". A missing mesh or unknown channel falls
            // through to the type-tree search at the end.
            const std::string channel(attribute.substr(11));
            const int index = mesh->GetBlendShapeData().GetChannelIndex(channel.c_str());
            if (index >= 0)
            {
                // Channel 3 gives 3 << 4 | 7 = 0x37.
                boundKind = uint32_t(index) << 4 | kBindBlendShapeWeight;
                location = &target;
                return true;
            }
        }
    }
    else if (classID == kGameObjectClassID && attribute == "m_IsActive")
    {
        boundKind = kBindGameObjectActive;
        location = &target;
        return true;
    }
    else if (classID == kTransformClassID &&
             (attribute == "m_LocalPosition" || attribute == "m_LocalScale" || attribute == "m_LocalRotation"))
    {
        // The local values are found in the transform's own type tree, like any field.
        std::unique_ptr<TypeTree> own;
        const TypeTree* node = FindFieldNode(cache, classID, target, attribute, own);
        const uint32_t kind = attribute == "m_LocalPosition"
                                  ? kBindLocalPosition
                                  : (attribute == "m_LocalScale" ? kBindLocalScale : kBindLocalRotation);
        // The whole vector or quaternion must fit in the object, since the binding stands for all
        // its components. A single component such as "m_LocalPosition.x" does not match here and
        // is resolved as an ordinary field.
        const size_t size = kind == kBindLocalRotation ? sizeof(Quaternionf) : sizeof(Vector3f);
        if (node == nullptr || !FieldLocation(classID, target, *node, size, location))
            return false;
        boundKind = kind;
        return true;
    }
    else if (classID == kMaterialClassID)
        return ResolveMaterialAttribute(attribute, location, boundKind);
    return ResolveFieldPath(cache, classID, target, attribute, location, boundKind);
}

// Field kinds are written straight into memory, while the others go through the object's setters.
// Transform and reference kinds, like unbound targets, return false.
bool WriteLegacyFloatValue(const BoundCurveTarget& target, float value)
{
    switch (target.GetKind())
    {
    case kBindFloatField:
        std::memcpy(target.location, &value, sizeof value);
        return true;
    case kBindBoolField:
        *static_cast<uint8_t*>(target.location) = AnimatedFloatToBool(value) ? 1 : 0;
        return true;
    case kBindBlendShapeWeight:
        static_cast<SkinnedMeshRenderer*>(target.targetObject)->SetBlendShapeWeight(target.boundKind >> 4, value);
        return true;
    case kBindGameObjectActive:
        static_cast<GameObject*>(target.targetObject)->SetActive(AnimatedFloatToBool(value));
        return true;
    case kBindMaterialFloat:
    case kBindMaterialVectorComponent:
    case kBindMaterialScaleOffsetComponent:
    {
        // Looked up on each write, so a material put into the slot after binding is the one that
        // gets animated.
        Orvex::Material* material =
            InstantiatedMaterialOf(*static_cast<Renderer*>(target.targetObject), target.GetMaterialSlot());
        if (material == nullptr)
            return false;
        // Undoes the packing: 0x1000025C gives id 0x25 and component 1. The mask is needed to drop
        // the component bits above the id.
        const int name = int((target.boundKind >> 4) & 0xFFFFFFu);
        const int component = int(target.boundKind >> 28);
        if (target.GetKind() == kBindMaterialScaleOffsetComponent)
            material->SetTextureScaleOffsetComponent(name, component, value);
        else if (target.GetKind() == kBindMaterialVectorComponent)
            material->SetColorComponent(name, component, value);
        else
            material->SetFloat(name, value);
        return true;
    }
    default:
        return false;
    }
}

void BindLegacyCurves(LegacyTypeTreeCache& cache, const CurveBindingSet& set, Transform& root,
                      DynamicArray<BoundCurveTarget>& targets, std::vector<Transform*>& animatedRoots,
                      uint32_t& transformCurveFlags)
{
    targets.clear();
    // One default target per key. An early return in the visitor leaves its entry unbound, and the
    // indices of the others do not shift.
    targets.resize(size_t(set.GetKeyCount()));
    animatedRoots.clear();
    transformCurveFlags = 0;
    AnimatedTransformMarks marks;
    set.ForEach(
        [&](const CurveBindingKey& key, int index)
        {
            BoundCurveTarget& target = targets[size_t(index)];
            target = BoundCurveTarget();
            // An empty path means the component's own transform.
            Transform* transform = key.path.empty() ? &root : root.FindDescendantByPath(key.path);
            GameObject* go = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
            if (go == nullptr)
                return;
            MonoScript* script = PPtr<MonoScript>::FromInstanceID(key.script).Resolve();
            ScriptingClassPtr scriptClass = script != nullptr ? script->GetClass() : nullptr;
            Object* object = nullptr;
            if (key.classID == kGameObjectClassID)
                object = go;
            else if (key.classID == kMaterialClassID)
                object = QueryComponentOfScriptClass(*go, kRendererClassID, scriptClass);
            else
                object = QueryComponentOfScriptClass(*go, key.classID, scriptClass);
            if (object == nullptr)
                return;
            void* location = nullptr;
            uint32_t kind = kBindNone;
            if (!ResolveLegacyProperty(cache, key.classID, *object, key.attribute, location, kind))
                return;
            if (key.classID == kTransformClassID)
            {
                marks.insert(transform);
                // Prefix tests, so both the whole value and a single component such as
                // "m_LocalRotation.x" set the flag. Position and scale curves together give 1 | 8
                // = 9.
                if (StartsWith(key.attribute, "m_LocalRotation"))
                    transformCurveFlags |= kAnimatesRotation;
                if (StartsWith(key.attribute, "m_LocalPosition"))
                    transformCurveFlags |= kAnimatesPosition;
                if (StartsWith(key.attribute, "m_LocalScale"))
                    transformCurveFlags |= kAnimatesScale;
            }
            target.targetInstanceID = object->GetInstanceID();
            target.location = location;
            target.boundKind = kind;
            target.targetObject = object;
        });
    // Must follow the full visit: keys arrive in table order, so a parent may be marked after its
    // child.
    CollectAnimatedTransformRoots(root, marks, animatedRoots);
}
