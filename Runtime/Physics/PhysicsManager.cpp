/*
 * Owns the physics SDK, its scenes and the per-frame flow between simulation and transforms.
 * InitializePhysics creates the SDK and scenes, and CleanupPhysics takes them down in dependency
 * order. FixedUpdate steps the main scene, writes poses to transforms and then hands out reports;
 * InterpolateRigidbodies places bodies for display between steps. Cloth lives in a separate pool
 * of scenes, stepped by jobs between BeginClothStep and EndClothStep. The scene pointers are
 * globals shared by the whole file, and most entry points return early while they are null.
 */
#include "Runtime/Physics/PhysicsManager.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/BaseClasses/CallbackList.h"
#include "Runtime/Physics/CollisionMeshCooking.h"
#include "Runtime/Physics/SkinnedCloth.h"
#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/ManagerContext.h"
#include "Runtime/Core/Geometry/Intersection.h"
#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/Core/Process/SystemInfo.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Filters/SkinnedMeshRenderer.h"
#include "Runtime/Physics/CharacterController.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/KitMath.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/PhysicsClock.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/Physics/PhysicsRaycast.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Serialize/FieldNameConversion.h"

IMPLEMENT_CLASS(PhysicsManager)
IMPLEMENT_OBJECT_SERIALIZE(PhysicsManager)

namespace PhysicsManagerCpp
{
PhysicsKit::SDK* gSDK = nullptr;
PhysicsKit::Scene* gScene = nullptr;
PhysicsKit::Scene* gInactiveScene = nullptr;
// The pool's size is fixed when the main scene is created, but a slot stays null until
// PickClothScene needs it, and goes back to null when its scene runs out of cloths.
std::vector<PhysicsKit::Scene*> gClothScenes;
NovodexAllocator gAllocator;
ErrorStream gErrorStream;
PhysXRaycast* gRaycast = nullptr;
PhysicsModule* gModule = nullptr;

constexpr int kParam73 = 73;
constexpr int kParam98 = 98;

PhysicsKit::SceneDesc MakeSceneDesc()
{
    PhysicsKit::SceneDesc desc;
    desc.flags = PhysicsKit::kSceneDisableSceneMutex;
    return desc;
}

// Needs a live SDK, which PickClothScene checks. The gravity set here is only a start:
// SimulateClothScene sets it anew before every step. A null result leaves the slot empty, so a
// later pick tries again.
PhysicsKit::Scene* NewPoolScene()
{
    PhysicsKit::Scene* scene = gSDK->createScene(MakeSceneDesc());
    if (scene != nullptr)
    {
        scene->setGravity(PhysicsKit::Vec3(0.0f, -9.81f, 0.0f));
        scene->setTiming(1.0f, 8, PhysicsKit::kTimeStepVariable);
    }
    return scene;
}

void CreatePhysicsScene()
{
    const PhysicsKit::SceneDesc desc = MakeSceneDesc();
    // The inactive scene outlives a replacement of the main scene, so it is made only the first
    // time.
    if (gInactiveScene == nullptr)
    {
        // Inactive bodies wait there unstepped: small pools do.
        PhysicsKit::SceneDesc inactive = desc;
        inactive.flags |= PhysicsKit::kSceneFewContacts;
        gInactiveScene = gSDK->createScene(inactive);
    }
    gScene = gSDK->createScene(desc);
    if (gScene == nullptr)
        return;
    gScene->setGravity(PhysicsKit::Vec3(0.0f, -9.81f, 0.0f));
    gScene->setTiming(1.0f, 8, PhysicsKit::kTimeStepVariable);

    const int processors = GetProcessorCount();
    // One processor gives 1 slot, two give 8, and eight or more give the limit of 32. The
    // assignment overwrites old pointers without releasing them, so ReleaseClothScenes has to run
    // before this function is called again.
    gClothScenes.assign(processors < 2 ? 1 : size_t(std::min(4 * processors, 32)), nullptr);

    // Contacts are reported only for actor groups whose scripts listen.
    auto reportFlags = [](int group) -> uint32_t
    {
        if (group == 1)
            return PhysicsKit::kNotifyOnStartTouch | PhysicsKit::kNotifyOnEndTouch;
        if (group == 2)
            return PhysicsKit::kNotifyOnStartTouch | PhysicsKit::kNotifyOnEndTouch | PhysicsKit::kNotifyOnTouch;
        return 0;
    };
    // A pair gets what either side asks for: (0, 2) reports start, end and continued touch, (0, 1)
    // only start and end, and (0, 0) nothing.
    for (uint16_t i = 0; i < 3; ++i)
        for (uint16_t j = 0; j < 3; ++j)
            gScene->setActorGroupPairFlags(i, j, reportFlags(i) | reportFlags(j));
    gScene->setGroupCollisionFlag(3, 3, false);

    // Material 1 is the default's description; material 2 has no friction
    // (wheels get their grip from their tire curves alone).
    PhysicsKit::MaterialDesc material;
    // Asset materials are created through the finished scene, so these two come first and keep
    // their numbers.
    gScene->createMaterial(material);
    material.flags = PhysicsKit::kMaterialDisableFriction;
    gScene->createMaterial(material);
}

// Empties the slots but keeps their number, so the pool can be filled again on demand.
void ReleaseClothScenes()
{
    for (PhysicsKit::Scene*& scene : gClothScenes)
        if (scene != nullptr)
        {
            gSDK->releaseScene(*scene);
            scene = nullptr;
        }
}

// Saves each material's description, releases its kit material and forgets it.
std::vector<PhysicsKit::MaterialDesc> ReleasePhysicMaterials(const std::vector<PhysicMaterial*>& materials)
{
    // Entry i belongs to materials[i]; RecreateSceneIfEmpty uses the same list and order to
    // restore them.
    std::vector<PhysicsKit::MaterialDesc> saved(materials.size());
    for (size_t i = 0; i < materials.size(); ++i)
        saved[i] = materials[i]->ReleaseKitMaterial();
    return saved;
}

std::vector<PhysicMaterial*> AllPhysicMaterials()
{
    std::vector<Object*> objects;
    Object::FindObjectsOfClass(ClassID(PhysicMaterial), &objects, false);
    std::vector<PhysicMaterial*> materials;
    for (Object* object : objects)
        materials.push_back(static_cast<PhysicMaterial*>(object));
    return materials;
}

void RecreateSceneIfEmptyCallback()
{
    RecreateSceneIfEmpty();
}

// A job of the cloth step: one pool scene, its cloths scaled to the smoothed
// frame time.
struct ClothSceneJob
{
    PhysicsKit::Scene* scene;
    // Gravity and times are copied in before the jobs start, so a worker reads neither the manager
    // nor the clock.
    Vector3f gravity;
    float fixedDeltaTime;
    float smoothedFrameTime;
};

void* SimulateClothScene(void* userData)
{
    const ClothSceneJob& job = *static_cast<ClothSceneJob*>(userData);
    PhysicsKit::Scene& scene = *job.scene;
    // Gravity and external accelerations are scaled by the ratio of the fixed step to the smoothed
    // frame time. With a fixed step of 0.02 and a frame time of 0.01 the factor is 2, so a gravity
    // of -9.81 becomes -19.62. A frame time of zero leaves the factor at 1 instead of dividing by
    // it.
    const float s = job.smoothedFrameTime > 0.0f ? job.fixedDeltaTime / job.smoothedFrameTime : 1.0f;
    scene.setGravity(ToKit(job.gravity * s));
    const uint32_t count = scene.getNbCloths();
    PhysicsKit::Cloth** cloths = scene.getCloths();
    for (uint32_t i = 0; i < count; ++i)
    {
        const PhysicsKit::Vec3 a = cloths[i]->getExternalAcceleration();
        cloths[i]->setExternalAcceleration(PhysicsKit::Vec3(a.x * s, a.y * s, a.z * s));
    }
    scene.simulate(job.smoothedFrameTime);
    scene.flushStream();
    // The call waits for the step to finish; WriteBack below must not run before the results are
    // in.
    scene.fetchResults(PhysicsKit::kRigidBodyFinished, true);
    // Each cloth writes only its own renderer's output.
    for (uint32_t i = 0; i < count; ++i)
        if (auto* cloth = static_cast<Object*>(cloths[i]->userData);
            cloth != nullptr && cloth->GetClassID() == ClassID(SkinnedCloth))
            static_cast<Orvex::SkinnedCloth*>(cloth)->WriteBack();
    return nullptr;
}

// Submitted jobs point at the elements of this vector, so it must not be changed from the time
// BeginClothStep submits them until EndClothStep has waited for the group.
std::vector<ClothSceneJob> gClothJobs;
} // namespace PhysicsManagerCpp

using namespace PhysicsManagerCpp;

// ---- Module start-up and shutdown ------------------------------------------

void InitializePhysics()
{
    RegisterFieldNameConversion("PhysicsManager", "m_BounceTreshold", "m_BounceThreshold");

    // The query and module objects are made and installed before the SDK, so they are in place
    // even when it cannot be created.
    if (gRaycast == nullptr)
        gRaycast = new PhysXRaycast();
    if (gModule == nullptr)
        gModule = new PhysicsModule();
    SetIRaycast(gRaycast);
    SetIPhysics(gModule);

    // A second call stops here, which keeps it from making another scene or registering the unload
    // callback twice.
    if (gSDK != nullptr)
        return;
    PhysicsKit::SDKDesc desc;
    desc.hwPageSize = 65536;
    desc.hwPageMax = 256;
    desc.hwConvexMax = 2048;
    desc.cookerThreadMask = 0;
    desc.flags = 0x80000000u;
    desc.gpuHeapSize = 128;
    desc.meshCacheSize = 0xFFFFFFFFu;
    // The allocator and the error stream are handed over by address; they are globals so that they
    // outlive the SDK.
    gSDK = PhysicsKit::CreatePhysicsSDK(PhysicsKit::kSDKVersion, &gAllocator, &gErrorStream, desc);
    // On failure the SDK pointer stays null, and the functions below that need it return without
    // doing anything.
    if (gSDK == nullptr)
    {
        LogMessage("Couldn't load physics", 0, "", __LINE__, kError | kFatal);
        return;
    }
    if (!PhysicsKit::InitCooking(nullptr, &gErrorStream))
        LogMessage("Couldn't load physics ", 0, "", __LINE__, kError | kFatal);
    gSDK->setParameter(kParam98, 0.0f);
    RegisterMeshCollision();
    RegisterSkinnedClothFeed();
    CreatePhysicsScene();
    CreateControllerManager();
    // Once a level's objects are unloaded the main scene may be empty, which is the moment it can
    // be replaced.
    GetGlobalCallbacks()[kDidUnloadLevelObjects].Register(&RecreateSceneIfEmptyCallback);
}

void CleanupPhysics()
{
    // The interfaces are withdrawn before the objects behind them are deleted. This part also runs
    // when the SDK never started, since InitializePhysics creates those objects first.
    SetIRaycast(nullptr);
    SetIPhysics(nullptr);
    delete gRaycast;
    gRaycast = nullptr;
    delete gModule;
    gModule = nullptr;
    GetGlobalCallbacks()[kDidUnloadLevelObjects].Unregister(&RecreateSceneIfEmptyCallback);
    if (gSDK == nullptr)
        return;
    UnregisterMeshCollision();
    UnregisterSkinnedClothFeed();
    DestroyControllerManager();
    // Releasing a kit material goes through GetPhysicsScene, so it has to happen while the main
    // scene still exists. The saved descriptions are dropped, as nothing is restored after
    // shutdown.
    ReleasePhysicMaterials(AllPhysicMaterials());
    RemoveReportCallbacks();
    if (gScene != nullptr)
        gSDK->releaseScene(*gScene);
    if (gInactiveScene != nullptr)
        gSDK->releaseScene(*gInactiveScene);
    // The scenes are released through the SDK, so the cloth pool is emptied too before the SDK
    // itself goes.
    gScene = gInactiveScene = nullptr;
    ReleaseClothScenes();
    gClothScenes.clear();
    gSDK->release();
    gSDK = nullptr;
    PhysicsKit::CloseCooking();
}

// Null until InitializePhysics has succeeded and again after CleanupPhysics, so callers have to
// check it.
PhysicsKit::SDK* GetPhysicsSDK()
{
    return gSDK;
}

PhysicsKit::Scene* GetPhysicsScene()
{
    return gScene;
}

PhysicsKit::Scene* GetInactivePhysicsScene()
{
    return gInactiveScene;
}

PhysicsManager* GetPhysicsManagerPtr()
{
    return static_cast<PhysicsManager*>(GetGameManagerRaw(kPhysicsManager));
}

// Dereferences the slot without a check; use GetPhysicsManagerPtr where no manager may be
// registered yet.
PhysicsManager& GetPhysicsManager()
{
    return *GetPhysicsManagerPtr();
}

int GetClothScenePoolSize()
{
    return int(gClothScenes.size());
}

PhysicsKit::Scene* GetClothPoolScene(int index)
{
    // Null means either an index outside the pool or a slot that holds no scene at the moment.
    return index >= 0 && size_t(index) < gClothScenes.size() ? gClothScenes[size_t(index)] : nullptr;
}

// Returns the first idle scene, creating one when it meets an empty slot, so cloths spread over
// the whole pool before any scene is shared. When all are busy the one with the fewest particles
// wins: of loads 900, 400 and 650 it takes the 400, and on a tie the earlier slot. Null means
// there is no SDK, or no scene could be made.
PhysicsKit::Scene* PickClothScene()
{
    if (gSDK == nullptr)
        return nullptr;
    PhysicsKit::Scene* best = nullptr;
    uint32_t bestLoad = 0;
    // The slot is taken by reference so that a scene made here stays in the pool.
    for (PhysicsKit::Scene*& slot : gClothScenes)
    {
        if (slot == nullptr)
            slot = NewPoolScene();
        if (slot == nullptr)
            continue;
        const uint32_t count = slot->getNbCloths();
        if (count == 0)
            return slot;
        uint32_t load = 0;
        PhysicsKit::Cloth** cloths = slot->getCloths();
        for (uint32_t i = 0; i < count; ++i)
            load += cloths[i]->getNumberOfParticles();
        // Cloths without particles cost nothing, so such a scene counts as idle.
        if (load == 0)
            return slot;
        if (best == nullptr || load < bestLoad)
        {
            best = slot;
            bestLoad = load;
        }
    }
    return best;
}

void RecreateSceneIfEmpty()
{
    if (gSDK == nullptr || gScene == nullptr)
        return;
    // One remaining actor, static shape or joint is enough to keep the current scene, because
    // nothing here would move it to the new one.
    if (gScene->getNbActors() != 0 || gScene->getNbStaticShapes() != 0 || gScene->getNbJoints() != 0)
        return;
    const std::vector<PhysicMaterial*> materials = AllPhysicMaterials();
    // Materials and report callbacks belong to the old scene and must leave it before it is
    // released; the descriptions carry the materials over.
    const std::vector<PhysicsKit::MaterialDesc> saved = ReleasePhysicMaterials(materials);
    RemoveReportCallbacks();
    ReleaseClothScenes();
    gSDK->releaseScene(*gScene);
    gScene = nullptr;
    CreatePhysicsScene();
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (manager != nullptr)
        SetupReportCallbacks(*manager);
    for (size_t i = 0; i < materials.size(); ++i)
    {
        if (!materials[i]->RecreateKitMaterial(saved[i]))
            ErrorString(std::string("Invalid physics material ") + materials[i]->GetName());
        // Loads the fields into the new kit material and applies the anisotropy again. A material
        // refused above holds no kit material, so this call makes another attempt from its fields.
        materials[i]->AwakeAfterLoad(AwakeFromLoadMode(0));
    }
    // The new scene starts with built-in gravity and no layer settings from the manager. Waking
    // the manager last puts its gravity, layer matrix and default material back, and by then the
    // default's kit material has been recreated.
    if (manager != nullptr)
        manager->AwakeAfterLoad(AwakeFromLoadMode(0));
}

// ---- Allocator and output stream ----------------------------------------------

void* NovodexAllocator::mallocDEBUG(size_t size, const char*, int)
{
    return ORVEX_MALLOC_ALIGNED(kMemPhysics, size, 16);
}

void* NovodexAllocator::mallocDEBUG(size_t size, const char*, int, const char*, int)
{
    return ORVEX_MALLOC_ALIGNED(kMemPhysics, size, 16);
}

void* NovodexAllocator::malloc(size_t size)
{
    return ORVEX_MALLOC_ALIGNED(kMemPhysics, size, 16);
}

void* NovodexAllocator::malloc(size_t size, int)
{
    return ORVEX_MALLOC_ALIGNED(kMemPhysics, size, 16);
}

void* NovodexAllocator::realloc(void* memory, size_t size)
{
    return ORVEX_REALLOC(kMemPhysics, memory, size);
}

void NovodexAllocator::free(void* memory)
{
    ORVEX_FREE(kMemPhysics, memory);
}

void ErrorStream::reportError(int code, const char* message, const char* file, int line)
{
    // Warnings are dropped; every other code is logged as an error, with an empty name when the
    // kit gives no file.
    if (code == PhysicsKit::kDebugWarning)
        return;
    LogMessage(message, 0, file != nullptr ? file : "", line, kError);
}

int ErrorStream::reportAssertViolation(const char* message, const char* file, int line)
{
    LogMessage(message, 0, file != nullptr ? file : "", line, kAssert);
    return 0;
}

void ErrorStream::print(const char* message)
{
    LogMessage(message, 0, "", __LINE__, kLog);
}

// ---- The manager --------------------------------------------------------------

PhysicsManager::PhysicsManager(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode),
      m_Gravity(0.0f, -9.81f, 0.0f),
      m_LayerCollisionMatrix(kLayerCount, 0xFFFFFFFFu)
{
    // Without an SDK the manager is only a holder of its settings, with no callbacks and no
    // collider class list.
    if (gSDK == nullptr)
        return;
    gSDK->setParameter(PhysicsKit::kParamSkinWidth, 0.01f);
    gSDK->setParameter(PhysicsKit::kParamContinuousCD, 1.0f);
    gSDK->setParameter(kParam73, 0.01f);
    SetupDefaultMaterial();
    // A second manager (one a level file holds, say) leaves the scene's
    // reports to the manager of the slot: they fill its records, and the
    // second one's would be gone with it.
    const PhysicsManager* owner = GetReportCallbacksOwner();
    if (owner == nullptr || owner != GetPhysicsManagerPtr())
        SetupReportCallbacks(*this);
    // SetTransformMessagesEnabled switches messages for the classes collected here, and would have
    // no effect with an empty list.
    Object::FindAllDerivedClasses(ClassID(Collider), m_ColliderClasses, true);
}

PhysicsManager::~PhysicsManager()
{
    // Only the manager the scene reports to takes the callbacks away; they go
    // back to the manager of the slot when that is another one.
    if (GetReportCallbacksOwner() != this)
        return;
    RemoveReportCallbacks();
    if (PhysicsManager* active = GetPhysicsManagerPtr(); active != nullptr && active != this && gScene != nullptr)
        SetupReportCallbacks(*active);
}

// Apart from the skin width, only fields change here; the scene receives the gravity and layer
// matrix in AwakeAfterLoad.
void PhysicsManager::Reset()
{
    Super::Reset();
    if (gSDK == nullptr)
        return;
    m_Gravity = Vector3f(0.0f, -9.81f, 0.0f);
    m_LayerCollisionMatrix.assign(kLayerCount, 0xFFFFFFFFu);
    m_SolverIterationCount = 6;
    gSDK->setParameter(PhysicsKit::kParamSkinWidth, 0.01f);
}

void PhysicsManager::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    if (gSDK == nullptr || gScene == nullptr)
        return;
    gScene->setGravity(ToKit(m_Gravity));
    SetupLayerCollisionMatrix();
    // The scene's default material is touched only once a manager is registered in the slot.
    if (HasGameManager(kPhysicsManager))
        SetupDefaultMaterial();
}

// A layer outside the matrix, including one missing from a shorter matrix, yields an empty mask
// and so collides with nothing.
uint32_t PhysicsManager::GetLayerCollisionMask(int layer) const
{
    return layer >= 0 && size_t(layer) < m_LayerCollisionMatrix.size() ? m_LayerCollisionMatrix[size_t(layer)] : 0u;
}

void PhysicsManager::SetupDefaultMaterial()
{
    if (gScene == nullptr)
        return;
    // The result is kept even when null, because PhysicMaterial::AwakeAfterLoad compares itself
    // with it to know whether to copy its changes into material 0. If the asset has no kit
    // material yet, the copy below does nothing and that later call makes up for it.
    m_CachedDefaultMaterial = m_DefaultMaterial.Resolve();
    if (m_CachedDefaultMaterial != nullptr)
    {
        m_CachedDefaultMaterial->CopyToDefaultMaterial();
        return;
    }
    PhysicsKit::MaterialDesc desc;
    desc.dynamicFriction = 0.6f;
    desc.staticFriction = 0.6f;
    if (PhysicsKit::Material* material = gScene->getMaterialFromIndex(0))
        material->loadFromDesc(desc);
}

// Bit j of layer i's mask decides whether the two collide: mask 0xFFFFFFF7 for layer 2 has bit 3
// clear, so layers 2 and 3 pass through each other. For a mixed pair only the lower layer's mask
// is read, so a change must be made there to count.
void PhysicsManager::SetupLayerCollisionMatrix()
{
    if (gScene == nullptr)
        return;
    // The upper triangle only: the kit's group flags are symmetric.
    for (int i = 0; i < kLayerCount; ++i)
        for (int j = i; j < kLayerCount; ++j)
            gScene->setGroupCollisionFlag(uint16_t(i), uint16_t(j), (GetLayerCollisionMask(i) >> j) & 1u);
}

// Switches the transform message for whole collider classes, not single objects. While it is off,
// a pose copied from the simulation does not come back to the colliders as a move of their shapes.
// Whoever turns it off must turn it on again, or later moves go unnoticed.
void PhysicsManager::SetTransformMessagesEnabled(bool enabled)
{
    MessageHandlerTable& table = GetMessageHandlerTable();
    for (int classID : m_ColliderClasses)
        table.SetMessageCallbackBit(classID, kOnTransformChanged.GetMessageID(), enabled);
    m_TransformMessagesEnabled = enabled;
}

// Files a body under its depth so that WriteBackPoses handles parents before children. Negative
// depths go into bucket 0, and everything from kMaxDepth - 1 up shares the last bucket, where
// parent and child are no longer kept in order.
void PhysicsManager::SetRigidbodyDepth(int depth, PhysicsListNode<Rigidbody>& node)
{
    if (depth >= kMaxDepth - 1)
    {
        ErrorString("Too deep hierarchy to perform rigidbody ordering. Nested rigidbodies might look strange");
        depth = kMaxDepth - 1;
    }
    m_DepthBuckets[std::max(depth, 0)].push_back(node);
}

void PhysicsManager::FixedUpdate()
{
    if (gSDK == nullptr || gScene == nullptr)
        return;
    // Taken before the step, this pose is the start that InterpolateRigidbodies blends from, while
    // the actor holds the end. Clearing the teleport mark lets the body be interpolated again.
    m_InterpolationList.ForEach(
        [](InterpolationInfo& info)
        {
            info.teleported = 0;
            PhysicsKit::Actor* actor = info.body->GetActor();
            if (info.body->GetInterpolation() == Rigidbody::kInterpolate && actor != nullptr)
            {
                info.position = FromKit(actor->getGlobalPosition());
                info.rotation = FromKit(actor->getGlobalOrientationQuat());
            }
        });
    if (gInactiveScene != nullptr)
        gInactiveScene->flushCaches();
    gScene->simulate(GetPhysicsClock().GetFixedDeltaTime());
    gScene->flushStream();
    // Waits for the step to finish, so the poses and reports used below are those of this step.
    gScene->fetchResults(PhysicsKit::kRigidBodyFinished, true);
    SetTransformMessagesEnabled(false);
    WriteBackPoses();
    SetTransformMessagesEnabled(true);
    // Reports go out last, when transforms hold their new poses and collider messages are on
    // again, so a handler may move objects.
    ProcessReports();
}

void PhysicsManager::WriteBackPoses()
{
    // Buckets run from the shallowest depth down. Writing a parent moves its children, so a child
    // written first would be carried away from its simulated pose.
    for (PhysicsList<Rigidbody>& bucket : m_DepthBuckets)
        for (Rigidbody& body : bucket)
        {
            PhysicsKit::Actor* actor = body.GetActor();
            // Sleeping bodies have not moved, and for transform-driven ones the transform leads,
            // so neither is overwritten.
            if (actor == nullptr || actor->isSleeping() || body.IsTransformDriven())
                continue;
            // The object once, for its transform and its messages.
            GameObject* owner = body.GetGameObjectPtr();
            Transform* transform = owner != nullptr ? owner->GetTransformPtr() : nullptr;
            if (transform == nullptr)
                continue;
            // One frame for both: each of the two getters would make its own.
            const PhysicsKit::Pose pose = actor->getGlobalPose();
            transform->SetPositionAndRotation(FromKit(pose.t), RotationOfKitPose(pose));
            GameObject& go = *owner;
            // The velocity is fetched only for objects with this message bit. The argument points
            // at a local variable, so receivers may use it only during the call.
            if ((go.GetSupportedMessages() & (1u << 5)) != 0)
            {
                Vector3f velocity = FromKit(actor->getLinearVelocity());
                MessageArgument argument = MessageArgument::Pointer(ParamVelocity, &velocity);
                go.SendMessageToComponents(kOnDidVelocityChange, argument);
            }
        }
}

// Runs the kit's step with no time passing and hands out the reports it gives. Unlike FixedUpdate
// it takes no interpolation snapshot and writes no poses back.
void PhysicsManager::SimulateZeroStep()
{
    if (gSDK == nullptr || gScene == nullptr)
        return;
    gScene->simulate(0.0f);
    gScene->flushCaches();
    gScene->flushStream();
    gScene->fetchResults(PhysicsKit::kRigidBodyFinished, true);
    ProcessReports();
}

// Interpolation leaves transforms at a display pose; this puts them back at the pose the
// simulation holds, without sending change messages.
void PhysicsManager::ResetInterpolatedTransforms()
{
    m_InterpolationList.ForEach(
        [](InterpolationInfo& info)
        {
            PhysicsKit::Actor* actor = info.body->GetActor();
            Transform* transform = info.body->GetTransformPtr();
            if (actor == nullptr || actor->isSleeping() || transform == nullptr)
                return;
            transform->SetPositionAndRotationWithoutNotification(FromKit(actor->getGlobalPosition()),
                                                                 FromKit(actor->getGlobalOrientationQuat()));
        });
}

void PhysicsManager::InterpolateRigidbodies()
{
    if (m_InterpolationList.empty())
        return;
    const int transformChanged = kOnTransformChanged.GetMessageID();
    // Display poses must not reach the physics side as moves, so messages are off for colliders
    // and rigidbodies alike. The early return above comes before this, so they cannot stay off by
    // that path.
    SetTransformMessagesEnabled(false);
    GetMessageHandlerTable().SetMessageCallbackBit(ClassID(Rigidbody), transformChanged, false);

    const PhysicsClock& clock = GetPhysicsClock();
    // The difference of the two times in double: both are large once a game
    // has run a while, and their float values would lose the fraction.
    const float elapsed = float(clock.GetCurTime() - clock.GetFixedTime());
    const float fixedDelta = clock.GetFixedDeltaTime();
    // The share of the fixed step that has passed: 0.005 seconds into a step of 0.02 gives 0.25, a
    // quarter of the way from the saved pose to the current one. Later times stop at 1, and a
    // fixed step of zero shows the current pose.
    const float t = fixedDelta > 0.0f ? std::clamp(elapsed / fixedDelta, 0.0f, 1.0f) : 1.0f;
    m_InterpolationList.ForEach(
        [&](InterpolationInfo& info)
        {
            PhysicsKit::Actor* actor = info.body->GetActor();
            Transform* transform = info.body->GetTransformPtr();
            // After a teleport the saved pose is the old place, and blending would draw the body
            // across the gap; it is left alone until the next fixed step clears the mark.
            if (info.teleported != 0 || actor == nullptr || actor->isSleeping() || transform == nullptr)
                return;
            const Vector3f position = FromKit(actor->getGlobalPosition());
            const Quaternionf rotation = FromKit(actor->getGlobalOrientationQuat());
            if (info.body->GetInterpolation() == Rigidbody::kExtrapolate)
            {
                const Vector3f w = FromKit(actor->getAngularVelocity());
                const float a = Magnitude(w);
                Quaternionf step = Quaternionf::identity();
                // Builds the turn made in the elapsed time as a quaternion from half the angle.
                // Spinning at 2 radians per second about y, after 0.01 seconds the angle is 0.02
                // and the quaternion about (0, 0.01, 0, 0.99995). Slower spins than the limit keep
                // the identity, which avoids dividing by a speed near zero.
                if (a > 1e-5f)
                {
                    const Vector3f axis = w / a * std::sin(a * elapsed * 0.5f);
                    const Quaternionf q(axis.x, axis.y, axis.z, std::cos(a * elapsed * 0.5f));
                    const float length = Magnitude(q);
                    if (length >= 1e-5f)
                        step = q / length;
                }
                // Extrapolation uses the elapsed time itself, not the clamped share: at 5 units
                // per second, 0.01 seconds places the body 0.05 ahead.
                transform->SetPositionAndRotation(position + FromKit(actor->getLinearVelocity()) * elapsed,
                                                  step * rotation);
            }
            else
                transform->SetPositionAndRotation(position * t + info.position * (1.0f - t),
                                                  QuaternionSlerp(info.rotation, rotation, t));
        });

    SetTransformMessagesEnabled(true);
    GetMessageHandlerTable().SetMessageCallbackBit(ClassID(Rigidbody), transformChanged, true);
}

void PhysicsManager::BeginClothStep()
{
    const float delta = GetPhysicsClock().GetFrameDeltaTime();
    // A slow average that evens out frame spikes: from 0.02, a frame of 0.03 moves it only to
    // 0.0201. Zero marks the first frame, which is taken as it is. It is updated even when there
    // is no cloth pool.
    m_SmoothedFrameTime = m_SmoothedFrameTime == 0.0f ? delta : 0.99f * m_SmoothedFrameTime + 0.01f * delta;
    if (gClothScenes.empty() || gSDK == nullptr)
        return;
    m_SkinningResults.clear();
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(0, &m_SkinningResults);
    gClothJobs.clear();
    gClothJobs.reserve(gClothScenes.size());
    for (PhysicsKit::Scene*& scene : gClothScenes)
    {
        if (scene == nullptr)
            continue;
        // An idle scene is released, and the slot nulled through the reference so that
        // PickClothScene can make a new one there.
        if (scene->getNbCloths() == 0)
        {
            gSDK->releaseScene(*scene);
            scene = nullptr;
            continue;
        }
        gClothJobs.push_back({scene, m_Gravity, GetPhysicsClock().GetFixedDeltaTime(), m_SmoothedFrameTime});
    }
    JobScheduler* scheduler = GetJobScheduler();
    // A group of -1 means no jobs are out, and EndClothStep then has nothing to wait for.
    m_ClothJobGroup = scheduler != nullptr && !gClothJobs.empty() ? scheduler->BeginGroup(int(gClothJobs.size())) : -1;
    // Without a group, or when the scheduler refuses a job, the scene is stepped right here, so
    // each collected scene is simulated once either way.
    for (ClothSceneJob& job : gClothJobs)
        if (m_ClothJobGroup < 0 || !scheduler->SubmitJob(m_ClothJobGroup, &SimulateClothScene, &job, nullptr))
            SimulateClothScene(&job);
}

void PhysicsManager::EndClothStep()
{
    if (m_ClothJobGroup >= 0)
    {
        // The jobs still write cloth output until this returns; only then may the job list be
        // cleared and the vertices copied.
        if (JobScheduler* scheduler = GetJobScheduler())
            scheduler->WaitForGroup(m_ClothJobGroup);
        m_ClothJobGroup = -1;
    }
    gClothJobs.clear();
    if (!m_SkinningResults.empty())
        SkinnedMeshRenderer::CopyClothVerticesToVBO(m_SkinningResults);
    m_SkinningResults.clear();
    // Asks for the memory to be given back as well, since clearing alone keeps the capacity.
    m_SkinningResults.shrink_to_fit();
}

bool PhysicsManager::Raycast(const Ray& ray, RaycastHit& hit, int layerMask, float maxDistance)
{
    if (gScene == nullptr)
        return false;
    // An unlimited ray is passed on as the kit's largest finite distance.
    if (std::isinf(maxDistance))
        maxDistance = PhysicsKit::kMaxFloat;
    // Poses set since the last step are current for the query.
    gScene->flushPoses();
    PhysicsKit::Ray kitRay{ToKit(ray.origin), ToKit(ray.direction)};
    PhysicsKit::RaycastHit kitHit;
    PhysicsKit::Shape* shape = gScene->raycastClosestShape(kitRay, PhysicsKit::kAllShapes, kitHit, uint32_t(layerMask),
                                                           maxDistance, PhysicsKit::kRaycastAll);
    // On a miss the caller's hit is left as it was, so only a true result makes it valid.
    if (shape == nullptr)
        return false;
    hit.m_Point = FromKit(kitHit.worldImpact);
    hit.m_Normal = FromKit(kitHit.worldNormal);
    hit.m_FaceID = int(kitHit.faceID);
    hit.m_Distance = kitHit.distance;
    hit.m_UV = Vector2f(kitHit.u, kitHit.v);
    // The cast is unchecked and relies on userData having been set from a Collider pointer.
    hit.m_Collider = static_cast<Collider*>(shape->userData);
    return true;
}

namespace PhysicsManagerCpp
{
class RaycastCollector final : public PhysicsKit::UserRaycastReport
{
public:
    // Keeps only a reference, so the vector has to outlive the collector.
    explicit RaycastCollector(std::vector<RaycastHit>& hits)
        : m_Hits(hits)
    {
    }
    bool onHit(const PhysicsKit::RaycastHit& kitHit) override
    {
        RaycastHit hit;
        hit.m_Point = FromKit(kitHit.worldImpact);
        hit.m_Normal = FromKit(kitHit.worldNormal);
        hit.m_FaceID = int(kitHit.faceID);
        hit.m_Distance = kitHit.distance;
        hit.m_UV = Vector2f(kitHit.u, kitHit.v);
        hit.m_Collider = kitHit.shape != nullptr ? static_cast<Collider*>(kitHit.shape->userData) : nullptr;
        m_Hits.push_back(hit);
        // True lets the query go on to the remaining hits.
        return true;
    }

private:
    std::vector<RaycastHit>& m_Hits;
};
} // namespace PhysicsManagerCpp

// The result refers to one static vector that the next call clears and refills, so callers must
// copy hits they want to keep and must not call this from several threads at once. Hits stay in
// the order the kit reports them; nothing here sorts them by distance. Without a scene the list is
// empty.
const std::vector<RaycastHit>& PhysicsManager::RaycastAll(const Ray& ray, int layerMask, float maxDistance)
{
    static std::vector<RaycastHit> hits;
    hits.clear();
    if (gScene == nullptr)
        return hits;
    if (std::isinf(maxDistance))
        maxDistance = PhysicsKit::kMaxFloat;
    // As in Raycast, poses set since the last step have to be flushed first, or the query would
    // meet shapes at their former places.
    gScene->flushPoses();
    RaycastCollector collector(hits);
    gScene->raycastAllShapes(PhysicsKit::Ray{ToKit(ray.origin), ToKit(ray.direction)}, collector,
                             PhysicsKit::kAllShapes, uint32_t(layerMask), maxDistance, PhysicsKit::kRaycastAll);
    return hits;
}
