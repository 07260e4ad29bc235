/*
 * Looks up built-in resources by script type and path, with the scripting runtime and the engine
 * started first: an empty path throws a script exception, while an unknown name just gives null.
 */
#include <gtest/gtest.h>

#include "Host/ScriptRuntime/ManagedException.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Player/EngineStartup.h"
#include "Runtime/Player/Tests/PlayerTestFixture.h"

namespace
{
TEST(BuiltinResourceForScriptsTest, EmptyPathRaisesAndAnUnknownResourceIsNull)
{
    InitScriptingRuntime("", {});
    PlayerTests::StartEngineOnce();
    ScriptingObjectPtr textAsset =
        ScriptingClassGetSystemType(ScriptingClassFromName("OrvexEngine.dll", "OrvexEngine", "TextAsset"));
    // Both lookups below need this type.
    ASSERT_NE(nullptr, textAsset);
    EXPECT_THROW(GetBuiltinResourceOfScriptType(textAsset, ""), ScriptRuntime::ScriptException);
    EXPECT_EQ(nullptr, GetBuiltinResourceOfScriptType(textAsset, "Nothing.txt"));
}
} // namespace
