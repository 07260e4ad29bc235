#pragma once

// Rendering a light's shadow map for one camera: the per-camera culling
// context, the casters culled and collected per light, the cascade or
// projection fit, the caster draw, and binding the result for the receivers.
// The light reaches here as the plain record below, so the render loops can
// fill it from whatever light component they hold.

#include "Runtime/Camera/Shadows.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Quaternion.h"

#include <cstdint>
#include <vector>

class Camera;
class Light;
class BaseRenderer;
class RenderTexture;
class Shader;
struct CullResults;
namespace Orvex
{
class Material;
}

struct ShadowLight
{
    int type = kShadowLightDirectional;
    Vector3f position;
    Quaternionf rotation = Quaternionf::identity();
    float range = 10.0f;
    float spotAngle = 30.0f; // full cone, degrees
    float shadowBias = 0.05f;
    int shadowType = 1; // 0 none, 1 hard, 2 soft
    float shadowStrength = 1.0f;
    float shadowSoftness = 4.0f;
    float shadowSoftnessFade = 1.0f;
    int effectiveResolution = 3; // 0-3
    uint32_t cullingMask = ~0u;
    // The light's screen rect size as a fraction of the viewport.
    Vector2f screenRectSize{1.0f, 1.0f};

    Vector3f Forward() const;
    // Rotation and position only.
    Matrix4x4f WorldToLocal() const;
};

// The record of a light component; screenRectSize is the light's screen
// rect as a fraction of the viewport (1 x 1 when unknown).
ShadowLight MakeShadowLight(const Light& light, const Vector2f& screenRectSize = Vector2f(1.0f, 1.0f));

// Receiver bounds: an empty box has min +infinity and max -infinity.
struct ShadowBounds
{
    Vector3f min{INFINITY, INFINITY, INFINITY};
    Vector3f max{-INFINITY, -INFINITY, -INFINITY};

    bool IsEmpty() const;
    void Encapsulate(const AABB& box);
};

struct ShadowCullContext
{
    Camera* camera = nullptr;
    const CullResults* cullResults = nullptr;
    Matrix4x4f clipToWorld;
    Matrix4x4f shadowWorldToClip;
    Matrix4x4f cameraWorldToClip;
    Vector3f cameraPosition;
    Vector3f viewDirection;
    Vector2f viewportSize;
    float layerCullDistances[32] = {};
    bool sphericalLayerCulling = false;
    float farPlaneOffset = 0.0f;
    Plane casterCullPlanes[6];
    Plane frustumPlanes[6];
    Vector3f shadowSphereCentre;
    float shadowSphereRadius = 0.0f;
    float shadowSphereSqrRadius = 0.0f;
    bool hasShadowSphere = false;
    float shadowDistance = 0.0f;
    float nearClip = 0.0f;
    float farClip = 0.0f;
    float distanceRatio = 0.0f;
    int cascadeCount = 1;
    float splitDistances[5] = {};
    float splitFractions[5] = {};
    Vector4f splitSpheres[4];
    int resolutionShift = 0;
};

// What the receivers need of a rendered map.
struct ShadowReceiverData
{
    Matrix4x4f worldToShadow[4];
    float splitDistances[5] = {};
    Vector4f splitSpheres[4];
};

void SetupShadowCullContext(Camera& camera, const CullResults& results, ShadowCullContext& context);
bool IsInShadowReceiverRange(const ShadowCullContext& context, const AABB& bounds);
int BuildShadowCasterPlanesForLight(const ShadowCullContext& context, const ShadowLight& light,
                                    Plane planes[kMaxShadowCasterPlanes]);

struct ShadowCasterPart
{
    int subsetIndex = 0;
    int subShaderIndex = 0;
    Shader* shader = nullptr;
    Orvex::Material* material = nullptr;
};

struct ShadowCaster
{
    BaseRenderer* renderer = nullptr;
    AABB bounds;
    int firstPart = 0;
    int endPart = 0;
    uint32_t cascadeMask = 1;
};

// The renderers that can throw the light's shadow into the view.
void CullShadowCasters(const ShadowLight& light, const ShadowCullContext& context, bool excludeLightmapped,
                       std::vector<BaseRenderer*>& casters);
// Their materials with a shadow-caster pass; grows casterBounds (directional
// lights) by casters inside the caster culling planes.
void CollectShadowCasterParts(const ShadowLight& light, const ShadowCullContext& context,
                              const std::vector<BaseRenderer*>& renderers, ShadowBounds& casterBounds,
                              std::vector<ShadowCaster>& casters, std::vector<ShadowCasterPart>& parts);

// The light's shadow map (a temporary render texture the caller releases) or
// null when nothing casts or the device cannot make one.
RenderTexture* RenderShadowMap(ShadowCullContext& context, const ShadowLight& light, const ShadowBounds& receiverBounds,
                               ShadowReceiverData& receiving);
// Binds a map and its parameters for the receiving passes.
void SetupShadowReceiving(Camera& camera, const ShadowLight& light, RenderTexture* shadowMap,
                          const ShadowReceiverData& receiving, bool noDistanceFade);

// The allocated-bytes figure the budget subtracts; tests pin it.
using ShadowAllocatedBytesSource = int64_t (*)();
void SetShadowAllocatedBytesSource(ShadowAllocatedBytesSource source);
