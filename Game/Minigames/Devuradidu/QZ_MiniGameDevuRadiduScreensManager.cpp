/*
 * Runs an endless track by moving the world past a player whose position it only reads. Initialize
 * finds the collaborators and builds the pools, the tile ring and the background lists; Reset puts
 * them back at fixed positions and has to come later, because it walks those lists. Each
 * UpdateScreenManager call turns the elapsed time into one scroll distance, which feeds
 * background, tiles, obstacles and score alike. Pooled copies carry no in-use flag of their own:
 * an enabled renderer means the copy is on the track, a disabled one means it is free. After a
 * Reset no obstacles come until SetSpawnObstacles turns them on.
 */
#include "Game/Minigames/Devuradidu/QZ_MiniGameDevuRadiduScreensManager.h"

#include <cmath>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/QZ_GameWorld.h"
#include "Game/Minigames/Devuradidu/DevuradiduTexts.h"
#include "Game/Minigames/Devuradidu/QZ_DevuradiduActors.h"
#include "Game/Minigames/Devuradidu/QZ_MiniGameDevuradiduLogic.h"
#include "Game/Physics/QZ_PhysicsSolidMovable.h"
#include "ScriptAPI/Debug.h"
#include "ScriptAPI/GeometryTypes.h"
#include "ScriptAPI/Random.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/RotationTypes.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using ScriptRuntime::Ref;
using TrackManager = QZ_MiniGameDevuRadiduScreensManager;

namespace
{
// Where the pools wait before their first use.
const OrvexEngine::Vector3 kTrackPoolParking(-500.0f, -67.0f, -6.5f);
// Slot k of a sequence lies this much further right than slot 0.
constexpr float kTrackSlotSpacing = 100.0f;

// Builds one row of slots. Layout reads the row's own count, so lengths may differ, but a row
// needs to stay within 13 slots: slot 13 would start at x 500 + 1300 = 1800 and be back at 500
// just when the next sequence is due there.
Ref<TrackManager::Sequence> TrackSequence(std::initializer_list<o> slots)
{
    Ref<TrackManager::Sequence> sequence = ScriptRuntime::New<TrackManager::Sequence>();
    for (o slot : slots)
        sequence->Add(slot);
    return sequence;
}

Ref<TrackManager::SequenceTable> TrackTable(std::initializer_list<std::initializer_list<o>> sequences)
{
    Ref<TrackManager::SequenceTable> table = ScriptRuntime::New<TrackManager::SequenceTable>();
    for (const auto& slots : sequences)
        table->Add(TrackSequence(slots));
    return table;
}

template <class T>
TrackManager::PoolList<T> TrackList()
{
    return ScriptRuntime::New<ScriptRuntime::List<Ref<T>>>();
}

// The result is null for an object that has no renderer, so the helpers below test it before use.
Ref<OrvexEngine::Renderer> TrackRenderer(const Ref<OrvexEngine::GameObject>& go)
{
    return go->GetComponentInChildren<OrvexEngine::Renderer>();
}

// Doubles as the in-use test of the pools. Without a renderer the answer is false, so such a copy
// would count as free in FreeIndex and be passed over by the scrolling in UpdateObstacles.
bool TrackVisible(const Ref<OrvexEngine::GameObject>& go)
{
    Ref<OrvexEngine::Renderer> renderer = TrackRenderer(go);
    return renderer && renderer->get_enabled();
}

// For a pooled copy this is also what takes it from the pool or gives it back; its physics is
// switched separately by the callers.
void TrackShow(const Ref<OrvexEngine::GameObject>& go, bool on)
{
    if (Ref<OrvexEngine::Renderer> renderer = TrackRenderer(go))
        renderer->set_enabled(on);
}

// Both callers ask only after TrackVisible has returned true, so the 0 for a missing renderer is
// just a fallback.
float TrackWidth(const Ref<OrvexEngine::GameObject>& go)
{
    Ref<OrvexEngine::Renderer> renderer = TrackRenderer(go);
    return renderer ? renderer->get_bounds().get_size().x : 0.0f;
}

// A positive dx moves the object left, the direction in which the track scrolls.
void TrackMoveX(const Ref<OrvexEngine::Transform>& t, float dx)
{
    OrvexEngine::Vector3 p = t->get_position();
    p.x -= dx;
    t->set_position(p);
}
} // namespace

TrackManager::~QZ_MiniGameDevuRadiduScreensManager() = default;

void TrackManager::ScriptConstructor()
{
    // The three spawn points share x = 500 and differ in height. Slot k is added to that x, so the
    // last of eight slots starts at 500 + 7 * 100 = 1200.
    mPositionRespawnBoxBottom = OrvexEngine::Vector3(500.0f, -57.0f, -6.5f);
    mPositionRespawnBoxTop = OrvexEngine::Vector3(500.0f, 35.0f, -6.5f);
    mPositionRespawnSpikes = OrvexEngine::Vector3(500.0f, -67.0f, -6.5f);
    using enum o;
    // Rows run from left to right, in the order in which the player meets the slots.
    // GenerateCombination gives the rows of a table equal chances, so adding a row here makes the
    // others rarer.
    mCoinSequences = TrackTable({{SC, X, SC, X, SC, X, SC, X},
                                 {X, SC, CD, CD, SC, CD, CU, X},
                                 {CU, CD, CU, CD, CU, CD, CU, CD},
                                 {CU, CU, CD, CD, CU, CU, CD, CD},
                                 {CD, BU, CD, BU, CD, BU, CD, BU},
                                 {CD, BD, CD, X, X, S, CU, BD},
                                 {CU, X, CU, X, S, CD, X, S},
                                 {CU, X, CD, X, CU, CU, X, S}});
    mNormalSequences = TrackTable({{BD, X, BU, BU, X, BD, BU, X},
                                   {BU, X, BD, BD, X, BU, BD, X},
                                   {S, X, X, BU, X, S, BU, X},
                                   {S, X, X, BU, S, BD, X, BD},
                                   {X, BD, X, BU, BU, X, BD, BU},
                                   {X, BU, X, BD, BD, X, BU, BD},
                                   {BD, BD, BD, BD, BD, BD, BD, BD}});
    mHardSequences = TrackTable({{X, SB, BU, X, BD, X, BD, X},
                                 {SB, X, BU, X, BD, X, BU, X},
                                 {S, SB, X, BD, BD, X, BU, X},
                                 {X, SB, X, BD, BU, X, BD, X},
                                 {X, SB, X, S, BU, X, S, SB}});
    mProfesionalSequences = TrackTable({{S, BU, BU, S, X, SB, BD, BU},
                                        {S, BU, S, X, BD, SB, BU, S},
                                        {S, BU, BU, S, BU, SB, BU, SB},
                                        {S, BU, S, X, BD, SB, BU, SB},
                                        {BD, BD, S, BD, S, SB, X, S},
                                        {BD, SB, X, S, SB, BU, BU, S},
                                        {BU, BU, BU, S, SB, X, BD, SB},
                                        {BU, SB, BU, SB, BU, BU, BU, SB}});
    // An empty list rather than null, so that reading its count works before the first
    // GenerateCombination.
    mCurrentSequence = ScriptRuntime::New<Sequence>();
}

// ---- Initialize -------------------------------------------------------------------------------

void TrackManager::Initialize()
{
    QZ_Logic::Initialize();
    mPlayer = OrvexEngine::GameObject::Find(Game::Text(DevuradiduTexts::kPlayer));
    mGameLogic = Game::FindObject<QZ_MiniGameDevuradiduLogic>();
    mBoxesList = TrackList<OrvexEngine::GameObject>();
    mBoxesSolidMovable = TrackList<QZ_PhysicsSolidMovable>();
    mBoxesLogic = TrackList<QZ_LogicBoxDevuradidu>();
    mSpikesList = TrackList<OrvexEngine::GameObject>();
    mSpikesPhysics = TrackList<QZ_PhysicsTrigger>();
    mCoinsList = TrackList<OrvexEngine::GameObject>();
    mCoinsPhysics = TrackList<QZ_PhysicsTrigger>();
    mGameWorldManager = Game::FindObject<QZ_GameWorld>();
    // The later code uses these three without testing them, BuildPools being the first to call the
    // world manager, so a scene that lacks one stops here.
    if (!mPlayer || !mGameLogic || !mGameWorldManager)
        ScriptRuntime::RaiseNullReferenceException();
    BuildPools();
    BuildScreenRing();
    CollectTagged(DevuradiduTexts::kCloudTag, mNubes, mNubesInitialPosition);
    CollectTagged(DevuradiduTexts::kMountainTag, mMountains, mMountainsInitialPosition);
}

void TrackManager::BuildPools()
{
    const OrvexEngine::Quaternion identity = OrvexEngine::Quaternion::get_identity();
    // A scene without a prefab keeps that pool empty: its slots stay empty and the run goes on.
    const struct
    {
        const Ref<OrvexEngine::GameObject>& prefab;
        const char* what;
    } prefabs[] = {{mBox, "mBox"}, {mSpikes, "mSpikes"}, {mCoins, "mCoins"}};
    // Warned about before the pool loop, so a missing prefab gives one message and not one for
    // each copy.
    for (const auto& p : prefabs)
        if (!Game::Alive(p.prefab))
            OrvexEngine::Debug::LogWarning(Game::Text(std::string("Devuradidu: the track has no prefab ") + p.what +
                                                      "; that obstacle never appears"));
    // Each turn adds one copy to every list of its kind, so index i means the same copy in the
    // object list and in its physics and logic lists. FreeIndex and the spawn methods depend on
    // this; adding to or removing from one list alone would pair objects with the wrong bodies.
    for (int i = 0; i < kPoolSize; i++)
    {
        if (Game::Alive(mBox))
        {
            Ref<OrvexEngine::GameObject> box = mGameWorldManager->CreateGameObject(mBox, kTrackPoolParking, identity);
            // Hidden from the start, which marks the copy as free for SpawnBox.
            TrackShow(box, false);
            mBoxesList->Add(box);
            mBoxesSolidMovable->Add(box->GetComponentInChildren<QZ_PhysicsSolidMovable>());
            mBoxesLogic->Add(box->GetComponentInChildren<QZ_LogicBoxDevuradidu>());
        }
        if (Game::Alive(mSpikes))
        {
            Ref<OrvexEngine::GameObject> spikes =
                mGameWorldManager->CreateGameObject(mSpikes, kTrackPoolParking, identity);
            TrackShow(spikes, false);
            mSpikesList->Add(spikes);
            mSpikesPhysics->Add(spikes->GetComponentInChildren<QZ_PhysicsTrigger>());
        }
        if (Game::Alive(mCoins))
        {
            Ref<OrvexEngine::GameObject> coin =
                mGameWorldManager->CreateGameObject(mCoins, kTrackPoolParking, identity);
            TrackShow(coin, false);
            mCoinsList->Add(coin);
            mCoinsPhysics->Add(coin->GetComponentInChildren<QZ_PhysicsTrigger>());
        }
    }
}

void TrackManager::BuildScreenRing()
{
    // The lists are created before the early return below, so Reset and UpdateScreens find them
    // empty and their loops do nothing when no ring can be built.
    mScreensList = ScriptRuntime::New<ScriptRuntime::List<TScreenInfo>>();
    mScreensListInitialPosition = ScriptRuntime::New<ScriptRuntime::List<OrvexEngine::Vector3>>();
    mScreensListTerrainInitialPosition = ScriptRuntime::New<ScriptRuntime::List<OrvexEngine::Vector3>>();
    Ref<OrvexEngine::GameObject> screens = OrvexEngine::GameObject::Find(Game::Text(DevuradiduTexts::kScreens));
    Ref<OrvexEngine::GameObject> terrains = OrvexEngine::GameObject::Find(Game::Text(DevuradiduTexts::kTerrains));
    const int32_t count = screens ? screens->get_transform()->get_childCount() : 0;
    const int32_t strips = terrains ? terrains->get_transform()->get_childCount() : 0;
    // Tile k is paired with ground strip k by child order, so both parents need the same number of
    // children. Zero tiles take this way out too.
    if (count != strips || count == 0)
    {
        OrvexEngine::Debug::LogWarning(Game::Text(DevuradiduTexts::kUnequalScreens));
        // Never used as an index: UpdateScreens reads it only inside a loop over the tiles, and
        // here there are none.
        mLastIndex = -1;
        return;
    }
    for (int32_t k = 0; k < count; k++)
    {
        Ref<OrvexEngine::Transform> tile = screens->get_transform()->GetChild(k);
        Ref<OrvexEngine::Transform> strip = terrains->get_transform()->GetChild(k);
        const OrvexEngine::Vector3 t = tile->get_position();
        // The tile's placed x is kept as an offset on top of the regular spacing. With t.x = 0,
        // tile 0 goes to -20, tile 1 to 460 and tile 2 to 940.
        const float x = float(k) * mWidthTerrain - 20.0f + t.x;
        tile->set_position(OrvexEngine::Vector3(x, t.y, t.z));
        mScreensListInitialPosition->Add(tile->get_position());
        // The strip takes x and z from its tile and keeps its own height. UpdateScreens relies on
        // the shared x when it moves both from the tile's position.
        strip->set_position(OrvexEngine::Vector3(x, strip->get_position().y, t.z));
        mScreensListTerrainInitialPosition->Add(strip->get_position());
        mScreensList->Add(TScreenInfo(tile, strip));
    }
    // One height serves all strips from now on: UpdateScreens writes the last strip's y to each
    // strip that it scrolls.
    mAlturaTerrain = (*mScreensList)[count - 1].mTerrain->get_position().y;
    mLastIndex = count - 1;
}

void TrackManager::CollectTagged(const char* tag, PoolList<OrvexEngine::GameObject>& objects,
                                 Ref<ScriptRuntime::List<OrvexEngine::Vector3>>& positions)
{
    // Both lists exist before the lookup that can throw, so after a failure they are empty and the
    // loops in Reset and UpdateBackgroundObjects simply have nothing to do.
    objects = TrackList<OrvexEngine::GameObject>();
    positions = ScriptRuntime::New<ScriptRuntime::List<OrvexEngine::Vector3>>();
    ScriptRuntime::ArrayRef<Ref<OrvexEngine::GameObject>> found;
    try
    {
        found = OrvexEngine::GameObject::FindGameObjectsWithTag(Game::Text(tag));
    }
    catch (const ScriptRuntime::ScriptException&)
    {
        // A project without the tag has no such background: the track runs without it.
        OrvexEngine::Debug::LogWarning(Game::Text(std::string("Devuradidu: no background is tagged ") + tag));
        return;
    }
    for (size_t i = 0; i < found.Length(); i++)
    {
        // Object and starting position are added together, because Reset matches them by index.
        objects->Add(found[i]);
        positions->Add(found[i]->get_transform()->get_position());
    }
}

// ---- Reset ------------------------------------------------------------------------------------

void TrackManager::InitializeValues(float aVelocity, float aTimerChangeDifficulty, int32_t aCoinSequenceFrequency)
{
    // Reset leaves these three values alone, so they carry over from run to run. A coin frequency
    // of 0 turns the coin rounds off.
    mVelocity = aVelocity;
    mTimerChangeDifficulty = aTimerChangeDifficulty;
    CoinSequenceFrequency = aCoinSequenceFrequency;
}

void TrackManager::Reset()
{
    QZ_Logic::Reset();
    // Whoever restarts the run has to call SetSpawnObstacles again, since UpdateObstacles is
    // skipped while this is false.
    mSpawnObstacles = false;
    mTimer = 0.0f;
    mCurrentTimerRespawnMovingObject = 0.0f;
    // Seconds that must pass between two returns of hidden clouds or mountains.
    mTimerRespawnMovingObject = 3.0f;
    mCurrentDifficulty = TDifficulty::PIECE_OF_CAKE;
    mCurrentTimerDifficulty = 0.0f;
    mCurrentSequence = ScriptRuntime::New<Sequence>();
    // Starting from 0 leaves a full 1300 units of scrolling with obstacles on before the first
    // sequence is laid out.
    mDistanceSequencebegin = 0.0f;
    mDistanceNotScored = 0.0f;
    for (int32_t k = 0; k < int32_t(mScreensList->Count()); k++)
    {
        (*mScreensList)[k].mScreen->set_position((*mScreensListInitialPosition)[k]);
        (*mScreensList)[k].mTerrain->set_position((*mScreensListTerrainInitialPosition)[k]);
    }
    // The tiles are back in index order, so the highest index is the rightmost again. Without this
    // the next wrap would join a tile to the wrong neighbour.
    mLastIndex = int32_t(mScreensList->Count()) - 1;
    for (int32_t i = 0; i < mNubes->Count(); i++)
        (*mNubes)[i]->get_transform()->set_position((*mNubesInitialPosition)[i]);
    for (int32_t i = 0; i < mMountains->Count(); i++)
        (*mMountains)[i]->get_transform()->set_position((*mMountainsInitialPosition)[i]);

    const OrvexEngine::Quaternion identity = OrvexEngine::Quaternion::get_identity();
    // Spikes stand turned half round about the vertical axis; LayOutSequence passes the same
    // rotation when it spawns them.
    const OrvexEngine::Quaternion spikesTurn = OrvexEngine::Quaternion::Euler(0.0f, 180.0f, 0.0f);
    // Copies still on the track are taken back as well as the free ones, so the new run starts
    // with every box available.
    for (int32_t i = 0; i < mBoxesList->Count(); i++)
    {
        mGameWorldManager->RecycleGameObject((*mBoxesList)[i], mPositionRespawnBoxBottom, identity);
        (*mBoxesSolidMovable)[i]->MoveToPosition(mPositionRespawnBoxBottom);
        TrackShow((*mBoxesList)[i], false);
    }
    // Spikes and coins go through the same steps and differ only in their lists and rotation. Each
    // entry has to name an object list together with its own body list.
    const struct
    {
        const PoolList<OrvexEngine::GameObject>& objects;
        const PoolList<QZ_PhysicsTrigger>& bodies;
        OrvexEngine::Quaternion rotation;
    } triggers[] = {{mSpikesList, mSpikesPhysics, spikesTurn}, {mCoinsList, mCoinsPhysics, identity}};
    for (const auto& pool : triggers)
        for (int32_t i = 0; i < pool.objects->Count(); i++)
        {
            mGameWorldManager->RecycleGameObject((*pool.objects)[i], mPositionRespawnBoxBottom, pool.rotation);
            (*pool.bodies)[i]->Disable();
            (*pool.bodies)[i]->MoveToPosition(mPositionRespawnBoxBottom);
            TrackShow((*pool.objects)[i], false);
        }
    // GenerateCombination counts up before it chooses, so this leaves mRound at 1.
    mRound = 0;
    GenerateCombination();
}

// ---- Frame ------------------------------------------------------------------------------------

void TrackManager::UpdateScreenManager()
{
    const float dt = OrvexEngine::Time::get_deltaTime();
    mTimer += dt;
    mCurrentTimerRespawnMovingObject += dt;
    // The one distance for this frame. At 100 units per second and a frame of 0.016 s it is 1.6
    // units.
    const float d = dt * mVelocity;
    UpdateBackgroundObjects(d);
    UpdateScreens(d);
    // While obstacles are off, copies already on the track stand still as well, and neither the
    // sequence distance nor the difficulty timer advances.
    if (mSpawnObstacles)
        UpdateObstacles(d);
    // Whole units are paid as they add up, so slow frames still score.
    mDistanceNotScored += d;
    // The cast drops the fraction, which stays for later frames. With 1.6 units per frame the
    // first frame pays 1 and keeps 0.6, and the second has 2.2, pays 2 and keeps 0.2.
    const int32_t whole = int32_t(mDistanceNotScored);
    mDistanceNotScored -= float(whole);
    mGameLogic->SetPuntuationWithoutMultiplier(whole);
}

void TrackManager::UpdateBackgroundObjects(float aDesplazamiento)
{
    const OrvexEngine::Vector3 player = mPlayer->get_transform()->get_position();
    // Clouds and mountains share one return timer, and the clouds are tried first.
    for (const PoolList<OrvexEngine::GameObject>* list : {&mNubes, &mMountains})
        for (int32_t i = 0; i < (*list)->Count(); i++)
        {
            Ref<OrvexEngine::GameObject> go = (**list)[i];
            Ref<OrvexEngine::Transform> t = go->get_transform();
            OrvexEngine::Vector3 p = t->get_position();
            if (TrackVisible(go))
            {
                // Hidden once its x plus its full width lies left of the player. From then on the
                // object stays put until the timer brings it back.
                if (p.x + TrackWidth(go) < player.x)
                    TrackShow(go, false);
                else
                    TrackMoveX(t, p.z > player.z ? 0.5f * aDesplazamiento : 1.5f * aDesplazamiento);
            }
            else if (mCurrentTimerRespawnMovingObject > mTimerRespawnMovingObject)
            {
                // Only x changes, so the object returns at its own height and depth, and with the
                // depth it keeps its scroll speed: half the track's when its z is greater than the
                // player's, one and a half times otherwise.
                p.x = 700.0f;
                t->set_position(p);
                TrackShow(go, true);
                // Restarting the timer inside the loop lets at most one object return per
                // interval, even when several are hidden.
                mCurrentTimerRespawnMovingObject = 0.0f;
            }
        }
}

void TrackManager::UpdateScreens(float aDesplazamiento)
{
    const int32_t count = int32_t(mScreensList->Count());
    const float playerX = mPlayer->get_transform()->get_position().x;
    for (int32_t i = 0; i < count; i++)
    {
        // A copy of the pair, but its two references still lead to the real transforms, so the
        // moves below reach the scene.
        const TScreenInfo screen = (*mScreensList)[i];
        bool skipScroll = false;
        // The strip has passed the player by more than one tile width, so the pair goes to the
        // right end of the ring. With the player at x 0 this happens once the strip is left of
        // -480.
        if (screen.mTerrain->get_position().x + mWidthTerrain < playerX)
        {
            const TScreenInfo last = (*mScreensList)[mLastIndex];
            const OrvexEngine::Vector3 step(mWidthTerrain, 0.0f, 0.0f);
            screen.mScreen->set_position(last.mScreen->get_position() + step);
            screen.mTerrain->set_position(last.mTerrain->get_position() + step);
            const int32_t old = mLastIndex;
            // The ring order never changes, only its end moves on by one. With three tiles, tile 0
            // joins tile 2 and becomes the last, then tile 1 joins tile 0.
            mLastIndex = (old + 1) % count;
            // The tile it joined has scrolled this frame already.
            skipScroll = i > old;
        }
        // Tiles scroll in index order. If tile 1 joins tile 0, which has already moved, another
        // step would make them overlap by that distance. If tile 0 joins tile 2, which moves later
        // in this loop, it must scroll now to keep the spacing at 480.
        if (skipScroll)
            continue;
        const OrvexEngine::Vector3 p = screen.mScreen->get_position();
        // Both parts are set from the tile's position read above, so tile and strip can't drift
        // apart in x.
        screen.mScreen->set_position(OrvexEngine::Vector3(p.x - aDesplazamiento, p.y, p.z));
        screen.mTerrain->set_position(OrvexEngine::Vector3(p.x - aDesplazamiento, mAlturaTerrain, p.z));
    }
}

void TrackManager::UpdateObstacles(float aDesplazamiento)
{
    const float playerX = mPlayer->get_transform()->get_position().x;
    // Moves one copy, or frees it once it is four of its own widths behind the player; a copy 20
    // wide is freed at more than 80 units behind. The release step is passed in because boxes are
    // switched off through their logic, spikes and coins through their trigger body.
    auto scroll = [&](const Ref<OrvexEngine::GameObject>& go, QZ_PhysicsSolidMovable& body, auto release)
    {
        if (!TrackVisible(go))
            return;
        // The position is read from the object, but the move goes through the physics body.
        const OrvexEngine::Vector3 p = go->get_transform()->get_position();
        if (p.x + 4.0f * TrackWidth(go) < playerX)
        {
            TrackShow(go, false);
            release();
        }
        else
            body.MoveToPosition(OrvexEngine::Vector3(p.x - aDesplazamiento, p.y, p.z));
    };
    for (int32_t i = 0; i < mBoxesList->Count(); i++)
        scroll((*mBoxesList)[i], *(*mBoxesSolidMovable)[i], [&] { (*mBoxesLogic)[i]->DisablePhysics(); });
    for (int32_t i = 0; i < mSpikesList->Count(); i++)
        scroll((*mSpikesList)[i], *(*mSpikesPhysics)[i], [&] { (*mSpikesPhysics)[i]->Disable(); });
    for (int32_t i = 0; i < mCoinsList->Count(); i++)
        scroll((*mCoinsList)[i], *(*mCoinsPhysics)[i], [&] { (*mCoinsPhysics)[i]->Disable(); });

    // The difficulty timer runs only in these frames, so it measures time spent with obstacles on
    // and not the time since Reset.
    if (mDistanceSequencebegin < mDistanceGenerateSequence)
    {
        mDistanceSequencebegin += aDesplazamiento;
        mCurrentTimerDifficulty += OrvexEngine::Time::get_deltaTime();
        return;
    }
    // Runs after the scrolling above, so new obstacles keep their exact spawn positions until the
    // next frame.
    LayOutSequence();
}

void TrackManager::LayOutSequence()
{
    mDistanceSequencebegin = 0.0f;
    // Difficulty can rise only when a sequence is due, by one step at a time, and stops at
    // PROFESSIONAL. The timer restarts even there.
    if (mCurrentTimerDifficulty > mTimerChangeDifficulty)
    {
        mCurrentTimerDifficulty = 0.0f;
        if (mCurrentDifficulty != TDifficulty::PROFESSIONAL)
            mCurrentDifficulty = TDifficulty(int32_t(mCurrentDifficulty) + 1);
    }
    // The new difficulty is set before this call, so it already applies to the sequence being laid
    // out.
    GenerateCombination();
    const OrvexEngine::Quaternion identity = OrvexEngine::Quaternion::get_identity();
    const OrvexEngine::Quaternion spikesTurn = OrvexEngine::Quaternion::Euler(0.0f, 180.0f, 0.0f);
    for (int32_t k = 0; k < int32_t(mCurrentSequence->Count()); k++)
    {
        // Slot 0 appears at x 500 and slot 3 at 800.
        const OrvexEngine::Vector3 offset(kTrackSlotSpacing * float(k), 0.0f, 0.0f);
        const o slot = (*mCurrentSequence)[k];
        // The three tests are independent because one slot can need two objects. SB in slot 1 puts
        // a box at (600, 35) and spikes at (600, -67); SC does the same with a coin in place of
        // the box. X matches none of them and leaves a gap.
        if (slot == o::BD || slot == o::BU || slot == o::SB)
            SpawnBox((slot == o::BD ? mPositionRespawnBoxBottom : mPositionRespawnBoxTop) + offset);
        if (slot == o::S || slot == o::SB || slot == o::SC)
            SpawnTrigger(mSpikesList, mSpikesPhysics, mPositionRespawnSpikes + offset, spikesTurn);
        if (slot == o::CD || slot == o::CU || slot == o::SC)
            SpawnTrigger(mCoinsList, mCoinsPhysics,
                         (slot == o::CD ? mPositionRespawnBoxBottom : mPositionRespawnBoxTop) + offset, identity);
    }
}

// Searches from the front each time, so the lowest free index is reused first.
int32_t TrackManager::FreeIndex(const PoolList<OrvexEngine::GameObject>& pool) const
{
    for (int32_t i = 0; i < int32_t(pool->Count()); i++)
        if (!TrackVisible((*pool)[i]))
            return i;
    return -1;
}

void TrackManager::SpawnBox(OrvexEngine::Vector3 at)
{
    const int32_t i = FreeIndex(mBoxesList);
    // With all copies in use the slot simply stays empty; nothing is taken from the track to fill
    // it.
    if (i < 0)
        return;
    mGameWorldManager->RecycleGameObject((*mBoxesList)[i], at, OrvexEngine::Quaternion::get_identity());
    (*mBoxesSolidMovable)[i]->MoveToPosition(at);
    (*mBoxesLogic)[i]->EnablePhysics();
    // This marks the copy as taken. If it were left hidden, the next search would return the same
    // index and move this box to another slot.
    TrackShow((*mBoxesList)[i], true);
}

void TrackManager::SpawnTrigger(const PoolList<OrvexEngine::GameObject>& pool,
                                const PoolList<QZ_PhysicsTrigger>& bodies, OrvexEngine::Vector3 at,
                                OrvexEngine::Quaternion rotation)
{
    // The index found in the object list is used for the body list too, so the two arguments must
    // belong to the same kind of obstacle.
    const int32_t i = FreeIndex(pool);
    if (i < 0)
        return;
    mGameWorldManager->RecycleGameObject((*pool)[i], at, rotation);
    (*bodies)[i]->Enable();
    (*bodies)[i]->MoveToPosition(at);
    TrackShow((*pool)[i], true);
}

// ---- Choosing sequences -----------------------------------------------------------------------

int32_t TrackManager::GetRandomNumber(int32_t range)
{
    // The cast rounds down: with a range of 8, a value of 0.5 gives 4. A value of exactly 1.0
    // would give 8, one past the end, and is brought back to 7. A range of 0 would yield -1, so
    // the tables need at least one row.
    const int32_t n = int32_t(float(range) * OrvexEngine::Random::get_value());
    return n == range ? range - 1 : n;
}

void TrackManager::GenerateCombination()
{
    // Reset has already used round 1, and LayOutSequence chooses afresh before placing anything,
    // so the first sequence on the track is round 2. With a coin frequency of 5, the fourth
    // sequence laid out is the first coin one, and then each fifth after it.
    mRound++;
    Ref<SequenceTable> table;
    // The zero test comes first because a remainder by 0 is undefined.
    if (CoinSequenceFrequency != 0 && mRound % CoinSequenceFrequency == 0)
        table = mCoinSequences;
    else
    {
        const float r = OrvexEngine::Random::get_value();
        switch (mCurrentDifficulty)
        {
        case TDifficulty::PIECE_OF_CAKE:
            table = mNormalSequences;
            break;
        case TDifficulty::NORMAL:
            // From here on, one draw decides between two tables. At NORMAL, r = 0.5 picks a normal
            // row and r = 0.9 a hard one.
            table = r < 0.8f ? mNormalSequences : mHardSequences;
            break;
        case TDifficulty::HARDCORE:
            table = r < 0.8f ? mHardSequences : mProfesionalSequences;
            break;
        case TDifficulty::PROFESSIONAL:
            // The hardest level still mixes in hard rows: about one draw in three, such as r =
            // 0.7, takes one.
            table = r < 0.66f ? mProfesionalSequences : mHardSequences;
            break;
        }
    }
    // The second draw chooses the row within the table, independently of the draw that chose the
    // table.
    mCurrentSequence = (*table)[GetRandomNumber(table->Count())];
}

ORVEX_SCRIPT_CLASS(TScreenInfo, GameRegistration::kModule, "", "TScreenInfo")
{
    using namespace GameRegistration;
    c.Field("mScreen", &TScreenInfo::mScreen, kRuntime);
    c.Field("mTerrain", &TScreenInfo::mTerrain, kRuntime);
}

ORVEX_SCRIPT_CLASS(QZ_MiniGameDevuRadiduScreensManager, GameRegistration::kModule, "",
                   "QZ_MiniGameDevuRadiduScreensManager")
{
    using namespace GameRegistration;
    using T = QZ_MiniGameDevuRadiduScreensManager;
    c.Constructor(&T::ScriptConstructor);
    c.Field("mGameWorldManager", &T::mGameWorldManager, kRuntime);
    c.Field("mGameLogic", &T::mGameLogic, kRuntime);
    c.Field("mVelocity", &T::mVelocity, kRuntime);
    c.Field("mTimer", &T::mTimer, kRuntime);
    c.Field("mPlayer", &T::mPlayer, kRuntime);
    c.Field("mAlturaTerrain", &T::mAlturaTerrain, kRuntime);
    c.Field("mLastIndex", &T::mLastIndex, kRuntime);
    c.Field("mCurrentTimerRespawnMovingObject", &T::mCurrentTimerRespawnMovingObject, kRuntime);
    c.Field("mTimerRespawnMovingObject", &T::mTimerRespawnMovingObject, kRuntime);
    c.Field("CoinSequenceFrequency", &T::CoinSequenceFrequency, kRuntime);
    c.Field("mCurrentDifficulty", &T::mCurrentDifficulty, kRuntime);
    c.Field("mCurrentTimerDifficulty", &T::mCurrentTimerDifficulty, kRuntime);
    c.Field("mTimerChangeDifficulty", &T::mTimerChangeDifficulty, kRuntime);
    // The three prefabs are registered as level data, unlike the other fields here, which are
    // runtime state filled by the code above.
    c.Field("mBox", &T::mBox, kLevelData);
    c.Field("mSpikes", &T::mSpikes, kLevelData);
    c.Field("mCoins", &T::mCoins, kLevelData);
    c.Field("mBoxesList", &T::mBoxesList, kRuntime);
    c.Field("mBoxesSolidMovable", &T::mBoxesSolidMovable, kRuntime);
    c.Field("mBoxesLogic", &T::mBoxesLogic, kRuntime);
    c.Field("mSpikesList", &T::mSpikesList, kRuntime);
    c.Field("mSpikesPhysics", &T::mSpikesPhysics, kRuntime);
    c.Field("mCoinsList", &T::mCoinsList, kRuntime);
    c.Field("mCoinsPhysics", &T::mCoinsPhysics, kRuntime);
    c.Field("mPositionRespawnBoxBottom", &T::mPositionRespawnBoxBottom, kRuntime);
    c.Field("mPositionRespawnBoxTop", &T::mPositionRespawnBoxTop, kRuntime);
    c.Field("mPositionRespawnSpikes", &T::mPositionRespawnSpikes, kRuntime);
    c.Field("mSpawnObstacles", &T::mSpawnObstacles, kRuntime);
    c.Field("mRound", &T::mRound, kRuntime);
    c.Field("mScreensList", &T::mScreensList, kRuntime);
    c.Field("mScreensListInitialPosition", &T::mScreensListInitialPosition, kRuntime);
    c.Field("mScreensListTerrainInitialPosition", &T::mScreensListTerrainInitialPosition, kRuntime);
    c.Field("mNubes", &T::mNubes, kRuntime);
    c.Field("mNubesInitialPosition", &T::mNubesInitialPosition, kRuntime);
    c.Field("mMountains", &T::mMountains, kRuntime);
    c.Field("mMountainsInitialPosition", &T::mMountainsInitialPosition, kRuntime);
    c.Field("mCoinSequences", &T::mCoinSequences, kRuntime);
    c.Field("mNormalSequences", &T::mNormalSequences, kRuntime);
    c.Field("mHardSequences", &T::mHardSequences, kRuntime);
    c.Field("mProfesionalSequences", &T::mProfesionalSequences, kRuntime);
    c.Field("mCurrentSequence", &T::mCurrentSequence, kRuntime);
    c.Field("mDistanceSequencebegin", &T::mDistanceSequencebegin, kRuntime);
    c.Field("mDistanceNotScored", &T::mDistanceNotScored, kRuntime);
    // Only these four methods are registered by name; the single update steps and the pool helpers
    // are not.
    c.Method<&T::InitializeValues>("InitializeValues");
    c.Method<&T::SetSpawnObstacles>("SetSpawnObstacles");
    c.Method<&T::UpdateScreenManager>("UpdateScreenManager");
    c.Method<&T::GenerateCombination>("GenerateCombination");
}
