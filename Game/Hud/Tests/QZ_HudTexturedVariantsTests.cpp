#include <gtest/gtest.h>

#include <string>

#include "Game/Tests/HudScene.h"
#include "Game/Widgets/QZ_HudElementTextured.h"
#include "Game/World/QZ_ConfigurationManager.h"
#include "ScriptAPI/Transform.h"

using ScriptRuntime::Ref;

namespace HudTexturedVariantsTestsDetail
{
using HudTesting::HudScene;
using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

// The screens the game meets: the game's own shape, a wider one (the game
// area grows sideways) and a taller one (black bands above and below).
struct ScreenShape
{
    int w, h;
};
constexpr ScreenShape kShapes[] = {{960, 640}, {1136, 640}, {1024, 768}};

template <class T>
Ref<T> TexturedElement(HudScene& scene, const std::string& name, float meshW, float meshH, Vector3 authoredScale)
{
    Ref<OrvexEngine::GameObject> go = scene.world.Make(name, scene.world.hud->get_gameObject());
    HudTestContent::GiveMesh(go, HudTestContent::Quad(name + ".Mesh", meshW, meshH),
                             HudTestContent::FlatMaterial(OrvexEngine::Color(0.2f, 0.3f, 0.4f, 1.0f)));
    go->get_transform()->set_localScale(authoredScale);
    return scene.world.Add<T>(go);
}

std::string ShapeName(const ScreenShape& s)
{
    return std::to_string(s.w) + "x" + std::to_string(s.h);
}
} // namespace HudTexturedVariantsTestsDetail

// A centred unit quad that fits the screen covers exactly the game area on
// every screen shape, keeping its authored depth scale; the same picture as a
// plain element of the basic size leaves the wide screen's sides bare.
TEST(QZ_HudTexturedVariants, AFittedBackdropCoversTheGameAreaOnEveryScreenShape)
{
    namespace D = HudTexturedVariantsTestsDetail;
    for (const D::ScreenShape& shape : D::kShapes)
    {
        D::HudScene scene(shape.w, shape.h);
        const std::string what = D::ShapeName(shape);
        Ref<QZ_HudElementTexturedFitScreen> fitted = D::TexturedElement<QZ_HudElementTexturedFitScreen>(
            scene, "FittedBackdrop", 1.0f, 1.0f, D::Vector3(1.0f, 1.0f, 3.0f));
        Ref<QZ_HudElementTextured> plain =
            D::TexturedElement<QZ_HudElementTextured>(scene, "PlainBackdrop", 480.0f, 320.0f, D::Vector3(1, 1, 1));
        for (const Ref<QZ_HudElementTextured>& e : {Ref<QZ_HudElementTextured>(fitted), plain})
        {
            e->alignment = HudAlignment::Center;
            scene.world.hud->AddHudElement(e->get_gameObject()->get_name());
        }
        scene.Frame();

        const D::Vector2 game = QZ_ConfigurationManager::GetInstance().GetGameSize();
        const D::Vector3 camera = scene.world.camera->get_transform()->get_position();
        const D::Vector3 scale = fitted->get_transform()->get_localScale();
        const D::Vector3 p = fitted->get_transform()->get_position();
        EXPECT_FLOAT_EQ(game.x, scale.x) << what;
        EXPECT_FLOAT_EQ(game.y, scale.y) << what;
        EXPECT_FLOAT_EQ(3.0f, scale.z) << what;
        // the unit quad scaled by the game size, centred on the camera
        EXPECT_NEAR(camera.x - game.x / 2, p.x - scale.x / 2, 1e-3f) << what;
        EXPECT_NEAR(camera.x + game.x / 2, p.x + scale.x / 2, 1e-3f) << what;
        EXPECT_NEAR(camera.y - game.y / 2, p.y - scale.y / 2, 1e-3f) << what;
        EXPECT_NEAR(camera.y + game.y / 2, p.y + scale.y / 2, 1e-3f) << what;

        const float plainWidth = 480.0f * plain->get_transform()->get_localScale().x;
        if (shape.w * 2 > shape.h * 3)
            EXPECT_LT(plainWidth + 40.0f, game.x) << what << ": the wide screen's game area is wider than the basic";
        else
            EXPECT_FLOAT_EQ(game.x, plainWidth) << what;
    }
}

// A tiled strip takes its size from the HUD size, never from the basic game
// size, whatever the element says; a line spans the game's width and 1 % more
// at a height of one mesh unit, on every screen shape.
TEST(QZ_HudTexturedVariants, StripsFollowTheHudSizeAndLinesTheGameWidth)
{
    namespace D = HudTexturedVariantsTestsDetail;
    for (const D::ScreenShape& shape : D::kShapes)
        for (bool basic : {true, false})
        {
            D::HudScene scene(shape.w, shape.h);
            const std::string what = D::ShapeName(shape) + (basic ? " basic" : " hud");
            Ref<QZ_HudManager> hud = scene.world.hud;
            Ref<QZ_HudElementTexturedTileable> strip = D::TexturedElement<QZ_HudElementTexturedTileable>(
                scene, "Strip", 1.0f, 1.0f, D::Vector3(0.5f, 0.25f, 1.0f));
            strip->forceBasicGameSize = basic;
            Ref<QZ_HudElementTexturesLineAlpha> line = D::TexturedElement<QZ_HudElementTexturesLineAlpha>(
                scene, "Line", 1.0f, 2.0f, D::Vector3(240.0f, 7.0f, 1.0f));
            line->forceBasicGameSize = basic;
            hud->AddHudElement(strip->get_gameObject()->get_name());
            hud->AddHudElement(line->get_gameObject()->get_name());
            scene.Frame();

            const D::Vector3 s = strip->get_transform()->get_localScale();
            EXPECT_FLOAT_EQ(0.5f * hud->hudSize.x, s.x) << what;
            EXPECT_FLOAT_EQ(0.25f * hud->hudSize.y, s.y) << what;
            EXPECT_FLOAT_EQ(1.0f, s.z) << what;

            const D::Vector2 game = QZ_ConfigurationManager::GetInstance().GetGameSize();
            const D::Vector3 l = line->get_transform()->get_localScale();
            // authored half the basic width: half the game width, 1 % more
            EXPECT_FLOAT_EQ(0.5f * game.x * 1.01f, l.x) << what;
            EXPECT_FLOAT_EQ(1.0f, l.y) << what;
        }
}

// An element whose place other code decides stays where it is put, frame
// after frame and through the HUD's recalculation on a resolution change,
// which measures its click quad where it stands.
TEST(QZ_HudTexturedVariants, AMovableElementStaysWhereItIsPutAndIsTouchedThere)
{
    namespace D = HudTexturedVariantsTestsDetail;
    D::HudScene scene(960, 640);
    Ref<QZ_HudManager> hud = scene.world.hud;
    Ref<QZ_HudElementTextureMovable> e =
        D::TexturedElement<QZ_HudElementTextureMovable>(scene, "Movable", 20.0f, 10.0f, D::Vector3(1, 1, 1));
    hud->AddHudElement(e->get_gameObject()->get_name());
    e->Enable();
    const D::Vector3 camera = scene.world.camera->get_transform()->get_position();
    const D::Vector2 half = hud->halfHudSize;
    for (D::Vector2 placed : {D::Vector2(-100.0f, 50.0f), D::Vector2(130.0f, -90.0f)})
    {
        const D::Vector3 at(camera.x + placed.x, camera.y + placed.y, hud->hudZposition);
        e->get_transform()->set_position(at);
        scene.Frame();
        hud->UpdateResolution();
        scene.Frame();
        const D::Vector3 p = e->get_transform()->get_position();
        EXPECT_FLOAT_EQ(at.x, p.x);
        EXPECT_FLOAT_EQ(at.y, p.y);
        // in HUD coordinates the element's centre is the placed point from the HUD's lower-left corner
        const D::Vector2 hudPoint(placed.x + half.x, placed.y + half.y);
        EXPECT_TRUE(e->CheckIfItWouldClick(hudPoint.x + 9.0f, hudPoint.y - 4.0f, 0)) << placed.x;
        EXPECT_FALSE(e->CheckIfItWouldClick(hudPoint.x + 11.0f, hudPoint.y, 0)) << placed.x;
    }
}
