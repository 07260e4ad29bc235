/*
 * Drives the HUD's new-content buttons and player labels through a fake game world and checks what
 * a player would see or trigger. Template helpers hang an object with its child objects under the
 * world's HUD and attach the class under test; two small world structs fill the profile first. A
 * test then sets the element's fields, usually puts it on the HUD by object name, taps or updates
 * it, and reads back its flags, colours, text, positions or the world's trace. Profile, language
 * and button type are set before the element goes on the HUD, because that is when marks and locks
 * are decided.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameTexts.h"
#include "Game/Hud/MenuTexts.h"
#include "Game/Hud/QZ_HudMenuContentButtons.h"
#include "Game/Hud/QZ_HudPlayerLabels.h"
#include "Game/Tests/GameTestWorld.h"
#include "Game/Tests/HudTestContent.h"
#include "Game/World/QZ_Profile.h"
#include "ScriptAPI/Application.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/TextMesh.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Color;
using ScriptRuntime::Ref;
namespace MT = MenuTexts;

namespace HudMenuContentButtonsTestsDetail
{
// A button of the class with a mesh, a text child and a new-content mark
// whose renderer starts as `markOn`; a selected profile with a name.
template <class T>
Ref<T> MakeContentButton(GameTesting::GameWorld& world, const std::string& name, bool markOn = false)
{
    Ref<OrvexEngine::GameObject> go = world.Make(name, world.hud->get_gameObject());
    HudTestContent::GiveMesh(go, HudTestContent::Quad(name, 20.0f, 10.0f),
                             HudTestContent::FlatMaterial(Color(1, 1, 1, 1)));
    // The child carries the name the tests later pass to FindChild to reach the label's renderer,
    // so both places must keep using the same constant.
    Ref<OrvexEngine::TextMesh> text = world.Add<OrvexEngine::TextMesh>(world.Make(GameTexts::kHudTextChild, go));
    text->GetComponent<OrvexEngine::Renderer>()->set_sharedMaterial(HudTestContent::FlatMaterial(Color(1, 1, 1, 1)));
    Ref<OrvexEngine::GameObject> mark = world.Make(MT::kNewContentMark, go);
    HudTestContent::GiveMesh(mark, HudTestContent::Quad(name + "Mark", 4.0f, 4.0f),
                             HudTestContent::FlatMaterial(Color(1, 0, 0, 1)));
    // Setting the renderer's starting state lets a test begin with the mark opposite to the result
    // it expects, which proves that the button wrote it.
    ScriptRuntime::As<OrvexEngine::Renderer>(mark->get_renderer())->set_enabled(markOn);
    // The component goes on last, once the mesh, the text child and the mark exist, so anything it
    // looks up on its object from here on can be found.
    Ref<T> b = world.Add<T>(go);
    b->alignment = HudAlignment::Center;
    return b;
}

// Reads the mark renderer's enabled flag, not whether the object is active. There is no null
// check, so the element must have a mark child, as those from MakeContentButton do.
bool MarkOn(QZ_HudElement& b)
{
    Ref<OrvexEngine::Transform> mark = b.get_transform()->FindChild(Game::Text(MT::kNewContentMark));
    return ScriptRuntime::As<OrvexEngine::Renderer>(mark->get_gameObject()->get_renderer())->get_enabled();
}

// A world with slot 0 filled and selected. The world member is constructed before the constructor
// body runs, so the body can already use its profile. No minigame is unlocked here, which is why a
// MINIGAME button starts out blocked unless a test unlocks one.
struct ContentWorld
{
    ContentWorld()
    {
        world.profile->Profile(0).isEmpty = false;
        world.profile->Profile(0).name = Game::Text("Ana");
        world.profile->Profile(0).level = 305;
        world.profile->SetSelectedProfile(0, false);
    }
    // Hands out the slot by reference, so a case's setup edits the profile the buttons will read
    // and not a copy.
    QZ_Profile& Profile() { return world.profile->Profile(0); }
    GameTesting::GameWorld world;
};
} // namespace HudMenuContentButtonsTestsDetail
using namespace HudMenuContentButtonsTestsDetail;

// The mark and the lock each button decides when it goes on the HUD, from
// the profile as it stands; a blocked mesh button disappears on its first
// touch call and a type outside the two leaves the scene's mark alone.
TEST(QZ_HudMenuButtonWithNewContent, MarksAndLocksFollowTheProfile)
{
    // Gallery picks a different button class; the other three share one class and differ only in
    // the value given to its Button field.
    enum Kind
    {
        Settings,
        Minigames,
        OtherType,
        Gallery
    };
    const struct
    {
        const char* what;
        Kind kind;
        std::function<void(QZ_Profile&)> setup;
        // Each row starts the mark opposite to the expected result, except "another type", which
        // starts and ends on because that type must not touch the mark when it goes on the HUD.
        bool markBefore; // as the scene left it
        bool mark, blocked;
    } cases[] = {
        {"settings, Internet language new", Settings,
         [](QZ_Profile& p) { p.SetGameEventHappened(GameEvent::UnlockedInternetLanguage); }, false, true, false},
        {"settings, Internet language tried", Settings,
         [](QZ_Profile& p)
         {
             p.SetGameEventHappened(GameEvent::UnlockedInternetLanguage);
             // Having tried the language outweighs having unlocked it: both events are set, and
             // the mark that began on must go off.
             p.SetGameEventHappened(GameEvent::TriedInternetLanguage);
         },
         true, false, false},
        {"minigames, none unlocked", Minigames, [](QZ_Profile&) {}, true, false, true},
        {"minigames, one new", Minigames,
         [](QZ_Profile& p)
         {
             // Two separate facts are set: the unlock lifts the lock and the unviewed event turns
             // the mark on. The "all seen" row sets only the unlock and so expects a touchable
             // button with no mark.
             p.SetUnlockedMinigameHappened(UnlockedMinigames::HasUnlockedMinigame1);
             p.SetUnviewedMinigame(ExtrasUnviewedMinigameEvents::HasUnViewedMinigame1);
         },
         false, true, false},
        {"minigames, all seen", Minigames,
         [](QZ_Profile& p) { p.SetUnlockedMinigameHappened(UnlockedMinigames::HasUnlockedMinigame1); }, true, false,
         false},
        {"another type", OtherType, [](QZ_Profile&) {}, true, true, false},
        {"gallery, nothing unlocked", Gallery,
         [](QZ_Profile& p)
         {
             // The level reached may have unlocked pictures already.
             for (int32_t i = 0; i < 256; i++)
                 p.RemoveUnlockedArtGalleryHappened(UnlockedArtGallery(i));
         },
         true, false, true},
        {"gallery, a new picture", Gallery,
         [](QZ_Profile& p)
         {
             p.SetUnlockedArtGalleryHappened(UnlockedArtGallery::HasUnlockedPage0Image00);
             p.SetUnviewedArtGallery(ExtrasUnviewedArtGalleryEvents::HasUnViewedPage0Image00);
         },
         false, true, false},
    };
    for (const auto& c : cases)
    {
        // A new world for each row keeps one row's events and unlocks from reaching the next.
        ContentWorld w;
        c.setup(w.Profile());
        // Held through the base class so that both button classes go through the same checks
        // below.
        Ref<QZ_HudButton> b;
        if (c.kind == Gallery)
            b = MakeContentButton<QZ_HudMenuButtonLoadLevelWithNewContent>(w.world, "HudTestGallery", c.markBefore);
        else
        {
            Ref<QZ_HudMenuButtonWithNewContent> m =
                MakeContentButton<QZ_HudMenuButtonWithNewContent>(w.world, "HudTestContent", c.markBefore);
            // Must be set before AddHudElement, which is where the type decides between mark and
            // lock. OtherType falls through to 7, a value outside the two handled types.
            m->Button = c.kind == Settings    ? ButtonType::SETTINGS
                        : c.kind == Minigames ? ButtonType::MINIGAME
                                              : ButtonType(7);
            b = m;
        }
        w.world.hud->AddHudElement(b->get_gameObject()->get_name());
        EXPECT_EQ(c.mark, MarkOn(*b)) << c.what;
        EXPECT_EQ(!c.blocked, b->isTouchable) << c.what;
        b->ApplyHudElementEffects(); // the HUD's touch call of a frame
        // Checked in both directions: an open button must still be on show after the same call.
        EXPECT_EQ(c.blocked, b->hidden) << c.what << ": a blocked button disappears on its first frame";
        w.world.hud->RemoveHudElement(b->get_gameObject()->get_name());
        // Leaving the HUD switches the mark off for each row, including "another type", whose mark
        // was still on until then.
        EXPECT_FALSE(MarkOn(*b)) << c.what;
    }
}

// The text form of a locked minigames entry turns the blocked colour once
// and stays untouchable; its mark sits where the selected language puts it.
TEST(QZ_HudMenuButtonOnlyTextWithNewContent, ABlockedTextTurnsGreyAndTheMarkFollowsTheLanguage)
{
    ContentWorld w;
    Ref<QZ_HudMenuButtonOnlyTextWithNewContent> b =
        MakeContentButton<QZ_HudMenuButtonOnlyTextWithNewContent>(w.world, "HudTestMinigames");
    b->Button = ButtonType::MINIGAME;
    b->newContentDisplacementEnglish = 11.0f;
    b->newContentDisplacementKorean = -4.0f;
    // The language is chosen before the button goes on the HUD, so the mark is placed with the
    // Korean displacement of -4 and not the English 11.
    w.world.text->SetSelectedLanguage(Language::Korean);
    w.world.hud->AddHudElement(b->get_gameObject()->get_name());
    EXPECT_TRUE(b->mBlocked);
    EXPECT_FALSE(b->isTouchable);
    // The grey is checked only after this touch call. The plate form further down is expected to
    // be grey as soon as it is on the HUD.
    b->SetTouched(true);
    EXPECT_TRUE(b->mHasBlocked);
    Ref<OrvexEngine::Renderer> text =
        b->get_transform()->FindChild(Game::Text(GameTexts::kHudTextChild))->GetComponent<OrvexEngine::Renderer>();
    EXPECT_EQ(b->BlockedColor, text->get_material()->get_color());
    // The check above ties the text to the field; this one pins the field's default, since the
    // test does not assign BlockedColor.
    EXPECT_EQ(Color(0.22f, 0.22f, 0.22f, 1.0f), b->BlockedColor);
    const OrvexEngine::Vector3 at = b->get_transform()->FindChild(Game::Text(MT::kNewContentMark))->get_localPosition();
    EXPECT_EQ(-4.0f, at.x);
    EXPECT_EQ(0.0f, at.y);

    // Expected mark offsets by language. English and Error both give the 11 set below, so Error
    // falls back to the English figure. The -57 for Galician is set nowhere in the test and comes
    // from the class itself. Russian is the one row with no vertical offset.
    const struct
    {
        Language language;
        float x, y;
    } places[] = {{Language::English, 11.0f, 3.0f},
                  {Language::Error, 11.0f, 3.0f},
                  {Language::Galician, -57.0f, 3.0f},
                  {Language::Chinese, 0.0f, 3.0f},
                  {Language::Russian, 0.0f, 0.0f}};
    Ref<QZ_HudMenuButtonOnlyTextLoadArtGalleryWithNewContent> gallery =
        MakeContentButton<QZ_HudMenuButtonOnlyTextLoadArtGalleryWithNewContent>(w.world, "HudTestGalleryText");
    gallery->newContentDisplacementEnglish = 11.0f;
    gallery->Initialize();
    for (const auto& p : places)
    {
        // The language is switched on the same, already initialised button, so the getters must
        // read it at each call; an offset remembered from Initialize would fail from the Galician
        // row on.
        w.world.text->selectedLanguage = p.language;
        EXPECT_EQ(p.x, gallery->GetNewContentDisplacement()) << int(p.language);
        EXPECT_EQ(p.y, gallery->GetNewContentDisplacementY()) << int(p.language);
    }
}

// The plate form of a locked minigames entry stays on show with its label in
// a grey that reads on the plate, takes no touch and shows no mark; once a
// new minigame is open it is touchable and marked, its mark where authored.
TEST(QZ_HudMenuButtonWithTextAndNewContent, ALockedPlateGreysItsLabelAndAnOpenOneIsMarked)
{
    {
        ContentWorld w;
        // The mark starts on, so the lock has to switch it off for the check below to pass.
        Ref<QZ_HudMenuButtonWithTextAndNewContent> b =
            MakeContentButton<QZ_HudMenuButtonWithTextAndNewContent>(w.world, "HudTestExtras", true);
        b->Button = ButtonType::MINIGAME;
        w.world.hud->AddHudElement(b->get_gameObject()->get_name());
        EXPECT_TRUE(b->mBlocked);
        EXPECT_FALSE(b->isTouchable);
        EXPECT_FALSE(MarkOn(*b));
        Ref<OrvexEngine::Renderer> text =
            b->get_transform()->FindChild(Game::Text(GameTexts::kHudTextChild))->GetComponent<OrvexEngine::Renderer>();
        // Read before any touch, so the grey must come from going on the HUD; the same check after
        // SetTouched shows that the touch does not replace it.
        EXPECT_EQ(b->BlockedColor, text->get_material()->get_color());
        b->SetTouched(true);
        EXPECT_EQ(b->BlockedColor, text->get_material()->get_color()) << "a touch keeps the blocked look";
        // This same call hides a blocked mesh button; the plate form must survive it.
        b->ApplyHudElementEffects();
        EXPECT_FALSE(b->hidden) << "the greyed plate stays on show";
    }
    {
        ContentWorld w;
        w.Profile().SetUnlockedMinigameHappened(UnlockedMinigames::HasUnlockedMinigame1);
        w.Profile().SetUnviewedMinigame(ExtrasUnviewedMinigameEvents::HasUnViewedMinigame1);
        Ref<QZ_HudMenuButtonWithTextAndNewContent> b =
            MakeContentButton<QZ_HudMenuButtonWithTextAndNewContent>(w.world, "HudTestExtras");
        b->Button = ButtonType::MINIGAME;
        Ref<OrvexEngine::Transform> mark = b->get_transform()->FindChild(Game::Text(MT::kNewContentMark));
        // Placed by hand before the button goes on the HUD. The check for -7 afterwards shows that
        // this form applies no language displacement, unlike the text-only form.
        mark->set_localPosition(OrvexEngine::Vector3(-7.0f, 1.0f, 1.0f));
        w.world.hud->AddHudElement(b->get_gameObject()->get_name());
        EXPECT_FALSE(b->mBlocked);
        EXPECT_TRUE(b->isTouchable);
        EXPECT_TRUE(MarkOn(*b));
        EXPECT_EQ(-7.0f, mark->get_localPosition().x);
        w.world.hud->RemoveHudElement(b->get_gameObject()->get_name());
        EXPECT_FALSE(MarkOn(*b));
    }
}

// The text level-loading button acts once per load (a second release while
// the screen fades in does nothing), does nothing for the level already
// loaded, and loads in its starting state once covered; the minigames form
// always starts in the extras menu.
TEST(QZ_HudMenuButtonOnlyTextLoadLevel, LoadsOnceInItsStateBehindTheLoadingScreen)
{
    for (bool minigames : {false, true})
    {
        ContentWorld w;
        // The explicit conversion gives both arms of the conditional the same type, since the
        // minigames button is made as a Ref to a different class.
        Ref<QZ_HudMenuButtonOnlyTextLoadLevel> b =
            minigames
                ? Ref<QZ_HudMenuButtonOnlyTextLoadLevel>(
                      MakeContentButton<QZ_HudMenuButtonOnlyTextLoadMinigamesWithNewContent>(w.world, "HudTestMg"))
                : MakeContentButton<QZ_HudMenuButtonOnlyTextLoadLevel>(w.world, "HudTestLoad");
        b->LevelToLoad = OrvexEngine::Application::get_loadedLevelName();
        // Given to both forms on purpose: the plain button must start the level in this state,
        // while the minigames form must end up with ExtrasMenu in spite of it.
        b->mStateToLoad = GameState::SelectLevelMenuWorld02;
        w.world.hud->AddHudElement(b->get_gameObject()->get_name());
        w.world.TakeTrace();
        HudTestContent::TapByHand(*b);
        EXPECT_FALSE(b->hasBeenActivated) << "the level is already loaded";
        b->LevelToLoad = Game::Text("Extras");
        // The time scale serves as a probe. An accepted tap resets it, so 0 becoming 1 shows that
        // the steps ran; the 0.5 set next must survive the third tap, which shows that they did
        // not run again.
        OrvexEngine::Time::set_timeScale(0.0f);
        HudTestContent::TapByHand(*b);
        EXPECT_EQ(1.0f, OrvexEngine::Time::get_timeScale());
        OrvexEngine::Time::set_timeScale(0.5f);
        HudTestContent::TapByHand(*b);
        EXPECT_EQ(0.5f, OrvexEngine::Time::get_timeScale()) << "a second release repeated the steps";
        // The time scale is static, so it is put back before the updates and before the loop's
        // second pass.
        OrvexEngine::Time::set_timeScale(1.0f);
        // The button has been activated but the loading screen does not cover yet, so this update
        // must not load anything.
        b->Update();
        EXPECT_TRUE(w.world.TraceStartingWith("world.LoadLevel").empty());
        w.world.loading->ForceShow();
        b->Update();
        // A further update after the load has begun; the single trace entry expected below shows
        // that it does not load the level twice.
        b->Update();
        EXPECT_EQ(1u, w.world.TraceStartingWith("world.LoadLevel Extras").size());
        EXPECT_EQ(minigames ? GameState::ExtrasMenu : GameState::SelectLevelMenuWorld02,
                  w.world.world->GetNextLevelStartingGameState());
    }
}

// The mesh level-loading button loads its level once the screen is covered;
// a state button switches on release.
TEST(QZ_HudMenuButtonLoadLevel, LoadsItsLevelAndStateButtonsSwitch)
{
    ContentWorld w;
    Ref<QZ_HudMenuButtonLoadLevel> load = MakeContentButton<QZ_HudMenuButtonLoadLevel>(w.world, "HudTestLoad");
    load->mLevelToLoad = Game::Text("Credits");
    w.world.hud->AddHudElement(load->get_gameObject()->get_name());
    w.world.TakeTrace();
    HudTestContent::TapByHand(*load);
    EXPECT_TRUE(load->hasBeenActivated);
    w.world.loading->ForceShow();
    // The tap only activates the button; the load itself comes from Update once the loading screen
    // covers.
    load->Update();
    EXPECT_EQ(1u, w.world.TraceStartingWith("world.LoadLevel Credits").size());
    EXPECT_TRUE(w.world.world->changeSongAfterLoadLevel);

    Ref<QZ_HudMenuButtonOnlyText> text = MakeContentButton<QZ_HudMenuButtonOnlyText>(w.world, "HudTestText");
    text->gameStateWhenPressed = GameState::SettingsMenu;
    text->Initialize();
    Ref<QZ_HudMenuMinigameButton> minigame = MakeContentButton<QZ_HudMenuMinigameButton>(w.world, "HudTestMinigame");
    minigame->gameStateWhenPressed = GameState::Minigame;
    minigame->Initialize();
    // The neighbour is created after the minigame button's Initialize, so the up and left links
    // checked at the end cannot come from that call and must be made later, by the time the tap is
    // over.
    Ref<QZ_HudElement> back =
        w.world.MakeWith<QZ_HudElement>(MT::kMinigameButtonNeighbour, w.world.hud->get_gameObject());
    w.world.hud->AddHudElement(Game::Text(MT::kMinigameButtonNeighbour));
    HudTestContent::TapByHand(*text);
    EXPECT_EQ(GameState::SettingsMenu, w.world.menu->GetGameState());
    HudTestContent::TapByHand(*minigame);
    EXPECT_EQ(GameState::Minigame, w.world.menu->GetGameState());
    EXPECT_EQ(minigame->mUpHudElement, back);
    EXPECT_EQ(minigame->mLeftHudElement, back);
}

namespace HudPlayerLabelsTestsDetail
{
// A label of the class under the HUD with a box-font text child; profiles
// 0 (Ana, with minigame points) and 1 (Bo) filled, 0 selected.
template <class T>
Ref<T> MakeLabel(GameTesting::GameWorld& world, const std::string& name)
{
    Ref<OrvexEngine::GameObject> go = world.Make(name, world.hud->get_gameObject());
    Ref<OrvexEngine::GameObject> text = world.Make(GameTexts::kHudTextChild, go);
    // The renderer is added by name first, because the next line fetches it to give it a material.
    text->AddComponent(Game::Text("MeshRenderer"));
    text->GetComponent<OrvexEngine::Renderer>()->set_sharedMaterial(HudTestContent::FlatMaterial(Color(1, 1, 1, 1)));
    // The label's width follows its text, so the text mesh needs a font to measure with; the
    // best-score test compares two such widths.
    world.Add<OrvexEngine::TextMesh>(text)->set_font(HudTestContent::BoxFont());
    return world.Add<T>(go);
}

// Fills two slots so that a test can switch profiles and see the label change. Slot 0 is selected
// last, once both slots are marked as not empty.
struct LabelWorld
{
    LabelWorld()
    {
        HudTestContent::LoadTextPack(world);
        for (int slot = 0; slot < 2; slot++)
        {
            world.profile->Profile(slot).isEmpty = false;
            world.profile->Profile(slot).name = Game::Text(slot == 0 ? "Ana" : "Bo");
        }
        world.profile->SetSelectedProfile(0, false);
    }
    GameTesting::GameWorld world;
};

// Converts to a UTF-8 std::string so that labels compare directly with literals. It uses textMesh
// unchecked; both tests call it only after the label is on the HUD.
std::string TextOf(QZ_HudText& label)
{
    return Game::Utf8(label.textMesh->get_text());
}
} // namespace HudPlayerLabelsTestsDetail
using namespace HudPlayerLabelsTestsDetail;

// The best-score label shows the first minigame's stored points when it goes
// on the HUD and another minigame's when an extras entry names it.
TEST(QZ_HudPuntuationExtras, ShowsTheNamedMinigamesStoredPoints)
{
    LabelWorld w;
    // Points are stored under the minigame's name. Entry 0 is what the label shows without being
    // told, and 12500 is written with a dot between the thousands.
    w.world.profile->SetMinigamePoints(Game::Text(MenuTexts::kMinigameButtons[0]), 12500);
    w.world.profile->SetMinigamePoints(Game::Text(MenuTexts::kMinigameButtons[3]), 7);
    Ref<QZ_HudPuntuationExtras> label = MakeLabel<QZ_HudPuntuationExtras>(w.world, "HudTestBestScore");
    w.world.hud->AddHudElement(label->get_gameObject()->get_name());
    EXPECT_EQ(TextOf(*label), "12.500");
    // Taken while the label reads "12.500", so that the one-digit "7" must give a narrower quad.
    const float wide = label->meshDimensions.x;
    label->SetMinigame(Game::Text(MenuTexts::kMinigameButtons[3]));
    EXPECT_EQ(TextOf(*label), "7");
    EXPECT_LT(label->meshDimensions.x, wide) << "the click quad follows the text";
    label->SetMinigame(Game::Text(MenuTexts::kMinigameButtons[1]));
    EXPECT_EQ(TextOf(*label), "0") << "no points stored";
}

// The profile label names the selected slot, follows a change of slot, and
// takes the touched and selected colours without changing its size.
TEST(QZ_HudProfileLabel, NamesTheSelectedProfileAndOnlyRecolours)
{
    LabelWorld w;
    Ref<QZ_HudProfileLabel> label = MakeLabel<QZ_HudProfileLabel>(w.world, "HudTestProfileLabel");
    w.world.hud->AddHudElement(label->get_gameObject()->get_name());
    EXPECT_EQ(TextOf(*label), "Ana");
    w.world.profile->SetSelectedProfile(1, false);
    label->UpdateText();
    EXPECT_EQ(TextOf(*label), "Bo");
    // The slot goes back to Ana after this flag is set, so a label that still loaded its text
    // would read "Ana" and not keep "Bo".
    label->doNotLoadText = true;
    w.world.profile->SetSelectedProfile(0, false);
    label->UpdateText();
    EXPECT_EQ(TextOf(*label), "Bo") << "a label told not to load keeps its text";

    // Fetches the material's colour at each call, so every check sees the state after the latest
    // change.
    auto colour = [&] { return label->textMesh->GetComponent<OrvexEngine::Renderer>()->get_material()->get_color(); };
    // Both scales are taken before the first colour change, and compared again after the whole run
    // of selecting and touching.
    const OrvexEngine::Vector3 scale = label->get_transform()->get_localScale();
    const OrvexEngine::Vector3 textScale = label->textMesh->get_transform()->get_localScale();
    label->SetSelected(true);
    EXPECT_EQ(colour(), label->colorWhenSelected);
    // Touch outranks selection: the label is still selected here but shows the active colour, and
    // goes back to the selected one on release. Only when neither holds does it show
    // colorWhenNotActive.
    label->SetTouched(true);
    EXPECT_EQ(colour(), label->colorWhenActive);
    label->SetTouched(false);
    EXPECT_EQ(colour(), label->colorWhenSelected) << "released while selected";
    label->SetSelected(false);
    EXPECT_EQ(colour(), label->colorWhenNotActive);
    EXPECT_EQ(label->get_transform()->get_localScale(), scale);
    EXPECT_EQ(label->textMesh->get_transform()->get_localScale(), textScale);
}
