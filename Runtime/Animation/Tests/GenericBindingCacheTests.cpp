/*
 * Tests how generic curve bindings are resolved against a live scene and how values then pass
 * through the resolved records. Path and field names are matched by CRC-32 hash: a class table
 * maps a field's hash to its offset, and BindGenericFloat or BindGenericReference fills a
 * GenericBoundValue that the get and set functions use afterwards. The setters return whether they
 * report a change, which for several kinds of target is false even though the value was written.
 * The scene, with its script, renderers and blend shapes, comes from BindingSceneTest.
 */
#include "Runtime/Animation/GenericBindingCache.h"

#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/RegisterAnimationClasses.h"
#include "Runtime/Animation/Tests/AnimationTestSupport.h"
#include "Runtime/Animation/Tests/GenericBindingTestScene.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Filters/MeshRenderer.h"
#include "Runtime/Filters/SkinnedMeshRenderer.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Shaders/Material.h"

using namespace AnimationTests;

namespace
{
// Adds nothing to the base; it gives these tests a suite name of their own, since googletest takes
// the suite name from the fixture class.
class GenericBindingTest : public BindingSceneTest
{
};
} // namespace

TEST(GenericBindingPathHash, RunningStatesChainLikeTheJoinedPath)
{
    // The state is kept unfinished so that it can be extended. FinishPathCRC takes it by value
    // here, so the same state serves for the hash of "a" and as the start of "a/b".
    const uint32_t a = ContinuePathCRC(kCRC32StartState, '/', "a");
    EXPECT_EQ(FinishPathCRC(a), 0xe8b7be43u) << "a top-level name gets no separator";
    EXPECT_EQ(FinishPathCRC(ContinuePathCRC(a, '/', "b")), 0x07f4401cu) << "\"a\" then \"/b\" is \"a/b\"";
    EXPECT_EQ(FinishPathCRC(ContinuePathCRC(a, '/', "b")), NameHash("a/b"));
    // Field paths chain the same way with a dot, giving the hash of "m_LocalPosition.x".
    EXPECT_EQ(FinishPathCRC(ContinuePathCRC(ContinuePathCRC(kCRC32StartState, '.', "m_LocalPosition"), '.', "x")),
              0x973b2d7fu);
    EXPECT_EQ(FinishPathCRC(kCRC32StartState), 0u) << "the root's own path hash";
}

TEST_F(GenericBindingTest, ClassTablesAreSortedHashedAndLeaveOutFieldsNotToAnimate)
{
    Transform& transform = m_Root->GetTransform();
    const BindingFieldTable* table = GetGenericBindingTables().GetClassTable(transform);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table, GetGenericBindingTables().GetClassTable(m_A1->GetTransform())) << "built once per class";
    // The strict comparison also rules out two entries with the same hash, so a lookup has at most
    // one match.
    for (size_t i = 1; i < table->entries.size(); ++i)
        EXPECT_LT(table->entries[i - 1].hash, table->entries[i].hash);
    // Entry offsets count from the start of the native object. The getters return references, so
    // the addresses in the table below are those of the stored members themselves.
    const char* base = reinterpret_cast<const char*>(&transform);
    struct Case
    {
        const char* path;
        uint32_t hash;
        const void* address;
    };
    const Case cases[] = {
        {"m_LocalPosition.x", 0x973b2d7fu, &transform.GetLocalPosition().x},
        {"m_LocalPosition.y", 0xe03c1de9u, &transform.GetLocalPosition().y},
        {"m_LocalRotation.w", NameHash("m_LocalRotation.w"), &transform.GetLocalRotation().w},
        {"m_LocalScale.z", NameHash("m_LocalScale.z"), &transform.GetLocalScale().z},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(NameHash(c.path), c.hash);
        const BindingFieldEntry* entry = table->Find(c.hash);
        ASSERT_NE(entry, nullptr) << c.path;
        EXPECT_EQ(entry->boundType, kGenericBoundFloatField) << c.path;
        EXPECT_EQ(base + entry->offset, c.address) << c.path;
    }
    // Only the single components have entries. A curve drives one float, so a vector is reached
    // through its x, y and z.
    EXPECT_EQ(table->Find(NameHash("m_LocalPosition")), nullptr) << "a vector itself is no float";

    // The Animator's root-motion and hierarchy flags are marked not to animate.
    GameObject& go = NewGameObject("animated");
    std::string error;
    Object* animator = AddComponent(go, ClassID(Animator), &error);
    ASSERT_NE(animator, nullptr) << error;
    const BindingFieldTable* animatorTable = GetGenericBindingTables().GetClassTable(*animator);
    ASSERT_NE(animatorTable, nullptr);
    EXPECT_EQ(animatorTable->Find(NameHash("m_ApplyRootMotion")), nullptr);
    EXPECT_EQ(animatorTable->Find(NameHash("m_HasTransformHierarchy")), nullptr);
    const BindingFieldEntry* allow = animatorTable->Find(NameHash("m_AllowConstantClipSamplingOptimization"));
    ASSERT_NE(allow, nullptr);
    EXPECT_EQ(allow->boundType, kGenericBoundBoolField);
    const BindingFieldEntry* enabled = animatorTable->Find(NameHash("m_Enabled"));
    ASSERT_NE(enabled, nullptr) << "a byte flagged as boolean";
    EXPECT_EQ(enabled->boundType, kGenericBoundBoolField);
}

// Result and record are checked apart, because they can differ. The Animator's Speed returns
// kBindFloatValue yet leaves the record unbound with no target. Custom types such as 20, 22 and 24
// come back as the bound type, while plain fields get one of the kGenericBound kinds.
TEST_F(GenericBindingTest, BindingsResolveOnTheSceneByKind)
{
    AnimationBindingCache& cache = GetAnimationBindingCache();
    BindingTargets& fields = Fields();
    struct Case
    {
        const char* what;
        GenericBinding binding;
        Transform* at;
        int result;
        int32_t type;
        Object* target;
    };
    Transform& b = m_B1->GetTransform();
    Transform& face = m_Face->GetTransform();
    Transform& slots = m_Slots->GetTransform();
    // The transform in each case decides where the component is looked up, so the same binding can
    // succeed on one object and fail on another: glow binds on b, which has the script, and fails
    // on face. A field that exists but holds an unsupported type, such as the int count, fails as
    // well.
    const Case cases[] = {
        {"transform field", MakeBinding(4, NameHash("m_LocalPosition.y")), &b, kBindFloatValue, kGenericBoundFloatField,
         &b},
        {"active flag of the root", MakeBinding(1, NameHash("m_IsActive"), 0), &m_Root->GetTransform(), kBindFailed,
         kGenericUnbound, nullptr},
        {"active flag below the root", MakeBinding(1, NameHash("m_IsActive"), NameHash("a/b")), &b, kBindBoolValue,
         kGenericBoundGameObjectActive, m_B1},
        {"another game object field", MakeBinding(1, NameHash("m_Layer"), NameHash("a/b")), &b, kBindFailed,
         kGenericUnbound, nullptr},
        {"the Animator itself", MakeBinding(95, NameHash("Speed")), &b, kBindFloatValue, kGenericUnbound, nullptr},
        {"script float", ScriptCurve(NameHash("glow")), &b, kBindFloatValue, kGenericBoundFloatField, m_Behaviour},
        {"script bool", ScriptCurve(NameHash("lit")), &b, kBindBoolValue, kGenericBoundBoolField, m_Behaviour},
        {"script int", ScriptCurve(NameHash("count")), &b, kBindFailed, kGenericUnbound, nullptr},
        {"script material as float", ScriptCurve(NameHash("material")), &b, kBindFailed, kGenericUnbound, nullptr},
        {"script on a game object without one", ScriptCurve(NameHash("glow")), &face, kBindFailed, kGenericUnbound,
         nullptr},
        {"renderer flag", MakeBinding(25, NameHash("m_Enabled")), &slots, kBindBoolValue, kGenericBoundBoolField,
         m_SlotRenderer},
        {"renderer on an object without one", MakeBinding(25, NameHash("m_Enabled")), &b, kBindFailed, kGenericUnbound,
         nullptr},
        {"class id past the tables", MakeBinding(240, NameHash("m_Enabled")), &slots, kBindFailed, kGenericUnbound,
         nullptr},
        {"blend shape", MakeBinding(137, NameHash("Frown"), 0, 20), &face, kBindFloatValue, 20, m_FaceRenderer},
        {"script enabled flag", ScriptCurve(NameHash("m_Enabled"), 24), &b, kBindBoolValue, 24, m_Behaviour},
        {"material property", MakeBinding(25, 0x80000000u | (NameHash("_Glow") & 0x0FFFFFFFu), 0, 22), &slots,
         kBindFloatValue, 22, m_SlotRenderer},
    };
    for (const Case& c : cases)
    {
        // A fresh record for each case, so that a failed binding cannot show the type or target of
        // the case before it.
        GenericBoundValue bound;
        EXPECT_EQ(BindGenericFloat(cache, c.binding, *c.at, bound), c.result) << c.what;
        EXPECT_EQ(bound.boundType, c.type) << c.what;
        EXPECT_EQ(bound.targetObject, c.target) << c.what;
    }
    GenericBoundValue glow;
    ASSERT_EQ(BindGenericFloat(cache, ScriptCurve(NameHash("glow")), b, glow), kBindFloatValue);
    EXPECT_TRUE(glow.inScriptInstance);
    // For a script field the offset counts from the script instance and not from the native
    // behaviour that is the target object. inScriptInstance tells the two apart.
    EXPECT_EQ(reinterpret_cast<char*>(m_Behaviour->GetInstance()) + glow.boundIndex,
              reinterpret_cast<char*>(&fields.glow));
    GenericBoundValue frown;
    ASSERT_EQ(BindGenericFloat(cache, MakeBinding(137, NameHash("Frown"), 0, 20), face, frown), kBindFloatValue);
    // Smile was added to the mesh first and has index 0, so Frown is 1.
    EXPECT_EQ(frown.boundIndex, 1) << "the channel index";
}

// A successful reference binding returns 21 for the script field and for the renderer slot alike;
// only the bound type tells them apart. For the slot the attribute is the slot number itself and
// not a hash.
TEST_F(GenericBindingTest, ReferenceCurvesBindScriptFieldsOfNativeClassesAndMaterialSlots)
{
    AnimationBindingCache& cache = GetAnimationBindingCache();
    Transform& b = m_B1->GetTransform();
    struct Case
    {
        const char* what;
        GenericBinding binding;
        Transform* at;
        int result;
        int32_t type;
    };
    const Case cases[] = {
        {"script material", ScriptCurve(NameHash("material"), 0, 1), &b, 21, kGenericBoundScriptReference},
        {"script float as reference", ScriptCurve(NameHash("glow"), 0, 1), &b, kBindFailed, kGenericUnbound},
        {"field of another script class", ScriptCurve(NameHash("other"), 0, 1), &b, kBindFailed, kGenericUnbound},
        {"renderer slot", MakeBinding(25, 1, 0, 21, 1), &m_Slots->GetTransform(), 21, 21},
        {"native field", MakeBinding(4, NameHash("m_LocalPosition.x"), 0, 0, 1), &b, kBindFailed, kGenericUnbound},
    };
    for (const Case& c : cases)
    {
        GenericBoundValue bound;
        EXPECT_EQ(BindGenericReference(cache, c.binding, *c.at, bound), c.result) << c.what;
        EXPECT_EQ(bound.boundType, c.type) << c.what;
    }
}

// Blink is no channel of the mesh, and Smile is a real channel tried on an object without the
// renderer. The two class 25 bindings in between fail through their custom types.
TEST_F(GenericBindingTest, AFailedCustomBindingLeavesTheRecordAsItWas)
{
    AnimationBindingCache& cache = GetAnimationBindingCache();
    for (const GenericBinding& binding : {MakeBinding(137, NameHash("Blink"), 0, 20), MakeBinding(25, 0, 0, 23),
                                          MakeBinding(25, 0, 0, 30), MakeBinding(137, NameHash("Smile"), 0, 20)})
    {
        GenericBoundValue bound;
        // Values that a reset record would not hold, so the checks below can tell an untouched
        // record from a cleared one.
        bound.boundIndex = 77;
        bound.boundType = 5;
        // Smile would bind on the face, so it is tried on the root, which has no skinned renderer.
        Transform& at = binding.attribute == NameHash("Smile") ? m_Root->GetTransform() : m_Face->GetTransform();
        EXPECT_EQ(BindGenericFloat(cache, binding, at, bound), kBindFailed) << binding.customType;
        EXPECT_EQ(bound.boundIndex, 77);
        EXPECT_EQ(bound.boundType, 5);
    }
}

TEST_F(GenericBindingTest, ValuesAreReadAndWrittenThroughTheirRecords)
{
    AnimationBindingCache& cache = GetAnimationBindingCache();
    BindingTargets& fields = Fields();
    Transform& b = m_B1->GetTransform();
    GenericBoundValue glow, lit, active, frown, enabled;
    ASSERT_EQ(BindGenericFloat(cache, ScriptCurve(NameHash("glow")), b, glow), kBindFloatValue);
    ASSERT_EQ(BindGenericFloat(cache, ScriptCurve(NameHash("lit")), b, lit), kBindBoolValue);
    // The path is 1 and not the hash of "a/b", yet the binding lands on b: the object comes from
    // the transform passed in.
    ASSERT_EQ(BindGenericFloat(cache, MakeBinding(1, NameHash("m_IsActive"), 1), b, active), kBindBoolValue);
    ASSERT_EQ(BindGenericFloat(cache, MakeBinding(137, NameHash("Frown"), 0, 20), m_Face->GetTransform(), frown),
              kBindFloatValue);
    // The attribute is 0 here and a name hash in the resolving test. Both bind, so the custom type
    // alone selects the enabled flag.
    ASSERT_EQ(BindGenericFloat(cache, ScriptCurve(0, 24), b, enabled), kBindBoolValue);

    EXPECT_TRUE(SetBoundFloatValue(glow, 2.5f));
    EXPECT_FLOAT_EQ(fields.glow, 2.5f);
    EXPECT_FALSE(SetBoundFloatValue(glow, 2.5f)) << "the same float twice changes once";
    EXPECT_FLOAT_EQ(GetBoundFloatValue(glow), 2.5f);

    // Set directly so that the next write has something to change.
    fields.lit = true;
    EXPECT_TRUE(SetBoundFloatValue(lit, 0.0005f)) << "0.0005 is not above 0.001";
    EXPECT_FALSE(fields.lit);
    EXPECT_FALSE(SetBoundFloatValue(lit, 0.0f));
    // The magnitude counts and not the sign: 0.5 is above 0.001, so -0.5 turns the flag on.
    // Reading gives back 1, not the value written.
    EXPECT_TRUE(SetBoundFloatValue(lit, -0.5f));
    EXPECT_TRUE(fields.lit);
    EXPECT_EQ(GetBoundFloatValue(lit), 1.0f);

    // The object does become inactive, so a caller cannot use the return value to learn whether
    // this kind of target changed.
    EXPECT_FALSE(SetBoundFloatValue(active, 0.0f)) << "the active state reports no change";
    EXPECT_FALSE(m_B1->IsSelfActive());
    EXPECT_EQ(GetBoundFloatValue(active), 0.0f);
    // The returned value is ignored because it says nothing about the active state.
    SetBoundFloatValue(active, 1.0f);
    EXPECT_TRUE(m_B1->IsSelfActive());

    // Custom bindings report no change either, though the weight is stored.
    EXPECT_FALSE(SetBoundFloatValue(frown, 40.0f));
    EXPECT_FLOAT_EQ(m_FaceRenderer->GetBlendShapeWeight(1), 40.0f);
    EXPECT_FLOAT_EQ(GetBoundFloatValue(frown), 40.0f);
    EXPECT_FLOAT_EQ(m_FaceRenderer->GetBlendShapeWeight(0), 0.0f) << "the other channel is untouched";

    // Material property values go into the renderer's own block, made on the first write.
    const FastPropertyName glowName("_Glow");
    GenericBoundValue property;
    // The low 28 bits of the attribute carry the hash of the property name.
    ASSERT_EQ(BindGenericFloat(cache, MakeBinding(25, 0x80000000u | ComputePropertyNameHash("_Glow"), 0, 22),
                               m_Slots->GetTransform(), property),
              kBindFloatValue);
    // Binding replaces the name hash by the property's index, in the same low 28 bits, so later
    // reads and writes need no lookup by hash.
    EXPECT_EQ(uint32_t(property.boundIndex) & 0x0FFFFFFFu, uint32_t(glowName.index));
    // Binding alone makes no block; the renderer gets one at the write below.
    EXPECT_EQ(m_SlotRenderer->GetCustomProperties(), nullptr);
    EXPECT_EQ(GetBoundFloatValue(property), 0.0f) << "no block and no material holds it";
    EXPECT_FALSE(SetBoundFloatValue(property, 0.25f));
    ASSERT_NE(m_SlotRenderer->GetCustomProperties(), nullptr);
    EXPECT_FLOAT_EQ(GetBoundFloatValue(property), 0.25f);

    SetBoundFloatValue(enabled, 0.0f);
    EXPECT_FALSE(m_Behaviour->GetEnabled());
    EXPECT_EQ(GetBoundFloatValue(enabled), 0.0f);
    SetBoundFloatValue(enabled, 1.0f);
    EXPECT_TRUE(m_Behaviour->GetEnabled());
}

TEST_F(GenericBindingTest, ReferenceWritesStoreWrappersOfTheFieldsClassOnly)
{
    AnimationBindingCache& cache = GetAnimationBindingCache();
    BindingTargets& fields = Fields();
    GenericBoundValue material, slot;
    ASSERT_EQ(BindGenericReference(cache, ScriptCurve(NameHash("material"), 0, 1), m_B1->GetTransform(), material), 21);
    ASSERT_EQ(BindGenericReference(cache, MakeBinding(25, 1, 0, 21, 1), m_Slots->GetTransform(), slot), 21);
    Orvex::Material& red = NewMaterial("red");
    // An empty field reads as instance ID 0, and writing 0 further down clears it again.
    EXPECT_EQ(GetBoundReferenceValue(material), 0);
    EXPECT_TRUE(SetBoundReferenceValue(material, red.GetInstanceID()));
    // The field holds the scripting wrapper of the material, not the native object, and the read
    // turns it back into an instance ID.
    EXPECT_EQ(fields.material.Get(), reinterpret_cast<OrvexEngine::Material*>(GetOrCreateScriptingWrapper(&red)));
    EXPECT_EQ(GetBoundReferenceValue(material), red.GetInstanceID());
    // Writing the ID the field already holds is no change, as with floats.
    EXPECT_FALSE(SetBoundReferenceValue(material, red.GetInstanceID()));
    // A mesh is no material: the field keeps what it holds.
    EXPECT_FALSE(SetBoundReferenceValue(material, m_FaceMesh->GetInstanceID()));
    EXPECT_EQ(GetBoundReferenceValue(material), red.GetInstanceID());
    EXPECT_TRUE(SetBoundReferenceValue(material, 0));
    EXPECT_EQ(fields.material.Get(), nullptr);

    EXPECT_FALSE(SetBoundReferenceValue(slot, red.GetInstanceID())) << "custom writes report no change";
    EXPECT_EQ(m_SlotRenderer->GetMaterialInstanceID(1), red.GetInstanceID());
    EXPECT_EQ(GetBoundReferenceValue(slot), red.GetInstanceID());
    // The binding named slot 1, so the neighbouring slot stays empty.
    EXPECT_EQ(m_SlotRenderer->GetMaterialInstanceID(0), 0);
}
