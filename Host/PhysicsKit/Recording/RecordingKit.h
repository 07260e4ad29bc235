/*
 * Implements the kit's abstract interfaces with objects whose public fields a test can read and
 * fill directly. RecordingSDK creates scenes and meshes, a scene creates actors, joints, cloths
 * and materials, and an actor creates shapes. Shapes point back to their actor, and actors, joints
 * and cloths to their scene, through raw pointers, so a parent has to outlive its children.
 * Answers a real simulation would compute are loaded in advance: queued reports for fetchResults,
 * nextRaycastHit for a ray cast, nextFlags and nextHits for a controller move. Getters defined
 * inline here only read fields and leave the call log untouched.
 */
#pragma once

// The recording driver: every object keeps the descriptor it was made from
// exactly as handed over and the values its setters were given, and every
// call is written to one log, so that tests can check what the engine hands
// the kit. Nothing moves: a step delivers only the reports a test queued.
// Poses, flags, masses and velocities read back as they were set.

#include <memory>
#include <string>
#include <vector>

#include "Host/PhysicsKit/PhysicsKit.h"

namespace PhysicsKit::Recording
{
// "Class.call" for each call, in order (main thread).
std::vector<std::string>& CallLog();
// The log is shared by all objects and entries name the class, not the instance. Two actors that
// each receive the same call therefore add up to 2 in CountCalls, and calls from an earlier test
// stay counted until the log is cleared.
void ClearCallLog();
// How often the log holds the call.
int CountCalls(const std::string& call);

// Declared ahead because RecordingShape refers to RecordingActor, and RecordingActor to
// RecordingScene, before those classes are defined.
class RecordingScene;
class RecordingActor;

// Answers its getters from current, except getType, which reads the untouched desc. Copying a
// ShapeDesc copies mesh and skeleton pointers, not the objects behind them, so those must stay
// alive for as long as the shape is asked for them.
class RecordingShape final : public Shape
{
public:
    RecordingShape(RecordingActor& actor, const ShapeDesc& description);

    ShapeType getType() const override { return desc.type; }
    // Cannot be defined inline here: RecordingActor is still incomplete at this point, so the
    // compiler does not yet know that it converts to Actor.
    Actor& getActor() const override;
    void setFlag(uint32_t flag, bool value) override;
    // True only when every bit of the mask is set, not just one of them. With shapeFlags 5 (binary
    // 101), asking for 4 gives true, but asking for 6 (binary 110) gives 4, which differs from 6,
    // so false. A mask of 0 always gives true.
    bool getFlag(uint32_t flag) const override { return (current.shapeFlags & flag) == flag; }
    uint32_t getFlags() const override { return current.shapeFlags; }
    void setGroup(uint16_t group) override;
    uint16_t getGroup() const override { return current.group; }
    void setMaterial(uint16_t index) override;
    uint16_t getMaterial() const override { return current.materialIndex; }
    void setLocalPose(const Pose& pose) override;
    Pose getLocalPose() const override { return current.localPose; }
    void setGlobalPose(const Pose& pose) override;
    Pose getGlobalPose() const override;
    void getWorldBounds(Bounds3& bounds) const override;
    CCDSkeleton* getCCDSkeleton() const override { return current.ccdSkeleton; }
    void setCCDSkeleton(CCDSkeleton* skeleton) override;
    bool raycast(const Ray& ray, float maxDist, uint32_t hintFlags, RaycastHit& hit, bool firstHit) const override;
    void setDimensions(const Vec3& halfExtents) override;
    Vec3 getDimensions() const override { return current.dimensions; }
    void setRadius(float radius) override;
    float getRadius() const override { return current.radius; }
    void setHeight(float height) override;
    float getHeight() const override { return current.height; }
    // The wheel setters from here to setSteerAngle have no matching getters in this class, so a
    // test checks their values in current.
    void setSuspensionTravel(float travel) override;
    void setSuspension(const SpringDesc& spring) override;
    void setLongitudalTireForceFunction(const TireFunctionDesc& function) override;
    void setLateralTireForceFunction(const TireFunctionDesc& function) override;
    void setInverseWheelMass(float inverseMass) override;
    void setMotorTorque(float torque) override;
    void setBrakeTorque(float torque) override;
    void setSteerAngle(float angle) override;
    ConvexMesh* getConvexMesh() const override { return current.convexMesh; }
    TriangleMesh* getTriangleMesh() const override { return current.triangleMesh; }
    uint32_t getMeshFlags() const override { return current.meshFlags; }

    // As handed to createShape (or the actor descriptor).
    const ShapeDesc desc;
    // The descriptor with every setter applied since.
    ShapeDesc current;
    // Non-owning link behind getActor; it is valid only while the actor lives.
    RecordingActor* owner;
};

// Keeps live state apart from the descriptor: the getters read pose, group, body and sleeping,
// never actorDesc. A test that wants the creation values reads actorDesc, and one that wants the
// present values uses the getters or those fields.
class RecordingActor final : public Actor
{
public:
    RecordingActor(RecordingScene& scene, const ActorDesc& description);
    ~RecordingActor() override;

    Scene& getScene() const override;
    // Depends on hasBody alone. The mass, velocity and damping getters do not check it, so on an
    // actor without a body they still answer, with whatever the body field holds.
    bool isDynamic() const override { return hasBody; }
    void setGroup(uint16_t group) override;
    uint16_t getGroup() const override { return group; }
    Pose getGlobalPose() const override { return pose; }
    Vec3 getGlobalPosition() const override { return pose.t; }
    // The orientation is stored only as the matrix in pose and converted on each call. Because q
    // and -q describe the same rotation, the result may differ in sign or by rounding from a
    // quaternion set earlier; compare rotations, not raw components.
    Quat getGlobalOrientationQuat() const override { return QuatFromMat(pose.M); }
    void setGlobalPose(const Pose& p) override;
    void setGlobalPosition(const Vec3& position) override;
    void setGlobalOrientation(const Mat33& rotation) override;
    void setGlobalOrientationQuat(const Quat& rotation) override;
    void moveGlobalPose(const Pose& p) override;
    void moveGlobalPosition(const Vec3& position) override;
    void moveGlobalOrientation(const Mat33& rotation) override;
    void moveGlobalOrientationQuat(const Quat& rotation) override;
    Shape* createShape(const ShapeDesc& shapeDesc) override;
    void releaseShape(Shape& shape) override;
    uint32_t getNbShapes() const override { return uint32_t(shapeList.size()); }
    // Points into the storage of shapeList, so adding or removing a shape can invalidate it. Fetch
    // it again after such a change, and read no more than getNbShapes entries; with no shapes the
    // pointer must not be dereferenced.
    Shape* const* getShapes() const override { return shapeList.data(); }
    void raiseBodyFlag(uint32_t flag) override;
    void clearBodyFlag(uint32_t flag) override;
    // The same all-bits test as RecordingShape::getFlag: a combined mask is true only if each of
    // its bits is raised.
    bool readBodyFlag(uint32_t flag) const override { return (body.flags & flag) == flag; }
    void setMass(float m) override;
    float getMass() const override { return body.mass; }
    void setCMassOffsetLocalPosition(const Vec3& position) override;
    Pose getCMassLocalPose() const override { return body.massLocalPose; }
    void setMassSpaceInertiaTensor(const Vec3& inertia) override;
    Vec3 getMassSpaceInertiaTensor() const override { return body.massSpaceInertia; }
    bool updateMassFromShapes(float density, float totalMass) override;
    void setLinearVelocity(const Vec3& velocity) override;
    Vec3 getLinearVelocity() const override { return body.linearVelocity; }
    void setAngularVelocity(const Vec3& velocity) override;
    Vec3 getAngularVelocity() const override { return body.angularVelocity; }
    void setLinearDamping(float damping) override;
    float getLinearDamping() const override { return body.linearDamping; }
    void setAngularDamping(float damping) override;
    float getAngularDamping() const override { return body.angularDamping; }
    void addForce(const Vec3& force, ForceMode mode, bool wakeup) override;
    void addLocalForce(const Vec3& force, ForceMode mode, bool wakeup) override;
    void addTorque(const Vec3& torque, ForceMode mode, bool wakeup) override;
    void addLocalTorque(const Vec3& torque, ForceMode mode, bool wakeup) override;
    void wakeUp(float wakeCounter) override;
    void putToSleep() override;
    bool isSleeping() const override { return sleeping; }
    void setSolverIterationCount(uint32_t count) override;
    uint32_t getSolverIterationCount() const override { return body.solverIterationCount; }
    bool saveBodyToDesc(BodyDesc& out) const override;

    // The fields match the arguments that the four force and torque methods share, so one list can
    // hold them all in call order; the call text tells the entries apart.
    struct AppliedForce
    {
        std::string call;
        Vec3 value;
        ForceMode mode;
        bool wakeup;
    };

    RecordingScene* scene;
    // The actor descriptor as handed over (its shape list emptied: the
    // shapes keep their own descriptors) and the body it named.
    ActorDesc actorDesc;
    bool hasBody = false;
    BodyDesc body;
    Pose pose;
    // Says whether moveTarget holds a request, since a default pose could also be a real target.
    // The pose getters do not read moveTarget, so a test looks here to see where a move was aimed.
    bool hasMoveTarget = false;
    Pose moveTarget;
    uint16_t group = 0;
    bool sleeping = false;
    // Starts at 0, so a zero alone does not tell an actor that was never woken from one woken with
    // a counter of 0; the call log does.
    float lastWakeCounter = 0.0f;
    // A test may mark the actor as fallen asleep.
    std::vector<AppliedForce> forces;
    // Raw pointers to the base class, because getShapes hands out this array as it is. Destroying
    // the vector frees no shape.
    std::vector<Shape*> shapeList;
};

class RecordingJoint final : public Joint
{
public:
    RecordingJoint(RecordingScene& scene, const JointDesc& description);
    // Reads the type through desc without a null check, so desc must be set for the joint's whole
    // life. After a loadFromDesc the answer follows the newly taken descriptor.
    JointType getType() const override { return desc->type; }
    int getState() const override { return state; }
    bool loadFromDesc(const JointDesc& description) override;
    void saveToDesc(JointDesc& out) const override;
    void setDriveOrientation(const Quat& orientation) override;

    RecordingScene* scene;
    // The last descriptor taken (createJoint or loadFromDesc).
    std::unique_ptr<JointDesc> desc;
    int loads = 0;
    // Returned unchanged by getState; a test can write another state here to imitate a joint that
    // no longer simulates.
    int state = kJointSimulating;
    // Separates a drive orientation that was set from the initial value of driveOrientation, which
    // could equally be a legitimate setting.
    bool hasDriveOrientation = false;
    Quat driveOrientation;
};

class RecordingCloth final : public Cloth
{
public:
    RecordingCloth(RecordingScene& scene, const ClothDesc& description);
    Scene& getScene() const override;
    ClothMesh* getClothMesh() const override { return desc.clothMesh; }
    uint32_t getNumberOfParticles() const override;
    // The setters from here to setAttachmentTearFactor have no getters in this class; compare
    // current with desc to see what changed after creation.
    void setThickness(float value) override;
    void setSelfCollisionThickness(float value) override;
    void setBendingStiffness(float value) override;
    void setStretchingStiffness(float value) override;
    void setDampingCoefficient(float value) override;
    void setFriction(float value) override;
    void setPressure(float value) override;
    void setTearFactor(float value) override;
    void setCollisionResponseCoefficient(float value) override;
    void setAttachmentResponseCoefficient(float value) override;
    void setAttachmentTearFactor(float value) override;
    float getDensity() const override { return current.density; }
    uint32_t getFlags() const override { return current.flags; }
    void setFlags(uint32_t flags) override;
    void putToSleep() override;
    void wakeUp(float wakeCounter) override;
    bool isSleeping() const override { return sleeping; }
    void setExternalAcceleration(const Vec3& acceleration) override;
    Vec3 getExternalAcceleration() const override { return current.externalAcceleration; }
    void attachToShape(const Shape& shape, uint32_t attachmentFlags) override;
    void setPositions(const void* buffer, uint32_t byteStride) override;
    void setConstrainPositions(const void* buffer, uint32_t byteStride) override;
    void setConstrainNormals(const void* buffer, uint32_t byteStride) override;
    void setConstrainCoefficients(const void* buffer, uint32_t byteStride) override;

    RecordingScene* scene;
    const ClothDesc desc;
    ClothDesc current;
    bool sleeping = false;
    // Holds each shape with its attachment flags. The shapes are not owned, so an entry's pointer
    // must not be followed once its shape has been released.
    std::vector<std::pair<const Shape*, uint32_t>> attachments;
    // Copies of the last buffers handed over (4 floats per particle for coefficients).
    std::vector<Vec3> positions, constrainPositions, constrainNormals;
    // Flat array with a stride of 4: particle i starts at index 4 * i, so particle 3 occupies
    // entries 12 to 15. The vectors above hold one Vec3 per particle instead.
    std::vector<float> coefficients;
};

// Unlike shapes and cloths, a material keeps a single descriptor that changes with its setters, so
// the creation values are not available afterwards.
class RecordingMaterial final : public Material
{
public:
    RecordingMaterial(uint16_t materialIndex, const MaterialDesc& description)
        : index(materialIndex),
          desc(description)
    {
    }
    uint16_t getMaterialIndex() const override { return index; }
    void loadFromDesc(const MaterialDesc& description) override;
    void saveToDesc(MaterialDesc& out) const override { out = desc; }
    void setDirOfAnisotropy(const Vec3& dir) override;
    uint32_t getFlags() const override { return desc.flags; }
    void setFlags(uint32_t flags) override;

    uint16_t index;
    MaterialDesc desc;
};

// Stands in for the simulation by replaying what a test prepared. Fill the queues before the
// fetchResults that is to deliver them, and keep the queued shapes and joints alive until then, as
// the entries hold bare pointers.
class RecordingScene final : public Scene
{
public:
    explicit RecordingScene(const SceneDesc& description);
    ~RecordingScene() override;

    void setGravity(const Vec3& g) override;
    Vec3 getGravity() const override { return gravity; }
    void setTiming(float maxTimestep, uint32_t maxIter, int method) override;
    void setActorGroupPairFlags(uint16_t group0, uint16_t group1, uint32_t flags) override;
    uint32_t getActorGroupPairFlags(uint16_t group0, uint16_t group1) const override;
    void setGroupCollisionFlag(uint16_t group0, uint16_t group1, bool enable) override;
    bool getGroupCollisionFlag(uint16_t group0, uint16_t group1) const override;
    Material* createMaterial(const MaterialDesc& desc) override;
    void releaseMaterial(Material& material) override;
    Material* getMaterialFromIndex(uint16_t index) override;
    // The three report setters store the pointer without logging the call, so CountCalls cannot
    // see them; check the matching getter instead. The scene does not own the report objects,
    // which must outlive their use.
    void setUserTriggerReport(UserTriggerReport* report) override { triggerReport = report; }
    UserTriggerReport* getUserTriggerReport() const override { return triggerReport; }
    void setUserContactReport(UserContactReport* report) override { contactReport = report; }
    UserContactReport* getUserContactReport() const override { return contactReport; }
    void setUserNotify(UserNotify* notify) override { userNotify = notify; }
    UserNotify* getUserNotify() const override { return userNotify; }
    void simulate(float elapsedTime) override;
    void flushStream() override;
    bool fetchResults(int flags, bool block) override;
    void flushCaches() override;
    void flushPoses() override;
    Actor* createActor(const ActorDesc& desc) override;
    void releaseActor(Actor& actor) override;
    uint32_t getNbActors() const override { return uint32_t(actors.size()); }
    uint32_t getNbStaticShapes() const override;
    uint32_t getNbJoints() const override { return uint32_t(joints.size()); }
    Joint* createJoint(const JointDesc& desc) override;
    void releaseJoint(Joint& joint) override;
    Cloth* createCloth(const ClothDesc& desc) override;
    void releaseCloth(Cloth& cloth) override;
    uint32_t getNbCloths() const override { return uint32_t(cloths.size()); }
    // Exposes the storage of cloths directly; creating or releasing a cloth can invalidate the
    // pointer, and getNbCloths gives the length.
    Cloth** getCloths() override { return cloths.data(); }
    // The hit comes from nextRaycastHit and not from a geometric test, so the positions of the
    // scene's shapes have no influence on it.
    Shape* raycastClosestShape(const Ray& ray, ShapesType shapeType, RaycastHit& hit, uint32_t groups, float maxDist,
                               uint32_t hintFlags) override;
    uint32_t raycastAllShapes(const Ray& ray, UserRaycastReport& report, ShapesType shapeType, uint32_t groups,
                              float maxDist, uint32_t hintFlags) override;
    uint32_t overlapAABBShapes(const Bounds3& worldBounds, ShapesType shapeType, uint32_t maxShapes, Shape** shapes,
                               uint32_t activeGroups) override;

    // Reports delivered by the next fetchResults, in this order: triggers,
    // contacts, joint breaks (a broken joint is released when the notify
    // answers true).
    struct QueuedTrigger
    {
        Shape* trigger;
        Shape* other;
        int status;
    };
    struct QueuedContact
    {
        ContactPair pair;
        uint32_t events;
    };
    struct QueuedBreak
    {
        Joint* joint;
        float impulse;
    };
    std::vector<QueuedTrigger> queuedTriggers;
    std::vector<QueuedContact> queuedContacts;
    std::vector<QueuedBreak> queuedBreaks;
    // What the next closest-shape ray cast answers (no shape: no hit).
    RaycastHit nextRaycastHit;

    const SceneDesc desc;
    Vec3 gravity;
    float timingStep = 0.0f;
    uint32_t timingIterations = 0;
    int timingMethod = 0;
    // Indexed by two group numbers, each of which must lie in 0 to 31 although the group
    // parameters are 16 bits wide. Zero means that no flags are set for the pair.
    uint32_t pairFlags[32][32] = {};
    // Has no initializer here, unlike pairFlags, so its entries mean nothing until they are filled
    // during construction.
    bool collisionFlags[32][32];
    std::vector<float> simulatedSteps;
    // The lists here hold raw pointers and free nothing by themselves. They also back getNbActors,
    // getNbJoints and getNbCloths, so an object has to leave its list when released or the counts
    // go wrong.
    std::vector<Actor*> actors;
    std::vector<Joint*> joints;
    std::vector<Cloth*> cloths;
    // Leaving a null keeps each position equal to its material index: after releasing 1 out of 0,
    // 1 and 2, material 2 is still found at position 2. Code that walks the list must skip nulls,
    // and its size is not the number of live materials.
    std::vector<RecordingMaterial*> materials; // index order; null where released
    UserTriggerReport* triggerReport = nullptr;
    UserContactReport* contactReport = nullptr;
    UserNotify* userNotify = nullptr;
};

// A mesh made from a cooked stream: what cooking wrote, read back.
struct RecordingMesh
{
    std::vector<Vec3> vertices;
    std::vector<uint32_t> indices;
    uint32_t flags = 0;
};

class RecordingSDK final : public SDK
{
public:
    RecordingSDK(UserAllocator* allocator, UserOutputStream* outputStream, const SDKDesc& description);
    ~RecordingSDK() override;

    void release() override;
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

    // Mesh objects are RecordingMesh records behind the kit's pointer types.
    static const RecordingMesh& MeshOf(const void* kitMesh) { return *static_cast<const RecordingMesh*>(kitMesh); }
    // Counts convex, triangle and cloth meshes together, as their records share one list;
    // skeletons have their own and are left out. Useful for checking that each created mesh was
    // released.
    int LiveMeshCount() const { return int(meshes.size()); }

    const SDKDesc desc;
    UserAllocator* allocator;
    UserOutputStream* output;
    // Indexed by parameter number, so valid numbers run from 0 to kParamCount - 1.
    float parameters[kParamCount];
    std::vector<Scene*> scenes;
    // Owns the records, so removing an entry destroys the mesh and leaves any descriptor that
    // still points to it dangling.
    std::vector<std::unique_ptr<RecordingMesh>> meshes;
    std::vector<std::unique_ptr<SimpleTriangleMesh>> skeletons;
    // The points of each CCD skeleton, in creation order (kept after release).
    std::vector<std::vector<Vec3>> skeletonPoints;
    std::vector<ControllerManager*> controllerManagers;
};

// The SDK of the last CreatePhysicsSDK through this driver, while it lives.
RecordingSDK* GetRecordingSDK();

// The recording controller: keeps its descriptor; a move adds the
// displacement and answers the flags a test set.
class RecordingController final : public Controller
{
public:
    RecordingController(Scene& scene, const CapsuleControllerDesc& description);
    ~RecordingController() override;
    uint32_t move(const Vec3& displacement, uint32_t activeGroups, float minDistance, float sharpness) override;
    // Writes three doubles; the array size in the signature is not enforced, so the caller must
    // provide room for all three.
    void getPosition(double out[3]) const override;
    void getFilteredPosition(double out[3]) const override;
    bool setPosition(const double p[3]) override;
    Actor* getActor() const override { return actor; }
    void setCollision(bool enabled) override;
    void reportSceneChanged() override;
    bool setRadius(float radius) override;
    bool setHeight(float height) override;

    const CapsuleControllerDesc desc;
    CapsuleControllerDesc current;
    Scene* scene;
    // Null until an actor is assigned, and getActor passes that null on.
    Actor* actor = nullptr;
    bool collision = true;
    // Returned by move as its collision flags; 0 reports a move that touched nothing.
    uint32_t nextFlags = 0;
    // Hits reported to the callback during the next move.
    std::vector<ControllerShapeHit> nextHits;
    // One field for each argument of move, so a test can check the requested motion and its
    // limits, not just the resulting position.
    struct Move
    {
        Vec3 displacement;
        uint32_t activeGroups;
        float minDistance;
        float sharpness;
    };
    std::vector<Move> moves;
};
} // namespace PhysicsKit::Recording
