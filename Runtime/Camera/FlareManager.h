#pragma once

// The lens flares of the scene (those that lights carry). Each flare slot
// keeps its flare asset, where it is and its colour; each camera that shows
// flares keeps its own brightness per slot, which fades in while the flare
// is on screen and unoccluded and fades out otherwise. Flares are drawn
// after the camera's scene as camera-facing quads along the line from the
// flare to the screen centre. One manager per process. Main thread only.

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector3.h"

#include <cstdint>
#include <map>
#include <vector>

class Camera;
class Flare;
struct VertexChannelBindings;
namespace Orvex
{
class Material;
}

struct FlareEntry
{
    ColorRGBAf color{1.0f, 1.0f, 1.0f, 1.0f};
    // A directional flare keeps its direction here.
    Vector3f position{0.0f, 0.0f, 0.0f};
    int32_t flare = 0;
    uint32_t layers = ~0u;
    uint32_t ignoredLayers = ~0u;
    float brightness = 0.0f;
    float fadeSpeed = 3.0f;
    bool directional = false;
    bool used = false;
};
static_assert(sizeof(FlareEntry) == 52, "flare slots are 52 bytes");

struct FlareVertex
{
    Vector3f position;
    ColorRGBA32 color;
    float u, v;
};
static_assert(sizeof(FlareVertex) == 24, "flare vertices are 24 bytes");

// The occlusion test of the flares: a ray cast of the 3D physics module
// against the layers of the mask; true when something is hit within the
// distance. The physics module installs it; without one nothing occludes.
using FlareRaycast = bool (*)(const Vector3f& origin, const Vector3f& direction, float distance, uint32_t layerMask);
void SetFlareRaycast(FlareRaycast raycast);
FlareRaycast GetFlareRaycast();

class FlareManager
{
public:
    // The manager; made on first use, with the flare material when the
    // "Hidden/Internal-Flare" shader can be found.
    static FlareManager& Get();

    int AddFlare();
    void UpdateFlare(int handle, Flare* flare, const Vector3f& position, bool directional, const ColorRGBAf& color,
                     uint32_t layers, uint32_t ignoredLayers, float brightness, float fadeSpeed);
    void DeleteFlare(int handle);

    // A camera shows flares once it has a brightness list (all slots dark).
    void AddCamera(const Camera& camera);
    void RemoveCamera(const Camera& camera);

    // Visibility and fading for the current camera.
    void Update();
    // Draws the flares of the current camera.
    void RenderFlares();

    const std::vector<FlareEntry>& GetEntries() const { return m_Entries; }
    // The camera's brightness of each slot; null without a list.
    const std::vector<float>* GetBrightness(const Camera& camera) const;

    // Drops every slot and camera list (for tests and shutdown).
    void Reset();

private:
    FlareManager() = default;
    Orvex::Material* GetMaterial();

    std::map<int, std::vector<float>> m_Brightness;
    std::vector<FlareEntry> m_Entries;
    int m_MaterialID = 0;
};

// The manager when something made it; null before (no shader lookups).
FlareManager* GetFlareManagerIfCreated();

// The after-scene flares of a camera: drawn when it has a brightness list.
void RenderCameraFlares(const Camera& camera);

// One brightness step towards the visibility: up by `step`, down by half.
float FadeFlareBrightness(float brightness, float visible, float step);

// The quads of a flare's elements at view-space position `viewPos` (4
// vertices per element); with the asset's fog flag the level's fog dims them.
void BuildFlareVertices(Flare& flare, const Vector3f& viewPos, const FlareEntry& entry, float brightness,
                        FlareVertex* out);
// Draws the elements with the pass selected before; nothing when the
// device's dynamic buffer refuses the chunk.
void DrawFlareElements(Flare& flare, const Vector3f& viewPos, const FlareEntry& entry,
                       const VertexChannelBindings& pass, float brightness);
