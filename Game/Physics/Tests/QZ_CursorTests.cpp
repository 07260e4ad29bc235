/*
 * Tests the painting cursor: the brush manager's particle bursts and sounds, the cursor's choice
 * of state, and the sprites shown in each state. The fixture makes a game world in play with a
 * palette on the HUD. Brush tests call ShowPaintingParticleEffect and run BrushFrame, then read
 * the world's trace or the particle list. Cursor tests write the inputs straight into the menu,
 * brush, palette and world, and let Settle run the logic until the state holds. Several tests walk
 * a table of steps on one cursor, so each row starts from the state the row before it left.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameMessages.h"
#include "Game/Base/GameTexts.h"
#include "Game/Base/QZ_GraphicsSprite.h"
#include "Game/Hud/QZ_HudPalette.h"
#include "Game/Hud/QZ_MenuManager.h"
#include "Game/LevelObjects/QZ_LogicParticle.h"
#include "Game/SpriteKit/PackedSprite.h"
#include "Game/SpriteKit/Tests/SpriteKitTestScene.h"
#include "Game/Terrain/QZ_BrushManager.h"
#include "Game/Terrain/QZ_LogicCursor.h"
#include "Game/Tests/GameTestWorld.h"
#include "Game/Tests/LevelFlowTestSupport.h"
#include "Game/Widgets/QZ_HudElement.h"
#include "Game/World/QZ_GameWorldManager.h"
#include "ScriptAPI/Random.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Transform.h"

using GameTesting::GameWorld;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;
using State = QZ_Logic::LogicState;

namespace CursorTestsDetail
{
// Common start of the tests: playing, loading screen down, palette on the HUD. A test that needs
// another situation changes these fields itself before it runs the logic.
class QZ_CursorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        world.NoPrecreatedParticles();
        world.brush->paintParticle = ParticlePrefab();
        palette = world.MakeWith<QZ_HudPalette>("Palette");
        // The cursor's state depends on this flag: with it off, a later table expects
        // Disactivated.
        palette->isAddedToHudManager = true;
        world.brush->hudPalette = palette;
        world.menu->currentGameState = GameState::Playing;
        // The loading screen is down, as once a level has started.
        world.loading->hidden = true;
        // A fixed seed makes the random draws the same on each run, whichever tests ran before.
        OrvexEngine::SetRandomState(OrvexEngine::MakeRandomStateFromSeed(7));
    }

    // A paint particle template whose animations are done at once.
    Ref<OrvexEngine::Object> ParticlePrefab()
    {
        Ref<OrvexEngine::GameObject> go = world.Make("paint particle");
        world.Add<QZ_LogicParticlePaint>(go);
        world.Add<QZ_GraphicsSprite>(go);
        Ref<PackedSprite> sprite = world.Add<PackedSprite>(go);
        sprite->width = sprite->height = 10.0f;
        return Ref<OrvexEngine::Object>(go);
    }

    // One game frame of the brush manager: its clock, then the cursor's frame.
    void BrushFrame()
    {
        // Time moves before the two updates, so both see the new frame. At 1/30 s a frame, six
        // frames make the 0.2 s between bursts.
        clock.Frame(1.0 / 30.0);
        world.brush->Update();
        world.brush->UpdateMouse();
    }

    // Declared before the world, so the clock is constructed first and destroyed after it.
    GameTesting::TestClock clock;
    GameWorld world;
    Ref<QZ_HudPalette> palette;
};

// Runs the cursor's logic until its state settles.
State Settle(QZ_LogicCursor& cursor)
{
    // Each pass runs the logic twice and compares with the state before the pass, so a state that
    // holds for one update and leaves on the second does not count as settled. Start and end
    // states are passed through on the way to a loop state. The limit of 12 passes, 24 updates,
    // ends the wait for a cursor that keeps changing; the caller's check of the returned state
    // then decides.
    for (int i = 0; i < 12; i++)
    {
        const State before = cursor.GetCurrentState();
        cursor.UpdateLogic();
        cursor.UpdateLogic();
        if (cursor.GetCurrentState() == before)
            break;
    }
    return cursor.GetCurrentState();
}
} // namespace CursorTestsDetail

using namespace CursorTestsDetail;

TEST_F(QZ_CursorTest, PaintingBurstsComeAtMostOncePerPeriodAndStopWithThePainting)
{
    Ref<QZ_BrushManager> brush = world.brush;
    brush->Reset();
    // Clears what the reset left in the trace, so a burst found in frame 0 comes from the
    // painting.
    world.TakeTrace();
    std::vector<int> burstFrames;
    for (int frame = 0; frame < 30; frame++)
    {
        // Called in every frame, like a brush held down; the spacing of the bursts must therefore
        // come from the brush manager and not from the calls.
        brush->ShowPaintingParticleEffect(Vector3(100.0f, 50.0f, 0.0f), TerrainColor::Blue, false);
        BrushFrame();
        if (!world.TraceStartingWith("brush.ParticleBurst").empty())
            burstFrames.push_back(frame);
        // Emptied at the end of each frame; otherwise one burst would be found again in all later
        // frames.
        world.TakeTrace();
    }
    // Bursts exactly six frames apart fall on frames 0, 6, 12, 18 and 24, which is five. Asking
    // for four leaves room for rounding of the clock: even nine frames apart gives 0, 9, 18 and
    // 27. The check is an ASSERT because front() below needs a filled list.
    ASSERT_GE(burstFrames.size(), 4u) << "one second of painting at one burst per 0.2 s";
    EXPECT_EQ(0, burstFrames.front()) << "the first sample bursts at once";
    // Starts at 1 because each burst is compared with the one before it. Six frames of 1/30 s are
    // 0.2 s.
    for (size_t i = 1; i < burstFrames.size(); i++)
        EXPECT_GE(burstFrames[i] - burstFrames[i - 1], 6) << "bursts closer than 0.2 s at 30 frames a second";

    brush->HideParticlesEffect();
    EXPECT_FALSE(brush->IsPainting());
    // Twelve frames are 0.4 s, two whole periods, so a burst still due would come up here. The
    // trace is not emptied in this loop, so the one check after it covers all twelve frames.
    for (int frame = 0; frame < 12; frame++)
        BrushFrame();
    EXPECT_TRUE(world.TraceStartingWith("brush.ParticleBurst").empty()) << "a burst after the painting stopped";
}

TEST_F(QZ_CursorTest, PaintSoundsSwapWithTheSampleAndErasingParticlesStayPut)
{
    // The sound names are searched for as parts of the trace entries, while the animation name
    // must match in full.
    struct Case
    {
        TerrainColor color;
        const char* plays;
        const char* stops;
        const char* animation;
        bool erasing;
    };
    const Case cases[] = {
        {TerrainColor::Blue, "Painting", "Erasing", "PaintParticleBlue", false},
        {TerrainColor::Black, "Erasing", "Painting", "PaintParticleBlack", true},
        {TerrainColor::Green, "Painting", "Erasing", "PaintParticleGreen", false},
        {TerrainColor::White, "Erasing", "Painting", "PaintParticleWhite", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.animation);
        // Without this, front() below would return the sound of an earlier case.
        world.TakeTrace();
        world.brush->ShowPaintingParticleEffect(Vector3(0.0f, 0.0f, 0.0f), c.color, false);
        const std::vector<std::string> played = world.TraceStartingWith("audio.PlayFx");
        const std::vector<std::string> stopped = world.TraceStartingWith("audio.StopFx");
        // Both lists must hold something before front() is read, hence ASSERT and not EXPECT.
        ASSERT_FALSE(played.empty());
        ASSERT_FALSE(stopped.empty());
        EXPECT_NE(std::string::npos, played.front().find(c.plays)) << played.front();
        EXPECT_NE(std::string::npos, stopped.front().find(c.stops)) << stopped.front();
        EXPECT_EQ(c.animation, Game::Utf8(world.brush->GetParticleAnimation(c.color)));
        EXPECT_EQ(c.erasing, QZ_BrushManager::IsErasingParticle(c.color));
        // An erasing particle gets exactly the zero vector, so it is compared without tolerance.
        // For paint only the length is checked, not the direction, with a small margin for float
        // rounding.
        const Vector3 direction = world.brush->CalculateMovingDirection(Vector3(0.0f, 0.0f, 0.0f), c.color);
        if (c.erasing)
            EXPECT_EQ(Vector3(0.0f, 0.0f, 0.0f), direction);
        else
            EXPECT_NEAR(1.0f, Vector3::Magnitude(direction), 1e-5f) << "a paint particle flies off in some direction";
    }
    EXPECT_EQ("", Game::Utf8(world.brush->GetParticleAnimation(TerrainColor::Object)))
        << "a colour without paint particles has no animation";
}

TEST_F(QZ_CursorTest, MagentaFinishesTheCursorParticlesOnceAndTheLevelsEndFinishesAndForgetsThem)
{
    Ref<QZ_BrushManager> brush = world.brush;
    brush->Reset();
    brush->ShowPaintingParticleEffect(Vector3(0.0f, 0.0f, 0.0f), TerrainColor::Red, false);
    BrushFrame();
    // The sample alone is not counted; the list is read after a brush frame has run. ASSERT guards
    // the element access in the next line.
    ASSERT_EQ(1, brush->mouseParticles->Count());
    Ref<QZ_ParticleItem> atCursor = (*brush->mouseParticles)[0];
    EXPECT_NE(State::Disactivated, atCursor->GetCurrentState());

    brush->SetHasPaintedOnMagenta(true);
    EXPECT_TRUE(brush->HasPaintedOnMagenta());
    EXPECT_EQ(1, brush->mouseParticles->Count()) << "magenta finishes the particles but keeps the list";
    // The list still held one particle after magenta, so the count of 0 below is the work of
    // EndLevel.
    brush->EndLevel();
    EXPECT_EQ(0, brush->mouseParticles->Count());
}

TEST_F(QZ_CursorTest, TheCursorFollowsPaintingErasingAnEmptySupplyAndMenus)
{
    // The cursor reads the palette's own out-of-paint sign, which the HUD
    // already holds.
    Ref<OrvexEngine::GameObject> noPaint = OrvexEngine::GameObject::Find(Game::Text(GameTexts::kHudNoMorePaintings));
    ASSERT_TRUE(Game::Alive(noPaint));
    // A renderer is added just when the sign has none, since the test switches the sign through
    // it.
    if (!noPaint->GetComponent<OrvexEngine::Renderer>())
        LevelFlowTesting::GiveRenderer(noPaint);
    Ref<OrvexEngine::Renderer> noPaintRenderer = noPaint->GetComponent<OrvexEngine::Renderer>();
    // An enabled sign is how the cursor learns that the paint is gone. It starts off, so the first
    // rows have paint left.
    noPaintRenderer->set_enabled(false);

    Ref<OrvexEngine::GameObject> go = world.Make("CursorSprite");
    Ref<QZ_GraphicsSprite> sprite = world.Add<QZ_GraphicsSprite>(go);
    world.Add<PackedSprite>(go); // holds no animation: every one asked for is over at once
    Ref<QZ_LogicCursor> cursor = world.Add<QZ_LogicCursor>(go);
    SendGameMessage(go, GameMessage::Initialize);
    // The start state must be set before Reset, which takes the cursor to it.
    cursor->initialState = State::Disactivated;
    cursor->Reset();

    Ref<QZ_BrushManager> brush = world.brush;
    world.world->hideCursor = false;
    // The rows form one story and depend on their order: "the painting stops" tests the way out of
    // PaintLoop because the row before it led in. A row moved elsewhere would test another
    // transition.
    struct Step
    {
        const char* what;
        GameState game;
        bool mouseVisible;
        TerrainColor brushColor;
        bool painting;
        bool supplyGone;
        State expected;
        bool shown;
    };
    // Painting hides the cursor's sprite, while erasing keeps it shown. With the supply gone, blue
    // leads to NoPaintLeftLoop but black still reaches EraseLoop. The menu and the hidden mouse
    // both end in Disactivated, and the row between them shows the way back to Idle.
    const Step steps[] = {
        {"playing, the mouse still", GameState::Playing, true, TerrainColor::Blue, false, false, State::Idle, true},
        {"painting", GameState::Playing, true, TerrainColor::Blue, true, false, State::PaintLoop, false},
        {"the painting stops", GameState::Playing, true, TerrainColor::Blue, false, false, State::Idle, true},
        {"erasing", GameState::Playing, true, TerrainColor::Black, true, false, State::EraseLoop, true},
        {"the erasing stops", GameState::Playing, true, TerrainColor::Black, false, false, State::Idle, true},
        {"the supply runs out", GameState::Playing, true, TerrainColor::Blue, false, true, State::NoPaintLeftLoop,
         true},
        {"the eraser needs no supply", GameState::Playing, true, TerrainColor::Black, true, true, State::EraseLoop,
         true},
        {"the supply is back", GameState::Playing, true, TerrainColor::Blue, false, false, State::Idle, true},
        {"a menu", GameState::MainMenu, true, TerrainColor::Blue, false, false, State::Disactivated, false},
        {"playing again", GameState::Playing, true, TerrainColor::Blue, false, false, State::Idle, true},
        {"the mouse hidden", GameState::Playing, false, TerrainColor::Blue, false, false, State::Disactivated, false},
    };
    for (const Step& s : steps)
    {
        world.menu->currentGameState = s.game;
        brush->mMouseVisible = s.mouseVisible;
        brush->SetSelectedBrushColor(s.brushColor);
        // The flag is written directly, with no paint sample. Settle runs the cursor's logic and
        // no brush frame, so no new samples are needed to keep the painting going.
        brush->particlesActive = s.painting;
        noPaintRenderer->set_enabled(s.supplyGone);
        EXPECT_EQ(s.expected, Settle(*cursor)) << s.what;
        EXPECT_EQ(s.shown, sprite->isEnabled) << s.what;
    }

    // The no-paint-left states do not look at the visibility: the eraser
    // chosen under a menu starts erasing at once; a state outside the
    // cursor's table stays whatever the visibility.
    world.menu->currentGameState = GameState::MainMenu;
    // Black is picked while the menu is open, so a state that did look at the visibility would go
    // towards Disactivated instead of EraseStart.
    brush->SetSelectedBrushColor(TerrainColor::Black);
    for (State from : {State::NoPaintLeftStart, State::NoPaintLeftLoop, State::NoPaintLeftEnd})
    {
        cursor->ChangeState(from);
        // UpdateState is called once and its result compared, which shows the first transition
        // itself; Settle would run on past the start state.
        EXPECT_EQ(State::EraseStart, cursor->UpdateState()) << LogicStateName(from);
    }
    cursor->ChangeState(State::Walk);
    EXPECT_EQ(State::Walk, cursor->UpdateState());
    // Walk has to be left by hand: as just checked, the update keeps it, so the Settle below would
    // never reach Idle from there.
    cursor->ChangeState(State::Disactivated);
    world.menu->currentGameState = GameState::Playing;
    brush->SetSelectedBrushColor(TerrainColor::Blue);

    // A level that hides the cursor keeps its states but never shows it.
    world.world->hideCursor = true;
    brush->mMouseVisible = true;
    // The last row of the table left the painting off and the sign disabled, so with blue chosen
    // the cursor comes to rest in Idle. State and visibility are checked apart because hideCursor
    // affects just the sprite.
    EXPECT_EQ(State::Idle, Settle(*cursor));
    EXPECT_FALSE(sprite->isEnabled);
}

TEST_F(QZ_CursorTest, ACursorResetBeforeAnyInitializeTakesItsSpriteAndShowsAtRest)
{
    // As on the brush manager that outlasts the levels: the level's reset
    // reaches the cursor before anything initialized it.
    Ref<OrvexEngine::GameObject> go = world.Make("CursorSprite");
    Ref<QZ_GraphicsSprite> sprite = world.Add<QZ_GraphicsSprite>(go);
    world.Add<PackedSprite>(go);
    Ref<QZ_LogicCursor> cursor = world.Add<QZ_LogicCursor>(go);
    world.world->hideCursor = false;
    cursor->initialState = State::Idle;
    // Confirms that adding the component did not initialise it; otherwise the check after Reset
    // would prove nothing.
    ASSERT_FALSE(cursor->IsInitialized());
    cursor->Reset();
    EXPECT_TRUE(cursor->IsInitialized());
    // The sprite was never handed to the cursor: Reset has to find it on the same game object.
    EXPECT_EQ(sprite, cursor->sprite);
    EXPECT_EQ(State::Idle, cursor->GetCurrentState());
    EXPECT_TRUE(sprite->isEnabled) << "the cursor at rest shows";
}

TEST_F(QZ_CursorTest, TheMouseAnimatorOnTheLastingCursorPlaysEveryStateSetFromOutside)
{
    // Like the cursor, it sits on the brush manager that outlasts the levels:
    // the first thing to reach it is the level's reset.
    SpriteKitTesting::SpriteKitScene kit;
    const SpriteKitTesting::TestAtlas atlas =
        kit.MakeAtlas({OrvexEngine::Color(1.0f, 0.5f, 0.1f, 1.0f), OrvexEngine::Color(0.4f, 0.2f, 0.1f, 1.0f)});
    // Real animations are needed here, unlike on the bare PackedSprite of the cursor tests,
    // because the test reads back the name of the one playing.
    const char* const names[] = {"MouseIdle", "MouseWalk", "MouseAttack", "MouseCrash", "MouseTransform"};
    std::vector<Ref<UVAnimation>> animations;
    for (const char* name : names)
        animations.push_back(SpriteKitTesting::SpriteKitScene::MakeAnimation(name, atlas.cells, 10.0f, -1));
    Ref<OrvexEngine::GameObject> go = kit.MakeObject("PaintDrop");
    kit.AddPackedSprite(go, atlas, animations);
    Ref<QZ_GraphicsSprite> sprite = world.Add<QZ_GraphicsSprite>(go);
    // The sprite is initialised by hand, but the mouse animator is not, so its own Reset has to do
    // that.
    sprite->Initialize();
    Ref<QZ_LogicMouseAnimations> mouse = world.Add<QZ_LogicMouseAnimations>(go);
    mouse->initialState = State::Idle;
    ASSERT_FALSE(mouse->IsInitialized());
    mouse->Reset();
    EXPECT_TRUE(mouse->IsInitialized());
    EXPECT_EQ(sprite, mouse->sprite);
    EXPECT_EQ("MouseIdle", Game::Utf8(sprite->GetCurrentAnimation())) << "at rest from the first reset";

    struct Step
    {
        State set;
        const char* plays;
    };
    // The order matters for Disactivated: it expects "MouseAttack" because Attack was set just
    // before. Moved behind Crash it would have to expect "MouseCrash". Idle comes last, so it is
    // seen to replace another animation and not merely to be left from the reset.
    const Step steps[] = {
        {State::Walk, "MouseWalk"},           {State::Attack, "MouseAttack"},
        {State::Disactivated, "MouseAttack"}, // a state of no animation of its own keeps what plays
        {State::Crash, "MouseCrash"},         {State::DoTransform, "MouseTransform"},
        {State::Idle, "MouseIdle"},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(LogicStateName(step.set));
        // A state is requested through newState and taken up by the next UpdateLogic.
        mouse->newState = step.set;
        mouse->UpdateLogic();
        EXPECT_EQ(step.set, mouse->GetCurrentState());
        // The second update has no new request and must leave the state alone. The painting cursor
        // differs: it works out its state from the game on each update.
        mouse->UpdateLogic();
        EXPECT_EQ(step.set, mouse->GetCurrentState()) << "its own update moved the state";
        EXPECT_EQ(step.plays, Game::Utf8(sprite->GetCurrentAnimation()));
    }

    // Pausing the animator must reach the sprite it took in Reset, and unpausing must release it
    // again.
    mouse->Pause();
    EXPECT_TRUE(sprite->IsPaused());
    mouse->Unpause();
    EXPECT_FALSE(sprite->IsPaused());
}

TEST_F(QZ_CursorTest, TheDropTheCursorCarriesGoesWithTheCursorAndStaysOverThePaint)
{
    Ref<OrvexEngine::GameObject> go = world.Make("CursorSprite");
    Ref<QZ_GraphicsSprite> ring = world.Add<QZ_GraphicsSprite>(go);
    world.Add<PackedSprite>(go);
    Ref<QZ_LogicCursor> cursor = world.Add<QZ_LogicCursor>(go);
    // The drop is a child of the cursor's object and has its own sprite and animator, so ring and
    // drop can be shown separately.
    Ref<OrvexEngine::GameObject> dropObject = world.Make("PaintDrop", go);
    Ref<QZ_GraphicsSprite> drop = world.Add<QZ_GraphicsSprite>(dropObject);
    world.Add<PackedSprite>(dropObject);
    Ref<QZ_LogicMouseAnimations> mouse = world.Add<QZ_LogicMouseAnimations>(dropObject);
    // A sprite on another child that is no mouse animator is not the cursor's.
    Ref<OrvexEngine::GameObject> otherObject = world.Make("Other", go);
    Ref<QZ_GraphicsSprite> other = world.Add<QZ_GraphicsSprite>(otherObject);
    world.Add<PackedSprite>(otherObject);
    // Enabled from the start, so the last check of the test can tell whether the cursor wrongly
    // switched it off.
    other->Enable();

    world.world->hideCursor = false;
    cursor->initialState = State::Disactivated;
    // The animator is reset after the cursor and starts in Idle, yet the drop must stay hidden,
    // because the cursor's Disactivated state decides whether it shows.
    cursor->Reset();
    mouse->initialState = State::Idle;
    mouse->Reset();
    EXPECT_FALSE(drop->isEnabled) << "the cursor starts put away";

    Ref<QZ_BrushManager> brush = world.brush;
    // Ring and drop have separate expectations, since painting hides one and keeps the other. As
    // in the earlier table, each row goes on from the state before it.
    struct Step
    {
        const char* what;
        GameState game;
        bool mouseVisible;
        bool paletteOnHud;
        bool painting;
        bool hideCursor;
        State expected;
        bool ringShown;
        bool dropShown;
    };
    // PaintLoop in a level that shows the cursor is the one row where the two sprites differ: ring
    // off, drop on. Hiding the cursor leaves the states as they are, Idle and PaintLoop, but turns
    // both sprites off, so even the drop is gone while painting. The rows that return to play
    // check that both come back after Disactivated.
    const Step steps[] = {
        {"playing, the mouse still", GameState::Playing, true, true, false, false, State::Idle, true, true},
        {"painting: the ring gives way, the drop stays", GameState::Playing, true, true, true, false, State::PaintLoop,
         false, true},
        {"a menu", GameState::MainMenu, true, true, false, false, State::Disactivated, false, false},
        {"playing again", GameState::Playing, true, true, false, false, State::Idle, true, true},
        {"a minigame without the palette", GameState::Minigame, true, false, false, false, State::Disactivated, false,
         false},
        {"back in play", GameState::Playing, true, true, false, false, State::Idle, true, true},
        {"the mouse hidden by a cut scene", GameState::Playing, false, true, false, false, State::Disactivated, false,
         false},
        {"a level that hides the cursor", GameState::Playing, true, true, false, true, State::Idle, false, false},
        {"and paints", GameState::Playing, true, true, true, true, State::PaintLoop, false, false},
    };
    for (const Step& s : steps)
    {
        world.menu->currentGameState = s.game;
        brush->mMouseVisible = s.mouseVisible;
        // Written in every row, so the minigame's missing palette does not carry over into the
        // next one.
        palette->isAddedToHudManager = s.paletteOnHud;
        brush->particlesActive = s.painting;
        world.world->hideCursor = s.hideCursor;
        EXPECT_EQ(s.expected, Settle(*cursor)) << s.what;
        EXPECT_EQ(s.ringShown, ring->isEnabled) << s.what;
        EXPECT_EQ(s.dropShown, drop->isEnabled) << s.what;
    }

    // The level's pause puts the cursor away with its drop.
    world.world->hideCursor = false;
    // The last row left the painting on and the cursor hidden; both are undone so that the cursor
    // settles in Idle with its drop showing.
    brush->particlesActive = false;
    EXPECT_EQ(State::Idle, Settle(*cursor));
    // The drop must be showing here, or the check after Pause would pass without Pause doing
    // anything.
    ASSERT_TRUE(drop->isEnabled);
    // No update runs between Pause and the checks, so Pause itself must hide the drop. The other
    // child stays enabled, because it has no mouse animator.
    cursor->Pause();
    EXPECT_FALSE(drop->isEnabled);
    EXPECT_TRUE(other->isEnabled);
}
