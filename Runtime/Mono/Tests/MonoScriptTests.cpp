/*
 * Checks a script asset's life: naming its class, resolving it, sharing a per-class cache, being
 * written and read, and being found again when made at run time. The usual path is to set the
 * names with Init, then trigger resolution through ResolveClass or an awake call, and read back
 * the class and kind. Init by itself leaves an already resolved class in place, so a change of
 * names takes effect only at the next resolution. The cache registry and the set of run-time
 * scripts belong to the manager and are shared between tests, so the tests delete the scripts they
 * make.
 */
#include <gtest/gtest.h>

#include "Host/ScriptRuntime/ScriptRuntime.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/Tests/ScriptObjectsTestSupport.h"

using namespace ScriptObjectsTests;

namespace ScriptAssetTestClasses
{
// Plain script classes: enough for the lookup, not behaviours.
class Lookout : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(Lookout, ScriptRuntime::Object)
};
class Spotter : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(Spotter, ScriptRuntime::Object)
};
// One class has a namespace and the other has none, so a lookup that ignored the namespace would
// give a different answer: "" with "Lookout" must find nothing.
ORVEX_SCRIPT_CLASS(Lookout, "Assembly-CSharp.dll", "Game.Logic", "Lookout") {}
ORVEX_SCRIPT_CLASS(Spotter, "Assembly-CSharp.dll", "", "Spotter") {}
} // namespace ScriptAssetTestClasses

namespace
{
using ScriptAssetTestClasses::Lookout;
using ScriptAssetTestClasses::Spotter;

class MonoScriptTest : public ::testing::Test
{
protected:
    // Runs before every test of the fixture, so the call has to tolerate being repeated in one
    // process.
    void SetUp() override { InitializeScriptingForTests(); }
    // The fixture keeps no record of the script; the calling test must pass it to DeleteObjectNow.
    MonoScript& NewScript() { return *NewObject<MonoScript>(); }
};

TEST_F(MonoScriptTest, RegistersUnderTextAssetWithEmptyDefaults)
{
    // The class ids are written as numbers, so renumbering the class or changing its base makes
    // this test fail.
    const Object::RTTI* rtti = Object::ClassIDToRTTI(115);
    ASSERT_NE(nullptr, rtti);
    EXPECT_EQ("MonoScript", rtti->className);
    EXPECT_EQ(49, Object::GetSuperClassID(115));
    MonoScript& script = NewScript();
    EXPECT_EQ(0, script.GetExecutionOrder());
    EXPECT_EQ(0u, script.GetPropertiesHash());
    EXPECT_EQ("", script.GetClassName());
    EXPECT_FALSE(script.IsEditorScript());
    EXPECT_EQ(nullptr, script.GetClass());
    EXPECT_EQ(-1, script.GetScriptKind()) << "no cache yet must read as kind -1";
    EXPECT_TRUE(script.SkipReferencesInAssetGC());
    DeleteObjectNow(&script);
}

TEST_F(MonoScriptTest, FullClassNameJoinsNamespaceWithDot)
{
    struct Case
    {
        const char* nameSpace;
        const char* className;
        const char* expected;
    };
    // The dot goes in only when there is a namespace: "" with "Player" gives "Player", not
    // ".Player". A namespace that contains dots is kept whole.
    const Case cases[] = {
        {"", "Player", "Player"},
        {"Game.Logic", "Player", "Game.Logic.Player"},
        {"Game", "Player", "Game.Player"},
    };
    for (const Case& c : cases)
    {
        MonoScript& script = NewScript();
        // Init takes the text, the class name, the namespace, the assembly and the editor flag.
        // The class comes before the namespace, the reverse of the table's column order; both are
        // strings, so a swap would still compile.
        script.Init("", c.className, c.nameSpace, "Assembly-CSharp.dll", false);
        EXPECT_EQ(c.expected, script.GetScriptFullClassName());
        EXPECT_EQ(c.className, script.GetScriptClassName()) << "TextAsset query must name the class";
        DeleteObjectNow(&script);
    }
}

TEST_F(MonoScriptTest, ResolvesClassByNamespaceAndNameIgnoringAssembly)
{
    struct Case
    {
        const char* nameSpace;
        const char* className;
        const char* assembly;
        ScriptingClassPtr expected;
    };
    // The second and third rows carry a foreign and an empty assembly name and must still resolve.
    // The last two fail on the namespace and on the class name.
    const Case cases[] = {
        {"Game.Logic", "Lookout", "Assembly-CSharp.dll", &Lookout::StaticClass()},
        {"Game.Logic", "Lookout", "SomethingElse.dll", &Lookout::StaticClass()},
        {"", "Spotter", "", &Spotter::StaticClass()},
        {"", "Lookout", "Assembly-CSharp.dll", nullptr}, // wrong namespace
        {"Game.Logic", "NoSuchClass", "Assembly-CSharp.dll", nullptr},
    };
    for (const Case& c : cases)
    {
        MonoScript& script = NewScript();
        script.Init("", c.className, c.nameSpace, c.assembly, false);
        // This call does the resolving; Init has only stored the names.
        script.AwakeAfterLoad(kDidLoadFromDisk);
        EXPECT_EQ(c.expected, script.GetClass()) << c.nameSpace << "." << c.className;
        // A missing class still gets a cache, so its kind is -7 and not the -1 of a script that
        // was never resolved. A class that was found but is no behaviour reads as -2.
        if (c.expected == nullptr)
            EXPECT_EQ(-7, script.GetScriptKind()) << "a class found nowhere must give a missing-script cache";
        else
            EXPECT_EQ(-2, script.GetScriptKind()) << "a plain class derives from no script base";
        DeleteObjectNow(&script);
    }
}

TEST_F(MonoScriptTest, ThreadedLoadResolvesOnceOnTheLoadingThread)
{
    MonoScript& script = NewScript();
    script.Init("", "Lookout", "Game.Logic", "Assembly-CSharp.dll", false);
    // Resolves straight away, before any main-thread awake, so the class can be checked on the
    // next line.
    script.AwakeOnLoadingThread();
    ASSERT_EQ(&Lookout::StaticClass(), script.GetClass());
    // A second resolution would now pick the other class.
    script.Init("", "Spotter", "", "Assembly-CSharp.dll", false);
    // With this mode the awake must keep the class found by the loading step. The names now say
    // Spotter, so a fresh lookup would show up as a changed class.
    script.AwakeAfterLoad(kDidLoadThreaded);
    EXPECT_EQ(&Lookout::StaticClass(), script.GetClass()) << "resolved again on the main thread after a threaded load";
    script.AwakeAfterLoad(kDidLoadFromDisk);
    EXPECT_EQ(&Spotter::StaticClass(), script.GetClass()) << "an on-demand load must resolve";
    DeleteObjectNow(&script);
}

TEST_F(MonoScriptTest, ScriptsOfOneClassShareOneCacheFreedWithTheLast)
{
    MonoScript& a = NewScript();
    MonoScript& b = NewScript();
    a.Init("", "Lookout", "Game.Logic", "", false);
    b.Init("", "Lookout", "Game.Logic", "", false);
    a.ResolveClass();
    b.ResolveClass();
    ASSERT_NE(nullptr, a.GetScriptCache());
    EXPECT_EQ(a.GetScriptCache(), b.GetScriptCache());
    // Two scripts plus the registry make 3. Deleting the first script brings it to 2.
    EXPECT_EQ(3, a.GetScriptCache()->GetRefCount()) << "two owners and the registry";
    // The key is copied out now because the cache is gone by the time it is looked up at the end.
    const uint32_t key = a.GetScriptCache()->GetKeyHash();
    DeleteObjectNow(&a);
    EXPECT_EQ(2, b.GetScriptCache()->GetRefCount());
    DeleteObjectNow(&b);
    // The registry's own reference must not keep the cache alive once no script uses it.
    EXPECT_EQ(nullptr, GetMonoManager().FindMethodCache(key)) << "cache kept after its last script went";
}

TEST_F(MonoScriptTest, WritesNamedFieldsWithoutTheText)
{
    MonoScript& script = NewScript();
    script.SetName("Mover");
    script.Init("source text is not stored", "Mover", "Game.Logic", "Assembly-CSharp.dll", true);
    script.SetExecutionOrder(-5);
    const std::vector<uint8_t> written = WriteObjectBytes(script);
    // The order is object name, execution order, properties hash, class name, namespace, assembly,
    // then the editor flag as one byte. The first "Mover" is the object's name and the second the
    // class name. The source text has no place in the stream, so it reads back empty.
    const std::vector<uint8_t> expected =
        Bytes().Str("Mover").I32(-5).I32(0).Str("Mover").Str("Game.Logic").Str("Assembly-CSharp.dll").U8(1).data;
    EXPECT_EQ(expected, written);

    MonoScript& read = NewScript();
    EXPECT_TRUE(ReadObjectBytes(read, written));
    EXPECT_STREQ("Mover", read.GetName());
    EXPECT_EQ(-5, read.GetExecutionOrder());
    EXPECT_EQ("Mover", read.GetClassName());
    EXPECT_EQ("Game.Logic", read.GetNameSpace());
    EXPECT_EQ("Assembly-CSharp.dll", read.GetAssemblyName());
    EXPECT_TRUE(read.IsEditorScript());
    EXPECT_EQ("", read.GetScriptText());
    DeleteObjectNow(&read);
    DeleteObjectNow(&script);
}

TEST_F(MonoScriptTest, TypeTreeIsVersionFourWithSixFields)
{
    MonoScript& script = NewScript();
    TypeTree root;
    BuildTypeTree(script, root);
    EXPECT_EQ("MonoScript", root.m_Type);
    EXPECT_EQ(4, root.m_Version);
    struct Field
    {
        const char* name;
        const char* type;
        int byteSize;
    };
    // The name comes first and six more fields follow, in the order in which they are written. A
    // size of -1 stands for the strings, whose length varies.
    const Field fields[] = {
        {"m_Name", "string", -1},        {"m_ExecutionOrder", "int", 4}, {"m_PropertiesHash", "unsigned int", 4},
        {"m_ClassName", "string", -1},   {"m_Namespace", "string", -1},  {"m_AssemblyName", "string", -1},
        {"m_IsEditorScript", "bool", 1},
    };
    // Must stop the test on a mismatch, since the loop indexes the children by the table's length.
    ASSERT_EQ(std::size(fields), root.m_Children.size());
    for (size_t i = 0; i < std::size(fields); i++)
    {
        EXPECT_EQ(fields[i].name, root.m_Children[i]->m_Name);
        EXPECT_EQ(fields[i].type, root.m_Children[i]->m_Type);
        EXPECT_EQ(fields[i].byteSize, root.m_Children[i]->m_ByteSize) << fields[i].name;
    }
    EXPECT_EQ(0u, root.m_Children.back()->m_MetaFlag & kAlignBytesFlag) << "no padding after the editor flag";
    DeleteObjectNow(&script);
}

TEST_F(MonoScriptTest, RuntimeScriptFromClassIsFoundByClassAndName)
{
    MonoScript* script = CreateMonoScriptForClass(&Lookout::StaticClass());
    ASSERT_NE(nullptr, script);
    EXPECT_EQ("Lookout", script->GetClassName());
    EXPECT_EQ("Game.Logic", script->GetNameSpace());
    EXPECT_EQ("Assembly-CSharp.dll", script->GetAssemblyName());
    EXPECT_EQ("", script->GetScriptText());
    // Scripts made at run time get negative instance ids.
    EXPECT_LT(script->GetInstanceID(), 0);
    EXPECT_EQ(&Lookout::StaticClass(), script->GetClass()) << "creation must resolve the class";

    EXPECT_EQ(script, FindRuntimeScriptByClass(&Lookout::StaticClass()));
    EXPECT_EQ(script, FindRuntimeScriptByClassName("Lookout"));
    EXPECT_EQ(nullptr, FindRuntimeScriptByClass(nullptr));
    EXPECT_EQ(nullptr, FindRuntimeScriptByClassName("Game.Logic.Lookout")) << "the name lookup uses the simple name";
    // The existing script has to come back, as a class would otherwise gain another script with
    // every call.
    EXPECT_EQ(script, FindOrCreateRuntimeScriptForClass(&Lookout::StaticClass())) << "a second script was created";
    DeleteObjectNow(script);
}

TEST_F(MonoScriptTest, LookupWalksIdsUpwardAndDropsDestroyedScripts)
{
    MonoScript* first = CreateMonoScriptForClass(&Spotter::StaticClass());
    MonoScript* second = CreateMonoScriptForClass(&Spotter::StaticClass());
    // Ids count downward, so the newer script has the lower one. A walk from the lowest id upward
    // therefore meets the newest script first.
    ASSERT_LT(second->GetInstanceID(), first->GetInstanceID());
    EXPECT_EQ(second, FindRuntimeScriptByClassName("Spotter")) << "the lowest instance id comes first";
    // The set may hold scripts from elsewhere, so the test compares sizes before and after and
    // expects no fixed number.
    const size_t before = GetMonoManager().GetRuntimeScripts().size();
    // Read before the delete, as the id cannot be asked of a destroyed script.
    const int secondID = second->GetInstanceID();
    DeleteObjectNow(second);
    // The lookup has to pass over the destroyed script and reach the older one. Keep it ahead of
    // the two checks on the set, which look at what remains after a lookup.
    EXPECT_EQ(first, FindRuntimeScriptByClass(&Spotter::StaticClass()));
    EXPECT_EQ(before - 1, GetMonoManager().GetRuntimeScripts().size());
    EXPECT_EQ(0u, GetMonoManager().GetRuntimeScripts().count(secondID)) << "gone script kept in the set";
    DeleteObjectNow(first);
}
} // namespace
