/*
 * Checks the animation binding that lets a float curve switch a script behaviour's enabled flag.
 * The tests first drive the binding object directly, for value conversion and for the path it
 * accepts, and then take the route through the binding cache: find the registration, make a
 * GenericBinding from the path, bind it to a behaviour and write through the resulting
 * GenericBoundCurve. That record carries both the target object and the binding to call, so it
 * must be filled before a value is read or written through it.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Runtime/Core/BaseClasses/ClassIDs.h"
#include "Runtime/Mono/MonoBehaviourPropertyBinding.h"
#include "Runtime/Mono/Tests/BehaviourTestSupport.h"
#include "Runtime/TestSupport/Scripts/TestScriptBehaviour.h"

using namespace BehaviourTesting;

namespace
{
using BehAnimated = TestSupport::TestBehaviour;
} // namespace

using MonoBehaviourPropertyBindingTest = BehaviourTest;

TEST_F(MonoBehaviourPropertyBindingTest, CurveValueSwitchesTheEnabledFlag)
{
    MonoBehaviour& behaviour = Spawn(BehAnimated::StaticClass());
    const MonoBehaviourPropertyBinding& binding = GetMonoBehaviourPropertyBinding();
    GenericBoundCurve bound;
    bound.targetObject = &behaviour;
    struct Case
    {
        float value;
        bool enabled;
    };
    // The values lie on both sides of a small threshold around zero: 0.0005 and -0.0005 count as
    // off, while 0.002 and -1.0 count as on, so the sign does not matter. Reading back gives
    // exactly 1 or 0, not the value written: 0.5 comes back as 1.
    for (const Case& c : {Case{0.5f, true}, Case{0.0005f, false}, Case{-1.0f, true}, Case{0.0f, false},
                          Case{-0.0005f, false}, Case{0.002f, true}})
    {
        SCOPED_TRACE(c.value);
        binding.WriteFloat(bound, c.value);
        EXPECT_EQ(c.enabled, behaviour.GetEnabled());
        EXPECT_EQ(c.enabled ? 1.0f : 0.0f, binding.ReadFloat(bound));
    }
    // A default record has no target object. Writing through it must simply do nothing, and
    // reading must give 0.
    GenericBoundCurve nothing;
    binding.WriteFloat(nothing, 1.0f);
    EXPECT_EQ(0.0f, binding.ReadFloat(nothing)) << "an unbound curve read a value";
}

TEST(MonoBehaviourPropertyBinding, BindsOnlyTheExactEnabledValueCurve)
{
    const MonoBehaviourPropertyBinding& binding = GetMonoBehaviourPropertyBinding();
    GenericBinding out;
    EXPECT_TRUE(binding.MakeBinding("m_Enabled", false, out));
    EXPECT_EQ(MonoBehaviourPropertyBinding::kCustomBindingType, out.customType);
    EXPECT_EQ(ClassID(MonoBehaviour), out.classID);
    GenericBinding other;
    EXPECT_FALSE(binding.MakeBinding("m_enabled", false, other)) << "letter case must matter";
    EXPECT_FALSE(binding.MakeBinding("m_Enabled", true, other)) << "an object-reference curve bound";
    EXPECT_EQ(0, binding.ReadReference(GenericBoundCurve()));
    EXPECT_EQ("", binding.AttributeToPropertyPath(GenericBoundCurve()));
}

// What the animation system does with a clip's "m_Enabled" curve on a script
// behaviour: find the binding registered for the class, bind the curve (a
// flag, not a float), then drive the behaviour through the bound record.
TEST_F(MonoBehaviourPropertyBindingTest, EnabledCurveBindsThroughTheCacheAsAFlagAndDrivesTheBehaviour)
{
    MonoBehaviour& behaviour = Spawn(BehAnimated::StaticClass());
    AnimationBindingCache& cache = GetAnimationBindingCache();
    const auto& registered = cache.GetRegistrations();
    // A registration is a pair of class and custom binding type, and both halves must match for
    // the search below to find it.
    const std::pair<int, int> entry(ClassID(MonoBehaviour), MonoBehaviourPropertyBinding::kCustomBindingType);
    EXPECT_NE(registered.end(), std::find(registered.begin(), registered.end(), entry))
        << "the class registration did not enter the binding";

    IAnimationBinding* custom = cache.GetCustomBinding(MonoBehaviourPropertyBinding::kCustomBindingType);
    ASSERT_NE(nullptr, custom);
    GenericBinding curve;
    ASSERT_TRUE(custom->MakeBinding("m_Enabled", false, curve));
    IAnimationBinding* found = cache.GetCustomBinding(curve.customType);
    ASSERT_EQ(custom, found);
    GenericBoundCurve bound;
    EXPECT_EQ(kBindBoolValue, found->Bind(&behaviour, curve, bound));
    // The number itself is pinned here, so renumbering the constant fails this test even though
    // the comparison by name above would still hold.
    EXPECT_EQ(100001, kBindBoolValue);
    EXPECT_NE(kBindFloatValue, bound.boundType) << "the enabled flag bound as a float";
    // This stops the test on failure, because the steps below call through bound.customBinding.
    ASSERT_EQ(found, bound.customBinding);

    // The behaviour must start out enabled, or the first write of 0 would not show a change.
    ASSERT_TRUE(behaviour.GetEnabled());
    bound.customBinding->WriteFloat(bound, 0.0f);
    EXPECT_FALSE(behaviour.GetEnabled());
    EXPECT_EQ(0.0f, bound.customBinding->ReadFloat(bound));
    bound.customBinding->WriteFloat(bound, 1.0f);
    EXPECT_TRUE(behaviour.GetEnabled());
    EXPECT_EQ(1.0f, bound.customBinding->ReadFloat(bound));
}
