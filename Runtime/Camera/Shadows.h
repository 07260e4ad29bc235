#pragma once

// Shadow arithmetic shared by the shadow-map renderer and the receivers:
// map sizes and memory budget, cascade splits, the shadow sphere, the
// caster culling volume, fade parameters, the shadow keywords and the
// receiver parameters on the device. The quality level lives in the player,
// above this library, so it reaches here through an injectable source.

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Plane.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Math/Vector4.h"

#include <cstdint>

class Camera;
struct GraphicsCaps;

// Light types as lights store them.
enum ShadowLightType
{
    kShadowLightSpot = 0,
    kShadowLightDirectional = 1,
    kShadowLightPoint = 2,
};

// The shadow knobs of the current quality level.
struct ShadowQuality
{
    int shadows = 0;          // 0 off, 1 hard only, 2 hard and soft
    int shadowResolution = 0; // 0-3
    int shadowProjection = 1; // 0 close fit, 1 stable fit
    int shadowCascades = 1;
    float shadowDistance = 15.0f;
};
using ShadowQualitySource = ShadowQuality (*)();
// Null restores the default level above.
void SetShadowQualitySource(ShadowQualitySource source);
ShadowQuality GetShadowQuality();

// ---- Shadow sphere and splits ----------------------------------------------

// How far the sphere centre moves forward, as a fraction of the distance.
float ShadowSphereOffsetFraction(float fieldOfView);
// The sphere around the visible shadow range for the stable projection; false
// (inputs untouched) with any other projection.
bool CalculateShadowSphere(const ShadowQuality& quality, float farClip, float fieldOfView, const Vector3f& position,
                           const Vector3f& viewDirection, Vector3f& centre, float& radius);
bool CalculateShadowSphere(const Camera& camera, Vector3f& centre, float& radius);

// Splits and the atlas exist for 1, 2 and 4 cascades; a level asking for
// another count gets the next lower of these.
int SupportedCascadeCount(int count);
// distances[0..count] and fractions[0..count] for the supported count.
void CalculateSplitDistances(int count, float distances[5], float fractions[5], float nearClip, float farClip);

// ---- Shadow map size --------------------------------------------------------

struct ShadowMapRequest
{
    int lightType = kShadowLightDirectional;
    int cascadeCount = 1;
    int resolutionShift = 0; // 3 - the light's effective resolution
    Vector2f viewportSize;
    Vector2f lightRectSize; // the light's screen rect as a fraction of the viewport
};

struct ShadowMapSize
{
    int width = 0;
    int height = 0;
    int colorFormat = 0; // render-texture format
    bool cube = false;
};

// Size and format before the memory budget; false when the light cannot get
// a map on this device (a point light without cube render targets).
bool ChooseShadowMapSize(const ShadowMapRequest& request, const GraphicsCaps& caps, ShadowMapSize& size);
// Halves the map until its estimated size fits 30% of the free video memory.
void FitShadowMapToMemoryBudget(ShadowMapSize& size, float videoMemoryMB, int64_t allocatedBytes);

// ---- Caster culling volume --------------------------------------------------

enum
{
    kMaxShadowCasterPlanes = 10,
};

// The volume out of which casters can throw shadows into the frustum given by
// cameraPlanes (left, right, bottom, top, near, far; normals inward) and its
// clip-to-world matrix. lightVector is the light's forward axis for a
// directional light, its position otherwise. excludeMask bit i leaves out
// camera plane i. Returns the plane count.
int BuildShadowCasterPlanes(const Plane cameraPlanes[6], const Matrix4x4f& clipToWorld, const Vector3f& cameraPosition,
                            int lightType, const Vector3f& lightVector, Plane outPlanes[kMaxShadowCasterPlanes],
                            uint32_t excludeMask, float nearFraction, float farFraction);

// ---- Receivers --------------------------------------------------------------

struct ShadowFadeParams
{
    Vector4f fade;
    Vector4f centreAndType;
    bool usesSphere = false;
};
ShadowFadeParams ComputeShadowFadeParams(const ShadowQuality& quality, float farClip, float fieldOfView,
                                         const Vector3f& position, const Vector3f& viewDirection, float shadowStrength);
ShadowFadeParams ComputeShadowFadeParams(const Camera& camera, float shadowStrength);

void SetNoShadowKeywords();
void SetShadowKeywords(int lightType, int shadowType, bool screenSpace, bool softAllowed);
bool DeviceSupportsShadows();
bool SoftShadowsEnabled();

// Cascade matrices 1-3, split distances and spheres on the device (matrix 0
// is the caller's).
void SetShadowMatrices(const Matrix4x4f matrices[4], const float splitDistances[5], const Vector4f splitSpheres[4]);

// The four receiver sampling offsets: half a texel around the sample.
void CalculateShadowOffsets(int mapWidth, int mapHeight, Vector4f offsets[4]);

// ---- Screen-space blur ------------------------------------------------------

extern const Vector2f kShadowBlurOffsets[8];
// Blur radius in texels for a screen of the given size.
float CalculateShadowBlurRadius(float softness, bool rotatedBlur, int screenWidth, int screenHeight);
