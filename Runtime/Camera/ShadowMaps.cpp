/*
 * Builds the shadow map of one light and hands receivers the data to sample it. A camera's cull
 * results first become a ShadowCullContext, which the later steps read and partly fill in, so
 * SetupShadowCullContext has to run before anything that takes the context. RenderShadowMap then
 * picks a map size, culls casters, gathers their drawable parts and draws them into cascades, cube
 * faces or a single spot view, writing matrices and splits to ShadowReceiverData.
 * SetupShadowReceiving passes that data, the fade values and the sampling offsets to the device.
 * Light settings travel as a ShadowLight snapshot, so these steps do not query the Light again.
 */
#include "Runtime/Camera/ShadowMaps.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Geometry/Intersection.h"
#include "Runtime/Core/Math/MathUtility.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/GfxDevice/BatchRenderer.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/FullScreenClear.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/RenderingUtility.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TemporaryRenderTextures.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Runtime/RuntimeShader.h"
#include "Runtime/Shaders/Runtime/SubShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderGlobals.h"

#include <algorithm>
#include <cmath>

using Orvex::Material;

namespace
{
// Null until a source is set; RenderShadowMap then counts zero bytes as already allocated when it
// fits the map to the memory budget.
ShadowAllocatedBytesSource gShadowAllocatedBytesSource = nullptr;

// Filter modes of textures.
enum
{
    kFilterPoint = 0,
    kFilterBilinear = 1,
};

// Maps clip coordinates from -1..1 to 0..1 on each axis: -1 becomes 0, 0 becomes 0.5 and 1 becomes
// 1. The offset sits in the last column, so it is scaled by w and the result stays correct after a
// perspective divide.
Matrix4x4f ShadowBiasMatrix()
{
    Matrix4x4f b;
    b.SetIdentity();
    for (int i = 0; i < 3; ++i)
    {
        b.Get(i, i) = 0.5f;
        b.Get(i, 3) = 0.5f;
    }
    return b;
}

// Lights look along their local +Z while the projections here expect a view that looks along -Z,
// so this goes between world-to-light and projection. Leaving it out would put the lit side behind
// the viewer.
Matrix4x4f FlipZ()
{
    Matrix4x4f m;
    m.SetScale(Vector3f(1, 1, -1));
    return m;
}

// Sets a shader property in the global sheet by name, and does nothing when no global sheet
// exists.
void SetGlobalVector(const char* name, const Vector4f& value)
{
    if (Tintforge::GlobalPropertySheet != nullptr)
        Tintforge::GlobalPropertySheet->SetVectorXYZW(FastPropertyName(name).index, value.x, value.y, value.z, value.w);
}

// Projects a point and divides by w itself, as MultiplyPoint3 is used here for the undivided xyz.
// A w within 1e-7 of zero has no finite image and gives the zero vector, which callers can't tell
// from a real result at the origin.
Vector3f TransformClipPoint(const Matrix4x4f& m, const Vector3f& clip)
{
    const float w = m.Get(3, 0) * clip.x + m.Get(3, 1) * clip.y + m.Get(3, 2) * clip.z + m.Get(3, 3);
    if (std::fabs(w) <= 1e-7f)
        return Vector3f::zero;
    return m.MultiplyPoint3(clip) / w;
}

// One part of one caster, queued for drawing. The key holds the material state key in its upper 32
// bits, the transform type in bits 14 and 15 and the depth in the low 14 bits, so sorting groups
// by state first and goes front to back inside a group.
struct CasterDrawEntry
{
    uint64_t key;
    int caster;
    int part;
};

// Quantises clip depth to 14 bits so that it fits below the transform type in the sort key. A
// depth of 0.5 gives 8191 and 1.0 gives 16383. A point that can't be projected gets 0 and sorts
// first.
uint32_t ClipDepthBits(const Matrix4x4f& worldToClip, const Vector3f& point)
{
    Vector3f clip;
    float depth = 0.0f;
    if (worldToClip.PerspectiveMultiplyPoint3(point, clip))
        depth = clip.z;
    // Written as a negated comparison so that NaN also ends up as 0; converting NaN or a negative
    // float to unsigned would be undefined.
    if (!(depth >= 0.0f))
        depth = 0.0f;
    if (depth > 1.0f)
        return 0x3FFF;
    return uint32_t(depth * 16383.0f) & 0x3FFF;
}

// Draws the casters whose cascadeMask has bit index set, using the target, viewport, projection
// and view already set on the device. Entries are sorted by state so that each run of equal state
// needs one pass setup. View and world matrices are put back at the end; the projection is left as
// the caller set it.
void RenderShadowCasters(int index, const std::vector<ShadowCaster>& casters,
                         const std::vector<ShadowCasterPart>& parts)
{
    GfxDevice& device = GetGfxDevice();
    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    device.SetInstanceScale(1.0f);
    // Taken before any drawing, so depth sorting uses the view of this cascade or face.
    const Matrix4x4f worldToClip = device.GetProjectionMatrix() * device.GetViewMatrix();

    std::vector<CasterDrawEntry> entries;
    for (size_t c = 0; c < casters.size(); ++c)
    {
        const ShadowCaster& caster = casters[c];
        if ((caster.cascadeMask & (1u << index)) == 0)
            continue;
        BaseRenderer& renderer = *caster.renderer;
        renderer.GetWorldAABB();
        // Depth comes from the centre of the bounds, so all parts of one renderer share it and
        // only material state can pull them apart.
        const uint32_t depth = ClipDepthBits(worldToClip, renderer.GetWorldAABB().m_Center);
        for (int p = caster.firstPart; p < caster.endPart; ++p)
        {
            const uint32_t low = depth | (uint32_t(renderer.GetTransformType()) & 3u) << 14;
            // With state key 5, transform type 1 and depth 100, low is 16384 + 100 = 16484 and the
            // key is 5 shifted up by 32 bits plus 16484. The cast to uint32_t keeps a negative
            // state key from spreading its sign into the widened value.
            const uint64_t key = uint64_t(uint32_t(parts[size_t(p)].material->GetStateKey())) << 32 | low;
            entries.push_back(CasterDrawEntry{key, int(c), p});
        }
    }
    std::sort(entries.begin(), entries.end(),
              [](const CasterDrawEntry& a, const CasterDrawEntry& b) { return a.key < b.key; });

    BatchRenderer batch;
    BatchPass pass;
    // All ones can't match a masked key, whose low 14 bits are zero, so the first entry always
    // sets up its pass.
    uint64_t previousKey = ~uint64_t(0);
    uintptr_t token = 0;
    for (const CasterDrawEntry& entry : entries)
    {
        const ShadowCasterPart& part = parts[size_t(entry.part)];
        BaseRenderer& renderer = *casters[size_t(entry.caster)].renderer;
        // Drops the depth bits: entries that differ just in depth stay in the same run and can be
        // batched together.
        const uint64_t key = entry.key & ~uint64_t(0x3FFF);
        if (key != previousKey)
        {
            // Renderers still queued belong to the previous pass and must be drawn before the next
            // line of setup changes the device state.
            batch.Flush();
            previousKey = key;
            const VertexChannelBindings* channels =
                part.material->SetShadowCasterPassWithShader(part.shader, part.subShaderIndex);
            // The token is a running number cast to a pointer, used as an identity and not
            // dereferenced here. It gives each run a pass that differs from the one before, even
            // if both have the same channels.
            pass = BatchPass{reinterpret_cast<const void*>(++token), channels, true};
        }
        // Without channels the pass couldn't be set. The pass variable keeps its value until the
        // key changes, so the whole run is skipped.
        if (pass.channels == nullptr)
            continue;
        batch.Add(&renderer, part.subsetIndex, pass, renderer.GetWorldMatrix(), renderer.GetTransformType());
        ++device.GetRunningStats().shadowCasters;
    }
    // The last run has no following key change to flush it, and it must be drawn before the
    // matrices are restored.
    batch.Flush();
    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
}

// Applies the per-renderer rules: casting enabled, lightmap state, layer and layer distance. The
// geometric tests against the light are left to CullShadowCasters.
bool IsShadowCaster(const ShadowCullContext& context, uint32_t layerMask, bool excludeLightmapped,
                    const SceneNode& node, const AABB& bounds)
{
    const BaseRenderer* renderer = node.renderer;
    if (renderer == nullptr || !renderer->GetCastShadows())
        return false;
    // An index of 255 is treated as having no lightmap; other values are dropped when the caller
    // excludes lightmapped renderers.
    if (excludeLightmapped && renderer->GetLightmapIndex() != 255)
        return false;
    // Masking to 0..31 keeps both the shift below and the index into the 32 layer distances in
    // range.
    const int layer = node.layer & 31;
    if ((layerMask & (1u << layer)) == 0)
        return false;
    // Zero means the layer has no distance limit of its own.
    const float distance = context.layerCullDistances[layer];
    if (distance == 0.0f)
        return true;
    // This branch measures to the centre of the bounds and ignores their size, unlike the plane
    // test below, which keeps a box that still reaches across the limit.
    if (context.sphericalLayerCulling)
        return SqrMagnitude(bounds.m_Center - context.cameraPosition) <= distance * distance;
    // Reuses the far plane's normal, which points back at the camera, and moves the plane to the
    // layer distance. For a camera at the origin looking along +Z with a limit of 50, a point at z
    // 60 gives -60 + 50 = -10 and is outside.
    const Plane plane(context.frustumPlanes[kPlaneFrustumFar].normal, context.farPlaneOffset + distance);
    return IntersectAABBPlanes(bounds, &plane, 1);
}

// View, projection and slice depths of one cascade. It stays inactive if the shadow distance
// leaves no usable range, and the matrices must not be read then.
struct CascadeFit
{
    bool active = false;
    Matrix4x4f projection;
    Matrix4x4f view;
    Matrix4x4f worldToShadow;
    float splitNear = 0.0f;
    float splitFar = 0.0f;
};

AABB BoundsToAABB(const ShadowBounds& bounds)
{
    AABB box;
    box.SetMinMax(bounds.min, bounds.max);
    return box;
}

// Fits an orthographic light view around one slice of the camera frustum. Width and height come
// from the slice, depth from the casters and receivers. With shadowProjection 1 the slice is
// wrapped in a sphere, which is also stored in context.splitSpheres for AssignCastersToCascades
// and the receivers.
CascadeFit FitDirectionalCascade(ShadowCullContext& context, const ShadowLight& light, const ShadowQuality& quality,
                                 int cascade, const ShadowBounds& casterBounds, const ShadowBounds& receiverBounds,
                                 int cascadeWidth, int cascadeHeight)
{
    CascadeFit fit;
    const Camera& camera = *context.camera;
    const float nearClip = context.nearClip;
    const float farClip = context.farClip;
    const bool stable = quality.shadowProjection == 1;

    Matrix4x4f projection;
    projection.SetPerspective(camera.GetFov(), camera.GetAspect(), nearClip, farClip);
    Matrix4x4f inverseProjection;
    Matrix4x4f::InvertGeneral(projection, inverseProjection);
    // In units of the far distance, k is the centre of a sphere on the view axis with radius 1 -
    // k. The formula below finds the depth f at which the ray through a frustum corner leaves that
    // sphere. With k = 0 and n = 4 it gives sqrt(4) / 4 = 0.5, so slices stop at half depth, where
    // the corners are still covered.
    const float k = ShadowSphereOffsetFraction(camera.GetFov());
    float f = 1.0f;
    if (stable)
    {
        const Vector3f corner = TransformClipPoint(inverseProjection, Vector3f(1, 1, 1));
        const float n = SqrMagnitude(corner) / (farClip * farClip);
        // Guards the division by n, while the max inside keeps rounding from putting a negative
        // number under the root.
        if (n > 0.0f)
            f = (k + std::sqrt(std::max(k * k + (1.0f - k) * n * (1.0f - k) - k * n * k, 0.0f))) / n;
    }
    // The end of the shadow range as a fraction of the way from near to far plane: near 1, far
    // 101, distance 51 and f 1 give 0.5. The negated test below also rejects NaN.
    const float p = (context.shadowDistance * f - nearClip) / (farClip - nearClip);
    if (!(p > 1e-5f))
        return fit;

    Vector3f corners[8];
    // The sphere fit works in view space, where the slice has the same shape however the camera
    // turns, so the radius stays constant. The other mode needs world-space corners.
    GetFrustumCorners(stable ? inverseProjection : context.clipToWorld, corners);
    const float from = p * context.splitFractions[cascade];
    const float to = p * context.splitFractions[cascade + 1];
    Vector3f sub[8];
    for (int i = 0; i < 4; ++i)
    {
        // Corners 0 to 3 lie on the near plane and 4 to 7 on the far plane. Depth grows linearly
        // along each edge, so one fraction cuts all four edges at the same depth.
        sub[i] = Lerp(corners[i], corners[i + 4], from);
        sub[i + 4] = Lerp(corners[i], corners[i + 4], to);
    }
    fit.splitNear = nearClip + (farClip - nearClip) * from;
    fit.splitFar = nearClip + (farClip - nearClip) * to;

    const Vector3f right = RotateVectorByQuat(light.rotation, Vector3f(1, 0, 0));
    const Vector3f up = RotateVectorByQuat(light.rotation, Vector3f(0, 1, 0));
    const Vector3f forward = RotateVectorByQuat(light.rotation, Vector3f(0, 0, 1));
    const AABB casterBox = BoundsToAABB(casterBounds);
    // A reference point up the light, further from the box centre than any of its corners. Later
    // distances along right, up and forward are measured from it.
    const Vector3f provisional = casterBox.m_Center - forward * (1.2f * Magnitude(casterBox.m_Extent));

    // Depth range over the part of the casters that can land on receivers.
    ShadowBounds overlap;
    overlap.min = Max(casterBounds.min, receiverBounds.min);
    overlap.max = Min(casterBounds.max, receiverBounds.max);
    // Boxes that don't meet would give an inverted range, so the whole caster box is used instead.
    if (overlap.min.x > overlap.max.x || overlap.min.y > overlap.max.y || overlap.min.z > overlap.max.z)
        overlap = casterBounds;
    float depthMin = INFINITY;
    float depthMax = -INFINITY;
    for (int i = 0; i < 8; ++i)
    {
        // The three low bits of i choose min or max per axis, which visits all eight corners: i =
        // 5 takes max x, min y and max z.
        const Vector3f corner((i & 1) ? overlap.max.x : overlap.min.x, (i & 2) ? overlap.max.y : overlap.min.y,
                              (i & 4) ? overlap.max.z : overlap.min.z);
        const float d = Dot(corner - provisional, forward);
        depthMin = std::min(depthMin, d);
        depthMax = std::max(depthMax, d);
    }
    const float depthMid = (depthMin + depthMax) * 0.5f;
    // The lower limit keeps near and far planes apart when the overlap is flat along the light
    // direction.
    const float halfRange = std::max((depthMax - depthMin) * 0.5f, 1e-4f);

    float xMin, xMax, yMin, yMax;
    if (stable)
    {
        Vector3f lo = sub[0];
        Vector3f hi = sub[0];
        for (const Vector3f& c : sub)
        {
            lo = Min(lo, c);
            hi = Max(hi, c);
        }
        // The middle of the corners' box serves as sphere centre, and the farthest corner sets the
        // radius. This is not the smallest possible sphere, but it depends on the slice shape
        // alone.
        Vector3f centre = (lo + hi) * 0.5f;
        float radius = 0.0f;
        for (const Vector3f& c : sub)
            radius = std::max(radius, Magnitude(c - centre));
        // Needs the centre in view space, where its z is the negated depth, so it must run before
        // the centre is moved to world space. The sphere reaches past the slice, hence the cap at
        // the shadow distance.
        fit.splitFar = std::min(context.shadowDistance, std::fabs(centre.z) + radius);
        centre = camera.GetCameraToWorldMatrix().MultiplyPoint3(centre);
        // The w component holds the squared radius, so range checks can compare squared distances.
        context.splitSpheres[cascade] = Vector4f(centre.x, centre.y, centre.z, radius * radius);
        const Vector3f relative = centre - provisional;
        // A side length of twice the radius keeps the texel size the same from frame to frame,
        // which the snapping below relies on.
        xMin = Dot(relative, right) - radius;
        xMax = Dot(relative, right) + radius;
        yMin = Dot(relative, up) - radius;
        yMax = Dot(relative, up) + radius;
    }
    else
    {
        xMin = yMin = INFINITY;
        xMax = yMax = -INFINITY;
        for (const Vector3f& c : sub)
        {
            const Vector3f relative = c - provisional;
            xMin = std::min(xMin, Dot(relative, right));
            xMax = std::max(xMax, Dot(relative, right));
            yMin = std::min(yMin, Dot(relative, up));
            yMax = std::max(yMax, Dot(relative, up));
        }
    }
    const float width = xMax - xMin;
    const float height = yMax - yMin;
    Vector3f centre = provisional + forward * depthMid + up * ((yMin + yMax) * 0.5f) + right * ((xMin + xMax) * 0.5f);
    // Snapping to whole texels keeps the map from shimmering as the camera moves.
    const double texelX = double(width) / double(std::max(cascadeWidth, 1));
    const double texelY = double(height) / double(std::max(cascadeHeight, 1));
    if (texelX > 0.0)
        centre = centre - right * float(std::fmod(double(Dot(right, centre)), texelX));
    if (texelY > 0.0)
        centre = centre - up * float(std::fmod(double(Dot(up, centre)), texelY));
    // With halfRange 10 the light sits 11 units before the centre, so the fitted range spans
    // depths 1 to 21, inside clip planes at 1 and 22.
    const Vector3f lightPosition = centre - forward * (halfRange * 1.1f);

    fit.projection.SetOrtho(-width * 0.5f, width * 0.5f, -height * 0.5f, height * 0.5f, halfRange * 0.1f,
                            halfRange * 2.2f);
    Matrix4x4f lightToWorld;
    lightToWorld.SetTR(lightPosition, light.rotation);
    Matrix4x4f worldToLight;
    Matrix4x4f::Invert3x3(lightToWorld, worldToLight);
    fit.view = FlipZ() * worldToLight;
    // Products apply from right to left: world to light view, then clip, then the 0..1 range that
    // the shadow lookup uses.
    fit.worldToShadow = ShadowBiasMatrix() * fit.projection * fit.view;
    fit.active = true;
    return fit;
}

// Clears the mask bit of each cascade a caster can't affect, so RenderShadowCasters skips it
// there. Needs the fits and split spheres to be complete. Tests are conservative: a caster is
// dropped when its bounds are clearly outside.
void AssignCastersToCascades(std::vector<ShadowCaster>& casters, const CascadeFit fits[4], int cascadeCount,
                             const ShadowLight& light, const ShadowCullContext& context, const ShadowQuality& quality)
{
    // With one cascade and no sphere there is nothing to test, and the mask of 1 set during
    // collection already selects cascade 0.
    if (quality.shadowProjection == 0 && cascadeCount == 1)
        return;
    // One bit per cascade, so four cascades give 15.
    const uint32_t all = (1u << cascadeCount) - 1u;
    for (ShadowCaster& caster : casters)
        caster.cascadeMask = all;
    const Vector3f right = RotateVectorByQuat(light.rotation, Vector3f(1, 0, 0));
    const Vector3f up = RotateVectorByQuat(light.rotation, Vector3f(0, 1, 0));
    const Vector3f forward = RotateVectorByQuat(light.rotation, Vector3f(0, 0, 1));
    for (int cascade = 0; cascade < cascadeCount; ++cascade)
    {
        // The bits for an inactive cascade stay set, which has no effect because RenderShadowMap
        // doesn't draw it.
        if (!fits[cascade].active)
            continue;
        Plane planes[kMaxShadowCasterPlanes];
        int planeCount = 0;
        if (cascadeCount > 1)
        {
            Plane cameraPlanes[6];
            std::copy(context.frustumPlanes, context.frustumPlanes + 6, cameraPlanes);
            // Moves the near and far planes to the slice. The near plane stores minus its depth,
            // so a slice starting at 10 with a near clip of 1 lowers it by 9; the far plane goes
            // from the shadow distance to splitFar.
            cameraPlanes[kPlaneFrustumNear].distance -= fits[cascade].splitNear - context.nearClip;
            cameraPlanes[kPlaneFrustumFar].distance += fits[cascade].splitFar - context.shadowDistance;
            // The four side planes were already used when casters were culled for the whole range,
            // as were the outer near plane for the first cascade and the outer far plane for the
            // last. Only the cuts between cascades add anything new.
            uint32_t exclude = 0xF;
            if (cascade == 0)
                exclude |= 1u << kPlaneFrustumNear;
            if (cascade == cascadeCount - 1)
                exclude |= 1u << kPlaneFrustumFar;
            planeCount = BuildShadowCasterPlanes(
                cameraPlanes, context.clipToWorld, context.cameraPosition, kShadowLightDirectional, forward, planes,
                exclude, fits[cascade].splitNear / context.nearClip, fits[cascade].splitFar / context.farClip);
        }
        // A w of minus infinity marks a sphere that no fit has written, which turns the sphere
        // test off.
        const Vector4f& sphere = context.splitSpheres[cascade];
        const bool hasSphere = quality.shadowProjection == 1 && sphere.w >= 0.0f;
        for (ShadowCaster& caster : casters)
        {
            bool keep = true;
            if (hasSphere)
            {
                const Vector3f centre(sphere.x, sphere.y, sphere.z);
                const Vector3f offset = caster.bounds.m_Center - centre;
                const float dx = Dot(offset, right);
                const float dy = Dot(offset, up);
                // Compares distances across the light direction and ignores depth, since a caster
                // far up the light can still throw its shadow into the sphere. With a sphere
                // radius of 5 and an extent length of 2, centres up to 7 units off the axis are
                // kept.
                keep = std::sqrt(dx * dx + dy * dy) <= Magnitude(caster.bounds.m_Extent) + std::sqrt(sphere.w);
            }
            if (keep && planeCount > 0)
                keep = IntersectAABBPlanes(caster.bounds, planes, planeCount);
            if (!keep)
                caster.cascadeMask &= ~(1u << cascade);
        }
    }
}
} // namespace

Vector3f ShadowLight::Forward() const
{
    return RotateVectorByQuat(rotation, Vector3f(0, 0, 1));
}

// Built from position and rotation alone, so scale on the light's transform does not affect shadow
// views.
Matrix4x4f ShadowLight::WorldToLocal() const
{
    Matrix4x4f m;
    m.SetTRInverse(position, rotation);
    return m;
}

// Copies the light's settings into plain values. The rotation is taken from the world matrix and
// normalised, so the axes derived from it keep unit length, which the projections onto right, up
// and forward depend on.
ShadowLight MakeShadowLight(const Light& light, const Vector2f& screenRectSize)
{
    ShadowLight out;
    out.type = light.GetType();
    out.position = light.GetWorldPosition();
    out.rotation = NormalizeSafe(MatrixToQuaternion(Matrix3x3f(light.GetLocalToWorldMatrix())));
    out.range = light.GetRange();
    out.spotAngle = light.GetSpotAngle();
    out.shadowBias = light.GetShadowBias();
    out.shadowType = light.GetShadows();
    out.shadowStrength = light.GetShadowStrength();
    out.shadowSoftness = light.GetShadowSoftness();
    out.shadowSoftnessFade = light.GetShadowSoftnessFade();
    out.effectiveResolution = light.GetEffectiveShadowResolution();
    out.cullingMask = light.GetCullingMask();
    out.screenRectSize = screenRectSize;
    return out;
}

// Infinity in min or max is the starting state that Encapsulate replaces with the first finite
// box; one untouched axis is enough to count as empty.
bool ShadowBounds::IsEmpty() const
{
    return min.x == INFINITY || min.y == INFINITY || min.z == INFINITY || max.x == -INFINITY || max.y == -INFINITY ||
           max.z == -INFINITY;
}

void ShadowBounds::Encapsulate(const AABB& box)
{
    min = Min(min, box.GetMin());
    max = Max(max, box.GetMax());
}

// Stores the callback for later RenderShadowMap calls; null switches back to a count of zero.
void SetShadowAllocatedBytesSource(ShadowAllocatedBytesSource source)
{
    gShadowAllocatedBytesSource = source;
}

// Derives everything the shadow steps need from the camera. The context keeps plain pointers to
// the camera and the cull results, so both must outlive it.
void SetupShadowCullContext(Camera& camera, const CullResults& results, ShadowCullContext& context)
{
    const ShadowQuality quality = GetShadowQuality();
    context.camera = &camera;
    context.cullResults = &results;
    context.cameraPosition = camera.GetPosition();
    context.cameraWorldToClip = camera.GetWorldToClipMatrix();
    context.shadowWorldToClip = context.cameraWorldToClip;
    Matrix4x4f::InvertGeneral(context.shadowWorldToClip, context.clipToWorld);

    // An oblique or otherwise unusual projection is replaced by the plain one.
    Vector3f corners[8];
    GetFrustumCorners(context.clipToWorld, corners);
    const float nearClip = camera.GetNear();
    const float farClip = camera.GetFar();
    bool plain = true;
    for (int i = 0; i < 4 && plain; ++i)
    {
        // In a plain perspective, a near corner pushed away from the camera by far / near lands on
        // the matching far corner. With near 0.5 and far 100 the factor is 200. A miss of more
        // than a tenth of the edge length marks the projection as unusual.
        const Vector3f extrapolated =
            context.cameraPosition + (corners[i] - context.cameraPosition) * (farClip / nearClip);
        const float edge = SqrMagnitude(corners[i + 4] - corners[i]);
        plain = SqrMagnitude(extrapolated - corners[i + 4]) <= 0.01f * edge;
    }
    // Orthographic edges are parallel and do not meet at the camera, so they can fail this check
    // and must keep their own matrix.
    if (!plain && !camera.GetOrthographic())
    {
        Matrix4x4f projection;
        projection.SetPerspective(camera.GetFov(), camera.GetAspect(), nearClip, farClip);
        context.shadowWorldToClip = projection * camera.GetWorldToCameraMatrix();
        Matrix4x4f::InvertGeneral(context.shadowWorldToClip, context.clipToWorld);
    }

    const Matrix4x4f& view = camera.GetWorldToCameraMatrix();
    // The view matrix looks along -Z, so its negated third row is the viewing direction in world
    // space.
    context.viewDirection = NormalizeSafe(Vector3f(-view.Get(2, 0), -view.Get(2, 1), -view.Get(2, 2)));
    const Rectf rect = camera.GetScreenViewportRect();
    context.viewportSize = Vector2f(rect.width, rect.height);
    context.shadowDistance = std::min(farClip, quality.shadowDistance);
    context.nearClip = nearClip;
    context.farClip = farClip;
    context.distanceRatio = context.shadowDistance / farClip;
    context.farPlaneOffset = Dot(context.cameraPosition, context.viewDirection);

    ExtractProjectionPlanes(context.shadowWorldToClip, context.frustumPlanes);
    // The near and far planes are rebuilt from the view direction, with the far one at the shadow
    // distance. Their normals face into the volume, so a point is inside when dot(normal, point) +
    // distance is not negative.
    context.frustumPlanes[kPlaneFrustumNear] =
        Plane(context.viewDirection, -Dot(context.viewDirection, context.cameraPosition) - nearClip);
    context.frustumPlanes[kPlaneFrustumFar] =
        Plane(-context.viewDirection, context.farPlaneOffset + context.shadowDistance);
    std::copy(context.frustumPlanes, context.frustumPlanes + 6, context.casterCullPlanes);
    // Same sides, but reaching to the camera's real far plane, so casters beyond the shadow
    // distance still count towards the caster bounds.
    context.casterCullPlanes[kPlaneFrustumFar].distance = context.farPlaneOffset + farClip;

    context.shadowSphereCentre = Vector3f::zero;
    // A huge radius stands in until CalculateShadowSphere supplies one; hasShadowSphere tells
    // whether the values may be used.
    context.shadowSphereRadius = 1e15f;
    context.hasShadowSphere =
        CalculateShadowSphere(quality, farClip, camera.GetFov(), context.cameraPosition, context.viewDirection,
                              context.shadowSphereCentre, context.shadowSphereRadius);
    context.shadowSphereSqrRadius = context.shadowSphereRadius * context.shadowSphereRadius;

    const SceneCullingParameters& cull = results.sceneCullParameters;
    std::copy(cull.layerFarCullDistances, cull.layerFarCullDistances + 32, context.layerCullDistances);
    context.sphericalLayerCulling = cull.layerCull == kLayerCullSpherical;
}

// Tests bounds against the range in which shadows are received: the shadow sphere when there is
// one, otherwise just the far plane at the shadow distance.
bool IsInShadowReceiverRange(const ShadowCullContext& context, const AABB& bounds)
{
    if (!context.hasShadowSphere)
        return IntersectAABBPlanes(bounds, &context.frustumPlanes[kPlaneFrustumFar], 1);
    // A centre inside the sphere settles it cheaply; the full box test is needed only for boxes
    // centred outside.
    if (SqrMagnitude(bounds.m_Center - context.shadowSphereCentre) <= context.shadowSphereSqrRadius)
        return true;
    return IntersectAABBSphere(bounds, context.shadowSphereCentre, context.shadowSphereRadius);
}

int BuildShadowCasterPlanesForLight(const ShadowCullContext& context, const ShadowLight& light,
                                    Plane planes[kMaxShadowCasterPlanes])
{
    // The vector is a direction for directional lights and a position for the others, chosen to
    // match the light type passed along with it.
    const Vector3f lightVector = light.type == kShadowLightDirectional ? light.Forward() : light.position;
    return BuildShadowCasterPlanes(context.frustumPlanes, context.clipToWorld, context.cameraPosition, light.type,
                                   lightVector, planes, 0, 1.0f, context.distanceRatio);
}

// Fills casters with the renderers that can throw a shadow into the view, replacing what the
// vector held. The result is empty without a camera or cull results. The pointers remain owned by
// the scene nodes.
void CullShadowCasters(const ShadowLight& light, const ShadowCullContext& context, bool excludeLightmapped,
                       std::vector<BaseRenderer*>& casters)
{
    casters.clear();
    if (context.cullResults == nullptr || context.camera == nullptr)
        return;
    Plane planes[kMaxShadowCasterPlanes];
    const int planeCount = BuildShadowCasterPlanesForLight(context, light, planes);
    // A layer has to be enabled on both the light and the camera to cast.
    const uint32_t layerMask = light.cullingMask & context.camera->GetCullingMask();

    Plane cone[6];
    if (light.type == kShadowLightSpot)
    {
        Matrix4x4f projection;
        // The cotangent of half the spot angle is the projection scale: an angle of 90 degrees
        // gives 1 / tan(45) = 1. The cone planes are filled, and later read, for spot lights only.
        projection.SetPerspectiveCotan(1.0f / std::tan(light.spotAngle * 0.5f * kPI / 180.0f), 1e-4f, light.range);
        ExtractProjectionPlanes(projection * FlipZ() * light.WorldToLocal(), cone);
    }
    // A directional light's casters go through the occlusion kit when the
    // camera culled through it.
    IndexList kitCasters[kRendererListCount];
    // Short-circuiting matters here: the occlusion query runs only for a directional light whose
    // camera used occlusion.
    const bool throughKit =
        light.type == kShadowLightDirectional && context.cullResults->useOcclusion &&
        CullShadowCastersWithOcclusion(*context.cullResults, layerMask, light.Forward(), kitCasters);
    for (int l = 0; l < kRendererListCount; ++l)
    {
        const RendererCullList& list = context.cullResults->rendererLists[l];
        const int count = throughKit ? kitCasters[l].size : list.count;
        for (int k = 0; k < count; ++k)
        {
            // The kit returns indices into the same list, so bounds and nodes are looked up alike
            // on both routes.
            const int i = throughKit ? kitCasters[l].indices[size_t(k)] : k;
            const AABB& bounds = list.bounds[i];
            const SceneNode& node = list.nodes[i];
            if (!IntersectAABBPlanes(bounds, planes, planeCount))
                continue;
            if (!IsShadowCaster(context, layerMask, excludeLightmapped, node, bounds))
                continue;
            if (light.type == kShadowLightPoint && !IntersectAABBSphere(bounds, light.position, light.range))
                continue;
            if (light.type == kShadowLightSpot && !IntersectAABBFrustum(bounds, cone))
                continue;
            casters.push_back(node.renderer);
        }
    }
}

// Turns renderers into casters, each owning the range firstPart to endPart, end excluded, of the
// shared parts vector. Both vectors are appended to, and later steps find parts by index, so parts
// must not be reordered or cleared separately.
void CollectShadowCasterParts(const ShadowLight& light, const ShadowCullContext& context,
                              const std::vector<BaseRenderer*>& renderers, ShadowBounds& casterBounds,
                              std::vector<ShadowCaster>& casters, std::vector<ShadowCasterPart>& parts)
{
    const CullResults* results = context.cullResults;
    Shader* replacement = results != nullptr ? results->replacementShader : nullptr;
    for (BaseRenderer* renderer : renderers)
    {
        const int first = int(parts.size());
        for (int slot = 0; slot < renderer->GetMaterialCount(); ++slot)
        {
            Material* material =
                dynamic_pptr_cast<Material>(FindObjectByInstanceID(renderer->GetMaterialInstanceID(slot)));
            if (material == nullptr)
                continue;
            Shader* shader = material->GetShader();
            int subShader = 0;
            if (replacement != nullptr)
            {
                // With a replacement tag, a slot is drawn only if its own shader has the tag and
                // the replacement has a subshader with the same value. Without a tag, the
                // replacement's subshader 0 is used for each slot.
                if (results->hasReplacementTag)
                {
                    Tintforge::Shader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
                    const int value = runtime != nullptr ? runtime->GetTag(results->replacementTag, false) : -1;
                    if (value < 0)
                        continue;
                    subShader = replacement->GetSubShaderWithTagValue(results->replacementTag, value);
                    if (subShader < 0)
                        continue;
                }
                shader = replacement;
            }
            else
            {
                Tintforge::Shader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
                if (runtime == nullptr)
                    continue;
                // Without a replacement, the shader's currently active subshader is used.
                subShader = runtime->GetActiveSubShaderIndex();
            }
            // A subshader without a caster pass can't draw into the map, so its slot is left out.
            if (shader == nullptr || shader->GetRuntimeShader() == nullptr ||
                shader->GetShadowCasterPassToUse(subShader) == nullptr)
                continue;
            parts.push_back(ShadowCasterPart{int(renderer->GetSubsetIndex(slot)), subShader, shader, material});
        }
        // No slot produced a part, so the renderer is not a caster and must not widen the caster
        // bounds.
        if (int(parts.size()) == first)
            continue;
        ShadowCaster caster;
        caster.renderer = renderer;
        caster.bounds = renderer->GetWorldAABB();
        caster.firstPart = first;
        caster.endPart = int(parts.size());
        // Selects index 0, which is what spot lights and single cascades draw with. Cascaded and
        // point lights overwrite it later.
        caster.cascadeMask = 1;
        casters.push_back(caster);
        // Just directional fitting reads these bounds. Casters outside the camera range are still
        // drawn but don't stretch the depth range.
        if (light.type == kShadowLightDirectional && IntersectAABBPlanes(caster.bounds, context.casterCullPlanes, 6))
            casterBounds.Encapsulate(caster.bounds);
    }
}

// Renders the light's map and returns it, or null when there is nothing to receive or cast, or no
// size, pool or texture is available. The map comes from the temporary pool and is not released
// here. Failures return before device state changes, though the context and the receiver matrices
// may already have been overwritten.
RenderTexture* RenderShadowMap(ShadowCullContext& context, const ShadowLight& light, const ShadowBounds& receiverBounds,
                               ShadowReceiverData& receiving)
{
    if (receiverBounds.IsEmpty() || context.camera == nullptr)
        return nullptr;
    const GraphicsCaps& caps = GetGraphicsCaps();
    const ShadowQuality quality = GetShadowQuality();
    Camera& camera = *context.camera;
    // Turns quality into halvings: level 3 gives shift 0, level 0 gives shift 3. The clamp keeps
    // the shift within 0 to 3 for out-of-range settings.
    context.resolutionShift = 3 - Clamp(light.effectiveResolution, 0, 3);

    const bool directional = light.type == kShadowLightDirectional;
    if (directional && !camera.GetOrthographic())
    {
        context.cascadeCount = caps.supportsScreenSpaceShadows ? SupportedCascadeCount(quality.shadowCascades) : 1;
        CalculateSplitDistances(context.cascadeCount, context.splitDistances, context.splitFractions, context.nearClip,
                                context.shadowDistance);
        // Entries past the last cascade keep growing by a tenth so the list stays increasing:
        // after a last split of 50 come 55 and 60.5.
        for (int i = context.cascadeCount + 1; i <= 4; ++i)
            context.splitDistances[i] = context.splitDistances[i - 1] * 1.1f;
    }
    else
    {
        context.cascadeCount = 1;
        context.splitDistances[0] = context.nearClip;
        context.splitDistances[1] = context.shadowDistance;
        context.splitFractions[0] = 0.0f;
        context.splitFractions[1] = 1.0f;
        for (int i = 2; i <= 4; ++i)
            context.splitDistances[i] = context.splitDistances[i - 1] * 1.1f;
    }
    // Clears spheres from an earlier light, since the context can be reused; only the sphere fit
    // writes new ones.
    for (Vector4f& sphere : context.splitSpheres)
        sphere = Vector4f(0, 0, 0, -INFINITY);
    for (int i = 0; i < 4; ++i)
    {
        // Unused cascades get a zero matrix, so positions transformed by them collapse to zero.
        if (i < context.cascadeCount)
            receiving.worldToShadow[i].SetIdentity();
        else
            receiving.worldToShadow[i].SetZero();
    }

    ShadowMapRequest request;
    request.lightType = light.type;
    request.cascadeCount = context.cascadeCount;
    request.resolutionShift = context.resolutionShift;
    request.viewportSize = context.viewportSize;
    request.lightRectSize = light.screenRectSize;
    ShadowMapSize size;
    if (!ChooseShadowMapSize(request, caps, size))
        return nullptr;
    FitShadowMapToMemoryBudget(size, caps.videoMemoryMB,
                               gShadowAllocatedBytesSource != nullptr ? gShadowAllocatedBytesSource() : 0);
    // Checked after the budget step, since that may have changed the size. A single cascade also
    // gives up a border texel on each side, so a map this small would have almost nothing left.
    if (size.width <= 4 || size.height <= 4)
        return nullptr;

    std::vector<BaseRenderer*> renderers;
    // Passing false keeps lightmapped renderers as casters.
    CullShadowCasters(light, context, false, renderers);
    ShadowBounds casterBounds;
    std::vector<ShadowCaster> casters;
    std::vector<ShadowCasterPart> parts;
    casters.reserve(64);
    parts.reserve(64);
    CollectShadowCasterParts(light, context, renderers, casterBounds, casters, parts);
    if (casters.empty())
        return nullptr;
    // Can happen when casters exist but none lies within the camera range, or for lights that
    // don't collect bounds. The fit needs finite bounds to work with.
    if (casterBounds.IsEmpty())
        casterBounds = receiverBounds;

    TemporaryRenderTextures* pool = GetTemporaryRenderTextures();
    if (pool == nullptr)
        return nullptr;
    RenderTexture* map = pool->Get(size.width, size.height, kRTDepth16, size.colorFormat, size.cube ? kTempRTCube : 0,
                                   kTempRTReadWriteLinear);
    if (map == nullptr)
        return nullptr;
    // Bilinear filtering is limited to the shadow map format, and there to hardware with
    // screen-space shadows or shadow type 2; other formats are point sampled.
    const bool bilinear =
        size.colorFormat == kRTFormatShadowMapTexture && (caps.supportsScreenSpaceShadows || light.shadowType == 2);
    map->SetFilterMode(bilinear ? kFilterBilinear : kFilterPoint);

    GfxDevice& device = GetGfxDevice();
    const bool wireframe = device.GetWireframe();
    device.SetWireframe(false);
    SavedDeviceMatrices savedMatrices(device);
    RenderTexture* previousTarget = RenderTexture::GetActive();
    BuiltinShaderParamValues& params = device.GetBuiltinParamValues();
    const Matrix4x4f identity;

    if (directional)
    {
        RenderTexture::SetActive(map);
        // Colour and depth are cleared to 1, the farthest value, so texels without a caster count
        // as unshadowed.
        DrawFullScreenClear(kGfxClearColor | kGfxClearDepth | kGfxClearStencil, ColorRGBAf(1, 1, 1, 1), 1.0f, 0);
        // One cascade fills the map, two sit side by side and four form a 2 by 2 grid.
        const int columns = context.cascadeCount == 1 ? 1 : 2;
        const int rows = context.cascadeCount == 4 ? 2 : 1;
        const int w = size.width / columns;
        const int h = size.height / rows;
        CascadeFit fits[4];
        // All cascades are fitted before casters are assigned, because the assignment reads every
        // slice and sphere.
        for (int cascade = 0; cascade < context.cascadeCount; ++cascade)
            fits[cascade] = FitDirectionalCascade(context, light, quality, cascade, casterBounds, receiverBounds, w, h);
        AssignCastersToCascades(casters, fits, context.cascadeCount, light, context, quality);
        for (int r = 0; r < rows; ++r)
        {
            for (int c = 0; c < columns; ++c)
            {
                const int cascade = r * columns + c;
                if (!fits[cascade].active)
                {
                    receiving.worldToShadow[cascade].SetIdentity();
                    continue;
                }
                device.SetProjectionMatrix(fits[cascade].projection);
                device.SetViewMatrix(fits[cascade].view);
                device.SetWorldMatrix(identity);
                // Multiplying by the projection's depth scale turns the bias from world units into
                // clip depth. It is read back from the device, so the projection must be set
                // first.
                params.SetVectorParam(kShaderVecLightShadowBias,
                                      Vector4f(-(light.shadowBias * device.GetProjectionMatrix().Get(2, 2)), 1, 0, 0));
                SetGlobalVector("_ShadowProjectionParams",
                                Vector4f(0, fits[cascade].splitNear, fits[cascade].splitFar, 0));
                // Moves this cascade's 0..1 coordinates into its tile. For cascade 3 of 4 both
                // scale and offset are 0.5, so a coordinate of 0.2 becomes 0.6.
                Matrix4x4f atlas;
                atlas.SetIdentity();
                atlas.Get(0, 0) = 1.0f / float(columns);
                atlas.Get(1, 1) = 1.0f / float(rows);
                atlas.Get(0, 3) = float(c) / float(columns);
                atlas.Get(1, 3) = float(r) / float(rows);
                receiving.worldToShadow[cascade] = atlas * fits[cascade].worldToShadow;
                // A single cascade leaves a one-texel border at the cleared value, so lookups at
                // the map edge find no caster. With several cascades the tiles are filled
                // completely.
                if (context.cascadeCount == 1)
                    device.SetViewport(RectInt{c * w + 1, r * h + 1, w - 2, h - 2});
                else
                    device.SetViewport(RectInt{c * w, r * h, w, h});
                RenderShadowCasters(cascade, casters, parts);
            }
        }
    }
    else if (light.type == kShadowLightPoint)
    {
        // Holds the position and the inverse range, so a range of 10 gives w = 0.1; a zero range
        // gives 0 instead of a division by zero.
        params.SetVectorParam(kShaderVecLightPositionRange,
                              Vector4f(light.position, light.range > 0.0f ? 1.0f / light.range : 0.0f));
        // Each entry lists the three rows of one face's view rotation. The entry order must match
        // the face index given to SetActive.
        static const float kFaceRows[6][9] = {
            {0, 0, -1, 0, -1, 0, -1, 0, 0}, {0, 0, 1, 0, -1, 0, 1, 0, 0},  {1, 0, 0, 0, 0, 1, 0, -1, 0},
            {1, 0, 0, 0, 0, -1, 0, 1, 0},   {1, 0, 0, 0, -1, 0, 0, 0, -1}, {-1, 0, 0, 0, -1, 0, 0, 0, 1},
        };
        // The near plane is 1 percent of the range but at most 0.01: a range of 0.5 gives 0.005, a
        // range of 10 gives 0.01. The far plane lies slightly past the range so casters at its
        // very end aren't clipped.
        const float nearPlane = std::min(light.range * 0.01f, 0.01f);
        const float farPlane = light.range * 1.01f;
        Matrix4x4f projection;
        // A square 90 degree view per face makes the six faces meet without gaps.
        projection.SetPerspective(90.0f, 1.0f, nearPlane, farPlane);
        for (int face = 0; face < 6; ++face)
        {
            RenderTexture::SetActive(map, 0, face);
            DrawFullScreenClear(kGfxClearColor | kGfxClearDepth | kGfxClearStencil, ColorRGBAf(1, 1, 1, 1), 1.0f, 0);
            const float* m = kFaceRows[face];
            Matrix4x4f rotation;
            rotation.SetRows(Vector3f(m[0], m[1], m[2]), Vector3f(m[3], m[4], m[5]), Vector3f(m[6], m[7], m[8]));
            Matrix4x4f translation;
            translation.SetTranslate(-light.position);
            const Matrix4x4f view = rotation * translation;
            device.SetProjectionMatrix(projection);
            device.SetViewMatrix(view);
            device.SetWorldMatrix(identity);
            SetGlobalVector("_ShadowProjectionParams", Vector4f(0, nearPlane, farPlane, 0));
            Plane facePlanes[6];
            ExtractProjectionPlanes(projection * view, facePlanes);
            // The mask is rewritten for each face and drawn as index 0. Testing the four side
            // planes is enough, since casters out of range were removed by the sphere test in
            // CullShadowCasters.
            for (ShadowCaster& caster : casters)
                caster.cascadeMask = IntersectAABBPlanes(caster.bounds, facePlanes, 4) ? 1u : 0u;
            RenderShadowCasters(0, casters, parts);
        }
    }
    else
    {
        RenderTexture::SetActive(map);
        DrawFullScreenClear(kGfxClearColor | kGfxClearDepth | kGfxClearStencil, ColorRGBAf(1, 1, 1, 1), 1.0f, 0);
        // Follows the same chain as the cone culling, so the drawn view covers the volume that
        // casters were tested against sideways.
        const Matrix4x4f view = FlipZ() * light.WorldToLocal();
        Matrix4x4f projection;
        projection.SetPerspectiveCotan(1.0f / std::tan(light.spotAngle * 0.5f * kPI / 180.0f), light.range * 0.04f,
                                       light.range);
        device.SetProjectionMatrix(projection);
        device.SetViewMatrix(view);
        device.SetWorldMatrix(identity);
        params.SetVectorParam(kShaderVecLightShadowBias, Vector4f(light.shadowBias, 0, 0, 0));
        receiving.worldToShadow[0] = ShadowBiasMatrix() * projection * view;
        SetGlobalVector("_ShadowProjectionParams", Vector4f(0, light.range * 0.04f, light.range, 0));
        RenderShadowCasters(0, casters, parts);
    }

    // Copied last because the fits update the split spheres while the map is being rendered.
    std::copy(context.splitDistances, context.splitDistances + 5, receiving.splitDistances);
    std::copy(context.splitSpheres, context.splitSpheres + 4, receiving.splitSpheres);
    RenderTexture::SetActive(previousTarget);
    device.SetWireframe(wireframe);
    return map;
}

// Sets the shader values a receiver pass needs. A null map is accepted: the texture property is
// left alone, while matrix, fade and offsets are still set.
void SetupShadowReceiving(Camera& camera, const ShadowLight& light, RenderTexture* shadowMap,
                          const ShadowReceiverData& receiving, bool noDistanceFade)
{
    GfxDevice& device = GetGfxDevice();
    BuiltinShaderParamValues& params = device.GetBuiltinParamValues();
    params.SetMatrixParam(kShaderMatWorldToShadow, receiving.worldToShadow[0]);
    if (shadowMap != nullptr)
        shadowMap->SetGlobalProperty("_ShadowMapTexture");
    if (light.type == kShadowLightPoint)
        params.SetVectorParam(kShaderVecLightPositionRange,
                              Vector4f(light.position, light.range > 0.0f ? 1.0f / light.range : 0.0f));
    const ShadowFadeParams fade = ComputeShadowFadeParams(camera, light.shadowStrength);
    params.SetVectorParam(kShaderVecLightmapFade, fade.fade);
    // Starts from the same fade values, but clearing z and w removes the distance fade from the
    // shadow data alone; the lightmap fade set above keeps it.
    Vector4f shadowData = fade.fade;
    if (noDistanceFade)
        shadowData.z = shadowData.w = 0.0f;
    params.SetVectorParam(kShaderVecLightShadowData, shadowData);
    params.SetVectorParam(kShaderVecShadowFadeCenterAndType, fade.centreAndType);
    Vector4f offsets[4];
    // Offsets depend on the map's texel size; without a map a size of 1 by 1 avoids dividing by
    // zero.
    CalculateShadowOffsets(shadowMap != nullptr ? shadowMap->GetGLWidth() : 1,
                           shadowMap != nullptr ? shadowMap->GetGLHeight() : 1, offsets);
    // Relies on the four offset parameters having consecutive enum values, starting at
    // kShaderVecShadowOffsets0.
    for (int i = 0; i < 4; ++i)
        params.SetVectorParam(BuiltinShaderVectorParam(kShaderVecShadowOffsets0 + i), offsets[i]);
}
