/*
 * Works out the numbers behind shadow rendering and publishes the results to shader keywords and
 * device parameters. Most functions are pure arithmetic on their arguments; the overloads taking a
 * Camera fetch the quality level and camera values, then forward to those. For a map,
 * ChooseShadowMapSize picks size and format first and FitShadowMapToMemoryBudget then shrinks that
 * result. BuildShadowCasterPlanes turns a camera frustum into the volume that can hold casters,
 * leaning on CasterPlaneBuilder for the silhouette edges. The one piece of state kept here is the
 * quality source pointer, asked afresh on each use, so a changed level takes effect at the next
 * call.
 */
#include "Runtime/Camera/Shadows.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/Math/MathUtility.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Shaders/ShaderKeywords.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
ShadowQualitySource gShadowQualitySource = nullptr;

// No back end asks for these yet; they stay at their documented defaults.
constexpr bool kPointFilterShadowMaps = false;
constexpr bool kSpotShadowsUseDepthTexture = false;

// These values index kShadowKeywordNames, so both lists must keep the same order and a new keyword
// goes before kShadowKeywordCount in each.
enum ShadowKeyword
{
    kShadowsOff,
    kShadowsDepth,
    kShadowsScreen,
    kShadowsCube,
    kShadowsSoft,
    kShadowsSplitSpheres,
    kShadowsNative,
    kShadowKeywordCount,
};

const char* const kShadowKeywordNames[kShadowKeywordCount] = {
    "SHADOWS_OFF",  "SHADOWS_DEPTH",         "SHADOWS_SCREEN", "SHADOWS_CUBE",
    "SHADOWS_SOFT", "SHADOWS_SPLIT_SPHERES", "SHADOWS_NATIVE",
};

// Looked up on each use: tests (and a graphics reset) may clear the keyword
// table, and the names register again in the same order.
void SetShadowKeyword(ShadowKeyword keyword, bool on)
{
    int indices[kShadowKeywordCount];
    // The whole table is looked up, not just the wanted name, so that names register in one fixed
    // order whichever keyword is set first.
    for (int i = 0; i < kShadowKeywordCount; ++i)
        indices[i] = GetShaderKeywordIndex(kShadowKeywordNames[i]);
    ShaderKeywordSet& set = GetGlobalShaderKeywordSet();
    if (on)
        set.Enable(indices[keyword]);
    else
        set.Disable(indices[keyword]);
}

Vector3f ViewDirection(const Camera& camera)
{
    const Matrix4x4f& view = camera.GetWorldToCameraMatrix();
    // Camera space looks down -Z; row 2 of the view matrix is +Z in world space.
    return NormalizeSafe(Vector3f(-view.Get(2, 0), -view.Get(2, 1), -view.Get(2, 2)));
}

// The outward axis of each clip cube face, in camera plane order: left, right, bottom, top, near,
// far. Adding the axes of three adjoining faces gives the corner they share, for example left +
// bottom + near = (-1, -1, -1), which is how AddEdgePlane finds its corners.
Vector3f AxisNormal(int plane)
{
    switch (plane)
    {
    case 0:
        return Vector3f(-1, 0, 0);
    case 1:
        return Vector3f(1, 0, 0);
    case 2:
        return Vector3f(0, -1, 0);
    case 3:
        return Vector3f(0, 1, 0);
    case 4:
        return Vector3f(0, 0, -1);
    default:
        return Vector3f(0, 0, 1);
    }
}

// Collects the planes of one caster volume. It borrows the caller's arrays and matrix, so it must
// not outlive the BuildShadowCasterPlanes call that fills it in.
struct CasterPlaneBuilder
{
    const Plane* cameraPlanes;
    const Matrix4x4f* clipToWorld;
    Vector3f cameraPosition;
    bool directional;
    // The light's direction when directional is set, otherwise its world position.
    Vector3f lightVector;
    float nearFraction;
    float farFraction;
    Plane* out;
    int count = 0;

    bool Full() const { return count >= kMaxShadowCasterPlanes; }

    // Planes past the limit are dropped silently. Each plane only cuts the volume down, so a
    // missing one lets extra casters in but never loses one that matters.
    void Add(const Plane& plane)
    {
        if (!Full())
            out[count++] = plane;
    }

    // Takes a clip cube corner to world space, then slides it along the ray from the camera. A
    // fraction of 1 leaves the corner in place; a farFraction of 0.5 puts a far corner halfway
    // back to the camera, which narrows the volume to a slice of the frustum.
    Vector3f EdgeEnd(const Vector3f& clip) const
    {
        const Matrix4x4f& m = *clipToWorld;
        const float w = m.Get(3, 0) * clip.x + m.Get(3, 1) * clip.y + m.Get(3, 2) * clip.z + m.Get(3, 3);
        Vector3f world = Vector3f::zero;
        // A w this close to zero cannot be divided by, so the corner falls back to the world
        // origin.
        if (std::fabs(w) > 1e-7f)
            world = m.MultiplyPoint3(clip) / w;
        const float fraction = clip.z < 0.0f ? nearFraction : farFraction;
        return cameraPosition + (world - cameraPosition) * fraction;
    }

    // Adds the plane through the edge shared by frustum planes a and b and through the light. Axis
    // c runs along that edge: subtracting and adding it gives the two end corners. For a = left, b
    // = bottom, c = far, the ends are (-1, -1, -1) and (-1, -1, 1).
    void AddEdgePlane(int a, int b, int c)
    {
        if (Full())
            return;
        const Vector3f sum = AxisNormal(a) + AxisNormal(b);
        const Vector3f first = EdgeEnd(sum - AxisNormal(c));
        const Vector3f second = EdgeEnd(sum + AxisNormal(c));
        const Vector3f edge = NormalizeSafe(second - first);
        Vector3f normal;
        if (directional)
        {
            // A plane containing both the edge and the light direction has their cross product as
            // normal. When the two are nearly parallel the product vanishes and no plane is
            // defined, so the edge is skipped.
            normal = Cross(edge, lightVector);
            if (Magnitude(normal) < 0.001f)
                return;
        }
        else
        {
            // Here the plane must pass through the light itself, so the second vector runs from
            // the edge to the light. It is not unit length, hence the smaller threshold.
            normal = Cross(edge, lightVector - first);
            if (Magnitude(normal) < 1e-7f)
                return;
        }
        normal = Normalize(normal);
        Plane plane(normal, -Dot(normal, first));
        // The cross product's sign depends on the edge's direction. Both camera normals point
        // inward, so agreeing with their sum keeps the frustum on the positive side.
        if (Dot(normal, cameraPlanes[a].normal + cameraPlanes[b].normal) < 0.0f)
            plane = Plane(-plane.normal, -plane.distance);
        Add(plane);
    }
};
} // namespace

void SetShadowQualitySource(ShadowQualitySource source)
{
    gShadowQualitySource = source;
}

ShadowQuality GetShadowQuality()
{
    return gShadowQualitySource != nullptr ? gShadowQualitySource() : ShadowQuality();
}

float ShadowSphereOffsetFraction(float fieldOfView)
{
    return 0.4f * Clamp(1.0f - fieldOfView / 180.0f, 0.0f, 1.0f);
}

bool CalculateShadowSphere(const ShadowQuality& quality, float farClip, float fieldOfView, const Vector3f& position,
                           const Vector3f& viewDirection, Vector3f& centre, float& radius)
{
    // The outputs stay untouched here, and ComputeShadowFadeParams relies on that to keep its own
    // defaults.
    if (quality.shadowProjection != 1)
        return false;
    // The sphere's front always ends exactly at distance, since offset and radius add up to it.
    // With a field of view of 60 and a distance of 15, k is 0.2667, so the centre lies 4 units
    // ahead and the radius is 11.
    const float distance = std::min(farClip, quality.shadowDistance);
    const float k = ShadowSphereOffsetFraction(fieldOfView);
    centre = position + viewDirection * (k * distance);
    radius = (1.0f - k) * distance;
    return true;
}

bool CalculateShadowSphere(const Camera& camera, Vector3f& centre, float& radius)
{
    return CalculateShadowSphere(GetShadowQuality(), camera.GetFar(), camera.GetFov(), camera.GetPosition(),
                                 ViewDirection(camera), centre, radius);
}

int SupportedCascadeCount(int count)
{
    return count >= 4 ? 4 : count >= 2 ? 2 : 1;
}

void CalculateSplitDistances(int count, float distances[5], float fractions[5], float nearClip, float farClip)
{
    // Entries beyond the supported count are not written, so callers that read all five must
    // initialise the arrays.
    count = SupportedCascadeCount(count);
    distances[0] = nearClip;
    distances[count] = farClip;
    fractions[0] = 0.0f;
    fractions[count] = 1.0f;
    if (count == 4)
    {
        // Each cascade is twice as deep as the one before: 1, 2, 4 and 8 fifteenths of the range.
        // From 0 to 15 the splits fall at 1, 3 and 7.
        fractions[1] = 0.0666667f;
        fractions[2] = 0.2f;
        fractions[3] = 0.46666667f;
    }
    else if (count == 2)
    {
        fractions[1] = 0.33333334f;
    }
    for (int i = 1; i < count; ++i)
        distances[i] = nearClip + (farClip - nearClip) * fractions[i];
}

bool ChooseShadowMapSize(const ShadowMapRequest& request, const GraphicsCaps& caps, ShadowMapSize& size)
{
    const bool largeMemory = caps.videoMemoryMB >= 480.0f;
    // A negative shift would be undefined in the right shifts below, so it counts as full
    // resolution.
    const int shift = std::max(request.resolutionShift, 0);
    int width = 128;
    switch (request.lightType)
    {
    case kShadowLightDirectional:
    {
        const int limit = std::min(largeMemory ? 4096 : 2048, caps.maxTextureSize);
        const int longest = int(std::max(request.viewportSize.x, request.viewportSize.y));
        // A 1280 x 720 viewport gives 1280 * 3.8 = 4864, rounded up to 8192. Shift 0 is then cut
        // to the limit, while shift 2 yields 2048.
        const int s = NextPowerOfTwo(int(float(longest) * 3.8f)) >> shift;
        width = s < 32 ? 32 : std::min(limit, s);
        break;
    }
    case kShadowLightSpot:
    case kShadowLightPoint:
    {
        const bool spot = request.lightType == kShadowLightSpot;
        const int limit = spot ? std::min(largeMemory ? 2048 : 1024, caps.maxTextureSize)
                               : std::min(largeMemory ? 1024 : 512, caps.maxCubeMapSize);
        const float factor = spot ? 2.0f : 1.0f;
        // Sized by the light's share of the screen. A light covering half of 1280 x 720 each way
        // has an extent of 640, so before the shift and limit a spot light gets 2048 and a point
        // light 1024.
        const float extent = std::max(request.lightRectSize.x * request.viewportSize.x,
                                      request.lightRectSize.y * request.viewportSize.y);
        const int s = NextPowerOfTwo(int(factor * extent)) >> shift;
        width = s < 16 ? 16 : std::min(limit, s);
        break;
    }
    // An unknown light type keeps the width of 128 and goes on as a 2D map.
    default:
        break;
    }

    size.width = width;
    if (request.lightType == kShadowLightPoint)
    {
        if (!caps.hasRenderToCubemap)
            return false;
        size.colorFormat = kRTFormatARGB32;
        size.cube = true;
        size.height = width;
        return true;
    }
    const bool native =
        caps.hasNativeShadowMap && !(kSpotShadowsUseDepthTexture && request.lightType == kShadowLightSpot);
    size.colorFormat = native ? kRTFormatShadowMapTexture : kRTFormatDepthTexture;
    size.cube = false;
    // Two cascades need only half the height, for example 4096 x 2048 as two square halves. The
    // light type is not checked, so a spot request with a cascadeCount of 2 gets a half-height map
    // as well.
    size.height = request.cascadeCount == 2 ? width / 2 : width;
    return true;
}

void FitShadowMapToMemoryBudget(ShadowMapSize& size, float videoMemoryMB, int64_t allocatedBytes)
{
    // In kilobytes: with 512 MB of video memory and 112 MB allocated, 30% of the free 400 MB is
    // about 122880. The result turns negative when more is allocated than the device reports, and
    // then no size fits.
    const int budgetKB = int(0.3 * double(int64_t(videoMemoryMB * 1024.0f) - allocatedBytes / 1024));
    for (;;)
    {
        const int bytes = GetRenderTextureMemorySize(size.width, size.height, 1, size.colorFormat, kRTDepth16,
                                                     size.cube ? kTexDimCUBE : kTexDim2D, false);
        if (bytes / 1024 < budgetKB)
            return;
        size.width /= 2;
        size.height /= 2;
        // Ends the loop when nothing fits, keeping the last halved size: a square 4096 map stops
        // at 8 x 8. Callers therefore get a small map rather than a failure.
        if (size.width < 10 || size.height <= 9)
            return;
    }
}

int BuildShadowCasterPlanes(const Plane cameraPlanes[6], const Matrix4x4f& clipToWorld, const Vector3f& cameraPosition,
                            int lightType, const Vector3f& lightVector, Plane outPlanes[kMaxShadowCasterPlanes],
                            uint32_t excludeMask, float nearFraction, float farFraction)
{
    CasterPlaneBuilder builder;
    builder.cameraPlanes = cameraPlanes;
    builder.clipToWorld = &clipToWorld;
    builder.cameraPosition = cameraPosition;
    builder.directional = lightType == kShadowLightDirectional;
    builder.lightVector = lightVector;
    builder.nearFraction = nearFraction;
    builder.farFraction = farFraction;
    builder.out = outPlanes;

    bool facing[6];
    bool usable[6];
    auto excluded = [excludeMask](int i) { return (excludeMask & (1u << i)) != 0; };
    for (int i = 0; i < 6; ++i)
    {
        Plane plane = cameraPlanes[i];
        usable[i] = true;
        if (builder.directional)
        {
            // With inward normals, a negative dot product means light leaves the frustum through
            // this plane. Whatever lies beyond it is downstream and cannot shadow the inside, so
            // the plane stays as a bound. Planes the light enters through are dropped, because
            // casters may stand outside them.
            facing[i] = Dot(plane.normal, lightVector) < 0.0f;
            if (!facing[i])
                continue;
        }
        else
        {
            // For a positioned light the test is which side it is on. If it is inside the plane,
            // anything beyond the plane is farther from the light than the frustum and can be
            // culled.
            const float h = plane.GetDistanceToPoint(lightVector);
            if (h <= -0.01f)
            {
                facing[i] = false;
                continue;
            }
            facing[i] = true;
            // Within 0.01 of the plane, the light and an edge of that plane give a badly defined
            // edge plane, so the plane is kept but builds no edges.
            usable[i] = h >= 0.01f;
            // Moves the plane out until it touches the light. At h = -0.005 the distance grows by
            // 0.005 and the light lies exactly on it. Only the local copy changes.
            if (h < 0.0f)
                plane.distance -= h;
        }
        if (!excluded(i))
            builder.Add(plane);
    }

    // Walks around the frustum as left, bottom, right, top and back to left, so neighbours in the
    // list share an edge. Plain index order would pair left with right, which do not meet.
    static const int kSideOrder[5] = {0, 2, 1, 3, 0};
    for (int i = 0; i < 4; ++i)
    {
        const int a = kSideOrder[i];
        const int b = kSideOrder[i + 1];
        // An edge is on the silhouette seen from the light when just one of its two planes was
        // kept. Planes through these edges close the gaps left by the dropped ones.
        if (!excluded(a) && facing[a] != facing[b] && usable[a] && usable[b])
            builder.AddEdgePlane(a, b, 5);
    }
    // The edges around the near and far faces. The next side in the order supplies the axis along
    // each edge, and an excluded near or far plane contributes neither itself nor its edges.
    for (int a = 4; a <= 5; ++a)
    {
        if (excluded(a))
            continue;
        for (int i = 0; i < 4; ++i)
        {
            const int l = kSideOrder[i];
            if (facing[a] != facing[l] && usable[a] && usable[l])
                builder.AddEdgePlane(a, l, kSideOrder[i + 1]);
        }
    }
    return builder.count;
}

ShadowFadeParams ComputeShadowFadeParams(const ShadowQuality& quality, float farClip, float fieldOfView,
                                         const Vector3f& position, const Vector3f& viewDirection, float shadowStrength)
{
    ShadowFadeParams params;
    const float distance = std::min(farClip, quality.shadowDistance);
    Vector3f centre = position;
    float radius = distance;
    params.usesSphere = CalculateShadowSphere(quality, farClip, fieldOfView, position, viewDirection, centre, radius);
    params.fade.x = 1.0f - shadowStrength;
    if (radius > 0.0f)
    {
        params.fade.y = farClip / distance;
        // The fade covers the last fifth of the distance and is stored as scale and offset, so
        // that d * z + w runs from 0 at start to 1 at radius. For a radius and distance of 15,
        // start is 12, z is 1/3 and w is -4.
        const float start = radius - 0.2f * distance;
        params.fade.z = 1.0f / (radius - start);
        params.fade.w = -start * params.fade.z;
    }
    else
    {
        // With no shadow range the scale is 0 and the offset 1, so the same formula gives fully
        // faded at any distance, without dividing by zero.
        params.fade.y = std::numeric_limits<float>::infinity();
        params.fade.z = 0.0f;
        params.fade.w = 1.0f;
    }
    params.centreAndType = Vector4f(centre.x, centre.y, centre.z, params.usesSphere ? 1.0f : 0.0f);
    return params;
}

ShadowFadeParams ComputeShadowFadeParams(const Camera& camera, float shadowStrength)
{
    return ComputeShadowFadeParams(GetShadowQuality(), camera.GetFar(), camera.GetFov(), camera.GetPosition(),
                                   ViewDirection(camera), shadowStrength);
}

void SetNoShadowKeywords()
{
    for (int i = 0; i < kShadowKeywordCount; ++i)
        SetShadowKeyword(ShadowKeyword(i), i == kShadowsOff);
}

void SetShadowKeywords(int lightType, int shadowType, bool screenSpace, bool softAllowed)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    SetShadowKeyword(kShadowsOff, false);
    // Cleared first because the point light branch never sets it; otherwise it would linger from
    // the previous light.
    SetShadowKeyword(kShadowsNative, false);
    SetShadowKeyword(kShadowsSoft, shadowType == 2 && softAllowed);
    SetShadowKeyword(kShadowsSplitSpheres, lightType == kShadowLightDirectional && shadowType != 0 &&
                                               GetShadowQuality().shadowProjection == 1);
    if (screenSpace)
    {
        SetShadowKeyword(kShadowsScreen, true);
        SetShadowKeyword(kShadowsDepth, false);
        SetShadowKeyword(kShadowsCube, false);
        SetShadowKeyword(kShadowsNative, caps.hasNativeShadowMap && !caps.supportsScreenSpaceShadows);
    }
    else if (lightType == kShadowLightPoint)
    {
        SetShadowKeyword(kShadowsCube, true);
        SetShadowKeyword(kShadowsDepth, false);
        SetShadowKeyword(kShadowsScreen, false);
    }
    else
    {
        SetShadowKeyword(kShadowsDepth, true);
        SetShadowKeyword(kShadowsCube, false);
        SetShadowKeyword(kShadowsScreen, false);
        SetShadowKeyword(kShadowsNative,
                         caps.hasNativeShadowMap && (lightType != kShadowLightSpot || !kSpotShadowsUseDepthTexture));
    }
}

bool DeviceSupportsShadows()
{
    // All of these are required together, so a device without cube render targets reports no
    // shadow support even for lights that use 2D maps.
    const GraphicsCaps& caps = GetGraphicsCaps();
    return caps.shaderCapsLevel >= 20 && caps.hasRenderToTexture && caps.supportsRTFormat[kRTFormatDepthTexture] &&
           caps.hasRenderToCubemap && caps.npotRTSupport != 0;
}

bool SoftShadowsEnabled()
{
    const ShadowQuality quality = GetShadowQuality();
    return !GetGraphicsCaps().disableSoftShadows && quality.shadows >= 2 && quality.shadowDistance > 0.0f;
}

void SetShadowMatrices(const Matrix4x4f matrices[4], const float splitDistances[5], const Vector4f splitSpheres[4])
{
    BuiltinShaderParamValues& params = GetGfxDevice().GetBuiltinParamValues();
    for (int i = 1; i < 4; ++i)
        params.SetMatrixParam(BuiltinShaderMatrixParam(kShaderMatWorldToShadow + i), matrices[i]);
    // Near and far are the same list shifted by one, so cascade i spans splitDistances[i] to
    // splitDistances[i + 1]. All five distances and four spheres are read whatever the cascade
    // count.
    params.SetVectorParam(kShaderVecLightSplitsNear,
                          Vector4f(splitDistances[0], splitDistances[1], splitDistances[2], splitDistances[3]));
    params.SetVectorParam(kShaderVecLightSplitsFar,
                          Vector4f(splitDistances[1], splitDistances[2], splitDistances[3], splitDistances[4]));
    for (int i = 0; i < 4; ++i)
        params.SetVectorParam(BuiltinShaderVectorParam(kShaderVecShadowSplitSpheres0 + i), splitSpheres[i]);
    params.SetVectorParam(kShaderVecShadowSplitSqRadii,
                          Vector4f(splitSpheres[0].w, splitSpheres[1].w, splitSpheres[2].w, splitSpheres[3].w));
}

void CalculateShadowOffsets(int mapWidth, int mapHeight, Vector4f offsets[4])
{
    // Half a texel in texture coordinates, about 0.00049 for a 1024 map. The max guards against
    // dividing by zero for an empty size.
    const float u = 0.5f / float(std::max(mapWidth, 1));
    const float v = 0.5f / float(std::max(mapHeight, 1));
    offsets[0] = Vector4f(-u, -v, 0, 0);
    offsets[1] = Vector4f(u, -v, 0, 0);
    offsets[2] = Vector4f(-u, v, 0, 0);
    offsets[3] = Vector4f(u, v, 0, 0);
}

// The header's extern declaration gives this const array external linkage, so that include has to
// stay. Components lie between -1 and 1.
const Vector2f kShadowBlurOffsets[8] = {
    {-0.957152f, -0.387798f},  {-0.799006f, 0.953368f}, {0.940856f, 0.726248f}, {0.59923f, -0.8810998f},
    {-0.288248f, -0.8555254f}, {0.038728f, 0.890072f},  {0.9541f, -0.130284f},  {-0.455428f, 0.317178f},
};

float CalculateShadowBlurRadius(float softness, bool rotatedBlur, int screenWidth, int screenHeight)
{
    const float base = rotatedBlur ? softness * 0.8f : softness;
    // Screen area relative to 640 x 480, limited to 1 to 2. At 800 x 600 it is 1.5625, so a
    // softness of 4 gives 6.25 texels, or 5 with rotated blur; 1280 x 960 would be 4 and is held
    // at 2.
    const float area = (float(screenWidth) / 640.0f) * (float(screenHeight) / 480.0f);
    return base * Clamp(area, 1.0f, 2.0f);
}
