#include <gtest/gtest.h>

#include <string>

#include "Game/Base/GameTexts.h"
#include "Game/Hud/QZ_HudButtonWithText.h"
#include "Game/Hud/QZ_HudHideByMoving.h"
#include "Game/Hud/QZ_HudLoading.h"
#include "Game/Tests/HudScene.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/TextMesh.h"
#include "ScriptAPI/Transform.h"

using ScriptRuntime::Ref;

namespace HudDisplayAndFixedTestsDetail
{
using HudTesting::HudScene;
using OrvexEngine::Color;
using OrvexEngine::Quaternion;
using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

Ref<OrvexEngine::GameObject> PlateObject(HudScene& scene, const std::string& name, float w, float h)
{
    Ref<OrvexEngine::GameObject> go = scene.world.Make(name, scene.world.hud->get_gameObject());
    HudTestContent::GiveMesh(go, HudTestContent::Quad(name + ".Mesh", w, h),
                             HudTestContent::FlatMaterial(Color(0.3f, 0.3f, 0.4f, 1.0f)));
    return go;
}
} // namespace HudDisplayAndFixedTestsDetail

// The display button's look follows its touches while focus navigation is
// on; with navigation off its touched look is held, touched or not, and comes
// back to following the finger once navigation is on again (and each time
// the button is put on the HUD).
TEST(QZ_HudButtonDisplay, ItsTouchedLookIsHeldWhileNavigationIsOff)
{
    namespace D = HudDisplayAndFixedTestsDetail;
    D::HudScene scene(960, 640);
    Ref<OrvexEngine::GameObject> go = D::PlateObject(scene, "Display", 80.0f, 30.0f);
    Ref<OrvexEngine::GameObject> text = scene.world.Make(GameTexts::kHudTextChild, go);
    text->AddComponent(Game::Text("MeshRenderer"));
    text->GetComponent<OrvexEngine::Renderer>()->set_sharedMaterial(
        HudTestContent::FlatMaterial(D::Color(1.0f, 1.0f, 1.0f, 1.0f)));
    scene.world.Add<OrvexEngine::TextMesh>(text)->set_font(HudTestContent::BoxFont());
    Ref<QZ_HudButtonDisplay> button = scene.world.Add<QZ_HudButtonDisplay>(go);
    button->doNotLoadText = true;
    button->alignment = HudAlignment::Center;
    scene.world.hud->AddHudElement(go->get_name());
    scene.Frame();
    EXPECT_TRUE(button->navigationActivated) << "put on the HUD with navigation on";
    EXPECT_FALSE(button->isTouched);

    // The HUD's read marks the button activated while a finger is on it.
    const auto read = [&](bool fingerOn)
    {
        button->isActivated = fingerOn;
        button->ApplyHudElementEffects();
    };
    read(true);
    EXPECT_TRUE(button->isTouched) << "the look follows the finger";
    read(false);
    EXPECT_FALSE(button->isTouched) << "the finger left: the look follows";

    button->OnDeactivateNavigation();
    read(false);
    read(false);
    EXPECT_TRUE(button->isTouched) << "navigation off: the touched look is held without a finger";

    button->OnActivateNavigation();
    EXPECT_FALSE(button->isTouched);
    read(false);
    EXPECT_FALSE(button->isTouched) << "navigation on again: no finger, no touched look";
    button->my_enabled = false;
    read(true);
    EXPECT_FALSE(button->isTouched) << "a disabled button takes no touched look";
    button->my_enabled = true;

    button->OnDeactivateNavigation();
    scene.world.hud->RemoveHudElement(go->get_name());
    scene.world.hud->AddHudElement(go->get_name());
    EXPECT_TRUE(button->navigationActivated) << "a new stay on the HUD starts with navigation on";
    EXPECT_FALSE(button->isTouched);
}

// The element that hides by moving without scaling keeps the scale and the
// turn authored on its transform where the plain one is set to unit scale
// and faces the camera; both slide out through their corner and back.
TEST(QZ_HudElementTexturedWOScale, KeepsItsAuthoredScaleAndTurnAndStillHidesByMoving)
{
    namespace D = HudDisplayAndFixedTestsDetail;
    D::HudScene scene(960, 640);
    const D::Vector3 authoredScale(2.0f, 0.5f, 1.0f);
    const D::Quaternion authoredTurn = D::Quaternion::Euler(0.0f, 0.0f, 30.0f);
    Ref<OrvexEngine::GameObject> fixedObject = D::PlateObject(scene, "Fixed", 40.0f, 20.0f);
    Ref<OrvexEngine::GameObject> plainObject = D::PlateObject(scene, "Plain", 40.0f, 20.0f);
    for (const Ref<OrvexEngine::GameObject>& go : {fixedObject, plainObject})
    {
        go->get_transform()->set_localScale(authoredScale);
        go->get_transform()->set_localRotation(authoredTurn);
    }
    Ref<QZ_HudElementTexturedWOScale> fixedElement = scene.world.Add<QZ_HudElementTexturedWOScale>(fixedObject);
    Ref<QZ_HudHideByMoving> plainElement = scene.world.Add<QZ_HudHideByMoving>(plainObject);
    for (const Ref<QZ_HudHideByMoving>& e : {Ref<QZ_HudHideByMoving>(fixedElement), plainElement})
    {
        e->alignment = HudAlignment::TopRight;
        scene.world.hud->AddHudElement(e->get_gameObject()->get_name());
    }
    scene.Frame();

    EXPECT_EQ(authoredScale, fixedObject->get_transform()->get_localScale()) << "the authored scale stays";
    const D::Quaternion kept = fixedObject->get_transform()->get_localRotation();
    EXPECT_NEAR(authoredTurn.z, kept.z, 1e-5f) << "the authored turn stays";
    EXPECT_NEAR(authoredTurn.w, kept.w, 1e-5f);
    EXPECT_NE(authoredScale, plainObject->get_transform()->get_localScale()) << "the plain element is rescaled";

    const D::Vector3 shown = fixedObject->get_transform()->get_position();
    fixedElement->Hide();
    for (int frame = 0; frame < 20; frame++)
        scene.Frame();
    EXPECT_TRUE(fixedElement->IsAnimationDone());
    const D::Vector3 hidden = fixedObject->get_transform()->get_position();
    EXPECT_GT(hidden.x, shown.x) << "slid out through its right-hand corner";
    EXPECT_GT(hidden.y, shown.y) << "and its top";
    EXPECT_EQ(authoredScale, fixedObject->get_transform()->get_localScale()) << "hiding keeps the scale";
    fixedElement->Show();
    for (int frame = 0; frame < 20; frame++)
        scene.Frame();
    EXPECT_NEAR(shown.x, fixedObject->get_transform()->get_position().x, 1e-3f) << "back where it was shown";
    EXPECT_NEAR(shown.y, fixedObject->get_transform()->get_position().y, 1e-3f);
}

// The comic loading screen reports its comic ended once its display time has
// run since it was shown, again from nothing at each showing.
TEST(QZ_HudFlowerComic, ReportsTheEndOfItsComicTimeFromEachShowing)
{
    namespace D = HudDisplayAndFixedTestsDetail;
    D::HudScene scene(960, 640);
    Ref<OrvexEngine::GameObject> go = D::PlateObject(scene, "Comic", 480.0f, 320.0f);
    Ref<QZ_HudFlowerComic> comic = scene.world.Add<QZ_HudFlowerComic>(go);
    comic->comicTime = 2.0f;
    scene.world.hud->AddHudElement(go->get_name());
    scene.Frame();
    for (int showing = 0; showing < 2; showing++)
    {
        comic->Show();
        EXPECT_FALSE(comic->ComicEnded()) << "showing " << showing;
        for (int frame = 0; frame < 50; frame++) // 1.67 s at 30 frames a second
            scene.Frame();
        EXPECT_FALSE(comic->ComicEnded()) << "showing " << showing << ": before its time";
        for (int frame = 0; frame < 12; frame++)
            scene.Frame();
        EXPECT_TRUE(comic->ComicEnded()) << "showing " << showing << ": its time has run";
    }
    // A reset on the HUD shows the element again through its showing, which
    // starts the comic's time afresh, and then takes the screen away; off the
    // HUD a reset only counts the comic as ended.
    comic->Reset();
    EXPECT_FALSE(comic->ComicEnded()) << "on the HUD: the time starts afresh";
    EXPECT_EQ(0.0f, comic->currentTime);
    EXPECT_TRUE(comic->IsHidden()) << "and the screen is taken away";
    scene.world.hud->RemoveHudElement(go->get_name());
    comic->Reset();
    EXPECT_TRUE(comic->ComicEnded()) << "off the HUD: counted as ended";
}
