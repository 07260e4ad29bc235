#pragma once

// The scene the generic-binding tests bind against:
//   root
//     a / b   (behaviour BindingTargets)
//     a / b   (the same names again: first-match lookups must find the first)
//     slots   (mesh renderer with two material slots)
//     face    (skinned mesh renderer whose mesh has "Smile" and "Frown")

#include <vector>

#include "Host/ScriptRuntime/ScriptRuntime.h"
#include "Runtime/Kinetra/ChainedAllocator.h"
#include "Runtime/Animation/Tests/AnimationTestSupport.h"
#include "Runtime/TestSupport/Scripts/TestScriptBehaviour.h"
#include "ScriptAPI/Material.h"

class Mesh;
class Renderer;
class SkinnedMeshRenderer;
namespace Orvex
{
class Material;
}

namespace kinetra
{
struct AvatarConstant;
struct ControllerConstant;
} // namespace kinetra

namespace AnimationTests
{
// zlib's CRC-32 of a name or path.
uint32_t NameHash(const char* text);
GenericBinding MakeBinding(uint16_t classID, uint32_t attribute, uint32_t path = 0, uint8_t customType = 0,
                           uint8_t isReference = 0);
// Transform bindings: 1 position, 2 rotation, 3 scale.
GenericBinding TransformCurve(uint32_t path, uint32_t attribute);

class OtherTarget : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(OtherTarget, OrvexEngine::MonoBehaviour)
public:
    float unused;
};

// Fields of every kind a curve may or may not bind.
class BindingTargets : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(BindingTargets, OrvexEngine::MonoBehaviour)
public:
    float glow;
    bool lit;
    int32_t count;
    ScriptRuntime::Ref<OrvexEngine::Material> material;
    ScriptRuntime::Ref<OtherTarget> other;
    // How often the animation told it that it wrote its fields.
    int32_t applied = 0;
    void OnDidApplyAnimationProperties() { ++applied; }
};

class BindingSceneTest : public AnimationSceneTest
{
protected:
    void SetUp() override;

    BindingTargets& Fields() const;
    // A binding of the BindingTargets script's field (class id 114 with its script).
    GenericBinding ScriptCurve(uint32_t attribute, uint8_t customType = 0, uint8_t isReference = 0,
                               uint32_t path = 0) const;
    // A clip whose muscle clip holds `sampled` streamed curves (no keys) and
    // the constant curve values, with the bindings in curve order.
    AnimationClip& BindingClip(const char* name, const std::vector<GenericBinding>& bindings, uint32_t sampled,
                               const std::vector<float>& constants);
    // The two-state test controller with a second layer whose skeleton mask
    // lists the given (path hash, weight) pairs.
    kinetra::ControllerConstant* NewControllerConstant(const std::vector<std::pair<uint32_t, float>>& mask);

    struct AvatarNode
    {
        const char* path;
        int32_t parent;
        // The default pose's translation.
        float x, y, z;
    };
    // An avatar whose skeleton has one node per entry (id: the path's hash;
    // name id: the hash of its last name), listing `bound` as its bound nodes.
    kinetra::AvatarConstant* NewAvatar(const std::vector<AvatarNode>& nodes, const std::vector<int32_t>& bound);

    kinetra::memory::ChainedAllocator m_ConstantAllocator{4096};
    Orvex::Material& NewMaterial(const char* name);

    GameObject* m_Root = nullptr;
    GameObject* m_A1 = nullptr;
    GameObject* m_B1 = nullptr;
    GameObject* m_A2 = nullptr;
    GameObject* m_B2 = nullptr;
    GameObject* m_Slots = nullptr;
    GameObject* m_Face = nullptr;
    MonoBehaviour* m_Behaviour = nullptr;
    int m_ScriptID = 0;
    Renderer* m_SlotRenderer = nullptr;
    SkinnedMeshRenderer* m_FaceRenderer = nullptr;
    Mesh* m_FaceMesh = nullptr;
};
} // namespace AnimationTests
