/*
 * Checks that sprite graphics components pick frames, chain animations, pause, tint and show or
 * hide through the packed sprites, super sprites and renderers beneath them, and that a
 * displacement controller smooths a sprite's height over its body. The animation tests build a
 * character or a parent with sub-sprites from the fixture's kit and atlas, then read the results
 * back from both the component and the sprite or renderer. Time is moved by hand, through
 * SpriteAnimationPump::StepAll for animations and a test clock for the displacement, so expected
 * frames follow from the step sizes. Steps within a test build on each other, so their order
 * matters.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Game/Base/GameLookup.h"
#include "Game/Base/QZ_GraphicsSprite.h"
#include "Game/Physics/QZ_GraphicsDisplacementController.h"
#include "Game/SpriteKit/Tests/SpriteKitTestScene.h"
#include "Game/Tests/GameTestWorld.h"
#include "Runtime/Graphics/Tests/GraphicsTestSupport.h"
#include "ScriptAPI/Random.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Transform.h"

using GameTesting::Text;
using OrvexEngine::Color;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;
using SpriteKitTesting::SpriteKitScene;

namespace GraphicsSpriteTestsDetail
{
// GoogleTest builds a new fixture for each test, so an atlas, animation or tint changed in one
// test does not carry over to the next.
class QZ_GraphicsSpriteTest : public ::testing::Test
{
protected:
    // Four colours give four atlas cells, which is why Idle has the frames 0 to 3 and a last frame
    // of 3.
    QZ_GraphicsSpriteTest()
        : atlas(kit.MakeAtlas({Color(1, 0, 0, 1), Color(0, 1, 0, 1), Color(0, 0, 1, 1), Color(1, 1, 1, 1)}))
    {
    }
    // A packed sprite with Idle (4 frames, looping), Walk (2, looping) and Die (3, once), and its game component.
    Ref<QZ_GraphicsSprite> Character(const std::string& name = "character")
    {
        // The order of this list is the order SetNextAnimation walks through: Idle, Walk, Die,
        // then Idle again. At a rate of 10 a frame lasts 0.1 seconds, so Die runs 0.3 seconds. The
        // closing 12 and 24 are the width and height that ResetToDefaultDimensions must bring
        // back.
        Ref<PackedSprite> sprite = kit.MakePackedSprite(
            name, atlas,
            {SpriteKitScene::MakeAnimation("Idle", atlas.cells, 10, -1),
             SpriteKitScene::MakeAnimation("Walk", {atlas.cells[0], atlas.cells[1]}, 10, -1),
             SpriteKitScene::MakeAnimation("Die", {atlas.cells[0], atlas.cells[1], atlas.cells[2]}, 10, 0)},
            12.0f, 24.0f);
        // The component goes on the packed sprite's own object, and is initialized only once that
        // sprite exists with its animations and size.
        Ref<QZ_GraphicsSprite> graphics = sprite->get_gameObject()->AddComponent<QZ_GraphicsSprite>();
        graphics->Initialize();
        return graphics;
    }
    Ref<OrvexEngine::Renderer> RendererOf(const Ref<OrvexEngine::Component>& c)
    {
        return ScriptRuntime::As<OrvexEngine::Renderer>(Ref<ScriptRuntime::Object>(c->get_renderer()));
    }

    // Must stay declared before atlas: members are built in declaration order, and the constructor
    // calls kit to make the atlas.
    SpriteKitScene kit;
    SpriteKitTesting::TestAtlas atlas;
};
} // namespace GraphicsSpriteTestsDetail
using namespace GraphicsSpriteTestsDetail;

TEST_F(QZ_GraphicsSpriteTest, ARandomDrawOfOnePicksTheLastFrame)
{
    // The draw range includes 1, where frames times r lands one past the end: 4 * 1.0 is 4, yet
    // the last valid frame is 3. Below that the product is cut down, so 4 * 0.2499 = 0.9996 gives
    // 0 and 4 * 0.25 gives 1. The single-frame row checks that the upper limit still leaves 0.
    const struct
    {
        int32_t frames;
        float r;
        int32_t frame;
    } draws[] = {{4, 0.0f, 0}, {4, 0.2499f, 0}, {4, 0.25f, 1}, {4, 0.999f, 3},
                 {4, 1.0f, 3}, {1, 1.0f, 0},    {7, 1.0f, 6}};
    for (const auto& d : draws)
        EXPECT_EQ(d.frame, GraphicsRandomFrame(d.frames, d.r)) << d.frames << " frames, draw " << d.r;

    Ref<QZ_GraphicsSprite> graphics = Character();
    graphics->SetRandomFrame(); // no current animation: nothing
    EXPECT_EQ(0, graphics->GetCurrentFrame());
    graphics->SetAnimation(Text("Idle"));
    // x = 0, w = 0x7FFFF0: the generator's next value is exactly 1.
    OrvexEngine::SetRandomState({0, 0, 0, 0x7FFFF0});
    // Has to follow the seeding directly, since another draw in between would use up the prepared
    // value.
    graphics->SetRandomFrame();
    EXPECT_EQ(3, graphics->GetCurrentFrame()) << "a draw of 1 did not give the last of 4 frames";
    graphics->SetAnimation(Text("Walk"));
    graphics->SetLastFrame();
    EXPECT_EQ(1, graphics->GetCurrentFrame());
}

TEST_F(QZ_GraphicsSpriteTest, AnimationsChainWrapAndReportTheirEnd)
{
    Ref<QZ_GraphicsSprite> graphics = Character();
    EXPECT_EQ("", Game::Utf8(graphics->GetCurrentAnimation()));
    // The second argument is the looking direction; false must mirror the sprite.
    graphics->SetAnimation(Text("Walk"), false);
    EXPECT_TRUE(graphics->GetSprite()->inverted) << "looking left is not drawn mirrored";
    // Starting from Walk, one step reaches Die, the second wraps to Idle at the head of the list,
    // and the third returns to Walk.
    const char* order[] = {"Die", "Idle", "Walk"};
    for (const char* next : order)
    {
        graphics->SetNextAnimation();
        EXPECT_EQ(next, Game::Utf8(graphics->GetCurrentAnimation()));
        EXPECT_FALSE(graphics->GetSprite()->inverted) << "the next animation is drawn looking right";
    }

    // No animation has this name. Reporting done at once lets code that waits for the end go on,
    // while Walk stays current.
    graphics->SetAnimation(Text("Fly"));
    EXPECT_TRUE(graphics->IsAnimationDone()) << "a missing animation would be waited for for ever";
    EXPECT_EQ("Walk", Game::Utf8(graphics->GetCurrentAnimation())) << "the missing one replaced the playing one";

    graphics->SetAnimation(Text("Die"), true, false);
    EXPECT_FALSE(graphics->IsAnimationDone());
    // Die shows its third and last frame from 0.2 to 0.3 seconds. At 0.25 it is still on show, and
    // the next 0.1 brings the total to 0.35, past the end.
    SpriteAnimationPump::StepAll(0.25f);
    EXPECT_FALSE(graphics->IsAnimationDone()) << "done before its last frame was shown";
    SpriteAnimationPump::StepAll(0.1f);
    EXPECT_TRUE(graphics->IsAnimationDone()) << "the kit's completion did not reach the component";
    // Clears the done state left by the finished Die, so the next check does not read an old
    // completion.
    graphics->PreReset();
    EXPECT_FALSE(graphics->IsAnimationDone());

    // The third argument asks for reverse play. Die has three frames, so it begins on index 2.
    graphics->SetAnimation(Text("Die"), true, true);
    EXPECT_EQ(2, graphics->GetCurrentFrame()) << "a reverse play starts on the last frame";

    // Reset must undo the pause and also, with playAnimOnStart set, replace the current Die with
    // the default animation.
    graphics->playAnimOnStart = true;
    graphics->defaultAnimation = Text("Idle");
    graphics->Pause();
    graphics->Reset();
    EXPECT_FALSE(graphics->IsPaused());
    EXPECT_EQ("Idle", Game::Utf8(graphics->GetCurrentAnimation()));
}

TEST_F(QZ_GraphicsSpriteTest, PauseSizeAndVisibilityFollowTheOwner)
{
    Ref<QZ_GraphicsSprite> graphics = Character();
    graphics->SetAnimation(Text("Idle"));
    graphics->Pause();
    // Long enough to reach frame 3 if the sprite were running.
    SpriteAnimationPump::StepAll(0.3f);
    EXPECT_EQ(0, graphics->GetCurrentFrame()) << "a paused sprite animated";
    graphics->Unpause();
    // Set before the next Pause, so that this pause leaves the sprite's animation running. The 0.1
    // step then reaches frame 1, which also shows that the 0.3 seconds spent paused were not
    // caught up.
    graphics->pauseSpriteOnPause = false;
    graphics->Pause();
    SpriteAnimationPump::StepAll(0.1f);
    EXPECT_EQ(1, graphics->GetCurrentFrame()) << "pauseSpriteOnPause off still froze the kit";

    EXPECT_FLOAT_EQ(12.0f, graphics->defaultWidth);
    // Changing the current size must leave the stored defaults alone, otherwise the reset below
    // would return 30 by 5 instead of 12 by 24.
    graphics->SetWidth(30.0f);
    graphics->SetHeight(5.0f);
    EXPECT_FLOAT_EQ(30.0f, graphics->GetSprite()->width);
    graphics->ResetToDefaultDimensions();
    EXPECT_FLOAT_EQ(12.0f, graphics->GetWidth());
    EXPECT_FLOAT_EQ(24.0f, graphics->GetHeight());

    Ref<OrvexEngine::Renderer> renderer = RendererOf(graphics);
    graphics->Disable();
    EXPECT_FALSE(renderer->get_enabled());
    EXPECT_FALSE(graphics->IsEnabled());
    graphics->Enable();
    EXPECT_TRUE(renderer->get_enabled());
    // Once a super sprite owns the sprite, visibility is the owner's business: Disable must leave
    // both the renderer and IsEnabled as they were. The Enable above gives the true values this
    // relies on.
    graphics->GetSprite()->SetUsedBySuperSprite(true);
    graphics->Disable();
    EXPECT_TRUE(renderer->get_enabled()) << "a sub-sprite obeyed its own Disable";
    EXPECT_TRUE(graphics->IsEnabled());

    // The tint must land on a material belonging to this renderer, because the atlas material is
    // shared by the sprites drawn from it.
    graphics->SetColor(Color(0.5f, 0.25f, 1.0f, 0.75f));
    EXPECT_EQ(Color(0.5f, 0.25f, 1.0f, 0.75f), renderer->get_material()->GetColor(Text("_Color")));
    EXPECT_NE(renderer->get_material(), atlas.material) << "the tint reached every sprite of the atlas";
}

TEST_F(QZ_GraphicsSpriteTest, TheMultipleAtlasSpriteHidesItsSubSpritesUntilOneIsPlayed)
{
    SpriteKitTesting::TestAtlas second = kit.MakeAtlas({Color(1, 1, 0, 1), Color(0, 1, 1, 1)});
    Ref<OrvexEngine::GameObject> root = kit.MakeObject("born");
    Ref<PackedSprite> a =
        kit.MakePackedSprite("a", atlas, {SpriteKitScene::MakeAnimation("Run", atlas.cells, 10, -1)}, 10, 10, root);
    // A child without a packed sprite, placed between the two that have one, checks that
    // collecting the sub-sprites skips it rather than storing an empty entry.
    kit.MakeObject("no sprite", root);
    Ref<PackedSprite> b =
        kit.MakePackedSprite("b", second, {SpriteKitScene::MakeAnimation("Jump", second.cells, 10, 0)}, 10, 10, root);
    Ref<SuperSprite> super = root->AddComponent<SuperSprite>();
    // Each entry ties a name to a sub-sprite and one of its animations. Run is entry 0 on a and
    // Jump is entry 1 on b, so defaultAnim = 1 makes b the default's holder.
    super->animations = ScriptRuntime::ArrayRef<Ref<SuperSpriteAnim>>::New(2);
    super->animations[0] = SpriteKitScene::MakeSuperAnim("Run", a, "Run");
    super->animations[1] = SpriteKitScene::MakeSuperAnim("Jump", b, "Jump");
    super->defaultAnim = 1;
    Ref<QZ_GraphicsSpriteWithMultipleAtlas> graphics = root->AddComponent<QZ_GraphicsSpriteWithMultipleAtlas>();
    graphics->Initialize();
    ASSERT_EQ(2u, graphics->subSprites.Length()) << "the children with a packed sprite, in child order";
    EXPECT_EQ(a, graphics->subSprites[0]);
    EXPECT_TRUE(b->IsUsedBySuperSprite());
    EXPECT_TRUE(graphics->IsAutomaticallyActivated());

    graphics->Enable();
    EXPECT_FALSE(a->get_gameObject()->get_activeSelf() || b->get_gameObject()->get_activeSelf())
        << "without playDefaultAnimOnStart a sub-sprite showed";
    // The second Enable has to act on the flag's new value, though the component was already
    // enabled.
    super->playDefaultAnimOnStart = true;
    graphics->Enable();
    EXPECT_TRUE(b->get_gameObject()->get_activeSelf()) << "the default animation's holder is hidden";
    EXPECT_FALSE(a->get_gameObject()->get_activeSelf());
    EXPECT_EQ("Jump", Game::Utf8(graphics->GetCurrentAnimation()));

    graphics->SetAnimation(Text("Run"), false);
    EXPECT_TRUE(a->inverted);
    // Jump is the last entry, so the second of these calls wraps to Run. It also clears the
    // mirroring that the left-facing Run put on a.
    graphics->SetNextAnimation();
    EXPECT_EQ("Jump", Game::Utf8(graphics->GetCurrentAnimation()));
    graphics->SetNextAnimation();
    EXPECT_EQ("Run", Game::Utf8(graphics->GetCurrentAnimation())) << "the list did not wrap";
    EXPECT_FALSE(a->inverted);

    {
        // Lives only in this block, so it records the message from SetFrame. Run has four frames,
        // making 3 the last valid index; 4 and -1 must be ignored, not clamped or wrapped.
        LogRecorder log;
        graphics->SetFrame(3);
        EXPECT_EQ(3, graphics->GetCurrentFrame());
        EXPECT_EQ("Frame 3", log.Last());
        graphics->SetFrame(4);
        graphics->SetFrame(-1);
        EXPECT_EQ(3, graphics->GetCurrentFrame()) << "a frame outside the animation was set";
    }
    // Run loops, so playing forward from frame 3 would wrap to 0. Reaching 2 after one 0.1 step
    // can only come from backward play.
    graphics->ReverseAnimation(true);
    SpriteAnimationPump::StepAll(0.1f);
    EXPECT_EQ(2, graphics->GetCurrentFrame()) << "the animation did not turn round";

    // Jump plays once with two frames, 0.2 seconds in all, so a step of 0.25 passes its end.
    graphics->SetAnimation(Text("Jump"));
    SpriteAnimationPump::StepAll(0.25f);
    EXPECT_TRUE(graphics->IsAnimationDone()) << "the super sprite's completion did not reach the component";

    graphics->SetFloat(Text("_Cutoff"), 0.25f);
    // The colour must reach both sub-sprites, not just b, which holds the animation played last.
    graphics->SetColor(Color(0, 0, 1, 1));
    for (const Ref<PackedSprite>& sub : {a, b})
        EXPECT_EQ(Color(0, 0, 1, 1), RendererOf(sub)->get_material()->GetColor(Text("_Color")));
    graphics->Disable();
    EXPECT_FALSE(b->get_gameObject()->get_activeSelf());
}

TEST_F(QZ_GraphicsSpriteTest, TheDisplacementDecaysToExactlyZeroAndFollowsTheBody)
{
    GameTesting::TestClock clock;
    GameTesting::GameWorld world;
    Ref<OrvexEngine::GameObject> bodyObject = world.Make("body");
    Ref<QZ_PhysicsMovable> body = world.Add<QZ_PhysicsMovable>(bodyObject);
    Ref<QZ_GraphicsSprite> graphics = world.MakeWith<QZ_GraphicsSprite>("graphics");
    Ref<QZ_GraphicsDisplacementController> controller = ScriptRuntime::New<QZ_GraphicsDisplacementController>();
    controller->Initialize(body, graphics, Vector3(0.0f, 2.0f, -1.0f));

    // Runs one frame: body position and ground flags first, then the clock, then the controller,
    // which reads all of them. The 0.02 passed here is the time step in the expected decay below.
    auto step = [&](float y, bool grounded, bool landed)
    {
        bodyObject->get_transform()->set_localPosition(Vector3(5.0f, y, 0.0f));
        body->isGrounded = grounded;
        body->hasBeenGroundedThisFrame = landed;
        clock.Frame(0.02);
        controller->UpdateDisplacement();
    };
    // Besides giving 0, this frame leaves 10 as the height the next step is measured from.
    step(10.0f, true, true);
    EXPECT_EQ(0.0f, controller->currentDisplacement) << "the landing frame keeps no displacement";
    step(7.0f, true, false); // three pixels down
    // The drop from 10 to 7 starts a displacement of +3, holding the sprite at its old height, and
    // the same update already decays it. The speed is 3^1.8 * 4, about 28.9, so 0.02 seconds
    // remove about 0.58 and leave about 2.42. With the offset of 2 the sprite stands near 11.42.
    const float speed = std::pow(3.0f, 1.8f) * 4.0f;
    EXPECT_FLOAT_EQ(3.0f - 0.02f * speed, controller->currentDisplacement);
    EXPECT_FLOAT_EQ(controller->currentDisplacement, body->particleDisplacementY);
    EXPECT_EQ(Vector3(5.0f, 7.0f + controller->currentDisplacement + 2.0f, -1.0f),
              graphics->get_transform()->get_localPosition());
    float last = controller->currentDisplacement;
    int frames = 0;
    // A speed that only shrank with the displacement would creep towards 0 without arriving, hence
    // the exact comparison. The limit of 1000 frames ends the loop if 0 is not reached, and the
    // check after it then fails.
    while (controller->currentDisplacement != 0.0f && frames < 1000)
    {
        step(7.0f, true, false);
        ASSERT_GE(controller->currentDisplacement, 0.0f) << "the decay overshot below 0";
        ASSERT_LE(controller->currentDisplacement, last) << "the decay went back up";
        last = controller->currentDisplacement;
        ++frames;
    }
    EXPECT_EQ(0.0f, controller->currentDisplacement) << "standing still never reached exactly 0";

    // The rise from 7 to 9 starts at -2, and one frame's decay must not carry it to 0 or beyond.
    step(9.0f, true, false); // two pixels up: the sprite stays below
    EXPECT_LT(controller->currentDisplacement, 0.0f);
    // Leaving the ground drops the displacement at once, without decay, even though the body moved
    // 11 up: the sprite's height is 20 plus the offset of 2.
    step(20.0f, false, false);
    EXPECT_EQ(0.0f, controller->currentDisplacement) << "in the air the sprite sits on the body";
    EXPECT_EQ(Vector3(5.0f, 22.0f, -1.0f), graphics->get_transform()->get_localPosition());
}

// Enable and Disable switch the object's renderer, whichever it is at the
// time: one added after the component first looked, or one that took the
// place of a destroyed renderer.
TEST_F(QZ_GraphicsSpriteTest, EnableAndDisableSwitchTheRendererTheObjectHasNow)
{
    struct Case
    {
        const char* what;
        bool startsWithRenderer;
        bool destroyFirst; // the first renderer goes, a new one takes its place
    };
    // The first case begins with no renderer at all, so the early Disable and Enable must also
    // cope with finding nothing to switch.
    const Case cases[] = {
        {"a renderer added later", false, false},
        {"the renderer replaced", true, true},
    };
    for (const Case& c : cases)
    {
        Ref<OrvexEngine::GameObject> go = kit.MakeObject(c.what);
        const auto addRenderer = [&]
        {
            return ScriptRuntime::As<OrvexEngine::Renderer>(
                Ref<ScriptRuntime::Object>(go->AddComponent(Text("MeshRenderer")).Get()));
        };
        Ref<OrvexEngine::Renderer> renderer = c.startsWithRenderer ? addRenderer() : nullptr;
        Ref<QZ_GraphicsSprite> graphics = go->AddComponent<QZ_GraphicsSprite>();
        // Makes the component look for a renderer before the set of renderers changes. Without
        // these calls a reference kept from the first look would go unnoticed.
        graphics->Disable();
        graphics->Enable();
        // Destroyed immediately rather than at the end of the frame, so the old renderer is gone
        // before its replacement is added.
        if (c.destroyFirst)
            OrvexEngine::Object::DestroyImmediate(Ref<OrvexEngine::Object>(renderer));
        renderer = addRenderer();
        ASSERT_TRUE(renderer) << c.what;
        // Off, on and off again on the new renderer, since a renderer that starts enabled would
        // pass a lone Enable check even if the component did not reach it.
        graphics->Disable();
        EXPECT_FALSE(renderer->get_enabled()) << c.what << ": disabled";
        graphics->Enable();
        EXPECT_TRUE(renderer->get_enabled()) << c.what << ": enabled";
        graphics->Disable();
        EXPECT_FALSE(renderer->get_enabled()) << c.what << ": disabled again";
    }
}
