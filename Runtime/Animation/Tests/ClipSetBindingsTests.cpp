/*
 * Tests how CreateClipSetBindings merges the bindings of several clips into one set for a
 * controller, and how each clip then finds its own curves through that set. The fixture builds the
 * same clips and two-layer controller before each test, and the larger tests check one side of the
 * result each: the order of the union and its stored constants, the per-clip index arrays, or the
 * layer masks and parameter map. Curve numbers in the expectations count single values, so a
 * position or scale takes three and a rotation four.
 */
#include "Runtime/Animation/AnimationSetBindings.h"

#include "Runtime/Animation/Tests/GenericBindingTestScene.h"
#include "Runtime/Kinetra/AnimationSet.h"
#include "Runtime/Kinetra/ControllerConstant.h"
#include "Runtime/Kinetra/Crc32.h"

using namespace AnimationTests;

namespace
{
constexpr uint32_t kPathX = 0x8cdc1683u; // "x"
constexpr uint32_t kPathY = 0xfbdb2615u; // "y"
constexpr uint32_t kPathZ = 0x62d277afu; // "z"

// Copies the indices out so that a whole array compares in one expectation. The length comes from
// the caller and has to be the set's number of values of that kind, such as 4 for the floats.
std::vector<int32_t> IndexArray(const kinetra::AnimationSetClip& record, int array, uint32_t count)
{
    // With a null array the comparison fails on an empty vector instead of reading through the
    // pointer.
    if (record.m_BindingArrays[array] == nullptr)
        return {};
    return std::vector<int32_t>(record.m_BindingArrays[array], record.m_BindingArrays[array] + count);
}

// Clips P and Q over x, y, z and the script at a/b, a clip without muscle
// clip and a missing clip:
//   P: position x, float glow, float Speed (Animator), Animator type 8, reference
//      material (all sampled), then constant rotation x, position y (1, 2, 3)
//      and a float lit whose data happens to be constant.
//   Q: float GravityWeight (sampled), then constant rotation x (the same),
//      position y (1, 2, 4) and scale z.
class ClipSetBindingsTest : public BindingSceneTest
{
protected:
    void SetUp() override
    {
        BindingSceneTest::SetUp();
        const uint32_t ab = NameHash("a/b");
        const uint32_t gravity = kinetra::GetGenericID(kinetra::kGenericIDGravityWeight);
        // The list order is the curve order. Curves 0 to 6 are sampled: position x takes 0 to 2,
        // glow 3, Speed 4, the type 8 binding 5 and material 6. The eight constants follow as
        // curves 7 to 14, which puts rotation x at 7, position y at 11 and lit at 14.
        P = &BindingClip("P",
                         {TransformCurve(kPathX, 1), ScriptCurve(NameHash("glow"), 0, 0, ab),
                          MakeBinding(95, NameHash("Speed")), MakeBinding(95, NameHash("Pull"), 0, 8),
                          ScriptCurve(NameHash("material"), 0, 1, ab), TransformCurve(kPathX, 2),
                          TransformCurve(kPathY, 1), ScriptCurve(NameHash("lit"), 0, 0, ab)},
                         7, {0, 0, 0.6f, 0.8f, 1, 2, 3, 0.5f});
        // Only curve 0 is sampled. The ten constants put rotation x at curve 1, position y at 5
        // and scale z at 8, eleven curves in all.
        Q = &BindingClip("Q",
                         {ScriptCurve(gravity, 0, 0, ab), TransformCurve(kPathX, 2), TransformCurve(kPathY, 1),
                          TransformCurve(kPathZ, 3)},
                         1, {0, 0, 0.6f, 0.8f, 1, 2, 4, 1, 1, 1});
        Plain = &NewClip("plain");
        // This mask goes on the second layer. It leaves z out, and the layer test relies on that.
        controller = NewControllerConstant({{kPathX, 1.0f}, {kPathY, 0.0f}});
        // A clip's place in this vector becomes its m_ClipIndex, so the empty pointer at the end
        // still takes up index 3.
        clips = {PPtr<AnimationClip>(P), PPtr<AnimationClip>(Q), PPtr<AnimationClip>(Plain), PPtr<AnimationClip>()};
    }
    void TearDown() override
    {
        // The set goes first, while the clips and the controller constant it was built from still
        // exist. A test that made no set passes null here.
        DestroyClipSetBindings(set, allocator);
        BindingSceneTest::TearDown();
    }

    AnimationClip* P = nullptr;
    AnimationClip* Q = nullptr;
    AnimationClip* Plain = nullptr;
    kinetra::ControllerConstant* controller = nullptr;
    std::vector<PPtr<AnimationClip>> clips;
    kinetra::memory::KinetraAllocator allocator;
    ClipSetBindings* set = nullptr;
};
} // namespace

// The clips are valid here, so the null controller alone decides the result.
TEST_F(ClipSetBindingsTest, NoControllerConstantGivesNoSet)
{
    EXPECT_EQ(CreateClipSetBindings(nullptr, clips, allocator), nullptr);
}

TEST_F(ClipSetBindingsTest, TheUnionOrdersAnimatedValuesFirstAndKeepsSharedConstants)
{
    set = CreateClipSetBindings(controller, clips, allocator);
    ASSERT_NE(set, nullptr);
    struct TransformEntry
    {
        uint32_t path;
        uint32_t attribute;
    };
    // Positions x and y are animated (y's constants differ between the clips);
    // the rotation of x is the same constant in both, the scale of z only in Q.
    const TransformEntry expected[] = {{kPathX, 1}, {kPathY, 1}, {kPathX, 2}, {kPathZ, 3}};
    ASSERT_EQ(set->transformBindingCount, 4u);
    for (uint32_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(set->transformBindings[i].path, expected[i].path) << i;
        EXPECT_EQ(set->transformBindings[i].attribute, expected[i].attribute) << i;
    }
    // Marks where the animated entries end: 0 and 1 change over time or between clips, while 2 and
    // 3 have their values in defaultValues.
    EXPECT_EQ(set->animatedTransformCount, 2u);
    // Four values for the rotation of x and three for the scale of z. Position y stores none,
    // because its last component is 3 in P and 4 in Q.
    ASSERT_EQ(set->defaultValueCount, 7u);
    EXPECT_EQ(std::vector<float>(set->defaultValues, set->defaultValues + 7),
              (std::vector<float>{0, 0, 0.6f, 0.8f, 1, 1, 1}));

    // Animator bindings sort before script ones; the type-8 one has no value; a
    // float with constant data is still an animated float.
    const uint32_t floats[] = {NameHash("Speed"), NameHash("lit"),
                               kinetra::GetGenericID(kinetra::kGenericIDGravityWeight), NameHash("glow")};
    ASSERT_EQ(set->floatBindingCount, 4u);
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(set->floatBindings[i].attribute, floats[i]) << i;
    ASSERT_EQ(set->referenceBindingCount, 1u);
    EXPECT_EQ(set->referenceBindings[0].attribute, NameHash("material"));

    const kinetra::ValueArrayConstant* values = set->animationSet->m_DynamicFullValuesConstant;
    ASSERT_NE(values, nullptr);
    struct Entry
    {
        uint32_t id;
        uint32_t type;
        uint32_t index;
    };
    // The index restarts at 0 for each type. Position y is entry 6 of the whole array but has
    // index 1, since it is the second position.
    const Entry entries[] = {
        {floats[0], 1, 0}, {floats[1], 1, 1}, {floats[2], 1, 2}, {floats[3], 1, 3}, {NameHash("material"), 3, 0},
        {kPathX, 6, 0},    {kPathY, 6, 1},    {kPathX, 7, 0},    {kPathZ, 8, 0}};
    ASSERT_EQ(values->m_Count, 9u);
    for (uint32_t i = 0; i < 9; ++i)
    {
        const kinetra::ValueConstant& entry = values->m_ValueArray.Get()[i];
        EXPECT_EQ(entry.m_ID, entries[i].id) << i;
        EXPECT_EQ(entry.m_Type, entries[i].type) << i;
        EXPECT_EQ(entry.m_Index, entries[i].index) << i;
    }
    // An index among the floats: GravityWeight comes third, after Speed and lit.
    EXPECT_EQ(set->animationSet->m_GravityWeightIndex, 2);
    EXPECT_EQ(set->animationSet->m_FurtherIndex, 4);
}

TEST_F(ClipSetBindingsTest, EachClipMapsTheSetValuesToItsOwnCurves)
{
    set = CreateClipSetBindings(controller, clips, allocator);
    ASSERT_NE(set, nullptr);
    const kinetra::AnimationSet& runtime = *set->animationSet;
    ASSERT_EQ(runtime.m_ClipCount, 4u);
    struct Case
    {
        const char* clip;
        std::vector<int32_t> positions, rotations, scales, floats, references;
        // In both cases this is the end of the last curve that feeds an animated value. P ends
        // with lit at curve 14, giving 15. In Q position y covers curves 5 to 7, giving 8, and the
        // scale after it is not counted because the set holds it as a constant.
        uint32_t evaluated;
    };
    // Each number is the first curve of a value, in the order of the set, and -1 means the clip
    // has no such curve. For P the floats Speed, lit, GravityWeight and glow give 4, 14, -1 and 3.
    // The type 8 binding at curve 5 appears nowhere but still shifts the curves after it.
    const Case cases[] = {
        {"P", {0, 11}, {7}, {-1}, {4, 14, -1, 3}, {6}, 15},
        {"Q", {-1, 5}, {1}, {8}, {-1, -1, 0, -1}, {-1}, 8},
    };
    for (uint32_t c = 0; c < 2; ++c)
    {
        const kinetra::AnimationSetClip& record = runtime.m_ClipConstant[c];
        EXPECT_EQ(record.m_ClipIndex, int32_t(c));
        EXPECT_EQ(record.m_Clip, clips[c].Resolve()->GetMuscleClip());
        EXPECT_EQ(IndexArray(record, kClipSetPositionArray, 2), cases[c].positions) << cases[c].clip;
        EXPECT_EQ(IndexArray(record, kClipSetRotationArray, 1), cases[c].rotations) << cases[c].clip;
        EXPECT_EQ(IndexArray(record, kClipSetScaleArray, 1), cases[c].scales) << cases[c].clip;
        EXPECT_EQ(IndexArray(record, kClipSetFloatArray, 4), cases[c].floats) << cases[c].clip;
        EXPECT_EQ(IndexArray(record, kClipSetReferenceArray, 1), cases[c].references) << cases[c].clip;
        EXPECT_EQ(record.m_TotalUsedOptimizedCurveCount, cases[c].evaluated) << cases[c].clip;
    }
    for (uint32_t c = 2; c < 4; ++c)
    {
        const kinetra::AnimationSetClip& record = runtime.m_ClipConstant[c];
        EXPECT_EQ(record.m_Clip, nullptr) << c;
        EXPECT_EQ(record.m_ClipIndex, int32_t(c)) << "a clip without muscle clip keeps its place";
        for (int32_t* array : record.m_BindingArrays)
            EXPECT_EQ(array, nullptr) << c;
    }
}

TEST_F(ClipSetBindingsTest, LayerMasksAndTheParameterMap)
{
    set = CreateClipSetBindings(controller, clips, allocator);
    ASSERT_NE(set, nullptr);
    const kinetra::AnimationSet& runtime = *set->animationSet;
    ASSERT_EQ(runtime.m_LayerCount, 2u);
    // Layer 0 comes from the base controller and lets every value checked here through; layer 1
    // carries the mask from SetUp.
    const kinetra::ValueArrayMask& open = *runtime.m_DynamicValuesMaskArray[0];
    const kinetra::ValueArrayMask& masked = *runtime.m_DynamicValuesMaskArray[1];
    auto flags = [](const kinetra::OffsetPtr<bool>& values, uint32_t count)
    { return std::vector<bool>(values.Get(), values.Get() + count); };
    EXPECT_EQ(flags(open.m_PositionValues, open.m_PositionCount), (std::vector<bool>{true, true}));
    EXPECT_EQ(flags(open.m_IntValues, open.m_IntCount), (std::vector<bool>{true}));
    EXPECT_EQ(flags(open.m_ScaleValues, open.m_ScaleCount), (std::vector<bool>{true}));
    // x listed with weight 1, y with weight 0, z not at all; floats pass every layer.
    EXPECT_EQ(flags(masked.m_PositionValues, masked.m_PositionCount), (std::vector<bool>{true, false}));
    EXPECT_EQ(flags(masked.m_QuaternionValues, masked.m_QuaternionCount), (std::vector<bool>{true}));
    EXPECT_EQ(flags(masked.m_ScaleValues, masked.m_ScaleCount), (std::vector<bool>{false}));
    EXPECT_EQ(flags(masked.m_FloatValues, masked.m_FloatCount), (std::vector<bool>(4, true)));
    EXPECT_EQ(flags(masked.m_IntValues, masked.m_IntCount), (std::vector<bool>{false}))
        << "a reference's id is its attribute, which the mask does not list";

    // Parameters: Jump, Grounded, Crouch, Speed; the Speed curve is float 0.
    ASSERT_EQ(runtime.m_ParameterCount, 4u);
    EXPECT_EQ(std::vector<int32_t>(runtime.m_ParameterCurveIndices, runtime.m_ParameterCurveIndices + 4),
              (std::vector<int32_t>{-1, -1, -1, 0}));
}

TEST_F(ClipSetBindingsTest, ConstantCurvesPastTheClipsConstantDataCountAsAnimated)
{
    // Claims a constant rotation but stores only two of its four values.
    AnimationClip& shortClip = BindingClip("short", {TransformCurve(kPathX, 2)}, 0, {0, 1});
    set = CreateClipSetBindings(controller, {PPtr<AnimationClip>(&shortClip)}, allocator);
    ASSERT_NE(set, nullptr);
    // A rotation needs four constants and the clip stores two, so there is no full value to keep
    // as a default. The entry moves to the animated group, and defaultValues stays empty.
    EXPECT_EQ(set->animatedTransformCount, 1u);
    EXPECT_EQ(set->defaultValueCount, 0u);
}
