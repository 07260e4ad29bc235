/*
 * Tests the profile page's slot buttons, its delete switch and confirmation, and the button that
 * leaves the naming screen. MakeSlotButton builds a complete button by hand and records its meshes
 * and sheets in a ProfileBar; small readers such as BarMesh and TextColour fetch what the button
 * now shows for comparison. The first test drives ChangeMesh directly through a table of levels.
 * The page test writes profiles in one started world, reads them in a second and then taps in
 * sequence, so each step relies on the state left by the one before.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameTexts.h"
#include "Game/Hud/MenuTexts.h"
#include "Game/Hud/QZ_HudButtonProfile.h"
#include "Game/Tests/HudTestContent.h"
#include "Game/Tests/ProfileTestSupport.h"
#include "ScriptAPI/TextMesh.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Color;
using ScriptRuntime::Ref;
namespace MT = MenuTexts;

namespace HudProfileButtonsTestsDetail
{
// Keeps the looks handed to one slot button. Each button needs its own instance, because
// MakeSlotButton appends its meshes and the tests read them from index 0.
struct ProfileBar
{
    std::vector<Ref<OrvexEngine::Mesh>> meshes; // empty, world 1..5, cleared; then their touched forms
    Ref<OrvexEngine::Material> sheet1 = HudTestContent::FlatMaterial(Color(1, 0, 0, 1));
    Ref<OrvexEngine::Material> sheet2 = HudTestContent::FlatMaterial(Color(0, 1, 0, 1));
};

// A slot button with its marks, bar and text, every bar mesh distinct.
Ref<QZ_HudButtonProfile> MakeSlotButton(GameTesting::GameWorld& world, const std::string& name, int slot,
                                        ProfileBar& bar)
{
    Ref<OrvexEngine::GameObject> go = world.Make(name, world.hud->get_gameObject());
    HudTestContent::GiveMesh(go, HudTestContent::Quad(name, 40.0f, 20.0f),
                             HudTestContent::FlatMaterial(Color(1, 1, 1, 1)));
    Ref<OrvexEngine::TextMesh> text = world.Add<OrvexEngine::TextMesh>(world.Make(GameTexts::kHudTextChild, go));
    text->GetComponent<OrvexEngine::Renderer>()->set_sharedMaterial(HudTestContent::FlatMaterial(Color(1, 1, 1, 1)));
    for (const char* mark : MT::kProfileColorMarks)
        HudTestContent::GiveMesh(world.Make(mark, go), HudTestContent::Quad(mark, 4.0f, 4.0f),
                                 HudTestContent::FlatMaterial(Color(1, 1, 1, 1)));
    // Fourteen meshes in two runs of seven: index i is a resting look and i + 7 is its touched
    // form, so world 3 is at 3 and 10.
    for (int i = 0; i < 14; i++)
        bar.meshes.push_back(HudTestContent::Quad(name + "Bar" + std::to_string(i), 30.0f, 5.0f));
    HudTestContent::GiveMesh(world.Make(MT::kProfileBar, go), bar.meshes[0], bar.sheet1);
    Ref<QZ_HudButtonProfile> b = world.Add<QZ_HudButtonProfile>(go);
    b->alignment = HudAlignment::Center;
    b->profileSlotNumber = slot;
    b->touchedMesh = HudTestContent::Quad(name + "Touched", 40.0f, 20.0f);
    b->deleteMesh = HudTestContent::Quad(name + "Delete", 40.0f, 20.0f);
    b->MaterialWorlds1 = bar.sheet1;
    b->MaterialWorlds2 = bar.sheet2;
    // The order must match that of bar.meshes, since the loop below pairs them by index; swapping
    // two entries would make the level table check the wrong world.
    Ref<OrvexEngine::Mesh>* fields[14] = {&b->emptyMesh,         &b->world1Mesh,
                                          &b->world2Mesh,        &b->world3Mesh,
                                          &b->world4Mesh,        &b->world5Mesh,
                                          &b->gameClearedMesh,   &b->emptyMeshTouched,
                                          &b->world1MeshTouched, &b->world2MeshTouched,
                                          &b->world3MeshTouched, &b->world4MeshTouched,
                                          &b->world5MeshTouched, &b->gameClearedMeshTouched};
    for (int i = 0; i < 14; i++)
        *fields[i] = bar.meshes[size_t(i)];
    return b;
}

// Finds a child of the element by name. The readers below use the result without a null check, so
// the child must have been built first.
Ref<OrvexEngine::Transform> Child(QZ_HudElement& e, const char* name)
{
    return e.get_transform()->Find(Game::Text(name));
}
Ref<OrvexEngine::Mesh> BarMesh(QZ_HudElement& e)
{
    return Child(e, MT::kProfileBar)->GetComponent<OrvexEngine::MeshFilter>()->get_sharedMesh();
}
Ref<OrvexEngine::Material> BarSheet(QZ_HudElement& e)
{
    return Child(e, MT::kProfileBar)->GetComponent<OrvexEngine::Renderer>()->get_sharedMaterial();
}
bool On(const Ref<OrvexEngine::Transform>& t)
{
    return t->GetComponent<OrvexEngine::Renderer>()->get_enabled();
}
// Goes through get_material where BarSheet uses the shared one: here the colour value matters and
// not which material object holds it.
Color TextColour(QZ_HudElement& e)
{
    return Child(e, GameTexts::kHudTextChild)->GetComponent<OrvexEngine::Renderer>()->get_material()->get_color();
}
std::string Text(QZ_HudElement& e)
{
    return Game::Utf8(Child(e, GameTexts::kHudTextChild)->GetComponent<OrvexEngine::TextMesh>()->get_text());
}

} // namespace HudProfileButtonsTestsDetail
using namespace HudProfileButtonsTestsDetail;

// The bar and the name's colour by the profile's level, at rest and touched,
// and an empty slot's name white only while a name is typed.
TEST(QZ_HudButtonProfile, TheBarShowsTheFurthestWorldReached)
{
    GameTesting::GameWorld world;
    ProfileBar bar;
    Ref<QZ_HudButtonProfile> b = MakeSlotButton(world, "HudProfile1", 0, bar);
    b->Initialize();
    const Color black(0, 0, 0, 1), white(1, 1, 1, 1), grey(0.5f, 0.5f, 0.5f, 1);
    // The rows sit on both sides of each band's edge: 100 still shows the empty bar and 101 the
    // first world. Level 301 touched expects index 3 + 7 = 10, the touched world 3 mesh, on sheet
    // 2. World 5 is the one band whose sheet depends on touch: sheet 1 at rest, sheet 2 touched.
    const struct
    {
        int32_t level;
        int mesh;                      // index of the bar mesh at rest (touched: + 7)
        int sheetAtRest, sheetTouched; // 1 or 2
        bool whiteName;
    } cases[] = {
        {0, 0, 1, 1, true},    {100, 0, 1, 1, true},  {101, 1, 1, 1, false}, {200, 1, 1, 1, false},
        {201, 2, 1, 1, false}, {300, 2, 1, 1, false}, {301, 3, 2, 2, false}, {400, 3, 2, 2, false},
        {401, 4, 2, 2, false}, {500, 4, 2, 2, false}, {501, 5, 1, 2, false}, {599, 5, 1, 2, false},
        {600, 6, 2, 2, false}, {612, 6, 2, 2, false},
    };
    // Cleared by hand so that the level, not the empty flag, picks the look. Levels 0 and 100 then
    // have a touched form of the empty bar.
    b->emptyProfile = false;
    for (const auto& c : cases)
        for (bool touched : {false, true})
        {
            world.profile->Profile(0).level = c.level;
            b->ChangeMesh(touched);
            EXPECT_EQ(BarMesh(*b), bar.meshes[size_t(c.mesh + (touched ? 7 : 0))]) << c.level << " " << touched;
            const int sheet = touched ? c.sheetTouched : c.sheetAtRest;
            EXPECT_EQ(BarSheet(*b), sheet == 1 ? bar.sheet1 : bar.sheet2) << c.level << " " << touched;
            EXPECT_EQ(TextColour(*b), c.whiteName ? white : black) << c.level;
        }
    // The record still holds level 612 from the last row, so these checks also show that the empty
    // flag wins over the level: mesh 0 is expected, not the cleared one at 6 or 13.
    b->emptyProfile = true;
    for (GameState s : {GameState::SelectProfileMenu, GameState::KeyboardInputProfileName,
                        GameState::KeyboardInputProfileNameFirstTime})
    {
        world.menu->currentGameState = s;
        b->ChangeMesh(true);
        EXPECT_EQ(BarMesh(*b), bar.meshes[0]) << "an empty slot has no touched bar";
        EXPECT_EQ(TextColour(*b), s == GameState::SelectProfileMenu ? grey : white) << int(s);
    }
}

// The profile page over a filled slot (level 305, blue and red gained), an
// empty one and a damaged one, read back from storage as the page shows:
// picks in normal mode, then in delete mode (empty slots go untouchable and
// come back when it ends), and the confirmation's deletion.
TEST(QZ_HudButtonProfile, ThePageSelectsNamesAndDeletesBySlot)
{
    ProfileTesting::ProfileFolder folder;
    {
        // The inner block ends before the second Start, so these references into the first world
        // cannot be used past it.
        QZ_ProfileManager& pm = *folder.Start().profile;
        QZ_Profile& record = pm.Profile(0);
        record.isEmpty = false;
        record.name = Game::Text("Ana");
        record.level = 305;
        record.SetGameEventHappened(GameEvent::GetBlueColor);
        record.SetGameEventHappened(GameEvent::GetRedColor);
        // A colour is kept only with the tutorial that gives it.
        record.SetGameEventHappened(GameEvent::ClearedLevelWithBlueTutorial);
        record.SetGameEventHappened(GameEvent::ClearedLevelWithRedTutorial);
        ASSERT_TRUE(pm.WriteProfile(0, 0) && pm.WriteProfile(0, 1));
        // Both copies of slot 2 hold just an opening tag, so neither can supply the profile.
        // Nothing is written for slot 1, the empty one.
        for (int copy = 0; copy < 2; ++copy)
            ProfileTesting::WriteFileBytes(folder.ProfileFile(2, copy), "<PlayerProfile>");
    }
    GameTesting::GameWorld& world = folder.Start();
    ProfileBar bars[3];
    Ref<QZ_HudButtonProfile> slots[3];
    for (int i = 0; i < 3; i++)
        slots[i] = MakeSlotButton(world, MT::kProfiles[i], i, bars[i]);
    Ref<OrvexEngine::GameObject> switchObject = world.Make(MT::kProfiles[3], world.hud->get_gameObject());
    HudTestContent::GiveMesh(switchObject, HudTestContent::Quad("Switch", 20.0f, 20.0f),
                             HudTestContent::FlatMaterial(Color(1, 1, 1, 1)));
    Ref<QZ_HudButtonDeleteProfile> deleteSwitch = world.Add<QZ_HudButtonDeleteProfile>(switchObject);
    deleteSwitch->touchedMesh = HudTestContent::Quad("SwitchTouched", 20.0f, 20.0f);
    // The title is built but not added to the HUD here. Adding the switch has to bring it in, so
    // an AddHudElement call for the title would make the check below pass for nothing.
    Ref<OrvexEngine::GameObject> titleObject = world.Make(MT::kSelectProfileTitle, world.hud->get_gameObject());
    world.Add<OrvexEngine::TextMesh>(world.Make(GameTexts::kHudTextChild, titleObject));
    Ref<QZ_HudText> title = world.Add<QZ_HudText>(titleObject);
    world.hud->AddHudElement(switchObject->get_name());
    for (int i = 0; i < 3; i++)
        world.hud->AddHudElement(Game::Text(MT::kProfiles[i]));
    EXPECT_TRUE(world.hud->HasHudElement(Game::Text(MT::kSelectProfileTitle))) << "the switch brings the title";
    EXPECT_EQ(MT::kSelectProfileTitleText, Game::Utf8(title->textID));

    QZ_HudButtonProfile& filled = *slots[0];
    QZ_HudButtonProfile& empty = *slots[1];
    QZ_HudButtonProfile& damaged = *slots[2];
    EXPECT_FALSE(filled.emptyProfile || filled.corruptedProfile);
    EXPECT_TRUE(empty.emptyProfile && !empty.corruptedProfile);
    EXPECT_TRUE(damaged.corruptedProfile);
    EXPECT_EQ("Ana", Text(filled));
    EXPECT_EQ(BarMesh(filled), filled.world3Mesh);
    // Blue and red were gained, so just the marks at index 0 and 4 may be drawn.
    const bool marks[6] = {true, false, false, false, true, false};
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(marks[i], On(Child(filled, MT::kProfileColorMarks[i]))) << MT::kProfileColorMarks[i];
    // A damaged slot looks like an empty one. Its text is merely required to differ from the
    // neighbour's name, which leaves the wording free.
    for (QZ_HudButtonProfile* b : {&empty, &damaged})
    {
        EXPECT_EQ(BarMesh(*b), b->emptyMesh);
        EXPECT_EQ(TextColour(*b), Color(0.5f, 0.5f, 0.5f, 1.0f));
        EXPECT_NE("Ana", Text(*b));
    }

    // Taps can switch the state, so it is put back before a tap that needs the page. The damaged
    // slot leaves it unchanged, and the next tap follows directly.
    world.menu->currentGameState = GameState::SelectProfileMenu;
    HudTestContent::TapByHand(damaged);
    EXPECT_EQ(GameState::SelectProfileMenu, world.menu->GetGameState()) << "a damaged slot cannot be played";
    HudTestContent::TapByHand(empty);
    EXPECT_EQ(GameState::KeyboardInputProfileName, world.menu->GetGameState());
    EXPECT_EQ(1, world.menu->currentProfileSlot);
    world.menu->currentGameState = GameState::SelectProfileMenu;
    // Selection is moved off slot 0 first; otherwise the final check for 0 could pass without the
    // tap selecting anything.
    world.profile->SetSelectedProfile(1, false);
    HudTestContent::TapByHand(filled);
    EXPECT_EQ(GameState::MainMenu, world.menu->GetGameState());
    EXPECT_EQ(0, world.profile->selectedProfile);

    world.menu->currentGameState = GameState::SelectProfileMenu;
    HudTestContent::TapByHand(*deleteSwitch);
    EXPECT_TRUE(deleteSwitch->IsDeleteModeActivated());
    EXPECT_EQ(MT::kDeleteProfileTitleText, Game::Utf8(title->textID));
    // Touchability is worked out in ApplyHudElementEffects, so it is run for each slot before
    // isTouchable is read.
    for (QZ_HudButtonProfile* b : {&filled, &empty, &damaged})
        b->ApplyHudElementEffects();
    EXPECT_FALSE(empty.isTouchable) << "an empty slot takes no touch on the delete page";
    EXPECT_TRUE(damaged.isTouchable && filled.isTouchable);
    // Starting from untouched makes SetTouched(true) a change of state, so the hidden frame is not
    // just the result of a repeated call.
    empty.isTouched = false;
    empty.SetTouched(true);
    EXPECT_FALSE(empty.GetComponent<OrvexEngine::Renderer>()->get_enabled()) << "no highlight frame";
    // Damage blocks playing but not deleting: the tap that did nothing earlier now asks for
    // confirmation and remembers slot 2.
    HudTestContent::TapByHand(damaged);
    EXPECT_EQ(GameState::DeleteProfileConfirmation, world.menu->GetGameState());
    EXPECT_EQ(2, world.menu->GetProfileSlotToDelete());

    // The confirmation is left by resetting the state, so slot 2 is not deleted. The second tap on
    // the switch ends delete mode.
    world.menu->currentGameState = GameState::SelectProfileMenu;
    HudTestContent::TapByHand(*deleteSwitch);
    empty.ApplyHudElementEffects();
    EXPECT_TRUE(empty.isTouchable) << "leaving delete mode makes it touchable again";

    // Deleting the selected profile leaves no usable one here but the empty slots.
    Ref<OrvexEngine::GameObject> yesObject = world.Make("HudTestDeleteYes");
    world.Add<OrvexEngine::TextMesh>(world.Make(GameTexts::kHudTextChild, yesObject));
    Ref<QZ_HudButtonDeleteProfileConfirmation> yes = world.Add<QZ_HudButtonDeleteProfileConfirmation>(yesObject);
    yes->Initialize();
    // Slot 0 has been the selected one since the tap on it, so this deletion also has to deal with
    // the selection and return to the page instead of the main menu.
    world.menu->SetProfileSlotToDelete(0);
    world.menu->currentGameState = GameState::DeleteProfileConfirmation;
    HudTestContent::TapByHand(*yes);
    EXPECT_EQ(GameState::SelectProfileMenu, world.menu->GetGameState());
    EXPECT_TRUE(world.profile->IsProfileEmpty(0));
    EXPECT_FALSE(ProfileTesting::FileExists(folder.ProfileFile(0, 0)));
}

// Leaving the naming screen for the game: every slot empty or damaged goes
// back to first-time naming, a fresh profile fades to the first level, one
// with progress opens its level page; typing mode ends in each case.
TEST(QZ_HudButtonProfileToPlayGame, RoutesByTheProfiles)
{
    // Row two expects the state to stay on the naming screen, because the fade to the first level
    // is requested through doLoadingFirstLevel and not through a new state. Level 305 opens the
    // page of world 3, the same band as on the bar.
    const struct
    {
        bool anyProfile;
        int32_t level;
        GameState state;
        bool loadsFirstLevel;
    } cases[] = {
        {false, 0, GameState::KeyboardInputProfileNameFirstTime, false},
        {true, 0, GameState::KeyboardInputProfileName, true},
        {true, 305, GameState::SelectLevelMenuWorld03, false},
    };
    for (const auto& c : cases)
    {
        GameTesting::GameWorld world;
        if (c.anyProfile)
        {
            world.profile->Profile(0).isEmpty = false;
            world.profile->Profile(0).name = Game::Text("Ana");
            world.profile->Profile(0).level = c.level;
            // Both level fields get the same value, so the row does not tell which of them chooses
            // the page.
            world.profile->Profile(0).lastLevelPlayed = c.level;
            world.profile->SetSelectedProfile(0, false);
        }
        world.menu->currentGameState = GameState::KeyboardInputProfileName;
        // Typing mode is switched on first, so finding it off at the end shows that the tap ended
        // it.
        world.input->SetInputKeyboardModeActive(true);
        Ref<OrvexEngine::GameObject> go = world.Make("HudTestToPlay");
        Ref<QZ_HudButtonProfileToPlayGame> b = world.Add<QZ_HudButtonProfileToPlayGame>(go);
        b->Initialize();
        HudTestContent::TapByHand(*b);
        EXPECT_EQ(c.state, world.menu->GetGameState()) << c.level;
        EXPECT_EQ(c.loadsFirstLevel, world.menu->doLoadingFirstLevel) << c.level;
        EXPECT_FALSE(world.input->inputKeyboardModeActive);
    }
}
