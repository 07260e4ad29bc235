/*
 * Checks how the script manager turns an ordered list of assembly names into images, how class
 * lookups walk those images, which script class stands for an engine class id, and what the
 * manager serializes to. Tests that change the name list call LoadAssemblies before looking up a
 * class again, so the results follow the new order. The last test stands outside the fixture
 * because it needs a process whose script runtime has not started yet.
 */
#include <gtest/gtest.h>

#include "Runtime/Core/BaseClasses/ManagerContext.h"
#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/Tests/ScriptingTestFixture.h"
#include "Runtime/Serialize/CacheReader.h"
#include "Runtime/Serialize/CacheWriter.h"
#include "Runtime/Serialize/ObjectSerializationUtilities.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/TestSupport/TypeTreeMatcher.h"

using namespace ScriptingFacadeTests;

namespace
{
class MonoManagerTest : public ScriptingFixture
{
};

std::vector<uint8_t> WriteBytes(Object& object)
{
    std::vector<uint8_t> bytes;
    WriteObjectToVector(object, bytes);
    return bytes;
}

bool ReadBytes(Object& object, const std::vector<uint8_t>& bytes)
{
    return ReadObjectFromVector(object, bytes);
}

// Appends v as four bytes, lowest first, whatever the byte order of the host: 10 becomes 0A 00 00
// 00. The cast to unsigned makes the shifts plain bit moves for negative values too.
void PutI32(std::vector<uint8_t>& out, int32_t v)
{
    for (int i = 0; i < 4; i++)
        out.push_back(uint8_t(uint32_t(v) >> (8 * i)));
}
} // namespace

TEST_F(MonoManagerTest, CoreLibraryWinsThenAssembliesInNameOrder)
{
    // "System.String" exists in the core library and in the game module.
    EXPECT_EQ(&SR::String::StaticClass(), GetScriptingClass("mscorlib.dll", "System", "String"));
    EXPECT_EQ(&SharedInEngine::StaticClass(), GetScriptingClass(kTestGameModule, "", "Shared"))
        << "the assembly argument must not steer the search";

    // With the game module first, the lookup of "Shared" flips to SharedInGame although the engine
    // module is now the one named. The order of the list decides, not the argument.
    Manager().SetAssemblyNames({kTestGameModule, kTestEngineModule});
    Manager().LoadAssemblies();
    EXPECT_EQ(&SharedInGame::StaticClass(), GetScriptingClass(kTestEngineModule, "", "Shared"));
    EXPECT_EQ(nullptr, GetScriptingClass(kTestEngineModule, "", "NoSuchClass"));
}

TEST_F(MonoManagerTest, EmptyAndMissingAssembliesKeepTheirPlaces)
{
    // Neither of the first two names gives an image, yet they keep indices 0 and 1, so the game
    // image stays at 2. Closing the gaps would make an image's index differ from its place in the
    // name list.
    Manager().SetAssemblyNames({"", "Missing.dll", kTestGameModule});
    Manager().LoadAssemblies();
    ASSERT_EQ(3u, Manager().GetAssemblyCount());
    EXPECT_EQ(nullptr, Manager().GetAssemblyImage(0));
    EXPECT_EQ(nullptr, Manager().GetAssemblyImage(1));
    ScriptingImagePtr game = Manager().GetAssemblyImage(2);
    ASSERT_NE(nullptr, game);
    EXPECT_EQ(2u, Manager().GetAssemblyIndexFromImage(game));
    // The core library is not in the list, so its index is the all-ones value. Zero could not mean
    // "not found" because it is a real place.
    EXPECT_EQ(0xFFFFFFFFu, Manager().GetAssemblyIndexFromImage(ScriptingGetCoreLibraryImage()));
    EXPECT_EQ(&SharedInGame::StaticClass(), GetScriptingClass("", "", "Shared")) << "null images are skipped";
}

TEST_F(MonoManagerTest, EngineAssemblyLookupReportsOnlyWhenRequired)
{
    PreLogCapture logs;
    EXPECT_EQ(&Texture2D::StaticClass(), GetBuiltinScriptClass("Texture2D", false));
    // The game module is not the engine assembly.
    EXPECT_EQ(nullptr, GetScriptClassFromEngineAssembly("Node", "", true));
    EXPECT_EQ(0u, logs.Count());

    // With the last argument false a miss is logged as an error; with true, as above, it only
    // returns null. The same lookup runs twice to show that a repeated miss is reported again.
    const std::string message = "Mono Class Node couldn't be found! This might lead to random crashes later on!";
    EXPECT_EQ(nullptr, GetScriptClassFromEngineAssembly("Node", "", false));
    EXPECT_EQ(nullptr, GetScriptClassFromEngineAssembly("Node", "", false));
    ASSERT_EQ(2u, logs.Count()) << "one message per failed required lookup";
    EXPECT_EQ(message, logs.Entries()[0].message);
    EXPECT_EQ(unsigned(kError), logs.Entries()[0].mode);
}

TEST_F(MonoManagerTest, ObjectForClassIDTakesNearestBaseScriptClass)
{
    struct Case
    {
        int classID;
        const SR::Class* expected;
    };
    const Case cases[] = {
        {28, &Texture2D::StaticClass()},                      // its own class
        {23, &Renderer::StaticClass()},                       // MeshRenderer: only its base Renderer has one
        {ClassID(MonoManager), &EngineObject::StaticClass()}, // a manager: OrvexEngine.Object
        {227, &AudioOnlyStandIn::StaticClass()},              // found in OrvexEngine.Audio
    };
    for (const Case& c : cases)
    {
        ScriptingObjectRef object = CreateScriptingObjectForClassID(c.classID);
        // Stops on an empty reference, because the next checks dereference it. Classes are
        // compared by address.
        ASSERT_TRUE(object) << c.classID;
        EXPECT_EQ(c.expected, &object->GetClass()) << c.classID;
        EXPECT_EQ(0, ScriptingObjectGetInstanceID(object.Get())) << "fields start zeroed";
    }
    EXPECT_FALSE(CreateScriptingObjectForClassID(0)) << "id 0 ends the walk with nothing";
    EXPECT_FALSE(CreateScriptingObjectForClassID(4000)) << "unknown ids have no class";
}

TEST_F(MonoManagerTest, ScriptsReadAsSetAndAssemblyNamesRoundTrip)
{
    // The scripts take 20 bytes: the count 2, then m_FileID and m_PathID for each of two elements.
    // The name list follows: the count 1, the length 5, five letters and three zero bytes that pad
    // the text to 8.
    std::vector<uint8_t> bytes;
    PutI32(bytes, 2); // two elements naming the same script
    PutI32(bytes, 10);
    PutI32(bytes, 0);
    PutI32(bytes, 10);
    PutI32(bytes, 0);
    PutI32(bytes, 1); // one assembly name
    PutI32(bytes, 5);
    for (char ch : std::string("A.dll"))
        bytes.push_back(uint8_t(ch));
    bytes.insert(bytes.end(), 3, 0);

    MonoManager* reader = static_cast<MonoManager*>(
        Object::CreateObjectOfClass(ClassID(MonoManager), 0, kMemScriptManager, kCreateObjectDefault));
    // The constructor takes slot 5: give it back to the fixture's manager.
    SetGameManager(kMonoManager, &Manager());
    ASSERT_TRUE(ReadBytes(*reader, bytes));
    // Both elements name 10, so the set keeps one entry.
    EXPECT_EQ(std::set<int>({10}), reader->GetScripts());
    EXPECT_EQ(std::vector<std::string>({"A.dll"}), reader->GetAssemblyNames());

    reader->GetScripts() = {10, 12};
    std::vector<uint8_t> written = WriteBytes(*reader);
    std::vector<uint8_t> expected;
    PutI32(expected, 2);
    PutI32(expected, 10);
    PutI32(expected, 0);
    PutI32(expected, 12);
    PutI32(expected, 0);
    // The script part is again 4 + 2 * 8 = 20 bytes, so everything from offset 20 of the input is
    // the name list with its padding, which must come back unchanged.
    expected.insert(expected.end(), bytes.begin() + 20, bytes.end());
    EXPECT_EQ(expected, written);
    DeleteObjectNow(reader);
    // Set once more after the deletion, so the slot holds the fixture's manager whatever
    // destroying the reader did to it.
    SetGameManager(kMonoManager, &Manager());
}

TEST_F(MonoManagerTest, TypeTreeNamesScriptReferencesAndAssemblyNames)
{
    TypeTree root;
    GenerateTypeTree(Manager(), root, 0);
    EXPECT_EQ(2, root.m_Version);
    EXPECT_TRUE(TestSupport::TypeTreeMatches(
        root,
        {"Base",
         "MonoManager",
         {{"m_Scripts",
           "set",
           {{"Array",
             "Array",
             {{"size", "int", {}}, {"data", "PPtr<MonoScript>", {{"m_FileID", "int", {}}, {"m_PathID", "int", {}}}}}}}},
          {"m_AssemblyNames", "vector"}}}));
}

TEST(MonoManagerStart, RuntimeThatCannotStartIsReportedAsFailure)
{
    // A failed start can only be provoked before the first successful one in the process, so the
    // test is skipped when another test got there first.
    if (IsScriptingRuntimeStarted())
        GTEST_SKIP() << "the runtime was started by an earlier test of this process";
    PreLogCapture logs;
    SetScriptingRuntimeStartFunction([] { return false; });
    EXPECT_FALSE(InitScriptingRuntime("Data/Managed", {""}));
    EXPECT_FALSE(IsScriptingRuntimeStarted());
    EXPECT_TRUE(logs.Contains("The script runtime could not be started"));
    EXPECT_EQ(nullptr, ScriptingGetDomain());

    // Null removes the failing start function. The same call then succeeds, so a failed start does
    // not block a later one. The runtime stays started when this test ends.
    SetScriptingRuntimeStartFunction(nullptr);
    EXPECT_TRUE(InitScriptingRuntime("Data/Managed", {""}));
    EXPECT_TRUE(IsScriptingRuntimeStarted());
    EXPECT_NE(nullptr, ScriptingGetDomain());
    EXPECT_TRUE(ScriptRuntime::IsCurrentThreadAttached());
}
