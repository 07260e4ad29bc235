/*
 * Implements the physics interface without simulating anything: objects store what they are told,
 * and calls append their names to one shared log that a caller can read, count and clear. Control
 * starts at the driver, whose factory makes an SDK; the SDK creates scenes, meshes and controller
 * managers, and a scene creates actors, joints, cloths and materials. Creators own what they hand
 * out, so a released object must not be used again. Simulated events do not arise by themselves:
 * they are placed in queues on a scene or controller, then delivered through the user callbacks by
 * fetchResults and move. Shapes, cloths and controllers keep their creation description apart from
 * a current copy that the setters change.
 */
#include "Host/PhysicsKit/Recording/RecordingKit.h"

#include <algorithm>
#include <cmath>

#include "Host/PhysicsKit/KitSupport.h"

namespace PhysicsKit::Recording
{
namespace
{
// Shared by every recording object in the process, so entries from several SDKs, scenes and actors
// mix in call order. Nothing here empties it except ClearCallLog or a caller using the reference
// from CallLog.
std::vector<std::string> gCallLog;
// The most recently constructed SDK that is still alive, or null. It does not own the SDK; the
// constructor and destructor of RecordingSDK keep it up to date.
RecordingSDK* gRecordingSDK = nullptr;

// Stores one "Class.method" entry. Callers log before they validate arguments, so a rejected call
// still counts as made.
void Log(const char* call)
{
    gCallLog.emplace_back(call);
}

template <class T>
void Erase(std::vector<T>& list, const T& item)
{
    // std::remove shifts the kept items forward in their old order and erase cuts off the tail. An
    // item that is not in the list changes nothing. Only the pointer goes away here, so callers
    // delete the object themselves.
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

// Row-times-column product, so m[row][column] acts on column vectors. Compose and setGlobalPose
// depend on this convention.
Vec3 Rotate(const Mat33& m, const Vec3& v)
{
    return {m.m[0][0] * v.x + m.m[0][1] * v.y + m.m[0][2] * v.z, m.m[1][0] * v.x + m.m[1][1] * v.y + m.m[1][2] * v.z,
            m.m[2][0] * v.x + m.m[2][1] * v.y + m.m[2][2] * v.z};
}

Mat33 Multiply(const Mat33& a, const Mat33& b)
{
    // The result is built in its own matrix and returned by value, so passing the same matrix as
    // both operands works.
    Mat33 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
    return r;
}

// Gives the pose of b, expressed in the frame of a, in the frame that a itself is given in. The
// offset of b is turned by a before it is added: with a at (10, 0, 0) turned 90 degrees about z,
// and b at (1, 0, 0), the offset becomes (0, 1, 0) and the result is (10, 1, 0).
Pose Compose(const Pose& a, const Pose& b)
{
    Pose r;
    r.M = Multiply(a.M, b.M);
    const Vec3 t = Rotate(a.M, b.t);
    r.t = {a.t.x + t.x, a.t.y + t.y, a.t.z + t.z};
    return r;
}

// Factory behind the driver entry. Each call makes a separate SDK on the heap, which the caller
// gives back through release().
SDK* CreateRecordingSDK(UserAllocator* allocator, UserOutputStream* outputStream, const SDKDesc& desc)
{
    Log("CreatePhysicsSDK");
    return new RecordingSDK(allocator, outputStream, desc);
}

const Driver kRecordingDriver = {"recording", &CreateRecordingSDK};

// Owns the controllers it creates and hands them out as base pointers. The static_casts back to
// RecordingController hold because createController is the only place here that fills the list.
class RecordingControllerManager final : public ControllerManager
{
public:
    Controller* createController(Scene* scene, const CapsuleControllerDesc& desc) override
    {
        Log("ControllerManager.createController");
        // Either a missing scene or an invalid description yields null, and the list of
        // controllers stays unchanged.
        if (scene == nullptr || !desc.isValid())
            return nullptr;
        auto* controller = new RecordingController(*scene, desc);
        controllers.push_back(controller);
        return controller;
    }
    void releaseController(Controller& controller) override
    {
        Log("ControllerManager.releaseController");
        Erase(controllers, &controller);
        // The destructor also releases the controller's actor, so a recording scene adds
        // "Scene.releaseActor" to the log right after this call's own entry.
        delete static_cast<RecordingController*>(&controller);
    }
    uint32_t getNbControllers() const override { return uint32_t(controllers.size()); }
    ~RecordingControllerManager() override
    {
        for (Controller* c : controllers)
            delete static_cast<RecordingController*>(c);
    }
    std::vector<Controller*> controllers;
};
} // namespace

// Returns the live log, not a copy, so entries added later show up through the same reference.
std::vector<std::string>& CallLog()
{
    return gCallLog;
}

void ClearCallLog()
{
    gCallLog.clear();
}

int CountCalls(const std::string& call)
{
    // Matches whole entries and is case-sensitive: "Actor.addForce" does not count
    // "Actor.addLocalForce". The class prefix matters too, since "Actor.wakeUp" and "Cloth.wakeUp"
    // are separate entries.
    return int(std::count(gCallLog.begin(), gCallLog.end(), call));
}

// Lets code that only holds the abstract interface reach the recorded state. It returns null
// before the first SDK is constructed and after the current one is destroyed.
RecordingSDK* GetRecordingSDK()
{
    return gRecordingSDK;
}

// A setter that only records its call and keeps its value.
#define ORVEX_RECORDING_SETTER(CLASS, KIND, NAME, TYPE, TARGET)                                                        \
    void CLASS::NAME(TYPE value)                                                                                       \
    {                                                                                                                  \
        Log(KIND "." #NAME);                                                                                           \
        TARGET = value;                                                                                                \
    }
// A force or torque call, recorded with its mode.
#define ORVEX_RECORDING_FORCE(NAME)                                                                                    \
    void RecordingActor::NAME(const Vec3& value, ForceMode mode, bool wakeup)                                          \
    {                                                                                                                  \
        Log("Actor." #NAME);                                                                                           \
        forces.push_back({#NAME, value, mode, wakeup});                                                                \
    }

// ---- Shape ----------------------------------------------------------------

RecordingShape::RecordingShape(RecordingActor& actor, const ShapeDesc& description)
    : desc(description),
      current(description),
      owner(&actor)
{
    // The setters below change current and leave desc as it was at creation, so comparing the two
    // shows what was altered afterwards.
    userData = description.userData;
}

Actor& RecordingShape::getActor() const
{
    return *owner;
}

void RecordingShape::setFlag(uint32_t flag, bool value)
{
    Log("Shape.setFlag");
    // Sets or clears just the given bits. With flags 5, setFlag(4, false) leaves 1 and setFlag(2,
    // true) gives 7.
    current.shapeFlags = value ? (current.shapeFlags | flag) : (current.shapeFlags & ~flag);
}

// These expand to full methods that log "Shape.<name>" and overwrite one field of current without
// checking the value.
ORVEX_RECORDING_SETTER(RecordingShape, "Shape", setGroup, uint16_t, current.group)
ORVEX_RECORDING_SETTER(RecordingShape, "Shape", setMaterial, uint16_t, current.materialIndex)
ORVEX_RECORDING_SETTER(RecordingShape, "Shape", setLocalPose, const Pose&, current.localPose)
void RecordingShape::setGlobalPose(const Pose& pose)
{
    Log("Shape.setGlobalPose");
    // A static actor's single shape moves the actor; a body's shape moves
    // relative to it.
    if (!owner->hasBody)
        owner->pose = pose;
    else
    {
        // Computes the local pose that makes getGlobalPose return the requested pose, undoing what
        // Compose does. With an unrotated actor at (10, 0, 0) and a requested position of (12, 0,
        // 0), the local position becomes (2, 0, 0).
        Pose inverse;
        // The transpose serves as the inverse, which holds only while the actor's matrix is a pure
        // rotation without scale or shear.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                inverse.M.m[i][j] = owner->pose.M.m[j][i];
        const Vec3 d = {pose.t.x - owner->pose.t.x, pose.t.y - owner->pose.t.y, pose.t.z - owner->pose.t.z};
        Pose local;
        local.M = Multiply(inverse.M, pose.M);
        // The offset between the two origins is in world axes, so it has to be turned into the
        // actor's axes before it can be stored as a local position.
        local.t = Rotate(inverse.M, d);
        current.localPose = local;
    }
}

Pose RecordingShape::getGlobalPose() const
{
    // Worked out on each call from the actor's pose, so moving the actor moves its shapes without
    // any update step.
    return Compose(owner->pose, current.localPose);
}

void RecordingShape::getWorldBounds(Bounds3& bounds) const
{
    // A box around the shape's centre as large as its largest dimension.
    const Pose global = getGlobalPose();
    // The radius is the fallback for every type other than box and capsule. The extent r is
    // applied equally on all axes, so the shape's rotation has no effect on the bounds.
    float r = current.radius;
    // A box uses the length of its dimensions vector: (1, 2, 2) gives the square root of 9, so r
    // is 3.
    if (current.type == kShapeBox)
        r = std::sqrt(current.dimensions.x * current.dimensions.x + current.dimensions.y * current.dimensions.y +
                      current.dimensions.z * current.dimensions.z);
    else if (current.type == kShapeCapsule)
        r = current.radius + current.height * 0.5f;
    bounds.min = {global.t.x - r, global.t.y - r, global.t.z - r};
    bounds.max = {global.t.x + r, global.t.y + r, global.t.z + r};
}

void RecordingShape::setCCDSkeleton(CCDSkeleton* skeleton)
{
    Log("Shape.setCCDSkeleton");
    current.ccdSkeleton = skeleton;
}

// Reports a miss for any ray and leaves the hit structure untouched. Scene-level ray results come
// from raycastClosestShape instead.
bool RecordingShape::raycast(const Ray&, float, uint32_t, RaycastHit&, bool) const
{
    Log("Shape.raycast");
    return false;
}

ORVEX_RECORDING_SETTER(RecordingShape, "Shape", setDimensions, const Vec3&, current.dimensions)
ORVEX_RECORDING_SETTER(RecordingShape, "Shape", setRadius, float, current.radius)
ORVEX_RECORDING_SETTER(RecordingShape, "Shape", setHeight, float, current.height)
ORVEX_RECORDING_SETTER(RecordingShape, "Shape", setSuspensionTravel, float, current.suspensionTravel)
ORVEX_RECORDING_SETTER(RecordingShape, "Shape", setSuspension, const SpringDesc&, current.suspension)
ORVEX_RECORDING_SETTER(RecordingShape, "Shape", setLongitudalTireForceFunction, const TireFunctionDesc&,
                       current.longitudalTireForceFunction)
ORVEX_RECORDING_SETTER(RecordingShape, "Shape", setLateralTireForceFunction, const TireFunctionDesc&,
                       current.lateralTireForceFunction)
ORVEX_RECORDING_SETTER(RecordingShape, "Shape", setInverseWheelMass, float, current.inverseWheelMass)
ORVEX_RECORDING_SETTER(RecordingShape, "Shape", setMotorTorque, float, current.motorTorque)
ORVEX_RECORDING_SETTER(RecordingShape, "Shape", setBrakeTorque, float, current.brakeTorque)
ORVEX_RECORDING_SETTER(RecordingShape, "Shape", setSteerAngle, float, current.steerAngle)
// ---- Actor ----------------------------------------------------------------

RecordingActor::RecordingActor(RecordingScene& owner, const ActorDesc& description)
    : scene(&owner),
      actorDesc(description)
{
    // The copied list holds pointers to the caller's shape descriptions, which may not outlive
    // this call. The actor keeps its own RecordingShape objects instead, built below from the
    // original description.
    actorDesc.shapes.clear();
    // This flag, not the contents of body, tells a dynamic actor from a static one. Without a body
    // description, body keeps its default values.
    hasBody = description.body != nullptr;
    if (hasBody)
        body = *description.body;
    pose = description.globalPose;
    group = description.group;
    userData = description.userData;
    for (const ShapeDesc* shape : description.shapes)
        shapeList.push_back(new RecordingShape(*this, *shape));
}

RecordingActor::~RecordingActor()
{
    for (Shape* shape : shapeList)
        delete static_cast<RecordingShape*>(shape);
}

Scene& RecordingActor::getScene() const
{
    return *scene;
}

// These change pose directly and leave any pending move target alone, unlike the moveGlobal
// methods, which change the target and leave pose alone.
ORVEX_RECORDING_SETTER(RecordingActor, "Actor", setGroup, uint16_t, group)
ORVEX_RECORDING_SETTER(RecordingActor, "Actor", setGlobalPose, const Pose&, pose)
ORVEX_RECORDING_SETTER(RecordingActor, "Actor", setGlobalPosition, const Vec3&, pose.t)
ORVEX_RECORDING_SETTER(RecordingActor, "Actor", setGlobalOrientation, const Mat33&, pose.M)
void RecordingActor::setGlobalOrientationQuat(const Quat& rotation)
{
    Log("Actor.setGlobalOrientationQuat");
    pose.M = MatFromQuat(rotation);
}

void RecordingActor::moveGlobalPose(const Pose& p)
{
    Log("Actor.moveGlobalPose");
    // The target is only recorded. Simulating does not carry the actor towards it, so pose stays
    // as it was.
    hasMoveTarget = true;
    moveTarget = p;
}

// The kinematic target a partial move changes: the pose itself until a move set one.
static Pose& MoveTargetOf(RecordingActor& actor)
{
    // The first partial move starts from the current pose so that the untouched half is
    // meaningful. Later ones keep what is there: moveGlobalPosition followed by
    // moveGlobalOrientation leaves a target holding both new values.
    if (!actor.hasMoveTarget)
        actor.moveTarget = actor.pose;
    actor.hasMoveTarget = true;
    return actor.moveTarget;
}

void RecordingActor::moveGlobalPosition(const Vec3& position)
{
    Log("Actor.moveGlobalPosition");
    MoveTargetOf(*this).t = position;
}

void RecordingActor::moveGlobalOrientation(const Mat33& rotation)
{
    Log("Actor.moveGlobalOrientation");
    MoveTargetOf(*this).M = rotation;
}

void RecordingActor::moveGlobalOrientationQuat(const Quat& rotation)
{
    Log("Actor.moveGlobalOrientationQuat");
    MoveTargetOf(*this).M = MatFromQuat(rotation);
}

Shape* RecordingActor::createShape(const ShapeDesc& shapeDesc)
{
    Log("Actor.createShape");
    // An invalid description gives null and adds no shape, though the call is already in the log.
    if (!shapeDesc.isValid())
        return nullptr;
    auto* shape = new RecordingShape(*this, shapeDesc);
    shapeList.push_back(shape);
    return shape;
}

void RecordingActor::releaseShape(Shape& shape)
{
    Log("Actor.releaseShape");
    // The pointer leaves the list before the shape is deleted, so the actor's destructor cannot
    // delete it a second time.
    Erase(shapeList, &shape);
    delete static_cast<RecordingShape*>(&shape);
}

void RecordingActor::raiseBodyFlag(uint32_t flag)
{
    Log("Actor.raiseBodyFlag");
    // Adds bits to those already set. clearBodyFlag removes them by masking, and neither touches
    // other flags.
    body.flags |= flag;
}

void RecordingActor::clearBodyFlag(uint32_t flag)
{
    Log("Actor.clearBodyFlag");
    body.flags &= ~flag;
}

// The mass setters write to the body copy, which saveBodyToDesc later hands back.
ORVEX_RECORDING_SETTER(RecordingActor, "Actor", setMass, float, body.mass)
ORVEX_RECORDING_SETTER(RecordingActor, "Actor", setCMassOffsetLocalPosition, const Vec3&, body.massLocalPose.t)
ORVEX_RECORDING_SETTER(RecordingActor, "Actor", setMassSpaceInertiaTensor, const Vec3&, body.massSpaceInertia)
bool RecordingActor::updateMassFromShapes(float, float totalMass)
{
    Log("Actor.updateMassFromShapes");
    // Shapes and density play no part. A positive total mass is taken over as it is, while zero or
    // a negative value leaves the mass unchanged; the call reports success either way.
    if (totalMass > 0.0f)
        body.mass = totalMass;
    return true;
}

ORVEX_RECORDING_SETTER(RecordingActor, "Actor", setLinearVelocity, const Vec3&, body.linearVelocity)
ORVEX_RECORDING_SETTER(RecordingActor, "Actor", setAngularVelocity, const Vec3&, body.angularVelocity)
ORVEX_RECORDING_SETTER(RecordingActor, "Actor", setLinearDamping, float, body.linearDamping)
ORVEX_RECORDING_SETTER(RecordingActor, "Actor", setAngularDamping, float, body.angularDamping)
ORVEX_RECORDING_FORCE(addForce)
ORVEX_RECORDING_FORCE(addLocalForce)
ORVEX_RECORDING_FORCE(addTorque)
ORVEX_RECORDING_FORCE(addLocalTorque)
void RecordingActor::wakeUp(float wakeCounter)
{
    Log("Actor.wakeUp");
    sleeping = false;
    // Kept so that the value passed in can be read back; nothing here counts it down.
    lastWakeCounter = wakeCounter;
}

void RecordingActor::putToSleep()
{
    Log("Actor.putToSleep");
    sleeping = true;
}

ORVEX_RECORDING_SETTER(RecordingActor, "Actor", setSolverIterationCount, uint32_t, body.solverIterationCount)
bool RecordingActor::saveBodyToDesc(BodyDesc& out) const
{
    Log("Actor.saveBodyToDesc");
    // For a static actor the output stays untouched, so callers must check the result before they
    // read it.
    if (!hasBody)
        return false;
    out = body;
    return true;
}

// ---- Joint, cloth, material ---------------------------------------------------

RecordingJoint::RecordingJoint(RecordingScene& owner, const JointDesc& description)
    : scene(&owner),
      desc(CloneJointDesc(description))
{
    // The joint works from a clone of the description, so it does not depend on the caller's
    // object staying alive.
    userData = description.userData;
}

bool RecordingJoint::loadFromDesc(const JointDesc& description)
{
    Log("Joint.loadFromDesc");
    // A joint cannot change its type by loading. A mismatch or an invalid description returns
    // false and keeps the previous description, user data and load count.
    if (description.type != desc->type || !description.isValid())
        return false;
    desc = CloneJointDesc(description);
    userData = description.userData;
    // Counts successful loads only, whereas the call log also contains the refused ones.
    loads++;
    return true;
}

void RecordingJoint::saveToDesc(JointDesc& out) const
{
    Log("Joint.saveToDesc");
    CopyJointDesc(*desc, out);
}

void RecordingJoint::setDriveOrientation(const Quat& orientation)
{
    Log("Joint.setDriveOrientation");
    // Tells an orientation that was set explicitly from the initial value of driveOrientation.
    hasDriveOrientation = true;
    driveOrientation = orientation;
}

RecordingCloth::RecordingCloth(RecordingScene& owner, const ClothDesc& description)
    : scene(&owner),
      desc(description),
      current(description)
{
    userData = description.userData;
}

Scene& RecordingCloth::getScene() const
{
    return *scene;
}

uint32_t RecordingCloth::getNumberOfParticles() const
{
    // The count comes from the mesh in the creation description. Without a mesh it is 0, and the
    // buffer setters below then store nothing.
    return desc.clothMesh != nullptr ? uint32_t(RecordingSDK::MeshOf(desc.clothMesh).vertices.size()) : 0;
}

// The cloth setters write to current only, so desc still shows the values the cloth was created
// with.
ORVEX_RECORDING_SETTER(RecordingCloth, "Cloth", setThickness, float, current.thickness)
ORVEX_RECORDING_SETTER(RecordingCloth, "Cloth", setSelfCollisionThickness, float, current.selfCollisionThickness)
ORVEX_RECORDING_SETTER(RecordingCloth, "Cloth", setBendingStiffness, float, current.bendingStiffness)
ORVEX_RECORDING_SETTER(RecordingCloth, "Cloth", setStretchingStiffness, float, current.stretchingStiffness)
ORVEX_RECORDING_SETTER(RecordingCloth, "Cloth", setDampingCoefficient, float, current.dampingCoefficient)
ORVEX_RECORDING_SETTER(RecordingCloth, "Cloth", setFriction, float, current.friction)
ORVEX_RECORDING_SETTER(RecordingCloth, "Cloth", setPressure, float, current.pressure)
ORVEX_RECORDING_SETTER(RecordingCloth, "Cloth", setTearFactor, float, current.tearFactor)
ORVEX_RECORDING_SETTER(RecordingCloth, "Cloth", setCollisionResponseCoefficient, float,
                       current.collisionResponseCoefficient)
ORVEX_RECORDING_SETTER(RecordingCloth, "Cloth", setAttachmentResponseCoefficient, float,
                       current.attachmentResponseCoefficient)
ORVEX_RECORDING_SETTER(RecordingCloth, "Cloth", setAttachmentTearFactor, float, current.attachmentTearFactor)

ORVEX_RECORDING_SETTER(RecordingCloth, "Cloth", setFlags, uint32_t, current.flags)
void RecordingCloth::putToSleep()
{
    Log("Cloth.putToSleep");
    sleeping = true;
}

// The wake counter is dropped here, while the actor's version stores it.
void RecordingCloth::wakeUp(float)
{
    Log("Cloth.wakeUp");
    sleeping = false;
}

ORVEX_RECORDING_SETTER(RecordingCloth, "Cloth", setExternalAcceleration, const Vec3&, current.externalAcceleration)
void RecordingCloth::attachToShape(const Shape& shape, uint32_t attachmentFlags)
{
    Log("Cloth.attachToShape");
    // Stores the shape's address, not a copy, along with the flags. Repeated attachments to one
    // shape each add their own entry.
    attachments.emplace_back(&shape, attachmentFlags);
}

namespace
{
// Reads count vectors of three floats from a strided buffer into a packed list. The stride is in
// bytes: with 16, elements start at byte 0, 16 and 32, and the last four bytes of each are
// skipped. A null buffer gives an empty list.
std::vector<Vec3> CopyVectors(const void* buffer, uint32_t stride, uint32_t count)
{
    std::vector<Vec3> out;
    for (uint32_t i = 0; i < count && buffer != nullptr; ++i)
    {
        const float* p = reinterpret_cast<const float*>(static_cast<const uint8_t*>(buffer) + size_t(stride) * i);
        out.push_back({p[0], p[1], p[2]});
    }
    return out;
}
} // namespace

void RecordingCloth::setPositions(const void* buffer, uint32_t byteStride)
{
    Log("Cloth.setPositions");
    // Replaces the earlier positions completely. The caller's buffer must cover as many elements
    // as the cloth has particles, since no length is passed in.
    positions = CopyVectors(buffer, byteStride, getNumberOfParticles());
}

void RecordingCloth::setConstrainPositions(const void* buffer, uint32_t byteStride)
{
    Log("Cloth.setConstrainPositions");
    constrainPositions = CopyVectors(buffer, byteStride, getNumberOfParticles());
}

void RecordingCloth::setConstrainNormals(const void* buffer, uint32_t byteStride)
{
    Log("Cloth.setConstrainNormals");
    constrainNormals = CopyVectors(buffer, byteStride, getNumberOfParticles());
}

void RecordingCloth::setConstrainCoefficients(const void* buffer, uint32_t byteStride)
{
    Log("Cloth.setConstrainCoefficients");
    // Cleared first so that a null buffer leaves no coefficients from an earlier call.
    coefficients.clear();
    for (uint32_t i = 0; i < getNumberOfParticles() && buffer != nullptr; ++i)
    {
        const float* p = reinterpret_cast<const float*>(static_cast<const uint8_t*>(buffer) + size_t(byteStride) * i);
        // Four floats per particle go into one flat list, so the values of particle i start at
        // index 4 * i.
        coefficients.insert(coefficients.end(), p, p + 4);
    }
}

// Loading replaces the whole description, including an anisotropy direction or flags set earlier,
// while the other two setters overwrite a single field.
ORVEX_RECORDING_SETTER(RecordingMaterial, "Material", loadFromDesc, const MaterialDesc&, desc)
ORVEX_RECORDING_SETTER(RecordingMaterial, "Material", setDirOfAnisotropy, const Vec3&, desc.dirOfAnisotropy)
ORVEX_RECORDING_SETTER(RecordingMaterial, "Material", setFlags, uint32_t, desc.flags)
// ---- Scene ----------------------------------------------------------------

RecordingScene::RecordingScene(const SceneDesc& description)
    : desc(description),
      gravity(description.gravity)
{
    // Every pair of groups collides until setGroupCollisionFlag turns it off.
    for (auto& row : collisionFlags)
        for (bool& flag : row)
            flag = true;
    // Slot 0 always holds a default material. releaseMaterial refuses to remove it, which lets
    // getMaterialFromIndex fall back to it at any time.
    materials.push_back(new RecordingMaterial(0, MaterialDesc()));
}

RecordingScene::~RecordingScene()
{
    // Deletes the objects directly instead of through the release methods, which would log extra
    // calls and change the lists while they are being walked.
    for (Actor* actor : actors)
        delete static_cast<RecordingActor*>(actor);
    for (Joint* joint : joints)
        delete static_cast<RecordingJoint*>(joint);
    for (Cloth* cloth : cloths)
        delete static_cast<RecordingCloth*>(cloth);
    // Released slots are null here, and deleting a null pointer does nothing.
    for (RecordingMaterial* material : materials)
        delete material;
}

ORVEX_RECORDING_SETTER(RecordingScene, "Scene", setGravity, const Vec3&, gravity)
void RecordingScene::setTiming(float maxTimestep, uint32_t maxIter, int method)
{
    Log("Scene.setTiming");
    timingStep = maxTimestep;
    timingIterations = maxIter;
    timingMethod = method;
}

void RecordingScene::setActorGroupPairFlags(uint16_t group0, uint16_t group1, uint32_t flags)
{
    // Both orders are written, so the pair (2, 5) and the pair (5, 2) always agree. Groups from 32
    // upwards lie outside the table and are ignored; reading them gives 0.
    if (group0 < 32 && group1 < 32)
        pairFlags[group0][group1] = pairFlags[group1][group0] = flags;
}

uint32_t RecordingScene::getActorGroupPairFlags(uint16_t group0, uint16_t group1) const
{
    return group0 < 32 && group1 < 32 ? pairFlags[group0][group1] : 0;
}

void RecordingScene::setGroupCollisionFlag(uint16_t group0, uint16_t group1, bool enable)
{
    if (group0 < 32 && group1 < 32)
        collisionFlags[group0][group1] = collisionFlags[group1][group0] = enable;
}

bool RecordingScene::getGroupCollisionFlag(uint16_t group0, uint16_t group1) const
{
    // The range checks come first, so a group outside the table returns false without an array
    // access.
    return group0 < 32 && group1 < 32 && collisionFlags[group0][group1];
}

Material* RecordingScene::createMaterial(const MaterialDesc& materialDesc)
{
    Log("Scene.createMaterial");
    if (!materialDesc.isValid())
        return nullptr;
    // Reuses the first released slot before growing the list. With materials 0, 1 and 2 and 1
    // released, the next material gets index 1 and the one after that gets 3. The search starts at
    // 1 because slot 0 is never freed.
    for (size_t i = 1; i < materials.size(); ++i)
        if (materials[i] == nullptr)
            return materials[i] = new RecordingMaterial(uint16_t(i), materialDesc);
    materials.push_back(new RecordingMaterial(uint16_t(materials.size()), materialDesc));
    return materials.back();
}

void RecordingScene::releaseMaterial(Material& material)
{
    Log("Scene.releaseMaterial");
    const uint16_t index = material.getMaterialIndex();
    // Ignores the default material and any material that is not the one stored in its slot, such
    // as one that belongs to another scene.
    if (index == 0 || index >= materials.size() || materials[index] != &material)
        return;
    delete materials[index];
    // The slot is emptied, not erased, because erasing would shift later materials away from the
    // indices they were given.
    materials[index] = nullptr;
}

Material* RecordingScene::getMaterialFromIndex(uint16_t index)
{
    // An index that is out of range or released resolves to the default material, so the result is
    // never null.
    return index < materials.size() && materials[index] != nullptr ? materials[index] : materials[0];
}

void RecordingScene::simulate(float elapsedTime)
{
    Log("Scene.simulate");
    // Only the step length is kept. Poses, velocities and the event queues stay as they are.
    simulatedSteps.push_back(elapsedTime);
}

void RecordingScene::flushStream()
{
    Log("Scene.flushStream");
}

bool RecordingScene::fetchResults(int, bool)
{
    Log("Scene.fetchResults");
    std::vector<QueuedTrigger> triggers;
    // The queues are emptied before any callback runs, so an event queued from inside a callback
    // waits for the next fetch and does not disturb these loops.
    triggers.swap(queuedTriggers);
    std::vector<QueuedContact> contacts;
    contacts.swap(queuedContacts);
    std::vector<QueuedBreak> breaks;
    breaks.swap(queuedBreaks);
    // Without a report object the fetched events are discarded, not held for a later fetch.
    if (triggerReport != nullptr)
        for (const QueuedTrigger& t : triggers)
            triggerReport->onTrigger(*t.trigger, *t.other, t.status);
    if (contactReport != nullptr)
        for (QueuedContact& c : contacts)
            contactReport->onContactNotify(c.pair, c.events);
    for (const QueuedBreak& b : breaks)
    {
        // The state changes before the callback, so user code already sees the joint as broken.
        static_cast<RecordingJoint*>(b.joint)->state = kJointBroken;
        // A true result from the callback asks for the joint to be released. With false, or
        // without a notify object, the joint stays in the scene in its broken state.
        if (userNotify != nullptr && userNotify->onJointBreak(b.impulse, *b.joint))
            releaseJoint(*b.joint);
    }
    // Results count as ready at once, so the wait arguments have no effect.
    return true;
}

void RecordingScene::flushCaches()
{
    Log("Scene.flushCaches");
}

void RecordingScene::flushPoses()
{
    Log("Scene.flushPoses");
}

Actor* RecordingScene::createActor(const ActorDesc& actorDesc)
{
    Log("Scene.createActor");
    if (!actorDesc.isValid())
        return nullptr;
    auto* actor = new RecordingActor(*this, actorDesc);
    // The scene owns the actor from here on and deletes it in releaseActor or in its own
    // destructor.
    actors.push_back(actor);
    return actor;
}

void RecordingScene::releaseActor(Actor& actor)
{
    Log("Scene.releaseActor");
    Erase(actors, &actor);
    delete static_cast<RecordingActor*>(&actor);
}

uint32_t RecordingScene::getNbStaticShapes() const
{
    uint32_t count = 0;
    for (Actor* actor : actors)
        if (!actor->isDynamic())
            count += actor->getNbShapes();
    return count;
}

Joint* RecordingScene::createJoint(const JointDesc& jointDesc)
{
    Log("Scene.createJoint");
    if (!jointDesc.isValid())
        return nullptr;
    auto* joint = new RecordingJoint(*this, jointDesc);
    joints.push_back(joint);
    return joint;
}

void RecordingScene::releaseJoint(Joint& joint)
{
    Log("Scene.releaseJoint");
    Erase(joints, &joint);
    delete static_cast<RecordingJoint*>(&joint);
}

Cloth* RecordingScene::createCloth(const ClothDesc& clothDesc)
{
    Log("Scene.createCloth");
    if (!clothDesc.isValid())
        return nullptr;
    auto* cloth = new RecordingCloth(*this, clothDesc);
    cloths.push_back(cloth);
    return cloth;
}

void RecordingScene::releaseCloth(Cloth& cloth)
{
    Log("Scene.releaseCloth");
    Erase(cloths, &cloth);
    delete static_cast<RecordingCloth*>(&cloth);
}

Shape* RecordingScene::raycastClosestShape(const Ray&, ShapesType, RaycastHit& hit, uint32_t, float, uint32_t)
{
    Log("Scene.raycastClosestShape");
    // The answer is whatever was put into nextRaycastHit beforehand; the ray and filters are
    // ignored. It is not reset, so repeated calls give the same hit until it is changed. A null
    // shape means a miss.
    hit = nextRaycastHit;
    return hit.shape;
}

uint32_t RecordingScene::raycastAllShapes(const Ray&, UserRaycastReport&, ShapesType, uint32_t, float, uint32_t)
{
    Log("Scene.raycastAllShapes");
    // Reports no hits and never calls the report object.
    return 0;
}

uint32_t RecordingScene::overlapAABBShapes(const Bounds3&, ShapesType, uint32_t, Shape**, uint32_t)
{
    Log("Scene.overlapAABBShapes");
    return 0;
}

// ---- SDK ------------------------------------------------------------------

RecordingSDK::RecordingSDK(UserAllocator* userAllocator, UserOutputStream* outputStream, const SDKDesc& description)
    : desc(description),
      allocator(userAllocator),
      output(outputStream)
{
    // Parameters that are not given a value below read as zero.
    std::fill(std::begin(parameters), std::end(parameters), 0.0f);
    parameters[kParamSkinWidth] = 0.025f;
    // The name asks for a squared velocity, so the limit is written as a product: 0.15 squared is
    // 0.0225.
    parameters[kParamDefaultSleepLinVelSquared] = 0.15f * 0.15f;
    parameters[kParamDefaultSleepAngVelSquared] = 0.14f * 0.14f;
    parameters[kParamBounceThreshold] = -2.0f;
    parameters[kParamMaxAngularVelocity] = 7.0f;
    parameters[73] = 0.01f;
    parameters[98] = 1.0f;
    gRecordingSDK = this;
}

RecordingSDK::~RecordingSDK()
{
    for (Scene* scene : scenes)
        delete static_cast<RecordingScene*>(scene);
    for (ControllerManager* manager : controllerManagers)
        delete static_cast<RecordingControllerManager*>(manager);
    // Clears the pointer only if it still refers to this SDK, so destroying an older one does not
    // hide a newer one.
    if (gRecordingSDK == this)
        gRecordingSDK = nullptr;
}

void RecordingSDK::release()
{
    Log("SDK.release");
    // Requires an SDK made with new, as the driver's factory does. The pointer is invalid once
    // this returns.
    delete this;
}

bool RecordingSDK::setParameter(int parameter, float value)
{
    Log("SDK.setParameter");
    // Index 0 is refused along with negative and too large ones, so the valid range is 1 to
    // kParamCount - 1. getParameter uses the same range and returns 0 outside it.
    if (parameter <= 0 || parameter >= kParamCount)
        return false;
    parameters[parameter] = value;
    return true;
}

float RecordingSDK::getParameter(int parameter) const
{
    return parameter > 0 && parameter < kParamCount ? parameters[parameter] : 0.0f;
}

Scene* RecordingSDK::createScene(const SceneDesc& sceneDesc)
{
    Log("SDK.createScene");
    // The description is not validated here, unlike those for actors, joints, cloths and
    // materials, so a scene always results.
    auto* scene = new RecordingScene(sceneDesc);
    scenes.push_back(scene);
    return scene;
}

void RecordingSDK::releaseScene(Scene& scene)
{
    Log("SDK.releaseScene");
    Erase(scenes, &scene);
    delete static_cast<RecordingScene*>(&scene);
}

namespace
{
// Reads a cooked stream of the expected kind and stores the result in the SDK's mesh list. If
// reading fails it returns null and the list stays unchanged.
RecordingMesh* ReadMesh(std::vector<std::unique_ptr<RecordingMesh>>& meshes, const Stream& stream, CookedKind kind)
{
    CookedMesh cooked;
    if (!ReadCookedMesh(stream, kind, cooked))
        return nullptr;
    auto mesh = std::make_unique<RecordingMesh>();
    mesh->vertices = std::move(cooked.vertices);
    mesh->indices = std::move(cooked.indices);
    mesh->flags = cooked.flags;
    meshes.push_back(std::move(mesh));
    // The address stays valid while the list grows, because the vector holds unique_ptrs and only
    // those are moved. That lets it serve as the opaque mesh handle.
    return meshes.back().get();
}

// Finds the mesh by address and frees it through its unique_ptr. An address that is not in the
// list removes nothing.
void ReleaseMesh(std::vector<std::unique_ptr<RecordingMesh>>& meshes, const void* mesh)
{
    meshes.erase(std::remove_if(meshes.begin(), meshes.end(), [&](const auto& m) { return m.get() == mesh; }),
                 meshes.end());
}
} // namespace

ConvexMesh* RecordingSDK::createConvexMesh(const Stream& stream)
{
    Log("SDK.createConvexMesh");
    // The returned pointer is really a RecordingMesh in disguise and must not be used as a true
    // ConvexMesh. The triangle, cloth and height field handles work the same way and share one
    // list.
    return reinterpret_cast<ConvexMesh*>(ReadMesh(meshes, stream, kCookedConvex));
}

void RecordingSDK::releaseConvexMesh(ConvexMesh& mesh)
{
    Log("SDK.releaseConvexMesh");
    ReleaseMesh(meshes, &mesh);
}

TriangleMesh* RecordingSDK::createTriangleMesh(const Stream& stream)
{
    Log("SDK.createTriangleMesh");
    return reinterpret_cast<TriangleMesh*>(ReadMesh(meshes, stream, kCookedTriangle));
}

void RecordingSDK::releaseTriangleMesh(TriangleMesh& mesh)
{
    Log("SDK.releaseTriangleMesh");
    ReleaseMesh(meshes, &mesh);
}

HeightField* RecordingSDK::createHeightField(const HeightFieldDesc& fieldDesc)
{
    Log("SDK.createHeightField");
    // A field needs at least two rows and two columns to span a single cell, as well as samples;
    // otherwise the result is null.
    if (fieldDesc.nbRows < 2 || fieldDesc.nbColumns < 2 || fieldDesc.samples == nullptr)
        return nullptr;
    auto mesh = std::make_unique<RecordingMesh>();
    // Only the flags are kept. The samples are not copied, and the vertex and index lists stay
    // empty.
    mesh->flags = fieldDesc.flags;
    meshes.push_back(std::move(mesh));
    return reinterpret_cast<HeightField*>(meshes.back().get());
}

void RecordingSDK::releaseHeightField(HeightField& field)
{
    Log("SDK.releaseHeightField");
    ReleaseMesh(meshes, &field);
}

ClothMesh* RecordingSDK::createClothMesh(const Stream& stream)
{
    Log("SDK.createClothMesh");
    return reinterpret_cast<ClothMesh*>(ReadMesh(meshes, stream, kCookedCloth));
}

void RecordingSDK::releaseClothMesh(ClothMesh& mesh)
{
    Log("SDK.releaseClothMesh");
    ReleaseMesh(meshes, &mesh);
}

CCDSkeleton* RecordingSDK::createCCDSkeleton(const SimpleTriangleMesh& mesh)
{
    Log("SDK.createCCDSkeleton");
    skeletons.push_back(std::make_unique<SimpleTriangleMesh>(mesh));
    // The points are copied out of the caller's buffer using its stride, since the buffer need not
    // outlive this call.
    skeletonPoints.push_back(CopyVectors(mesh.points, mesh.pointStrideBytes, mesh.numVertices));
    // The stored description drops its pointers to the caller's buffers, so it cannot lead to
    // memory that has since been freed. The handle returned below is the address of this
    // description.
    skeletons.back()->points = nullptr;
    skeletons.back()->triangles = nullptr;
    return reinterpret_cast<CCDSkeleton*>(skeletons.back().get());
}

void RecordingSDK::releaseCCDSkeleton(CCDSkeleton& skeleton)
{
    Log("SDK.releaseCCDSkeleton");
    // The handle is the description's own address, so comparing addresses is enough to find it.
    skeletons.erase(std::remove_if(skeletons.begin(), skeletons.end(),
                                   [&](const auto& s) { return static_cast<void*>(s.get()) == &skeleton; }),
                    skeletons.end());
}

ControllerManager* RecordingSDK::createControllerManager(UserAllocator*)
{
    Log("SDK.createControllerManager");
    controllerManagers.push_back(new RecordingControllerManager());
    return controllerManagers.back();
}

void RecordingSDK::releaseControllerManager(ControllerManager& manager)
{
    Log("SDK.releaseControllerManager");
    Erase(controllerManagers, &manager);
    delete static_cast<RecordingControllerManager*>(&manager);
}

// ---- Controller -------------------------------------------------------------

RecordingController::RecordingController(Scene& owner, const CapsuleControllerDesc& description)
    : desc(description),
      current(description),
      scene(&owner)
{
    userData = description.userData;
    ActorDesc actorDesc;
    BodyDesc body;
    // The controller is represented in the scene by a kinematic actor with one capsule shape. The
    // local descriptions only need to last until createActor returns, because the recording actor
    // copies the body and shape.
    body.flags = kBodyKinematic;
    ShapeDesc capsule(kShapeCapsule);
    capsule.radius = description.radius;
    capsule.height = description.height;
    actorDesc.body = &body;
    actorDesc.shapes.push_back(&capsule);
    // Positions are doubles in the controller but floats in actor poses, so the actor may start at
    // a slightly rounded position.
    actorDesc.globalPose.t = {float(description.position[0]), float(description.position[1]),
                              float(description.position[2])};
    actor = owner.createActor(actorDesc);
}

RecordingController::~RecordingController()
{
    // createActor may have returned null for an invalid description, in which case there is
    // nothing to release. The scene must still exist at this point.
    if (actor != nullptr)
        scene->releaseActor(*actor);
}

// Records the request, delivers the hits queued in nextHits and then applies the full displacement
// without looking for obstacles.
uint32_t RecordingController::move(const Vec3& displacement, uint32_t activeGroups, float minDistance, float sharpness)
{
    Log("Controller.move");
    moves.push_back({displacement, activeGroups, minDistance, sharpness});
    std::vector<ControllerShapeHit> hits;
    // Taking the hits out first means each is reported once, and hits queued from inside a
    // callback wait for the next move.
    hits.swap(nextHits);
    for (ControllerShapeHit& hit : hits)
    {
        // Whoever queues a hit need not fill in the controller; it is set here before the callback
        // sees it.
        hit.controller = this;
        if (current.callback != nullptr)
            current.callback->onShapeHit(hit);
    }
    // Applied after the callbacks, so they still read the old position. From (1, 0, 0), a
    // displacement of (0, 2, 0) ends at (1, 2, 0), even if hits were reported.
    current.position[0] += displacement.x;
    current.position[1] += displacement.y;
    current.position[2] += displacement.z;
    // The collision flags are chosen in advance and stay the same for later moves until they are
    // changed.
    return nextFlags;
}

void RecordingController::getPosition(double out[3]) const
{
    for (int i = 0; i < 3; ++i)
        out[i] = current.position[i];
}

void RecordingController::getFilteredPosition(double out[3]) const
{
    // No smoothing takes place, so the filtered position equals the plain one.
    getPosition(out);
}

bool RecordingController::setPosition(const double p[3])
{
    Log("Controller.setPosition");
    // Takes over the position without an overlap test and therefore always reports success.
    for (int i = 0; i < 3; ++i)
        current.position[i] = p[i];
    return true;
}

ORVEX_RECORDING_SETTER(RecordingController, "Controller", setCollision, bool, collision)
void RecordingController::reportSceneChanged()
{
    Log("Controller.reportSceneChanged");
}

bool RecordingController::setRadius(float radius)
{
    Log("Controller.setRadius");
    // Changes only the controller's own record; the capsule shape made in the constructor keeps
    // its size. setHeight works the same way.
    current.radius = radius;
    return true;
}

bool RecordingController::setHeight(float height)
{
    Log("Controller.setHeight");
    current.height = height;
    return true;
}
} // namespace PhysicsKit::Recording

namespace PhysicsKit
{
// Entry point for code outside this namespace. The driver is a constant with static lifetime, so
// the reference stays valid and can be kept.
const Driver& GetRecordingDriver()
{
    return Recording::kRecordingDriver;
}
} // namespace PhysicsKit

#undef ORVEX_RECORDING_FORCE
#undef ORVEX_RECORDING_SETTER
