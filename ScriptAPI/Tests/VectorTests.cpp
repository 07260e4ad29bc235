/*
 * Checks the script-facing vector and color structs, calling the C++ members directly and also
 * running some of the same operations through the script runtime's reflection. Direct results are
 * mostly compared as raw float bits, so a wrong sign of zero or a last-bit rounding difference
 * fails. A reflected call goes from method lookup to an array of argument pointers, then to the
 * exception check, and only then to unboxing the result. Tables of cases put values exactly on a
 * boundary and one float step beside it.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <utility>
#include <string>

#include "Host/ScriptRuntime/ScriptRuntime.h"
#include "ScriptAPI/ColorTypes.h"
#include "ScriptAPI/MathTypes.h"

namespace VectorTestsCpp
{

namespace SR = ScriptRuntime;
using namespace OrvexEngine;

namespace
{
// Unequal to itself under ==, so results that may hold it are checked through their bits or
// std::isnan.
const float kVectorTestsNaN = std::numeric_limits<float>::quiet_NaN();

// SetUp runs before each test, so Initialize is called many times in one process and has to
// tolerate that.
class VectorTest : public ::testing::Test
{
protected:
    void SetUp() override { SR::Initialize(); }
};

// Tells 0.0f from -0.0f and lets a NaN match a NaN of the same pattern; float == does neither. For
// example 1.0f gives 0x3F800000.
uint32_t VectorTestsBits(float f)
{
    return std::bit_cast<uint32_t>(f);
}

// Vector3's own == would hide small errors behind its tolerance, so each component is compared by
// bits. The checks are non-fatal: a failure still reports the other components.
void ExpectSameBits(Vector3 actual, Vector3 expected)
{
    EXPECT_EQ(VectorTestsBits(actual.x), VectorTestsBits(expected.x));
    EXPECT_EQ(VectorTestsBits(actual.y), VectorTestsBits(expected.y));
    EXPECT_EQ(VectorTestsBits(actual.z), VectorTestsBits(expected.z));
}

// Throws instead of returning null, so a missing method fails the test with its name rather than
// crashing on a null reference. Lookup is by name and parameter count alone; overloads sharing
// both, such as op_Multiply, need another way to be told apart.
const SR::Method& VectorTestsMethodOf(const SR::Class& klass, const char* name, int params)
{
    const SR::Method* method = klass.FindMethod(name, params);
    if (method == nullptr)
        throw std::logic_error(std::string("no script method ") + name);
    return *method;
}

// Runs a script method and returns the managed exception's class and message, if any.
struct VectorTestsOutcome
{
    // A value type comes back boxed; unbox it only after checking that exception is empty.
    SR::Ref<SR::Object> result;
    SR::Ref<SR::Exception> exception;
};
// The target is the boxed receiver, or null for a static method. Each args slot holds the address
// of a value-type argument, or the object pointer itself for a reference argument; args may be
// null when the method takes none.
VectorTestsOutcome Call(const SR::Method& method, SR::Object* target, void* const* args)
{
    VectorTestsOutcome outcome;
    // A managed throw is stored through the last pointer, so callers test for it as data.
    outcome.result = SR::Invoke(method, target, args, &outcome.exception);
    return outcome;
}
} // namespace

TEST_F(VectorTest, ConstantsHaveTheirExactBitPatterns)
{
    EXPECT_EQ(VectorTestsBits(Vector3::kEpsilon), 0x3727C5ACu);
    EXPECT_EQ(VectorTestsBits(kVectorEqualityTolerance), 0x2EDBE6FEu);
    // The tolerance is the epsilon squared in single precision.
    EXPECT_EQ(VectorTestsBits(Vector3::kEpsilon * Vector3::kEpsilon), 0x2EDBE6FEu);
    // Scripts read the constant through the reflected static field, so its storage must hold the
    // same bits as the C++ constant.
    const SR::Field* field = Vector3::StaticClass().GetField("kEpsilon");
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->IsStatic());
    EXPECT_EQ(VectorTestsBits(*static_cast<float*>(field->staticAddress)), 0x3727C5ACu);
}

TEST_F(VectorTest, EqualityIsDecidedBySquaredDistanceAgainstTheTolerance)
{
    // The largest float below epsilon: its square falls under the tolerance, while epsilon's own
    // square equals it.
    const float justBelowEpsilon = std::nextafter(Vector3::kEpsilon, 0.0f);
    // The first two rows bracket the tolerance of about 1e-10: 3.000001f is about 9.5e-7 from 3,
    // squared about 9e-13, so equal; 3.00002f is about 2e-5 away, squared about 4e-10, so unequal.
    struct Case
    {
        Vector3 a, b;
        // Two columns, because != is not the negation of ==. A NaN distance, which infinity minus
        // infinity also gives, fails both comparisons.
        bool equal, unequal;
    } cases[] = {
        {{1, 2, 3}, {1, 2, 3.000001f}, true, false},
        {{1, 2, 3}, {1, 2, 3.00002f}, false, true},
        // Squared distance exactly the tolerance: not below it, so unequal.
        {{0, 0, 0}, {Vector3::kEpsilon, 0, 0}, false, true},
        {{0, 0, 0}, {justBelowEpsilon, 0, 0}, true, false},
        // The sum counts: each component alone would pass.
        {{0, 0, 0}, {justBelowEpsilon, justBelowEpsilon, 0}, false, true},
        {{0, 0, 0}, {-0.0f, 0, 0}, true, false},
        {{kVectorTestsNaN, 0, 0}, {kVectorTestsNaN, 0, 0}, false, false},
        {{1, 2, 3}, {1, kVectorTestsNaN, 3}, false, false},
        {{std::numeric_limits<float>::infinity(), 0, 0}, {std::numeric_limits<float>::infinity(), 0, 0}, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.b.x << ", " << c.b.y << ", " << c.b.z);
        EXPECT_EQ(c.a == c.b, c.equal);
        EXPECT_EQ(c.a != c.b, c.unequal);
        // The op_ functions are the named forms of the operators and must agree with them on every
        // row, NaN included.
        EXPECT_EQ(Vector3::op_Equality(c.a, c.b), c.equal);
        EXPECT_EQ(Vector3::op_Inequality(c.a, c.b), c.unequal);
    }
}

// The difference sits in the last component, so a comparison that skipped w or alpha would fail
// here.
TEST_F(VectorTest, EveryVectorKindAndColorUsesTheSameBoundary)
{
    const float e = Vector3::kEpsilon;
    const float below = std::nextafter(e, 0.0f);
    EXPECT_FALSE(Vector2(0, 0) == Vector2(0, e));
    EXPECT_TRUE(Vector2(0, 0) == Vector2(0, below));
    EXPECT_TRUE(Vector2(0, 0) != Vector2(0, e));
    EXPECT_FALSE(Vector4(0, 0, 0, 0) == Vector4(0, 0, 0, e));
    EXPECT_TRUE(Vector4(0, 0, 0, 0) == Vector4(0, 0, 0, below));
    EXPECT_TRUE(Vector4(0, 0, 0, 0) != Vector4(0, 0, 0, e));
    EXPECT_FALSE(Color(0, 0, 0, 0) == Color(0, 0, 0, e));
    EXPECT_TRUE(Color(0, 0, 0, 0) == Color(0, 0, 0, below));
    EXPECT_TRUE(Color(0, 0, 0, 0) != Color(0, 0, 0, e));
    const Vector4 nan(kVectorTestsNaN, 0, 0, 0);
    EXPECT_FALSE(nan == nan);
    EXPECT_FALSE(nan != nan);
}

// Equals has no tolerance and requires the same boxed type. 1e-30f against 0 fails although ==
// would accept it, and a Color never equals a Vector4 with the same four numbers.
TEST_F(VectorTest, EqualsComparesExactComponentsOfTheSameBoxedType)
{
    const Vector3 v(1, kVectorTestsNaN, 0.0f);
    EXPECT_TRUE(v.Equals(SR::Box(Vector3(1, kVectorTestsNaN, -0.0f)))); // NaN equals NaN, 0 equals -0
    EXPECT_FALSE(v.Equals(SR::Box(Vector3(1, kVectorTestsNaN, 1e-30f))));
    EXPECT_FALSE(v.Equals(SR::Box(Vector4(1, kVectorTestsNaN, 0, 0))));
    EXPECT_FALSE(v.Equals(nullptr));
    EXPECT_FALSE(Vector2(1, 2).Equals(SR::Box(Vector3(1, 2, 0))));
    EXPECT_TRUE(Vector2(1, 2).Equals(SR::Box(Vector2(1, 2))));
    EXPECT_TRUE(Vector4(1, 2, 3, kVectorTestsNaN).Equals(SR::Box(Vector4(1, 2, 3, kVectorTestsNaN))));
    // 4.0000005f rounds to the next float above 4, so a single step is enough to make Equals
    // false.
    EXPECT_FALSE(Vector4(1, 2, 3, 4).Equals(SR::Box(Vector4(1, 2, 3, 4.0000005f))));
    EXPECT_FALSE(Vector4(1, 2, 3, 4).Equals(SR::Box(Color(1, 2, 3, 4))));

    // The script's Equals sees the boxed receiver the same way.
    SR::Ref<SR::Object> box = SR::Box(v);
    SR::Ref<SR::Object> same = SR::Box(Vector3(1, kVectorTestsNaN, 0));
    // The parameter is an object, so the slot takes the object pointer, not the address of a
    // pointer. The Ref named same keeps it alive during the call.
    void* args[] = {same.Get()};
    VectorTestsOutcome outcome = Call(VectorTestsMethodOf(Vector3::StaticClass(), "Equals", 1), box.Get(), args);
    ASSERT_FALSE(outcome.exception);
    EXPECT_TRUE(SR::Unbox<bool>(outcome.result));
}

TEST_F(VectorTest, HashesMixComponentBitsWithArithmeticShifts)
{
    // h(-1) = 0xBF800000 is negative: the right shifts must keep the sign.
    EXPECT_EQ(static_cast<uint32_t>(Vector3(1, 2, 3).GetHashCode()), 0x3F800000u ^ 0x00000000u ^ 0x10100000u);
    // The hash is x ^ (y << 2) ^ (z >> 2) on the component bits. 0xBF800000 >> 2 with the sign
    // kept is 0xEFE00000; a logical shift would give 0x2FE00000.
    EXPECT_EQ(static_cast<uint32_t>(Vector3(0, 0, -1).GetHashCode()), 0xEFE00000u);
    EXPECT_EQ(static_cast<uint32_t>(Vector2(0, -1).GetHashCode()), 0xFE000000u);
    EXPECT_EQ(static_cast<uint32_t>(Vector2(-1, 0).GetHashCode()), 0xBF800000u);
    // Vector4 shifts w right by one: 0xC0000000 becomes 0xE0000000. With the same -2 in z the
    // shift is two, giving 0xF0000000.
    EXPECT_EQ(static_cast<uint32_t>(Vector4(0, 0, 0, -2).GetHashCode()), 0xE0000000u);
    EXPECT_EQ(static_cast<uint32_t>(Vector4(0, 0, -2, 0).GetHashCode()), 0xF0000000u);
    EXPECT_EQ(Color(0.25f, -3, 7, -2).GetHashCode(), Vector4(0.25f, -3, 7, -2).GetHashCode());
}

// A NaN length is not above epsilon either, so a vector holding NaN normalizes to zero instead of
// spreading the NaN.
TEST_F(VectorTest, NormalizeGivesZeroUnlessTheLengthIsAboveEpsilon)
{
    const float e = Vector3::kEpsilon;
    struct Case
    {
        // Expected values are written as divisions such as 3.0f / 5.0f because the bits must
        // match; multiplying by a rounded reciprocal could differ in the last bit.
        Vector3 value, expected;
    } cases[] = {
        {{0, 0, 1e-6f}, {0, 0, 0}},
        {{0, 0, 2}, {0, 0, 1}},
        {{3, 4, 0}, {3.0f / 5.0f, 4.0f / 5.0f, 0}},
        {{e, 0, 0}, {0, 0, 0}}, // exactly epsilon: the test is strict
        {{std::nextafter(e, 1.0f), 0, 0}, {1, 0, 0}},
        {{kVectorTestsNaN, 1, 0}, {0, 0, 0}},
        {{0, -7, 0}, {0, -1, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.value.x << ", " << c.value.y << ", " << c.value.z);
        ExpectSameBits(Vector3::Normalize(c.value), c.expected);
        const Vector3 receiver = c.value;
        ExpectSameBits(receiver.get_normalized(), c.expected);
        EXPECT_EQ(VectorTestsBits(receiver.x), VectorTestsBits(c.value.x)); // normalized leaves the receiver alone
        // The member form writes to its receiver, so it gets a copy and the table row stays
        // intact.
        Vector3 inPlace = c.value;
        inPlace.Normalize();
        ExpectSameBits(inPlace, c.expected);
    }
}

TEST_F(VectorTest, NormalizeThroughTheScriptChangesTheBoxedReceiver)
{
    SR::Ref<SR::Object> box = SR::Box(Vector3(0, 0, 2));
    const SR::Class& klass = Vector3::StaticClass();
    // Normalize exists as an instance method without parameters and as a static one with a
    // parameter. The search option states which kind is wanted.
    const SR::Method* inPlace = klass.FindMethod("Normalize", 0, SR::SearchOptions::InstanceOnly);
    ASSERT_NE(inPlace, nullptr);
    VectorTestsOutcome outcome = Call(*inPlace, box.Get(), nullptr);
    ASSERT_FALSE(outcome.exception);
    // The result is read from the box itself: the call has to write into the boxed storage, not
    // into a copy.
    ExpectSameBits(SR::Unbox<Vector3>(box), Vector3(0, 0, 1));

    Vector3 argument(0, 5, 0);
    void* args[] = {&argument};
    const SR::Method* byValue = klass.FindMethod("Normalize", 1, SR::SearchOptions::StaticOnly);
    ASSERT_NE(byValue, nullptr);
    outcome = Call(*byValue, nullptr, args);
    ASSERT_FALSE(outcome.exception);
    ExpectSameBits(SR::Unbox<Vector3>(outcome.result), Vector3(0, 1, 0));
}

TEST_F(VectorTest, LerpClampsTAndInterpolatesPerComponent)
{
    // At t = 0.25 the result is 1 + 2 * 0.25 = 1.5, -2 + 4 * 0.25 = -1 and 10 - 20 * 0.25 = 5. A t
    // of 2 or -1 clamps to an end point.
    const Vector3 from(1, -2, 10), to(3, 2, -10);
    struct Case
    {
        float t;
        Vector3 expected;
    } cases[] = {
        {2.0f, to}, {-1.0f, from}, {0.0f, from}, {1.0f, to}, {0.5f, {2, 0, 0}}, {0.25f, {1.5f, -1, 5}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.t);
        ExpectSameBits(Vector3::Lerp(from, to, c.t), c.expected);
    }
}

TEST_F(VectorTest, MinAndMaxTakeTheRightOperandOnNaN)
{
    // A comparison with NaN is false, and then the right operand is taken. In y, NaN against 3
    // gives 3; in z, 5 against NaN gives NaN. Swapping the operands would change both.
    const Vector3 l(1, kVectorTestsNaN, 5), r(2, 3, kVectorTestsNaN);
    const Vector3 min = Vector3::Min(l, r), max = Vector3::Max(l, r);
    EXPECT_EQ(min.x, 1);
    EXPECT_EQ(min.y, 3);
    EXPECT_TRUE(std::isnan(min.z));
    EXPECT_EQ(max.x, 2);
    EXPECT_EQ(max.y, 3);
    EXPECT_TRUE(std::isnan(max.z));
}

TEST_F(VectorTest, ArithmeticAndMeasures)
{
    ExpectSameBits(Vector3(1, 2, 3) + Vector3(0.5f, -2, 1), Vector3(1.5f, 0, 4));
    ExpectSameBits(Vector3(1, 2, 3) - Vector3(0.5f, -2, 1), Vector3(0.5f, 4, 2));
    // Negating 0 gives -0.0f, and the bit comparison would reject a plain 0, as 0 - 0 would
    // produce.
    ExpectSameBits(-Vector3(1, -2, 0), Vector3(-1, 2, -0.0f));
    ExpectSameBits(2.0f * Vector3(1, 2, 3), Vector3(2, 4, 6));
    ExpectSameBits(Vector3(1, 2, 3) * 2.0f, Vector3(2, 4, 6));
    // Division by zero follows float rules and yields infinities, not an exception.
    ExpectSameBits(Vector3(1, 2, 3) / 0.0f,
                   Vector3(std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
                           std::numeric_limits<float>::infinity()));
    EXPECT_EQ(Vector3::Dot(Vector3(1, 2, 3), Vector3(4, -5, 6)), 12.0f);
    // The measures use whole-number roots so that exact comparison holds: 4 + 9 + 36 = 49, root 7.
    EXPECT_EQ(Vector3(2, 3, 6).get_magnitude(), 7.0f);
    EXPECT_EQ(Vector3::SqrMagnitude(Vector3(2, 3, 6)), 49.0f);
    EXPECT_EQ(Vector3::Distance(Vector3(1, 1, 1), Vector3(3, 4, 7)), 7.0f);
    ExpectSameBits(Vector3(4, 5), Vector3(4, 5, 0));

    EXPECT_EQ(Vector2(3, 4).get_magnitude(), 5.0f);
    EXPECT_EQ(Vector2::Distance(Vector2(1, 1), Vector2(4, 5)), 5.0f);
    const Vector2 scaled = Vector2::Scale(Vector2(2, -3), Vector2(4, 0.5f));
    EXPECT_EQ(scaled.x, 8);
    EXPECT_EQ(scaled.y, -1.5f);
    const Vector2 down = Vector3(7, 8, 9); // z dropped
    EXPECT_EQ(down.x, 7);
    EXPECT_EQ(down.y, 8);
    ExpectSameBits(Vector3(Vector2(7, 8)), Vector3(7, 8, 0));
    const Vector2 quotient = (Vector2(1, 2) - Vector2(3, 6)) / 2.0f;
    EXPECT_EQ(quotient.x, -1);
    EXPECT_EQ(quotient.y, -2);

    EXPECT_EQ(Vector4::Dot(Vector4(1, 2, 3, 4), Vector4(4, 3, 2, 1)), 20.0f);
    EXPECT_EQ(Vector4(1, 2, 3, 4).get_sqrMagnitude(), 30.0f);
    const Vector4 v4 = (Vector4(4, 4, 4, 4) - Vector4(0, 2, 4, 6)) / 2.0f;
    EXPECT_EQ(v4.x, 2);
    EXPECT_EQ(v4.w, -1);
}

TEST_F(VectorTest, ScriptOperatorOverloadsKeepTheirOperandOrder)
{
    const SR::Class& klass = Vector3::StaticClass();
    Vector3 v(1, 2, 3);
    float d = 4;
    int overloads = 0;
    for (const SR::Method& method : klass.GetMethods())
    {
        if (method.GetName() != "op_Multiply")
            continue;
        ++overloads;
        // Both overloads share name and parameter count, so the class of the first parameter
        // decides which one this is.
        const bool vectorFirst = &method.GetParamType(0)->GetClass() == &klass;
        // The slots must follow the signature: a float's address where a Vector3 is expected would
        // be read as three floats.
        void* args[] = {vectorFirst ? static_cast<void*>(&v) : &d, vectorFirst ? static_cast<void*>(&d) : &v};
        VectorTestsOutcome outcome = Call(method, nullptr, args);
        ASSERT_FALSE(outcome.exception);
        ExpectSameBits(SR::Unbox<Vector3>(outcome.result), Vector3(4, 8, 12));
    }
    // Without this count the test would pass even if the loop had matched nothing.
    EXPECT_EQ(overloads, 2);

    // The two-argument constructor leaves z at 0 even on a used box.
    SR::Ref<SR::Object> box = SR::Box(Vector3(9, 9, 9));
    float x = 5, y = 6;
    void* ctorArgs[] = {&x, &y};
    VectorTestsOutcome outcome = Call(VectorTestsMethodOf(klass, ".ctor", 2), box.Get(), ctorArgs);
    ASSERT_FALSE(outcome.exception);
    ExpectSameBits(SR::Unbox<Vector3>(box), Vector3(5, 6, 0));
}

TEST_F(VectorTest, IndexerReachesEachComponentAndRejectsOthers)
{
    Vector4 v(1, 2, 3, 4);
    for (int32_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(v.get_Item(i), static_cast<float>(i + 1));
        v.set_Item(i, 10.0f * static_cast<float>(i));
    }
    EXPECT_EQ(v.x, 0);
    EXPECT_EQ(v.w, 30);

    // Indexes just past the end and just below zero, the nearest wrong values on either side.
    struct Case
    {
        const SR::Class* klass;
        int32_t index;
        const char* typeName;
    } cases[] = {
        {&Vector2::StaticClass(), 2, "Vector2"}, {&Vector2::StaticClass(), -1, "Vector2"},
        {&Vector3::StaticClass(), 3, "Vector3"}, {&Vector4::StaticClass(), -1, "Vector4"},
        {&Vector4::StaticClass(), 4, "Vector4"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.typeName << "[" << c.index << "]");
        const Vector4 original(1, 2, 3, 4); // wide enough for every kind
        SR::Ref<SR::Object> box = SR::Box(*c.klass, &original);
        int32_t index = c.index;
        float value = 99;
        void* getArgs[] = {&index};
        void* setArgs[] = {&index, &value};
        // Inside std::pair the arrays decay to void**, which gives both pairs the same type so
        // that they can share one list.
        for (auto [name, args] : {std::pair{"get_Item", getArgs}, std::pair{"set_Item", setArgs}})
        {
            // The getter takes the index alone, the setter the index and the value.
            VectorTestsOutcome outcome =
                Call(VectorTestsMethodOf(*c.klass, name, name[0] == 'g' ? 1 : 2), box.Get(), args);
            ASSERT_TRUE(outcome.exception) << name;
            // Compared by address: a class derived from IndexOutOfRangeException would not pass.
            EXPECT_EQ(&outcome.exception->GetClass(), &SR::IndexOutOfRangeException::StaticClass());
            const std::string message = outcome.exception->GetMessage();
            EXPECT_NE(message.find(c.typeName), std::string::npos) << message;
            EXPECT_NE(message.find("index"), std::string::npos) << message;
        }
        // The failed store changed nothing.
        EXPECT_EQ(std::memcmp(SR::UnboxAddress(box.Get()), &original, c.klass->GetLayout().valueSize), 0);
    }
}

TEST_F(VectorTest, ToStringTexts)
{
    // Without a format each component gets one decimal. Ties round away from zero, 1.25 to 1.3 and
    // -2.25 to -2.3, and a negative value that rounds to zero loses its sign.
    EXPECT_EQ(SR::ToUtf8(Vector2(1.25f, -0.04f).ToString()), "(1.3, 0.0)");
    EXPECT_EQ(SR::ToUtf8(Vector3(1, -2.25f, 1e6f).ToString()), "(1.0, -2.3, 1000000.0)");
    EXPECT_EQ(SR::ToUtf8(Vector4(0.05f, -0.05f, 9.96f, kVectorTestsNaN).ToString()), "(0.1, -0.1, 10.0, NaN)");
    EXPECT_EQ(SR::ToUtf8(Vector3(1, 2.5f, -3.125f).ToString(SR::String::FromUtf8("F3"))), "(1.000, 2.500, -3.125)");
    EXPECT_EQ(SR::ToUtf8(Vector3(1234.5f, 0.5f, 0).ToString(SR::String::FromUtf8("#,##0.#"))), "(1,234.5, 0.5, 0)");
    // No format is the general format.
    EXPECT_EQ(SR::ToUtf8(Vector3(0.1f, 1e-5f, 12345678).ToString(nullptr)), "(0.1, 1E-05, 1.234568E+07)");
}
} // namespace VectorTestsCpp
