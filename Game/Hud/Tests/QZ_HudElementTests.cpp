#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameTexts.h"
#include "Game/Hud/QZ_HudButtonWithText.h"
#include "Game/Tests/HudScene.h"
#include "Game/World/QZ_Screen.h"
#include "Runtime/Core/BaseClasses/TagManager.h"
#include "Runtime/Filters/Renderer.h"
#include "ScriptAPI/EngineValueTypes.h"
#include "ScriptAPI/Input.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/TextMesh.h"
#include "ScriptAPI/Transform.h"

using HudTesting::HudScene;
using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

namespace HudElementTestsDetail
{
struct Rect
{
    float left, right, bottom, top;
};

// The world rectangle an element of size (w, h) covers at its position.
Rect WorldRect(const Ref<QZ_HudElement>& element, float w, float h)
{
    const Vector3 p = element->get_transform()->get_position();
    return Rect{p.x - w / 2, p.x + w / 2, p.y - h / 2, p.y + h / 2};
}

Ref<QZ_HudElement> PlainElement(HudScene& scene, const std::string& name, Vector3 authoredPosition,
                                Vector3 authoredScale)
{
    Ref<OrvexEngine::GameObject> go = scene.world.Make(name, scene.world.hud->get_gameObject());
    go->get_transform()->set_position(authoredPosition);
    go->get_transform()->set_localScale(authoredScale);
    return scene.world.Add<QZ_HudElement>(go);
}
// Keeps what its effects saw of its touch state.
class HudFlagProbe : public QZ_HudElement
{
    ORVEX_SCRIPT_OBJECT(HudFlagProbe, QZ_HudElement)
public:
    struct Flags
    {
        bool activated, down, up, tap;
    };
    Flags seen;
    void ApplyHudElementEffects() override
    {
        seen =
            Flags{isElementActivated(), isElementPressDown(), isElementPressUp(), isElementPressUpAndFingerReleased()};
    }
};
// A textured element whose placement leaves its position alone.
class HudUnplacedProbe : public QZ_HudElementTextured
{
    ORVEX_SCRIPT_OBJECT(HudUnplacedProbe, QZ_HudElementTextured)
public:
    void SetPosition() override {}
};

// An element turned to a rotation of its own, the way the sprites turn to the
// camera's.
class HudTurnProbe : public QZ_HudElement
{
    ORVEX_SCRIPT_OBJECT(HudTurnProbe, QZ_HudElement)
public:
    OrvexEngine::Quaternion turn = OrvexEngine::Quaternion::Euler(0.0f, 0.0f, 15.0f);
    void SetRotation() override { TurnTo(*get_transform(), turn); }
};

bool SameBits(const OrvexEngine::Quaternion& a, const OrvexEngine::Quaternion& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool SameBits(const Vector3& a, const Vector3& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

::Renderer& NativeRenderer(const Ref<OrvexEngine::GameObject>& go)
{
    return *static_cast<::Renderer*>(go->GetComponent<OrvexEngine::Renderer>()->GetNativeObject());
}
} // namespace HudElementTestsDetail
using namespace HudElementTestsDetail;

ORVEX_SCRIPT_CLASS(HudElementTestsDetail::HudFlagProbe, "Assembly-CSharp.dll", "", "HudFlagProbe") {}
ORVEX_SCRIPT_CLASS(HudElementTestsDetail::HudUnplacedProbe, "Assembly-CSharp.dll", "", "HudUnplacedProbe") {}
ORVEX_SCRIPT_CLASS(HudElementTestsDetail::HudTurnProbe, "Assembly-CSharp.dll", "", "HudTurnProbe") {}

// The element faces the view by the world set of the camera's rotation and
// then the turn about its own axes; however often it is placed, the local
// rotation it is left with has the bits of those two sets made afresh, as
// the camera, the parent, the angle or a script's own set change between
// placements, on a root and under a parent.
TEST(QZ_HudElement, FacingTheViewLeavesTheBitsOfTheWorldSetAndTheTurn)
{
    using OrvexEngine::Quaternion;
    HudScene scene;
    Ref<QZ_HudManager> hud = scene.world.hud;
    Ref<OrvexEngine::Transform> camera = hud->GetHudCameraTransform();
    const Quaternion cameraAtStart = camera->get_rotation();
    for (bool parented : {false, true})
    {
        camera->set_rotation(cameraAtStart);
        const std::string tag = parented ? "Under" : "Root";
        Ref<OrvexEngine::GameObject> parent = scene.world.Make(tag + "Parent");
        Ref<OrvexEngine::GameObject> go = scene.world.Make(tag + "Facing", parented ? parent : nullptr);
        go->get_transform()->set_localScale(Vector3(0.25f, 0.125f, 1.0f));
        Ref<QZ_HudElement> e = scene.world.Add<QZ_HudElement>(go);
        e->alignment = HudAlignment::Center;
        hud->AddHudElement(go->get_name());
        Ref<OrvexEngine::Transform> reference =
            scene.world.Make(tag + "Reference", parented ? parent : nullptr)->get_transform();
        struct Step
        {
            const char* what;
            std::function<void()> change;
        };
        const Step steps[] = {
            {"first placement", [] {}},
            {"placed again", [] {}},
            {"camera turned", [&] { camera->set_rotation(Quaternion::Euler(0.0f, 0.0f, 10.0f)); }},
            {"placed again after the turn", [] {}},
            {"parent turned", [&] { parent->get_transform()->set_rotation(Quaternion::Euler(5.0f, 20.0f, -35.0f)); }},
            {"placed again under the turned parent", [] {}},
            {"angle changed", [&] { e->zRotation = 30.0f; }},
            {"a script's own set",
             [&] { go->get_transform()->set_localRotation(Quaternion::Euler(1.0f, 2.0f, 3.0f)); }},
            {"placed again after the script", [] {}},
            {"camera back", [&] { camera->set_rotation(cameraAtStart); }},
        };
        for (const Step& step : steps)
        {
            step.change();
            e->LateUpdate();
            reference->set_rotation(camera->get_rotation());
            reference->set_localRotation(reference->get_localRotation() *
                                         Quaternion::Euler(Vector3(0.0f, 180.0f, e->zRotation)));
            EXPECT_TRUE(SameBits(reference->get_localRotation(), go->get_transform()->get_localRotation()))
                << tag << ": " << step.what;
        }
    }
}

// Placement in LateUpdate that moves an element marks every renderer of its
// hierarchy (its own and its text's) as moved, though the text's own values
// are left as they were, and leaves the values a full lay sets; an element
// whose placement does not set its position has its rotation set all the
// same, moved or not.
TEST(QZ_HudElement, LateUpdateMarksEveryRendererOfTheElementAsMoved)
{
    HudScene scene;
    Ref<QZ_HudManager> hud = scene.world.hud;
    const auto plate = [&](const std::string& name)
    {
        Ref<OrvexEngine::GameObject> go = scene.world.Make(name, hud->get_gameObject());
        HudTestContent::GiveMesh(go, HudTestContent::Quad(name + ".Mesh", 40.0f, 20.0f),
                                 HudTestContent::FlatMaterial(OrvexEngine::Color(0.3f, 0.3f, 0.4f, 1.0f)));
        return go;
    };
    struct Case
    {
        const char* what;
        Ref<OrvexEngine::GameObject> go;
        Ref<QZ_HudElement> element;
        std::vector<Ref<OrvexEngine::GameObject>> drawn;
        bool setsPosition = true;
    };
    std::vector<Case> cases;
    {
        Ref<OrvexEngine::GameObject> go = plate("MarkedPlate");
        cases.push_back({"textured", go, scene.world.Add<QZ_HudElementTextured>(go), {go}});
    }
    {
        Ref<OrvexEngine::GameObject> go = plate("MarkedButton");
        Ref<OrvexEngine::GameObject> text = scene.world.Make(GameTexts::kHudTextChild, go);
        text->AddComponent(Game::Text("MeshRenderer"));
        text->GetComponent<OrvexEngine::Renderer>()->set_sharedMaterial(
            HudTestContent::FlatMaterial(OrvexEngine::Color(1.0f, 1.0f, 1.0f, 1.0f)));
        scene.world.Add<OrvexEngine::TextMesh>(text)->set_font(HudTestContent::BoxFont());
        Ref<QZ_HudButtonWithText> button = scene.world.Add<QZ_HudButtonWithText>(go);
        button->doNotLoadText = true;
        cases.push_back({"button with text", go, button, {go, text}});
    }
    {
        Ref<OrvexEngine::GameObject> go = plate("MarkedUnplaced");
        cases.push_back({"unplaced", go, scene.world.Add<HudUnplacedProbe>(go), {go}, false});
    }
    for (Case& c : cases)
    {
        c.element->alignment = HudAlignment::Center;
        hud->AddHudElement(c.go->get_name());
        ASSERT_TRUE(c.element->IsAddedToHudManager()) << c.what;
        for (int frame = 0; frame < 3; frame++)
        {
            c.element->LateUpdate();
            std::vector<Vector3> positions;
            std::vector<OrvexEngine::Quaternion> rotations;
            for (const Ref<OrvexEngine::GameObject>& d : c.drawn)
            {
                NativeRenderer(d).UpdateTransformInfo();
                ASSERT_FALSE(NativeRenderer(d).IsTransformInfoDirty()) << c.what;
                positions.push_back(d->get_transform()->get_localPosition());
                rotations.push_back(d->get_transform()->get_localRotation());
            }
            c.element->relativeElementPosition.x += 3.0f;
            c.element->LateUpdate();
            for (size_t i = 0; i < c.drawn.size(); i++)
            {
                const Ref<OrvexEngine::GameObject>& d = c.drawn[i];
                const std::string where =
                    std::string(c.what) + ", " + Game::Utf8(d->get_name()) + ", frame " + std::to_string(frame);
                EXPECT_TRUE(NativeRenderer(d).IsTransformInfoDirty()) << where;
                EXPECT_TRUE(NativeRenderer(d).AreBoundsDirty()) << where;
                // Only the element itself moves (when its placement sets it).
                EXPECT_EQ(i == 0 && c.setsPosition, !SameBits(positions[i], d->get_transform()->get_localPosition()))
                    << where;
                EXPECT_TRUE(SameBits(rotations[i], d->get_transform()->get_localRotation())) << where;
                positions[i] = d->get_transform()->get_localPosition();
            }
            c.element->RecalculateHudQuad();
            for (size_t i = 0; i < c.drawn.size(); i++)
                EXPECT_TRUE(SameBits(positions[i], c.drawn[i]->get_transform()->get_localPosition()))
                    << c.what << ", a full lay, frame " << frame;
        }
    }
}

// A root element LateUpdate finds already in place keeps its transform as it
// is; whatever moved it or its view (the camera, a script's set, a parent it
// was put under, its own offsets and angle) makes LateUpdate lay it where a
// full lay puts it, and marks its renderer as moved.
TEST(QZ_HudElement, ARootAlreadyInPlaceIsLeftAndAnythingThatMovedItIsLaidAgain)
{
    using OrvexEngine::Quaternion;
    HudScene scene;
    Ref<QZ_HudManager> hud = scene.world.hud;
    Ref<OrvexEngine::Transform> camera = hud->GetHudCameraTransform();
    Ref<OrvexEngine::GameObject> go = scene.world.Make("RootPlate");
    HudTestContent::GiveMesh(go, HudTestContent::Quad("RootPlate.Mesh", 40.0f, 20.0f),
                             HudTestContent::FlatMaterial(OrvexEngine::Color(0.3f, 0.3f, 0.4f, 1.0f)));
    go->get_transform()->set_localScale(Vector3(0.25f, 0.125f, 1.0f));
    Ref<QZ_HudElementTextured> e = scene.world.Add<QZ_HudElementTextured>(go);
    e->alignment = HudAlignment::TopLeft;
    hud->AddHudElement(go->get_name());
    ASSERT_TRUE(e->IsAddedToHudManager());
    Ref<OrvexEngine::GameObject> holder = scene.world.Make("RootPlateHolder");
    holder->get_transform()->set_position(Vector3(7.0f, -3.0f, 0.0f));
    holder->get_transform()->set_rotation(Quaternion::Euler(0.0f, 0.0f, 25.0f));
    Ref<OrvexEngine::Transform> t = go->get_transform();
    Vector3 placed;
    struct Step
    {
        const char* what;
        bool moves;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"first placement", false, [] {}},
        {"nothing changed", false, [] {}},
        {"camera moved", true, [&] { camera->set_position(camera->get_position() + Vector3(12.5f, -4.25f, 0.0f)); }},
        {"nothing changed after the move", false, [] {}},
        {"a script's position set", true, [&] { t->set_position(Vector3(1.0f, 2.0f, 3.0f)); }},
        {"a script's rotation set", true, [&] { t->set_localRotation(Quaternion::Euler(1.0f, 2.0f, 3.0f)); }},
        {"offset changed", true, [&] { e->positionOffsetX = 9.0f; }},
        {"angle changed", true, [&] { e->zRotation = 30.0f; }},
        // The local position keeps the bits LateUpdate sets as the world one.
        {"put under a moved, turned parent", true,
         [&]
         {
             t->SetParent(holder->get_transform());
             t->set_localPosition(placed);
         }},
        {"nothing changed under the parent", false, [] {}},
        {"back on the root", false, [&] { t->SetParent(Ref<OrvexEngine::Transform>()); }},
        {"camera turned", true, [&] { camera->set_rotation(Quaternion::Euler(0.0f, 0.0f, 10.0f)); }},
    };
    for (const Step& step : steps)
    {
        step.change();
        NativeRenderer(go).UpdateTransformInfo();
        ASSERT_FALSE(NativeRenderer(go).IsTransformInfoDirty()) << step.what;
        const Vector3 from = t->get_position();
        const Quaternion fromRotation = t->get_localRotation();
        e->LateUpdate();
        placed = t->get_position();
        const Quaternion facing = t->get_localRotation();
        if (step.moves)
        {
            EXPECT_TRUE(NativeRenderer(go).IsTransformInfoDirty()) << step.what;
            EXPECT_FALSE(SameBits(from, placed) && SameBits(fromRotation, facing)) << step.what;
        }
        // A full lay outside LateUpdate always sets; it must find nothing to change.
        e->RecalculateHudQuad();
        EXPECT_TRUE(SameBits(placed, t->get_position())) << step.what;
        EXPECT_TRUE(SameBits(facing, t->get_localRotation())) << step.what;
    }
    // Laid outside LateUpdate just after one on the root, under a turned
    // parent: the parent is asked afresh, not taken from that LateUpdate.
    ASSERT_FALSE(t->get_parent());
    t->SetParent(holder->get_transform());
    e->RecalculateHudQuad();
    Ref<OrvexEngine::Transform> reference = scene.world.Make("RootPlateReference", holder)->get_transform();
    reference->set_rotation(camera->get_rotation());
    reference->set_localRotation(reference->get_localRotation() *
                                 Quaternion::Euler(Vector3(0.0f, 180.0f, e->zRotation)));
    EXPECT_TRUE(SameBits(reference->get_localRotation(), t->get_localRotation()));
}

// A child element LateUpdate finds already in place keeps its transform as
// it is: the point it is laid at, taken into its parent's space, is the
// local position it holds. Whatever changes that point (the camera, the
// parent's move, turn or scale, a script's set, another parent, the
// offsets) makes LateUpdate lay it where a full lay puts it; a parent that
// carries the element along with the camera leaves it in place.
TEST(QZ_HudElement, AChildAlreadyInPlaceIsLeftAndAnythingThatMovedItIsLaidAgain)
{
    using OrvexEngine::Quaternion;
    HudScene scene;
    Ref<QZ_HudManager> hud = scene.world.hud;
    Ref<OrvexEngine::Transform> camera = hud->GetHudCameraTransform();
    Ref<OrvexEngine::GameObject> holder = scene.world.Make("ChildPlateHolder");
    holder->get_transform()->set_position(Vector3(7.0f, -3.0f, 0.5f));
    holder->get_transform()->set_rotation(Quaternion::Euler(0.0f, 0.0f, 25.0f));
    holder->get_transform()->set_localScale(Vector3(1.5f, 0.75f, 1.0f));
    Ref<OrvexEngine::GameObject> other = scene.world.Make("ChildPlateOther");
    other->get_transform()->set_position(Vector3(-2.0f, 4.0f, 0.0f));
    Ref<OrvexEngine::GameObject> go = scene.world.Make("ChildPlate", holder);
    HudTestContent::GiveMesh(go, HudTestContent::Quad("ChildPlate.Mesh", 40.0f, 20.0f),
                             HudTestContent::FlatMaterial(OrvexEngine::Color(0.3f, 0.3f, 0.4f, 1.0f)));
    go->get_transform()->set_localScale(Vector3(0.25f, 0.125f, 1.0f));
    Ref<QZ_HudElementTextured> e = scene.world.Add<QZ_HudElementTextured>(go);
    e->alignment = HudAlignment::BottomRight;
    hud->AddHudElement(go->get_name());
    ASSERT_TRUE(e->IsAddedToHudManager());
    Ref<OrvexEngine::Transform> t = go->get_transform();
    Ref<OrvexEngine::Transform> parent = holder->get_transform();
    const Vector3 shift(12.5f, -4.25f, 0.0f);
    struct Step
    {
        const char* what;
        bool moves; // the local position changes
        std::function<void()> change;
    };
    const Step steps[] = {
        {"laid when it was added", false, [] {}},
        {"camera moved", true, [&] { camera->set_position(camera->get_position() + shift); }},
        {"nothing changed after the move", false, [] {}},
        {"parent moved", true, [&] { parent->set_position(parent->get_position() + shift); }},
        {"parent moved along with the camera", false,
         [&]
         {
             camera->set_position(camera->get_position() + Vector3(0.5f, 0.25f, 0.0f));
             parent->set_position(parent->get_position() + Vector3(0.5f, 0.25f, 0.0f));
         }},
        {"parent turned", true, [&] { parent->set_rotation(Quaternion::Euler(0.0f, 0.0f, -40.0f)); }},
        {"parent scaled", true, [&] { parent->set_localScale(Vector3(2.0f, 0.5f, 1.0f)); }},
        {"a script's local set", true, [&] { t->set_localPosition(Vector3(1.0f, 2.0f, 3.0f)); }},
        {"offset changed", true, [&] { e->positionOffsetY = 9.0f; }},
        {"under another parent", true, [&] { t->SetParent(other->get_transform()); }},
        {"nothing changed under it", false, [] {}},
    };
    for (const Step& step : steps)
    {
        step.change();
        NativeRenderer(go).UpdateTransformInfo();
        ASSERT_FALSE(NativeRenderer(go).IsTransformInfoDirty()) << step.what;
        const Vector3 from = t->get_localPosition();
        e->LateUpdate();
        const Vector3 placed = t->get_localPosition();
        EXPECT_EQ(step.moves, !SameBits(from, placed)) << step.what;
        if (step.moves)
            EXPECT_TRUE(NativeRenderer(go).IsTransformInfoDirty()) << step.what;
        else
            EXPECT_FALSE(NativeRenderer(go).IsTransformInfoDirty()) << step.what;
        // A full lay outside LateUpdate always sets; it must find nothing to change.
        e->RecalculateHudQuad();
        EXPECT_TRUE(SameBits(placed, t->get_localPosition())) << step.what;
    }
}

// An element turned to a world rotation in LateUpdate leaves a transform
// that holds what the set would store as it is, on a root and under a
// parent; whatever changes that (the rotation, the parent's turn, a
// script's set, another parent) makes LateUpdate set it afresh, where a
// set outside LateUpdate finds nothing to change.
TEST(QZ_HudElement, AnElementTurnedInPlaceIsLeftAndAnythingThatTurnedItIsTurnedAgain)
{
    using OrvexEngine::Quaternion;
    HudScene scene;
    Ref<QZ_HudManager> hud = scene.world.hud;
    for (bool parented : {false, true})
    {
        const std::string tag = parented ? "Under" : "Root";
        Ref<OrvexEngine::GameObject> holder = scene.world.Make(tag + "TurnHolder");
        holder->get_transform()->set_rotation(Quaternion::Euler(10.0f, -20.0f, 35.0f));
        Ref<OrvexEngine::GameObject> other = scene.world.Make(tag + "TurnOther");
        other->get_transform()->set_rotation(Quaternion::Euler(0.0f, 0.0f, -70.0f));
        Ref<OrvexEngine::GameObject> go = scene.world.Make(tag + "Turned", parented ? holder : nullptr);
        HudTestContent::GiveMesh(go, HudTestContent::Quad(tag + "Turned.Mesh", 40.0f, 20.0f),
                                 HudTestContent::FlatMaterial(OrvexEngine::Color(0.3f, 0.3f, 0.4f, 1.0f)));
        Ref<HudTurnProbe> e = scene.world.Add<HudTurnProbe>(go);
        e->alignment = HudAlignment::Center;
        hud->AddHudElement(go->get_name());
        ASSERT_TRUE(e->IsAddedToHudManager()) << tag;
        Ref<OrvexEngine::Transform> t = go->get_transform();
        Ref<OrvexEngine::Transform> reference = scene.world.Make(tag + "TurnReference")->get_transform();
        struct Step
        {
            const char* what;
            bool turns; // the local rotation changes
            bool sets;  // LateUpdate sets it (a first one has nothing kept)
            std::function<void()> change;
        };
        const Step steps[] = {
            {"first LateUpdate", false, true, [] {}},
            {"nothing changed", false, false, [] {}},
            {"turned to another rotation", true, true, [&] { e->turn = Quaternion::Euler(0.0f, 180.0f, 40.0f); }},
            {"nothing changed after the turn", false, false, [] {}},
            {"parent turned", parented, parented,
             [&] { holder->get_transform()->set_rotation(Quaternion::Euler(5.0f, 20.0f, -35.0f)); }},
            {"a script's local set", true, true, [&] { t->set_localRotation(Quaternion::Euler(1.0f, 2.0f, 3.0f)); }},
            {"under another parent", true, true, [&] { t->SetParent(other->get_transform()); }},
            {"nothing changed under it", false, false, [] {}},
        };
        for (const Step& step : steps)
        {
            step.change();
            NativeRenderer(go).UpdateTransformInfo();
            const Quaternion from = t->get_localRotation();
            e->LateUpdate();
            const Quaternion turned = t->get_localRotation();
            const std::string where = tag + ": " + step.what;
            EXPECT_EQ(step.turns, !SameBits(from, turned)) << where;
            if (!step.sets)
            {
                EXPECT_FALSE(NativeRenderer(go).IsTransformInfoDirty()) << where;
            }
            reference->SetParent(t->get_parent());
            reference->set_rotation(e->turn);
            EXPECT_TRUE(SameBits(reference->get_localRotation(), turned)) << where;
        }
        const Quaternion turned = t->get_localRotation();
        e->SetRotation();
        EXPECT_TRUE(SameBits(turned, t->get_localRotation())) << tag;
    }
}

// Hiding and showing switch the object's renderer, whichever it is at the
// time: one added after the element was shown without one, or one that took
// the place of a destroyed renderer. An object takes one renderer: a second
// is refused, and the first goes on being switched.
TEST(QZ_HudElement, HideAndShowSwitchTheRendererTheObjectHasNow)
{
    struct Case
    {
        const char* what;
        bool startsWithRenderer;
        bool destroyFirst; // the first renderer goes, a new one takes its place
        bool addSecond;    // another renderer is asked for behind the first
    };
    const Case cases[] = {
        {"one renderer throughout", true, false, false},
        {"a renderer added later", false, false, false},
        {"the renderer replaced", true, true, false},
        {"a second renderer asked for", true, false, true},
    };
    HudScene scene;
    for (const Case& c : cases)
    {
        Ref<OrvexEngine::GameObject> go = scene.world.Make(c.what, scene.world.hud->get_gameObject());
        const auto addRenderer = [&]
        { return ScriptRuntime::As<OrvexEngine::Renderer>(go->AddComponent(Game::Text("MeshRenderer"))); };
        Ref<OrvexEngine::Renderer> first = c.startsWithRenderer ? addRenderer() : nullptr;
        Ref<QZ_HudElementTextured> e = scene.world.Add<QZ_HudElementTextured>(go);
        e->Hide();
        e->Show();
        if (!first)
            first = addRenderer();
        if (c.destroyFirst)
        {
            OrvexEngine::Object::DestroyImmediate(Ref<OrvexEngine::Object>(first));
            first = addRenderer();
        }
        if (c.addSecond)
        {
            EXPECT_FALSE(go->AddComponent(Game::Text("MeshRenderer"))) << c.what << ": a second renderer";
        }
        ASSERT_EQ(first.Get(), go->GetComponent<OrvexEngine::Renderer>().Get()) << c.what;
        e->Hide();
        EXPECT_FALSE(first->get_enabled()) << c.what << ": hidden";
        e->Show();
        EXPECT_TRUE(first->get_enabled()) << c.what << ": shown";
        e->Hide();
        EXPECT_FALSE(first->get_enabled()) << c.what << ": hidden again";
    }
}

// An element is put on a layer by its name's characters: a name buffer
// written over with another layer's name puts the object on that layer.
TEST(QZ_HudElement, PutOnLayerGoesByTheNamesCharacters)
{
    struct Layering : QZ_HudElement
    {
        using QZ_HudElement::PutOnLayer;
    };
    // The HUD's layers for this test only; the layers there were come back after.
    struct HudLayers
    {
        std::string had[32];
        HudLayers()
        {
            for (int i = 0; i < 32; i++)
                had[i] = TagManager::LayerToName(i);
            TagManager::RegisterLayer(20, GameTexts::kLayerHud);
            TagManager::RegisterLayer(21, GameTexts::kLayerHudFixed);
            TagManager::RegisterLayer(22, GameTexts::kLayerHudTV);
        }
        ~HudLayers()
        {
            TagManager::ResetToDefaults();
            for (int i = 0; i < 32; i++)
                if (TagManager::LayerToName(i) != had[i])
                    TagManager::RegisterLayer(i, had[i]);
        }
    } hudLayers;
    HudScene scene;
    Ref<OrvexEngine::GameObject> go = scene.world.Make("Layered", scene.world.hud->get_gameObject());
    char name[16] = {};
    const char* const layers[] = {GameTexts::kLayerHud, GameTexts::kLayerHudFixed, GameTexts::kLayerHudTV,
                                  GameTexts::kLayerHud};
    for (const char* layer : layers)
    {
        const int32_t expected = OrvexEngine::LayerMask::NameToLayer(Game::Text(layer));
        ASSERT_GE(expected, 0) << layer;
        std::strncpy(name, layer, sizeof name - 1);
        Layering::PutOnLayer(go, name);
        EXPECT_EQ(expected, go->get_layer()) << layer;
        // The constant itself finds the same layer.
        go->set_layer(0);
        Layering::PutOnLayer(go, layer);
        EXPECT_EQ(expected, go->get_layer()) << layer;
    }
}

// A text button's text sits at the button's text depth and takes the
// button's world rotation each placement: moved or turned by a script (or
// the button turned) between placements, it is put back the same bits as
// the sets made afresh would.
TEST(QZ_HudElement, ATextButtonsTextIsPutBackAfterAScriptMovesIt)
{
    using OrvexEngine::Quaternion;
    HudScene scene;
    Ref<QZ_HudManager> hud = scene.world.hud;
    // Under the HUD, and on a root, which LateUpdate leaves where it is.
    for (bool root : {false, true})
    {
        const std::string name = root ? "RootTexted" : "Texted";
        Ref<OrvexEngine::GameObject> go = scene.world.Make(name, root ? nullptr : hud->get_gameObject());
        HudTestContent::GiveMesh(go, HudTestContent::Quad(name + ".Mesh", 40.0f, 20.0f),
                                 HudTestContent::FlatMaterial(OrvexEngine::Color(0.3f, 0.3f, 0.4f, 1.0f)));
        Ref<OrvexEngine::GameObject> text = scene.world.Make(GameTexts::kHudTextChild, go);
        text->AddComponent(Game::Text("MeshRenderer"));
        scene.world.Add<OrvexEngine::TextMesh>(text)->set_font(HudTestContent::BoxFont());
        Ref<QZ_HudButtonWithText> button = scene.world.Add<QZ_HudButtonWithText>(go);
        button->doNotLoadText = true;
        button->alignment = HudAlignment::Center;
        hud->AddHudElement(go->get_name());
        Ref<OrvexEngine::Transform> child = text->get_transform();
        Ref<OrvexEngine::Transform> reference = scene.world.Make(name + "Reference", go)->get_transform();
        struct Step
        {
            const char* what;
            std::function<void()> change;
        };
        const Step steps[] = {
            {"placed", [] {}},
            {"placed again", [] {}},
            {"text moved in depth",
             [&] { child->set_localPosition(child->get_localPosition() + Vector3(0, 0, 0.5f)); }},
            {"text turned", [&] { child->set_localRotation(Quaternion::Euler(0.0f, 0.0f, 40.0f)); }},
            {"text depth changed", [&] { button->textZ = 0.07f; }},
            {"button's angle changed", [&] { button->zRotation = 15.0f; }},
            {"placed once more", [] {}},
        };
        for (const Step& step : steps)
        {
            step.change();
            button->LateUpdate();
            reference->set_localRotation(go->get_transform()->get_rotation());
            EXPECT_EQ(std::bit_cast<uint32_t>(button->textZ), std::bit_cast<uint32_t>(child->get_localPosition().z))
                << name << ": " << step.what;
            EXPECT_TRUE(SameBits(reference->get_localRotation(), child->get_localRotation()))
                << name << ": " << step.what;
        }
    }
}

// Every alignment with and without offsets, with sizes from the basic game
// size or from the HUD size: the element's anchor-side corner sits the
// authored fraction (and the offset) inward from the HUD's corner, and a
// centred element sits at the camera plus the authored fraction.
TEST(QZ_HudElement, PlacementFollowsAlignmentOffsetsAndTheSizeTheFractionsReferTo)
{
    HudScene scene;
    Ref<QZ_HudManager> hud = scene.world.hud;
    const Vector3 camera = scene.world.camera->get_transform()->get_position();
    const Vector2 half = hud->halfHudSize;
    const Vector3 authored(0.1f, 0.2f, 7.0f); // z of the authored position does not count
    const Vector3 fraction(0.25f, 0.125f, 1.0f);
    int n = 0;
    for (HudAlignment alignment : {HudAlignment::TopLeft, HudAlignment::TopRight, HudAlignment::BottomLeft,
                                   HudAlignment::BottomRight, HudAlignment::Center})
        for (Vector2 offset : {Vector2(0.0f, 0.0f), Vector2(10.0f, 5.0f)})
            for (bool basic : {true, false})
            {
                Ref<QZ_HudElement> e = PlainElement(scene, "Placed" + std::to_string(n++), authored, fraction);
                e->alignment = alignment;
                e->positionOffsetX = offset.x;
                e->positionOffsetY = offset.y;
                e->forceBasicGameSize = basic;
                e->zOrder = 0.5f;
                hud->AddHudElement(e->get_gameObject()->get_name());
                const Vector2 size = basic ? hud->basicHudSize : hud->hudSize;
                const float w = fraction.x * size.x;
                const float h = fraction.y * size.y;
                const std::string what = "alignment " + std::to_string(int(alignment)) + (basic ? " basic" : " hud") +
                                         " offset " + std::to_string(offset.x);
                ASSERT_FLOAT_EQ(w, e->get_transform()->get_localScale().x) << what;
                ASSERT_FLOAT_EQ(h, e->get_transform()->get_localScale().y) << what;
                const Rect r = WorldRect(e, w, h);
                const float inX = authored.x * size.x + offset.x;
                const float inY = authored.y * size.y + offset.y;
                switch (alignment)
                {
                case HudAlignment::TopLeft:
                    EXPECT_NEAR(camera.x - half.x + inX, r.left, 1e-3f) << what;
                    EXPECT_NEAR(camera.y + half.y - inY, r.top, 1e-3f) << what;
                    break;
                case HudAlignment::TopRight:
                    EXPECT_NEAR(camera.x + half.x - inX, r.right, 1e-3f) << what;
                    EXPECT_NEAR(camera.y + half.y - inY, r.top, 1e-3f) << what;
                    break;
                case HudAlignment::BottomLeft:
                    EXPECT_NEAR(camera.x - half.x + inX, r.left, 1e-3f) << what;
                    EXPECT_NEAR(camera.y - half.y + inY, r.bottom, 1e-3f) << what;
                    break;
                case HudAlignment::BottomRight:
                    EXPECT_NEAR(camera.x + half.x - inX, r.right, 1e-3f) << what;
                    EXPECT_NEAR(camera.y - half.y + inY, r.bottom, 1e-3f) << what;
                    break;
                case HudAlignment::Center:
                    // No half-size correction and no offsets.
                    EXPECT_NEAR(camera.x + authored.x * size.x, (r.left + r.right) / 2, 1e-3f) << what;
                    EXPECT_NEAR(camera.y + authored.y * size.y, (r.bottom + r.top) / 2, 1e-3f) << what;
                    break;
                }
                EXPECT_FLOAT_EQ(hud->hudZposition + 0.5f, e->get_transform()->get_position().z) << what;
            }
}

// The HUD's camera transform follows the camera the manager holds: an element
// placed after the camera is swapped sits against the new one, and a camera
// destroyed under the manager fails the placement as a dead camera always did.
TEST(QZ_HudElement, PlacementFollowsASwappedCameraAndFailsOnADestroyedOne)
{
    HudScene scene;
    Ref<QZ_HudManager> hud = scene.world.hud;
    Ref<QZ_HudElement> e = PlainElement(scene, "Follower", Vector3(0.0f, 0.0f, 0.0f), Vector3(0.25f, 0.125f, 1.0f));
    e->alignment = HudAlignment::Center;
    hud->AddHudElement(e->get_gameObject()->get_name());
    const Ref<QZ_GameCamera> first = hud->hudCamera;
    ASSERT_EQ(hud->GetHudCameraTransform().Get(), first->get_transform().Get());
    e->LateUpdate();
    const Vector3 before = e->get_transform()->get_position();

    Ref<QZ_GameCamera> second = scene.world.MakeWith<QZ_GameCamera>("SecondCamera");
    second->get_transform()->set_position(first->get_transform()->get_position() + Vector3(40.0f, -25.0f, 0.0f));
    hud->hudCamera = second;
    EXPECT_EQ(hud->GetHudCameraTransform().Get(), second->get_transform().Get());
    e->LateUpdate();
    const Vector3 after = e->get_transform()->get_position();
    EXPECT_FLOAT_EQ(before.x + 40.0f, after.x);
    EXPECT_FLOAT_EQ(before.y - 25.0f, after.y);

    hud->hudCamera = first;
    EXPECT_EQ(hud->GetHudCameraTransform().Get(), first->get_transform().Get());
    OrvexEngine::Object::DestroyImmediate(Ref<OrvexEngine::Object>(first->get_gameObject()));
    EXPECT_THROW(hud->GetHudCameraTransform(), ScriptRuntime::ScriptException);
    EXPECT_THROW(e->LateUpdate(), ScriptRuntime::ScriptException);
}

// The click quad in HUD coordinates: the element's own rectangle, widened by
// the four offsets in the sense the content is authored against (left
// towards +x, right towards -x, top up, bottom down).
TEST(QZ_HudElement, ClickQuadsAreTheRectangleWidenedByTheOffsets)
{
    HudScene scene;
    Ref<QZ_HudManager> hud = scene.world.hud;
    const Vector3 camera = scene.world.camera->get_transform()->get_position();
    const Vector2 half = hud->halfHudSize;
    struct Case
    {
        float L, R, T, B;
    };
    const Case cases[] = {{0, 0, 0, 0}, {2, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, 4, 0}, {0, 0, 0, 5}, {2, 3, 4, 5}};
    int n = 0;
    for (const Case& c : cases)
    {
        Ref<QZ_HudElement> e =
            PlainElement(scene, "Quad" + std::to_string(n++), Vector3(0.2f, 0.3f, 0.0f), Vector3(0.1f, 0.1f, 1.0f));
        e->alignment = HudAlignment::BottomLeft;
        e->clickQuadOffsetLeft = c.L;
        e->clickQuadOffsetRight = c.R;
        e->clickQuadOffsetTop = c.T;
        e->clickQuadOffsetBottom = c.B;
        hud->AddHudElement(e->get_gameObject()->get_name());
        const Vector3 s = e->get_transform()->get_localScale();
        Rect r = WorldRect(e, s.x, s.y);
        // World to HUD coordinates: origin at the HUD's lower-left corner.
        r = Rect{r.left - camera.x + half.x, r.right - camera.x + half.x, r.bottom - camera.y + half.y,
                 r.top - camera.y + half.y};
        EXPECT_NEAR(r.left - c.R, e->quad.leftBound, 1e-3f) << n;
        EXPECT_NEAR(r.right + c.L, e->quad.rightBound, 1e-3f) << n;
        EXPECT_NEAR(r.bottom - c.B, e->quad.bottomBound, 1e-3f) << n;
        EXPECT_NEAR(r.top + c.T, e->quad.topBound, 1e-3f) << n;
    }
}

// An element attached to a level screen moves by the screen's offset from
// the camera, and its click quad moves with it exactly once.
TEST(QZ_HudElement, AnAttachedElementsClickQuadTakesTheScreenOffsetOnce)
{
    HudScene scene;
    Ref<QZ_HudManager> hud = scene.world.hud;
    const Vector3 camera = scene.world.camera->get_transform()->get_position();
    Ref<OrvexEngine::GameObject> screenObject = scene.world.Make("AttachScreen");
    Ref<QZ_Screen> screen = scene.world.Add<QZ_Screen>(screenObject);
    screen->quad = QZ_Quad::Make(Vector3(camera.x + 30.0f, camera.y - 20.0f, 0.0f), 480.0f, 320.0f);
    Ref<QZ_HudElement> free = PlainElement(scene, "Free", Vector3(0.2f, 0.3f, 0.0f), Vector3(0.1f, 0.1f, 1.0f));
    Ref<QZ_HudElement> attached = PlainElement(scene, "Attached", Vector3(0.2f, 0.3f, 0.0f), Vector3(0.1f, 0.1f, 1.0f));
    attached->screenToAttach = screen;
    for (const Ref<QZ_HudElement>& e : {free, attached})
        hud->AddHudElement(e->get_gameObject()->get_name());
    const Vector3 moved = attached->get_transform()->get_position() - free->get_transform()->get_position();
    EXPECT_FLOAT_EQ(30.0f, moved.x);
    EXPECT_FLOAT_EQ(-20.0f, moved.y);
    EXPECT_FLOAT_EQ(free->quad.center.x + 30.0f, attached->quad.center.x) << "the screen offset went in twice";
    EXPECT_FLOAT_EQ(free->quad.center.y - 20.0f, attached->quad.center.y);
    EXPECT_FLOAT_EQ(free->quad.width, attached->quad.width);
}

// The touch flags of one element over successive reads driven by real
// touches, as its effects see them: a press, holding, a release over the
// element (a tap), a press that slides off and then lifts (no tap).
TEST(QZ_HudElement, TouchFlagsOverSuccessiveReads)
{
    HudScene scene;
    Ref<OrvexEngine::GameObject> go = scene.world.Make("Pad", scene.world.hud->get_gameObject());
    go->get_transform()->set_position(Vector3(0.4f, 0.4f, 0.0f));
    go->get_transform()->set_localScale(Vector3(0.2f, 0.2f, 1.0f));
    Ref<HudFlagProbe> e = scene.world.Add<HudFlagProbe>(go);
    e->alignment = HudAlignment::BottomLeft;
    scene.world.hud->AddHudElement(go->get_name());
    const Vector2 inside = scene.ScreenCentreOf(e);
    const Vector2 outside = scene.ScreenOf(Vector2(e->quad.rightBound + 40.0f, e->quad.center.y));
    struct Read
    {
        const char* what;
        int action; // 0 nothing, 1 press inside, 2 move inside, 3 move outside, 4 lift
        HudFlagProbe::Flags flags;
    };
    const Read reads[] = {
        {"press", 1, {true, true, false, false}},          {"hold", 0, {true, false, false, false}},
        {"move within", 2, {true, false, false, false}},   {"lift over it", 4, {false, false, true, true}},
        {"nothing", 0, {false, false, false, false}},      {"press again", 1, {true, true, false, false}},
        {"slide off", 3, {false, false, true, false}},     {"still off", 0, {false, false, false, false}},
        {"lift outside", 4, {false, false, false, false}},
    };
    for (const Read& r : reads)
    {
        switch (r.action)
        {
        case 1:
            scene.Press(0, inside.x, inside.y);
            break;
        case 2:
            scene.Move(0, inside.x + 1.0f, inside.y);
            break;
        case 3:
            scene.Move(0, outside.x, outside.y);
            break;
        case 4:
            scene.Lift(0);
            break;
        default:
            break;
        }
        scene.Frame();
        EXPECT_EQ(r.flags.activated, e->seen.activated) << r.what;
        EXPECT_EQ(r.flags.down, e->seen.down) << r.what;
        EXPECT_EQ(r.flags.up, e->seen.up) << r.what;
        EXPECT_EQ(r.flags.tap, e->seen.tap) << r.what;
    }
}

// A finger bound to an element keeps reaching it, outside its quad too; an
// element bound to one finger refuses another unless it takes several.
TEST(QZ_HudElement, ABoundFingerKeepsItsElementAndOthersAreRefused)
{
    HudScene scene;
    Ref<QZ_HudElement> e = PlainElement(scene, "Bound", Vector3(0.4f, 0.4f, 0.0f), Vector3(0.2f, 0.2f, 1.0f));
    e->alignment = HudAlignment::BottomLeft;
    scene.world.hud->AddHudElement(e->get_gameObject()->get_name());
    const Vector2 inside = scene.ScreenCentreOf(e);
    scene.Press(0, inside.x, inside.y);
    scene.Frame();
    ASSERT_TRUE(e->locked);
    const int32_t finger = e->lockedTouchId;
    EXPECT_EQ(finger, e->lastTouchId);
    for (bool multiple : {false, true})
    {
        e->canProcessMultipleTouches = multiple;
        e->PrepareForNextRead();
        const bool taken = e->DoClick(e->quad.center.x, e->quad.center.y, finger + 1);
        EXPECT_EQ(multiple, taken) << (multiple ? "several fingers" : "one finger");
        EXPECT_EQ(multiple ? finger + 1 : -1, e->lastTouchId);
        EXPECT_FALSE(e->CheckIfItWouldClick(e->quad.center.x, e->quad.center.y, finger))
            << "a bound element would take no touch";
    }
    e->canProcessMultipleTouches = false;
    // The bound finger far outside the element still reaches it: the click
    // test ran and noted where the touch fell relative to the quad. It slides
    // there in steps short enough for the input to keep it bound.
    for (int step = 1; step <= 4; step++)
    {
        scene.Move(0, inside.x + 75.0f * float(step), inside.y + 50.0f * float(step));
        scene.Frame();
    }
    EXPECT_TRUE(e->locked);
    EXPECT_GT(e->relativeClickPosition.x, 1.0f) << "the bound finger's touch did not reach its element";
    EXPECT_GT(e->relativeClickPosition.y, 1.0f);
    scene.Lift(0);
    scene.Frame();
    EXPECT_FALSE(e->locked) << "a lifted finger stays bound";
}

// The enter-key click activates once per read; a second one only notes the click id.
TEST(QZ_HudElement, TheEnterKeyClickActivatesOncePerRead)
{
    HudScene scene;
    Ref<QZ_HudElement> e = PlainElement(scene, "Enter", Vector3(0.4f, 0.4f, 0.0f), Vector3(0.2f, 0.2f, 1.0f));
    scene.world.hud->AddHudElement(e->get_gameObject()->get_name());
    e->PrepareForNextRead();
    EXPECT_TRUE(e->DoClick(2));
    EXPECT_FALSE(e->DoClick(2));
    EXPECT_EQ(2, e->lastTouchId);
    e->UpdateActivations();
    EXPECT_TRUE(e->isPressDown);
    e->AllowPressEnter = false;
    e->PrepareForNextRead();
    EXPECT_FALSE(e->DoClick(2)) << "an element that refuses the enter key was clicked";
}

// A mirror copy takes its source's touch state: a copy not activated before
// sees a press when its source is activated.
TEST(QZ_HudElement, AMirrorCopyFollowsItsSourcesTouchState)
{
    HudScene scene;
    Ref<QZ_HudElement> source = PlainElement(scene, "Source", Vector3(0.4f, 0.4f, 0.0f), Vector3(0.2f, 0.2f, 1.0f));
    scene.world.hud->AddHudElement(source->get_gameObject()->get_name());
    source->CloneAndSync();
    Ref<QZ_HudElement> copy = source->GetHudElementToSync();
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->isCopy);
    EXPECT_EQ(source, copy->GetHudElementSyncedFrom());
    EXPECT_EQ(std::string("Source") + GameTexts::kHudCopySuffix, Game::Utf8(copy->get_gameObject()->get_name()));
    source->isActivated = true;
    source->lastTouchId = 4;
    source->DoSync();
    EXPECT_TRUE(copy->isPressDown);
    EXPECT_EQ(4, copy->lastTouchId);
    // The copy is a root of its own, outside the test world.
    OrvexEngine::Object::DestroyImmediate(copy->get_gameObject());
}
