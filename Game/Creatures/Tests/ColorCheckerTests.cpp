/*
 * Runs colour checkers in a small terrain scene and checks how soon and at what pixel count they
 * report paint. MakeChecker returns one that is reset but still idle, so each test calls
 * StartChecking before it expects an answer. FillBlue writes pixels straight into the terrain's
 * texture reader, with no brush involved, and FramesUntil then steps frames and turns the
 * checker's newState into a frame count. Each test sets the world's numberOfToughUpdateFrames
 * before it makes its checkers.
 */
#include <gtest/gtest.h>

#include "Game/Creatures/Tests/MechanismScene.h"
#include "Game/Terrain/QZ_ColorChecker.h"
#include "Game/Terrain/TerrainTextureReader.h"
#include "ScriptAPI/Transform.h"

using namespace MechanismTesting;
using State = QZ_Logic::LogicState;

namespace ColorCheckerTestsDetail
{
// A checker of blue over 12 x 8 units centred on the pixel, ready as after a level reset.
Ref<QZ_ColorChecker> MakeChecker(MechanismScene& m, const std::string& name, Vector2 pixel)
{
    Ref<QZ_ColorChecker> checker = m.scene.world.MakeWith<QZ_ColorChecker>(name);
    // The half moves the position from the pixel's corner to its centre: pixel (20, 4) gives
    // (20.5, 4.5), so the area spans 14.5 to 26.5 across and 0.5 to 8.5 up.
    checker->get_transform()->set_position(Vector3(pixel.x + 0.5f, pixel.y + 0.5f, 0.0f));
    checker->width = 12.0f;
    checker->height = 8.0f;
    checker->colorToCheck = TerrainColor::Blue;
    checker->initialState = State::Idle;
    checker->Initialize();
    checker->Reset();
    checker->LateReset();
    return checker;
}
void FillBlue(MechanismScene& m, int x0, int y0, int w, int h, TerrainColor c = TerrainColor::Blue)
{
    for (int y = y0; y < y0 + h; y++)
        for (int x = x0; x < x0 + w; x++)
            m.field->GetTextureReader()->SetTerrainColor(x, y, c);
}
// Frames until the checker's next state is the one asked; -1 past the limit.
int FramesUntil(MechanismScene& m, const Ref<QZ_ColorChecker>& c, State state, int limit = 20)
{
    // The state is read after each frame, so the lowest answer is 1, even when the checker was in
    // that state before the call.
    for (int frame = 1; frame <= limit; frame++)
    {
        m.Frame({c});
        if (c->newState == state)
            return frame;
    }
    return -1;
}
} // namespace ColorCheckerTestsDetail
using namespace ColorCheckerTestsDetail;

TEST(CreatureColorChecker, FollowsPaintOnlyOnItsOwnRecountFrameAndGoesIdleWhenStopped)
{
    MechanismScene m(0);
    m.scene.world.world->numberOfToughUpdateFrames = 5;
    Ref<QZ_ColorChecker> a = MakeChecker(m, "a", Vector2(20, 4));
    Ref<QZ_ColorChecker> b = MakeChecker(m, "b", Vector2(44, 4));
    ASSERT_NE(a->currentToughUpdateFrame, b->currentToughUpdateFrame) << "staggered";
    EXPECT_EQ(-1, FramesUntil(m, a, State::Disactivated, 3)) << "idle until asked";
    for (const Ref<QZ_ColorChecker>& c : {a, b})
    {
        c->StartChecking();
        EXPECT_EQ(1, FramesUntil(m, c, State::Disactivated));
    }
    // Covers pixels 17 to 22 across and 1 to 6 up, inside the area of a; the block for b is the
    // same, 24 pixels to the right.
    FillBlue(m, 17, 1, 6, 6);
    FillBlue(m, 41, 1, 6, 6);
    std::vector<int> seenAt;
    for (const Ref<QZ_ColorChecker>& c : {a, b})
    {
        const int cycle = c->currentToughUpdateFrame;
        const int frames = FramesUntil(m, c, State::Activated);
        // The recount falls on the frame that starts with the counter at 0. With a cycle of 5, a
        // counter of 0 gives 1 frame, 1 gives 5 and 4 gives 2; the modulo keeps 0 from giving 6.
        EXPECT_EQ((5 - cycle) % 5 + 1, frames) << "seen on the recount frame only";
        seenAt.push_back(frames);
        EXPECT_TRUE(c->IsPaintedOfRightColor() || c->newState == State::Activated);
    }
    FillBlue(m, 17, 1, 6, 6, TerrainColor::Black); // erased
    // Six frames are one more than a full cycle, so a recount must fall within them; a miss
    // returns -1 and fails the comparison.
    EXPECT_LT(0, FramesUntil(m, a, State::Disactivated, 6)) << "erasing is seen at the next recount";
    b->StopChecking();
    EXPECT_EQ(1, FramesUntil(m, b, State::Idle)) << "straight back to idle, no recount needed";
}

TEST(CreatureColorChecker, SamplesEveryThirdPixelEachCountingNine)
{
    const struct
    {
        int w, h, needed;
        bool painted;
        const char* what;
    } cases[] = {
        {1, 1, 10, false, "one pixel counts 9 at most"},
        {3, 3, 9, true, "a 3 x 3 block holds one sample: 9"},
        {3, 3, 10, false, "one sample is not 10"},
        {6, 3, 10, true, "two samples: 18"},
    };
    // A 3 x 3 block holds exactly one point of a grid with step 3 wherever that grid starts, so
    // the expected counts do not depend on the grid's offset.
    for (const auto& c : cases)
    {
        MechanismScene m(0);
        m.scene.world.world->numberOfToughUpdateFrames = 1;
        Ref<QZ_ColorChecker> checker = MakeChecker(m, "checker", Vector2(32, 4));
        checker->numberOfPaintingsOfThisColor = c.needed;
        checker->StartChecking();
        FillBlue(m, 29, 3, c.w, c.h);
        EXPECT_EQ(c.painted, FramesUntil(m, checker, State::Activated, 4) > 0) << c.what;
    }
}

TEST(CreatureColorChecker, AnUnreadTerrainIsNeverPainted)
{
    MechanismScene m(0);
    m.scene.world.world->numberOfToughUpdateFrames = 1;
    Ref<QZ_ColorChecker> checker = MakeChecker(m, "checker", Vector2(32, 4));
    checker->StartChecking();
    FillBlue(m, 26, 1, 12, 6);
    // The paint is already in place and stays there, so the later success shows that only the
    // reader's state held the checker back.
    m.field->GetTextureReader()->state = TerrainReaderState::CalculatingBorders;
    EXPECT_EQ(-1, FramesUntil(m, checker, State::Activated, 5));
    m.field->GetTextureReader()->state = TerrainReaderState::OK;
    EXPECT_LT(0, FramesUntil(m, checker, State::Activated, 5));
}
