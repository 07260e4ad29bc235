/*
 * Drives AnimatedUV by hand, frame by frame, and checks the material offsets, tints and positions
 * it leaves behind. Animated builds an object whose component is not yet initialized, a test sets
 * its switches and calls Initialize, and Frames then moves the clock and runs the two update
 * methods. Most time steps are quarters of a second, which binary floats hold exactly, so many
 * results can be compared without rounding room.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Game/Presentation/AnimatedUV.h"
#include "Game/SpriteKit/Tests/SpriteKitTestScene.h"
#include "Game/Tests/GameTestWorld.h"
#include "Runtime/Graphics/Tests/GraphicsTestSupport.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using GameTesting::Text;
using OrvexEngine::Color;
using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

namespace AnimatedUVTestsDetail
{
class AnimatedUVTest : public ::testing::Test
{
protected:
    AnimatedUVTest()
        : atlas(kit.MakeAtlas({Color(1, 1, 1, 1)}))
    {
    }
    // An object with a quad renderer drawing the atlas material, tinted c.
    Ref<AnimatedUV> Animated(Color c = Color(0.2f, 0.4f, 0.6f, 1.0f), int32_t materials = 1)
    {
        Ref<OrvexEngine::GameObject> go = kit.MakeObject("animated");
        go->AddComponent<OrvexEngine::MeshFilter>();
        go->AddComponent(Text("MeshRenderer"));
        // Replaced on each call, so the fixture's renderer belongs to the object made last.
        renderer = ScriptRuntime::As<OrvexEngine::Renderer>(Ref<ScriptRuntime::Object>(go->get_renderer()));
        ScriptRuntime::ArrayRef<Ref<OrvexEngine::Material>> list =
            ScriptRuntime::ArrayRef<Ref<OrvexEngine::Material>>::New(size_t(materials));
        for (int32_t i = 0; i < materials; ++i)
        {
            // Each slot gets a separate copy, tracked by the kit, so an effect on one material
            // does not colour another.
            list[size_t(i)] = OrvexEngine::Material::New(atlas.material);
            kit.Track(list[size_t(i)].Get());
        }
        renderer->set_materials(list);
        atlas.material->SetColor(Text("_Color"), c);
        // The copies were made before the tint was set on the atlas material, so they need it
        // themselves.
        for (int32_t i = 0; i < materials; ++i)
            list[size_t(i)]->SetColor(Text("_Color"), c);
        // Left uninitialized on purpose: tests fill in the fields first and then call Initialize.
        return go->AddComponent<AnimatedUV>();
    }
    // Needs an Initialize that found its material; with a bad index animatedMaterial is empty.
    Color Tint(const Ref<AnimatedUV>& a) const { return a->animatedMaterial->GetColor(Text("_Color")); }
    // Time moves before the updates, so the first call already sees a step of dt. The order is
    // Update, then LateUpdate, as in an engine frame.
    void Frames(const Ref<AnimatedUV>& a, int n, double dt)
    {
        for (int i = 0; i < n; ++i)
        {
            clock.Frame(dt);
            a->Update();
            a->LateUpdate();
        }
    }

    GameTesting::TestClock clock;
    SpriteKitTesting::SpriteKitScene kit;
    // The constructor builds the atlas from the kit, and members are built in declaration order,
    // so kit has to stay above atlas.
    SpriteKitTesting::TestAtlas atlas;
    Ref<OrvexEngine::Renderer> renderer;
};
} // namespace AnimatedUVTestsDetail
using namespace AnimatedUVTestsDetail;

TEST_F(AnimatedUVTest, OffsetsWrapByWholeUnitsAndAZeroRateAxisStaysPut)
{
    // Wrapping keeps the sign and leaves values between -1 and 1 alone. It is not a plain
    // fractional part: 60 is expected to become 9, a shift of 51 whole units, and -60 to become
    // -9.
    const struct
    {
        Vector2 in, out;
    } wraps[] = {{{-1.2f, 0.5f}, {-0.2f, 0.5f}},
                 {{-60.0f, 1.0f}, {-9.0f, 0.0f}},
                 {{-1.0f, 60.0f}, {0.0f, 9.0f}},
                 {{0.99f, -0.99f}, {0.99f, -0.99f}},
                 {{1.5f, -1.5f}, {0.5f, -0.5f}}};
    for (const auto& w : wraps)
    {
        const Vector2 got = AnimatedUV::WrapOffset(w.in);
        // Float comparison is needed here: -1.2f + 1 lands three float steps away from -0.2f,
        // within the four that the macro allows.
        EXPECT_FLOAT_EQ(w.out.x, got.x) << w.in.x;
        EXPECT_FLOAT_EQ(w.out.y, got.y) << w.in.y;
    }

    Ref<AnimatedUV> a = Animated();
    a->ANIMATINGUV = true;
    a->uvAnimationRate = Vector2(1.0f, 0.0f);
    Ref<OrvexEngine::Material> material = renderer->get_materials()[0];
    // Starting values that tell the axes apart: x is animated and loses its 0.25, while y has rate
    // 0 and must keep 0.75.
    material->SetTextureOffset(Text("_MainTex"), Vector2(0.25f, 0.75f));
    a->Initialize();
    Frames(a, 3, 0.25);
    const Vector2 offset = material->GetTextureOffset(Text("_MainTex"));
    // Three frames of 0.25 s at rate 1, counted downwards from 0 and not from the material's 0.25.
    EXPECT_FLOAT_EQ(-0.75f, offset.x);
    EXPECT_FLOAT_EQ(0.75f, offset.y) << "the axis whose rate is 0 left the material's offset";
    Frames(a, 1, 0.25);
    EXPECT_FLOAT_EQ(-1.0f, material->GetTextureOffset(Text("_MainTex")).x);
    // The material gets -1 first and the stored offset is wrapped afterwards, so the two differ at
    // the end of this frame.
    EXPECT_FLOAT_EQ(0.0f, a->uvOffset.x) << "-1 did not wrap to 0 after it was written";
}

TEST_F(AnimatedUVTest, FadesRunLinearlyAndRearmAsTheirSwitchesSay)
{
    struct Case
    {
        const char* name;
        double dt;
        int frames;
        float alphaAfter;
        bool rearmedWhenOff;
    };
    // A fade lasts 5 s. Steps of 0.25 reach exactly 0 after 20 frames. Steps of 0.3 pass the end
    // on frame 17, at 5.1 s, which leaves alpha at -0.1 / 5 = -0.02. Both cases run on for several
    // frames to show that the alpha then stays put.
    const Case cases[] = {
        {"fade out in steps that end on 0", 0.25, 25, 0.0f, false},
        {"fade out that ends below 0", 0.3, 20, -0.1f / 5.0f, true},
    };
    for (const Case& c : cases)
    {
        Ref<AnimatedUV> a = Animated();
        a->ELIMINATEALPHA = true;
        a->Initialize();
        Frames(a, 1, c.dt);
        EXPECT_FLOAT_EQ(1.0f - float(c.dt) / 5.0f, Tint(a).a) << c.name;
        EXPECT_FLOAT_EQ(0.2f, Tint(a).r) << c.name << ": the fade changed the colour";
        Frames(a, c.frames, c.dt);
        EXPECT_NEAR(c.alphaAfter, Tint(a).a, 1e-5f) << c.name << ": the alpha did not stay where the fade ended";
        a->ELIMINATEALPHA = false;
        Frames(a, 1, c.dt);
        // Switching off reloads the 5 s only if the timer went below 0; the fade that stopped
        // exactly on 0 stays used up.
        EXPECT_EQ(c.rearmedWhenOff, a->timeToFade == 5.0f) << c.name;
    }

    Ref<AnimatedUV> in = Animated();
    in->GIVEALPHA = true;
    in->timeToReach = 1.0f;
    in->Initialize();
    Frames(in, 1, 0.25);
    // The material began with alpha 1, so 0.25 after a quarter of the 1 s fade shows that the
    // fade-in starts from 0.
    EXPECT_FLOAT_EQ(0.25f, Tint(in).a);
    Frames(in, 3, 0.25);
    EXPECT_FLOAT_EQ(1.0f, Tint(in).a);
    EXPECT_TRUE(in->GIVEALPHA) << "switched off before the frame after the fade";
    // The fourth frame reached full alpha; this fifth one notices the end, clears the switch and
    // reloads the time.
    Frames(in, 1, 0.25);
    EXPECT_FALSE(in->GIVEALPHA) << "the fade-in did not switch itself off";
    EXPECT_FLOAT_EQ(1.0f, in->timeToReach) << "the fade-in was not reloaded";
    in->GIVEALPHA = true;
    in->animatedMaterial->SetColor(Text("_Color"), Color(0.2f, 0.4f, 0.6f, 0.0f));
    Frames(in, 1, 0.25);
    EXPECT_FLOAT_EQ(0.25f, Tint(in).a) << "switching it on again did not repeat the fade";
}

TEST_F(AnimatedUVTest, RampFlickerStepsBetweenItsBoundsAndASetColourCanWriteOnce)
{
    // Steps of a quarter (exact in binary) between 0.5 and 1, one every second frame.
    Ref<AnimatedUV> a = Animated(Color(0.2f, 0.4f, 0.6f, 1.0f));
    a->ALPHAFLASHING = true;
    a->upAndDown = true;
    a->intensity = 0.25f;
    // Two frames of 0.25 s make one interval, so the alpha can change on even frames: 0.75 on
    // frame 2, 0.5 on 4, held on 6, 0.75 on 8, 1 on 10, held on 12 and 0.75 on 14.
    a->timeBetweenFlashes = 0.5f;
    a->Initialize();
    std::vector<float> alphas;
    for (int i = 0; i < 14; ++i)
    {
        Frames(a, 1, 0.25);
        alphas.push_back(Tint(a).a);
    }
    // Down to the floor, held there by the step that would pass it (which turns
    // the ramp), up to 1, held, and down again.
    const std::vector<float> expected = {1.0f,  0.75f, 0.75f, 0.5f, 0.5f, 0.5f, 0.5f,
                                         0.75f, 0.75f, 1.0f,  1.0f, 1.0f, 1.0f, 0.75f};
    // Exact equality works because the values are multiples of a quarter.
    EXPECT_EQ(expected, alphas);

    Ref<AnimatedUV> once = Animated();
    once->SETCOLOR = true;
    once->setColorOnlyFirstFrame = true;
    once->colorToSet = Color(1.0f, 0.0f, 0.5f, 1.0f);
    once->Initialize();
    Frames(once, 1, 0.1);
    EXPECT_EQ(Color(1.0f, 0.0f, 0.5f, 1.0f), Tint(once));
    // Another colour is put in by hand, so a second write by the component would show.
    once->animatedMaterial->SetColor(Text("_Color"), Color(0, 0, 0, 1));
    Frames(once, 2, 0.1);
    EXPECT_EQ(Color(0, 0, 0, 1), Tint(once)) << "the set colour was written again";
}

TEST_F(AnimatedUVTest, ABadMaterialIndexIsLoggedAndLeavesTheOtherEffectsRunning)
{
    Ref<AnimatedUV> a = Animated();
    // One past-the-end index with material effects and a spin switched on together, to show that
    // the spin does not depend on the material.
    a->materialIndex = 3;
    a->ROTATINGZ = true;
    a->speed = 90.0f;
    a->ELIMINATEALPHA = true;
    a->SET_DEFAULT_ALPHA = true;
    // Created before Initialize so that it catches the message logged there.
    LogRecorder log;
    a->Initialize();
    ASSERT_EQ(1u, log.Logs().size());
    EXPECT_NE(std::string::npos, log.Last().find("material 3 does not exist (the renderer has 1)")) << log.Last();
    EXPECT_TRUE(a->IsInitialized());
    EXPECT_FALSE(a->animatedMaterial);
    EXPECT_EQ(Vector3(0.0f, 0.0f, 1.0f), a->rotZ) << "Initialize stopped at the material";
    Frames(a, 4, 0.25);
    // Four frames of 0.25 s at 90 degrees a second make 90 degrees.
    EXPECT_NEAR(90.0f, a->get_transform()->get_rotation().get_eulerAngles().z, 1e-3f)
        << "the spin stopped with the material effects";
    EXPECT_EQ(1u, log.Logs().size()) << "the frames logged again";
    // Nothing is asserted afterwards; the call just has to return without a material to write to.
    a->SetAlpha(0.5f); // no material: nothing
}

TEST_F(AnimatedUVTest, TheCameraIsFollowedFromTheFourthFrameAndPauseHoldsEverything)
{
    GameTesting::GameWorld world;
    world.camera->get_transform()->set_position(Vector3(300.0f, 50.0f, -10.0f));
    Ref<AnimatedUV> a = Animated();
    a->moveAtCameraSpeed = true;
    a->get_transform()->set_position(Vector3(10.0f, 20.0f, 5.0f));
    a->Initialize();
    ASSERT_EQ(world.camera, a->gameCamera);
    for (int i = 0; i < 6; ++i)
    {
        // Worked out from the engine's frame count, so the loop does not depend on which frame it
        // starts at.
        const bool followed = OrvexEngine::Time::get_frameCount() > 3;
        // Called directly and not through Frames: the following happens in LateUpdate, and the
        // clock has to move after the check.
        a->LateUpdate();
        EXPECT_EQ(followed ? 300.0f : 10.0f, a->get_transform()->get_position().x)
            << "frame " << OrvexEngine::Time::get_frameCount();
        // Moved back each time, otherwise a position from an earlier frame could pass for
        // following.
        a->get_transform()->set_position(Vector3(10.0f, 20.0f, 5.0f));
        clock.Frame(0.1);
    }
    a->Pause();
    a->LateUpdate();
    EXPECT_EQ(10.0f, a->get_transform()->get_position().x) << "a paused object followed the camera";
    // The object is still paused here; the flag alone lets LateUpdate move it again.
    a->ignorePause = true;
    a->LateUpdate();
    EXPECT_EQ(300.0f, a->get_transform()->get_position().x);
    a->get_transform()->set_position(Vector3(10.0f, 20.0f, 5.0f));
    a->Reset();
    // No update runs between Reset and this check, so Reset itself has to do the placing.
    EXPECT_EQ(300.0f, a->get_transform()->get_position().x) << "Reset did not place it under the camera";
    EXPECT_FALSE(a->IsPaused());
}
