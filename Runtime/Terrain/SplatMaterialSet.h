#pragma once

// The materials one patch renderer draws a terrain with: one pass material
// per group of four splat layers (the first pass, then additive ones), each
// with its layers' control map and textures, and a base-map material for far
// patches. A template material's shader (with its "AddPassShader" and
// "BaseMapShader" dependencies) replaces the built-in terrain shaders; any
// still missing falls back to "Diffuse". Materials are made once and kept
// until the template changes. Main thread.

#include "Runtime/Core/BaseClasses/PPtr.h"

class Shader;
class TerrainData;
namespace Orvex
{
class Material;
}
using Orvex::Material;

class SplatMaterialSet
{
public:
    // Four layers a pass: 128 layers at most.
    static constexpr int kMaxPasses = 32;

    explicit SplatMaterialSet(int terrainData);
    ~SplatMaterialSet();
    SplatMaterialSet(const SplatMaterialSet&) = delete;
    SplatMaterialSet& operator=(const SplatMaterialSet&) = delete;

    // The pass materials; the first `passCount` are drawn. A pass material
    // whose shader does not take four layers ("SplatCount" other than "4")
    // only gets the base map, and is the only pass.
    Material* const* GetSplatMaterials(Material* templateMaterial, int& passCount);
    Material* GetSplatBaseMaterial(Material* templateMaterial);
    // Destroys the materials and forgets the shaders and the template.
    void Cleanup();

private:
    void LoadSplatShaders(Material* templateMaterial);
    void SetSplatTextures(Material& material, int channel, int splat, const TerrainData& data);
    TerrainData* GetTerrainData() const;

    int m_TerrainData;
    Shader* m_BasemapShader = nullptr;
    Shader* m_FirstPassShader = nullptr;
    Shader* m_AddPassShader = nullptr;
    Material* m_Materials[kMaxPasses] = {};
    Material* m_BasemapMaterial = nullptr;
    // By instance id: the template may go away between frames.
    int m_Template = 0;
    bool m_ShadersLoaded = false;
};
