/*
 * Builds a small GUI world for each test and takes it down again, so that a suite can run OnGUI
 * code from a lambda and look at what was drawn. SetUp puts in place the device, the screen, a
 * settable clock, a box font, the GUI shaders, the GUI manager and a skin. Spawn then adds a
 * behaviour, Send or Repaint runs it through the manager, and with the recording device the drawn
 * chunks land in its draws list. The clock and the table of built-in ids are shared by the whole
 * file, so TearDown unhooks both.
 */
#include "ScriptAPI/Tests/GUITestSupport.h"

#include <fstream>
#include <sstream>

#include "Host/ScriptRuntime/DateTime.h"
#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/IMGUI/GUIClipState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/GUITexture.h"
#include "Runtime/Platform/ScreenManagerIPhone.h"
#include "Runtime/Player/GUIState.h"
#include "Runtime/Player/ResourceManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Text/CharacterInfo.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextMeshGenerator.h"
#include "ScriptAPI/GUI.h"
#include "ScriptAPI/Tests/ScriptAPITestEnvironment.h"

#ifndef ORVEX_BUILTIN_CONTENT
#define ORVEX_BUILTIN_CONTENT "Content/Builtin"
#endif

namespace SR = ScriptRuntime;

ORVEX_SCRIPT_CLASS(GUITesting::LambdaGUI, "Assembly-CSharp.dll", "", "ScriptAPILambdaGUI")
{
    c.Method<&GUITesting::LambdaGUI::OnGUI>("OnGUI");
}

namespace GUITesting
{
namespace
{
// Kept outside the fixture because the clock source is a plain function, which has no fixture to
// read from.
int64_t gClockTicks = 0;
std::map<int, int> gBuiltinShaderIDs; // local id in the resource file -> instance id

int64_t TestClockTicks()
{
    return gClockTicks;
}

// Ignores the resource's name and looks only at the local id. An unregistered id answers 0: after
// LoadGUIShaders 9003 finds a shader, while 9002 gives 0.
int TestBuiltinInstanceID(const std::string&, int localIdentifier)
{
    auto it = gBuiltinShaderIDs.find(localIdentifier);
    return it != gBuiltinShaderIDs.end() ? it->second : 0;
}
} // namespace

void LambdaGUI::OnGUI()
{
    if (onGUI)
        onGUI();
}

// Starts from the first vertex rather than from zero, so the origin is not drawn into the result:
// x positions from 50 to 70 give a left of 50 and a width of 20. A draw without vertices gives a
// default rectangle.
Rectf GUIDraw::Bounds() const
{
    if (vertices.empty())
        return Rectf();
    float x0 = vertices[0].position.x, x1 = x0, y0 = vertices[0].position.y, y1 = y0;
    for (const GUITextureVertex& v : vertices)
    {
        x0 = std::min(x0, v.position.x);
        x1 = std::max(x1, v.position.x);
        y0 = std::min(y0, v.position.y);
        y1 = std::max(y1, v.position.y);
    }
    return Rectf(x0, y0, x1 - x0, y1 - y0);
}

// Keeps every chunk that is drawn, with what the device had bound for it.
class GUIDrawRecorder final : public NullDynamicVBO
{
public:
    explicit GUIDrawRecorder(GUIRecordingDevice& device)
        : NullDynamicVBO(device),
          m_Owner(device)
    {
    }
    // Copies the chunk and the device state at once, because a later draw may bind another
    // texture, clip or projection. The bytes are taken as GUITextureVertex records whatever the
    // channels say, and a remainder too short for a whole vertex is dropped by the division.
    void DrawChunk(const VertexChannelBindings& channels) override
    {
        NullDynamicVBO::DrawChunk(channels);
        GUIDraw draw;
        const std::vector<uint8_t>& bytes = GetChunkVertexBytes();
        draw.vertices.resize(bytes.size() / sizeof(GUITextureVertex));
        std::memcpy(draw.vertices.data(), bytes.data(), draw.vertices.size() * sizeof(GUITextureVertex));
        draw.texture = m_Owner.stage0Texture;
        draw.clip = GetGUIClipRect();
        draw.projection = m_Owner.GetProjectionMatrix();
        m_Owner.draws.push_back(std::move(draw));
    }

private:
    GUIRecordingDevice& m_Owner;
};

GUIRecordingDevice::GUIRecordingDevice()
    : m_VBO(std::make_unique<GUIDrawRecorder>(*this))
{
    SetRecording(false);
}

// Defaulted here, where GUIDrawRecorder is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete it.
GUIRecordingDevice::~GUIRecordingDevice() = default;

DynamicVBO& GUIRecordingDevice::GetDynamicVBO()
{
    return *m_VBO;
}

void GUIRecordingDevice::SetTexture(ShaderType stage, int unit, int samplerUnit, TextureID texture,
                                    TextureDimension dim, float bias)
{
    RecordingGfxDevice::SetTexture(stage, unit, samplerUnit, texture, dim, bias);
    if (unit == 0)
        stage0Texture = texture;
}

void GUIRecordingDevice::SetTextureCombiners(TextureCombiners* combiners, const ShaderPropertySheet* sheet)
{
    RecordingGfxDevice::SetTextureCombiners(combiners, sheet);
    // Every GUI shader samples its picture (or glyphs) in its first stage.
    static const FastPropertyName mainTexName("_MainTex");
    // Without a sheet there is nothing to look up, and the texture noted last stays in place.
    if (sheet == nullptr)
        return;
    TextureBindingRecord binding;
    sheet->PrepareTexture(mainTexName.index, 0, binding, nullptr);
    stage0Texture = binding.textureID;
}

void GUITest::SetUp()
{
    ScriptAPITesting::InitializeModuleClassesForScriptAPI();
    m_PreviousDevice = IsGfxDevice() ? &GetGfxDevice() : nullptr;
    SetGfxDevice(&FrameDevice());
    // Screen.width and height, which the layout and the clip stack read.
    InitScreenManager();
    static_cast<ScreenManagerIPhone&>(GetScreenManager()).OnSurfaceRecreated(kScreenWidth, kScreenHeight);
    screen = std::make_unique<ScreenManagerModule>();
    screenRegistration = std::make_unique<ScopedModuleRegistration<IScreenManager>>(*screen);
    SR::SetDateTimeNowSource(&TestClockTicks);
    SetClock(0.0);
    ResetGUITextureResources();
    IMGUI::ResetStyleGlobals();
    MakeBoxFont();
    LoadGUIShaders();
    module = std::make_unique<GUIModule>();
    module->CreateGUIManager();
    GetGUIEventQueue().Clear();
    MakeSkin();
}

// Order matters: the behaviours go while the GUI manager still exists, then the manager, then the
// script references to the skin and its textures, and only after those the objects themselves.
void GUITest::TearDown()
{
    // Ids are kept instead of pointers, so an object the test has already destroyed is simply not
    // found and is skipped.
    for (auto it = spawned.rbegin(); it != spawned.rend(); ++it)
        if (::Object* object = FindObjectByInstanceID(*it))
            DestroyObjectWithChecks(object);
    spawned.clear();
    module->DeleteGUIManager();
    module.reset();
    GetGUIEventQueue().Clear();
    OrvexEngine::GUI::s_Skin() = nullptr;
    OrvexEngine::GUISkin::current() = nullptr;
    normalBackgrounds.clear();
    skin = nullptr;
    for (auto it = objects.rbegin(); it != objects.rend(); ++it)
        if (::Object* object = FindObjectByInstanceID(*it))
            DestroyObjectWithChecks(object);
    objects.clear();
    ResetGUITextureResources();
    IMGUI::ResetStyleGlobals();
    // The layouts of the box font go with it.
    TextMeshGenerator::Flush();
    gBuiltinShaderIDs.clear();
    if (BuiltinResourceManager* resources = GetBuiltinResourceManagerPtr())
        resources->InitializeResources(nullptr);
    SR::SetDateTimeNowSource(nullptr);
    // The registration refers to the screen module, so it has to go first.
    screenRegistration.reset();
    screen.reset();
    ReleaseScreenManager();
    ResetScreenManagerState();
    GetGUIState() = GUIState();
    // The fixture's own device dies with the fixture, so the global must stop pointing at it. The
    // earlier device may be null if there was none.
    SetGfxDevice(m_PreviousDevice);
}

void GUITest::LoadGUIShaders()
{
    const std::pair<int, const char*> shaders[] = {{9000, "Internal-GUITextureClip.shader"},
                                                   {9001, "Internal-GUITextureClipText.shader"},
                                                   {9003, "Internal-GUITextureBlit.shader"}};
    for (const auto& [localID, file] : shaders)
    {
        std::ifstream in(std::string(ORVEX_BUILTIN_CONTENT) + "/" + file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        ::Shader* shader = static_cast<::Shader*>(::Shader::Produce(kMemShader, kCreateObjectDefault));
        ::Object::AssignNewInstanceID(shader);
        // Noted before parsing, so TearDown still destroys the shader when the assertion below
        // leaves the function early.
        objects.push_back(shader->GetInstanceID());
        ASSERT_TRUE(shader->SetScriptText(text.str())) << file;
        gBuiltinShaderIDs[localID] = shader->GetInstanceID();
    }
    if (GetBuiltinResourceManagerPtr() == nullptr)
        CreateBuiltinResourceManager();
    GetBuiltinResourceManager().InitializeResources(&TestBuiltinInstanceID);
}

void GUITest::MakeBoxFont()
{
    ::Font* font =
        static_cast<::Font*>(::Object::CreateObjectOfClass(ClassID(Font), 0, kMemBaseObject, kCreateObjectDefault));
    objects.push_back(font->GetInstanceID());
    font->SetName("Arial.ttf");
    font->m_LineSpacing = float(kLineHeight);
    font->m_FontSize = kLineHeight;
    font->m_Ascent = 8.0f;
    // Glyphs exist from space to Z only, which is why the texts drawn in these suites use
    // capitals: "ABC" measures 30, while lower-case letters have no box.
    for (unsigned c = ' '; c <= 'Z'; ++c)
    {
        CharacterInfo info;
        info.index = int(c);
        info.uv = Rectf(0, 0, 0.1f, 0.1f);
        info.vert = Rectf(0, 0, float(kGlyphWidth), -float(kLineHeight));
        info.width = float(kGlyphWidth);
        font->m_CharacterRects.push_back(info);
    }
    font->AwakeAfterLoad(kDidLoadFromDisk);
    gBuiltinShaderIDs[10102] = font->GetInstanceID();
}

void GUITest::MakeSkin()
{
    skin = OrvexEngine::GUISkin::New();
    objects.push_back(skin->GetInstanceID());
    skin->BuildStyleCache();
    for (const auto& entry : skin->styles->Entries())
    {
        // A texture of its own for each style lets a test tell from a draw's texture which style
        // painted it.
        SR::Ref<OrvexEngine::Texture2D> background = MakeTexture();
        entry.second->get_normal()->set_background(background);
        normalBackgrounds[SR::ToUtf8(entry.first)] = background;
    }
    IMGUI::SetDefaultSkin(skin->GetNativeObject());
}

SR::Ref<OrvexEngine::Texture2D> GUITest::MakeTexture(int width, int height)
{
    SR::Ref<OrvexEngine::Texture2D> texture = OrvexEngine::Texture2D::New(width, height);
    objects.push_back(texture->GetInstanceID());
    return texture;
}

// Answers 0 both for a null reference and for a wrapper without a native object, the same value a
// GUIDraw has when no texture was bound.
TextureID GUITest::TextureIDOf(const SR::Ref<OrvexEngine::Texture2D>& texture) const
{
    ::Object* native = texture ? texture->GetNativeObject() : nullptr;
    return native != nullptr ? static_cast<::Texture*>(native)->GetTextureID() : 0;
}

MonoBehaviour& GUITest::Spawn(std::function<void()> onGUI, bool useGUILayout)
{
    GameObject& go = CreateGameObject("GUI", "Transform", nullptr);
    spawned.push_back(go.GetInstanceID());
    MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(
        ::Object::CreateObjectOfClass(ClassID(MonoBehaviour), 0, kMemBaseObject, kCreateObjectDefault));
    behaviour->SetScriptClass(&LambdaGUI::StaticClass());
    behaviour->SetUseGUILayout(useGUILayout);
    // The script class must be set before this line, since ScriptOf reads the instance. Only the
    // game object's id is recorded, as the component is destroyed with it.
    ScriptOf(*behaviour).onGUI = std::move(onGUI);
    go.AddComponentInternal(behaviour);
    return *behaviour;
}

// The cast is unchecked, so pass only behaviours whose script class is LambdaGUI, as Spawn makes
// them.
LambdaGUI& GUITest::ScriptOf(MonoBehaviour& behaviour)
{
    return *static_cast<LambdaGUI*>(behaviour.GetInstance());
}

// The queue is cleared after dispatch so that an event left in it cannot reach the next Send.
void GUITest::Send(const InputEvent& event)
{
    GetGUIEventQueue().Push(event);
    GetGUIManager().DoGUI();
    // The end of the frame.
    GetGUIEventQueue().Clear();
}

void GUITest::Repaint()
{
    GetGUIManager().Repaint();
}

InputEvent GUITest::Mouse(int type, float x, float y)
{
    InputEvent event;
    event.type = type;
    event.mousePosition = Vector2f(x, y);
    event.clickCount = 1;
    return event;
}

InputEvent GUITest::Key(uint16_t character, int modifiers)
{
    InputEvent event;
    event.type = InputEvent::kKeyDown;
    event.character = character;
    event.modifiers = modifiers;
    return event;
}

// One millisecond is 10000 ticks, so 250 puts the clock 2500000 ticks after the fixed start. The
// value is absolute: a second call replaces the first instead of adding to it.
void GUITest::SetClock(double milliseconds)
{
    // A fixed local time, then whole ticks of 100 ns.
    gClockTicks = SR::DateTime::kUnixEpochTicks + int64_t(milliseconds * 10000.0);
}
} // namespace GUITesting
