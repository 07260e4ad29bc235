/*
 * Connects the script classes for renderers, mesh filters and skinned mesh renderers to the engine
 * components behind them. A public method calls through its slot to a static function, which finds
 * the native component with RendererSelf, acts on it and wraps any resulting object for scripts.
 * Materials are stored on the renderer as instance IDs, with 0 for an empty slot. The shared
 * getters return what is stored, while get_material, get_materials and get_mesh may first give the
 * component its own copy, so those reads can change it.
 */
#include "ScriptAPI/Renderer.h"

#include <vector>

#include "Runtime/Camera/ObjectBounds.h"
#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/Geometry/Intersection.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Filters/MeshFilter.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Filters/SkinnedMeshRenderer.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Mono/InternalCallSlot.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingNativeObject.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Shaders/Material.h"

namespace SR = ScriptRuntime;

ORVEX_SCRIPT_CLASS(OrvexEngine::Renderer, "OrvexEngine.dll", "OrvexEngine", "Renderer")
{
    using OrvexEngine::Renderer;
    c.Method<&Renderer::get_enabled>("get_enabled");
    c.Method<&Renderer::set_enabled>("set_enabled");
    c.Method<&Renderer::set_castShadows>("set_castShadows");
    c.Method<&Renderer::set_receiveShadows>("set_receiveShadows");
    c.Method<&Renderer::get_material>("get_material");
    c.Method<&Renderer::set_material>("set_material");
    c.Method<&Renderer::get_sharedMaterial>("get_sharedMaterial");
    c.Method<&Renderer::set_sharedMaterial>("set_sharedMaterial");
    c.Method<&Renderer::get_sharedMaterials>("get_sharedMaterials");
    c.Method<&Renderer::get_materials>("get_materials");
    c.Method<&Renderer::set_materials>("set_materials");
    c.Method<&Renderer::get_bounds>("get_bounds");
    c.Method<&Renderer::get_sortingLayerID>("get_sortingLayerID");
    c.Method<&Renderer::get_sortingOrder>("get_sortingOrder");
}

ORVEX_SCRIPT_CLASS(OrvexEngine::MeshFilter, "OrvexEngine.dll", "OrvexEngine", "MeshFilter")
{
    using OrvexEngine::MeshFilter;
    c.Attributes(SR::ClassAttr::Sealed);
    c.Method<&MeshFilter::get_sharedMesh>("get_sharedMesh");
    c.Method<&MeshFilter::set_sharedMesh>("set_sharedMesh");
    c.Method<&MeshFilter::get_mesh>("get_mesh");
    c.Method<&MeshFilter::set_mesh>("set_mesh");
}

ORVEX_SCRIPT_CLASS(OrvexEngine::SkinnedMeshRenderer, "OrvexEngine.dll", "OrvexEngine", "SkinnedMeshRenderer")
{
    using OrvexEngine::SkinnedMeshRenderer;
    c.Attributes(SR::ClassAttr::Sealed);
    c.Method<&SkinnedMeshRenderer::get_sharedMesh>("get_sharedMesh");
    c.Method<&SkinnedMeshRenderer::set_sharedMesh>("set_sharedMesh");
    c.Method<&SkinnedMeshRenderer::set_bones>("set_bones");
}

namespace OrvexEngine
{
namespace
{
// Turns a script object into a reference to its native component, raising when there is none of
// the given class. The static_cast is unchecked, so Native and classID must name the same class.
// The const_cast lets const getters share this path.
template <class Native, class Script>
Native& RendererNativeOf(const Script* self, int classID)
{
    return *static_cast<Native*>(GetNativeObjectOfClassOrThrow(const_cast<Script*>(self), classID));
}
::Renderer& RendererSelf(const Renderer* self)
{
    return RendererNativeOf<::Renderer>(self, ClassID(Renderer));
}
::MeshFilter& RendererSelf(const MeshFilter* self)
{
    return RendererNativeOf<::MeshFilter>(self, ClassID(MeshFilter));
}
::SkinnedMeshRenderer& RendererSelf(const SkinnedMeshRenderer* self)
{
    return RendererNativeOf<::SkinnedMeshRenderer>(self, ClassID(SkinnedMeshRenderer));
}
// The wrapper comes back as a general object and is cast to the script type T. Callers can pass
// null here, for instance when StoredMaterial finds nothing.
template <class T>
Ref<T> RendererWrapperOf(::Object* native)
{
    return SR::As<T>(Ref<SR::Object>(GetOrCreateScriptingWrapper(native)));
}
// Gives 0, the ID used for an empty slot, when there is no native object of the class. Setters can
// therefore take a null material without a separate branch.
int InstanceIDOf(const SR::Object* wrapper, int classID)
{
    ::Object* native = GetNativeObjectOfClass(const_cast<SR::Object*>(wrapper), classID);
    return native != nullptr ? native->GetInstanceID() : 0;
}

// Null past the end, for an empty slot and for an entry that is no material.
Orvex::Material* StoredMaterial(const ::Renderer& renderer, int index)
{
    // Only the upper end is checked, so index must not be negative. This makes index 0 valid to
    // ask for on a renderer with no materials.
    if (index >= renderer.GetMaterialCount())
        return nullptr;
    // The slot holds an ID rather than a pointer, so the material is looked up on each call.
    return PPtr<Orvex::Material>::FromInstanceID(renderer.GetMaterialInstanceID(index)).Resolve();
}

// The renderer's own copy of entry `index`, made and stored when the entry
// belongs to no one or to another renderer.
Orvex::Material* InstantiatedMaterial(::Renderer& renderer, int index)
{
    Orvex::Material* stored = StoredMaterial(renderer, index);
    // A player has no edit mode: the copy is always wanted.
    Orvex::Material* instance = Orvex::Material::GetInstantiatedMaterial(stored, &renderer, true);
    // The same pointer back means the entry was already this renderer's own copy, and nothing
    // needs storing. This is why repeated reads give the same material instead of a new copy each
    // time.
    if (instance != stored)
    {
        // The slot must exist before it is written. On a renderer with no materials, index 0 finds
        // a count of 0 and raises it to 1; a list that already reaches index keeps its length.
        if (renderer.GetMaterialCount() <= index)
            renderer.SetMaterialCount(index + 1);
        renderer.SetMaterialInstanceID(instance->GetInstanceID(), index);
    }
    return instance;
}

// Replaces entry 0 and leaves the rest alone: IDs {11, 12} with a null material become {0, 12}. An
// empty list first grows to one slot, even when the material is null.
void SetMaterialZero(::Renderer& renderer, Material* material)
{
    if (renderer.GetMaterialCount() == 0)
        renderer.SetMaterialCount(1);
    renderer.SetMaterialInstanceID(InstanceIDOf(material, ClassID(Material)), 0);
}

bool Renderer_get_enabled(const Renderer* self)
{
    return RendererSelf(self).GetEnabled();
}
void Renderer_set_enabled(Renderer* self, bool value)
{
    RendererSelf(self).SetEnabled(value);
}
void Renderer_set_castShadows(Renderer* self, bool value)
{
    RendererSelf(self).SetCastShadows(value);
}
void Renderer_set_receiveShadows(Renderer* self, bool value)
{
    RendererSelf(self).SetReceiveShadows(value);
}
// Not const, unlike get_sharedMaterial: the read can replace entry 0 with a copy, after which
// changes no longer reach the material that was shared.
Ref<Material> Renderer_get_material(Renderer* self)
{
    return RendererWrapperOf<Material>(InstantiatedMaterial(RendererSelf(self), 0));
}
// Does the same as set_sharedMaterial: the material is stored as given, with no copy made here. A
// copy is left to the next get_material.
void Renderer_set_material(Renderer* self, Material* material)
{
    SetMaterialZero(RendererSelf(self), material);
}
// Returns the stored entry itself, so changes made through it show on everything that uses the
// same material.
Ref<Material> Renderer_get_sharedMaterial(const Renderer* self)
{
    return RendererWrapperOf<Material>(StoredMaterial(RendererSelf(self), 0));
}
void Renderer_set_sharedMaterial(Renderer* self, Material* material)
{
    SetMaterialZero(RendererSelf(self), material);
}
SR::ArrayRef<Ref<Material>> Renderer_get_sharedMaterials(const Renderer* self)
{
    const ::Renderer& renderer = RendererSelf(self);
    // Sized by the slot count, so empty slots stay in the array and its indices match the
    // renderer's.
    auto result = SR::ArrayRef<Ref<Material>>::New(size_t(renderer.GetMaterialCount()));
    for (int i = 0; i < renderer.GetMaterialCount(); ++i)
        result[size_t(i)] = RendererWrapperOf<Material>(StoredMaterial(renderer, i));
    return result;
}
SR::ArrayRef<Ref<Material>> Renderer_get_materials(Renderer* self)
{
    ::Renderer& renderer = RendererSelf(self);
    auto result = SR::ArrayRef<Ref<Material>>::New(size_t(renderer.GetMaterialCount()));
    // Every index is below the current count, so InstantiatedMaterial does not grow the list here
    // and the array sized above stays large enough. One call can make as many copies as there are
    // entries.
    for (int i = 0; i < renderer.GetMaterialCount(); ++i)
        result[size_t(i)] = RendererWrapperOf<Material>(InstantiatedMaterial(renderer, i));
    return result;
}
void Renderer_set_materials(Renderer* self, SR::Array* materials)
{
    ::Renderer& renderer = RendererSelf(self);
    // Tested before the count is touched, so a null array leaves the renderer's materials as they
    // were.
    if (materials == nullptr)
        RaiseNullReferenceExceptionFormat("material array is null");
    const int count = int(materials->GetLength());
    // The array sets the new length, and the slots must exist before the loop fills them. An empty
    // array leaves the renderer with no materials.
    renderer.SetMaterialCount(count);
    // Null elements are stored as 0 and keep their place: {a, null, b} gives three slots with the
    // middle one empty.
    for (int i = 0; i < count; ++i)
        renderer.SetMaterialInstanceID(InstanceIDOf(materials->At<Ref<Material>>(size_t(i)).Get(), ClassID(Material)),
                                       i);
}
void Renderer_INTERNAL_get_bounds(const Renderer* self, Bounds* bounds)
{
    ::Renderer& renderer = RendererSelf(self);
    // A renderer in the scene answers its own world box at once: the one
    // rule's visibility flag says only whether a camera saw it last frame, and
    // scripts ask before any camera did (a text laid out on its first frame).
    // Out of the scene, the object's box by the one rule: its mesh or sprite
    // carried to world space.
    AABB box = AABB::zero;
    // With neither a place in the scene nor a game object, the box stays zero, so the script gets
    // zero centre and extents, not an error.
    if (renderer.ShouldBeInScene())
        box = renderer.GetWorldAABB();
    else if (::GameObject* go = renderer.GetGameObjectPtr())
        box = CalculateWorldAABBByValue(*go);
    // Extents are copied as they are, without halving or doubling: 2 stays 2.
    bounds->m_Center = Vector3(box.m_Center.x, box.m_Center.y, box.m_Center.z);
    bounds->m_Extents = Vector3(box.m_Extent.x, box.m_Extent.y, box.m_Extent.z);
}
int32_t Renderer_get_sortingLayerID(const Renderer* self)
{
    return int32_t(RendererSelf(self).GetSortingLayerID());
}
int32_t Renderer_get_sortingOrder(const Renderer* self)
{
    return RendererSelf(self).GetSortingOrder();
}

::Mesh* NativeMesh(Mesh* mesh)
{
    // Unlike RendererSelf this does not raise for a missing object: the result can be null, and
    // the mesh setters pass it on as no mesh.
    return static_cast<::Mesh*>(GetNativeObjectOfClass(mesh, ClassID(Mesh)));
}
Ref<Mesh> MeshFilter_get_sharedMesh(const MeshFilter* self)
{
    // The filter keeps a reference that has to be resolved to a pointer before it can be wrapped;
    // the skinned renderer's GetMesh needs no such step.
    return RendererWrapperOf<Mesh>(RendererSelf(self).GetSharedMesh().Resolve());
}
void MeshFilter_set_sharedMesh(MeshFilter* self, Mesh* mesh)
{
    RendererSelf(self).SetSharedMesh(PPtr<::Mesh>(NativeMesh(mesh)));
}
// Asks for the filter's instantiated mesh, so edits through the result do not reach other users of
// the shared one.
Ref<Mesh> MeshFilter_get_mesh(MeshFilter* self)
{
    return RendererWrapperOf<Mesh>(RendererSelf(self).GetInstantiatedMesh());
}
// Identical to set_sharedMesh: the given mesh is assigned without being copied.
void MeshFilter_set_mesh(MeshFilter* self, Mesh* mesh)
{
    RendererSelf(self).SetSharedMesh(PPtr<::Mesh>(NativeMesh(mesh)));
}

Ref<Mesh> SkinnedMeshRenderer_get_sharedMesh(const SkinnedMeshRenderer* self)
{
    return RendererWrapperOf<Mesh>(RendererSelf(self).GetMesh());
}
void SkinnedMeshRenderer_set_sharedMesh(SkinnedMeshRenderer* self, Mesh* mesh)
{
    RendererSelf(self).SetMesh(NativeMesh(mesh));
}
void SkinnedMeshRenderer_set_bones(SkinnedMeshRenderer* self, SR::Array* bones)
{
    ::SkinnedMeshRenderer& renderer = RendererSelf(self);
    // A null array counts as an empty one and hands SetBones an empty list, whereas set_materials
    // raises for null.
    std::vector<PPtr<::Transform>> ids(bones != nullptr ? bones->GetLength() : 0);
    for (size_t i = 0; i < ids.size(); ++i)
    {
        const Ref<Transform>& bone = bones->At<Ref<Transform>>(i);
        // A null bone takes ID 0 and is not skipped, because dropping it would shift every later
        // bone to a lower index: {a, null, b} must keep b at index 2.
        ids[i] = PPtr<::Transform>::FromInstanceID(bone ? bone->GetInstanceID() : 0);
    }
    // The list is handed over once, complete, so the renderer is not given a half-filled set of
    // bones.
    renderer.SetBones(ids);
}

// Builds both the registered name and the function name from klass and name, so each function
// above must be called klass_name exactly.
#define RENDERER_CALL(klass, name) ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine." #klass "::" #name, klass##_##name)
RENDERER_CALL(Renderer, get_enabled);
RENDERER_CALL(Renderer, set_enabled);
RENDERER_CALL(Renderer, set_castShadows);
RENDERER_CALL(Renderer, set_receiveShadows);
RENDERER_CALL(Renderer, get_material);
RENDERER_CALL(Renderer, set_material);
RENDERER_CALL(Renderer, get_sharedMaterial);
RENDERER_CALL(Renderer, set_sharedMaterial);
RENDERER_CALL(Renderer, get_sharedMaterials);
RENDERER_CALL(Renderer, get_materials);
RENDERER_CALL(Renderer, set_materials);
RENDERER_CALL(Renderer, INTERNAL_get_bounds);
RENDERER_CALL(Renderer, get_sortingLayerID);
RENDERER_CALL(Renderer, get_sortingOrder);
RENDERER_CALL(MeshFilter, get_sharedMesh);
RENDERER_CALL(MeshFilter, set_sharedMesh);
RENDERER_CALL(MeshFilter, get_mesh);
RENDERER_CALL(MeshFilter, set_mesh);
RENDERER_CALL(SkinnedMeshRenderer, get_sharedMesh);
RENDERER_CALL(SkinnedMeshRenderer, set_sharedMesh);
RENDERER_CALL(SkinnedMeshRenderer, set_bones);
#undef RENDERER_CALL

// The slot name is passed separately because several classes share method names, such as
// get_sharedMesh. The function type follows from decltype, but the parameter text is typed by hand
// and must be changed together with the function.
#define RENDERER_SLOT(slot, klass, name, parameters)                                                                   \
    InternalCallSlot<decltype(&klass##_##name)> slot("OrvexEngine." #klass "::" #name parameters)
RENDERER_SLOT(gRendererGetEnabled, Renderer, get_enabled, "()");
RENDERER_SLOT(gRendererSetEnabled, Renderer, set_enabled, "(System.Boolean)");
RENDERER_SLOT(gSetCastShadows, Renderer, set_castShadows, "(System.Boolean)");
RENDERER_SLOT(gSetReceiveShadows, Renderer, set_receiveShadows, "(System.Boolean)");
RENDERER_SLOT(gGetMaterial, Renderer, get_material, "()");
RENDERER_SLOT(gRendererSetMaterial, Renderer, set_material, "(OrvexEngine.Material)");
RENDERER_SLOT(gGetSharedMaterial, Renderer, get_sharedMaterial, "()");
RENDERER_SLOT(gSetSharedMaterial, Renderer, set_sharedMaterial, "(OrvexEngine.Material)");
RENDERER_SLOT(gGetSharedMaterials, Renderer, get_sharedMaterials, "()");
RENDERER_SLOT(gGetMaterials, Renderer, get_materials, "()");
RENDERER_SLOT(gSetMaterials, Renderer, set_materials, "(OrvexEngine.Material[])");
// The bounds come back through a reference parameter, so the signature lists Bounds& although the
// public getter takes no arguments.
RENDERER_SLOT(gRendererGetBounds, Renderer, INTERNAL_get_bounds, "(OrvexEngine.Bounds&)");
RENDERER_SLOT(gGetSortingLayerID, Renderer, get_sortingLayerID, "()");
RENDERER_SLOT(gGetSortingOrder, Renderer, get_sortingOrder, "()");
RENDERER_SLOT(gFilterGetSharedMesh, MeshFilter, get_sharedMesh, "()");
RENDERER_SLOT(gFilterSetSharedMesh, MeshFilter, set_sharedMesh, "(OrvexEngine.Mesh)");
RENDERER_SLOT(gFilterGetMesh, MeshFilter, get_mesh, "()");
RENDERER_SLOT(gFilterSetMesh, MeshFilter, set_mesh, "(OrvexEngine.Mesh)");
RENDERER_SLOT(gSkinnedGetSharedMesh, SkinnedMeshRenderer, get_sharedMesh, "()");
RENDERER_SLOT(gSkinnedSetSharedMesh, SkinnedMeshRenderer, set_sharedMesh, "(OrvexEngine.Mesh)");
RENDERER_SLOT(gSkinnedSetBones, SkinnedMeshRenderer, set_bones, "(OrvexEngine.Transform[])");
#undef RENDERER_SLOT
} // namespace

bool Renderer::get_enabled() const
{
    return gRendererGetEnabled.Get()(this);
}
void Renderer::set_enabled(bool value)
{
    gRendererSetEnabled.Get()(this, value);
}
void Renderer::set_castShadows(bool value)
{
    gSetCastShadows.Get()(this, value);
}
void Renderer::set_receiveShadows(bool value)
{
    gSetReceiveShadows.Get()(this, value);
}
Ref<Material> Renderer::get_material()
{
    return gGetMaterial.Get()(this);
}
// The by-value Ref holds the material for the length of the call, while only the raw pointer is
// passed down. A null Ref empties slot 0.
void Renderer::set_material(Ref<Material> material)
{
    gRendererSetMaterial.Get()(this, material.Get());
}
Ref<Material> Renderer::get_sharedMaterial() const
{
    return gGetSharedMaterial.Get()(this);
}
void Renderer::set_sharedMaterial(Ref<Material> material)
{
    gSetSharedMaterial.Get()(this, material.Get());
}
SR::ArrayRef<Ref<Material>> Renderer::get_sharedMaterials() const
{
    return gGetSharedMaterials.Get()(this);
}
SR::ArrayRef<Ref<Material>> Renderer::get_materials()
{
    return gGetMaterials.Get()(this);
}
// Null is not tested here; the bound function raises for it.
void Renderer::set_materials(SR::ArrayRef<Ref<Material>> materials)
{
    gSetMaterials.Get()(this, materials.Get());
}
Bounds Renderer::get_bounds() const
{
    // Cleared first, then filled in through the pointer by the bound function.
    Bounds bounds{};
    gRendererGetBounds.Get()(this, &bounds);
    return bounds;
}
int32_t Renderer::get_sortingLayerID() const
{
    return gGetSortingLayerID.Get()(this);
}
int32_t Renderer::get_sortingOrder() const
{
    return gGetSortingOrder.Get()(this);
}

Ref<Mesh> MeshFilter::get_sharedMesh() const
{
    return gFilterGetSharedMesh.Get()(this);
}
void MeshFilter::set_sharedMesh(Ref<Mesh> mesh)
{
    gFilterSetSharedMesh.Get()(this, mesh.Get());
}
Ref<Mesh> MeshFilter::get_mesh()
{
    return gFilterGetMesh.Get()(this);
}
void MeshFilter::set_mesh(Ref<Mesh> mesh)
{
    gFilterSetMesh.Get()(this, mesh.Get());
}

Ref<Mesh> SkinnedMeshRenderer::get_sharedMesh() const
{
    return gSkinnedGetSharedMesh.Get()(this);
}
void SkinnedMeshRenderer::set_sharedMesh(Ref<Mesh> mesh)
{
    gSkinnedSetSharedMesh.Get()(this, mesh.Get());
}
// Elements are read during the call and kept as IDs, so later changes to the script array have no
// effect until it is set again.
void SkinnedMeshRenderer::set_bones(SR::ArrayRef<Ref<Transform>> bones)
{
    gSkinnedSetBones.Get()(this, bones.Get());
}
} // namespace OrvexEngine
