/*
 * Checks the script side of the layer's hit test: a native layer gets a scripting wrapper, and
 * HitTest is called through that wrapper twice, first while the native object lives and then after
 * its destruction, when the call must raise a script exception.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Text/GUI/GUIElement.h"
#include "ScriptAPI/GUILayer.h"
#include "ScriptAPI/Tests/ScriptAPITestEnvironment.h"

namespace SR = ScriptRuntime;

namespace
{
class GUILayerAPITest : public ::testing::Test
{
protected:
    void SetUp() override { ScriptAPITesting::InitializeModuleClassesForScriptAPI(); }
};
} // namespace

// The element search itself is the layer's; here: what the script call adds.
TEST_F(GUILayerAPITest, ALayerWithoutACameraHitsNothingAndADestroyedOneRaises)
{
    ::GUILayer& native = ScriptAPITesting::NewObject<::GUILayer>();
    SR::Ref<OrvexEngine::GUILayer> layer =
        SR::As<OrvexEngine::GUILayer>(SR::Ref<SR::Object>(GetOrCreateScriptingWrapper(&native)));
    ASSERT_TRUE(layer);
    EXPECT_FALSE(layer->HitTest(OrvexEngine::Vector3(1, 1, 0)));

    // The wrapper reference outlives this call, so the second HitTest goes through a wrapper whose
    // native object is gone.
    DestroyObjectWithChecks(&native);
    std::string raised = "no exception";
    try
    {
        layer->HitTest(OrvexEngine::Vector3(1, 1, 0));
    }
    catch (const SR::ScriptException& e)
    {
        raised = e.GetException()->GetClass().GetFullName();
    }
    EXPECT_EQ("System.NullReferenceException", raised);
}
