/*
 * Checks a lava wave that sinks, rests, rises and rests again, erasing paint at the top and
 * killing what touches it. MakeLava builds the wave and makes it ready, and LavaFrame moves its
 * body before the logic runs, so a position chosen by the logic in one frame is reached in the
 * next. The first test records each change of state with the height at that moment; the second
 * sends the trigger message by hand and varies the frame length.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Game/Base/LevelFlowTexts.h"
#include "Game/Creatures/MechanismTexts.h"
#include "Game/Creatures/QZ_LogicLavaWave.h"
#include "Game/Creatures/Tests/MechanismScene.h"
#include "Game/Physics/QZ_PhysicsManager.h"
#include "Game/Physics/QZ_PhysicsSolidMovable.h"
#include "Game/Physics/Tests/PhysicsTestWorld.h"
#include "Game/Tests/LevelFlowTestSupport.h"
#include "ScriptAPI/Material.h"
#include "ScriptAPI/Transform.h"

using namespace MechanismTesting;
using State = QZ_Logic::LogicState;
using Dying = QZ_Logic::Dying;

namespace LavaWaveTestsDetail
{
// A wave 20 x 6 units whose top level is at y 8 over the field, 4 units of travel.
Ref<QZ_LogicLavaWave> MakeLava(MechanismScene& m, Ref<OrvexEngine::Material>& material)
{
    Ref<OrvexEngine::GameObject> go = m.scene.world.Make("lava");
    material = LevelFlowTesting::GiveRenderer(go);
    // The body is added and sized before the wave is initialized, and LavaFrame later moves it
    // through the wave's physicsComponent. At the top it spans x 20 to 40 and y 5 to 11, so the
    // pixel (30, 6) stamped by the first test lies inside it.
    PhysicsTesting::PrepareBody(*go->AddComponent<QZ_PhysicsTrigger>(), Vector3(30.0f, 8.0f, 0.0f), 20.0f, 6.0f);
    Ref<QZ_LogicLavaWave> lava = go->AddComponent<QZ_LogicLavaWave>();
    lava->moveDistance = 4.0f;
    lava->moveSpeed = 8.0f;
    lava->timeStoppedAtMaxY = 0.2f;
    lava->timeStoppedAtMinY = 0.2f;
    lava->Initialize();
    lava->Reset();
    return lava;
}
// The body moves to where the wave sent it, as the physics frame runs before the logic.
void LavaFrame(MechanismScene& m, const Ref<QZ_LogicLavaWave>& lava)
{
    lava->physicsComponent->Move();
    m.Frame({lava});
}
} // namespace LavaWaveTestsDetail
using namespace LavaWaveTestsDetail;

TEST(CreatureLavaWave, SinksRestsRisesAndErasesTheCoveredPaintOnlyAtTheTop)
{
    MechanismScene m(0);
    Ref<OrvexEngine::Material> material;
    Ref<QZ_LogicLavaWave> lava = MakeLava(m, material);
    struct Step
    {
        State state;
        float y;
    };
    std::vector<Step> trace;
    bool paintedAtBottom = false;
    bool paintKeptWhileRising = true;
    State last = lava->GetCurrentState();
    // The loop stops at the fourth change of state, so the colour checked afterwards is the one
    // left when the rest at the top ends. The 200 frames are only a bound for a wave that gets
    // stuck.
    for (int frame = 0; frame < 200 && trace.size() < 4; frame++)
    {
        LavaFrame(m, lava);
        const float y = lava->get_transform()->get_position().y;
        if (lava->newState != last)
        {
            last = lava->newState;
            trace.push_back({last, y});
        }
        // Stamped once, in the frame the wave arrives at the bottom, so the paint is there for the
        // whole rise.
        if (last == State::StoppedAtMinY && !paintedAtBottom)
        {
            m.scene.Stamp(m.field, 30, 6, TerrainColor::Blue);
            paintedAtBottom = true;
        }
        // The frames at y 8 are left out because the erase is due there. The &= keeps a single bad
        // frame from being hidden by later good ones.
        if (paintedAtBottom && lava->movingUp && y < 8.0f)
            paintKeptWhileRising &= m.field->GetColor(30, 6) == TerrainColor::Blue;
    }
    // Idle stands for movement both ways, so the height tells the two apart: it leaves 4 to rise
    // and 8 to sink. The state the wave starts in is not recorded.
    const std::vector<Step> golden = {
        {State::StoppedAtMinY, 4.0f}, {State::Idle, 4.0f}, {State::StoppedAtMaxY, 8.0f}, {State::Idle, 8.0f}};
    // Fatal on a mismatch, because the loop below indexes both lists by the golden size.
    ASSERT_EQ(golden.size(), trace.size());
    for (size_t i = 0; i < golden.size(); i++)
    {
        EXPECT_EQ(golden[i].state, trace[i].state) << i;
        EXPECT_FLOAT_EQ(golden[i].y, trace[i].y) << i << ": the ends are met exactly";
    }
    EXPECT_TRUE(paintKeptWhileRising) << "rising covers the paint without erasing it";
    EXPECT_EQ(TerrainColor::Black, m.field->GetColor(30, 6)) << "erased at the top";
    const OrvexEngine::Vector2 main = material->GetTextureOffset(GameTesting::Text(LevelFlowTexts::kMainTexture));
    EXPECT_LT(0.0f, main.x) << "the main layer scrolls";
    EXPECT_LE(main.x, 1.0f);
    EXPECT_NE(main.x, material->GetTextureOffset(GameTesting::Text(MechanismTexts::kLavaBackgroundTexture)).x)
        << "at its own speed";
}

TEST(CreatureLavaWave, KillsOnlyInShortFramesAndNotRightAfterAReset)
{
    MechanismScene m(0);
    Ref<OrvexEngine::Material> material;
    Ref<QZ_LogicLavaWave> lava = MakeLava(m, material);
    // The limit is set to 0.2 s so that the last two frames of the table fall on either side of
    // the rule: 0.25 s is too long, while 0.2 s itself still kills.
    m.scene.world.physics->maximumTimeToUpdatePhysics = 0.2f;
    Ref<OrvexEngine::GameObject> victimObject = m.scene.world.Make("victim");
    Ref<QZ_Logic> victim = victimObject->AddComponent<QZ_Logic>();
    victim->Initialize();
    Ref<QZ_Physics> body = victimObject->AddComponent<QZ_Physics>();
    // The rows run one after another on the same wave and are not independent. The first two use
    // up the frames after the reset in which it does not kill, so their order must stay.
    const struct
    {
        double dt;
        bool killed;
        const char* what;
    } frames[] = {
        {1.0 / 30.0, false, "first frame after the reset"}, {1.0 / 30.0, false, "second frame after the reset"},
        {1.0 / 30.0, true, "then a short frame kills"},     {0.25, false, "a frame longer than the physics limit"},
        {0.2, true, "a frame of exactly the limit"},
    };
    for (const auto& f : frames)
    {
        // Explode marks a victim that has not been killed by the lava, which leaves Normal. It is
        // put back for each row so that an earlier kill cannot count again.
        victim->mWayToDie = Dying::Explode;
        m.scene.clock.Frame(f.dt);
        // The physics frame (its trigger messages) runs before the logic.
        SendGameMessage(lava->get_gameObject(), GameMessage::PhysicsTriggerStay, body);
        lava->UpdateLogic();
        EXPECT_EQ(f.killed, victim->GetWayToDie() == Dying::Normal) << f.what;
    }
}
