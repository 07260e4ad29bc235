#include "Runtime/Animation/Animator.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/Animation/AnimatorManager.h"
#include "Runtime/Animation/KinetraAnimation.h"
#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/Messages/EngineMessage.h"
#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Kinetra/AvatarConstant.h"
#include "Runtime/Kinetra/ClipBindings.h"
#include "Runtime/Kinetra/Crc32.h"
#include "Runtime/Serialize/FieldNameConversion.h"

IMPLEMENT_CLASS(Animator)
IMPLEMENT_OBJECT_SERIALIZE(Animator)

namespace AnimatorDetail
{
void OnAssetModified(Object* receiver, int, MessageArgument&)
{
    static_cast<Animator*>(receiver)->ClearRuntime();
}

void OnComponentAdded(Object* receiver, int, MessageArgument& argument)
{
    Object* added = argument.GetPointerAs<Object>();
    if (added != nullptr && added->IsDerivedFrom(ClassID(Renderer)))
        static_cast<Animator*>(receiver)->InitializeCulling();
}
// Nodes of the skeleton below `node` found under `transform` by path; pathHash
// is the transform's path below the candidate (ignored at the candidate itself).
int MatchSkeletonBelow(const kinetra::Skeleton& skeleton, const Transform& transform, int32_t node, uint32_t pathHash,
                       bool atCandidate)
{
    const kinetra::Node* nodes = skeleton.m_Node.Get();
    const uint32_t* ids = skeleton.m_ID.Get();
    const int children = transform.GetChildrenCount();
    int matched = 0;
    int siblingsMatched = 0;
    for (uint32_t j = 0; j < skeleton.m_Count && children > 0; ++j)
    {
        if (nodes[j].m_ParentId != node)
            continue;
        for (int k = 0; k < children; ++k)
        {
            const Transform* child = transform.GetChild((siblingsMatched + k) % children);
            if (child == nullptr)
                continue;
            const char* name = child->GetName();
            uint32_t hash = atCandidate ? 0 : kinetra::CRC32Update(pathHash, "/", 1);
            hash = kinetra::CRC32Update(hash, name, std::strlen(name));
            if (hash != ids[j])
                continue;
            matched += 1 + MatchSkeletonBelow(skeleton, *child, int32_t(j), hash, false);
            ++siblingsMatched;
            break;
        }
    }
    return matched;
}

int MatchNamesOfChildren(const Transform& candidate, const uint32_t* nameIDs, uint32_t count)
{
    int matched = 0;
    for (int c = 0; c < candidate.GetChildrenCount(); ++c)
    {
        const Transform* child = candidate.GetChild(c);
        if (child == nullptr)
            continue;
        const uint32_t hash = kinetra::CRC32(child->GetName());
        for (uint32_t i = 0; i < count; ++i)
            matched += nameIDs[i] == hash ? 1 : 0;
    }
    return matched;
}
} // namespace AnimatorDetail

Animator::Animator(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode),
      m_AvatarUser(this),
      m_ControllerUser(this)
{
}

Animator::~Animator()
{
    ClearCullingCallbacks();
    m_ControllerUser.Clear();
    m_AvatarUser.Clear();
    if (m_OwnsAvatarConstant)
        kinetra::DestroyAvatarConstant(m_AvatarConstant, m_Allocator);
}

void Animator::InitializeClass()
{
    for (const EngineMessage* message : {&kOnDidModifyAnimatorController, &kOnDidModifyMotion, &kOnDidModifyAvatar})
        RegisterMessageHandler(ClassID(Animator), *message, AnimatorDetail::OnAssetModified, 0);
    RegisterMessageHandler(ClassID(Animator), kOnDidAddComponent, AnimatorDetail::OnComponentAdded, 0);
    AnimatorManager::Create();
    InstallKinetraAnimation();
    RegisterAvatarFieldNameConversions();
    RegisterFieldNameConversion("ControllerConstant", "m_HumanLayerCount", "m_LayerCount");
    RegisterFieldNameConversion("ControllerConstant", "m_HumanLayerArray", "m_LayerArray");
    RegisterFieldNameConversion("StateConstant", "m_ID", "m_PathID");
    kinetra::GetCRC32Table();
    kinetra::InitializeMuscleCurveTable();
}

void Animator::CleanupClass()
{
    RemoveKinetraAnimation();
    AnimatorManager::Destroy();
}

void RegisterAnimatorClass()
{
    if (!ClassCallbacksRegistered(ClassID(Animator)))
        RegisterClassCallbacks(ClassID(Animator), &Animator::RegisterClass, &Animator::InitializeClass, nullptr,
                               &Animator::CleanupClass);
}

void Animator::Reset()
{
    Super::Reset();
    m_CullingMode = kCullAlwaysAnimate;
    m_UpdateMode = kUpdateNormal;
    m_ApplyRootMotion = true;
    m_HasTransformHierarchy = true;
}

// ---- Assets

Avatar* Animator::GetAvatar() const
{
    return m_Avatar.GetInstanceID() != 0 ? static_cast<Avatar*>(m_Avatar) : nullptr;
}

RuntimeAnimatorController* Animator::GetRuntimeAnimatorController() const
{
    return m_Controller.GetInstanceID() != 0 ? static_cast<RuntimeAnimatorController*>(m_Controller) : nullptr;
}

void Animator::SetAvatar(Avatar* avatar)
{
    m_Avatar = avatar;
    ClearRuntime();
}

void Animator::SetRuntimeAnimatorController(PPtr<RuntimeAnimatorController> controller)
{
    m_Controller = controller;
    ClearRuntime();
    UpdateManagerMembership();
}

bool Animator::IsHuman() const
{
    const Avatar* avatar = GetAvatar();
    return avatar != nullptr && avatar->IsHuman();
}

const kinetra::AvatarConstant* Animator::GetAvatarConstant()
{
    if (!m_RuntimeTried)
        CreateRuntime();
    return m_AvatarConstant;
}

const kinetra::SkeletonPose* Animator::GetGlobalSkeletonPose() const
{
    // No evaluation produces a pose before the controller runtime exists.
    return nullptr;
}

Transform* Animator::GetAvatarRoot()
{
    Transform* own = GetGameObjectPtr() != nullptr ? GetTransformPtr() : nullptr;
    const Avatar* avatar = GetAvatar();
    const kinetra::AvatarConstant* constant = avatar != nullptr ? avatar->GetAsset() : nullptr;
    const kinetra::Skeleton* skeleton = constant != nullptr ? constant->m_AvatarSkeleton.Get() : nullptr;
    if (own == nullptr || skeleton == nullptr || skeleton->m_Count == 0)
        return own;
    const uint32_t nameCount = std::min(skeleton->m_Count, constant->m_SkeletonNameIDCount);

    // Depth first, a node before its children.
    std::vector<Transform*> candidates;
    std::vector<Transform*> pending{own};
    while (!pending.empty())
    {
        Transform* transform = pending.back();
        pending.pop_back();
        candidates.push_back(transform);
        for (int i = transform->GetChildrenCount() - 1; i >= 0; --i)
            if (Transform* child = transform->GetChild(i))
                pending.push_back(child);
    }
    Transform* best = nullptr;
    int bestScore = 0;
    for (size_t i = 0; i < candidates.size(); ++i)
    {
        if (bestScore >= int(candidates.size() - i))
            break;
        const int score = m_HasTransformHierarchy
                              ? AnimatorDetail::MatchSkeletonBelow(*skeleton, *candidates[i], 0, 0, true)
                              : AnimatorDetail::MatchNamesOfChildren(*candidates[i],
                                                                     constant->m_SkeletonNameIDArray.Get(), nameCount);
        if (score > bestScore)
        {
            best = candidates[i];
            bestScore = score;
        }
    }
    return best != nullptr ? best : own;
}

// ---- Runtime

void Animator::CreateRuntime()
{
    GameObject* go = GetGameObjectPtr();
    if (go == nullptr || !go->IsActive())
        return;
    ClearRuntime();
    m_RuntimeTried = true;
    ++m_RuntimeBuildCount;

    Avatar* avatar = GetAvatar();
    if (avatar != nullptr)
    {
        m_AvatarConstant = avatar->GetAsset();
        avatar->GetUsers().AddUser(m_AvatarUser);
    }
    if (m_AvatarConstant == nullptr)
    {
        m_AvatarConstant = kinetra::CreateAvatarConstant(nullptr, nullptr, nullptr, nullptr, nullptr, -1,
                                                         kinetra::xform::Identity(), m_Allocator);
        m_OwnsAvatarConstant = m_AvatarConstant != nullptr;
    }

    RuntimeAnimatorController* controller = GetRuntimeAnimatorController();
    if (controller == nullptr)
        return;
    controller->GetUsers().AddUser(m_ControllerUser);
    m_ControllerConstant = controller->GetAsset();
    m_AnimationSetBindings = controller->GetAnimationSetBindings();
    // Without bindings the animator stays invalid, silently.
}

void Animator::ClearRuntime()
{
    InvokeEvent(kRuntimeReleasedEvent);
    if (m_OwnsAvatarConstant)
        kinetra::DestroyAvatarConstant(m_AvatarConstant, m_Allocator);
    m_OwnsAvatarConstant = false;
    m_AvatarConstant = nullptr;
    m_ControllerConstant = nullptr;
    m_AnimationSetBindings = nullptr;
    m_ControllerUser.Clear();
    m_AvatarUser.Clear();
    // A change: the next pass builds again, and a bone-mapping failure may be reported again.
    m_RuntimeTried = false;
    m_BoneMappingErrorLogged = false;
}

bool Animator::IsValid()
{
    if (!m_RuntimeTried)
        CreateRuntime();
    // The controller memory is built from the controller's compiled constant
    // and clip set; no animator has one until a controller provides both.
    return false;
}

// ---- Parameters

int Animator::SetBoolOrTrigger(uint32_t id, bool value)
{
    // Parameters live in the controller memory; without one the write is lost silently.
    return WriteBoolOrTriggerParameter(nullptr, nullptr, nullptr, id, value);
}

void Animator::SetTrigger(const std::string& name)
{
    const int status = SetTriggerByID(AnimatorStringToHash(name.c_str()));
    if (status != kParameterWritten)
        ReportAnimatorParameterError(status, name, GetInstanceID());
}

void Animator::ResetTrigger(const std::string& name)
{
    const int status = ResetTriggerByID(AnimatorStringToHash(name.c_str()));
    if (status != kParameterWritten)
        ReportAnimatorParameterError(status, name, GetInstanceID());
}

bool Animator::TakeBoneMappingErrorReport()
{
    if (m_BoneMappingErrorLogged)
        return false;
    m_BoneMappingErrorLogged = true;
    return true;
}

// ---- Life cycle and manager

int Animator::WantedList() const
{
    if (m_UpdateMode == kUpdateNormal || m_UpdateMode == kUpdateUnscaledTime)
        return 0;
    return m_UpdateMode == kUpdateAnimatePhysics ? 1 : -1;
}

void Animator::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    const int wanted = WantedList();
    const bool inWanted = (wanted == 0 && m_FrameListIndex != -1) || (wanted == 1 && m_PhysicsListIndex != -1);
    if (!inWanted && (m_FrameListIndex != -1 || m_PhysicsListIndex != -1))
        RemoveFromUpdateManager();
    CreateRuntime();
    InitializeCulling();
    UpdateManagerMembership();
}

void Animator::Deactivate(DeactivateOperation operation)
{
    Super::Deactivate(operation);
    ClearRuntime();
    ClearCullingCallbacks();
}

void Animator::AddToUpdateManager()
{
    if (AnimatorManager* manager = AnimatorManager::Get())
        manager->AddAnimator(*this);
}

void Animator::RemoveFromUpdateManager()
{
    if (AnimatorManager* manager = AnimatorManager::Get())
        manager->RemoveAnimator(*this);
}

void Animator::UpdateManagerMembership()
{
    const bool inList = m_FrameListIndex != -1 || m_PhysicsListIndex != -1;
    const bool wanted = HasController() && IsAddedToManager();
    if (inList && !wanted)
        RemoveFromUpdateManager();
    else if (!inList && wanted)
        AddToUpdateManager();
}

void Animator::UpdateAvatars(Animator* const* animators, int count, float /*deltaTime*/, float /*unscaledDeltaTime*/,
                             bool /*firstPass*/, bool /*secondPass*/)
{
    // Only valid animators are evaluated; asking builds a runtime not tried since the last change.
    for (int i = 0; i < count; ++i)
        if (animators[i] != nullptr)
            animators[i]->IsValid();
}

// ---- Culling

void Animator::OnRendererEvent(void* userData, Object* renderer, int kind)
{
    static_cast<Animator*>(userData)->RendererVisibilityChanged(*static_cast<Renderer*>(renderer), kind);
}

void Animator::ClearCullingCallbacks()
{
    for (Renderer* renderer : m_Renderers)
        renderer->RemoveEvent(&Animator::OnRendererEvent, this);
    m_Renderers.clear();
}

void Animator::InitializeCulling()
{
    GameObject* go = GetGameObjectPtr();
    if (go == nullptr || !go->IsActive())
        return;
    ClearCullingCallbacks();
    if (m_CullingMode != kCullBasedOnRenderers)
    {
        m_Visible = true;
        return;
    }
    // A node, then its children in order.
    std::vector<Transform*> pending{GetTransformPtr()};
    while (!pending.empty())
    {
        Transform* transform = pending.back();
        pending.pop_back();
        if (transform == nullptr)
            continue;
        if (GameObject* owner = transform->GetGameObjectPtr())
            if (Renderer* renderer = owner->QueryComponent<Renderer>())
            {
                m_Renderers.push_back(renderer);
                renderer->AddEvent(&Animator::OnRendererEvent, this);
            }
        for (int i = transform->GetChildrenCount() - 1; i >= 0; --i)
            pending.push_back(transform->GetChild(i));
    }
    if (m_Renderers.empty())
        m_Visible = false;
}

void Animator::RendererVisibilityChanged(Renderer& renderer, int kind)
{
    if (kind == kBecameVisibleEvent)
    {
        SetVisible(true);
        return;
    }
    if (kind == kWillDestroyEvent)
    {
        auto found = std::find(m_Renderers.begin(), m_Renderers.end(), &renderer);
        if (found != m_Renderers.end())
        {
            *found = m_Renderers.back();
            m_Renderers.pop_back();
        }
    }
    else if (kind != kBecameInvisibleEvent)
        return;
    const bool anyVisible =
        std::any_of(m_Renderers.begin(), m_Renderers.end(), [](const Renderer* r) { return r->IsVisibleInScene(); });
    SetVisible(anyVisible);
}

void Animator::SetVisible(bool visible)
{
    const bool becameVisible = visible && !m_Visible;
    m_Visible = visible;
    if (!becameVisible || (m_FrameListIndex == -1 && m_PhysicsListIndex == -1))
        return;
    // The catch-up evaluation of a culled animator needs its runtime.
    if (IsValid())
    {
        Animator* self = this;
        UpdateAvatars(&self, 1, 0.0f, 0.0f, false, true);
    }
}
