/*
 * Keeps the lights in a linked list and, for each drawn object, ranks and applies the ones that
 * touch it. The Find functions sort an object's light indices by importance, append the result to
 * a LightBuffer and return its byte offset; the Setup functions turn light entries into shader
 * parameters or fixed-function lights. FindForwardLights spreads lights over a main light,
 * additional pixel lights, vertex lights and spherical harmonics, with fades that
 * SetupForwardBaseLights applies. Buffer entries point at the camera's records, so the light set
 * must not change while they are in use.
 */
#include "Runtime/Camera/LightManager.h"

#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/LightCulling.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/ColorSpaceConversion.h"
#include "Runtime/Shaders/ShaderKeywords.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <memory>

namespace
{
std::unique_ptr<LightManager> gLightManager;
LightQualitySource gLightQualitySource = nullptr;
} // namespace

LightManager::LightManager()
{
    // The head is a sentinel linked to itself when the list is empty, so adding and removing need
    // no special case at the ends.
    m_Head.prev = m_Head.next = &m_Head;
}

LightManager::~LightManager()
{
    // The nodes belong to the lights, which may outlive the manager; without this their links
    // would still point at the destroyed head.
    UnlinkAll();
}

void LightManager::Create()
{
    if (!gLightManager)
        gLightManager = std::make_unique<LightManager>();
}

void LightManager::Destroy()
{
    gLightManager.reset();
}

LightManager& GetLightManager()
{
    LightManager::Create();
    return *gLightManager;
}

// Unlike GetLightManager this does not create the manager, so callers must handle null.
LightManager* GetLightManagerPtr()
{
    return gLightManager.get();
}

void LightManager::AddLight(Light& light)
{
    LightListNode& node = light.GetListNode();
    if (node.IsLinked())
        return;
    // Inserting before the head appends at the tail. m_Head.prev still names the old tail for the
    // first and third assignments, so it is overwritten last.
    node.prev = m_Head.prev;
    node.next = &m_Head;
    m_Head.prev->next = &node;
    m_Head.prev = &node;
    ++m_Count;
}

void LightManager::RemoveLight(Light& light)
{
    LightListNode& node = light.GetListNode();
    if (!node.IsLinked())
        return;
    node.prev->next = node.next;
    node.next->prev = node.prev;
    // Null links mark the light as unlinked, so that it can be added again and a second removal
    // does not lower m_Count twice.
    node.prev = node.next = nullptr;
    --m_Count;
}

void LightManager::UnlinkAll()
{
    LightListNode* n = m_Head.next;
    while (n != &m_Head)
    {
        LightListNode* next = n->next;
        n->prev = n->next = nullptr;
        n = next;
    }
    m_Head.prev = m_Head.next = &m_Head;
    m_Count = 0;
}

// layer must be 0 to 31, as it is a shift into a 32-bit mask.
std::vector<Light*> LightManager::GetLightsOfTypeInLayer(int type, int layer) const
{
    std::vector<Light*> lights;
    ForEach(
        [&](const Light& light)
        {
            if (light.GetType() == type && (light.GetCullingMask() & (1u << layer)) != 0)
                lights.push_back(const_cast<Light*>(&light));
        });
    return lights;
}

void SetLightQualitySource(LightQualitySource source)
{
    gLightQualitySource = source;
}

LightQuality GetLightQuality()
{
    return gLightQualitySource != nullptr ? gLightQualitySource() : LightQuality();
}

// ---- Per-object lights -------------------------------------------------------

namespace
{
int gVertexLightKeyword = -1;

int VertexLightKeyword()
{
    if (gVertexLightKeyword < 0)
        gVertexLightKeyword = GetShaderKeywordIndex("VERTEXLIGHT_ON");
    return gVertexLightKeyword;
}

BuiltinShaderParamValues& BuiltinValues()
{
    return IsGfxDevice() ? GetGfxDevice().GetBuiltinParamValues() : GetBuiltinShaderParamValues();
}

// Applies the sRGB curve only in linear rendering: 0.5 becomes about 0.214. From 1 upwards the
// plain power takes over, which meets the curve at 1, so 2 becomes about 5.28.
float ToActiveColorSpace(float c)
{
    if (!IsActiveColorSpaceLinear())
        return c;
    if (c <= 0.04045f)
        return c / 12.92f;
    if (c < 1.0f)
        return std::pow((c + 0.055f) / 1.055f, 2.4f);
    return std::pow(c, 2.4f);
}

// The reference holds only until the buffer next grows, so it has to be fetched again after an
// append.
ObjectLightBlock& BlockAt(LightBuffer& buffer, size_t offset)
{
    return *reinterpret_cast<ObjectLightBlock*>(buffer.data() + offset);
}

// Stores the pointer, not the record: sizeof(light) is the size of a pointer.
void AppendEntry(LightBuffer& buffer, const VisibleLight* light)
{
    const size_t at = buffer.size();
    buffer.resize(at + sizeof(light));
    std::memcpy(buffer.data() + at, &light, sizeof(light));
}

} // namespace

// Scores a light for one object. The offset of 1000 moves forced pixel lights to the front and
// forced vertex lights to the back, as long as ordinary scores stay far below it. A white shadowed
// directional light of intensity 1 scores 16, or 1016 when forced to pixel.
float LightImportanceFor(const VisibleLight& visible, const Vector3f& objectCentre)
{
    const Light& light = *visible.light;
    const ColorRGBAf& c = light.GetColor();
    float importance = light.GetIntensity() * (0.3f * c.r + 0.59f * c.g + 0.11f * c.b);
    if (light.GetType() == kLightDirectional)
    {
        if (light.GetShadows() != kShadowNone)
            importance *= 16.0f;
    }
    else
        importance *= LightAttenuationAtSqrDistance(light, SqrMagnitude(light.GetWorldPosition() - objectCentre));
    if (light.GetRenderMode() == kLightRenderModeForcePixel)
        importance += 1000.0f;
    else if (light.GetRenderMode() == kLightRenderModeForceVertex)
        importance -= 1000.0f;
    return importance;
}

void SortLightsByImportance(std::vector<LightImportance>& scratch, const uint32_t* indices, int count,
                            const CameraLightSet& set, const Vector3f& objectCentre)
{
    scratch.resize(size_t(count));
    for (int i = 0; i < count; ++i)
        scratch[size_t(i)] = {int(indices[i]), LightImportanceFor(set.lights[indices[i]], objectCentre)};
    // Most important first. std::sort is not stable, so equal scores may land in either order.
    std::sort(scratch.begin(), scratch.end(),
              [](const LightImportance& a, const LightImportance& b) { return a.importance > b.importance; });
}

// Adds the light as nine basis terms per colour channel, stored at sh[3 * term + channel]. weight
// lets FindForwardLights add just the part a fading light has lost.
void AddLightToSphericalHarmonics(const TransformInfo& node, const VisibleLight& visible, float sh[27], float weight)
{
    const Light& light = *visible.light;
    const Vector3f centre = node.worldAABB.m_Center;
    Vector3f d(0, 0, 0);
    float intensity = light.GetIntensity();
    if (light.GetType() == kLightDirectional)
        d = light.GetDirectionTowardsLight();
    else
    {
        const Vector3f toLight = light.GetWorldPosition() - centre;
        const float distance = Magnitude(toLight);
        // A light at the object's centre has no direction: d stays zero, which avoids dividing by
        // almost nothing and drops the linear terms.
        if (distance > 1e-5f)
            d = toLight * (1.0f / distance);
        // The object's half size in world units: a local extent of 1 with an invScale of 0.5 gives
        // 2.
        const Vector3f e = node.localAABB.m_Extent * (1.0f / node.invScale);
        const float s2 = SqrMagnitude(e);
        const float range2 = light.GetRange() * light.GetRange();
        // An object larger than the light's range gets less of it, by the ratio of squares: range
        // 10 against a half diagonal of 20 gives 100 / 400, a quarter.
        if (s2 > range2)
            intensity *= range2 / s2;
        // The distance counts as at least the half diagonal, so a light inside the object does not
        // peak.
        intensity *= LightAttenuationAtSqrDistance(light, std::max(s2, SqrMagnitude(toLight)));
    }
    const ColorRGBAf& color = light.GetColor();
    const float c[3] = {ToActiveColorSpace(color.r), ToActiveColorSpace(color.g), ToActiveColorSpace(color.b)};
    const float x = d.x, y = d.y, z = d.z;
    const float basis[9] = {
        0.2820948f,
        -0.48860252f * y,
        0.48860252f * z,
        -0.48860252f * x,
        1.0925485f * x * y,
        -1.0925485f * y * z,
        0.9461747f * (z * z - 0.33333334f),
        -1.0925485f * x * z,
        0.54627424f * (x * x - y * y),
    };
    for (int ch = 0; ch < 3; ++ch)
    {
        const float k = 2.0f * weight * intensity * c[ch] * 2.956793f;
        for (int i = 0; i < 9; ++i)
            sh[3 * i + ch] += k * basis[i];
    }
}

namespace
{
// The seven shader vectors of a set of coefficients, in the order they are set.
void ComputeSHConstants(const float sh[27], Vector4f out[7])
{
    static const float kSqrtPi = std::sqrt(float(M_PI));
    const float c0 = 1.0f / (2.0f * kSqrtPi);
    const float c1 = std::sqrt(3.0f) / (3.0f * kSqrtPi);
    const float c2 = std::sqrt(5.0f) / (16.0f * kSqrtPi);
    const float c3 = std::sqrt(15.0f) / (8.0f * kSqrtPi);
    for (int ch = 0; ch < 3; ++ch)
    {
        auto L = [&](int i) { return sh[3 * i + ch]; };
        // The minus signs cancel those of the basis in AddLightToSphericalHarmonics. Coefficient 6
        // belongs to z * z - 1/3, so it appears twice: with 3 * c2 on z * z below, and with -c2 in
        // the constant here.
        out[ch] = Vector4f(-c1 * L(3), -c1 * L(1), c1 * L(2), c0 * L(0) - c2 * L(6));
        out[3 + ch] = Vector4f(c3 * L(4), -c3 * L(5), 3.0f * c2 * L(6), -c3 * L(7));
    }
    out[6] = Vector4f(c3 * 0.5f * sh[24], c3 * 0.5f * sh[25], c3 * 0.5f * sh[26], 1.0f);
}

void SetSHVectors(const Vector4f vectors[7])
{
    BuiltinShaderParamValues& values = BuiltinValues();
    for (int i = 0; i < 7; ++i)
        values.SetVectorParam(BuiltinShaderVectorParam(kShaderVecSHAr + i), vectors[i]);
}
} // namespace

void SetSHConstants(const float sh[27])
{
    Vector4f vectors[7];
    ComputeSHConstants(sh, vectors);
    SetSHVectors(vectors);
}

void SetNoSHConstants()
{
    // Every pass without lights sets these: they are made once, by the same
    // products (the zeros' signs included).
    static const struct None
    {
        Vector4f vectors[7];
        None()
        {
            const float zeros[27] = {};
            ComputeSHConstants(zeros, vectors);
        }
    } none;
    SetSHVectors(none.vectors);
}

// Appends an ObjectLightBlock, then the additional and the vertex light pointers. It returns an
// offset because that stays valid when the buffer grows, while a pointer would not.
size_t FindForwardLights(LightBuffer& buffer, const CameraLightSet& set, const ForwardLightQuery& query)
{
    const TransformInfo& node = *query.node;
    int count = query.count;
    // The indices come in group order, so everything from the first off-screen light on is off
    // screen and can be cut. Vertex-lit objects keep those lights.
    if (!query.vertexLitOnly)
        for (int i = 0; i < count; ++i)
            if (set.lights[query.indices[i]].offScreen)
            {
                count = i;
                break;
            }
    std::vector<LightImportance> sorted;
    SortLightsByImportance(sorted, query.indices, count, set, node.worldAABB.m_Center);

    const size_t offset = buffer.size();
    buffer.resize(offset + sizeof(ObjectLightBlock));
    {
        ObjectLightBlock& block = BlockAt(buffer, offset);
        std::fill(block.sh, block.sh + 27, 0.0f);
        block.mainLight = nullptr;
        block.additionalCount = 0;
        block.vertexCount = 0;
        block.lastAdditionalFade = 1.0f;
        block.lastVertexFade = 1.0f;
    }

    if (query.vertexLitOnly)
    {
        // This path picks no main light and leaves block.sh at zero; the best lights, at most 8,
        // become vertex entries.
        const int n = std::min({GetGraphicsCaps().maxLights, 8, count});
        for (int i = 0; i < n; ++i)
            AppendEntry(buffer, &set.lights[size_t(sorted[size_t(i)].index)]);
        BlockAt(buffer, offset).vertexCount = n;
        return offset;
    }

    float sh[27] = {};
    // Cancels the 1 / (2 * sqrt(pi)) that ComputeSHConstants puts on the constant term: an ambient
    // of 0.2 is stored as about 0.709 and comes out as 0.2.
    constexpr float kTwoSqrtPi = 3.5449078f;
    sh[0] = query.ambient.r * kTwoSqrtPi;
    sh[1] = query.ambient.g * kTwoSqrtPi;
    sh[2] = query.ambient.b * kTwoSqrtPi;

    const VisibleLight* mainLight = nullptr;
    if (const VisibleLight* candidate = set.GetMainLight())
        if ((candidate->cullingMask & query.layerBit) != 0 && !candidate->hasCookie)
            mainLight = candidate;

    std::vector<const VisibleLight*> additional;
    std::vector<const VisibleLight*> vertex;
    int lastAutomatic = -1;
    for (int i = 0; i < count; ++i)
    {
        const VisibleLight& light = set.lights[size_t(sorted[size_t(i)].index)];
        const int mode = light.renderMode;
        const bool realtimeOnly = query.lightmapped && light.lightmappingState == kLightmappingRealtimeOnly;
        if (mainLight != nullptr && sorted[size_t(i)].index == 0 && set.hasMainLight && !realtimeOnly)
            continue;
        // If the camera's main light does not serve this object, the first fitting directional
        // light takes its place, which in sorted order is the most important one.
        if (mainLight == nullptr && light.type == kLightDirectional && mode != kLightRenderModeForceVertex &&
            !realtimeOnly && !light.hasCookie)
        {
            mainLight = &light;
            continue;
        }
        // Forced pixel lights ignore the limit yet count towards it: with a limit of 2 and two
        // forced lights, automatic ones get no slot.
        const bool pixel = mode == kLightRenderModeForcePixel ||
                           (mode != kLightRenderModeForceVertex && int(additional.size()) < query.pixelLightLimit);
        if (pixel && !query.noAdditionalLights)
        {
            additional.push_back(&light);
            // Remembers the automatic light in the last slot, the one that may trade places with a
            // vertex light as scores change.
            if (int(additional.size()) == query.pixelLightLimit && mode != kLightRenderModeForcePixel)
                lastAutomatic = i;
        }
        else if (!query.lightmapped)
        {
            // Harmonics take directional lights and whatever follows once four vertex lights are
            // held. With noAdditionalLights set, pixel lights come through here too.
            if (light.type == kLightDirectional || vertex.size() > 3)
                AddLightToSphericalHarmonics(node, light, sh, 1.0f);
            else
                vertex.push_back(&light);
        }
    }

    float lastAdditionalFade = 1.0f;
    float lastVertexFade = 1.0f;
    const int additionalBefore = int(additional.size());
    int vertexBefore = int(vertex.size());
    const int k = lastAutomatic;
    // Fades that last light by where its score lies between its neighbours, so it nears zero as
    // the next one catches up and the swap does not pop. Scores of 0.9, 0.5 and 0.4 give 0.1 /
    // 0.501, about 0.2. Both neighbours must exist.
    if (k >= 1 && k < count - 1)
    {
        const float d = sorted[size_t(k - 1)].importance - sorted[size_t(k + 1)].importance;
        if (d < 1000.0f)
        {
            const float fade = std::clamp(
                (sorted[size_t(k)].importance - sorted[size_t(k + 1)].importance) / (d + 0.001f), 0.0f, 1.0f);
            lastAdditionalFade = fade;
            if (!query.lightmapped)
            {
                const VisibleLight& light = *additional.back();
                if (light.type == kLightDirectional)
                    AddLightToSphericalHarmonics(node, light, sh, 1.0f - fade);
                else
                {
                    // The faded part of a local light returns as a vertex light. It goes to the
                    // front because SetupForwardBaseLights scales entry 0 by 1 -
                    // lastAdditionalFade.
                    vertex.insert(vertex.begin(), &light);
                    if (vertex.size() > 4)
                    {
                        // Four is the limit, so the last vertex light gives way and vertexBefore
                        // drops from 4 to 3.
                        vertex.resize(4);
                        --vertexBefore;
                    }
                }
            }
        }
    }
    if (!vertex.empty())
    {
        // A light borrowed from the additional ones is already in additionalBefore, hence
        // vertexBefore and not vertex.size().
        const int j = additionalBefore + vertexBefore - 1;
        if (j >= 1 && j < count - 1)
        {
            const float d = sorted[size_t(j - 1)].importance - sorted[size_t(j + 1)].importance;
            if (d < 1000.0f)
                lastVertexFade = std::clamp(
                    (sorted[size_t(j)].importance - sorted[size_t(j + 1)].importance) / (d + 0.001f), 0.0f, 1.0f);
        }
    }

    for (const VisibleLight* light : additional)
        AppendEntry(buffer, light);
    for (const VisibleLight* light : vertex)
        AppendEntry(buffer, light);
    // Looked up again, since the appends may have moved the buffer.
    ObjectLightBlock& block = BlockAt(buffer, offset);
    std::copy(sh, sh + 27, block.sh);
    block.mainLight = mainLight;
    block.additionalCount = int(additional.size());
    block.vertexCount = int(vertex.size());
    block.lastAdditionalFade = lastAdditionalFade;
    block.lastVertexFade = lastVertexFade;
    return offset;
}

size_t FindVertexLights(LightBuffer& buffer, const uint32_t* indices, int count, const CameraLightSet& set,
                        const TransformInfo& node)
{
    std::vector<LightImportance> sorted;
    SortLightsByImportance(sorted, indices, count, set, node.worldAABB.m_Center);
    const int32_t n = std::min({GetGraphicsCaps().maxLights, 8, count});
    const size_t offset = buffer.size();
    // The count takes a pointer-sized slot so the entries stay aligned.
    buffer.resize(offset + sizeof(void*));
    // Only the first four bytes of the slot carry the count, so it has to be read back as a 32-bit
    // integer.
    std::memcpy(buffer.data() + offset, &n, sizeof(n));
    for (int i = 0; i < n; ++i)
        AppendEntry(buffer, &set.lights[size_t(sorted[size_t(i)].index)]);
    return offset;
}

void SetupVertexLights(int count, const VisibleLight* const* lights)
{
    GfxDevice& device = GetGfxDevice();
    const int n = std::min(GetGraphicsCaps().maxLights, count);
    // The record's fade is passed on, so lights just outside the view arrive dimmed and do not
    // switch on suddenly.
    for (int i = 0; i < n; ++i)
        lights[i]->light->ApplyFixedFunctionLight(i, lights[i]->fade);
    device.DisableLights(n);
}

// Covers the empty cases too: the disabled keyword and the black main colour keep an earlier
// object's lights from showing on this one.
void SetupForwardBaseLights(const ObjectLightBlock& block)
{
    SetSHConstants(block.sh);
    BuiltinShaderParamValues& values = BuiltinValues();
    const int n = block.vertexCount;
    const VisibleLight* const* vertex = block.VertexEntries();
    float posX[4] = {0, 0, 0, 0}, posY[4] = {0, 0, 0, 0}, posZ[4] = {0, 0, 0, 0}, atten[4] = {1, 1, 1, 1};
    for (int j = 0; j < 4; ++j)
    {
        Vector4f color(0, 0, 0, 0);
        if (j < n)
        {
            const Light& light = *vertex[j]->light;
            float strength = 2.0f * light.GetIntensity();
            // While the last additional light fades, entry 0 is scaled by the remainder, so a fade
            // of 0.2 gives 0.8. This test comes first, so a single entry gets this factor and not
            // lastVertexFade.
            if (j == 0 && block.lastAdditionalFade != 1.0f)
                strength *= 1.0f - block.lastAdditionalFade;
            else if (j == n - 1)
                strength *= block.lastVertexFade;
            const ColorRGBAf& c = light.GetColor();
            color = Vector4f(ToActiveColorSpace(c.r) * strength, ToActiveColorSpace(c.g) * strength,
                             ToActiveColorSpace(c.b) * strength, c.a * strength);
            const Vector3f& p = light.GetWorldPosition();
            posX[j] = p.x;
            posY[j] = p.y;
            posZ[j] = p.z;
            atten[j] = LightQuadraticAttenuation(light.GetRange());
        }
        // With at least one light all four colours are written, so unused slots turn black.
        if (n > 0)
            values.SetVectorParam(BuiltinShaderVectorParam(kShaderVecLightColor0 + j), color);
    }
    ShaderKeywordSet& keywords = GetGlobalShaderKeywordSet();
    if (n > 0)
    {
        // Positions are stored by axis: one vector holds x for all four lights, the next two y and
        // z, the last the attenuation. Slot j is component j in each.
        values.SetVectorParam(BuiltinShaderVectorParam(kShaderVec4LightPosX0),
                              Vector4f(posX[0], posX[1], posX[2], posX[3]));
        values.SetVectorParam(BuiltinShaderVectorParam(kShaderVec4LightPosX0 + 1),
                              Vector4f(posY[0], posY[1], posY[2], posY[3]));
        values.SetVectorParam(BuiltinShaderVectorParam(kShaderVec4LightPosX0 + 2),
                              Vector4f(posZ[0], posZ[1], posZ[2], posZ[3]));
        values.SetVectorParam(BuiltinShaderVectorParam(kShaderVec4LightPosX0 + 3),
                              Vector4f(atten[0], atten[1], atten[2], atten[3]));
        keywords.Enable(VertexLightKeyword());
    }
    else
        keywords.Disable(VertexLightKeyword());

    if (block.mainLight != nullptr)
    {
        const Light& light = *block.mainLight->light;
        // A w of 0 marks the vector as a direction towards the light and not a position.
        values.SetVectorParam(kShaderVecWorldSpaceLightPos0, Vector4f(light.GetDirectionTowardsLight(), 0.0f));
        light.ComputeLightMatrix(light.GetWorldToLocalMatrix(), values.GetWritableMatrixParam(kShaderMatLightMatrix0));
        light.ApplyKeyword();
        SetLightColorAndCookie(light, 1.0f);
    }
    else
        values.SetVectorParam(kShaderVecLightColor0Forward, Vector4f(0, 0, 0, 0));
}
