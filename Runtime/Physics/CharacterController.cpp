/*
 * Drives a capsule character through the kit's controller library. A shared manager and a physics
 * scene must exist before Create can build a controller, whose actor's shape then serves as this
 * collider's shape. Move sweeps the controller, delivers the hits gathered by the shared report to
 * scripts, and writes the resulting position back to the transform under a flag that stops the
 * write from returning to the controller. ApplyRootMotion combines gravity with animation movement
 * and goes through Move as well.
 */
#include "Runtime/Physics/CharacterController.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/Core/Messages/RootMotionData.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Physics/Internal/PhysicsHelpers.h"
#include "Runtime/Physics/KitMath.h"
#include "Runtime/Physics/PhysicsClock.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsScriptObjects.h"

IMPLEMENT_CLASS(CharacterController)
IMPLEMENT_OBJECT_SERIALIZE(CharacterController)

namespace CharacterControllerCpp
{
// The controller library's memory comes straight from the system heap.
class ControllerManagerAllocator final : public PhysicsKit::UserAllocator
{
public:
    void* mallocDEBUG(size_t size, const char*, int) override { return std::malloc(size); }
    void* mallocDEBUG(size_t size, const char*, int, const char*, int) override { return std::malloc(size); }
    void* malloc(size_t size) override { return std::malloc(size); }
    void* malloc(size_t size, int) override { return std::malloc(size); }
    void* realloc(void* memory, size_t size) override { return std::realloc(memory, size); }
    void free(void* memory) override { std::free(memory); }
    void checkMemory() override {}
};

struct ControllerManagerRecord
{
    ControllerManagerAllocator* allocator = nullptr;
    PhysicsKit::ControllerManager* manager = nullptr;
};

ControllerManagerRecord gControllers;

// The kit's shape hits of one move, for the controllers whose scripts listen.
class ControllerHitReport final : public PhysicsKit::UserControllerHitReport
{
public:
    // Runs inside the kit's move call and only records the hit, so that scripts run after the
    // sweep has finished. Hits on objects without a handler for the message are dropped here,
    // which spares Move from building script objects for them.
    int onShapeHit(const PhysicsKit::ControllerShapeHit& hit) override
    {
        auto* controller =
            hit.controller != nullptr ? static_cast<CharacterController*>(hit.controller->userData) : nullptr;
        if (controller == nullptr || controller->GetGameObjectPtr() == nullptr ||
            !controller->GetGameObject().WillHandleMessage(kOnControllerColliderHit))
            return PhysicsKit::kActionNone;
        ControllerHitScriptData record;
        record.controller = controller;
        record.collider = hit.shape != nullptr ? static_cast<Collider*>(hit.shape->userData) : nullptr;
        record.point = Vector3f(float(hit.worldPos[0]), float(hit.worldPos[1]), float(hit.worldPos[2]));
        record.normal = FromKit(hit.worldNormal);
        record.moveDirection = FromKit(hit.dir);
        record.moveLength = hit.length;
        hits.push_back(record);
        return PhysicsKit::kActionNone;
    }
    int onControllerHit(const PhysicsKit::ControllersHit&) override { return PhysicsKit::kActionNone; }

    std::vector<ControllerHitScriptData> hits;
};

ControllerHitReport gHitReport;

// Scripts may not destroy objects at once while the hits are delivered.
class ControllerDestroyDeferral
{
public:
    ControllerDestroyDeferral()
        : m_Previous(GetDisallowImmediateDestroy())
    {
        SetDisallowImmediateDestroy(1);
    }
    ~ControllerDestroyDeferral() { SetDisallowImmediateDestroy(m_Previous); }
    ControllerDestroyDeferral(const ControllerDestroyDeferral&) = delete;
    ControllerDestroyDeferral& operator=(const ControllerDestroyDeferral&) = delete;

private:
    // Putting back the earlier value rather than zero lets scopes nest: a hit handler that moves
    // another controller leaves the outer deferral in force.
    int m_Previous;
};

// The cast of the receiver holds because InitializeClass registers this handler under
// CharacterController's own class ID. A message without root motion data is ignored.
void OnAnimatorMoveBuiltin(Object* receiver, int, MessageArgument& argument)
{
    if (RootMotionData* motion = argument.GetPointerAs<RootMotionData>())
        static_cast<CharacterController*>(receiver)->ApplyRootMotion(*motion);
}

void ToKitPosition(const Vector3f& p, double out[3])
{
    out[0] = p.x;
    out[1] = p.y;
    out[2] = p.z;
}

Vector3f FromKitPosition(const double p[3])
{
    return Vector3f(float(p[0]), float(p[1]), float(p[2]));
}
} // namespace CharacterControllerCpp

void CreateControllerManager()
{
    using namespace CharacterControllerCpp;
    PhysicsKit::SDK* sdk = GetPhysicsSDK();
    // A repeated call keeps the existing manager. Without an SDK none is made, and the component's
    // Create then returns without a controller.
    if (sdk == nullptr || gControllers.manager != nullptr)
        return;
    gControllers.allocator = new ControllerManagerAllocator();
    gControllers.manager = sdk->createControllerManager(gControllers.allocator);
}

void DestroyControllerManager()
{
    using namespace CharacterControllerCpp;
    // The manager has to be released before its allocator is deleted, since its memory came from
    // there.
    if (gControllers.manager != nullptr && GetPhysicsSDK() != nullptr)
        GetPhysicsSDK()->releaseControllerManager(*gControllers.manager);
    gControllers.manager = nullptr;
    delete gControllers.allocator;
    gControllers.allocator = nullptr;
}

PhysicsKit::ControllerManager* GetControllerManager()
{
    return CharacterControllerCpp::gControllers.manager;
}

// ---- The component -------------------------------------------------------------

CharacterController::CharacterController(MemLabelId label, ObjectCreationMode mode)
    : Collider(label, mode),
      m_Center(0.0f, 0.0f, 0.0f),
      m_Velocity(0.0f, 0.0f, 0.0f)
{
}

CharacterController::~CharacterController()
{
    // The controller holds this object as its userData, so it must be released before the object
    // goes away.
    CharacterController::Cleanup();
}

void CharacterController::InitializeClass()
{
    RegisterMessageHandler(ClassID(CharacterController), kOnAnimatorMoveBuiltin,
                           &CharacterControllerCpp::OnAnimatorMoveBuiltin, ParamRootMotion);
}

void CharacterController::Reset()
{
    Super::Reset();
    m_MinMoveDistance = 0.0f;
    m_SkinWidth = 0.08f;
    m_SlopeLimit = 45.0f;
    m_StepOffset = 0.3f;
    m_Height = 2.0f;
    m_Radius = 0.3f;
    m_Center = Vector3f(0.0f, 0.0f, 0.0f);
}

void CharacterController::ResetFromContext()
{
    AABB bounds;
    if (GetGameObjectPtr() != nullptr && PhysicsHelpers::CalculateLocalAABB(GetGameObject(), bounds))
    {
        // Both sizes are measured from the local origin to the upper bound, and m_Center is left
        // as it is: a bounds centre of y 0.5 with extent 0.5 gives height 2.
        SetRadius(std::max(bounds.m_Center.x + bounds.m_Extent.x, bounds.m_Center.z + bounds.m_Extent.z));
        SetHeight(2.0f * (bounds.m_Center.y + bounds.m_Extent.y));
        return;
    }
    SetRadius(0.5f);
    SetHeight(2.0f);
}

void CharacterController::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    // Builds the controller afresh from the loaded fields instead of adjusting it; Create releases
    // one that already exists.
    if (GetGameObjectPtr() != nullptr && GetGameObject().IsActive())
        Create(nullptr);
    Super::AwakeAfterLoad(mode);
}

float CharacterController::GetKitRadius() const
{
    const Vector3f s = GetTransform().GetLossyScale();
    return std::max(m_Radius * std::max(std::fabs(s.x), std::fabs(s.z)), 1e-5f);
}

float CharacterController::GetKitHeight() const
{
    const Vector3f s = GetTransform().GetLossyScale();
    const float r = m_Radius * std::max(std::fabs(s.x), std::fabs(s.z));
    // The kit wants the distance between the hemisphere centres: a clamped height of 2 with a
    // scaled radius of 0.3 gives 1.4.
    return std::max(PhysicsHelpers::ClampDimension(m_Height * s.y) - 2.0f * r, 1e-5f);
}

void CharacterController::SetRadius(float radius)
{
    m_Radius = radius;
    // ScaleChanged recomputes the height along with the radius, which is needed because the kit's
    // height depends on both fields.
    if (m_Controller != nullptr)
        ScaleChanged();
}

void CharacterController::SetHeight(float height)
{
    m_Height = height;
    if (m_Controller != nullptr)
        ScaleChanged();
}

void CharacterController::Create(Rigidbody*)
{
    using namespace CharacterControllerCpp;
    PhysicsKit::ControllerManager* manager = GetControllerManager();
    PhysicsKit::Scene* scene = GetPhysicsScene();
    if (manager == nullptr || scene == nullptr)
        return;
    PhysicsKit::CapsuleControllerDesc desc;
    ToKitPosition(GetTransform().TransformPoint(m_Center), desc.position);
    desc.upDirection = 1;
    // The limit is handed over as a cosine: 45 degrees becomes about 0.707. Angles between 90 and
    // 180 degrees have a negative cosine and are raised to 0.
    desc.slopeLimit = std::max(std::cos(m_SlopeLimit / 360.0f * 2.0f * 3.1415927f), 0.0f);
    desc.skinWidth = m_SkinWidth;
    desc.stepOffset = m_StepOffset;
    desc.callback = &gHitReport;
    desc.interactionFlag = 2;
    desc.userData = this;
    desc.radius = GetKitRadius();
    desc.height = GetKitHeight();
    desc.climbingMode = 1;
    // Releasing the old controller waits until the manager and scene are known to exist, so an
    // early return above leaves it working.
    if (m_Controller != nullptr)
        Cleanup();
    m_Controller = manager->createController(scene, desc);
    if (m_Controller == nullptr)
        return;
    PhysicsKit::Actor* actor = m_Controller->getActor();
    PhysicsKit::Shape* shape = actor != nullptr && actor->getNbShapes() > 0 ? actor->getShapes()[0] : nullptr;
    SetShapeInternal(shape);
    if (shape != nullptr)
    {
        // Stored as Collider* because onShapeHit casts the void pointer back to exactly that type;
        // the controller's own userData holds a CharacterController* instead.
        shape->userData = static_cast<Collider*>(this);
        shape->setGroup(uint16_t(GetGameObject().GetLayer()));
    }
    // The collision setting lives in the component and has to be applied again to each new
    // controller.
    m_Controller->setCollision(m_CollisionsEnabled);
}

void CharacterController::Cleanup()
{
    if (m_Controller != nullptr)
    {
        // Once the shared manager is gone there is nothing to release through, so the pointer is
        // only dropped.
        if (PhysicsKit::ControllerManager* manager = GetControllerManager())
            manager->releaseController(*m_Controller);
    }
    m_Controller = nullptr;
    SetShapeInternal(nullptr);
}

void CharacterController::ScaleChanged()
{
    if (m_Controller == nullptr)
        return;
    m_Controller->setRadius(GetKitRadius());
    m_Controller->setHeight(GetKitHeight());
}

void CharacterController::TransformChanged(int changeMask)
{
    // The flag is set while Move writes its result to the transform. Without this check that write
    // would reposition the controller and clear the vertical speed on each move.
    if (m_Controller == nullptr || m_MovingTransform)
        return;
    if (changeMask & kScaleChanged)
        ScaleChanged();
    if (changeMask & kPositionChanged)
    {
        double position[3];
        CharacterControllerCpp::ToKitPosition(GetTransform().TransformPoint(m_Center), position);
        // A position set from outside places the controller directly, without a sweep, and any
        // fall in progress starts again from zero speed.
        m_Controller->setPosition(position);
        m_VerticalSpeed = 0.0f;
    }
}

void CharacterController::SetIsTrigger(bool trigger)
{
    if (trigger)
        ErrorStringObject("A Character Controller cannot be a trigger.", GetInstanceID());
    // The flag ends up false whatever was asked for; a request for true only logs the error.
    m_IsTrigger = false;
}

AABB CharacterController::GetBounds()
{
    if (GetShape() == nullptr)
        return Super::GetBounds();
    const Vector3f centre = GetTransform().TransformPoint(m_Center);
    const float radius = GetKitRadius();
    // The hemispheres add one radius at each end: kit height 1.4 with radius 0.3 gives a half
    // height of 1.
    return AABB(centre, Vector3f(radius, GetKitHeight() * 0.5f + radius, radius));
}

int CharacterController::Move(const Vector3f& displacement)
{
    using namespace CharacterControllerCpp;
    if (m_Controller == nullptr)
        return 0;
    double before[3];
    m_Controller->getPosition(before);
    m_Controller->reportSceneChanged();
    PhysicsManager* manager = GetPhysicsManagerPtr();
    // Without a physics manager all bits are set, so no layer is filtered out.
    const uint32_t groups = manager != nullptr ? manager->GetLayerCollisionMask(GetGameObject().GetLayer()) : ~0u;
    const uint32_t flags = m_Controller->move(ToKit(displacement), groups, m_MinMoveDistance, 1.0f);

    std::vector<ControllerHitScriptData> hits;
    // Swapping empties the shared report before any script runs, so a handler that calls Move
    // again collects its own hits and cannot change the list being walked here.
    hits.swap(gHitReport.hits);
    {
        ControllerDestroyDeferral deferral;
        for (const ControllerHitScriptData& hit : hits)
        {
            ScriptingObjectRef object = GetModule<IPhysicsScriptObjects>().NewControllerColliderHit(hit);
            MessageArgument argument = MessageArgument::ScriptObject(ParamControllerColliderHit, object.Get());
            GetGameObject().SendMessageToComponents(kOnControllerColliderHit, argument);
            // A handler that took the controller away ends the move here.
            if (m_Controller == nullptr)
                return int(flags);
        }
    }

    m_CollisionFlags = int(flags);
    // Landing ends the accumulated fall, so gravity builds up from zero again; an upward speed is
    // kept.
    if ((flags & PhysicsKit::kControllerCollisionDown) && m_VerticalSpeed < 0.0f)
        m_VerticalSpeed = 0.0f;
    double after[3];
    m_Controller->getFilteredPosition(after);
    const Vector3f end = FromKitPosition(after);
    // Velocity comes from the distance covered, not the displacement requested: 0.1 units in a
    // 0.02 second step gives 5, and a fully blocked move gives zero.
    m_Velocity = (end - FromKitPosition(before)) * GetPhysicsClock().GetInvDeltaTime();
    m_MovingTransform = true;
    // The kit's position is that of the capsule's centre, so the transform is shifted until
    // m_Center lands on it, not the object's origin.
    GetTransform().MoveLocalPointTo(end, m_Center);
    m_MovingTransform = false;
    return int(flags);
}

void CharacterController::ApplyRootMotion(RootMotionData& motion)
{
    if (!GetEnabled())
        return;
    const float dt = GetPhysicsClock().GetDeltaTime();
    PhysicsManager* manager = GetPhysicsManagerPtr();
    // Speed accumulates whatever the gravity weight is, so raising the weight later brings in the
    // speed built up so far.
    m_VerticalSpeed += dt * (manager != nullptr ? manager->GetGravity().y : 0.0f);
    const float w = std::clamp(motion.gravityWeight, 0.0f, 1.0f);
    Vector3f displacement = motion.deltaPosition;
    // The weight blends the two vertical movements. With dt 0.02, speed -1, animation y 0.04 and
    // weight 0.5, the result is -0.01 + 0.02 = 0.01.
    displacement.y = dt * m_VerticalSpeed * w + motion.deltaPosition.y * (1.0f - w);
    Move(displacement);
    GetTransform().SetRotation(motion.targetRotation);
    // Set only after the motion has been used; a disabled component returns earlier and leaves the
    // flag as the sender had it.
    motion.didApply = true;
}
