// Golden traces of the HUD run frame by frame from replayed touches (the
// player's replay format, the mouse as one finger, through the shell and the
// engine's touch table): the palette's open-close cycle, a fast access that
// cancels the opening, and the palette's automatic folding. Each line is the
// frame, the state that matters and the sounds asked for in that frame.

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "Game/Base/GameTexts.h"
#include "Game/Physics/QZ_LogicBorn.h"
#include "Game/Tests/HudScene.h"
#include "ScriptAPI/Random.h"
#include "ScriptAPI/Time.h"

using HudTesting::HudScene;
using OrvexEngine::Vector2;
using ScriptRuntime::Ref;

namespace HudGoldenTestsDetail
{
// The in-game HUD with three colours owned, the loading screen gone and the
// random delays of the balls pinned.
struct HudGoldenRun
{
    HudScene scene;
    std::vector<std::string> lines;
    int frame = 0;

    HudGoldenRun()
    {
        OrvexEngine::SetRandomState(OrvexEngine::MakeRandomStateFromSeed(7));
        for (GameEvent e : {GameEvent::GetEraserColor, GameEvent::GetBlueColor, GameEvent::GetRedColor})
            scene.world.world->SetGameEventHappened(e);
        scene.MakeBorn();
        scene.ShowInGameHud();
        scene.world.loading->ForceHide();
        scene.Frame();
        scene.world.TakeTrace();
    }

    // A replay line's window point over a HUD element's centre.
    std::string At(const Ref<QZ_HudElement>& element)
    {
        const Vector2 p = scene.ScreenCentreOf(element);
        std::ostringstream out;
        out << p.x << " " << 768.0f - p.y;
        return out.str();
    }

    // Frames of the replay text, each traced by the line it gives.
    void Run(const std::string& replay, int frames, const std::function<std::string()>& line)
    {
        scene.Replay(replay, frames,
                     [&](int)
                     {
                         frame++;
                         std::string text = std::to_string(frame) + " " + line();
                         for (const std::string& t : scene.world.TakeTrace())
                             if (t.rfind("palette.Sound ", 0) == 0)
                                 text += " | " + t;
                         lines.push_back(text);
                     });
    }

    std::string PaletteLine()
    {
        Ref<QZ_HudPalette> palette = scene.content.Palette();
        return "state " + std::to_string(int(palette->GetPaletteState())) + " colour " +
               std::to_string(int(palette->choosenColor)) + (palette->activatedFastAccess ? " fast" : "");
    }
};
} // namespace HudGoldenTestsDetail
using namespace HudGoldenTestsDetail;

// A tap opens the palette through its states; a tap on a ball picks the
// colour and folds it back to idle, with the open and the close sound.
TEST(QZ_HudGolden, ThePalettesCycle)
{
    HudGoldenRun run;
    Ref<QZ_HudPalette> palette = run.scene.content.Palette();
    run.Run("2 down " + run.At(palette) + "\n3 up " + run.At(palette) + "\n", 60, [&] { return run.PaletteLine(); });
    ASSERT_EQ(PaletteState::ChoosingColor, palette->GetPaletteState()) << "the palette did not open";
    const Ref<QZ_HudColor> red = run.scene.content.Ball(TerrainColor::Red);
    run.Run("1 down " + run.At(red) + "\n2 up " + run.At(red) + "\n", 60, [&] { return run.PaletteLine(); });
    EXPECT_EQ(PaletteState::Idle, palette->GetPaletteState());
    EXPECT_EQ(TerrainColor::Red, palette->choosenColor);
    HudTesting::ExpectGolden("palette-cycle", run.lines);
}

// The fast-access ball pressed while the folded palette slides out cancels
// the opening: the close sound, and the palette comes back folded with the
// eraser (or the last colour) taken.
TEST(QZ_HudGolden, FastAccessCancelsTheOpening)
{
    HudGoldenRun run;
    Ref<QZ_HudPalette> palette = run.scene.content.Palette();
    const Ref<QZ_HudPaletteFastAccess> fast = run.scene.content.FastAccess();
    const std::string fastAt = run.At(fast);
    run.Run("2 down " + run.At(palette) + "\n3 up " + run.At(palette) + "\n4 down " + fastAt + "\n5 up " + fastAt +
                "\n",
            40, [&] { return run.PaletteLine(); });
    EXPECT_EQ(PaletteState::Idle, palette->GetPaletteState());
    HudTesting::ExpectGolden("palette-fast-access-cancel", run.lines);
}

// An open palette waits for the player: it folds by itself only once the
// player has tried to move and the close time has passed since.
TEST(QZ_HudGolden, AutoCloseWaitsForThePlayerAndThreeSeconds)
{
    HudGoldenRun run;
    Ref<QZ_HudPalette> palette = run.scene.content.Palette();
    run.Run("2 down " + run.At(palette) + "\n3 up " + run.At(palette) + "\n", 150, [&] { return run.PaletteLine(); });
    ASSERT_EQ(PaletteState::ChoosingColor, palette->GetPaletteState()) << "the palette closed with no one moving";
    const std::string sliderAt = run.At(run.scene.content.slider);
    Ref<QZ_LogicBorn> born = run.scene.world.world->GetBorn();
    run.Run("1 down " + sliderAt + "\n10 up " + sliderAt + "\n", 130,
            [&] { return run.PaletteLine() + (born->HasTriedToMove() ? " moved" : ""); });
    EXPECT_EQ(PaletteState::Idle, palette->GetPaletteState());
    HudTesting::ExpectGolden("palette-auto-close", run.lines);
}

namespace HudGoldenTestsDetail
{
std::string LoadingLine(QZ_HudLoading& loading)
{
    return "alpha " + HudTesting::Exact(loading.currentAlpha.a) + (loading.hidden ? " hidden" : "") +
           (loading.isHiding ? " hiding" : "") + (loading.IsOpaque() ? " opaque" : "") + " wait " +
           HudTesting::Exact(loading.mTimeToWait) + " long " + std::to_string(int(loading.mCurrentFrame));
}
} // namespace HudGoldenTestsDetail

// The loading protocol: a caller shows the screen and works in the first
// frame it is opaque; the menus end a load with ForceShow, Hide and
// SkipFrames(2); long frames hold the fade and, counted, raise the longest
// frame that still moves it; with the time scale at 0 a fade that ignores
// the time scale stands still.
TEST(QZ_HudGolden, TheLoadingScreensProtocol)
{
    HudGoldenRun run;
    QZ_HudLoading& loading = *run.scene.world.loading;
    auto frames = [&](const char* what, int n, double dt)
    {
        for (int i = 0; i < n; i++)
        {
            run.scene.Frame(dt);
            run.lines.push_back(std::string(what) + " " + LoadingLine(loading));
        }
    };
    loading.Show(false, false);
    int opaqueAt = 0;
    for (int i = 1; i <= 60 && opaqueAt == 0; i++)
    {
        run.scene.Frame();
        run.lines.push_back("show " + LoadingLine(loading));
        if (loading.IsOpaque())
            opaqueAt = i;
    }
    ASSERT_GT(opaqueAt, 1) << "the screen was opaque at once";
    loading.ForceShow();
    loading.Hide();
    loading.SkipFrames(2);
    frames("skip", 4, 1.0 / 30.0);
    frames("long", 23, 0.15);
    frames("after", 2, 0.15);
    loading.ForceShow();
    loading.Hide();
    loading.ignoreTimeScale = true;
    OrvexEngine::Time::set_timeScale(0.0f);
    frames("stopped", 3, 1.0 / 30.0);
    OrvexEngine::Time::set_timeScale(1.0f);
    frames("going", 40, 1.0 / 30.0);
    EXPECT_TRUE(loading.hidden);
    HudTesting::ExpectGolden("loading-protocol", run.lines);
}

// The focus darkness closes in on Show and opens out again on Hide, hiding
// itself at the end; the tutorial arrow fades in and out while its arrows
// keep spreading.
TEST(QZ_HudGolden, FocusDarknessAndTutorialArrow)
{
    HudGoldenRun run;
    QZ_HudManager& hud = *run.scene.world.hud;
    QZ_HudFocusPointDarkness& darkness = *run.scene.content.darkness;
    QZ_HudTutorialArrow& arrow = *run.scene.content.arrow;
    hud.AddHudElement(darkness.get_gameObject()->get_name());
    hud.AddHudElement(arrow.get_gameObject()->get_name());
    auto line = [&](const char* what)
    {
        run.scene.Frame();
        run.lines.push_back(std::string(what) + " darkness " + HudTesting::Exact(darkness.currentScale) +
                            (darkness.hidden ? " hidden" : "") + (darkness.isHiding ? " hiding" : "") +
                            (darkness.my_enabled ? "" : " off") + " arrow " + HudTesting::Exact(arrow.currentAlpha) +
                            (arrow.hidden ? " hidden" : "") + " spread " + HudTesting::Exact(arrow.currentScale));
    };
    darkness.initialTransition = true; // from open to closed in
    darkness.Show();
    arrow.Show();
    for (int i = 0; i < 40; i++)
        line("show");
    EXPECT_TRUE(darkness.HasFinishedShowing());
    darkness.Hide();
    arrow.Hide();
    for (int i = 0; i < 40; i++)
        line("hide");
    EXPECT_TRUE(darkness.hidden);
    EXPECT_TRUE(arrow.hidden);
    HudTesting::ExpectGolden("focus-and-arrow", run.lines);
}
