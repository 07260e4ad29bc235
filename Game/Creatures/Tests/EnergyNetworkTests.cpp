/*
 * Runs energy generators, receivers, sparks and bare energy points on the painted field of a
 * MechanismScene and checks when power arrives, is lost and comes back. The first three tests
 * place pairs on pixels, paint yellow between them and step whole frames through
 * FramesUntilConnected, so later calls go on from the state earlier ones left. The spark tests and
 * the point test ask for no pairs and drive their one object by hand, after Initialize and then
 * Reset. Several checks read the generator's search fields directly, so they depend on how the
 * search is spread over frames.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Game/Base/QZ_GraphicsSprite.h"
#include "Game/Creatures/QZ_EnergyPoint.h"
#include "Game/Creatures/Tests/MechanismScene.h"
#include "Game/LevelObjects/QZ_LogicParticle.h"
#include "Game/Physics/QZ_PhysicsManager.h"
#include "Game/SpriteKit/PackedSprite.h"
#include "Game/Terrain/QZ_BrushManager.h"
#include "Game/Terrain/TerrainTextureReader.h"
#include "Game/World/QZ_GameWorldManager.h"
#include "ScriptAPI/Random.h"
#include "ScriptAPI/Transform.h"

using namespace MechanismTesting;

TEST(CreatureEnergy, AReceiverOnAnUnreadTerrainConnectsOnceItIsRead)
{
    MechanismScene m;
    m.Place(0, Vector2(8, 6), Vector2(50, 6));
    m.Paint(2, 5, 60, 5);
    TerrainTextureReader* reader = m.field->GetTextureReader();
    // The state is forced after the stroke is painted, so the yellow path is complete and only the
    // reader holds the search back. The closed list then serves as a count of the cells expanded
    // so far.
    reader->state = TerrainReaderState::CalculatingBorders;
    Ref<QZ_EnergyGenerator> g = m.generators[0];
    for (int i = 0; i < 5; i++)
        m.Frame();
    EXPECT_FALSE(m.receivers[0]->IsConnected());
    EXPECT_FALSE(g->currentPathFinding) << "no step runs on a map being read";
    EXPECT_TRUE(g->pathfindingTerrain->closedList.empty()) << "no expansion was spent";
    EXPECT_FALSE(g->haveAPendingPathfind) << "the rest of the cycle went on";
    reader->state = TerrainReaderState::OK;
    // The count starts at 1 and is -1 when the limit runs out, so the check for more than 0 is
    // what tells success from a timeout.
    const int frames = m.FramesUntilConnected(0);
    ASSERT_LT(0, frames) << "the read terrain brings the destination back";
    const int expansions = int(g->pathfindingTerrain->closedList.size());
    // Adding 4 before the division rounds up: 40 expansions give 44 / 5 = 8 frames, and 42 give 46
    // / 5 = 9. An extra frame lost in noticing the terrain would break the equality.
    EXPECT_EQ((expansions + 4) / 5, frames) << "noticed in the frame it was read, then five expansions a frame";
}

TEST(CreatureEnergy, EmptyOrPoweredCellsArePassedOverAndTheNextReceiverIsSearched)
{
    MechanismScene m(2);
    m.Place(0, Vector2(8, 6), Vector2(50, 6));
    m.Place(1, Vector2(8, 6), Vector2(30, 6));
    m.Paint(2, 5, 60, 5);
    Ref<QZ_EnergyGenerator> g = m.generators[0];
    // Both generators stand on the same pixel, so the second is switched off to leave the first as
    // the only source of power.
    m.generators[1]->Disable();
    // This replaces the one-cell list that Place made, so it has to come after Place. Cell 0 stays
    // empty, cell 1 holds the near receiver at x 30 and cell 2 the far one at x 50, which fixes
    // the order of the search.
    g->canReach = ScriptRuntime::ArrayRef<Ref<QZ_EnergyReciever>>::New(3);
    g->canReach[1] = m.receivers[1];
    g->canReach[2] = m.receivers[0];
    ASSERT_LT(0, m.FramesUntilConnected(1)) << "the empty first cell did not stall the generator";
    ASSERT_LT(0, m.FramesUntilConnected(0));
    EXPECT_TRUE(m.receivers[1]->IsConnected(g->GetInstanceID()));
    EXPECT_TRUE(m.receivers[0]->IsConnected(g->GetInstanceID()));

    // A cut of the nearer path restarts the cycle; the powered far receiver is skipped.
    m.Erase(20, 5);
    // No frame runs between the erase and these checks, so the connections must drop during the
    // erase itself. The gap at x 20 lies between the generator at x 8 and both receivers.
    EXPECT_FALSE(m.receivers[1]->IsConnected());
    EXPECT_FALSE(m.receivers[0]->IsConnected()) << "the far path ran through the gap too";
    EXPECT_TRUE(g->haveAPendingPathfind);
    EXPECT_EQ(0, g->currentPathFindingDestination);
}

TEST(CreatureEnergy, ASecondPaintedRouteBringsThePowerBackAfterACut)
{
    MechanismScene m;
    m.Place(0, Vector2(8, 6), Vector2(50, 6));
    m.Paint(2, 6, 60, 6);
    ASSERT_LT(0, m.FramesUntilConnected(0));
    // A lower route through the ground joined to both areas by columns.
    m.Paint(4, 1, 56, 1);
    // The two strokes' centre lines are 5 pixels apart and the eraser is 4 pixels high, so a stamp
    // at y 6 leaves the route at y 1 whole. The columns stand at x 4 and 56, well away from the
    // cut at x 30.
    m.Paint(4, 1, 4, 6);
    m.Paint(56, 1, 56, 6);
    ASSERT_LT(0, m.FramesUntilConnected(0)) << "the new paint restarted the search, which finds a path again";
    m.Erase(30, 6);
    EXPECT_FALSE(m.receivers[0]->IsConnected()) << "the upper route was cut";
    EXPECT_LT(0, m.FramesUntilConnected(0)) << "the lower route powers it again";
}

TEST(CreatureEnergy, SparksFarFromThePlayerAreNotMadeButTheirCountdownRestarts)
{
    MechanismScene m(0);
    Ref<QZ_EnergyGeneratorSparks> sparks = m.scene.world.MakeWith<QZ_EnergyGeneratorSparks>("sparks");
    sparks->get_transform()->set_position(Vector3(8.5f, 6.5f, 0.0f));
    sparks->Initialize();
    sparks->Reset();
    Ref<QZ_GameWorldManager> gm = m.scene.world.world;
    // Exactly at the radius counts as far; the pools have no particle to give here, so a request would throw.
    m.scene.world.physics->physicsUpdateRadium =
        Vector3::Distance(sparks->get_transform()->get_position(), gm->GetBornPosition());
    for (int i = 0; i < 40; i++)
    {
        // Despite its name this field counts down. The value is kept before the update because the
        // update overwrites it when the countdown ends.
        const float before = sparks->timeSinceLastParticleSpawned;
        m.scene.clock.Frame(MechanismScene::kFrameTime);
        ASSERT_NO_THROW(sparks->UpdateLogic());
        // A countdown that reaches zero is refilled with 0.36 to 0.44 s, without taking off the
        // time it overran. In other frames it drops by exactly one frame time.
        if (before - MechanismScene::kFrameTime <= 0.0f)
        {
            EXPECT_LE(0.4f * 0.9f, sparks->timeSinceLastParticleSpawned) << "t (1 - 20% / 2) at the least";
            EXPECT_GE(0.4f * 1.1f, sparks->timeSinceLastParticleSpawned);
        }
        else
            EXPECT_FLOAT_EQ(before - MechanismScene::kFrameTime, sparks->timeSinceLastParticleSpawned);
    }
    EXPECT_EQ(0, gm->GetNumberOfPaintParticles());
}

TEST(CreatureEnergy, SparksNearThePlayerAppearInTheirSquareAboutEveryPointFourSeconds)
{
    MechanismScene m(0);
    // A fixed seed makes the spark times and positions the same in each run.
    OrvexEngine::SetRandomState(OrvexEngine::MakeRandomStateFromSeed(11));
    Ref<OrvexEngine::GameObject> particle = m.scene.world.Make("spark particle");
    m.scene.world.Add<QZ_LogicParticlePaint>(particle);
    m.scene.world.Add<QZ_GraphicsSprite>(particle);
    m.scene.world.Add<PackedSprite>(particle)->width = 1.0f; // no animation: each one is over at once
    m.scene.world.brush->paintParticle = Ref<OrvexEngine::Object>(particle);
    Ref<QZ_EnergyGeneratorSparks> sparks = m.scene.world.MakeWith<QZ_EnergyGeneratorSparks>("sparks");
    sparks->get_transform()->set_position(Vector3(8.5f, 6.5f, 0.0f));
    sparks->particlesCenterDisplacement = Vector3(4.0f, -2.0f, 0.0f);
    sparks->Initialize();
    sparks->Reset();
    Ref<QZ_GameWorldManager> gm = m.scene.world.world;
    // One unit beyond the distance puts the sparks inside the radius; the far test uses the bare
    // distance, which already counts as outside.
    m.scene.world.physics->physicsUpdateRadium =
        Vector3::Distance(sparks->get_transform()->get_position(), gm->GetBornPosition()) + 1.0f;
    int expired = 0;
    // A countdown of 0.36 s ends in its 11th frame and one of 0.44 s in its 14th, so 90 frames
    // hold 6 to 8 of them.
    for (int i = 0; i < 90; i++) // 3 s
    {
        // The expiry is worked out before the update with the same subtraction, since afterwards
        // the field already holds the next countdown.
        expired += sparks->timeSinceLastParticleSpawned - MechanismScene::kFrameTime <= 0.0f ? 1 : 0;
        m.scene.clock.Frame(MechanismScene::kFrameTime);
        sparks->UpdateLogic();
    }
    EXPECT_LE(6, expired) << "one spark every 0.36 to 0.44 s";
    EXPECT_GE(8, expired);
    // This also keeps the loop below from passing on an empty list.
    ASSERT_LE(1, gm->GetNumberOfPaintParticles()) << "near the player the sparks are made";
    for (int32_t i = 0; i < gm->paintParticles->Count(); i++)
    {
        const Ref<QZ_LogicParticle> p = (*gm->paintParticles)[i];
        // The expected centre is the position plus the displacement: 8.5 + 4 = 12.5 and 6.5 - 2 =
        // 4.5.
        const Vector3 at = p->get_transform()->get_position();
        EXPECT_GE(10.0f, std::abs(at.x - 12.5f)) << "within the 20-unit square around the displaced centre";
        EXPECT_GE(10.0f, std::abs(at.y - 4.5f));
        EXPECT_FLOAT_EQ(-0.02f, at.z) << "just in front of the generator";
    }
}

// A bare energy point, as a level places one on its line: it finds the
// terrain under it and the pixel it stands on, or no terrain off every one.
TEST(CreatureEnergy, ABarePointFindsTheTerrainAndPixelUnderIt)
{
    struct Case
    {
        const char* what;
        Vector3 at;
        bool onField;
        int pixelX, pixelY;
    };
    // The field covers x 0 to 64 and y 0 to 16 at one pixel a unit, so x 20.5 falls in pixel 20
    // and y 3.5 in pixel 3. The first case also stands at z -1, which must not matter. The pixel
    // columns are read only for the cases on the field.
    const Case cases[] = {
        {"inside the field", Vector3(20.5f, 3.5f, -1.0f), true, 20, 3},
        {"by the field's left edge", Vector3(0.5f, 12.5f, 0.0f), true, 0, 12},
        {"left of the field", Vector3(-6.0f, 8.0f, 0.0f), false, 0, 0},
        {"above the field", Vector3(32.0f, 40.0f, 0.0f), false, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        MechanismScene m(0);
        Ref<QZ_EnergyPoint> point = m.scene.world.MakeWith<QZ_EnergyPoint>("junction");
        point->get_transform()->set_position(c.at);
        point->Initialize();
        point->Reset();
        EXPECT_FALSE(point->IsConnected());
        if (!c.onField)
        {
            EXPECT_FALSE(Game::Alive(point->GetEnergyConnectionTerrain()));
            continue;
        }
        EXPECT_EQ(m.field.Get(), point->GetEnergyConnectionTerrain().Get());
        EXPECT_EQ(c.pixelX, int(point->GetEnergyConnectionPixel().x));
        EXPECT_EQ(c.pixelY, int(point->GetEnergyConnectionPixel().y));
    }
}
