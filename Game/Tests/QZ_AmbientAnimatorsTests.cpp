/*
 * Steps the small scenery animators, the patrol route and the random mover with chosen time steps
 * and compares the result with values worked out by hand. The texture animators go through
 * LevelFlowTesting::Frame; the others get a clock frame where time matters, followed by a direct
 * Update. Results are read from the materials and transforms the components write to or from their
 * own fields. Random draws are checked against their ranges, not against fixed values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameTexts.h"
#include "Game/Base/LevelFlowTexts.h"
#include "Game/LevelObjects/QZ_LogicShaderChange.h"
#include "Game/LevelObjects/QZ_World00Ambient.h"
#include "Game/Physics/QZ_Patrol.h"
#include "Game/Tests/LevelFlowTestSupport.h"
#include "Game/World/SmallGameServices.h"
#include "ScriptAPI/Random.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using GameTesting::GameWorld;
using GameTesting::TestClock;
using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

namespace AmbientAnimatorsTestsDetail
{
class AmbientAnimatorsTest : public ::testing::Test
{
protected:
    GameWorld world;
    TestClock clock;

    // Makes an object with one initialised and reset animator. When a material pointer is passed,
    // the renderer is attached before the component initialises, and its material is handed back
    // through the pointer; otherwise the object gets no renderer.
    template <class T>
    Ref<T> MakeLogic(const std::string& name, Ref<OrvexEngine::Material>* material = nullptr)
    {
        Ref<OrvexEngine::GameObject> go = world.Make(name);
        if (material)
            *material = LevelFlowTesting::GiveRenderer(go);
        Ref<T> logic = world.Add<T>(go);
        logic->Initialize();
        logic->Reset();
        return logic;
    }
    // Each call advances the shared clock but steps only the given component. Time spent on one
    // animator is therefore not seen by another.
    void Frames(const Ref<QZ_Logic>& logic, int count, double dt)
    {
        for (int i = 0; i < count; i++)
            LevelFlowTesting::Frame(clock, dt, {logic});
    }
};
} // namespace AmbientAnimatorsTestsDetail
using namespace AmbientAnimatorsTestsDetail;

TEST_F(AmbientAnimatorsTest, TextureScrollWrapsOncePerFrame)
{
    struct Case
    {
        float factorX, factorY;
        int frames;
        double dt;
        Vector2 offset;
    };
    // Three seconds of short frames move x down by 1.5 (two wraps) and y up by 0.75;
    // a step longer than the range is corrected only once in its frame.
    const std::vector<Case> cases = {
        {0.5f, 0.25f, 300, 0.01, Vector2(0.5f, 0.75f)},
        {0.0f, 0.0f, 10, 0.1, Vector2(0.0f, 0.0f)},
        {5.0f, -5.0f, 1, 0.3, Vector2(-0.5f, -0.5f)},
        {-0.5f, 0.5f, 3, 0.3, Vector2(0.45f, 0.45f)},
    };
    // Each case gets an object of its own, so its offsets start at 0. In the third, one step of 5
    // x 0.3 reaches -1.5 and a single correction leaves -0.5. In the fourth, the negative x factor
    // moves x upwards, 3 x 0.15 = 0.45.
    for (const Case& c : cases)
    {
        Ref<OrvexEngine::Material> material;
        auto scroll = MakeLogic<QZ_LogicShaderChangeDisplacement>("Scroll", &material);
        scroll->mMovementFactorX = c.factorX;
        scroll->mMovementFactorY = c.factorY;
        Frames(scroll, c.frames, c.dt);
        const Vector2 offset = material->GetTextureOffset(Game::Text(LevelFlowTexts::kMainTexture));
        // The tolerance leaves room for the rounding of up to 300 float additions.
        EXPECT_NEAR(c.offset.x, offset.x, 1e-3f) << "x after " << c.frames << " frames at factor " << c.factorX;
        EXPECT_NEAR(c.offset.y, offset.y, 1e-3f) << "y after " << c.frames << " frames at factor " << c.factorY;
        scroll->Reset();
        EXPECT_EQ(0.0f, scroll->mCounter.x) << "a reset keeps the offset";
    }
}

TEST_F(AmbientAnimatorsTest, ThresholdBandSwingsAroundItsPointAndScrollsItsTextures)
{
    Ref<OrvexEngine::Material> material;
    auto lava = MakeLogic<QZ_LogicShaderChangeThreshold>("Lava", &material);
    lava->mThresholdPoint = 0.5f;
    lava->mThresholdDistance = 0.2f;
    lava->mVelocity = 2.0f;
    lava->mVelocityLava = 0.25f;
    lava->mVelocityRoca = 0.5f;
    Frames(lava, 3, 0.3);
    // Read after the frames, because the values on the material come from the last of them and
    // depend on the time it ran at.
    const float t = OrvexEngine::Time::get_time();
    // The 0.1 is half the band distance. The middle of the band swings by 0.2 around 0.4, so the
    // lower edge moves between 0.1 and 0.5 and the upper one between 0.3 and 0.7.
    const float v = std::sin(t * 2.0f) * 0.2f + 0.5f - 0.1f;
    EXPECT_FLOAT_EQ(v - 0.1f, material->GetFloat(Game::Text(LevelFlowTexts::kThresholdLow)));
    EXPECT_FLOAT_EQ(v + 0.1f, material->GetFloat(Game::Text(LevelFlowTexts::kThresholdHigh)));
    EXPECT_FLOAT_EQ(0.2f, material->GetFloat(Game::Text(LevelFlowTexts::kThresholdDistance)));
    // The factor runs from 0 to 2, so the red part pulses between 0 and 0.4 and the green part, at
    // half of it, between 0 and 0.2.
    const float k = std::sin(2.0f * t) + 1.0f;
    const OrvexEngine::Color colour = material->GetColor(Game::Text(GameTexts::kColorProperty));
    EXPECT_FLOAT_EQ(0.2f * k, colour.r);
    EXPECT_FLOAT_EQ(0.1f * k, colour.g);
    // 0.9 s: lava 0 -> -0.075 wraps to 0.925, then 0.85, 0.775; rocks 0.85, 0.7, 0.55.
    EXPECT_NEAR(0.775f, material->GetTextureOffset(Game::Text(LevelFlowTexts::kLavaTexture)).x, 1e-5f);
    EXPECT_NEAR(0.55f, material->GetTextureOffset(Game::Text(LevelFlowTexts::kRockTexture)).x, 1e-5f);
    // The rock texture and its detail texture must scroll by the same amount, or the detail would
    // slide over the rock.
    EXPECT_NEAR(0.55f, material->GetTextureOffset(Game::Text(LevelFlowTexts::kRockDetailTexture)).x, 1e-5f);
}

// Both animators go on with the renderer the object has now: one destroyed
// and given anew is the one whose material moves on.
TEST_F(AmbientAnimatorsTest, AnimatorsMoveTheRendererTheObjectHasNow)
{
    Ref<OrvexEngine::Material> scrollFirst;
    Ref<OrvexEngine::Material> lavaFirst;
    auto scroll = MakeLogic<QZ_LogicShaderChangeDisplacement>("Scroll", &scrollFirst);
    auto lava = MakeLogic<QZ_LogicShaderChangeThreshold>("Lava", &lavaFirst);
    // With an x factor of 0 only y moves, 0.25 x 0.2 = 0.05 a frame.
    scroll->mMovementFactorX = 0.0f;
    scroll->mMovementFactorY = 0.25f;
    lava->mVelocityLava = 0.25f;
    lava->mVelocityRoca = 0.5f;
    Frames(scroll, 1, 0.2);
    Frames(lava, 1, 0.2);
    // Takes the old renderer away at once, so the object does not hold two when the new one is
    // given. The animator itself stays and is not initialised again.
    const auto anew = [](const Ref<QZ_Logic>& logic)
    {
        const Ref<OrvexEngine::GameObject> go = logic->get_gameObject();
        OrvexEngine::Object::DestroyImmediate(
            Ref<OrvexEngine::Object>(go->GetComponent<OrvexEngine::Renderer>().Get()));
        return LevelFlowTesting::GiveRenderer(go);
    };
    const Ref<OrvexEngine::Material> scrollSecond = anew(scroll);
    const Ref<OrvexEngine::Material> lavaSecond = anew(lava);
    // These frames must reach the new materials. The offset comes from the animator's own count:
    // it arrives at 0.1 after two steps, where starting over with the new material would give
    // 0.05.
    Frames(scroll, 1, 0.2);
    Frames(lava, 1, 0.2);
    EXPECT_NEAR(0.1f, scrollSecond->GetTextureOffset(Game::Text(LevelFlowTexts::kMainTexture)).y, 1e-5f)
        << "the new renderer's texture did not scroll";
    // 0.4 s: lava 0 -> -0.05 wraps to 0.95, then 0.9; rocks 0.9, then 0.8.
    EXPECT_NEAR(0.9f, lavaSecond->GetTextureOffset(Game::Text(LevelFlowTexts::kLavaTexture)).x, 1e-5f)
        << "the new renderer's lava did not scroll";
    EXPECT_NEAR(0.8f, lavaSecond->GetTextureOffset(Game::Text(LevelFlowTexts::kRockTexture)).x, 1e-5f);
}

// Every child with a renderer takes black with the alpha on its material, in
// each frame; a child without one is passed over.
TEST_F(AmbientAnimatorsTest, MaterialChangesTintEveryChildRendererWithTheAlphaOfTheFrame)
{
    Ref<OrvexEngine::GameObject> go = world.Make("Tinted");
    std::vector<Ref<OrvexEngine::Material>> materials;
    materials.push_back(LevelFlowTesting::GiveRenderer(world.Make("First", go)));
    // The child without a renderer stands between the two others, so a loop that stopped at it
    // would leave the second one untinted.
    world.Make("Bare", go);
    materials.push_back(LevelFlowTesting::GiveRenderer(world.Make("Second", go)));
    Ref<QZ_ApplyMaterialChanges> changes = world.Add<QZ_ApplyMaterialChanges>(go);
    changes->Initialize();
    const Ref<ScriptRuntime::String> colour = Game::Text(GameTexts::kColorProperty);
    // Two values in turn show that the alpha is written in each Update and not only the first
    // time.
    for (const float alpha : {0.25f, 0.75f})
    {
        changes->alphaToGive = alpha;
        changes->Update();
        // The index counts the children that have a renderer, so 1 means the child named Second.
        for (size_t i = 0; i < materials.size(); i++)
            EXPECT_EQ(OrvexEngine::Color(0.0f, 0.0f, 0.0f, alpha), materials[i]->GetColor(colour))
                << "child " << i << " at alpha " << alpha;
    }
}

TEST_F(AmbientAnimatorsTest, RockDriftsRightAndRestartsAtTheStartWithANewSpeed)
{
    auto rock = world.MakeWith<QZ_World00AmbientMovingRocks>("Rock");
    rock->get_transform()->set_position(Vector3(0.0f, 0.0f, 7.0f));
    // This is the only clock frame of the test, so each later Update moves the rock by its speed x
    // 0.1.
    clock.Frame(0.1);
    rock->Update();
    EXPECT_EQ(0.0f, rock->get_transform()->get_position().x) << "an uninitialised rock moved";
    // Height and speed are drawn at random. Twenty fixed seeds try the ranges with different draws
    // and still give the same run each time.
    for (int seed = 1; seed <= 20; seed++)
    {
        OrvexEngine::SetRandomState(OrvexEngine::MakeRandomStateFromSeed(uint32_t(seed)));
        rock->Initialize();
        const Vector3 start = rock->get_transform()->get_position();
        EXPECT_EQ(-440.0f, start.x);
        EXPECT_EQ(7.0f, start.z) << "the rock left its depth";
        EXPECT_TRUE(start.y >= -320.0f && start.y <= 100.0f) << "start height " << start.y;
        // The speed is a whole number from 20 to 39: the upper bound is excluded, and the
        // comparison with floor rules out fractions.
        EXPECT_TRUE(rock->spd >= 20.0f && rock->spd < 40.0f && rock->spd == std::floor(rock->spd))
            << "speed " << rock->spd;
        const float speed = rock->spd;
        rock->Update();
        // A speed of 30, for example, takes the rock from -440 to -437.
        EXPECT_FLOAT_EQ(-440.0f + speed * 0.1f, rock->get_transform()->get_position().x);
        rock->get_transform()->set_position(Vector3(3199.0f, 0.0f, 7.0f));
        // The lowest speed gives the smallest step, 20 x 0.1 = 2, which takes the rock from 3199
        // to 3201.
        rock->spd = 20.0f; // one more step crosses maxX
        rock->Update();
        const Vector3 restarted = rock->get_transform()->get_position();
        EXPECT_EQ(-440.0f, restarted.x) << "the rock did not restart past maxX";
        EXPECT_TRUE(restarted.y >= -320.0f && restarted.y <= 100.0f);
        EXPECT_TRUE(rock->spd >= 20.0f && rock->spd < 40.0f);
    }
}

TEST_F(AmbientAnimatorsTest, TideTurnsAtEachEndOfItsRangeWithEasedSpeed)
{
    auto tide = world.MakeWith<QZ_World00MoveTide>("Tide");
    // The start height is the middle of the range, so the tide should move between about 40 and
    // 60. The other two coordinates are odd values that must come through unchanged.
    tide->get_transform()->set_position(Vector3(3.0f, 50.0f, 2.0f));
    tide->Start();
    std::vector<float> heights;
    int turnsUp = 0, turnsDown = 0;
    bool wasUpping = tide->upping;
    // 4000 frames of 0.02 s are 80 s, long enough for at least two turns at each end.
    for (int i = 0; i < 4000; i++)
    {
        clock.Frame(0.02);
        tide->Update();
        heights.push_back(tide->get_transform()->get_position().y);
        // The conditional picks the counter and the increment applies to the one picked: up when
        // the new direction is upwards, down otherwise.
        if (tide->upping != wasUpping)
            (tide->upping ? turnsUp : turnsDown)++;
        wasUpping = tide->upping;
    }
    EXPECT_GE(turnsUp, 2) << "the tide never turned upwards";
    EXPECT_GE(turnsDown, 2) << "the tide never turned downwards";
    // The extra unit on each side allows for the step that passes an end before the direction is
    // switched.
    for (float y : heights)
        ASSERT_TRUE(y > 50.0f - 10.0f - 1.0f && y < 50.0f + 10.0f + 1.0f) << "height " << y << " left the range";
    EXPECT_EQ(3.0f, tide->get_transform()->get_position().x);
    EXPECT_EQ(2.0f, tide->get_transform()->get_position().z);
    // Moving down from the top: fastest just after the turn, slower near the bottom.
    auto step = [&](float y, bool up)
    {
        tide->upping = up;
        tide->get_transform()->set_position(Vector3(3.0f, y, 2.0f));
        clock.Frame(0.1);
        tide->Update();
        return std::fabs(tide->get_transform()->get_position().y - y);
    };
    // A step is dt x spd x (distance to the end it comes from) / 2 + 0.01: slow
    // next to that end, faster away from it.
    EXPECT_NEAR(0.1f * 5.0f * 2.0f * 0.5f + 0.01f, step(58.0f, false), 1e-4f);
    // The two heights that lie 2 from an end, 58 and 42, give 0.5 + 0.01 = 0.51. The two that lie
    // 5 from their nearer end, 45 and 55, give 1.25 + 0.01 = 1.26. Up and down are symmetric.
    EXPECT_NEAR(0.1f * 5.0f * 5.0f * 0.5f + 0.01f, step(45.0f, false), 1e-4f);
    EXPECT_NEAR(0.1f * 5.0f * 2.0f * 0.5f + 0.01f, step(42.0f, true), 1e-4f);
    EXPECT_NEAR(0.1f * 5.0f * 5.0f * 0.5f + 0.01f, step(55.0f, true), 1e-4f);
}

TEST_F(AmbientAnimatorsTest, PatrolWalksItsRouteAndKeepsFacingWhenLost)
{
    auto patrol = world.MakeWith<QZ_Patrol>("Patrol");
    patrol->Nodes = ScriptRuntime::New<ScriptRuntime::List<Ref<QZ_Node>>>();
    // The nodes are out of order along x on purpose: index 0 is at 100, 1 at 300 and 2 at 200.
    // This separates the order of the list from the order in space.
    for (float x : {100.0f, 300.0f, 200.0f})
    {
        Ref<QZ_Node> node = world.MakeWith<QZ_Node>("Node");
        node->get_transform()->set_position(Vector3(x, 0.0f, 0.0f));
        patrol->Nodes->Add(node);
    }
    struct Query
    {
        float x;
        bool lookingRight;
        MoveDirection direction;
        int32_t nodeAfter;
    };
    // Within 3 units of a node (strictly) the next node is taken; the last wraps to the first.
    const std::vector<Query> queries = {
        {0.0f, true, MoveDirection::Right, 0},   {97.0f, true, MoveDirection::Right, 0},
        {98.0f, true, MoveDirection::Right, 1},  {250.0f, false, MoveDirection::Right, 1},
        {299.0f, true, MoveDirection::Left, 2},  {201.0f, false, MoveDirection::Left, 0},
        {150.0f, false, MoveDirection::Left, 0},
    };
    // The queries build on each other, because the patrol keeps its node between calls. At 97 the
    // distance to 100 is exactly 3 and the node stays; at 98 it moves on to 300; at 299 it moves
    // to 200 and the direction turns left. At 250 the facing is left but the answer is right, so
    // the node decides and not the facing.
    for (const Query& q : queries)
    {
        EXPECT_EQ(q.direction, patrol->FGetDirectionFromPosition(Vector3(q.x, 0.0f, 0.0f), q.lookingRight))
            << "direction at x " << q.x;
        EXPECT_EQ(q.nodeAfter, patrol->GetNode()) << "node after x " << q.x;
    }
    // Facing right from 150, the nodes at 300 and 200 both qualify. Index 1 is taken because it
    // comes first in the list, although 200 is nearer.
    patrol->SetNodeWithCurrentDirection(Vector3(150.0f, 0.0f, 0.0f), true);
    EXPECT_EQ(1, patrol->GetNode()) << "the first node to the right in list order";
    patrol->SetNodeWithCurrentDirection(Vector3(150.0f, 0.0f, 0.0f), false);
    EXPECT_EQ(0, patrol->GetNode());
    patrol->SetNodeWithCurrentDirection(Vector3(500.0f, 0.0f, 0.0f), true);
    EXPECT_TRUE(patrol->lostTrajectory) << "every node lies to the left";
    EXPECT_EQ(0, patrol->GetNode()) << "a lost trajectory keeps the node";
    // While the route is lost the answer follows the facing. The kept node at 100 lies to the
    // left, yet a patrol that faces right goes on to the right.
    EXPECT_EQ(MoveDirection::Right, patrol->FGetDirectionFromPosition(Vector3(500.0f, 0.0f, 0.0f), true));
    EXPECT_EQ(MoveDirection::Left, patrol->FGetDirectionFromPosition(Vector3(500.0f, 0.0f, 0.0f), false));

    // A route of one node wraps back to it.
    patrol->Reset();
    // The higher index goes first, since removing index 1 would shift the last node down.
    patrol->Nodes->RemoveAt(2);
    patrol->Nodes->RemoveAt(1);
    // 101 is within 3 of the only node at 100, so the patrol moves on to index 1, finds the end of
    // the list and returns to 0.
    patrol->FGetDirectionFromPosition(Vector3(101.0f, 0.0f, 0.0f), true);
    EXPECT_EQ(0, patrol->GetNode());
    patrol->Nodes->Clear();
    EXPECT_THROW(patrol->FGetDirectionFromPosition(Vector3(0.0f, 0.0f, 0.0f), true), ScriptRuntime::ScriptException)
        << "an empty route must fail with the index error";
}

// The mover only works out a move for each frame; the test adds it to the position, as the owner
// of the object would.
TEST_F(AmbientAnimatorsTest, RandomMoveSlowsAwayFromItsCentreAndStaysInItsArea)
{
    struct Case
    {
        // In the checks below, height limits the distance along x and lateral the distance along
        // y.
        int32_t height, lateral, speed;
    };
    for (const Case& c : std::vector<Case>{{0, 0, 10}, {40, 20, 30}})
    {
        Ref<QZ_RandomMove> mover = world.MakeWith<QZ_RandomMove>("Flyer");
        mover->maxHeightDifference = c.height;
        mover->maxLateralDifference = c.lateral;
        mover->Spd = c.speed;
        // Set before Start, so that (10, 20) is the centre around which targets are drawn.
        mover->get_transform()->set_position(Vector3(10.0f, 20.0f, 0.0f));
        mover->Start();
        clock.Frame(0.05);
        mover->Update();
        EXPECT_EQ(0.0f, mover->GetMoveDirection().x) << "moved before it was activated";
        mover->Activate();
        // 400 frames of 0.05 s are 20 s of movement, with the ranges checked in each frame.
        for (int frame = 0; frame < 400; frame++)
        {
            clock.Frame(0.05);
            mover->Update();
            const Vector3 target = mover->targetPos;
            ASSERT_TRUE(std::fabs(target.x - 10.0f) <= float(c.height) &&
                        std::fabs(target.y - 20.0f) <= float(c.lateral))
                << "a target outside the ranges";
            const Vector3 position = mover->get_transform()->get_position();
            const Vector3 move = mover->GetMoveDirection();
            // At the centre the divisor is 1 and the mover has its full speed; 9 units away it is
            // 10, leaving a tenth. The 1 also keeps the division defined at the centre.
            const float slowdown = std::fabs(10.0f - position.x) + std::fabs(20.0f - position.y) + 1.0f;
            ASSERT_NEAR(mover->vecDir.x * float(c.speed) * 0.05f / slowdown, move.x, 1e-5f);
            // Applied only after the check, because the move was worked out from the position
            // before it.
            mover->get_transform()->set_position(Vector3(position.x + move.x, position.y + move.y, 0.0f));
        }
        // With ranges of 0 the target is the centre itself, so the direction has no length. The
        // move must then be zero and not the result of a division by it.
        if (c.height == 0)
        {
            EXPECT_EQ(Vector3(10.0f, 20.0f, 0.0f), mover->targetPos) << "a range of 0 draws the start point";
            EXPECT_EQ(0.0f, mover->GetMoveDirection().x);
            EXPECT_EQ(0.0f, mover->GetMoveDirection().y);
        }
        mover->Pause();
        // Taken after Pause, so the comparison shows that an Update while paused leaves the last
        // move as it is and does not set it to zero.
        const Vector3 before = mover->GetMoveDirection();
        clock.Frame(0.05);
        mover->Update();
        EXPECT_EQ(before, mover->GetMoveDirection()) << "a paused mover changed its direction";
    }
}
