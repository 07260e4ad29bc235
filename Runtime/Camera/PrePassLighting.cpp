/*
 * Works out the stencil values, draw order, fades and light shapes for lighting that is drawn from
 * a pre-pass. The culling masks of the lights are first reduced to the set of excluded layers, and
 * that set is mapped to a few stencil bits. Objects write those bits through PrePassObjectStencil
 * and lights test them through PlanPrePassLight, so both must be given the same map. The mesh
 * builders at the end make closed shapes that can stand in for a light's volume.
 */
#include "Runtime/Camera/PrePassLighting.h"

#include "Runtime/Core/BaseClasses/Object.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

LightLayerStencilMap BuildLightLayerStencilMap(uint32_t excludedLayers)
{
    LightLayerStencilMap map;
    map.mask = excludedLayers;
    std::fill(std::begin(map.bits), std::end(map.bits), int8_t(-1));
    for (int layer = 0; layer < 32; ++layer)
    {
        if ((excludedLayers & (1u << layer)) == 0)
            continue;
        // The four lowest excluded layers get bits 3, 2, 1 and 0, in that order: for 0x300, layer
        // 8 gets bit 3 and layer 9 gets bit 2. Later layers keep -1, but count still grows, so a
        // count above 4 shows that some layers have no bit.
        if (map.count < 4)
            map.bits[layer] = int8_t(3 - map.count);
        ++map.count;
    }
    return map;
}

uint32_t ExcludedLightLayers(const std::vector<uint32_t>& lightCullingMasks)
{
    uint32_t all = ~0u;
    // A zero mask is skipped because it would clear `all` and mark all 32 layers as excluded.
    // Masks 0xFFFFFFFF and 0xFFFFFEFF give 0x100, and an empty list gives 0.
    for (uint32_t mask : lightCullingMasks)
        if (mask != 0)
            all &= mask;
    return ~all;
}

uint8_t PrePassObjectStencil(bool realtimeLit, bool beyondShadowDistance, int layer, const LightLayerStencilMap& layers)
{
    uint8_t value = kPrePassStencilObject;
    if (realtimeLit)
        value |= kPrePassStencilRealtimeLit;
    if (beyondShadowDistance)
        value |= kPrePassStencilBeyondShadows;
    // The range check must come before the array read. A layer without a bit adds nothing to the
    // value.
    if (layer >= 0 && layer < 32 && layers.bits[layer] >= 0)
        value |= uint8_t(1u << layers.bits[layer]);
    return value;
}

namespace
{
int InstanceIDOf(const Object* object)
{
    return object != nullptr ? object->GetInstanceID() : 0;
}
} // namespace

bool ComparePrePassObjects(const RenderObjectEntry& a, const RenderObjectEntry& b)
{
    // The key packs two signed 16-bit numbers, the layer in the low half and the order in the high
    // half. The casts make negative values sort first: 0x0002FFFF is layer -1, order 2.
    const int16_t layerA = int16_t(uint32_t(a.layeringKey) & 0xffffu);
    const int16_t layerB = int16_t(uint32_t(b.layeringKey) & 0xffffu);
    if (layerA != layerB)
        return layerA < layerB;
    const int16_t orderA = int16_t(uint32_t(a.layeringKey) >> 16);
    const int16_t orderB = int16_t(uint32_t(b.layeringKey) >> 16);
    if (orderA != orderB)
        return orderA < orderB;
    if (a.queue != b.queue)
        return a.queue < b.queue;
    if (a.lightmapIndex != b.lightmapIndex)
        return a.lightmapIndex < b.lightmapIndex;
    // Unlike the keys before it, this one sorts the greater index first.
    if (a.staticBatchIndex != b.staticBatchIndex)
        return a.staticBatchIndex > b.staticBatchIndex;
    // Ordering by instance id puts draws that share a material next to each other; a null material
    // counts as id 0.
    const int materialA = InstanceIDOf(reinterpret_cast<const Object*>(a.material));
    const int materialB = InstanceIDOf(reinterpret_cast<const Object*>(b.material));
    if (materialA != materialB)
        return materialA < materialB;
    // Entries equal in both values compare false either way round, which a sort predicate must
    // guarantee.
    if (a.sortDistance == b.sortDistance)
        return a.distanceSortingOrder > b.distanceSortingOrder;
    return a.sortDistance > b.sortDistance;
}

bool PrePassLightAsQuad(int type, bool crossesNear, bool crossesFar)
{
    // A volume cut by both clip planes can lose its front faces to the near plane and its back
    // faces to the far one, so neither set is sure to cover the lit pixels.
    return type == 1 || (crossesNear && crossesFar);
}

PrePassLightPlan PlanPrePassLight(const PrePassLightInput& light, const LightLayerStencilMap& layers)
{
    PrePassLightPlan plan;
    if (light.type == 3)
        plan.lightMode = 2;
    else if (light.lightmapped)
        plan.lightMode = light.lightmappingMode;
    if (plan.lightMode == 0)
    {
        plan.drawCount = 1;
        plan.baseValues[0] = 0;
    }
    else if (plan.lightMode == 1 && !light.dualLightmaps)
    {
        plan.drawCount = 1;
        plan.baseValues[0] = 64;
    }
    else
    {
        plan.drawCount = 2;
        plan.baseValues[0] = 64;
        plan.baseValues[1] = 0;
    }

    uint8_t c = 0;
    if (light.cullingMask != ~0u)
        for (int layer = 0; layer < 32; ++layer)
            if ((light.cullingMask & (1u << layer)) == 0 && layers.bits[layer] >= 0)
                c |= uint8_t(1u << layers.bits[layer]);
    // These bits go into the read mask but not the reference, so an equality test rejects pixels
    // of excluded layers. If layer 8 holds bit 3, c is 8; in mode 0 the mask is 136 and the
    // reference 128, and a pixel with bit 8 set fails.
    plan.excludedLayerBits = c;

    const bool volumeLight = light.type == 0 || light.type == 2;
    plan.markVolume = plan.lightMode == 0 && volumeLight && !light.crossesNear && !light.crossesFar;
    plan.insideVolume = volumeLight && light.crossesNear && !light.crossesFar;

    for (int i = 0; i < plan.drawCount; ++i)
    {
        PrePassStencilTest& test = plan.tests[i];
        // With two draws, the first needs 128 and 64 both set, while the second needs 128 set and
        // both 64 and 32 clear, so no pixel passes both.
        const uint8_t modeBits = plan.lightMode == 0 ? 128 : (i == 0 ? 192 : 224);
        test.readMask = uint8_t(c | modeBits);
        test.reference = uint8_t(128 + plan.baseValues[i]);
        test.writeMask = 0xFF;
        if (plan.markVolume)
        {
            // Only pixels already carrying the volume bit pass. The narrow write mask lets the
            // zeroing clear that bit alone and keeps the object's other bits for later lights.
            test.readMask |= kPrePassStencilLightVolume;
            test.reference |= kPrePassStencilLightVolume;
            test.writeMask = kPrePassStencilLightVolume;
            test.zeroOnPass = true;
        }
    }
    return plan;
}

PrePassDrawFade PrePassLightDrawFade(const Vector4f& fade, float shadowStrength, int lightMode, int drawIndex)
{
    PrePassDrawFade out;
    // fade.z and fade.w reach just one of the two outputs: the shadow data for a realtime draw,
    // the lightmap fade for the second draw of a light with a non-zero mode. The other output gets
    // zeros.
    const bool realtime = drawIndex == 0 || lightMode == 0;
    const float z = realtime ? fade.z : 0.0f;
    const float w = realtime ? fade.w : 0.0f;
    out.lightShadowData = Vector4f(1.0f - shadowStrength, fade.y, z, w);
    out.lightmapFade = Vector4f(fade.x, fade.y, realtime ? 0.0f : fade.z, realtime ? 0.0f : fade.w);
    return out;
}

ColorRGBAf PrePassLightBufferClearColor(bool hdr)
{
    // Zero is the neutral start for adding light, one for multiplying it.
    return hdr ? ColorRGBAf(0, 0, 0, 0) : ColorRGBAf(1, 1, 1, 1);
}

Vector4f PrePassLightmapFadeAfterLights(const Vector4f& fade, bool dualLightmaps)
{
    return dualLightmaps ? fade : Vector4f(fade.x, fade.y, 1.0f, 1.0f);
}

bool UseLightIcosphere(float screenRectHeight)
{
    // Both round meshes enclose the unit sphere, so the choice weighs 162 vertices against 12 that
    // cover more pixels outside the sphere.
    return screenRectHeight > 0.25f;
}

namespace
{
// Faces wound so the plain cross product of (b - a, c - a) points out.
void OrientOutwards(LightShapeMesh& mesh, const Vector3f& inside)
{
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
    {
        const Vector3f& a = mesh.vertices[mesh.indices[i]];
        const Vector3f& b = mesh.vertices[mesh.indices[i + 1]];
        const Vector3f& c = mesh.vertices[mesh.indices[i + 2]];
        const Vector3f centre = (a + b + c) / 3.0f;
        // For a convex mesh, the vector from an inner point to a face's centre points outwards, so
        // a negative product means the face is wound inwards.
        if (Dot(Cross(b - a, c - a), centre - inside) < 0.0f)
            std::swap(mesh.indices[i + 1], mesh.indices[i + 2]);
    }
}

// Scales a mesh around the origin so that its nearest face plane lies at
// distance 1: the mesh then just encloses the unit sphere.
void CircumscribeUnitSphere(LightShapeMesh& mesh)
{
    float nearest = 1e30f;
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
    {
        const Vector3f& a = mesh.vertices[mesh.indices[i]];
        const Vector3f n =
            Normalize(Cross(mesh.vertices[mesh.indices[i + 1]] - a, mesh.vertices[mesh.indices[i + 2]] - a));
        // The faces must already be wound outwards, or this distance turns negative and spoils the
        // scale. For the icosahedron it is about 0.795, giving a scale of about 1.2585.
        nearest = std::min(nearest, Dot(n, a));
    }
    // A hair over 1, so rounding never leaves a pixel of the sphere outside.
    const float scale = 1.0001f / nearest;
    for (Vector3f& v : mesh.vertices)
        v = v * scale;
}

LightShapeMesh UnitIcosahedron()
{
    const float t = (1.0f + std::sqrt(5.0f)) * 0.5f;
    LightShapeMesh mesh;
    const Vector3f corners[12] = {{-1, t, 0},  {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t},  {0, 1, t},
                                  {0, -1, -t}, {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
    for (const Vector3f& v : corners)
        mesh.vertices.push_back(Normalize(v));
    // The indices refer to the order of `corners`, so the two tables must change together.
    mesh.indices = {0, 11, 5, 0, 5, 1, 0, 1, 7, 0, 7, 10, 0, 10, 11, 1, 5, 9, 5, 11, 4,  11, 10, 2,  10, 7, 6, 7, 1, 8,
                    3, 9,  4, 3, 4, 2, 3, 2, 6, 3, 6, 8,  3, 8,  9,  4, 9, 5, 2, 4,  11, 6,  2,  10, 8,  6, 7, 9, 8, 1};
    return mesh;
}

// Splits every triangle into four, new vertices pushed out to the sphere.
void Subdivide(LightShapeMesh& mesh)
{
    std::map<std::pair<uint16_t, uint16_t>, uint16_t> middles;
    const auto middle = [&](uint16_t a, uint16_t b)
    {
        // Sorting the pair lets two triangles that share an edge find the same middle vertex,
        // whichever way each one runs along it.
        const auto key = std::minmax(a, b);
        auto it = middles.find(key);
        if (it != middles.end())
            return it->second;
        mesh.vertices.push_back(Normalize(mesh.vertices[a] + mesh.vertices[b]));
        const uint16_t index = uint16_t(mesh.vertices.size() - 1);
        middles.emplace(key, index);
        return index;
    };
    std::vector<uint16_t> indices;
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
    {
        const uint16_t a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
        const uint16_t ab = middle(a, b), bc = middle(b, c), ca = middle(c, a);
        // The three corner triangles and the middle one keep the winding of the triangle they
        // replace.
        indices.insert(indices.end(), {a, ab, ca, b, bc, ab, c, ca, bc, ab, bc, ca});
    }
    mesh.indices = std::move(indices);
}
} // namespace

LightShapeMesh MakeLightIcosahedron()
{
    LightShapeMesh mesh = UnitIcosahedron();
    OrientOutwards(mesh, Vector3f(0, 0, 0));
    CircumscribeUnitSphere(mesh);
    return mesh;
}

LightShapeMesh MakeLightIcosphere()
{
    LightShapeMesh mesh = UnitIcosahedron();
    // Two rounds take 20 faces to 320. They must come before the scaling, because new vertices are
    // placed at radius 1 and would sink below corners already moved outwards.
    Subdivide(mesh);
    Subdivide(mesh);
    OrientOutwards(mesh, Vector3f(0, 0, 0));
    CircumscribeUnitSphere(mesh);
    return mesh;
}

LightShapeMesh MakeLightPyramid()
{
    LightShapeMesh mesh;
    mesh.vertices = {{0, 0, 0}, {-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}};
    mesh.indices = {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 1, 1, 3, 2, 1, 4, 3};
    // The inner point lies halfway along the axis. The origin would not do: it is the apex, which
    // lies in the plane of each side face, so the sign test would yield zero there.
    OrientOutwards(mesh, Vector3f(0, 0, 0.5f));
    return mesh;
}
