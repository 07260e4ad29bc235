// The Vizozuz on a read terrain: it eats the paint in front of it on its
// own phase of frames, attacks a player at its front, and dies only by fire
// or the Void.

#include <gtest/gtest.h>

#include "Game/Creatures/QZ_LogicVizozuz.h"
#include "Game/Creatures/Tests/CreatureScene.h"
#include "Game/Physics/QZ_LogicBorn.h"
#include "Game/Terrain/QZ_BrushManager.h"
#include "Game/World/QZ_GameWorldManager.h"

using CreatureTesting::AnimationSpec;
using CreatureTesting::CreatureScene;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;
using State = QZ_Logic::LogicState;

namespace VizozuzTestsDetail
{
constexpr float kVizozuzOnGround = 42.0f;

std::vector<AnimationSpec> VizozuzAnimations()
{
    return {
        {"Walk", 8, 16.0f, true}, {"Turn", 4, 20.0f, false}, {"Attack", 10, 20.0f, false}, {"Die", 6, 20.0f, false}};
}

struct VizozuzLevel
{
    VizozuzLevel()
        : level(CreatureTesting::GroundArt(
              128, 32, 8, nullptr, [](int x) { return x < 2 || x >= 126; }, 32))
    {
        // With two phases, a pair of creatures on different phases has exactly one of them at 0 in
        // each frame. ConsecutiveVizozuzsEatOnDifferentFrames counts on this value.
        level.scene.world.world->numberOfToughUpdateFrames = 2;
        level.scene.world.brush->brushParticleSize = 6.0f;
        level.scene.world.brush->brushParticlesSizeRandomization = 2.0f;
        level.AddPaintParticleTemplate("VizozuzPaint");
    }
    // Sets up the state, the quad and the facing before Start, then adds the creature to the list
    // that Frames updates. The creature made first is the one that gets traced.
    Ref<QZ_LogicVizozuz> Make(const std::string& name, float x, bool lookingRight = true)
    {
        Ref<QZ_LogicVizozuz> v = level.MakeWalker<QZ_LogicVizozuz, QZ_PhysicsVizozuz>(
            name, Vector3(x, kVizozuzOnGround, 0.0f), VizozuzAnimations(), {460.0f, 40.0f, 460.0f});
        v->initialState = State::Walk;
        // Large enough to hold a whole stamp of the scene's brush.
        v->removePaintQuadSizeX = 40.0f;
        v->removePaintQuadSizeY = 40.0f;
        v->removePaintQuadSizeDisplacement = Vector3(24.0f, -10.0f, 0.0f);
        v->get_gameObject()->GetComponentInChildren<QZ_PhysicsCharacter>()->isLookingRight = lookingRight;
        level.Start(Ref<QZ_Logic>(v.Get()));
        all.push_back(Ref<QZ_Logic>(v.Get()));
        return v;
    }
    // The callback runs after the update and the recording, so it sees the result of frame i, and
    // whatever it changes takes effect in frame i + 1. At least one creature must exist, since
    // front() on an empty list is undefined.
    void Frames(int count, const std::function<void(int)>& each = nullptr)
    {
        for (int i = 0; i < count; i++)
        {
            level.Frame(all);
            trace.Record(all.front()->GetCurrentState());
            if (each)
                each(i);
        }
    }
    // Blue pixels of the ground's top row between the columns.
    int BlueOnTop(int x0, int x1) const
    {
        // Integer division by ten drops the last digit of a pixel's code and leaves its colour, so
        // any code from 10 x Blue to 10 x Blue + 9 counts. The range includes x0 and excludes x1,
        // and row 7 is the top of art 8 pixels high.
        int blue = 0;
        for (int x = x0; x < x1; x++)
            blue += level.scene.Code(level.ground, x, 7) / 10 == int(TerrainColor::Blue);
        return blue;
    }

    CreatureScene level;
    std::vector<Ref<QZ_Logic>> all;
    CreatureTesting::StateTrace trace;
};
} // namespace VizozuzTestsDetail

using namespace VizozuzTestsDetail;

TEST(CreatureVizozuzTest, EatsThePaintInFrontOfItAndDropsParticlesOnlyWhereItAte)
{
    VizozuzLevel v;
    v.level.scene.Select(TerrainColor::Blue);
    // Ten stamps two columns apart, from 40 to 58, form one connected strip for the creature to
    // walk through.
    for (int x = 40; x < 60; x += 2)
        v.level.scene.Stamp(v.level.ground, x, 7, TerrainColor::Blue);
    const int before = v.BlueOnTop(40, 60);
    // Without enough paint at the start, finding zero blue pixels later would prove nothing.
    ASSERT_GT(before, 10);
    // At a height of 600 the player is far above the creature, so no attack interrupts its walk.
    v.level.PlacePlayer(Vector3(60.0f, 600.0f, 0.0f));
    v.Make("Vizozuz", 80.0f);
    // The first 20 frames end before the creature gets to the strip, so a particle seen now could
    // not come from eaten paint.
    v.Frames(20);
    EXPECT_TRUE(v.level.PaintParticles().empty()) << "particles dropped before any paint was eaten";
    v.Frames(200);
    EXPECT_EQ(0, v.BlueOnTop(40, 60)) << "paint left on its way";
    const std::vector<Ref<QZ_LogicParticle>> dropped = v.level.PaintParticles();
    ASSERT_FALSE(dropped.empty());
    // A remainder would mean that some bite dropped fewer or more than three particles.
    EXPECT_EQ(0u, dropped.size() % 3) << "three particles per bite";
    for (const Ref<QZ_LogicParticle>& p : dropped)
        EXPECT_FLOAT_EQ(-6.1f, p->get_transform()->get_position().z);
}

// The two are made one after the other in the same world, and that alone must give them different
// phases. They stay in step with each other because Frames updates both in each frame.
TEST(CreatureVizozuzTest, ConsecutiveVizozuzsEatOnDifferentFrames)
{
    VizozuzLevel v;
    v.level.PlacePlayer(Vector3(60.0f, 600.0f, 0.0f));
    Ref<QZ_LogicVizozuz> a = v.Make("A", 80.0f);
    Ref<QZ_LogicVizozuz> b = v.Make("B", 300.0f);
    EXPECT_NE(a->currentToughUpdateFrame, b->currentToughUpdateFrame);
    // Each comparison adds 0 or 1, so a sum of 1 means that one creature is on its eating frame
    // and the other is not. It would be 2 if they ate together and 0 if a frame were left unused.
    v.Frames(
        10, [&](int frame)
        { EXPECT_EQ(1, (a->currentToughUpdateFrame == 0) + (b->currentToughUpdateFrame == 0)) << "frame " << frame; });
}

// Each way of dying gets a fresh level, so neither a death nor the trace carries over to the next
// case. Where the creature should survive, the same sequence must be absent from the trace.
TEST(CreatureVizozuzTest, OnlyFireAndTheVoidKillIt)
{
    using Dying = QZ_Logic::Dying;
    const std::pair<Dying, bool> cases[] = {{Dying::Normal, false},     {Dying::Smashed, false}, {Dying::Box, false},
                                            {Dying::Sucked, false},     {Dying::Fire, true},     {Dying::Void, true},
                                            {Dying::FireZidoruze, true}};
    for (const auto& [way, dies] : cases)
    {
        VizozuzLevel v;
        v.level.PlacePlayer(Vector3(60.0f, 600.0f, 0.0f));
        Ref<QZ_LogicVizozuz> creature = v.Make("Vizozuz", 200.0f);
        // States are recorded only inside Frames, so these steps put Walk into the trace before
        // the kill. Without them the expected sequence could not begin with it.
        v.Frames(3);
        creature->KillIt(way);
        v.Frames(30);
        EXPECT_EQ(dies, v.trace.Contains({"Walk", "Die", "Disactivated"})) << int(way) << ": " << v.trace.Describe();
    }
}

// All three players end up dead, but by different routes. The grounded one in front is paralysed
// first and dies at a later frame of the attack, the airborne one is already dead in the attack's
// first frame, and the one behind dies from touching the back without any attack.
TEST(CreatureVizozuzTest, AFrontTouchStunsAGroundedPlayerAndKillsAtTheStrikingFrame)
{
    struct Case
    {
        const char* name;
        float playerX; // the Vizozuz at 200 looks right
        bool grounded;
        bool attacks;
        bool deadOnEntry; // killed in the frame the attack starts
    };
    for (const Case& c :
         {Case{"front, grounded", 222.0f, true, true, false}, Case{"front, in the air", 222.0f, false, true, true},
          Case{"back, caught up with", 150.0f, true, false, false}})
    {
        VizozuzLevel v;
        Ref<QZ_LogicVizozuz> creature = v.Make("Vizozuz", 200.0f);
        Ref<QZ_LogicBorn> born = v.level.parts.born;
        v.level.PlacePlayer(Vector3(c.playerX, 37.0f, 0.0f)); // its bottom on the ground
        // Switched on before the run, so that finding it off when the attack starts is the
        // creature's doing.
        born->canControl = true;
        // A grounded player stands on the ground by the physics; an airborne one floats.
        v.level.parts.bornBody->SetCanMove(c.grounded);
        v.level.parts.bornBody->affectedByGravity = c.grounded;
        bool sawAttack = false;
        v.Frames(60,
                 [&](int)
                 {
                     // Cleared after each frame, so the next one starts with an airborne player
                     // whatever the physics decided in the last.
                     if (!c.grounded)
                         v.level.parts.bornBody->isGrounded = false;
                     // The player starts 50 units behind a creature that walks away from it, so it
                     // is pushed right again after each frame to catch up within the 60 frames.
                     if (!c.attacks) // the player runs into its back
                         v.level.parts.bornBody->velocityModifier = Vector3(200.0f, 0.0f, 0.0f);
                     // Only the first frame in Attack is examined. In later ones the striking
                     // frame may have killed the grounded player too, and the cases could no
                     // longer be told apart.
                     if (creature->GetCurrentState() != State::Attack || sawAttack)
                         return;
                     sawAttack = true;
                     EXPECT_EQ(c.deadOnEntry, born->isDead) << c.name;
                     if (c.grounded)
                     {
                         EXPECT_FALSE(born->canControl) << "the grounded player was not paralysed";
                     }
                 });
        EXPECT_EQ(c.attacks, sawAttack) << c.name << ": " << v.trace.Describe();
        EXPECT_TRUE(born->isDead) << c.name << ": the touch or the striking frame did not kill";
    }
}
