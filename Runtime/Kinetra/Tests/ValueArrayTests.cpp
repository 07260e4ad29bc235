#include "Runtime/Kinetra/ValueArray.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

using namespace kinetra;

namespace
{
// A constant whose slots are numbered per kind in listing order, as a builder numbers them.
ValueArrayConstant* MakeValueConstant(const std::vector<std::pair<uint32_t, uint32_t>>& idAndType,
                                      memory::Allocator& allocator)
{
    ValueArrayConstant* constant = CreateValueArrayConstant(kLastType, uint32_t(idAndType.size()), allocator);
    uint32_t next[16] = {};
    for (size_t i = 0; i < idAndType.size(); ++i)
    {
        ValueConstant& v = constant->m_ValueArray.Get()[i];
        v.m_ID = idAndType[i].first;
        v.m_Type = idAndType[i].second;
        const uint32_t kind = v.m_Type == kTriggerType ? uint32_t(kBoolType) : v.m_Type;
        v.m_Index = kind < 16 ? next[kind]++ : 0;
    }
    return constant;
}

// One value of each kind: float, int, bool, position, quaternion, scale.
struct OneOfEachFixture
{
    memory::KinetraAllocator allocator;
    ValueArrayConstant* constant = MakeValueConstant(
        {{1, kFloatType}, {2, kInt32Type}, {3, kBoolType}, {4, kPositionType}, {5, kQuaternionType}, {6, kScaleType}},
        allocator);
    std::vector<ValueArray*> arrays;
    ValueArrayMask* all = nullptr;

    OneOfEachFixture()
    {
        all = CreateValueArrayMask(constant, allocator);
        ValueArrayMaskSet(*all, true);
    }
    ~OneOfEachFixture()
    {
        for (ValueArray* a : arrays)
            DestroyValueArray(a, allocator);
        DestroyValueArrayMask(all, allocator);
        DestroyValueArrayConstant(constant, allocator);
    }
    ValueArray& Make(float f, int32_t i, float4 p, float4 q, float4 s)
    {
        ValueArray* a = CreateValueArray(constant, allocator);
        arrays.push_back(a);
        a->m_FloatValues.Get()[0] = f;
        a->m_IntValues.Get()[0] = i;
        a->m_PositionValues.Get()[0] = p;
        a->m_QuaternionValues.Get()[0] = q;
        a->m_ScaleValues.Get()[0] = s;
        return *a;
    }
};

void ExpectNear4(const float4& actual, const float4& expected, float tolerance, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
    EXPECT_NEAR(actual.w, expected.w, tolerance) << what;
}

const float kHalfSqrt2 = 0.70710678f;
} // namespace

TEST(ValueArray, CreationSizesEachKindFromTheConstant)
{
    memory::KinetraAllocator allocator;
    ValueArrayConstant* constant = MakeValueConstant({{1, kFloatType},
                                                      {2, kTriggerType},
                                                      {3, kBoolType},
                                                      {4, 2},
                                                      {5, kQuaternionType},
                                                      {6, kFloatType},
                                                      {7, 0},
                                                      {8, 11}},
                                                     allocator);
    ValueArray* values = CreateValueArray(constant, allocator);
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(values->m_BoolCount, 2u) << "bools and triggers share the bool array";
    EXPECT_EQ(values->m_FloatCount, 2u);
    EXPECT_EQ(values->m_QuaternionCount, 1u);
    EXPECT_EQ(values->m_IntCount, 0u) << "codes without storage are not counted";
    EXPECT_TRUE(values->m_IntValues.IsNull()) << "an empty kind has no array";
    EXPECT_TRUE(values->m_PositionValues.IsNull());
    EXPECT_TRUE(values->m_ScaleValues.IsNull());
    EXPECT_EQ(values->m_QuaternionValues.Get()[0], (float4{0, 0, 0, 1}));
    EXPECT_EQ(values->m_FloatValues.Get()[1], 0.0f);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(values->m_QuaternionValues.Get()) % 16, 0u);

    ValueArrayMask* mask = CreateValueArrayMask(constant, allocator);
    EXPECT_EQ(mask->m_BoolCount, 0u) << "bools are never masked";
    EXPECT_EQ(mask->m_FloatCount, 2u);
    EXPECT_FALSE(mask->m_FloatValues.Get()[0]);

    ValueArrayConstant* clone = CloneValueArrayConstant(constant, allocator);
    ASSERT_EQ(clone->m_Count, constant->m_Count);
    EXPECT_NE(clone->m_ValueArray.Get(), constant->m_ValueArray.Get()) << "a deep copy";
    for (uint32_t i = 0; i < clone->m_Count; ++i)
    {
        EXPECT_EQ(clone->m_ValueArray.Get()[i].m_ID, constant->m_ValueArray.Get()[i].m_ID);
        EXPECT_EQ(clone->m_ValueArray.Get()[i].m_Index, constant->m_ValueArray.Get()[i].m_Index);
    }

    ValueArrayConstant* plain = CreateValueArrayConstant(kScaleType, 3, allocator);
    ASSERT_EQ(plain->m_Count, 3u);
    EXPECT_EQ(plain->m_ValueArray.Get()[2].m_Index, 2u);
    EXPECT_EQ(plain->m_ValueArray.Get()[2].m_Type, uint32_t(kScaleType));
    ValueArrayConstant* empty = CreateValueArrayConstant(kScaleType, 0, allocator);
    EXPECT_TRUE(empty->m_ValueArray.IsNull());

    DestroyValueArrayConstant(empty, allocator);
    DestroyValueArrayConstant(plain, allocator);
    DestroyValueArrayConstant(clone, allocator);
    DestroyValueArrayMask(mask, allocator);
    DestroyValueArray(values, allocator);
    DestroyValueArrayConstant(constant, allocator);
    DestroyValueArray(nullptr, allocator);
    DestroyValueArrayMask(nullptr, allocator);
    DestroyValueArrayConstant(nullptr, allocator);
}

TEST(ValueArray, FindValueIndexAnswersTheFirstMatchOrMinusOne)
{
    memory::KinetraAllocator allocator;
    ValueArrayConstant* constant = MakeValueConstant({{10, kFloatType}, {20, kFloatType}, {10, kInt32Type}}, allocator);
    ValueArrayConstant* empty = CreateValueArrayConstant(kFloatType, 0, allocator);
    const struct
    {
        const ValueArrayConstant* constant;
        uint32_t id;
        int32_t expected;
    } cases[] = {{constant, 10, 0}, {constant, 20, 1}, {constant, 30, -1}, {empty, 0, -1}, {nullptr, 10, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(FindValueIndex(c.constant, c.id), c.expected) << c.id;
    DestroyValueArrayConstant(empty, allocator);
    DestroyValueArrayConstant(constant, allocator);
}

TEST(ValueArray, CopiesTakeThePrefixOrFollowTheirMap)
{
    memory::KinetraAllocator allocator;
    ValueArrayConstant* five = CreateValueArrayConstant(kFloatType, 5, allocator);
    ValueArrayConstant* three = CreateValueArrayConstant(kFloatType, 3, allocator);
    ValueArray* source = CreateValueArray(five, allocator);
    ValueArray* destination = CreateValueArray(three, allocator);
    for (int i = 0; i < 5; ++i)
        source->m_FloatValues.Get()[i] = float(i + 1);
    ValueArrayCopy(*source, *destination);
    EXPECT_EQ(std::vector<float>(destination->m_FloatValues.Get(), destination->m_FloatValues.Get() + 3),
              (std::vector<float>{1, 2, 3}));
    for (int i = 0; i < 3; ++i)
        destination->m_FloatValues.Get()[i] = -1.0f;
    ValueArrayCopy(*destination, *source);
    EXPECT_EQ(std::vector<float>(source->m_FloatValues.Get(), source->m_FloatValues.Get() + 5),
              (std::vector<float>{-1, -1, -1, 4, 5}))
        << "a short source leaves the rest alone";

    // Mapped copies only pass values whose types agree; bool and trigger are kept apart.
    ValueArrayConstant* from =
        MakeValueConstant({{1, kFloatType}, {2, kBoolType}, {3, kFloatType}, {4, kInt32Type}}, allocator);
    ValueArrayConstant* to =
        MakeValueConstant({{3, kFloatType}, {2, kTriggerType}, {4, kFloatType}, {1, kFloatType}}, allocator);
    ValueArray* a = CreateValueArray(from, allocator);
    ValueArray* b = CreateValueArray(to, allocator);
    a->m_FloatValues.Get()[0] = 10;
    a->m_FloatValues.Get()[1] = 30;
    a->m_BoolValues.Get()[0] = true;
    a->m_IntValues.Get()[0] = 7;
    const int32_t bySource[4] = {3, 1, 0, 2};
    ValueArrayCopyBySourceMap(*from, *a, *to, *b, bySource);
    EXPECT_EQ(std::vector<float>(b->m_FloatValues.Get(), b->m_FloatValues.Get() + 3), (std::vector<float>{30, 0, 10}));
    EXPECT_FALSE(b->m_BoolValues.Get()[0]) << "a bool does not copy into a trigger";

    ValueArray* c = CreateValueArray(to, allocator);
    const int32_t byDestination[4] = {2, -1, 3, 0};
    ValueArrayCopyByDestinationMap(*from, *a, *to, *c, byDestination);
    EXPECT_EQ(std::vector<float>(c->m_FloatValues.Get(), c->m_FloatValues.Get() + 3), (std::vector<float>{30, 0, 10}))
        << "the int mapped onto a float is skipped";

    for (ValueArray* v : {source, destination, a, b, c})
        DestroyValueArray(v, allocator);
    for (ValueArrayConstant* k : {five, three, from, to})
        DestroyValueArrayConstant(k, allocator);
}

TEST(ValueArray, BlendWeighsInputsAndTopsUpFromTheDefaults)
{
    struct Case
    {
        const char* what;
        float w1;
        float w2;
        bool withDefault;
        float expectedFloat; // inputs 1 and 3, default 10
        int32_t expectedInt; // inputs 100 and 200
    };
    const Case cases[] = {
        {"0.3/0.3 takes 0.4 of the default", 0.3f, 0.3f, true, 0.3f * 1 + 0.3f * 3 + 0.4f * 10, 100},
        {"0.6/0.6 ignores the default and does not renormalise", 0.6f, 0.6f, true, 0.6f * 1 + 0.6f * 3, 100},
        {"without a default nothing tops up", 0.3f, 0.3f, false, 0.3f * 1 + 0.3f * 3, 100},
        {"a tie keeps the first input's int", 0.5f, 0.5f, true, 0.5f * 1 + 0.5f * 3, 100},
        {"a strictly heavier later input wins the int", 0.4f, 0.6f, true, 0.4f * 1 + 0.6f * 3, 200},
    };
    for (const Case& c : cases)
    {
        OneOfEachFixture f;
        ValueArray& x1 = f.Make(1, 100, {1, 0, 0, 0}, {0, 0, kHalfSqrt2, kHalfSqrt2}, {2, 2, 2, 2});
        ValueArray& x2 = f.Make(3, 200, {0, 2, 0, 0}, {0, 0, -kHalfSqrt2, -kHalfSqrt2}, {4, 4, 4, 4});
        ValueArray& d = f.Make(10, 300, {0, 0, 5, 0}, {0, 0, kHalfSqrt2, kHalfSqrt2}, {1, 1, 1, 1});
        ValueArray& out = f.Make(0, 0, {}, {}, {});
        const ValueArray* inputs[2] = {&x1, &x2};
        const float weights[2] = {c.w1, c.w2};
        ValueArrayBlend(c.withDefault ? &d : nullptr, out, inputs, weights, 2, *f.all);
        const float rest = c.withDefault && c.w1 + c.w2 < 1.0f ? 1.0f - c.w1 - c.w2 : 0.0f;
        EXPECT_FLOAT_EQ(out.m_FloatValues.Get()[0], c.expectedFloat) << c.what;
        EXPECT_EQ(out.m_IntValues.Get()[0], c.expectedInt) << c.what;
        ExpectNear4(out.m_PositionValues.Get()[0], float4{c.w1, 2 * c.w2, 5 * rest, 0}, 1e-6f, c.what);
        ExpectNear4(out.m_ScaleValues.Get()[0],
                    float4{2 * c.w1 + 4 * c.w2 + rest, 2 * c.w1 + 4 * c.w2 + rest, 2 * c.w1 + 4 * c.w2 + rest,
                           2 * c.w1 + 4 * c.w2 + rest},
                    1e-6f, c.what);
        // The second rotation is the first with its sign flipped: the blend is that rotation again.
        ExpectNear4(out.m_QuaternionValues.Get()[0], float4{0, 0, kHalfSqrt2, kHalfSqrt2}, 1e-6f, c.what);
        EXPECT_FALSE(out.m_BoolValues.Get()[0]) << "bools are not blended";
    }
}

TEST(ValueArray, BlendLeavesUnmaskedValuesAndIntsWithoutInputs)
{
    OneOfEachFixture f;
    ValueArray& x = f.Make(1, 5, {1, 1, 1, 0}, {0, 0, 0, 1}, {2, 2, 2, 2});
    ValueArray& out = f.Make(-7, 9, {3, 3, 3, 0}, {0, 1, 0, 0}, {3, 3, 3, 3});
    ValueArrayMask* none = CreateValueArrayMask(f.constant, f.allocator);
    const ValueArray* inputs[1] = {&x};
    const float weights[1] = {1.0f};
    ValueArrayBlend(nullptr, out, inputs, weights, 1, *none);
    EXPECT_EQ(out.m_FloatValues.Get()[0], -7.0f);
    EXPECT_EQ(out.m_IntValues.Get()[0], 9);
    EXPECT_EQ(out.m_QuaternionValues.Get()[0], (float4{0, 1, 0, 0}));
    ValueArrayBlend(nullptr, out, inputs, weights, 0, *f.all);
    EXPECT_EQ(out.m_IntValues.Get()[0], 9) << "no inputs leave ints unchanged";
    DestroyValueArrayMask(none, f.allocator);
}

TEST(ValueArray, LayerBlendOverridesOrAddsOntoTheBase)
{
    struct Case
    {
        const char* what;
        bool additive;
        float weight;
        bool unwritten; // the base is the default rather than the output
        float expectedFloat;
        int32_t expectedInt;
        float4 expectedScale;
        float4 expectedPosition;
    };
    // Layer: float 4, int 1, scale 0.5, position (2,0,0). Default: 0, 0, 1, (0,0,0). Output before: 8, 2, 3, (0,4,0).
    const Case cases[] = {
        {"override at weight 1 copies the layer", false, 1.0f, true, 4, 1, {0.5f, 0.5f, 0.5f, 0.5f}, {2, 0, 0, 0}},
        {"override at 0.5 halves towards the layer from the default; the int keeps the base",
         false,
         0.5f,
         true,
         2,
         0,
         {0.75f, 0.75f, 0.75f, 0.75f},
         {1, 0, 0, 0}},
        {"at 0.51 the int is the layer's",
         false,
         0.51f,
         true,
         0.51f * 4,
         1,
         {1 + 0.51f * (0.5f - 1), 1 + 0.51f * (0.5f - 1), 1 + 0.51f * (0.5f - 1), 1 + 0.51f * (0.5f - 1)},
         {0.51f * 2, 0, 0, 0}},
        {"additive adds the weighted layer onto a unit scale",
         true,
         1.0f,
         true,
         4,
         1,
         {1.5f, 1.5f, 1.5f, 1.5f},
         {2, 0, 0, 0}},
        {"a written value is the base of the next layer",
         false,
         0.5f,
         false,
         6,
         2,
         {1.75f, 1.75f, 1.75f, 1.75f},
         {1, 2, 0, 0}},
        {"additive onto a written value", true, 0.5f, false, 10, 2, {3.25f, 3.25f, 3.25f, 3.25f}, {1, 4, 0, 0}},
    };
    for (const Case& c : cases)
    {
        OneOfEachFixture f;
        ValueArray& layer = f.Make(4, 1, {2, 0, 0, 0}, {0, 0, 0.6f, 0.6f}, {0.5f, 0.5f, 0.5f, 0.5f});
        ValueArray& defaults = f.Make(0, 0, {0, 0, 0, 0}, {0, 0, 0, 1}, {1, 1, 1, 1});
        ValueArray& out = f.Make(8, 2, {0, 4, 0, 0}, {0, 0, 0, 1}, {3, 3, 3, 3});
        ValueArrayMask* unwritten = CreateValueArrayMask(f.constant, f.allocator);
        ValueArrayMaskSet(*unwritten, c.unwritten);
        ValueArrayBlendLayer(defaults, layer, *f.all, c.additive, c.weight, out, *unwritten);
        EXPECT_FLOAT_EQ(out.m_FloatValues.Get()[0], c.expectedFloat) << c.what;
        EXPECT_EQ(out.m_IntValues.Get()[0], c.expectedInt) << c.what;
        ExpectNear4(out.m_ScaleValues.Get()[0], c.expectedScale, 1e-6f, c.what);
        ExpectNear4(out.m_PositionValues.Get()[0], c.expectedPosition, 1e-6f, c.what);
        EXPECT_FALSE(unwritten->m_FloatValues.Get()[0]) << c.what << ": a written value is no longer unwritten";
        if (!c.additive && c.weight >= 1.0f)
        {
            EXPECT_EQ(out.m_QuaternionValues.Get()[0], (float4{0, 0, 0.6f, 0.6f})) << "copied, not renormalised";
        }
        else
        {
            const float4 q = out.m_QuaternionValues.Get()[0];
            EXPECT_NEAR(Dot4(q, q), 1.0f, 1e-6f) << c.what;
        }
        DestroyValueArrayMask(unwritten, f.allocator);
    }
}

TEST(ValueArray, MaskOperationsCombineFlagByFlag)
{
    memory::KinetraAllocator allocator;
    ValueArrayConstant* constant =
        MakeValueConstant({{1, kFloatType}, {2, kFloatType}, {3, kFloatType}, {4, kFloatType}}, allocator);
    ValueArrayMask* a = CreateValueArrayMask(constant, allocator);
    ValueArrayMask* b = CreateValueArrayMask(constant, allocator);
    const auto set = [](ValueArrayMask* m, std::vector<bool> flags)
    {
        for (size_t i = 0; i < flags.size(); ++i)
            m->m_FloatValues.Get()[i] = flags[i];
    };
    const auto get = [](ValueArrayMask* m)
    { return std::vector<bool>(m->m_FloatValues.Get(), m->m_FloatValues.Get() + m->m_FloatCount); };
    struct Case
    {
        const char* what;
        void (*op)(ValueArrayMask&, const ValueArrayMask&);
        std::vector<bool> expected;
    };
    const Case cases[] = {
        {"or", ValueArrayMaskOr, {true, true, true, false}},
        {"and", ValueArrayMaskAnd, {true, false, false, false}},
        {"copy", ValueArrayMaskCopy, {true, false, true, false}},
    };
    for (const Case& c : cases)
    {
        set(a, {true, true, false, false});
        set(b, {true, false, true, false});
        c.op(*a, *b);
        EXPECT_EQ(get(a), c.expected) << c.what;
    }
    ValueArrayMaskInvert(*a);
    EXPECT_EQ(get(a), (std::vector<bool>{false, true, false, true}));
    ValueArrayMaskSet(*a, true);
    EXPECT_EQ(get(a), (std::vector<bool>{true, true, true, true}));
    DestroyValueArrayMask(a, allocator);
    DestroyValueArrayMask(b, allocator);
    DestroyValueArrayConstant(constant, allocator);
}

TEST(ValueArray, SubtractThenAddTheDeltaBackRestoresTheValues)
{
    OneOfEachFixture f;
    const float4 q1 = Normalize(float4{0.2f, -0.4f, 0.1f, 0.9f});
    const float4 q2 = Normalize(float4{-0.3f, 0.1f, 0.5f, 0.7f});
    ValueArray& reference = f.Make(2, 1, {1, 2, 3, 0}, q1, {1, 2, 1, 1});
    ValueArray& values = f.Make(5, 9, {4, 0, -1, 0}, q2, {3, 3, 3, 3});
    ValueArray& zero = f.Make(0, 0, {0, 0, 0, 0}, {0, 0, 0, 1}, {0, 0, 0, 0});
    ValueArraySubtract(reference, values, *f.all);
    EXPECT_FLOAT_EQ(values.m_FloatValues.Get()[0], 3.0f);
    EXPECT_EQ(values.m_IntValues.Get()[0], 9) << "ints are untouched";
    ExpectNear4(values.m_PositionValues.Get()[0], float4{3, -2, -4, 0}, 1e-6f, "position difference");
    // Re-applying the whole difference to the reference gives the values back.
    ValueArray& out = f.Make(2, 1, {1, 2, 3, 0}, q1, {1, 2, 1, 1});
    ValueArrayAddWeightedDelta(values, zero, out, *f.all, 1.0f);
    EXPECT_FLOAT_EQ(out.m_FloatValues.Get()[0], 5.0f);
    ExpectNear4(out.m_PositionValues.Get()[0], float4{4, 0, -1, 0}, 1e-6f, "position");
    ExpectNear4(out.m_ScaleValues.Get()[0], float4{3, 3, 3, 3}, 1e-6f, "scale");
    ExpectNear4(out.m_QuaternionValues.Get()[0], q2, 1e-6f, "rotation");
    // Half the delta of a rotation is half the angle.
    ValueArray& half = f.Make(0, 0, {0, 0, 0, 0}, {0, 0, 0, 1}, {0, 0, 0, 0});
    ValueArray& quarterTurn = f.Make(0, 0, {0, 0, 0, 0}, {0, 0, kHalfSqrt2, kHalfSqrt2}, {0, 0, 0, 0});
    ValueArrayAddWeightedDelta(quarterTurn, zero, half, *f.all, 0.5f);
    const float4 q = half.m_QuaternionValues.Get()[0];
    EXPECT_NEAR(2.0f * std::atan2(q.z, q.w), std::atan2(0.5f, 1.0f) * 2.0f, 1e-6f)
        << "the vector part is scaled, then renormalised";
}

TEST(ValueArray, XformBlendAndWeight)
{
    const xform a{{0, 0, 0, 0}, {0, 0, 0, 1}, {1, 1, 1, 1}};
    const xform b{{2, 4, 0, 0}, {0, 0, -kHalfSqrt2, -kHalfSqrt2}, {3, 3, 3, 3}};
    const xform mid = XformBlend(a, b, float4{0.5f, 0.5f, 0.5f, 0.5f});
    ExpectNear4(mid.t, float4{1, 2, 0, 0}, 1e-6f, "t");
    ExpectNear4(mid.s, float4{2, 2, 2, 2}, 1e-6f, "s");
    // b's rotation is sign-aligned first: halfway to a quarter turn about z is an eighth turn.
    ExpectNear4(mid.q, float4{0, 0, 0.38268343f, 0.92387953f}, 1e-6f, "q");
    const xform w = XformWeight(b, float4{0.5f, 0.5f, 0.5f, 0.5f});
    ExpectNear4(w.t, float4{1, 2, 0, 0}, 1e-6f, "weighted t");
    ExpectNear4(w.s, float4{1, 1, 1, 1}, 0.0f, "weighted s");
    EXPECT_NEAR(Dot4(w.q, w.q), 1.0f, 1e-6f);
}

TEST(ValueArray, MasksOfTwoLayoutsCombineOverWhatBothHold)
{
    memory::KinetraAllocator allocator;
    ValueArrayConstant* wide = MakeValueConstant({{1, kFloatType}, {2, kFloatType}, {3, kPositionType}}, allocator);
    ValueArrayConstant* narrow = MakeValueConstant({{1, kFloatType}}, allocator);
    ValueArrayMask* into = CreateValueArrayMask(wide, allocator);
    ValueArrayMask* from = CreateValueArrayMask(narrow, allocator);
    ValueArrayMaskSet(*into, true);
    ValueArrayMaskSet(*from, false);
    // The narrow mask has no positions and one float: only that float clears.
    ValueArrayMaskAnd(*into, *from);
    EXPECT_FALSE(into->m_FloatValues.Get()[0]);
    EXPECT_TRUE(into->m_FloatValues.Get()[1]);
    EXPECT_TRUE(into->m_PositionValues.Get()[0]);
    DestroyValueArrayMask(from, allocator);
    DestroyValueArrayMask(into, allocator);
    DestroyValueArrayConstant(narrow, allocator);
    DestroyValueArrayConstant(wide, allocator);
}
