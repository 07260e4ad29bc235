#pragma once

// OrvexEngine.Renderer, MeshFilter and SkinnedMeshRenderer: what scripts
// switch, swap and tint on the things that are drawn. Reading `material`
// gives the renderer a copy of its own, so a tint reaches only this one.

#include "ScriptAPI/Component.h"
#include "ScriptAPI/GeometryTypes.h"
#include "ScriptAPI/Material.h"
#include "ScriptAPI/Mesh.h"
#include "ScriptAPI/Transform.h"

namespace OrvexEngine
{
class Renderer : public Component
{
    ORVEX_SCRIPT_OBJECT(Renderer, Component)
public:
    bool get_enabled() const;
    // In the scene only while enabled and its game object is active.
    void set_enabled(bool value);
    void set_castShadows(bool value);
    void set_receiveShadows(bool value);
    // The renderer's own copy of material 0, made on the first read.
    Ref<Material> get_material();
    void set_material(Ref<Material> material);
    Ref<Material> get_sharedMaterial() const;
    void set_sharedMaterial(Ref<Material> material);
    ScriptRuntime::ArrayRef<Ref<Material>> get_sharedMaterials() const;
    ScriptRuntime::ArrayRef<Ref<Material>> get_materials();
    // Null raises "material array is null".
    void set_materials(ScriptRuntime::ArrayRef<Ref<Material>> materials);
    Bounds get_bounds() const;
    int32_t get_sortingLayerID() const;
    int32_t get_sortingOrder() const;
};

class MeshFilter final : public Component
{
    ORVEX_SCRIPT_OBJECT(MeshFilter, Component)
public:
    Ref<Mesh> get_sharedMesh() const;
    // Also handed to the mesh renderer of the same game object.
    void set_sharedMesh(Ref<Mesh> mesh);
    // The filter's own copy of its mesh, made on the first read.
    Ref<Mesh> get_mesh();
    void set_mesh(Ref<Mesh> mesh);
};

class SkinnedMeshRenderer final : public Renderer
{
    ORVEX_SCRIPT_OBJECT(SkinnedMeshRenderer, Renderer)
public:
    Ref<Mesh> get_sharedMesh() const;
    void set_sharedMesh(Ref<Mesh> mesh);
    // Null elements become empty bone slots.
    void set_bones(ScriptRuntime::ArrayRef<Ref<Transform>> bones);
};
} // namespace OrvexEngine
