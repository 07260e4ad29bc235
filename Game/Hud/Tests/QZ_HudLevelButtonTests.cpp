/*
 * Puts level buttons of the select menu into a simulated game and checks the look, touch state,
 * loading and reward animations they end up with. LevelPage builds a fresh world with one selected
 * profile and makes buttons under the HUD object; a test then sets profile and world flags, puts
 * the button on the HUD by its name and reads it back through Shown, Animation, Overlay and Held.
 * The order matters: a button takes its look as it goes on the HUD, so the flags must be set by
 * then. Time passes in fixed frames, and random generators are seeded, so runs repeat exactly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Base/DecorRandom.h"
#include "Game/Base/GameLookup.h"
#include "Game/Base/GameTexts.h"
#include "Game/Base/QZ_GraphicsSprite.h"
#include "Game/Hud/MenuTexts.h"
#include "Game/Hud/QZ_HudButtonLoadLevel.h"
#include "Game/SpriteKit/Tests/SpriteKitTestScene.h"
#include "Game/Tests/HudScene.h"
#include "Game/World/QZ_Profile.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/TextMesh.h"

using HudTesting::HudScene;
using OrvexEngine::Color;
using ScriptRuntime::Ref;
namespace MT = MenuTexts;

namespace HudLevelButtonTestsDetail
{
// False covers two cases: an object whose renderer cast gives null, where get_enabled is not
// reached, and a renderer that is switched off. A caller that must tell a missing part from a
// hidden one has to check for the part itself first, as Animation and Overlay do.
bool RendererOn(const Ref<OrvexEngine::GameObject>& go)
{
    Ref<OrvexEngine::Renderer> renderer = ScriptRuntime::As<OrvexEngine::Renderer>(go->get_renderer());
    return renderer && renderer->get_enabled();
}

// A level page's world: the selected profile has reached `reached`, the
// loading screen is down, and level buttons are made under the HUD (not on
// it) with three distinct meshes and, when asked, the animated look (every
// animation loops but the clear one, three frames at ten a second) and the
// overlay.
struct LevelPage
{
    explicit LevelPage(int32_t reached, bool challenge = false)
    {
        scene.MakeBorn();
        QZ_Profile& profile = scene.world.profile->Profile(0);
        profile.isEmpty = false;
        profile.name = Game::Text("Ana");
        // The reached level is itself open: with 204 here, button 204 can be touched and 205 is
        // locked, as the first rows of the state table show.
        profile.level = reached;
        scene.world.profile->SetSelectedProfile(0, false);
        scene.world.world->SetChallengeModeActivated(challenge);
        scene.world.loading->ForceHide();
    }

    // Returns a button that is not on the HUD yet; callers add it by its object's name. That name
    // is the prefix plus the number, so two buttons of one number in the same world would share
    // it. Without `animated` there is no sprite child and without `overlay` no dark child, which
    // is how the tests reach the button's behaviour when those parts are absent.
    Ref<QZ_HudButtonLoadLevel> Button(int32_t number, bool animated = true, bool overlay = true)
    {
        const std::string name = MT::kLevelButtonPrefix + std::to_string(number);
        Ref<OrvexEngine::GameObject> go = scene.world.Make(name, scene.world.hud->get_gameObject());
        Ref<OrvexEngine::Mesh> normal = HudTestContent::Quad(name, 20.0f, 20.0f);
        HudTestContent::GiveMesh(go, normal, HudTestContent::FlatMaterial(Color(1.0f, 1.0f, 1.0f, 1.0f)));
        scene.world.Add<OrvexEngine::TextMesh>(scene.world.Make(GameTexts::kHudTextChild, go));
        Ref<QZ_HudButtonLoadLevel> button = scene.world.Add<QZ_HudButtonLoadLevel>(go);
        button->alignment = HudAlignment::Center;
        button->levelNumber = number;
        button->levelName = Game::Text("Level" + std::to_string(number));
        // The mesh already on the filter and the one in this field are the same object, while the
        // touched and locked meshes are separate quads of equal size. Tests can therefore tell the
        // looks apart only by which object is shown, not by its shape.
        button->normalMeshNormalMode = normal;
        button->touchedMeshNormalMode = HudTestContent::Quad(name + "Touched", 20.0f, 20.0f);
        button->unclearedMesh = HudTestContent::Quad(name + "Locked", 20.0f, 20.0f);
        button->textColor = Color(1.0f, 1.0f, 0.0f, 1.0f);
        button->AnimatedButtonMap = animated;
        if (animated)
        {
            std::vector<Ref<UVAnimation>> animations;
            for (const char* a : {MT::kLevelIdle, MT::kLevelHighlighted, MT::kLevelClearedIdle,
                                  MT::kLevelClearedHighlighted, MT::kLevelLocked})
                animations.push_back(SpriteKitTesting::SpriteKitScene::MakeAnimation(a, atlas.cells, 10, -1));
            // The last argument is the loop count: -1 above repeats without end, 0 here plays
            // once. Three frames at ten a second last about 0.3 s. This one has to end, because
            // the reward chain goes on from its completion.
            animations.push_back(SpriteKitTesting::SpriteKitScene::MakeAnimation(MT::kLevelClear, atlas.cells, 10, 0));
            Ref<PackedSprite> sprite = kit.MakePackedSprite(MT::kLevelAnimationChild, atlas, animations, 50, 50, go);
            sprite->get_gameObject()->AddComponent<QZ_GraphicsSprite>();
            sprite->get_gameObject()->AddComponent<QZ_HudButtonLoadLevelAnimations>()->Initialize();
        }
        if (overlay)
            HudTestContent::GiveMesh(scene.world.Make(MT::kMagentaDarkChild, go),
                                     HudTestContent::Quad(name + "Dark", 20.0f, 20.0f),
                                     HudTestContent::FlatMaterial(Color(0.3f, 0.0f, 0.3f, 0.5f)));
        return button;
    }

    Ref<OrvexEngine::Mesh> Shown(QZ_HudButtonLoadLevel& b) const
    {
        // The shared mesh is the object that was assigned, so it can be compared directly with the
        // button's mesh fields.
        return b.GetComponent<OrvexEngine::MeshFilter>()->get_sharedMesh();
    }
    // Folds three situations into one string: "-" for a button with no animated child, "off" for a
    // child whose renderer is disabled, and otherwise the name of the current animation. The null
    // check has to come first, since the second check reads through mAnimatedButton.
    std::string Animation(QZ_HudButtonLoadLevel& b) const
    {
        if (!b.mAnimatedButton)
            return "-";
        if (!RendererOn(b.mAnimatedButton->get_gameObject()))
            return "off";
        return Game::Utf8(b.mAnimatedButton->GetAnimation());
    }
    bool Overlay(QZ_HudButtonLoadLevel& b) const { return Game::Alive(b.mMagentaDark) && RendererOn(b.mMagentaDark); }
    // Needs both locks at once, input switched off and the HUD blocked. A false result means that
    // at least one of them is released.
    bool Held() const { return !scene.world.input->inputEnabled && scene.world.hud->blockHud; }

    // The declaration order counts: members are constructed in this order, and the initialiser of
    // atlas calls a method of kit, so kit has to exist before it.
    HudScene scene;
    SpriteKitTesting::SpriteKitScene kit;
    SpriteKitTesting::TestAtlas atlas = kit.MakeAtlas({Color(1, 0, 0, 1), Color(0, 1, 0, 1), Color(0, 0, 1, 1)});
};
} // namespace HudLevelButtonTestsDetail
using namespace HudLevelButtonTestsDetail;

// The look a button takes when it goes on the HUD, from the profile's level,
// challenge mode, the level's challenge clear and the last level's world flags.
TEST(QZ_HudButtonLoadLevel, TheLevelStateFollowsTheProfileAndChallengeMode)
{
    enum Mesh
    {
        Normal,
        Locked
    };
    const struct
    {
        const char* what;
        int32_t level;
        // The inputs of a row: challenge mode, this level's own clear, the event that the other
        // levels are cleared, and an unlock animation still due. The fields after these are the
        // expected results.
        bool challenge, cleared, allButLast, unlockDue;
        bool touchable;
        Mesh mesh;
        const char* animation;
        bool overlay, held;
    } cases[] = {
        {"open", 203, false, false, false, false, true, Normal, MT::kLevelIdle, false, false},
        {"the level reached", 204, false, false, false, false, true, Normal, MT::kLevelIdle, false, false},
        {"locked", 205, false, false, false, false, false, Locked, MT::kLevelLocked, false, false},
        {"locked in challenge mode", 205, true, false, false, false, false, Locked, MT::kLevelLocked, false, false},
        {"still to clear", 203, true, false, false, false, true, Normal, MT::kLevelIdle, true, false},
        {"cleared in challenge mode", 203, true, true, false, false, true, Normal, MT::kLevelClearedIdle, false, false},
        {"cleared, but normal mode", 203, false, true, false, false, true, Normal, MT::kLevelIdle, false, false},
        {"the last level, others to clear", 508, true, false, false, false, false, Locked, MT::kLevelLocked, false,
         false},
        {"the last level, the others cleared", 508, true, false, true, false, true, Normal, MT::kLevelIdle, true,
         false},
        {"the last level, its unlock due", 508, true, false, true, true, false, Locked, MT::kLevelLocked, false, true},
        {"the last level in normal mode", 508, false, false, false, false, true, Normal, MT::kLevelIdle, false, false},
    };
    // Each row runs with the animated sprite and the overlay and again without either. Touch, mesh
    // and the hold on input must come out the same both times; in the second run the animation
    // reads "-" and the overlay is off.
    for (bool withParts : {true, false})
        for (const auto& c : cases)
        {
            LevelPage page(204, c.challenge);
            // A reached level of 600 puts 508 inside the open range, so challenge mode and the
            // world flags decide about it. With 204 it would be locked by the profile's level
            // alone, and the row for normal mode could not expect it open.
            if (c.level == 508)
                page.scene.world.profile->Profile(0).level = 600;
            if (c.cleared)
                page.scene.world.profile->Profile(0).SetClearedLevelInChallengeMode(c.level);
            if (c.allButLast)
                page.scene.world.profile->Profile(0).SetGameEventHappened(
                    GameEvent::ClearedAllLevelsInChallengeModeExceptLast);
            page.scene.world.world->SetHasToDoUnclockLastLevelAnimation(c.unlockDue);
            Ref<QZ_HudButtonLoadLevel> b = page.Button(c.level, withParts, withParts);
            page.scene.world.hud->AddHudElement(b->get_gameObject()->get_name());
            const std::string what = std::string(c.what) + (withParts ? "" : " (no animation, no overlay)");
            EXPECT_EQ(c.touchable, b->isTouchable) << what;
            EXPECT_EQ(page.Shown(*b), c.mesh == Normal ? b->normalMeshNormalMode : b->unclearedMesh) << what;
            EXPECT_EQ(withParts ? c.animation : "-", page.Animation(*b)) << what;
            EXPECT_EQ(withParts && c.overlay, page.Overlay(*b)) << what;
            EXPECT_EQ(c.held, page.Held()) << what;
            // A due unlock is taken up as soon as the button is shown: 508 comes up locked and
            // untouchable, with input held and its unlock flag set, although the other levels are
            // cleared.
            EXPECT_EQ(c.held, b->doUnlockAnimation) << what;
            // The overlay and the animated sprite are objects of their own, so taking the button
            // off the HUD has to switch off their renderers too. Otherwise they would stay visible
            // over the next page.
            page.scene.world.hud->RemoveHudElement(b->get_gameObject()->get_name());
            EXPECT_FALSE(page.Overlay(*b)) << what << ": the overlay stays after the page";
            EXPECT_EQ(withParts ? "off" : "-", page.Animation(*b)) << what;
        }
}

// A tap covers the screen; the level loads once the loading screen is
// opaque, after the profile has recorded it, and only once.
TEST(QZ_HudButtonLoadLevel, ATapLoadsTheLevelBehindTheLoadingScreenOnce)
{
    // Level 302 lies below the reached 305, so recording the played level as the profile's own
    // would drop it to 302. The last two checks keep lastLevelPlayed and level apart for that
    // reason.
    LevelPage page(305);
    Ref<QZ_HudButtonLoadLevel> b = page.Button(302);
    page.scene.world.hud->AddHudElement(b->get_gameObject()->get_name());
    // Empties the trace of what was recorded while the page was built, so the searches below see
    // only what follows the tap.
    page.scene.world.TakeTrace();
    // A tap made by hand: the button is enabled and sees a release during one call of
    // ApplyHudElementEffects. The release flag is cleared straight afterwards, because it stands
    // for a single frame.
    b->my_enabled = true;
    b->isPressUp = true;
    b->ApplyHudElementEffects();
    b->isPressUp = false;
    EXPECT_TRUE(b->hasBeenActivated);
    EXPECT_FALSE(page.scene.world.loading->IsHidden());
    EXPECT_EQ(LoadingColor::Black, page.scene.world.loading->currentLoadingColor);
    // The loading screen has started to show but is not opaque, so this Update must load nothing.
    // ForceShow then completes it at once, and two Updates follow to prove that the second does
    // not load again.
    b->Update();
    EXPECT_TRUE(page.scene.world.TraceStartingWith("world.LoadLevel").empty()) << "loaded under a fading screen";
    page.scene.world.loading->ForceShow();
    b->Update();
    b->Update();
    EXPECT_EQ(1u, page.scene.world.TraceStartingWith("world.LoadLevel Level302").size());
    EXPECT_EQ(302, page.scene.world.profile->Profile(0).lastLevelPlayed);
    EXPECT_EQ(305, page.scene.world.profile->Profile(0).level) << "the profile's level never falls";
}

// While a clear animation is pending the look belongs to it: touches and
// focus change nothing, not even the touched flag. A released, still
// selected button keeps its highlighted animation on its normal mesh, and
// losing the focus does not show an open level as locked.
TEST(QZ_HudButtonLoadLevel, TouchAndFocusWaitForAPendingClearAnimation)
{
    {
        // The inner braces destroy this page and its world before the second LevelPage builds
        // another.
        LevelPage page(305, true);
        page.scene.world.profile->Profile(0).SetClearedLevelInChallengeMode(302);
        // The request for the animation is made before the button exists. Going on the HUD is
        // enough for the button to pick it up and hold input, without a frame passing.
        page.scene.world.world->DoClearedLevelInChallengeModeAnimation(302);
        Ref<QZ_HudButtonLoadLevel> b = page.Button(302);
        page.scene.world.hud->AddHudElement(b->get_gameObject()->get_name());
        ASSERT_TRUE(b->doClearLevelAnimation);
        EXPECT_TRUE(page.Held());
        b->SetTouched(true);
        b->SetSelected(true);
        EXPECT_FALSE(b->isTouched);
        EXPECT_FALSE(b->isSelected);
        // The profile already counts 302 as cleared, yet the button shows the highlighted
        // animation of an uncleared level while the clear is pending.
        EXPECT_EQ(MT::kLevelHighlighted, page.Animation(*b));
    }

    LevelPage other(305);
    Ref<QZ_HudButtonLoadLevel> c = other.Button(303);
    other.scene.world.hud->AddHudElement(c->get_gameObject()->get_name());
    // Focus comes first and touch on top of it. The touch swaps the mesh; releasing it swaps the
    // mesh back while the remaining focus keeps the highlighted animation. Dropping the focus last
    // brings back the idle one.
    c->SetSelected(true);
    c->SetTouched(true);
    EXPECT_EQ(other.Shown(*c), c->touchedMeshNormalMode);
    c->SetTouched(false);
    EXPECT_EQ(MT::kLevelHighlighted, other.Animation(*c));
    EXPECT_EQ(other.Shown(*c), c->normalMeshNormalMode);
    c->SetSelected(false);
    EXPECT_EQ(MT::kLevelIdle, other.Animation(*c));
    EXPECT_EQ(other.Shown(*c), c->normalMeshNormalMode) << "an open level keeps its open look when the focus leaves";
    EXPECT_NE(other.Shown(*c), c->unclearedMesh);
}

// The page follows the hundreds of the level number, but the arrows count a number ending in 00 to
// the world before. Level 200 gives SelectLevelMenuWorld02 with the arrow HudSelectLevelNext1,
// while 204 gives the same page with the arrows of world 2. Level 50 belongs to no world: it gives
// the main menu and an empty arrow name.
TEST(QZ_HudButtonLoadLevel, PagesAndWorldArrowsByLevelNumber)
{
    LevelPage page(508);
    const struct
    {
        int32_t level;
        GameState state;
        const char* left;     // the arrow after a move left, both arrows on the HUD
        const char* right;    // after another move
        const char* onlyNext; // a move left with only the next arrow on the HUD
    } cases[] = {
        {50, GameState::MainMenu, "", "", ""},
        {101, GameState::SelectLevelMenuWorld01, "HudSelectLevelNext1", "HudSelectLevelNext1", "HudSelectLevelNext1"},
        {200, GameState::SelectLevelMenuWorld02, "HudSelectLevelNext1", "HudSelectLevelNext1", "HudSelectLevelNext1"},
        {204, GameState::SelectLevelMenuWorld02, "HudSelectLevelPrevious2", "HudSelectLevelNext2",
         "HudSelectLevelNext2"},
        {408, GameState::SelectLevelMenuWorld04, "HudSelectLevelPrevious4", "HudSelectLevelNext4",
         "HudSelectLevelNext4"},
        {500, GameState::SelectLevelMenuWorld05, "HudSelectLevelPrevious4", "HudSelectLevelNext4",
         "HudSelectLevelNext4"},
        {503, GameState::SelectLevelMenuWorld05, "HudSelectLevelPrevious5", "HudSelectLevelPrevious5",
         "HudSelectLevelPrevious5"},
    };
    Ref<QZ_HudButtonLoadLevel> b = page.Button(101, false, false);
    // This button is not put on the HUD in this test, so it is initialised by hand before it is
    // queried.
    b->Initialize();
    std::vector<Ref<OrvexEngine::GameObject>> arrows;
    // The two name tables are read for five worlds, and a null entry is skipped, so no element is
    // made for it.
    for (int i = 0; i < 5; i++)
        for (const char* name : {MT::kSelectLevelNext[i], MT::kSelectLevelPrevious[i]})
            if (name)
                page.scene.world.MakeWith<QZ_HudElement>(name, page.scene.world.hud->get_gameObject());
    // The first pass has both kinds of arrow on the HUD, the second just the next ones. It shows
    // the fallback: a move left from 204 finds HudSelectLevelPrevious2 at first, and
    // HudSelectLevelNext2 once the previous arrow is gone.
    for (bool previousOnHud : {true, false})
    {
        for (int i = 0; i < 5; i++)
            for (const char* name : {MT::kSelectLevelNext[i], MT::kSelectLevelPrevious[i]})
            {
                if (!name)
                    continue;
                const bool on = page.scene.world.hud->HasHudElement(Game::Text(name));
                // This compares pointers, not text. It works because `name` was copied from one of
                // these table entries, and null entries have been skipped above.
                const bool want = name == MT::kSelectLevelNext[i] || previousOnHud;
                if (want && !on)
                    page.scene.world.hud->AddHudElement(Game::Text(name));
                if (!want && on)
                    page.scene.world.hud->RemoveHudElement(Game::Text(name));
            }
        for (const auto& c : cases)
        {
            b->levelNumber = c.level;
            EXPECT_EQ(c.state, b->GetLoadLevelGameState()) << c.level;
            if (previousOnHud)
            {
                EXPECT_EQ(c.left, Game::Utf8(b->GetSelectLevelWorld(THudDirections::Left))) << c.level;
                EXPECT_EQ(c.right, Game::Utf8(b->GetSelectLevelWorld(THudDirections::Right))) << c.level;
            }
            else if (c.level <= 500)
            {
                // Levels above 500 are left out of this pass, because the arrow they lead to is a
                // previous one, and those are off the HUD now.
                EXPECT_EQ(c.onlyNext, Game::Utf8(b->GetSelectLevelWorld(THudDirections::Left))) << c.level;
            }
        }
    }
}

// A clear animation on a button without an animated look has nothing to
// wait on: it ends right after it starts and gives input back.
TEST(QZ_HudButtonLoadLevel, AClearWithoutAnAnimatedLookStillGivesInputBack)
{
    LevelPage page(305, true);
    page.scene.world.profile->Profile(0).SetClearedLevelInChallengeMode(302);
    page.scene.world.world->DoClearedLevelInChallengeModeAnimation(302);
    Ref<QZ_HudButtonLoadLevel> b = page.Button(302, false, false);
    page.scene.world.hud->AddHudElement(b->get_gameObject()->get_name());
    ASSERT_TRUE(page.Held());
    // Ten frames of 0.1 s give the button one second, with no sprite whose completion could end
    // the clear. The world's request has to end along with the button's flag, or a button shown
    // later would find it still pending.
    for (int i = 0; i < 10; i++)
        page.scene.Frame(0.1);
    EXPECT_FALSE(b->doClearLevelAnimation);
    EXPECT_FALSE(page.Held());
    EXPECT_FALSE(page.scene.world.world->IsDoingClearedLevelInChallengeModeAnimation());
}

// The reward chain of challenge mode at a fixed frame time: the cleared
// level's button waits for the loading screen to be down long enough, plays
// its clear animation to the sprite kit's completion, waits, moves the menu
// to the fifth page, where the last level's button plays its unlock and gives
// input back. A line per frame whose state changed, and the menu's and the
// reward sound's trace.
TEST(QZ_HudButtonLoadLevel, TheRewardChainOfChallengeMode)
{
    LevelPage page(508, true);
    QZ_Profile& profile = page.scene.world.profile->Profile(0);
    for (int level : {401, 402, 403, 404, 405, 406, 407, 408})
        profile.SetClearedLevelInChallengeMode(level);
    // The profile marks just the levels of the fourth world as cleared. This event, not a count of
    // levels, tells the last button that the others are done.
    profile.SetGameEventHappened(GameEvent::ClearedAllLevelsInChallengeModeExceptLast);
    page.scene.world.world->DoClearedLevelInChallengeModeAnimation(408);
    // The loading screen is opaque for frames 0 to 2 and comes down at frame 3, so the recorded
    // lines also cover the time in which the cleared button has to wait.
    page.scene.world.loading->ForceShow();
    Ref<QZ_HudButtonLoadLevel> cleared = page.Button(408);
    Ref<QZ_HudButtonLoadLevel> last = page.Button(508);
    page.scene.world.TakeTrace();
    page.scene.world.menu->SetGameState(GameState::SelectLevelMenuWorld04);

    std::vector<std::string> lines;
    std::string previous;
    auto state = [&]
    {
        // Writes a word for each flag that is set and nothing for the others. A change in one flag
        // makes the text differ from the frame before, and that is what produces a new line.
        auto look = [&](QZ_HudButtonLoadLevel& b)
        {
            return std::to_string(b.levelNumber) + " " + page.Animation(b) + (page.Overlay(b) ? " dark" : "") +
                   (b.doClearLevelAnimation ? " clear" : "") + (b.clearLevelAnimationStarted ? " started" : "") +
                   (b.doChangeToWorldFiveSelect ? " toWorld5" : "") + (b.doUnlockAnimation ? " unlock" : "") +
                   (b.isTouchable ? "" : " untouchable");
        };
        return "state " + std::to_string(int(page.scene.world.menu->GetGameState())) + " | " + look(*cleared) + " | " +
               look(*last) + (page.Held() ? " | held" : "");
    };
    for (int frame = 0; frame < 60; frame++)
    {
        if (frame == 3)
            page.scene.world.loading->ForceHide();
        page.scene.Frame(0.1);
        // TakeTrace empties the trace, so a line belongs to the frame just run, and it is stored
        // above that frame's state line. The rfind calls at position 0 test for a prefix; other
        // trace lines are dropped to keep the stored text to the menu and the clear sound.
        for (const std::string& line : page.scene.world.TakeTrace())
            if (line.rfind("menu.", 0) == 0 || line.rfind("audio.PlayFx " + std::string(MT::kLevelClearSound), 0) == 0)
                lines.push_back("  " + line);
        const std::string now = state();
        if (now != previous)
            lines.push_back("frame " + std::to_string(frame) + ": " + now);
        previous = now;
    }
    HudTesting::ExpectGolden("level_rewards", lines);
    // Sixty frames of 0.1 s make six seconds, and the chain must be over by then. These checks
    // state the end result apart from the golden lines, so they still hold it when the stored text
    // is replaced.
    EXPECT_FALSE(page.Held());
    EXPECT_EQ(GameState::SelectLevelMenuWorld05, page.scene.world.menu->GetGameState());
    EXPECT_FALSE(page.scene.world.world->HasToDoUnclockLastLevelAnimation());
}

// The buttons of a page start their animations on frames of their own, drawn
// from the menu decor's generator: opening the page, touching and leaving a
// button leave the shared generator (the levels' random scenery) as it was,
// and the frames follow the decor's sequence whatever the shared one holds.
TEST(QZ_HudButtonLoadLevel, OpeningThePageLeavesTheSharedRandomSequenceAlone)
{
    // Builds a new page per call and returns ten frame numbers: the starting frame of nine
    // buttons, then that of the second button after a touch and its release. With 104 reached, 101
    // to 104 are open and 105 to 109 locked, so both looks are covered.
    const auto open = [](uint32_t sharedSeed, uint32_t decorSeed)
    {
        LevelPage page(104);
        std::vector<Ref<QZ_HudButtonLoadLevel>> buttons;
        for (int32_t level = 101; level <= 109; level++)
            buttons.push_back(page.Button(level));
        // Both generators are seeded after the buttons are made, so draws during the set-up cannot
        // shift the sequence. What counts starts with the first AddHudElement.
        const OrvexEngine::RandomState shared = OrvexEngine::MakeRandomStateFromSeed(sharedSeed);
        OrvexEngine::SetRandomState(shared);
        DecorRandom::SetState(OrvexEngine::MakeRandomStateFromSeed(decorSeed));
        std::vector<int32_t> frames;
        for (const Ref<QZ_HudButtonLoadLevel>& b : buttons)
        {
            page.scene.world.hud->AddHudElement(b->get_gameObject()->get_name());
            frames.push_back(b->mAnimatedButton->sprite->GetCurrentFrame());
        }
        buttons[1]->SetTouched(true);
        EXPECT_EQ(MT::kLevelHighlighted, page.Animation(*buttons[1]));
        buttons[1]->SetTouched(false);
        frames.push_back(buttons[1]->mAnimatedButton->sprite->GetCurrentFrame());
        // The state itself is compared, word by word, because drawing a number to compare would
        // step the generator.
        const OrvexEngine::RandomState after = OrvexEngine::GetRandomState();
        EXPECT_TRUE(after.x == shared.x && after.y == shared.y && after.z == shared.z && after.w == shared.w)
            << "the level page stepped the shared generator";
        return frames;
    };
    // The three runs change one seed at a time. With three frames per animation single buttons
    // often agree by chance, so whole sequences are compared; the fixed seeds make the outcome the
    // same on each run.
    const std::vector<int32_t> first = open(5, 11);
    EXPECT_EQ(first, open(77, 11)) << "the frames depend on the shared generator";
    EXPECT_NE(first, open(5, 12)) << "the frames do not come from the decor's generator";
    EXPECT_NE(std::vector<int32_t>(first.size(), first[0]), first) << "the page's buttons animate in step";
}
