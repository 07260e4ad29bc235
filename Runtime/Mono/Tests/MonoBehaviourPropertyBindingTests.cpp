#include <gtest/gtest.h>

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
    struct Case
    {
        float value;
        bool enabled;
    };
    for (const Case& c : {Case{0.5f, true}, Case{0.0005f, false}, Case{-1.0f, true}, Case{0.0f, false},
                          Case{-0.0005f, false}, Case{0.002f, true}})
    {
        SCOPED_TRACE(c.value);
        binding.SetFloatValue(&behaviour, c.value);
        EXPECT_EQ(c.enabled, behaviour.GetEnabled());
        EXPECT_EQ(c.enabled ? 1.0f : 0.0f, binding.GetFloatValue(&behaviour));
    }
}

TEST(MonoBehaviourPropertyBinding, BindsOnlyTheExactEnabledFloatCurve)
{
    const MonoBehaviourPropertyBinding& binding = GetMonoBehaviourPropertyBinding();
    EXPECT_TRUE(binding.GenerateBinding("m_Enabled", false));
    EXPECT_FALSE(binding.GenerateBinding("m_enabled", false));
    EXPECT_FALSE(binding.GenerateBinding("m_Enabled", true));
    EXPECT_EQ(100001, binding.BindValue(nullptr));
    EXPECT_EQ(0, binding.GetPPtrValue(nullptr));
    EXPECT_EQ("", binding.CurveAttributeToSerializedPath());
}
