#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameTexts.h"
#include "Game/Hud/QZ_HudBackgroundTexture.h"
#include "Game/Tests/HudScene.h"
#include "Game/World/QZ_ConfigurationManager.h"
#include "Game/World/QZ_GameCamera.h"
#include "Game/World/QZ_Screen.h"
#include "Game/World/QZ_ScreenManager.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Text/TextMesh.h"
#include "ScriptAPI/Material.h"
#include "ScriptAPI/Random.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/TextMesh.h"
#include "ScriptAPI/Transform.h"

using HudTesting::HudScene;
using OrvexEngine::Color;
using OrvexEngine::Vector2;
using ScriptRuntime::Ref;

namespace HudOverlaysTestsDetail
{
bool RendererOn(QZ_HudElement& element)
{
    Ref<OrvexEngine::Renderer> renderer = ScriptRuntime::As<OrvexEngine::Renderer>(element.get_renderer());
    return renderer && renderer->get_enabled();
}

Ref<QZ_HudHideByAlpha> MakeFader(HudScene& scene)
{
    Ref<OrvexEngine::GameObject> go = scene.world.Make("Fader", scene.world.hud->get_gameObject());
    HudTestContent::GiveMesh(go, HudTestContent::Quad("Fader", 20.0f, 20.0f),
                             HudTestContent::FlatMaterial(Color(1.0f, 1.0f, 1.0f, 1.0f)));
    Ref<QZ_HudHideByAlpha> fader = scene.world.Add<QZ_HudHideByAlpha>(go);
    scene.world.hud->AddHudElement(go->get_name());
    return fader;
}

// The alpha the shared material draws with (the fade colour holds 1 - alpha).
float DrawnAlpha(QZ_HudHideByAlpha& fader)
{
    Ref<OrvexEngine::Renderer> renderer = ScriptRuntime::As<OrvexEngine::Renderer>(fader.get_renderer());
    const int32_t fade = OrvexEngine::Shader::PropertyToID(Game::Text(GameTexts::kHudFadeProperty));
    return 1.0f - renderer->get_sharedMaterial()->GetColor(fade).a;
}

// The messages logged while the object lives.
class HudOverlaysLogCapture
{
public:
    HudOverlaysLogCapture()
    {
        s_Lines.clear();
        SetPreLogHook(&Hook);
    }
    ~HudOverlaysLogCapture() { SetPreLogHook(nullptr); }
    int CountContaining(const std::string& text) const
    {
        int n = 0;
        for (const std::string& line : s_Lines)
            n += line.find(text) != std::string::npos ? 1 : 0;
        return n;
    }

private:
    static void Hook(const std::string& message, std::string&, std::string&, int, std::string&, int&, unsigned, int)
    {
        s_Lines.push_back(message);
    }
    static inline std::vector<std::string> s_Lines;
};
} // namespace HudOverlaysTestsDetail
using namespace HudOverlaysTestsDetail;

// Fades run at their speeds from the alpha they start at, end exactly on the
// end alpha, and a complete fade switches the element off; a complete fade
// does not start from the half-visible hidden state.
TEST(QZ_HudHideByAlpha, FadeTimings)
{
    const struct
    {
        const char* what;
        void (*command)(QZ_HudHideByAlpha&);
        double dt;
        std::vector<float> alphas; // after each frame
        bool hidden, drawn, touchable, done;
    } cases[] = {
        {"hide", [](QZ_HudHideByAlpha& f) { f.Hide(); }, 0.125, {0.8125f, 0.625f, 0.5f, 0.5f}, true, true, true, true},
        {"show",
         [](QZ_HudHideByAlpha& f)
         {
             f.ForceHide();
             f.Show();
         },
         0.125,
         {0.8125f, 1.0f, 1.0f},
         false,
         true,
         true,
         true},
        {"hide completely",
         [](QZ_HudHideByAlpha& f) { f.HideCompletely(); },
         0.125,
         {0.8125f, 0.625f, 0.4375f, 0.25f, 0.0625f, 0.0f, 0.0f},
         true,
         false,
         false,
         true},
        {"hide completely when hidden",
         [](QZ_HudHideByAlpha& f)
         {
             f.ForceHide();
             f.HideCompletely();
         },
         0.125,
         {0.5f, 0.5f, 0.5f},
         true,
         true,
         true,
         false},
        // A frame that overshoots lands exactly on the end alpha.
        {"a long frame",
         [](QZ_HudHideByAlpha& f)
         {
             f.ForceHide();
             f.Show();
         },
         0.3,
         {1.0f},
         false,
         true,
         true,
         true},
    };
    for (const auto& c : cases)
    {
        HudScene scene;
        Ref<QZ_HudHideByAlpha> fader = MakeFader(scene);
        ASSERT_FLOAT_EQ(1.0f, fader->currentAlpha) << c.what << ": an element put on the HUD is shown at once";
        c.command(*fader);
        for (size_t i = 0; i < c.alphas.size(); i++)
        {
            scene.Frame(c.dt);
            EXPECT_EQ(c.alphas[i], fader->currentAlpha) << c.what << " after frame " << i + 1;
            if (c.drawn)
            {
                EXPECT_EQ(c.alphas[i], DrawnAlpha(*fader)) << c.what << " after frame " << i + 1;
            }
        }
        EXPECT_EQ(c.done, fader->IsAnimationDone()) << c.what;
        EXPECT_EQ(c.hidden, fader->hidden) << c.what;
        EXPECT_EQ(c.drawn, RendererOn(*fader)) << c.what;
        EXPECT_EQ(c.touchable, fader->my_enabled) << c.what;
        if (!c.drawn)
        {
            EXPECT_EQ(1.0f, DrawnAlpha(*fader)) << c.what << ": the shared material keeps its shown alpha";
        }
    }
}

// The distortion band covers each side's share of the border area: half of
// it on a centred screen, all of it on the open side of a start or end
// screen, following the camera between screens; none when the screen is no
// wider than the game. The transition fractions cut inside it.
TEST(QZ_HudBlackBorderDistorsion, BorderBands)
{
    using D = ScreenCenterDisplacement;
    HudScene scene(1136, 640);
    QZ_ConfigurationManager& configuration = QZ_ConfigurationManager::GetInstance();
    ASSERT_EQ(568.0f, configuration.GetGamePlusBordersSize().x);
    ASSERT_EQ(480.0f, configuration.GetBasicGameSize().x);
    const float r = 88.0f / 568.0f;
    Ref<QZ_HudBlackBorderDistorsion> left =
        HudTestContent::Named(GameTexts::kBorderDistortionLeft)->GetComponent<QZ_HudBlackBorderDistorsion>();
    ASSERT_TRUE(Game::Alive(left));
    Ref<QZ_Screen> current = scene.world.Add<QZ_Screen>(scene.world.Make("BandCurrent"));
    Ref<QZ_Screen> last = scene.world.Add<QZ_Screen>(scene.world.Make("BandLast"));
    scene.world.screens->currentScreen = current;
    scene.world.screens->lastScreen = last;
    QZ_GameCamera& camera = *scene.world.camera;
    const struct
    {
        D now, before;
        float p; // < 0: not moving
        bool reverse;
        float from, to;
        float start, end;
    } cases[] = {
        {D::None, D::None, -1, false, 0, 1, 1 - r / 2, 1},
        {D::None, D::None, -1, true, 0, 1, 0, r / 2},
        {D::StartScreen, D::None, -1, false, 0, 1, 1 - r, 1},
        {D::StartScreen, D::None, -1, true, 0, 1, 0, 0},
        {D::EndScreen, D::None, -1, false, 0, 1, 1, 1},
        {D::EndScreen, D::None, -1, true, 0, 1, 0, r},
        // From a start screen to a centred one: the normal side's share goes from 1 to 0.5.
        {D::None, D::StartScreen, 1.0f, false, 0, 1, 1 - r, 1},
        {D::None, D::StartScreen, 0.5f, false, 0, 1, 1 - 0.75f * r, 1},
        {D::None, D::StartScreen, 0.0f, false, 0, 1, 1 - r / 2, 1},
        {D::None, D::None, -1, false, 0.25f, 0.75f, 1 - 0.75f * r / 2, 1 - 0.25f * r / 2},
        {D::None, D::None, -1, true, 0.25f, 0.75f, 0.25f * r / 2, 0.75f * r / 2},
    };
    for (const auto& c : cases)
    {
        current->screenCenterDisplacement = c.now;
        last->screenCenterDisplacement = c.before;
        camera.isTransitioning = c.p >= 0.0f;
        camera.percTransition = c.p >= 0.0f ? c.p : 0.0f;
        left->isReverse = c.reverse;
        left->transitionStart = c.from;
        left->transitionEnd = c.to;
        const Vector2 band = left->CalculateBand();
        const std::string what = "screen " + std::to_string(int(c.now)) + " from " + std::to_string(int(c.before)) +
                                 " at " + std::to_string(c.p) + (c.reverse ? " reversed" : "") + " cut " +
                                 std::to_string(c.from) + "-" + std::to_string(c.to);
        EXPECT_NEAR(c.start, band.x, 1e-6f) << what;
        EXPECT_NEAR(c.end, band.y, 1e-6f) << what;
    }

    // The effects pass writes the band into the material, and hides the
    // overlay while the camera is not in its normal mode.
    camera.isTransitioning = false;
    current->screenCenterDisplacement = D::StartScreen;
    left->isReverse = false;
    left->transitionStart = 0.0f;
    left->transitionEnd = 1.0f;
    left->ApplyHudElementEffects();
    Ref<OrvexEngine::Material> material =
        ScriptRuntime::As<OrvexEngine::Renderer>(left->get_renderer())->get_material();
    auto property = [&](const char* name) { return material->GetFloat(Game::Text(name)); };
    EXPECT_NEAR(1 - r, property(GameTexts::kBorderBandStart), 1e-6f);
    EXPECT_NEAR(1, property(GameTexts::kBorderBandEnd), 1e-6f);
    EXPECT_NEAR(r, property(GameTexts::kBorderBandWidth), 1e-6f);
    EXPECT_TRUE(RendererOn(*left));
    camera.cameraMode = QZ_GameCamera::CameraMode::ZoomIn;
    left->ApplyHudElementEffects();
    EXPECT_FALSE(RendererOn(*left)) << "the overlay shows outside the camera's normal mode";
    camera.cameraMode = QZ_GameCamera::CameraMode::CameraNormal;
    left->ApplyHudElementEffects();
    EXPECT_TRUE(RendererOn(*left)) << "the overlay does not come back with the normal mode";
}

TEST(QZ_HudBlackBorderDistorsion, NoBandWhenTheScreenIsNoWiderThanTheGame)
{
    HudScene scene(960, 640);
    Ref<QZ_Screen> current = scene.world.Add<QZ_Screen>(scene.world.Make("BandCurrent"));
    current->screenCenterDisplacement = ScreenCenterDisplacement::StartScreen;
    scene.world.screens->currentScreen = current;
    scene.world.camera->isTransitioning = false;
    Ref<QZ_HudBlackBorderDistorsion> right =
        HudTestContent::Named(GameTexts::kBorderDistortionRight)->GetComponent<QZ_HudBlackBorderDistorsion>();
    for (bool reverse : {false, true})
    {
        right->isReverse = reverse;
        const Vector2 band = right->CalculateBand();
        EXPECT_EQ(band.x, band.y) << (reverse ? "reversed" : "normal");
    }
}

// Three achievements earned in one frame show one after another in the
// order earned, each fully visible for its time and then faded out; a long
// frame pauses the fade but not the timer.
TEST(QZ_HudAchievementUnlocked, TheBannerQueue)
{
    HudScene scene;
    Ref<OrvexEngine::GameObject> go = HudTestContent::Named(GameTexts::kAchievementBanner);
    HudTestContent::GiveMesh(go, HudTestContent::Quad("Banner", 100.0f, 20.0f),
                             HudTestContent::FlatMaterial(Color(1.0f, 1.0f, 1.0f, 1.0f)));
    Ref<QZ_HudAchievementUnlocked> banner = go->GetComponent<QZ_HudAchievementUnlocked>();
    const Ref<OrvexEngine::Mesh> a = HudTestContent::Quad("A", 100.0f, 20.0f);
    const Ref<OrvexEngine::Mesh> b = HudTestContent::Quad("B", 100.0f, 20.0f);
    const Ref<OrvexEngine::Mesh> c = HudTestContent::Quad("C", 100.0f, 20.0f);
    banner->unlocked_SNAIL_SLAYER = a;
    banner->unlocked_YOU_ARE_BORN = b;
    banner->unlocked_CHAPTER_1_NORMAL = c;
    banner->Initialize();
    scene.world.hud->AddHudElement(go->get_name());
    ASSERT_FALSE(RendererOn(*banner));
    banner->SetAchievement(Achievements::SNAIL_SLAYER);
    banner->SetAchievement(Achievements::YOU_ARE_BORN);
    banner->SetAchievement(Achievements::CHAPTER_1_NORMAL);

    // Runs of frames of 1/16 s by the banner shown after each.
    struct Run
    {
        std::string shown;
        int frames;
        bool operator==(const Run&) const = default;
    };
    std::vector<Run> runs;
    for (int frame = 1; frame <= 195; frame++)
    {
        scene.Frame(0.0625);
        std::string shown = "-";
        if (RendererOn(*banner))
        {
            const Ref<OrvexEngine::Mesh> m = banner->mesh->get_sharedMesh();
            shown = m == a ? "A" : m == b ? "B" : m == c ? "C" : "?";
        }
        if (runs.empty() || runs.back().shown != shown)
            runs.push_back(Run{shown, 0});
        runs.back().frames++;
        EXPECT_EQ(banner->alpha, HudTint::Read(*banner).a) << "frame " << frame;
    }
    // 2 s shown and 2 s of fading; the next banner's clock starts in the
    // frame the last one went out.
    const std::vector<Run> want = {{"A", 63}, {"B", 63}, {"C", 63}, {"-", 6}};
    ASSERT_EQ(want.size(), runs.size());
    for (size_t i = 0; i < want.size(); i++)
    {
        EXPECT_EQ(want[i].shown, runs[i].shown) << "run " << i;
        EXPECT_EQ(want[i].frames, runs[i].frames) << "run " << i;
    }

    banner->SetAchievement(Achievements::SNAIL_SLAYER);
    for (int i = 0; i < 33; i++)
        scene.Frame(0.0625);
    ASSERT_EQ(0.96875f, banner->alpha);
    scene.Frame(0.1);
    EXPECT_EQ(0.96875f, banner->alpha) << "a long frame faded the banner";
    scene.Frame(0.0625);
    EXPECT_EQ(0.9375f, banner->alpha);
}

// The page buttons: none back from page 1, none on from page 6, both in
// between; each points at its neighbour page and pressing one turns the page.
TEST(QZ_HudAchievementsManager, PageButtons)
{
    HudScene scene;
    Ref<QZ_HudAchievementsManager> screen =
        HudTestContent::MakeAchievementsScreen(scene.world, scene.world.hud->get_gameObject());
    QZ_HudManager& hud = *scene.world.hud;
    hud.AddHudElement(screen->get_gameObject()->get_name());
    Ref<QZ_HudElement> back = HudTestContent::Named(GameTexts::kAchievementsBack)->GetComponent<QZ_HudElement>();
    auto onHud = [&](const char* name) { return hud.HasHudElement(Game::Text(name)); };
    auto indicator = [&](int page)
    {
        const Ref<OrvexEngine::MeshFilter> filters[6] = {screen->Page1, screen->Page2, screen->Page3,
                                                         screen->Page4, screen->Page5, screen->Page6};
        return filters[page - 1]->get_sharedMesh();
    };
    for (int page = 1; page <= 6; page++)
    {
        if (page > 1)
            screen->SetPage(page);
        const std::string what = "page " + std::to_string(page);
        EXPECT_EQ(page, screen->currentPage) << what;
        EXPECT_EQ(page > 1, onHud(GameTexts::kAchievementsPrevious)) << what;
        EXPECT_EQ(page < 6, onHud(GameTexts::kAchievementsNext)) << what;
        EXPECT_EQ(page + 1, screen->nextPage->pageToSet) << what;
        EXPECT_EQ(page - 1, screen->previousPage->pageToSet) << what;
        for (int k = 1; k <= 6; k++)
            EXPECT_EQ(k == page ? screen->selectedPage : screen->unselectedPage, indicator(k))
                << what << ", indicator " << k;
        const Ref<QZ_HudElement> backNeighbour =
            page == 6 ? Ref<QZ_HudElement>(screen->previousPage) : Ref<QZ_HudElement>(screen->nextPage);
        EXPECT_EQ(backNeighbour, back->mLeftHudElement) << what;
        EXPECT_EQ(backNeighbour, back->mUpHudElement) << what;
        EXPECT_EQ(page == 1 ? nullptr : Ref<QZ_HudElement>(screen->previousPage), screen->nextPage->mLeftHudElement)
            << what;
        EXPECT_EQ(page == 6 ? back : Ref<QZ_HudElement>(screen->nextPage), screen->previousPage->mRightHudElement)
            << what;
    }

    // A press on the previous-page button turns back to page 5.
    QZ_HudAchievementsChangePage& previous = *screen->previousPage;
    previous.PrepareForNextRead();
    previous.DoClick(previous.quad.center.x, previous.quad.center.y, 0);
    previous.UpdateActivations();
    previous.ApplyHudElementEffects();
    EXPECT_EQ(5, screen->currentPage);

    // Leaving and coming back opens page 1.
    hud.RemoveHudElement(screen->get_gameObject()->get_name());
    EXPECT_FALSE(onHud(GameTexts::kAchievementsNext));
    hud.AddHudElement(screen->get_gameObject()->get_name());
    EXPECT_EQ(1, screen->currentPage);
    EXPECT_FALSE(onHud(GameTexts::kAchievementsPrevious));
}

// Content faults: a text element without its text child and a text whose id
// is not in its pack each log one line, however many frames pass, and
// neither stops the HUD.
TEST(QZ_HudText, MissingChildOrTextIdLogsOnceAndStaysInert)
{
    HudScene scene;
    HudOverlaysLogCapture log;
    Ref<OrvexEngine::GameObject> bare = scene.world.Make("BareText", scene.world.hud->get_gameObject());
    Ref<QZ_HudText> childless = scene.world.Add<QZ_HudText>(bare);
    scene.world.hud->AddHudElement(bare->get_name());
    Ref<QZ_HudText> text = scene.content.text;
    text->textID = Game::Text("NoSuchText");
    scene.ShowInGameHud();
    for (int i = 0; i < 5; i++)
        scene.Frame();
    EXPECT_EQ(1, log.CountContaining("\"BareText\" has no child"));
    EXPECT_EQ(1, log.CountContaining("NoSuchText"));
    EXPECT_FALSE(childless->isInitialized);
    EXPECT_FALSE(scene.world.hud->HasHudElement(Game::Text("BareText")));
}

// A text's floating phases come from a generator of its own: putting texts
// on the HUD leaves the shared generator's sequence where it was (other
// objects' draws, and so replays, do not move), the phases repeat for a text
// of the same name and change with each reset.
TEST(QZ_HudText, FloatingPhasesLeaveTheSharedGeneratorAlone)
{
    struct Phases
    {
        float x, y;
        bool operator==(const Phases&) const = default;
    };
    auto lateText = [](HudScene& scene, const char* name)
    {
        Ref<OrvexEngine::GameObject> go = scene.world.Make(name, scene.world.hud->get_gameObject());
        Ref<QZ_HudText> text = scene.world.Add<QZ_HudText>(go);
        scene.world.Add<OrvexEngine::TextMesh>(scene.world.Make(GameTexts::kHudTextChild, go))
            ->set_font(HudTestContent::BoxFont());
        scene.world.hud->AddHudElement(go->get_name());
        return text;
    };
    auto run = [&lateText](std::vector<Phases>& phases)
    {
        HudScene scene;
        scene.ShowInGameHud();
        const OrvexEngine::RandomState pinned = OrvexEngine::MakeRandomStateFromSeed(7u);
        OrvexEngine::SetRandomState(pinned);
        Ref<QZ_HudText> first = lateText(scene, "LateTextOne");
        Ref<QZ_HudText> second = lateText(scene, "LateTextTwo");
        phases.push_back({first->distorsionX, first->distorsionY});
        phases.push_back({second->distorsionX, second->distorsionY});
        first->Reset();
        phases.push_back({first->distorsionX, first->distorsionY});
        const OrvexEngine::RandomState now = OrvexEngine::GetRandomState();
        EXPECT_TRUE(now.x == pinned.x && now.y == pinned.y && now.z == pinned.z && now.w == pinned.w);
    };
    std::vector<Phases> once, again;
    run(once);
    run(again);
    EXPECT_EQ(once, again);
    for (const Phases& p : once)
    {
        EXPECT_TRUE(p.x >= 0.0f && p.x <= 100.0f) << p.x;
        EXPECT_TRUE(p.y >= 0.0f && p.y <= 100.0f) << p.y;
        EXPECT_NE(p.x, p.y);
    }
    EXPECT_FALSE(once[0] == once[1]); // another name, other phases
    EXPECT_FALSE(once[0] == once[2]); // drawn anew by the reset
}

// Writing a text into a mesh: another text is laid out once, and the text
// the mesh holds already is laid out again all the same (its language's look
// may have changed); either way the mesh ends holding just the text.
TEST(QZ_HudText, WritingATextLaysTheMeshOutOnceAndAnEqualTextAgain)
{
    struct Case
    {
        const char* held;
        const char* written;
        int layouts;
    };
    // " PLAY" is what the forced layout writes first.
    const Case cases[] = {
        {"", "PLAY", 1}, {"PAUSE", "PLAY", 1}, {" PLAY", "PLAY", 1}, {"PLAY", "PLAY", 2}, {"", "", 2},
    };
    HudScene scene;
    Ref<OrvexEngine::GameObject> go = scene.world.Make("WrittenText", scene.world.hud->get_gameObject());
    go->AddComponent(Game::Text("MeshRenderer"));
    Ref<OrvexEngine::TextMesh> mesh = scene.world.Add<OrvexEngine::TextMesh>(go);
    mesh->set_font(HudTestContent::BoxFont());
    const ::TextMesh& native = *static_cast<const ::TextMesh*>(mesh->GetNativeObject());
    for (const Case& c : cases)
    {
        mesh->set_text(Game::Text(c.held));
        const int before = native.GetRebuildCount();
        HudTexts::WriteText(*mesh.operator->(), Game::Text(c.written));
        EXPECT_EQ(c.layouts, native.GetRebuildCount() - before) << '"' << c.held << "\" then \"" << c.written << '"';
        EXPECT_EQ(c.written, native.GetText());
    }
}

// With the loading screen off, its stars and ball fade out on their own
// time and are then no longer drawn.
TEST(QZ_HudLoading, StarsAndBallFadeOutAfterTheScreenGoes)
{
    HudScene scene;
    scene.MakeBorn();
    scene.ShowInGameHud();
    QZ_HudLoading& loading = *scene.world.loading;
    loading.ForceHide();
    const int frames = int(std::ceil(30.0f * loading.currentLoadingBallAlpha / loading.fadeOutLoadingBallSpeed)) + 1;
    for (int i = 0; i < frames; i++)
        scene.Frame();
    EXPECT_EQ(0.0f, loading.currentLoadingBallAlpha);
    EXPECT_FALSE(RendererOn(*HudTestContent::Named("HudLoadingBall")->GetComponent<QZ_HudLoadingBall>()));
    EXPECT_FALSE(RendererOn(*HudTestContent::Named("HudLoadingStars")->GetComponent<QZ_HudLoadingStars>()));
}

// Put on the HUD, the loading screen takes its stars and ball with it, hidden
// until a showing that asks for them is opaque; then they fade in with the
// ball's colour, are laid out in the whole screen's corner (the black bands
// of a 4:3 screen included) and the ball turns. Taken off, it takes them off.
TEST(QZ_HudLoading, TheScreenTakesItsStarsAndBallOnAndOffTheHud)
{
    HudScene scene(1024, 768);
    QZ_HudManager& hud = *scene.world.hud;
    QZ_HudLoading& loading = *scene.world.loading;
    Ref<QZ_HudLoadingStars> stars = HudTestContent::Named("HudLoadingStars")->GetComponent<QZ_HudLoadingStars>();
    Ref<QZ_HudLoadingBall> ball = HudTestContent::Named("HudLoadingBall")->GetComponent<QZ_HudLoadingBall>();
    // The start of the world put the screen on the HUD.
    ASSERT_TRUE(hud.HasHudElement(Game::Text(GameTexts::kLoadingScreen)));
    hud.RemoveHudElement(Game::Text(GameTexts::kLoadingScreen));
    EXPECT_FALSE(hud.HasHudElement(Game::Text("HudLoadingStars")));
    EXPECT_FALSE(hud.HasHudElement(Game::Text("HudLoadingBall")));
    hud.AddHudElement(Game::Text(GameTexts::kLoadingScreen));
    ASSERT_TRUE(hud.HasHudElement(Game::Text("HudLoadingStars")));
    ASSERT_TRUE(hud.HasHudElement(Game::Text("HudLoadingBall")));
    EXPECT_FALSE(RendererOn(*stars));
    EXPECT_FALSE(RendererOn(*ball));
    // What the start's showing faded in goes with the screen hidden.
    const double dt = 1.0 / 30.0;
    for (int i = 0; i < 60 && loading.currentLoadingBallAlpha > 0.0f; i++)
        scene.Frame(dt);
    ASSERT_EQ(0.0f, loading.currentLoadingBallAlpha);
    scene.Frame(dt); // the frame that reached 0 still drew them, at alpha 0
    EXPECT_FALSE(RendererOn(*stars));
    EXPECT_FALSE(RendererOn(*ball));

    loading.Show(true, true);
    loading.ForceShow();
    const float turnedBefore = ball->currentRotation;
    const int frames = 3;
    for (int i = 0; i < frames; i++)
        scene.Frame(dt);
    const float alpha = std::min(1.0f, float(frames * dt) * loading.fadeInLoadingBallSpeed);
    EXPECT_NEAR(alpha, loading.currentLoadingBallAlpha, 1e-5f);
    EXPECT_TRUE(RendererOn(*stars));
    EXPECT_TRUE(RendererOn(*ball));
    EXPECT_NEAR(alpha, HudTint::Read(*stars).a, 1e-5f);
    EXPECT_NEAR(alpha, HudTint::Read(*ball).a, 1e-5f);

    // Bottom right over the whole screen: the ball's lower edge its offset above the screen's.
    const Vector2 visible = QZ_ConfigurationManager::GetInstance().GetGamePlusBordersSize();
    ASSERT_GT(visible.y, hud.hudSize.y) << "a 4:3 screen has bands above and below the game";
    const OrvexEngine::Vector3 camera = hud.hudCamera->get_transform()->get_position();
    const OrvexEngine::Vector3 at = ball->get_transform()->get_position();
    EXPECT_NEAR(camera.x + visible.x * 0.5f - ball->positionOffsetX - ball->meshDimensions.x * 0.5f, at.x, 1e-3f);
    EXPECT_NEAR(camera.y - visible.y * 0.5f + ball->positionOffsetY + ball->meshDimensions.y * 0.5f, at.y, 1e-3f);
    // Turned once per frame drawn, at its speed.
    const float turned = std::fmod(ball->currentRotation - turnedBefore + 6.2831855f, 6.2831855f);
    EXPECT_NEAR(float(frames * dt) * ball->rotationSpeed, turned, 1e-4f);
}

// Once faded in over an opaque screen, the stars and ball hold at full
// strength for as long as it stays opaque (the main menu's start-up hold
// forces it opaque every frame); they do not dip back every other frame.
TEST(QZ_HudLoading, StarsAndBallHoldAtFullStrengthWhileTheScreenStaysOpaque)
{
    HudScene scene;
    QZ_HudLoading& loading = *scene.world.loading;
    Ref<QZ_HudLoadingStars> stars = HudTestContent::Named("HudLoadingStars")->GetComponent<QZ_HudLoadingStars>();
    loading.Show(true, true);
    std::vector<float> held;
    for (int i = 0; i < 60; i++)
    {
        loading.ForceShow();
        scene.Frame(1.0 / 30.0);
        if (loading.currentLoadingBallAlpha >= 1.0f || !held.empty())
            held.push_back(HudTint::Read(*stars).a);
    }
    ASSERT_GT(held.size(), 10u) << "the stars never reached full strength";
    for (size_t i = 0; i < held.size(); i++)
        EXPECT_EQ(1.0f, held[i]) << "frame " << i << " after reaching full strength";
    EXPECT_TRUE(RendererOn(*stars));
}
