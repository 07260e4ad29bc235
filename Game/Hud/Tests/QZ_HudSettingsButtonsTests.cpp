/*
 * Operates the controls of the settings, language and quality screens in a test world and checks
 * both their look and the manager values behind them. Elements are built with their meshes and
 * children first, configured, and then put on the HUD by name, which is when they take their look
 * from the stored setting. Input is imitated by setting an element's touch flags and calling
 * ApplyHudElementEffects, one call for one read of the finger. Several checks count trace lines,
 * so the trace is emptied between setup and action. The last test changes settings through the
 * controls, saves them, and starts a second world on the same profile folder.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameTexts.h"
#include "Game/Base/QZ_GraphicsSprite.h"
#include "Game/Hud/MenuTexts.h"
#include "Game/Hud/QZ_HudOnOffToggle.h"
#include "Game/Hud/QZ_HudSettingsButtons.h"
#include "Game/Hud/QZ_HudSlidingBar.h"
#include "Game/SpriteKit/PackedSprite.h"
#include "Game/Tests/GameTestWorld.h"
#include "Game/Tests/HudTestContent.h"
#include "Game/Tests/ProfileTestSupport.h"
#include "Game/World/QZ_ConfigurationManager.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Screen.h"
#include "ScriptAPI/TextMesh.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Color;
using ScriptRuntime::Ref;
namespace MT = MenuTexts;
namespace SR = ScriptRuntime;

namespace HudSettingsButtonsTestsDetail
{
// Returns an object that has a mesh but no element component and is not on the HUD yet. Callers
// add the component and any children it needs, then register it by name.
Ref<OrvexEngine::GameObject> MeshObject(GameTesting::GameWorld& world, const std::string& name,
                                        const Ref<OrvexEngine::GameObject>& parent)
{
    Ref<OrvexEngine::GameObject> go = world.Make(name, parent);
    HudTestContent::GiveMesh(go, HudTestContent::Quad(name, 20.0f, 10.0f),
                             HudTestContent::FlatMaterial(Color(1, 1, 1, 1)));
    return go;
}

// A control-mode toggle with its animated picture (the idle and chosen animations).
Ref<QZ_HudButtonSelectControls> MakeControls(GameTesting::GameWorld& world, const char* name, HudMode mode)
{
    Ref<OrvexEngine::GameObject> go = MeshObject(world, name, world.hud->get_gameObject());
    Ref<OrvexEngine::GameObject> picture = MeshObject(world, std::string(name) + "Picture", go);
    Ref<PackedSprite> kit = world.Add<PackedSprite>(picture);
    kit->width = 20.0f;
    kit->height = 10.0f;
    // Position 0 is the idle animation and position 1 the chosen one, matching the index given to
    // each below. Chosen() goes by the name, so the names must be the ones the toggle asks for.
    const char* const names[] = {MT::kControlsIdleAnimation, MT::kControlsChosenAnimation};
    kit->animations = SR::ArrayRef<Ref<UVAnimation>>::New(2);
    for (size_t i = 0; i < 2; i++)
    {
        Ref<UVAnimation> animation = SR::New<UVAnimation>();
        // The constructor is run by hand and before the fields are filled; run later, it could
        // overwrite them with its defaults.
        SR::InvokeDefaultConstructor(animation.Get());
        animation->name = Game::Text(names[i]);
        // An empty array, not null: the tests compare animations by name and need no frames.
        animation->frames = SR::ArrayRef<Ref<OrvexEngine::Sprite>>::New(0);
        animation->index = int32_t(i);
        kit->animations[i] = animation;
    }
    // The sprite component joins the object that already carries the PackedSprite with its
    // animations, and the toggle is added to the parent last, so what it relies on is there.
    world.Add<QZ_GraphicsSprite>(picture);
    Ref<QZ_HudButtonSelectControls> t = world.Add<QZ_HudButtonSelectControls>(go);
    t->hudMode = mode;
    return t;
}

// Reads the look from the name of the sprite's current animation. It dereferences
// spriteOverButton, so it may be called only once the toggle has its sprite.
bool Chosen(QZ_HudButtonSelectControls& t)
{
    return Game::Utf8(t.spriteOverButton->GetCurrentAnimation()) == MT::kControlsChosenAnimation;
}

// One read of a finger: down tells whether it rests on the element, first whether it has just
// landed. A touch is a call with both true, further calls with first false, and one with both
// false. isPressUp is left alone, so lifting the finger this way is not the release that Tap
// imitates.
void Press(QZ_HudElement& e, bool down, bool first)
{
    e.my_enabled = true;
    e.isActivated = down;
    e.isPressDown = first;
    e.ApplyHudElementEffects();
    // Cleared here so that the next read does not count as a second landing.
    e.isPressDown = false;
}

// A released tap: the finger lifted this read.
void Tap(QZ_HudElement& e)
{
    e.my_enabled = true;
    e.isActivated = false;
    // The release shows as isPressUp together with isActivated being false. It is cleared after
    // this one read, so a later call does not act on the same release again.
    e.isPressUp = true;
    e.ApplyHudElementEffects();
    e.isPressUp = false;
}

// Counts the sounds since the trace was last taken, so a caller has to empty it right before the
// action it measures.
int Sounds(GameTesting::GameWorld& world)
{
    return int(world.TraceStartingWith("audio.PlayFx").size());
}

// The three toggles are radio buttons over the HUD manager's mode: a finger
// on another mode's toggle chooses it at once and every toggle shows the
// chosen picture exactly for its mode; the chosen one's toggle changes
// nothing. The press sound plays on the press-down frame only.
TEST(QZ_HudButtonSelectControls, TheThreeTogglesAreRadioButtons)
{
    const HudMode modes[3] = {HudMode::TwoFingers, HudMode::OneFingerLeft, HudMode::OneFingerRight};
    // Covers all nine pairs, including the three where the finger touches the toggle already
    // chosen. A new world for each pair keeps one choice from leaking into the next.
    for (int from = 0; from < 3; from++)
        for (int touched = 0; touched < 3; touched++)
        {
            GameTesting::GameWorld world;
            Ref<QZ_HudButtonSelectControls> t[3];
            for (int i = 0; i < 3; i++)
                t[i] = MakeControls(world, MT::kSettingsControls[i], modes[i]);
            // The mode is stored before the toggles go on the HUD, so their first look has to come
            // from the manager and not from a touch.
            world.hud->SetHudMode(modes[from]);
            for (int i = 0; i < 3; i++)
                world.hud->AddHudElement(Game::Text(MT::kSettingsControls[i]));
            for (int i = 0; i < 3; i++)
            {
                EXPECT_EQ(i == from, Chosen(*t[i])) << from << ": the look follows the stored mode";
                EXPECT_FALSE(t[i]->GetComponent<OrvexEngine::Renderer>()->get_enabled()) << "the own mesh shows";
                EXPECT_FALSE(t[i]->spriteOverButton->pauseSpriteOnPause);
            }
            world.TakeTrace();
            // The finger lands, stays for one more read and lifts. It is down for two reads, yet
            // one sound is expected, which catches a toggle that plays while held.
            Press(*t[touched], true, true);
            Press(*t[touched], true, false);
            Press(*t[touched], false, false);
            EXPECT_EQ(modes[touched], world.hud->GetHudMode()) << from << " -> " << touched;
            for (int i = 0; i < 3; i++)
                EXPECT_EQ(i == touched, Chosen(*t[i])) << from << " -> " << touched << ": toggle " << i;
            EXPECT_EQ(1, Sounds(world)) << from << " -> " << touched;
            // The toggle that was chosen at the start is the one a reset could wrongly restore.
            // Going from 0 to 2, it must stay idle, as the manager now holds the third mode.
            t[from]->Reset();
            EXPECT_EQ(touched == from, Chosen(*t[from])) << "a reset re-derives the look from the mode";
        }
}

// A language button's release selects its language when it is another and
// returns to the screen the language screen came from; elsewhere it stays.
TEST(QZ_HudButtonSelectLanguage, AReleaseSelectsAndReturns)
{
    // The last row is a state that is not a language screen: the language is still selected there,
    // but the menu stays where it is.
    const struct
    {
        GameState state, after;
    } states[] = {
        {GameState::SelectLanguageFirstTime, GameState::MainMenu},
        {GameState::SelectLanguage, GameState::SettingsMenu},
        {GameState::SelectLanguagePause, GameState::PauseSettingsMenu},
        {GameState::SettingsMenu, GameState::SettingsMenu},
    };
    for (const auto& s : states)
        for (Language current : {Language::English, Language::French})
        {
            GameTesting::GameWorld world;
            Ref<QZ_HudButtonSelectLanguage> b = world.Add<QZ_HudButtonSelectLanguage>(
                MeshObject(world, MT::kLanguageButtons[2], world.hud->get_gameObject()));
            b->language = Language::French;
            world.text->SetSelectedLanguage(current);
            world.hud->AddHudElement(Game::Text(MT::kLanguageButtons[2]));
            // The field is written directly instead of through SetGameState, so the test starts in
            // the state without running a transition first.
            world.menu->currentGameState = s.state;
            world.TakeTrace();
            Tap(*b);
            EXPECT_EQ(Language::French, world.text->GetSelectedLanguage());
            // Starting from English, one selection is traced; starting from French, none, although
            // the tap still leads back to the previous screen.
            EXPECT_EQ(current == Language::French ? 0u : 1u, world.TraceStartingWith("text.SetSelectedLanguage").size())
                << "the current language was selected again";
            EXPECT_EQ(s.after, world.menu->GetGameState()) << int(s.state);
        }
}

// The four looks follow touch and focus; a focused button touched and
// released shows normalSelected, an unfocused one normalNotSelected.
TEST(QZ_HudButtonSelectLanguage, LooksFollowTouchAndFocus)
{
    GameTesting::GameWorld world;
    Ref<QZ_HudButtonSelectLanguage> b =
        world.Add<QZ_HudButtonSelectLanguage>(MeshObject(world, MT::kLanguageButtons[0], world.hud->get_gameObject()));
    // Four different quads, one for each combination of touch and focus, so that a mix-up of two
    // looks cannot go unnoticed.
    b->touchedNotSelected = HudTestContent::Quad("TNS", 20, 10);
    b->touchedSelected = HudTestContent::Quad("TS", 20, 10);
    b->normalNotSelected = HudTestContent::Quad("NNS", 20, 10);
    b->normalSelected = HudTestContent::Quad("NS", 20, 10);
    world.hud->AddHudElement(Game::Text(MT::kLanguageButtons[0]));
    auto shown = [&] { return b->GetComponent<OrvexEngine::MeshFilter>()->get_sharedMesh(); };
    EXPECT_EQ(b->normalNotSelected, shown());
    b->SetTouched(true);
    EXPECT_EQ(b->touchedNotSelected, shown());
    b->SetTouched(false);
    EXPECT_EQ(b->normalNotSelected, shown());
    b->SetSelected(true);
    EXPECT_EQ(b->normalSelected, shown());
    b->SetTouched(true);
    EXPECT_EQ(b->touchedSelected, shown());
    // Focus is lost while the finger is still down, then regained before it lifts: each flag has
    // to change the look by itself without resetting the other.
    b->SetSelected(false);
    EXPECT_EQ(b->touchedNotSelected, shown());
    b->SetSelected(true);
    b->SetTouched(false);
    EXPECT_EQ(b->normalSelected, shown());
}

// With the Internet language locked, its button leaves the screen and the
// Russian button leads nowhere to its right; unlocked and untried, the
// button shows its mark, which goes once the language is tried.
TEST(QZ_HudButtonSelectLanguageWithNewContent, TheInternetButtonFollowsTheUnlock)
{
    for (bool unlocked : {false, true})
    {
        GameTesting::GameWorld world;
        // The unlock is settled before the buttons go on the HUD, since that is when the Internet
        // button decides whether it stays.
        world.text->SetHasUnlockedInternetLanguage(unlocked);
        Ref<OrvexEngine::GameObject> go =
            MeshObject(world, MT::kLanguageButtons[MT::kInternetButton], world.hud->get_gameObject());
        MeshObject(world, MT::kNewContentMark, go);
        Ref<QZ_HudButtonSelectLanguageWithNewContent> internet =
            world.Add<QZ_HudButtonSelectLanguageWithNewContent>(go);
        internet->language = Language::Internet;
        Ref<QZ_HudButtonSelectLanguage> russian = world.Add<QZ_HudButtonSelectLanguage>(
            MeshObject(world, MT::kLanguageButtons[7], world.hud->get_gameObject()));
        russian->language = Language::Russian;
        // The link is set by hand beforehand, so finding it empty in the locked case proves that
        // something cleared it.
        russian->mRightHudElement = internet;
        world.hud->AddHudElement(Game::Text(MT::kLanguageButtons[MT::kInternetButton]));
        world.hud->AddHudElement(Game::Text(MT::kLanguageButtons[7]));
        // In the locked case the element is missing although it was added two lines earlier,
        // because it takes itself off again.
        EXPECT_EQ(unlocked, world.hud->HasHudElement(Game::Text(MT::kLanguageButtons[MT::kInternetButton])));
        EXPECT_EQ(unlocked, bool(russian->mRightHudElement));
        auto markOn = [&] { return internet->mNewContent->GetComponent<OrvexEngine::Renderer>()->get_enabled(); };
        // A locked button is not on the HUD and cannot be tapped, so that case ends once its mark
        // is found hidden.
        if (!unlocked)
        {
            EXPECT_FALSE(markOn());
            continue;
        }
        EXPECT_TRUE(markOn());
        // Raises the unviewed flag before the tap, as the last check would otherwise pass without
        // the tap clearing anything.
        world.world->SetUnviewedSettings(SettingsUnviewedElements::HasViewedInternetLanguage);
        world.menu->currentGameState = GameState::SelectLanguage;
        Tap(*internet);
        EXPECT_EQ(Language::Internet, world.text->GetSelectedLanguage());
        EXPECT_TRUE(world.world->EventHappened(GameEvent::TriedInternetLanguage));
        EXPECT_FALSE(markOn());
        EXPECT_FALSE(world.world->UnviewedSettingsHappened(SettingsUnviewedElements::HasViewedInternetLanguage));
    }
}

// The language entry shows the selected language's flag beside it and opens
// the language screen of its menu; the quality entry opens its quality screen.
TEST(QZ_HudSelectLanguageButton, ShowsTheFlagAndOpensTheScreenOfItsMenu)
{
    GameTesting::GameWorld world;
    Ref<QZ_HudSelectLanguageButton> entry =
        world.Add<QZ_HudSelectLanguageButton>(MeshObject(world, MT::kSettings2To6[3], world.hud->get_gameObject()));
    // Pointers to the entry's own fields, so one loop can fill them and another can compare them.
    // The position has to equal the numeric Language value: 2 selects French and expects
    // frenchFlag.
    Ref<OrvexEngine::Mesh>* flags[13] = {
        &entry->englishFlag, &entry->spanishFlag,  &entry->frenchFlag,  &entry->italianFlag, &entry->germanFlag,
        &entry->catalanFlag, &entry->internetFlag, &entry->russianFlag, &entry->polishFlag,  &entry->japaneseFlag,
        &entry->chineseFlag, &entry->koreanFlag,   &entry->galicianFlag}; // by Language value
    for (int i = 0; i < 13; i++)
        *flags[i] = HudTestContent::Quad("Flag" + std::to_string(i), 12, 8);
    world.Add<QZ_HudButton>(MeshObject(world, MT::kLanguageFlag, world.hud->get_gameObject()));
    Ref<QZ_HudQualitySettingsButton> quality =
        world.Add<QZ_HudQualitySettingsButton>(MeshObject(world, MT::kSettings2To6[4], world.hud->get_gameObject()));
    // The loop selects every one of the thirteen languages, the Internet language among them, so
    // that one has to be unlocked first.
    world.text->SetHasUnlockedInternetLanguage(true);
    for (int i = 0; i < 13; i++)
    {
        world.text->SetSelectedLanguage(Language(i));
        // The entry is added and removed in each round because the flag belongs to its stay on the
        // HUD: adding the entry puts the flag there with the current language's mesh, and removing
        // it takes the flag away.
        world.hud->AddHudElement(Game::Text(MT::kSettings2To6[3]));
        Ref<QZ_HudElement> flag = world.hud->GetHudElement(Game::Text(MT::kLanguageFlag));
        // Fatal, because the next line dereferences the flag.
        ASSERT_TRUE(flag) << "the entry put no flag on the HUD";
        EXPECT_EQ(*flags[i], flag->GetComponent<OrvexEngine::MeshFilter>()->get_sharedMesh()) << i;
        world.hud->RemoveHudElement(Game::Text(MT::kSettings2To6[3]));
        EXPECT_FALSE(world.hud->HasHudElement(Game::Text(MT::kLanguageFlag)));
    }
    // A value that is no language has no flag: the result is an empty reference, not some default
    // mesh.
    EXPECT_FALSE(entry->FlagOf(Language::Error));
    world.hud->AddHudElement(Game::Text(MT::kSettings2To6[3]));
    world.hud->AddHudElement(Game::Text(MT::kSettings2To6[4]));
    const struct
    {
        GameState from, language, qualityScreen;
    } cases[] = {
        {GameState::SettingsMenu, GameState::SelectLanguage, GameState::QualityOptions},
        {GameState::PauseSettingsMenu, GameState::SelectLanguagePause, GameState::PauseQualityOptions},
    };
    for (const auto& c : cases)
    {
        world.menu->currentGameState = c.from;
        Tap(*entry);
        EXPECT_EQ(c.language, world.menu->GetGameState());
        // The first tap has moved the menu on, so the starting state is set again before the
        // second entry is tapped.
        world.menu->currentGameState = c.from;
        Tap(*quality);
        EXPECT_EQ(c.qualityScreen, world.menu->GetGameState());
    }
}

// The arrows step over the list with wrap-around both ways; the label reads
// "width x height" and nothing outside the list.
TEST(QZ_HudScreenResolutionButton, StepsWrapBothWaysAndTheLabelNamesTheChoice)
{
    // With three entries, stepping back from 0 gives 2 and stepping on from 2 gives 0. A single
    // entry leads to itself. An empty list gives 0 both ways, where plain wrap-around would divide
    // by zero.
    const struct
    {
        int32_t i, n;
        bool backwards;
        int32_t expected;
    } steps[] = {
        {0, 3, true, 2}, {2, 3, false, 0}, {1, 3, true, 0}, {1, 3, false, 2},
        {0, 1, true, 0}, {0, 1, false, 0}, {0, 0, true, 0}, {0, 0, false, 0},
    };
    for (const auto& s : steps)
        EXPECT_EQ(s.expected, QZ_HudScreenResolutionButton::StepIndex(s.i, s.n, s.backwards))
            << s.i << " of " << s.n << (s.backwards ? " back" : " on");

    // The third number of an entry does not appear in the label. Index 2 is the first one past
    // this list of two, and like -1 it has to give an empty text.
    auto list = SR::ArrayRef<OrvexEngine::Resolution>::New(2);
    list[0] = OrvexEngine::Resolution{800, 600, 60};
    list[1] = OrvexEngine::Resolution{1920, 1080, 60};
    EXPECT_EQ("800 x 600", QZ_HudScreenResolutionApply::LabelOf(list, 0));
    EXPECT_EQ("1920 x 1080", QZ_HudScreenResolutionApply::LabelOf(list, 1));
    EXPECT_EQ("", QZ_HudScreenResolutionApply::LabelOf(list, 2));
    EXPECT_EQ("", QZ_HudScreenResolutionApply::LabelOf(list, -1));
    EXPECT_EQ("", QZ_HudScreenResolutionApply::LabelOf(SR::ArrayRef<OrvexEngine::Resolution>::New(0), 0));
}

// A screen that lists no modes: the arrows and the apply button show no
// resolution and change nothing, and nothing reads past the list.
TEST(QZ_HudScreenResolutionApply, AnEmptyListShowsNothingAndAppliesNothing)
{
    GameTesting::GameWorld world;
    // The configuration manager is a singleton that can outlive a test's world, so an instance
    // left by an earlier test is dropped before its index is checked at the end.
    QZ_ConfigurationManager::DestroyInstance();
    // The test is meaningful only with an empty list, so it stops here if the screen reports
    // modes.
    ASSERT_EQ(0u, QZ_HudScreenResolutionApply::Resolutions().Length()) << "this test needs a screen without modes";
    world.menu->currentGameState = GameState::QualityOptions;
    Ref<OrvexEngine::GameObject> labelObject = MeshObject(world, MT::kQualityElements[1], world.hud->get_gameObject());
    Ref<OrvexEngine::TextMesh> text =
        world.Add<OrvexEngine::TextMesh>(world.Make(GameTexts::kHudTextChild, labelObject));
    text->GetComponent<OrvexEngine::Renderer>()->set_sharedMaterial(HudTestContent::FlatMaterial(Color(1, 1, 1, 1)));
    Ref<QZ_HudButtonWithText> label = world.Add<QZ_HudButtonWithText>(labelObject);
    // The label's text comes from the resolution code, not from a text pack, and so must not be
    // loaded.
    label->doNotLoadText = true;
    Ref<QZ_HudScreenResolutionApply> apply =
        world.Add<QZ_HudScreenResolutionApply>(MeshObject(world, MT::kQualityElements[9], world.hud->get_gameObject()));
    Ref<QZ_HudScreenResolutionButton> left = world.Add<QZ_HudScreenResolutionButton>(
        MeshObject(world, MT::kQualityElements[2], world.hud->get_gameObject()));
    // The same class serves both arrows; this flag makes it the one that steps back, and the right
    // arrow keeps the default.
    left->Left = true;
    Ref<QZ_HudScreenResolutionButton> right = world.Add<QZ_HudScreenResolutionButton>(
        MeshObject(world, MT::kQualityElements[3], world.hud->get_gameObject()));
    Ref<QZ_HudElement> back =
        world.Add<QZ_HudButton>(MeshObject(world, MT::kQualityBack[0], world.hud->get_gameObject()));
    for (int i : {1, 9, 2, 3})
        world.hud->AddHudElement(Game::Text(MT::kQualityElements[i]));
    world.hud->AddHudElement(Game::Text(MT::kQualityBack[0]));
    // A marker text: if the arrows did nothing to the label it would still read "before", so the
    // empty text found later shows that they wrote it.
    label->SetText(Game::Text("before"));
    world.TakeTrace();
    Tap(*left);
    Tap(*right);
    EXPECT_EQ(0, apply->GetCurrentIndexResolution());
    EXPECT_EQ("", Game::Utf8(text->get_text())) << "the label names a resolution the screen lacks";
    Tap(*apply);
    // Even without a resolution to apply, the button still links its neighbour, the back button of
    // this screen.
    EXPECT_EQ(back, apply->mRightAuxHudElement);
    EXPECT_TRUE(world.TraceStartingWith("hud.UpdateResolution").empty()) << "a resolution was applied";
    EXPECT_EQ(0, QZ_ConfigurationManager::GetInstance().GetCurrentIndexResolution());
}
// The settings changed through the screens' controls, v-sync among them,
// are saved with the profile and come back when the game starts again.
TEST(QZ_SettingsRoundTrip, ChangedSettingsComeBackAfterARestart)
{
    // The folder is declared outside the block because it has to outlive the first run: the second
    // Start reads what the first one saved there.
    ProfileTesting::ProfileFolder folder;
    {
        GameTesting::GameWorld& world = folder.Start();
        world.profile->CreateProfile(Game::Text("Ana"), 0);
        world.profile->SetSelectedProfile(0, false);
        // The starting values differ from the ones chosen later: two fingers becomes one finger
        // right, English becomes French, and v-sync goes from off to on. A setting that fell back
        // to its start would therefore be noticed.
        world.hud->SetHudMode(HudMode::TwoFingers);
        world.text->SetSelectedLanguage(Language::English);

        Ref<OrvexEngine::GameObject> barObject = MeshObject(world, MT::kSettings2To6[0], world.hud->get_gameObject());
        // The bar needs its knob as a child before the component is added, as it moves that child
        // with the value.
        MeshObject(world, MT::kSlidingBarKnob, barObject);
        Ref<QZ_HudSlidingBarMusic> music = world.Add<QZ_HudSlidingBarMusic>(barObject);
        Ref<QZ_HudButtonSelectControls> controls[3];
        const HudMode modes[3] = {HudMode::TwoFingers, HudMode::OneFingerLeft, HudMode::OneFingerRight};
        for (int i = 0; i < 3; i++)
            controls[i] = MakeControls(world, MT::kSettingsControls[i], modes[i]);
        Ref<QZ_HudButtonSelectLanguage> french = world.Add<QZ_HudButtonSelectLanguage>(
            MeshObject(world, MT::kLanguageButtons[2], world.hud->get_gameObject()));
        french->language = Language::French;
        Ref<OrvexEngine::GameObject> vsyncObject =
            MeshObject(world, MT::kQualityElements[6], world.hud->get_gameObject());
        world.Add<OrvexEngine::TextMesh>(world.Make(GameTexts::kHudTextChild, vsyncObject))
            ->GetComponent<OrvexEngine::Renderer>()
            ->set_sharedMaterial(HudTestContent::FlatMaterial(Color(1, 1, 1, 1)));
        Ref<QZ_VSyncSettings> vsync = world.Add<QZ_VSyncSettings>(vsyncObject);
        for (const char* name : {MT::kSettings2To6[0], MT::kSettingsControls[0], MT::kSettingsControls[1],
                                 MT::kSettingsControls[2], MT::kLanguageButtons[2], MT::kQualityElements[6]})
            world.hud->AddHudElement(Game::Text(name));
        ASSERT_FALSE(world.world->GetVSyncActive());

        music->my_enabled = music->isActivated = true;
        // With the bar's dead zone of 0.2 at each end, a touch at 0.35 gives (0.35 - 0.2) / 0.6 =
        // 0.25, the volume expected before and after the restart.
        music->relativeClickPosition = OrvexEngine::Vector2(0.35f, 0.5f);
        music->ApplyHudElementEffects();
        music->isActivated = false;
        Press(*controls[2], true, true);
        Press(*controls[2], false, false);
        // The language button leaves the screen only from a language state, so the menu is put
        // into one before the tap.
        world.menu->currentGameState = GameState::SelectLanguage;
        Tap(*french);
        Press(*vsync, true, true);
        Press(*vsync, false, false);
        // These checks are fatal and come before the save, so a failure after the restart points
        // to saving or loading and not to the controls.
        ASSERT_FLOAT_EQ(0.25f, world.audio->GetSongVolume());
        ASSERT_EQ(HudMode::OneFingerRight, world.hud->GetHudMode());
        ASSERT_EQ(Language::French, world.text->GetSelectedLanguage());
        ASSERT_TRUE(world.world->GetVSyncActive());
        // Saving is completed inside the block, before the second Start loads the same folder.
        world.profile->SaveGame();
        world.profile->SaveIfNeeded();
    }
    // The second start on the folder. Nothing is set or selected by hand from here on, so the
    // profile and its values have to come from what was saved.
    GameTesting::GameWorld& world = folder.Start();
    EXPECT_EQ(0, world.profile->GetSelectedProfileNumber());
    EXPECT_EQ("Ana", Game::Utf8(world.profile->GetProfileName(0)));
    EXPECT_FLOAT_EQ(0.25f, world.audio->GetSongVolume());
    EXPECT_EQ(HudMode::OneFingerRight, world.hud->GetHudMode());
    EXPECT_EQ(Language::French, world.text->GetSelectedLanguage());
    EXPECT_TRUE(world.world->GetVSyncActive());
    EXPECT_EQ(0, OrvexEngine::QualitySettings::GetQualityLevel()) << "the level of HD textures with v-sync";
}
} // namespace HudSettingsButtonsTestsDetail
