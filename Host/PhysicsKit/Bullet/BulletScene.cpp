#include <algorithm>
#include <cmath>
#include <cstring>

#include "Host/PhysicsKit/Bullet/BulletKit.h"

namespace PhysicsKit::Bullet
{
namespace BulletSceneCpp
{
const ObjectTag* TagOf(const btCollisionObject* object)
{
    return object != nullptr ? static_cast<const ObjectTag*>(object->getUserPointer()) : nullptr;
}

// The kit's shape at a contact of an actor's object: a compound child by its
// index, else the actor's one solid shape.
BtShape* ShapeAtContact(const ObjectTag& tag, int index)
{
    if (tag.trigger != nullptr)
        return tag.trigger;
    if (tag.actor->compound == nullptr)
        return tag.actor->firstSolid;
    for (const auto& shape : tag.actor->shapes)
        if (shape->IsSolid() && shape->childIndex == index)
            return shape.get();
    return nullptr;
}

// Which pairs of objects Bullet looks at closer.
class SceneFilter final : public btOverlapFilterCallback
{
public:
    explicit SceneFilter(BtScene& scene)
        : m_Scene(scene)
    {
    }
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override
    {
        // Two plain solid actors (always two actors: each has one such
        // object): one of them moves and their layers meet.
        const int word0 = proxy0->m_collisionFilterGroup, word1 = proxy1->m_collisionFilterGroup;
        if ((word0 & word1 & kFilterPlainSolid) != 0)
            return ((word0 | word1) & kFilterSimulated) != 0 &&
                   m_Scene.collisionFlags[(word0 >> kFilterLayerShift) & 31][(word1 >> kFilterLayerShift) & 31];
        const ObjectTag* a = TagOf(static_cast<btCollisionObject*>(proxy0->m_clientObject));
        const ObjectTag* b = TagOf(static_cast<btCollisionObject*>(proxy1->m_clientObject));
        // Cloth (no tag) meets solid shapes only.
        if (a == nullptr || b == nullptr)
        {
            const ObjectTag* other = a != nullptr ? a : b;
            return other != nullptr && other->trigger == nullptr && other->actor->HasSolidShape();
        }
        if (a->actor == b->actor)
            return false;
        if (a->trigger != nullptr || b->trigger != nullptr)
        {
            if (!a->actor->isDynamic() && !b->actor->isDynamic())
                return false;
            const BtShape* trigger = a->trigger != nullptr ? a->trigger : b->trigger;
            const ObjectTag* other = a->trigger != nullptr ? b : a;
            if (other->trigger != nullptr)
                return m_Scene.ShapesMayCollide(*trigger, *other->trigger);
            if (!other->actor->HasSolidShape())
                return false;
            if (other->actor->compound == nullptr)
                return m_Scene.ShapesMayCollide(*trigger, *ShapeAtContact(*other, 0));
            return true;
        }
        if (!m_Scene.ActorsMayCollide(*a->actor, *b->actor))
            return false;
        if (a->actor->compound == nullptr && b->actor->compound == nullptr)
            return m_Scene.ShapesMayCollide(*ShapeAtContact(*a, 0), *ShapeAtContact(*b, 0));
        return true;
    }

private:
    BtScene& m_Scene;
};

void PreTick(btDynamicsWorld* world, btScalar dt)
{
    auto* scene = static_cast<BtScene*>(world->getWorldUserInfo());
    if (!scene->dampedBeforeStep)
        scene->ApplyDamping(dt);
    scene->dampedBeforeStep = false;
    scene->StepWheels(dt);
    for (const auto& joint : scene->joints)
        joint->ApplySprings(dt);
    for (const auto& cloth : scene->cloths)
        cloth->BeforeStep(dt);
}

void PostTick(btDynamicsWorld* world, btScalar dt)
{
    static_cast<BtScene*>(world->getWorldUserInfo())->AfterTick(dt);
}

// The objects a box meets in the broadphase.
class CollectObjects final : public btBroadphaseAabbCallback
{
public:
    explicit CollectObjects(std::vector<btCollisionObject*>& into)
        : objects(into)
    {
    }
    bool process(const btBroadphaseProxy* proxy) override
    {
        objects.push_back(static_cast<btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
    std::vector<btCollisionObject*>& objects;
};

// The objects whose boxes a ray passes through.
class CollectRayObjects final : public btBroadphaseRayCallback
{
public:
    CollectRayObjects(const btVector3& direction, btScalar length, std::vector<btCollisionObject*>& into)
        : objects(into)
    {
        for (int i = 0; i < 3; ++i)
        {
            m_rayDirectionInverse[i] = direction[i] == btScalar(0) ? BT_LARGE_FLOAT : btScalar(1) / direction[i];
            m_signs[unsigned(i)] = m_rayDirectionInverse[i] < 0;
        }
        m_lambda_max = length;
    }
    bool process(const btBroadphaseProxy* proxy) override
    {
        objects.push_back(static_cast<btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
    std::vector<btCollisionObject*>& objects;
};

bool TypeMatches(const BtActor& actor, ShapesType type)
{
    if (type == kStaticShapes)
        return !actor.isDynamic();
    if (type == kDynamicShapes)
        return actor.isDynamic();
    return true;
}

bool SerialLess(const BtShape* a, const BtShape* b)
{
    return a->serial < b->serial;
}

// A pair's key: the two serials, the first in the high half, so that keys
// order as the pairs of serials do.
uint64_t PairKey(uint32_t first, uint32_t second)
{
    return (uint64_t(first) << 32) | second;
}
} // namespace BulletSceneCpp

using namespace BulletSceneCpp;

BtScene::BtScene(BtSDK& owner, const SceneDesc& description)
    : sdk(&owner),
      desc(description),
      gravity(description.gravity)
{
    for (auto& row : collisionFlags)
        for (bool& flag : row)
            flag = true;
    BtSDK::Collision collision = owner.TakeCollision((description.flags & kSceneFewContacts) != 0);
    configuration = std::move(collision.configuration);
    dispatcher = std::move(collision.dispatcher);
    broadphase = std::make_unique<btDbvtBroadphase>();
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    world = std::make_unique<btSoftRigidDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                                       configuration.get());
    filter = std::make_unique<SceneFilter>(*this);
    broadphase->getOverlappingPairCache()->setOverlapFilterCallback(filter.get());
    world->setInternalTickCallback(&PreTick, this, true);
    world->setInternalTickCallback(&PostTick, this, false);
    world->setGravity(ToBt(gravity));
    btSoftBodyWorldInfo& info = world->getWorldInfo();
    info.m_gravity = ToBt(gravity);
    info.m_broadphase = broadphase.get();
    info.m_dispatcher = dispatcher.get();
    // The world made its distance field's empty table already.
    materials.push_back(std::make_unique<BtMaterial>(0, MaterialDesc()));
}

BtScene::~BtScene()
{
    cloths.clear();
    clothList.clear();
    joints.clear();
    actors.clear();
    // The world gives every pair's algorithm and contact back to the
    // configuration's pools as it goes; then the next scene may take them
    // with the dispatcher.
    world.reset();
    broadphase.reset();
    filter.reset();
    solver.reset();
    if ((desc.flags & kSceneFewContacts) == 0)
        sdk->KeepCollision({std::move(configuration), std::move(dispatcher)});
}

void BtScene::setGravity(const Vec3& g)
{
    gravity = g;
    world->setGravity(ToBt(g));
    world->getWorldInfo().m_gravity = ToBt(g);
    for (const auto& actor : actors)
        actor->ApplyBodyFlags();
}

void BtScene::setTiming(float, uint32_t, int)
{
    // Every simulate call advances exactly the time it is given.
}

void BtScene::setActorGroupPairFlags(uint16_t group0, uint16_t group1, uint32_t flags)
{
    if (group0 >= 32 || group1 >= 32)
        return;
    pairFlags[group0][group1] = pairFlags[group1][group0] = flags;
    for (uint16_t group : {group0, group1})
    {
        const bool any = std::any_of(std::begin(pairFlags[group]), std::end(pairFlags[group]),
                                     [](uint32_t rowFlags) { return rowFlags != 0; });
        reportingGroups = any ? (reportingGroups | (1u << group)) : (reportingGroups & ~(1u << group));
    }
}

void BtScene::CountGroup(uint16_t group, int change)
{
    if (group < 32)
        groupActors[group] += uint32_t(change);
}

bool BtScene::MayReport() const
{
    if (triggerObjects > 0)
        return true;
    // A contact is looked at only between two groups of a pair that reports,
    // so both groups must have actors (a group that reports only with an
    // empty one reports nothing).
    for (uint32_t group = 0; group < 32; ++group)
    {
        if ((reportingGroups & (1u << group)) == 0 || groupActors[group] == 0)
            continue;
        for (uint32_t other = group; other < 32; ++other)
            if (pairFlags[group][other] != 0 && groupActors[other] > 0)
                return true;
    }
    return false;
}

uint32_t BtScene::getActorGroupPairFlags(uint16_t group0, uint16_t group1) const
{
    return group0 < 32 && group1 < 32 ? pairFlags[group0][group1] : 0;
}

void BtScene::setGroupCollisionFlag(uint16_t group0, uint16_t group1, bool enable)
{
    if (group0 >= 32 || group1 >= 32)
        return;
    if (collisionFlags[group0][group1] == enable)
        return;
    collisionFlags[group0][group1] = collisionFlags[group1][group0] = enable;
    // Pairs found under the old rule are looked at again before the next step.
    groupsChanged = true;
}

bool BtScene::ShapesMayCollide(const BtShape& a, const BtShape& b) const
{
    return getGroupCollisionFlag(a.desc.group, b.desc.group);
}

bool BtScene::ActorsMayCollide(const BtActor& a, const BtActor& b) const
{
    if (!a.IsSimulated() && !b.IsSimulated())
        return false;
    return a.HasSolidShape() && b.HasSolidShape();
}

Material* BtScene::createMaterial(const MaterialDesc& materialDesc)
{
    if (!materialDesc.isValid())
    {
        sdk->Report(kErrorInvalidParameter, "createMaterial: the material descriptor is not valid");
        return nullptr;
    }
    for (size_t i = 1; i < materials.size(); ++i)
        if (materials[i] == nullptr)
        {
            materials[i] = std::make_unique<BtMaterial>(uint16_t(i), materialDesc);
            return materials[i].get();
        }
    if (materials.size() >= 0xFFFF)
        return nullptr;
    materials.push_back(std::make_unique<BtMaterial>(uint16_t(materials.size()), materialDesc));
    return materials.back().get();
}

void BtScene::releaseMaterial(Material& material)
{
    const uint16_t index = material.getMaterialIndex();
    if (index != 0 && index < materials.size() && materials[index].get() == &material)
        materials[index].reset();
}

Material* BtScene::getMaterialFromIndex(uint16_t index)
{
    return index < materials.size() && materials[index] != nullptr ? materials[index].get() : materials[0].get();
}

void BtScene::flushPoses()
{
    FlushPoses(0);
}

void BtScene::FlushPoses(btScalar stepTime, btScalar dampTime)
{
    if (groupsChanged)
    {
        groupsChanged = false;
        btOverlappingPairCache& pairs = *broadphase->getOverlappingPairCache();
        btCollisionObjectArray& objects = world->getCollisionObjectArray();
        for (int i = 0; i < objects.size(); ++i)
            if (objects[i]->getBroadphaseHandle() != nullptr)
                pairs.cleanProxyFromPairs(objects[i]->getBroadphaseHandle(), dispatcher.get());
        // Pairs the new rule keeps apart go: cleaned only, bodies already
        // touching would go on colliding.
        std::vector<std::pair<btBroadphaseProxy*, btBroadphaseProxy*>> apart;
        const btBroadphasePairArray& found = pairs.getOverlappingPairArray();
        for (int i = 0; i < found.size(); ++i)
            if (!filter->needBroadphaseCollision(found[i].m_pProxy0, found[i].m_pProxy1))
                apart.emplace_back(found[i].m_pProxy0, found[i].m_pProxy1);
        for (const auto& [proxy0, proxy1] : apart)
            pairs.removeOverlappingPair(proxy0, proxy1, dispatcher.get());
    }
    if (!posesStale)
        return;
    posesStale = false;
    // Only a step that runs refreshes the boxes after this, and only with no
    // look-ahead does it read nothing a skipped refresh would have left.
    if (btFuzzyZero(stepTime) || broadphase->m_prediction != 0)
        stepTime = 0;
    for (const auto& actor : actors)
    {
        if (!actor->moved && !actor->IsSimulated())
            continue;
        if (actor->inWorld && !(stepTime > 0 && BoxSettled(*actor, stepTime)))
            RefreshBox(*actor->Object(), actor->IsSimulated() ? stepTime : 0);
        if (actor->triggerObjects > 0)
            for (const auto& shape : actor->shapes)
                shape->SyncTriggerObject();
        actor->moved = false;
        // The step's damping in the same visit: nothing between here and the
        // step's first callback reads or writes a simulated body's velocity
        // or sleep, and each body's refresh reads only its own.
        if (dampTime > 0)
            DampBody(*actor, dampTime);
    }
    dampedBeforeStep = dampTime > 0;
}

void BtScene::RefreshBox(btCollisionObject& object, btScalar stepTime)
{
    // Between steps a body's predicted frame is its frame, and the world
    // would look at the shape twice for the same box. Anything else, and a
    // box near the size the world refuses, goes through the world itself.
    const btTransform& frame = object.getWorldTransform();
    if (std::memcmp(&frame, &object.getInterpolationWorldTransform(), sizeof(btTransform)) != 0)
    {
        world->updateSingleAabb(&object);
        return;
    }
    btVector3 lo, hi;
    object.getCollisionShape()->getAabb(frame, lo, hi);
    const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    lo -= threshold;
    hi += threshold;
    if (!((hi - lo).length2() < btScalar(1e10)))
    {
        world->updateSingleAabb(&object);
        return;
    }
    if (stepTime > 0 && StepRefreshesAlike(object, lo, hi, stepTime))
        return;
    broadphase->setAabb(object.getBroadphaseHandle(), lo, hi, world->getDispatcher());
}

bool BtScene::BoxSettled(const BtActor& actor, btScalar stepTime) const
{
    // Asleep since the end of the last step and not moved since: neither
    // its frame nor its shape changed after that step's refresh of its box,
    // and the tree leaf that refresh left holds the box, so the refresh
    // before this step would find it inside (see StepRefreshesAlike).
    if (!actor.settled || actor.moved || !actor.IsSimulated() || !actor.isSleeping() ||
        !world->getForceUpdateAllAabbs())
        return false;
    return StepLeafOf(*actor.body, stepTime) != nullptr;
}

const btDbvtProxy* BtScene::StepLeafOf(const btCollisionObject& object, btScalar stepTime)
{
    // A body's entry in the moving set, whose predicted frame lies within
    // the step's reach of this one: kept well below it, the step's swept box
    // stays under the size it refuses.
    const auto* proxy = static_cast<const btDbvtProxy*>(object.getBroadphaseHandle());
    if (proxy == nullptr || proxy->stage == btDbvtBroadphase::STAGECOUNT)
        return nullptr;
    const btRigidBody* body = btRigidBody::upcast(&object);
    if (body == nullptr || !(body->getLinearVelocity().length2() * stepTime * stepTime < btScalar(1e10)))
        return nullptr;
    return proxy;
}

bool BtScene::StepRefreshesAlike(const btCollisionObject& object, const btVector3& lo, const btVector3& hi,
                                 btScalar stepTime) const
{
    // A box still inside its tree leaf leaves the tree as it is; what the
    // call would leave besides (the entry's box, its place in the stage
    // lists, a counter for statistics) the step's own refresh of every
    // object, which follows at once, writes over. That refresh reads the
    // entry's old box only for the direction of its look-ahead, which a
    // prediction of zero scales away. Objects the step does not refresh,
    // entries in the fixed set and boxes the step could refuse as too large
    // keep the call.
    if (!(world->getForceUpdateAllAabbs() || object.isActive()))
        return false;
    const btDbvtProxy* proxy = StepLeafOf(object, stepTime);
    if (proxy == nullptr || !((proxy->m_aabbMax - proxy->m_aabbMin).length2() < btScalar(1e10)))
        return false;
    return proxy->leaf->volume.Contain(btDbvtVolume::FromMM(lo, hi));
}

void BtScene::simulate(float elapsedTime)
{
    stepTime = elapsedTime;
    uint32_t iterations = 1;
    const btScalar sleepLinear = std::sqrt(std::max(sdk->getParameter(kParamDefaultSleepLinVelSquared), 0.0f));
    const btScalar sleepAngular = std::sqrt(std::max(sdk->getParameter(kParamDefaultSleepAngVelSquared), 0.0f));
    // A body keeps the thresholds it was given: they are given again only
    // when the defaults change.
    if (sleepLinear != sleepDefaults[0] || sleepAngular != sleepDefaults[1])
    {
        sleepDefaults[0] = sleepLinear;
        sleepDefaults[1] = sleepAngular;
        ++sleepEpoch;
    }
    for (const auto& actor : actors)
    {
        if (actor->body == nullptr)
            continue;
        if (elapsedTime > 0)
            actor->ApplyKinematicTarget(elapsedTime);
        if (actor->IsSimulated())
        {
            iterations = std::max(iterations, actor->solverIterations);
            if (actor->sleepEpoch != sleepEpoch)
            {
                actor->sleepEpoch = sleepEpoch;
                actor->body->setSleepingThresholds(actor->sleepLinear >= 0 ? actor->sleepLinear : sleepLinear,
                                                   actor->sleepAngular >= 0 ? actor->sleepAngular : sleepAngular);
            }
        }
    }
    // A step that runs (as Bullet decides it for one step of this length)
    // calls the damping first.
    FlushPoses(elapsedTime, elapsedTime > 0 && !btFuzzyZero(elapsedTime) ? elapsedTime : 0);
    btContactSolverInfo& info = world->getSolverInfo();
    info.m_numIterations = int(iterations);
    info.m_restitutionVelocityThreshold = -sdk->getParameter(kParamBounceThreshold);
    if (elapsedTime > 0)
        world->stepSimulation(elapsedTime, 0, elapsedTime);
    else
        world->performDiscreteCollisionDetection();
    dampedBeforeStep = false;
    // Simulated bodies moved: their trigger shapes follow at the next query.
    posesStale = true;
    for (const auto& joint : joints)
    {
        float impulse = 0.0f;
        if (elapsedTime > 0 && joint->CheckBreak(elapsedTime, impulse))
            pendingBreaks.push_back({joint.get(), impulse});
    }
    GatherReports(elapsedTime);
}

void BtScene::ApplyDamping(btScalar dt)
{
    for (const auto& actor : actors)
        DampBody(*actor, dt);
}

void BtScene::AfterTick(btScalar)
{
    const btScalar limit = sdk->getParameter(kParamMaxAngularVelocity);
    // Below the limit squared (exact in double) the speed is below the
    // limit itself: no square root for the bodies far from it.
    const double limitSquared = double(limit) * double(limit);
    for (const auto& actor : actors)
    {
        actor->settled = actor->IsSimulated() && actor->isSleeping();
        if (!actor->IsSimulated() || !(limit > 0))
            continue;
        const btVector3 w = actor->body->getAngularVelocity();
        const btScalar speedSquared = w.length2();
        if (double(speedSquared) <= limitSquared)
            continue;
        const btScalar speed = btSqrt(speedSquared);
        if (speed > limit)
            actor->body->setAngularVelocity(w * (limit / speed));
    }
}

void BtScene::GatherReports(btScalar dt)
{
    stepContacts.clear();
    stepOverlaps.clear();
    const btScalar toForce = dt > 0 ? btScalar(1) / dt : btScalar(0);
    // With no trigger and no actor of a group that reports, no contact is
    // looked at (the last step's touching pairs still end below).
    const int manifolds = MayReport() ? dispatcher->getNumManifolds() : 0;
    for (int i = 0; i < manifolds; ++i)
    {
        const btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(i);
        if (manifold->getNumContacts() == 0)
            continue;
        // Most contacts are between actors of groups that report nothing:
        // their objects' words tell, without a visit to the actors.
        const int word0 = manifold->getBody0()->getUserIndex3(), word1 = manifold->getBody1()->getUserIndex3();
        if (word0 >= 0 && word1 >= 0 && getActorGroupPairFlags(uint16_t(word0), uint16_t(word1)) == 0)
            continue;
        const ObjectTag* tag0 = TagOf(manifold->getBody0());
        const ObjectTag* tag1 = TagOf(manifold->getBody1());
        if (tag0 == nullptr || tag1 == nullptr)
            continue;
        if (tag0->trigger != nullptr || tag1->trigger != nullptr)
        {
            int touching = -1;
            for (int p = 0; p < manifold->getNumContacts() && touching < 0; ++p)
                if (manifold->getContactPoint(p).getDistance() <= 0)
                    touching = p;
            if (touching < 0)
                continue;
            const btManifoldPoint& point = manifold->getContactPoint(touching);
            BtShape* trigger = tag0->trigger != nullptr ? tag0->trigger : tag1->trigger;
            BtShape* other = tag0->trigger != nullptr ? ShapeAtContact(*tag1, point.m_index1)
                                                      : ShapeAtContact(*tag0, point.m_index0);
            if (other == nullptr)
                continue;
            // Two triggers report once, the older as the trigger.
            if (other->IsTrigger() && other->serial < trigger->serial)
                std::swap(trigger, other);
            stepOverlaps.push_back({PairKey(trigger->serial, other->serial), OverlapState{trigger, other}});
            continue;
        }
        const BtActor* a = tag0->actor;
        const BtActor* b = tag1->actor;
        if (a->serial > b->serial)
            std::swap(a, b);
        if (getActorGroupPairFlags(a->group, b->group) == 0)
            continue;
        stepContacts.push_back({PairKey(a->serial, b->serial), i});
    }
    // The pairs in key order, each pair's manifolds in the dispatcher's.
    std::sort(stepContacts.begin(), stepContacts.end(),
              [](const ManifoldAt& x, const ManifoldAt& y)
              { return x.key != y.key ? x.key < y.key : x.manifold < y.manifold; });

    // This step's touching pairs against the last step's, both in key order.
    stepTouching.clear();
    auto last = touching.begin();
    for (size_t at = 0; at < stepContacts.size();)
    {
        const uint64_t key = stepContacts[at].key;
        PendingContact contact{};
        ContactPair& pair = contact.pair;
        for (; at < stepContacts.size() && stepContacts[at].key == key; ++at)
        {
            const btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(stepContacts[at].manifold);
            const ObjectTag* tag0 = TagOf(manifold->getBody0());
            const ObjectTag* tag1 = TagOf(manifold->getBody1());
            BtActor* a = tag0->actor;
            BtActor* b = tag1->actor;
            const bool swapped = a->serial > b->serial;
            if (swapped)
                std::swap(a, b);
            pair.actors[0] = a;
            pair.actors[1] = b;
            ContactShapePair shapes;
            btVector3 normalForce(0, 0, 0), frictionForce(0, 0, 0);
            for (int p = 0; p < manifold->getNumContacts(); ++p)
            {
                const btManifoldPoint& point = manifold->getContactPoint(p);
                BtShape* s0 = ShapeAtContact(*tag0, point.m_index0);
                BtShape* s1 = ShapeAtContact(*tag1, point.m_index1);
                if (swapped)
                    std::swap(s0, s1);
                if (shapes.shapes[0] == nullptr)
                {
                    shapes.shapes[0] = s0;
                    shapes.shapes[1] = s1;
                }
                // The normal points from B towards A.
                const btVector3 normal = swapped ? -point.m_normalWorldOnB : point.m_normalWorldOnB;
                ContactPatch patch;
                patch.normal = FromBt(normal);
                patch.points.push_back(FromBt(swapped ? point.getPositionWorldOnA() : point.getPositionWorldOnB()));
                shapes.patches.push_back(std::move(patch));
                normalForce += normal * point.getAppliedImpulse() * toForce;
                const btVector3 friction = point.m_lateralFrictionDir1 * point.m_appliedImpulseLateral1 +
                                           point.m_lateralFrictionDir2 * point.m_appliedImpulseLateral2;
                frictionForce += (swapped ? -friction : friction) * toForce;
            }
            pair.sumNormalForce = FromBt(ToBt(pair.sumNormalForce) + normalForce);
            pair.sumFrictionForce = FromBt(ToBt(pair.sumFrictionForce) + frictionForce);
            pair.stream.push_back(std::move(shapes));
        }
        auto* a = static_cast<BtActor*>(pair.actors[0]);
        auto* b = static_cast<BtActor*>(pair.actors[1]);
        stepTouching.push_back({key, TouchState{a, b}});
        while (last != touching.end() && last->first < key)
            ++last;
        const bool known = last != touching.end() && last->first == key;
        const uint32_t flags = getActorGroupPairFlags(a->getGroup(), b->getGroup());
        uint32_t events = 0;
        if (!known && (flags & kNotifyOnStartTouch))
            events |= kNotifyOnStartTouch;
        if (flags & kNotifyOnTouch)
            events |= kNotifyOnTouch;
        if (events != 0)
        {
            contact.events = events;
            pendingContacts.push_back(std::move(contact));
        }
    }
    // Then the pairs of the last step that touch no more, in key order.
    auto now = stepTouching.cbegin();
    for (const auto& [key, state] : touching)
    {
        while (now != stepTouching.cend() && now->first < key)
            ++now;
        if (now == stepTouching.cend() || now->first != key)
            EndTouch(state);
    }
    touching.swap(stepTouching);

    // The first report of a trigger pair stands, as before; then the same
    // walk against the last step's overlaps.
    std::sort(stepOverlaps.begin(), stepOverlaps.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    stepOverlaps.erase(std::unique(stepOverlaps.begin(), stepOverlaps.end(),
                                   [](const auto& x, const auto& y) { return x.first == y.first; }),
                       stepOverlaps.end());
    auto before = overlapping.cbegin();
    for (const auto& [key, state] : stepOverlaps)
    {
        while (before != overlapping.cend() && before->first < key)
            ++before;
        const bool known = before != overlapping.cend() && before->first == key;
        const uint32_t want = known ? kTriggerOnStay : kTriggerOnEnter;
        if (state.trigger->desc.shapeFlags & want)
            pendingTriggers.push_back({state.trigger, state.other, known ? kTriggerStatusStay : kTriggerStatusEnter});
    }
    auto still = stepOverlaps.cbegin();
    for (const auto& [key, state] : overlapping)
    {
        while (still != stepOverlaps.cend() && still->first < key)
            ++still;
        if ((still == stepOverlaps.cend() || still->first != key) && (state.trigger->desc.shapeFlags & kTriggerOnLeave))
            pendingTriggers.push_back({state.trigger, state.other, kTriggerStatusLeave});
    }
    overlapping.swap(stepOverlaps);
}

void BtScene::EndTouch(const TouchState& state)
{
    if (!(getActorGroupPairFlags(state.a->group, state.b->group) & kNotifyOnEndTouch))
        return;
    PendingContact ended;
    ended.pair.actors[0] = state.a;
    ended.pair.actors[1] = state.b;
    ended.events = kNotifyOnEndTouch;
    pendingContacts.push_back(std::move(ended));
}

bool BtScene::fetchResults(int, bool)
{
    std::vector<PendingTrigger> triggers;
    triggers.swap(pendingTriggers);
    std::vector<PendingContact> contacts;
    contacts.swap(pendingContacts);
    std::vector<PendingBreak> breaks;
    breaks.swap(pendingBreaks);
    if (triggerReport != nullptr)
        for (const PendingTrigger& t : triggers)
            triggerReport->onTrigger(*t.trigger, *t.other, t.status);
    if (contactReport != nullptr)
        for (PendingContact& c : contacts)
            contactReport->onContactNotify(c.pair, c.events);
    for (const PendingBreak& b : breaks)
        if (userNotify == nullptr || userNotify->onJointBreak(b.impulse, *b.joint))
            releaseJoint(*b.joint);
    for (const auto& cloth : cloths)
        cloth->AfterStep();
    return true;
}

Actor* BtScene::createActor(const ActorDesc& actorDesc)
{
    if (!actorDesc.isValid())
    {
        sdk->Report(kErrorInvalidParameter, "createActor: the actor descriptor is not valid");
        return nullptr;
    }
    actors.push_back(std::make_unique<BtActor>(*this, actorDesc, NextSerial()));
    return actors.back().get();
}

void BtScene::ForgetShape(BtShape& shape)
{
    overlapping.erase(std::remove_if(overlapping.begin(), overlapping.end(),
                                     [&](const auto& entry)
                                     { return entry.second.trigger == &shape || entry.second.other == &shape; }),
                      overlapping.end());
    pendingTriggers.erase(std::remove_if(pendingTriggers.begin(), pendingTriggers.end(),
                                         [&](const PendingTrigger& t)
                                         { return t.trigger == &shape || t.other == &shape; }),
                          pendingTriggers.end());
}

void BtScene::ForgetActor(BtActor& actor)
{
    for (const auto& shape : actor.shapes)
        ForgetShape(*shape);
    touching.erase(std::remove_if(touching.begin(), touching.end(),
                                  [&](const auto& entry)
                                  { return entry.second.a == &actor || entry.second.b == &actor; }),
                   touching.end());
    pendingContacts.erase(std::remove_if(pendingContacts.begin(), pendingContacts.end(),
                                         [&](const PendingContact& c)
                                         { return c.pair.actors[0] == &actor || c.pair.actors[1] == &actor; }),
                          pendingContacts.end());
    // A joint cannot outlive a body it holds.
    for (const auto& joint : joints)
        if (joint->desc->actor[0] == &actor || joint->desc->actor[1] == &actor)
        {
            joint->Destroy();
            joint->desc->actor[0] = joint->desc->actor[0] == &actor ? nullptr : joint->desc->actor[0];
            joint->desc->actor[1] = joint->desc->actor[1] == &actor ? nullptr : joint->desc->actor[1];
            joint->state = kJointUnbound;
        }
}

void BtScene::releaseActor(Actor& actor)
{
    ForgetActor(static_cast<BtActor&>(actor));
    actors.erase(std::remove_if(actors.begin(), actors.end(), [&](const auto& a) { return a.get() == &actor; }),
                 actors.end());
}

uint32_t BtScene::getNbStaticShapes() const
{
    uint32_t count = 0;
    for (const auto& actor : actors)
        if (!actor->isDynamic())
            count += actor->getNbShapes();
    return count;
}

Joint* BtScene::createJoint(const JointDesc& jointDesc)
{
    if (!jointDesc.isValid())
    {
        sdk->Report(kErrorInvalidParameter, "createJoint: the joint descriptor is not valid");
        return nullptr;
    }
    auto joint = std::make_unique<BtJoint>(*this, jointDesc);
    if (!joint->Build())
        return nullptr;
    joints.push_back(std::move(joint));
    return joints.back().get();
}

void BtScene::releaseJoint(Joint& joint)
{
    pendingBreaks.erase(std::remove_if(pendingBreaks.begin(), pendingBreaks.end(),
                                       [&](const PendingBreak& b) { return b.joint == &joint; }),
                        pendingBreaks.end());
    joints.erase(std::remove_if(joints.begin(), joints.end(), [&](const auto& j) { return j.get() == &joint; }),
                 joints.end());
}

Cloth* BtScene::createCloth(const ClothDesc& clothDesc)
{
    if (!clothDesc.isValid())
    {
        sdk->Report(kErrorInvalidParameter, "createCloth: the cloth descriptor is not valid");
        return nullptr;
    }
    auto cloth = std::make_unique<BtCloth>(*this, clothDesc);
    if (!cloth->Build())
        return nullptr;
    cloths.push_back(std::move(cloth));
    clothList.push_back(cloths.back().get());
    return cloths.back().get();
}

void BtScene::releaseCloth(Cloth& cloth)
{
    clothList.erase(std::remove(clothList.begin(), clothList.end(), &cloth), clothList.end());
    cloths.erase(std::remove_if(cloths.begin(), cloths.end(), [&](const auto& c) { return c.get() == &cloth; }),
                 cloths.end());
}

btScalar BtScene::ClampRayLength(const btVector3& from, btScalar length) const
{
    // A ray reaches no further than the far corner of everything there is:
    // per axis the farther of the two faces.
    btVector3 lo, hi;
    broadphase->getBroadphaseAabb(lo, hi);
    btVector3 far;
    for (int i = 0; i < 3; ++i)
        far[i] = std::max(std::abs(lo[i] - from[i]), std::abs(hi[i] - from[i]));
    const btScalar reach2 = far.length2();
    if (length >= 0 && length * length <= reach2)
        return length; // well short of the far corner, no root needed
    btScalar reach = std::sqrt(reach2);
    if (std::isnan(reach))
        reach = 0; // an origin that is not a number reaches nowhere
    else if (!std::isfinite(reach))
        reach = btScalar(1e6);
    return std::min(length, reach + btScalar(1));
}

void BtScene::CollectQueryShapes(const btVector3& from, const btVector3& to, ShapesType type, uint32_t groups,
                                 std::vector<BtShape*>& out, bool ray)
{
    // Kept per thread so a frame of queries allocates nothing; nothing called
    // from here queries again.
    thread_local std::vector<btCollisionObject*> objects;
    objects.clear();
    if (ray)
    {
        const btVector3 delta = to - from;
        const btScalar length = delta.length();
        CollectRayObjects collect(length > 0 ? delta / length : btVector3(1, 0, 0), length, objects);
        broadphase->rayTest(from, to, collect);
    }
    else
    {
        CollectObjects collect(objects);
        broadphase->aabbTest(from, to, collect);
    }
    for (btCollisionObject* object : objects)
    {
        const ObjectTag* tag = TagOf(object);
        if (tag == nullptr || !TypeMatches(*tag->actor, type))
            continue;
        auto take = [&](BtShape* shape)
        {
            if (shape->desc.group < 32 && (groups & (1u << shape->desc.group)) != 0)
                out.push_back(shape);
        };
        if (tag->trigger != nullptr)
            take(tag->trigger);
        else
            for (const auto& shape : tag->actor->shapes)
                if (shape->IsSolid())
                    take(shape.get());
    }
    std::sort(out.begin(), out.end(), SerialLess);
}

Shape* BtScene::raycastClosestShape(const Ray& ray, ShapesType shapeType, RaycastHit& hit, uint32_t groups,
                                    float maxDist, uint32_t)
{
    flushPoses();
    const btVector3 from = ToBt(ray.orig);
    const btVector3 direction = ToBt(ray.dir);
    const btScalar length = ClampRayLength(from, maxDist);
    // No user code runs before the candidates are used up, so one list per
    // thread serves every call.
    thread_local std::vector<BtShape*> shapes;
    shapes.clear();
    CollectQueryShapes(from, from + direction * length, shapeType, groups, shapes, true);
    bool found = false;
    for (BtShape* shape : shapes)
    {
        if (shape->desc.shapeFlags & kShapeDisableRaycasting)
            continue;
        RaycastHit candidate;
        if (shape->Raycast(from, direction, length, candidate) && (!found || candidate.distance < hit.distance))
        {
            hit = candidate;
            found = true;
        }
    }
    return found ? hit.shape : nullptr;
}

uint32_t BtScene::raycastAllShapes(const Ray& ray, UserRaycastReport& report, ShapesType shapeType, uint32_t groups,
                                   float maxDist, uint32_t)
{
    flushPoses();
    const btVector3 from = ToBt(ray.orig);
    const btVector3 direction = ToBt(ray.dir);
    const btScalar length = ClampRayLength(from, maxDist);
    std::vector<BtShape*> shapes;
    CollectQueryShapes(from, from + direction * length, shapeType, groups, shapes, true);
    uint32_t count = 0;
    for (BtShape* shape : shapes)
    {
        if (shape->desc.shapeFlags & kShapeDisableRaycasting)
            continue;
        RaycastHit hit;
        if (!shape->Raycast(from, direction, length, hit))
            continue;
        count++;
        if (!report.onHit(hit))
            break;
    }
    return count;
}

uint32_t BtScene::overlapAABBShapes(const Bounds3& worldBounds, ShapesType shapeType, uint32_t maxShapes,
                                    Shape** shapes, uint32_t activeGroups)
{
    flushPoses();
    std::vector<BtShape*> found;
    CollectQueryShapes(ToBt(worldBounds.min), ToBt(worldBounds.max), shapeType, activeGroups, found, false);
    uint32_t count = 0;
    for (BtShape* shape : found)
    {
        Bounds3 bounds;
        shape->getWorldBounds(bounds);
        if (bounds.max.x < worldBounds.min.x || bounds.min.x > worldBounds.max.x || bounds.max.y < worldBounds.min.y ||
            bounds.min.y > worldBounds.max.y || bounds.max.z < worldBounds.min.z || bounds.min.z > worldBounds.max.z)
            continue;
        if (count < maxShapes && shapes != nullptr)
            shapes[count] = shape;
        count++;
    }
    return std::min(count, maxShapes);
}
} // namespace PhysicsKit::Bullet
