// The scenes that end a run: the ending's texts, steps and screens, the
// credits and the announcements after them, the challenge ending, and the
// skip button of each.

#include "Game/Presentation/Tests/CutSceneTestScene.h"

using namespace CutSceneTestsDetail;

namespace CutSceneTestsDetail
{
class EndGameTest : public CutSceneTest
{
protected:
    Ref<QZ_CutSceneEndGame> cut;
    std::vector<std::string> told;      // "display:text" as each text is set
    Ref<QZ_LogicVoidSprite> voidSprite; // the level's Void, done eating unless told otherwise
    int voidEatingFrames = 0;           // frames the Void eats in each eating step
    int framesInStep = 0;
    float pack8AfterWalk = -1.0f; // where Step21 left pack 8

    // Sixteen screen packs, the four Void screens in pack 6, pack 8 right of the centre.
    void SetUp() override
    {
        cut = MakeCutScene<QZ_CutSceneEndGame>(6);
        cut->storyTellingTextPackId = Game::Text(kEndingPack);
        cut->nextLevel = Game::Text("Credits");
        cut->hideSpeedNormal = cut->showSpeedNormal = 4.0f;
        cut->cutSceneScreenPacks = ScriptRuntime::ArrayRef<Ref<QZ_CutSceneScreenPack>>::New(16);
        for (size_t k = 0; k < 16; k++)
        {
            Ref<QZ_CutSceneScreenPack> pack = world.MakeWith<QZ_CutSceneScreenPack>("Pack" + std::to_string(k));
            if (k == 6)
                for (const char* name : CutSceneTexts::kVoidChildren)
                {
                    Ref<OrvexEngine::GameObject> go = world.Make(name, pack->get_gameObject());
                    LevelFlowTesting::GiveRenderer(go);
                    go->get_transform()->set_position(Vector3(0.0f, 0.0f, 0.0f));
                    Ref<QZ_CutSceneScreenVoid> v = world.Add<QZ_CutSceneScreenVoid>(go);
                    v->Initialize();
                    v->Reset();
                }
            pack->Initialize();
            cut->cutSceneScreenPacks[k] = pack;
        }
        cut->cutSceneScreenPacks[8]->get_transform()->set_position(Vector3(16.0f, 0.0f, 1.0f));
        voidSprite = world.MakeWith<QZ_LogicVoidSprite>("VoidSprite");
        world.MakeWith<QZ_LogicVoidWall>("VoidWall");
        Start(cut);
    }
    void Step()
    {
        // The step whose test runs in this frame is the one entered at its start.
        const State state = cut->newState;
        framesInStep = state == cut->GetCurrentState() ? framesInStep + 1 : 0;
        const bool eating = state == State::Step02 || state == State::Step06 || state == State::Step10 ||
                            state == State::Step14 || state == State::Step18;
        voidSprite->currentState =
            eating && framesInStep < voidEatingFrames ? State::VoidEatScreen : State::VoidEatScreenEnded;
        std::vector<std::string> before;
        for (const Ref<QZ_StoryTellingTextDisplay>& d : displays)
            before.push_back(d->textToWrite ? Written(d) : "");
        Frame(cut);
        for (size_t i = 0; i < displays.size(); i++)
            if (displays[i]->textToWrite && Written(displays[i]) != before[i])
                told.push_back(std::to_string(i + 1) + ":" + Written(displays[i]));
    }
    // Frames spent in each step from Step00 to Step45 (entry frame included).
    std::vector<int> RunToTheEnd(bool skipEveryStep)
    {
        std::vector<int> frames(46, 0);
        for (int n = 0; n < 5000 && cut->GetCurrentState() != State::Step45; n++)
        {
            const int step = QZ_CutSceneEndGame::StepIndex(cut->GetCurrentState());
            if (step == 22 && frames[22] == 0)
                pack8AfterWalk = cut->cutSceneScreenPacks[8]->get_transform()->get_position().x;
            if (step >= 0)
                frames[size_t(step)]++;
            if (skipEveryStep && step >= 0 && cut->newState == cut->GetCurrentState())
                cut->Skip();
            Step();
        }
        return frames;
    }
    const std::vector<std::string> kTold = {"1:E1", "1:E2", "1:E3",  "1:E4",  "1:E5",  "2:E6",  "2:E7",
                                            "3:E8", "4:E9", "4:E10", "5:E11", "5:E12", "5:E13", "6:E14"};
};
} // namespace CutSceneTestsDetail

// The ending tells its fourteen texts on displays 1 x5, 2 x2, 3, 4 x2, 5 x3
// and 6, waits each step's time (Step18 and Step19 at least theirs even when
// the Void and the curtain are done), walks pack 8 to the centre, grants the
// chapter only outside the challenge mode, and then asks for the next level.
TEST_F(EndGameTest, TheEndingTellsItsTextsOnItsSixDisplaysAndLoadsTheNextLevel)
{
    for (bool challenge : {true, false}) // the challenge first: the normal ending grants for good
    {
        SCOPED_TRACE(challenge ? "challenge" : "normal");
        told.clear();
        for (const Ref<QZ_StoryTellingTextDisplay>& d : displays)
            d->textToWrite = nullptr;
        world.world->loadLevelName = nullptr;
        world.world->challengeModeActivated = challenge;
        voidEatingFrames = 24;
        cut->cutSceneScreenPacks[8]->get_transform()->set_position(Vector3(16.0f, 0.0f, 1.0f));
        const GameEvent chapter = QZ_GameWorldManager::AchievementToEvent(Achievements::CHAPTER_5_NORMAL);
        cut->Reset();
        cut->StartCutScene();
        Step();
        EXPECT_FALSE(world.input->canControl);
        const std::vector<int> frames = RunToTheEnd(false);
        EXPECT_EQ(kTold, told);
        for (int step : {0, 1, 4, 5, 8, 9, 12, 13, 16, 17, 20, 22, 23, 24, 25, 26, 27, 31, 33, 34, 35, 37, 43, 44})
            EXPECT_EQ(int(std::ceil(cut->StepTime(step) * 8.0f)) + 1, frames[size_t(step)]) << "Step" << step;
        for (int step : {2, 6, 10, 14})
            EXPECT_EQ(24 + 1, frames[size_t(step)]) << "Step" << step << " waits for the Void to eat the screen";
        EXPECT_EQ(5 * 8 + 1, frames[18]) << "the Void ate in 3 s, the text still waits 5";
        EXPECT_GE(frames[19], 3 * 8 + 1);
        EXPECT_EQ(6 * 8, frames[21]) << "pack 8 walks 6 units at 1 a second, longer than the step";
        EXPECT_EQ(10.0f, pack8AfterWalk);
        EXPECT_EQ(frames[33], frames[32]) << "Step32 waits as long as Step33";
        Step();
        EXPECT_EQ("Credits", Requested());
        EXPECT_TRUE(world.input->canControl);
        EXPECT_EQ(!challenge, world.profile->EventHappened(chapter));
    }
}

// A skip in every step ends it at its next update (Step29 lasts no time); all entries still run, so
// every text is told in order, and the level is still asked for.
TEST_F(EndGameTest, SkippingEveryStepStillRunsEveryEntryInOrder)
{
    voidEatingFrames = 1000; // the Void never finishes: only the skip ends its steps
    cut->StartCutScene();
    Step();
    const std::vector<int> frames = RunToTheEnd(true);
    for (int step = 0; step < 45; step++)
        EXPECT_EQ(step == 29 ? 1 : 2, frames[size_t(step)]) << "Step" << step << ": its first update, then the skip";
    EXPECT_EQ(kTold, told);
    EXPECT_EQ(10.0f, pack8AfterWalk) << "snapped to the centre";
    Step();
    EXPECT_EQ("Credits", Requested());
}

// The ending's skip button is put on the HUD while the ending runs, can be
// pressed though the player's control is taken, and leaves with the ending.
TEST_F(EndGameTest, TheSkipButtonIsOnTheHudWhileTheEndingRuns)
{
    const Ref<ScriptRuntime::String> button = Game::Text(CutSceneTexts::kSkipButtonChild);
    cut->StartCutScene();
    Step();
    EXPECT_TRUE(world.hud->HasHudElement(button));
    EXPECT_FALSE(world.input->canControl);
    EXPECT_TRUE(cut->skipCutSceneButton->CanControl()) << "pressable while the player cannot move";
    RunToTheEnd(true);
    Step();
    EXPECT_EQ("Credits", Requested());
    EXPECT_FALSE(world.hud->HasHudElement(button)) << "off the HUD once the next level is asked for";
}

namespace CutSceneTestsDetail
{
class CreditsTest : public CutSceneTest
{
protected:
    Ref<QZ_CutSceneCredits> credits;

    void SetUp() override
    {
        for (const char* label : {CutSceneTexts::kUnlockedChallengeLabel, CutSceneTexts::kUnlockedInternetLabel})
        {
            Ref<OrvexEngine::GameObject> go = world.Make(label, world.hud->get_gameObject());
            world.Add<OrvexEngine::TextMesh>(world.Make(GameTexts::kHudTextChild, go));
            world.Add<QZ_HudText>(go)->doNotLoadText = true;
        }
        credits = MakeCutScene<QZ_CutSceneCredits>(3);
        Story(*this, credits);
        credits->challengeModeUnlockedLevel = Game::Text("UnlockChallenge");
        credits->internetLanguageUnlockedLevel = Game::Text("UnlockInternet");
        credits->nextLevel = Game::Text("Menu");
        credits->Initialize();
    }
    bool OnHud(const char* name) { return world.hud->HasHudElement(Game::Text(name)); }
    // The credits from their reset to the level request; what the HUD showed in each text step.
    std::vector<std::string> Play()
    {
        world.world->loadLevelName = nullptr;
        credits->Reset();
        credits->StartCutScene();
        std::vector<std::string> hud;
        State last = State::Idle;
        for (int n = 0; n < 1000 && credits->GetCurrentState() != State::Step06; n++)
        {
            Frame(credits);
            if (credits->GetCurrentState() != last)
            {
                last = credits->GetCurrentState();
                std::string seen = LogicStateName(last);
                for (const char* e : {CutSceneTexts::kSkipButtonChild, CutSceneTexts::kUnlockedChallengeLabel,
                                      CutSceneTexts::kUnlockedInternetLabel})
                    if (OnHud(e))
                        seen += std::string(" ") + e;
                hud.push_back(seen);
            }
        }
        return hud;
    }
};
} // namespace CutSceneTestsDetail

// After the credits the game goes to the announcement the profile has not
// seen yet: the challenge mode after the story, the language after the
// challenge mode, else the level after the credits.
TEST_F(CreditsTest, TheCreditsGoOnToTheAnnouncementNotSeenYet)
{
    struct Case
    {
        bool challenge;
        bool challengeCutSceneDone;
        bool languageCutSceneDone;
        const char* next;
    };
    for (const Case& c : {Case{false, false, false, "UnlockChallenge"}, Case{false, true, false, "Menu"},
                          Case{true, true, false, "UnlockInternet"}, Case{true, true, true, "Menu"},
                          Case{true, false, false, "UnlockInternet"}})
    {
        SCOPED_TRACE(c.next);
        world.world->challengeModeActivated = c.challenge;
        // A fresh profile per case: the events of the earlier ones are forgotten.
        for (GameEvent e : {GameEvent::HasDoneUnlockedChallengeModeCutScene,
                            GameEvent::HasDoneUnlockedInternetLanguageCutScene, GameEvent::HasSeenCredits})
            world.profile->RemoveEventHappened(e);
        if (c.challengeCutSceneDone)
            world.world->SetGameEventHappened(GameEvent::HasDoneUnlockedChallengeModeCutScene);
        if (c.languageCutSceneDone)
            world.world->SetGameEventHappened(GameEvent::HasDoneUnlockedInternetLanguageCutScene);
        Play();
        EXPECT_EQ(c.next, Requested());
        EXPECT_TRUE(world.world->EventHappened(GameEvent::HasSeenCredits));
        EXPECT_TRUE(world.world->EventHappened(c.challenge ? GameEvent::HasDoneUnlockedInternetLanguageCutScene
                                                           : GameEvent::HasDoneUnlockedChallengeModeCutScene));
        EXPECT_FALSE(OnHud(CutSceneTexts::kSkipButtonChild)) << "the button goes with the credits";
    }
}

// The first credits cannot be skipped; the unlock label shows from the second
// text to the third, once per profile.
TEST_F(CreditsTest, SeenCreditsCanBeSkippedAndAnUnlockIsAnnouncedOnce)
{
    world.world->SetGameEventHappened(GameEvent::UnlockedChallengeMode);
    const std::vector<std::string> first = Play();
    const std::vector<std::string> expectedFirst = {
        "Step00", "Step01", "Step02 HudUnlockedChallengeMode", "Step03", "Step01", "Step04", "Step05", "Step06"};
    EXPECT_EQ(expectedFirst, first);
    const std::vector<std::string> second = Play();
    const std::vector<std::string> expectedSecond = {
        "Step00 HudSkipCutScene", "Step01 HudSkipCutScene", "Step02 HudSkipCutScene", "Step03 HudSkipCutScene",
        "Step01 HudSkipCutScene", "Step04 HudSkipCutScene", "Step05 HudSkipCutScene", "Step06"};
    EXPECT_EQ(expectedSecond, second);
}

// The Internet-language announcement starts with the level, without the
// player, and ends behind a black loading screen on its next level.
TEST_F(CutSceneTest, TheLanguageAnnouncementStartsAtOnceAndEndsOnItsLevel)
{
    world.world->SetBorn(world.MakeBorn("Born"), BornType::Born);
    world.world->SetBornEnabled(true);
    Ref<QZ_CutSceneUnlockInternetLanguage> cut = Story(*this, MakeCutScene<QZ_CutSceneUnlockInternetLanguage>(3));
    Start(cut);
    EXPECT_TRUE(cut->CutSceneStarted());
    EXPECT_FALSE(world.world->IsBornEnabled());
    EXPECT_FALSE(world.input->canControl);
    int frames = 0;
    while (cut->GetCurrentState() != State::Step06 && frames < 1000)
    {
        Frame(cut);
        frames++;
        if (cut->GetCurrentState() == State::Step05)
        {
            EXPECT_EQ(LoadingColor::Black, world.loading->currentLoadingColor);
        }
    }
    EXPECT_EQ("Level101", Requested());
}

// The Void particles' cells, column by column over a grid centred on the
// object, and the deactivation that passes over particles already gone.
TEST(QZ_ChallengeWorldWithVoid, CellsAreCentredOnTheObjectAndDeactivationSkipsTheGone)
{
    GameTesting::GameWorld world;
    Ref<QZ_ChallengeWorldWithVoid> grid = world.MakeWith<QZ_ChallengeWorldWithVoid>("World1");
    grid->get_transform()->set_position(Vector3(100.0f, 50.0f, 4.0f));
    grid->Initialize();
    ASSERT_EQ(25, grid->GetNumParticles());
    struct Case
    {
        int index;
        float x, y;
    };
    for (const Case& c : {Case{0, 80.0f, 30.0f}, Case{7, 90.0f, 50.0f}, Case{4, 80.0f, 70.0f}, Case{24, 120.0f, 70.0f}})
    {
        const Vector3 p = grid->GetQuadDistributedPosition(c.index);
        EXPECT_EQ(Vector3(c.x, c.y, 4.0f), p) << c.index;
    }
    std::vector<Ref<QZ_LogicParticle>> particles;
    for (size_t i = 0; i < 6; i++)
    {
        particles.push_back(world.MakeWith<QZ_LogicParticle>("Particle"));
        grid->voidParticles[i] = particles.back();
        if (i < 2)
            particles.back()->currentState = State::Disactivated;
    }
    grid->DisactivateParticles(3);
    for (size_t i = 0; i < 6; i++)
        EXPECT_EQ(i < 5, particles[i]->GetCurrentState() == State::Disactivated) << i;
    for (size_t i = 2; i < 5; i++)
        EXPECT_TRUE(particles[i]->finishParticle);
}

namespace CutSceneTestsDetail
{
// The seven world backgrounds of the challenge scenes, each a layer with a renderer.
template <class Scene>
std::vector<Ref<QZ_MenuBackground>> GiveWorlds(GameTesting::GameWorld& world, Scene& s)
{
    Ref<QZ_MenuBackground>* slots[8] = {&s.worldsWithVoidGeneral, &s.worldsWithVoidOnlyNormal, &s.worldsWithVoid01,
                                        &s.worldsWithVoid02,      &s.worldsWithVoid03,         &s.worldsWithVoid04,
                                        &s.worldsWithVoid05,      &s.challengeBackground};
    std::vector<Ref<QZ_MenuBackground>> made;
    for (int i = 0; i < 8; i++)
    {
        Ref<OrvexEngine::GameObject> go = world.Make("Background" + std::to_string(i));
        LevelFlowTesting::GiveRenderer(go);
        *slots[i] = world.Add<QZ_MenuBackground>(go);
        (*slots[i])->Initialize();
        made.push_back(*slots[i]);
    }
    return made;
}
} // namespace CutSceneTestsDetail

// The challenge ending keeps its own timing (3 s, five worlds of 1 s, 2 s,
// 8 s, then the curtain) whatever the scene holds; each world's Void fades
// in its step, then the normal background replaces the challenge one.
TEST_F(CutSceneTest, TheChallengeEndingFadesTheWorldsOneByOneOnItsOwnTiming)
{
    for (bool skipping : {false, true})
    {
        SCOPED_TRACE(skipping ? "skipping every step" : "waiting");
        displays.clear();
        logic.clear();
        world.world->loadLevelName = nullptr;
        world.loading->ForceHide();
        Ref<QZ_CutSceneEndGameChallenge> cut = Story(*this, MakeCutScene<QZ_CutSceneEndGameChallenge>(3));
        cut->elapsedTimeStep00 = cut->elapsedTimeStep07 = 100.0f; // the scene's values do not count
        const std::vector<Ref<QZ_MenuBackground>> b = GiveWorlds(world, *cut);
        cut->Initialize();
        cut->Reset();
        EXPECT_TRUE(cut->CutSceneStarted());
        std::vector<int> frames(11, 0);
        std::vector<float> worldAlphaAtEnd(5, -1.0f);
        for (int n = 0; n < 2000 && cut->GetCurrentState() != State::Step10; n++)
        {
            const int step = int(cut->GetCurrentState()) - int(State::Step00);
            if (step >= 0 && step <= 9)
                frames[size_t(step)]++;
            if (skipping && step >= 0 && cut->newState == cut->GetCurrentState())
                cut->Skip();
            Frame(cut);
            if (step >= 1 && step <= 5 && cut->GetCurrentState() != State(int(State::Step00) + step))
                worldAlphaAtEnd[size_t(step - 1)] = b[size_t(step + 1)]->currentAlphaPerc;
        }
        if (!skipping)
        {
            const std::vector<int> timed = {3 * 8 + 1, 9, 9, 9, 9, 9, 2 * 8 + 1, 8 * 8 + 1, 1};
            EXPECT_EQ(timed, std::vector<int>(frames.begin(), frames.begin() + 9));
            EXPECT_EQ(std::vector<float>(5, 0.0f), worldAlphaAtEnd) << "each world's Void gone with its step";
        }
        else
        {
            EXPECT_EQ((std::vector<int>{2, 2, 2, 2, 2, 2, 2, 2, 1}),
                      std::vector<int>(frames.begin(), frames.begin() + 9));
        }
        if (!skipping)
        {
            EXPECT_EQ(0.0f, b[7]->currentAlphaPerc) << "the challenge background went";
            EXPECT_EQ(1.0f, b[1]->currentAlphaPerc) << "the normal one came";
        }
        EXPECT_EQ(LoadingColor::White, world.loading->currentLoadingColor);
        Frame(cut);
        EXPECT_EQ("Level101", Requested());
        EXPECT_TRUE(world.input->canControl);
    }
}

// The challenge announcement starts with the level over the worlds with
// their Void and returns to the first world's level selection.
TEST_F(CutSceneTest, TheChallengeAnnouncementReturnsToTheFirstWorldsLevels)
{
    Ref<QZ_CutSceneUnlockChallengeMode> cut = Story(*this, MakeCutScene<QZ_CutSceneUnlockChallengeMode>(3));
    const std::vector<Ref<QZ_MenuBackground>> b = GiveWorlds(world, *cut);
    Ref<QZ_ChallengeWorldWithVoid> grid = world.MakeWith<QZ_ChallengeWorldWithVoid>("World1Void");
    grid->Initialize();
    Start(cut);
    ASSERT_EQ(1u, cut->worldsWithVoid.Length());
    EXPECT_TRUE(cut->CutSceneStarted());
    EXPECT_EQ(0.0f, b[1]->currentAlphaPerc) << "the normal background is hidden";
    for (size_t i : {0, 2, 3, 4, 5, 6, 7})
        EXPECT_EQ(1.0f, b[i]->currentAlphaPerc) << i;
    int frames = 0;
    while (cut->GetCurrentState() != State::Step06 && frames < 1000)
    {
        Frame(cut);
        frames++;
    }
    EXPECT_EQ(TextTexts::kMenuPack, Requested());
    EXPECT_TRUE(world.world->HasToSetNextLevelStartingGameState());
    EXPECT_EQ(GameState::SelectLevelMenuWorld01, world.world->nextLevelStartingGameState);
}

// A profile that reached the announcement without the unlock (the game's end
// reached without the last level's clearing) has the mode open after it, so
// the level pages offer the switch the announcement speaks of.
TEST_F(CutSceneTest, TheChallengeAnnouncementOpensTheModeItAnnounces)
{
    Ref<QZ_CutSceneUnlockChallengeMode> cut = Story(*this, MakeCutScene<QZ_CutSceneUnlockChallengeMode>(3));
    GiveWorlds(world, *cut);
    ASSERT_FALSE(world.world->EventHappened(GameEvent::UnlockedChallengeMode));
    Start(cut);
    EXPECT_TRUE(world.world->EventHappened(GameEvent::UnlockedChallengeMode));
    EXPECT_FALSE(world.world->EventHappened(GameEvent::GameCleared)) << "only the mode is opened";
}

namespace CutSceneTestsDetail
{
// The story-telling scenes that end the game's two runs, one per case.
enum class SkippableScene
{
    ChallengeAnnouncement,
    LanguageAnnouncement,
    ChallengeEnding
};

class StorySkipButtonTest : public CutSceneTest, public ::testing::WithParamInterface<SkippableScene>
{
protected:
    Ref<QZ_CutSceneStoryTelling> MakeScene()
    {
        switch (GetParam())
        {
        case SkippableScene::ChallengeAnnouncement:
        {
            Ref<QZ_CutSceneUnlockChallengeMode> cut = Story(*this, MakeCutScene<QZ_CutSceneUnlockChallengeMode>(3));
            GiveWorlds(world, *cut);
            return cut;
        }
        case SkippableScene::LanguageAnnouncement:
            return Story(*this, MakeCutScene<QZ_CutSceneUnlockInternetLanguage>(3));
        case SkippableScene::ChallengeEnding:
        {
            Ref<QZ_CutSceneEndGameChallenge> cut = Story(*this, MakeCutScene<QZ_CutSceneEndGameChallenge>(3));
            GiveWorlds(world, *cut);
            return cut;
        }
        }
        return nullptr;
    }
};
} // namespace CutSceneTestsDetail

// Each of these scenes puts its skip button on the HUD, where it can be
// pressed while the player's control is taken: a release over it ends the
// step it is in; the button leaves the HUD with the scene.
TEST_P(StorySkipButtonTest, TheSkipButtonIsOnTheHudAndEndsTheStepItIsPressedIn)
{
    world.world->SetBorn(world.MakeBorn("Born"), BornType::Born);
    world.world->SetBornEnabled(true);
    Ref<QZ_CutSceneStoryTelling> cut = MakeScene();
    const Ref<ScriptRuntime::String> name = Game::Text(CutSceneTexts::kSkipButtonChild);
    Start(cut);
    RunWhile(cut, State::Idle);
    ASSERT_EQ(State::Step00, cut->GetCurrentState());
    Ref<QZ_HudSkipCutScene> button = cut->skipCutSceneButton;
    ASSERT_TRUE(Game::Alive(button));
    EXPECT_TRUE(world.hud->HasHudElement(name));
    EXPECT_FALSE(world.input->canControl) << "the player's control is taken";
    EXPECT_TRUE(button->CanControl()) << "the HUD lets only controllable elements be touched";
    EXPECT_EQ(cut.Get(), static_cast<QZ_CutScene*>(button->cutScene.Get())) << "the button reaches its own scene";
    // Each step waits a second or more; one press ends the current one.
    Frame(cut);
    ASSERT_EQ(State::Step00, cut->GetCurrentState());
    button->isPressUp = true;
    EXPECT_TRUE(button->isElementPressUpAndFingerReleased());
    button->ApplyHudElementEffects();
    EXPECT_TRUE(cut->skip);
    Frame(cut);
    Frame(cut);
    EXPECT_NE(State::Step00, cut->GetCurrentState()) << "the press ended the step";
    for (int n = 0; n < 2000 && Requested().empty(); n++)
        Frame(cut);
    EXPECT_FALSE(Requested().empty());
    EXPECT_FALSE(world.hud->HasHudElement(name)) << "off the HUD once the next level is asked for";
}

namespace CutSceneTestsDetail
{
std::string SkippableSceneName(const ::testing::TestParamInfo<SkippableScene>& info)
{
    static const char* const names[] = {"ChallengeAnnouncement", "LanguageAnnouncement", "ChallengeEnding"};
    return names[int(info.param)];
}
} // namespace CutSceneTestsDetail

INSTANTIATE_TEST_SUITE_P(EndScenes, StorySkipButtonTest,
                         ::testing::Values(SkippableScene::ChallengeAnnouncement, SkippableScene::LanguageAnnouncement,
                                           SkippableScene::ChallengeEnding),
                         SkippableSceneName);
