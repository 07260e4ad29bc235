#pragma once

// The pieces of the light pre-pass that decide rather than draw: the stencil
// bits the base pass writes per object, the order of the opaque objects, the
// stencil tests each light's lighting draws use, and the closed meshes that
// bound a point or spot light's volume. The render loop feeds them; keeping
// them apart lets the rules be checked without a device.

#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Math/Vector4.h"

#include <cstdint>
#include <vector>

// Stencil bits of the layers that some light excludes: the first four such
// layers (from layer 0 up) get bits 3, 2, 1 and 0; later ones get none.
struct LightLayerStencilMap
{
    uint32_t mask = 0;
    int8_t bits[32];
    int count = 0;
};
LightLayerStencilMap BuildLightLayerStencilMap(uint32_t excludedLayers);

// The excluded layers: those missing from the culling mask of at least one
// light (masks of 0 do not count).
uint32_t ExcludedLightLayers(const std::vector<uint32_t>& lightCullingMasks);

enum PrePassStencilBits
{
    kPrePassStencilObject = 0x80,
    kPrePassStencilRealtimeLit = 0x40,
    kPrePassStencilBeyondShadows = 0x20,
    kPrePassStencilLightVolume = 0x10,
    kPrePassStencilBaseWriteMask = 0xEF,
};

// The reference value the base pass writes for one object. realtimeLit: the
// object is neither lightmapped nor lit by light probes instead.
uint8_t PrePassObjectStencil(bool realtimeLit, bool beyondShadowDistance, int layer,
                             const LightLayerStencilMap& layers);

// Strict weak order of the opaque entries: sorting layer, sorting order,
// queue, lightmap, static batch (descending), material, then front to back.
bool ComparePrePassObjects(const RenderObjectEntry& a, const RenderObjectEntry& b);

// How one light is accumulated.
struct PrePassStencilTest
{
    uint8_t readMask = 0;
    uint8_t reference = 0;
    uint8_t writeMask = 0xFF;
    // With volume marking every operation zeroes the marked bit, so a pixel
    // is lit once.
    bool zeroOnPass = false;
};

struct PrePassLightPlan
{
    // 2 for an area light; else the lightmapping mode of a lightmapped light
    // (0 realtime only, 1 automatic, 2 baked only); else 0.
    int lightMode = 0;
    int drawCount = 1;
    int baseValues[2] = {0, 0};
    uint8_t excludedLayerBits = 0;
    // Small point and spot volumes first mark the pixels inside them.
    bool markVolume = false;
    // Inside the volume (crossing the near plane only): front faces culled,
    // depth test greater; else back faces culled, less-or-equal.
    bool insideVolume = false;
    PrePassStencilTest tests[2];
};

struct PrePassLightInput
{
    int type = 1;
    bool lightmapped = false;
    int lightmappingMode = 0;
    uint32_t cullingMask = ~0u;
    bool crossesNear = false;
    bool crossesFar = false;
    bool dualLightmaps = false;
};

PrePassLightPlan PlanPrePassLight(const PrePassLightInput& light, const LightLayerStencilMap& layers);

// Drawn as a screen quad: directional lights and volumes that cross both
// the near and the far plane.
bool PrePassLightAsQuad(int type, bool crossesNear, bool crossesFar);

// A closed triangle mesh with outward (clockwise seen from outside) faces.
struct LightShapeMesh
{
    std::vector<Vector3f> vertices;
    std::vector<uint16_t> indices;
};

// Both enclose the unit sphere, so a point light's mesh scaled by its range
// covers every lit pixel: the icosahedron (20 faces) for small lights, the
// icosphere (320 faces) for large ones, where the coarse one would waste
// fill.
LightShapeMesh MakeLightIcosahedron();
LightShapeMesh MakeLightIcosphere();
// Apex at the origin, square base at z = 1 with corners (+-1, +-1): scaled
// by range / cot(half angle) across and range along z it holds the cone.
LightShapeMesh MakeLightPyramid();

// A point light uses the icosphere when its screen rectangle is taller than a
// quarter of the viewport.
bool UseLightIcosphere(float screenRectHeight);

// The distance fades one lighting draw sees. fade is the camera's shadow fade
// (x: 1 - strength, y: far over shadow distance, z and w: the fade line over
// distance). A realtime draw (any draw of a mode-0 light, or the first draw of
// a lightmapped one) fades the realtime shadows out and keeps the lightmap
// out of it; the second draw of a dual-lightmapped light, which only reaches
// lightmapped objects within the shadow distance, fades the other way.
struct PrePassDrawFade
{
    Vector4f lightmapFade;
    Vector4f lightShadowData;
};
PrePassDrawFade PrePassLightDrawFade(const Vector4f& fade, float shadowStrength, int lightMode, int drawIndex);

// The lightmap fade the objects drawn after the lights read: the whole fade
// with dual lightmaps, else the near lightmap everywhere (z and w 1).
Vector4f PrePassLightmapFadeAfterLights(const Vector4f& fade, bool dualLightmaps);

// The light buffer starts as "no light": one for the 8-bit buffer that
// lights multiply exp2(-light) into, zero for the HDR one they add into.
ColorRGBAf PrePassLightBufferClearColor(bool hdr);
