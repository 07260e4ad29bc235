// The physics manager's bodies: the three body lists, ids and the collision
// table, the physics frame that moves bodies, collides them with the terrain
// and with one another and puts far bodies to sleep, and the body-to-body
// pass. Handlers enable and disable bodies while a pass runs, so every list
// is walked by index with its count read at each step.

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameTrace.h"
#include "Game/Base/QZ_GameWorld.h"
#include "Game/Base/QZ_MenuFlow.h"
#include "Game/Base/QZ_Profiler.h"
#include "Game/Base/QZ_ScreenMap.h"
#include "Game/Physics/QZ_PhysicsManager.h"
#include "Game/Physics/QZ_PhysicsMovable.h"
#include "Game/Terrain/QZ_Terrain.h"
#include "ScriptAPI/Time.h"

using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

namespace PhysicsFrameDetail
{
using BodyList = ScriptRuntime::List<Ref<QZ_Physics>>;

// Compares addresses only, so the bodies themselves are never read. The first match wins, and -1
// means the body is not in the list.
int32_t IndexOf(const BodyList& list, const QZ_Physics* p)
{
    for (int32_t i = 0; i < list._size; i++)
        if (list._items[size_t(i)].Get() == p)
            return i;
    return -1;
}

bool Contains(const BodyList& list, const QZ_Physics* p)
{
    return IndexOf(list, p) >= 0;
}

// Takes out the first match only and does nothing when the body is absent, so callers may try
// every list without asking first.
void Remove(BodyList& list, const QZ_Physics* p)
{
    const int32_t i = IndexOf(list, p);
    if (i >= 0)
        list.RemoveAt(i);
}

// The key is ordered: bodies 3 and 7 give 30007, bodies 7 and 3 give 70003. Both orders therefore
// have to be written to the table. Keys stay distinct while the second id lies between 0 and 9999.
int32_t PairKey(int32_t a, int32_t b)
{
    return a * 10000 + b;
}

// Bodies between a step's start and end: neither on a read terrain nor on none.
bool OnUnreadTerrain(QZ_Physics& p)
{
    return !p.IsOnReadedTerrain() && !p.IsNotOnTerrain();
}

bool WorldBoxesOverlap(QZ_Physics& a, QZ_Physics& b)
{
    // The quad's bounds are relative to its body, so both positions go in with them.
    return a.quad.Overlaps(b.quad, 0.0f, 0.0f, a.GetPosition(), b.GetPosition());
}

// A step of the frame timed under one name, with what its last start found.
struct FrameSectionSite
{
    std::string_view name;
    QZ_Profiler::SectionHandle last;
};

// A profiler section around one step of the frame, when asked for.
class FrameSection
{
public:
    // With debuggingPhysics off or no live profiler the pointer stays null, and both the start and
    // the end of the section do nothing.
    FrameSection(QZ_PhysicsManager& manager, FrameSectionSite& site)
        : m_Profiler(manager.debuggingPhysics && Game::Alive(manager.profiler) ? manager.profiler.Get() : nullptr),
          m_Site(site)
    {
        // The handle from the site's last start is passed in and replaced by the new one. The
        // section also keeps its own copy, so its end uses the handle it began with even if the
        // site is started again meanwhile.
        if (m_Profiler)
            m_Begun = m_Site.last = m_Profiler->BeginSectionUtf8(m_Site.name, m_Site.last);
    }
    ~FrameSection()
    {
        if (m_Profiler)
            m_Profiler->EndSectionUtf8(m_Site.name, m_Begun);
    }
    // A copy would end the same section a second time when destroyed.
    FrameSection(const FrameSection&) = delete;
    FrameSection& operator=(const FrameSection&) = delete;

private:
    QZ_Profiler* m_Profiler;
    // Held by reference, so the site must outlive the section. UpdatePhysics uses static sites,
    // which also carry the handle from one frame to the next.
    FrameSectionSite& m_Site;
    QZ_Profiler::SectionHandle m_Begun;
};
} // namespace PhysicsFrameDetail

using namespace PhysicsFrameDetail;

// ---- Bodies and ids ------------------------------------------------------------------------------

void QZ_PhysicsManager::AddPhysicsObject(Ref<QZ_Physics> p)
{
    // Recorded ahead of the null test, so a call without a body still leaves a trace, as "none".
    GameTrace::Record("physics.AddPhysicsObject ", Game::Alive(p) ? Game::Utf8(p->get_name()) : std::string("none"));
    if (!p || Contains(*enabledPhysicsObjects, p.Get()) || Contains(*sleepingPhysicsObjects, p.Get()))
        return;
    // Neither an id nor collision pairs are made here; those come from
    // SetIDAndPrecalculateCollisions.
    enabledPhysicsObjects->Add(p);
}

void QZ_PhysicsManager::EnablePhysicsObject(Ref<QZ_Physics> p)
{
    // Done before the early return below, so a body that AddPhysicsObject already listed still
    // gets its id and its pairs.
    if (p->id == -1)
        SetIDAndPrecalculateCollisions(p);
    // A sleeping body counts as enabled and stays asleep; UpdateSleepingObjects decides when it
    // returns to the frame.
    if (Contains(*enabledPhysicsObjects, p.Get()) || Contains(*sleepingPhysicsObjects, p.Get()))
        return;
    Remove(*disabledPhysicsObjects, p.Get());
    enabledPhysicsObjects->Add(p);
}

// Leaves the id and the collision pairs alone, so enabling the body again needs no new
// calculation.
void QZ_PhysicsManager::DisablePhysicsObject(Ref<QZ_Physics> p)
{
    if (Contains(*disabledPhysicsObjects, p.Get()))
        return;
    disabledPhysicsObjects->Add(p);
    Remove(*enabledPhysicsObjects, p.Get());
    Remove(*sleepingPhysicsObjects, p.Get());
}

bool QZ_PhysicsManager::IsSleeping(const Ref<QZ_Physics>& p)
{
    // A body switched off is not reported as sleeping, even while the sleeping list still holds
    // it.
    return p->my_enabled && Contains(*sleepingPhysicsObjects, p.Get());
}

void QZ_PhysicsManager::RemovePhysicsObjectFromManager(Ref<QZ_Physics> physicsToRemove)
{
    // May be called before the lists exist; the enabled list is tested on behalf of all three.
    if (!enabledPhysicsObjects)
        return;
    Remove(*enabledPhysicsObjects, physicsToRemove.Get());
    Remove(*disabledPhysicsObjects, physicsToRemove.Get());
    Remove(*sleepingPhysicsObjects, physicsToRemove.Get());
}

// Empties the lists but keeps the list objects, the ids and the collision table.
// InitializeLevelBodies is what clears the table.
void QZ_PhysicsManager::EndLevel()
{
    enabledPhysicsObjects->Clear();
    disabledPhysicsObjects->Clear();
    sleepingPhysicsObjects->Clear();
}

int32_t QZ_PhysicsManager::GetNextID()
{
    // Ids below minReservedID are given once per game run; the rest wrap.
    currentID++;
    // maxKey itself is not handed out: the step that would reach it returns minReservedID instead.
    // Ids from there up can come round again, and SetIDAndPrecalculateCollisions then overwrites
    // the pairs it computes for the new holder.
    if (currentID >= maxKey)
        currentID = minReservedID;
    return currentID;
}

bool QZ_PhysicsManager::CanCollisionPrecalculate(const Ref<QZ_Physics>& obj1, const Ref<QZ_Physics>& obj2)
{
    // The ignore flag counts only between two bodies that are not triggers, so a trigger can still
    // notice a body that ignores other objects.
    auto ignores = [](QZ_Physics& a, QZ_Physics& b)
    { return a.ignoreObjectCollisions && !a.IsTrigger() && !b.IsTrigger(); };
    // One-sided: looks for b's layer in a's list. The caller asks in both directions, so one body
    // naming the other's layer is enough to rule the pair out.
    auto excludes = [](QZ_Physics& a, QZ_Physics& b)
    {
        for (int32_t i = 0; i < a.doNotCollisionWith->Count(); i++)
            if ((*a.doNotCollisionWith)[i] == b.collisionLayer)
                return true;
        return false;
    };
    QZ_Physics& a = *obj1;
    QZ_Physics& b = *obj2;
    // A body never collides with itself, so asking about the same instance twice gives false.
    if (ignores(a, b) || excludes(a, b) || a.GetInstanceID() == b.GetInstanceID())
        return false;
    return !ignores(b, a) && !excludes(b, a);
}

// An id already given is kept, so a second call only refreshes the pairs. Each call walks all
// three lists, because a sleeping or disabled body may come back later and needs its pair ready.
void QZ_PhysicsManager::SetIDAndPrecalculateCollisions(Ref<QZ_Physics> p)
{
    if (p->id == -1)
        p->id = GetNextID();
    // Always stores false, as both arguments are the same instance. Walks over the enabled list
    // that run into the body itself rely on this.
    m_CanCollision[PairKey(p->id, p->id)] = CanCollisionPrecalculate(p, p);
    for (BodyList* list : {enabledPhysicsObjects.Get(), disabledPhysicsObjects.Get(), sleepingPhysicsObjects.Get()})
        for (int32_t i = 0; i < list->Count(); i++)
        {
            const Ref<QZ_Physics> e = (*list)[i];
            if (!Game::Alive(e))
                continue;
            const bool v = CanCollisionPrecalculate(p, e) && CanCollisionPrecalculate(e, p);
            // The same keys as PairKey builds, one for each order, so CanCollide may be asked from
            // either side.
            m_CanCollision[e->id + p->id * 10000] = v;
            m_CanCollision[p->id + e->id * 10000] = v;
        }
}

bool QZ_PhysicsManager::CanCollide(const QZ_Physics& a, const QZ_Physics& b) const
{
    // A pair that was never computed counts as not colliding. Using find keeps the lookup from
    // adding entries to the table.
    const auto found = m_CanCollision.find(PairKey(a.id, b.id));
    return found != m_CanCollision.end() && found->second;
}

// Gives a newly enabled body its contacts at once instead of waiting for the pass. Only Left and
// Right are used, whatever the heights of the two bodies.
void QZ_PhysicsManager::CheckCollisionsForNewEnabledObject(Ref<QZ_Physics> p)
{
    for (int32_t i = 0; i < enabledPhysicsObjects->Count(); i++)
    {
        const Ref<QZ_Physics> b = (*enabledPhysicsObjects)[i];
        // Also skips p itself when it is already in the enabled list, since its own pair is stored
        // as false.
        if (!Game::Alive(b) || !b->my_enabled || !CanCollide(*p, *b) || p->IsTrigger() || b->IsTrigger())
            continue;
        if (!WorldBoxesOverlap(*p, *b))
            continue;
        // The side follows the centres.
        if (p->GetCenterPosition().x <= b->GetCenterPosition().x)
        {
            // With p's centre at x 3 and b's at x 5, b gets p on its left and p gets b on its
            // right. Equal centres are treated the same way.
            b->AddCollisionWithObject(Direction::Left, p);
            p->AddCollisionWithObject(Direction::Right, b);
        }
        else
        {
            b->AddCollisionWithObject(Direction::Right, p);
            p->AddCollisionWithObject(Direction::Left, b);
        }
    }
    // Keeps these contacts through the next ResetAllCollisionsWithObjects and makes the body pass
    // leave p's contact pairs alone. The pass clears the flag at the end of p's turn.
    p->enabledThisFrame = true;
}

namespace PhysicsFrameDetail
{
void RemoveContactsNaming(QZ_Physics& owner, const QZ_Physics& named)
{
    // A body that was never initialised has no collisionInfo and so no contacts to drop.
    if (!owner.collisionInfo)
        return;
    for (QZ_CollisionDirection* side : {owner.collisionInfo->Floor.Get(), owner.collisionInfo->Roof.Get(),
                                        owner.collisionInfo->Left.Get(), owner.collisionInfo->Right.Get()})
    {
        ScriptRuntime::List<QZ_Collision>& contacts = *side->collisionsWithObjects;
        // Walked from the end, so a removal does not shift an entry still to be looked at.
        // Contacts with no other object are left in place.
        for (int32_t i = contacts.Count() - 1; i >= 0; i--)
        {
            const Ref<QZ_Physics>& other = contacts[i].otherObject;
            if (other && other->GetInstanceID() == named.GetInstanceID())
                contacts.RemoveAt(i);
        }
    }
}
} // namespace PhysicsFrameDetail

// Clears both directions for each live body in the three lists: p's contacts with it and its
// contacts with p. Dropping only one would leave a contact naming a body that no longer names it
// back.
void QZ_PhysicsManager::RemoveCollisionsWithThisObjectFromOtherObjects(Ref<QZ_Physics> p)
{
    if (!enabledPhysicsObjects || !p)
        return;
    for (BodyList* list : {enabledPhysicsObjects.Get(), disabledPhysicsObjects.Get(), sleepingPhysicsObjects.Get()})
        for (int32_t i = 0; i < list->Count(); i++)
        {
            const Ref<QZ_Physics> o = (*list)[i];
            if (!Game::Alive(o) || o.Get() == p.Get())
                continue;
            RemoveContactsNaming(*p, *o);
            RemoveContactsNaming(*o, *p);
        }
}

void QZ_PhysicsManager::UnMarkAllPhysicsObjects()
{
    for (int32_t i = 0; i < enabledPhysicsObjects->Count(); i++)
        (*enabledPhysicsObjects)[i]->marked = false;
}

void QZ_PhysicsManager::ResetAllCollisionsWithObjects()
{
    for (int32_t i = 0; i < enabledPhysicsObjects->Count(); i++)
    {
        QZ_Physics& p = *(*enabledPhysicsObjects)[i];
        // Contacts made by CheckCollisionsForNewEnabledObject since the last pass have not been
        // used yet, so flagged bodies keep theirs.
        if (!p.enabledThisFrame)
            p.collisionInfo->ResetCollisionsWithObjects();
    }
}

void QZ_PhysicsManager::InitializeLevelBodies()
{
    // Only the bodies gone with the last level leave. Bodies this scene made
    // before its level start (a minigame's controller makes its pieces first)
    // stay and get their pairs afresh: emptied lists would leave them meeting
    // nothing, and out of the frame until they are switched on or off again.
    for (BodyList* list : {enabledPhysicsObjects.Get(), disabledPhysicsObjects.Get(), sleepingPhysicsObjects.Get()})
        for (int32_t i = list->Count() - 1; i >= 0; i--)
            if (!Game::Alive((*list)[i]))
                list->RemoveAt(i);
    // Drops the pairs of bodies that are gone, whose ids could otherwise answer for a later holder
    // of the same id.
    m_CanCollision.clear();
    // Runs after the clear and after dead bodies have left, so only live pairs return. Bodies
    // still at -1 are passed over and get their id and pairs when EnablePhysicsObject meets them.
    for (BodyList* list : {enabledPhysicsObjects.Get(), disabledPhysicsObjects.Get(), sleepingPhysicsObjects.Get()})
        for (int32_t i = 0; i < list->Count(); i++)
            if ((*list)[i]->id != -1)
                SetIDAndPrecalculateCollisions((*list)[i]);
    if (gameWorldManager && Game::Alive(gameWorldManager->GetBorn()))
    {
        const int32_t bornId = gameWorldManager->GetBorn()->GetBornPhysics()->id;
        m_CanCollision[PairKey(bornId, bornId)] = false;
    }
    currentAccelerationModifierId = 0;
}

// ---- The frame -----------------------------------------------------------------------------------

bool QZ_PhysicsManager::OverMaximumFrameTime()
{
    // A frame exactly at the limit still runs.
    if (OrvexEngine::Time::get_deltaTime() <= mCurrentTimeToUpdatePhysics)
        return false;
    // A long frame moves nothing; after enough of them the limit rises.
    mCurrentFrames += 1.0f;
    // The count is not cleared by a frame within the limit, so long frames add up even when they
    // are not consecutive. With mFramesToChangeTime at 3, the fourth long frame raises the limit
    // by 0.1 and starts the count again.
    if (mCurrentFrames > mFramesToChangeTime)
    {
        mCurrentTimeToUpdatePhysics += 0.1f;
        mCurrentFrames = 0.0f;
    }
    return true;
}

void QZ_PhysicsManager::DoNextMovement(const Ref<QZ_Physics>& p)
{
    p->UpdateBounceStuff();
    // On a terrain that is not read the body stays put, but the updates below still run.
    if (!p->IsOnNotReadedTerrain())
        p->Move();
    // The current terrain is worked out again only when the position differs from the last one,
    // which spares resting bodies the lookup.
    if (p->GetPosition() != p->lastPosition)
        p->CalculateCurrentTerrain();
    p->UpdateOutSideTerrainStatus();
    if (canUpdateBrownStuff)
        p->UpdateBrownStuff();
    p->isPushingSomething = false;
    // Copied before the flag is cleared; in the other order the previous value would be lost.
    p->wasOverIce = p->isOverIce;
    p->isOverIce = false;
}

void QZ_PhysicsManager::SortBodiesByBottom()
{
    // Lowest bottom first. Bodies at equal heights keep their order: any order
    // would do, a stable one keeps replays identical everywhere.
    m_BottomKeys.clear();
    bool inOrder = true;
    for (int32_t i = 0; i < enabledPhysicsObjects->Count(); i++)
    {
        const float key = (*enabledPhysicsObjects)[i]->CalculateCheckCollisionsOrder();
        // Compares with the key before it, which is still at the back because this one is pushed
        // afterwards. Equal keys pass: 1, 2, 2, 5 is in order, while 1, 3, 2 is not.
        inOrder = inOrder && !std::isnan(key) && (i == 0 || !(key < m_BottomKeys.back()));
        m_BottomKeys.push_back(key);
    }
    // Bodies mostly rest: a stable sort leaves a list already in order as it
    // is. (A NaN key breaks the ordering the sort assumes, so it sorts.)
    if (inOrder)
        return;
    // Pairs each body with the key already computed, so sorting does not ask the bodies again. The
    // references held here also keep them while the list's slots are overwritten below.
    std::vector<std::pair<float, Ref<QZ_Physics>>> keyed;
    keyed.reserve(m_BottomKeys.size());
    for (size_t i = 0; i < m_BottomKeys.size(); i++)
        keyed.emplace_back(m_BottomKeys[i], (*enabledPhysicsObjects)[int32_t(i)]);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < keyed.size(); i++)
        (*enabledPhysicsObjects)[int32_t(i)] = keyed[i].second;
}

void QZ_PhysicsManager::RunTerrainCollisions()
{
    for (int32_t i = 0; i < enabledPhysicsObjects->Count(); i++)
    {
        const Ref<QZ_Physics> p = (*enabledPhysicsObjects)[i];
        // Such bodies have their terrain contacts cleared rather than being skipped, so none
        // remain from an earlier frame.
        if (OnUnreadTerrain(*p) || p->ignoreTerrainCollisions)
            p->ResetAllCollisionsWithTerrain();
        else
            p->CheckCollisionsWithTerrain();
    }
}

void QZ_PhysicsManager::RunControlUpdates()
{
    // Runs after both collision passes, so the control values are updated with this frame's
    // contacts already in place.
    for (int32_t i = 0; i < enabledPhysicsObjects->Count(); i++)
    {
        const Ref<QZ_Physics> p = (*enabledPhysicsObjects)[i];
        if (OnUnreadTerrain(*p))
            continue;
        p->UpdateControlVars();
        p->UpdateGraphicsDisplacement();
    }
}

// The order matters: old contacts go first, sleeping is settled before anything moves, bodies are
// sorted only after moving, and contacts are found from the new positions. A frame over the time
// limit skips all of it, and so does a state other than the three tested here, but the counter on
// the last line is cleared in every case.
void QZ_PhysicsManager::UpdatePhysics()
{
    GameTrace::Record("physics.UpdatePhysics");
    const GameState state = menuManager->GetGameState();
    if (state == GameState::Playing || state == GameState::CutSceneStoryTelling)
    {
        if (!OverMaximumFrameTime())
        {
            // Stays empty when there is no live player; the player's step is then skipped and the
            // movement loop leaves nobody out on its account.
            Ref<QZ_Physics> born;
            if (Game::Alive(gameWorldManager->GetBorn()))
                born = Ref<QZ_Physics>(gameWorldManager->GetBorn()->GetBornPhysics());
            {
                static FrameSectionSite site{"PhysicsResetCollisions", {}};
                FrameSection section(*this, site);
                ResetAllCollisionsWithObjects();
            }
            {
                static FrameSectionSite site{"PhysicsSleepingAndDisabled", {}};
                FrameSection section(*this, site);
                UpdateSleepingObjects();
                UpdateDisabledObjects();
            }
            {
                static FrameSectionSite site{"PhysicsPlayerMovement", {}};
                FrameSection section(*this, site);
                // The player moves first, before terrain loading and before the other bodies, so
                // both work from the player's new position.
                if (born && born->canMove)
                    DoNextMovement(born);
            }
            {
                static FrameSectionSite site{"PhysicsTerrainLoading", {}};
                FrameSection section(*this, site);
                UpdateDynamicTerrainLoading();
            }
            {
                static FrameSectionSite site{"PhysicsMovement", {}};
                FrameSection section(*this, site);
                for (int32_t i = 0; i < enabledPhysicsObjects->Count(); i++)
                {
                    // A reference of its own, not one into the list: a handler may shift the slots
                    // while the body is being updated.
                    const Ref<QZ_Physics> p = (*enabledPhysicsObjects)[i];
                    // The player has already moved this frame and would otherwise take two steps.
                    if (!p->canMove || p.Get() == born.Get() || OnUnreadTerrain(*p))
                        continue;
                    DoNextMovement(p);
                }
            }
            {
                static FrameSectionSite site{"PhysicsSort", {}};
                FrameSection section(*this, site);
                SortBodiesByBottom();
            }
            {
                static FrameSectionSite site{"PhysicsTerrainCollisions", {}};
                FrameSection section(*this, site);
                RunTerrainCollisions();
            }
            {
                static FrameSectionSite site{"PhysicsObjectCollisions", {}};
                FrameSection section(*this, site);
                CheckPhysicsObjectsCollisionsAndResolve();
            }
            {
                static FrameSectionSite site{"PhysicsControlUpdates", {}};
                FrameSection section(*this, site);
                RunControlUpdates();
            }
            {
                static FrameSectionSite site{"PhysicsCurrentScreen", {}};
                FrameSection section(*this, site);
                // Looked up when first needed and then kept for later frames.
                if (!screenManager)
                    screenManager = Game::FindObject<QZ_ScreenMap>();
                screenManager->UpdateCurrentScreen();
            }
        }
    }
    else if (state == GameState::Minigame)
    {
        if (!OverMaximumFrameTime())
        {
            // The player's body is not special: no sleeping, reading or screens.
            ResetAllCollisionsWithObjects();
            for (int32_t i = 0; i < enabledPhysicsObjects->Count(); i++)
            {
                const Ref<QZ_Physics> p = (*enabledPhysicsObjects)[i];
                if (p->canMove && !OnUnreadTerrain(*p))
                    DoNextMovement(p);
            }
            SortBodiesByBottom();
            RunTerrainCollisions();
            CheckPhysicsObjectsCollisionsAndResolve();
            RunControlUpdates();
        }
    }
    numberOfYellowIterationsThisFrame = 0;
}

void QZ_PhysicsManager::UpdateSleepingObjects()
{
    const Vector3 bornPosition = gameWorldManager->GetBornPosition();
    // The index advances only when the body stays, because RemoveAt slides the next one into the
    // same slot. The distance limits here and below complement each other: with a radius of 20, a
    // body at exactly 20 sleeps and one at 19.9 wakes.
    for (int32_t i = 0; i < enabledPhysicsObjects->Count();)
    {
        const Ref<QZ_Physics> p = (*enabledPhysicsObjects)[i];
        if (!p->disableAutoSleeping &&
            (p->IsOnNotReadedTerrain() || Vector3::Distance(p->GetPosition(), bornPosition) >= physicsUpdateRadium))
        {
            sleepingPhysicsObjects->Add(p);
            enabledPhysicsObjects->RemoveAt(i);
        }
        else
            i++;
    }
    // Runs second, so a body put to sleep above can wake in the same call. One that is near the
    // player but on a terrain that is not read goes to sleep, has its terrain calculated again
    // here and returns to the end of the enabled list.
    for (int32_t i = 0; i < sleepingPhysicsObjects->Count();)
    {
        const Ref<QZ_Physics> p = (*sleepingPhysicsObjects)[i];
        if (p->IsNotOnTerrain())
            p->UpdateOutSideTerrainStatus();
        if (p->disableAutoSleeping || Vector3::Distance(p->GetPosition(), bornPosition) < physicsUpdateRadium)
        {
            // A sleeping body is left out of the movement loop, so its terrain may be out of date
            // by the time it wakes.
            p->CalculateCurrentTerrain();
            enabledPhysicsObjects->Add(p);
            sleepingPhysicsObjects->RemoveAt(i);
        }
        else
            i++;
    }
}

void QZ_PhysicsManager::UpdateDisabledObjects()
{
    for (int32_t i = 0; i < disabledPhysicsObjects->Count(); i++)
    {
        const Ref<QZ_Physics> p = (*disabledPhysicsObjects)[i];
        if (!p->collisionInfo)
            continue; // added, never initialised
        // The loops over enabled bodies do not reach a disabled one, so these updates are made
        // here.
        p->UpdateRedCounter();
        if (canUpdateBrownStuff)
            p->UpdateBrownStuff();
        p->ForceUnAttachAllParticles();
    }
}

namespace PhysicsFrameDetail
{
// The side on which A meets B when their boxes overlap now, decided from A's
// last position against B's current one.
bool OverlapSide(QZ_Physics& a, QZ_Physics& b, float m, Direction& side)
{
    const Vector3 pb = b.GetPosition(), la = a.lastPosition;
    const Vector3 ma = a.GetPosition() - la, mb = pb - b.lastPosition;
    const QZ_Quad& qa = a.quad;
    const QZ_Quad& qb = b.quad;
    // Compares the two movements, so a body also lands on a platform rising under it. Say a's
    // bottom was at 5.0 and is now at 4.0, while b rests with its top at 4.5: a moved down
    // relative to b and began above it, giving Floor. With a margin of 0.05, a previous bottom of
    // 4.47 would still count. Height is tested before width, so a corner hit that fits both
    // becomes Floor or Roof.
    if (ma.y <= mb.y && la.y + qa.bottomBound + m >= qb.topBound + pb.y)
        side = Direction::Floor;
    else if (ma.y >= mb.y && la.y + qa.topBound - m <= qb.bottomBound + pb.y)
        side = Direction::Roof;
    else if (ma.x <= mb.x && la.x + qa.leftBound + m >= qb.rightBound + pb.x)
        side = Direction::Left;
    else if (ma.x >= mb.x && la.x + qa.rightBound - m <= qb.leftBound + pb.x)
        side = Direction::Right;
    else
        return false;
    return true;
}

// The crossing tests on last and current boxes: bodies that passed through
// one another within the step.
bool CrossingSide(QZ_Physics& a, QZ_Physics& b, float m, Direction& side)
{
    const Vector3 pa = a.GetPosition(), pb = b.GetPosition();
    const Vector3 la = a.lastPosition, lb = b.lastPosition;
    const QZ_Quad& qa = a.quad;
    const QZ_Quad& qb = b.quad;
    // The shared axis must overlap at both ends of the step. A body that only drifts over the
    // other's column by the end has not passed through its top or bottom.
    const bool xBoth = qa.OverlapsX(qb, 0.0f, 0.0f, la, lb) && qa.OverlapsX(qb, 0.0f, 0.0f, pa, pb);
    // The sideways tests take no margin. If a's left edge goes from 3 to -4 while b's right edge
    // rests at 2, the result is Left, even though the boxes may no longer overlap. The floor and
    // roof tests also look at velocity, so a body moving away does not land.
    const bool yBoth = qa.OverlapsY(qb, 0.0f, 0.0f, la, lb) && qa.OverlapsY(qb, 0.0f, 0.0f, pa, pb);
    if (xBoth && la.y + qa.bottomBound + m >= lb.y + qb.topBound && pa.y + qa.bottomBound - m <= pb.y + qb.topBound &&
        a.velocity.y <= b.velocity.y)
        side = Direction::Floor;
    else if (xBoth && lb.y + qb.bottomBound + m >= la.y + qa.topBound &&
             pb.y + qb.bottomBound - m <= pa.y + qa.topBound && b.velocity.y <= a.velocity.y)
        side = Direction::Roof;
    else if (yBoth && la.x + qa.leftBound >= lb.x + qb.rightBound && pa.x + qa.leftBound < pb.x + qb.rightBound)
        side = Direction::Left;
    else if (yBoth && lb.x + qb.leftBound >= la.x + qa.rightBound && pb.x + qb.leftBound < pa.x + qa.rightBound)
        side = Direction::Right;
    else
        return false;
    return true;
}

bool ContactSide(QZ_Physics& a, QZ_Physics& b, float m, Direction& side)
{
    // Boxes that overlap now may still give no side, for instance when they were already deep in
    // one another last step. The crossing tests then have the last word. The side is written only
    // when the result is true.
    if (WorldBoxesOverlap(a, b) && OverlapSide(a, b, m, side))
        return true;
    return CrossingSide(a, b, m, side);
}
} // namespace PhysicsFrameDetail

namespace PhysicsFrameDetail
{
PhysicsSweptBox SweptBoxOf(QZ_Physics& p, float widen)
{
    if (!Game::Alive(&p))
        return {1.0f, -1.0f, 1.0f, -1.0f}; // touches nothing
    const Vector3 now = p.GetPosition(), last = p.lastPosition;
    const QZ_Quad& q = p.quad;
    // Covers the whole step. Moving from x 2 to x 5 with bounds of -0.5 and 0.5 and a widening of
    // 1 gives 0.5 to 6.5.
    return {std::min(now.x, last.x) + q.leftBound - widen, std::max(now.x, last.x) + q.rightBound + widen,
            std::min(now.y, last.y) + q.bottomBound - widen, std::max(now.y, last.y) + q.topBound + widen};
}

bool SweptBoxesOverlap(const PhysicsSweptBox& a, const PhysicsSweptBox& b)
{
    // Touching edges count as overlap. A NaN edge fails its comparison, so such a box meets
    // nothing.
    return a.minX <= b.maxX && b.minX <= a.maxX && a.minY <= b.maxY && b.minY <= a.maxY;
}
} // namespace PhysicsFrameDetail

// Leaves, for each enabled body, the list indices of the bodies whose swept boxes meet its own, in
// rising order. The result holds only until a body moves or the list changes.
void QZ_PhysicsManager::SweepActiveBodies(float widen)
{
    const BodyList& list = *enabledPhysicsObjects;
    const size_t n = size_t(list.Count());
    m_SweptBoxes.resize(n);
    // Only ever grows, so the inner vectors keep their memory between sweeps. Entries past the
    // current count are leftovers and must not be read.
    if (m_SweptOverlaps.size() < n)
        m_SweptOverlaps.resize(n);
    bool edgesAreNumbers = true;
    for (size_t k = 0; k < n; k++)
    {
        m_SweptBoxes[k] = SweptBoxOf(*list._items[k].Get(), widen);
        m_SweptOverlaps[k].clear();
        // Only the x edges matter here, as the sweep sorts by one and stops by the other.
        edgesAreNumbers = edgesAreNumbers && !std::isnan(m_SweptBoxes[k].minX) && !std::isnan(m_SweptBoxes[k].maxX);
    }
    // A few bodies meet one another faster pair by pair than sorted. Both
    // ways find every overlapping pair and give each body its own in list
    // order; a NaN edge breaks the order the sweep stands on, so then the
    // sweep's own answer is kept.
    if (edgesAreNumbers && n <= kBodiesMetPairByPair)
    {
        // Each body's list comes out sorted without further work. With three bodies that all
        // overlap, body 1 receives 0 during the first round and 2 during its own.
        for (size_t u = 0; u < n; u++)
            for (size_t v = u + 1; v < n; v++)
                if (SweptBoxesOverlap(m_SweptBoxes[u], m_SweptBoxes[v]))
                {
                    m_SweptOverlaps[u].push_back(int32_t(v));
                    m_SweptOverlaps[v].push_back(int32_t(u));
                }
        return;
    }
    m_SweptOrder.resize(n);
    for (size_t k = 0; k < n; k++)
        m_SweptOrder[k] = int32_t(k);
    std::sort(m_SweptOrder.begin(), m_SweptOrder.end(),
              [&](int32_t x, int32_t y) { return m_SweptBoxes[size_t(x)].minX < m_SweptBoxes[size_t(y)].minX; });
    // Sweep along x: each box meets the later-starting ones that start before it ends.
    for (size_t s = 0; s < n; s++)
    {
        const int32_t u = m_SweptOrder[s];
        const PhysicsSweptBox& bu = m_SweptBoxes[size_t(u)];
        for (size_t t = s + 1; t < n; t++)
        {
            const int32_t v = m_SweptOrder[t];
            const PhysicsSweptBox& bv = m_SweptBoxes[size_t(v)];
            // Starts rise along the order, so once one lies past this box's end all later ones do
            // too: a box ending at 4 is finished at the first start of 5.
            if (bv.minX > bu.maxX)
                break;
            if (SweptBoxesOverlap(bu, bv))
            {
                m_SweptOverlaps[size_t(u)].push_back(v);
                m_SweptOverlaps[size_t(v)].push_back(u);
            }
        }
    }
    // Overlaps were added in x order, but the pass walks them in list order and its cursor counts
    // on rising indices.
    for (size_t k = 0; k < n; k++)
        std::sort(m_SweptOverlaps[k].begin(), m_SweptOverlaps[k].end());
}

// A pair can come up twice, in each body's own turn, and each turn decides the side as seen from
// that body.
void QZ_PhysicsManager::CheckPhysicsObjectsCollisionsAndResolve()
{
    const float m = objectCollisionMargin;
    // Past the margin on both bodies and a unit more, so rounding in the side
    // tests can never find a contact the swept boxes ruled out.
    const float widen = std::fabs(m) + 1.0f;
    // Contacts and trigger notices run handlers, which may move, enable or
    // disable bodies: the sweep is redone before the next pair after one.
    bool stale = true;
    for (int32_t i = 0; i < enabledPhysicsObjects->Count(); i++)
    {
        const Ref<QZ_Physics> a = (*enabledPhysicsObjects)[i];
        if (a->HasToCheckCollisions() && a->my_enabled)
        {
            int32_t at = -1;   // a's index in the sweep, -1 when a has left the list
            size_t cursor = 0; // next of a's overlaps to try
            PhysicsSweptBox own{};
            bool fresh = true; // a's place in the sweep is still to be found
            // This position survives a new sweep, so bodies already met are not met again. If the
            // contact with index 2 runs a handler, the search resumes at index 3 in the new
            // overlaps.
            for (int32_t next = 0;;)
            {
                if (stale)
                {
                    SweepActiveBodies(widen);
                    stale = false;
                    fresh = true;
                }
                if (fresh)
                {
                    // Handlers may have shifted a within the list or taken it out. Without a place
                    // in the sweep it finishes its turn with a box of its own, tested against all
                    // the others below.
                    at = IndexOf(*enabledPhysicsObjects, a.Get());
                    if (at < 0)
                        own = SweptBoxOf(*a, widen);
                    cursor = 0;
                    fresh = false;
                }
                // The next body in list order from `next` on whose swept box meets a's.
                int32_t j = -1;
                if (at >= 0)
                {
                    const std::vector<int32_t>& overlaps = m_SweptOverlaps[size_t(at)];
                    // After a new sweep the cursor starts from zero and passes over the indices
                    // already handled.
                    while (cursor < overlaps.size() && overlaps[cursor] < next)
                        cursor++;
                    if (cursor < overlaps.size())
                        j = overlaps[cursor++];
                }
                else
                {
                    for (int32_t k = next; k < int32_t(m_SweptBoxes.size()) && j < 0; k++)
                        if (SweptBoxesOverlap(own, m_SweptBoxes[size_t(k)]))
                            j = k;
                }
                if (j < 0)
                    break;
                next = j + 1;
                // The index is still good: whatever ran a handler marked the sweep stale, and it
                // was redone before this search.
                QZ_Physics* const b = enabledPhysicsObjects->_items[size_t(j)].Get();
                if (!b->my_enabled || !CanCollide(*a, *b))
                    continue;
                if (a->IsTrigger() || b->IsTrigger())
                {
                    // Only the trigger's own turn gives notice, and only for a body that is not a
                    // trigger, so a pair is reported at most once per pass. Swept boxes are not
                    // enough here; the current ones must overlap.
                    if (a->IsTrigger() && !b->IsTrigger() && WorldBoxesOverlap(*a, *b))
                    {
                        a->NotifyOverlaping(Ref<QZ_Physics>(b));
                        stale = true;
                    }
                    continue;
                }
                // Contacts with a newly enabled body were already made by
                // CheckCollisionsForNewEnabledObject. The test comes after the trigger branch, so
                // triggers are still notified.
                if (a->enabledThisFrame || b->enabledThisFrame)
                    continue;
                Direction side;
                if (!ContactSide(*a, *b, m, side))
                    continue;
                if (side == Direction::Floor && a->disableCollisionsFromFloor)
                    continue;
                // The mirror of the test above: a's roof contact is b's floor contact, so b's
                // setting decides.
                if (side == Direction::Roof && b->disableCollisionsFromFloor)
                    continue;
                a->AddCollisionWithObject(side, Ref<QZ_Physics>(b));
                stale = true;
            }
        }
        // Outside the check above, so a body that skips its collision checks loses the flag too.
        a->enabledThisFrame = false;
    }
}

void QZ_PhysicsManager::ResetBodies()
{
    canUpdateBrownStuff = true;
    // Takes back whatever OverMaximumFrameTime has added to the limit.
    mCurrentTimeToUpdatePhysics = maximumTimeToUpdatePhysics;
}

void QZ_PhysicsManager::LateResetBodies()
{
    UpdateSleepingObjects();
}
