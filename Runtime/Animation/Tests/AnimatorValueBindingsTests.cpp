/*
 * Checks how the curves of one small clip become records that point at scene objects, how the
 * value arrays are seeded, and how values are written back to the scene. The fixture builds the
 * clip set, and Bind turns it into bindings for the scene under m_Root. Tests that write values
 * edit the arrays by hand in place of an evaluation and then call the apply functions. Values are
 * seeded while binding, so a test prepares the scene first. Record order follows the clip's
 * curves, and the index numbers in the tests rely on it.
 */
#include "Runtime/Animation/AnimatorValueBindings.h"

#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/AnimatorSkeletonBindings.h"
#include "Runtime/Animation/Tests/GenericBindingTestScene.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Kinetra/AnimationSet.h"
#include "Runtime/Kinetra/AvatarConstant.h"
#include "Runtime/Kinetra/ValueArray.h"
#include "Runtime/Shaders/Material.h"

using namespace AnimationTests;

namespace
{
// One clip: positions of the root and of a/b animated; constant rotation of
// "a" (identity) and scale of "slots" (1, 1, 1), both what the scene holds;
// floats glow (a/b) and a curve on a path the scene lacks; the material reference.
class ValueBindingsTest : public BindingSceneTest
{
protected:
    void SetUp() override
    {
        BindingSceneTest::SetUp();
        const uint32_t ab = NameHash("a/b");
        // Counting three values for a position and one for a script curve, the first five curves
        // take 3 + 3 + 1 + 1 + 1 = 9. The seven constants serve the last two curves in order: four
        // for the rotation, then three for the scale.
        clip = &BindingClip("values",
                            {TransformCurve(0, 1), TransformCurve(ab, 1), ScriptCurve(NameHash("glow"), 0, 0, ab),
                             ScriptCurve(NameHash("glow"), 0, 0, NameHash("nowhere")),
                             ScriptCurve(NameHash("material"), 0, 1, ab), TransformCurve(NameHash("a"), 2),
                             TransformCurve(NameHash("slots"), 3)},
                            9, {0, 0, 0, 1, 1, 1, 1});
        controller = NewControllerConstant({});
        set = CreateClipSetBindings(controller, {PPtr<AnimationClip>(clip)}, allocator);
        ASSERT_NE(set, nullptr);
        // The two animated positions come first and the constant rotation and scale after them,
        // four in total. Tests index the transform records in this order: root, a/b, a, slots.
        ASSERT_EQ(set->animatedTransformCount, 2u);
        ASSERT_EQ(set->transformBindingCount, 4u);
    }
    void TearDown() override
    {
        // The bindings were created from the set and point at scene objects, so they go first,
        // then the set, then the scene.
        DestroyAnimatorValueBindings(bindings, allocator);
        DestroyClipSetBindings(set, allocator);
        BindingSceneTest::TearDown();
    }

    // Replaces the current bindings, so a test can bind repeatedly; on the first call the old
    // pointer is null. A reference taken from Values() is stale after the next call.
    AnimatorValueBindings* Bind(bool optimise)
    {
        DestroyAnimatorValueBindings(bindings, allocator);
        bindings = CreateAnimatorValueBindings(*set, m_Root->GetTransform(), nullptr, controller, optimise, allocator);
        return bindings;
    }
    // Dereferences the bindings, so a successful Bind has to come first.
    kinetra::ValueArray& Values() { return *bindings->evaluation->values; }

    AnimationClip* clip = nullptr;
    kinetra::ControllerConstant* controller = nullptr;
    kinetra::memory::KinetraAllocator allocator;
    ClipSetBindings* set = nullptr;
    AnimatorValueBindings* bindings = nullptr;
};
} // namespace

TEST_F(ValueBindingsTest, ConstantValuesTheSceneHoldsAreNotWritten)
{
    struct Case
    {
        const char* what;
        bool optimise;
        Quaternionf rotation;
        Vector3f scale;
        // Transform records that remain out of four. Constants are dropped from the end, back to
        // the last one that differs: a differing scale is record 3, so all four stay, even the
        // matching rotation; a differing rotation is record 2, so three stay.
        uint32_t written;
        bool allAnimated;
    };
    const Case cases[] = {
        {"scene equals the constants", true, Quaternionf::identity(), Vector3f(1, 1, 1), 2, true},
        {"below the threshold", true, Quaternionf::identity(), Vector3f(1, 1.000005f, 1), 2, true},
        {"the scale differs by 0.00002", true, Quaternionf::identity(), Vector3f(1, 1.00002f, 1), 4, false},
        {"only the rotation differs", true, Quaternionf(0, 0.00002f, 0, 1), Vector3f(1, 1, 1), 3, false},
        {"not allowed", false, Quaternionf::identity(), Vector3f(1, 1, 1), 4, false},
    };
    for (const Case& c : cases)
    {
        // Both constant targets are set again for each case, so no case inherits the transforms of
        // the one before it.
        m_A1->GetTransform().SetLocalValuesInternal(Vector3f(0, 0, 0), c.rotation, Vector3f(1, 1, 1));
        m_Slots->GetTransform().SetLocalValuesInternal(Vector3f(0, 0, 0), Quaternionf::identity(), c.scale);
        ASSERT_NE(Bind(c.optimise), nullptr);
        EXPECT_EQ(bindings->transformCount, c.written) << c.what;
        EXPECT_EQ(bindings->allAnimated, c.allAnimated) << c.what;
        const uint32_t entries = bindings->evaluation->valueConstant->m_Count;
        // With two transforms the sum is 2 + 2 + 1 = 5, with four it is 7. The float whose path is
        // missing still takes an entry.
        EXPECT_EQ(entries, c.written + 2 + 1) << c.what << ": two floats, one reference and the written transforms";
    }
}

TEST_F(ValueBindingsTest, RecordsFindTheirTargetsAndSeedTheValuesFromTheScene)
{
    m_B1->GetTransform().SetLocalPosition(Vector3f(1, 2, 3));
    Fields().glow = 0.75f;
    Orvex::Material& red = NewMaterial("red");
    // Bind has not run yet, so a temporary record bound straight to the a/b transform sets the
    // material that Bind then has to pick up.
    ASSERT_TRUE(SetBoundReferenceValue(
        [&]
        {
            GenericBoundValue material;
            BindGenericReference(GetAnimationBindingCache(), ScriptCurve(NameHash("material"), 0, 1),
                                 m_B1->GetTransform(), material);
            return material;
        }(),
        red.GetInstanceID()));
    ASSERT_NE(Bind(false), nullptr);
    EXPECT_EQ(bindings->transforms[0].targetObject, &m_Root->GetTransform());
    EXPECT_EQ(bindings->transforms[1].targetObject, &m_B1->GetTransform()) << "the first a/b of the two";
    EXPECT_EQ(bindings->transforms[2].targetObject, &m_A1->GetTransform());
    EXPECT_EQ(bindings->transforms[3].targetObject, &m_Slots->GetTransform());
    EXPECT_EQ(bindings->transformChangeMask, 11u) << "a scale is among them";
    EXPECT_FALSE(bindings->hasRectTransform);
    // The index is that of the root's own record, and -1 means no curve of that kind drives the
    // root. A position alone is enough for HasRootTransformValues.
    EXPECT_EQ(bindings->rootPositionIndex, 0);
    EXPECT_EQ(bindings->rootRotationIndex, -1);
    EXPECT_TRUE(HasRootTransformValues(*bindings));

    ASSERT_EQ(bindings->floatCount, 2u);
    EXPECT_EQ(bindings->floats[0].boundType, kGenericBoundFloatField);
    EXPECT_EQ(bindings->floats[1].boundType, kGenericUnbound) << "its path is not in the hierarchy";
    kinetra::ValueArray& values = Values();
    // Each kind has its own array, filled in record order: a/b is the second position, so it is
    // entry 1. References travel as instance ids in the int array.
    EXPECT_EQ(values.m_PositionValues.Get()[1].y, 2.0f);
    EXPECT_EQ(values.m_FloatValues.Get()[0], 0.75f);
    EXPECT_EQ(values.m_IntValues.Get()[0], red.GetInstanceID());
}

TEST_F(ValueBindingsTest, ChangedFieldsTellTheirTargetOncePerWrite)
{
    ASSERT_NE(Bind(false), nullptr);
    kinetra::ValueArray& values = Values();
    // Cleared after binding, so the counts below cover the apply calls alone.
    Fields().applied = 0;
    values.m_FloatValues.Get()[0] = 2.0f;
    ApplyFloatValues(*bindings, values);
    EXPECT_EQ(Fields().glow, 2.0f);
    EXPECT_EQ(Fields().applied, 1);
    ApplyFloatValues(*bindings, values);
    EXPECT_EQ(Fields().applied, 1) << "the same float again changes nothing";
    values.m_FloatValues.Get()[0] = 2.5f;
    ApplyFloatValues(*bindings, values);
    EXPECT_EQ(Fields().applied, 2);

    Orvex::Material& red = NewMaterial("red");
    values.m_IntValues.Get()[0] = red.GetInstanceID();
    // A changed reference notifies through the same counter as the floats: two float writes and
    // this one make 3.
    ApplyReferenceValues(*bindings, values);
    EXPECT_EQ(GetBoundReferenceValue(bindings->references[0]), red.GetInstanceID());
    EXPECT_EQ(Fields().applied, 3);
}

TEST_F(ValueBindingsTest, TheRootIsLeftToItsOwnWrite)
{
    ASSERT_NE(Bind(false), nullptr);
    kinetra::ValueArray& values = Values();
    values.m_PositionValues.Get()[0] = {5, 0, 0, 0};
    values.m_PositionValues.Get()[1] = {0, 7, 0, 0};
    // The first quaternion belongs to "a". Its length of 2 makes normalising visible, since w
    // would otherwise arrive as 2.
    values.m_QuaternionValues.Get()[0] = {0, 0, 0, 2};
    // The transform passed last is skipped although the values hold (5, 0, 0) for it; the root
    // call further down writes that position.
    ApplyTransformValues(*bindings, values, &m_Root->GetTransform());
    EXPECT_EQ(m_Root->GetTransform().GetLocalPosition(), Vector3f(0, 0, 0));
    EXPECT_EQ(m_B1->GetTransform().GetLocalPosition(), Vector3f(0, 7, 0));
    EXPECT_EQ(m_B1->GetTransform().GetPendingChangeMask() & 1, 1) << "pending, sent later per hierarchy";
    EXPECT_NEAR(m_A1->GetTransform().GetLocalRotation().w, 1.0f, 1e-6f) << "normalised";
    ApplyRootTransformValues(*bindings, values, m_Root->GetTransform());
    EXPECT_EQ(m_Root->GetTransform().GetLocalPosition(), Vector3f(5, 0, 0));
    EXPECT_EQ(m_Root->GetTransform().GetPendingChangeMask(), 0) << "the root's changes are sent at once";
    SendAnimatorTransformChanges(m_Root->GetTransform(), bindings, nullptr);
    EXPECT_EQ(m_B1->GetTransform().GetPendingChangeMask(), 0);
}

TEST_F(ValueBindingsTest, ADestroyedTargetClearsItsRecords)
{
    ASSERT_NE(Bind(false), nullptr);
    kinetra::ValueArray& values = Values();
    values.m_FloatValues.Get()[0] = 3.0f;
    ApplyFloatValues(*bindings, values);
    EXPECT_EQ(Fields().glow, 3.0f);

    // This object is the target of a float, a reference and a position, so one destruction has to
    // reach all three record lists.
    DestroyObjectWithChecks(m_B1);
    EXPECT_EQ(bindings->floats[0].targetObject, nullptr);
    EXPECT_EQ(bindings->floats[0].boundType, kGenericUnbound) << "all fields cleared";
    EXPECT_EQ(bindings->references[0].targetObject, nullptr);
    EXPECT_EQ(bindings->transforms[1].targetObject, nullptr);
    EXPECT_EQ(bindings->transforms[1].boundType, 1) << "a transform record keeps its kind: later indices count it";
    values.m_FloatValues.Get()[0] = 4.0f;
    // The values keep changing after the destruction, so the apply calls meet null targets and
    // have to pass over them without losing the records behind them.
    values.m_QuaternionValues.Get()[0] = {0, 1, 0, 0};
    ApplyFloatValues(*bindings, values);
    ApplyReferenceValues(*bindings, values);
    ApplyTransformValues(*bindings, values, &m_Root->GetTransform());
    EXPECT_NEAR(m_A1->GetTransform().GetLocalRotation().y, 1.0f, 1e-6f)
        << "the rotation after the cleared position still lands";
}

TEST_F(ValueBindingsTest, WithoutHierarchyValuesComeFromTheAvatarsDefaultPose)
{
    // Skeleton nodes for the root, "a" and "slots"; no node for a/b.
    kinetra::AvatarConstant* avatar =
        NewAvatar({{"", -1, 0, 0, 0}, {"a", 0, 0, 0, 0}, {"slots", 0, 0, 0, 0}, {"a/b", 1, 2, 0, 0}}, {});
    // Node order gives the indices used below: root 0, a 1, slots 2, a/b 3.
    kinetra::SkeletonPose* pose = avatar->m_DefaultPose.Get();
    pose->m_X.Get()[0].t = {0, 4, 0, 0};
    pose->m_X.Get()[3].t = {6, 0, 0, 0};
    // Assigned directly instead of through Bind; no earlier bindings exist in this test, so none
    // are lost.
    bindings = CreateAnimatorValueBindingsOptimized(*set, m_Root->GetTransform(), avatar, controller, true, allocator);
    ASSERT_NE(bindings, nullptr);
    EXPECT_EQ(bindings->transformCount, 0u) << "transforms stay in the evaluation";
    EXPECT_TRUE(bindings->allAnimated) << "the constants match the default pose";
    const AnimatorEvaluationData& data = *bindings->evaluation;
    ASSERT_EQ(data.nodeCount, 4u);
    // Each node holds one value index per kind, with -1 for none. Node 3 maps to position 1, so
    // its default (6, 0, 0) appears as entry 1 of the position array.
    EXPECT_EQ(data.nodeValueIndices[0].m_TIndex, 0);
    EXPECT_EQ(data.nodeValueIndices[3].m_TIndex, 1);
    EXPECT_EQ(data.nodeValueIndices[1].m_QIndex, -1) << "the constant rotation is not evaluated";
    EXPECT_EQ(data.values->m_PositionValues.Get()[0].y, 4.0f);
    EXPECT_EQ(data.values->m_PositionValues.Get()[1].x, 6.0f);
    EXPECT_EQ(bindings->floats[1].boundType, kGenericUnbound) << "a path that names no skeleton node";
    EXPECT_EQ(bindings->floats[0].boundType, kGenericUnbound) << "a/b has a node but no exposed transform";
}
