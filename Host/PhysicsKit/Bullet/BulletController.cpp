#include <algorithm>
#include <cmath>

#include "Host/PhysicsKit/Bullet/BulletKit.h"

namespace PhysicsKit::Bullet
{
namespace BulletControllerCpp
{
constexpr int kSlideIterations = 4;
constexpr btScalar kContactOffset = btScalar(0.001);

// The nearest shape a capsule sweep meets: solid shapes of other actors in
// the groups the move is given.
// The closest solid surface a short ray meets, the controller's own capsule left out.
class SurfaceRayCallback final : public btCollisionWorld::ClosestRayResultCallback
{
public:
    SurfaceRayCallback(const btVector3& from, const btVector3& to, const BtActor* self)
        : ClosestRayResultCallback(from, to),
          m_Self(self)
    {
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const auto* tag = static_cast<const ObjectTag*>(object->getUserPointer());
        return tag != nullptr && tag->trigger == nullptr && tag->actor != m_Self && tag->actor->HasSolidShape();
    }

private:
    const BtActor* m_Self;
};

class SweepCallback final : public btCollisionWorld::ClosestConvexResultCallback
{
public:
    SweepCallback(const btVector3& from, const btVector3& to, const BtActor* self, uint32_t groups)
        : ClosestConvexResultCallback(from, to),
          m_Self(self),
          m_Groups(groups)
    {
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const auto* tag = static_cast<const ObjectTag*>(object->getUserPointer());
        return tag != nullptr && tag->trigger == nullptr && tag->actor != m_Self && tag->actor->HasSolidShape();
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override
    {
        const auto* tag = static_cast<const ObjectTag*>(result.m_hitCollisionObject->getUserPointer());
        // A compound's child comes by its index, else the actor's one solid shape.
        const int child = result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : 0;
        BtShape* shape = nullptr;
        for (const auto& candidate : tag->actor->shapes)
            if (candidate->IsSolid() && (tag->actor->compound == nullptr || candidate->childIndex == child))
            {
                shape = candidate.get();
                break;
            }
        if (shape == nullptr || shape->desc.group >= 32 || (m_Groups & (1u << shape->desc.group)) == 0)
            return m_closestHitFraction;
        hitShape = shape;
        return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
    }
    BtShape* hitShape = nullptr;

private:
    const BtActor* m_Self;
    uint32_t m_Groups;
};

class BtController;

class BtControllerManager final : public ControllerManager
{
public:
    explicit BtControllerManager(BtSDK& owner)
        : sdk(&owner)
    {
    }
    ~BtControllerManager() override;
    Controller* createController(Scene* scene, const CapsuleControllerDesc& desc) override;
    void releaseController(Controller& controller) override;
    uint32_t getNbControllers() const override { return uint32_t(controllers.size()); }

    BtSDK* sdk;
    std::vector<std::unique_ptr<BtController>> controllers;
};

// An upright capsule moved by sweeps: up by the step offset, along the
// displacement sliding on walls and slopes too steep to climb, then down
// onto the ground; the step is undone where it landed on such a slope.
class BtController final : public Controller
{
public:
    BtController(BtScene& owner, const CapsuleControllerDesc& description)
        : scene(&owner),
          desc(description)
    {
        userData = description.userData;
        for (int i = 0; i < 3; ++i)
            position[i] = description.position[i];
        BodyDesc body;
        body.flags = kBodyKinematic;
        ShapeDesc capsule(kShapeCapsule);
        capsule.radius = description.radius;
        capsule.height = description.height;
        ActorDesc actorDesc;
        actorDesc.body = &body;
        actorDesc.shapes.push_back(&capsule);
        actorDesc.globalPose.t = Vec3(float(position[0]), float(position[1]), float(position[2]));
        actor = static_cast<BtActor*>(owner.createActor(actorDesc));
        sweepShape = std::make_unique<btCapsuleShape>(description.radius, description.height);
    }
    ~BtController() override
    {
        if (actor != nullptr)
            scene->releaseActor(*actor);
    }

    uint32_t move(const Vec3& displacement, uint32_t activeGroups, float minDistance, float sharpness) override;
    void getPosition(double out[3]) const override
    {
        for (int i = 0; i < 3; ++i)
            out[i] = position[i];
    }
    void getFilteredPosition(double out[3]) const override { getPosition(out); }
    bool setPosition(const double p[3]) override
    {
        for (int i = 0; i < 3; ++i)
            position[i] = p[i];
        PlaceActor();
        return true;
    }
    Actor* getActor() const override { return actor; }
    void setCollision(bool enabled) override { collision = enabled; }
    void reportSceneChanged() override {}
    bool setRadius(float radius) override
    {
        desc.radius = radius;
        return Reshape();
    }
    bool setHeight(float height) override
    {
        desc.height = height;
        return Reshape();
    }

    BtScene* scene;
    CapsuleControllerDesc desc;
    double position[3];
    BtActor* actor = nullptr;
    std::unique_ptr<btCapsuleShape> sweepShape;
    bool collision = true;

private:
    btVector3 Position() const
    {
        return btVector3(btScalar(position[0]), btScalar(position[1]), btScalar(position[2]));
    }
    void SetPosition(const btVector3& p)
    {
        position[0] = p.x();
        position[1] = p.y();
        position[2] = p.z();
    }
    void PlaceActor()
    {
        if (actor != nullptr)
            actor->setGlobalPosition(FromBt(Position()));
    }
    bool Reshape()
    {
        if (!(desc.radius > 0) || !(desc.height > 0))
            return false;
        sweepShape = std::make_unique<btCapsuleShape>(desc.radius, desc.height);
        if (actor != nullptr && actor->getNbShapes() > 0)
        {
            actor->getShapes()[0]->setRadius(desc.radius);
            actor->getShapes()[0]->setHeight(desc.height);
        }
        return true;
    }

    struct Hit
    {
        BtShape* shape;
        btVector3 point;
        btVector3 normal;
    };

    // Moves the capsule from `from` by `delta` until it touches something;
    // returns the fraction it went.
    btScalar Sweep(const btVector3& from, const btVector3& delta, uint32_t groups, Hit& hit) const
    {
        if (!collision || delta.length2() < btScalar(1e-14))
            return 1;
        btTransform start = btTransform::getIdentity(), end = btTransform::getIdentity();
        start.setOrigin(from);
        end.setOrigin(from + delta);
        SweepCallback callback(from, from + delta, actor, groups);
        // No penetration allowed: the skin is kept outside the capsule, so a
        // character stands the skin width above the ground and a step up by
        // the step offset clears a step of that height.
        scene->world->convexSweepTest(sweepShape.get(), start, end, callback, 0);
        if (!callback.hasHit() || callback.hitShape == nullptr)
            return 1;
        hit = Hit{callback.hitShape, callback.m_hitPointWorld, callback.m_hitNormalWorld.normalized()};
        // Stop short of the surface by the skin.
        const btScalar length = delta.length();
        const btScalar skin = std::max(btScalar(desc.skinWidth), kContactOffset);
        return std::max(btScalar(0), callback.m_closestHitFraction - skin / length);
    }

    // The normal of the surface under a contact rather than the contact's
    // own: on a step's edge the contact normal leans, the face's does not.
    btVector3 SurfaceNormalAt(const Hit& hit) const
    {
        const btVector3 up(0, 1, 0);
        const btVector3 from = hit.point + up * btScalar(0.05), to = hit.point - up * btScalar(0.05);
        SurfaceRayCallback callback(from, to, actor);
        scene->world->rayTest(from, to, callback);
        return callback.hasHit() ? callback.m_hitNormalWorld.normalized() : hit.normal;
    }

    // Moves along `delta`, sliding: on walkable ground along it, on walls and
    // steep slopes only sideways (never up them).
    btVector3 Slide(btVector3 from, btVector3 delta, uint32_t groups, uint32_t& flags, std::vector<Hit>& hits,
                    uint32_t sideFlag, btScalar wallAbove) const
    {
        for (int i = 0; i < kSlideIterations && delta.length2() > btScalar(1e-12); ++i)
        {
            Hit hit{};
            const btScalar fraction = Sweep(from, delta, groups, hit);
            from += delta * fraction;
            if (fraction >= 1)
                break;
            hits.push_back(hit);
            flags |= sideFlag;
            btVector3 normal = hit.normal;
            // A touch higher than a step above the feet is a wall, however
            // the round bottom meets it.
            if (normal.y() < desc.slopeLimit || hit.point.y() > wallAbove)
            {
                normal.setY(0);
                if (normal.length2() < btScalar(1e-12))
                    break;
                normal.normalize();
            }
            btVector3 rest = delta * (1 - fraction);
            rest -= normal * rest.dot(normal);
            delta = rest;
        }
        return from;
    }
};

uint32_t BtController::move(const Vec3& displacement, uint32_t activeGroups, float minDistance, float)
{
    const btVector3 d = ToBt(displacement);
    if (d.length() < minDistance)
        return 0;
    const btVector3 up(0, 1, 0);
    const btScalar vertical = d.dot(up);
    const btVector3 sideways = d - up * vertical;
    const btVector3 start = Position();
    const btScalar feet = start.y() - btScalar(desc.height * 0.5f + desc.radius);
    uint32_t flags = 0;
    std::vector<Hit> hits;
    scene->flushPoses();

    auto attempt = [&](btScalar stepOffset, uint32_t& outFlags, std::vector<Hit>& outHits)
    {
        outFlags = 0;
        outHits.clear();
        btVector3 p = start;
        // Up: the rising part of the move and the step to climb.
        const btScalar rise = std::max(btScalar(0), vertical) + stepOffset;
        if (rise > 0)
        {
            Hit hit{};
            const btScalar fraction = Sweep(p, up * rise, activeGroups, hit);
            p += up * rise * fraction;
            if (fraction < 1)
            {
                outFlags |= kControllerCollisionUp;
                outHits.push_back(hit);
            }
        }
        p = Slide(p, sideways, activeGroups, outFlags, outHits, kControllerCollisionSides, feet + desc.stepOffset);
        // Down: the step back and the falling part of the move.
        const btScalar fall = stepOffset + std::max(btScalar(0), -vertical);
        bool steepLanding = false;
        if (fall > 0)
        {
            Hit hit{};
            const btScalar fraction = Sweep(p, -up * fall, activeGroups, hit);
            p -= up * fall * fraction;
            if (fraction < 1)
            {
                outFlags |= kControllerCollisionDown;
                outHits.push_back(hit);
                // Landing on something higher than a step above the feet is
                // no step either.
                steepLanding = SurfaceNormalAt(hit).y() < desc.slopeLimit ||
                               hit.point.y() > feet + std::max(btScalar(0), vertical) + btScalar(desc.stepOffset);
            }
        }
        return std::make_pair(p, steepLanding);
    };

    auto [end, steep] = attempt(desc.stepOffset, flags, hits);
    const btScalar climbed = end.y() - start.y() - std::max(btScalar(0), vertical);
    if (desc.stepOffset > 0 &&
        ((steep && climbed > btScalar(1e-4)) || climbed > btScalar(desc.stepOffset) + btScalar(1e-4)))
    {
        // The step put the capsule onto a slope it may not climb, or the
        // round bottom rode up an edge higher than a step: move again without it.
        end = attempt(0, flags, hits).first;
    }
    SetPosition(end);
    PlaceActor();

    if (desc.callback != nullptr)
    {
        std::vector<const BtShape*> reported;
        const btScalar length = d.length();
        for (const Hit& hit : hits)
        {
            if (std::find(reported.begin(), reported.end(), hit.shape) != reported.end())
                continue;
            reported.push_back(hit.shape);
            ControllerShapeHit report;
            report.controller = this;
            report.shape = hit.shape;
            report.worldPos[0] = hit.point.x();
            report.worldPos[1] = hit.point.y();
            report.worldPos[2] = hit.point.z();
            report.worldNormal = FromBt(hit.normal);
            report.dir = length > 0 ? FromBt(d / length) : Vec3();
            report.length = float(length);
            desc.callback->onShapeHit(report);
        }
    }
    return flags;
}

BtControllerManager::~BtControllerManager()
{
    controllers.clear();
}

Controller* BtControllerManager::createController(Scene* scene, const CapsuleControllerDesc& desc)
{
    if (scene == nullptr || !desc.isValid())
    {
        sdk->Report(kErrorInvalidParameter, "createController: no scene, or the descriptor is not valid");
        return nullptr;
    }
    controllers.push_back(std::make_unique<BtController>(*static_cast<BtScene*>(scene), desc));
    return controllers.back().get();
}

void BtControllerManager::releaseController(Controller& controller)
{
    controllers.erase(
        std::remove_if(controllers.begin(), controllers.end(), [&](const auto& c) { return c.get() == &controller; }),
        controllers.end());
}
} // namespace BulletControllerCpp

ControllerManager* NewControllerManager(BtSDK& sdk)
{
    return new BulletControllerCpp::BtControllerManager(sdk);
}

void DeleteControllerManager(ControllerManager* manager)
{
    delete static_cast<BulletControllerCpp::BtControllerManager*>(manager);
}
} // namespace PhysicsKit::Bullet
