#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Base/GameLookup.h"
#include "Game/Base/QZ_GraphicsSprite.h"
#include "Game/Hud/MenuTexts.h"
#include "Game/Hud/QZ_HudBackgroundTexture.h"
#include "Game/Hud/QZ_HudButtonChallengeMode.h"
#include "Game/SpriteKit/PackedSprite.h"
#include "Game/Tests/GameTestWorld.h"
#include "Game/Tests/HudTestContent.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Color;
using ScriptRuntime::Ref;
namespace MT = MenuTexts;
namespace SR = ScriptRuntime;

namespace HudButtonChallengeModeTestsDetail
{
Ref<OrvexEngine::GameObject> MeshObject(GameTesting::GameWorld& world, const std::string& name,
                                        const Ref<OrvexEngine::GameObject>& parent, float w = 20.0f, float h = 10.0f)
{
    Ref<OrvexEngine::GameObject> go = world.Make(name, parent);
    HudTestContent::GiveMesh(go, HudTestContent::Quad(name, w, h), HudTestContent::FlatMaterial(Color(1, 1, 1, 1)));
    return go;
}

// The level page's switch with its animated child and overlay, and the
// challenge background, over a selected profile.
struct ChallengePage
{
    explicit ChallengePage(bool unlocked, bool autoDone = false, bool backgroundOnHud = true)
    {
        world.profile->Profile(0).isEmpty = false;
        world.profile->Profile(0).name = Game::Text("Ana");
        world.profile->SetSelectedProfile(0, false);
        if (unlocked)
            world.profile->SetGameEventHappened(GameEvent::UnlockedChallengeMode);
        if (autoDone)
            world.world->SetGameEventHappened(GameEvent::AutoActivateChallengeModeAnimationDone);
        Ref<OrvexEngine::GameObject> bg = MeshObject(world, MT::kChallengeBackground, world.hud->get_gameObject());
        background = world.Add<QZ_HudBackgroundTexture>(bg);
        background->transitionSpeed = 2.0f;
        if (backgroundOnHud)
            world.hud->AddHudElement(Game::Text(MT::kChallengeBackground));
        else
            background->Initialize();
        Ref<OrvexEngine::GameObject> go = MeshObject(world, MT::kChallengeMode, world.hud->get_gameObject());
        Ref<OrvexEngine::GameObject> anim = MeshObject(world, MT::kChallengeAnimationsChild, go);
        Ref<PackedSprite> kit = world.Add<PackedSprite>(anim);
        kit->width = 20.0f;
        kit->height = 10.0f;
        const char* const names[] = {MT::kChallengeIdle, MT::kChallengeSelected};
        kit->animations = SR::ArrayRef<Ref<UVAnimation>>::New(2);
        for (size_t i = 0; i < 2; i++)
        {
            Ref<UVAnimation> animation = SR::New<UVAnimation>();
            SR::InvokeDefaultConstructor(animation.Get());
            animation->name = Game::Text(names[i]);
            animation->frames = SR::ArrayRef<Ref<OrvexEngine::Sprite>>::New(0);
            animation->index = int32_t(i);
            kit->animations[i] = animation;
        }
        world.Add<QZ_GraphicsSprite>(anim)->Initialize();
        world.Add<QZ_HudButtonChallengeAnimations>(anim)->Initialize();
        MeshObject(world, MT::kMagentaDarkChild, go);
        button = world.Add<QZ_HudButtonChallengeMode>(go);
    }
    void Show() { world.hud->AddHudElement(Game::Text(MT::kChallengeMode)); }
    bool OnHud() { return world.hud->HasHudElement(Game::Text(MT::kChallengeMode)); }
    bool OverlayOn()
    {
        return button->get_transform()
            ->Find(Game::Text(MT::kMagentaDarkChild))
            ->GetComponent<OrvexEngine::Renderer>()
            ->get_enabled();
    }
    // One frame of dt: the switch's update, then the background's fade.
    void Frame(double dt)
    {
        clock.Frame(dt);
        button->Update();
        background->LateUpdate();
    }
    bool Blocked() { return world.hud->blockHud; }

    GameTesting::TestClock clock;
    GameTesting::GameWorld world;
    Ref<QZ_HudBackgroundTexture> background;
    Ref<QZ_HudButtonChallengeMode> button;
};

// The switch is there only for profiles that unlocked challenge mode (or
// carry the unlock-all name); without it, its first reset takes it off the
// page and hides the challenge background at once.
TEST(QZ_HudButtonChallengeMode, OnlyProfilesThatUnlockedItSeeTheSwitch)
{
    const struct
    {
        const char* what;
        bool unlocked, unlockAllName;
        bool present;
    } cases[] = {
        {"locked", false, false, false},
        {"unlocked", true, false, true},
        {"unlock-all name", false, true, true},
    };
    for (const auto& c : cases)
    {
        ChallengePage page(c.unlocked, true);
        if (c.unlockAllName)
        {
            page.world.world->allowCheats = true;
            page.world.profile->unlockAllLevelsCode = Game::Text("Ana");
        }
        page.world.world->SetChallengeModeActivated(true);
        page.background->ForceShow();
        page.Show();
        EXPECT_EQ(c.present, page.OnHud()) << c.what;
        EXPECT_EQ(!c.present, page.background->IsHidden()) << c.what;
        EXPECT_FALSE(page.Blocked()) << c.what << ": the automatic switch-on is done already";
    }
}

// The automatic switch-on waits for 2 s of frames shorter than the guard
// with the HUD blocked: a long frame (a scene load) does not eat the wait,
// and a run of long frames raises the guard by 0.1 s every 21 of them. Once
// the background is opaque the HUD is free again and the world records it.
TEST(QZ_HudButtonChallengeMode, TheAutomaticSwitchOnWaitsForShortFrames)
{
    const struct
    {
        const char* what;
        std::vector<std::pair<int, double>> frames; // (count, dt) before the wait should end
        float leftAfter;                            // seconds of the wait still to run
    } cases[] = {
        {"32 short frames", {{32, 0.0625}}, 0.0f},
        {"a 5 s frame in the middle", {{16, 0.0625}, {1, 5.0}, {15, 0.0625}}, 0.0625f},
        {"21 long frames raise the guard", {{21, 0.15}}, 2.0f},
        {"the 22nd counts", {{22, 0.15}}, 1.85f},
    };
    for (const auto& c : cases)
    {
        ChallengePage page(true);
        page.background->ForceHide();
        page.Show();
        ASSERT_TRUE(page.button->autoChangeToChallengeMode) << c.what;
        EXPECT_TRUE(page.Blocked());
        EXPECT_FALSE(page.world.input->inputEnabled);
        for (const auto& [count, dt] : c.frames)
            for (int i = 0; i < count; i++)
                page.Frame(dt);
        EXPECT_NEAR(c.leftAfter, page.button->currentTimeToSkip, 1e-4f) << c.what;
        EXPECT_FALSE(page.world.world->IsChallengeModeActivated()) << c.what << ": switched on before the wait ended";
        EXPECT_TRUE(page.Blocked()) << c.what;
    }

    ChallengePage page(true);
    page.background->ForceHide();
    page.Show();
    for (int i = 0; i < 32; i++)
        page.Frame(0.0625);
    page.world.TakeTrace();
    page.Frame(0.0625);
    EXPECT_TRUE(page.world.world->IsChallengeModeActivated());
    EXPECT_TRUE(page.world.menu->activateUpdateChallengeModeLevels);
    EXPECT_EQ(1u, page.world.TraceStartingWith("audio.PlayFx").size()) << "the switch-on plays the press sound once";
    EXPECT_TRUE(page.Blocked()) << "the HUD came free before the background was opaque";
    for (int i = 0; i < 20 && !page.background->IsOpaque(); i++)
        page.Frame(0.0625);
    ASSERT_TRUE(page.background->IsOpaque());
    page.Frame(0.0625);
    EXPECT_FALSE(page.Blocked());
    EXPECT_TRUE(page.world.input->inputEnabled);
    EXPECT_TRUE(page.world.world->EventHappened(GameEvent::AutoActivateChallengeModeAnimationDone));
    EXPECT_FALSE(page.button->autoChangeToChallengeMode);
}

// A level page whose challenge background is not on the HUD yet (the menu
// puts none there): switching on puts it there, so it fades in and is drawn,
// and the automatic switch-on ends instead of keeping the HUD blocked.
TEST(QZ_HudButtonChallengeMode, SwitchingOnPutsTheBackgroundOnTheHud)
{
    for (bool automatic : {true, false})
    {
        ChallengePage page(true, !automatic, false);
        ASSERT_FALSE(page.background->isAddedToHudManager);
        page.Show();
        EXPECT_FALSE(page.background->isAddedToHudManager) << "off, the background stays off the HUD";
        if (!automatic)
        {
            page.button->my_enabled = true;
            page.button->isPressUp = true;
            page.button->ApplyHudElementEffects();
        }
        for (int i = 0; i < 60 && page.Blocked() == automatic; i++)
            page.Frame(0.0625);
        EXPECT_TRUE(page.world.world->IsChallengeModeActivated()) << automatic;
        EXPECT_TRUE(page.world.hud->HasHudElement(Game::Text(MT::kChallengeBackground))) << automatic;
        EXPECT_FALSE(page.Blocked()) << automatic;
    }
}

// A tap flips challenge mode, asks the level buttons to refresh and fades
// the background; its alpha is what the switch reports, and the overlay
// shows exactly while challenge mode is off, focused or not.
TEST(QZ_HudButtonChallengeMode, ATapFlipsTheModeAndFadesTheBackground)
{
    ChallengePage page(true, true);
    page.background->ForceHide();
    page.Show();
    EXPECT_EQ(Game::Utf8(page.button->mChallengeAnimations->mAnimationToPlay), MT::kChallengeIdle);
    for (bool focused : {false, true})
    {
        if (focused)
            page.button->OnFocus();
        page.button->SetChallengeAnimation(focused);
        EXPECT_TRUE(page.OverlayOn()) << "focused " << focused;
    }
    EXPECT_EQ(Game::Utf8(page.button->mChallengeAnimations->mAnimationToPlay), MT::kChallengeSelected);
    page.button->my_enabled = true;
    page.button->isPressUp = true;
    page.button->ApplyHudElementEffects();
    page.button->isPressUp = false;
    EXPECT_TRUE(page.world.world->IsChallengeModeActivated());
    EXPECT_TRUE(page.world.menu->activateUpdateChallengeModeLevels);
    EXPECT_FALSE(page.OverlayOn());
    EXPECT_EQ(0.0f, page.button->GetCurrentChallengeModeAlpha());
    page.Frame(0.0625);
    EXPECT_NEAR(0.125f, page.button->GetCurrentChallengeModeAlpha(), 1e-4f) << "the alpha follows the fade in";

    page.background->ForceShow();
    page.button->isPressUp = true;
    page.button->ApplyHudElementEffects();
    page.button->isPressUp = false;
    EXPECT_FALSE(page.world.world->IsChallengeModeActivated());
    EXPECT_TRUE(page.OverlayOn());
    page.Frame(0.0625);
    EXPECT_NEAR(0.875f, page.button->GetCurrentChallengeModeAlpha(), 1e-4f) << "the alpha follows the fade out";
}
} // namespace HudButtonChallengeModeTestsDetail
