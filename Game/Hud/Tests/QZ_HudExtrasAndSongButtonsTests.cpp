/*
 * Checks the minigame button with its panel picture, score label and trophy, and the pair of
 * song-set buttons, in a game world built in the test. A test sets up the selected profile, puts
 * the elements on the HUD by object name, and then reads back meshes, renderers and label text.
 * Touches are made by setting flags on a button or by a tap done by hand, so no finger position is
 * involved. Level loads and audio switches are read from the world's trace, which is emptied
 * before the step under test so that earlier lines don't count.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameTexts.h"
#include "Game/Hud/MenuTexts.h"
#include "Game/Hud/QZ_HudExtrasAndSongButtons.h"
#include "Game/Hud/QZ_HudPlayerLabels.h"
#include "Game/Minigames/MinigameTexts.h"
#include "Game/Minigames/QZ_MiniGameController.h"
#include "Game/Tests/GameTestWorld.h"
#include "Game/Tests/HudTestContent.h"
#include "Game/World/QZ_Profile.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/TextMesh.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Color;
using ScriptRuntime::Ref;
namespace MT = MenuTexts;

namespace HudExtrasAndSongButtonsTestsDetail
{
// The name is what counts, since several checks tell meshes apart by name alone; two quads with
// one name would make such a check pass for the wrong mesh. The height is fixed at 10.
Ref<OrvexEngine::Mesh> NamedQuad(const std::string& name, float w = 20.0f)
{
    return HudTestContent::Quad(name, w, 10.0f);
}

// The object must carry a renderer: the result of the cast is used without a check.
bool RendererOn(const Ref<OrvexEngine::GameObject>& go)
{
    return ScriptRuntime::As<OrvexEngine::Renderer>(go->get_renderer())->get_enabled();
}

// A button object with a mesh and a new-content mark child whose renderer
// starts on (as a scene may leave it).
Ref<OrvexEngine::GameObject> MakeMarkedObject(GameTesting::GameWorld& world, const std::string& name)
{
    Ref<OrvexEngine::GameObject> go = world.Make(name, world.hud->get_gameObject());
    HudTestContent::GiveMesh(go, NamedQuad(name), HudTestContent::FlatMaterial(Color(1, 1, 1, 1)));
    // The mark has to be a child with exactly this name, because Mark() below finds it by name.
    // Its renderer is left on so that a check for "off" proves the button switched it off.
    Ref<OrvexEngine::GameObject> mark = world.Make(MT::kNewContentMark, go);
    HudTestContent::GiveMesh(mark, NamedQuad(name + "Mark", 4.0f), HudTestContent::FlatMaterial(Color(1, 0, 0, 1)));
    return go;
}

// Works only for objects that have the mark child, such as those from MakeMarkedObject; the found
// child is used without a null check.
Ref<OrvexEngine::GameObject> Mark(const Ref<OrvexEngine::GameObject>& go)
{
    return go->get_transform()->FindChild(Game::Text(MT::kNewContentMark))->get_gameObject();
}

// The extras screen: a profile, the panel's picture and score label, and the
// second minigame's button with its trophy object.
struct ExtrasScreen
{
    ExtrasScreen()
    {
        // The buttons take locks, trophies and marks from the profile, so slot 0 is filled in and
        // selected before any element is made.
        world.profile->Profile(0).isEmpty = false;
        world.profile->Profile(0).name = Game::Text("Ana");
        world.profile->SetSelectedProfile(0, false);

        Ref<OrvexEngine::GameObject> pictureObject = world.Make("HudTestArcadePicture", world.hud->get_gameObject());
        HudTestContent::GiveMesh(pictureObject, NamedQuad("HudTestArcadeNone"),
                                 HudTestContent::FlatMaterial(Color(1, 1, 1, 1)));
        // The picture is not put on the HUD in these tests, so it is initialised by hand, after
        // its meshes are set. The label and the button are left for the tests to add, once the
        // profile holds what they should show.
        picture = world.Add<QZ_HudButtonArcadeExtras>(pictureObject);
        picture->DevuradiduMesh = NamedQuad("PictureDevuradidu");
        picture->RudozovozMesh = NamedQuad("PictureRudozovoz");
        picture->VadizudadaMesh = NamedQuad("PictureVadizudada");
        picture->VizozuzMesh = NamedQuad("PictureVizozuz");
        picture->DuvozovazMesh = NamedQuad("PictureDuvozovaz");
        picture->Initialize();

        Ref<OrvexEngine::GameObject> labelObject = world.Make("HudTestArcadePoints", world.hud->get_gameObject());
        // The text sits on a child with the HUD's text name, not on the label object itself.
        Ref<OrvexEngine::TextMesh> text =
            world.Add<OrvexEngine::TextMesh>(world.Make(GameTexts::kHudTextChild, labelObject));
        text->GetComponent<OrvexEngine::Renderer>()->set_sharedMaterial(
            HudTestContent::FlatMaterial(Color(1, 1, 1, 1)));
        label = world.Add<QZ_HudPuntuationExtras>(labelObject);

        // The scene name is also the trophy key.
        trophy = world.Make(std::string(MT::kMinigameButtons[1]) + MT::kMinigameTrophySuffix);
        // The trophy starts with a mesh that belongs to no trophy, so reading TrophySilver, for
        // example, proves that the button swapped it.
        HudTestContent::GiveMesh(trophy, NamedQuad("TrophyNone"), HudTestContent::FlatMaterial(Color(1, 1, 1, 1)));

        // Index 1 of kMinigameButtons goes with the events numbered 2. The level name, the arcade
        // name, the trophy object's name and both events must stay on the same minigame, or the
        // button would read one minigame's state and show another's.
        Ref<OrvexEngine::GameObject> go = MakeMarkedObject(world, "HudTestMinigame2");
        b = world.Add<QZ_HudButtonLoadLevelMinigame>(go);
        b->alignment = HudAlignment::Center;
        b->LevelToLoad = Game::Text(MT::kMinigameButtons[1]);
        b->ArcadeName = Game::Text(MT::kMinigameButtons[1]);
        b->MinigameEventToUnlock = UnlockedMinigames::HasUnlockedMinigame2;
        b->UnviewedMinigameEventToClear = ExtrasUnviewedMinigameEvents::HasUnViewedMinigame2;
        b->normalMesh = NamedQuad("MinigameNormal");
        b->touchedMesh = NamedQuad("MinigameTouched");
        b->selectedMesh = NamedQuad("MinigameSelected");
        b->LockedMesh = NamedQuad("MinigameLocked", 16.0f);
        b->TrophyBronce = NamedQuad("TrophyBronze");
        b->TrophyPlata = NamedQuad("TrophySilver");
        b->TrophyOro = NamedQuad("TrophyGold");
    }
    QZ_Profile& Profile() { return world.profile->Profile(0); }
    // Nothing runs a frame after this in the lock test, so lock, mark and trophy must be right
    // from the adding alone. Change the profile before calling it.
    void Show() { world.hud->AddHudElement(b->get_gameObject()->get_name()); }
    // Takes any component and reads the mesh filter on that component's object, which is why the
    // trophy can be passed by its transform.
    Ref<OrvexEngine::Mesh> Shown(OrvexEngine::Component& c)
    {
        return c.GetComponent<OrvexEngine::MeshFilter>()->get_sharedMesh();
    }

    // Kept as the first member: members are destroyed in reverse order, so the references below
    // are released before the world goes.
    GameTesting::GameWorld world;
    Ref<QZ_HudButtonArcadeExtras> picture;
    Ref<QZ_HudPuntuationExtras> label;
    Ref<OrvexEngine::GameObject> trophy;
    Ref<QZ_HudButtonLoadLevelMinigame> b;
};
} // namespace HudExtrasAndSongButtonsTestsDetail
using namespace HudExtrasAndSongButtonsTestsDetail;

// The lock wins over everything else. The first row stores a gold trophy and an unviewed event,
// yet expects neither trophy nor mark, while the second row, unlocked with the same kind of data,
// expects both. A stored name that matches no trophy counts as having none.
TEST(QZ_HudButtonLoadLevelMinigame, LockTrophyAndMarkFollowTheProfile)
{
    const struct
    {
        const char* what;
        bool unlocked, unviewed;
        const char* trophy; // stored for the minigame; null: none
        bool locked, mark;
        const char* trophyMesh; // shown; null: trophy hidden
    } cases[] = {
        {"locked", false, true, MinigameTexts::kTrophyGold, true, false, nullptr},
        {"new, silver", true, true, MinigameTexts::kTrophySilver, false, true, "TrophySilver"},
        {"visited, gold", true, false, MinigameTexts::kTrophyGold, false, false, "TrophyGold"},
        {"bronze", true, false, MinigameTexts::kTrophyBronze, false, false, "TrophyBronze"},
        {"no trophy", true, false, nullptr, false, false, nullptr},
        {"a stored name that is no trophy", true, false, "Tin", false, false, nullptr},
    };
    for (const auto& k : cases)
    {
        // A new screen for each row, since the unlock, the unviewed event and the trophy are only
        // ever set here and would carry over to the next row.
        ExtrasScreen s;
        if (k.unlocked)
            s.Profile().SetUnlockedMinigameHappened(UnlockedMinigames::HasUnlockedMinigame2);
        if (k.unviewed)
            s.Profile().SetUnviewedMinigame(ExtrasUnviewedMinigameEvents::HasUnViewedMinigame2);
        if (k.trophy)
            s.world.profile->SetMinigameTrophy(s.b->LevelToLoad, Game::Text(k.trophy));
        s.Show();
        EXPECT_EQ(k.locked, s.b->mLocked) << k.what;
        EXPECT_EQ(!k.locked, s.b->isTouchable) << k.what;
        EXPECT_EQ(k.locked ? s.b->LockedMesh : s.b->normalMesh, s.Shown(*s.b)) << k.what;
        EXPECT_EQ(k.mark, RendererOn(Mark(s.b->get_gameObject()))) << k.what;
        EXPECT_EQ(k.trophyMesh != nullptr, RendererOn(s.trophy)) << k.what;
        if (k.trophyMesh)
        {
            EXPECT_EQ(k.trophyMesh, Game::Utf8(s.Shown(*s.trophy->get_transform())->get_name())) << k.what;
        }
        // The trophy is a separate object, not a child of the button, so taking the button off the
        // HUD has to switch it off as well as the mark.
        s.world.hud->RemoveHudElement(s.b->get_gameObject()->get_name());
        EXPECT_FALSE(RendererOn(s.trophy) || RendererOn(Mark(s.b->get_gameObject()))) << k.what;
    }
}

TEST(QZ_HudPuntuationExtras, AddedItShowsTheBestOfTheMinigameRunningInTheSceneElseTheDefaultOne)
{
    // The finish screen of every minigame shows this label as its best.
    const struct
    {
        const char* what;
        bool controller;
        const char* running; // the controller's minigame name; null: not set yet
        const char* shown;
    } cases[] = {
        {"extras, no minigame in the scene", false, nullptr, "700"},
        {"the Vizozuz's finish screen", true, MT::kMinigameButtons[3], "4.321"},
        {"the default minigame's own finish screen", true, MT::kMinigameButtons[0], "700"},
        {"a minigame whose name is not set yet", true, nullptr, "700"},
    };
    for (const auto& k : cases)
    {
        ExtrasScreen s;
        // The two scores differ so that the text tells which minigame was read. 4321 also checks
        // the dot between thousands, "4.321", while 700 stays without one.
        s.world.profile->SetMinigamePoints(Game::Text(MT::kMinigameButtons[0]), 700);
        s.world.profile->SetMinigamePoints(Game::Text(MT::kMinigameButtons[3]), 4321);
        // The controller has to be in the scene, with its name set, before the label is added,
        // because the text is read straight after the adding. The row without a name leaves the
        // controller's name as it was created and expects the default minigame's 700.
        if (k.controller)
        {
            Ref<QZ_MiniGameController> controller = s.world.MakeWith<QZ_MiniGameController>("HudTestRunningGame");
            if (k.running)
                controller->mMinigameName = Game::Text(k.running);
        }
        s.world.hud->AddHudElement(s.label->get_gameObject()->get_name());
        EXPECT_EQ(k.shown, Game::Utf8(s.label->textMesh->get_text())) << k.what;
    }
}

TEST(QZ_HudButtonLoadLevelMinigame, TouchShowsTheMinigameInThePanelAndAClickLoadsItBehindTheLoadingScreen)
{
    ExtrasScreen s;
    s.Profile().SetUnlockedMinigameHappened(UnlockedMinigames::HasUnlockedMinigame2);
    s.Profile().SetUnviewedMinigame(ExtrasUnviewedMinigameEvents::HasUnViewedMinigame2);
    s.world.profile->SetMinigamePoints(Game::Text(MT::kMinigameButtons[1]), 12345);
    s.world.hud->AddHudElement(s.label->get_gameObject()->get_name());
    s.Show();
    // The loading screen starts hidden, so the click below has a fade to wait for.
    s.world.loading->ForceHide();

    // Stands in for a finger held on the button. The touch alone changes the button's mesh, the
    // panel's picture and the score label, which until now was showing the default minigame;
    // nothing loads yet.
    s.b->my_enabled = s.b->isActivated = true;
    s.b->ApplyHudElementEffects();
    EXPECT_EQ(s.b->touchedMesh, s.Shown(*s.b));
    EXPECT_EQ("PictureRudozovoz", Game::Utf8(s.Shown(*s.picture)->get_name()));
    EXPECT_EQ("12.345", Game::Utf8(s.label->textMesh->get_text()));

    // Drops the lines of the setup and the touch. TraceStartingWith only reads, so the later
    // checks count every load since this point.
    s.world.TakeTrace();
    s.b->isActivated = false;
    HudTestContent::TapByHand(*s.b);
    EXPECT_FALSE(s.world.profile->UnviewedMinigameHappened(ExtrasUnviewedMinigameEvents::HasUnViewedMinigame2))
        << "visited before the scene loads";
    EXPECT_TRUE(s.b->mActivated);
    EXPECT_EQ(LoadingColor::Black, s.world.loading->currentLoadingColor);
    GameTesting::TestClock clock;
    // The button updates before the loading screen does, so each pass sees the opacity of the
    // frame before and must not load. The limit of 600 frames, 10 seconds at 1/60, ends the loop
    // if the screen never turns opaque.
    for (int i = 0; i < 600 && !s.world.loading->IsOpaque(); i++)
    {
        s.b->Update();
        EXPECT_TRUE(s.world.TraceStartingWith("world.LoadLevel").empty());
        clock.Frame(1.0 / 60);
        s.world.loading->LateUpdate();
    }
    // The loop stopped right after the screen became opaque, so this is the first update that sees
    // it, and the one that loads.
    s.b->Update();
    EXPECT_EQ(std::vector<std::string>{std::string("world.LoadLevel ") + MT::kMinigameButtons[1]},
              s.world.TraceStartingWith("world.LoadLevel"));
    EXPECT_TRUE(s.world.profile->doSaveGame);
    EXPECT_FALSE(s.b->mActivated);
    // The activation was cleared by the load, so a further update adds no line and the total stays
    // at one.
    s.b->Update();
    EXPECT_EQ(1u, s.world.TraceStartingWith("world.LoadLevel").size());
}

// The rows share one screen and their order matters: a name that matches no minigame keeps the
// picture of the row before, here the one set by index 4. The null at the end likewise keeps the
// picture of the last row, index 2.
TEST(QZ_HudButtonArcadeExtras, PicksThePictureByMinigameName)
{
    ExtrasScreen s;
    const std::pair<const char*, const char*> cases[] = {
        {MT::kMinigameButtons[0], "PictureDevuradidu"},
        {MT::kMinigameButtons[4], "PictureDuvozovaz"},
        {"Tetris", "PictureDuvozovaz"}, // keeps the last picture
        {"", "PictureDuvozovaz"},
        {MT::kMinigameButtons[2], "PictureVadizudada"},
    };
    for (const auto& [name, shown] : cases)
    {
        s.picture->SetArcadeGame(Game::Text(name));
        EXPECT_EQ(shown, Game::Utf8(s.Shown(*s.picture)->get_name())) << name;
    }
    s.picture->SetArcadeGame(nullptr);
    EXPECT_EQ("PictureVadizudada", Game::Utf8(s.Shown(*s.picture)->get_name()));
}

// The pair: the chosen set's button stays lit, a choice switches profile and
// audio and unlights the other, and the old set's mark goes at its first choice.
TEST(QZ_HudButtonSongs, ThePairChoosesTheSongSetAndTheOldSetsMarkGoesOnce)
{
    GameTesting::GameWorld world;
    world.profile->Profile(0).isEmpty = false;
    world.profile->SetSelectedProfile(0, false);
    world.profile->SetNewSongs(true);
    world.profile->SetUnlockedOldSongs();
    // Marks the old set as not seen yet, which is what lights its mark when the pair is shown.
    world.profile->SetUnviewedSettings(SettingsUnviewedElements::HasViewedOldSongs);
    // The pointer only carries the button type to the lambda; callers pass null and it is never
    // dereferenced.
    auto makeButton = [&](const std::string& name, auto* kind)
    {
        using Kind = std::remove_pointer_t<decltype(kind)>;
        Ref<Kind> b = world.Add<Kind>(MakeMarkedObject(world, name));
        b->alignment = HudAlignment::Center;
        b->normalMesh = NamedQuad(name + "Normal");
        b->touchedMesh = NamedQuad(name + "Touched");
        b->selectedMesh = NamedQuad(name + "Selected");
        b->SelectedTouchedMesh = NamedQuad(name + "Chosen");
        return b;
    };
    Ref<QZ_HudButtonNewSongs> newer = makeButton("HudTestNewSongs", static_cast<QZ_HudButtonNewSongs*>(nullptr));
    Ref<QZ_HudButtonOldSongs> older = makeButton("HudTestOldSongs", static_cast<QZ_HudButtonOldSongs*>(nullptr));
    newer->UnviewedEvent = SettingsUnviewedElements::HasViewedNewSongs;
    older->UnviewedEvent = SettingsUnviewedElements::HasViewedOldSongs;
    // Each button needs the other, because choosing one set has to unlight the other set's button.
    // Both links are made before either goes on the HUD.
    newer->OtherSongButton = older;
    older->OtherSongButton = newer;
    auto shown = [](QZ_HudButton& b) { return Game::Utf8(b.meshFilter->get_sharedMesh()->get_name()); };
    // Both buttons are added before the effects of either are applied. It is called again later to
    // bring the pair back as on a second visit.
    auto showPair = [&]
    {
        world.hud->AddHudElement(newer->get_gameObject()->get_name());
        world.hud->AddHudElement(older->get_gameObject()->get_name());
        newer->ApplyHudElementEffects();
        older->ApplyHudElementEffects();
    };
    showPair();
    EXPECT_EQ("HudTestNewSongsChosen", shown(*newer));
    EXPECT_EQ("HudTestOldSongsNormal", shown(*older));
    EXPECT_FALSE(RendererOn(Mark(newer->get_gameObject())));
    EXPECT_TRUE(RendererOn(Mark(older->get_gameObject())));

    world.TakeTrace();
    // The choice is made by the touch, not by the release: this one call switches the profile and
    // the audio. The newer button's mesh changes without any call on it, through the older
    // button's link.
    older->my_enabled = older->isActivated = true;
    older->ApplyHudElementEffects();
    EXPECT_EQ("HudTestOldSongsChosen", shown(*older));
    EXPECT_EQ("HudTestNewSongsNormal", shown(*newer));
    EXPECT_FALSE(world.profile->GetNewSongs());
    EXPECT_EQ(std::vector<std::string>{"audio.SetNewSongs false"}, world.TraceStartingWith("audio.SetNewSongs"));
    EXPECT_FALSE(RendererOn(Mark(older->get_gameObject())));
    // The finger is taken off first, so the tap is a fresh choice of a set that is already chosen.
    // It must keep the button lit without a second audio line, hence the count still at one.
    older->isActivated = false;
    HudTestContent::TapByHand(*older);
    EXPECT_EQ("HudTestOldSongsChosen", shown(*older)) << "choosing the chosen set re-lights it";
    EXPECT_EQ(1u, world.TraceStartingWith("audio.SetNewSongs").size()) << "and leaves the song playing";

    // The mark's absence and the lit button must outlast leaving the HUD, so both are checked
    // again after the pair has been removed and shown once more.
    world.hud->RemoveHudElement(newer->get_gameObject()->get_name());
    world.hud->RemoveHudElement(older->get_gameObject()->get_name());
    showPair();
    EXPECT_FALSE(RendererOn(Mark(older->get_gameObject()))) << "the old set's mark came back";
    EXPECT_EQ("HudTestOldSongsChosen", shown(*older));
    EXPECT_EQ("HudTestNewSongsNormal", shown(*newer));
}
