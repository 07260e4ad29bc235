/*
 * Builds the scene, clips, controllers and avatars that the binding tests share. SetUp registers
 * the classes, then makes a small hierarchy with a script, a renderer with material slots and a
 * face mesh with two blend shapes; the builder methods assemble runtime records in
 * m_ConstantAllocator. Bindings refer to paths and fields by hash, so the names given here must
 * match the strings the tests hash.
 */
#include "Runtime/Animation/Tests/GenericBindingTestScene.h"

#include "Runtime/Animation/RegisterAnimationClasses.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Filters/MeshRenderer.h"
#include "Runtime/Filters/SkinnedMeshRenderer.h"
#include "Runtime/Filters/RendererAnimationBinding.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Kinetra/AvatarConstant.h"
#include "Runtime/Kinetra/ClipMuscleConstant.h"
#include "Runtime/Kinetra/Tests/ControllerTestSupport.h"
#include "Runtime/Shaders/Material.h"

using AnimationTests::BindingTargets;
using AnimationTests::OtherTarget;

ORVEX_SCRIPT_CLASS(OtherTarget, "Assembly-CSharp.dll", "", "AnimationBindingOtherTarget")
{
    c.Field("unused", &OtherTarget::unused);
}

// The tests hash these field names, so renaming one makes its bindings fail. The types matter as
// well: glow binds as a float, lit as a bool and material as a reference, while count is there as
// an int that does not bind.
ORVEX_SCRIPT_CLASS(BindingTargets, "Assembly-CSharp.dll", "", "AnimationBindingTargets")
{
    c.Field("glow", &BindingTargets::glow);
    c.Field("lit", &BindingTargets::lit);
    c.Field("count", &BindingTargets::count);
    c.Field("material", &BindingTargets::material);
    c.Field("other", &BindingTargets::other);
    c.Method<&BindingTargets::OnDidApplyAnimationProperties>("OnDidApplyAnimationProperties");
}

namespace AnimationTests
{
namespace
{
// The result is dereferenced at once, so T has to be a component class that the object accepts.
template <class T>
T& Add(GameObject& go)
{
    std::string error;
    return *static_cast<T*>(AddComponent(go, T::kClassIDStatic, &error));
}

// Adds one channel with a single frame that moves vertex 1 by one unit along z. Each call appends
// exactly one delta, so the shape number also serves as the delta's index and as the frame index.
// Calls must therefore count up from 0 on empty data.
void AddChannel(BlendShapeData& shapes, const char* name, uint32_t shape)
{
    BlendShapeVertex delta;
    delta.vertex = Vector3f(0, 0, 1);
    delta.index = 1;
    shapes.vertices.push_back(delta);
    shapes.shapes.push_back(MeshBlendShape{shape, 1, true, false});
    MeshBlendShapeChannel channel;
    channel.name.Assign(name, kMemDynamicArray);
    channel.nameHash = ComputeCRC32(name);
    channel.frameIndex = shape;
    channel.frameCount = 1;
    shapes.channels.push_back(channel);
    // One full weight for each frame, kept in step with the shapes: at weight 100 the frame
    // applies completely.
    shapes.fullWeights.push_back(100.0f);
}
} // namespace

uint32_t NameHash(const char* text)
{
    return ComputeCRC32(text);
}

// Leaves the script ID at its default; script curves get theirs from ScriptCurve.
GenericBinding MakeBinding(uint16_t classID, uint32_t attribute, uint32_t path, uint8_t customType, uint8_t isReference)
{
    GenericBinding binding;
    binding.path = path;
    binding.attribute = attribute;
    binding.classID = classID;
    binding.customType = customType;
    binding.isPPtrCurve = isReference;
    return binding;
}

GenericBinding TransformCurve(uint32_t path, uint32_t attribute)
{
    return MakeBinding(4, attribute, path);
}

// sampled counts curves, not bindings, and the constants continue the numbering after them. With 1
// sampled curve and 10 constants, as in a clip of one float, a rotation, a position and a scale,
// the clip has 1 + 4 + 3 + 3 = 11 curves. The bindings must be listed in that order.
AnimationClip& BindingSceneTest::BindingClip(const char* name, const std::vector<GenericBinding>& bindings,
                                             uint32_t sampled, const std::vector<float>& constants)
{
    AnimationClip& clip = NewClip(name);
    clip.SetMuscleClipSize(1024);
    kinetra::ClipMuscleConstant* muscle = clip.GetOrCreateMuscleClip();
    kinetra::Clip* data = kinetra::memory::NewRecord<kinetra::Clip>(m_ConstantAllocator);
    data->m_StreamedClip.curveCount = sampled;
    // The values are copied into the allocator, because the caller's vector is often a temporary.
    // Without constants the clip keeps its default constant data.
    if (!constants.empty())
    {
        float* values = kinetra::memory::NewArray<float>(m_ConstantAllocator, constants.size(), 4);
        std::copy(constants.begin(), constants.end(), values);
        data->m_ConstantClip.data.Set(values);
        data->m_ConstantClip.dataSize = uint32_t(constants.size());
    }
    muscle->m_Clip.Set(data);
    for (const GenericBinding& binding : bindings)
        clip.GetBindingConstant().genericBindings.push_back(binding);
    return clip;
}

// Extends the two-state controller with a second layer that carries only a skeleton mask. Each
// pair is a path hash and its weight.
kinetra::ControllerConstant* BindingSceneTest::NewControllerConstant(
    const std::vector<std::pair<uint32_t, float>>& mask)
{
    using namespace ControllerTests;
    kinetra::ControllerConstant* controller = MakeTwoStateController(m_ConstantAllocator);
    kinetra::LayerConstant* masked = kinetra::memory::NewRecord<kinetra::LayerConstant>(m_ConstantAllocator);
    // The layer plays no states of its own; it exists for its mask.
    masked->m_StateMachineIndex = kinetra::LayerConstant::kNoStateMachine;
    kinetra::SkeletonMask* skeletonMask = kinetra::memory::NewRecord<kinetra::SkeletonMask>(m_ConstantAllocator);
    kinetra::SkeletonMaskElement* elements =
        kinetra::memory::NewArray<kinetra::SkeletonMaskElement>(m_ConstantAllocator, mask.size(), 4);
    for (size_t i = 0; i < mask.size(); ++i)
        elements[i] = {mask[i].first, mask[i].second};
    skeletonMask->m_Data.Set(elements);
    skeletonMask->m_Count = uint32_t(mask.size());
    masked->m_SkeletonMask.Set(skeletonMask);
    // Taken before m_LayerArray is replaced below, so that the new array can point to the same
    // first layer.
    kinetra::LayerConstant* first = controller->m_LayerArray.Get()[0].Get();
    OffsetPtr<kinetra::LayerConstant>* layers = NewPointers<kinetra::LayerConstant>(m_ConstantAllocator, 2);
    layers[0].Set(first);
    layers[1].Set(masked);
    controller->m_LayerArray.Set(layers);
    controller->m_LayerCount = 2;
    return controller;
}

// Each node gives its full path, the index of its parent in the same list and a position. For
// "a/b" the skeleton ID is the hash of the whole path, while the name ID is the hash of "b" alone.
kinetra::AvatarConstant* BindingSceneTest::NewAvatar(const std::vector<AvatarNode>& nodes,
                                                     const std::vector<int32_t>& bound)
{
    const uint32_t count = uint32_t(nodes.size());
    kinetra::Skeleton* skeleton = kinetra::CreateSkeleton(count, 0, m_ConstantAllocator);
    kinetra::SkeletonPose* pose = kinetra::CreateSkeletonPose(skeleton, m_ConstantAllocator);
    uint32_t* names = kinetra::memory::NewArray<uint32_t>(m_ConstantAllocator, count, 4);
    for (uint32_t i = 0; i < count; ++i)
    {
        const std::string path = nodes[i].path;
        skeleton->m_Node.Get()[i].m_ParentId = nodes[i].parent;
        skeleton->m_ID.Get()[i] = path.empty() ? 0 : NameHash(path.c_str());
        const size_t slash = path.rfind('/');
        // Without a slash the whole path is the name, so a top-level node has equal skeleton and
        // name IDs.
        names[i] = NameHash(slash == std::string::npos ? path.c_str() : path.c_str() + slash + 1);
        pose->m_X.Get()[i] = kinetra::xform::Identity();
        // Only the translation is replaced; rotation and scale stay at identity.
        pose->m_X.Get()[i].t = {nodes[i].x, nodes[i].y, nodes[i].z, 0};
    }
    kinetra::AvatarConstant* avatar = kinetra::memory::NewRecord<kinetra::AvatarConstant>(m_ConstantAllocator, 16);
    avatar->m_AvatarSkeleton.Set(skeleton);
    avatar->m_DefaultPose.Set(pose);
    avatar->m_SkeletonNameIDArray.Set(names);
    avatar->m_SkeletonNameIDCount = count;
    // An empty list leaves the index array unset and its count at the default.
    if (!bound.empty())
    {
        int32_t* listed = kinetra::memory::NewArray<int32_t>(m_ConstantAllocator, bound.size(), 4);
        std::copy(bound.begin(), bound.end(), listed);
        avatar->m_HumanSkeletonIndexArray.Set(listed);
        avatar->m_HumanSkeletonIndexCount = uint32_t(bound.size());
    }
    return avatar;
}

void BindingSceneTest::SetUp()
{
    AnimationSceneTest::SetUp();
    RegisterAnimationModuleClasses();
    // The binding cache is shared by the whole process and outlives the fixture, so the renderer
    // bindings are registered only by the first test that finds them missing.
    if (GetAnimationBindingCache().GetCustomBinding(kRendererMaterialSlotBindingType) == nullptr)
        RegisterRendererAnimationBindings();
    MonoScript* script = static_cast<MonoScript*>(
        &Track(*Object::CreateObjectOfClass(ClassID(MonoScript), 0, kMemBaseObject, kCreateObjectDefault)));
    script->InitFromClass(&BindingTargets::StaticClass());
    script->Rebuild(&BindingTargets::StaticClass());
    // ScriptCurve copies this ID into its bindings, so it works only after this point.
    m_ScriptID = script->GetInstanceID();
    m_Root = &NewGameObject("root");
    m_A1 = &NewGameObject("a", m_Root);
    m_B1 = &NewGameObject("b", m_A1);
    // A second branch with the same names: both b objects have the path "a/b", but only the first
    // carries the script.
    m_A2 = &NewGameObject("a", m_Root);
    m_B2 = &NewGameObject("b", m_A2);
    m_Slots = &NewGameObject("slots", m_Root);
    m_Face = &NewGameObject("face", m_Root);
    m_Behaviour = &AddScript(*m_B1, BindingTargets::StaticClass());
    m_SlotRenderer = &Add<MeshRenderer>(*m_Slots);
    // Two slots, so that a test can write slot 1 and check that slot 0 stays as it was.
    m_SlotRenderer->SetMaterialCount(2);
    m_FaceRenderer = &Add<SkinnedMeshRenderer>(*m_Face);
    m_FaceMesh = static_cast<Mesh*>(
        &Track(*Object::CreateObjectOfClass(ClassID(Mesh), 0, kMemBaseObject, kCreateObjectDefault)));
    const Vector3f positions[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    // The blend shape deltas refer to vertex 1, so the mesh needs at least two vertices.
    m_FaceMesh->SetVertices(positions, 3);
    BlendShapeData& shapes = m_FaceMesh->GetWritableBlendShapeData();
    // The order fixes the channel indices the tests expect: Smile is 0 and Frown is 1.
    AddChannel(shapes, "Smile", 0);
    AddChannel(shapes, "Frown", 1);
    // The channels were appended straight to the mesh's data, so the mesh is told about the change
    // before the renderer receives it.
    m_FaceMesh->SetBlendShapesChanged();
    m_FaceRenderer->SetMesh(m_FaceMesh);
}

// Class 114 covers all scripts, so the script ID is what tells which script class the field
// belongs to.
GenericBinding BindingSceneTest::ScriptCurve(uint32_t attribute, uint8_t customType, uint8_t isReference,
                                             uint32_t path) const
{
    GenericBinding binding = MakeBinding(114, attribute, path, customType, isReference);
    binding.script = m_ScriptID;
    return binding;
}

// Refers to the live instance, so a test sees bound writes through it at once and can change
// fields behind the binding's back.
BindingTargets& BindingSceneTest::Fields() const
{
    return *static_cast<BindingTargets*>(m_Behaviour->GetInstance());
}

Orvex::Material& BindingSceneTest::NewMaterial(const char* name)
{
    Orvex::Material* material = Orvex::Material::CreateMaterial(nullptr, 0);
    material->SetName(name);
    Track(*material);
    return *material;
}
} // namespace AnimationTests
