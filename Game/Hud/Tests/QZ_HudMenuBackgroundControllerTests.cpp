/*
 * Checks how a world screen of the level menu follows a drag, returns to its centre or moves on to
 * a neighbour, and how its layers, marks and arrows respond. WorldScreen sets up three controllers
 * with two-layer backgrounds around one camera and one clock. Tests set the input flags or the
 * camera position by hand, step the clock and call ApplyHudElementEffects or Update themselves, so
 * nothing moves between those calls. The camera is shared: where one screen leaves it is where the
 * next one starts. Most positions are checked as distances from kCentre.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameTexts.h"
#include "Game/Hud/QZ_HudMenuBackgroundController.h"
#include "Game/Hud/QZ_HudMenuBackgroundControllerMainMenu.h"
#include "Game/Hud/QZ_MenuBackground.h"
#include "Game/Tests/GameTestWorld.h"
#include "Game/Tests/HudTestContent.h"
#include "Host/UIKit/DeviceInfo.h"
#include "ScriptAPI/Material.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Color;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

namespace HudMenuBackgroundControllerTestsDetail
{
// Being nonzero, this x tells a distance measured from the screen's centre from one measured from
// the world's origin.
constexpr float kCentre = 1000.0f;

// A background tree of two layers: the front one and a rear child.
struct Tree
{
    Ref<QZ_MenuBackground> front;
    Ref<QZ_MenuBackground> rear;
};

// Both layers come back initialised. A controller is handed just the front one, so what it does to
// the rear layer has to reach it through the tree, where the rear is a child of the front.
Tree MakeTree(GameTesting::GameWorld& world, const std::string& name)
{
    Tree t;
    Ref<OrvexEngine::GameObject> front = world.Make(name);
    HudTestContent::GiveMesh(front, HudTestContent::Quad(name, 40.0f, 30.0f),
                             HudTestContent::FlatMaterial(Color(1, 1, 1, 1)));
    Ref<OrvexEngine::GameObject> rear = world.Make(name + "Rear", front);
    HudTestContent::GiveMesh(rear, HudTestContent::Quad(name + "Rear", 40.0f, 30.0f),
                             HudTestContent::FlatMaterial(Color(1, 1, 1, 1)));
    t.front = world.Add<QZ_MenuBackground>(front);
    t.rear = world.Add<QZ_MenuBackground>(rear);
    // The rear is the layer that a neighbour still shows while its front is hidden, and the one
    // that fades to half instead of to nothing.
    t.rear->isLastBackground = true;
    t.rear->Initialize();
    t.front->Initialize();
    return t;
}

// Reads the tint from the material the layer is using at the moment, which is where a fade shows.
// The trees are made opaque white, so a layer that has not faded gives 1.
float Alpha(QZ_MenuBackground& layer)
{
    return layer.GetUsedMaterial()->GetColor(Game::Text(GameTexts::kHudTintProperty)).a;
}

// A world screen whose controller sits in the middle of two neighbours; the
// camera starts at the screen's centre and the controller is on the HUD and
// settled there. A button of the screen is blocked while the camera is away.
struct WorldScreen
{
    // The two levels are limits that `reached` is held against: with 250, the left world (101) may
    // be entered and the right one (301) may not. A limit of -1 closes that side altogether,
    // whatever level is reached.
    explicit WorldScreen(int32_t reached, int32_t levelLeft = 101, int32_t levelRight = 301, bool forceCentre = true)
    {
        world.profile->Profile(0).isEmpty = false;
        world.profile->Profile(0).level = reached;
        world.profile->SetSelectedProfile(0, false);
        world.camera->ChangeCameraMode(QZ_GameCamera::CameraMode::CameraMenu, false);
        // The camera stands at the centre before a controller is made, and initialCameraPosition
        // comes out as this x. Displacements are measured from there, so it has to be settled
        // before a test moves the camera.
        world.camera->ForceCameraPos(Vector3(kCentre, 0.0f, 0.0f));
        own = MakeTree(world, "HudTestWorld2Trees");
        leftTree = MakeTree(world, "HudTestWorld1Trees");
        rightTree = MakeTree(world, "HudTestWorld3Trees");
        left = MakeController("HudTestWorld1", leftTree);
        right = MakeController("HudTestWorld3", rightTree);
        button = MakeButton("HudTestWorld2Level");
        c = MakeController("HudTestWorld2", own);
        c->hudMenuBackgroundControllerToShowLeft = left;
        c->hudMenuBackgroundControllerToShowRight = right;
        c->levelToMoveLeft = levelLeft;
        c->levelToMoveRight = levelRight;
        c->gameStateToMoveLeft = GameState::SelectLevelMenuWorld01;
        c->gameStateToMoveRight = GameState::SelectLevelMenuWorld03;
        c->forceCenterPositionAtStart = forceCentre;
        c->elementsToNotTouchWhileMoving = ScriptRuntime::ArrayRef<Ref<QZ_HudElement>>::New(1);
        c->elementsToNotTouchWhileMoving[0] = button;
        // The neighbours, limits and button list are in place before the controller goes on the
        // HUD. The single Update after it lets the controller arrive and free the button, so a
        // test starts from a screen at rest.
        world.hud->AddHudElement(c->get_gameObject()->get_name());
        c->Update();
    }
    Ref<QZ_HudMenuBackgroundController> MakeController(const std::string& name, const Tree& tree)
    {
        Ref<OrvexEngine::GameObject> go = world.Make(name, world.hud->get_gameObject());
        HudTestContent::GiveMesh(go, HudTestContent::Quad(name, 480.0f, 320.0f),
                                 HudTestContent::FlatMaterial(Color(1, 1, 1, 0)));
        Ref<QZ_HudMenuBackgroundController> made = world.Add<QZ_HudMenuBackgroundController>(go);
        made->menuBackgroundToControl = tree.front;
        made->Initialize();
        return made;
    }
    Ref<QZ_HudElement> MakeButton(const std::string& name)
    {
        Ref<OrvexEngine::GameObject> go = world.Make(name, world.hud->get_gameObject());
        return world.Add<QZ_HudElement>(go);
    }
    float CameraX() { return world.camera->get_transform()->get_position().x; }
    // Takes a displacement, not a position: 300 puts the camera at 1300, on the side of the right
    // neighbour.
    void PlaceCamera(float d) { world.camera->ForceCameraPos(Vector3(kCentre + d, 0.0f, 0.0f)); }

    // A finger put down at rx0, moved through the (frame time, rx) steps and
    // lifted after one more frame of `releaseDt` at its last position.
    void Swipe(float rx0, const std::vector<std::pair<float, float>>& steps, float releaseDt)
    {
        // The click position is a fraction of the width. isPressDown is true for the first call
        // and isPressUp for the last, while isActivated spans the whole drag. The frame before the
        // lift adds time but no travel, so a longer releaseDt lowers the speed seen at the
        // release.
        c->relativeClickPosition.x = rx0;
        c->isActivated = c->isPressDown = true;
        c->ApplyHudElementEffects();
        c->isPressDown = false;
        for (const auto& [dt, rx] : steps)
        {
            clock.Frame(dt);
            c->relativeClickPosition.x = rx;
            c->ApplyHudElementEffects();
        }
        clock.Frame(releaseDt);
        c->isActivated = false;
        c->isPressUp = true;
        c->ApplyHudElementEffects();
        c->isPressUp = false;
    }
    // A steady drag of relative length g (positive: the finger goes left)
    // in small slow steps.
    void SlowDrag(float g)
    {
        // Starting near an edge leaves room for the drag: a length of 201 / 240 = 0.8375 runs from
        // 0.95 to 0.1125. Fifty steps of 0.1 s take five seconds, about 0.17 widths a second, far
        // below the swipe limit of 2, so distance alone decides the release.
        const float rx0 = g > 0.0f ? 0.95f : 0.05f;
        std::vector<std::pair<float, float>> steps;
        const int n = 50;
        for (int i = 1; i <= n; i++)
            steps.push_back({0.1f, rx0 - g * float(i) / float(n)});
        Swipe(rx0, steps, 0.1f);
    }

    GameTesting::GameWorld world;
    GameTesting::TestClock clock;
    Tree own, leftTree, rightTree;
    Ref<QZ_HudMenuBackgroundController> c, left, right;
    Ref<QZ_HudElement> button;
};

// Holds a device override for one scope. The destructor clears it instead of restoring an earlier
// value, so two of these must not be nested. Without the reset the override would carry over to
// later tests.
struct DeviceOverride
{
    explicit DeviceOverride(std::optional<int> generation) { DeviceInfo::SetDeviceGenerationOverride(generation); }
    ~DeviceOverride() { DeviceInfo::SetDeviceGenerationOverride(std::nullopt); }
};
} // namespace HudMenuBackgroundControllerTestsDetail
using namespace HudMenuBackgroundControllerTestsDetail;

// The camera already stands at the centre, so the one Update of the fixture is enough to arrive.
// With 250 reached the right world (301) is still closed, yet its rear layer is shown: the limit
// governs the move, not the view.
TEST(QZ_HudMenuBackgroundController, SettlesAtTheScreensCentreAndUnblocksItsButtons)
{
    WorldScreen s(250);
    EXPECT_FLOAT_EQ(kCentre, s.c->initialCameraPosition);
    EXPECT_TRUE(s.c->hasArrivedToCenterOnce);
    EXPECT_EQ(BackgroundMoveDirection::ToCenter, s.c->GetBackgroundMoveDirection());
    EXPECT_FALSE(s.button->untouchableTemp);
    EXPECT_TRUE(s.own.front->IsVisible() && s.own.rear->IsVisible());
    EXPECT_FALSE(s.rightTree.front->IsVisible()) << "a neighbour shows only its rear";
    EXPECT_TRUE(s.rightTree.rear->IsVisible() && s.leftTree.rear->IsVisible());
    // The neighbour's rear lies one unit away from the screen's own, 301 against 300, so the two
    // do not share a depth while both are visible.
    EXPECT_FLOAT_EQ(301.0f, s.rightTree.rear->get_transform()->get_position().z);
    EXPECT_FLOAT_EQ(300.0f, s.own.rear->get_transform()->get_position().z);
}

// The release reads the camera's displacement (200 units) or the speed
// window's swipe (longer than 0.15 widths, faster than 2 widths a second,
// 0.0495 on a tablet), and goes only where the reached level allows.
TEST(QZ_HudMenuBackgroundController, ReleaseDecidesBetweenTheCentreAndANeighbour)
{
    enum Gesture
    {
        Slow150Right,
        Slow201Right,
        Slow201Left,
        FastFlickRight,
        ShortFlickRight,
        LongDragHeldStill,
    };
    const struct
    {
        const char* what;
        Gesture gesture;
        int32_t reached, levelLeft, levelRight;
        // Empty means that no override is set for the row.
        std::optional<int> device;
        BackgroundMoveDirection expected;
    } cases[] = {
        {"slow drag of 150 units", Slow150Right, 350, 101, 301, {}, BackgroundMoveDirection::ToCenter},
        {"slow drag of 201 units", Slow201Right, 350, 101, 301, {}, BackgroundMoveDirection::ToRightLevel},
        {"slow drag of 201 units the other way", Slow201Left, 350, 101, 301, {}, BackgroundMoveDirection::ToLeftLevel},
        {"201 units towards a world not reached", Slow201Right, 250, 101, 301, {}, BackgroundMoveDirection::ToCenter},
        {"201 units with no world that side", Slow201Left, 350, -1, 301, {}, BackgroundMoveDirection::ToCenter},
        {"a flick", FastFlickRight, 350, 101, 301, {}, BackgroundMoveDirection::ToRightLevel},
        {"a flick with the default limits", FastFlickRight, 350, -1, -1, {}, BackgroundMoveDirection::ToCenter},
        {"a short flick on a phone", ShortFlickRight, 350, 101, 301, {}, BackgroundMoveDirection::ToCenter},
        {"a short flick on a tablet", ShortFlickRight, 350, 101, 301, 10002, BackgroundMoveDirection::ToRightLevel},
        {"a fast drag held still before the release",
         LongDragHeldStill,
         350,
         101,
         301,
         {},
         BackgroundMoveDirection::ToCenter},
    };
    for (const auto& k : cases)
    {
        // Declared before the world, so the whole fixture is built under the row's device. Locals
        // are destroyed in reverse order, so the override also outlasts the fixture.
        DeviceOverride device(k.device);
        WorldScreen s(k.reached, k.levelLeft, k.levelRight);
        switch (k.gesture)
        {
        case Slow150Right:
            // A finger travelling the full width moves the camera 240 units, so dividing by 240
            // turns a wanted displacement into a drag length. 150 stays below the limit of 200
            // units, and 201 just passes it.
            s.SlowDrag(150.0f / 240.0f);
            break;
        case Slow201Right:
            s.SlowDrag(201.0f / 240.0f);
            break;
        case Slow201Left:
            s.SlowDrag(-201.0f / 240.0f);
            break;
        case FastFlickRight:
            // 0.2 widths in three frames of 1/60 s is 4 widths a second, which passes both swipe
            // limits. The camera has gone just 0.2 * 240 = 48 units, so by distance alone it would
            // return to the centre.
            s.Swipe(0.5f, {{1.0f / 60, 0.4f}, {1.0f / 60, 0.3f}}, 1.0f / 60);
            EXPECT_NEAR(48.0f, s.CameraX() - kCentre, 1e-3f) << k.what;
            break;
        case ShortFlickRight:
            // 0.06 widths in 0.02 s is 3 widths a second: fast enough, but shorter than 0.15, so
            // the phone row returns to the centre. The tablet's limit of 0.0495 lies below 0.06
            // and lets the same gesture through.
            s.Swipe(0.5f, {{0.005f, 0.49f}, {0.005f, 0.47f}, {0.005f, 0.44f}}, 0.005f);
            break;
        case LongDragHeldStill:
        {
            std::vector<std::pair<float, float>> steps = {{1.0f / 60, 0.7f}, {1.0f / 60, 0.5f}, {1.0f / 60, 0.3f}};
            // Still fast over the whole drag (0.6 widths in 0.11 s), but the
            // speed window restarted when the finger stopped.
            steps.push_back({0.02f, 0.3f});
            steps.push_back({0.02f, 0.3f});
            s.Swipe(0.9f, steps, 0.02f);
            // 0.6 widths are 144 units, short of the 200 that would decide by distance, so this
            // row depends on the speed reading alone.
            EXPECT_NEAR(144.0f, s.CameraX() - kCentre, 1e-3f) << k.what;
            break;
        }
        }
        EXPECT_EQ(k.expected, s.c->GetBackgroundMoveDirection()) << k.what;
        const float goal = s.world.camera->GetTargetCameraPosition().x - kCentre;
        // A neighbour's goal lies 480 units from the centre on its own side. The camera has left
        // the centre in the other rows too and must travel back, which is why the checks below
        // expect a transition, no arrival and a blocked button whatever the decision was.
        const float expectedGoal = k.expected == BackgroundMoveDirection::ToRightLevel  ? 480.0f
                                   : k.expected == BackgroundMoveDirection::ToLeftLevel ? -480.0f
                                                                                        : 0.0f;
        EXPECT_NEAR(expectedGoal, goal, 1e-3f) << k.what;
        EXPECT_TRUE(s.world.camera->IsTransitioning()) << k.what;
        EXPECT_FALSE(s.c->hasArrivedToCenterOnce) << k.what;
        EXPECT_TRUE(s.button->untouchableTemp) << k.what;
    }
}

TEST(QZ_HudMenuBackgroundController, ADragFollowsTheFingerAndTheReturnTakesLongerFromNearer)
{
    WorldScreen s(350);
    s.c->relativeClickPosition.x = 0.8f;
    s.c->isActivated = s.c->isPressDown = true;
    s.c->ApplyHudElementEffects();
    s.c->isPressDown = false;
    s.clock.Frame(0.1);
    s.c->relativeClickPosition.x = 0.3f;
    s.c->ApplyHudElementEffects();
    EXPECT_NEAR(120.0f, s.CameraX() - kCentre, 1e-3f) << "half the width is half of 240 units";
    // The time is 3 * (1 - (d / 480)^2). At 120 units d / 480 is 0.25, which gives 3 * 0.9375 =
    // 2.8125 s. At 480 units the bracket is 0, and so is the time, as the next check shows for the
    // left side.
    EXPECT_NEAR(3.0f * (1.0f - 0.25f * 0.25f), s.c->CalculateTransitionTimeToReturnToCenter(), 1e-5f);
    s.PlaceCamera(-480.0f);
    EXPECT_NEAR(0.0f, s.c->CalculateTransitionTimeToReturnToCenter(), 1e-6f);
    // With this frame 0.2 s have passed since the press at 0.8, and the finger goes to 0.9: -0.1 /
    // 0.2 = -0.5 widths a second. Placing the camera by hand in between has no part in this, since
    // the speed comes from the finger.
    s.clock.Frame(0.1);
    s.c->isPressDown = false;
    s.c->relativeClickPosition.x = 0.9f;
    EXPECT_NEAR(-(0.9f - 0.8f) / 0.2f, s.c->GetCurrentDisplacementSpeed(), 1e-4f)
        << "the speed window opened at the press; the finger right of it gives a negative speed";
}

// The first half of a move ends in a jump to the mirror position and the
// neighbour's state; the next screen glides in from there and unblocks its
// buttons within 100 units of its centre.
TEST(QZ_HudMenuBackgroundController, AFinishedMoveJumpsToTheMirrorAndTheNextScreenGlidesIn)
{
    WorldScreen s(350);
    s.world.menu->InitializeLevel();
    s.SlowDrag(201.0f / 240.0f);
    ASSERT_EQ(BackgroundMoveDirection::ToRightLevel, s.c->GetBackgroundMoveDirection());
    // The cap of 200 frames, about 3.3 s, ends the loop even if the transition does not, so a
    // stuck camera fails the checks below instead of hanging. The camera moves before the
    // controller looks, so the arrival is seen in the frame it happens.
    for (int i = 0; i < 200 && s.world.camera->IsTransitioning(); i++)
    {
        s.clock.Frame(1.0 / 60);
        s.world.camera->UpdateCamera();
        s.c->ApplyHudElementEffects();
    }
    EXPECT_EQ(GameState::SelectLevelMenuWorld03, s.world.menu->GetGameState());
    // The move was aimed at 1480 and the camera now stands at 520, equally far on the other side.
    // From there the next screen, centred at 1000, comes in with the camera still travelling in
    // the same direction.
    EXPECT_NEAR(kCentre - 480.0f, s.CameraX(), 1e-3f);
    EXPECT_EQ(BackgroundMoveDirection::ToLeftLevel, s.c->GetBackgroundMoveDirection());

    // The next world's screen, centred on the same x, its camera coming back.
    s.world.hud->RemoveHudElement(s.c->get_gameObject()->get_name());
    Ref<QZ_HudMenuBackgroundController> next = s.right;
    // With this off the camera keeps the place the jump left it in, and the controller glides it
    // to the centre from there. The next line hands over the same button list, so one button can
    // be watched across both screens.
    next->forceCenterPositionAtStart = false;
    next->elementsToNotTouchWhileMoving = s.c->elementsToNotTouchWhileMoving;
    s.world.camera->transitionBetweenScreensTimeMenuMode = 0.5f;
    s.world.hud->AddHudElement(next->get_gameObject()->get_name());
    EXPECT_TRUE(s.world.camera->IsTransitioning());
    // Records a button still blocked within 100 units of the centre, and is checked once after the
    // loop. The glide is set to 0.5 s, well inside the cap of 120 frames, which is two seconds.
    bool sawBlockedNear = false;
    for (int i = 0; i < 120 && s.world.camera->IsTransitioning(); i++)
    {
        s.clock.Frame(1.0 / 60);
        // The camera goes first, so the controller blocks or frees the button by the same position
        // that is measured below. In the other order the button would be a frame behind.
        s.world.camera->UpdateCamera();
        next->Update();
        const float away = std::fabs(s.CameraX() - next->initialCameraPosition);
        if (away >= 100.0f)
            EXPECT_TRUE(s.button->untouchableTemp) << away;
        else if (s.button->untouchableTemp)
            sawBlockedNear = true;
    }
    EXPECT_FALSE(sawBlockedNear);
    EXPECT_TRUE(next->hasArrivedToCenterOnce);
    EXPECT_FALSE(s.button->untouchableTemp);
}

// The screen's own layers fade with the displacement towards a reachable
// neighbour (the rear to half, the front from 200 to 480 units); the
// neighbour's rear shows on its side whatever the limits.
TEST(QZ_HudMenuBackgroundController, LayersFadeWithTheDisplacement)
{
    // The rear's alpha is 1 - 0.5 * (d / 480)^2: for 300, 0.625 squared is 0.390625, which gives
    // 0.8046875. The front's stays 1 up to 200 units and is then 1 - (d - 200) / 280, about 0.643
    // at 300 and 0 at 480. The sign of d just picks the side. With 250 reached the right world is
    // closed, so both stay at 1.
    const struct
    {
        float d;
        int32_t reached;
        float rear, front;
        bool leftRearShown, rightRearShown;
    } cases[] = {
        {150.0f, 350, 0.951171875f, 1.0f, false, true},
        {300.0f, 350, 0.8046875f, 1.0f - 100.0f / 280.0f, false, true},
        {480.0f, 350, 0.5f, 0.0f, false, true},
        {-300.0f, 350, 0.8046875f, 1.0f - 100.0f / 280.0f, true, false},
        {300.0f, 250, 1.0f, 1.0f, false, true}, // the right world is not reached
        {0.0f, 350, 1.0f, 1.0f, true, true},
    };
    for (const auto& k : cases)
    {
        WorldScreen s(k.reached);
        // Settling in the fixture has already shown both neighbours' rear layers. They are hidden
        // here, so what is visible afterwards comes from the one Update at the new position.
        s.left->SetInvisible();
        s.right->SetInvisible();
        s.PlaceCamera(k.d);
        s.c->Update();
        EXPECT_NEAR(k.rear, Alpha(*s.own.rear), 1e-5f) << k.d << " reached " << k.reached;
        EXPECT_NEAR(k.front, Alpha(*s.own.front), 1e-5f) << k.d << " reached " << k.reached;
        EXPECT_EQ(k.leftRearShown, s.leftTree.rear->IsVisible()) << k.d;
        EXPECT_EQ(k.rightRearShown, s.rightTree.rear->IsVisible()) << k.d;
        EXPECT_FALSE(s.rightTree.front->IsVisible()) << k.d;
    }
}

// The row has a mark per world reached, centred for that many, the shown
// world's mark selected; a mark whose world is not its place is left out.
TEST(QZ_HudMenuBackgroundController, TheSelectorRowShowsTheWorldsReached)
{
    // Marks stand 0.05 of the width apart. Two of them around 0.5 start at 0.475, three at 0.45. A
    // level of 520 is in the fifth world, but the row is centred for the three marks there are. A
    // level of 50 has reached no world and shows none.
    const struct
    {
        int32_t reached;
        std::vector<int32_t> worlds; // of the marks, in order
        std::vector<bool> shown;
        // In the last row the second mark belongs to world 3 and is left out. The row still starts
        // at 0.45, as for three worlds, but the missing mark takes up no room, so the third one
        // moves up to 0.5 instead of standing at 0.55.
        std::vector<float> xs; // of the shown ones
    } cases[] = {
        {250, {1, 2, 3}, {true, true, false}, {0.475f, 0.525f}},
        {520, {1, 2, 3}, {true, true, true}, {0.45f, 0.5f, 0.55f}},
        {50, {1, 2, 3}, {false, false, false}, {}},
        {350, {1, 3, 3}, {true, false, true}, {0.45f, 0.5f}},
    };
    for (const auto& k : cases)
    {
        WorldScreen s(k.reached);
        // The fixture has shown the controller without any marks. It comes off here and goes back
        // on once the marks, the world and the row's centre are set, since the row is laid out as
        // the controller goes on the HUD.
        s.world.hud->RemoveHudElement(s.c->get_gameObject()->get_name());
        std::vector<Ref<QZ_HudWorldSelector>> marks;
        s.c->selectors = ScriptRuntime::ArrayRef<Ref<QZ_HudWorldSelector>>::New(k.worlds.size());
        for (size_t i = 0; i < k.worlds.size(); i++)
        {
            const std::string name = "HudTestWorldMark" + std::to_string(i);
            Ref<OrvexEngine::GameObject> go = s.world.Make(name, s.world.hud->get_gameObject());
            HudTestContent::GiveMesh(go, HudTestContent::Quad(name, 8.0f, 8.0f),
                                     HudTestContent::FlatMaterial(Color(1, 1, 1, 1)));
            Ref<QZ_HudWorldSelector> mark = s.world.Add<QZ_HudWorldSelector>(go);
            mark->alignment = HudAlignment::BottomLeft;
            mark->world = k.worlds[i];
            mark->selectedMesh = HudTestContent::Quad(name + "On", 10.0f, 10.0f);
            mark->nonSelectedMesh = HudTestContent::Quad(name + "Off", 8.0f, 8.0f);
            mark->Initialize();
            s.c->selectors[i] = mark;
            marks.push_back(mark);
        }
        s.c->world = 2;
        s.c->selectorsXCenter = 0.5f;
        s.c->selectorsY = 0.9f;
        s.world.hud->AddHudElement(s.c->get_gameObject()->get_name());
        // Counts the shown marks, while i counts them all: xs has no entry for a mark that is left
        // out.
        size_t p = 0;
        for (size_t i = 0; i < marks.size(); i++)
        {
            const bool on = s.world.hud->HasHudElement(marks[i]->get_gameObject()->get_name());
            EXPECT_EQ(k.shown[i], on) << k.reached << " mark " << i;
            if (!on)
                continue;
            // Dividing by the HUD width turns the mark's position back into a fraction, the unit
            // in which selectorsXCenter and the expected places are written.
            const float hudWidth = marks[i]->AuthoredHudSize().x;
            EXPECT_NEAR(k.xs[p++], marks[i]->relativeElementPosition.x / hudWidth, 1e-5f) << k.reached << " " << i;
            EXPECT_EQ(marks[i]->world == 2, marks[i]->IsShownSelected()) << k.reached << " " << i;
        }
        // The marks go on the HUD through the controller, so taking it off has to take them along.
        // Otherwise they would remain over the next screen.
        s.world.hud->RemoveHudElement(s.c->get_gameObject()->get_name());
        for (const Ref<QZ_HudWorldSelector>& mark : marks)
            EXPECT_FALSE(s.world.hud->HasHudElement(mark->get_gameObject()->get_name()));
    }
}

// The arrows: left and right only while the controller aims at the centre,
// the centre arrow always; the keyboard focus arriving on an arrow in its
// own direction clicks it.
TEST(QZ_HudChangeSelectLevelWorld, ArrowsStartTheMovesAndTheKeyboardFocusClicksThem)
{
    WorldScreen s(350);
    auto makeArrow = [&](const std::string& name, BackgroundMoveDirection direction)
    {
        Ref<OrvexEngine::GameObject> go = s.world.Make(name, s.world.hud->get_gameObject());
        HudTestContent::GiveMesh(go, HudTestContent::Quad(name, 10.0f, 10.0f),
                                 HudTestContent::FlatMaterial(Color(1, 1, 1, 1)));
        Ref<QZ_HudChangeSelectLevelWorld> arrow = s.world.Add<QZ_HudChangeSelectLevelWorld>(go);
        arrow->menuBackgroundController = s.c;
        arrow->moveDirection = direction;
        // A state is filled in here, yet the check against `before` expects the taps to leave the
        // menu's state alone: an arrow just starts the controller's move.
        arrow->gameStateWhenPressed = GameState::MainMenu;
        s.world.hud->AddHudElement(go->get_name());
        return arrow;
    };
    Ref<QZ_HudChangeSelectLevelWorld> leftArrow = makeArrow("HudTestArrowLeft", BackgroundMoveDirection::ToLeftLevel);
    Ref<QZ_HudChangeSelectLevelWorld> rightArrow =
        makeArrow("HudTestArrowRight", BackgroundMoveDirection::ToRightLevel);
    Ref<QZ_HudChangeSelectLevelWorld> centreArrow = makeArrow("HudTestArrowCentre", BackgroundMoveDirection::ToCenter);
    const GameState before = s.world.menu->GetGameState();

    // The taps build on each other. From the centre the left arrow starts a move towards 520; the
    // right arrow then does nothing, as the aim is no longer the centre; the centre arrow turns
    // the move back. The clock is not stepped, so what changes is the aim and not the camera's
    // place.
    HudTestContent::TapByHand(*leftArrow);
    EXPECT_EQ(BackgroundMoveDirection::ToLeftLevel, s.c->GetBackgroundMoveDirection());
    EXPECT_NEAR(kCentre - 480.0f, s.world.camera->GetTargetCameraPosition().x, 1e-3f);
    HudTestContent::TapByHand(*rightArrow);
    EXPECT_EQ(BackgroundMoveDirection::ToLeftLevel, s.c->GetBackgroundMoveDirection())
        << "the right arrow waits for the centre";
    HudTestContent::TapByHand(*centreArrow);
    EXPECT_EQ(BackgroundMoveDirection::ToCenter, s.c->GetBackgroundMoveDirection());
    EXPECT_NEAR(kCentre, s.world.camera->GetTargetCameraPosition().x, 1e-3f);
    EXPECT_EQ(before, s.world.menu->GetGameState()) << "the arrows switch no state themselves";

    // The focus moved right onto the right arrow: it clicks; onto the left arrow: it does not.
    const struct
    {
        // A click needs both conditions. The second row has the keyboard but the wrong direction
        // for its arrow, and the third the right direction without the keyboard. The last differs
        // from the third in the keyboard flag alone, and it clicks.
        Ref<QZ_HudChangeSelectLevelWorld> arrow;
        THudDirections move;
        bool keyboard, clicks;
    } focus[] = {
        {rightArrow, THudDirections::Right, true, true},
        {leftArrow, THudDirections::Right, true, false},
        {leftArrow, THudDirections::Left, false, false}, // a touch, not the keyboard
        {leftArrow, THudDirections::Left, true, true},
    };
    for (const auto& f : focus)
    {
        // Dropping the selection first makes the SetSelected(true) below an arrival of the focus.
        // The keyboard report is set or withdrawn just before that arrival, because the arrival
        // uses it up.
        f.arrow->AllowPressEnter = true;
        f.arrow->isActivated = false;
        f.arrow->SetSelected(false);
        s.world.hud->mLastDirection = f.move;
        if (f.keyboard)
            s.world.hud->SetKeyboardPressed();
        else
            s.world.hud->InvalidateKeyboardPressed();
        f.arrow->SetSelected(true);
        EXPECT_EQ(f.clicks, f.arrow->isActivated) << int(f.move);
        EXPECT_FALSE(s.world.hud->GetKeyboardPressed(false)) << "the report is used up";
    }
}

// The material starts as opaque red, so the expected white with an alpha of 0.35 shows that
// Initialize replaces the whole tint and not just its alpha.
TEST(QZ_HudPaintings, CoversTheScreenWithAFixedTint)
{
    GameTesting::GameWorld world;
    Ref<OrvexEngine::GameObject> go = world.Make("HudTestPaintings", world.hud->get_gameObject());
    HudTestContent::GiveMesh(go, HudTestContent::Quad("HudTestPaintings", 1.0f, 1.0f),
                             HudTestContent::FlatMaterial(Color(1, 0, 0, 1)));
    Ref<QZ_HudPaintings> layer = world.Add<QZ_HudPaintings>(go);
    layer->alphaValue = 0.35f;
    layer->Initialize();
    const float w = world.screens->screenWidthFactorInPixels;
    const float h = world.screens->screenHeightFactorInPixels;
    const Color tint = ScriptRuntime::As<OrvexEngine::Renderer>(go->get_renderer())
                           ->get_material()
                           ->GetColor(Game::Text(GameTexts::kHudTintProperty));
    EXPECT_EQ(Color(1, 1, 1, 0.35f), tint);
    EXPECT_FLOAT_EQ(w * 0.5f, layer->quad.GetCenterPosition().x);
    EXPECT_FLOAT_EQ(h * 0.5f, layer->quad.GetCenterPosition().y);
    EXPECT_FLOAT_EQ(w, layer->quad.width);
    EXPECT_FLOAT_EQ(h, layer->quad.height);
    // The mesh is 1 by 1, so the scale that makes it cover the screen equals the screen's size.
    layer->SetScale();
    EXPECT_EQ(Vector3(w, h, 1.0f), go->get_transform()->get_localScale());
}

// The main menu centres like a world screen but never fades, and its own
// backdrop shows only when the main menu is where the machine is going.
TEST(QZ_HudMenuBackgroundControllerMainMenu, CentresWithoutFadingAndShowsItsBackdropForTheMainMenu)
{
    for (GameState next : {GameState::MainMenu, GameState::SettingsMenu})
    {
        // This fixture lends its camera, its button and its right neighbour. The main menu's
        // controller is a separate element put on the same HUD beside the one the fixture has
        // already settled.
        WorldScreen s(350);
        Tree onlyMain = MakeTree(s.world, "HudTestOnlyMain");
        Tree backdrop = MakeTree(s.world, "HudTestBackdrop");
        Tree mainTree = MakeTree(s.world, "HudTestMainTrees");
        Ref<OrvexEngine::GameObject> go = s.world.Make("HudTestMainMenu", s.world.hud->get_gameObject());
        Ref<QZ_HudMenuBackgroundControllerMainMenu> m = s.world.Add<QZ_HudMenuBackgroundControllerMainMenu>(go);
        m->menuBackgroundToControl = mainTree.front;
        m->menuBackgroundOnlyMain = onlyMain.front;
        m->menuBackground = backdrop.front;
        m->hudMenuBackgroundControllerToShowRight = s.right;
        m->levelToMoveRight = 101;
        m->elementsToNotTouchWhileMoving = s.c->elementsToNotTouchWhileMoving;
        // Set before the controller goes on the HUD, because that is when it decides whether to
        // show menuBackgroundOnlyMain. The other backdrop, menuBackground, is shown for both
        // states.
        s.world.menu->nextGameState = next;
        s.world.hud->AddHudElement(go->get_name());
        EXPECT_EQ(next == GameState::MainMenu, onlyMain.front->IsVisible()) << int(next);
        EXPECT_TRUE(backdrop.front->IsVisible());
        // With 350 reached the right limit of 101 is met, so a world screen at 300 units would
        // have its rear at 0.8046875. The alpha of 1 therefore comes from the main menu not
        // fading, and not from a closed neighbour.
        s.PlaceCamera(300.0f);
        m->Update();
        EXPECT_FLOAT_EQ(1.0f, Alpha(*mainTree.rear)) << "no fading";
        EXPECT_TRUE(s.button->untouchableTemp) << "nor unblocking";
        EXPECT_FALSE(m->IsDoingAnimation());
        // Leaving the HUD has to hide the front layers of the three trees the controller was
        // given, whether or not the one for the main menu had been shown.
        s.world.hud->RemoveHudElement(go->get_name());
        EXPECT_FALSE(onlyMain.front->IsVisible() || backdrop.front->IsVisible() || mainTree.front->IsVisible());
    }
}
