// The minigame controller over a built level: the score rules, the frame
// skeleton's phases, the record stored at the finish, the trophy bar's
// stages and the finish screen's extra element.

#include <gtest/gtest.h>

#include <cmath>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/ProfileTables.h"
#include "Game/Hud/QZ_HudManager.h"
#include "Game/Hud/QZ_MenuManager.h"
#include "Game/Minigames/MinigameTexts.h"
#include "Game/Minigames/QZ_HudPuntuationMinigame.h"
#include "Game/Minigames/Tests/MinigameScene.h"
#include "Game/Tests/ProfileTestSupport.h"
#include "Game/World/QZ_ProfileManager.h"
#include "Host/ScriptRuntime/File.h"
#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using MinigameTesting::MinigameScene;
using ScriptRuntime::Ref;
namespace MinigameNames = MinigameTexts;

// A minigame with a one-second intro and nothing else of its own.
class ControllerTestLogic : public QZ_MiniGameController
{
    ORVEX_SCRIPT_OBJECT(ControllerTestLogic, QZ_MiniGameController)
public:
    float introTimer;
    int playFrames;

    // The base reset runs first, so the values set here are the ones that remain. The name is the
    // key under which the tests store and read this minigame's points and trophy in the profile.
    void Reset() override
    {
        QZ_MiniGameController::Reset();
        mMinigameName = Game::Text("Devuradidu");
        introTimer = 0.0f;
        playFrames = 0;
        mInit = true;
    }
    void Update() { UpdateFrame(); }

protected:
    // At 1/30 s a frame, the second is used up after about 30 frames; rounding in the float sum
    // can cost one more.
    bool IsIntroRunning() override { return introTimer < 1.0f; }
    void IntroGameState() override
    {
        introTimer += OrvexEngine::Time::get_deltaTime();
        AppearLogo();
    }
    // Counts frames spent in play, which lets a test see that play stops after the end.
    void PlayGameState() override { playFrames++; }
};

ORVEX_SCRIPT_CLASS(ControllerTestLogic, GameRegistration::kModule, "", "ControllerTestLogic") {}

namespace MiniGameControllerTestsDetail
{
// A scene with a started controller. The update callback captures this object's address, so a
// level must not be copied or moved; the scene's deleted copy constructor already rules that out.
struct ControllerLevel
{
    explicit ControllerLevel(float bronze = 100.0f, float silver = 200.0f, float gold = 300.0f)
    {
        // The logic must exist and be hooked to the frame before Start, which initialises and then
        // resets it. The bar speed keeps its default of 300 points a second, that is 10 points a
        // frame.
        logic = scene.AddLogic<ControllerTestLogic>(bronze, silver, gold);
        scene.update = [this] { logic->Update(); };
        scene.Start(Ref<QZ_MiniGameController>(logic.Get()));
    }
    // Play reached, then the minigame ends with the score.
    void PlayAndFinish(int score)
    {
        // 40 frames are 1.33 s, enough to leave the one-second intro behind. The score is set just
        // before the finish, so it is the one that gets stored and shown.
        scene.Frames(40);
        logic->ForcePuntuation(score);
        logic->FinishMinigame();
    }
    MinigameScene scene;
    Ref<ControllerTestLogic> logic;
};
} // namespace MiniGameControllerTestsDetail

using namespace MiniGameControllerTestsDetail;

TEST(QZ_MiniGameController, ScoreOperationsFollowTheMultiplierAndPenaltyRules)
{
    struct Case
    {
        const char* name;
        int start, multiplier;
        bool finished;
        std::function<void(QZ_MiniGameController&)> act;
        int expected;
    };
    // Worked through: 10 + 5 x 3 = 25 for a multiplied amount, 10 + 4 = 14 for a single step, and
    // 10 + 5 = 15 when the multiplier of 4 is bypassed. A penalty stops at 0, and it is ignored
    // after the finish, while adding points is not: 10 + 1 x 2 = 12.
    const Case cases[] = {
        {"an amount is multiplied", 10, 3, false, [](QZ_MiniGameController& c) { c.SetPuntuation(5); }, 25},
        {"one step adds the multiplier", 10, 4, false, [](QZ_MiniGameController& c) { c.SetPuntuation(); }, 14},
        {"without the multiplier", 10, 4, false, [](QZ_MiniGameController& c) { c.SetPuntuationWithoutMultiplier(5); },
         15},
        {"a penalty below the score", 10, 1, false, [](QZ_MiniGameController& c) { c.SetPenalization(4); }, 6},
        {"a penalty larger than the score leaves 0", 10, 1, false,
         [](QZ_MiniGameController& c) { c.SetPenalization(500); }, 0},
        {"a penalty after the finish changes nothing", 10, 1, true,
         [](QZ_MiniGameController& c) { c.SetPenalization(4); }, 10},
        {"scoring after the finish still adds", 10, 2, true, [](QZ_MiniGameController& c) { c.SetPuntuation(1); }, 12},
    };
    ControllerLevel level;
    for (const Case& c : cases)
    {
        // One level serves every case, so the reset has to clear the finished state a previous
        // case left behind. The start score and multiplier are set before the finish, and the
        // operation under test comes last.
        level.logic->Reset();
        level.logic->ForcePuntuation(c.start);
        level.logic->mMultiplicadorPuntos = c.multiplier;
        if (c.finished)
            level.logic->FinishMinigame();
        c.act(*level.logic);
        EXPECT_EQ(level.logic->mPuntuation, c.expected) << c.name;
        // No frame is run between the operation and this check, so the score call itself has to
        // refresh the display. The expected scores are below 1000, which keeps separators out of
        // the comparison.
        EXPECT_EQ(Game::Utf8(level.logic->mPuntuacion->GetShownText()), std::to_string(c.expected))
            << c.name << ": the score display was not refreshed";
    }
}

TEST(QZ_MiniGameController, TheScoreDisplaySeparatesThousands)
{
    // The groups are counted from the right and the minus sign is no digit: "-100" and "-123456"
    // must not get a separator straight after the sign, just as "123456" must not start with one.
    const std::pair<const char*, const char*> cases[] = {
        {"0", "0"},       {"999", "999"},      {"1000", "1.000"},      {"1234567", "1.234.567"}, {"123456", "123.456"},
        {"-100", "-100"}, {"-1000", "-1.000"}, {"-123456", "-123.456"}};
    for (const auto& [text, shown] : cases)
        EXPECT_EQ(Game::Utf8(QZ_HudPuntuationMinigame::MakeNumberFormat(Game::Text(text))), shown) << text;
    // The score passes through a float's text form, which keeps seven significant digits. The
    // float holds 12345678 exactly, so the rounding to 1.234568 comes from the text alone.
    EXPECT_EQ(QZ_HudPuntuationMinigame::ScoreText(12345678.0f), "1.234568E+07");
    ControllerLevel level;
    // The prefix is put in front of the grouped number and takes no part in the grouping.
    level.logic->mPuntuacion->SetTextPre(Game::Text("Score "));
    level.logic->ForcePuntuation(25000);
    EXPECT_EQ(Game::Utf8(level.logic->mPuntuacion->GetShownText()), "Score 25.000");
}

TEST(QZ_MiniGameController, MedalsFollowTheThresholds)
{
    using M = QZ_MiniGameController::Medal;
    // A threshold belongs to its own medal: 99 wins nothing and 100 wins bronze, 199 is still
    // bronze and 200 is silver. There is no upper limit to gold.
    const std::pair<float, M> cases[] = {{0.0f, M::None},     {99.0f, M::None},    {100.0f, M::Bronze},
                                         {199.0f, M::Bronze}, {200.0f, M::Silver}, {300.0f, M::Gold},
                                         {5000.0f, M::Gold}};
    ControllerLevel level;
    for (const auto& [score, medal] : cases)
        EXPECT_EQ(level.logic->MedalOf(score), medal) << score;
}

TEST(QZ_MiniGameController, PhasesRunIntroPlayAndEndAndStandStillWhilePaused)
{
    ControllerLevel level;
    Ref<QZ_HudManager> hud = level.scene.world.hud;
    EXPECT_TRUE(hud->HasHudElement(Game::Text(MinigameNames::kLogo)));
    EXPECT_FALSE(hud->HasHudElement(Game::Text(MinigameNames::kScoreDisplay)));

    // Ten frames are a third of a second, well inside the intro. At 0.3 per second the logo's
    // alpha is then 10 x 0.3 / 30 = 0.1.
    level.scene.Frames(10);
    EXPECT_EQ(level.logic->GetGameState(), QZ_MiniGameController::TGameStates::INTRO);
    const float alpha = level.logic->mLogo->GetComponent<OrvexEngine::Renderer>()->get_material()->get_color().a;
    EXPECT_NEAR(alpha, 10 * 0.3f / 30.0f, 1e-5f) << "the logo fades in at 0.3 per second";

    // The 60 paused frames last two seconds, twice the whole intro, so a timer that kept running
    // would show clearly.
    level.scene.world.menu->currentGameState = GameState::MinigamePause;
    level.scene.Frames(60);
    EXPECT_EQ(level.logic->introTimer, 10.0f / 30.0f * 1.0f) << "the intro ran under a pause state";
    level.scene.world.menu->currentGameState = GameState::Minigame;

    // With the ten frames before the pause this makes 31, one more than the 30 that add up to a
    // second.
    level.scene.Frames(21);
    EXPECT_EQ(level.logic->GetGameState(), QZ_MiniGameController::TGameStates::PLAY);
    EXPECT_TRUE(hud->HasHudElement(Game::Text(MinigameNames::kScoreDisplay)));
    // The logo leaves the HUD during play, after its own fade, so it needs these further frames.
    level.scene.Frames(200);
    EXPECT_FALSE(hud->HasHudElement(Game::Text(MinigameNames::kLogo))) << "the logo did not fade out and leave";
    EXPECT_GT(level.logic->playFrames, 0);

    level.logic->FinishMinigame();
    // The finish is requested outside a frame; the END state is checked after the next one has
    // run.
    level.scene.Frame();
    EXPECT_EQ(level.logic->GetGameState(), QZ_MiniGameController::TGameStates::END);
    // Taken once END is reached, so that any later play frame shows up as a difference.
    const int played = level.logic->playFrames;
    level.scene.Frames(70); // 2.3 s: the finish menu waits 2.5 s
    EXPECT_EQ(level.scene.world.menu->GetGameState(), GameState::Minigame);
    // These frames bring the total since the finish to 81, or 2.7 s, past the 2.5 s wait.
    level.scene.Frames(10);
    EXPECT_EQ(level.scene.world.menu->GetGameState(), GameState::MinigameFinish);
    EXPECT_EQ(level.logic->playFrames, played) << "play went on after the end";
}

TEST(QZ_MiniGameController, TheFinishStoresOnlyABetterScore)
{
    struct Case
    {
        const char* name;
        int stored, score;
        bool record;
        // Null where no record is expected: the check then compares with the "before" marker and
        // does not read this field.
        const char* trophy;
    };
    // The new score must be strictly higher than the stored one, so 250 over 250 changes nothing.
    // A negative record counts as none: 60 beats -40 and is stored, but 0 is not stored although
    // it is the larger number. A better score without a medal still replaces the old trophy, with
    // the no-trophy value.
    const Case cases[] = {
        {"first gold", 0, 350, true, MinigameNames::kTrophyGold},
        {"better silver", 120, 250, true, MinigameNames::kTrophySilver},
        {"better bronze", 50, 100, true, MinigameNames::kTrophyBronze},
        {"better without a medal", 10, 60, true, ProfileTables::kNoTrophy},
        {"equal to the record", 250, 250, false, nullptr},
        {"below the record", 250, 80, false, nullptr},
        {"over a corrupt record", -40, 60, true, ProfileTables::kNoTrophy},
        {"0 over a corrupt record", -40, 0, false, nullptr},
    };
    for (const Case& c : cases)
    {
        ControllerLevel level;
        Ref<QZ_ProfileManager> profile = level.scene.world.profile;
        profile->SetMinigamePoints(Game::Text("Devuradidu"), c.stored);
        // The marker tells a trophy that was left alone from one that was overwritten.
        profile->SetMinigameTrophy(Game::Text("Devuradidu"), Game::Text("before"));
        // Cleared after the profile is prepared, so that a request seen later comes from the
        // finish.
        profile->doSaveGame = false;
        level.PlayAndFinish(c.score);
        // 90 frames are 3 s, beyond the 2.5 s wait for the finish menu.
        level.scene.Frames(90);
        ASSERT_EQ(level.scene.world.menu->GetGameState(), GameState::MinigameFinish) << c.name;
        EXPECT_EQ(profile->GetMinigamePoints(Game::Text("Devuradidu")), c.record ? c.score : c.stored) << c.name;
        EXPECT_EQ(Game::Utf8(profile->GetMinigameTrophy(Game::Text("Devuradidu"))), c.record ? c.trophy : "before")
            << c.name;
        EXPECT_EQ(profile->doSaveGame, c.record) << c.name << ": save request";
    }
}

TEST(QZ_MiniGameController, TheTrophyBarFillsItsStages)
{
    struct Case
    {
        const char* name;
        float bronze, silver, gold;
        int score;
        // The fill of the stage the bar stops in, not of the whole way to gold.
        float fraction;
        const char* barMesh;
        const char* trophyMesh;
        bool trophyShown;
        int barFlashes;
    };
    // The bar moves 10 points a frame and each stage spans two neighbouring thresholds. A score of
    // 250 stops at (250 - 200) / 100 = 0.5 of the gold stage. Exactly 100 completes bronze and
    // stops one step into silver, at 10 / 100; with a bronze threshold of 0 that step is 10 / 200
    // = 0.05. With bronze and silver both at 100 the silver stage has no width, and 150 gives (150
    // - 100) / (300 - 100) = 0.25. Each completed stage adds one bar flash.
    const Case cases[] = {
        {"below bronze: partly filled", 100, 200, 300, 50, 0.5f, "bar bronze", "", false, 0},
        {"exactly bronze: stops in silver's first step", 100, 200, 300, 100, 10.0f / 100.0f, "bar silver",
         "trophy bronze", true, 1},
        {"between silver and gold", 100, 200, 300, 250, 0.5f, "bar gold", "trophy silver", true, 2},
        {"past gold", 100, 200, 300, 900, 1.0f, "bar gold", "trophy gold", true, 3},
        {"zero bronze threshold", 0, 200, 300, 0, 0.05f, "bar silver", "trophy bronze", true, 1},
        {"equal silver and bronze", 100, 100, 300, 150, 0.25f, "bar gold", "trophy silver", true, 2},
    };
    for (const Case& c : cases)
    {
        ControllerLevel level(c.bronze, c.silver, c.gold);
        MinigameScene& scene = level.scene;
        int flashes = 0;
        level.PlayAndFinish(c.score);
        // 76 frames are 2.53 s, just past the menu's wait, so the counting below starts before the
        // first stage is complete.
        scene.Frames(76); // the finish menu is up
        ASSERT_EQ(scene.world.menu->GetGameState(), GameState::MinigameFinish) << c.name;
        bool wasFlashing = false;
        // 600 frames are 20 s, far longer than the bar needs to come to rest.
        for (int i = 0; i < 600; i++)
        {
            scene.Frame();
            const bool flashing = scene.barFlash->GetCurrentState() == QZ_Logic::LogicState::Walk;
            // A flash stays in Walk for several frames, so only the change into Walk is counted;
            // counting frames would give several for each flash.
            flashes += flashing && !wasFlashing;
            wasFlashing = flashing;
        }
        EXPECT_NEAR(scene.BarFraction(), c.fraction, 1e-4f) << c.name;
        // A stage without width, as with equal thresholds, would give NaN if its fill were
        // computed as 0 / 0.
        EXPECT_FALSE(std::isnan(scene.BarFraction())) << c.name;
        EXPECT_EQ(scene.MeshTag(scene.bar), c.barMesh) << c.name;
        EXPECT_EQ(scene.MeshTag(scene.trophy), c.trophyMesh) << c.name;
        EXPECT_EQ(scene.RendererOn(scene.trophy), c.trophyShown) << c.name;
        EXPECT_EQ(flashes, c.barFlashes) << c.name << ": bar flashes";
        const float y = scene.bar->get_transform()->get_position().y;
        // The bar starts at the height of 20 the scene gave it. A fraction of 0.5 puts it at 41.25
        // and a full bar at 62.5.
        EXPECT_NEAR(y, 20.0f + c.fraction * 42.5f, 1e-3f) << c.name << ": the bar rises with its fraction";
    }
}

TEST(QZ_MiniGameController, AnotherMenuFromTheFinishCompletesTheBarAtOnce)
{
    ControllerLevel level;
    MinigameScene& scene = level.scene;
    level.PlayAndFinish(900);
    scene.Frames(76);
    ASSERT_EQ(scene.world.menu->GetGameState(), GameState::MinigameFinish);
    // Five frames add about 50 of the first 100 points, which leaves most of the way to gold still
    // to run when the menu changes.
    scene.Frames(5); // the bronze stage is filling
    ASSERT_LT(scene.BarFraction(), 1.0f);
    // The bar and trophy must be hidden by the state change itself, since no frame runs before the
    // two checks. The single frame that follows then has to finish all remaining stages.
    scene.world.menu->SetGameState(GameState::SettingsMenu);
    EXPECT_FALSE(scene.RendererOn(scene.bar));
    EXPECT_FALSE(scene.RendererOn(scene.trophy));
    scene.Frame();
    EXPECT_EQ(scene.MeshTag(scene.trophy), "trophy gold") << "the rest of the bar was not run within one frame";
    EXPECT_FLOAT_EQ(scene.BarFraction(), 1.0f);
    EXPECT_FALSE(level.logic->mMakeFlashMedal) << "a cut-short bar asked for the medal flash";

    // Coming back shows everything again at once, also without a frame in between.
    scene.world.menu->SetGameState(GameState::MinigameFinish);
    EXPECT_TRUE(scene.RendererOn(scene.bar));
    EXPECT_TRUE(scene.RendererOn(scene.trophy));
    EXPECT_TRUE(scene.world.hud->HasHudElement(Game::Text(MinigameNames::kFinishRecord)));
}

// The start-again question and its "no": the finish screen comes back as it
// was, the trophy only where the score won a medal (without one the trophy
// keeps the mesh the scene gave it, in the world a gold one).
TEST(QZ_MiniGameController, TheFinishScreenAfterTheStartAgainQuestionShowsOnlyAWonTrophy)
{
    struct Case
    {
        int score;
        bool trophy;
        const char* trophyMesh;
    };
    // 99 and 100 lie on either side of the bronze threshold; 900 is past gold. The empty tag means
    // the trophy still has the scene's own mesh.
    const Case cases[] = {{99, false, ""}, {100, true, "trophy bronze"}, {900, true, "trophy gold"}};
    for (const Case& c : cases)
    {
        ControllerLevel level;
        MinigameScene& scene = level.scene;
        level.PlayAndFinish(c.score);
        // These 20 s cover both the wait for the menu and the whole run of the bar, so the
        // trophy's visibility is settled before the question is asked.
        scene.Frames(600); // the bar has come to rest
        ASSERT_EQ(scene.world.menu->GetGameState(), GameState::MinigameFinish) << c.score;
        ASSERT_EQ(scene.RendererOn(scene.trophy), c.trophy) << c.score;
        // The question hides the trophy even when one was won, so returning has to decide again
        // whether to show it, not simply switch the renderer on.
        scene.world.menu->SetGameState(GameState::ConfirmMinigameResetLevel);
        scene.Frame();
        EXPECT_FALSE(scene.RendererOn(scene.trophy)) << c.score;
        scene.world.menu->SetGameState(GameState::MinigameFinish);
        scene.Frame();
        EXPECT_TRUE(scene.RendererOn(scene.bar)) << c.score;
        EXPECT_EQ(scene.RendererOn(scene.trophy), c.trophy) << c.score << ": the trophy after the question";
        EXPECT_EQ(scene.MeshTag(scene.trophy), c.trophyMesh) << c.score;
    }
}

TEST(QZ_MiniGameController, TheFinishRecordElementNeedsAMedal)
{
    struct Case
    {
        int stored, score;
        bool element;
    };
    // The medal decides, not the record: 60 is a new record over 0 but brings no element, while
    // 100 brings it even under a stored 500.
    const Case cases[] = {{0, 60, false}, {500, 60, false}, {0, 100, true}, {500, 100, true}};
    for (const Case& c : cases)
    {
        ControllerLevel level;
        level.scene.world.profile->SetMinigamePoints(Game::Text("Devuradidu"), c.stored);
        level.PlayAndFinish(c.score);
        level.scene.Frames(90);
        ASSERT_EQ(level.scene.world.menu->GetGameState(), GameState::MinigameFinish);
        EXPECT_EQ(level.scene.world.hud->HasHudElement(Game::Text(MinigameNames::kFinishRecord)), c.element)
            << "score " << c.score << " over " << c.stored;
        EXPECT_FALSE(level.scene.world.hud->HasHudElement(Game::Text(MinigameNames::kScoreDisplay)));
    }
}

TEST(QZ_MiniGameController, AMissingSceneObjectLeavesTheControllerUninitialised)
{
    // One object is left out at a time, so each of the two is shown to be required by itself.
    for (const MinigameTesting::SceneGaps gaps :
         {MinigameTesting::SceneGaps{true, false}, MinigameTesting::SceneGaps{false, true}})
    {
        // A bare scene is used because ControllerLevel initialises its logic in its constructor,
        // and the exception would escape before it could be checked.
        MinigameScene scene(gaps);
        Ref<ControllerTestLogic> logic = scene.AddLogic<ControllerTestLogic>(100, 200, 300);
        EXPECT_THROW(logic->Initialize(), ScriptRuntime::ScriptException);
        EXPECT_FALSE(logic->IsInitialized());
    }
}

TEST(QZ_MiniGameController, ACorruptStoredRecordReadsAsNoRecordAndTheProfileIsKept)
{
    struct Case
    {
        const char* text;
        int32_t points;
        bool warned;
    };
    // The value has to be a whole number that fits in 32 bits: 2147483647 is the largest accepted,
    // and -2147483649 is one below the smallest. Surrounding blanks and a plus sign are allowed;
    // fractions, exponents and empty text count as 0 and are reported.
    const Case cases[] = {
        {"abc", 0, true},
        {"NaN", 0, true},
        {"12.5", 0, true},
        {"1e3", 0, true},
        {"99999999999", 0, true},
        {"-2147483649", 0, true},
        {"", 0, true},
        {" 80 ", 80, false},
        {"+70", 70, false},
        {"2147483647", 2147483647, false},
        // Reads, and the controller counts it as none.
        {"-40", -40, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        ProfileTesting::ProfileFolder folder;
        std::string document;
        {
            // This first start only supplies a manager to build the document with. Encryption is
            // off so that the result is plain text that can be searched and edited below.
            QZ_ProfileManager& pm = *folder.Start().profile;
            pm.EncryptData = false;
            ProfileTesting::FillEveryRow(pm.Profile(0), "Zero");
            document = pm.BuildProfileDocument(0);
        }
        const size_t at = document.find("<VizozuzPoints>");
        ASSERT_NE(at, std::string::npos);
        // Searching from the opening tag finds the end of the same element. The replaced range
        // covers the opening tag and the old value, which is why the tag is written back together
        // with the new text.
        const size_t end = document.find("</VizozuzPoints>", at);
        document.replace(at, end - at, std::string("<VizozuzPoints>") + c.text);
        // Both copies hold the same damaged score: there is no sound copy to fall back on.
        for (int copy : {0, 1})
            ProfileTesting::WriteFileBytes(folder.ProfileFile(0, copy), document);

        // The capture must begin before the second start, which reads the damaged files and gives
        // the warning.
        ScriptLogCapture log;
        QZ_ProfileManager& pm = *folder.Start().profile;
        int warnings = 0;
        for (const std::string& line : log.Take())
            warnings += line.find("of <VizozuzPoints> is no score; it counts as no record") != std::string::npos;
        const QZ_Profile& slot = pm.Profile(0);
        EXPECT_FALSE(slot.isCorrupted) << "one damaged score cost the whole profile";
        // The name and level come from the rows filled before the damage, so they show that
        // reading went on around the bad score.
        EXPECT_EQ(Game::Utf8(slot.name), "Zero");
        EXPECT_EQ(slot.level, 305) << "the rest of the profile was not read";
        EXPECT_EQ(slot.VizozuzPoints, c.points);
        // One warning is expected, not two, although both copies carry the damage.
        EXPECT_EQ(warnings, c.warned ? 1 : 0);
    }
}
