#include <gtest/gtest.h>

#include <string>

#include "Game/Base/GameLookup.h"
#include "Game/Base/QZ_GraphicsSprite.h"
#include "Game/Hud/QZ_HudManager.h"
#include "Game/Hud/QZ_HudSprite.h"
#include "Game/SpriteKit/Tests/SpriteKitTestScene.h"
#include "Game/Tests/HudScene.h"
#include "ScriptAPI/Camera.h"
#include "ScriptAPI/Transform.h"

using HudTesting::HudScene;
using OrvexEngine::Color;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;
using SpriteKitTesting::SpriteKitScene;

namespace HudSpriteWithMultipleAtlasTestsDetail
{
constexpr float kWidth = 40.0f, kHeight = 30.0f;

// A speech-bubble-like element: a super sprite whose intro plays once and
// whose idle loops, both held by one child packed sprite, and a third
// animation played once, as a level's content would carry it.
struct Bubble
{
    explicit Bubble(SpriteKitScene& kit)
        : atlas(kit.MakeAtlas({Color(1, 0, 0, 1), Color(0, 1, 0, 1), Color(0, 0, 1, 1)}))
    {
        root = kit.MakeObject("HudTestBubble");
        holder = kit.MakePackedSprite("frames", atlas,
                                      {SpriteKitScene::MakeAnimation("Intro", atlas.cells, 10, 0),
                                       SpriteKitScene::MakeAnimation("Idle", atlas.cells, 10, -1),
                                       SpriteKitScene::MakeAnimation("Wave", atlas.cells, 10, 0)},
                                      kWidth, kHeight, root);
        super = root->AddComponent<SuperSprite>();
        super->animations = ScriptRuntime::ArrayRef<Ref<SuperSpriteAnim>>::New(3);
        int i = 0;
        for (const char* name : {"Intro", "Idle", "Wave"})
            super->animations[i++] = SpriteKitScene::MakeSuperAnim(name, holder, name);
        super->defaultAnim = 0;
        super->playDefaultAnimOnStart = true;
        graphics = root->AddComponent<QZ_GraphicsSpriteWithMultipleAtlas>();
        graphics->spriteWidth = kWidth;
        graphics->spriteHeight = kHeight;
        element = root->AddComponent<QZ_HudSpriteWithMultipleAtlas>();
    }
    bool Shown() const { return holder->get_gameObject()->get_activeSelf(); }
    std::string Playing() const { return Game::Utf8(graphics->GetCurrentAnimation()); }
    // Animation time passes, then the element's frame.
    void Step(float seconds)
    {
        SpriteAnimationPump::StepAll(seconds);
        element->Update();
    }

    SpriteKitTesting::TestAtlas atlas;
    Ref<OrvexEngine::GameObject> root;
    Ref<PackedSprite> holder;
    Ref<SuperSprite> super;
    Ref<QZ_GraphicsSpriteWithMultipleAtlas> graphics;
    Ref<QZ_HudSpriteWithMultipleAtlas> element;
};
} // namespace HudSpriteWithMultipleAtlasTestsDetail
using namespace HudSpriteWithMultipleAtlasTestsDetail;

// The kit plays the default animation when the scene starts, before the HUD
// has the element: it stays hidden until it is put on the HUD, then plays its
// intro once and goes on to its idle; off the HUD it is hidden again, and put
// back it starts with the intro again.
TEST(QZ_HudSpriteWithMultipleAtlas, HiddenUntilOnTheHudThenTheIntroOnceAndTheIdle)
{
    HudScene scene;
    SpriteKitScene kit;
    Bubble bubble(kit);
    QZ_HudManager& hud = *scene.world.hud;
    bubble.super->Start(); // the scene's start, with playDefaultAnimOnStart
    ASSERT_TRUE(bubble.Shown());
    bubble.element->Initialize();
    EXPECT_FALSE(bubble.Shown()) << "the sprite showed before it was on the HUD";
    bubble.Step(1.0f);
    EXPECT_FALSE(bubble.Shown());

    for (int round = 0; round < 2; round++)
    {
        hud.AddHudElement(Game::Text("HudTestBubble"));
        ASSERT_TRUE(hud.HasHudElement(Game::Text("HudTestBubble")));
        EXPECT_TRUE(bubble.Shown()) << round;
        EXPECT_EQ("Intro", bubble.Playing()) << round;
        bubble.Step(0.1f);
        EXPECT_EQ("Intro", bubble.Playing()) << "the intro was cut short, round " << round;
        bubble.Step(0.5f);
        EXPECT_EQ("Idle", bubble.Playing()) << round;
        bubble.Step(1.0f);
        EXPECT_EQ("Idle", bubble.Playing()) << "the looping idle ended, round " << round;
        hud.RemoveHudElement(Game::Text("HudTestBubble"));
        EXPECT_FALSE(bubble.Shown()) << round;
    }
}

// Only the intro's end leads to the idle: another animation played to its end
// stays; and off the HUD even the intro's end changes nothing.
TEST(QZ_HudSpriteWithMultipleAtlas, OnlyTheIntroEndingOnTheHudGoesOnToTheIdle)
{
    HudScene scene;
    SpriteKitScene kit;
    Bubble bubble(kit);
    QZ_HudManager& hud = *scene.world.hud;
    bubble.element->Initialize();
    hud.AddHudElement(Game::Text("HudTestBubble"));
    bubble.graphics->SetAnimation(Game::Text("Wave"), true, false);
    bubble.Step(1.0f);
    EXPECT_TRUE(bubble.graphics->IsAnimationDone());
    EXPECT_EQ("Wave", bubble.Playing());

    hud.RemoveHudElement(Game::Text("HudTestBubble"));
    bubble.graphics->SetAnimation(Game::Text("Intro"), true, false);
    bubble.Step(1.0f);
    EXPECT_EQ("Intro", bubble.Playing()) << "an element off the HUD changed its animation";
}

// Laid out by its sprite's size: at a corner the size and offsets place it
// as the textured elements are placed; centred, the offsets do not count.
TEST(QZ_HudSpriteWithMultipleAtlas, ItsSpriteSizeLaysItOutAndCentredItSitsOnTheCamera)
{
    HudScene scene;
    SpriteKitScene kit;
    Bubble bubble(kit);
    QZ_HudManager& hud = *scene.world.hud;
    QZ_HudSpriteWithMultipleAtlas& e = *bubble.element;
    e.positionOffsetX = 20.0f;
    e.positionOffsetY = 16.0f;
    e.Initialize();
    const Vector3 camera = hud.GetHudCamera()->get_transform()->get_position();
    const float hx = hud.halfHudSize.x, hy = hud.halfHudSize.y;
    const struct
    {
        HudAlignment alignment;
        float x, y;
    } cases[] = {
        {HudAlignment::TopLeft, camera.x + kWidth / 2 - hx + 20.0f, camera.y - kHeight / 2 + hy - 16.0f},
        {HudAlignment::BottomRight, camera.x - kWidth / 2 + hx - 20.0f, camera.y + kHeight / 2 - hy + 16.0f},
        {HudAlignment::Center, camera.x, camera.y},
    };
    for (const auto& c : cases)
    {
        e.alignment = c.alignment;
        e.SetPosition();
        const Vector3 p = e.get_transform()->get_position();
        EXPECT_FLOAT_EQ(c.x, p.x) << int(c.alignment);
        EXPECT_FLOAT_EQ(c.y, p.y) << int(c.alignment);
        e.SetClickQuad();
        EXPECT_FLOAT_EQ(kWidth, e.quad.width) << int(c.alignment);
        EXPECT_FLOAT_EQ(kHeight, e.quad.height) << int(c.alignment);
    }
}
