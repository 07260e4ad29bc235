#pragma once

// Light culling per camera: the light manager's lights that can affect what
// a camera sees, as visible-light records (bounds, screen rect, shadow flag,
// fade for lights just outside the view), and per renderer the indices of the
// records that touch it. Main thread only.

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Plane.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector3.h"

#include <cstdint>

class Camera;
class Light;
struct CullResults;

struct VisibleLight
{
    Light* light = nullptr;
    // The light's entry in the culling results' shadowed lights, else null.
    int* shadowSlot = nullptr;
    bool castsShadowsHere = false;
    bool onScreen = false;
    int lightmappingState = 0;
    uint32_t cullingMask = 0;
    bool touchesNearPlane = false;
    bool touchesFarPlane = false;
    AABB bounds;
    Rectf screenRect;
    bool hasCookie = false;
    int renderMode = 0;
    int type = 0;
    bool offScreen = false;
    float fade = 1.0f;
};

enum VisibleLightGroup
{
    kDirectionalLightGroup = 0,
    kOnScreenSpotLightGroup = 1,
    kOnScreenPointLightGroup = 2,
    kOffScreenSpotLightGroup = 3,
    kOffScreenPointLightGroup = 4,
    kVisibleLightGroupCount = 5,
};

// Records in five consecutive groups; with the main-light flag the first
// directional record is the main light.
struct CameraLightSet
{
    DynamicArray<VisibleLight> lights;
    int counts[kVisibleLightGroupCount] = {};
    bool hasMainLight = false;

    void Clear();
    int GroupStart(int group) const;
    int Size() const { return int(lights.size()); }
    const VisibleLight* GetMainLight() const { return hasMainLight ? &lights[0] : nullptr; }
};

// What light culling reads of the camera's shadow culling.
struct ShadowCullingContext
{
    Camera* camera = nullptr;
    Vector3f cameraPosition;
    Vector3f viewDirection{0, 0, 1};
    float projectionNear = 0.3f;
    float projectionFar = 1000.0f;
    float shadowDistance = 0.0f;
    Matrix4x4f worldToClip;
    Vector3f shadowSphereCentre;
    float shadowSphereRadius = 0.0f;
    float shadowSphereSqrRadius = 0.0f;
    bool hasShadowSphere = false;
};

struct LightCullingParameters
{
    const Plane* planes = nullptr;
    int planeCount = 0;
    uint32_t cullingMask = 0xffffffffu;
};

// The lightmapping state a record carries: 2 for an area light, the light's
// lightmapping mode when it is baked, else 0.
int LightmappingStateOf(const Light& light);

void CullLights(const LightCullingParameters& parameters, const ShadowCullingContext& context, CameraLightSet& out);
void FillDirectionalVisibleLight(Light& light, VisibleLight& out);
// Whether the rect is non-empty; rect is in viewport units.
bool ComputeLightScreenRect(const ShadowCullingContext& context, const Light& light, const Matrix4x4f& lightToWorld,
                            Rectf& rect);

struct ObjectLightQuery
{
    const AABB* worldBounds = nullptr;
    const AABB* localBounds = nullptr;
    const Matrix4x4f* localToWorld = nullptr;
    int rendererKind = 0;
    uint32_t layerBit = 1;
    bool lightmapped = false;
    bool dualLightmaps = false;
    float invScale = 1.0f;
};

// Appends the indices of the records touching the renderer, in group order.
void CollectObjectLightIndices(const CameraLightSet& set, const ObjectLightQuery& query, DynamicArray<uint32_t>& out);

// The camera's light culling step: the light set, the per-node light
// indices (when the results want them) and the shadow-casting lights.
void CullSceneLights(const Camera& camera, CullResults& results);
