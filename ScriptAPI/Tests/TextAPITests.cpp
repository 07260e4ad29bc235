/*
 * Drives the script-side text mesh, GUI text and font classes and checks each result against the
 * native object behind the script wrapper. The fixture installs its own font environment, creates
 * native objects and records the instance IDs of game objects and fonts, so that teardown can
 * delete what a test left alive. Scripts are attached through a native MonoBehaviour, while
 * Wrapper turns a native object into the script reference that the assertions use. The last test
 * overflows the glyph texture of a dynamic font to count the rebuild callbacks that reach a
 * script.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/FontEnvironment.h"
#include "Runtime/Text/GUI/GUIText.h"
#include "Runtime/Text/Tests/FontTestSupport.h"
#include "Runtime/Text/TextMesh.h"
#include "ScriptAPI/MonoBehaviour.h"
#include "ScriptAPI/Tests/ScriptAPITestEnvironment.h"
#include "ScriptAPI/TextMesh.h"

namespace TextAPITestsCpp
{

namespace SR = ScriptRuntime;
using ScriptFont = OrvexEngine::Font;
using ScriptGUIText = OrvexEngine::GUIText;
using ScriptTextMesh = OrvexEngine::TextMesh;

namespace TextTesting
{
// A score display: the script writes its text mesh and counts font rebuilds.
class ScoreLabel : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(ScoreLabel, OrvexEngine::MonoBehaviour)
public:
    int rebuilds = 0;
    void Show(int score)
    {
        // The lookup runs on each call and nothing is cached, so once the text mesh is gone the
        // call raises instead of writing to an old object.
        SR::Ref<ScriptTextMesh> label =
            SR::As<ScriptTextMesh>(GetComponent(OrvexEngine::ScriptTypeOf<ScriptTextMesh>()));
        label->set_text(SR::String::FromUtf8("Score: " + std::to_string(score)));
    }
    void Watch(SR::Ref<ScriptFont> font)
    {
        // The lambda captures the bare this pointer, so the font must not invoke the callback
        // after this behaviour is gone.
        font->set_textureRebuildCallback(OrvexEngine::FontTextureRebuildCallback::Create([this] { rebuilds++; }));
    }
};
} // namespace TextTesting

ORVEX_SCRIPT_CLASS(TextTesting::ScoreLabel, "Assembly-CSharp.dll", "", "ScriptAPIScoreLabel") {}

namespace
{
// Runs the call and gives the exception as "type: message", or "no exception" when it returns
// normally. An empty message leaves a trailing space, as in "System.NullReferenceException: ",
// which the tests compare literally. Exceptions of other C++ types pass through.
std::string TextAPITestsScriptExceptionOf(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const SR::ScriptException& e)
    {
        return e.GetException()->GetClass().GetFullName() + ": " + e.GetException()->GetMessage();
    }
    return "no exception";
}

// The font environment of the font tests, but the rebuild reaches the script
// Font the way the engine's own environment sends it.
class ScriptFontEnvironment : public TestFontEnvironment
{
public:
    // Naming FontEnvironment bypasses virtual dispatch and the TestFontEnvironment level; an
    // unqualified call would recurse into this override.
    void InvokeTextureRebuiltCallback(Font& font) override { FontEnvironment::InvokeTextureRebuiltCallback(font); }
};

class TextAPITest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ScriptAPITesting::InitializeModuleClassesForScriptAPI();
        SetFontEnvironment(&m_Environment);
    }
    void TearDown() override
    {
        // The environment is a member of the fixture, so the global pointer is cleared before that
        // member dies.
        SetFontEnvironment(nullptr);
        // A test may already have destroyed an object. Its ID then finds nothing and is skipped,
        // where a stored pointer would dangle.
        for (int id : m_Objects)
            if (::Object* object = FindObjectByInstanceID(id))
            {
                // Components are not in m_Objects; they go with their game object.
                if (GameObject* go = dynamic_pptr_cast<GameObject>(object))
                    DestroyObjectWithChecks(go);
                else
                    DeleteObjectNow(object);
            }
    }

    GameObject& NewGameObject(const char* name)
    {
        GameObject& go = CreateGameObject(name, "Transform", nullptr);
        // Recorded at once, so the object is cleaned up even when an assertion ends the test
        // early.
        m_Objects.push_back(go.GetInstanceID());
        return go;
    }

    // Creates the native component, names its script class, attaches it and then reads the script
    // instance. The final cast holds because the class set is that of Script itself.
    template <class Script>
    SR::Ref<Script> AddScript(GameObject& go)
    {
        MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(
            Object::CreateObjectOfClass(ClassID(MonoBehaviour), 0, kMemBaseObject, kCreateObjectDefault));
        behaviour->SetScriptClass(&Script::StaticClass());
        go.AddComponentInternal(behaviour);
        return SR::Ref<Script>(static_cast<Script*>(behaviour->GetInstance()));
    }

    ::Font& NewFont()
    {
        ::Font& font =
            *static_cast<::Font*>(Object::CreateObjectOfClass(ClassID(Font), 0, kMemFont, kCreateObjectDefault));
        font.Reset();
        m_Objects.push_back(font.GetInstanceID());
        return font;
    }

    // A static font with 10 x 10 glyphs for the characters given.
    ::Font& NewBoxFont(const std::string& characters)
    {
        ::Font& font = NewFont();
        font.m_LineSpacing = 10.0f;
        font.m_FontSize = 10;
        font.m_Ascent = 8.0f;
        for (char c : characters)
        {
            CharacterInfo info;
            // The characters have to be ASCII: where char is signed, a value with the high bit set
            // would convert to a huge index.
            info.index = unsigned(c);
            info.uv = Rectf(0, 0, 0.1f, 0.1f);
            // The negative height runs the quad from y 0 down to -10.
            info.vert = Rectf(0, 0, 10, -10);
            info.width = 10;
            font.m_CharacterRects.push_back(info);
        }
        // Metrics and glyphs are filled in first, so that this call sees a complete font, as after
        // a load from disk.
        font.AwakeAfterLoad(kDidLoadFromDisk);
        return font;
    }

    // Asking twice for the same native object gives the same script object, so tests can compare
    // wrappers by pointer.
    template <class T>
    static SR::Ref<T> Wrapper(::Object& native)
    {
        return SR::As<T>(SR::Ref<SR::Object>(GetOrCreateScriptingWrapper(&native)));
    }

    ScriptFontEnvironment m_Environment;
    std::vector<int> m_Objects;
};
} // namespace

TEST_F(TextAPITest, ABehaviourWritesTheScoreIntoItsTextMesh)
{
    GameObject& go = NewGameObject("score");
    std::string error;
    ::TextMesh* native = static_cast<::TextMesh*>(AddComponent(go, ClassID(TextMesh), &error));
    ASSERT_NE(nullptr, native) << error;
    // Show finds the text mesh through the game object, so both components have to sit on go.
    SR::Ref<TextTesting::ScoreLabel> label = AddScript<TextTesting::ScoreLabel>(go);
    SR::Ref<ScriptTextMesh> mesh = Wrapper<ScriptTextMesh>(*native);
    ::Font& font = NewBoxFont("Score: 0123456789");
    mesh->set_font(Wrapper<ScriptFont>(font));
    EXPECT_EQ(Wrapper<ScriptFont>(font).Get(), mesh->get_font().Get());

    label->Show(12);
    EXPECT_EQ("Score: 12", native->GetText());
    EXPECT_EQ("Score: 12", SR::ToUtf8(mesh->get_text()));
    // Setting the font may have rebuilt the mesh too, so the checks use the change in the counter,
    // not its absolute value.
    const int rebuilds = native->GetRebuildCount();
    label->Show(12);
    EXPECT_EQ(rebuilds, native->GetRebuildCount()) << "the same text rebuilt the mesh";
    label->Show(13);
    EXPECT_EQ(rebuilds + 1, native->GetRebuildCount());

    mesh->set_characterSize(2.0f);
    EXPECT_FLOAT_EQ(2.0f, mesh->get_characterSize());
    mesh->set_fontSize(24);
    EXPECT_EQ(24, mesh->get_fontSize());
    EXPECT_EQ(OrvexEngine::TextAnchor(native->GetAnchor()), mesh->get_anchor());

    // A GUI text is another thing: writing it leaves the text mesh alone.
    GameObject& hud = NewGameObject("hud");
    ::GUIText* guiText = static_cast<::GUIText*>(AddComponent(hud, ClassID(GUIText), &error));
    ASSERT_NE(nullptr, guiText) << error;
    Wrapper<ScriptGUIText>(*guiText)->set_text(SR::String::FromUtf8("Paused"));
    EXPECT_EQ("Paused", guiText->GetText());
    EXPECT_EQ("Score: 13", native->GetText());

    // The script reference stays non-null after this, but has no native object behind it, so the
    // getter raises.
    DestroyObjectWithChecks(native);
    EXPECT_EQ("System.NullReferenceException: ", TextAPITestsScriptExceptionOf([&] { mesh->get_text(); }));
    // The script's own lookup finds no text mesh any more.
    EXPECT_EQ(0u, TextAPITestsScriptExceptionOf([&] { label->Show(14); }).find("System.NullReferenceException"));
}

TEST_F(TextAPITest, FontFacts)
{
    ::Font& font = NewBoxFont("A");
    // While the font is static, HasCharacter answers from the glyph list, which holds just 'A'.
    // Setting the flag below switches the same font to the dynamic rule without a reload.
    SR::Ref<ScriptFont> script = Wrapper<ScriptFont>(font);
    EXPECT_EQ(10, script->get_fontSize());
    EXPECT_FALSE(script->get_dynamic());
    EXPECT_TRUE(script->HasCharacter('A'));
    EXPECT_FALSE(script->HasCharacter('B'));
    EXPECT_FALSE(script->get_material());

    // Dynamic: every code from 32 on, none below.
    font.m_ConvertCase = ::Font::kDynamicFont;
    EXPECT_TRUE(script->get_dynamic());
    EXPECT_TRUE(script->HasCharacter(0x4E2D));
    EXPECT_TRUE(script->HasCharacter(' '));
    EXPECT_FALSE(script->HasCharacter('\n'));
}

// Glyph requests that overflow the texture, once more while the meshes are
// refreshed: the script hears of the rebuild once, after the outermost one.
TEST_F(TextAPITest, TheRebuildCallbackRunsOncePerOutermostRebuild)
{
    GameObject& go = NewGameObject("watcher");
    SR::Ref<TextTesting::ScoreLabel> watcher = AddScript<TextTesting::ScoreLabel>(go);
    ::Font& font = NewFont();
    font.m_FontNames = {"Arial"};
    font.m_FontData = ReadFontFile("DejaVuSans.ttf");
    font.LoadFacesFromMemory();
    CpuGlyphTexture texture;
    font.m_ConvertCase = ::Font::kDynamicFont;
    font.m_FontSize = 48;
    font.SetGlyphTexture(&texture);
    ASSERT_TRUE(font.ResetGlyphTexture());
    // Watching starts after the texture reset, so that nothing from the set-up can enter the
    // count.
    watcher->Watch(Wrapper<ScriptFont>(font));

    auto request = [&](const std::u16string& text, int size)
    {
        return font.RequestCharactersInTexture(reinterpret_cast<const uint16_t*>(text.data()), int(text.size()), size,
                                               0, {});
    };
    int nested = 0;
    m_Environment.onRefresh = [&]
    {
        // The counter lets just the first refresh send a nested request. Without it, each refresh
        // that a request causes would send another one and recurse.
        if (nested++ == 0)
            request(u"!\"#$%&'()*+,-./:;<=>?@[]^_`{|}~ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
                    96);
    };
    ASSERT_TRUE(request(u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", 0));
    // At least two refreshes show that the nesting took place; otherwise the single callback
    // expected below would prove nothing.
    EXPECT_GE(m_Environment.refreshCount, 2) << "the nested request did not rebuild";
    EXPECT_EQ(1, watcher->rebuilds);
    // The texture is a local, while the font lives on until TearDown, so the font must let go of
    // it here.
    font.SetGlyphTexture(nullptr);
}
} // namespace TextAPITestsCpp
