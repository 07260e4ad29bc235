/*
 * Checks how a level loader gets from its starting state into the game, which player form it
 * creates, how system language names are mapped, and how the boot loader counts its steps. The
 * fixture runs the loader's Start once in a world whose managers already exist. Tests then clear
 * gameInitialized and call TryInitializingGame, reading the outcome from the menu states in the
 * trace and from the world and profile.
 */
#include <gtest/gtest.h>

#include "Game/Base/GameLookup.h"
#include "Game/Terrain/QZ_Terrain.h"
#include "Game/Tests/GameTestWorld.h"
#include "Game/World/QZ_GameLoader.h"
#include "ScriptAPI/Transform.h"

using GameTesting::GameWorld;
using ScriptRuntime::Ref;

namespace LoaderTestsDetail
{
class QZ_LoaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        world.MakeWith<QZ_Screen>("screen");
        loader = world.MakeWith<QZ_LevelLoader>("level");
        // The two templates have different names, so the name of a created player tells which one
        // it was cloned from.
        loader->bornPrefab = Ref<OrvexEngine::Object>(world.MakeBorn("BornTemplate")->get_gameObject());
        loader->babyBornPrefab = Ref<OrvexEngine::Object>(world.MakeBorn("BabyTemplate")->get_gameObject());
        // The first test looks for this number in the world after the play path has run.
        loader->levelNumber = 204;
        // Both lists are empty arrays, not null references.
        loader->levelDisabledTerrainConnectionsA = ScriptRuntime::ArrayRef<Ref<QZ_Terrain>>::New(0);
        loader->levelDisabledTerrainConnectionsB = ScriptRuntime::ArrayRef<Ref<QZ_Terrain>>::New(0);
        world.world->limitFramerate = false;
        world.NoPrecreatedParticles();
        loader->Start(); // every manager exists: none is made, all are found
        // Drops what Start traced, so a test sees only its own calls.
        world.TakeTrace();
    }
    // Returns the menu states set since the trace was last taken, in order, and empties the trace
    // as it goes. The prefix with its space is 18 characters long, so "menu.SetGameState 33" gives
    // "33".
    std::vector<std::string> StatesSet()
    {
        std::vector<std::string> states;
        for (const std::string& line : world.TakeTrace())
            if (line.rfind("menu.SetGameState ", 0) == 0)
                states.push_back(line.substr(18));
        return states;
    }

    // Declared before the loader, so the loader reference is released before the world is
    // destroyed.
    GameWorld world;
    Ref<QZ_LevelLoader> loader;
};
} // namespace LoaderTestsDetail
using namespace LoaderTestsDetail;

TEST_F(QZ_LoaderTest, TheStartingStateChoosesThePathIntoTheLevel)
{
    // Each row lists the menu states expected in order, as decimal text, and whether a player must
    // exist afterwards. Only Playing creates one. State 7 passes through 2 and then becomes the
    // state itself.
    const struct
    {
        GameState start;
        bool languageChosen;
        std::vector<std::string> states;
        bool player;
    } cases[] = {
        {GameState::Playing, true, {"1", "3"}, true},
        {GameState::Minigame, true, {"1", "33"}, false},
        {GameState::CutSceneStoryTelling, true, {"15", "14"}, false},
        {GameState::MainMenu, false, {"2", "5"}, false},
        {GameState::MainMenu, true, {"2", "5"}, false},
        {GameState(7), true, {"2", "7"}, false},
        {GameState::PauseQualityOptions, true, {}, false}, // no entry for a pause state: a warning only
    };
    for (const auto& c : cases)
    {
        // Clearing gameInitialized lets the loader run its start again for this row. Clearing the
        // player means that a live one can only come from this row.
        loader->gameInitialized = false;
        loader->born = nullptr;
        loader->startingGameState = c.start;
        world.profile->hasSelectedDefaultLanguage = c.languageChosen;
        world.profile->hasToSaveMetaprofileData = false;
        world.TakeTrace();
        loader->TryInitializingGame();
        EXPECT_EQ(c.states, StatesSet()) << "starting state " << int(c.start);
        EXPECT_EQ(c.player, Game::Alive(loader->born)) << "starting state " << int(c.start);
        if (c.start == GameState::MainMenu)
        {
            EXPECT_TRUE(world.profile->hasSelectedDefaultLanguage);
            // Without a chosen language the menu path picks one and marks the profile for saving.
            // With one already chosen there is nothing to save, so the flag must stay false.
            EXPECT_EQ(!c.languageChosen, world.profile->hasToSaveMetaprofileData) << "the first start saves the choice";
        }
    }
    EXPECT_EQ(204, world.world->GetLevelNumber()) << "the play path initialised the level";
    EXPECT_FALSE(world.world->isLoadingLevelAsync);
}

TEST_F(QZ_LoaderTest, TheRequestedFormAndTheNextLevelsStartingStateAreHonoured)
{
    loader->startingGameState = GameState::Playing;
    loader->bornType = BornType::BabyBorn;
    loader->gameInitialized = false;
    loader->TryInitializingGame();
    EXPECT_EQ(BornType::BabyBorn, world.world->GetBornType());
    // The suffix shows that the player is a copy of the baby template and not the template itself.
    EXPECT_EQ("BabyTemplate(Clone)", Game::Utf8(world.world->GetBorn()->get_name()));
    // -6.5 has an exact binary form, so comparing the floats for equality is sound here.
    EXPECT_EQ(-6.5f, world.world->GetBorn()->get_transform()->get_position().z);

    // Passed by reference: it goes in as the requested form and comes back as the form really
    // created. With the event below recorded, a request for BabyBorn comes back as Born.
    BornType form = BornType::BabyBorn;
    world.profile->SetGameEventHappened(GameEvent::ClearedLevelWithBabyBornTransform);
    Ref<QZ_LogicBorn> grown = loader->CreateBornObject(BornType::BabyBorn, form);
    EXPECT_EQ(BornType::Born, form) << "after that level the player is never a baby again";
    EXPECT_EQ("BornTemplate(Clone)", Game::Utf8(grown->get_name()));

    // The request carries state 7 while the loader itself says Playing. The result must be 2 and
    // 7, not the 1 and 3 of the play path.
    world.world->LoadLevel(GameTesting::Text("next"), false, GameState(7));
    loader->startingGameState = GameState::Playing;
    loader->gameInitialized = false;
    world.TakeTrace();
    loader->TryInitializingGame();
    EXPECT_EQ((std::vector<std::string>{"2", "7"}), StatesSet()) << "the requested state replaced the level's";
}

TEST_F(QZ_LoaderTest, SystemLanguagesMapOntoTheGamesLanguages)
{
    // The last row holds the fallbacks: Dutch and Unknown have no language of their own, and
    // "spanish" shows that the match is case-sensitive. A null name also gives English.
    const std::pair<const char*, Language> cases[] = {
        {"English", Language::English}, {"Catalan", Language::Catalan},   {"Spanish", Language::Spanish},
        {"Chinese", Language::Chinese}, {"French", Language::French},     {"German", Language::German},
        {"Italian", Language::Italian}, {"Japanese", Language::Japanese}, {"Korean", Language::Korean},
        {"Polish", Language::Polish},   {"Russian", Language::Russian},   {"Galician", Language::Galician},
        {"Dutch", Language::English},   {"Unknown", Language::English},   {"spanish", Language::English},
    };
    for (const auto& [name, language] : cases)
        EXPECT_EQ(language, QZ_LevelLoader::GetLanguageBySystemLanguage(GameTesting::Text(name))) << name;
    EXPECT_EQ(Language::English, QZ_LevelLoader::GetLanguageBySystemLanguage(nullptr));
}

// The counter moves only after a step has succeeded. It stays at 0 when the missing prefab makes
// the first step throw, and reaches 1 once the prefab is there, so a failed step is not skipped.
TEST_F(QZ_LoaderTest, ABootStepThatFailsIsTriedAgainTheNextFrame)
{
    Ref<QZ_GameLoader> boot = world.MakeWith<QZ_GameLoader>("boot");
    boot->loadStep = 0;
    boot->textManagerPrefab = nullptr; // step 1 has nothing to make
    EXPECT_THROW(boot->Update(), ScriptRuntime::ScriptException);
    EXPECT_EQ(0, boot->loadStep);
    boot->textManagerPrefab = Ref<OrvexEngine::Object>(world.Make("text template"));
    boot->Update();
    EXPECT_EQ(1, boot->loadStep) << "the step succeeded on its second try";
    // Starts with all steps done. A further update must run no step and throw nothing.
    boot->loadStep = QZ_GameLoader::kBootSteps;
    boot->Update();
    EXPECT_EQ(QZ_GameLoader::kBootSteps + 1, boot->loadStep) << "after the last step the count only grows";
}
