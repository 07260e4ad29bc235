#include <gtest/gtest.h>

#include <string>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameTexts.h"
#include "Game/Hud/MenuTexts.h"
#include "Game/Hud/QZ_MenuButtonSelectProfile.h"
#include "Game/Tests/GameTestWorld.h"
#include "Game/Tests/HudTestContent.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/TextMesh.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Color;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;
namespace MT = MenuTexts;

namespace MenuButtonSelectProfileTestsDetail
{
// The button with a box-font text child of the scale and its six colour marks, shown.
Ref<QZ_MenuButtonSelectProfile> MakeProfileButton(GameTesting::GameWorld& world, Vector3 textScale)
{
    Ref<OrvexEngine::GameObject> go = world.Make("HudMainMenuProfiles", world.hud->get_gameObject());
    HudTestContent::GiveMesh(go, HudTestContent::Quad("ProfileButton", 60.0f, 20.0f),
                             HudTestContent::FlatMaterial(Color(1, 1, 1, 1)));
    Ref<OrvexEngine::GameObject> text = world.Make(GameTexts::kHudTextChild, go);
    text->AddComponent(Game::Text("MeshRenderer"));
    text->GetComponent<OrvexEngine::Renderer>()->set_sharedMaterial(HudTestContent::FlatMaterial(Color(1, 1, 1, 1)));
    world.Add<OrvexEngine::TextMesh>(text)->set_font(HudTestContent::BoxFont());
    text->get_transform()->set_localScale(textScale);
    for (const char* mark : MT::kProfileColorMarks)
        HudTestContent::GiveMesh(world.Make(mark, go), HudTestContent::Quad(mark, 4.0f, 4.0f),
                                 HudTestContent::FlatMaterial(Color(1, 1, 1, 1)));
    Ref<QZ_MenuButtonSelectProfile> b = world.Add<QZ_MenuButtonSelectProfile>(go);
    b->alignment = HudAlignment::Center;
    b->gameStateWhenPressed = GameState::SelectProfileMenu;
    return b;
}

std::string TextOf(QZ_MenuButtonSelectProfile& b)
{
    return Game::Utf8(b.textMesh->get_text());
}

bool AnyMarkOn(QZ_MenuButtonSelectProfile& b)
{
    for (const char* mark : MT::kProfileColorMarks)
        if (b.get_transform()->Find(Game::Text(mark))->GetComponent<OrvexEngine::Renderer>()->get_enabled())
            return true;
    return false;
}

// A name of `glyphs` box-font glyphs: unit squares at scale 1.
std::string NameOfGlyphs(int glyphs)
{
    return std::string(size_t(glyphs), 'W');
}

// Names narrower than the width keep the authored scale; wider ones shrink
// in x and y by the width over the name's, never in depth.
TEST(QZ_MenuButtonSelectProfile, ANameWiderThanTheWidthShrinksToFit)
{
    const struct
    {
        int glyphs;
        Vector3 initial;
        Vector3 expected;
    } cases[] = {
        {3, {10, 10, 1}, {10, 10, 1}},
        {27, {10, 10, 1}, {10, 10, 1}},
        {55, {10, 10, 1}, {5, 5, 1}},  // twice the width: half
        {55, {10, 20, 3}, {5, 10, 3}}, // y shrinks by the same factor, depth not at all
        {55, {20, 20, 1}, {5, 5, 1}},  // 1100 wide: a quarter
        {14, {20, 20, 5}, {20.0f * 275.0f / 280.0f, 20.0f * 275.0f / 280.0f, 5}},
    };
    for (const auto& c : cases)
    {
        GameTesting::GameWorld world;
        world.profile->Profile(0).isEmpty = false;
        world.profile->Profile(0).name = Game::Text(NameOfGlyphs(c.glyphs));
        world.profile->SetSelectedProfile(0, false);
        Ref<QZ_MenuButtonSelectProfile> b = MakeProfileButton(world, c.initial);
        world.hud->AddHudElement(b->get_gameObject()->get_name());
        EXPECT_EQ(275.0f, b->maxXSize);
        EXPECT_EQ(NameOfGlyphs(c.glyphs), TextOf(*b));
        const Vector3 s = b->textMesh->get_transform()->get_localScale();
        EXPECT_NEAR(c.expected.x, s.x, 1e-4f) << c.glyphs;
        EXPECT_NEAR(c.expected.y, s.y, 1e-4f) << c.glyphs;
        EXPECT_EQ(c.expected.z, s.z) << c.glyphs;
        // A shorter name later starts again from the authored scale.
        world.profile->Profile(0).name = Game::Text("Ana");
        b->SetProfileName();
        EXPECT_EQ(c.initial, b->textMesh->get_transform()->get_localScale()) << c.glyphs;
    }
}

// With no usable slot the button is invisible, untouchable and blank; with
// one it names it, keeps the colour marks hidden and goes to its state on a tap.
TEST(QZ_MenuButtonSelectProfile, NoUsableProfileHidesTheButton)
{
    GameTesting::GameWorld world;
    Ref<QZ_MenuButtonSelectProfile> b = MakeProfileButton(world, Vector3(10, 10, 1));
    world.hud->AddHudElement(b->get_gameObject()->get_name());
    EXPECT_TRUE(b->emptyProfile);
    EXPECT_FALSE(b->isTouchable);
    EXPECT_FALSE(b->GetComponent<OrvexEngine::Renderer>()->get_enabled());
    EXPECT_EQ("", TextOf(*b));
    EXPECT_FALSE(AnyMarkOn(*b));

    world.profile->Profile(1).isEmpty = false;
    world.profile->Profile(1).name = Game::Text("Bo");
    world.profile->SetSelectedProfile(1, false);
    b->Reset();
    EXPECT_FALSE(b->emptyProfile);
    EXPECT_TRUE(b->isTouchable);
    EXPECT_TRUE(b->GetComponent<OrvexEngine::Renderer>()->get_enabled());
    EXPECT_EQ("Bo", TextOf(*b));
    EXPECT_FALSE(AnyMarkOn(*b));

    world.menu->currentGameState = GameState::MainMenu;
    b->my_enabled = true;
    b->isPressUp = true;
    b->ApplyHudElementEffects();
    b->isPressUp = false;
    EXPECT_EQ(GameState::SelectProfileMenu, world.menu->GetGameState());

    world.hud->RemoveHudElement(b->get_gameObject()->get_name());
    EXPECT_EQ("", TextOf(*b));
}
} // namespace MenuButtonSelectProfileTestsDetail
