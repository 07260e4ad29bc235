/*
 * Plays packed and super sprites under exact time steps and checks frame positions, quad corners,
 * active flags and completion counts. The fixture owns a scene and one atlas of eight cells;
 * SpriteWith puts an animation on a new sprite and wires its completion to a new counter. Tests
 * then play by name or index and advance time, mostly through FrameTimeline, which hands the step
 * to the pump directly. The last test goes through the pump's LateUpdate and the clock instead.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/SpriteKit/Tests/SpriteKitTestScene.h"
#include "Game/Tests/GameTestWorld.h"
#include "Runtime/Graphics/Tests/GraphicsTestSupport.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Time.h"

using OrvexEngine::Color;
using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;
using namespace SpriteKitTesting;

namespace SpriteKitTestsDetail
{
Ref<ScriptRuntime::String> KitText(const char* text)
{
    return ScriptRuntime::String::FromUtf8(text);
}

// Counts the completions a sprite reports.
class CompletionCounter final : public ScriptRuntime::Object
{
    // One object serves both delegate kinds, with separate counts, so a holder's completion cannot
    // be mistaken for the super sprite's.
    ORVEX_SCRIPT_OBJECT(CompletionCounter, ScriptRuntime::Object)
public:
    int count = 0;
    int superCount = 0;
    void Done(Ref<SpriteBase>) { ++count; }
    void SuperDone(Ref<SuperSprite>) { ++superCount; }
};

class SpriteKitTest : public ::testing::Test
{
protected:
    // Eight cells of one texel put every cell edge at a multiple of 1/8, which a float holds
    // exactly.
    SpriteKitTest()
        : atlas(scene.MakeAtlas({Color(1, 0, 0, 1), Color(0, 1, 0, 1), Color(0, 0, 1, 1), Color(1, 1, 0, 1),
                                 Color(0, 1, 1, 1), Color(1, 0, 1, 1), Color(1, 1, 1, 1), Color(0, 0, 0, 1)}))
    {
    }
    std::vector<Ref<OrvexEngine::Sprite>> Frames(size_t n) const
    {
        // n may be at most 8, the number of cells in the atlas.
        return std::vector<Ref<OrvexEngine::Sprite>>(atlas.cells.begin(), atlas.cells.begin() + long(n));
    }
    Ref<PackedSprite> SpriteWith(const Ref<UVAnimation>& anim, const std::string& name = "sprite")
    {
        Ref<PackedSprite> sprite = scene.MakePackedSprite(name, atlas, {anim});
        // A new counter for each sprite starts the count at 0. The fixture keeps only the latest,
        // so read it before calling SpriteWith again.
        counter = ScriptRuntime::New<CompletionCounter>();
        sprite->SetAnimCompleteDelegate(AnimCompleteDelegate::Create<&CompletionCounter::Done>(counter));
        return sprite;
    }
    // The quad's texture coordinates, left and right U of its bottom edge.
    static std::pair<float, float> BottomU(const Ref<PackedSprite>& sprite)
    {
        // Vertices 0 and 1 are the left and right bottom corners. On a mirrored sprite the first
        // value is the larger one.
        ScriptRuntime::ArrayRef<Vector2> uv = sprite->quadMesh->get_uv();
        return {uv[0].x, uv[1].x};
    }

    // Must be declared before atlas, whose initialiser calls the scene. Destruction runs the other
    // way, so the references below are dropped before the scene destroys its objects.
    SpriteKitScene scene;
    TestAtlas atlas;
    Ref<CompletionCounter> counter;
};
} // namespace SpriteKitTestsDetail
using namespace SpriteKitTestsDetail;

ORVEX_SCRIPT_CLASS(SpriteKitTestsDetail::CompletionCounter, "Assembly-CSharp.dll", "", "SpriteKitCompletionCounter")
{
    c.Method<&SpriteKitTestsDetail::CompletionCounter::Done>("Done");
    c.Method<&SpriteKitTestsDetail::CompletionCounter::SuperDone>("SuperDone");
}

TEST_F(SpriteKitTest, TimelinesAtAFixedStepFollowLoopsPingPongAndReverse)
{
    // loops counts the cycles after the first, and a ping-pong cycle is the way there and back.
    // "ping-pong twice" starts at 0, goes 1, 2, 1, 0, starts its second cycle at 1 without showing
    // 0 again, and ends at 0. The repeated last entries check that a finished run holds its final
    // frame.
    struct Case
    {
        const char* name;
        int frames;
        float fps;
        int loops;
        bool pingPong;
        bool reverse;
        float dt;
        int32_t first; // shown by the play itself
        std::vector<int32_t> timeline;
        // 0 goes with an endless run, so the test also takes it to mean that the sprite is still
        // animating at the end.
        int completions;
    };
    // Time left over from a step has to carry into the next. At 10 fps a step of 0.25 s is two and
    // a half periods: the first step moves two frames to 2, and the second moves three, through 3
    // and 4 round to 0. At 12 fps a period is five steps of 1/60 s, so the fifth entry is the
    // first to show frame 1 and the tenth the first to show frame 2; rounding must not delay
    // either.
    const Case cases[] = {
        {"once", 3, 10, 0, false, false, 0.1f, 0, {1, 2, 2, 2, 2}, 1},
        {"one more cycle", 3, 10, 1, false, false, 0.1f, 0, {1, 2, 0, 1, 2, 2, 2}, 1},
        {"for ever", 3, 10, -1, false, false, 0.1f, 0, {1, 2, 0, 1, 2, 0, 1, 2}, 0},
        {"ping-pong once", 3, 10, 0, true, false, 0.1f, 0, {1, 2, 1, 0, 0, 0}, 1},
        {"ping-pong twice", 3, 10, 1, true, false, 0.1f, 0, {1, 2, 1, 0, 1, 2, 1, 0, 0}, 1},
        {"reverse", 3, 10, 0, false, true, 0.1f, 2, {1, 0, 0, 0}, 1},
        {"reverse ping-pong", 3, 10, 0, true, true, 0.1f, 2, {1, 0, 1, 2, 2}, 1},
        {"half a period per step", 3, 10, 0, false, false, 0.05f, 0, {0, 1, 1, 2, 2, 2, 2}, 1},
        {"two and a half periods per step", 5, 10, -1, false, false, 0.25f, 0, {2, 0, 2, 0}, 0},
        {"12 fps at 60 steps a second", 3, 12, -1, false, false, 1.0f / 60.0f, 0, {0, 0, 0, 0, 1, 1, 1, 1, 1, 2}, 0},
        {"one frame", 1, 10, 0, false, false, 0.1f, 0, {0, 0}, 1},
    };
    // Sprites other tests left alive stay registered: only this test's count.
    const size_t alreadyStepped = SpriteAnimationPump::GetSpriteCount();
    for (const Case& c : cases)
    {
        Ref<PackedSprite> sprite =
            SpriteWith(SpriteKitScene::MakeAnimation("Run", Frames(size_t(c.frames)), c.fps, c.loops, c.pingPong));
        if (c.reverse)
            sprite->PlayAnimInReverse(KitText("Run"), false);
        else
            sprite->DoAnim(KitText("Run"));
        // Read before any step: playing alone must already show the first frame, which is the last
        // in the list for a reverse play.
        EXPECT_EQ(c.first, sprite->GetCurAnim()->GetCurPosition()) << c.name << ": the first frame";
        EXPECT_EQ(c.timeline, FrameTimeline(sprite, int(c.timeline.size()), c.dt)) << c.name;
        EXPECT_EQ(c.completions, counter->count) << c.name << ": completions";
        EXPECT_EQ(c.completions == 0, sprite->IsAnimating()) << c.name;
        // Immediate destruction takes the sprite off the pump before the next case and before the
        // count is compared below. The scene's destructor later finds nothing under its ID.
        OrvexEngine::Object::DestroyImmediate(ScriptRuntime::Ref<OrvexEngine::Object>(sprite->get_gameObject()));
    }
    EXPECT_EQ(alreadyStepped, SpriteAnimationPump::GetSpriteCount()) << "destroyed sprites are still stepped";
}

TEST_F(SpriteKitTest, PauseHoldsTheFrameAndAFiniteRunCompletesOncePerPlay)
{
    Ref<PackedSprite> sprite = SpriteWith(SpriteKitScene::MakeAnimation("Jump", Frames(3), 10));
    sprite->DoAnim(KitText("Jump"));
    EXPECT_EQ((std::vector<int32_t>{1}), FrameTimeline(sprite, 1, 0.1f));
    sprite->PauseAnim();
    EXPECT_EQ((std::vector<int32_t>{1, 1, 1}), FrameTimeline(sprite, 3, 0.1f)) << "a paused sprite moved on";
    sprite->UnpauseAnim();
    // The first step reaches frame 2, the second finds the end and completes, and the third must
    // change nothing.
    EXPECT_EQ((std::vector<int32_t>{2, 2, 2}), FrameTimeline(sprite, 3, 0.1f));
    EXPECT_EQ(1, counter->count);

    sprite->DoAnim(KitText("Jump"));
    EXPECT_EQ(0, sprite->GetCurAnim()->GetCurPosition()) << "a new play did not start over";
    // Three steps finish the run; the two spare ones would expose a second completion.
    FrameTimeline(sprite, 5, 0.1f);
    EXPECT_EQ(2, counter->count) << "a second play did not complete once more";

    sprite->DoAnim(KitText("Jump"));
    FrameTimeline(sprite, 1, 0.1f);
    sprite->StopAnim();
    // Left running, it would have reached 2 and completed within these four steps. Stopping keeps
    // frame 1 instead of going back to 0.
    EXPECT_EQ((std::vector<int32_t>{1, 1, 1, 1}), FrameTimeline(sprite, 4, 0.1f)) << "a stopped sprite moved on";
    EXPECT_EQ(2, counter->count) << "a stopped run reported a completion";

    // The sprite is stopped here, yet Jump is still its current animation, and a failed lookup
    // must leave it so.
    sprite->DoAnim(KitText("Nothing"));
    EXPECT_EQ(sprite->GetAnim(KitText("Jump")), sprite->GetCurAnim()) << "an unknown name replaced the animation";
    // Three frames make 2 the highest position.
    sprite->SetCurFrame(7);
    EXPECT_EQ(2, sprite->GetCurAnim()->GetCurPosition()) << "a frame past the end was not clamped";
}

TEST_F(SpriteKitTest, TheQuadFollowsSizeMirroringAndThePictureOfTheFrame)
{
    // Eight cells of one texel: cell i spans U i/8 .. (i+1)/8.
    Ref<PackedSprite> sprite = SpriteWith(SpriteKitScene::MakeAnimation("Walk", Frames(5), 10, -1));
    sprite->DoAnim(KitText("Walk"));
    EXPECT_FLOAT_EQ(0.0f, BottomU(sprite).first);
    EXPECT_FLOAT_EQ(0.125f, BottomU(sprite).second);
    // A new play starts at cell 0 again, now with its two U values swapped.
    sprite->DoAnim(KitText("Walk"), true);
    EXPECT_FLOAT_EQ(0.125f, BottomU(sprite).first) << "a mirrored sprite kept its U order";
    EXPECT_FLOAT_EQ(0.0f, BottomU(sprite).second);
    // Two steps lead to frame 2, which spans 0.25 to 0.375, so mirrored its left edge has 0.375.
    FrameTimeline(sprite, 2, 0.1f);
    EXPECT_FLOAT_EQ(0.375f, BottomU(sprite).first) << "the third cell, mirrored";
    EXPECT_FLOAT_EQ(0.25f, BottomU(sprite).second);

    // The fields are written directly, with no call that redraws, and the sprite is then paused.
    // The next pump step has to pick them up although the frame does not advance.
    sprite->inverted = false;
    sprite->width = 30.0f;
    sprite->height = 8.0f;
    sprite->PauseAnim();
    FrameTimeline(sprite, 1, 0.1f);
    EXPECT_FLOAT_EQ(0.25f, BottomU(sprite).first) << "the field's mirroring was not taken";
    // The quad is centred on the origin: 30 x 8 gives half sizes 15 and 4, with vertex 0 at the
    // bottom left and vertex 2 at the top right.
    ScriptRuntime::ArrayRef<Vector3> vertices = sprite->quadMesh->get_vertices();
    EXPECT_EQ(Vector3(-15.0f, -4.0f, 0.0f), vertices[0]) << "the size was not taken by a paused sprite";
    EXPECT_EQ(Vector3(15.0f, 4.0f, 0.0f), vertices[2]);

    Ref<OrvexEngine::MeshFilter> filter = sprite->GetComponent<OrvexEngine::MeshFilter>();
    EXPECT_EQ(sprite->quadMesh, filter->get_sharedMesh()) << "the filter does not draw the sprite's quad";
    Ref<PackedSprite> other = scene.MakePackedSprite("other", atlas, {});
    EXPECT_NE(sprite->quadMesh, other->quadMesh) << "two sprites share one quad";
    Ref<OrvexEngine::Renderer> a =
        ScriptRuntime::As<OrvexEngine::Renderer>(Ref<ScriptRuntime::Object>(sprite->get_gameObject()->get_renderer()));
    Ref<OrvexEngine::Renderer> b =
        ScriptRuntime::As<OrvexEngine::Renderer>(Ref<ScriptRuntime::Object>(other->get_gameObject()->get_renderer()));
    // Sharing one material is what lets the engine batch sprites of the same atlas.
    EXPECT_EQ(a->get_sharedMaterial(), b->get_sharedMaterial()) << "sprites of one atlas draw with two materials";
}

TEST_F(SpriteKitTest, AMissingFrameIsReportedOnceAndKeepsThePicture)
{
    std::vector<Ref<OrvexEngine::Sprite>> frames = Frames(3);
    frames[1] = nullptr;
    Ref<PackedSprite> sprite = SpriteWith(SpriteKitScene::MakeAnimation("Blink", frames, 10, -1));
    // In place before the play, so that it catches whatever the play and the steps log.
    LogRecorder log;
    sprite->DoAnim(KitText("Blink"));
    // Moves onto the null frame 1. The quad must keep cell 0, whose left U is 0.
    FrameTimeline(sprite, 1, 0.1f);
    EXPECT_FLOAT_EQ(0.0f, BottomU(sprite).first) << "the missing frame changed the picture";
    // These steps show 2, 0, 1, 2, 0 and so pass the missing frame a second time, which must not
    // log again.
    FrameTimeline(sprite, 5, 0.1f);
    ASSERT_EQ(1u, log.Logs().size()) << "the missing frame was not reported exactly once";
    EXPECT_NE(std::string::npos, log.Last().find("frame 1 of animation 'Blink'")) << log.Last();
    EXPECT_TRUE(sprite->IsAnimating()) << "the animation stopped at the missing frame";
}

TEST_F(SpriteKitTest, ASuperSpriteShowsOnlyTheHolderOfItsAnimation)
{
    // A second atlas gives the two holders different materials, the case a super sprite exists
    // for.
    TestAtlas second = scene.MakeAtlas({Color(1, 1, 1, 1), Color(0, 0, 0, 1)});
    Ref<OrvexEngine::GameObject> root = scene.MakeObject("super");
    Ref<PackedSprite> a =
        scene.MakePackedSprite("a", atlas, {SpriteKitScene::MakeAnimation("Idle", Frames(2), 10, -1)}, 10, 10, root);
    Ref<PackedSprite> b =
        scene.MakePackedSprite("b", second, {SpriteKitScene::MakeAnimation("Fall", second.cells, 10, 0)}, 10, 10, root);
    Ref<SuperSprite> super = root->AddComponent<SuperSprite>();
    super->animations = ScriptRuntime::ArrayRef<Ref<SuperSpriteAnim>>::New(3);
    super->animations[0] = SpriteKitScene::MakeSuperAnim("Idle", a, "Idle");
    super->animations[1] = SpriteKitScene::MakeSuperAnim("Fall", b, "Fall");
    // The holder is there but lacks the animation. "Missing", used further down, fails earlier
    // because no entry has that name.
    super->animations[2] = SpriteKitScene::MakeSuperAnim("Broken", b, "NoSuchAnimation");
    Ref<CompletionCounter> done = ScriptRuntime::New<CompletionCounter>();
    super->SetAnimCompleteDelegate(SuperSpriteAnimCompleteDelegate::Create<&CompletionCounter::SuperDone>(done));

    // Both holders are active until now, so this first play has to hide a as well as start b.
    super->PlayAnim(KitText("Fall"), true);
    EXPECT_FALSE(a->get_gameObject()->get_activeSelf()) << "the other holder stayed visible";
    EXPECT_TRUE(b->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(b->inverted) << "the holder was not mirrored";
    EXPECT_EQ(1, super->GetCurAnim()->index);
    // Fall has two frames and no extra loops: the first step shows 1, the second completes, and
    // the other two check that nothing is reported again.
    FrameTimeline(b, 4, 0.1f);
    EXPECT_EQ(1, done->superCount) << "the holder's completion did not reach the super sprite once";

    super->PlayAnim(0, false);
    EXPECT_TRUE(a->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(b->get_gameObject()->get_activeSelf());
    EXPECT_EQ(2, super->GetCurAnim()->GetFrameCount());
    super->PauseAnim();
    EXPECT_EQ((std::vector<int32_t>{0, 0}), FrameTimeline(a, 2, 0.1f));
    super->UnpauseAnim();
    // Idle has two frames and loops, so it shows 1 and then wraps to 0.
    EXPECT_EQ((std::vector<int32_t>{1, 0}), FrameTimeline(a, 2, 0.1f));

    for (const char* name : {"Broken", "Missing"})
    {
        // The lookup has to fail before any holder is hidden or curAnim changes, otherwise a bad
        // name would blank the sprite.
        super->PlayAnim(KitText(name), false);
        EXPECT_EQ(0, super->GetCurAnim()->index) << name << " replaced the current animation";
        EXPECT_TRUE(a->get_gameObject()->get_activeSelf()) << name << " hid the holder";
    }
    // The list has three entries, so 7 is past its end.
    super->PlayAnim(7, false);
    EXPECT_EQ(0, super->GetCurAnim()->index);
}

TEST_F(SpriteKitTest, ThePumpStepsEnabledSpritesByTheScaledFrameTime)
{
    GameTesting::TestClock clock;
    Ref<PackedSprite> sprite = SpriteWith(SpriteKitScene::MakeAnimation("Spin", Frames(5), 10, -1));
    sprite->DoAnim(KitText("Spin"));
    OrvexEngine::Time::set_timeScale(0.5f);
    // 0.2 s at scale 0.5 is 0.1 s, exactly one period at 10 fps.
    clock.Frame(0.2);
    SpriteAnimationPump::Instance().LateUpdate();
    EXPECT_EQ(1, sprite->GetCurAnim()->GetCurPosition()) << "0.2 s at half speed is one frame at 10 fps";

    sprite->get_gameObject()->SetActive(false);
    clock.Frame(0.2);
    SpriteAnimationPump::Instance().LateUpdate();
    EXPECT_EQ(1, sprite->GetCurAnim()->GetCurPosition()) << "an inactive sprite was stepped";
    sprite->get_gameObject()->SetActive(true);
    // Each round is one period, so frame 1 becomes 3. Had the time spent inactive been made up, it
    // would be 4.
    for (int i = 0; i < 2; ++i)
    {
        clock.Frame(0.2);
        SpriteAnimationPump::Instance().LateUpdate();
    }
    EXPECT_EQ(3, sprite->GetCurAnim()->GetCurPosition());
}
