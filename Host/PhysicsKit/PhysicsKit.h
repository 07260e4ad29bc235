#pragma once

// The 3D physics kit as the engine's physics module calls it: an SDK with
// parameters, scenes that hold actors (with or without a body), their shapes,
// materials, joints and cloths, ray and box queries, contact, trigger and
// joint-break reports gathered during a step, character controllers, and
// cooking of convex, triangle and cloth meshes into streams of our own format.
//
// Descriptors start from the kit's defaults (their constructors) and the
// caller sets what it owns. The kit owns every object it creates; callers keep
// plain pointers and give them back through the matching release call.
//
// Which driver stands behind it is chosen with SetDriver: the null driver
// makes no SDK (the engine then does nothing and queries miss), the recording
// driver keeps every descriptor as handed over and every call in a log, and
// the Bullet driver simulates.
//
// An SDK and its scenes are used from one thread at a time; different scenes
// of one SDK may step on different threads at once.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace PhysicsKit
{
constexpr float kMaxFloat = 3.4028235e38f;

struct Vec3
{
    float x = 0.0f, y = 0.0f, z = 0.0f;
    Vec3() = default;
    Vec3(float ax, float ay, float az)
        : x(ax),
          y(ay),
          z(az)
    {
    }
    bool operator==(const Vec3&) const = default;
};

struct Quat
{
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;
    Quat() = default;
    Quat(float ax, float ay, float az, float aw)
        : x(ax),
          y(ay),
          z(az),
          w(aw)
    {
    }
    bool operator==(const Quat&) const = default;
};

// Rows of a rotation; identity by default.
struct Mat33
{
    float m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    bool operator==(const Mat33&) const = default;
};

// A rigid frame: rotation, then translation.
struct Pose
{
    Mat33 M;
    Vec3 t;
    bool operator==(const Pose&) const = default;
};

struct Bounds3
{
    Vec3 min{kMaxFloat, kMaxFloat, kMaxFloat};
    Vec3 max{-kMaxFloat, -kMaxFloat, -kMaxFloat};
};

struct Ray
{
    Vec3 orig;
    Vec3 dir; // unit length
};

Mat33 MatFromQuat(const Quat& q);
Quat QuatFromMat(const Mat33& m);

// ---- Values the engine hands over -------------------------------------------

enum SDKParameter
{
    kParamSkinWidth = 1,
    kParamDefaultSleepLinVelSquared = 2,
    kParamDefaultSleepAngVelSquared = 3,
    kParamBounceThreshold = 4,
    kParamMaxAngularVelocity = 7,
    kParamContinuousCD = 8,
    kParamCount = 128,
};

enum SceneFlags : uint32_t
{
    kSceneDisableSceneMutex = 1u << 0,
    kSceneSimulateSeparateThread = 1u << 1,
    // A scene that holds actors but is never stepped: its contact and
    // algorithm pools are small (a stepped scene's are megabytes). Only where
    // a pair's blocks come from differs; a step past the pools runs the same.
    kSceneFewContacts = 1u << 2,
};

enum TimeStepMethod
{
    kTimeStepFixed = 0,
    kTimeStepVariable = 1,
};

// Actor-group pair flags: which contact events a pair of actor groups reports.
enum ContactPairFlags : uint32_t
{
    kNotifyOnStartTouch = 2,
    kNotifyOnEndTouch = 4,
    kNotifyOnTouch = 8,
};

enum BodyFlags : uint32_t
{
    kBodyDisableGravity = 1,
    kBodyFrozenPosX = 2,
    kBodyFrozenPosY = 4,
    kBodyFrozenPosZ = 8,
    kBodyFrozenRotX = 16,
    kBodyFrozenRotY = 32,
    kBodyFrozenRotZ = 64,
    kBodyFrozen = 126,
    kBodyKinematic = 128,
};

enum ShapeFlags : uint32_t
{
    kTriggerOnEnter = 1,
    kTriggerOnLeave = 2,
    kTriggerOnStay = 4,
    kTriggerEnable = 7,
    kShapeDisableRaycasting = 0x40,
    kShapeDynamicDynamicCCD = 0x2000,
};

enum ShapeType
{
    kShapePlane = 0,
    kShapeSphere = 1,
    kShapeBox = 2,
    kShapeCapsule = 3,
    kShapeWheel = 4,
    kShapeConvex = 5,
    kShapeMesh = 6,
    kShapeHeightField = 7,
};

enum ShapesType
{
    kStaticShapes = 1,
    kDynamicShapes = 2,
    kAllShapes = 3,
};

enum RaycastBits : uint32_t
{
    kRaycastShape = 1,
    kRaycastImpact = 2,
    kRaycastNormal = 4,
    kRaycastFaceIndex = 8,
    kRaycastDistance = 16,
    kRaycastUV = 32,
    kRaycastAll = 0xFFFFFFFFu,
};

enum ForceMode
{
    kForce = 0,
    kImpulse = 1,
    kVelocityChange = 2,
    kSmoothImpulse = 3,
    kSmoothVelocityChange = 4,
    kAcceleration = 5,
};

enum MaterialFlags : uint32_t
{
    kMaterialAnisotropic = 1,
    kMaterialDisableFriction = 16,
};

enum CombineMode
{
    kCombineAverage = 0,
    kCombineMin = 1,
    kCombineMultiply = 2,
    kCombineMax = 3,
};

enum FetchFlags
{
    kRigidBodyFinished = 1,
};

enum TriggerStatus
{
    kTriggerStatusEnter = 1,
    kTriggerStatusLeave = 2,
    kTriggerStatusStay = 4,
};

// ---- Allocation, messages, streams ------------------------------------------

class UserAllocator
{
public:
    virtual ~UserAllocator() = default;
    virtual void* mallocDEBUG(size_t size, const char* fileName, int line) = 0;
    virtual void* mallocDEBUG(size_t size, const char* fileName, int line, const char* className, int type) = 0;
    virtual void* malloc(size_t size) = 0;
    virtual void* malloc(size_t size, int type) = 0;
    virtual void* realloc(void* memory, size_t size) = 0;
    virtual void free(void* memory) = 0;
    virtual void checkMemory() = 0;
};

enum ErrorCode
{
    kErrorInvalidParameter = 1,
    kErrorInvalidOperation = 2,
    kErrorOutOfMemory = 3,
    kErrorInternal = 4,
    kDebugWarning = 206,
};

class UserOutputStream
{
public:
    virtual ~UserOutputStream() = default;
    virtual void reportError(int code, const char* message, const char* file, int line) = 0;
    // 0 continues.
    virtual int reportAssertViolation(const char* message, const char* file, int line) = 0;
    virtual void print(const char* message) = 0;
};

// Bytes read in order and written at the end; what cooking writes and the SDK
// reads its meshes from.
class Stream
{
public:
    virtual ~Stream() = default;
    virtual uint8_t readByte() const = 0;
    virtual uint16_t readWord() const = 0;
    virtual uint32_t readDword() const = 0;
    virtual float readFloat() const = 0;
    virtual double readDouble() const = 0;
    virtual void readBuffer(void* buffer, uint32_t size) const = 0;
    virtual Stream& storeByte(uint8_t b) = 0;
    virtual Stream& storeWord(uint16_t w) = 0;
    virtual Stream& storeDword(uint32_t d) = 0;
    virtual Stream& storeFloat(float f) = 0;
    virtual Stream& storeDouble(double f) = 0;
    virtual Stream& storeBuffer(const void* buffer, uint32_t size) = 0;
};

class Actor;
class Shape;
class Joint;
class Cloth;
class Scene;
class Material;
class ConvexMesh;
class TriangleMesh;
class HeightField;
class ClothMesh;
class CCDSkeleton;
class Controller;
class ControllerManager;

// ---- Descriptors ------------------------------------------------------------

struct SDKDesc
{
    uint32_t hwPageSize = 65536;
    uint32_t hwPageMax = 256;
    uint32_t hwConvexMax = 2048;
    uint32_t cookerThreadMask = 0;
    uint32_t flags = 0;
    uint32_t gpuHeapSize = 32;
    uint32_t meshCacheSize = 0;
};

struct SceneDesc
{
    Vec3 gravity;
    uint32_t flags = kSceneSimulateSeparateThread;
    float maxTimestep = 1.0f / 60.0f;
    uint32_t maxIter = 8;
    int timeStepMethod = kTimeStepFixed;
};

struct BodyDesc
{
    Pose massLocalPose;
    Vec3 massSpaceInertia;
    float mass = 0.0f;
    Vec3 linearVelocity;
    Vec3 angularVelocity;
    float wakeUpCounter = 0.4f;
    float linearDamping = 0.0f;
    float angularDamping = 0.05f;
    float maxAngularVelocity = -1.0f;
    float CCDMotionThreshold = 0.0f;
    uint32_t flags = 0;
    float sleepLinearVelocity = -1.0f;
    float sleepAngularVelocity = -1.0f;
    uint32_t solverIterationCount = 4;
};

// The kit's tire force curve: rises to the extremum, falls to the asymptote.
struct TireFunctionDesc
{
    float extremumSlip = 1.0f;
    float extremumValue = 0.02f;
    float asymptoteSlip = 2.0f;
    float asymptoteValue = 0.01f;
    float stiffnessFactor = 1000000.0f;
    bool operator==(const TireFunctionDesc&) const = default;
};

struct SpringDesc
{
    float spring = 0.0f;
    float damper = 0.0f;
    float targetValue = 0.0f;
    bool operator==(const SpringDesc&) const = default;
};

enum CapsuleShapeFlags : uint32_t
{
    kSweptShape = 1,
};

enum WheelShapeFlags : uint32_t
{
    kWheelAxleSpeedOverride = 1,
    kWheelInputLatSlipVelocity = 2,
    kWheelInputLongSlipVelocity = 4,
};

enum MeshShapeFlags : uint32_t
{
    kMeshSmoothSphereCollisions = 1,
};

// One shape; the fields of its type are read, the others ignored.
struct ShapeDesc
{
    explicit ShapeDesc(ShapeType shapeType = kShapeBox)
        : type(shapeType)
    {
    }

    ShapeType type;
    Pose localPose;
    uint32_t shapeFlags = 0;
    uint16_t group = 0;
    uint16_t materialIndex = 0;
    CCDSkeleton* ccdSkeleton = nullptr;
    float density = 1.0f;
    float mass = -1.0f;
    float skinWidth = -1.0f;
    void* userData = nullptr;

    Vec3 dimensions{1, 1, 1}; // box half extents
    float radius = 1.0f;      // sphere, capsule, wheel
    float height = 1.0f;      // capsule: between the hemisphere centres
    uint32_t capsuleFlags = 0;

    float suspensionTravel = 1.0f;
    SpringDesc suspension;
    TireFunctionDesc longitudalTireForceFunction;
    TireFunctionDesc lateralTireForceFunction;
    float inverseWheelMass = 1.0f;
    uint32_t wheelFlags = 0;
    float motorTorque = 0.0f;
    float brakeTorque = 0.0f;
    float steerAngle = 0.0f;

    ConvexMesh* convexMesh = nullptr;
    TriangleMesh* triangleMesh = nullptr;
    uint32_t meshFlags = 0;

    HeightField* heightField = nullptr;
    float heightScale = 1.0f;
    float rowScale = 1.0f;
    float columnScale = 1.0f;
    uint16_t materialIndexHighBits = 0;
    uint16_t holeMaterial = 0;

    // The kit's own check: finite poses, positive finite dimensions, a mesh
    // for the mesh types.
    bool isValid() const;
};

struct ActorDesc
{
    Pose globalPose;
    const BodyDesc* body = nullptr;
    float density = 0.0f;
    uint32_t flags = 0;
    uint16_t group = 0;
    void* userData = nullptr;
    std::vector<const ShapeDesc*> shapes;
    bool isValid() const;
};

struct MaterialDesc
{
    float dynamicFriction = 0.0f;
    float staticFriction = 0.0f;
    float restitution = 0.0f;
    float dynamicFrictionV = 0.0f;
    float staticFrictionV = 0.0f;
    Vec3 dirOfAnisotropy{1, 0, 0};
    uint32_t flags = 0;
    int frictionCombineMode = kCombineAverage;
    int restitutionCombineMode = kCombineAverage;
    bool operator==(const MaterialDesc&) const = default;
    bool isValid() const;
};

enum JointType
{
    kJointRevolute = 1,
    kJointDistance = 6,
    kJointD6 = 9,
};

enum JointFlags : uint32_t
{
    kJointCollisionEnabled = 1,
    kJointVisualization = 2,
};

enum JointState
{
    kJointUnbound = 0,
    kJointSimulating = 1,
    kJointBroken = 2,
};

// What every joint kind shares; index 0 and 1 are the two actors (a null
// actor is the world).
struct JointDesc
{
    explicit JointDesc(JointType jointType)
        : type(jointType)
    {
    }
    virtual ~JointDesc() = default;

    JointType type;
    Actor* actor[2] = {nullptr, nullptr};
    Vec3 localNormal[2] = {{0, 1, 0}, {0, 1, 0}};
    Vec3 localAxis[2] = {{0, 0, 1}, {0, 0, 1}};
    Vec3 localAnchor[2];
    float maxForce = kMaxFloat;
    float maxTorque = kMaxFloat;
    float solverExtrapolationFactor = 1.0f;
    void* userData = nullptr;
    uint32_t jointFlags = kJointVisualization;
    bool isValid() const;
};

struct JointLimitDesc
{
    float value = 0.0f;
    float restitution = 0.0f;
    float hardness = 1.0f;
};

struct JointMotorDesc
{
    float velTarget = kMaxFloat;
    float maxForce = 0.0f;
    int freeSpin = 0;
};

enum RevoluteJointFlags : uint32_t
{
    kRevoluteLimitEnabled = 1,
    kRevoluteMotorEnabled = 2,
    kRevoluteSpringEnabled = 4,
};

struct RevoluteJointDesc : JointDesc
{
    RevoluteJointDesc()
        : JointDesc(kJointRevolute)
    {
    }
    JointLimitDesc limitLow;
    JointLimitDesc limitHigh;
    JointMotorDesc motor;
    SpringDesc spring;
    float projectionDistance = 1.0f;
    float projectionAngle = 0.0872f;
    int projectionMode = 0;
    uint32_t flags = 0;
};

enum DistanceJointFlags : uint32_t
{
    kDistanceMaxEnabled = 1,
    kDistanceMinEnabled = 2,
    kDistanceSpringEnabled = 4,
};

struct DistanceJointDesc : JointDesc
{
    DistanceJointDesc()
        : JointDesc(kJointDistance)
    {
    }
    float maxDistance = 0.0f;
    float minDistance = 0.0f;
    SpringDesc spring;
    uint32_t flags = 0;
};

enum D6Motion
{
    kD6Locked = 0,
    kD6Limited = 1,
    kD6Free = 2,
};

enum D6DriveType : uint32_t
{
    kD6DrivePosition = 1,
    kD6DriveVelocity = 2,
};

enum D6JointFlags : uint32_t
{
    kD6SlerpDrive = 1,
};

struct SoftLimitDesc
{
    float value = 0.0f;
    float restitution = 0.0f;
    float spring = 0.0f;
    float damping = 0.0f;
};

struct SoftLimitPairDesc
{
    SoftLimitDesc low;
    SoftLimitDesc high;
};

struct D6DriveDesc
{
    uint32_t driveType = 0;
    float spring = 0.0f;
    float damping = 0.0f;
    float forceLimit = kMaxFloat;
};

struct D6JointDesc : JointDesc
{
    D6JointDesc()
        : JointDesc(kJointD6)
    {
    }
    int xMotion = kD6Free, yMotion = kD6Free, zMotion = kD6Free;
    int swing1Motion = kD6Free, swing2Motion = kD6Free, twistMotion = kD6Free;
    SoftLimitDesc linearLimit;
    SoftLimitDesc swing1Limit;
    SoftLimitDesc swing2Limit;
    SoftLimitPairDesc twistLimit;
    D6DriveDesc xDrive, yDrive, zDrive;
    D6DriveDesc swingDrive, twistDrive, slerpDrive;
    Vec3 drivePosition;
    Quat driveOrientation;
    Vec3 driveLinearVelocity;
    Vec3 driveAngularVelocity;
    int projectionMode = 0;
    float projectionDistance = 0.1f;
    float projectionAngle = 0.0872f;
    float gearRatio = 1.0f;
    uint32_t flags = 0;
};

// Meshes handed to cooking; strides in bytes.
enum ConvexFlags : uint32_t
{
    kConvexComputeConvex = 4,
};

struct ConvexMeshDesc
{
    uint32_t numVertices = 0;
    uint32_t pointStrideBytes = 0;
    const void* points = nullptr;
    uint32_t numTriangles = 0;
    uint32_t triangleStrideBytes = 0;
    const void* triangles = nullptr;
    uint32_t flags = 0;
};

enum TriangleMeshFlags : uint32_t
{
    kMeshFlipNormals = 1,
    kMesh16BitIndices = 2,
};

constexpr int kNotHeightField = 255;

struct TriangleMeshDesc
{
    uint32_t numVertices = 0;
    uint32_t numTriangles = 0;
    uint32_t pointStrideBytes = 0;
    uint32_t triangleStrideBytes = 0;
    const void* points = nullptr;
    const void* triangles = nullptr;
    uint32_t flags = 0;
    uint32_t materialIndexStride = 0;
    const void* materialIndices = nullptr;
    int heightFieldVerticalAxis = kNotHeightField;
    float heightFieldVerticalExtent = 0.0f;
    float convexEdgeThreshold = 0.001f;
};

// A small closed mesh (32-bit indices) that the kit sweeps for continuous
// collision detection.
struct SimpleTriangleMesh
{
    uint32_t numVertices = 0;
    uint32_t numTriangles = 0;
    uint32_t pointStrideBytes = 0;
    uint32_t triangleStrideBytes = 0;
    const void* points = nullptr;
    const void* triangles = nullptr;
    uint32_t flags = 0;
};

// Samples of 32 bits: height (signed 16), material index (7), tess flag (1), ...
struct HeightFieldDesc
{
    uint32_t nbRows = 0;
    uint32_t nbColumns = 0;
    uint32_t sampleStride = 4;
    const void* samples = nullptr;
    float verticalExtent = 0.0f;
    float thickness = 0.0f;
    float convexEdgeThreshold = 0.0f;
    uint32_t flags = 0;
};

enum ClothMeshFlags : uint32_t
{
    kClothMesh16BitIndices = 2,
    kClothMeshTearable = 256,
};

struct ClothMeshDesc
{
    uint32_t numVertices = 0;
    uint32_t numTriangles = 0;
    uint32_t pointStrideBytes = 0;
    uint32_t triangleStrideBytes = 0;
    const void* points = nullptr;
    const void* triangles = nullptr;
    uint32_t flags = 0;
    const void* vertexMasses = nullptr;
    const void* vertexFlags = nullptr;
    float weldingDistance = 0.0f;
};

enum MeshDataFlags : uint32_t
{
    kMeshData16BitIndices = 1,
};

// Where the kit writes a cloth's state after each step.
struct MeshData
{
    void* verticesPosBegin = nullptr;
    void* verticesNormalBegin = nullptr;
    uint32_t verticesPosByteStride = 0;
    uint32_t verticesNormalByteStride = 0;
    uint32_t maxVertices = 0;
    uint32_t* numVerticesPtr = nullptr;
    void* indicesBegin = nullptr;
    uint32_t indicesByteStride = 0;
    uint32_t maxIndices = 0;
    uint32_t* numIndicesPtr = nullptr;
    void* parentIndicesBegin = nullptr;
    uint32_t parentIndicesByteStride = 0;
    uint32_t maxParentIndices = 0;
    uint32_t* numParentIndicesPtr = nullptr;
    uint32_t flags = 0;
};

enum ClothFlags : uint32_t
{
    kClothPressure = 1,
    kClothStatic = 2,
    kClothDisableCollision = 4,
    kClothSelfCollision = 8,
    kClothGravity = 0x20,
    kClothBending = 0x40,
    kClothDamping = 0x100,
    kClothCollisionTwoway = 0x200,
    kClothTearable = 0x1000,
};

enum ClothAttachmentFlags : uint32_t
{
    kClothAttachmentTwoway = 1,
    kClothAttachmentTearable = 2,
};

struct ClothDesc
{
    ClothMesh* clothMesh = nullptr;
    MeshData meshData;
    Pose globalPose;
    float thickness = 0.01f;
    float selfCollisionThickness = 0.2f;
    float density = 1.0f;
    float bendingStiffness = 1.0f;
    float stretchingStiffness = 1.0f;
    float hardStretchLimitationFactor = 1.0f;
    float dampingCoefficient = 0.5f;
    float friction = 0.5f;
    float pressure = 1.0f;
    float tearFactor = 1.5f;
    float collisionResponseCoefficient = 0.2f;
    float attachmentResponseCoefficient = 0.2f;
    float attachmentTearFactor = 1.5f;
    float toFluidResponseCoefficient = 1.0f;
    float fromFluidResponseCoefficient = 1.0f;
    float minAdhereVelocity = 1.0f;
    uint32_t solverIterations = 5;
    uint32_t hierarchicalSolverIterations = 2;
    Vec3 externalAcceleration;
    Vec3 windAcceleration;
    float wakeUpCounter = 0.39999998f;
    float sleepLinearVelocity = -1.0f;
    uint16_t collisionGroup = 0;
    Bounds3 validBounds;
    float relativeGridSpacing = 0.25f;
    uint32_t flags = kClothGravity;
    void* userData = nullptr;
    bool isValid() const;
};

// ---- Reports ----------------------------------------------------------------

class UserTriggerReport
{
public:
    virtual ~UserTriggerReport() = default;
    virtual void onTrigger(Shape& triggerShape, Shape& otherShape, int status) = 0;
};

struct ContactPatch
{
    Vec3 normal;
    std::vector<Vec3> points;
};

// The contacts of one pair of shapes; a shape released meanwhile is marked.
struct ContactShapePair
{
    Shape* shapes[2] = {nullptr, nullptr};
    bool deleted[2] = {false, false};
    std::vector<ContactPatch> patches;
};

struct ContactPair
{
    Actor* actors[2] = {nullptr, nullptr};
    Vec3 sumNormalForce;
    Vec3 sumFrictionForce;
    std::vector<ContactShapePair> stream;
};

class UserContactReport
{
public:
    virtual ~UserContactReport() = default;
    // events: the ContactPairFlags of this step.
    virtual void onContactNotify(ContactPair& pair, uint32_t events) = 0;
};

class UserNotify
{
public:
    virtual ~UserNotify() = default;
    // True lets the kit release the joint.
    virtual bool onJointBreak(float breakingImpulse, Joint& brokenJoint) = 0;
    virtual void onWake(Actor** actors, uint32_t count) = 0;
    virtual void onSleep(Actor** actors, uint32_t count) = 0;
};

struct RaycastHit
{
    Shape* shape = nullptr;
    Vec3 worldImpact;
    Vec3 worldNormal;
    uint32_t faceID = 0;
    float distance = 0.0f;
    float u = 0.0f;
    float v = 0.0f;
    uint32_t materialIndex = 0;
    uint32_t flags = 0;
};

class UserRaycastReport
{
public:
    virtual ~UserRaycastReport() = default;
    // False stops the query.
    virtual bool onHit(const RaycastHit& hit) = 0;
};

// ---- Objects ----------------------------------------------------------------

class Material
{
public:
    virtual uint16_t getMaterialIndex() const = 0;
    virtual void loadFromDesc(const MaterialDesc& desc) = 0;
    virtual void saveToDesc(MaterialDesc& desc) const = 0;
    virtual void setDirOfAnisotropy(const Vec3& dir) = 0;
    virtual uint32_t getFlags() const = 0;
    virtual void setFlags(uint32_t flags) = 0;

protected:
    virtual ~Material() = default;
};

class Shape
{
public:
    virtual ShapeType getType() const = 0;
    virtual Actor& getActor() const = 0;
    void* userData = nullptr;

    virtual void setFlag(uint32_t flag, bool value) = 0;
    virtual bool getFlag(uint32_t flag) const = 0;
    virtual uint32_t getFlags() const = 0;
    virtual void setGroup(uint16_t group) = 0;
    virtual uint16_t getGroup() const = 0;
    virtual void setMaterial(uint16_t index) = 0;
    virtual uint16_t getMaterial() const = 0;
    virtual void setLocalPose(const Pose& pose) = 0;
    virtual Pose getLocalPose() const = 0;
    virtual void setGlobalPose(const Pose& pose) = 0;
    virtual Pose getGlobalPose() const = 0;
    virtual void getWorldBounds(Bounds3& bounds) const = 0;
    virtual CCDSkeleton* getCCDSkeleton() const = 0;
    virtual void setCCDSkeleton(CCDSkeleton* skeleton) = 0;
    // A ray against this shape alone.
    virtual bool raycast(const Ray& ray, float maxDist, uint32_t hintFlags, RaycastHit& hit, bool firstHit) const = 0;

    // Box.
    virtual void setDimensions(const Vec3& halfExtents) = 0;
    virtual Vec3 getDimensions() const = 0;
    // Sphere, capsule and wheel.
    virtual void setRadius(float radius) = 0;
    virtual float getRadius() const = 0;
    // Capsule.
    virtual void setHeight(float height) = 0;
    virtual float getHeight() const = 0;
    // Wheel.
    virtual void setSuspensionTravel(float travel) = 0;
    virtual void setSuspension(const SpringDesc& spring) = 0;
    virtual void setLongitudalTireForceFunction(const TireFunctionDesc& function) = 0;
    virtual void setLateralTireForceFunction(const TireFunctionDesc& function) = 0;
    virtual void setInverseWheelMass(float inverseMass) = 0;
    virtual void setMotorTorque(float torque) = 0;
    virtual void setBrakeTorque(float torque) = 0;
    virtual void setSteerAngle(float angle) = 0;
    // Convex and triangle mesh shapes.
    virtual ConvexMesh* getConvexMesh() const = 0;
    virtual TriangleMesh* getTriangleMesh() const = 0;
    virtual uint32_t getMeshFlags() const = 0;

protected:
    virtual ~Shape() = default;
};

class Actor
{
public:
    void* userData = nullptr;

    virtual Scene& getScene() const = 0;
    virtual bool isDynamic() const = 0;
    virtual void setGroup(uint16_t group) = 0;
    virtual uint16_t getGroup() const = 0;

    // The actor's frame; a body's centre of mass sits apart from it.
    virtual Pose getGlobalPose() const = 0;
    virtual Vec3 getGlobalPosition() const = 0;
    virtual Quat getGlobalOrientationQuat() const = 0;
    virtual void setGlobalPose(const Pose& pose) = 0;
    virtual void setGlobalPosition(const Vec3& position) = 0;
    virtual void setGlobalOrientation(const Mat33& rotation) = 0;
    virtual void setGlobalOrientationQuat(const Quat& rotation) = 0;
    // Kinematic targets, reached over the next step.
    virtual void moveGlobalPose(const Pose& pose) = 0;
    virtual void moveGlobalPosition(const Vec3& position) = 0;
    virtual void moveGlobalOrientation(const Mat33& rotation) = 0;
    virtual void moveGlobalOrientationQuat(const Quat& rotation) = 0;

    virtual Shape* createShape(const ShapeDesc& desc) = 0;
    virtual void releaseShape(Shape& shape) = 0;
    virtual uint32_t getNbShapes() const = 0;
    virtual Shape* const* getShapes() const = 0;

    // Bodies only from here on.
    virtual void raiseBodyFlag(uint32_t flag) = 0;
    virtual void clearBodyFlag(uint32_t flag) = 0;
    virtual bool readBodyFlag(uint32_t flag) const = 0;
    virtual void setMass(float mass) = 0;
    virtual float getMass() const = 0;
    virtual void setCMassOffsetLocalPosition(const Vec3& position) = 0;
    virtual Pose getCMassLocalPose() const = 0;
    virtual void setMassSpaceInertiaTensor(const Vec3& inertia) = 0;
    virtual Vec3 getMassSpaceInertiaTensor() const = 0;
    // Spreads the total mass (or the density when the mass is 0) over the
    // solid shapes and places the centre of mass and the inertia.
    virtual bool updateMassFromShapes(float density, float totalMass) = 0;
    virtual void setLinearVelocity(const Vec3& velocity) = 0;
    virtual Vec3 getLinearVelocity() const = 0;
    virtual void setAngularVelocity(const Vec3& velocity) = 0;
    virtual Vec3 getAngularVelocity() const = 0;
    virtual void setLinearDamping(float damping) = 0;
    virtual float getLinearDamping() const = 0;
    virtual void setAngularDamping(float damping) = 0;
    virtual float getAngularDamping() const = 0;
    virtual void addForce(const Vec3& force, ForceMode mode, bool wakeup) = 0;
    virtual void addLocalForce(const Vec3& force, ForceMode mode, bool wakeup) = 0;
    virtual void addTorque(const Vec3& torque, ForceMode mode, bool wakeup) = 0;
    virtual void addLocalTorque(const Vec3& torque, ForceMode mode, bool wakeup) = 0;
    virtual void wakeUp(float wakeCounter) = 0;
    virtual void putToSleep() = 0;
    virtual bool isSleeping() const = 0;
    virtual void setSolverIterationCount(uint32_t count) = 0;
    virtual uint32_t getSolverIterationCount() const = 0;
    // The body's current state as a descriptor (velocities, sleep, flags).
    virtual bool saveBodyToDesc(BodyDesc& desc) const = 0;

protected:
    virtual ~Actor() = default;
};

class Joint
{
public:
    void* userData = nullptr;

    virtual JointType getType() const = 0;
    virtual int getState() const = 0;
    // The descriptor must be of the joint's kind; a rejected one leaves the
    // joint as it was and answers false.
    virtual bool loadFromDesc(const JointDesc& desc) = 0;
    // The last descriptor the joint took, with its actors; also after a break.
    virtual void saveToDesc(JointDesc& desc) const = 0;
    // Six-degree joints.
    virtual void setDriveOrientation(const Quat& orientation) = 0;

protected:
    virtual ~Joint() = default;
};

class Cloth
{
public:
    void* userData = nullptr;

    virtual Scene& getScene() const = 0;
    virtual ClothMesh* getClothMesh() const = 0;
    virtual uint32_t getNumberOfParticles() const = 0;
    virtual void setThickness(float value) = 0;
    virtual void setSelfCollisionThickness(float value) = 0;
    virtual void setBendingStiffness(float value) = 0;
    virtual void setStretchingStiffness(float value) = 0;
    virtual void setDampingCoefficient(float value) = 0;
    virtual void setFriction(float value) = 0;
    virtual void setPressure(float value) = 0;
    virtual void setTearFactor(float value) = 0;
    virtual void setCollisionResponseCoefficient(float value) = 0;
    virtual void setAttachmentResponseCoefficient(float value) = 0;
    virtual void setAttachmentTearFactor(float value) = 0;
    virtual float getDensity() const = 0;
    virtual uint32_t getFlags() const = 0;
    virtual void setFlags(uint32_t flags) = 0;
    virtual void putToSleep() = 0;
    virtual void wakeUp(float wakeCounter) = 0;
    virtual bool isSleeping() const = 0;
    virtual void setExternalAcceleration(const Vec3& acceleration) = 0;
    virtual Vec3 getExternalAcceleration() const = 0;
    virtual void attachToShape(const Shape& shape, uint32_t attachmentFlags) = 0;
    virtual void setPositions(const void* buffer, uint32_t byteStride) = 0;
    virtual void setConstrainPositions(const void* buffer, uint32_t byteStride) = 0;
    virtual void setConstrainNormals(const void* buffer, uint32_t byteStride) = 0;
    // Per particle: max distance, max distance bias, sphere radius, sphere distance.
    virtual void setConstrainCoefficients(const void* buffer, uint32_t byteStride) = 0;

protected:
    virtual ~Cloth() = default;
};

class Scene
{
public:
    virtual void setGravity(const Vec3& gravity) = 0;
    virtual Vec3 getGravity() const = 0;
    virtual void setTiming(float maxTimestep, uint32_t maxIter, int method) = 0;
    virtual void setActorGroupPairFlags(uint16_t group0, uint16_t group1, uint32_t flags) = 0;
    virtual uint32_t getActorGroupPairFlags(uint16_t group0, uint16_t group1) const = 0;
    virtual void setGroupCollisionFlag(uint16_t group0, uint16_t group1, bool enable) = 0;
    virtual bool getGroupCollisionFlag(uint16_t group0, uint16_t group1) const = 0;

    virtual Material* createMaterial(const MaterialDesc& desc) = 0;
    virtual void releaseMaterial(Material& material) = 0;
    // Index 0 is the default material; it always exists.
    virtual Material* getMaterialFromIndex(uint16_t index) = 0;

    virtual void setUserTriggerReport(UserTriggerReport* report) = 0;
    virtual UserTriggerReport* getUserTriggerReport() const = 0;
    virtual void setUserContactReport(UserContactReport* report) = 0;
    virtual UserContactReport* getUserContactReport() const = 0;
    virtual void setUserNotify(UserNotify* notify) = 0;
    virtual UserNotify* getUserNotify() const = 0;

    // A step: simulate, then fetchResults, which calls the reports. A step
    // of 0 detects collisions and reports without moving anything.
    virtual void simulate(float elapsedTime) = 0;
    virtual void flushStream() = 0;
    virtual bool fetchResults(int flags, bool block) = 0;
    virtual void flushCaches() = 0;
    // Makes queries see every pose set since the last step.
    virtual void flushPoses() = 0;

    virtual Actor* createActor(const ActorDesc& desc) = 0;
    virtual void releaseActor(Actor& actor) = 0;
    virtual uint32_t getNbActors() const = 0;
    virtual uint32_t getNbStaticShapes() const = 0;
    virtual uint32_t getNbJoints() const = 0;

    virtual Joint* createJoint(const JointDesc& desc) = 0;
    virtual void releaseJoint(Joint& joint) = 0;

    virtual Cloth* createCloth(const ClothDesc& desc) = 0;
    virtual void releaseCloth(Cloth& cloth) = 0;
    virtual uint32_t getNbCloths() const = 0;
    virtual Cloth** getCloths() = 0;

    // groups: bit g hits shapes of collision group g.
    virtual Shape* raycastClosestShape(const Ray& ray, ShapesType shapeType, RaycastHit& hit, uint32_t groups,
                                       float maxDist, uint32_t hintFlags) = 0;
    virtual uint32_t raycastAllShapes(const Ray& ray, UserRaycastReport& report, ShapesType shapeType, uint32_t groups,
                                      float maxDist, uint32_t hintFlags) = 0;
    virtual uint32_t overlapAABBShapes(const Bounds3& worldBounds, ShapesType shapeType, uint32_t maxShapes,
                                       Shape** shapes, uint32_t activeGroups) = 0;

protected:
    virtual ~Scene() = default;
};

// ---- Character controllers ---------------------------------------------------

enum ControllerFlags : uint32_t
{
    kControllerCollisionSides = 1,
    kControllerCollisionUp = 2,
    kControllerCollisionDown = 4,
};

enum ControllerAction
{
    kActionNone = 0,
    kActionPush = 1,
};

struct ControllerShapeHit
{
    Controller* controller = nullptr;
    Shape* shape = nullptr;
    double worldPos[3] = {0, 0, 0};
    Vec3 worldNormal;
    Vec3 dir;
    float length = 0.0f;
};

struct ControllersHit
{
    Controller* controller = nullptr;
    Controller* other = nullptr;
};

class UserControllerHitReport
{
public:
    virtual ~UserControllerHitReport() = default;
    virtual int onShapeHit(const ControllerShapeHit& hit) = 0;
    virtual int onControllerHit(const ControllersHit& hit) = 0;
};

struct CapsuleControllerDesc
{
    double position[3] = {0, 0, 0};
    int upDirection = 1; // Y
    float slopeLimit = 0.707f;
    float skinWidth = 0.1f;
    float stepOffset = 0.5f;
    UserControllerHitReport* callback = nullptr;
    int interactionFlag = 0;
    void* userData = nullptr;
    float radius = 0.0f;
    float height = 0.0f;
    int climbingMode = 0;
    bool isValid() const;
};

class Controller
{
public:
    void* userData = nullptr;

    // Collision flags of the move.
    virtual uint32_t move(const Vec3& displacement, uint32_t activeGroups, float minDistance, float sharpness) = 0;
    virtual void getPosition(double out[3]) const = 0;
    virtual void getFilteredPosition(double out[3]) const = 0;
    virtual bool setPosition(const double position[3]) = 0;
    virtual Actor* getActor() const = 0;
    virtual void setCollision(bool enabled) = 0;
    virtual void reportSceneChanged() = 0;
    virtual bool setRadius(float radius) = 0;
    virtual bool setHeight(float height) = 0;

protected:
    virtual ~Controller() = default;
};

class ControllerManager
{
public:
    virtual Controller* createController(Scene* scene, const CapsuleControllerDesc& desc) = 0;
    virtual void releaseController(Controller& controller) = 0;
    virtual uint32_t getNbControllers() const = 0;

protected:
    virtual ~ControllerManager() = default;
};

// ---- The SDK ----------------------------------------------------------------

class SDK
{
public:
    virtual void release() = 0;
    virtual bool setParameter(int parameter, float value) = 0;
    virtual float getParameter(int parameter) const = 0;

    virtual Scene* createScene(const SceneDesc& desc) = 0;
    virtual void releaseScene(Scene& scene) = 0;

    virtual ConvexMesh* createConvexMesh(const Stream& stream) = 0;
    virtual void releaseConvexMesh(ConvexMesh& mesh) = 0;
    virtual TriangleMesh* createTriangleMesh(const Stream& stream) = 0;
    virtual void releaseTriangleMesh(TriangleMesh& mesh) = 0;
    virtual HeightField* createHeightField(const HeightFieldDesc& desc) = 0;
    virtual void releaseHeightField(HeightField& field) = 0;
    virtual ClothMesh* createClothMesh(const Stream& stream) = 0;
    virtual void releaseClothMesh(ClothMesh& mesh) = 0;
    virtual CCDSkeleton* createCCDSkeleton(const SimpleTriangleMesh& mesh) = 0;
    virtual void releaseCCDSkeleton(CCDSkeleton& skeleton) = 0;

    virtual ControllerManager* createControllerManager(UserAllocator* allocator) = 0;
    virtual void releaseControllerManager(ControllerManager& manager) = 0;

protected:
    virtual ~SDK() = default;
};

constexpr uint32_t kSDKVersion = 0x02080300;

// Null when the driver has no SDK to give (the null driver, a version that
// does not match).
SDK* CreatePhysicsSDK(uint32_t sdkVersion, UserAllocator* allocator, UserOutputStream* outputStream,
                      const SDKDesc& desc);

// Cooking: the same format whatever the driver; a cooked stream starts with
// the kind's four-character tag and a format version.
bool InitCooking(UserAllocator* allocator, UserOutputStream* outputStream);
void CloseCooking();
bool CookConvexMesh(const ConvexMeshDesc& desc, Stream& stream);
bool CookTriangleMesh(const TriangleMeshDesc& desc, Stream& stream);
bool CookClothMesh(const ClothMeshDesc& desc, Stream& stream);

// ---- Drivers ----------------------------------------------------------------

struct Driver
{
    const char* name;
    SDK* (*createSDK)(UserAllocator* allocator, UserOutputStream* outputStream, const SDKDesc& desc);
};

const Driver& GetNullDriver();
const Driver& GetRecordingDriver();
const Driver& GetBulletDriver();
// The driver CreatePhysicsSDK uses; Bullet unless set.
void SetDriver(const Driver& driver);
const Driver& GetDriver();
} // namespace PhysicsKit
