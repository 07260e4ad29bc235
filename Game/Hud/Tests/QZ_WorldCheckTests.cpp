#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Base/GameTexts.h"
#include "Game/Hud/QZ_HudButtonWithText.h"
#include "Game/Hud/QZ_WorldCheck.h"
#include "Game/Tests/HudScene.h"
#include "Game/Widgets/QZ_HudElementTextured.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/TextMesh.h"
#include "ScriptAPI/Transform.h"

namespace WorldCheckTestsDetail
{
using HudTesting::HudScene;
using OrvexEngine::Color;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

std::string Joined(const std::vector<std::string>& lines)
{
    std::string all;
    for (const std::string& line : lines)
        all += line + "\n";
    return all;
}

// A button of the plate's width with a box-font text child at the given
// local place and scale, on the HUD, the text set.
Ref<QZ_HudButtonWithText> TextButton(HudScene& scene, const std::string& name, float plateWidth, Vector3 textAt,
                                     float textScale, const std::string& text)
{
    Ref<OrvexEngine::GameObject> go = scene.world.Make(name, scene.world.hud->get_gameObject());
    HudTestContent::GiveMesh(go, HudTestContent::Quad(name + ".Mesh", plateWidth, 24.0f),
                             HudTestContent::FlatMaterial(Color(0.2f, 0.2f, 0.3f, 1.0f)));
    Ref<OrvexEngine::GameObject> child = scene.world.Make(GameTexts::kHudTextChild, go);
    child->AddComponent(Game::Text("MeshRenderer"));
    child->GetComponent<OrvexEngine::Renderer>()->set_sharedMaterial(
        HudTestContent::FlatMaterial(Color(1.0f, 1.0f, 1.0f, 1.0f)));
    Ref<OrvexEngine::TextMesh> mesh = scene.world.Add<OrvexEngine::TextMesh>(child);
    mesh->set_font(HudTestContent::BoxFont());
    child->get_transform()->set_localPosition(textAt);
    child->get_transform()->set_localScale(Vector3(textScale, textScale, 1.0f));
    Ref<QZ_HudButtonWithText> button = scene.world.Add<QZ_HudButtonWithText>(go);
    button->doNotLoadText = true;
    button->alignment = HudAlignment::Center;
    scene.world.hud->AddHudElement(Game::Text(name));
    scene.Frame();
    button->SetText(Game::Text(text));
    scene.Frame();
    return button;
}
} // namespace WorldCheckTestsDetail

// What each kind of broken picture element reads as: no mesh, no renderer, a
// renderer without a material; a whole one, or one drawn by a child of its
// own, reads as nothing.
TEST(QZ_WorldCheck, APictureElementWithoutItsMeshRendererOrMaterialIsAFault)
{
    namespace D = WorldCheckTestsDetail;
    struct Case
    {
        const char* name;
        bool mesh, renderer, material, drawingChild;
        const char* fault; // empty: none
    };
    const Case cases[] = {
        {"Whole", true, true, true, false, ""},
        {"NoMesh", false, true, true, false, "no mesh for its picture"},
        {"NoRenderer", true, false, false, false, "no renderer for its picture"},
        {"NoMaterial", true, true, false, false, "no material for its picture"},
        // the challenge switch's way: its look is its children's
        {"DrawnByItsChild", true, false, false, true, ""},
        {"NoMaterialBesideItsChild", true, true, false, true, "no material for its picture"},
    };
    for (const Case& c : cases)
    {
        D::HudScene scene;
        Ref<OrvexEngine::GameObject> go = scene.world.Make(c.name, scene.world.hud->get_gameObject());
        if (c.mesh)
            go->AddComponent<OrvexEngine::MeshFilter>()->set_sharedMesh(
                HudTestContent::Quad(std::string(c.name) + ".Mesh", 20.0f, 20.0f));
        if (c.renderer)
        {
            go->AddComponent(Game::Text("MeshRenderer"));
            if (c.material)
                go->GetComponent<OrvexEngine::Renderer>()->set_sharedMaterial(
                    HudTestContent::FlatMaterial(D::Color(1, 1, 1, 1)));
        }
        if (c.drawingChild)
            HudTestContent::GiveMesh(scene.world.Make("Look", go), HudTestContent::Quad("Look.Mesh", 20.0f, 20.0f),
                                     HudTestContent::FlatMaterial(D::Color(1, 1, 1, 1)));
        Ref<QZ_HudElementTextured> element = scene.world.Add<QZ_HudElementTextured>(go);
        scene.world.hud->AddHudElement(Game::Text(c.name));
        scene.Frame();
        const std::string faults = D::Joined(QZ_WorldCheck::ElementFaults(*element, *scene.world.hud));
        if (*c.fault == '\0')
            EXPECT_EQ("", faults) << c.name;
        else
            EXPECT_NE(std::string::npos, faults.find(c.fault)) << c.name << ": " << faults;
        // The HUD's list names the element before each of its faults.
        const std::string listed = D::Joined(QZ_WorldCheck::HudFaults(*scene.world.hud));
        EXPECT_EQ(*c.fault == '\0', listed.find(std::string(c.name) + ": ") == std::string::npos) << listed;
    }
}

// A text laid over its button must fit on the plate; a label beside the
// plate need only stay on the screen.
TEST(QZ_WorldCheck, ATextOverItsButtonMustFitThePlateAndALabelBesideItTheScreen)
{
    namespace D = WorldCheckTestsDetail;
    struct Case
    {
        const char* name;
        float plateWidth;
        D::Vector3 textAt; // the text child's local place (the button turns it to face the camera)
        const char* text;
        const char* fault; // empty: none
    };
    const Case cases[] = {
        {"ShortOnThePlate", 160.0f, D::Vector3(0, 0, -1), "Play", ""},
        {"LongOverThePlate", 40.0f, D::Vector3(0, 0, -1), "Steady frames all the way", "does not fit its button"},
        {"LabelBesideThePlate", 40.0f, D::Vector3(30, 0, -1), "Sound", ""},
        {"LabelOffTheScreen", 40.0f, D::Vector3(400, 0, -1), "Sound", "does not fit the screen"},
    };
    for (const Case& c : cases)
    {
        D::HudScene scene(960, 640);
        Ref<QZ_HudButtonWithText> button = D::TextButton(scene, c.name, c.plateWidth, c.textAt, 6.0f, c.text);
        const std::string faults = D::Joined(QZ_WorldCheck::ElementFaults(*button, *scene.world.hud));
        if (*c.fault == '\0')
            EXPECT_EQ("", faults) << c.name;
        else
            EXPECT_NE(std::string::npos, faults.find(c.fault)) << c.name << ": " << faults;
    }
}

// The walk runs only for a command line that names it; the scenes come from its value.
TEST(QZ_WorldCheck, TheCommandLineNamesTheScenesToWalk)
{
    using Strings = std::vector<std::string>;
    struct Case
    {
        Strings args;
        Strings scenes;
    };
    const Case cases[] = {
        {{"orvex", "data"}, {}},
        {{"orvex", "data", "--world-check"}, {}},
        {{"orvex", "data", "--world-check", "Level101,Credits"}, {"Level101", "Credits"}},
        {{"orvex", "--world-check", ",Level101,,", "data"}, {"Level101"}},
        {{"orvex", "data", "--world-check", ""}, {""}},
    };
    for (const Case& c : cases)
    {
        const Strings saved = ScriptRuntime::Environment::CommandLineArgsUtf8();
        ScriptRuntime::Environment::SetCommandLineArgs(c.args);
        EXPECT_EQ(c.scenes, QZ_WorldCheck::RequestedScenes(ScriptRuntime::Environment::GetCommandLineArgs()))
            << testing::PrintToString(c.args);
        ScriptRuntime::Environment::SetCommandLineArgs(saved);
    }
}
