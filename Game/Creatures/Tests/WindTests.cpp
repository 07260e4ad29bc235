/*
 * Runs a wind area through its pauses and gusts and checks the push on the bodies inside, the
 * fog's scrolling and the timer of the fog zone. The fixture reports the overlaps itself, so a
 * body is inside for as long as a test keeps it in the list. Gusts start and stop by elapsed time,
 * so the tests reach the moment they want by running frames. A push shows as a negative x in a
 * body's velocity modifier.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Game/Creatures/QZ_WindForce.h"
#include "Game/Physics/QZ_PhysicsSolidMovable.h"
#include "Game/Physics/Tests/PhysicsTestWorld.h"
#include "Game/Presentation/AnimatedUV.h"

using PhysicsTesting::PhysicsWorld;
using PhysicsTesting::Vector3;
using ScriptRuntime::Ref;

namespace WindTestsDetail
{
class CreatureWindTest : public ::testing::Test
{
protected:
    PhysicsWorld pw;
    Ref<QZ_WindForce> wind;
    Ref<QZ_WindControl> control;
    Ref<AnimatedUV> fog;
    Ref<QZ_PhysicsMovable> box;
    std::vector<Ref<QZ_Physics>> inside; // reported overlapping the area each frame
    bool bornInControl = true;

    void SetUp() override
    {
        Ref<OrvexEngine::GameObject> area = pw.world.Make("wind");
        Ref<OrvexEngine::GameObject> zone = pw.world.Make("windControl", area);
        pw.Prepare(*area->AddComponent<QZ_PhysicsTrigger>(), Vector3(0.0f, 0.0f, 0.0f), 4000.0f, 4000.0f);
        pw.Prepare(*zone->AddComponent<QZ_PhysicsTrigger>(), Vector3(0.0f, 0.0f, 0.0f), 4000.0f, 4000.0f);
        control = zone->AddComponent<QZ_WindControl>();
        fog = pw.world.MakeWith<AnimatedUV>("fog");
        // Set before the wind's Initialize; this is the resting rate the fog must return to in
        // each pause.
        fog->uvAnimationRate = OrvexEngine::Vector2(1.0f, 0.0f);
        wind = area->AddComponent<QZ_WindForce>();
        wind->fogsToControl = ScriptRuntime::New<ScriptRuntime::List<Ref<AnimatedUV>>>();
        wind->fogsToControl->Add(fog);
        for (const Ref<QZ_Logic>& l : {Ref<QZ_Logic>(control), Ref<QZ_Logic>(wind)})
        {
            l->Initialize();
            l->Reset();
        }
        box = pw.MakeBody<QZ_PhysicsMovable>("box", Vector3(100.0f, 0.0f, 0.0f));
        const auto& q = pw.world.screens->currentScreen->quad;
        BornAt(Vector3(q.leftBound + q.width / 2.0f, q.bottomBound + q.height / 2.0f, 0.0f));
        inside = {box, pw.bornBody};
    }
    void BornAt(Vector3 p) { pw.bornBody->SetPositionWithoutDetectingCollisions(p); }
    // The wind pushes towards negative x, so the left edge is where it would carry the player out
    // of view.
    void AtTheLeftEdge()
    {
        const auto& q = pw.world.screens->currentScreen->quad;
        BornAt(Vector3(q.leftBound, q.bottomBound + q.height / 2.0f, 0.0f));
    }
    // Overlaps are reported first, then both logics update, and the triggers' LateUpdate closes
    // the frame. The reports are repeated every frame, and dropping a body from the list is how a
    // test makes it leave.
    void Frame()
    {
        pw.clock.Frame(PhysicsWorld::kFrameTime);
        for (const Ref<QZ_Physics>& b : inside)
        {
            wind->physicsTrigger->NotifyOverlaping(b);
            // The zone hears of the player alone, and only while the flag is set, so the player
            // can leave the zone and still be in the wind.
            if (b == Ref<QZ_Physics>(pw.bornBody) && bornInControl)
                control->physicsTrigger->NotifyOverlaping(b);
        }
        wind->UpdateLogic();
        control->UpdateLogic();
        wind->physicsTrigger->LateUpdate();
        control->physicsTrigger->LateUpdate();
    }
    float Push(const Ref<QZ_Physics>& b) const { return b->GetVelocityModifier().x; }
};
} // namespace WindTestsDetail
using namespace WindTestsDetail;

TEST_F(CreatureWindTest, GustsPushEveryBodyInsideForFiveSecondsAfterEveryPauseOfTwoAndSpeedUpTheFog)
{
    // 2 s of pause from the entry, then 5 s of gust, 2 s of pause, a gust again.
    std::vector<float> pushes;
    std::vector<float> fogRates;
    for (int frame = 0; frame < 300; frame++)
    {
        Frame();
        ASSERT_FLOAT_EQ(Push(box), Push(pw.bornBody)) << "frame " << frame;
        pushes.push_back(Push(box));
        fogRates.push_back(fog->uvAnimationRate.x);
    }
    std::vector<std::pair<float, int>> spans; // push, frames
    // Runs of equal pushes are folded together: 0, 0, -45 gives {0, 2} and {-45, 1}. A push that
    // ramped up would break into many short spans and fail the comparison with the golden list.
    for (float p : pushes)
        if (spans.empty() || spans.back().first != p)
            spans.push_back({p, 1});
        else
            spans.back().second++;
    ASSERT_LE(4u, spans.size());
    const std::vector<std::pair<float, int>> golden = {{0.0f, 60}, {-45.0f, 150}, {0.0f, 60}};
    for (size_t i = 0; i < golden.size(); i++)
    {
        EXPECT_FLOAT_EQ(golden[i].first, spans[i].first) << i;
        EXPECT_NEAR(golden[i].second, spans[i].second, 1) << i;
    }
    // The 300 frames end about 30 into this second gust, so its push is checked but not its
    // length.
    EXPECT_FLOAT_EQ(-45.0f, spans[3].first);
    // After a first pause of 60 frames this is index 61, the second frame of the gust, where the
    // rate should be 1 - 2 = -1.
    const float fogAtGustStart = fogRates[size_t(spans[0].second + 1)];
    EXPECT_NEAR(1.0f - 0.4f * 5.0f, fogAtGustStart, 0.05f) << "the fog scrolls 2 faster as a gust starts";
    EXPECT_FLOAT_EQ(1.0f, fogRates[size_t(spans[0].second + spans[1].second + 2)]) << "and back in the pause";
    // The player has been in the zone for 10 s by now, so the timer has to stop at 5.
    EXPECT_FLOAT_EQ(5.0f, control->timeInside) << "the fog zone is fully shown after 5 s";
    bornInControl = false;
    for (int i = 0; i < 75; i++)
        Frame();
    EXPECT_NEAR(2.5f, control->timeInside, 0.05f) << "and fades at the same rate outside";
}

TEST_F(CreatureWindTest, AtTheScreenEdgeOnlyThePlayerIsLetGoAndABoxLeavingMidGustLosesItsPush)
{
    // The pause takes 60 of these frames, so the gust has about 140 of its 150 left for the steps
    // that follow.
    for (int i = 0; i < 70; i++)
        Frame();
    ASSERT_TRUE(wind->windPushing);
    ASSERT_FLOAT_EQ(-45.0f, Push(box));
    AtTheLeftEdge();
    Frame();
    EXPECT_TRUE(wind->bornWasAtScreenBorderLastUpdate);
    EXPECT_FLOAT_EQ(0.0f, Push(pw.bornBody)) << "not pushed out of view";
    EXPECT_FLOAT_EQ(-45.0f, Push(box)) << "the box is still pushed";

    inside = {pw.bornBody}; // the box leaves mid-gust
    Frame();
    EXPECT_FLOAT_EQ(0.0f, Push(box)) << "it loses the push although the player stands at the edge";

    inside = {box, pw.bornBody}; // back in: pushed again
    Frame();
    EXPECT_FLOAT_EQ(-45.0f, Push(box));
    for (int i = 0; i < 200 && wind->windPushing; i++)
        Frame();
    ASSERT_FALSE(wind->windPushing);
    EXPECT_FLOAT_EQ(0.0f, Push(box)) << "the gust's end frees the box";
    // The push was already taken off at the edge; taking -45 off a second time would leave +45.
    EXPECT_FLOAT_EQ(0.0f, Push(pw.bornBody)) << "and takes nothing more from the player at the edge";
}
