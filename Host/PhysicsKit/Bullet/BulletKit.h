#pragma once

// The Bullet driver's objects (internal to the kit: only the driver's sources
// include Bullet). What the kit's interface asks beyond Bullet is done here:
// an actor frame apart from a body's centre of mass, trigger shapes as
// objects of their own kept at their actor's pose, a material table combined
// per contact, begin/stay/end reports from the touching pairs of each step,
// a step of zero length that only detects, scenes that are never stepped,
// joints polled for breaks after the step, wheels as ray suspensions,
// capsule controllers that sweep, and cloth with tearing on soft bodies.

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <vector>

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/CollisionShapes/btShapeHull.h>
#include <BulletSoftBody/btSoftBody.h>
#include <BulletSoftBody/btSoftBodyRigidBodyCollisionConfiguration.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>
#include <btBulletDynamicsCommon.h>

#include "Host/PhysicsKit/KitSupport.h"
#include "Host/PhysicsKit/PhysicsKit.h"

namespace PhysicsKit::Bullet
{
class BtActor;
class BtCloth;
class BtJoint;
class BtScene;
class BtSDK;
class BtShape;

inline btVector3 ToBt(const Vec3& v)
{
    return btVector3(v.x, v.y, v.z);
}
inline Vec3 FromBt(const btVector3& v)
{
    return Vec3(float(v.x()), float(v.y()), float(v.z()));
}
inline btQuaternion ToBt(const Quat& q)
{
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline Quat FromBt(const btQuaternion& q)
{
    return Quat(float(q.x()), float(q.y()), float(q.z()), float(q.w()));
}
inline btMatrix3x3 ToBt(const Mat33& m)
{
    return btMatrix3x3(m.m[0][0], m.m[0][1], m.m[0][2], m.m[1][0], m.m[1][1], m.m[1][2], m.m[2][0], m.m[2][1],
                       m.m[2][2]);
}
inline Mat33 FromBt(const btMatrix3x3& b)
{
    Mat33 m;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m.m[i][j] = float(b[i][j]);
    return m;
}
inline btTransform ToBt(const Pose& p)
{
    return btTransform(ToBt(p.M), ToBt(p.t));
}
inline Pose FromBt(const btTransform& t)
{
    Pose p;
    p.M = FromBt(t.getBasis());
    p.t = FromBt(t.getOrigin());
    return p;
}

// What a collision object's user pointer names: its actor, and the trigger
// shape when the object is a trigger's own.
struct ObjectTag
{
    BtActor* actor = nullptr;
    BtShape* trigger = nullptr;
    // The shape whose collider the object's own geometry is, what a contact
    // on it reads its material from: a trigger's shape; for an actor's
    // object without a compound its one solid shape (a shared box names no
    // shape), else null.
    BtShape* collider = nullptr;
};

// What the pair filter needs of an actor with one plain solid shape (no
// compound, no trigger, a layer below 32), kept in high bits of its
// broadphase entry's filter group: the filter then decides from the two
// entries it is handed, without following them to the actors and shapes.
// Bullet's own low bits stay, so sweeps that test groups and masks see what
// they saw before.
constexpr int kFilterPlainSolid = 1 << 30;
constexpr int kFilterSimulated = 1 << 29;
constexpr int kFilterLayerShift = 20;
constexpr int kFilterOwnBits = kFilterPlainSolid | kFilterSimulated | (31 << kFilterLayerShift);

// A collision object's third user index, what the report gathering reads
// before it follows a contact to the actors: the actor's group for an actor's
// own object, this for a trigger shape's object (and Bullet's -1 for an
// object of no actor, a cloth).
constexpr int kReportTriggerObject = -2;

// Kit meshes: the cooked data, read back, in Bullet's forms.
struct BtConvexMesh
{
    std::vector<btVector3> points;
};

struct BtTriangleMesh
{
    std::vector<btVector3> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> array;
    std::unique_ptr<btBvhTriangleMeshShape> shape;
};

struct BtHeightField
{
    uint32_t rows = 0;
    uint32_t columns = 0;
    std::vector<float> heights; // row major, in sample units
    std::vector<uint8_t> holes; // material 127: no surface
    float minHeight = 0.0f;
    float maxHeight = 0.0f;
};

struct BtClothMesh
{
    std::vector<btVector3> vertices;
    std::vector<uint32_t> indices;
    uint32_t flags = 0;
};

struct BtCCDSkeleton
{
    std::vector<btVector3> points;
    // The largest sphere about the shape's origin inside the skeleton.
    btScalar innerRadius = 0;
};

// Room for a scene's rigid bodies side by side, in chunks, as a direct
// user's bodies made one after another lie: Bullet's step walks every body
// several times, and bodies strewn among the engine's objects cost it cache
// misses. A freed slot is the next one taken.
class BodySlab
{
public:
    BodySlab() = default;
    BodySlab(const BodySlab&) = delete;
    BodySlab& operator=(const BodySlab&) = delete;
    void* Take();
    void Give(void* slot) { freeSlots.push_back(slot); }

private:
    struct alignas(btRigidBody) Slot
    {
        unsigned char bytes[sizeof(btRigidBody)];
    };
    static constexpr size_t kChunkSlots = 256;
    std::vector<std::unique_ptr<Slot[]>> chunks;
    std::vector<void*> freeSlots;
    size_t usedInLast = kChunkSlots;
};

// Destroys a body made in a slab and gives its slot back.
struct SlabBodyDelete
{
    BodySlab* slab = nullptr;
    void operator()(btRigidBody* body) const
    {
        body->~btRigidBody();
        slab->Give(body);
    }
};

// The suspension of a wheel shape between steps.
struct WheelState
{
    bool contact = false;
    btScalar compression = 0;
    btScalar axleSpeed = 0; // radians per second
    btScalar rotation = 0;
};

class BtMaterial final : public Material
{
public:
    BtMaterial(uint16_t materialIndex, const MaterialDesc& description)
        : index(materialIndex),
          desc(description)
    {
    }
    uint16_t getMaterialIndex() const override { return index; }
    void loadFromDesc(const MaterialDesc& description) override
    {
        if (description.isValid())
            desc = description;
    }
    void saveToDesc(MaterialDesc& out) const override { out = desc; }
    void setDirOfAnisotropy(const Vec3& dir) override { desc.dirOfAnisotropy = dir; }
    uint32_t getFlags() const override { return desc.flags; }
    void setFlags(uint32_t flags) override { desc.flags = flags; }

    uint16_t index;
    MaterialDesc desc;
};

class BtShape final : public Shape
{
public:
    BtShape(BtActor& owner, const ShapeDesc& description, uint32_t serialNumber);
    ~BtShape() override;

    ShapeType getType() const override { return desc.type; }
    Actor& getActor() const override;
    void setFlag(uint32_t flag, bool value) override;
    bool getFlag(uint32_t flag) const override { return (desc.shapeFlags & flag) == flag; }
    uint32_t getFlags() const override { return desc.shapeFlags; }
    void setGroup(uint16_t group) override;
    uint16_t getGroup() const override { return desc.group; }
    void setMaterial(uint16_t index) override { desc.materialIndex = material = index; }
    uint16_t getMaterial() const override { return desc.materialIndex; }
    void setLocalPose(const Pose& pose) override;
    Pose getLocalPose() const override { return desc.localPose; }
    void setGlobalPose(const Pose& pose) override;
    Pose getGlobalPose() const override;
    void getWorldBounds(Bounds3& bounds) const override;
    CCDSkeleton* getCCDSkeleton() const override { return desc.ccdSkeleton; }
    void setCCDSkeleton(CCDSkeleton* skeleton) override;
    bool raycast(const Ray& ray, float maxDist, uint32_t hintFlags, RaycastHit& hit, bool firstHit) const override;
    void setDimensions(const Vec3& halfExtents) override;
    Vec3 getDimensions() const override { return desc.dimensions; }
    void setRadius(float radius) override;
    float getRadius() const override { return desc.radius; }
    void setHeight(float height) override;
    float getHeight() const override { return desc.height; }
    void setSuspensionTravel(float travel) override { desc.suspensionTravel = travel; }
    void setSuspension(const SpringDesc& spring) override { desc.suspension = spring; }
    void setLongitudalTireForceFunction(const TireFunctionDesc& function) override
    {
        desc.longitudalTireForceFunction = function;
    }
    void setLateralTireForceFunction(const TireFunctionDesc& function) override
    {
        desc.lateralTireForceFunction = function;
    }
    void setInverseWheelMass(float inverseMass) override { desc.inverseWheelMass = inverseMass; }
    void setMotorTorque(float torque) override { desc.motorTorque = torque; }
    void setBrakeTorque(float torque) override { desc.brakeTorque = torque; }
    void setSteerAngle(float angle) override { desc.steerAngle = angle; }
    ConvexMesh* getConvexMesh() const override { return desc.convexMesh; }
    TriangleMesh* getTriangleMesh() const override { return desc.triangleMesh; }
    uint32_t getMeshFlags() const override { return desc.meshFlags; }

    bool IsTrigger() const { return (desc.shapeFlags & kTriggerEnable) != 0; }
    bool IsWheel() const { return desc.type == kShapeWheel; }
    // Takes part in the actor's collision shape (and its mass).
    bool IsSolid() const { return !IsTrigger() && !IsWheel() && collision != nullptr; }
    // Bullet's geometry of the descriptor (null for a wheel).
    void BuildCollisionShape();
    // The world transform of the shape's frame.
    btTransform WorldTransform() const;
    // A ray from `from` along `direction` up to `length`: the nearest hit.
    bool Raycast(const btVector3& from, const btVector3& direction, btScalar length, RaycastHit& hit) const;
    // Keeps a trigger's own object at the shape's pose.
    void SyncTriggerObject();
    void UpdateTriggerObject();
    btScalar Volume() const;

    BtActor* actor;
    // What each contact point's materials read, beside the actor pointer:
    // the scene and a copy of the material index, so that combining them
    // follows no pointer into the actor or far into the descriptor.
    BtScene* const scene;
    uint16_t material;
    ShapeDesc desc;
    const uint32_t serial;
    std::unique_ptr<btCollisionShape> collision;
    // Where Bullet's own frame of the geometry sits in the shape's frame (a
    // height field's corner is its origin here, its centre in Bullet).
    btTransform offset = btTransform::getIdentity();
    std::unique_ptr<btCollisionObject> triggerObject;
    ObjectTag triggerTag;
    int childIndex = -1;
    WheelState wheel;
};

class BtActor final : public Actor
{
public:
    BtActor(BtScene& owner, const ActorDesc& description, uint32_t serialNumber);
    ~BtActor() override;

    Scene& getScene() const override;
    bool isDynamic() const override { return body != nullptr; }
    void setGroup(uint16_t g) override;
    uint16_t getGroup() const override { return group; }
    Pose getGlobalPose() const override;
    Vec3 getGlobalPosition() const override { return getGlobalPose().t; }
    Quat getGlobalOrientationQuat() const override { return QuatFromMat(getGlobalPose().M); }
    void setGlobalPose(const Pose& pose) override;
    void setGlobalPosition(const Vec3& position) override;
    void setGlobalOrientation(const Mat33& rotation) override;
    void setGlobalOrientationQuat(const Quat& rotation) override;
    void moveGlobalPose(const Pose& pose) override;
    void moveGlobalPosition(const Vec3& position) override;
    void moveGlobalOrientation(const Mat33& rotation) override;
    void moveGlobalOrientationQuat(const Quat& rotation) override;
    Shape* createShape(const ShapeDesc& desc) override;
    void releaseShape(Shape& shape) override;
    uint32_t getNbShapes() const override { return uint32_t(shapeList.size()); }
    Shape* const* getShapes() const override { return shapeList.data(); }
    void raiseBodyFlag(uint32_t flag) override;
    void clearBodyFlag(uint32_t flag) override;
    bool readBodyFlag(uint32_t flag) const override { return (bodyFlags & flag) == flag; }
    void setMass(float m) override;
    float getMass() const override { return mass; }
    void setCMassOffsetLocalPosition(const Vec3& position) override;
    Pose getCMassLocalPose() const override { return massLocal; }
    void setMassSpaceInertiaTensor(const Vec3& tensor) override;
    Vec3 getMassSpaceInertiaTensor() const override { return inertia; }
    bool updateMassFromShapes(float density, float totalMass) override;
    void setLinearVelocity(const Vec3& velocity) override;
    Vec3 getLinearVelocity() const override;
    void setAngularVelocity(const Vec3& velocity) override;
    Vec3 getAngularVelocity() const override;
    void setLinearDamping(float damping) override { linearDamping = damping; }
    float getLinearDamping() const override { return linearDamping; }
    void setAngularDamping(float damping) override { angularDamping = damping; }
    float getAngularDamping() const override { return angularDamping; }
    void addForce(const Vec3& force, ForceMode mode, bool wakeup) override;
    void addLocalForce(const Vec3& force, ForceMode mode, bool wakeup) override;
    void addTorque(const Vec3& torque, ForceMode mode, bool wakeup) override;
    void addLocalTorque(const Vec3& torque, ForceMode mode, bool wakeup) override;
    void wakeUp(float wakeCounter) override;
    void putToSleep() override;
    bool isSleeping() const override;
    void setSolverIterationCount(uint32_t count) override { solverIterations = count; }
    uint32_t getSolverIterationCount() const override { return solverIterations; }
    bool saveBodyToDesc(BodyDesc& desc) const override;

    bool IsKinematic() const { return body != nullptr && (bodyFlags & kBodyKinematic) != 0; }
    // Moves and simulates: a body that is neither static nor kinematic.
    bool IsSimulated() const { return body != nullptr && (bodyFlags & kBodyKinematic) == 0; }
    bool HasSolidShape() const { return firstSolid != nullptr; }
    btCollisionObject* Object() const
    {
        return body != nullptr ? static_cast<btCollisionObject*>(body.get()) : fixed.get();
    }
    // The frame of the centre of mass (a static actor's own frame).
    btTransform CenterTransform() const { return Object()->getWorldTransform(); }
    // The actor's frame in Bullet's terms, what getGlobalPose hands out.
    btTransform Frame() const;
    // Rebuilds the collision shape from the solid shapes and puts the object
    // back into the world.
    void RebuildCollision();
    void ApplyBodyFlags();
    void ApplyMassProperties();
    void MarkMoved();
    void ApplyKinematicTarget(btScalar dt);
    void SetCenterTransform(const btTransform& transform, bool teleport);
    // Writes the pair filter's word to the broadphase entry (after the
    // object enters the world, and when its shape's layer changes).
    void StoreFilterWord();
    void SetMassLocal(const Pose& pose);

    BtScene* scene;
    const uint32_t serial;
    ObjectTag tag;
    std::unique_ptr<btRigidBody, SlabBodyDelete> body;
    std::unique_ptr<btCollisionObject> fixed;
    std::unique_ptr<btCompoundShape> compound;
    // The first solid shape, kept by RebuildCollision: the broadphase filter
    // asks for it at every overlap, too often to walk the shapes.
    BtShape* firstSolid = nullptr;
    std::vector<std::unique_ptr<BtShape>> shapes;
    std::vector<Shape*> shapeList;
    // Set through SetMassLocal, which keeps its inverse beside it: the frame
    // of every body is read back after each step.
    Pose massLocal;
    btTransform fromCenter = btTransform::getIdentity();
    float mass = 0.0f;
    Vec3 inertia{1, 1, 1};
    uint32_t bodyFlags = 0;
    uint16_t group = 0;
    uint32_t solverIterations = 4;
    float linearDamping = 0.0f;
    float angularDamping = 0.05f;
    float sleepLinear = -1.0f;
    float sleepAngular = -1.0f;
    bool hasTarget = false;
    btTransform target;
    bool inWorld = false;
    bool moved = true;
    // Simulated and asleep at the end of the last step (see BoxSettled).
    bool settled = false;
    // The scene's count of default sleep thresholds this body was given.
    uint32_t sleepEpoch = ~0u;
    // Shapes of this actor with a trigger object of their own.
    uint32_t triggerObjects = 0;
};

class BtJoint final : public Joint
{
public:
    BtJoint(BtScene& owner, const JointDesc& description);
    ~BtJoint() override;

    JointType getType() const override { return desc->type; }
    int getState() const override { return state; }
    bool loadFromDesc(const JointDesc& description) override;
    void saveToDesc(JointDesc& out) const override { CopyJointDesc(*desc, out); }
    void setDriveOrientation(const Quat& orientation) override;

    // Builds Bullet's constraint from the descriptor; false when it cannot.
    bool Build();
    void Destroy();
    // After a step: broken when its force or torque passed its limits.
    bool CheckBreak(btScalar dt, float& impulse);
    // Between the bodies' constraint solves: the distance joint's spring.
    void ApplySprings(btScalar dt);

    BtScene* scene;
    std::unique_ptr<JointDesc> desc;
    std::unique_ptr<btTypedConstraint> constraint;
    btJointFeedback feedback;
    int state = kJointSimulating;
};

class BtCloth final : public Cloth
{
public:
    BtCloth(BtScene& owner, const ClothDesc& description);
    ~BtCloth() override;

    Scene& getScene() const override;
    ClothMesh* getClothMesh() const override { return desc.clothMesh; }
    uint32_t getNumberOfParticles() const override { return soft != nullptr ? uint32_t(soft->m_nodes.size()) : 0; }
    void setThickness(float value) override;
    void setSelfCollisionThickness(float value) override { desc.selfCollisionThickness = value; }
    void setBendingStiffness(float value) override;
    void setStretchingStiffness(float value) override;
    void setDampingCoefficient(float value) override;
    void setFriction(float value) override;
    void setPressure(float value) override;
    void setTearFactor(float value) override { desc.tearFactor = value; }
    void setCollisionResponseCoefficient(float value) override { desc.collisionResponseCoefficient = value; }
    void setAttachmentResponseCoefficient(float value) override { desc.attachmentResponseCoefficient = value; }
    void setAttachmentTearFactor(float value) override { desc.attachmentTearFactor = value; }
    float getDensity() const override { return desc.density; }
    uint32_t getFlags() const override { return desc.flags; }
    void setFlags(uint32_t flags) override;
    void putToSleep() override;
    void wakeUp(float wakeCounter) override;
    bool isSleeping() const override;
    void setExternalAcceleration(const Vec3& acceleration) override { desc.externalAcceleration = acceleration; }
    Vec3 getExternalAcceleration() const override { return desc.externalAcceleration; }
    void attachToShape(const Shape& shape, uint32_t attachmentFlags) override;
    void setPositions(const void* buffer, uint32_t byteStride) override;
    void setConstrainPositions(const void* buffer, uint32_t byteStride) override;
    void setConstrainNormals(const void* buffer, uint32_t byteStride) override;
    void setConstrainCoefficients(const void* buffer, uint32_t byteStride) override;

    bool Build();
    void ApplyMaterial();
    // Before a step: external forces, constraints to the skin, sleep.
    void BeforeStep(btScalar dt);
    // After a step: tearing, then the receive buffers.
    void AfterStep();
    void Tear();
    void WriteMeshData();

    BtScene* scene;
    ClothDesc desc;
    std::unique_ptr<btSoftBody> soft;
    std::vector<btVector3> restPositions;
    // Skinned cloth: per particle its skin position, normal and the four coefficients.
    std::vector<btVector3> constrainPositions;
    std::vector<btVector3> constrainNormals;
    std::vector<float> coefficients;
    // Per particle the particle it tore from (itself when original).
    std::vector<uint32_t> parents;
    bool sleeping = false;
    float wakeCounter = 0.4f;
    int sleepySteps = 0;
};

class BtScene final : public Scene
{
public:
    BtScene(BtSDK& owner, const SceneDesc& description);
    ~BtScene() override;

    void setGravity(const Vec3& g) override;
    Vec3 getGravity() const override { return gravity; }
    void setTiming(float maxTimestep, uint32_t maxIter, int method) override;
    void setActorGroupPairFlags(uint16_t group0, uint16_t group1, uint32_t flags) override;
    uint32_t getActorGroupPairFlags(uint16_t group0, uint16_t group1) const override;
    void setGroupCollisionFlag(uint16_t group0, uint16_t group1, bool enable) override;
    bool getGroupCollisionFlag(uint16_t group0, uint16_t group1) const override
    {
        return group0 < 32 && group1 < 32 && collisionFlags[group0][group1];
    }
    Material* createMaterial(const MaterialDesc& desc) override;
    void releaseMaterial(Material& material) override;
    Material* getMaterialFromIndex(uint16_t index) override;
    void setUserTriggerReport(UserTriggerReport* report) override { triggerReport = report; }
    UserTriggerReport* getUserTriggerReport() const override { return triggerReport; }
    void setUserContactReport(UserContactReport* report) override { contactReport = report; }
    UserContactReport* getUserContactReport() const override { return contactReport; }
    void setUserNotify(UserNotify* notify) override { userNotify = notify; }
    UserNotify* getUserNotify() const override { return userNotify; }
    void simulate(float elapsedTime) override;
    void flushStream() override {}
    bool fetchResults(int flags, bool block) override;
    void flushCaches() override {}
    void flushPoses() override;
    // A body's broadphase box from where it stands, as the world's own
    // refresh makes it, with one look at its shape where that is enough.
    // stepTime > 0: the flush right before a step of that length, which
    // refreshes the boxes itself. dampTime > 0: that step's damping too, in
    // the same visit to each body.
    void FlushPoses(btScalar stepTime, btScalar dampTime = 0);
    void RefreshBox(btCollisionObject& object, btScalar stepTime);
    bool BoxSettled(const BtActor& actor, btScalar stepTime) const;
    bool StepRefreshesAlike(const btCollisionObject& object, const btVector3& lo, const btVector3& hi,
                            btScalar stepTime) const;
    // The object's broadphase entry when the step's refresh covers it (a
    // body in the moving set, slow enough for its swept box), else null.
    static const btDbvtProxy* StepLeafOf(const btCollisionObject& object, btScalar stepTime);
    Actor* createActor(const ActorDesc& desc) override;
    void releaseActor(Actor& actor) override;
    uint32_t getNbActors() const override { return uint32_t(actors.size()); }
    uint32_t getNbStaticShapes() const override;
    uint32_t getNbJoints() const override { return uint32_t(joints.size()); }
    Joint* createJoint(const JointDesc& desc) override;
    void releaseJoint(Joint& joint) override;
    Cloth* createCloth(const ClothDesc& desc) override;
    void releaseCloth(Cloth& cloth) override;
    uint32_t getNbCloths() const override { return uint32_t(clothList.size()); }
    Cloth** getCloths() override { return clothList.data(); }
    Shape* raycastClosestShape(const Ray& ray, ShapesType shapeType, RaycastHit& hit, uint32_t groups, float maxDist,
                               uint32_t hintFlags) override;
    uint32_t raycastAllShapes(const Ray& ray, UserRaycastReport& report, ShapesType shapeType, uint32_t groups,
                              float maxDist, uint32_t hintFlags) override;
    uint32_t overlapAABBShapes(const Bounds3& worldBounds, ShapesType shapeType, uint32_t maxShapes, Shape** shapes,
                               uint32_t activeGroups) override;

    // Whether two shapes may touch: layers, actors, joints between them.
    bool ShapesMayCollide(const BtShape& a, const BtShape& b) const;
    bool ActorsMayCollide(const BtActor& a, const BtActor& b) const;
    // Inline: every new contact point reads two of these.
    const MaterialDesc& MaterialOf(uint16_t index) const
    {
        return index < materials.size() && materials[index] != nullptr ? materials[index]->desc : materials[0]->desc;
    }
    // The shapes a ray (from, to) or a box (min, max) may meet, in creation order.
    void CollectQueryShapes(const btVector3& from, const btVector3& to, ShapesType type, uint32_t groups,
                            std::vector<BtShape*>& out, bool ray);
    btScalar ClampRayLength(const btVector3& from, btScalar length) const;
    void StepWheels(btScalar dt);
    void ApplyDamping(btScalar dt);
    static void DampBody(BtActor& actor, btScalar dt)
    {
        if (!actor.IsSimulated() || actor.body->getActivationState() == ISLAND_SLEEPING)
            return;
        btRigidBody& body = *actor.body;
        body.setLinearVelocity(body.getLinearVelocity() *
                               std::max(btScalar(0), btScalar(1) - dt * actor.linearDamping));
        body.setAngularVelocity(body.getAngularVelocity() *
                                std::max(btScalar(0), btScalar(1) - dt * actor.angularDamping));
    }
    // FlushPoses damped the bodies for the step about to run.
    bool dampedBeforeStep = false;
    void AfterTick(btScalar dt);
    void GatherReports(btScalar dt);
    uint32_t NextSerial() { return nextSerial++; }
    // Reports and joints no longer name a shape or an actor that goes.
    void ForgetShape(BtShape& shape);
    void ForgetActor(BtActor& actor);
    void JointPairChanged(BtActor* a, BtActor* b);

    BtSDK* sdk;
    const SceneDesc desc;
    Vec3 gravity;
    std::unique_ptr<btSoftBodyRigidBodyCollisionConfiguration> configuration;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btSoftRigidDynamicsWorld> world;
    std::unique_ptr<btOverlapFilterCallback> filter;
    btEmptyShape emptyShape;
    // One box for every actor whose one solid shape is a box of these half
    // extents (by their bits) at its centre, as a pile of like bodies would
    // share it: the collision reads one shape, not one per body. Such an
    // object's shape names no kit shape; its actor's first solid one is it.
    // Kept until the scene goes, so it outlives the actors.
    std::map<std::array<uint32_t, 3>, std::unique_ptr<btBoxShape>> sharedBoxes;
    btCollisionShape* SharedBox(const Vec3& halfExtents);

    uint32_t pairFlags[32][32] = {};
    bool collisionFlags[32][32];
    std::vector<std::unique_ptr<BtMaterial>> materials; // by index; null where released
    UserTriggerReport* triggerReport = nullptr;
    UserContactReport* contactReport = nullptr;
    UserNotify* userNotify = nullptr;

    // Before the actors, which give their bodies back to it as they go.
    BodySlab bodySlab;
    std::vector<std::unique_ptr<BtActor>> actors;
    std::vector<std::unique_ptr<BtJoint>> joints;
    std::vector<std::unique_ptr<BtCloth>> cloths;
    std::vector<Cloth*> clothList;

    // Touching actor pairs and overlapping trigger pairs of the last step, by serials.
    struct TouchState
    {
        BtActor* a;
        BtActor* b;
    };
    // Both kept in the order of their pair keys (the two serials, the lower
    // in the high half), so that a step's pairs meet the last step's in one
    // walk; the scratch lists keep their room from step to step.
    std::vector<std::pair<uint64_t, TouchState>> touching;
    struct OverlapState
    {
        BtShape* trigger;
        BtShape* other;
    };
    std::vector<std::pair<uint64_t, OverlapState>> overlapping;
    struct ManifoldAt
    {
        uint64_t key;
        int manifold;
    };
    std::vector<ManifoldAt> stepContacts;
    std::vector<std::pair<uint64_t, OverlapState>> stepOverlaps;
    std::vector<std::pair<uint64_t, TouchState>> stepTouching;
    // An end of touch for the reports, when the pair's groups ask for it.
    void EndTouch(const TouchState& state);
    // What the next fetchResults delivers.
    struct PendingTrigger
    {
        BtShape* trigger;
        BtShape* other;
        int status;
    };
    std::vector<PendingTrigger> pendingTriggers;
    struct PendingContact
    {
        ContactPair pair;
        uint32_t events;
    };
    std::vector<PendingContact> pendingContacts;
    struct PendingBreak
    {
        BtJoint* joint;
        float impulse;
    };
    std::vector<PendingBreak> pendingBreaks;
    btScalar stepTime = 0;
    uint32_t nextSerial = 1;
    bool groupsChanged = false;
    // Set when an actor moved or a step ran: queries between steps then skip
    // the walk over every actor.
    bool posesStale = true;
    // Wheel shapes in the scene: without any the wheel pass is skipped.
    uint32_t wheelShapes = 0;
    // What decides whether a step's contacts need a look at all: trigger
    // objects, the groups with any report flags, the actors of each group.
    uint32_t triggerObjects = 0;
    uint32_t reportingGroups = 0;
    uint32_t groupActors[32] = {};
    void CountGroup(uint16_t group, int change);
    bool MayReport() const;
    // The default sleep thresholds last given to the bodies, and their count.
    btScalar sleepDefaults[2] = {-1, -1};
    uint32_t sleepEpoch = 0;
};

class BtSDK final : public SDK
{
public:
    BtSDK(UserAllocator* allocator, UserOutputStream* outputStream);
    ~BtSDK() override;

    void release() override { delete this; }
    bool setParameter(int parameter, float value) override;
    float getParameter(int parameter) const override;
    Scene* createScene(const SceneDesc& sceneDesc) override;
    void releaseScene(Scene& scene) override;
    ConvexMesh* createConvexMesh(const Stream& stream) override;
    void releaseConvexMesh(ConvexMesh& mesh) override;
    TriangleMesh* createTriangleMesh(const Stream& stream) override;
    void releaseTriangleMesh(TriangleMesh& mesh) override;
    HeightField* createHeightField(const HeightFieldDesc& fieldDesc) override;
    void releaseHeightField(HeightField& field) override;
    ClothMesh* createClothMesh(const Stream& stream) override;
    void releaseClothMesh(ClothMesh& mesh) override;
    CCDSkeleton* createCCDSkeleton(const SimpleTriangleMesh& mesh) override;
    void releaseCCDSkeleton(CCDSkeleton& skeleton) override;
    ControllerManager* createControllerManager(UserAllocator* allocator) override;
    void releaseControllerManager(ControllerManager& manager) override;

    void Report(int code, const char* message) const { ReportKitError(output, code, message); }

    // A released scene's collision configuration and dispatcher, for the next
    // scene made: the pools are megabytes that a level's load would otherwise
    // allocate and clear again, and the dispatcher's tables are the
    // configuration's (it keeps no manifold once its world is gone). Declared
    // before the scenes, which hand theirs back as they go. A scene of few
    // contacts gets small pools of its own and hands nothing back.
    struct Collision
    {
        // The configuration first: the dispatcher reads its pools until it goes.
        std::unique_ptr<btSoftBodyRigidBodyCollisionConfiguration> configuration;
        std::unique_ptr<btCollisionDispatcher> dispatcher;
    };
    Collision TakeCollision(bool fewContacts);
    void KeepCollision(Collision collision);

    UserAllocator* allocator;
    UserOutputStream* output;
    float parameters[kParamCount];
    Collision spareCollision;
    std::vector<std::unique_ptr<BtScene>> scenes;
    std::vector<std::unique_ptr<BtConvexMesh>> convexMeshes;
    std::vector<std::unique_ptr<BtTriangleMesh>> triangleMeshes;
    std::vector<std::unique_ptr<BtHeightField>> heightFields;
    std::vector<std::unique_ptr<BtClothMesh>> clothMeshes;
    std::vector<std::unique_ptr<BtCCDSkeleton>> skeletons;
    std::vector<ControllerManager*> controllerManagers;
};

// Kit handles and the driver's objects behind them.
inline BtConvexMesh* Convex(ConvexMesh* mesh)
{
    return reinterpret_cast<BtConvexMesh*>(mesh);
}
inline BtTriangleMesh* Triangles(TriangleMesh* mesh)
{
    return reinterpret_cast<BtTriangleMesh*>(mesh);
}
inline BtHeightField* Field(HeightField* field)
{
    return reinterpret_cast<BtHeightField*>(field);
}
inline BtClothMesh* ClothData(ClothMesh* mesh)
{
    return reinterpret_cast<BtClothMesh*>(mesh);
}
inline BtCCDSkeleton* Skeleton(CCDSkeleton* skeleton)
{
    return reinterpret_cast<BtCCDSkeleton*>(skeleton);
}

// The controller manager of the Bullet driver (BulletController.cpp).
ControllerManager* NewControllerManager(BtSDK& sdk);
void DeleteControllerManager(ControllerManager* manager);

// Values of a tire force curve at a slip.
btScalar TireForce(const TireFunctionDesc& curve, btScalar slip);
} // namespace PhysicsKit::Bullet
