#pragma once

// One per camera: turns the visible renderers of a render into one entry per
// material, split at render queue 2500 into opaque and transparent lists,
// and draws them with the loop of the camera's rendering path, the image
// filters running after the opaque objects and at the end.

#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/ShadowCollection.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Rect.h"

#include <cstdint>

class Camera;
class RenderTexture;
class Shader;
namespace Orvex
{
class Material;
}

enum
{
    kQueueIndexMin = 0,
    kGeometryQueueIndexMax = 2500,
    kQueueIndexMax = 5000,
};

struct RenderObjectEntry
{
    Orvex::Material* material = nullptr;
    uint16_t queue = 0;
    uint16_t subsetIndex = 0;
    int16_t subShaderIndex = -1;
    uint16_t materialIndex = 0;
    uint16_t lightmapIndex = 255;
    int16_t distanceSortingOrder = 0;
    int32_t staticBatchIndex = 0;
    float sortDistance = 0.0f;
    float viewDepth = 0.0f;
    VisibleNode* node = nullptr;
    Shader* shader = nullptr;
    int32_t layeringKey = 0;
};

class RenderLoop
{
public:
    explicit RenderLoop(Camera& camera);
    ~RenderLoop();

    void PrepareForRendering(bool hasReplacementShader);
    void DoRenderLoop(int renderPath, CullResults& results);
    void RenderImageFilters(RenderTexture* target, bool afterOpaque);
    void ReleaseTemporaryTextures();

    Camera& GetCamera() { return m_Camera; }
    CullResults* GetCullResults() { return m_CullResults; }
    const Matrix4x4f& GetViewMatrix() const { return m_ViewMatrix; }
    const Vector3f& GetCameraPosition() const { return m_CameraPosition; }
    int GetQueueFirst() const { return m_QueueRange[0]; }
    int GetQueueEnd() const { return m_QueueRange[1]; }
    ImageFilters& GetImageFilters() { return m_ImageFilters; }
    const ImageFilters& GetImageFilters() const { return m_ImageFilters; }
    const DynamicArray<RenderObjectEntry>& GetOpaqueObjects() const { return m_OpaqueObjects; }
    const DynamicArray<RenderObjectEntry>& GetTransparentObjects() const { return m_TransparentObjects; }
    // The shadows of the current render; valid while DoRenderLoop runs.
    ForwardShadows& GetForwardShadows() { return m_ForwardShadows; }

private:
    Camera& m_Camera;
    CullResults* m_CullResults = nullptr;
    Matrix4x4f m_ViewMatrix;
    Rectf m_CameraRect;
    Vector3f m_CameraPosition;
    bool m_SortOrthographic = false;
    bool m_HasReplacementShader = false;
    int m_QueueRange[2] = {0, kGeometryQueueIndexMax + 1};
    DynamicArray<RenderObjectEntry> m_OpaqueObjects;
    DynamicArray<RenderObjectEntry> m_TransparentObjects;
    ImageFilters m_ImageFilters;
    ForwardShadows m_ForwardShadows;
};

// Where a camera's render spends its time before drawing: building the entry
// lists and choosing and sorting passes (read by the sprite benchmark).
struct RenderLoopTimings
{
    double sortSeconds = 0.0;
};
RenderLoopTimings& GetRenderLoopTimings();

// Draws one list with the forward loop (lights, when there are any, are
// neither collected nor set up: this build registers no light component).
void RenderForwardObjects(RenderLoop& loop, const DynamicArray<RenderObjectEntry>& entries, bool opaque,
                          bool firstCall);
// The vertex-lit loop: one pass list per object, always cleared first.
void RenderVertexLitObjects(RenderLoop& loop, const DynamicArray<RenderObjectEntry>& entries, bool opaque,
                            bool firstCall);
// The light pre-pass loop for the opaque list; objects without pre-pass
// passes are drawn by the forward loop after it.
void RenderPrePassObjects(RenderLoop& loop, DynamicArray<RenderObjectEntry>& entries, CullResults& results);
