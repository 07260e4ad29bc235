/*
 * Builds HUD switches by hand in a fresh test world and checks how their look, text colour,
 * navigation links and stored setting answer to presses. The helpers make a switch with seven
 * distinguishable meshes and run single HUD frames on it by setting its touch flags directly. Each
 * test prepares the world's state first, then puts the switch on the HUD, because that step is
 * where it picks up its setting and its links. After that the tests press, hold, lift, grey or
 * reset the switch and compare the mesh shown, the world's setting and the traced sounds.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameTexts.h"
#include "Game/Hud/MenuTexts.h"
#include "Game/Hud/QZ_HudOnOffToggle.h"
#include "Game/Tests/GameTestWorld.h"
#include "Game/Tests/HudTestContent.h"
#include "Game/World/QZ_ConfigurationManager.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/TextMesh.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Color;
using ScriptRuntime::Ref;
namespace MT = MenuTexts;

namespace HudOnOffToggleTestsDetail
{
// The seven looks of a switch, each its own quad.
struct Looks
{
    // MakeToggle gives each of these its own mesh object, so comparing one with the result of
    // Shown tells exactly which look is on.
    Ref<OrvexEngine::Mesh> touchedOn, normalOn, selectedOn, touchedOff, normalOff, selectedOff, disabled;
};

// Fills looks for the caller and returns the switch without putting it on the HUD. The caller does
// that with AddHudElement once the world holds the state the switch should pick up. T needs the
// mesh fields assigned below.
template <class T>
Ref<T> MakeToggle(GameTesting::GameWorld& world, const std::string& name, Looks& looks)
{
    Ref<OrvexEngine::GameObject> go = world.Make(name, world.hud->get_gameObject());
    HudTestContent::GiveMesh(go, HudTestContent::Quad(name, 30.0f, 10.0f),
                             HudTestContent::FlatMaterial(Color(1, 1, 1, 1)));
    // TextColour finds this child by the same name and reads its renderer, so both the name and
    // the renderer set on the next line are needed.
    Ref<OrvexEngine::TextMesh> text = world.Add<OrvexEngine::TextMesh>(world.Make(GameTexts::kHudTextChild, go));
    text->GetComponent<OrvexEngine::Renderer>()->set_sharedMaterial(HudTestContent::FlatMaterial(Color(1, 1, 1, 1)));
    Ref<OrvexEngine::Mesh>* all[7] = {&looks.touchedOn, &looks.normalOn,    &looks.selectedOn, &looks.touchedOff,
                                      &looks.normalOff, &looks.selectedOff, &looks.disabled};
    // The index follows the table above: touchedOn is 0 with width 30, disabled is 6 with width
    // 36. The names end in Look0 to Look6.
    for (int i = 0; i < 7; i++)
        *all[i] = HudTestContent::Quad(name + "Look" + std::to_string(i), 30.0f + float(i), 10.0f);
    Ref<T> t = world.Add<T>(go);
    t->alignment = HudAlignment::Center;
    t->touchedMeshOn = looks.touchedOn;
    t->normalMeshOn = looks.normalOn;
    t->selectedMeshOn = looks.selectedOn;
    t->touchedMeshOff = looks.touchedOff;
    t->normalMeshOff = looks.normalOff;
    t->selectedMeshOff = looks.selectedOff;
    t->disabledMesh = looks.disabled;
    return t;
}

// A plain button standing for a screen's back button.
Ref<QZ_HudElement> MakeBack(GameTesting::GameWorld& world, const char* name)
{
    Ref<OrvexEngine::GameObject> go = world.Make(name, world.hud->get_gameObject());
    HudTestContent::GiveMesh(go, HudTestContent::Quad(name, 20.0f, 10.0f),
                             HudTestContent::FlatMaterial(Color(1, 1, 1, 1)));
    Ref<QZ_HudButton> b = world.Add<QZ_HudButton>(go);
    b->alignment = HudAlignment::Center;
    // Unlike MakeToggle, this puts the element on the HUD at once, so a back button made before
    // the switches is already there when they look for their neighbours.
    world.hud->AddHudElement(go->get_name());
    return b;
}

// Returns the shared mesh, which is the very object assigned to the switch, so the tests can
// compare by identity.
Ref<OrvexEngine::Mesh> Shown(QZ_HudElement& e)
{
    return e.GetComponent<OrvexEngine::MeshFilter>()->get_sharedMesh();
}

// Works only on elements that have the text child, such as those from MakeToggle; nothing here
// checks for a missing child, and MakeBack adds none.
Color TextColour(QZ_HudElement& e)
{
    return e.get_transform()
        ->FindChild(Game::Text(GameTexts::kHudTextChild))
        ->GetComponent<OrvexEngine::Renderer>()
        ->get_material()
        ->get_color();
}

// One frame of the HUD's touch call with a finger down (press marks the first frame).
void Frame(QZ_HudElement& e, bool down, bool press)
{
    // The effects call is made directly, without the HUD's own touch pass, so all three flags have
    // to be set before it.
    e.my_enabled = true;
    e.isActivated = down;
    e.isPressDown = press;
    e.ApplyHudElementEffects();
    // Cleared so that a later effects call on this element does not take the same press for a new
    // one.
    e.isPressDown = false;
}

// Counts the sounds traced since the last TakeTrace, so a test calls that first to leave out what
// its setup played.
int PressSounds(GameTesting::GameWorld& world)
{
    return int(world.TraceStartingWith("audio.PlayFx").size());
}

// Each switch shows the world's setting when put on the HUD and flips it on
// the press, once however long the finger stays, and not back on release.
TEST(QZ_HudOnOffToggle, APressFlipsTheSettingOnceAndResetShowsTheWorlds)
{
    const struct
    {
        const char* what;
        // Returns the base type, so one loop can drive switches of different classes.
        std::function<Ref<QZ_HudOnOffToggle>(GameTesting::GameWorld&, Looks&)> make;
        std::function<bool(QZ_GameWorldManager&)> read; // null: the base, which keeps nothing
        // Sets the world's value without going through the switch; null wherever read is null.
        std::function<void(QZ_GameWorldManager&, bool)> write;
    } kinds[] = {
        {"base",
         [](GameTesting::GameWorld& w, Looks& l) { return MakeToggle<QZ_HudOnOffToggle>(w, "HudTestToggle", l); },
         nullptr, nullptr},
        {"full screen",
         [](GameTesting::GameWorld& w, Looks& l) { return MakeToggle<QZ_Fullscreen>(w, MT::kQualityElements[5], l); },
         [](QZ_GameWorldManager& g) { return g.GetFullscreen(); },
         [](QZ_GameWorldManager& g, bool on) { g.mFullscreen = on; }},
        {"HD", [](GameTesting::GameWorld& w, Looks& l) { return MakeToggle<QZ_HDSettings>(w, "HudQualityHD", l); },
         [](QZ_GameWorldManager& g) { return g.GetHDTexturesActive(); },
         [](QZ_GameWorldManager& g, bool on) { g.mHDTexturesActivated = on; }},
        {"v-sync",
         [](GameTesting::GameWorld& w, Looks& l)
         { return MakeToggle<QZ_VSyncSettings>(w, MT::kQualityElements[6], l); },
         [](QZ_GameWorldManager& g) { return g.GetVSyncActive(); },
         [](QZ_GameWorldManager& g, bool on) { g.mVSyncActivated = on; }},
        {"painted backgrounds",
         [](GameTesting::GameWorld& w, Looks& l)
         { return MakeToggle<QZ_HudRenderToTexturePaintings>(w, "HudQualityPaintings", l); },
         [](QZ_GameWorldManager& g) { return g.GetRenderToTexturePaintingsActive(); },
         [](QZ_GameWorldManager& g, bool on)
         { on ? g.ActivateRenderToTexturePaintings() : g.DeactivateRenderToTexturePaintings(); }},
    };
    for (const auto& k : kinds)
        for (bool startOn : {false, true})
        {
            // A new world for each kind and start value, so no setting or trace entry carries over
            // from the run before.
            GameTesting::GameWorld world;
            Looks looks;
            Ref<QZ_HudOnOffToggle> t = k.make(world, looks);
            // Has to come before AddHudElement, which is when the switch takes over the world's
            // value.
            if (k.write)
                k.write(*world.world, startOn);
            world.hud->AddHudElement(t->get_gameObject()->get_name());
            // The base switch has no setting to read and starts on, so both of its runs expect the
            // same.
            const bool shownOn = k.read ? startOn : true;
            EXPECT_EQ(shownOn, t->IsOn()) << k.what << " from " << startOn;
            EXPECT_EQ(shownOn ? looks.normalOn : looks.normalOff, Shown(*t)) << k.what;
            world.TakeTrace();

            // Starting from on, for example, the look goes from normalOn to touchedOff on this
            // frame and to normalOff once the finger lifts, and the world's setting reads false.
            Frame(*t, true, true);
            EXPECT_EQ(!shownOn, t->IsOn()) << k.what;
            EXPECT_EQ(shownOn ? looks.touchedOff : looks.touchedOn, Shown(*t)) << k.what << ": the new set, touched";
            // If held frames flipped the switch too, the press and these five would make six flips
            // and leave it where it started, which the check after the release would catch.
            for (int i = 0; i < 5; i++)
                Frame(*t, true, false);
            Frame(*t, false, false);
            EXPECT_EQ(!shownOn, t->IsOn()) << k.what << ": held or lifted, the switch flipped once";
            EXPECT_EQ(shownOn ? looks.normalOff : looks.normalOn, Shown(*t)) << k.what;
            EXPECT_EQ(1, PressSounds(world)) << k.what;
            if (k.read)
            {
                EXPECT_EQ(!startOn, k.read(*world.world)) << k.what << ": the setting follows the switch";
            }

            // Another visit shows the setting as it stands, whatever the switch showed.
            if (k.write)
            {
                // The switch still shows the opposite value at this point, so the checks pass only
                // if Reset reads the setting again.
                k.write(*world.world, startOn);
                t->Reset();
                EXPECT_EQ(startOn, t->IsOn()) << k.what;
                EXPECT_EQ(startOn ? looks.normalOn : looks.normalOff, Shown(*t)) << k.what;
            }
        }
}

// A greyed switch ignores presses and keeps its grey text, also while
// touched or focused; enabling it brings back the look of what it stores.
// The text of an enabled switch keeps its colour while pressed.
TEST(QZ_HudOnOffToggle, ADisabledSwitchIgnoresPressesAndKeepsItsGreyText)
{
    GameTesting::GameWorld world;
    Looks looks;
    Ref<QZ_HudOnOffToggle> t = MakeToggle<QZ_HudOnOffToggle>(world, "HudTestToggle", looks);
    world.hud->AddHudElement(t->get_gameObject()->get_name());
    const Color grey(0.5f, 0.5f, 0.5f, 1.0f);
    EXPECT_EQ(grey, t->textColorDisabled);

    // The switch starts on, so this press stores off. That makes the look after EnableToggle tell
    // a remembered state from the starting one.
    Frame(*t, true, true);
    Frame(*t, false, false);
    ASSERT_FALSE(t->IsOn());
    world.TakeTrace();
    t->DisableToggle();
    EXPECT_EQ(looks.disabled, Shown(*t));
    // A first frame with the press flag, then a held one.
    for (bool press : {true, false})
        Frame(*t, true, press);
    t->SetSelected(true);
    EXPECT_FALSE(t->IsOn()) << "a disabled switch flipped";
    EXPECT_EQ(looks.disabled, Shown(*t));
    EXPECT_EQ(grey, TextColour(*t)) << "the touch recoloured the greyed text";
    EXPECT_EQ(0, PressSounds(world));

    t->EnableToggle();
    // The normal look is expected here, although SetSelected(true) was called while the switch was
    // disabled.
    EXPECT_EQ(looks.normalOff, Shown(*t)) << "enabling forgot the stored off setting";
    EXPECT_EQ(t->textColor, TextColour(*t));
    Frame(*t, true, true);
    EXPECT_TRUE(t->IsOn());
    EXPECT_EQ(t->textColor, TextColour(*t)) << "the pressed text changed colour";
    Frame(*t, false, false);
    t->SetSelected(true);
    EXPECT_EQ(looks.selectedOn, Shown(*t));
}

// The quality switches link to the screen's back button: the main menu's in
// a menu state, the pause menu's otherwise; v-sync links both ways.
TEST(QZ_HudOnOffToggle, TheQualitySwitchesLinkToTheScreensBackButton)
{
    for (GameState state : {GameState::QualityOptions, GameState::PauseQualityOptions})
    {
        GameTesting::GameWorld world;
        world.menu->currentGameState = state;
        const bool menu = state == GameState::QualityOptions;
        Ref<QZ_HudElement> back = MakeBack(world, MT::kQualityBack[menu ? 0 : 1]);
        // The other screen's back button is on the HUD as well, so a switch that ignored the game
        // state could link to the wrong one.
        MakeBack(world, MT::kQualityBack[menu ? 1 : 0]);
        Looks l1, l2, l3;
        Ref<QZ_Fullscreen> full = MakeToggle<QZ_Fullscreen>(world, MT::kQualityElements[5], l1);
        Ref<QZ_VSyncSettings> vsync = MakeToggle<QZ_VSyncSettings>(world, MT::kQualityElements[6], l2);
        Ref<QZ_HDSettings> hd = MakeToggle<QZ_HDSettings>(world, "HudQualityHD", l3);
        for (const Ref<QZ_HudOnOffToggle>& t :
             {Ref<QZ_HudOnOffToggle>(full), Ref<QZ_HudOnOffToggle>(vsync), Ref<QZ_HudOnOffToggle>(hd)})
            world.hud->AddHudElement(t->get_gameObject()->get_name());
        EXPECT_EQ(back, full->mRightHudElement) << int(state);
        EXPECT_EQ(back, hd->mRightHudElement) << int(state);
        EXPECT_EQ(back, vsync->mRightHudElement) << int(state);
        EXPECT_EQ(back, vsync->mDownHudElement) << int(state);
        // The HD switch is put on the HUD after v-sync and must not take over the back button's
        // links.
        EXPECT_EQ(Ref<QZ_HudElement>(vsync), back->mUpHudElement) << int(state);
        EXPECT_EQ(Ref<QZ_HudElement>(vsync), back->mLeftHudElement) << int(state);
    }
}

// Switching the full-screen setting reaches the configuration manager.
TEST(QZ_HudOnOffToggle, FullScreenReachesTheConfiguration)
{
    GameTesting::GameWorld world;
    Looks looks;
    Ref<QZ_Fullscreen> t = MakeToggle<QZ_Fullscreen>(world, MT::kQualityElements[5], looks);
    // The switch shows the world's flag while the checks read the configuration, so both start as
    // true and the first press has to bring the configuration to false.
    world.world->mFullscreen = true;
    QZ_ConfigurationManager::GetInstance().SetFullScreen(true);
    world.hud->AddHudElement(t->get_gameObject()->get_name());
    ASSERT_TRUE(t->IsOn());
    Frame(*t, true, true);
    EXPECT_FALSE(QZ_ConfigurationManager::GetInstance().GetFullscreen());
    // Lifts the finger so that the next frame is a separate press, which switches full screen on
    // again.
    Frame(*t, false, false);
    Frame(*t, true, true);
    EXPECT_TRUE(QZ_ConfigurationManager::GetInstance().GetFullscreen());
}

// The automatic-quality switch greys the three manual switches and has
// navigation skip them, and brings them back; its own press changes only its look.
TEST(QZ_AutoQualitySettings, GreyingTheManualSwitchesReroutesNavigation)
{
    GameTesting::GameWorld world;
    world.menu->currentGameState = GameState::QualityOptions;
    Ref<QZ_HudElement> back = MakeBack(world, MT::kQualityBack[0]);
    // In order: v-sync, HD, paintings, automatic quality.
    Looks l[4];
    Ref<QZ_VSyncSettings> vsync = MakeToggle<QZ_VSyncSettings>(world, MT::kQualityElements[6], l[0]);
    Ref<QZ_HDSettings> hd = MakeToggle<QZ_HDSettings>(world, "HudQualityHD", l[1]);
    Ref<QZ_HudRenderToTexturePaintings> rtt =
        MakeToggle<QZ_HudRenderToTexturePaintings>(world, "HudQualityPaintings", l[2]);
    Ref<QZ_AutoQualitySettings> autoQ = MakeToggle<QZ_AutoQualitySettings>(world, "HudQualityAuto", l[3]);
    for (const char* name : {MT::kQualityElements[6], "HudQualityHD", "HudQualityPaintings", "HudQualityAuto"})
        world.hud->AddHudElement(Game::Text(name));
    EXPECT_EQ(back, autoQ->backToSettingsMainMenu);
    EXPECT_EQ(back, autoQ->mRightHudElement);
    EXPECT_TRUE(autoQ->IsOn());

    // Called directly, since a press on the automatic switch does not grey the others, as the end
    // of this test checks.
    autoQ->DisableElements();
    for (QZ_HudOnOffToggle* t :
         {(QZ_HudOnOffToggle*)vsync.Get(), (QZ_HudOnOffToggle*)hd.Get(), (QZ_HudOnOffToggle*)rtt.Get()})
        EXPECT_TRUE(t->IsDisabled());
    EXPECT_EQ(l[0].disabled, Shown(*vsync));
    // With the manual switches greyed, down from the automatic switch leads straight to the back
    // button, and up or left from there leads back to it.
    EXPECT_EQ(back, autoQ->mDownHudElement);
    EXPECT_EQ(Ref<QZ_HudElement>(autoQ), back->mUpHudElement);
    EXPECT_EQ(Ref<QZ_HudElement>(autoQ), back->mLeftHudElement);
    const bool vsyncBefore = world.world->GetVSyncActive();
    // Frame sets my_enabled to true, so the press does reach the switch and only its greyed state
    // can stop the flip.
    Frame(*vsync, true, true);
    EXPECT_EQ(vsyncBefore, world.world->GetVSyncActive()) << "a greyed switch changed the setting";

    autoQ->EnableElements();
    EXPECT_FALSE(hd->IsDisabled());
    // The links lead through the manual switches again: down from the automatic switch reaches
    // paintings, and up from the back button reaches v-sync.
    EXPECT_EQ(Ref<QZ_HudElement>(rtt), autoQ->mDownHudElement);
    EXPECT_EQ(Ref<QZ_HudElement>(vsync), back->mUpHudElement);
    EXPECT_EQ(Ref<QZ_HudElement>(vsync), back->mLeftHudElement);

    Frame(*autoQ, true, true);
    EXPECT_FALSE(autoQ->IsOn());
    EXPECT_EQ(l[3].touchedOff, Shown(*autoQ));
    EXPECT_FALSE(vsync->IsDisabled()) << "switching the automatic quality greyed the others";
}
} // namespace HudOnOffToggleTestsDetail
