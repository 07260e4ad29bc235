// The built-in GUI skin: a skin asset of the GUISkin script with its twenty
// standard styles, the built-in font and generated backgrounds, built from
// Content/Builtin and loaded back the way the GUI finds its default skin.

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/RecordingGfxDevice.h"
#include "Runtime/GfxDevice/TextureFormat.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Player/ResourceManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/TestSupport/TempFolder.h"
#include "Runtime/Text/Font.h"
#include "ScriptAPI/GUISkin.h"
#include "ScriptAPI/GUIStyle.h"
#include "Tools/DataBuilder/DataBuilder.h"
#include "Tools/DataBuilder/ShaderAssets.h"

using namespace DataBuilder;

namespace BuiltinSkinTesting
{
// The content is built once for the whole suite, and each test then mounts the built resource file
// anew and unloads it afterwards. Tests share the files on disk but no loaded objects.
class BuiltinSkinTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        InitializeDataBuilderClasses();
        s_Temp = new TestSupport::TempFolder("orvex_builtin_skin");
        DataFolderBuilder builder;
        // The outcome is kept in statics instead of being asserted here; SetUp asserts it, so
        // every test of the suite reports a failed build with the builder's first message.
        s_Built = builder.BuildFolder(std::string(ORVEX_BUILTIN_CONTENT) + "/builtin.json", s_Temp->Path() + "/Data");
        if (!s_Built && !builder.GetErrors().empty())
            s_BuildError = builder.GetErrors()[0];
    }
    static void TearDownTestSuite()
    {
        // Runs after the last test's TearDown has unloaded the resource file that lies in this
        // folder.
        delete s_Temp;
        s_Temp = nullptr;
    }

    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test looks for a skin
        // in a build that failed.
        ASSERT_TRUE(s_Built) << s_BuildError;
        ResetGraphicsProcessState();
        // The device is a member of the fixture and lives through TearDown, which takes it out of
        // use again before it is destroyed.
        SetGfxDevice(&device);
        GetGraphicsCaps().maxTextureSize = 4096;
        CreatePersistentManager();
        // The built-in path has to lead to the freshly built file before the resource manager is
        // initialised and asked for anything.
        GetPersistentManager().SetPathRemap(kBuiltinResourcePath,
                                            s_Temp->Path() + "/Data/" + kBuiltinResourcesFileName);
        CreateBuiltinResourceManager();
        InitializeBuiltinResourceManager();
        IMGUI::ResetStyleGlobals();
    }

    void TearDown() override
    {
        // The order mirrors SetUp: style globals and resource manager go first, then the loaded
        // objects, and the graphics device last, while textures and materials still had one to be
        // released on.
        IMGUI::ResetStyleGlobals();
        DestroyBuiltinResourceManager();
        // Everything loaded goes (only the resource file is loaded here), so
        // the next test loads afresh.
        UnloadPersistentManager();
        SetGfxDevice(nullptr);
        ResetGraphicsProcessState();
    }

    static void UnloadPersistentManager()
    {
        // The objects are gathered first and deleted afterwards, so deletion never disturbs a
        // search in progress. Asking for the base class Object takes in every derived class; those
        // that are not persistent are passed over.
        std::vector<Object*> loaded;
        Object::FindObjectsOfClass(ClassID(Object), &loaded, true);
        for (Object* object : loaded)
            if (object->IsPersistent())
            {
                object->PrepareForDestroy();
                DeleteObjectNow(object);
            }
        // The stream is unloaded only after the objects that were read from it are gone.
        GetPersistentManager().UnloadStream(kBuiltinResourcePath);
        GetPersistentManager().SetPathRemap(kBuiltinResourcePath, "");
    }

    // The skin the GUI takes when a script sets none.
    static OrvexEngine::GUISkin* DefaultSkin()
    {
        // Two steps lead to the skin: the GUI holds a native MonoBehaviour, and the GUISkin is the
        // script instance attached to it. A missing skin, or an instance of another class, ends as
        // null for the caller to assert on.
        MonoBehaviour* behaviour = dynamic_cast<MonoBehaviour*>(IMGUI::GetDefaultSkin());
        if (behaviour == nullptr)
            return nullptr;
        return dynamic_cast<OrvexEngine::GUISkin*>(behaviour->GetInstance());
    }

    static Texture2D* SkinTexture(const char* name) { return GetBuiltinResourceManager().GetResource<Texture2D>(name); }

    RecordingGfxDevice device;
    static TestSupport::TempFolder* s_Temp;
    static bool s_Built;
    static std::string s_BuildError;
};

TestSupport::TempFolder* BuiltinSkinTest::s_Temp = nullptr;
bool BuiltinSkinTest::s_Built = false;
std::string BuiltinSkinTest::s_BuildError;

TEST_F(BuiltinSkinTest, TheDefaultSkinHoldsTheStandardStylesWithTheBuiltinFont)
{
    OrvexEngine::GUISkin* skin = DefaultSkin();
    ASSERT_NE(nullptr, skin) << "\"GameSkin/GameSkin.guiskin\" loads as a GUISkin";
    ASSERT_TRUE(skin->get_font());
    // The script-side font is a wrapper, so its native object is what gets compared. Equal
    // pointers show that the skin shares the built-in font instead of holding another one.
    EXPECT_EQ(GetBuiltinResourceManager().GetResource<Font>("Arial.ttf"), skin->get_font()->GetNativeObject());

    for (const char* name : OrvexEngine::GUISkin::kStandardStyleNames)
    {
        SCOPED_TRACE(name);
        OrvexEngine::Ref<OrvexEngine::GUIStyle> style = skin->FindStyle(ScriptRuntime::String::FromUtf8(name));
        ASSERT_TRUE(style) << "a control looks the style up under this name";
        // Style lookup ignores case: "button" and "BUTTON" must give the very same style object.
        // The cast to unsigned char is needed because std::toupper is undefined for negative
        // values.
        std::string upper(name);
        for (char& c : upper)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(style.Get(), skin->FindStyle(ScriptRuntime::String::FromUtf8(upper.c_str())).Get());
        EXPECT_EQ(name, style->get_name()->ToUtf8()) << "the asset names each style as it is looked up";

        // A border as wide as its picture leaves no middle to stretch.
        const ::GUIStyle& native = style->Native();
        for (const GUIStyleState& state : native.m_States)
            if (Texture* background = IMGUI::GetStateBackground(state))
            {
                // Strictly less: borders of 6 and 6 need a picture at least 13 texels wide. States
                // without a background are skipped above.
                EXPECT_LT(native.m_Border.m_Left + native.m_Border.m_Right, background->GetDataWidth());
                EXPECT_LT(native.m_Border.m_Top + native.m_Border.m_Bottom, background->GetDataHeight());
            }
    }
}

TEST_F(BuiltinSkinTest, EachStateDrawsItsOwnGeneratedBackground)
{
    OrvexEngine::GUISkin* skin = DefaultSkin();
    ASSERT_NE(nullptr, skin);
    // These values index m_States directly, so their order must follow the order of the states
    // there, from kNormal at 0 to kOnActive at 6.
    enum
    {
        kNormal,
        kHover,
        kActive,
        kFocused,
        kOnNormal,
        kOnHover,
        kOnActive
    };
    struct Case
    {
        const char* style;
        int state;
        const char* texture;
    };
    // The texture names are lookup keys and must match the built content letter for letter, spaces
    // included. They do not always follow the state: the focused textfield takes "textfield
    // on.png".
    const Case cases[] = {
        {"button", kNormal, "GameSkin/button.png"},
        {"button", kHover, "GameSkin/button hover.png"},
        {"button", kActive, "GameSkin/button active.png"},
        {"button", kOnNormal, "GameSkin/button on.png"},
        {"toggle", kOnHover, "GameSkin/toggle on hover.png"},
        {"toggle", kOnActive, "GameSkin/toggle on active.png"},
        {"window", kOnNormal, "GameSkin/window on.png"},
        {"textfield", kFocused, "GameSkin/textfield on.png"},
        {"horizontalsliderthumb", kHover, "GameSkin/slidert humb hover.png"},
        {"verticalscrollbar", kNormal, "GameSkin/vertical scrollbar.png"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.style) + " -> " + c.texture);
        OrvexEngine::Ref<OrvexEngine::GUIStyle> style = skin->GetStyle(c.style);
        Texture2D* expected = SkinTexture(c.texture);
        // Fatal, since a null expected texture would match a state that has no background at all.
        ASSERT_NE(nullptr, expected);
        EXPECT_EQ(static_cast<Texture*>(expected), IMGUI::GetStateBackground(style->Native().m_States[c.state]));
        EXPECT_EQ(kTexFormatRGBA32, expected->GetTextureFormat());
        EXPECT_EQ(kTexWrapClamp, expected->GetWrapMode()) << "nine-slicing must not wrap around";
        EXPECT_EQ(1, expected->CountMipmaps());
    }
}

TEST_F(BuiltinSkinTest, PanelsAreRoundedTogglesKeepTheirBoxTopLeftAndOnTogglesAreTicked)
{
    // Texel (x, y) counted from the picture's top-left; rows are stored upwards.
    const auto alpha = [](Texture2D* texture, int x, int y)
    {
        const int width = texture->GetDataWidth(), height = texture->GetDataHeight();
        // Four bytes per texel with alpha last. In a 16 by 16 picture, (8, 0) lies in stored row
        // 15: (15 * 16 + 8) * 4 + 3 = byte 995.
        return int(texture->GetRawImageData()[((height - 1 - y) * width + x) * 4 + 3]);
    };
    const auto red = [](Texture2D* texture, int x, int y)
    {
        const int width = texture->GetDataWidth(), height = texture->GetDataHeight();
        return int(texture->GetRawImageData()[((height - 1 - y) * width + x) * 4]);
    };

    Texture2D* button = SkinTexture("GameSkin/button.png");
    ASSERT_NE(nullptr, button);
    EXPECT_EQ(0, alpha(button, 0, 0)) << "the corner is cut round";
    EXPECT_EQ(255, alpha(button, 8, 8));
    EXPECT_EQ(255, alpha(button, 8, 0)) << "the edge runs along the top";
    EXPECT_LT(red(button, 8, 0), red(button, 8, 8)) << "the edge is darker than the face";

    Texture2D* toggle = SkinTexture("GameSkin/toggle.png");
    Texture2D* ticked = SkinTexture("GameSkin/toggle on.png");
    ASSERT_NE(nullptr, toggle);
    ASSERT_NE(nullptr, ticked);
    for (Texture2D* texture : {toggle, ticked})
    {
        EXPECT_EQ(255, alpha(texture, 7, 7));
        // Walks column 15 and row 15 in full, so the box has to fit within the first fifteen
        // texels from the top-left corner.
        for (int i = 0; i < 16; ++i)
        {
            EXPECT_EQ(0, alpha(texture, 15, i)) << "the column past the box is clear";
            EXPECT_EQ(0, alpha(texture, i, 15)) << "the row below the box is clear";
        }
    }
    // Compares the inner 10 by 10 texels of both boxes, clear of their edges. The margin of 100
    // keeps slight differences in shading from counting: where the plain box has a red of 60, the
    // ticked one needs at least 161. Eight such texels are enough, so the exact shape of the tick
    // is left open.
    int brighter = 0;
    for (int y = 2; y < 12; ++y)
        for (int x = 2; x < 12; ++x)
            brighter += red(ticked, x, y) > red(toggle, x, y) + 100 ? 1 : 0;
    EXPECT_GE(brighter, 8) << "the tick shows bright on the box";

    Texture2D* window = SkinTexture("GameSkin/window.png");
    ASSERT_NE(nullptr, window);
    // Both samples lie in the same column, so only the height differs: row 9 from the top is in
    // the title band, row 25 in the body.
    EXPECT_GT(red(window, 16, 9), red(window, 16, 25)) << "the title band is lighter than the body";
}
} // namespace BuiltinSkinTesting
