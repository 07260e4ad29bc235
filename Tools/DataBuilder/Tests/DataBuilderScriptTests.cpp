/*
 * Scenes whose behaviours use script classes are described in JSON, built, and checked for what
 * the player reads back or what the builder refuses. The script classes are registered here under
 * an assembly and namespace of their own, and the descriptions name them by those same strings.
 * Reading tests build into a temporary folder, mount its scene file in the persistent manager and
 * load behaviours by localID, which pulls in what they refer to. Refusal tests build in memory and
 * compare only error messages. The persistent manager is shared by the tests and stays alive
 * between them, so each mount needs a new name.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/TestSupport/Scripts/TestScriptBehaviour.h"
#include "Runtime/TestSupport/TempFolder.h"
#include "Tools/DataBuilder/DataBuilder.h"

using nlohmann::json;
using namespace DataBuilder;
using ScriptRuntime::ArrayRef;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

namespace DataBuilderScripts
{
// The class that the target field of DBScriptFields accepts; a behaviour of any other script class
// here is a misfit for it.
class DBScriptTarget : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(DBScriptTarget, OrvexEngine::MonoBehaviour)
public:
    int32_t tag;
};

class DBScriptFields : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(DBScriptFields, OrvexEngine::MonoBehaviour)
public:
    // 3 differs from zero, so a field that was merely cleared can be told from one that kept its
    // constructed value.
    void ScriptConstructor() { lives = 3; }
    int32_t lives; // left out of the description: the constructor's value is built
    float speed;
    Ref<String> title;
    ArrayRef<int32_t> path;
    ArrayRef<Ref<String>> words;
    // A description fills this either with the name of a behaviour or with a file and localID; the
    // two forms are checked differently.
    Ref<DBScriptTarget> target;
};
} // namespace DataBuilderScripts

using namespace DataBuilderScripts;

// Assembly, namespace and class name must equal what Script() writes into the MonoScript, since
// the builder finds the class by them.
ORVEX_SCRIPT_CLASS(DBScriptTarget, "DataBuilderTests.dll", "DBTests", "DBScriptTarget")
{
    c.Field("tag", &DBScriptTarget::tag);
}
ORVEX_SCRIPT_CLASS(DBScriptFields, "DataBuilderTests.dll", "DBTests", "DBScriptFields")
{
    c.Constructor(&DBScriptFields::ScriptConstructor);
    // The quoted name is the key a description uses. A key that is not registered for the class is
    // refused as an unknown field.
    c.Field("lives", &DBScriptFields::lives);
    c.Field("speed", &DBScriptFields::speed);
    c.Field("title", &DBScriptFields::title);
    c.Field("path", &DBScriptFields::path);
    c.Field("words", &DBScriptFields::words);
    c.Field("target", &DBScriptFields::target);
}

namespace
{
// The outer name is what a behaviour's m_Script refers to, while the class is found through the
// fields. Script("TargetScript", "DBScriptTarget") is thus referred to as TargetScript but binds
// DBScriptTarget.
json Script(const char* name, const char* className)
{
    return {{"class", "MonoScript"},
            {"name", name},
            {"fields",
             {{"m_Name", className},
              {"m_ClassName", className},
              {"m_Namespace", "DBTests"},
              {"m_AssemblyName", "DataBuilderTests.dll"}}}};
}

// The fields are taken by value, so the two entries added here do not reach the caller's JSON. A
// behaviour without fields of its own passes json::object().
json ScriptBehaviour(const char* name, int localID, const char* script, json fields)
{
    fields["m_Script"] = script;
    fields["m_Name"] = name;
    return {{"class", "MonoBehaviour"}, {"name", name}, {"localID", localID}, {"fields", fields}};
}

class DataBuilderScriptTest : public ::testing::Test
{
protected:
    void SetUp() override { InitializeDataBuilderClasses(); }

    // Builds the scene into a fresh folder and points the persistent manager at it.
    void BuildAndMount(const std::string& name, const json& scene)
    {
        const std::string folder = m_Temp.Join(name);
        const std::string descriptionPath = folder + ".json";
        // json::array keeps the single level a list of one element; plain nested braces could be
        // read as something else. The description lies beside the output folder, for example
        // fields.json next to fields.
        std::ofstream(descriptionPath) << json{{"levels", json::array({json{{"scene", scene}}})}}.dump();
        DataFolderBuilder builder;
        // The fatal assertion returns without a value, which is why this function is void and
        // leaves its result in m_Mounted.
        ASSERT_TRUE(builder.BuildFolder(descriptionPath, folder))
            << (builder.GetErrors().empty() ? "" : builder.GetErrors()[0]);
        if (GetPersistentManagerPtr() == nullptr)
            CreatePersistentManager();
        // Mounted under a name of its own: every folder's scene file is "mainData",
        // and a name mounted before (a repeat in this process) is already loaded.
        static int mounts = 0;
        // The counter makes the name unique in the process: the first mount of "fields" becomes
        // "fields-1/mainData". The path it leads to is the real file in the built folder.
        m_Mounted = name + "-" + std::to_string(++mounts) + "/mainData";
        GetPersistentManager().SetPathRemap(m_Mounted, folder + "/mainData");
    }

    // Turns the mounted path and localID into an instance ID; dereferencing that loads the object
    // if it is not in memory yet. It relies on BuildAndMount having set m_Mounted.
    MonoBehaviour* Load(int localID)
    {
        return dynamic_pptr_cast<MonoBehaviour>(
            DereferenceInstanceID(GetPersistentManager().GetInstanceIDForPath(m_Mounted, localID)));
    }

    std::string m_Mounted;
    TestSupport::TempFolder m_Temp{"databuilder_scripts"};
};
} // namespace

TEST_F(DataBuilderScriptTest, ScriptFieldsAreBuiltAndReadBackFieldForField)
{
    // Hero names Goal in its target field, and the builder turns that name into a reference to the
    // behaviour with localID 10.
    BuildAndMount("fields", json::array({
                                Script("FieldsScript", "DBScriptFields"),
                                Script("TargetScript", "DBScriptTarget"),
                                ScriptBehaviour("Goal", 10, "TargetScript", {{"tag", 5}}),
                                ScriptBehaviour("Hero", 11, "FieldsScript",
                                                {{"speed", 2.5},
                                                 {"title", "Hero of the day"},
                                                 {"path", {4, -8, 15}},
                                                 {"words", {"up", "", "away"}},
                                                 {"target", "Goal"}}),
                            }));

    MonoBehaviour* hero = Load(11);
    ASSERT_NE(nullptr, hero);
    // Fatal, because the static_cast below is valid only if the instance really is a
    // DBScriptFields.
    ASSERT_EQ(&DBScriptFields::StaticClass(), hero->GetClass()) << "the script asset did not bind its class";
    const DBScriptFields& fields = *static_cast<DBScriptFields*>(hero->GetInstance());
    EXPECT_EQ(3, fields.lives) << "a field the description leaves out must keep its constructed value";
    // 2.5 is exact in binary floating point, so plain equality holds.
    EXPECT_EQ(2.5f, fields.speed);
    EXPECT_EQ("Hero of the day", ScriptRuntime::ToUtf8(fields.title));
    ASSERT_TRUE(fields.path);
    ASSERT_EQ(3u, fields.path.Length());
    EXPECT_EQ((std::vector<int32_t>{4, -8, 15}),
              (std::vector<int32_t>{fields.path[0], fields.path[1], fields.path[2]}));
    ASSERT_TRUE(fields.words);
    ASSERT_EQ(3u, fields.words.Length());
    EXPECT_EQ("up", ScriptRuntime::ToUtf8(fields.words[0]));
    // The empty word in the middle must keep its place; dropped, it would shift "away" to index 1
    // and shorten the array.
    EXPECT_EQ("", ScriptRuntime::ToUtf8(fields.words[1]));
    EXPECT_EQ("away", ScriptRuntime::ToUtf8(fields.words[2]));

    MonoBehaviour* goal = Load(10);
    ASSERT_NE(nullptr, goal);
    ASSERT_TRUE(fields.target) << "the reference to another behaviour was lost";
    // Compared by identity: the field must point at the one instance that Goal itself owns, not at
    // a second object with equal values.
    EXPECT_EQ(goal->GetInstance(), fields.target.Get());
    EXPECT_EQ(5, static_cast<DBScriptTarget*>(goal->GetInstance())->tag);
}

TEST_F(DataBuilderScriptTest, ReferenceToAnIncompatibleScriptObjectIsReadAsNull)
{
    // The builder refuses a named reference that does not fit (below); one given
    // by file and id is written as it stands, as a file from elsewhere could be.
    BuildAndMount("incompatible", json::array({
                                      Script("FieldsScript", "DBScriptFields"),
                                      ScriptBehaviour("Other", 20, "FieldsScript", json::object()),
                                      ScriptBehaviour("Hero", 21, "FieldsScript",
                                                      {{"target", {{"file", "mainData"}, {"localID", 20}}}}),
                                  }));
    // The capture starts before loading, because the message is logged while Hero's fields are
    // read.
    ConsoleCapture log;
    MonoBehaviour* hero = Load(21);
    ASSERT_NE(nullptr, hero);
    // Only the unfit reference is lost; the behaviour and its script instance must still load.
    ASSERT_NE(nullptr, hero->GetInstance());
    EXPECT_FALSE(static_cast<DBScriptFields*>(hero->GetInstance())->target)
        << "a DBScriptTarget field holds a DBScriptFields";
    EXPECT_TRUE(log.Contains("which does not fit a field of class 'DBScriptTarget'"));
}

TEST_F(DataBuilderScriptTest, ScriptProblemsAreReportedWithTheObject)
{
    struct Case
    {
        const char* what;
        json scene;
        // The start of the expected message, not all of it. The last case stops after "expected "
        // and leaves the rest of the wording open.
        const char* error;
    };
    // In the first case the script asset itself carries the unknown class, yet the error is
    // expected at Hero, the behaviour that uses it.
    const Case cases[] = {
        {"unknown script class",
         json::array({{{"class", "MonoScript"}, {"name", "Lost"}, {"fields", {{"m_ClassName", "NoSuchClass"}}}},
                      ScriptBehaviour("Hero", 1, "Lost", json::object())}),
         "mainData: object 'Hero' (MonoBehaviour): field m_Script: its script names the class 'NoSuchClass', which no "
         "script assembly holds"},
        {"script field of another class",
         json::array(
             {Script("FieldsScript", "DBScriptFields"), ScriptBehaviour("Hero", 1, "FieldsScript", {{"tag", 1}})}),
         "mainData: object 'Hero' (MonoBehaviour): unknown field 'tag'"},
        {"named reference of another script class",
         json::array({Script("FieldsScript", "DBScriptFields"),
                      ScriptBehaviour("Other", 2, "FieldsScript", json::object()),
                      ScriptBehaviour("Hero", 1, "FieldsScript", {{"target", "Other"}})}),
         "mainData: object 'Hero' (MonoBehaviour), field target: refers to 'Other', a MonoBehaviour "
         "(DBTests.DBScriptFields), where a DBScriptTarget is expected"},
        {"wrong value for a script field",
         json::array({Script("FieldsScript", "DBScriptFields"),
                      ScriptBehaviour("Hero", 1, "FieldsScript", {{"path", "not an array"}})}),
         "mainData: object 'Hero' (MonoBehaviour), field path: expected "},
    };
    for (const Case& c : cases)
    {
        // A new builder for each case keeps the messages of one scene from satisfying the next.
        // This form of Build takes the JSON directly, and the test does not look at the files.
        DataFolderBuilder builder;
        std::vector<BuiltFile> files;
        EXPECT_FALSE(builder.Build(json{{"levels", json::array({json{{"scene", c.scene}}})}}, files)) << c.what;
        bool found = false;
        for (const std::string& error : builder.GetErrors())
            found = found || error.rfind(c.error, 0) == 0;
        EXPECT_TRUE(found) << c.what << ": got " << (builder.GetErrors().empty() ? "no error" : builder.GetErrors()[0]);
    }
}
