#pragma once

// Camera (class 20): the viewing parameters of a view into the scene, the
// matrices derived from them (computed lazily, dirtied by the setters and by
// "OnTransformChanged"), conversions between world, screen and viewport
// space, culling into CullResults and rendering those results. Cameras join
// the render manager while enabled in an active game object. Main thread only.

#include "Runtime/Camera/CullResults.h"
#include "Runtime/Core/Behaviour/Behaviour.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Geometry/Intersection.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Filters/IntermediateRenderer.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Serialize/ObjectSerialize.h"

#include <memory>
#include <string>

class RenderLoop;
class RenderTexture;
class Shader;
class ImageFilters;
struct ImageFilter;

// A 32-bit layer mask as it is stored.
struct BitField
{
    uint32_t m_Bits = 0xffffffffu;
    static const char* GetTypeString() { return "BitField"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Bits, "m_Bits", 0x400001);
    }
};

enum CameraClearFlags
{
    kCameraClearSkybox = 1,
    kCameraClearSolidColor = 2,
    kCameraClearDepth = 3,
    kCameraClearNothing = 4,
};

enum RenderingPath
{
    kRenderPathVertex = 0,
    kRenderPathForward = 1,
    kRenderPathPrePass = 2,
};

// Flags of Camera::Render and Camera::SetupRender.
enum CameraRenderFlags
{
    kRenderFlagDisabled = 1,
    kRenderFlagSetRenderTarget = 2,
    kRenderFlagPrepareImageFilters = 4,
    kRenderFlagSetRenderTargetFinal = 16,
    kRenderFlagDontSendMessages = 32,
    kRenderFlagKeepIntermediateRenderers = 64,
};

// Flags of CameraCullingParameters.
enum CullFlags
{
    kCullFlagForceEvenIfCameraIsNotActive = 1,
    kCullFlagOcclusionCull = 2,
    kCullFlagNeedsLighting = 4,
};

class Camera;

struct CameraCullingParameters
{
    Camera* camera = nullptr;
    Shader* replacementShader = nullptr;
    int replacementTag = 0;
    bool usesReplacementTag = false;
    int flags = 0;
    intptr_t occlusionQueryData = 0;
    int occlusionQueryFlags = 0;
};

class Camera : public Behaviour
{
    REGISTER_DERIVED_CLASS(Camera, Behaviour)
    DECLARE_OBJECT_SERIALIZE()
public:
    Camera(MemLabelId label, ObjectCreationMode mode);
    ~Camera() override;

    static void InitializeClass();
    static void CleanupClass();

    void Reset() override;
    void CheckConsistency() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void AddToUpdateManager() override;
    void RemoveFromUpdateManager() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Setters ("dirty": projection and world-to-clip are recomputed on use).
    void SetNormalizedViewportRect(const Rectf& rect);
    const Rectf& GetNormalizedViewportRect() const { return m_NormalizedViewPortRect; }
    void SetAspect(float aspect);
    void ResetAspect();
    float GetAspect() const { return m_Aspect; }
    void SetOrthographicSize(float size);
    float GetOrthographicSize() const { return m_OrthographicSize; }
    void SetOrthographic(bool orthographic);
    bool GetOrthographic() const { return m_Orthographic; }
    void SetFov(float fov);
    float GetFov() const { return m_FieldOfView; }
    void SetNear(float value);
    float GetNear() const { return m_NearClip; }
    void SetFar(float value);
    float GetFar() const { return m_FarClip; }
    void SetClearFlags(int flags) { m_ClearFlags = uint32_t(flags); }
    int GetClearFlags() const { return int(m_ClearFlags); }
    void SetBackgroundColor(const ColorRGBAf& color) { m_BackGroundColor = color; }
    const ColorRGBAf& GetBackgroundColor() const { return m_BackGroundColor; }
    void SetCullingMask(uint32_t mask) { m_CullingMask.m_Bits = mask; }
    uint32_t GetCullingMask() const { return m_CullingMask.m_Bits; }
    // Layers whose objects receive mouse events through this camera.
    uint32_t GetEventMask() const { return m_EventMask; }
    // Re-sorts the camera among the render manager's cameras.
    void SetDepth(float depth);
    float GetDepth() const { return m_Depth; }
    void SetRenderingPath(int path) { m_RenderingPath = path; }
    void SetProjectionMatrix(const Matrix4x4f& matrix);
    void ResetProjectionMatrix();
    void SetWorldToCameraMatrix(const Matrix4x4f& matrix);
    void ResetWorldToCameraMatrix();
    void SetTransparencySortMode(int mode) { m_TransparencySortMode = mode; }
    int GetTransparencySortMode() const { return m_TransparencySortMode; }
    void SetLayerCullDistances(const float distances[32]);
    void SetLayerCullSpherical(bool spherical) { m_LayerCullSpherical = spherical; }
    void SetReplacementShader(Shader* shader, const std::string& tag);
    void WindowSizeChanged();

    // Render targets.
    RenderTexture* GetTargetTexture() const;
    void SetTargetTexture(RenderTexture* texture);
    void SetTargetBuffers(RenderTexture* texture, int count, const RenderSurfaceHandle* colors,
                          RenderSurfaceHandle depth, RenderTexture* const* textures);
    void RenderToTargetSurfaces(RenderTexture* texture);
    RenderTexture* GetCurrentTargetTexture() const { return m_CurrentTargetTexture; }
    RenderSurfaceHandle GetTargetColorBuffer() const { return m_TargetColorBuffers[0]; }
    RenderSurfaceHandle GetTargetDepthBuffer() const { return m_TargetDepthBuffer; }

    // Matrices and queries.
    const Matrix4x4f& GetWorldToCameraMatrix() const;
    const Matrix4x4f& GetProjectionMatrix() const;
    const Matrix4x4f& GetWorldToClipMatrix() const;
    Matrix4x4f GetCameraToWorldMatrix() const;
    // The inverse of the world-to-clip matrix.
    const Matrix4x4f& GetClipToWorldMatrix() const;
    Vector3f GetPosition() const;
    float GetProjectionNear() const;
    float GetProjectionFar() const;
    // The projection with another near plane: the camera's own one, or, after
    // an explicit projection that was not oblique, a frustum of the same
    // slopes and centre as that one (an oblique projection set later keeps
    // the earlier one).
    void CalculateProjectionMatrixWithNear(Matrix4x4f& out, float nearPlane) const;
    void CalculateProjectionMatrixNearFar(Matrix4x4f& out, float nearPlane, float farPlane) const;
    Rectf GetScreenViewportRect(bool originAtZero = true) const;
    Rectf GetPixelRect() const { return GetScreenViewportRect(false); }
    Rectf GetRenderRectangle() const;
    bool IsValidToRender() const;
    bool IsImplicitWorldToCamera() const { return m_ImplicitWorldToCameraMatrix; }

    // Conversions (screen: pixels, bottom-left origin; viewport: 0..1; z is
    // the distance in front of the camera).
    Vector3f WorldToScreenPoint(const Vector3f& p, bool* ok = nullptr) const;
    Vector3f WorldToViewportPoint(const Vector3f& p) const;
    Vector3f ScreenToWorldPoint(const Vector3f& p) const;
    Vector3f ViewportToWorldPoint(const Vector3f& p) const;
    Vector3f ScreenToViewportPoint(const Vector3f& p) const;
    Vector3f ViewportToScreenPoint(const Vector3f& p) const;
    Ray ScreenPointToRay(const Vector2f& p) const;
    Vector3f ViewportToCameraPoint(const Vector3f& p) const;
    float GetFarPlaneWorldWidth() const;

    // Culling.
    void Cull(CullResults& results);
    void CustomCull(const CameraCullingParameters& parameters, CullResults& results);
    int GetRenderingPath() const;
    void SetupCullingParameters(CullResults& results) const;
    void CalculateCullingPlanes(const Matrix4x4f& worldToClip, Plane planes[6], float& baseFarDistance,
                                bool forceExactNearFar) const;

    // Rendering.
    void Render(CullResults& results, int flags);
    void SetupRender(int flags);
    void Clear(bool colorOnly = false);
    void RenderSkybox();
    void SetCameraShaderProps();
    RenderLoop& GetRenderLoop() { return *m_RenderLoop; }
    // One-frame renderers only this camera draws; cleared after each render
    // (unless the render keeps them) and when the camera goes.
    IntermediateRenderers& GetIntermediateRenderers() { return m_IntermediateRenderers; }
    const IntermediateRenderers& GetIntermediateRenderers() const { return m_IntermediateRenderers; }
    void AddImageFilter(const ImageFilter& filter);
    void RemoveImageFilter(const ImageFilter& filter);
    void SetHDR(bool hdr) { m_HDR = hdr; }
    bool GetHDR() const { return m_HDR; }
    // Whether this camera renders into HDR buffers now: asked for, the
    // device's HDR format renders, and no forward-path multisampling.
    bool GetUsingHDR() const;
    // The load-time warnings of an HDR camera that will render without.
    void CheckHDRSupport() const;
    // The depth and depth-normals textures the camera's depth texture mode
    // asks for, drawn before the scene and bound as global textures; they go
    // back to the pool at the end of the render.
    void RenderDepthTextures(const CullResults& results);
    void RenderDepthTexture(const CullResults& results, RenderTexture*& slot, int format, Shader* shader,
                            const ColorRGBAf& clearColor, int propertyID);
    void ReleaseTemporaryDepthTextures();
    RenderTexture* GetDepthTexture() const { return m_DepthTexture; }
    RenderTexture* GetDepthNormalsTexture() const { return m_DepthNormalsTexture; }
    // The built-in replacement shaders of the depth textures; null when
    // missing or not supported.
    static Shader* GetDepthTextureShader();
    static Shader* GetDepthNormalsTextureShader();
    // Bit 0: a depth texture; bit 1: a depth-and-normals texture. Not saved.
    int GetDepthTextureMode() const { return m_DepthTextureMode; }
    void SetDepthTextureMode(int mode) { m_DepthTextureMode = mode; }
    bool NeedsOpaqueImageFilterTarget() const;
    bool UsesBackBufferForImageFilters(bool opaqueStage) const;
    const Vector3f& GetVelocity() const { return m_Velocity; }

    void OnTransformChanged();

    // Stereo output: off with a target texture, else as the screen reports
    // (never on this platform). RenderStereo culls and renders each eye with
    // its own view and projection, then puts the camera's matrices back.
    struct StereoParameters
    {
        Vector3f position;
        Vector3f viewRow; // the view matrix's first three elements
        float separation = 0.0f;
        float convergence = 0.0f;
        float nearPlane = 0.0f;
        float farPlane = 0.0f;
        float fieldOfView = 0.0f;
        float aspect = 1.0f;
    };
    bool IsStereoEnabled() const;
    void RenderStereo(int flags);
    StereoParameters GetStereoParameters() const;

private:
    void SetDirty();
    void ReAddToRenderManager();
    bool IsCurrentTargetBackBuffer() const;

    // Serialized.
    uint32_t m_ClearFlags = kCameraClearSkybox;
    ColorRGBAf m_BackGroundColor{0.192157f, 0.301961f, 0.474510f, 0.019608f};
    Rectf m_NormalizedViewPortRect{0, 0, 1, 1};
    float m_NearClip = 0.3f;
    float m_FarClip = 1000.0f;
    float m_FieldOfView = 60.0f;
    bool m_Orthographic = false;
    float m_OrthographicSize = 5.0f;
    float m_Depth = 0.0f;
    BitField m_CullingMask;
    uint32_t m_EventMask = ~0u;
    int m_RenderingPath = -1;
    PPtr<Object> m_TargetTexture;
    uint32_t m_TargetDisplay = 0;
    bool m_HDR = false;
    bool m_OcclusionCulling = true;
    float m_StereoConvergence = 10.0f;
    float m_StereoSeparation = 0.022f;

    // Runtime.
    mutable Matrix4x4f m_WorldToCameraMatrix;
    mutable Matrix4x4f m_ProjectionMatrix;
    mutable Matrix4x4f m_WorldToClipMatrix;
    // A frame asks for the same inverses many times: the last one of each
    // is kept with the bits of the matrix it was made of.
    struct InverseMemo
    {
        Matrix4x4f source;
        Matrix4x4f inverse;
        bool valid = false;
    };
    static const Matrix4x4f& InverseOf(InverseMemo& memo, const Matrix4x4f& source);
    mutable InverseMemo m_CameraToWorldMemo;
    mutable InverseMemo m_ClipToWorldMemo;
    Matrix4x4f m_NonObliqueProjection;
    std::unique_ptr<RenderLoop> m_RenderLoop;
    IntermediateRenderers m_IntermediateRenderers;
    RenderSurfaceHandle m_TargetColorBuffers[4] = {};
    int m_TargetColorBufferCount = 1;
    RenderSurfaceHandle m_TargetDepthBuffer = nullptr;
    RenderTexture* m_TargetBuffersOriginatingTextures[4] = {};
    RenderTexture* m_CurrentTargetTexture = nullptr;
    RenderTexture* m_DepthTexture = nullptr;
    RenderTexture* m_DepthNormalsTexture = nullptr;
    PPtr<Object> m_ReplacementShader;
    std::string m_ReplacementTag;
    Vector3f m_Velocity;
    Vector3f m_LastPosition;
    float m_Aspect = 1.0f;
    float m_LayerCullDistances[32] = {};
    int m_TransparencySortMode = 0;
    int m_CubemapFace = -1;
    mutable bool m_DirtyWorldToCameraMatrix = true;
    mutable bool m_DirtyProjectionMatrix = true;
    mutable bool m_DirtyWorldToClipMatrix = true;
    bool m_ImplicitWorldToCameraMatrix = true;
    bool m_ImplicitProjectionMatrix = true;
    bool m_ImplicitNonObliqueProjection = true;
    bool m_ImplicitAspect = true;
    bool m_LayerCullSpherical = false;
    bool m_UsingHDR = false;
    int m_DepthTextureMode = 0;
    bool m_IsRendering = false;
    bool m_IsCulling = false;
};

// Draws the GUI layer of a camera's game object after its scene; the GUI
// module installs it when its layer class starts (null: no GUI layer draws).
typedef void (*CameraGUILayerRenderer)(Camera& camera);
void SetCameraGUILayerRenderer(CameraGUILayerRenderer renderer);
CameraGUILayerRenderer GetCameraGUILayerRenderer();

// A display went away: the GPU finishes with its buffers, and every camera
// drawing into them draws into the back buffer from now on.
void OnDisplayDisconnected(RenderSurfaceHandle color, RenderSurfaceHandle depth);

template <class TransferFunction>
void Camera::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_ClearFlags, "m_ClearFlags", 0x800);
    transfer.Transfer(m_BackGroundColor, "m_BackGroundColor", 0x800);
    transfer.Transfer(m_NormalizedViewPortRect, "m_NormalizedViewPortRect");
    transfer.Transfer(m_NearClip, "near clip plane");
    transfer.Transfer(m_FarClip, "far clip plane");
    transfer.Transfer(m_FieldOfView, "field of view", 0x800);
    transfer.Transfer(m_Orthographic, "orthographic");
    transfer.Align();
    transfer.Transfer(m_OrthographicSize, "orthographic size");
    transfer.Transfer(m_Depth, "m_Depth");
    transfer.Transfer(m_CullingMask, "m_CullingMask");
    transfer.Transfer(m_RenderingPath, "m_RenderingPath");
    transfer.Transfer(m_TargetTexture, "m_TargetTexture");
    transfer.Transfer(m_TargetDisplay, "m_TargetDisplay");
    transfer.Transfer(m_HDR, "m_HDR");
    transfer.Transfer(m_OcclusionCulling, "m_OcclusionCulling");
    transfer.Align();
    transfer.Transfer(m_StereoConvergence, "m_StereoConvergence");
    transfer.Transfer(m_StereoSeparation, "m_StereoSeparation");
}
