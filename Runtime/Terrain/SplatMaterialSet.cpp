/*
 * Builds and refreshes the materials a terrain is drawn with. Both getters first run
 * LoadSplatShaders, which settles the three shaders and throws away materials made for another
 * template, then find the terrain asset by instance id, so a lost asset gives null textures and
 * not a dangling pointer. Materials are created on demand into member slots that this object owns
 * until Cleanup. Pass materials have their textures refreshed on each call, the base-map material
 * only when it is made.
 */
#include "Runtime/Terrain/SplatMaterialSet.h"

#include <algorithm>
#include <string>

#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainShaders.h"

namespace SplatMaterialSetCpp
{
const char* const kFirstPassShader = "Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass";
const char* const kAddPassShader = "Hidden/TerrainEngine/Splatmap/Lightmap-AddPass";

struct Names
{
    FastPropertyName mainTex{"_MainTex"};
    FastPropertyName control{"_Control"};
    FastPropertyName splat[4] = {FastPropertyName("_Splat0"), FastPropertyName("_Splat1"), FastPropertyName("_Splat2"),
                                 FastPropertyName("_Splat3")};
    FastPropertyName normal[4] = {FastPropertyName("_Normal0"), FastPropertyName("_Normal1"),
                                  FastPropertyName("_Normal2"), FastPropertyName("_Normal3")};
};

// The table is built on the first call and shared by all sets; the constructor calls this so that
// the names exist before a material is asked for.
const Names& GetNames()
{
    static const Names names;
    return names;
}

// Takes the pointer by reference so that the owner's slot ends up null, which the getters read as
// "create a new one".
void DestroyMaterial(Material*& material)
{
    if (material != nullptr)
        DestroyObjectWithChecks(material);
    material = nullptr;
}

void CopyTemplate(Material& material, Material& templateMaterial)
{
    material.CopyPropertiesFromMaterial(templateMaterial);
    material.SetShaderKeywords(templateMaterial.GetShaderKeywords());
}

// Runs for each drawn layer on each call, so an unchanged texture costs a comparison and not a
// write to the material.
void SetTextureIfChanged(Material& material, int name, Object* texture)
{
    if (material.GetTexture(name) != texture)
        material.SetTexture(name, texture);
}
} // namespace SplatMaterialSetCpp

SplatMaterialSet::SplatMaterialSet(int terrainData)
    : m_TerrainData(terrainData)
{
    SplatMaterialSetCpp::GetNames();
}

SplatMaterialSet::~SplatMaterialSet()
{
    Cleanup();
}

TerrainData* SplatMaterialSet::GetTerrainData() const
{
    return PPtr<TerrainData>::FromInstanceID(m_TerrainData).Resolve();
}

void SplatMaterialSet::Cleanup()
{
    for (Material*& material : m_Materials)
        SplatMaterialSetCpp::DestroyMaterial(material);
    SplatMaterialSetCpp::DestroyMaterial(m_BasemapMaterial);
    // Shaders are only forgotten, not destroyed: this object owns nothing but its materials.
    m_BasemapShader = m_FirstPassShader = m_AddPassShader = nullptr;
    m_Template = 0;
    // Id 0 also stands for "no template", so this flag is what makes the next LoadSplatShaders
    // call search again when it gets a null template.
    m_ShadersLoaded = false;
}

void SplatMaterialSet::LoadSplatShaders(Material* templateMaterial)
{
    using namespace SplatMaterialSetCpp;
    const int templateID = templateMaterial != nullptr ? templateMaterial->GetInstanceID() : 0;
    // Looked up once per template: a missing shader is not searched (and
    // reported) again every frame.
    if (templateID == m_Template && m_ShadersLoaded)
        return;
    if (templateID != m_Template)
    {
        // Must run before the new id is stored: Cleanup resets m_Template to 0, and in the other
        // order each call with a template would see a change and rebuild everything.
        Cleanup();
        m_Template = templateID;
    }
    m_ShadersLoaded = true;
    if (templateMaterial != nullptr)
        if (Shader* shader = templateMaterial->GetShaderReference().Resolve())
        {
            m_FirstPassShader = shader;
            m_AddPassShader = shader->GetDependency("AddPassShader");
            m_BasemapShader = shader->GetDependency("BaseMapShader");
        }
    // Each shader falls back on its own, so a template shader without dependencies still replaces
    // the first pass while the other two are looked up here.
    if (m_BasemapShader == nullptr)
        m_BasemapShader = FindTerrainShader("Diffuse");
    if (m_FirstPassShader == nullptr)
        m_FirstPassShader = FindTerrainShader(kFirstPassShader);
    if (m_AddPassShader == nullptr)
        m_AddPassShader = FindTerrainShader(kAddPassShader);
    std::vector<std::string> missing;
    if (m_FirstPassShader == nullptr)
    {
        missing.push_back(kFirstPassShader);
        m_FirstPassShader = FindTerrainShader("Diffuse");
    }
    if (m_AddPassShader == nullptr)
    {
        missing.push_back(kAddPassShader);
        m_AddPassShader = FindTerrainShader("Diffuse");
    }
    ReportMissingTerrainShaders(missing);
}

Material* const* SplatMaterialSet::GetSplatMaterials(Material* templateMaterial, int& passCount)
{
    using namespace SplatMaterialSetCpp;
    const Names& names = GetNames();
    LoadSplatShaders(templateMaterial);
    TerrainData* data = GetTerrainData();
    const int splatCount = data != nullptr ? int(data->GetSplatDatabase().m_Splats.size()) : 0;
    Texture2D* basemap = data != nullptr ? data->GetSplatDatabase().GetBasemap() : nullptr;
    int pass = -1;
    Material* material = nullptr;
    // Runs at least once, so a terrain without layers, or a lost asset, still gets a first-pass
    // material.
    for (int i = 0; i < std::max(splatCount, 1); ++i)
    {
        const int d = i / 4;
        if (d != pass)
        {
            // Layers past the last material slot are not drawn.
            if (d >= kMaxPasses)
                break;
            pass = d;
            Material*& slot = m_Materials[d];
            if (slot == nullptr)
            {
                slot = Material::CreateMaterial(d == 0 ? m_FirstPassShader : m_AddPassShader, kHideAndDontSave);
                // Each pass sits one step later in the render queue than its shader asks for per
                // pass index, so pass 2 gets its queue plus 2 and additive passes follow the
                // first.
                slot->SetCustomRenderQueue(slot->GetActualRenderQueue() + d);
                if (templateMaterial != nullptr)
                    CopyTemplate(*slot, *templateMaterial);
            }
            material = slot;
            if (material->HasProperty(names.mainTex.index))
                SetTextureIfChanged(*material, names.mainTex.index, basemap);
        }
        // The pass is already counted when this stops the loop: a first-pass shader without the
        // tag gives a passCount of 1, however many layers there are.
        if (material->GetTag("SplatCount", false, "") != "4")
            break;
        if (material->HasProperty(names.control.index))
            SetTextureIfChanged(*material, names.control.index,
                                data != nullptr ? data->GetSplatDatabase().GetAlphaTexture(d) : nullptr);
        if (data != nullptr)
            SetSplatTextures(*material, i % 4, i, *data);
    }
    // Five layers reach pass 1 and give 2. Slots beyond the count may still hold materials from a
    // time with more layers, so callers must stop at passCount.
    passCount = pass + 1;
    return m_Materials;
}

// The channel (0 to 3) picks the shader property, splat is the layer's index in the whole terrain:
// layer 6 goes to channel 2 of pass 1.
void SplatMaterialSet::SetSplatTextures(Material& material, int channel, int splat, const TerrainData& data)
{
    using namespace SplatMaterialSetCpp;
    const Names& names = GetNames();
    const int splatName = names.splat[channel].index, normalName = names.normal[channel].index;
    // The database getter is not const; the cast only serves to read the layers.
    const std::vector<SplatPrototype>& splats = const_cast<TerrainData&>(data).GetSplatDatabase().m_Splats;
    // GetSplatMaterials asks for layer 0 even when there are no layers; the textures are then
    // cleared.
    if (splat >= int(splats.size()))
    {
        if (material.HasProperty(splatName))
            SetTextureIfChanged(material, splatName, nullptr);
        if (material.HasProperty(normalName))
            SetTextureIfChanged(material, normalName, nullptr);
        return;
    }
    const SplatPrototype& prototype = splats[size_t(splat)];
    const Vector3f size = data.GetHeightmap().GetSize();
    // Tile sizes are in terrain units, the material wants repeats: a terrain 600 wide with tiles
    // of 15 repeats 40 times. The vector's y takes the terrain's z.
    const Vector2f scale(size.x / prototype.tileSize.x, size.z / prototype.tileSize.y);
    // The terrain size cancels out, leaving the offset in tiles: 3 / 600 * 40 = 0.2, the same as 3
    // / 15.
    const Vector2f offset(prototype.tileOffset.x / size.x * scale.x, prototype.tileOffset.y / size.z * scale.y);
    if (material.HasProperty(splatName))
    {
        SetTextureIfChanged(material, splatName, prototype.texture.Resolve());
        material.SetTextureScale(splatName, scale);
        material.SetTextureOffset(splatName, offset);
    }
    if (material.HasProperty(normalName))
        SetTextureIfChanged(material, normalName, prototype.normalMap.Resolve());
}

Material* SplatMaterialSet::GetSplatBaseMaterial(Material* templateMaterial)
{
    using namespace SplatMaterialSetCpp;
    const int mainTex = GetNames().mainTex.index;
    LoadSplatShaders(templateMaterial);
    TerrainData* data = GetTerrainData();
    Texture2D* basemap = data != nullptr ? data->GetSplatDatabase().GetBasemap() : nullptr;
    // A material that has lost its base map is made again with the current one. This can destroy
    // the material returned earlier, so callers should ask again and not keep the pointer.
    if (m_BasemapMaterial != nullptr && m_BasemapMaterial->GetTexture(mainTex) == nullptr)
        DestroyMaterial(m_BasemapMaterial);
    if (m_BasemapMaterial == nullptr)
    {
        m_BasemapMaterial = Material::CreateMaterial(m_BasemapShader, kHideAndDontSave);
        m_BasemapMaterial->SetTexture(mainTex, basemap);
        if (templateMaterial != nullptr)
        {
            CopyTemplate(*m_BasemapMaterial, *templateMaterial);
            // Set again because the copied template properties may include a main texture of their
            // own.
            m_BasemapMaterial->SetTexture(mainTex, basemap);
        }
    }
    return m_BasemapMaterial;
}
