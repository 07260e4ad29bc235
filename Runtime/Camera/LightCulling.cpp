/*
 * Turns the registered lights into a camera's array of visible-light records, then matches those
 * records to renderers. CullSceneLights drives the work: it builds the view context, has
 * CullLights filter and group the lights, gathers the touching records for each node, and last
 * picks the shadow casters. Group order ties the steps together, because the counts, the stored
 * indices and the main light's place at 0 are all positions in one array. Depths are measured from
 * the camera along the view direction.
 */
#include "Runtime/Camera/LightCulling.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/Shadows.h"
#include "Runtime/Core/Geometry/Intersection.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/RenderingUtility.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Measures view depth: Dot(normal, p) + distance is zero at the camera and grows along the view
// direction, so it compares directly with the clip and shadow distances.
struct CameraPlane
{
    Vector3f normal;
    float distance = 0.0f;
    float nearClip = 0.0f;
    float farClip = 0.0f;
    bool shadowsPossible = false;
};

// A spot or point light that passed the filters, with a bounding sphere centred on the light's
// position. fade is below 1 just for lights outside the view.
struct LocalCandidate
{
    Light* light;
    Vector3f centre;
    float radius;
    float fade;
};

// Apex then the four far corners of a spot light's pyramid.
void SpotCorners(const Light& light, const Matrix4x4f& lightToWorld, Vector3f out[5])
{
    const float range = light.GetRange();
    // Dividing by the cotangent multiplies by the tangent: a half angle of 45 degrees and a range
    // of 10 put the far corners at 10 either way in x and y, at z 10.
    const float side = range / light.GetCotanHalfSpotAngle();
    out[0] = light.GetWorldPosition();
    out[1] = lightToWorld.MultiplyPoint3(Vector3f(-side, -side, range));
    out[2] = lightToWorld.MultiplyPoint3(Vector3f(side, -side, range));
    out[3] = lightToWorld.MultiplyPoint3(Vector3f(side, side, range));
    out[4] = lightToWorld.MultiplyPoint3(Vector3f(-side, side, range));
}

// Scores a light for the main-light choice, with shadows worth a factor of 16: a white shadowed
// light of intensity 0.5 scores 8 and beats an unshadowed white one of 5. A score of zero rules a
// light out, since CullLights wants more than zero.
float DirectionalImportance(const Light& light)
{
    if (light.GetRenderMode() == kLightRenderModeForceVertex || light.GetType() == kLightArea ||
        (light.GetActuallyLightmapped() && light.GetLightmappingMode() == kLightmappingBakedOnly))
        return 0.0f;
    const ColorRGBAf& c = light.GetColor();
    float importance = light.GetIntensity() * (0.3f * c.r + 0.59f * c.g + 0.11f * c.b);
    if (light.GetShadows() != kShadowNone)
        importance *= 16.0f;
    return importance;
}

// Starts from the directional defaults and overwrites what differs for a local light, so that call
// must come first. The record stays in the group being filled even when onScreen is cleared
// further down.
void FillLocalVisibleLight(const CameraPlane& plane, const ShadowCullingContext& context, Light& light,
                           const Vector3f& centre, float radius, bool onScreen, VisibleLight& out, const Rectf& rect,
                           float fade)
{
    FillDirectionalVisibleLight(light, out);
    out.onScreen = onScreen;
    out.offScreen = !onScreen;
    out.screenRect = rect;
    out.fade = fade;
    out.castsShadowsHere = plane.shadowsPossible;

    const float t = Dot(plane.normal, centre) + plane.distance;
    float nearest = t - radius;
    if (light.GetType() == kLightPoint)
    {
        out.bounds = AABB(centre, Vector3f(radius, radius, radius));
        // The widened sphere and the eased clip distances make both flags lean towards touching:
        // radius 10 at depth 12.9 reaches down to 0.2 and so touches a near plane at 0.3.
        out.touchesNearPlane = plane.nearClip * 1.001f >= t - 1.27f * radius;
        out.touchesFarPlane = plane.farClip * 0.999f <= t + 1.27f * radius;
    }
    else
    {
        Vector3f corners[5];
        SpotCorners(light, light.GetLocalToWorldMatrix(), corners);
        float minDepth = kInfinity;
        float maxDepth = -kInfinity;
        MinMaxAABB box(corners[0], corners[0]);
        for (const Vector3f& p : corners)
        {
            const float depth = Dot(plane.normal, p) + plane.distance;
            minDepth = std::min(minDepth, depth);
            maxDepth = std::max(maxDepth, depth);
            box.Encapsulate(p);
        }
        out.touchesNearPlane = plane.nearClip * 1.001f >= minDepth;
        out.touchesFarPlane = plane.farClip * 0.999f <= maxDepth;
        // Sphere and pyramid both bound the spot, so the larger near depth is the tighter one. A
        // spot at depth 50 with radius 10 that points away from the camera gets 50, not 40.
        nearest = std::max(nearest, minDepth);
        if (nearest > plane.farClip)
        {
            out.onScreen = false;
            out.screenRect = Rectf(0, 0, 0, 0);
        }
        out.bounds = AABB((box.m_Min + box.m_Max) * 0.5f, (box.m_Max - box.m_Min) * 0.5f);
    }

    if (nearest >= context.shadowDistance)
        out.castsShadowsHere = false;
    else if (context.hasShadowSphere)
    {
        // The spheres miss each other when their centres are further apart than both radii
        // together. Radii 10 and 30 with centres 41 apart clear the flag, as 1681 exceeds 1600.
        const float reach = radius + context.shadowSphereRadius;
        if (SqrMagnitude(centre - context.shadowSphereCentre) > reach * reach)
            out.castsShadowsHere = false;
    }

    // offScreen keeps its value here, so onScreen and offScreen can both be false.
    // FindForwardLights goes by offScreen, the shadow list in CullSceneLights by onScreen.
    if (out.lightmappingState == kLightmappingAuto && !out.castsShadowsHere)
    {
        out.onScreen = false;
        out.screenRect = Rectf(0, 0, 0, 0);
    }
}

// The matrix runs from object space to the light's clip space, so the planes extracted from it lie
// in object space and can be tested against the renderer's local box.
bool SpotTouches(const VisibleLight& record, const ObjectLightQuery& query)
{
    const Light& light = *record.light;
    const float range = light.GetRange();
    Matrix4x4f projection;
    // The near distance follows the range but has a floor, since zero would make the projection
    // degenerate: a range of 5 gives 0.0001, a range of 100 gives 0.001.
    projection.SetPerspectiveCotan(light.GetCotanHalfSpotAngle(), std::max(range * 1e-5f, 1e-4f), range);
    Matrix4x4f flip;
    // The light shines along its local +z, as in SpotCorners, while the projection looks down -z.
    flip.SetScale(Vector3f(1, 1, -1));
    const Matrix4x4f matrix = projection * flip * light.GetWorldToLocalMatrix() * *query.localToWorld;
    Plane planes[6];
    ExtractProjectionPlanes(matrix, planes);
    return IntersectAABBPlanes(*query.localBounds, planes, 6);
}

bool PointTouches(const VisibleLight& record, const ObjectLightQuery& query)
{
    // For this kind the world box test, already made by CollectObjectLightIndices, decides alone.
    if (query.rendererKind == 4)
        return true;
    const Light& light = *record.light;
    // Into the renderer's space by its rotation and translation, divided by its scale.
    Matrix4x4f inverse;
    Matrix4x4f::InvertGeneral(*query.localToWorld, inverse);
    const Vector3f local = inverse.MultiplyPoint3(light.GetWorldPosition());
    // The range shrinks with the space: with an invScale of 0.5, a range of 10 becomes 5 local
    // units.
    const float radius = light.GetRange() * query.invScale;
    return IntersectAABBSphere(*query.localBounds, local, radius);
}
} // namespace

void CameraLightSet::Clear()
{
    lights.clear();
    for (int& c : counts)
        c = 0;
    hasMainLight = false;
}

// Adds up the counts of the groups before the given one. With counts of 2, 1, 3, 0 and 4, group 3
// starts at 6.
int CameraLightSet::GroupStart(int group) const
{
    int start = 0;
    for (int g = 0; g < group; ++g)
        start += counts[g];
    return start;
}

int LightmappingStateOf(const Light& light)
{
    if (light.GetType() == kLightArea)
        return 2;
    return light.GetActuallyLightmapped() ? light.GetLightmappingMode() : 0;
}

// Also the base for local lights. castsShadowsHere says only that shadows are possible at this
// place; CullSceneLights asks the light separately whether it has shadows turned on.
void FillDirectionalVisibleLight(Light& light, VisibleLight& out)
{
    out.light = &light;
    out.shadowSlot = nullptr;
    out.castsShadowsHere = true;
    out.onScreen = true;
    out.lightmappingState = LightmappingStateOf(light);
    out.cullingMask = light.GetCullingMask();
    // Infinite extents let the box overlap any renderer's bounds.
    out.bounds = AABB(Vector3f(0, 0, 0), Vector3f(kInfinity, kInfinity, kInfinity));
    out.screenRect = Rectf(0, 0, 1, 1);
    out.hasCookie = light.HasCookie();
    out.renderMode = light.GetRenderMode();
    out.type = light.GetType();
    out.offScreen = false;
    out.fade = 1.0f;
}

// Projects the light's hull, a pyramid for a spot and a cube otherwise, and takes the bounds of
// what is left beyond the near plane. On false the rect may hold infinities and must not be used.
bool ComputeLightScreenRect(const ShadowCullingContext& context, const Light& light, const Matrix4x4f& lightToWorld,
                            Rectf& rect)
{
    const float range = light.GetRange();
    Vector3f vertices[24];
    int counts[6];
    int polygons = 0;
    if (light.GetType() == kLightSpot)
    {
        Vector3f c[5];
        SpotCorners(light, lightToWorld, c);
        // The base quad, then four triangles that start at the apex, laid end to end; counts tells
        // where each polygon stops.
        const Vector3f list[16] = {c[1], c[2], c[3], c[4], c[0], c[1], c[2], c[0],
                                   c[2], c[3], c[0], c[3], c[4], c[0], c[4], c[1]};
        std::copy(list, list + 16, vertices);
        counts[0] = 4;
        counts[1] = counts[2] = counts[3] = counts[4] = 3;
        polygons = 5;
    }
    else
    {
        const Vector3f p = light.GetWorldPosition();
        // Bits 0, 1 and 2 of the corner number choose the sign of x, y and z, so corner 5 is (+,
        // -, +). kFaces depends on this numbering.
        auto corner = [&](int i)
        { return p + Vector3f((i & 1) ? range : -range, (i & 2) ? range : -range, (i & 4) ? range : -range); };
        static const int kFaces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},
                                         {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
        for (int f = 0; f < 6; ++f)
        {
            for (int v = 0; v < 4; ++v)
                vertices[f * 4 + v] = corner(kFaces[f][v]);
            counts[f] = 4;
        }
        polygons = 6;
    }
    const Vector3f& n = context.viewDirection;
    const float f = Dot(n, context.cameraPosition) + context.projectionNear;
    // Moves the clip plane slightly past the near plane, by an amount that grows with the size of
    // the numbers so that it isn't lost in rounding.
    const float offset = 1e-4f * (range + std::fabs(f));
    const Plane clip(n, -(f + offset));
    // Inverted bounds mean nothing was seen: if clipping removes every polygon they stay inverted
    // and the result is false.
    MinMaxAABB bounds(Vector3f(kInfinity, kInfinity, kInfinity), Vector3f(-kInfinity, -kInfinity, -kInfinity));
    ClipAndProjectPolygonBounds(vertices, counts, polygons, clip, context.worldToClip, bounds);
    // Maps -1..1 to 0..1: bounds from -0.5 to 0.5 become a position of 0.25 and a size of 0.5.
    rect = Rectf((bounds.m_Min.x + 1.0f) * 0.5f, (bounds.m_Min.y + 1.0f) * 0.5f,
                 (bounds.m_Max.x - bounds.m_Min.x) * 0.5f, (bounds.m_Max.y - bounds.m_Min.y) * 0.5f);
    return bounds.m_Min.x < bounds.m_Max.x || bounds.m_Min.y < bounds.m_Max.y;
}

void CullLights(const LightCullingParameters& parameters, const ShadowCullingContext& context, CameraLightSet& out)
{
    out.Clear();
    CameraPlane plane;
    plane.normal = context.viewDirection;
    plane.distance = -Dot(plane.normal, context.cameraPosition);
    plane.nearClip = context.projectionNear;
    plane.farClip = context.projectionFar;
    plane.shadowsPossible = context.shadowDistance > context.projectionNear;

    std::vector<Light*> directional;
    std::vector<LocalCandidate> local;
    GetLightManager().ForEach(
        [&](const Light& constLight)
        {
            Light& light = const_cast<Light&>(constLight);
            if (light.GetType() == kLightArea)
                return;
            if (light.GetActuallyLightmapped() && light.GetLightmappingMode() == kLightmappingBakedOnly)
                return;
            if ((light.GetCullingMask() & parameters.cullingMask) == 0 || light.GetIntensity() < 0.01f ||
                !light.IsRenderable())
                return;
            switch (light.GetType())
            {
            case kLightDirectional:
                directional.push_back(&light);
                break;
            case kLightSpot:
                local.push_back(
                    {&light, light.GetWorldPosition(), light.GetRange() * light.GetSpotRadiusFactor(), 1.0f});
                break;
            case kLightPoint:
                local.push_back({&light, light.GetWorldPosition(), light.GetRange(), 1.0f});
                break;
            default:
                ErrorStringObject("Unsupported light type", light.GetInstanceID());
                break;
            }
        });

    std::vector<LocalCandidate> inView;
    std::vector<LocalCandidate> nearView;
    for (LocalCandidate& c : local)
    {
        const float outside = PointOutsidePlanesDistance(c.centre, parameters.planes, parameters.planeCount);
        // Lights up to one radius beyond the edge of their reach are kept with a falling fade.
        // With radius 10, a centre 15 outside the planes gives 0.5, and at 20 the light is
        // dropped.
        if (c.radius > outside)
            inView.push_back(c);
        else if (outside < 2.0f * c.radius)
        {
            c.fade = 1.0f - (outside - c.radius) / c.radius;
            nearView.push_back(c);
        }
    }

    // The main light: the strictly most important directional light.
    int main = -1;
    float best = 0.0f;
    for (size_t i = 0; i < directional.size(); ++i)
    {
        const float importance = DirectionalImportance(*directional[i]);
        // Strictly greater, from a start of zero: the first of equal lights wins, and if none
        // scores, main stays -1.
        if (importance > best)
        {
            best = importance;
            main = int(i);
        }
    }
    if (main >= 0)
    {
        // The main light has to be record 0, where GetMainLight looks for it; the next loop skips
        // it so that it gets no second record.
        FillDirectionalVisibleLight(*directional[size_t(main)], out.lights.emplace_back());
        out.hasMainLight = true;
    }
    for (size_t i = 0; i < directional.size(); ++i)
        if (int(i) != main)
            FillDirectionalVisibleLight(*directional[i], out.lights.emplace_back());
    out.counts[kDirectionalLightGroup] = int(out.lights.size());

    // Spot before point has to match the enum, because g is added to the first group of each pair.
    const int order[2] = {kLightSpot, kLightPoint};
    for (int g = 0; g < 2; ++g)
    {
        const size_t before = out.lights.size();
        for (const LocalCandidate& c : inView)
        {
            if (c.light->GetType() != order[g])
                continue;
            Rectf rect;
            // A light with nothing left beyond the near plane moves to nearView at full fade, so
            // this loop must finish before the off-screen groups are written.
            if (ComputeLightScreenRect(context, *c.light, c.light->GetLocalToWorldMatrix(), rect))
            {
                if (rect.width > 1e-5f && rect.height > 1e-5f)
                    FillLocalVisibleLight(plane, context, *c.light, c.centre, c.radius, true, out.lights.emplace_back(),
                                          rect, 1.0f);
            }
            else
                nearView.push_back({c.light, c.centre, c.radius, 1.0f});
        }
        out.counts[kOnScreenSpotLightGroup + g] = int(out.lights.size() - before);
    }
    for (int g = 0; g < 2; ++g)
    {
        const size_t before = out.lights.size();
        for (const LocalCandidate& c : nearView)
            if (c.light->GetType() == order[g])
                FillLocalVisibleLight(plane, context, *c.light, c.centre, c.radius, false, out.lights.emplace_back(),
                                      Rectf(0, 0, 0, 0), c.fade);
        out.counts[kOffScreenSpotLightGroup + g] = int(out.lights.size() - before);
    }
}

// index runs on across all groups, so it matches the place in set.lights only while the groups are
// walked in enum order. The output therefore rises and puts off-screen lights last, which
// FindForwardLights relies on to cut them off.
void CollectObjectLightIndices(const CameraLightSet& set, const ObjectLightQuery& query, DynamicArray<uint32_t>& out)
{
    const auto bakedAway = [&](const VisibleLight& record)
    { return query.lightmapped && record.lightmappingState == kLightmappingAuto && !query.dualLightmaps; };
    int index = 0;
    for (int i = 0; i < set.counts[kDirectionalLightGroup]; ++i, ++index)
    {
        const VisibleLight& record = set.lights[size_t(index)];
        if ((record.cullingMask & query.layerBit) != 0 && !bakedAway(record))
            out.push_back(uint32_t(index));
    }
    for (int group = kOnScreenSpotLightGroup; group < kVisibleLightGroupCount; ++group)
        for (int i = 0; i < set.counts[group]; ++i, ++index)
        {
            const VisibleLight& record = set.lights[size_t(index)];
            // The cheap tests go first, as SpotTouches and PointTouches build matrices on each
            // call.
            if (bakedAway(record) || (record.cullingMask & query.layerBit) == 0 ||
                !IntersectAABBAABB(record.bounds, *query.worldBounds))
                continue;
            const bool spot = group == kOnScreenSpotLightGroup || group == kOffScreenSpotLightGroup;
            if (spot ? SpotTouches(record, query) : PointTouches(record, query))
                out.push_back(uint32_t(index));
        }
}

void CullSceneLights(const Camera& camera, CullResults& results)
{
    // Clearing comes before the early return, so with culling switched off the results are empty
    // and not left from an earlier run.
    results.lightSet.Clear();
    results.objectLightIndices.clear();
    results.objectLightOffsets.clear();
    results.shadowedLights.clear();
    if (!results.cullLightsAndShadows)
        return;
    const ShadowQuality quality = GetShadowQuality();
    ShadowCullingContext context;
    context.camera = const_cast<Camera*>(&camera);
    context.cameraPosition = camera.GetPosition();
    const Matrix4x4f& view = camera.GetWorldToCameraMatrix();
    // Camera space looks down -z.
    context.viewDirection = Normalize(-Vector3f(view.Get(2, 0), view.Get(2, 1), view.Get(2, 2)));
    context.projectionNear = camera.GetProjectionNear();
    context.projectionFar = camera.GetProjectionFar();
    context.shadowDistance = std::min(camera.GetFar(), quality.shadowDistance);
    context.worldToClip = camera.GetWorldToClipMatrix();

    LightCullingParameters parameters;
    parameters.planes = results.sceneCullParameters.cullingPlanes;
    parameters.planeCount = results.sceneCullParameters.cullingPlaneCount;
    parameters.cullingMask = results.sceneCullParameters.cullingMask;
    CullLights(parameters, context, results.lightSet);

    if (results.needsObjectLights && results.lightSet.Size() == 0)
    {
        // No light touches anything: every node's run is empty, and the
        // renderers need not be visited for it.
        results.objectLightIndices.clear();
        results.objectLightOffsets.clear();
        // One entry more than there are nodes, the same shape as in the filled case.
        results.objectLightOffsets.resize(results.visibleNodes.size() + 1, 0u);
    }
    else if (results.needsObjectLights)
    {
        const LightmapSettings* lightmaps = GetLightmapSettingsPtr();
        const bool dual = lightmaps != nullptr && lightmaps->GetUseDualLightmapsInForward();
        results.objectLightOffsets.reserve(results.visibleNodes.size() + 1);
        for (const VisibleNode& node : results.visibleNodes)
        {
            // A node's run starts where the list now ends, and the push after the loop closes the
            // last run. Nodes touched by 2, 0 and 3 lights give offsets 0, 2, 2, 5.
            results.objectLightOffsets.push_back(uint32_t(results.objectLightIndices.size()));
            ObjectLightQuery query;
            query.worldBounds = &node.worldAABB;
            query.localBounds = &node.localAABB;
            query.localToWorld = &node.worldMatrix;
            query.rendererKind = node.renderer->GetRendererType();
            query.layerBit = 1u << node.renderer->GetLayer();
            query.lightmapped = node.renderer->GetLightmapIndex() < 254;
            query.dualLightmaps = dual;
            query.invScale = node.invScale;
            CollectObjectLightIndices(results.lightSet, query, results.objectLightIndices);
        }
        results.objectLightOffsets.push_back(uint32_t(results.objectLightIndices.size()));
    }

    if (quality.shadows != 0)
    {
        for (int i = 0; i < results.lightSet.Size(); ++i)
        {
            const VisibleLight& record = results.lightSet.lights[size_t(i)];
            if (record.castsShadowsHere && record.light->GetShadows() != kShadowNone &&
                (record.type == kLightDirectional || record.onScreen))
                results.shadowedLights.push_back(i);
        }
        // The slots point into shadowedLights, so they are taken only after the last push_back:
        // growth could move the array and leave them dangling. The list must not grow while they
        // are in use.
        for (size_t s = 0; s < results.shadowedLights.size(); ++s)
            results.lightSet.lights[size_t(results.shadowedLights[s])].shadowSlot = &results.shadowedLights[s];
    }
}
