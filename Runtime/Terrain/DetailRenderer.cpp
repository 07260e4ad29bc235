/*
 * Draws one terrain's details for one camera out of the mesh cache in m_PatchMeshes. Render drives
 * it: it refreshes prototypes and atlas, visits patches through GetPatchMesh and flags the visible
 * ones, then queues a renderer for each flagged mesh. Meshes are built only in GetPatchMesh, so
 * dropping a cache entry is how a patch gets rebuilt. The frame counter links the passes, as
 * entries with an older stamp can be dropped at the end.
 */
#include "Runtime/Terrain/DetailRenderer.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/IntermediateRendering.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/Geometry/Intersection.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Filters/IntermediateRenderer.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/RenderingUtility.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Shaders/ColorSpaceConversion.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainShaders.h"

namespace DetailRendererCpp
{
// The index is the render mode that also selects the material and the mesh cache, so the order
// matters: Render treats modes 0 and 1 differently.
const char* const kShaders[DetailRenderer::kModeCount] = {
    "Hidden/TerrainEngine/Details/BillboardWavingDoublePass",
    "Hidden/TerrainEngine/Details/Vertexlit",
    "Hidden/TerrainEngine/Details/WavingDoublePass",
};

struct Names
{
    FastPropertyName mainTex{"_MainTex"};
    FastPropertyName cutoff{"_Cutoff"};
    FastPropertyName maxDistanceSqr{"_maxDistanceSqr"};
    FastPropertyName cameraPosition{"_CameraPosition"};
    FastPropertyName waveAndDistance{"_WaveAndDistance"};
    FastPropertyName wavingTint{"_WavingTint"};
    FastPropertyName cameraRight{"_CameraRight"};
    FastPropertyName cameraUp{"_CameraUp"};
};

const Names& GetNames()
{
    static const Names names;
    return names;
}

Vector3f NormalizeOrZero(const Vector3f& v)
{
    const float length = Magnitude(v);
    // Lengths up to 1e-5 give the zero vector instead of a division by almost nothing.
    return length > 1e-5f ? v / length : Vector3f(0, 0, 0);
}
} // namespace DetailRendererCpp

// Keeps the terrain data's instance ID, not its pointer, so each use resolves it again and must
// expect null.
DetailRenderer::DetailRenderer(TerrainData* terrainData, int lightmapIndex, const Vector3f& position)
    : m_TerrainData(terrainData != nullptr ? terrainData->GetInstanceID() : 0),
      m_LightmapIndex(lightmapIndex),
      m_Position(position)
{
    using namespace DetailRendererCpp;
    std::vector<std::string> missing;
    for (int mode = 0; mode < kModeCount; ++mode)
    {
        Shader* shader = FindTerrainShader(kShaders[mode]);
        if (shader == nullptr)
        {
            // The fallback keeps the mode's material slot filled; the missing names are gathered
            // for one report after the loop.
            shader = FindTerrainShader("Diffuse");
            missing.push_back(kShaders[mode]);
        }
        m_Materials[mode] = Orvex::Material::CreateMaterial(shader, kHideAndDontSave);
        m_Materials[mode]->SetFloat(GetNames().cutoff.index, 0.375f);
    }
    ReportMissingTerrainShaders(missing);
}

DetailRenderer::~DetailRenderer()
{
    ReloadAllDetails();
    for (Orvex::Material*& material : m_Materials)
    {
        if (material != nullptr)
            DestroyObjectWithChecks(material);
        material = nullptr;
    }
}

TerrainData* DetailRenderer::GetTerrainData() const
{
    return PPtr<TerrainData>::FromInstanceID(m_TerrainData).Resolve();
}

void DetailRenderer::DestroyPatchMesh(PatchMesh& entry)
{
    // One-frame renderers of this frame may still hold the mesh: they hear
    // that it goes (destroying the object alone does not tell them).
    if (entry.mesh != nullptr)
    {
        entry.mesh->PrepareForDestroy();
        DestroyObjectWithChecks(entry.mesh);
    }
    // The entry itself stays in the map for the caller to erase; the null makes a second call do
    // nothing.
    entry.mesh = nullptr;
}

void DetailRenderer::ReloadAllDetails()
{
    for (auto& meshes : m_PatchMeshes)
    {
        for (auto& entry : meshes)
            DestroyPatchMesh(entry.second);
        meshes.clear();
    }
}

void DetailRenderer::RemoveDirtyDetails()
{
    TerrainData* data = GetTerrainData();
    if (data == nullptr)
        return;
    const DetailDatabase& details = data->GetDetailDatabase();
    for (auto& meshes : m_PatchMeshes)
        for (auto it = meshes.begin(); it != meshes.end();)
        {
            if (details.IsPatchDirty(it->second.x, it->second.y))
            {
                DestroyPatchMesh(it->second);
                // erase returns the next entry; stepping the erased iterator would be undefined.
                it = meshes.erase(it);
            }
            else
                ++it;
        }
}

// Builds the patch's mesh on the first visit, with the density and m_TerrainSize of that moment;
// later calls get the same mesh, whatever density they pass, until the entry is dropped. With 16
// patches a side, patch (3, 2) has key 3 + 2 * 16 = 35.
DetailRenderer::PatchMesh& DetailRenderer::GetPatchMesh(int mode, int x, int y, int patchCount, float density)
{
    PatchMesh& entry = m_PatchMeshes[mode][x + y * patchCount];
    if (!entry.initialised)
    {
        entry.x = x;
        entry.y = y;
        // Set even when no mesh results, so an empty patch is not tried again every frame.
        entry.initialised = true;
        if (TerrainData* data = GetTerrainData())
            entry.mesh = data->GetDetailDatabase().CreateDetailMesh(x, y, mode, m_TerrainSize, density);
        entry.empty = entry.mesh == nullptr;
    }
    return entry;
}

void DetailRenderer::Render(Camera* camera, int layer, float distance, float density, bool collect, float deltaTime)
{
    using namespace DetailRendererCpp;
    const Names& names = GetNames();
    TerrainData* data = GetTerrainData();
    if (data == nullptr || camera == nullptr)
        return;
    DetailDatabase& details = data->GetDetailDatabase();
    density = std::clamp(density, 0.0f, 1.0f);
    // A step of 0.02 at strength 0.5 adds 0.02 * 0.5 * 0.05 = 0.0005.
    m_WaveTime += deltaTime * details.m_WavingGrassStrength * 0.05f;
    // Raised before any patch is stamped, so an entry not visited in this call has a smaller
    // lastUsedFrame.
    ++m_FrameCounter;
    m_TerrainSize = data->GetHeightmap().GetSize();
    const int P = details.m_PatchCount;
    // With no patches clampIndex would have an upper bound of -1, below its lower one, which
    // std::clamp does not allow.
    if (P <= 0)
        return;
    details.UpdatePrototypesIfDirty();
    for (Orvex::Material* material : m_Materials)
        if (material != nullptr && material->HasProperty(names.mainTex.index))
            material->SetTexture(names.mainTex.index, details.GetAtlas());

    const Vector3f c = camera->GetPosition() - m_Position;
    // Nearest patch border, then a reach rounded up plus one spare patch to cover that rounding.
    // With P = 16, a terrain 512 wide, c.x = 100 and distance 80: cx = floor(3.625) = 3 and rx =
    // ceil(2.5) + 1 = 4, so x runs from -1, clamped to 0, up to 7.
    const float cx = std::floor(float(P) * c.x / m_TerrainSize.x + 0.5f);
    const float cz = std::floor(float(P) * c.z / m_TerrainSize.z + 0.5f);
    const float rx = std::ceil(float(P) * distance / m_TerrainSize.x) + 1;
    const float rz = std::ceil(float(P) * distance / m_TerrainSize.z) + 1;
    // Clamped while still a float, because converting one beyond int's range is undefined.
    auto clampIndex = [P](float v) { return int(std::clamp(std::max(v, 0.0f), 0.0f, float(P - 1))); };
    const int minX = clampIndex(cx - rx), maxX = clampIndex(cx + rx);
    const int minZ = clampIndex(cz - rz), maxZ = clampIndex(cz + rz);
    Plane planes[6];
    ExtractProjectionPlanes(camera->GetWorldToClipMatrix(), planes);

    bool used[kModeCount];
    for (int mode = 0; mode < kModeCount; ++mode)
    {
        Shader* shader = m_Materials[mode] != nullptr ? m_Materials[mode]->GetShader() : nullptr;
        used[mode] = m_Materials[mode] != nullptr && (mode != 0 || (shader != nullptr && shader->IsSupported()));
    }
    const float squaredDistance = distance * distance;
    // Without collect the whole grid is visited, so patches out of range also get a mesh and a
    // fresh stamp; with collect only the window around the camera is.
    const int firstX = collect ? minX : 0, lastX = collect ? maxX : P - 1;
    const int firstZ = collect ? minZ : 0, lastZ = collect ? maxZ : P - 1;
    for (int y = firstZ; y <= lastZ; ++y)
        for (int x = firstX; x <= lastX; ++x)
        {
            if (details.IsPatchEmpty(x, y))
                continue;
            const bool outside = x > maxX || y > maxZ || x < minX || y < minZ;
            for (int mode = 0; mode < kModeCount; ++mode)
            {
                if (!used[mode])
                    continue;
                PatchMesh& entry = GetPatchMesh(mode, x, y, P, density);
                entry.lastUsedFrame = m_FrameCounter;
                entry.visible = false;
                if (outside || entry.empty || entry.mesh == nullptr)
                    continue;
                AABB bounds = entry.mesh->GetLocalAABB();
                // Both c and the bounds are relative to the terrain here. The frustum planes are
                // in world space, so the bounds move only after this test.
                if (CalculateSqrDistancePointAABB(c, bounds) > squaredDistance)
                    continue;
                bounds.m_Center += m_Position;
                entry.visible = IntersectAABBFrustum(bounds, planes);
            }
        }

    // World up in the camera's plane, and the right vector across it.
    const Matrix4x4f cameraToWorld = camera->GetCameraToWorldMatrix();
    const Matrix4x4f& worldToCamera = camera->GetWorldToCameraMatrix();
    Vector3f upInCamera = worldToCamera.MultiplyVector3(Vector3f(0, 1, 0));
    // Dropping z flattens world up onto the view plane. A level camera gets up = (0, 1, 0); one
    // looking straight down has nothing left, so up and right both become zero.
    upInCamera.z = 0;
    const Vector3f up = NormalizeOrZero(cameraToWorld.MultiplyVector3(upInCamera));
    const Vector3f right = NormalizeOrZero(Cross(cameraToWorld.MultiplyVector3(Vector3f(0, 0, -1)), up));

    Matrix4x4f matrix;
    matrix.SetTranslate(m_Position);
    ColorRGBAf tint = details.m_WavingGrassTint;
    if (IsActiveColorSpaceLinear())
        tint = ColorRGBAf(GammaToLinearSpace(tint.r), GammaToLinearSpace(tint.g), GammaToLinearSpace(tint.b), tint.a);
    for (int mode = 0; mode < kModeCount; ++mode)
    {
        if (!used[mode])
            continue;
        ShaderPropertyBlock block;
        block.AddFloat(names.maxDistanceSqr.index, squaredDistance);
        const float position[4] = {c.x, c.y, c.z, 1.0f / squaredDistance};
        block.AddVector(names.cameraPosition.index, position);
        // Mode 1 gets a wave amount of 0, so each mode fills a block of its own.
        const float wave[4] = {m_WaveTime, details.m_WavingGrassSpeed * 0.4f,
                               mode == 1 ? 0.0f : details.m_WavingGrassAmount * 6.0f, squaredDistance};
        block.AddVector(names.waveAndDistance.index, wave);
        block.AddColor(names.wavingTint.index, tint);
        const float rightVector[4] = {right.x, right.y, right.z, 0};
        const float upVector[4] = {up.x, up.y, up.z, 0};
        block.AddVector(names.cameraRight.index, rightVector);
        block.AddVector(names.cameraUp.index, upVector);
        for (auto& item : m_PatchMeshes[mode])
        {
            PatchMesh& entry = item.second;
            if (!entry.visible || entry.mesh == nullptr)
                continue;
            MeshIntermediateRenderer* renderer = CreateMeshIntermediateRenderer(
                matrix, entry.mesh, m_Materials[mode]->GetInstanceID(), layer, false, true, 0, camera);
            if (renderer == nullptr)
                continue;
            renderer->SetPropertyBlock(block);
            renderer->ComputeCustomPropertiesHash();
            // Only the low byte is passed on: the default -1 becomes 255.
            renderer->SetLightmapIndex(m_LightmapIndex & 0xFF);
        }
    }

    if (!collect)
        return;
    for (auto& meshes : m_PatchMeshes)
        for (auto it = meshes.begin(); it != meshes.end();)
        {
            // At frame 41 an entry last stamped in frame 40 goes. That includes patches that have
            // become empty, as the loop above skips them before stamping.
            if (it->second.lastUsedFrame < m_FrameCounter)
            {
                DestroyPatchMesh(it->second);
                it = meshes.erase(it);
            }
            else
                ++it;
        }
}
