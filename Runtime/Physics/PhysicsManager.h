#pragma once

// The global manager of 3D physics (manager slot 9) and the module's
// connection to the physics kit: the SDK, the main scene every active body,
// static collider and joint lives in, a scene that parks the actors of bodies
// whose game object is inactive, and a pool of scenes for skinned cloth. It
// keeps the project's physics settings, applies the layer collision matrix,
// steps the main scene once per fixed step, writes poses back parent-first,
// interpolates bodies between steps, steps the cloth scenes on jobs and hands
// the reports of each step to scripts. Main thread, except the cloth jobs.

#include <cmath>
#include <cstdint>
#include <vector>

#include "Host/PhysicsKit/PhysicsKit.h"
#include "Runtime/Core/BaseClasses/GameManager.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Physics/Internal/PhysicsList.h"
#include "Runtime/Physics/PhysicsReports.h"
#include "Runtime/Serialize/ObjectSerialize.h"

class Collider;
class PhysicMaterial;
class Rigidbody;
class SkinnedMeshRenderer;
struct Ray;

// The native record of a ray hit.
struct RaycastHit
{
    Vector3f m_Point;
    Vector3f m_Normal;
    int m_FaceID = 0;
    float m_Distance = 0.0f;
    Vector2f m_UV;
    Collider* m_Collider = nullptr;
};

// One body's previous pose for interpolation; owned by the body.
struct InterpolationInfo
{
    PhysicsListNode<InterpolationInfo> node{this};
    Vector3f position;
    Quaternionf rotation;
    Rigidbody* body = nullptr;
    int teleported = 1;
};

class PhysicsManager : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(PhysicsManager, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE()
public:
    enum
    {
        kMaxDepth = 64,
        kLayerCount = 32,
    };

    PhysicsManager(MemLabelId label, ObjectCreationMode mode);
    ~PhysicsManager() override;

    void Reset() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    const Vector3f& GetGravity() const { return m_Gravity; }
    bool GetRaycastsHitTriggers() const { return m_RaycastsHitTriggers; }
    int GetSolverIterationCount() const { return m_SolverIterationCount; }
    // Layers the layer collides with (entry `layer` of the matrix).
    uint32_t GetLayerCollisionMask(int layer) const;
    const std::vector<uint32_t>& GetLayerCollisionMatrix() const { return m_LayerCollisionMatrix; }
    const PPtr<PhysicMaterial>& GetDefaultMaterialReference() const { return m_DefaultMaterial; }
    PhysicMaterial* GetCachedDefaultMaterial() const { return m_CachedDefaultMaterial; }

    // The frame's entries (the player loop reaches them through IPhysics).
    void FixedUpdate();
    void InterpolateRigidbodies();
    void ResetInterpolatedTransforms();
    void SimulateZeroStep();
    void BeginClothStep();
    void EndClothStep();
    void ProcessReports();

    // Colliders (and, in the interpolation, the bodies) ignore transform
    // changes while the manager writes poses.
    void SetTransformMessagesEnabled(bool enabled);
    bool GetTransformMessagesEnabled() const { return m_TransformMessagesEnabled; }
    void SetRigidbodyDepth(int depth, PhysicsListNode<Rigidbody>& node);

    // Closest hit along the ray (unit direction); infinity reaches any distance.
    bool Raycast(const Ray& ray, RaycastHit& hit, int layerMask, float maxDistance);
    // All hits in the kit's order, in one vector reused by every call.
    const std::vector<RaycastHit>& RaycastAll(const Ray& ray, int layerMask, float maxDistance);

    void SetupDefaultMaterial();
    void SetupLayerCollisionMatrix();

    PhysicsList<InterpolationInfo>& GetInterpolationList() { return m_InterpolationList; }
    std::vector<TriggerRecord>& GetTriggerRecords() { return m_Triggers; }
    std::vector<Collision>& GetCollisionRecords() { return m_Collisions; }
    std::vector<JointBreakRecord>& GetJointBreakRecords() { return m_JointBreaks; }
    float GetSmoothedFrameTime() const { return m_SmoothedFrameTime; }

    // Settings as the tests and the tools set them (the kit takes them at the
    // next awake).
    void SetGravity(const Vector3f& gravity) { m_Gravity = gravity; }
    void SetRaycastsHitTriggers(bool hit) { m_RaycastsHitTriggers = hit; }
    void SetDefaultMaterialReference(const PPtr<PhysicMaterial>& material) { m_DefaultMaterial = material; }
    void SetLayerCollisionMatrix(const std::vector<uint32_t>& matrix) { m_LayerCollisionMatrix = matrix; }

private:
    void WriteBackPoses();

    Vector3f m_Gravity;
    bool m_RaycastsHitTriggers = true;
    bool m_TransformMessagesEnabled = true;
    PPtr<PhysicMaterial> m_DefaultMaterial;
    PhysicMaterial* m_CachedDefaultMaterial = nullptr;
    std::vector<TriggerRecord> m_Triggers;
    std::vector<Collision> m_Collisions;
    std::vector<JointBreakRecord> m_JointBreaks;
    int m_SolverIterationCount = 6;
    std::vector<int> m_ColliderClasses;
    PhysicsList<InterpolationInfo> m_InterpolationList;
    float m_SmoothedFrameTime = 0.0f;
    PhysicsList<Rigidbody> m_DepthBuckets[kMaxDepth];
    int m_ClothJobGroup = -1;
    std::vector<SkinnedMeshRenderer*> m_SkinningResults;
    std::vector<uint32_t> m_LayerCollisionMatrix;
};

// The module's start-up and shutdown: the class callbacks of class 55.
void InitializePhysics();
void CleanupPhysics();
// Null without SDK (creation failed, or after shutdown).
PhysicsKit::SDK* GetPhysicsSDK();
PhysicsKit::Scene* GetPhysicsScene();
PhysicsKit::Scene* GetInactivePhysicsScene();
PhysicsManager& GetPhysicsManager();
PhysicsManager* GetPhysicsManagerPtr();
// The pool scene a new skinned cloth goes to (null without SDK).
PhysicsKit::Scene* PickClothScene();
// A level unload that left the main scene empty replaces it.
void RecreateSceneIfEmpty();
int GetClothScenePoolSize();
PhysicsKit::Scene* GetClothPoolScene(int index);

// The physics label's allocator and the output stream the kit reports to.
class NovodexAllocator final : public PhysicsKit::UserAllocator
{
public:
    void* mallocDEBUG(size_t size, const char* fileName, int line) override;
    void* mallocDEBUG(size_t size, const char* fileName, int line, const char* className, int type) override;
    void* malloc(size_t size) override;
    void* malloc(size_t size, int type) override;
    void* realloc(void* memory, size_t size) override;
    void free(void* memory) override;
    void checkMemory() override {}
};

class ErrorStream final : public PhysicsKit::UserOutputStream
{
public:
    void reportError(int code, const char* message, const char* file, int line) override;
    int reportAssertViolation(const char* message, const char* file, int line) override;
    void print(const char* message) override;
};

template <class TransferFunction>
void PhysicsManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Gravity, "m_Gravity", 0x200800);
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial", 0x800);

    // These live in the SDK's parameters: written from it, read into it.
    PhysicsKit::SDK* sdk = GetPhysicsSDK();
    float bounceThreshold = 2.0f;
    float sleepVelocity = 0.15f;
    float sleepAngularVelocity = 0.14f;
    float maxAngularVelocity = 7.0f;
    float minPenetrationForPenalty = 1.0f;
    if (sdk != nullptr && !transfer.IsReading())
    {
        bounceThreshold = -sdk->getParameter(PhysicsKit::kParamBounceThreshold);
        sleepVelocity = std::sqrt(sdk->getParameter(PhysicsKit::kParamDefaultSleepLinVelSquared));
        sleepAngularVelocity = std::sqrt(sdk->getParameter(PhysicsKit::kParamDefaultSleepAngVelSquared));
        maxAngularVelocity = sdk->getParameter(PhysicsKit::kParamMaxAngularVelocity);
        minPenetrationForPenalty = sdk->getParameter(PhysicsKit::kParamSkinWidth);
    }
    transfer.Transfer(bounceThreshold, "m_BounceThreshold");
    transfer.Transfer(sleepVelocity, "m_SleepVelocity");
    transfer.Transfer(sleepAngularVelocity, "m_SleepAngularVelocity");
    transfer.Transfer(maxAngularVelocity, "m_MaxAngularVelocity");
    transfer.Transfer(minPenetrationForPenalty, "m_MinPenetrationForPenalty");
    int solverIterationCount = m_SolverIterationCount;
    transfer.Transfer(solverIterationCount, "m_SolverIterationCount");
    if (transfer.IsReading() && sdk != nullptr)
    {
        sdk->setParameter(PhysicsKit::kParamBounceThreshold, -bounceThreshold);
        sdk->setParameter(PhysicsKit::kParamDefaultSleepLinVelSquared, sleepVelocity * sleepVelocity);
        sdk->setParameter(PhysicsKit::kParamDefaultSleepAngVelSquared, sleepAngularVelocity * sleepAngularVelocity);
        sdk->setParameter(PhysicsKit::kParamMaxAngularVelocity, maxAngularVelocity);
        sdk->setParameter(PhysicsKit::kParamSkinWidth, minPenetrationForPenalty);
        m_SolverIterationCount =
            solverIterationCount < 1 ? 1 : (solverIterationCount > 100 ? 100 : solverIterationCount);
    }
    transfer.Transfer(m_RaycastsHitTriggers, "m_RaycastsHitTriggers");
    transfer.Align();
    transfer.Transfer(m_LayerCollisionMatrix, "m_LayerCollisionMatrix", 1);
}
