/*
 * Tests the rate prompt, the native alert, the profiler and the born light, each test on a game
 * world of its own. The results are read from the world's trace, the console text or the objects'
 * fields. The profiler tests move time by hand through a TestClock, so a section's total is the
 * exact sum of the advances between its starts and ends. Several of them take one profiler through
 * Initialize, which drops the sections kept so far.
 */
#include <gtest/gtest.h>

#include "Game/Base/GameTexts.h"
#include "Game/LevelObjects/QZ_LogicBornLight.h"
#include "Game/Tests/GameTestWorld.h"
#include "Game/Tests/PresentationTestContent.h"
#include "Game/World/RateApp.h"
#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "ScriptAPI/NativeAlert.h"

using GameTesting::GameWorld;
using ScriptRuntime::Ref;

namespace SmallServicesTestsDetail
{
class QZ_SmallServicesTest : public ::testing::Test
{
protected:
    GameWorld world;
};
} // namespace SmallServicesTestsDetail
using namespace SmallServicesTestsDetail;

TEST_F(QZ_SmallServicesTest, TheRatePromptWaitsForAnHourOfPlayAndShowsOncePerInstall)
{
    // The prompt's texts come from the game's own menu pack.
    PresentationTesting::PresentationContent content;
    content.AddGameTexts();
    world.text->LoadTextPack(GameTesting::Text("Menu"));
    RateApp& rate = *world.menu->GetRateApp();
    world.world->SetTimePlayed(3600.0f);
    world.TakeTrace();
    rate.RateAppPetition();
    EXPECT_TRUE(world.TraceStartingWith("rateApp.").empty()) << "exactly an hour is not more than an hour";
    world.world->SetTimePlayed(3601.0f);
    rate.RateAppPetition();
    // Reading the trace does not empty it, so the counts add up: 1 after this prompt, still 1
    // after the refused one, 2 after the forced one.
    EXPECT_EQ(1u, world.TraceStartingWith("rateApp.").size());
    EXPECT_TRUE(world.world->GetHasPromptedRateApplication());
    EXPECT_TRUE(world.profile->hasToSaveMetaprofileData);
    EXPECT_EQ(-1, rate.lastAnswer) << "headless, the alert is answered later";
    rate.RateAppPetition();
    EXPECT_EQ(1u, world.TraceStartingWith("rateApp.").size()) << "the prompt showed twice";

    // Cleared by hand, because the prompt above set it; otherwise the check after ForceRateApp
    // could not tell whether the flag was recorded once more.
    world.profile->hasToSaveMetaprofileData = false;
    rate.ForceRateApp();
    EXPECT_EQ(2u, world.TraceStartingWith("rateApp.").size()) << "the settings' button shows it always";
    EXPECT_FALSE(world.profile->hasToSaveMetaprofileData) << "a forced prompt recorded the flag again";
}

TEST_F(QZ_SmallServicesTest, ThePromptAsksWithEmptyTextsWhereThePackLacksThem)
{
    // No pack loaded: every text of the prompt is missing.
    RateApp& rate = *world.menu->GetRateApp();
    world.TakeTrace();
    ConsoleCapture capture;
    // Missing texts must not stop the prompt: it is still traced and marked as shown, with an
    // empty title and three empty buttons in the log.
    rate.ForceRateApp();
    EXPECT_EQ(1u, world.TraceStartingWith("rateApp.").size());
    EXPECT_TRUE(world.world->GetHasPromptedRateApplication());
    EXPECT_NE(std::string::npos, capture.AllText().find("Alert \"\"")) << capture.AllText();
    EXPECT_NE(std::string::npos, capture.AllText().find("[] [] []")) << capture.AllText();
}

TEST_F(QZ_SmallServicesTest, AnAlertWithoutAWindowIsLoggedAndDismissed)
{
    ConsoleCapture capture;
    auto buttons = ScriptRuntime::ArrayRef<Ref<ScriptRuntime::String>>::New(2);
    buttons[0] = GameTesting::Text("Never");
    buttons[1] = GameTesting::Text("Later");
    // Without a window no button can be chosen, so the result is -1, which is no index into the
    // two buttons.
    EXPECT_EQ(-1, OrvexEngine::NativeAlert::Show(GameTesting::Text("Rate us"), GameTesting::Text(""), buttons));
    EXPECT_NE(std::string::npos, capture.AllText().find("\"Rate us\"")) << capture.AllText();
    EXPECT_NE(std::string::npos, capture.AllText().find("[Later]"));
}

TEST_F(QZ_SmallServicesTest, TheProfilerSumsSectionsAndNeverDividesByAZeroPeriod)
{
    GameTesting::TestClock clock;
    Ref<QZ_Profiler> profiler = world.profiler;
    profiler->Initialize();
    // Two runs of one name add up: 0.25 + 0.5 = 0.75 seconds and two calls.
    profiler->StartSection(GameTesting::Text("physics"));
    clock.Advance(0.25);
    profiler->EndSection(GameTesting::Text("physics"));
    profiler->StartSection(GameTesting::Text("physics"));
    clock.Advance(0.5);
    profiler->EndSection(GameTesting::Text("physics"));
    EXPECT_FLOAT_EQ(0.75f, profiler->GetTotalTime("physics"));
    EXPECT_EQ(2, profiler->GetCallCount("physics"));
    EXPECT_THROW(profiler->EndSection(GameTesting::Text("never started")), ScriptRuntime::ScriptException);

    // A period of 0 turns printing off while frames are still counted. With a period of 5 the
    // count goes on from 5, and the print looked for comes at frame 10.
    profiler->numberOfFramesBetweenPrints = 0;
    ConsoleCapture capture;
    for (int i = 0; i < 5; i++)
    {
        clock.Frame(0.02);
        profiler->UpdateProfiler();
    }
    EXPECT_EQ(5, profiler->frameCount);
    EXPECT_EQ(std::string::npos, capture.AllText().find("profile after")) << "a period of 0 frames printed";
    profiler->numberOfFramesBetweenPrints = 5;
    for (int i = 0; i < 5; i++)
    {
        clock.Frame(0.02);
        profiler->UpdateProfiler();
    }
    EXPECT_NE(std::string::npos, capture.AllText().find("profile after 10 frames"));
}

// Sections named in UTF-8 go to their own entries however the name arrives:
// the same text from another place, another text from the same place (a
// reused buffer), after a counter reset and after the maps were started anew.
TEST_F(QZ_SmallServicesTest, TheProfilerKeepsEachUtf8SectionApartWhateverTextHoldsItsName)
{
    GameTesting::TestClock clock;
    Ref<QZ_Profiler> profiler = world.profiler;
    profiler->Initialize();
    auto timed = [&](std::string_view name, double seconds)
    {
        profiler->StartSectionUtf8(name);
        clock.Advance(seconds);
        profiler->EndSectionUtf8(name);
    };
    std::string buffer = "alpha";
    timed(buffer, 0.25);
    // Both words have five letters, so address and length stay the same and only the characters
    // differ. A profiler that knew a section by its address would add this 0.125 to alpha.
    buffer = "bravo"; // the same storage, another section
    timed(buffer, 0.125);
    const std::string copy = "alpha";
    timed(copy, 0.5);
    timed("alpha", 1.0);
    EXPECT_FLOAT_EQ(1.75f, profiler->GetTotalTime("alpha"));
    EXPECT_EQ(3, profiler->GetCallCount("alpha"));
    EXPECT_FLOAT_EQ(0.125f, profiler->GetTotalTime("bravo"));
    EXPECT_EQ(1, profiler->GetCallCount("bravo"));
    EXPECT_THROW(profiler->EndSectionUtf8("charlie"), ScriptRuntime::ScriptException);

    // The slowest frame keeps each section's last time of that frame.
    profiler->numberOfFramesBetweenPrints = 0;
    // This is the longest frame so far, so the update keeps each section's last run and not its
    // total: 1.0 for alpha, though its sum is 1.75.
    clock.Frame(0.5);
    profiler->UpdateProfiler();
    EXPECT_FLOAT_EQ(1.0f, profiler->GetTimeAtMaxDeltaTime("alpha"));
    EXPECT_FLOAT_EQ(0.125f, profiler->GetTimeAtMaxDeltaTime("bravo"));

    profiler->ResetAllCounters();
    timed("bravo", 0.5);
    EXPECT_FLOAT_EQ(0.5f, profiler->GetTotalTime("bravo"));
    EXPECT_EQ(1, profiler->GetCallCount("bravo"));
    EXPECT_EQ(0, profiler->GetCallCount("alpha"));

    // Initialize forgets the starts as well as the counts, so ending alpha throws until it is
    // started again.
    profiler->Initialize();
    EXPECT_EQ(0, profiler->GetCallCount("bravo"));
    EXPECT_THROW(profiler->EndSectionUtf8("alpha"), ScriptRuntime::ScriptException);
    timed("alpha", 0.25);
    EXPECT_FLOAT_EQ(0.25f, profiler->GetTotalTime("alpha"));
    EXPECT_EQ(1, profiler->GetCallCount("alpha"));
}

// A section ended through what its start kept counts where a section ended
// by name would: with others begun in between, with the profiler switched
// off at the start, and after the maps were started anew (the old place may
// then hold another section).
TEST_F(QZ_SmallServicesTest, TheProfilerEndsAKeptSectionAsItWouldByName)
{
    GameTesting::TestClock clock;
    Ref<QZ_Profiler> profiler = world.profiler;
    profiler->Initialize();
    // alpha spans both advances, 0.25 + 0.5 = 0.75, and bravo only the second. Each handle leads
    // to its own section, whatever began after it.
    const QZ_Profiler::SectionHandle alpha = profiler->BeginSectionUtf8("alpha");
    clock.Advance(0.25);
    const QZ_Profiler::SectionHandle bravo = profiler->BeginSectionUtf8("bravo");
    clock.Advance(0.5);
    profiler->EndSectionUtf8("bravo", bravo);
    profiler->EndSectionUtf8("alpha", alpha);
    EXPECT_FLOAT_EQ(0.75f, profiler->GetTotalTime("alpha"));
    EXPECT_FLOAT_EQ(0.5f, profiler->GetTotalTime("bravo"));
    EXPECT_EQ(1, profiler->GetCallCount("alpha"));

    profiler->activateProfiler = false;
    // With the profiler off this begin records no start. bravo's last start was at 0.25 and the
    // end comes at 1.75, which adds 1.5 to the 0.5 already there: 2.0 in all.
    const QZ_Profiler::SectionHandle off = profiler->BeginSectionUtf8("bravo");
    profiler->activateProfiler = true;
    clock.Advance(1.0);
    profiler->EndSectionUtf8("bravo", off); // from bravo's last start, as by name
    EXPECT_FLOAT_EQ(2.0f, profiler->GetTotalTime("bravo"));
    EXPECT_EQ(2, profiler->GetCallCount("bravo"));

    // stale keeps the first place from before Initialize, which bravo takes over next. Ending
    // alpha with it must throw, or bravo would be ended under alpha's name.
    const QZ_Profiler::SectionHandle stale = profiler->BeginSectionUtf8("alpha");
    profiler->Initialize();
    const QZ_Profiler::SectionHandle fresh = profiler->BeginSectionUtf8("bravo"); // alpha's old place
    EXPECT_THROW(profiler->EndSectionUtf8("alpha", stale), ScriptRuntime::ScriptException)
        << "alpha was not started since the maps were cleared";
    clock.Advance(0.125);
    profiler->EndSectionUtf8("bravo", fresh);
    EXPECT_FLOAT_EQ(0.125f, profiler->GetTotalTime("bravo"));
    EXPECT_EQ(1, profiler->GetCallCount("bravo"));
    EXPECT_EQ(0, profiler->GetCallCount("alpha"));

    // A begin given the name's last handle: good, of cleared maps (its place
    // now another's) and of another profiler.
    const QZ_Profiler::SectionHandle next = profiler->BeginSectionUtf8("bravo", fresh);
    clock.Advance(0.25);
    profiler->EndSectionUtf8("bravo", next);
    EXPECT_FLOAT_EQ(0.375f, profiler->GetTotalTime("bravo"));
    profiler->Initialize();
    const QZ_Profiler::SectionHandle charlie = profiler->BeginSectionUtf8("charlie"); // bravo's old place
    // next points to the first place, now charlie's. The begin must fall back on the name and give
    // bravo a start of its own; otherwise ending bravo by name below would find none.
    const QZ_Profiler::SectionHandle cleared = profiler->BeginSectionUtf8("bravo", next);
    clock.Advance(0.5);
    profiler->EndSectionUtf8("bravo");
    profiler->EndSectionUtf8("charlie", charlie);
    EXPECT_FLOAT_EQ(0.5f, profiler->GetTotalTime("bravo"));
    EXPECT_FLOAT_EQ(0.5f, profiler->GetTotalTime("charlie")) << "charlie's start stays its own";
    Ref<QZ_Profiler> other = world.MakeWith<QZ_Profiler>("another profiler");
    other->Initialize();
    other->BeginSectionUtf8("delta");
    // A call is counted when a section ends, so echo, begun but not ended, must stay at 0. A count
    // there would mean that the foreign handle was followed by its place and not its name.
    other->BeginSectionUtf8("echo"); // the place of bravo's handle in the first
    const QZ_Profiler::SectionHandle foreign = other->BeginSectionUtf8("bravo", cleared);
    clock.Advance(0.25);
    other->EndSectionUtf8("bravo", foreign);
    EXPECT_FLOAT_EQ(0.25f, other->GetTotalTime("bravo"));
    EXPECT_EQ(0, other->GetCallCount("echo"));
}

TEST_F(QZ_SmallServicesTest, TheBornLightBorrowsTheScenesDarknessAndForcedShowsOpenAtOnce)
{
    Ref<QZ_HudFocusPointDarkness> darkness = world.MakeWith<QZ_HudFocusPointDarkness>("scene darkness");
    for (const char* side : GameTexts::kDarknessSides)
        world.Make(side, darkness->get_gameObject());
    darkness->Initialize();
    darkness->ForceHide();
    Ref<QZ_LogicBornLight> light = world.MakeWith<QZ_LogicBornLight>("light");
    light->Initialize();
    // The light takes over the darkness already in the scene, so it must not remove it when the
    // level ends.
    EXPECT_EQ(darkness, light->darkness);
    EXPECT_FALSE(light->hasToRemoveAfterEndLevel);

    light->SetHidden(true, false);
    EXPECT_TRUE(darkness->IsHidden());
    EXPECT_EQ(0.0f, darkness->minScale.x) << "hiding a hidden darkness set its focus point";
    // The second argument forces the change: minScale and maxScale both become darknessSize,
    // leaving nothing to run through. The unforced hide after it goes from darknessSize to
    // darknessSizeHidden.
    light->SetHidden(false, true);
    EXPECT_FALSE(darkness->IsHidden());
    EXPECT_EQ(light->darknessSize, darkness->minScale.x);
    EXPECT_EQ(light->darknessSize, darkness->maxScale.x) << "a forced show goes straight to the lit size";
    light->SetHidden(true, false);
    EXPECT_EQ(light->darknessSize, darkness->minScale.x);
    EXPECT_EQ(light->darknessSizeHidden, darkness->maxScale.x);

    // Put on the HUD by hand, so that a removal in EndLevel would show.
    world.hud->AddHudElement(darkness->get_name());
    light->EndLevel();
    EXPECT_TRUE(world.hud->IsOnHud(darkness->get_name())) << "the scene's darkness was taken off the HUD";
}
