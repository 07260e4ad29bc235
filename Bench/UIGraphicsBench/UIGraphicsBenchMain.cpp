// The UI's graphics rebuilt on a canvas, through the script side as a game runs them.
//   UITextRebuildAfterFontRebuild1000  1 000 Text elements of one font, each with a
//                                string of its own; the font's texture-rebuild
//                                callback re-dirties them all, then the frame's
//                                canvas update lays every one out again and uploads
//                                its vertices
//   UITextMeshBuild1000          the baseline: the same 1 000 strings laid out by
//                                the text mesh generator with the same font (the
//                                generator's cache flushed, so each is laid out anew)
//   UIControlsIdleFrame200       a frame of 200 controls (buttons with labels,
//                                toggles, sliders, scrollbars) with nothing dirty:
//                                the canvas update and the canvases' layout pass
//   UIControlsDirtyFrame200      the same frame with every graphic of the 200
//                                controls marked dirty first, so each rebuilds
// Report the ratios of the medians of interleaved repetitions:
//   orvex_ui_graphics_bench --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true
//       --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/FontEnvironment.h"
#include "Runtime/Text/Tests/FontTestSupport.h"
#include "Runtime/Text/TextMeshGenerator.h"
#include "Runtime/Text/UTF16String.h"
#include "Runtime/UI/CanvasManager.h"
#include "ScriptAPI/UI/Image.h"
#include "ScriptAPI/UI/Scrollbar.h"
#include "ScriptAPI/UI/Slider.h"
#include "ScriptAPI/UI/Tests/GraphicsTestSupport.h"
#include "ScriptAPI/UI/Text.h"
#include "ScriptAPI/UI/Toggle.h"

namespace UIGraphicsBenchDetail
{
namespace SR = ScriptRuntime;
namespace UIS = OrvexEngine::UI;
using OrvexEngine::Vector2;
using ScriptRuntime::Ref;
using ScriptRect = OrvexEngine::RectTransform;

constexpr int kTexts = 1000;
constexpr int kControls = 200;

// The UI tests' scene set-up, held for one benchmark run and torn down after it.
class UIBenchScene final : public UIGraphicsTesting::UIGraphicsFixture
{
public:
    UIBenchScene()
    {
        SetUp();
        SetFontEnvironment(&m_Fonts);
    }
    ~UIBenchScene() override
    {
        TearDown();
        TextMeshGenerator::Flush();
        SetFontEnvironment(nullptr);
    }
    UIBenchScene(const UIBenchScene&) = delete;
    UIBenchScene& operator=(const UIBenchScene&) = delete;
    void TestBody() override {}

    // A static font of the printable ASCII range: cells 9 wide, glyphs 14 tall, lines 18 apart.
    ::Font& NewFont()
    {
        ::Font& font =
            *static_cast<::Font*>(Object::CreateObjectOfClass(ClassID(Font), 0, kMemFont, kCreateObjectDefault));
        font.Reset();
        Track(font.GetInstanceID());
        for (unsigned c = 32; c < 127; c++)
        {
            CharacterInfo info;
            info.index = c;
            info.width = 9.0f;
            info.vert = Rectf(1, -2, 7, -14);
            info.uv = Rectf(float(c - 32) / 96.0f, 0, 1.0f / 96.0f, 1);
            font.m_CharacterRects.push_back(info);
        }
        font.m_LineSpacing = 18;
        font.m_FontSize = 16;
        font.AwakeAfterLoad(kDidLoadFromDisk);
        return font;
    }
    static Ref<OrvexEngine::Font> ScriptFont(::Font& font)
    {
        return SR::As<OrvexEngine::Font>(Ref<SR::Object>(GetOrCreateScriptingWrapper(&font)));
    }
    Ref<UIS::Image> NewImage(const char* name, const Ref<ScriptRect>& parent, float w, float h)
    {
        Ref<UIS::Image> image = Add<UIS::Image>(NewElement(name, w, h, parent));
        image->set_sprite(m_Sprite);
        return image;
    }
    // The frame's UI work without a device: the script canvas update (layout and
    // graphic rebuilds), then the native canvases' layout pass.
    static void UIFrame()
    {
        Frame();
        ::UI::GetCanvasManagerPtr()->UpdateLayout();
    }

    using UIGraphicsFixture::Add;
    using UIGraphicsFixture::NativeRenderer;
    using UIGraphicsFixture::NewCanvas;
    using UIGraphicsFixture::NewElement;
    using UIGraphicsFixture::NewSprite;

    TestFontEnvironment m_Fonts;
    Ref<OrvexEngine::Sprite> m_Sprite;
};

std::vector<std::string> LabelStrings()
{
    std::vector<std::string> strings;
    const char* words[] = {"Paint", "Level", "Score", "Colour", "Brush", "World", "Bonus", "Time"};
    for (int i = 0; i < kTexts; ++i)
    {
        char line[48];
        std::snprintf(line, sizeof(line), "%s %d: %04d", words[i % 8], i / 8 + 1, (i * 7919) % 10000);
        strings.push_back(line);
    }
    return strings;
}

// The layout gives every character a quad of 4 vertices (spaces an empty one) and one
// more empty quad where the text ends.
size_t GlyphVertices(const std::vector<std::string>& strings)
{
    size_t count = 0;
    for (const std::string& s : strings)
        count += 4 * (s.size() + 1);
    return count;
}
} // namespace UIGraphicsBenchDetail

using namespace UIGraphicsBenchDetail;

static void BM_UITextRebuildAfterFontRebuild1000(benchmark::State& state)
{
    UIBenchScene scene;
    ::Font& nativeFont = scene.NewFont();
    Ref<OrvexEngine::Font> font = UIBenchScene::ScriptFont(nativeFont);
    Ref<ScriptRect> canvas = scene.NewCanvas("canvas", 1280, 800, 0, 640, 400);
    const std::vector<std::string> strings = LabelStrings();
    std::vector<Ref<UIS::Text>> texts;
    std::vector<Ref<ScriptRect>> rects;
    for (int i = 0; i < kTexts; ++i)
    {
        rects.push_back(scene.NewElement("label", 200, 20, canvas));
        rects.back()->set_anchoredPosition(Vector2(float(i % 6) * 210.0f - 530.0f, float(i / 6) * 4.0f - 330.0f));
        Ref<UIS::Text> text = UIBenchScene::Add<UIS::Text>(rects.back());
        text->set_font(font);
        text->set_text(SR::String::FromUtf8(strings[size_t(i)].c_str()));
        texts.push_back(text);
    }
    UIBenchScene::UIFrame();
    auto uploaded = [&]
    {
        size_t vertices = 0;
        for (const Ref<ScriptRect>& rect : rects)
            vertices += size_t(UIBenchScene::NativeRenderer(rect).GetVertexCount());
        return vertices;
    };
    if (UIS::FontUpdateTracker::TrackedFor(font).size() != size_t(kTexts) || uploaded() != GlyphVertices(strings))
    {
        state.SkipWithError("the texts were not tracked for their font or not drawn a quad per character");
        return;
    }
    for (auto _ : state)
    {
        font->get_textureRebuildCallback()->Invoke();
        UIBenchScene::UIFrame();
    }
    // The rebuild really happened: every text dirtied by the callback and laid out again.
    font->get_textureRebuildCallback()->Invoke();
    if (!texts.back()->verticesDirty())
        state.SkipWithError("the font's rebuild did not dirty its texts");
    UIBenchScene::UIFrame();
    if (texts.back()->verticesDirty() || uploaded() != GlyphVertices(strings))
        state.SkipWithError("the frame did not rebuild the texts");
    state.SetItemsProcessed(int64_t(state.iterations()) * kTexts);
}
BENCHMARK(BM_UITextRebuildAfterFontRebuild1000)->Unit(benchmark::kMicrosecond);

static void BM_UITextMeshBuild1000(benchmark::State& state)
{
    UIBenchScene scene;
    ::Font& font = scene.NewFont();
    std::vector<UTF16String> strings;
    for (const std::string& s : LabelStrings())
        strings.emplace_back(s.c_str());
    size_t vertices = 0;
    for (auto _ : state)
    {
        vertices = 0;
        for (const UTF16String& text : strings)
        {
            TextMeshGenerator* generator =
                TextMeshGenerator::Get(text, &font, 0, 0, false, false, ColorRGBA32(255, 255, 255, 255), 0, 0, 4, 1, 0);
            vertices += generator->GetMesh().vertices.size();
        }
        TextMeshGenerator::Flush(); // the next Get lays out again
    }
    benchmark::DoNotOptimize(vertices);
    if (vertices == 0)
        state.SkipWithError("the text meshes had no vertices");
    state.SetItemsProcessed(int64_t(state.iterations()) * kTexts);
}
BENCHMARK(BM_UITextMeshBuild1000)->Unit(benchmark::kMicrosecond);

namespace UIGraphicsBenchDetail
{
// 200 controls in a grid: buttons with a label, toggles, sliders and scrollbars, 50 of each.
struct ControlPanel
{
    explicit ControlPanel(UIBenchScene& scene)
    {
        scene.m_Sprite = scene.NewSprite(8, 8, Vector4f(2, 2, 2, 2));
        font = UIBenchScene::ScriptFont(scene.NewFont());
        Ref<ScriptRect> canvas = scene.NewCanvas("panel", 1280, 800, 0, 640, 400);
        for (int i = 0; i < kControls; ++i)
        {
            const Vector2 at(float(i % 10) * 120.0f - 570.0f, float(i / 10) * 36.0f - 360.0f);
            switch (i % 4)
            {
            case 0:
            {
                Ref<UIS::Image> box = scene.NewImage("button", canvas, 110, 30);
                box->set_type(UIS::Image::Type::Sliced);
                box->get_rectTransform()->set_anchoredPosition(at);
                UIBenchScene::Add<UIS::Button>(box->get_rectTransform());
                Ref<UIS::Text> label =
                    UIBenchScene::Add<UIS::Text>(scene.NewElement("label", 100, 20, box->get_rectTransform()));
                label->set_font(font);
                label->set_text(SR::String::FromUtf8(("Button " + std::to_string(i)).c_str()));
                graphics.push_back(box);
                graphics.push_back(label);
                break;
            }
            case 1:
            {
                Ref<UIS::Image> box = scene.NewImage("toggle", canvas, 24, 24);
                box->get_rectTransform()->set_anchoredPosition(at);
                Ref<UIS::Toggle> toggle = UIBenchScene::Add<UIS::Toggle>(box->get_rectTransform());
                Ref<UIS::Image> check = scene.NewImage("check", box->get_rectTransform(), 14, 14);
                toggle->graphic = check;
                graphics.push_back(box);
                graphics.push_back(check);
                break;
            }
            case 2:
            {
                Ref<UIS::Image> track = scene.NewImage("slider", canvas, 100, 12);
                track->get_rectTransform()->set_anchoredPosition(at);
                Ref<UIS::Slider> slider = UIBenchScene::Add<UIS::Slider>(track->get_rectTransform());
                Ref<UIS::Image> fill = scene.NewImage("fill", track->get_rectTransform(), 0, 0);
                Ref<UIS::Image> handle = scene.NewImage("handle", track->get_rectTransform(), 12, 20);
                slider->set_fillRect(fill->get_rectTransform());
                slider->set_handleRect(handle->get_rectTransform());
                slider->Set(float(i % 10) / 10.0f);
                graphics.push_back(track);
                graphics.push_back(fill);
                graphics.push_back(handle);
                break;
            }
            default:
            {
                Ref<UIS::Image> track = scene.NewImage("scrollbar", canvas, 100, 12);
                track->get_rectTransform()->set_anchoredPosition(at);
                Ref<UIS::Scrollbar> bar = UIBenchScene::Add<UIS::Scrollbar>(track->get_rectTransform());
                Ref<UIS::Image> handle = scene.NewImage("handle", track->get_rectTransform(), 0, 0);
                bar->set_handleRect(handle->get_rectTransform());
                bar->set_size(0.25f);
                bar->Set(float(i % 10) / 10.0f);
                graphics.push_back(track);
                graphics.push_back(handle);
                break;
            }
            }
        }
        UIBenchScene::UIFrame();
    }
    // Every graphic was rebuilt and drew something.
    bool AllDrawn() const
    {
        for (const Ref<UIS::Graphic>& graphic : graphics)
            if (graphic->verticesDirty() || graphic->materialDirty() ||
                UIBenchScene::NativeRenderer(graphic->get_rectTransform()).GetVertexCount() == 0)
                return false;
        return true;
    }
    void MarkAllDirty()
    {
        for (const Ref<UIS::Graphic>& graphic : graphics)
            graphic->SetAllDirty();
    }

    Ref<OrvexEngine::Font> font;
    std::vector<Ref<UIS::Graphic>> graphics;
};
} // namespace UIGraphicsBenchDetail

static void BM_UIControlsIdleFrame200(benchmark::State& state)
{
    UIBenchScene scene;
    ControlPanel panel(scene);
    if (!panel.AllDrawn())
    {
        state.SkipWithError("the controls were not drawn");
        return;
    }
    for (auto _ : state)
        UIBenchScene::UIFrame();
    if (!panel.AllDrawn())
        state.SkipWithError("an idle frame left a control undrawn");
    state.SetItemsProcessed(int64_t(state.iterations()) * kControls);
}
BENCHMARK(BM_UIControlsIdleFrame200)->Unit(benchmark::kMicrosecond);

static void BM_UIControlsDirtyFrame200(benchmark::State& state)
{
    UIBenchScene scene;
    ControlPanel panel(scene);
    panel.MarkAllDirty();
    if (panel.graphics.front()->verticesDirty() != true)
    {
        state.SkipWithError("marking did not dirty the graphics");
        return;
    }
    UIBenchScene::UIFrame();
    if (!panel.AllDrawn())
    {
        state.SkipWithError("the frame did not rebuild every dirty control");
        return;
    }
    for (auto _ : state)
    {
        panel.MarkAllDirty();
        UIBenchScene::UIFrame();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kControls);
}
BENCHMARK(BM_UIControlsDirtyFrame200)->Unit(benchmark::kMicrosecond);
