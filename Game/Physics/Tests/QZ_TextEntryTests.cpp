/*
 * Tests typed text entry and the character of the main menu, both run in a small game world
 * without a real device. The screen keyboard is replaced by hooks that read and write one shared
 * static record, so a test plays the player by changing that record and then calling the entry's
 * update. The menu character is driven by setting the menu's game state and the profile's progress
 * and updating its logic twice, once to choose a state and once to enter it.
 */
#include <gtest/gtest.h>

#include <string>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameMessages.h"
#include "Game/Base/GameTexts.h"
#include "Game/Base/QZ_GraphicsSprite.h"
#include "Game/Physics/QZ_KeyboardInput.h"
#include "Game/Presentation/QZ_LogicBornMainMenu.h"
#include "Game/SpriteKit/Tests/SpriteKitTestScene.h"
#include "Game/Tests/GameTestWorld.h"
#include "Game/World/QZ_ProfileManager.h"
#include "Runtime/Graphics/Tests/GraphicsTestSupport.h"
#include "Runtime/Platform/ScreenKeyboard.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Transform.h"

using GameTesting::GameWorld;
using ScriptRuntime::Ref;

namespace TextEntryTestsDetail
{
// The device's keyboard as a shell keeps it: what the player typed and whether they are done.
struct TypedKeyboard
{
    // Shared by the hooks and the test bodies, since the hook lambdas capture nothing. SetUp does
    // not clear the text; showing the keyboard overwrites it.
    static inline std::string text;
    static inline bool done = false;
    static inline bool canceled = false;
};

// Installs the keyboard hooks around each test. The sprite kit is declared before the world, so it
// is built first and destroyed last.
class QZ_TextEntryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ScreenKeyboardHooks hooks;
        hooks.show = [](int, bool, bool, bool, bool, const char* shown, const char*) { TypedKeyboard::text = shown; };
        hooks.setText = [](const char* utf8) { TypedKeyboard::text = utf8; };
        hooks.getText = [] { return TypedKeyboard::text; };
        hooks.isDone = [] { return TypedKeyboard::done; };
        hooks.wasCanceled = [] { return TypedKeyboard::canceled; };
        SetScreenKeyboardHooks(hooks);
        // The flags are static and would otherwise carry over from the test before.
        TypedKeyboard::done = TypedKeyboard::canceled = false;
    }
    // The hooks are global, so empty ones are put back to keep the fake keyboard out of later
    // tests.
    void TearDown() override { SetScreenKeyboardHooks(ScreenKeyboardHooks()); }

    SpriteKitTesting::SpriteKitScene kit;
    GameWorld world;
};
} // namespace TextEntryTestsDetail

using namespace TextEntryTestsDetail;

TEST_F(QZ_TextEntryTest, TypedNamesLoseTheirLineBreaksAndAreCutToTheLimit)
{
    Ref<QZ_KeyboardInput> entry = ScriptRuntime::New<QZ_KeyboardInput>();
    entry->Initialize(world.input, world.menu);
    EXPECT_FALSE(entry->WasCancelled()) << "cancelled before any keyboard was opened";
    EXPECT_FALSE(entry->FinishedReadingInput());

    // The flag turns the length limit on and 5 is the limit; the same 5 with false further down
    // cuts nothing.
    entry->Show(true, 5);
    EXPECT_TRUE(entry->IsActive());
    TypedKeyboard::text = "Ab\nc";
    entry->UpdateKeyboardInput();
    EXPECT_EQ("Abc", Game::Utf8(entry->GetInput()));
    EXPECT_FALSE(entry->IsActive()) << "after an update the flag is the keyboard's done flag";

    // Both line break characters go first, leaving "PainterOne", and the first five letters of
    // that remain. The cut text is also written back to the keyboard.
    TypedKeyboard::text = "Painter\r\nOne";
    entry->UpdateKeyboardInput();
    EXPECT_EQ("Paint", Game::Utf8(entry->GetInput()));
    EXPECT_EQ("Paint", TypedKeyboard::text) << "the keyboard does not show the cut text";

    // With the done flag set, IsActive reads true after the update, the reverse of the first
    // update above.
    TypedKeyboard::done = true;
    TypedKeyboard::canceled = true;
    entry->UpdateKeyboardInput();
    EXPECT_TRUE(entry->IsActive());
    EXPECT_TRUE(entry->WasCancelled());
    // Reset empties the entry's own text and the keyboard's as well.
    entry->Reset();
    EXPECT_EQ("", Game::Utf8(entry->GetInput()));
    EXPECT_EQ("", TypedKeyboard::text);
    entry->Hide();
    EXPECT_FALSE(entry->IsActive());

    // Without the limit the text stays whole.
    entry->Show(false, 5);
    TypedKeyboard::text = "Painter";
    entry->UpdateKeyboardInput();
    EXPECT_EQ("Painter", Game::Utf8(entry->GetInput()));
}

TEST_F(QZ_TextEntryTest, TheMenuCharacterShowsInTheMainMenuPosedByTheProfile)
{
    Ref<OrvexEngine::GameObject> root = world.Make("MenuBorn");
    Ref<QZ_LogicBornMainMenu> character = root->AddComponent<QZ_LogicBornMainMenu>();
    // The sprite has to be in place under the root before the Initialize message is sent; the next
    // test covers a root that lacks it.
    Ref<QZ_GraphicsSpriteWithMultipleAtlas> sprite =
        world.MakeWith<QZ_GraphicsSpriteWithMultipleAtlas>(GameTexts::kBornSprite, root);
    kit.AddSuperSprite(sprite->get_gameObject(), kit.MakeAtlas({OrvexEngine::Color(1, 1, 1, 1)}),
                       {"MainMenuStarted", "Idle"});
    SendGameMessage(root, GameMessage::Initialize);
    character->initialState = QZ_Logic::LogicState::Idle;
    character->Reset();

    struct Step
    {
        const char* what;
        GameState state;
        // Progress the profile must have by this row. Nothing is undone between rows, so a flag
        // once true stays true down the table.
        bool created, started, cleared;
        QZ_Logic::LogicState expected;
        bool visible;
        const char* pose;
    };
    // Menu rows alternate with playing rows, so the character enters Activated afresh each time
    // and picks its pose from the progress made so far. Leaving the menu hides the sprite but
    // keeps its last animation, which is why "leaving once more" still expects "MainMenuStarted".
    const Step steps[] = {
        {"playing", GameState::Playing, false, false, false, QZ_Logic::LogicState::Idle, false, ""},
        {"main menu, an empty slot", GameState::MainMenu, false, false, false, QZ_Logic::LogicState::Activated, false,
         ""},
        {"leaving the menu", GameState::Playing, true, false, false, QZ_Logic::LogicState::Idle, false, ""},
        {"main menu, a new profile", GameState::MainMenu, true, false, false, QZ_Logic::LogicState::Activated, false,
         ""},
        {"leaving the menu again", GameState::Playing, true, false, false, QZ_Logic::LogicState::Idle, false, ""},
        {"main menu, a started game", GameState::MainMenu, true, true, false, QZ_Logic::LogicState::Activated, true,
         "MainMenuStarted"},
        {"leaving once more", GameState::Playing, true, true, false, QZ_Logic::LogicState::Idle, false,
         "MainMenuStarted"},
        {"main menu, the baby level cleared", GameState::MainMenu, true, true, true, QZ_Logic::LogicState::Activated,
         true, "Idle"},
    };
    for (const Step& s : steps)
    {
        world.menu->currentGameState = s.state;
        const int32_t slot = world.profile->GetSelectedProfileNumber();
        // The slot is filled once; later rows find it taken and keep the same profile.
        if (s.created && world.profile->IsProfileEmpty(slot))
            world.profile->CreateProfile(Game::Text("Ana"), slot);
        if (s.started)
            world.profile->SetGameEventHappened(GameEvent::StartedGame);
        if (s.cleared)
            world.profile->SetGameEventHappened(GameEvent::ClearedLevelWithBabyBornTransform);
        // One update picks the next state and the following one carries it out, so visibility and
        // pose can be checked only after both.
        character->UpdateLogic(); // chooses
        character->UpdateLogic(); // enters
        EXPECT_EQ(s.expected, character->GetCurrentState()) << s.what;
        EXPECT_EQ(s.visible, sprite->isEnabled) << s.what;
        EXPECT_EQ(s.pose, Game::Utf8(sprite->GetCurrentAnimation())) << s.what;
    }
}

TEST_F(QZ_TextEntryTest, AMenuCharacterWithoutItsSpriteLogsItAndFollowsTheMenuHidden)
{
    // A sprite child without the sprite component counts as missing too.
    for (bool childWithoutSprite : {false, true})
    {
        // The name starts the expected log text, so each of the two set-ups is matched by its own
        // message.
        const std::string name = childWithoutSprite ? "BareBorn" : "LoneBorn";
        Ref<OrvexEngine::GameObject> root = world.Make(name);
        if (childWithoutSprite)
            world.Make(GameTexts::kBornSprite, root);
        Ref<QZ_LogicBornMainMenu> character = root->AddComponent<QZ_LogicBornMainMenu>();
        // Recording starts before Initialize so that a message logged during set-up is caught too.
        LogRecorder log;
        SendGameMessage(root, GameMessage::Initialize);
        character->initialState = QZ_Logic::LogicState::Idle;
        character->Reset();
        world.profile->CreateProfile(Game::Text("Ana"), world.profile->GetSelectedProfileNumber());
        world.profile->SetGameEventHappened(GameEvent::StartedGame);
        // Entering, leaving and entering again, with a pause in each state, takes the character
        // through its calls without a sprite to act on.
        for (GameState state : {GameState::MainMenu, GameState::Playing, GameState::MainMenu})
        {
            world.menu->currentGameState = state;
            character->UpdateLogic();
            character->UpdateLogic();
            character->Pause();
            character->Unpause();
        }
        EXPECT_EQ(QZ_Logic::LogicState::Activated, character->GetCurrentState()) << name;
        // Exactly one message over the whole run: the missing sprite is not reported again on
        // later updates.
        EXPECT_EQ(1, log.Count(name + ": no sprite child \"BornSprite\", the menu character stays hidden")) << name;
    }
}
