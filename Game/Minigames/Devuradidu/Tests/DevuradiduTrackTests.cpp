// The Devuradidu track over a built level: which table each round draws
// from, the screen ring staying 480 apart while it scrolls, the pools
// running out, the distance score and a level missing its parts.

#include <gtest/gtest.h>

#include <algorithm>

#include "Game/Base/GameLookup.h"
#include "Game/Base/QZ_GraphicsSprite.h"
#include "Game/Minigames/Devuradidu/DevuradiduTexts.h"
#include "Game/Minigames/Devuradidu/QZ_DevuradiduActors.h"
#include "Game/Minigames/Devuradidu/QZ_MiniGameDevuRadiduScreensManager.h"
#include "Game/Minigames/Devuradidu/QZ_MiniGameDevuradiduLogic.h"
#include "Game/Minigames/Tests/MinigameScene.h"
#include "Game/Physics/QZ_PhysicsSolidMovable.h"
#include "Game/Physics/Tests/PhysicsTestWorld.h"
#include "Game/Tests/LevelFlowTestSupport.h"
#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/TagManager.h"
#include "ScriptAPI/Random.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Transform.h"

using MinigameTesting::MinigameScene;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;
using Track = QZ_MiniGameDevuRadiduScreensManager;

namespace DevuradiduTrackTestsDetail
{
// Varies what TrackLevel puts into the scene; unequal tiles and strips, or no prefabs, stand for
// an incomplete level.
struct TrackParts
{
    int tiles = 3;
    int strips = 3;
    bool prefabs = true;
};

// A track level: the player at x 0, the screen tiles and strips, clouds, and
// one prefab per obstacle kind (a body, a renderer and a sprite on one object).
struct TrackLevel
{
    explicit TrackLevel(const TrackParts& parts = {}, float velocity = 300.0f, int coinFrequency = 3)
    {
        OrvexEngine::SetRandomState(OrvexEngine::MakeRandomStateFromSeed(1234));
        TagManager::RegisterTag(kFirstUserTag + 20, DevuradiduTexts::kCloudTag);
        TagManager::RegisterTag(kFirstUserTag + 21, DevuradiduTexts::kMountainTag);
        scene.world.Make(DevuradiduTexts::kPlayer);
        Ref<OrvexEngine::GameObject> screens = scene.world.Make(DevuradiduTexts::kScreens);
        Ref<OrvexEngine::GameObject> terrains = scene.world.Make(DevuradiduTexts::kTerrains);
        // Tiles start on top of each other at x 0, so the spacing the ring test measures comes
        // from the track itself.
        for (int i = 0; i < parts.tiles; i++)
            scene.world.Make("tile", screens)->get_transform()->set_position(Vector3(0.0f, 0.0f, 3.0f));
        for (int i = 0; i < parts.strips; i++)
            scene.world.Make("strip", terrains)->get_transform()->set_position(Vector3(0.0f, -90.0f, 0.0f));
        Ref<OrvexEngine::GameObject> cloud = scene.world.Make("cloud");
        static_cast<::GameObject*>(cloud->GetNativeObject())->SetTag(uint16_t(kFirstUserTag + 20));
        logic = scene.AddLogic<QZ_MiniGameDevuradiduLogic>(100, 200, 300);
        track = scene.world.MakeWith<Track>("track");
        if (parts.prefabs)
        {
            track->mBox = Prefab<QZ_PhysicsSolidMovable, QZ_LogicBoxDevuradidu>("box");
            track->mSpikes = Prefab<QZ_PhysicsTrigger, QZ_LogicSpikesDevuradidu>("spikes");
            track->mCoins = Prefab<QZ_PhysicsTrigger, QZ_LogicCoinDevuradidu>("coin");
        }
        scene.world.hud->InitializeLevel();
        // The base versions are called by qualified name, passing over the minigame's own
        // overrides: those would demand a player logic and tutorial prompts that this scene lacks,
        // and would start a coroutine.
        logic->QZ_MiniGameController::Initialize();
        logic->QZ_MiniGameController::Reset();
        track->Initialize();
        // Gives the track by hand the level values that the minigame's own Reset would have
        // copied, before the track's Reset.
        track->InitializeValues(velocity, 1000.0f, coinFrequency);
        track->Reset();
    }
    template <class Body, class Logic>
    Ref<OrvexEngine::GameObject> Prefab(const std::string& name)
    {
        Ref<OrvexEngine::GameObject> go = scene.world.Make(name);
        // The templates share one spot. Frame below calls Move on the pooled bodies and does not
        // run the physics manager, so the overlap has no effect.
        PhysicsTesting::PrepareBody(*go->AddComponent<Body>(), Vector3(-900.0f, 0.0f, 0.0f), 10.0f, 10.0f);
        LevelFlowTesting::GiveRenderer(go);
        scene.world.Add<QZ_GraphicsSprite>(go);
        go->AddComponent<Logic>();
        return go;
    }
    // One frame: the track's step, then the bodies moved as the physics moves them.
    void Frame()
    {
        scene.clock.Frame(MinigameScene::kFrameTime);
        // The track steps first, so what it lays out in this frame is also moved in this frame.
        track->UpdateScreenManager();
        for (const auto* list : {&track->mBoxesSolidMovable})
            for (int32_t i = 0; i < (*list)->Count(); i++)
                (**list)[i]->Move();
        // Spikes and coins share a list type and fit in one loop; the boxes have another type and
        // need their own.
        for (const auto* list : {&track->mSpikesPhysics, &track->mCoinsPhysics})
            for (int32_t i = 0; i < (*list)->Count(); i++)
                (**list)[i]->Move();
    }
    int Visible(const Track::PoolList<OrvexEngine::GameObject>& pool) const
    {
        int n = 0;
        // A pooled obstacle counts as in play while its renderer is enabled, which adds 1; a
        // hidden one stays in the list and adds 0.
        for (int32_t i = 0; i < pool->Count(); i++)
            n += (*pool)[i]->GetComponent<OrvexEngine::Renderer>()->get_enabled();
        return n;
    }
    bool FromTable(const Ref<Track::SequenceTable>& table) const
    {
        // Compares object identity, so a sequence with equal contents from another table does not
        // match.
        for (int32_t i = 0; i < table->Count(); i++)
            if ((*table)[i].Get() == track->mCurrentSequence.Get())
                return true;
        return false;
    }

    MinigameScene scene;
    Ref<QZ_MiniGameDevuradiduLogic> logic;
    Ref<Track> track;
};
} // namespace DevuradiduTrackTestsDetail

using namespace DevuradiduTrackTestsDetail;

TEST(DevuradiduTrack, EveryThirdRoundIsACoinSequenceAtAnyDifficulty)
{
    TrackLevel level;
    for (TDifficulty difficulty :
         {TDifficulty::PIECE_OF_CAKE, TDifficulty::NORMAL, TDifficulty::HARDCORE, TDifficulty::PROFESSIONAL})
    {
        level.track->Reset();
        ASSERT_EQ(level.track->mRound, 1) << "Reset's choice is round 1";
        level.track->mCurrentDifficulty = difficulty;
        // Reset has already chosen round 1, so eight calls make rounds 2 to 9, and coins are due
        // on 3, 6 and 9.
        for (int round = 2; round <= 9; round++)
        {
            level.track->GenerateCombination();
            EXPECT_EQ(level.FromTable(level.track->mCoinSequences), round % 3 == 0)
                << "round " << round << " at difficulty " << int(difficulty);
        }
    }
    // Zero turns coin sequences off, the case in which a plain remainder by the frequency would
    // divide by zero.
    level.track->CoinSequenceFrequency = 0;
    for (int round = 0; round < 12; round++)
    {
        level.track->GenerateCombination();
        EXPECT_FALSE(level.FromTable(level.track->mCoinSequences)) << "a frequency of 0 chose coins";
    }
}

TEST(DevuradiduTrack, TheScreenTilesStay480ApartAsTheyScroll)
{
    // At 1000 units a second, 200 frames of 1/30 second scroll about 6667 units, over three turns
    // of a ring 4 x 480 = 1920 long, so tiles do wrap around.
    TrackLevel level({4, 4, true}, 1000.0f);
    ASSERT_EQ(level.track->mScreensList->Count(), 4);
    for (int frame = 0; frame < 200; frame++)
    {
        level.Frame();
        std::vector<float> xs;
        for (int32_t i = 0; i < 4; i++)
        {
            const TScreenInfo screen = (*level.track->mScreensList)[i];
            const Vector3 tile = screen.mScreen->get_position();
            const Vector3 strip = screen.mTerrain->get_position();
            ASSERT_EQ(strip.x, tile.x) << "frame " << frame << ": a strip left its tile";
            ASSERT_EQ(strip.y, -90.0f);
            xs.push_back(tile.x);
        }
        // After a tile wraps, list order is no longer left-to-right order, so the x values are
        // sorted before the gaps are measured.
        std::sort(xs.begin(), xs.end());
        for (size_t i = 1; i < xs.size(); i++)
            ASSERT_NEAR(xs[i] - xs[i - 1], 480.0f, 0.01f) << "frame " << frame;
        // The rightmost tile is given 480 more units of reach and must still cover the player at x
        // 0.
        ASSERT_GE(xs.back() + 480.0f, 0.0f) << "the ring fell behind the player";
    }
}

TEST(DevuradiduTrack, TwoLongBoxSequencesExhaustTheBoxPool)
{
    TrackLevel level;
    // Every draw is the sequence of eight boxes at the bottom.
    Ref<Track::SequenceTable> eight = ScriptRuntime::New<Track::SequenceTable>();
    // As the sole entry it is drawn whatever the random numbers are, and the coin frequency of 0
    // below keeps the coin table out.
    eight->Add((*level.track->mNormalSequences)[6]);
    level.track->mNormalSequences = eight;
    level.track->CoinSequenceFrequency = 0;
    level.track->SetSpawnObstacles(true);
    level.track->mVelocity = 0.0f; // nothing leaves the view
    // The first sequence takes eight boxes from a pool of 15; the second finds seven left and
    // shows those, and the third finds none.
    const int expected[] = {8, 15, 15};
    for (int sequence = 0; sequence < 3; sequence++)
    {
        // With the speed at 0 the distance does not grow, so it is set to the threshold by hand to
        // make the next frame lay out a sequence.
        level.track->mDistanceSequencebegin = Track::mDistanceGenerateSequence;
        level.Frame();
        EXPECT_EQ(level.Visible(level.track->mBoxesList), expected[sequence]) << "after sequence " << sequence + 1;
    }
    EXPECT_EQ(level.Visible(level.track->mSpikesList), 0);
    const Vector3 first = (*level.track->mBoxesList)[0]->get_transform()->get_position();
    const Vector3 eighth = (*level.track->mBoxesList)[7]->get_transform()->get_position();
    EXPECT_EQ(first, Vector3(500.0f, -57.0f, -6.5f));
    // Slot 7 gives 500 + 7 x 100 = 1200.
    EXPECT_EQ(eighth, Vector3(1200.0f, -57.0f, -6.5f)) << "slot k lies 100 x k to the right";
}

TEST(DevuradiduTrack, ObstaclesScrollAndLeaveBehindThePlayer)
{
    TrackLevel level({3, 3, true}, 600.0f);
    level.track->SetSpawnObstacles(true);
    int most = 0;
    for (int frame = 0; frame < 300; frame++)
    {
        level.Frame();
        // Recorded so that the test cannot pass on an empty track, where the position check below
        // has nothing to look at.
        most = std::max(most, level.Visible(level.track->mBoxesList) + level.Visible(level.track->mSpikesList) +
                                  level.Visible(level.track->mCoinsList));
        for (const auto* pool : {&level.track->mBoxesList, &level.track->mSpikesList, &level.track->mCoinsList})
            for (int32_t i = 0; i < (*pool)->Count(); i++)
                if ((**pool)[i]->GetComponent<OrvexEngine::Renderer>()->get_enabled())
                {
                    ASSERT_GE((**pool)[i]->get_transform()->get_position().x, -600.0f)
                        << "a visible obstacle is far behind the player";
                }
    }
    EXPECT_GT(most, 0) << "no sequence was laid out";
    EXPECT_GT(level.track->mRound, 3);
}

TEST(DevuradiduTrack, TheDistanceScoresItsWholeUnitsAtAnyFrameRate)
{
    // 15 units a second is half a unit per frame: cut per frame it would score nothing.
    TrackLevel level({3, 3, true}, 15.0f);
    // 30 frames of 0.5 add up to 15 only if the fraction left over is carried to the next frame.
    for (int frame = 0; frame < 30; frame++)
        level.Frame();
    EXPECT_EQ(level.logic->mPuntuation, 15);
}

TEST(DevuradiduTrack, ALevelMissingItsPartsStillRuns)
{
    // One strip short and no templates, so neither the ring nor the pools can be built.
    TrackLevel level({3, 2, false});
    EXPECT_EQ(level.track->mScreensList->Count(), 0) << "unequal tiles and strips built a ring";
    EXPECT_EQ(level.track->mBoxesList->Count(), 0);
    level.track->SetSpawnObstacles(true);
    for (int frame = 0; frame < 200; frame++)
        level.Frame();
    // Round 1 was chosen by Reset, so a higher number shows that sequences were still drawn with
    // empty pools.
    EXPECT_GT(level.track->mRound, 1) << "sequences stopped without pools";
}
