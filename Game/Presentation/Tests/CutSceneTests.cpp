// Cut scenes on a fixed frame time: the story's steps and displays, skipping
// at every step, scenes with pieces missing, the game's opening, the end of a
// world, and the text display's fade, voice and line breaks.

#include "Game/Presentation/Tests/CutSceneTestScene.h"

using namespace CutSceneTestsDetail;

// Four texts on displays 1, 2, 3, 1 in the selected language, each for its
// step time; then the wait, the loading screen, and the level asked for on
// entering Step06 with control given back.
TEST_F(CutSceneTest, AStoryOfFourTextsTakesTurnsOnThreeDisplaysThenAsksForTheLevel)
{
    struct Case
    {
        Language language;
        std::vector<std::string> texts;
    };
    for (const Case& c : {Case{Language::English, {"One", "Two", "Three", "Four"}},
                          Case{Language::Spanish, {"Uno", "Dos", "Tres", TextTexts::kMissingText}}})
    {
        SCOPED_TRACE(int(c.language));
        displays.clear();
        logic.clear();
        world.text->selectedLanguage = c.language;
        world.world->loadLevelName = nullptr;
        Ref<QZ_CutSceneStoryTelling> cut = Story(*this, MakeCutScene<QZ_CutSceneStoryTelling>(3));
        world.menu->currentGameState = GameState::CutSceneStoryTelling;
        cut->Initialize();
        EXPECT_EQ(Vector3(-2.9f, -1.9f, 0.0f), cut->skipCutSceneButton->get_transform()->get_localPosition())
            << "the skip button sits near the view's corner whatever the cut scene's place";
        cut->Reset(); // from here the HUD places the button
        Frame(cut);
        EXPECT_TRUE(cut->CutSceneStarted()) << "a story level is not played, so it starts at once";
        EXPECT_FALSE(world.input->canControl);
        RunWhile(cut, State::Idle);
        ASSERT_EQ(State::Step00, cut->GetCurrentState());
        EXPECT_EQ(8 + 1, RunWhile(cut, State::Step00)) << "1 s, then the entry frame of the next step";
        const int order[4] = {0, 1, 2, 0};
        const State steps[4] = {State::Step01, State::Step02, State::Step03, State::Step01};
        for (int i = 0; i < 4; i++)
        {
            ASSERT_EQ(steps[i], cut->GetCurrentState()) << "text " << i;
            const Ref<QZ_StoryTellingTextDisplay>& d = displays[size_t(order[i])];
            EXPECT_EQ(c.texts[size_t(i)], Written(d));
            EXPECT_FALSE(d->isHiding);
            EXPECT_EQ(5 * 8 + 1, RunWhile(cut, steps[i])) << "5 s per text";
            EXPECT_TRUE(d->isHiding) << "a text fades out as its step ends";
            EXPECT_EQ(2.0f, d->hideSpeed) << "the normal speed when not skipped";
        }
        ASSERT_EQ(State::Step04, cut->GetCurrentState()) << "the pack is told";
        EXPECT_EQ(5 * 8 + 1, RunWhile(cut, State::Step04));
        ASSERT_EQ(State::Step05, cut->GetCurrentState());
        EXPECT_GE(RunWhile(cut, State::Step05), 1) << "waits for the loading screen";
        EXPECT_TRUE(world.loading->IsOpaque());
        EXPECT_EQ(State::Step06, cut->GetCurrentState());
        EXPECT_EQ("Level101", Requested()) << "asked for on entering Step06";
        EXPECT_TRUE(world.input->canControl);
        EXPECT_TRUE(world.text->GetLoadedTextPacks().empty() || world.text->GetLoadedTextPacks().back() != kStoryPack)
            << "the pack goes with the story";
    }
}

// One press of the skip button ends the step that waits on time at its next
// update; the text fades with the skip speeds. From the loading screen on the
// press changes nothing.
TEST_F(CutSceneTest, TheSkipButtonAdvancesEveryTimedStepByOne)
{
    Ref<QZ_CutSceneStoryTelling> cut = Story(*this, MakeCutScene<QZ_CutSceneStoryTelling>(3));
    Start(cut);
    cut->StartCutScene();
    const std::vector<State> expected = {State::Step00, State::Step01, State::Step02, State::Step03,
                                         State::Step01, State::Step04, State::Step05};
    RunWhile(cut, State::Idle);
    for (size_t i = 0; i + 1 < expected.size(); i++)
    {
        ASSERT_EQ(expected[i], cut->GetCurrentState());
        Frame(cut);
        cut->skipCutSceneButton->cutScene = Game::FindObject<QZ_CutScene>();
        cut->skipCutSceneButton->cutScene->Skip(); // what a tap on the button does
        Frame(cut);                                // the step ends
        Frame(cut);                                // the next one is entered
        EXPECT_EQ(expected[i + 1], cut->GetCurrentState()) << "after a skip in " << LogicStateName(expected[i]);
        EXPECT_FALSE(cut->skip) << "the entry clears the request";
        if (i >= 1 && i <= 4)
        {
            EXPECT_EQ(8.0f, displays[(i - 1) % 3]->hideSpeed) << "the skipped text fades out fast";
        }
    }
    // The loading screen's fade is not skipped, nor are the waits after the request.
    cut->Skip();
    Frame(cut);
    EXPECT_EQ(State::Step05, cut->GetCurrentState());
    RunWhile(cut, State::Step05);
    for (State s : {State::Step06, State::Step07})
    {
        ASSERT_EQ(s, cut->GetCurrentState());
        cut->Skip();
        EXPECT_EQ(8 + 1, RunWhile(cut, s)) << "Step06 on ignore the skip";
    }
}

// Whatever is missing from the scene (the text displays, the loading screen,
// the pack) is logged once, and the story still asks for the level at its times.
TEST_F(CutSceneTest, AStoryWithPiecesMissingLogsOnceAndEndsOnTime)
{
    struct Case
    {
        const char* name;
        int displays;
        bool loading;
        const char* pack;
        int frames; // from Step00 to Step06
    };
    // 1 s, four texts of 5 s, 5 s: 26 s of steps and their entry frames.
    const int told = (8 + 1) + 4 * (40 + 1) + (40 + 1);
    const int empty = (8 + 1) + (40 + 1);
    for (const Case& c :
         {Case{"no displays", 0, true, kStoryPack, told}, Case{"no loading screen", 3, false, kStoryPack, told},
          Case{"no such pack", 3, true, "Missing", empty}})
    {
        SCOPED_TRACE(c.name);
        displays.clear();
        logic.clear();
        world.world->loadLevelName = nullptr;
        if (!c.loading)
            world.loading->get_gameObject()->set_name(Game::Text("Elsewhere"));
        ScriptLogCapture logs;
        Ref<QZ_CutSceneStoryTelling> cut = Story(*this, MakeCutScene<QZ_CutSceneStoryTelling>(c.displays));
        cut->storyTellingTextPackId = Game::Text(c.pack);
        Start(cut);
        cut->StartCutScene();
        RunWhile(cut, State::Idle);
        int frames = 0;
        while (cut->GetCurrentState() != State::Step06 && frames < 1000)
        {
            Frame(cut);
            frames++;
        }
        if (c.loading)
            EXPECT_LT(frames - c.frames, 40) << "only the loading screen's fade on top";
        else
            EXPECT_EQ(c.frames + 1, frames) << "nothing to wait for without a loading screen";
        EXPECT_EQ("Level101", Requested());
        int missing = 0;
        for (const std::string& line : logs.Take())
            missing += line.find("is missing") != std::string::npos ? 1 : 0;
        EXPECT_EQ(c.displays == 0 || !c.loading ? 1 : 0, missing) << "once, not every frame";
        world.loading->get_gameObject()->set_name(Game::Text(GameTexts::kLoadingScreen));
        world.text->UnLoadTextPack(Game::Text(kStoryPack));
    }
}

// A cut scene starts when the game is not being played, or when the level
// has no enabled player; it disables control once, however often it is started.
TEST_F(CutSceneTest, ACutSceneStartsOnceAndGivesControlBackAtItsEnd)
{
    Ref<QZ_CutScene> cut = world.MakeWith<QZ_CutScene>("Plain");
    world.world->SetBorn(world.MakeBorn("Born"), BornType::Born);
    cut->Initialize();
    world.world->SetBornEnabled(true);
    cut->Reset();
    Frame(cut);
    EXPECT_FALSE(cut->CutSceneStarted()) << "playing, with the player enabled";
    world.menu->currentGameState = GameState::CutSceneStoryTelling;
    for (int i = 0; i < 3; i++)
        Frame(cut);
    EXPECT_TRUE(cut->CutSceneStarted());
    EXPECT_FALSE(world.input->canControl);
    world.input->canControl = true; // something else gave control back
    cut->StartCutScene();
    EXPECT_TRUE(world.input->canControl) << "a started cut scene does not take it again";
    cut->EndCutScene();
    world.menu->currentGameState = GameState::Playing;
    world.world->SetBornEnabled(false);
    cut->Reset();
    EXPECT_TRUE(cut->CutSceneStarted()) << "no enabled player at reset";
}

// The display fades in at its show speed, draws its text only when a fade-in
// starts, and is pure black until then, dark grey from then on.
TEST_F(CutSceneTest, ATextDisplayWritesItsTextWhenItStartsToShow)
{
    Ref<OrvexEngine::GameObject> go = MakeTextObject(world, "Display", nullptr);
    go->get_transform()->set_position(Vector3(4.0f, 5.0f, 1.0f));
    Ref<QZ_StoryTellingTextDisplay> d = world.Add<QZ_StoryTellingTextDisplay>(go);
    d->color = FontColor::Black;
    d->Initialize();
    d->Reset();
    EXPECT_EQ(Vector3(4.0f, 5.0f, -8.5f), go->get_transform()->get_position());
    auto colour = [&]
    { return go->GetComponent<OrvexEngine::Renderer>()->get_material()->GetColor(Game::Text("_Color")); };
    EXPECT_EQ(OrvexEngine::Color(0.0f, 0.0f, 0.0f, 1.0f), colour());
    d->SetText(Ref<QZ_Text>());
    EXPECT_EQ(LevelFlowTexts::kTextFallback, Written(d)) << "no text object: the fallback";
    EXPECT_EQ("", Game::Utf8(d->textMesh->get_text())) << "not drawn before a show";
    d->showSpeed = 2.0f;
    d->Show();
    std::vector<float> alphas;
    for (int i = 0; i < 6; i++)
    {
        clock.Frame(kDt);
        d->UpdateLogic();
        alphas.push_back(d->currentA);
    }
    EXPECT_EQ(LevelFlowTexts::kTextFallback, Game::Utf8(d->textMesh->get_text()));
    EXPECT_EQ((std::vector<float>{0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 1.0f}), alphas);
    EXPECT_NEAR(0.2f, colour().r, 1e-6f);
    EXPECT_EQ(1.0f, colour().a);
    clock.Frame(kDt);
    d->UpdateLogic();
    EXPECT_EQ(State::Idle, d->GetCurrentState()) << "fully shown";
    d->SetText(Ref<QZ_Text>());
    d->textToWrite = Game::Text("changed");
    clock.Frame(kDt);
    d->UpdateLogic();
    EXPECT_EQ(LevelFlowTexts::kTextFallback, Game::Utf8(d->textMesh->get_text())) << "a shown display keeps its text";
}

// Line breaks after the first space once the limit is counted; a newline in
// the text restarts the count, long words stay whole.
TEST(QZ_StoryTellingTextDisplay, PutReturnBreaksAfterTheFirstSpaceOnceTheLimitIsCounted)
{
    struct Case
    {
        int limit;
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {20, "the cat sat on the mat and then it ran far away off", // 51 characters
         "the cat sat on the mat \nand then it ran far away \noff"},
        {20, "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa bb", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa \nbb"},
        {20, "nospacesatallinthistextwhatsoever", "nospacesatallinthistextwhatsoever"},
        {5, "ab\ncdefg hi", "ab\ncdefg \nhi"},
        {5, "abcde\nfg hi", "abcde\nfg \nhi"},
        {5, "", ""},
    };
    GameTesting::GameWorld world;
    Ref<QZ_StoryTellingTextDisplay> d = world.MakeWith<QZ_StoryTellingTextDisplay>("Display");
    for (const Case& c : cases)
    {
        d->charsUntilReturn = c.limit;
        d->textToWrite = Game::Text(c.in);
        d->PutReturn();
        EXPECT_EQ(c.out, Game::Utf8(d->textToWrite)) << c.in;
    }
}

// The opening: started by the player's body entering its trigger (no other
// body), it keeps the view black until the darkness hole is shown and gives
// control back after 11.5 s of steps, switching the start text on before.
TEST_F(CutSceneTest, TheGameStartGivesControlBackAfterElevenAndAHalfSeconds)
{
    Ref<QZ_LogicBorn> born = world.MakeBorn("Born");
    world.world->SetBorn(born, BornType::Born);
    world.world->SetBornEnabled(true);
    Ref<OrvexEngine::GameObject> quad = world.Make(CutSceneTexts::kBlackQuad);
    LevelFlowTesting::GiveRenderer(quad);
    Ref<QZ_CutSceneW00L01GameStart> cut = world.MakeWith<QZ_CutSceneW00L01GameStart>("GameStart");
    Start(cut);
    Frame(cut);
    EXPECT_FALSE(cut->CutSceneStarted()) << "played, with the player: it waits for its trigger";
    cut->PhysicsTriggerEnter(world.MakeWith<QZ_Physics>("Box"));
    EXPECT_FALSE(cut->CutSceneStarted()) << "another body";
    cut->PhysicsTriggerEnter(born->GetBornPhysics());
    ASSERT_TRUE(cut->CutSceneStarted());
    constexpr double dt = 1.0 / 64.0;
    int frames = 0, blackUntil = -1;
    while (cut->GetCurrentState() != State::Step10 && frames < 2000)
    {
        EXPECT_FALSE(world.input->canControl);
        clock.Frame(dt);
        cut->UpdateLogic();
        frames++;
        if (quad->GetComponent<OrvexEngine::Renderer>()->get_enabled())
            blackUntil = frames;
        if (cut->GetCurrentState() == State::Step07 && blackUntil == frames)
            ADD_FAILURE() << "the black cover stays while the darkness hole shows";
    }
    const double seconds = double(frames - 1) * dt;
    EXPECT_GE(seconds, 11.5);
    EXPECT_LE(seconds, 11.5 + 20.0 * dt) << "the ten steps' entry frames and roundings on top";
    EXPECT_NEAR(1.0 + 1.5 + 0.1 + 1.3 + 0.1 + 1.5 + 0.3, double(blackUntil) * dt, 14.0 * dt)
        << "the cover goes on entering Step07";
    EXPECT_TRUE(world.input->canControl);
}

// The opening's light is the HUD's, which no other part of a level puts on
// the HUD before the opening runs: off the HUD it never fades in or grows,
// so the opening puts it there itself once its level is reset.
TEST_F(CutSceneTest, TheGameStartPutsItsLightOnTheHudSoItsFlickersShow)
{
    Ref<OrvexEngine::GameObject> hud = world.hud->get_gameObject();
    Ref<QZ_HudFocusPointLightSpark> light =
        world.MakeWith<QZ_HudFocusPointLightSpark>(CutSceneTexts::kLightSparkElement, hud);
    light->hudLight =
        TutorialTesting::MarkObject(world, GameTexts::kHudFocusLight, hud)->AddComponent<QZ_HudLightSparkElement>();
    light->spark =
        TutorialTesting::MarkObject(world, GameTexts::kHudFocusSpark, hud)->AddComponent<QZ_HudLightSparkElement>();
    light->hudLight->Initialize();
    light->spark->Initialize();
    light->Initialize();
    ASSERT_FALSE(light->isAddedToHudManager);
    Ref<QZ_CutSceneW00L01GameStart> cut = world.MakeWith<QZ_CutSceneW00L01GameStart>("GameStart");
    Start(cut);
    EXPECT_TRUE(world.hud->HasHudElement(Game::Text(CutSceneTexts::kLightSparkElement)));
    EXPECT_TRUE(light->isAddedToHudManager);
    EXPECT_TRUE(world.hud->HasHudElement(Game::Text(GameTexts::kHudFocusLight))) << "with its two parts";
    cut->Reset();
    EXPECT_TRUE(light->isAddedToHudManager) << "a second reset keeps it there";
}

// The end of a world: with the Void it eats the screen, grants the world's
// achievement outside the challenge mode and loads the next world; with only
// the text there is no Void, no effect and no achievement. Either way the
// text shows 3 s after the curtain is opaque, for 6 s, then the song starts.
TEST_F(CutSceneTest, TheEndOfAWorldShowsItsTextBehindTheCurtainAndLoadsTheNextWorld)
{
    world.MakeWith<QZ_LogicVoidSprite>("VoidSprite");
    world.MakeWith<QZ_LogicVoidWall>("VoidWall");
    for (bool onlyText : {true, false})
    {
        SCOPED_TRACE(onlyText ? "only the text" : "with the Void");
        displays.clear();
        logic.clear();
        world.world->loadLevelName = nullptr;
        Ref<QZ_CutSceneStoryTellingEndWorld> cut = MakeCutScene<QZ_CutSceneStoryTellingEndWorld>(1);
        cut->showOnlyText = onlyText;
        cut->nextLevel = Game::Text("Level201");
        cut->songToPlayWhenStartingNewWorld = Game::Text("SongWorld2");
        cut->UnlocksAchievement = true;
        cut->achievementsNormalModeToUnlock = Achievements::CHAPTER_1_NORMAL;
        cut->hideSpeedNormal = cut->showSpeedNormal = 2.0f;
        Start(cut);
        world.TakeTrace();
        cut->StartCutScene();
        std::vector<std::string> steps;
        int opaqueAt = -1, shownAt = -1, hiddenAt = -1, frames = 0, eating = 0;
        while (cut->GetCurrentState() != State::Step10 && frames < 1000)
        {
            // The camera's Void eats the screen for 2 s.
            if (cut->GetCurrentState() == State::Step01 && Game::Alive(world.camera->voidSprite1))
                world.camera->voidSprite1->currentState =
                    ++eating > 16 ? State::VoidEatScreenEnded : State::VoidEatScreen;
            Frame(cut);
            frames++;
            if (steps.empty() || steps.back() != LogicStateName(cut->GetCurrentState()))
                steps.push_back(LogicStateName(cut->GetCurrentState()));
            if (opaqueAt < 0 && world.loading->IsOpaque())
                opaqueAt = frames;
            if (shownAt < 0 && !displays[0]->isHiding)
                shownAt = frames;
            if (shownAt >= 0 && hiddenAt < 0 && displays[0]->isHiding)
                hiddenAt = frames;
        }
        EXPECT_EQ(onlyText ? "Step03" : "Step00", steps[1]);
        EXPECT_EQ(onlyText ? 0 : 18, eating) << "the Void's step waits for it (and its entry frame)";
        EXPECT_EQ(onlyText, world.TraceStartingWith("audio.PlayFx").empty()) << "the Void's effect";
        EXPECT_EQ(!onlyText, world.profile->EventHappened(
                                 QZ_GameWorldManager::AchievementToEvent(Achievements::CHAPTER_1_NORMAL)));
        EXPECT_NEAR(3.0, (shownAt - opaqueAt) * kDt, 6 * kDt) << "3 s after the curtain is opaque, and steps of 0 s";
        EXPECT_NEAR(6.0, (hiddenAt - shownAt) * kDt, 2 * kDt) << "shown for 6 s";
        EXPECT_EQ(1u, world.TraceStartingWith("audio.PlaySong SongWorld2 true").size());
        Frame(cut);
        EXPECT_EQ("Level201", Requested());
        EXPECT_TRUE(world.input->canControl);
        world.loading->ForceHide();
    }
}

// The voice is asked for once the text is a quarter visible, once per
// fade-in: a display hidden during its fade-in speaks again when shown again.
TEST_F(CutSceneTest, ATextDisplaySpeaksWhenAQuarterVisibleOncePerFadeIn)
{
    const Ref<ScriptRuntime::String> packId = Game::Text("Voiced");
    Ref<QZ_TextPack> pack = ScriptRuntime::New<QZ_TextPack>();
    pack->Initialize(packId, world.text, world.world);
    pack->SetText(Game::Text("V"), Language::English, Game::Text("Hello"));
    world.text->textPacks->set_Item(packId, pack);
    content.AddHandlerPrefab();
    content.AddClip(std::string(TextTexts::kDefaultVoicesFolder) + "Voiced/Voiced-V", 3.0);
    content.AddVoicePrefab(Game::Utf8(pack->GetVoicePrefabName(packId, Game::Text("V"), Language::English)),
                           "Voiced-V");
    world.text->LoadVoices(packId, Language::English);
    world.audio->InitializeLevelVoices();
    Ref<QZ_Text> text = world.text->GetText(packId, Game::Text("V"));
    ASSERT_TRUE(text && text->GetVoice());

    Ref<QZ_StoryTellingTextDisplay> d = world.Add<QZ_StoryTellingTextDisplay>(MakeTextObject(world, "D", nullptr));
    d->Initialize();
    d->Reset();
    d->SetText(text);
    world.TakeTrace();
    auto asked = [&]
    {
        return world.audio->IsVoiceInQueue(text->GetVoice()->clipName, text->GetVoice()->get_gameObject()) ||
               world.audio->IsVoicePlaying(text->GetVoice()->clipName, text->GetVoice()->get_gameObject());
    };
    d->Show();
    std::vector<float> alphaWhenAsked;
    for (int fadeIn = 0; fadeIn < 2; fadeIn++)
    {
        bool wasAsked = asked();
        for (int i = 0; i < 6; i++)
        {
            clock.Frame(kDt);
            d->UpdateLogic();
            if (d->hasPlayedVoice && !wasAsked)
            {
                EXPECT_TRUE(asked());
                alphaWhenAsked.push_back(d->currentA);
                wasAsked = true;
            }
        }
        d->Hide();
        d->StopVoice();
        clock.Frame(kDt);
        d->UpdateLogic();
        clock.Frame(kDt);
        d->UpdateLogic();
        EXPECT_FALSE(d->hasPlayedVoice) << "entering Hide forgets the voice";
        EXPECT_FALSE(asked());
        d->Show();
    }
    // From 0 at one alpha a second the first frame above 0.25 is at 0.375; the
    // second fade-in starts where the short fade-out left it, already above.
    EXPECT_EQ((std::vector<float>{0.375f, 0.625f}), alphaWhenAsked);
    world.text->UnLoadTextPack(packId); // the voice objects go with the pack
}
