/*
 * Checks that UI components survive the way from a JSON description through DataFolderBuilder to
 * objects loaded by the persistent manager. One test compares the script classes' stored fields
 * with the defaults the builder knows, without building a folder. The other two write a
 * description to a temporary folder, build it, map the built file to a name of its own in the
 * process-wide persistent manager and then look at the loaded objects. Because that manager
 * outlives a single test, each build needs a distinct mounted name, and the manager is created
 * only when it does not exist yet.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/TestSupport/TempFolder.h"
#include "ScriptAPI/Attributes.h"
#include "ScriptAPI/UI/Text.h"
#include "ScriptAPI/UI/Toggle.h"
#include "Tools/DataBuilder/DataBuilder.h"

using nlohmann::json;
using namespace DataBuilder;

// The UI components of the engine's script module as a description writes them
// and as the player reads them back.
namespace
{
class UIDescriptionTest : public ::testing::Test
{
protected:
    void SetUp() override { InitializeDataBuilderClasses(); }

    TestSupport::TempFolder m_Temp{"databuilder_ui"};
};

// The non-abstract behaviours of the UI and event-system namespaces.
std::vector<const ScriptRuntime::Class*> UIBehaviourClasses()
{
    const ScriptRuntime::Module* engine = ScriptRuntime::Registry::FindModule("OrvexEngine.dll");
    const ScriptRuntime::Class& behaviour = OrvexEngine::MonoBehaviour::StaticClass();
    std::vector<const ScriptRuntime::Class*> found;
    // A module that is not found gives an empty list, which the caller has to reject, since a loop
    // over no classes would pass.
    if (engine == nullptr)
        return found;
    for (const ScriptRuntime::Class* klass : engine->GetClasses())
        if ((klass->GetNamespace() == "OrvexEngine.UI" || klass->GetNamespace() == "OrvexEngine.EventSystems") &&
            klass->IsSubclassOf(behaviour) && !klass->IsAbstract())
            found.push_back(klass);
    return found;
}

bool IsStructureOrObject(const ScriptRuntime::Field& field)
{
    // Enums are left out explicitly because they are value types too. The class is asked for only
    // after the kind has matched, so scalars and arrays never reach GetClass.
    const ScriptRuntime::TypeKind kind = field.GetType().kind;
    return (kind == ScriptRuntime::TypeKind::ValueType || kind == ScriptRuntime::TypeKind::Class ||
            kind == ScriptRuntime::TypeKind::GenericInstance) &&
           !field.GetType().GetClass().IsEnum();
}
} // namespace

// Every structure, event or object a UI component marks as stored is a field
// a description can set: a stored struct (a text's font data, a selectable's
// colours) or event (a button's clicks) that the serializer skipped would be
// lost with the scene. (Scalars follow the serializer's own rules.)
TEST_F(UIDescriptionTest, EveryStoredFieldOfTheUIComponentsIsDescribable)
{
    const std::vector<const ScriptRuntime::Class*> classes = UIBehaviourClasses();
    // Keeps the test from passing without checking anything when the module or its namespaces are
    // not found.
    ASSERT_GT(classes.size(), 20u) << "the UI classes were not found";
    DataFolderBuilder builder;
    const ScriptRuntime::Class& stored = OrvexEngine::SerializeField::StaticClass();
    const ScriptRuntime::Class& behaviour = OrvexEngine::MonoBehaviour::StaticClass();
    for (const ScriptRuntime::Class* klass : classes)
    {
        std::string error;
        // The defaults hold the fields a description can set on this script, so a stored field
        // with no entry here could not be written to a scene.
        const ClassDefaults* defaults = builder.GetScriptBehaviourDefaults(
            "MonoBehaviour", {klass->GetName(), klass->GetNamespace(), "OrvexEngine.dll"}, error);
        ASSERT_NE(nullptr, defaults) << klass->GetFullName() << ": " << error;
        // Walks from the component up to MonoBehaviour, which is left out, so fields declared by a
        // base class are checked for every component that inherits them. The message names both
        // classes: the component and the one that declares the field.
        for (const ScriptRuntime::Class* c = klass; c != nullptr && c != &behaviour; c = c->GetParent())
            for (const ScriptRuntime::Field& field : c->GetFields())
                if (field.HasAttribute(stored) && IsStructureOrObject(field))
                {
                    // An EXPECT, so that one run lists every missing field and does not stop at
                    // the first.
                    EXPECT_NE(nullptr, defaults->defaults.FindChild(field.GetName()))
                        << klass->GetFullName() << " stores " << c->GetName() << "." << field.GetName()
                        << " but a scene does not carry it";
                }
    }
}

// A text's font settings and a button's persistent call, written by the
// builder and read by the player: the loaded button's click runs the call on
// the loaded text.
TEST_F(UIDescriptionTest, TextFontDataAndButtonClicksAreBuiltAndReadBack)
{
    // The scripts sit in the scene's own file, so the test reads one file.
    auto ui = [](const char* script, json fields)
    {
        // Refers to the script by the object name that monoScript gives it, such as "Text.Script";
        // the two must be formed alike. `fields` is taken by value, so the caller's JSON is not
        // changed.
        fields["m_Script"] = std::string(script) + ".Script";
        fields["m_Name"] = "";
        fields["m_Enabled"] = 1;
        return json{{"class", "MonoBehaviour"}, {"fields", fields}};
    };
    auto monoScript = [](const char* script)
    {
        // The outer name is the handle that components refer to, while m_Name and m_ClassName
        // carry the plain class name.
        return json{{"class", "MonoScript"},
                    {"name", std::string(script) + ".Script"},
                    {"fields",
                     {{"m_Name", script},
                      {"m_ClassName", script},
                      {"m_Namespace", "OrvexEngine.UI"},
                      {"m_AssemblyName", "OrvexEngine.dll"}}}};
    };
    // The target is a path through the tree followed by the component's class. Label has a single
    // MonoBehaviour, its Text, so the path is unambiguous.
    json call = {{"m_Target", "Canvas/Button/Label.MonoBehaviour"},
                 {"m_MethodName", "set_text"},
                 {"m_Mode", 5},
                 {"m_Arguments", {{"m_StringArgument", "Pressed"}}},
                 {"m_CallState", 2}};
    // Canvas holds Button and Button holds Label, the path that the call's target spells out. The
    // call sits on the button and its target deeper in the tree, so the reference has to be
    // resolved across game objects.
    json scene = json::array({{{"gameObject", "Canvas"},
                               {"rect", json::object()},
                               {"components", {{{"class", "Canvas"}, {"fields", {{"m_Enabled", 1}}}}}},
                               {"children",
                                {{{"name", "Button"},
                                  {"rect", json::object()},
                                  {"components",
                                   {{{"class", "CanvasRenderer"}},
                                    ui("Button", {{"m_OnClick", {{"m_PersistentCalls", {{"m_Calls", {call}}}}}}})}},
                                  {"children",
                                   {{{"name", "Label"},
                                     {"rect", json::object()},
                                     {"components",
                                      {{{"class", "CanvasRenderer"}},
                                       ui("Text", {{"m_Text", "Press me"},
                                                   {"m_FontData",
                                                    {{"m_FontSize", 32},
                                                     {"m_Alignment", 4},
                                                     {"m_LineSpacing", 1.5},
                                                     {"m_RichText", false}}}})}}}}}}}}}});
    // The scripts are added to the scene's list after the tree that names them.
    scene.push_back(monoScript("Button"));
    scene.push_back(monoScript("Text"));
    const std::string folder = m_Temp.Join("button");
    // The temporary stream closes at the end of the statement, so the builder finds a complete
    // file.
    std::ofstream(folder + ".json") << json{{"levels", json::array({json{{"scene", scene}}})}}.dump();
    DataFolderBuilder builder;
    ASSERT_TRUE(builder.BuildFolder(folder + ".json", folder))
        << (builder.GetErrors().empty() ? "" : builder.GetErrors()[0]);
    // Another test of the same process may have created the manager already.
    if (GetPersistentManagerPtr() == nullptr)
        CreatePersistentManager();
    // The objects are asked for under this name, and the remap leads it to the file in the
    // temporary folder. It differs from the names the other test mounts, so the two cannot get
    // each other's objects.
    const std::string mounted = "ui-button/mainData";
    GetPersistentManager().SetPathRemap(mounted, folder + "/mainData");

    OrvexEngine::UI::Text* text = nullptr;
    OrvexEngine::UI::Button* button = nullptr;
    // The description sets no localID, so the test looks through the numbers 1 to 31 and
    // recognises the two components by their class. Numbers that hold something else, or nothing,
    // are skipped.
    for (int localID = 1; localID < 32; ++localID)
    {
        auto* behaviour = dynamic_pptr_cast<MonoBehaviour>(
            DereferenceInstanceID(GetPersistentManager().GetInstanceIDForPath(mounted, localID)));
        // A behaviour without a script instance has nothing to cast or to compare.
        if (behaviour == nullptr || behaviour->GetInstance() == nullptr)
            continue;
        // The class is compared exactly, which makes the static_cast of the instance valid.
        if (behaviour->GetClass() == &OrvexEngine::UI::Text::StaticClass())
            text = static_cast<OrvexEngine::UI::Text*>(behaviour->GetInstance());
        if (behaviour->GetClass() == &OrvexEngine::UI::Button::StaticClass())
            button = static_cast<OrvexEngine::UI::Button*>(behaviour->GetInstance());
    }
    ASSERT_NE(nullptr, text);
    ASSERT_NE(nullptr, button);
    EXPECT_EQ(32, text->get_fontSize());
    // The description wrote this alignment as the number 4.
    EXPECT_EQ(OrvexEngine::TextAnchor::MiddleCenter, text->get_alignment());
    EXPECT_EQ(1.5f, text->get_lineSpacing());
    EXPECT_FALSE(text->get_supportRichText());
    // Shows that the 32 above must come from the file: a skipped m_FontData would have left the
    // default of 14.
    EXPECT_EQ(14, OrvexEngine::UI::FontData::get_defaultFontData().m_FontSize)
        << "the description's size is not the default one";
    // Has to be checked before the click, which replaces this text.
    EXPECT_EQ("Press me", ScriptRuntime::ToUtf8(text->get_text()));
    // An ASSERT, because the next line calls through the event.
    ASSERT_TRUE(button->get_onClick());
    // For the text to change, the target, the method name and the string argument of the stored
    // call must all have come through the build and the load.
    button->get_onClick()->Invoke();
    EXPECT_EQ("Pressed", ScriptRuntime::ToUtf8(text->get_text())) << "the stored click did not reach the text";
}

// A tree's UI components under AddComponent's rules: what one requires comes
// with it into the built file, a second of a one-per-object kind fails the
// build with AddComponent's message.
TEST_F(UIDescriptionTest, TheBuilderAddsWhatAComponentRequiresAndRefusesASecondOfAKind)
{
    auto script = [](const char* nameSpace, const char* name) {
        return json{{"script", name}, {"namespace", nameSpace}, {"assembly", "OrvexEngine.dll"}};
    };
    struct Case
    {
        const char* what;
        json components;
        // Whether the description gives the object a "rect". The toggle and the scaler go without
        // one and must still end up with a RectTransform, because they require it.
        bool rect;
        const char* expected; // the built game object's components, or the build's error
    };
    // The first four cases build, the last two are refused. The scaler shows a chain: it brings a
    // Canvas, listed before it, and the RectTransform replaces the plain Transform that the event
    // system cases keep. With an EventSystem already described, the input module must not add a
    // second one. The refused pairs are different classes that share a one-per-object base, which
    // the second line of the message names.
    const Case cases[] = {
        {"a toggle", {script("OrvexEngine.UI", "Toggle")}, false, "RectTransform Toggle"},
        {"a scaler", {script("OrvexEngine.UI", "CanvasScaler")}, false, "RectTransform Canvas CanvasScaler"},
        {"an input module",
         {script("OrvexEngine.EventSystems", "TouchInputModule")},
         false,
         "Transform EventSystem TouchInputModule"},
        {"a module beside its event system",
         {script("OrvexEngine.EventSystems", "EventSystem"),
          script("OrvexEngine.EventSystems", "StandaloneInputModule")},
         false,
         "Transform EventSystem StandaloneInputModule"},
        {"a button and a toggle",
         {script("OrvexEngine.UI", "Button"), script("OrvexEngine.UI", "Toggle")},
         true,
         "Control: Can't add 'Toggle' to Control because a 'Button' is already added to the game object!\n"
         "A GameObject can only contain one 'Selectable' component"},
        {"two layout groups",
         {script("OrvexEngine.UI", "VerticalLayoutGroup"), script("OrvexEngine.UI", "GridLayoutGroup")},
         true,
         "Control: Can't add 'GridLayoutGroup' to Control because a 'VerticalLayoutGroup' is already added to the "
         "game object!\nA GameObject can only contain one 'LayoutGroup' component"},
    };
    // Every build names the same scripts, so each writes the same shared assets
    // file, which the process reads once.
    json scripts = json::array();
    // Lists every script that any of the cases names or gets added as a requirement, whichever
    // case is being built.
    for (const auto& [nameSpace, name] :
         std::vector<std::pair<std::string, std::string>>{{"OrvexEngine.UI", "Toggle"},
                                                          {"OrvexEngine.UI", "CanvasScaler"},
                                                          {"OrvexEngine.EventSystems", "TouchInputModule"},
                                                          {"OrvexEngine.EventSystems", "EventSystem"},
                                                          {"OrvexEngine.EventSystems", "StandaloneInputModule"},
                                                          {"OrvexEngine.UI", "Button"},
                                                          {"OrvexEngine.UI", "VerticalLayoutGroup"},
                                                          {"OrvexEngine.UI", "GridLayoutGroup"}})
        scripts.push_back({{"class", "MonoScript"},
                           {"name", name + ".Script"},
                           {"fields",
                            {{"m_Name", name},
                             {"m_ClassName", name},
                             {"m_Namespace", nameSpace},
                             {"m_AssemblyName", "OrvexEngine.dll"}}}});
    if (GetPersistentManagerPtr() == nullptr)
        CreatePersistentManager();
    int build = 0;
    for (const Case& c : cases)
    {
        json tree = {{"gameObject", "Control"}, {"components", c.components}};
        if (c.rect)
            tree["rect"] = json::object();
        // The running number keeps each build's description, output folder and mounted name apart
        // from the others.
        const std::string folder = m_Temp.Join("rules" + std::to_string(++build));
        json level = {{"scene", json::array({tree})}, {"sharedAssets", scripts}};
        std::ofstream(folder + ".json") << json{{"levels", json::array({level})}}.dump();
        DataFolderBuilder builder;
        // The same `expected` string serves both outcomes. If a case meant to be refused builds
        // after all, it goes on below and fails there, since its component names cannot equal the
        // error text; a case meant to build that is refused fails here.
        if (!builder.BuildFolder(folder + ".json", folder))
        {
            // The builder's errors name the description's list first.
            EXPECT_EQ("level 0 scene: " + std::string(c.expected),
                      builder.GetErrors().empty() ? "" : builder.GetErrors()[0])
                << c.what;
            continue;
        }
        // A new name for each build, so that the number 1 asked for below means this build's
        // object and not one loaded for an earlier case.
        const std::string mounted = "ui-rules-" + std::to_string(build) + "/mainData";
        GetPersistentManager().SetPathRemap(mounted, folder + "/mainData");
        // Unlike mainData, the shared file is mounted under its own name, the same for each build,
        // so the remap is moved to the current folder every time.
        GetPersistentManager().SetPathRemap(SharedAssetsFileName(0), folder + "/" + SharedAssetsFileName(0));
        // The tree's root game object is expected at local ID 1 of the scene file.
        auto* go = dynamic_pptr_cast<GameObject>(
            DereferenceInstanceID(GetPersistentManager().GetInstanceIDForPath(mounted, 1)));
        ASSERT_NE(nullptr, go) << c.what;
        std::string names;
        for (int i = 0; i < go->GetComponentCount(); ++i)
        {
            Component* component = go->GetComponentPtrAtIndex(i);
            ASSERT_NE(nullptr, component) << c.what;
            auto* behaviour = dynamic_pptr_cast<MonoBehaviour>(component);
            // A script component is named by its script class, such as "Toggle"; its engine class
            // would read the same for all of them. Built-in components such as Canvas give their
            // engine class name. The order is that of the game object's component list, so the
            // comparison also checks that requirements come before what needs them.
            names += std::string(names.empty() ? "" : " ") +
                     (behaviour != nullptr ? ScriptingClassGetName(behaviour->GetClass()) : component->GetClassName());
        }
        EXPECT_EQ(std::string(c.expected), names) << c.what;
    }
}
