/*
 * Puts the kit's actors and shapes on Bullet collision objects. A shape builds its own Bullet
 * geometry, and the actor's RebuildCollision gathers the solid ones into the collision shape of
 * its rigid body or static object, while trigger shapes get separate collision objects that follow
 * the actor. Changes to geometry, local pose or kinematic state run through RebuildCollision,
 * which takes the object out of the world and puts it back. Bullet keeps a body at its centre of
 * mass, so poses are converted with massLocal on the way in and its inverse, fromCenter, on the
 * way out. Moves mark both actor and scene, and kinematic targets wait until ApplyKinematicTarget.
 */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "Host/PhysicsKit/Bullet/BulletKit.h"

namespace PhysicsKit::Bullet
{
namespace BulletActorCpp
{
// Upper limit of a box's margin; MakeBox goes below it for thin boxes.
constexpr btScalar kBoxMargin = btScalar(0.04);
constexpr btScalar kPi = btScalar(3.14159265358979);

// The same half extents give the same box, bit for bit: a shared box and a
// shape's own one answer alike.
std::unique_ptr<btBoxShape> MakeBox(const Vec3& halfExtents)
{
    auto box = std::make_unique<btBoxShape>(ToBt(halfExtents));
    const btScalar smallest = std::min({halfExtents.x, halfExtents.y, halfExtents.z});
    // A quarter of the smallest half extent keeps the core of a thin box positive. Half extents
    // (1, 0.1, 1) give a margin of 0.025 and a core of (0.975, 0.075, 0.975).
    box->setMargin(std::min(kBoxMargin, smallest * btScalar(0.25)));
    // Set after the margin, because it is computed from it: core plus margin gives back the half
    // extents asked for.
    box->setImplicitShapeDimensions(ToBt(halfExtents) - btVector3(1, 1, 1) * box->getMargin());
    return box;
}

// Tells whether a shape sits exactly on the body's frame, so that RebuildCollision can do without
// a compound. The tolerance is 1e-6 for each matrix element.
bool IsIdentity(const btTransform& t)
{
    const btMatrix3x3& b = t.getBasis();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (std::fabs(b[i][j] - (i == j ? 1 : 0)) > btScalar(1e-6))
                return false;
    // The length is compared squared, so 1e-12 stands for a distance of 1e-6.
    return t.getOrigin().length2() < btScalar(1e-12);
}

// A ray's nearest hit of one shape, with the triangle it met.
struct NearestRayHit final : public btCollisionWorld::RayResultCallback
{
    btVector3 normal;
    int triangle = -1;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override
    {
        // Returning the present closest fraction keeps the ray clipped there, so farther hits are
        // dropped. A hit at an equal fraction replaces the earlier one.
        if (result.m_hitFraction > m_closestHitFraction)
            return m_closestHitFraction;
        m_closestHitFraction = result.m_hitFraction;
        m_collisionObject = result.m_collisionObject;
        normal = normalInWorldSpace ? result.m_hitNormalLocal
                                    : m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        // Shapes without triangles may pass no local shape info; -1 then tells Raycast to leave
        // out the face and barycentric part.
        triangle = result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : -1;
        return result.m_hitFraction;
    }
};

// The barycentric coordinates of a point in a triangle.
void Barycentric(const btVector3& p, const btVector3& a, const btVector3& b, const btVector3& c, float& u, float& v)
{
    // Solves p = a + u * (b - a) + v * (c - a) by dot products. With a = (0,0,0), b = (2,0,0), c =
    // (0,2,0) and p = (1,0.5,0), the denominator is 16, u = 8 / 16 = 0.5 and v = 4 / 16 = 0.25.
    const btVector3 v0 = b - a, v1 = c - a, v2 = p - a;
    const btScalar d00 = v0.dot(v0), d01 = v0.dot(v1), d11 = v1.dot(v1), d20 = v2.dot(v0), d21 = v2.dot(v1);
    const btScalar denominator = d00 * d11 - d01 * d01;
    // The denominator is the squared length of the edges' cross product, so it goes to zero for a
    // triangle with no area. Such a triangle answers 0, 0 instead of dividing.
    if (std::fabs(denominator) < btScalar(1e-12))
    {
        u = v = 0.0f;
        return;
    }
    u = float((d11 * d20 - d01 * d21) / denominator);
    v = float((d00 * d21 - d01 * d20) / denominator);
}
} // namespace BulletActorCpp

using namespace BulletActorCpp;

// ---- Shape ----------------------------------------------------------------------

BtShape::BtShape(BtActor& owner, const ShapeDesc& description, uint32_t serialNumber)
    : actor(&owner),
      scene(owner.scene),
      material(description.materialIndex),
      desc(description),
      serial(serialNumber)
{
    userData = description.userData;
    // Only the geometry is made here. The trigger object, if one is wanted, comes later from the
    // actor's RebuildCollision, once the actor has its place in the world.
    BuildCollisionShape();
    if (IsWheel())
        actor->scene->wheelShapes++;
}

// Undoes the counts and takes the trigger object out of the world before its memory goes. The
// actor and scene must still be alive here.
BtShape::~BtShape()
{
    if (IsWheel())
        actor->scene->wheelShapes--;
    if (triggerObject != nullptr)
    {
        actor->scene->world->removeCollisionObject(triggerObject.get());
        actor->triggerObjects--;
        actor->scene->triggerObjects--;
    }
}

Actor& BtShape::getActor() const
{
    return *actor;
}

// Makes the geometry from the descriptor and replaces the old one. Callers follow it with
// RebuildCollision, since the actor's collision shape may still refer to the geometry just freed.
// A wheel ends with a null collision, which the other methods test for.
void BtShape::BuildCollisionShape()
{
    collision.reset();
    // Only a height field sets an offset; for the other types the geometry's origin is the shape's
    // origin.
    offset.setIdentity();
    switch (desc.type)
    {
    case kShapeBox:
        collision = MakeBox(desc.dimensions);
        break;
    case kShapeSphere:
        collision = std::make_unique<btSphereShape>(desc.radius);
        break;
    case kShapeCapsule:
        collision = std::make_unique<btCapsuleShape>(desc.radius, desc.height);
        break;
    case kShapeConvex:
    {
        BtConvexMesh* mesh = Convex(desc.convexMesh);
        auto hull = std::make_unique<btConvexHullShape>();
        // Passing false puts off the bounds update, so the bounds are worked out once after the
        // last point and not for each one.
        for (const btVector3& p : mesh->points)
            hull->addPoint(p, false);
        hull->recalcLocalAabb();
        hull->setMargin(btScalar(0.01));
        collision = std::move(hull);
        break;
    }
    case kShapeMesh:
    {
        // The scaled shape keeps a plain pointer to the mesh's shape, so the triangle mesh has to
        // outlive this shape.
        BtTriangleMesh* mesh = Triangles(desc.triangleMesh);
        // A shape of its own over the shared tree, so it has a user pointer of its own.
        collision = std::make_unique<btScaledBvhTriangleMeshShape>(mesh->shape.get(), btVector3(1, 1, 1));
        break;
    }
    case kShapeHeightField:
    {
        BtHeightField* field = Field(desc.heightField);
        // Bullet reads the heights in place and does not copy them, so the field's array must stay
        // where it is while this shape lives. The 1 after the height range makes Y the up axis.
        auto terrain = std::make_unique<btHeightfieldTerrainShape>(int(field->columns), int(field->rows),
                                                                   field->heights.data(), btScalar(1), field->minHeight,
                                                                   field->maxHeight, 1, PHY_FLOAT, false);
        terrain->setLocalScaling(btVector3(desc.columnScale, desc.heightScale, desc.rowScale));
        // Bullet centres the field on its origin; the kit's field starts at its corner.
        offset.setOrigin(btVector3(btScalar(field->columns - 1) * desc.columnScale * btScalar(0.5),
                                   (field->minHeight + field->maxHeight) * btScalar(0.5) * desc.heightScale,
                                   btScalar(field->rows - 1) * desc.rowScale * btScalar(0.5)));
        collision = std::move(terrain);
        break;
    }
    case kShapePlane:
        // The plane is y = 0 with its normal up in the shape's own space; the local pose tilts and
        // places it.
        collision = std::make_unique<btStaticPlaneShape>(btVector3(0, 1, 0), btScalar(0));
        break;
    case kShapeWheel:
        break;
    }
    if (collision != nullptr)
        collision->setUserPointer(this);
}

// Where the Bullet geometry lies, height field offset included. getGlobalPose leaves that offset
// out, as it answers with the kit's own frame for the shape.
btTransform BtShape::WorldTransform() const
{
    return actor->Frame() * ToBt(desc.localPose) * offset;
}

// Brings the separate trigger object in line with the shape's flags and geometry: removes it,
// creates it, or gives it the new geometry. Both trigger counts change together with the object,
// so they match the objects in the world.
void BtShape::UpdateTriggerObject()
{
    BtScene& scene = *actor->scene;
    const bool wanted = IsTrigger() && collision != nullptr;
    if (!wanted)
    {
        if (triggerObject != nullptr)
        {
            scene.world->removeCollisionObject(triggerObject.get());
            triggerObject.reset();
            actor->triggerObjects--;
            scene.triggerObjects--;
        }
        return;
    }
    if (triggerObject == nullptr)
    {
        triggerObject = std::make_unique<btCollisionObject>();
        // The tag is a member of the shape, so the pointer given to Bullet stays good as long as
        // the trigger object does.
        triggerTag = ObjectTag{actor, this, this};
        triggerObject->setUserPointer(&triggerTag);
        triggerObject->setUserIndex3(kReportTriggerObject);
        // Overlaps are found but push nothing away, and being kinematic the object is moved by us
        // and not by the solver.
        triggerObject->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                         btCollisionObject::CF_KINEMATIC_OBJECT);
        // Bullet skips a pair when both objects are inactive. A trigger that never deactivates
        // keeps its overlaps with sleeping bodies alive.
        triggerObject->setActivationState(DISABLE_DEACTIVATION);
        // Transform and shape are set before the object is added, because Bullet computes the
        // broadphase box from them at that moment.
        triggerObject->setWorldTransform(WorldTransform());
        triggerObject->setCollisionShape(collision.get());
        scene.world->addCollisionObject(triggerObject.get());
        actor->triggerObjects++;
        scene.triggerObjects++;
    }
    else if (triggerObject->getCollisionShape() != collision.get())
    {
        // A new geometry: the broadphase entry is made again for it.
        scene.world->removeCollisionObject(triggerObject.get());
        triggerObject->setCollisionShape(collision.get());
        scene.world->addCollisionObject(triggerObject.get());
    }
    SyncTriggerObject();
}

// Moves the trigger object to the actor's present pose and refreshes its broadphase box at once,
// so that queries before the next step see it there. Does nothing for shapes without a trigger
// object.
void BtShape::SyncTriggerObject()
{
    if (triggerObject == nullptr)
        return;
    triggerObject->setWorldTransform(WorldTransform());
    actor->scene->world->updateSingleAabb(triggerObject.get());
}

// Sets or clears bits in the shape flags. Turning a trigger into a solid or back changes which
// shapes belong to the actor's collision shape, so that case needs a full rebuild; other flags are
// just stored.
void BtShape::setFlag(uint32_t flag, bool value)
{
    const bool wasTrigger = IsTrigger();
    desc.shapeFlags = value ? (desc.shapeFlags | flag) : (desc.shapeFlags & ~flag);
    if (wasTrigger != IsTrigger())
        actor->RebuildCollision();
}

void BtShape::setGroup(uint16_t group)
{
    desc.group = group;
    // This comes before the refresh below: Bullet copies the proxy's filter group into the new
    // proxy, so the word must already hold the new group.
    actor->StoreFilterWord();
    // Pairs already found were filtered with the old group: the entries are
    // made again, so that the pair filter looks at every overlap anew (only
    // cleaning the pairs kept touching bodies colliding across the change).
    BtScene& scene = *actor->scene;
    for (btCollisionObject* object : {actor->Object(), triggerObject.get()})
        if (object != nullptr && object->getBroadphaseHandle() != nullptr)
            scene.world->refreshBroadphaseProxy(object);
}

// A solid's local pose is baked into the actor's collision shape, hence the rebuild. A trigger
// only needs its own object moved.
void BtShape::setLocalPose(const Pose& pose)
{
    desc.localPose = pose;
    if (IsSolid())
        actor->RebuildCollision();
    else
        SyncTriggerObject();
}

void BtShape::setGlobalPose(const Pose& pose)
{
    const btTransform world = ToBt(pose);
    const btTransform local = ToBt(desc.localPose);
    if (!actor->isDynamic())
    {
        // A static actor moves as a whole, so that its shape lands there.
        actor->setGlobalPose(FromBt(world * local.inverse()));
        return;
    }
    // A dynamic actor stays where it is and the shape moves within it: the local pose is the
    // inverse of the actor's pose times the wanted one.
    setLocalPose(FromBt(ToBt(actor->getGlobalPose()).inverse() * world));
}

Pose BtShape::getGlobalPose() const
{
    return FromBt(ToBt(actor->getGlobalPose()) * ToBt(desc.localPose));
}

// World box of the geometry. A shape without geometry, such as a wheel, gives an empty box at its
// position.
void BtShape::getWorldBounds(Bounds3& bounds) const
{
    if (collision == nullptr)
    {
        const btVector3 p = WorldTransform().getOrigin();
        bounds.min = bounds.max = FromBt(p);
        return;
    }
    btVector3 lo, hi;
    collision->getAabb(WorldTransform(), lo, hi);
    bounds.min = FromBt(lo);
    bounds.max = FromBt(hi);
}

// The rebuild is what picks up the skeleton's inner radius for the body's continuous detection.
void BtShape::setCCDSkeleton(CCDSkeleton* skeleton)
{
    desc.ccdSkeleton = skeleton;
    actor->RebuildCollision();
}

// Weight used by updateMassFromShapes to share out mass. Types without a usable volume give 0.
btScalar BtShape::Volume() const
{
    switch (desc.type)
    {
    case kShapeBox:
        // The dimensions are half extents, hence the 8: half extents of 0.5 give 8 * 0.125 = 1.
        return btScalar(8) * desc.dimensions.x * desc.dimensions.y * desc.dimensions.z;
    case kShapeSphere:
        return btScalar(4) / 3 * kPi * desc.radius * desc.radius * desc.radius;
    case kShapeCapsule:
        // Cylinder and two half spheres together; the height is the cylinder part only. Radius 1
        // and height 2 give pi * (2 + 4/3), about 10.47.
        return kPi * desc.radius * desc.radius * (desc.height + btScalar(4) / 3 * desc.radius);
    case kShapeConvex:
    {
        btVector3 lo, hi;
        // A hull counts with the volume of its bounding box in its own axes, which is an upper
        // estimate. The geometry must exist, as collision is used without a test.
        collision->getAabb(btTransform::getIdentity(), lo, hi);
        const btVector3 size = hi - lo;
        return size.x() * size.y() * size.z();
    }
    default:
        return 0;
    }
}

// Casts against this one shape, whatever else is in the world. On a miss hit is left untouched.
// The direction should have unit length, because the distance is reported as fraction times
// length: fraction 0.25 of length 8 gives 2.
bool BtShape::Raycast(const btVector3& from, const btVector3& direction, btScalar length, RaycastHit& hit) const
{
    // Written as a negation so that a NaN length is refused along with zero and negative ones.
    if (collision == nullptr || !(length > 0))
        return false;
    const btVector3 to = from + direction * length;
    NearestRayHit result;
    // Bullet wants an object to name in the result; the geometry itself is placed by the transform
    // passed to the call and not by this object's own.
    btCollisionObject* owner = triggerObject != nullptr ? triggerObject.get() : actor->Object();
    btTransform rayFrom = btTransform::getIdentity(), rayTo = btTransform::getIdentity();
    rayFrom.setOrigin(from);
    rayTo.setOrigin(to);
    btCollisionWorld::rayTestSingle(rayFrom, rayTo, owner, collision.get(), WorldTransform(), result);
    if (!result.hasHit())
        return false;
    hit = RaycastHit();
    hit.shape = const_cast<BtShape*>(this);
    const btVector3 impact = from + (to - from) * result.m_closestHitFraction;
    hit.worldImpact = FromBt(impact);
    hit.worldNormal = FromBt(result.normal.normalized());
    hit.distance = float(result.m_closestHitFraction * length);
    hit.materialIndex = desc.materialIndex;
    if (desc.type == kShapeMesh && result.triangle >= 0)
    {
        const BtTriangleMesh& mesh = *Triangles(desc.triangleMesh);
        hit.faceID = uint32_t(result.triangle);
        const btTransform world = WorldTransform();
        // Three indices for each triangle: triangle 4 uses entries 12, 13 and 14. The vertices are
        // in mesh space, so the impact is taken back there before the barycentric coordinates are
        // computed.
        const size_t t = size_t(result.triangle) * 3;
        if (t + 2 < mesh.indices.size())
            Barycentric(world.invXform(impact), mesh.vertices[size_t(mesh.indices[t])],
                        mesh.vertices[size_t(mesh.indices[t + 1])], mesh.vertices[size_t(mesh.indices[t + 2])], hit.u,
                        hit.v);
    }
    hit.flags = kRaycastShape | kRaycastImpact | kRaycastNormal | kRaycastDistance;
    return true;
}

bool BtShape::raycast(const Ray& ray, float maxDist, uint32_t, RaycastHit& hit, bool) const
{
    const btVector3 from = ToBt(ray.orig);
    return Raycast(from, ToBt(ray.dir), actor->scene->ClampRayLength(from, maxDist), hit);
}

// New geometry is built first, since RebuildCollision takes up whatever collision then points to.
// Mass and inertia keep their values until updateMassFromShapes or a setter changes them.
void BtShape::setDimensions(const Vec3& halfExtents)
{
    desc.dimensions = halfExtents;
    BuildCollisionShape();
    actor->RebuildCollision();
}

void BtShape::setRadius(float radius)
{
    desc.radius = radius;
    // A wheel has no collision geometry, so the stored radius is all there is to change.
    if (desc.type == kShapeWheel)
        return;
    BuildCollisionShape();
    actor->RebuildCollision();
}

void BtShape::setHeight(float height)
{
    desc.height = height;
    BuildCollisionShape();
    actor->RebuildCollision();
}

// ---- Actor ----------------------------------------------------------------------

BtActor::BtActor(BtScene& owner, const ActorDesc& description, uint32_t serialNumber)
    : scene(&owner),
      serial(serialNumber)
{
    userData = description.userData;
    group = description.group;
    // Balanced by the destructor and by setGroup, so the scene's count for a group follows its
    // living actors.
    scene->CountGroup(group, 1);
    tag.actor = this;
    const btTransform pose = ToBt(description.globalPose);
    if (description.body != nullptr)
    {
        const BodyDesc& b = *description.body;
        // Has to come before the start transform below, which uses massLocal to place the body at
        // its centre of mass.
        SetMassLocal(b.massLocalPose);
        mass = b.mass;
        inertia = b.massSpaceInertia;
        bodyFlags = b.flags;
        linearDamping = b.linearDamping;
        angularDamping = b.angularDamping;
        sleepLinear = b.sleepLinearVelocity;
        sleepAngular = b.sleepAngularVelocity;
        solverIterations = b.solverIterationCount;
        // The empty shape only fills the place until RebuildCollision at the end of the
        // constructor. There is no motion state, so poses are read straight from the body.
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &scene->emptyShape, ToBt(inertia));
        info.m_startWorldTransform = pose * ToBt(massLocal);
        // Bullet's own damping stays off; the descriptor's values are kept in the actor's fields.
        info.m_linearDamping = 0;
        info.m_angularDamping = 0;
        // The body is constructed in a slot of the scene's slab, so its deleter carries the slab
        // and the plain delete is not used.
        body = std::unique_ptr<btRigidBody, SlabBodyDelete>(::new (scene->bodySlab.Take()) btRigidBody(info),
                                                            SlabBodyDelete{&scene->bodySlab});
        body->setUserPointer(&tag);
        body->setUserIndex3(group);
        body->setLinearVelocity(ToBt(b.linearVelocity));
        body->setAngularVelocity(ToBt(b.angularVelocity));
        // A counter of zero or less starts the body asleep. For a kinematic body, the rebuild
        // below sets its activation state again.
        if (b.wakeUpCounter <= 0)
            body->setActivationState(ISLAND_SLEEPING);
    }
    else
    {
        fixed = std::make_unique<btCollisionObject>();
        fixed->setUserPointer(&tag);
        fixed->setUserIndex3(group);
        fixed->setWorldTransform(pose);
        fixed->setCollisionShape(&scene->emptyShape);
        fixed->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        fixed->setActivationState(ISLAND_SLEEPING);
    }
    // shapes owns the objects and shapeList holds the same ones as plain pointers, in the same
    // order. The single rebuild after the loop covers them all.
    for (const ShapeDesc* shape : description.shapes)
    {
        shapes.push_back(std::make_unique<BtShape>(*this, *shape, scene->NextSerial()));
        shapeList.push_back(shapes.back().get());
    }
    RebuildCollision();
}

BtActor::~BtActor()
{
    scene->CountGroup(group, -1);
    // The pointers to shapes are cleared first, and the shapes go while the actor is whole,
    // because their destructors still reach the scene and the trigger count through it.
    firstSolid = tag.collider = nullptr;
    shapes.clear();
    if (inWorld)
    {
        if (body != nullptr)
            scene->world->removeRigidBody(body.get());
        else
            scene->world->removeCollisionObject(fixed.get());
    }
}

Scene& BtActor::getScene() const
{
    return *scene;
}

// Hands out raw memory for one body, where the caller constructs it. Returned slots are used
// first, then the rest of the newest chunk. The chunks are separate arrays, so growing the list
// moves no slot already in use.
void* BodySlab::Take()
{
    if (!freeSlots.empty())
    {
        void* slot = freeSlots.back();
        freeSlots.pop_back();
        return slot;
    }
    // This is also the way in for the first slot: with no chunk yet, usedInLast must equal
    // kChunkSlots, or back() would be called on an empty list.
    if (usedInLast == kChunkSlots)
    {
        chunks.push_back(std::make_unique<Slot[]>(kChunkSlots));
        usedInLast = 0;
    }
    return &chunks.back()[usedInLast++];
}

// Gives one box to all who ask for the same size. The key is the exact bits of the three floats,
// so sizes that differ in the last bit get boxes of their own. The scene keeps ownership, and
// since many actors may use the box it carries no shape's user pointer.
btCollisionShape* BtScene::SharedBox(const Vec3& halfExtents)
{
    uint32_t bits[3];
    std::memcpy(bits, &halfExtents.x, sizeof(float));
    std::memcpy(bits + 1, &halfExtents.y, sizeof(float));
    std::memcpy(bits + 2, &halfExtents.z, sizeof(float));
    std::unique_ptr<btBoxShape>& box = sharedBoxes[{bits[0], bits[1], bits[2]}];
    if (box == nullptr)
        box = MakeBox(halfExtents);
    return box.get();
}

// Builds the actor's collision shape anew from its solid shapes and enters the object into the
// world again, which makes Bullet take fresh bounds, filters and pairs. The order matters: remove,
// choose the shape, set mass and flags, add, store the filter word, restore the pose, and last
// update the triggers.
void BtActor::RebuildCollision()
{
    btDiscreteDynamicsWorld& world = *scene->world;
    if (inWorld)
    {
        if (body != nullptr)
            world.removeRigidBody(body.get());
        else
            world.removeCollisionObject(fixed.get());
        inWorld = false;
    }
    // Taken before the object is touched, to be put back at the end. It uses the present
    // massLocal, so a caller that has just changed that must restore the pose itself.
    const btTransform actorFrame = ToBt(getGlobalPose());
    std::vector<BtShape*> solids;
    for (const auto& shape : shapes)
    {
        // -1 marks a shape that is not a child of a compound; the loop below numbers those that
        // are.
        shape->childIndex = -1;
        if (shape->IsSolid())
            solids.push_back(shape.get());
    }
    firstSolid = solids.empty() ? nullptr : solids[0];
    const btTransform toCenter = ToBt(massLocal).inverse();
    btCollisionShape* used = &scene->emptyShape;
    compound.reset();
    // A lone solid lying on the body's centre frame is used directly, and a box then comes from
    // the scene's shared ones. Anything else needs a compound to hold the child transforms.
    if (solids.size() == 1 && IsIdentity(toCenter * ToBt(solids[0]->desc.localPose) * solids[0]->offset))
        used = solids[0]->desc.type == kShapeBox ? scene->SharedBox(solids[0]->desc.dimensions)
                                                 : solids[0]->collision.get();
    else if (!solids.empty())
    {
        compound = std::make_unique<btCompoundShape>(true, int(solids.size()));
        for (BtShape* shape : solids)
        {
            shape->childIndex = compound->getNumChildShapes();
            // Children are placed relative to the centre of mass: with the centre at x = 1 and a
            // shape at x = 3, the child sits at x = 2.
            compound->addChildShape(toCenter * ToBt(shape->desc.localPose) * shape->offset, shape->collision.get());
        }
        used = compound.get();
    }
    // Without a compound the tag names the shape directly. With one it is null, and the shape has
    // to be found through its child index.
    tag.collider = compound == nullptr ? firstSolid : nullptr;
    btCollisionObject* object = Object();
    object->setCollisionShape(used);
    // This flag makes Bullet call the global contact-added callback for the object's contacts.
    object->setCollisionFlags(object->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    if (body != nullptr)
    {
        // Done before the body is added, because addRigidBody picks the default filters by whether
        // the body is static or kinematic.
        ApplyMassProperties();
        ApplyBodyFlags();
        // Continuous detection for bodies whose shapes carry a skeleton.
        btScalar ccd = 0;
        if (scene->sdk->getParameter(kParamContinuousCD) != 0.0f)
            for (BtShape* shape : solids)
                if (shape->desc.ccdSkeleton != nullptr)
                {
                    const btScalar inner = Skeleton(shape->desc.ccdSkeleton)->innerRadius;
                    ccd = ccd == 0 ? inner : std::min(ccd, inner);
                }
        body->setCcdMotionThreshold(ccd);
        body->setCcdSweptSphereRadius(ccd);
        world.addRigidBody(body.get());
        // Applied a second time because addRigidBody can write the world's gravity onto the body.
        ApplyBodyFlags();
    }
    else
        world.addCollisionObject(fixed.get(), btBroadphaseProxy::StaticFilter,
                                 btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    inWorld = true;
    // The proxy exists only once the object is in the world, and StoreFilterWord also tests
    // inWorld, so neither step may move up.
    StoreFilterWord();
    // The actor's frame stays where it was.
    SetCenterTransform(actorFrame * ToBt(massLocal), false);
    // Last, because trigger objects take their place from the actor's frame, which has just been
    // restored.
    for (const auto& shape : shapes)
        shape->UpdateTriggerObject();
}

// Moves the actor from one group count to the other and leaves the same number on the Bullet
// object. The shapes' groups are separate and are not changed.
void BtActor::setGroup(uint16_t g)
{
    scene->CountGroup(group, -1);
    scene->CountGroup(g, 1);
    group = g;
    Object()->setUserIndex3(g);
}

// Packs what the pair filter needs into spare bits of the broadphase proxy, for actors that are a
// single shape. The other bits are kept. For a compound, an actor without solids or a group of 32
// and above, the own bits stay cleared.
void BtActor::StoreFilterWord()
{
    btBroadphaseProxy* proxy = inWorld ? Object()->getBroadphaseHandle() : nullptr;
    if (proxy == nullptr)
        return;
    int word = proxy->m_collisionFilterGroup & ~kFilterOwnBits;
    if (compound == nullptr && firstSolid != nullptr && firstSolid->desc.group < 32)
        word |= kFilterPlainSolid | (IsSimulated() ? kFilterSimulated : 0) |
                (int(firstSolid->desc.group) << kFilterLayerShift);
    proxy->m_collisionFilterGroup = word;
}

// Gives Bullet the stored mass and inertia, or zero for a kinematic body. The stored values are
// untouched, so they return when the body is simulated again.
void BtActor::ApplyMassProperties()
{
    if (body == nullptr)
        return;
    if (IsKinematic())
    {
        // Bullet marks a body of zero mass as static, so the static flag is cleared after this
        // call and not before.
        body->setMassProps(0, btVector3(0, 0, 0));
        body->setCollisionFlags((body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT) &
                                ~btCollisionObject::CF_STATIC_OBJECT);
        body->setActivationState(DISABLE_DEACTIVATION);
    }
    else
    {
        body->setCollisionFlags(body->getCollisionFlags() &
                                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT));
        // The lower limit keeps a simulated body from getting mass 0, which Bullet would take for
        // static.
        body->setMassProps(std::max(mass, 1e-7f), ToBt(inertia));
        if (body->getActivationState() == DISABLE_DEACTIVATION)
            body->forceActivationState(ACTIVE_TAG);
    }
    body->updateInertiaTensor();
}

void BtActor::ApplyBodyFlags()
{
    if (body == nullptr)
        return;
    // The body flag keeps the world from giving this body its gravity; the gravity already on the
    // body is a separate value and is set as well.
    const bool noGravity = (bodyFlags & kBodyDisableGravity) != 0;
    body->setFlags(noGravity ? (body->getFlags() | BT_DISABLE_WORLD_GRAVITY)
                             : (body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY));
    body->setGravity(noGravity ? btVector3(0, 0, 0) : ToBt(scene->gravity));
    // A factor of 0 takes an axis out of the solver's reach, and 1 leaves it free.
    body->setLinearFactor(btVector3((bodyFlags & kBodyFrozenPosX) ? 0 : 1, (bodyFlags & kBodyFrozenPosY) ? 0 : 1,
                                    (bodyFlags & kBodyFrozenPosZ) ? 0 : 1));
    body->setAngularFactor(btVector3((bodyFlags & kBodyFrozenRotX) ? 0 : 1, (bodyFlags & kBodyFrozenRotY) ? 0 : 1,
                                     (bodyFlags & kBodyFrozenRotZ) ? 0 : 1));
}

// The actor's pose in the world. A static object is stored at it directly; a body is stored at its
// centre of mass and is taken back by fromCenter.
btTransform BtActor::Frame() const
{
    if (body == nullptr)
        return fixed->getWorldTransform();
    return body->getWorldTransform() * fromCenter;
}

// Keeps fromCenter the inverse of massLocal; setting massLocal alone would make Frame() wrong.
void BtActor::SetMassLocal(const Pose& pose)
{
    massLocal = pose;
    fromCenter = ToBt(massLocal).inverse();
}

Pose BtActor::getGlobalPose() const
{
    return FromBt(Frame());
}

void BtActor::SetCenterTransform(const btTransform& transform, bool teleport)
{
    btCollisionObject* object = Object();
    object->setWorldTransform(transform);
    if (body != nullptr)
    {
        // Bullet derives a kinematic body's velocity from the step between its interpolation
        // transform and its world transform. Setting both makes this a jump without velocity.
        body->setInterpolationWorldTransform(transform);
        if (teleport && IsKinematic())
        {
            body->setLinearVelocity(btVector3(0, 0, 0));
            body->setAngularVelocity(btVector3(0, 0, 0));
        }
    }
    MarkMoved();
}

// Marks the actor and tells the scene that some pose has changed.
void BtActor::MarkMoved()
{
    moved = true;
    scene->posesStale = true;
}

void BtActor::setGlobalPose(const Pose& pose)
{
    SetCenterTransform(ToBt(pose) * ToBt(massLocal), true);
}

void BtActor::setGlobalPosition(const Vec3& position)
{
    Pose pose = getGlobalPose();
    pose.t = position;
    setGlobalPose(pose);
}

void BtActor::setGlobalOrientation(const Mat33& rotation)
{
    Pose pose = getGlobalPose();
    pose.M = rotation;
    setGlobalPose(pose);
}

void BtActor::setGlobalOrientationQuat(const Quat& rotation)
{
    setGlobalOrientation(MatFromQuat(rotation));
}

// Stores a target for a kinematic body without moving it yet. The target is held for the centre of
// mass, as Bullet needs it, and a later call replaces an earlier one.
void BtActor::moveGlobalPose(const Pose& pose)
{
    if (!IsKinematic())
    {
        scene->sdk->Report(kErrorInvalidOperation, "moveGlobalPose: the actor is not kinematic");
        return;
    }
    hasTarget = true;
    target = ToBt(pose) * ToBt(massLocal);
}

void BtActor::moveGlobalPosition(const Vec3& position)
{
    // Starts from a pending target if there is one, so that a position and an orientation given
    // before the same step add up and neither undoes the other.
    Pose pose = hasTarget ? FromBt(target * ToBt(massLocal).inverse()) : getGlobalPose();
    pose.t = position;
    moveGlobalPose(pose);
}

void BtActor::moveGlobalOrientation(const Mat33& rotation)
{
    Pose pose = hasTarget ? FromBt(target * ToBt(massLocal).inverse()) : getGlobalPose();
    pose.M = rotation;
    moveGlobalPose(pose);
}

void BtActor::moveGlobalOrientationQuat(const Quat& rotation)
{
    moveGlobalOrientation(MatFromQuat(rotation));
}

void BtActor::ApplyKinematicTarget(btScalar)
{
    if (!hasTarget || body == nullptr)
        return;
    // Set before the step: Bullet takes the kinematic velocity from the
    // last pose to this one.
    body->setWorldTransform(target);
    // A target is used once; without a new one the body stays where it is.
    hasTarget = false;
    MarkMoved();
}

// Adds a shape to a living actor, or reports the error and returns null with the actor unchanged.
// The actor owns the result, which releaseShape ends.
Shape* BtActor::createShape(const ShapeDesc& desc)
{
    if (!desc.isValid())
    {
        scene->sdk->Report(kErrorInvalidParameter, "createShape: the shape descriptor is not valid");
        return nullptr;
    }
    shapes.push_back(std::make_unique<BtShape>(*this, desc, scene->NextSerial()));
    shapeList.push_back(shapes.back().get());
    RebuildCollision();
    return shapes.back().get();
}

void BtActor::releaseShape(Shape& shape)
{
    // The scene drops its references while the shape still exists. The plain pointer goes next,
    // and the owning one last, after which the reference passed in must not be used.
    scene->ForgetShape(static_cast<BtShape&>(shape));
    shapeList.erase(std::remove(shapeList.begin(), shapeList.end(), &shape), shapeList.end());
    shapes.erase(std::remove_if(shapes.begin(), shapes.end(), [&](const auto& s) { return s.get() == &shape; }),
                 shapes.end());
    RebuildCollision();
}

void BtActor::raiseBodyFlag(uint32_t flag)
{
    const bool wasKinematic = IsKinematic();
    bodyFlags |= flag;
    // Entering or leaving the kinematic state changes mass, activation and filters, so the body is
    // added to the world again. Other flags can be applied in place.
    if (wasKinematic != IsKinematic())
        RebuildCollision();
    else
        ApplyBodyFlags();
}

void BtActor::clearBodyFlag(uint32_t flag)
{
    const bool wasKinematic = IsKinematic();
    bodyFlags &= ~flag;
    if (wasKinematic != IsKinematic())
        RebuildCollision();
    else
        ApplyBodyFlags();
}

// A kinematic body keeps zero mass in Bullet; the new value then takes effect when the kinematic
// flag is cleared.
void BtActor::setMass(float m)
{
    mass = m;
    ApplyMassProperties();
}

void BtActor::setCMassOffsetLocalPosition(const Vec3& position)
{
    if (body == nullptr)
        return;
    // Read before massLocal changes, because Frame() depends on it. With the body at x = 5 and the
    // offset going from 1 to 3, the actor was at 4 but would read 2; setting 4 again moves the
    // body to 7.
    const Pose actorPose = getGlobalPose();
    Pose moved = massLocal;
    moved.t = position;
    SetMassLocal(moved);
    RebuildCollision();
    setGlobalPose(actorPose);
}

void BtActor::setMassSpaceInertiaTensor(const Vec3& tensor)
{
    inertia = tensor;
    ApplyMassProperties();
}

// Derives mass, centre of mass and inertia from the solid shapes, meshes and height fields left
// out. A positive totalMass takes precedence over the density. It returns false, with nothing
// changed, for a static actor, no fitting shape or a total that is not positive.
bool BtActor::updateMassFromShapes(float density, float totalMass)
{
    if (body == nullptr)
        return false;
    std::vector<BtShape*> solids;
    for (const auto& shape : shapes)
        if (shape->IsSolid() && shape->desc.type != kShapeMesh && shape->desc.type != kShapeHeightField)
            solids.push_back(shape.get());
    if (solids.empty())
        return false;
    btCompoundShape temporary(false, int(solids.size()));
    std::vector<btScalar> masses;
    btScalar volume = 0;
    for (BtShape* shape : solids)
    {
        // Children are placed in the actor's frame here, not around the old centre of mass, since
        // the new centre is what is being sought.
        temporary.addChildShape(ToBt(shape->desc.localPose) * shape->offset, shape->collision.get());
        masses.push_back(shape->Volume());
        volume += masses.back();
    }
    btScalar total = 0;
    for (btScalar& m : masses)
    {
        // The total is shared by volume: volumes 1 and 3 with a total of 8 give 2 and 6. If no
        // shape has volume, the shares are equal.
        if (totalMass > 0)
            m = volume > 0 ? totalMass * m / volume : totalMass / btScalar(masses.size());
        else
            m = density * m;
        total += m;
    }
    if (!(total > 0))
        return false;
    btTransform principal;
    btVector3 principalInertia;
    // Bullet answers with the centre of mass and the principal axes as one transform, which
    // becomes massLocal, so the inertia can be held as three numbers.
    temporary.calculatePrincipalAxisTransform(masses.data(), principal, principalInertia);
    const Pose actorPose = getGlobalPose();
    SetMassLocal(FromBt(principal));
    mass = float(total);
    // The small addition keeps the components above zero, as Bullet reads a zero inertia as an
    // axis that cannot turn.
    inertia = FromBt(principalInertia.absolute() + btVector3(1e-7f, 1e-7f, 1e-7f));
    RebuildCollision();
    setGlobalPose(actorPose);
    return true;
}

void BtActor::setLinearVelocity(const Vec3& velocity)
{
    if (body != nullptr)
        body->setLinearVelocity(ToBt(velocity));
}

Vec3 BtActor::getLinearVelocity() const
{
    return body != nullptr ? FromBt(body->getLinearVelocity()) : Vec3();
}

void BtActor::setAngularVelocity(const Vec3& velocity)
{
    if (body != nullptr)
        body->setAngularVelocity(ToBt(velocity));
}

Vec3 BtActor::getAngularVelocity() const
{
    return body != nullptr ? FromBt(body->getAngularVelocity()) : Vec3();
}

// Applies a force through the centre of mass, so it causes no spin. The smooth modes act like
// their plain counterparts. Actors that are not simulated ignore the call.
void BtActor::addForce(const Vec3& force, ForceMode mode, bool wakeup)
{
    if (!IsSimulated())
        return;
    const btVector3 f = ToBt(force);
    switch (mode)
    {
    case kForce:
        body->applyCentralForce(f);
        break;
    case kImpulse:
    case kSmoothImpulse:
        body->applyCentralImpulse(f);
        break;
    case kVelocityChange:
    case kSmoothVelocityChange:
        // Mass plays no part here. The linear factor is multiplied in by hand, so that frozen axes
        // stay still.
        body->setLinearVelocity(body->getLinearVelocity() + f * body->getLinearFactor());
        break;
    case kAcceleration:
        // Multiplied by the mass so that Bullet's division cancels it: 3 on a mass of 2 gives a
        // force of 6 and an acceleration of 3.
        body->applyCentralForce(f * mass);
        break;
    }
    if (wakeup)
        body->activate(true);
}

void BtActor::addLocalForce(const Vec3& force, ForceMode mode, bool wakeup)
{
    // Only the rotation is applied, as a force is a direction and not a point.
    addForce(FromBt(ToBt(getGlobalPose()).getBasis() * ToBt(force)), mode, wakeup);
}

void BtActor::addTorque(const Vec3& torque, ForceMode mode, bool wakeup)
{
    if (!IsSimulated())
        return;
    const btVector3 t = ToBt(torque);
    switch (mode)
    {
    case kForce:
        body->applyTorque(t);
        break;
    case kImpulse:
    case kSmoothImpulse:
        body->applyTorqueImpulse(t);
        break;
    case kVelocityChange:
    case kSmoothVelocityChange:
        body->setAngularVelocity(body->getAngularVelocity() + t * body->getAngularFactor());
        break;
    case kAcceleration:
    {
        // The inertia is stored along the body's principal axes, so it is turned into world space
        // as R * I * R transposed. Multiplying by the wanted angular acceleration gives the torque
        // for it.
        const btMatrix3x3& basis = body->getWorldTransform().getBasis();
        const btMatrix3x3 world = basis.scaled(ToBt(inertia)) * basis.transpose();
        body->applyTorque(world * t);
        break;
    }
    }
    if (wakeup)
        body->activate(true);
}

void BtActor::addLocalTorque(const Vec3& torque, ForceMode mode, bool wakeup)
{
    addTorque(FromBt(ToBt(getGlobalPose()).getBasis() * ToBt(torque)), mode, wakeup);
}

// The counter passed in is not used; the body's idle time starts from zero and Bullet's own sleep
// rules take over.
void BtActor::wakeUp(float)
{
    if (body == nullptr || IsKinematic())
        return;
    body->activate(true);
    body->setDeactivationTime(0);
}

void BtActor::putToSleep()
{
    if (body == nullptr || IsKinematic())
        return;
    // Velocities are cleared so that the body does not carry on with its old motion when something
    // wakes it.
    body->setLinearVelocity(btVector3(0, 0, 0));
    body->setAngularVelocity(btVector3(0, 0, 0));
    body->setActivationState(ISLAND_SLEEPING);
}

bool BtActor::isSleeping() const
{
    return body != nullptr && body->getActivationState() == ISLAND_SLEEPING;
}

// Writes the body's present state into a descriptor from which the constructor can build it again.
// A static actor returns false and leaves desc untouched.
bool BtActor::saveBodyToDesc(BodyDesc& desc) const
{
    if (body == nullptr)
        return false;
    desc.massLocalPose = massLocal;
    desc.massSpaceInertia = inertia;
    desc.mass = mass;
    desc.linearVelocity = getLinearVelocity();
    desc.angularVelocity = getAngularVelocity();
    // Only asleep or awake is kept, not the time left: the constructor tests for zero or less, so
    // 0 brings back a sleeping body and 0.4 an awake one.
    desc.wakeUpCounter = isSleeping() ? 0.0f : 0.4f;
    desc.linearDamping = linearDamping;
    desc.angularDamping = angularDamping;
    desc.flags = bodyFlags;
    desc.sleepLinearVelocity = sleepLinear;
    desc.sleepAngularVelocity = sleepAngular;
    desc.solverIterationCount = solverIterations;
    return true;
}
} // namespace PhysicsKit::Bullet
