// The rocking decoration: its drawn speed, the half first swing, the easing
// of each swing and the spin that never turns back.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Game/Presentation/QZ_W00FloatScript.h"
#include "Game/Tests/GameTestWorld.h"
#include "ScriptAPI/Random.h"
#include "ScriptAPI/Transform.h"

using ScriptRuntime::Ref;

namespace RockingDecorationTestsDetail
{
class SceneryRockingTest : public ::testing::Test
{
protected:
    GameTesting::GameWorld world;
    GameTesting::TestClock clock;

    Ref<QZ_W00FloatScript> MakePiece(float range1, float range2, bool spin = false)
    {
        Ref<QZ_W00FloatScript> piece = world.Add<QZ_W00FloatScript>(world.Make("piece"));
        piece->range1 = range1;
        piece->range2 = range2;
        piece->up = piece->down = 20.0f;
        piece->onlyOneDir = spin;
        piece->Initialize();
        piece->Reset();
        return piece;
    }
    // The z angle after one frame, as a signed angle.
    float Frame(const Ref<QZ_W00FloatScript>& piece)
    {
        clock.Frame(1.0 / 30.0);
        piece->Update();
        const float z = piece->get_transform()->get_rotation().get_eulerAngles().z;
        return z > 180.0f ? z - 360.0f : z;
    }
};
} // namespace RockingDecorationTestsDetail
using namespace RockingDecorationTestsDetail;

TEST_F(SceneryRockingTest, EachPieceDrawsItsSpeedWithinItsRange)
{
    OrvexEngine::SetRandomState(OrvexEngine::MakeRandomStateFromSeed(3));
    std::vector<float> speeds;
    for (int i = 0; i < 6; i++)
    {
        const float spd = MakePiece(1.0f, 2.0f)->spd;
        EXPECT_LE(1.0f, spd);
        EXPECT_GE(2.0f, spd);
        speeds.push_back(spd);
    }
    EXPECT_NE(speeds.front(), speeds.back()) << "neighbours do not move in step";
    EXPECT_FLOAT_EQ(7.0f, MakePiece(7.0f, 7.0f)->spd);
    EXPECT_FLOAT_EQ(MakePiece(7.0f, 7.0f)->spd, MakePiece(7.0f, 7.0f)->spd) << "one range, one speed";
}

// 21 degrees a second move 0.7 a frame, so no budget lands exactly on a
// bound: the steps of each swing are whole, then 40 %, then 10 % of that.
TEST_F(SceneryRockingTest, TheFirstSwingIsHalfAndEverySwingEasesIntoItsEnd)
{
    Ref<QZ_W00FloatScript> piece = MakePiece(21.0f, 21.0f);
    struct Swing
    {
        int frames = 0;
        std::vector<float> steps; // distinct step sizes, in order
        float sign = 0.0f;
    };
    std::vector<Swing> swings(1);
    bool first = piece->upB;
    float z = 0.0f;
    for (int frame = 0; frame < 200 && swings.size() < 5; frame++)
    {
        const float next = Frame(piece);
        const float step = next - z;
        z = next;
        Swing& s = swings.back();
        s.frames++;
        if (s.steps.empty() || std::fabs(std::fabs(step) - s.steps.back()) > 1e-3f)
            s.steps.push_back(std::fabs(step));
        if (s.sign == 0.0f)
            s.sign = step < 0.0f ? -1.0f : 1.0f;
        if (piece->upB != first)
        {
            first = piece->upB;
            swings.emplace_back();
        }
    }
    ASSERT_LE(4u, swings.size());
    // Budgets of 10 and 20 at 0.7 a frame: a swing ends on the frame its
    // budget goes below 0, and the return swing takes its first step in
    // that same frame.
    EXPECT_EQ(15, swings[0].frames) << "the first swing starts half-way";
    EXPECT_EQ(28, swings[1].frames);
    EXPECT_EQ(29, swings[2].frames) << "a later first swing runs its whole budget";
    EXPECT_EQ(-1.0f, swings[0].sign) << "the first swing turns towards smaller angles";
    EXPECT_EQ(-1.0f, swings[2].sign);
    const std::vector<float> eased = {0.7f, 0.28f, 0.07f};
    for (size_t i = 1; i <= 2; i++)
    {
        SCOPED_TRACE(i);
        ASSERT_LE(3u, swings[i].steps.size());
        for (size_t k = 0; k < eased.size(); k++)
            EXPECT_NEAR(eased[k], swings[i].steps[k], 2e-3f) << "full speed, then 40 %, then 10 %";
    }
    EXPECT_EQ(1.0f, swings[1].sign) << "the return swing turns back";
}

TEST_F(SceneryRockingTest, ASpinningPieceNeverTurnsBack)
{
    for (const bool left : {true, false})
    {
        SCOPED_TRACE(left);
        Ref<QZ_W00FloatScript> piece = MakePiece(30.0f, 30.0f, true);
        piece->onlyOneDirLeft = left;
        float z = 0.0f;
        for (int frame = 0; frame < 60; frame++)
        {
            const float next = Frame(piece);
            EXPECT_NEAR(left ? -1.0f : 1.0f, next - z, 1e-3f) << frame;
            z = next;
        }
    }
}

TEST_F(SceneryRockingTest, APieceNotResetOrStoppedStandsStill)
{
    Ref<QZ_W00FloatScript> piece = world.Add<QZ_W00FloatScript>(world.Make("unstarted"));
    piece->Initialize();
    EXPECT_FLOAT_EQ(0.0f, Frame(piece)) << "not allowed to update before its reset";
    piece->Reset();
    piece->canUpdate = false;
    EXPECT_FLOAT_EQ(0.0f, Frame(piece));
    piece->canUpdate = true;
    EXPECT_NE(0.0f, Frame(piece));
}
