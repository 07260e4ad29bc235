/*
 * Connects animation curves on blend shape channels to the weights of a SkinnedMeshRenderer.
 * MakeBinding reduces a curve name to a hash, Bind looks that hash up in the target's current mesh
 * and stores the channel index, and ReadFloat and WriteFloat then use the index alone. Two further
 * methods translate between serialized weight paths and curve names. The instance is owned here,
 * while the binding cache holds a plain pointer to it.
 */
#include "Runtime/Filters/BlendshapePropertyBinding.h"

#include "Runtime/Filters/SkinnedMeshRenderer.h"

#include <cctype>
#include <memory>

namespace
{
const char kAttributePrefix[] = "blendShape.";
const char kPathPrefix[] = "m_BlendShapeWeights.Array.data[";

std::unique_ptr<BlendshapePropertyBinding> gBlendshapeBinding;

SkinnedMeshRenderer* AsRenderer(Object* target)
{
    return target != nullptr && target->IsDerivedFrom(ClassID(SkinnedMeshRenderer))
               ? static_cast<SkinnedMeshRenderer*>(target)
               : nullptr;
}

bool StartsWith(const std::string& text, const char* prefix)
{
    // A text shorter than the prefix compares unequal, so no length test is needed first.
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}
} // namespace

void BlendshapePropertyBinding::Register()
{
    // A repeated call keeps the existing instance and registers the same pointer again.
    if (gBlendshapeBinding == nullptr)
        gBlendshapeBinding = std::make_unique<BlendshapePropertyBinding>();
    GetAnimationBindingCache().RegisterBinding(ClassID(SkinnedMeshRenderer), kBlendShapeBindingType,
                                               gBlendshapeBinding.get());
}

void BlendshapePropertyBinding::Unregister()
{
    // The cache is handed null before the instance is destroyed, so it is not left with a dangling
    // pointer.
    GetAnimationBindingCache().RegisterBinding(ClassID(SkinnedMeshRenderer), kBlendShapeBindingType, nullptr);
    gBlendshapeBinding.reset();
}

BlendshapePropertyBinding* BlendshapePropertyBinding::Get()
{
    return gBlendshapeBinding.get();
}

float BlendshapePropertyBinding::ReadFloat(const GenericBoundCurve& bound) const
{
    SkinnedMeshRenderer* renderer = AsRenderer(bound.targetObject);
    return renderer != nullptr ? renderer->GetBlendShapeWeight(uint32_t(bound.boundIndex)) : 0.0f;
}

void BlendshapePropertyBinding::WriteFloat(const GenericBoundCurve& bound, float value) const
{
    if (SkinnedMeshRenderer* renderer = AsRenderer(bound.targetObject))
        renderer->SetBlendShapeWeight(uint32_t(bound.boundIndex), value);
}

bool BlendshapePropertyBinding::MakeBinding(const std::string& attribute, bool isReferenceCurve,
                                            GenericBinding& out) const
{
    if (isReferenceCurve || !StartsWith(attribute, kAttributePrefix))
        return false;
    // sizeof counts the terminating null, hence the minus 1: 11 characters are skipped and
    // "blendShape.Smile" hashes "Smile". Bind depends on this hash covering the bare channel name.
    out.attribute = ComputeCRC32(attribute.substr(sizeof(kAttributePrefix) - 1));
    return true;
}

int BlendshapePropertyBinding::Bind(Object* target, const GenericBinding& binding, GenericBoundCurve& out) const
{
    SkinnedMeshRenderer* renderer = AsRenderer(target);
    Mesh* mesh = renderer != nullptr ? renderer->GetMesh() : nullptr;
    if (mesh == nullptr)
        return kBindFailed;
    const int channel = mesh->GetBlendShapeData().GetChannelIndexByHash(binding.attribute);
    if (channel < 0)
        return kBindFailed;
    out.boundIndex = channel;
    return kBindFloatValue;
}

std::string BlendshapePropertyBinding::PropertyPathToAttribute(Object* target, const std::string& path) const
{
    if (!StartsWith(path, kPathPrefix))
        return std::string();
    // Digits only: a sign or anything else is no channel.
    size_t at = sizeof(kPathPrefix) - 1;
    if (at >= path.size() || !std::isdigit(static_cast<unsigned char>(path[at])))
        return std::string();
    uint64_t index = 0;
    // Stopping once index passes 32 bits keeps the sum far from 64-bit overflow, however many
    // digits follow. The channel count test below then turns such an index away.
    for (; at < path.size() && std::isdigit(static_cast<unsigned char>(path[at])) && index <= 0xFFFFFFFFu; ++at)
        index = index * 10 + uint64_t(path[at] - '0');
    SkinnedMeshRenderer* renderer = AsRenderer(target);
    Mesh* mesh = renderer != nullptr ? renderer->GetMesh() : nullptr;
    if (mesh == nullptr || index >= mesh->GetBlendShapeChannelCount())
        return std::string();
    return std::string(kAttributePrefix) + mesh->GetBlendShapeData().GetChannelName(int(index));
}

std::string BlendshapePropertyBinding::AttributeToPropertyPath(const GenericBoundCurve& bound) const
{
    // Index 3 gives "m_BlendShapeWeights.Array.data[3]", the form PropertyPathToAttribute parses.
    // No mesh is consulted.
    return std::string(kPathPrefix) + std::to_string(bound.boundIndex) + "]";
}
