// Immediate-mode GUI frames: a window holding a vertical group of 200
// controls (100 buttons, 100 labels, alternating), on a device that keeps
// only the vertices.
//   GUILayoutWindowFrame  one player frame: a mouse drag through the GUI's
//                         dispatch, then the repaint; each event of the
//                         behaviour and of its window after a layout pass,
//                         every control placed by the automatic layout
//   GUIStyleDrawFrame     the same frame drawing the same window, button and
//                         label rectangles and texts with GUIStyle.Draw at
//                         the positions that layout found, once, beforehand
// Report the ratio of the medians of interleaved repetitions:
//   orvex_bench --benchmark_filter='GUI(LayoutWindow|StyleDraw)Frame' --benchmark_repetitions=9
//       --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include "Bench/BenchSupport.h"

#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/GUITexture.h"
#include "Runtime/IMGUI/GUIWindows/GUIWindow.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Platform/ScreenManagerIPhone.h"
#include "Runtime/Player/GUIState.h"
#include "Runtime/Player/ResourceManager.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderGlobals.h"
#include "Runtime/Text/CharacterInfo.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/RegisterTextClasses.h"
#include "Runtime/Text/TextMeshGenerator.h"
#include "ScriptAPI/Event.h"
#include "ScriptAPI/GUI.h"
#include "ScriptAPI/GUIContent.h"
#include "ScriptAPI/GUILayout.h"
#include "ScriptAPI/GUILayoutUtility.h"
#include "ScriptAPI/GUISkin.h"
#include "ScriptAPI/MonoBehaviour.h"

#ifndef ORVEX_BUILTIN_CONTENT
// A relative default, so it resolves against the working directory; a build that runs the
// benchmarks from elsewhere defines its own path.
#define ORVEX_BUILTIN_CONTENT "Content/Builtin"
#endif

namespace SR = ScriptRuntime;

namespace GUIBenchmarks
{
// Even indices are buttons and odd ones labels, so an even count splits in half. The draw check in
// TimeFrames relies on that split.
constexpr int kControlCount = 200;
constexpr int kWindowID = 7;

// A script behaviour whose OnGUI forwards to a function object, so each benchmark supplies its GUI
// as a lambda. The engine reaches OnGUI through the class registration further down.
class BenchGUI : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(BenchGUI, OrvexEngine::MonoBehaviour)
public:
    void OnGUI()
    {
        // Calling an empty std::function throws, so an event that arrives before Spawn has set one
        // does nothing.
        if (onGUI)
            onGUI();
    }
    std::function<void()> onGUI;
};

// Keeps the vertices of each draw and counts the draws, nothing else.
class BenchGUIVBO final : public NullDynamicVBO
{
public:
    using NullDynamicVBO::NullDynamicVBO;
    void DrawChunk(const VertexChannelBindings&) override { ++draws; }
    // Runs on for the life of the device and is not reset per frame; TimeFrames works with the
    // difference of two readings.
    int64_t draws = 0;
};

class BenchGUIDevice final : public NullGfxDevice
{
public:
    BenchGUIDevice()
        : vbo(*this)
    {
    }
    // Routes the GUI's drawing into the counting buffer, which is how TimeFrames can tell that
    // controls were really drawn.
    DynamicVBO& GetDynamicVBO() override { return vbo; }
    BenchGUIVBO vbo;
};

// Static because BenchBuiltinInstanceID is handed over as a plain function and can't carry a
// pointer to the scope. MakeFont and LoadShaders fill it, and the scope's destructor empties it.
std::map<int, int>& BenchBuiltinIDs()
{
    static std::map<int, int> ids; // local id in the resource file -> instance id
    return ids;
}

// Ignores the file name, so local ids must be unique across all resource files asked for. An id
// not in the map gives 0, meaning no object.
int BenchBuiltinInstanceID(const std::string&, int localIdentifier)
{
    auto it = BenchBuiltinIDs().find(localIdentifier);
    return it != BenchBuiltinIDs().end() ? it->second : 0;
}

// Class setup lasts for the whole process, while scopes come and go, so it runs for the first
// scope and is skipped afterwards.
void EnsureGUIBenchClasses()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    EnsureBenchScriptManager();
    // Registers the text classes only if nothing in the process has done so yet, and before the
    // classes are initialized below.
    if (!ClassCallbacksRegistered(ClassID(Font)))
        RegisterTextClassCallbacks();
    Object::InitializeAllClasses();
    Font::InitializeClass();
    // Fonts and textures get their script classes.
    GetMonoManager().RebuildClassIDToScriptingClass();
}

// The GUI of one benchmark: the GUI shaders of the built-in content, a font
// whose glyphs are boxes, a skin whose window, button and label styles have
// nine-sliced backgrounds and padding, the GUI manager and a 640 x 480
// screen; everything goes again with the scope.
struct GUIBenchScope
{
    // The order matters: the device is set before anything can ask for it, the two resets drop
    // what an earlier scope cached, the font exists before LoadShaders hands the id map to the
    // resource manager, and the GUI manager comes last, when shaders, font and skin are ready.
    GUIBenchScope()
    {
        EnsureGUIBenchClasses();
        SetGfxDevice(&device);
        Tintforge::Initialize();
        InitScreenManager();
        static_cast<ScreenManagerIPhone&>(GetScreenManager()).OnSurfaceRecreated(640, 480);
        screen = std::make_unique<ScreenManagerModule>();
        screenRegistration = std::make_unique<ScopedModuleRegistration<IScreenManager>>(*screen);
        ResetGUITextureResources();
        IMGUI::ResetStyleGlobals();
        MakeFont();
        LoadShaders(); // and with them the font, into the built-in resources
        MakeSkin();
        module.CreateGUIManager();
        GetGUIEventQueue().Clear();
    }

    // Takes things down from the users to the used: the behaviour, the GUI manager, the skin
    // references, then the objects themselves, the caches, the screen and finally the device.
    ~GUIBenchScope()
    {
        if (behaviourObject != 0)
            if (Object* go = FindObjectByInstanceID(behaviourObject))
                DestroyObjectWithChecks(go);
        module.DeleteGUIManager();
        GetGUIEventQueue().Clear();
        // These static references outlive the scope, so they are dropped before the skin they
        // point to is destroyed.
        OrvexEngine::GUI::s_Skin() = nullptr;
        OrvexEngine::GUISkin::current() = nullptr;
        skin = nullptr;
        // Newest first, so an object goes before those made earlier. Looking each up by id skips
        // one that is already gone.
        for (auto it = objects.rbegin(); it != objects.rend(); ++it)
            if (Object* object = FindObjectByInstanceID(*it))
                DestroyObjectWithChecks(object);
        ResetGUITextureResources();
        IMGUI::ResetStyleGlobals();
        TextMeshGenerator::Flush();
        BenchBuiltinIDs().clear();
        if (BuiltinResourceManager* resources = GetBuiltinResourceManagerPtr())
            resources->InitializeResources(nullptr);
        // The registration was made on *screen, so it has to end before the module is freed.
        screenRegistration.reset();
        screen.reset();
        ReleaseScreenManager();
        ResetScreenManagerState();
        GetGUIState() = GUIState();
        SetGfxDevice(nullptr);
    }

    void LoadShaders()
    {
        // Each pair ties a local id to the file whose shader BenchBuiltinInstanceID returns for
        // it.
        const std::pair<int, const char*> shaders[] = {{9000, "Internal-GUITextureClip.shader"},
                                                       {9001, "Internal-GUITextureClipText.shader"},
                                                       {9003, "Internal-GUITextureBlit.shader"}};
        for (const auto& [localID, file] : shaders)
        {
            std::ifstream in(std::string(ORVEX_BUILTIN_CONTENT) + "/" + file, std::ios::binary);
            std::stringstream source;
            source << in.rdbuf();
            Shader* shader = static_cast<Shader*>(Shader::Produce(kMemShader, kCreateObjectDefault));
            Object::AssignNewInstanceID(shader);
            // Only possible once an instance id is assigned, since the cleanup list and the id map
            // both hold ids and not pointers.
            objects.push_back(shader->GetInstanceID());
            shader->SetScriptText(source.str());
            BenchBuiltinIDs()[localID] = shader->GetInstanceID();
        }
        if (GetBuiltinResourceManagerPtr() == nullptr)
            CreateBuiltinResourceManager();
        // Comes after the map is filled, so that lookups made during this call already find the
        // shaders and the font.
        GetBuiltinResourceManager().InitializeResources(&BenchBuiltinInstanceID);
    }

    void MakeFont()
    {
        Font* font =
            static_cast<Font*>(Object::CreateObjectOfClass(ClassID(Font), 0, kMemBaseObject, kCreateObjectDefault));
        objects.push_back(font->GetInstanceID());
        font->SetName("Arial.ttf");
        font->m_LineSpacing = 16.0f;
        font->m_FontSize = 16;
        font->m_Ascent = 13.0f;
        // Covers codes 32 to 122, 91 glyphs, which includes every character of the window title
        // and control texts. All are 8 wide, so a text's width follows from its length alone:
        // "Button 0" has 8 characters and takes 64.
        for (unsigned c = ' '; c <= 'z'; ++c)
        {
            CharacterInfo glyph;
            glyph.index = int(c);
            glyph.uv = Rectf(0, 0, 0.05f, 0.05f);
            glyph.vert = Rectf(0, 0, 8.0f, -16.0f);
            glyph.width = 8.0f;
            font->m_CharacterRects.push_back(glyph);
        }
        // Called once the metrics and glyphs are in place, to finish the font as if it had been
        // loaded from disk.
        font->AwakeAfterLoad(kDidLoadFromDisk);
        BenchBuiltinIDs()[10102] = font->GetInstanceID();
    }

    void MakeSkin()
    {
        skin = OrvexEngine::GUISkin::New();
        objects.push_back(skin->GetInstanceID());
        skin->BuildStyleCache();
        // With the 5-pixel borders set below, the 16 x 16 texture splits into fixed corners and a
        // 6 x 6 centre that stretches.
        SR::Ref<OrvexEngine::Texture2D> panel = OrvexEngine::Texture2D::New(16, 16);
        objects.push_back(panel->GetInstanceID());
        for (SR::Ref<OrvexEngine::GUIStyle> style : {skin->get_window(), skin->get_button(), skin->get_label()})
        {
            for (SR::Ref<OrvexEngine::RectOffset> offset : {style->get_padding(), style->get_margin()})
            {
                offset->set_left(4);
                offset->set_right(4);
                offset->set_top(3);
                offset->set_bottom(3);
            }
            // Labels get padding and margin but no background, so a label costs one draw where a
            // button costs two.
            if (style.Get() == skin->get_label().Get())
                continue;
            style->get_normal()->set_background(panel);
            SR::Ref<OrvexEngine::RectOffset> border = style->get_border();
            border->set_left(5);
            border->set_right(5);
            border->set_top(5);
            border->set_bottom(5);
        }
        // Replaces the 3 set in the loop, so it must come after it; the extra room at the top is
        // for the title.
        skin->get_window()->get_padding()->set_top(20);
        IMGUI::SetDefaultSkin(skin->GetNativeObject());
    }

    // The scope remembers one behaviour at a time. To spawn a second, destroy the first and clear
    // behaviourObject, or the destructor will not find the earlier one.
    void Spawn(std::function<void()> onGUI, bool useGUILayout)
    {
        GameObject& go = CreateGameObject("GUI", "Transform", nullptr);
        behaviourObject = go.GetInstanceID();
        MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(
            Object::CreateObjectOfClass(ClassID(MonoBehaviour), 0, kMemBaseObject, kCreateObjectDefault));
        // The script class has to be set before GetInstance can return a BenchGUI. The function is
        // stored before the component is added, so the behaviour has its content from its first
        // event.
        behaviour->SetScriptClass(&BenchGUI::StaticClass());
        behaviour->SetUseGUILayout(useGUILayout);
        static_cast<BenchGUI*>(behaviour->GetInstance())->onGUI = std::move(onGUI);
        go.AddComponentInternal(behaviour);
    }

    // A drag over the window (on no control, as the pointer mostly is),
    // handled and thrown away at the end of the frame, then the repaint.
    void Frame()
    {
        // The window starts at (20, 20), so (30, 30) is 10 units inside it, within the 20 units of
        // top padding and above the first control.
        InputEvent drag;
        drag.type = InputEvent::kMouseDrag;
        drag.mousePosition = Vector2f(30, 30);
        drag.delta = Vector2f(1, 0);
        GetGUIEventQueue().Push(drag);
        GetGUIManager().DoGUI();
        // Empties the queue so that drags don't pile up from frame to frame.
        GetGUIEventQueue().Clear();
        GetGUIManager().Repaint();
    }

    // The timed frames, after one untimed, which fills the caches.
    void TimeFrames(benchmark::State& state)
    {
        Frame();
        const int64_t before = device.vbo.draws;
        for (auto _ : state)
            Frame();
        // A background and a text per button, a text per label.
        if (device.vbo.draws - before < int64_t(state.iterations()) * (kControlCount * 3 / 2))
            state.SkipWithError("the controls were not drawn");
        // Counts controls and not frames, so the reported rate is controls per second.
        state.SetItemsProcessed(state.iterations() * kControlCount);
    }

    BenchGUIDevice device;
    GUIModule module;
    std::unique_ptr<IScreenManager> screen;
    std::unique_ptr<ScopedModuleRegistration<IScreenManager>> screenRegistration;
    SR::Ref<OrvexEngine::GUISkin> skin;
    // Instance ids in order of creation; the destructor walks them backwards.
    std::vector<int> objects;
    int behaviourObject = 0;
};

// Made once per benchmark, so the timed frames don't include building 200 strings. Index 0 gives
// "Button 0", index 1 "Label 1".
std::vector<SR::Ref<SR::String>> ControlTexts()
{
    std::vector<SR::Ref<SR::String>> texts;
    for (int i = 0; i < kControlCount; ++i)
        texts.push_back(SR::String::FromUtf8((i % 2 == 0 ? "Button " : "Label ") + std::to_string(i)));
    return texts;
}

// The window's content: buttons and labels in one vertical group, each
// placed by the layout; place() receives each control's rectangle.
void LayOutControls(const std::vector<SR::Ref<SR::String>>& texts,
                    const std::function<void(int, const OrvexEngine::Rect&)>& place)
{
    using namespace OrvexEngine;
    GUILayout::BeginVertical(nullptr);
    for (int i = 0; i < kControlCount; ++i)
    {
        SR::Ref<OrvexEngine::GUIStyle> style =
            i % 2 == 0 ? GUI::get_skin()->get_button() : GUI::get_skin()->get_label();
        // GetRect reserves space for the same content and style but draws no control, so place()
        // learns where the real button or label would go.
        if (place)
            place(i, GUILayoutUtility::GetRect(GUIContent::Temp(texts[size_t(i)]), style, nullptr));
        else if (i % 2 == 0)
            GUILayout::Button(texts[size_t(i)], nullptr);
        else
            GUILayout::Label(texts[size_t(i)], nullptr);
    }
    GUILayout::EndVertical();
}

void DeclareLayoutWindow(const std::vector<SR::Ref<SR::String>>& texts,
                         const std::function<void(int, const OrvexEngine::Rect&)>& place)
{
    using namespace OrvexEngine;
    // The size starts at zero and is left to the layout. The window function holds texts and place
    // by reference, so both must live as long as frames are run.
    GUILayout::Window(kWindowID, Rect(20, 20, 0, 0),
                      WindowFunction::Create([&texts, &place](int32_t) { LayOutControls(texts, place); }),
                      SR::String::FromUtf8("Bench"), nullptr);
}
} // namespace GUIBenchmarks

ORVEX_SCRIPT_CLASS(GUIBenchmarks::BenchGUI, "Assembly-CSharp.dll", "", "BenchGUI")
{
    c.Method<&GUIBenchmarks::BenchGUI::OnGUI>("OnGUI");
}

static void BM_GUILayoutWindowFrame(benchmark::State& state)
{
    using namespace GUIBenchmarks;
    GUIBenchScope scope;
    const std::vector<SR::Ref<SR::String>> texts = ControlTexts();
    // Left empty, so LayOutControls takes the branch with real buttons and labels.
    const std::function<void(int, const OrvexEngine::Rect&)> noPlacement;
    scope.Spawn([&] { DeclareLayoutWindow(texts, noPlacement); }, true);
    scope.TimeFrames(state);
}
BENCHMARK(BM_GUILayoutWindowFrame)->Unit(benchmark::kMicrosecond);

static void BM_GUIStyleDrawFrame(benchmark::State& state)
{
    using namespace GUIBenchmarks;
    using namespace OrvexEngine;
    GUIBenchScope scope;
    const std::vector<SR::Ref<SR::String>> texts = ControlTexts();

    // The positions, from one repaint of the same window laid out the same way.
    std::vector<Rect> placed(kControlCount);
    // Runs on each pass over the window and overwrites, so what stays in placed comes from the
    // last pass of the frame, the repaint.
    const std::function<void(int, const Rect&)> record = [&placed](int i, const Rect& r) { placed[size_t(i)] = r; };
    scope.Spawn([&] { DeclareLayoutWindow(texts, record); }, true);
    scope.Frame();
    GUIWindowList* windows = GetGUIManager().GetWindowList();
    GUIWindow* declared = windows != nullptr ? windows->FindWindow(kWindowID) : nullptr;
    if (declared == nullptr)
    {
        state.SkipWithError("the window was not declared");
        return;
    }
    // A copy, taken before the behaviour that declares the window is destroyed; the window pointer
    // is not used after this.
    const Rectf windowRect = declared->rect;
    DestroyObjectWithChecks(FindObjectByInstanceID(scope.behaviourObject));
    // Zero tells the destructor there is no behaviour to destroy until the next Spawn sets a new
    // id.
    scope.behaviourObject = 0;

    const Rect windowPosition(windowRect.x, windowRect.y, windowRect.width, windowRect.height);
    SR::Ref<OrvexEngine::GUIContent> title = GUIContent::New();
    title->set_text(SR::String::FromUtf8("Bench"));
    scope.Spawn(
        [&]
        {
            // The drag event also reaches this function; returning here leaves it only the cost of
            // dispatch, and the drawing is done once per frame.
            if (Event::get_current()->get_type() != EventType::Repaint)
                return;
            GUI::get_skin()->get_window()->Draw(windowPosition, title, 0);
            // The recorded rectangles are relative to the window, so the group moves the origin
            // there: with the window at x = 20, a control recorded at x = 4 lands at 24.
            GUI::BeginGroup(windowPosition);
            for (int i = 0; i < kControlCount; ++i)
            {
                SR::Ref<OrvexEngine::GUIStyle> style =
                    i % 2 == 0 ? GUI::get_skin()->get_button() : GUI::get_skin()->get_label();
                style->Draw(placed[size_t(i)], GUIContent::Temp(texts[size_t(i)]), 0);
            }
            GUI::EndGroup();
        },
        false);
    // The same drag, repaint and draw check as the layout benchmark, so the two times differ by
    // the layout and control handling.
    scope.TimeFrames(state);
}
BENCHMARK(BM_GUIStyleDrawFrame)->Unit(benchmark::kMicrosecond);
