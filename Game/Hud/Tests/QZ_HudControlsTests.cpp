#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameTexts.h"
#include "Game/Hud/QZ_HudPause.h"
#include "Game/Physics/QZ_LogicBorn.h"
#include "Game/Tests/HudScene.h"
#include "Game/World/QZ_ConfigurationManager.h"
#include "ScriptAPI/Camera.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Screen.h"
#include "ScriptAPI/Transform.h"

using HudTesting::HudScene;
using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

namespace HudControlsTestsDetail
{
// One read of an element driven straight in HUD coordinates: the touch (if
// any) at the fraction (fx, fy) of its click quad, then the activations and
// the element's effects, as the input manager runs them.
void ReadAt(QZ_HudElement& e, bool touching, float fx, float fy = 0.5f)
{
    e.PrepareForNextRead();
    if (touching)
        e.DoClick(e.quad.leftBound + fx * e.quad.width, e.quad.bottomBound + fy * e.quad.height, 0);
    e.UpdateActivations();
    e.ApplyHudElementEffects();
}
} // namespace HudControlsTestsDetail
using namespace HudControlsTestsDetail;

// Screen <-> HUD on a screen whose shape is the game's (no borders) and on
// one taller than it (bands above and below): the two directions are
// inverse, the HUD's corners land on the game area's corners and its centre
// on the screen's centre, and a point on a band clamps to the HUD's edge.
TEST(QZ_HudConversions, ScreenAndHudAreInverseWithAndWithoutBorders)
{
    const struct
    {
        int w, h;
        float band; // screen pixels of each horizontal band
    } screens[] = {{1136, 640, 0.0f}, {1024, 768, 20.0f / 360.0f * 768.0f}};
    for (const auto& s : screens)
    {
        HudScene scene(s.w, s.h);
        Ref<QZ_HudManager> hud = scene.world.hud;
        const std::string what = std::to_string(s.w) + "x" + std::to_string(s.h);
        const Vector2 game = QZ_ConfigurationManager::GetInstance().GetGameSize();
        EXPECT_NEAR(s.band, hud->HudToScreenClickY(0.0f), 1e-3f) << what;
        EXPECT_NEAR(float(s.h) - s.band, hud->HudToScreenClickY(game.y), 1e-2f) << what;
        EXPECT_NEAR(float(s.w) / 2.0f, hud->HudToScreenClickX(game.x / 2.0f), 1e-2f) << what;
        EXPECT_NEAR(float(s.h) / 2.0f, hud->HudToScreenClickY(game.y / 2.0f), 1e-2f) << what;
        for (float f : {0.0f, 0.1f, 0.37f, 0.5f, 0.93f, 1.0f})
        {
            const float hx = f * game.x;
            const float hy = f * game.y;
            EXPECT_NEAR(hx, hud->ScreenToHudClickX(hud->HudToScreenClickX(hx)), 1e-3f) << what << " x at " << f;
            EXPECT_NEAR(hy, hud->ScreenToHudClickY(hud->HudToScreenClickY(hy)), 1e-3f) << what << " y at " << f;
        }
        if (s.band > 0.0f)
        {
            EXPECT_FLOAT_EQ(0.0f, hud->ScreenToHudClickY(s.band / 2.0f)) << "the lower band";
            EXPECT_FLOAT_EQ(hud->hudSize.y, hud->ScreenToHudClickY(float(s.h) - s.band / 2.0f)) << "the upper band";
        }
    }
}

// A touch is read through the HUD camera the manager has now: a changed
// size, a camera component put in place of a destroyed one, and another
// camera object each move the same screen point.
TEST(QZ_HudConversions, ATouchReadsTheHudCameraItHasNow)
{
    HudScene scene(1136, 640); // the game's shape: no border term
    Ref<QZ_HudManager> hud = scene.world.hud;
    const float y = 32.0f, h = 640.0f;
    Ref<OrvexEngine::Camera> first = hud->GetHudCamera();
    ASSERT_TRUE(Game::Alive(first));
    const float size = first->get_orthographicSize();
    EXPECT_FLOAT_EQ(y * (2.0f * size) / h, hud->ScreenToHudClickY(y));

    const auto swapCamera = [&](float factor) -> float
    {
        Ref<OrvexEngine::GameObject> object = hud->hudCamera->get_gameObject();
        OrvexEngine::Object::DestroyImmediate(hud->GetHudCamera());
        scene.world.Add<OrvexEngine::Camera>(object)->set_orthographicSize(size * factor);
        return factor;
    };
    const auto otherCameraObject = [&](float factor) -> float
    {
        Ref<OrvexEngine::GameObject> object = scene.world.Make("OtherHudCamera");
        scene.world.Add<OrvexEngine::Camera>(object)->set_orthographicSize(size * factor);
        hud->hudCamera = scene.world.Add<QZ_GameCamera>(object);
        return factor;
    };
    const struct
    {
        const char* what;
        std::function<float()> change; // gives the new size over the first
    } cases[] = {
        {"a resized camera",
         [&]
         {
             first->set_orthographicSize(size * 0.5f);
             return 0.5f;
         }},
        {"a camera put in place of a destroyed one", [&] { return swapCamera(0.25f); }},
        {"another camera object", [&] { return otherCameraObject(0.125f); }},
    };
    for (const auto& c : cases)
    {
        hud->ScreenToHudClickX(y); // read once before the change
        const float factor = c.change();
        EXPECT_FLOAT_EQ(y * (2.0f * size * factor) / h, hud->ScreenToHudClickY(y)) << c.what;
    }
}

// The search offers a touch in priority order and stops at the first taker;
// a blocked HUD, an untouchable element, one that may not be controlled and
// one bound to another finger are passed over.
TEST(QZ_HudSearch, PriorityOrderSkipsBlockedUntouchableAndBoundElements)
{
    HudScene scene;
    Ref<QZ_HudManager> hud = scene.world.hud;
    Ref<QZ_HudElement> low, high;
    for (auto [name, priority, out] : {std::tuple{"Low", 1, &low}, std::tuple{"High", 9, &high}})
    {
        Ref<OrvexEngine::GameObject> go = scene.world.Make(name, hud->get_gameObject());
        go->get_transform()->set_position(Vector3(0.4f, 0.4f, 0.0f));
        go->get_transform()->set_localScale(Vector3(0.2f, 0.2f, 1.0f));
        *out = scene.world.Add<QZ_HudElement>(go);
        (*out)->alignment = HudAlignment::BottomLeft;
        (*out)->priority = priority;
        hud->AddHudElement(go->get_name());
    }
    hud->hasToSortHudElements = true;
    const Vector2 at = scene.ScreenCentreOf(high);
    const struct
    {
        const char* what;
        void (*setup)(QZ_HudManager&, QZ_HudElement& high, QZ_HudElement& low);
        const char* taker; // nullptr: none
    } cases[] = {
        {"both free", [](QZ_HudManager&, QZ_HudElement&, QZ_HudElement&) {}, "High"},
        {"blocked HUD", [](QZ_HudManager& m, QZ_HudElement&, QZ_HudElement&) { m.blockHud = true; }, nullptr},
        {"untouchable", [](QZ_HudManager&, QZ_HudElement& h, QZ_HudElement&) { h.isTouchable = false; }, "Low"},
        {"untouchable for now", [](QZ_HudManager&, QZ_HudElement& h, QZ_HudElement&) { h.untouchableTemp = true; },
         "Low"},
        {"no control", [](QZ_HudManager&, QZ_HudElement& h, QZ_HudElement&) { h.canControl = false; }, "Low"},
        {"bound to another finger",
         [](QZ_HudManager&, QZ_HudElement& h, QZ_HudElement&)
         {
             h.locked = true;
             h.lockedTouchId = 4;
         },
         "Low"},
        {"neither",
         [](QZ_HudManager&, QZ_HudElement& h, QZ_HudElement& l)
         {
             h.isTouchable = false;
             l.isTouchable = false;
         },
         nullptr},
    };
    for (const auto& c : cases)
    {
        for (QZ_HudElement* e : {high.Get(), low.Get()})
        {
            e->isTouchable = true;
            e->untouchableTemp = false;
            e->canControl = true;
            e->locked = false;
            e->lockedTouchId = -1;
        }
        hud->blockHud = false;
        c.setup(*hud, *high, *low);
        hud->PrepareForNextRead();
        Ref<QZ_HudElement> touched;
        Ref<QZ_HudElement> wouldTouch;
        const bool would = hud->CheckIfItWouldClick(at.x, at.y, 0, wouldTouch);
        EXPECT_FALSE(high->isActivated || low->isActivated) << c.what << ": the check changed an element";
        const bool took = hud->DoClick(at.x, at.y, 0, touched);
        EXPECT_EQ(c.taker != nullptr, took) << c.what;
        EXPECT_EQ(took, would) << c.what << ": the check and the click disagree";
        if (c.taker != nullptr && took)
        {
            EXPECT_EQ(std::string(c.taker), Game::Utf8(touched->get_gameObject()->get_name())) << c.what;
            EXPECT_EQ(touched, wouldTouch) << c.what;
            EXPECT_TRUE(touched->locked) << c.what << ": a taker that binds fingers is not bound";
            EXPECT_EQ(0, touched->lockedTouchId) << c.what;
            // The one after the taker was not asked.
            if (touched == high)
            {
                EXPECT_FALSE(low->isActivated) << c.what;
            }
        }
    }
}

// The HUD's read of three frames over three elements, the last one off: each
// element, the last one too, takes its press down, hold and release from its
// own touches, and only the enabled touched ones count as clicks. A dead
// element leaves the list and its name at the next reset, the others reset.
TEST(QZ_HudReadCycle, EveryElementTakesItsPressesAndADeadOneLeavesAtTheReset)
{
    HudScene scene;
    Ref<QZ_HudManager> hud = scene.world.hud;
    std::vector<Ref<ScriptRuntime::String>> shown;
    for (const auto& entry : hud->hudElementsDictionary->Entries())
        shown.push_back(entry.first);
    for (const Ref<ScriptRuntime::String>& name : shown)
        hud->RemoveHudElement(name);
    std::vector<Ref<QZ_HudElement>> elements;
    // Priorities from high to low keep the list in this order once sorted.
    for (auto [name, priority] : {std::tuple{"First", 3}, std::tuple{"Middle", 2}, std::tuple{"Last", 1}})
    {
        Ref<OrvexEngine::GameObject> go = scene.world.Make(name, hud->get_gameObject());
        elements.push_back(scene.world.Add<QZ_HudElement>(go));
        elements.back()->priority = priority;
        hud->AddHudElement(go->get_name());
    }
    ASSERT_EQ(3, hud->hudElements->Count());
    elements[2]->my_enabled = false;
    const struct
    {
        bool touched[3];
        const char* flags; // per element: d(own), u(p) or - (neither)
        int clicks;
    } frames[] = {
        {{true, false, true}, "d-d", 1},
        {{true, true, false}, "-du", 2},
        {{false, false, false}, "uu-", 0},
    };
    for (size_t f = 0; f < std::size(frames); f++)
    {
        hud->PrepareForNextRead();
        for (size_t i = 0; i < elements.size(); i++)
            elements[i]->isActivated = frames[f].touched[i];
        hud->UpdateActivations();
        hud->ApplyHudElementEffects();
        for (size_t i = 0; i < elements.size(); i++)
        {
            const char flag = elements[i]->isPressDown ? 'd' : elements[i]->isPressUp ? 'u' : '-';
            EXPECT_EQ(frames[f].flags[i], flag) << "frame " << f << ", element " << i;
        }
        EXPECT_EQ(frames[f].clicks, hud->numClickElementsThisFrame) << "frame " << f;
    }
    for (const Ref<QZ_HudElement>& e : elements)
        e->isActivated = true;
    OrvexEngine::Object::DestroyImmediate(Ref<OrvexEngine::Object>(elements[1]->get_gameObject().Get()));
    hud->PrepareForNextRead();
    ASSERT_EQ(2, hud->hudElements->Count());
    EXPECT_FALSE(hud->HasHudElement(Game::Text("Middle")));
    for (size_t i : {size_t(0), size_t(2)})
    {
        EXPECT_FALSE(elements[i]->isActivated) << "element " << i << " was not reset";
        EXPECT_TRUE(elements[i]->wasActivated) << "element " << i;
    }
}

// The slider walks the player by the half the press lands in (the middle
// counts as right) and reverses once the finger has come back past the
// edge from where the current direction began; the start moves with each
// reversal, and a released slider stops the player.
TEST(QZ_HudSlider, PressHalvesAndTheReversalEdge)
{
    HudScene scene;
    Ref<QZ_LogicBorn> born = scene.MakeBorn();
    scene.ShowInGameHud();
    QZ_HudSlider& slider = *scene.content.slider;
    ASSERT_FLOAT_EQ(0.3f, slider.changeDirectionEdge);
    const struct
    {
        float press;
        MoveDirection direction;
    } presses[] = {{0.5f, MoveDirection::Right},
                   {0.49f, MoveDirection::Left},
                   {0.1f, MoveDirection::Left},
                   {0.9f, MoveDirection::Right}};
    for (const auto& p : presses)
    {
        ReadAt(slider, false, 0.0f);
        ReadAt(slider, true, p.press);
        EXPECT_EQ(p.direction, slider.direction) << "press at " << p.press;
        EXPECT_EQ(p.direction, born->inputMoveDirection) << "press at " << p.press;
    }
    ReadAt(slider, false, 0.0f);
    EXPECT_EQ(MoveDirection::Stop, slider.direction);
    EXPECT_EQ(MoveDirection::Stop, born->inputMoveDirection);

    // Walking right from 0.6 on to 0.9 keeps the start at 0.6.
    const struct
    {
        float at;
        MoveDirection direction;
    } holds[] = {{0.6f, MoveDirection::Right}, {0.9f, MoveDirection::Right},  {0.31f, MoveDirection::Right},
                 {0.29f, MoveDirection::Left}, {0.55f, MoveDirection::Left},  {0.58f, MoveDirection::Left},
                 {0.6f, MoveDirection::Right}, {0.31f, MoveDirection::Right}, {0.29f, MoveDirection::Left}};
    for (const auto& h : holds)
    {
        ReadAt(slider, true, h.at);
        EXPECT_EQ(h.direction, slider.direction) << "held at " << h.at;
    }
}

// One jump per press however long it is held; in god mode every held frame jumps.
TEST(QZ_HudJump, OneJumpPerPressAndEveryFrameInGodMode)
{
    HudScene scene;
    Ref<QZ_LogicBorn> born = scene.MakeBorn();
    scene.ShowInGameHud();
    QZ_HudJump& jump = *scene.content.jump;
    const struct
    {
        bool god;
        const char* reads; // t touching, - not
        int jumps;
    } cases[] = {{false, "tttt-", 1},
                 {false, "t-t-tt", 3},
                 {false, "-----", 0},
                 // In god mode every frame the button is down jumps.
                 {true, "tttt-", 4},
                 {true, "t-t", 2}};
    for (const auto& c : cases)
    {
        scene.world.world->godModeActivated = c.god;
        ReadAt(jump, false, 0.5f);
        // The player takes one jump request a frame: count the frames that ask.
        int jumps = 0;
        for (const char* r = c.reads; *r != 0; r++)
        {
            born->doJump = false;
            ReadAt(jump, *r == 't', 0.5f);
            jumps += born->doJump ? 1 : 0;
        }
        EXPECT_EQ(c.jumps, jumps) << c.reads << (c.god ? " in god mode" : "");
    }
}

// A control whose content gives no pressed or rest look keeps the look it has:
// a pause button pressed once (opening the pause) is still drawn, and still
// touchable where it stands, when play goes on.
TEST(QZ_HudPause, APressWithoutItsLooksKeepsTheButtonShown)
{
    HudScene scene;
    scene.ShowInGameHud();
    QZ_HudPause& pause = *scene.content.pause;
    Ref<OrvexEngine::MeshFilter> filter = pause.GetComponent<OrvexEngine::MeshFilter>();
    const Ref<OrvexEngine::Mesh> drawn = filter->get_sharedMesh();
    const Vector2 size = pause.meshDimensions;
    ASSERT_TRUE(drawn && size.x > 0.0f);
    pause.foilMesh = nullptr;
    pause.normalMesh = nullptr;

    // A frame held down, then the release.
    pause.my_enabled = pause.isActivated = true;
    pause.ApplyHudElementEffects();
    EXPECT_EQ(drawn, filter->get_sharedMesh()) << "while pressed";
    pause.isActivated = false;
    HudTestContent::TapByHand(pause);
    EXPECT_EQ(GameState::PauseMainMenu, scene.world.menu->GetGameState());
    scene.world.menu->SetGameState(GameState::Playing);
    ASSERT_TRUE(scene.world.hud->HasHudElement(pause.get_gameObject()->get_name()));
    scene.Frame();
    EXPECT_EQ(drawn, filter->get_sharedMesh());
    EXPECT_EQ(size.x, pause.meshDimensions.x);
    EXPECT_EQ(size.y, pause.meshDimensions.y);
}

// Hiding by moving slides the element out through its anchor corner by its
// own size; a move of no duration ends in its first step, finite.
TEST(QZ_HudHideByMoving, DisplacementPerCornerAndAZeroDurationEndsAtOnce)
{
    HudScene scene;
    Ref<OrvexEngine::GameObject> go = scene.world.Make("Mover", scene.world.hud->get_gameObject());
    HudTestContent::GiveMesh(go, HudTestContent::Quad("Mover", 30.0f, 20.0f),
                             HudTestContent::FlatMaterial(OrvexEngine::Color(1.0f, 1.0f, 1.0f, 1.0f)));
    Ref<QZ_HudHideByMoving> counter = scene.world.Add<QZ_HudHideByMoving>(go);
    counter->clickQuadOffsetLeft = 2.0f;
    counter->clickQuadOffsetTop = 3.0f;
    scene.world.hud->AddHudElement(go->get_name());
    const Vector3 scale = counter->get_transform()->get_localScale();
    const float a = scale.x * counter->meshDimensions.x + counter->clickQuadOffsetLeft + counter->clickQuadOffsetRight;
    const float b = scale.y * counter->meshDimensions.y + counter->clickQuadOffsetBottom + counter->clickQuadOffsetTop;
    const struct
    {
        HudAlignment alignment;
        float sx, sy;
    } corners[] = {{HudAlignment::TopLeft, -1, 1},
                   {HudAlignment::TopRight, 1, 1},
                   {HudAlignment::BottomLeft, -1, -1},
                   {HudAlignment::BottomRight, 1, -1},
                   {HudAlignment::Center, 0, 0}};
    for (const auto& c : corners)
    {
        counter->alignment = c.alignment;
        counter->CalculateHideDisplacement();
        EXPECT_FLOAT_EQ(c.sx * a, counter->hideDisplacement.x) << int(c.alignment);
        EXPECT_FLOAT_EQ(c.sy * b, counter->hideDisplacement.y) << int(c.alignment);
    }
    counter->alignment = HudAlignment::TopLeft;
    counter->CalculateHideDisplacement();
    counter->ForceShow();

    // With a duration the move takes its time and stops on the target.
    counter->elapsedTime = 0.1f;
    counter->CalculateDisplacementSpeed();
    counter->Hide();
    scene.Frame(0.05);

    EXPECT_FALSE(counter->HasReachedEnd());
    EXPECT_FALSE(counter->IsAnimationDone());
    EXPECT_NEAR(0.5f, counter->currentDisplacement.get_magnitude() / counter->hideDisplacement.get_magnitude(), 1e-3f);
    scene.Frame(0.2);
    EXPECT_TRUE(counter->HasReachedEnd());
    EXPECT_TRUE(counter->IsAnimationDone());
    EXPECT_EQ(counter->hideDisplacement, counter->currentDisplacement);

    // No duration: the first step lands on the target.
    counter->elapsedTime = 0.0f;
    counter->CalculateDisplacementSpeed();
    counter->Show();
    scene.Frame();
    EXPECT_TRUE(counter->IsAnimationDone());
    EXPECT_EQ(Vector3(0.0f, 0.0f, 0.0f), counter->currentDisplacement);
    EXPECT_TRUE(std::isfinite(counter->get_transform()->get_position().x));
}

// The paint counter's mesh grows from its bottom edge with the paint left,
// the picture cut at the same height as the quad; more than full counts as
// full. Its offset keeps the bottom edge in place.
TEST(QZ_HudColorBarCounter, MeshVerticesAndCoordinatesFollowThePaintLeft)
{
    HudScene scene;
    scene.ShowInGameHud();
    Ref<QZ_HudColorBarCounter> counter = scene.content.Counter();
    scene.world.hud->AddHudElement(counter->get_gameObject()->get_name());
    const float X = -6.0f, Y = -20.0f, W = 12.0f, H = 40.0f;
    const float U = 0.25f, V = 0.5f, TW = 0.125f, TH = 0.5f;
    const float base = counter->defaultPositionOffsetY;
    const struct
    {
        float given, p;
    } cases[] = {{0.0f, 0.0f}, {0.5f, 0.5f}, {1.0f, 1.0f}, {1.7f, 1.0f}};
    for (const auto& c : cases)
    {
        counter->UpdateRemainingPainting(TerrainColor::Red, X, Y, H, W, U, V, TH, TW, c.given);
        Ref<OrvexEngine::Mesh> mesh = counter->m->get_sharedMesh();
        ScriptRuntime::ArrayRef<Vector3> v = mesh->get_vertices();
        ScriptRuntime::ArrayRef<Vector2> uv = mesh->get_uv();
        ASSERT_EQ(4, int(v.Length())) << c.given;
        ASSERT_EQ(4, int(uv.Length())) << c.given;
        const Vector3 wantV[4] = {Vector3(X, Y, 0.0f), Vector3(X + W, Y, 0.0f), Vector3(X + W, Y + H * c.p, 0.0f),
                                  Vector3(X, Y + H * c.p, 0.0f)};
        const Vector2 wantUV[4] = {Vector2(U, V), Vector2(U + TW, V), Vector2(U + TW, V + TH * c.p),
                                   Vector2(U, V + TH * c.p)};
        for (int i = 0; i < 4; i++)
        {
            EXPECT_EQ(wantV[i], v[i]) << "vertex " << i << " at " << c.given;
            EXPECT_EQ(wantUV[i], uv[i]) << "coordinate " << i << " at " << c.given;
        }
        const int wantT[6] = {0, 1, 3, 2, 3, 1};
        ASSERT_EQ(6, counter->triangleList->Count());
        for (int i = 0; i < 6; i++)
            EXPECT_EQ(wantT[i], (*counter->triangleList)[i]) << c.given;
        EXPECT_FLOAT_EQ(base + (1.0f - c.p) * H * 0.5f, counter->positionOffsetY) << c.given;
    }
}

// The palette's empty-colour bar is the plain colour bar whichever order the
// scene lists the colour bars in: the counter is one too.
TEST(QZ_HudPalette, TheEmptyBarIsMatchedByItsExactClass)
{
    HudScene scene;
    Ref<QZ_HudPalette> palette = scene.content.Palette();
    ASSERT_TRUE(palette->isInitialized);
    EXPECT_EQ(scene.content.Empty(), palette->colorEmpty);
    EXPECT_EQ(scene.content.Counter(), palette->colorBar);
    // A counter made after the empty bar.
    scene.world.Add<QZ_HudColorBarCounter>(scene.world.Make("LaterCounter", scene.world.hud->get_gameObject()));
    palette->Initialize();
    EXPECT_EQ(scene.content.Empty(), palette->colorEmpty);
}

// The paint area starts a stroke at a press and at a change of finger, and
// continues it while the same finger stays; while the palette is not idle
// every painted frame starts one. Painting alone fades the controls the
// control mode shows: the slider only with two fingers, the jump button
// unless the tilt alone moves the player, the pause button always.
TEST(QZ_HudTerrainPainter, NewLineRulesAndTheControlsItFadesPerMode)
{
    HudScene scene;
    scene.MakeBorn();
    scene.ShowInGameHud();
    // Touches wait until the loading screen is gone; paint for the whole run.
    scene.world.loading->ForceHide();
    scene.world.brush->remainingPainting = 1e9f;
    QZ_HudTerrainPainter& painter = *scene.content.painter;
    const Vector2 game = QZ_ConfigurationManager::GetInstance().GetGameSize();
    const Vector2 at = scene.ScreenOf(Vector2(game.x / 2.0f, game.y / 2.0f));
    const struct
    {
        const char* what;
        void (*input)(HudScene&, Vector2 at);
        bool painted;
        int newLine; // -1: either
    } frames[] = {
        {"press", [](HudScene& s, Vector2 p) { s.Press(0, p.x, p.y); }, true, 1},
        {"move", [](HudScene& s, Vector2 p) { s.Move(0, p.x + 5.0f, p.y); }, true, 0},
        {"hold", [](HudScene&, Vector2) {}, true, 0},
        {"lift", [](HudScene& s, Vector2) { s.Lift(0); }, false, 0},
        {"another finger", [](HudScene& s, Vector2 p) { s.Press(1, p.x, p.y); }, true, 1},
        {"it moves", [](HudScene& s, Vector2 p) { s.Move(1, p.x, p.y + 5.0f); }, true, 0},
        {"the palette starts opening", [](HudScene& s, Vector2) { s.content.Palette()->openPalette = true; }, true, -1},
        {"it opens", [](HudScene&, Vector2) {}, true, 1},
        {"it goes on opening", [](HudScene&, Vector2) {}, true, 1},
    };
    for (const auto& f : frames)
    {
        f.input(scene, at);
        scene.Frame();
        EXPECT_EQ(f.painted, painter.paintedThisFrame) << f.what;
        if (f.newLine >= 0)
        {
            EXPECT_EQ(f.newLine == 1, painter.paintedNewLine) << f.what;
        }
    }
    EXPECT_TRUE(scene.content.Palette()->autoFoldPalette) << "an open palette was not asked to fold";
    // Folded back while the finger paints on; once idle the stroke goes on.
    for (int i = 0; i < 300 && scene.content.Palette()->GetPaletteState() != PaletteState::Idle; i++)
    {
        scene.Frame();
        if (scene.content.Palette()->GetPaletteState() != PaletteState::Idle)
        {
            EXPECT_TRUE(painter.paintedNewLine) << "frame " << i << " while the palette is not idle";
        }
    }
    ASSERT_EQ(PaletteState::Idle, scene.content.Palette()->GetPaletteState());
    scene.Frame();
    scene.Frame();
    EXPECT_TRUE(painter.paintedThisFrame);
    EXPECT_FALSE(painter.paintedNewLine) << "an idle palette still cuts the stroke";
    scene.Lift(1);
    scene.Frame();

    const struct
    {
        HudMode mode;
        bool slider, jump, pause; // fading out while painting
    } modes[] = {{HudMode::TwoFingers, true, true, true},
                 {HudMode::OneFingerLeft, false, true, true},
                 {HudMode::OneFingerRight, false, true, true},
                 {HudMode::Accelerometer, false, false, true},
                 {HudMode::AccelerometerWithJump, false, true, true}};
    for (const auto& m : modes)
    {
        scene.world.hud->selectedHudMode = m.mode;
        scene.Press(0, at.x, at.y);
        scene.Frame();
        const std::string what = "mode " + std::to_string(int(m.mode));
        EXPECT_EQ(m.slider, scene.content.slider->isHiding) << what;
        EXPECT_EQ(m.jump, scene.content.jump->isHiding) << what;
        EXPECT_EQ(m.pause, scene.content.pause->isHiding) << what;
        scene.Lift(0);
        scene.Frame();
        EXPECT_FALSE(scene.content.slider->isHiding || scene.content.jump->isHiding || scene.content.pause->isHiding)
            << what << ": the controls did not come back";
    }
}

// A finger that went down while input was off is ignored until it lifts;
// its next press counts.
TEST(QZ_InputManagerTouches, AFingerNeverSeenBeginningIsIgnored)
{
    HudScene scene;
    Ref<QZ_LogicBorn> born = scene.MakeBorn();
    scene.ShowInGameHud();
    scene.world.loading->ForceHide();
    const Vector2 at = scene.ScreenCentreOf(scene.content.slider);
    scene.world.input->inputEnabled = false;
    scene.Press(2, at.x, at.y);
    scene.Frame();
    scene.world.input->inputEnabled = true;
    for (int i = 0; i < 3; i++)
    {
        scene.Move(2, at.x + float(i), at.y);
        scene.Frame();
        EXPECT_EQ(MoveDirection::Stop, born->inputMoveDirection) << "frame " << i;
    }
    scene.Lift(2);
    scene.Frame();
    scene.Press(2, at.x, at.y);
    scene.Frame();
    EXPECT_EQ(MoveDirection::Right, born->inputMoveDirection) << "a new press of the finger was ignored";
    scene.Move(2, at.x, at.y);
    scene.Frame();
    EXPECT_EQ(MoveDirection::Right, born->inputMoveDirection) << "a seen finger was dropped while held";
}
