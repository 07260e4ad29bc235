/*
 * Turns a camera's settings and its object's transform into matrices, a screen rectangle and
 * culling planes, and draws the scene through them. Lens setters store values and raise dirty
 * flags; the matrices are made again when next read. A frame takes two steps that share a
 * CullResults: Cull or CustomCull fills it and marks it valid, then Render makes the depth
 * textures, picks the target, runs the render loop and the image filters, and releases what was
 * temporary. The render manager holds the cameras, so a change of depth or target removes the
 * camera and adds it again.
 */
#include "Runtime/Camera/Camera.h"

#include "Runtime/Camera/BehaviourRenderHooks.h"
#include "Runtime/Camera/FlareManager.h"
#include "Runtime/Camera/LightCulling.h"
#include "Runtime/Camera/PrePassRenderLoop.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/SceneCulling.h"
#include "Runtime/Camera/ShaderReplacement.h"
#include "Runtime/Camera/Skybox.h"
#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Messages/EngineMessage.h"
#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/FullScreenClear.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/RenderingUtility.h"
#include "Runtime/Graphics/Mesh/MeshDrawing.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TemporaryRenderTextures.h"
#include "Runtime/Graphics/TextureSettings.h"
#include "Runtime/Mono/ITerrainManager.h"
#include "Runtime/Serialize/FieldNameConversion.h"
#include "Runtime/Shaders/BuiltinShaders.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Runtime/GrabPasses.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderGlobals.h"
#include "Runtime/Shaders/ShaderKeywords.h"

#include <algorithm>
#include <cmath>
#include <cstring>

IMPLEMENT_CLASS(Camera)
IMPLEMENT_OBJECT_SERIALIZE(Camera)

namespace
{
void HandleTransformChanged(Object* receiver, int, MessageArgument&)
{
    // Registered for the Camera class in InitializeClass, so the receiver is cast without a check.
    static_cast<Camera*>(receiver)->OnTransformChanged();
}

// Serves while no render manager exists, so that Environment() can return a reference in either
// case.
CameraEnvironment gDefaultEnvironment;
CameraGUILayerRenderer gGUILayerRenderer = nullptr;

const CameraEnvironment& Environment()
{
    RenderManager* manager = GetRenderManagerPtr();
    return manager != nullptr ? manager->GetEnvironment() : gDefaultEnvironment;
}

// Clear masks by clear flags: 1 colour, 2 depth, 4 stencil.
uint32_t ClearMaskForFlags(uint32_t flags)
{
    // The bits add up: clearing depth gives 2 + 4 = 6, so the stencil goes with it. Flags without
    // a case of their own, skybox and solid colour among them, clear all three with 7.
    switch (flags)
    {
    case kCameraClearDepth:
        return 6;
    case kCameraClearNothing:
        return 0;
    default:
        return 7;
    }
}

// A hidden built-in shader by name through the script mapper, else from the
// built-in shader source; null when missing or not supported here.
Shader* FindSupportedBuiltinShader(const char* name, const char* resourceName)
{
    Shader* shader = FindBuiltinShader(name, resourceName);
    return shader != nullptr && shader->IsSupported() ? shader : nullptr;
}

// The device's HDR render-texture format renders. A device without one
// names its 8-bit default instead, which would clip every light above one.
bool DeviceRendersHDR()
{
    GfxDevice* device = GetUncheckedGfxDevice();
    if (device == nullptr)
        return false;
    // The format indexes the caps table below, so its range is tested first; a value outside it
    // counts as no HDR.
    const int format = device->GetDefaultHDRRTFormat();
    return format >= 0 && format < GraphicsCaps::kRenderTextureFormatCount &&
           GetGraphicsCaps().supportsRTFormat[format] && format != device->GetDefaultRTFormat();
}

// Immediate mesh draws look through the camera being rendered.
bool CurrentCameraView(Matrix4x4f& worldToCamera)
{
    RenderManager* manager = GetRenderManagerPtr();
    Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    // With no camera being rendered the output is left untouched and false tells the caller that
    // there is no view.
    if (camera == nullptr)
        return false;
    worldToCamera = camera->GetWorldToCameraMatrix();
    return true;
}

// The sRGB curve: a straight line near black and a power above it. 0.04 gives 0.04 / 12.92 =
// 0.0031, while 0.5 gives about 0.214.
float GammaToLinear(float c)
{
    if (c <= 0.04045f)
        return c / 12.92f;
    return std::pow((c + 0.055f) / 1.055f, 2.4f);
}
} // namespace

void SetCameraGUILayerRenderer(CameraGUILayerRenderer renderer)
{
    gGUILayerRenderer = renderer;
}

CameraGUILayerRenderer GetCameraGUILayerRenderer()
{
    return gGUILayerRenderer;
}

void Camera::InitializeClass()
{
    RegisterMessageHandler(ClassID(Camera), kOnTransformChanged, HandleTransformChanged, 0);
    RegisterFieldNameConversion("Camera", "is ortho graphic", "orthographic");
    InstallBehaviourRenderHooks();
    SetCurrentCameraViewFunc(&CurrentCameraView);
}

void Camera::CleanupClass()
{
    // Takes back the function given in InitializeClass, so mesh draws no longer ask this class for
    // a view.
    SetCurrentCameraViewFunc(nullptr);
}

Camera::Camera(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode),
      m_RenderLoop(std::make_unique<RenderLoop>(*this))
{
    // A new camera aims at the screen. When no device exists yet no surfaces are set here;
    // SetupRender puts in the back buffer wherever it finds a null handle.
    if (GfxDevice* device = GetUncheckedGfxDevice())
    {
        m_TargetColorBuffers[0] = device->GetBackBufferColorSurface();
        m_TargetDepthBuffer = device->GetBackBufferDepthSurface();
    }
}

// Defaulted here, where RenderLoop is a complete type, which unique_ptr needs in order to delete
// it.
Camera::~Camera() = default;

void Camera::Reset()
{
    Super::Reset();
    m_ClearFlags = kCameraClearSkybox;
    m_BackGroundColor = ColorRGBAf(0.192157f, 0.301961f, 0.474510f, 0.019608f);
    m_NormalizedViewPortRect = Rectf(0, 0, 1, 1);
    m_NearClip = 0.3f;
    m_FarClip = 1000.0f;
    m_FieldOfView = 60.0f;
    m_Orthographic = false;
    m_OrthographicSize = 5.0f;
    m_Depth = 0.0f;
    // -1 means that GetRenderingPath takes the environment's default.
    m_RenderingPath = -1;
    m_HDR = false;
    // The fields above are written directly and not through their setters, so the flags must be
    // raised by hand or the old matrices would stay in use.
    m_DirtyWorldToCameraMatrix = m_DirtyProjectionMatrix = m_DirtyWorldToClipMatrix = true;
}

void Camera::CheckConsistency()
{
    Super::CheckConsistency();
    m_RenderingPath = std::clamp(m_RenderingPath, -1, 2);
    // Near is raised before far is checked, as the lower limit of far depends on it. A perspective
    // camera with near 0 and far 0 ends with 0.01 and 0.02. An orthographic one keeps its near
    // value, which may be zero or negative.
    if (!m_Orthographic && m_NearClip < 0.01f)
        m_NearClip = 0.01f;
    if (m_FarClip < m_NearClip + 0.01f)
        m_FarClip = m_NearClip + 0.01f;
}

void Camera::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // An awake that is not a load from disk may follow a change to a camera already in the
    // manager, so its place there is renewed. Nothing happens if it has not been added.
    if ((mode & kDidLoadFromDisk) == 0)
        ReAddToRenderManager();
    m_DirtyWorldToCameraMatrix = m_DirtyProjectionMatrix = m_DirtyWorldToClipMatrix = true;
    if (m_ImplicitAspect)
        ResetAspect();
    if (m_HDR)
        CheckHDRSupport();
}

// HDR needs the setting, a device that renders it, and no antialiasing unless the path is
// pre-pass. With antialiasing at 4, a forward camera gets false and a pre-pass camera gets true.
// The path asked here is the one after fallbacks, not the stored setting.
bool Camera::GetUsingHDR() const
{
    if (!m_HDR)
        return false;
    if (!DeviceRendersHDR())
        return false;
    return Environment().antiAliasing == 0 || GetRenderingPath() == kRenderPathPrePass;
}

// Only logs the reasons; GetUsingHDR makes the decision anew for each setup. Both warnings can
// appear for the same camera.
void Camera::CheckHDRSupport() const
{
    if (Environment().antiAliasing > 0 && GetRenderingPath() == kRenderPathForward)
        WarningStringObject("HDR and MultisampleAntiAliasing (in Forward Rendering Path) is not supported. This camera "
                            "will render without HDR buffers. Disable Antialiasing in the Quality settings if you want "
                            "to use HDR.",
                            GetInstanceID());
    if (!DeviceRendersHDR())
        WarningStringObject("HDR RenderTexture format is not supported on this platform. This camera will render "
                            "without HDR buffers.",
                            GetInstanceID());
}

// Removing the camera and adding it again makes the manager place it by its present values. A
// camera that is not in the manager is left out, so this never adds one.
void Camera::ReAddToRenderManager()
{
    RenderManager* manager = GetRenderManagerPtr();
    if (manager == nullptr || !IsAddedToManager())
        return;
    manager->RemoveCamera(this);
    manager->AddCamera(this);
}

void Camera::AddToUpdateManager()
{
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->AddCamera(this);
    if (m_ImplicitAspect)
        ResetAspect();
    // Starting from the present position keeps the distance moved while the camera was off from
    // counting as velocity in its first render.
    m_LastPosition = GetPosition();
    m_Velocity = Vector3f(0, 0, 0);
    // Only display 0 exists here.
    if (m_TargetDisplay >= 1)
        SetEnabled(false);
}

void Camera::RemoveFromUpdateManager()
{
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->RemoveCamera(this);
    // Switched off, the camera renders no more, so its queued draws would
    // stay until it is destroyed; a render under way still holds its culled
    // draws and clears them itself.
    if (!m_IsRendering && !m_IsCulling)
        m_IntermediateRenderers.Clear();
}

// The projection does not depend on the transform, so its flag is left alone.
void Camera::OnTransformChanged()
{
    m_DirtyWorldToCameraMatrix = true;
    m_DirtyWorldToClipMatrix = true;
}

// For changes of lens or aspect: the projection and the clip matrix built from it go stale, the
// view matrix does not.
void Camera::SetDirty()
{
    m_DirtyProjectionMatrix = true;
    m_DirtyWorldToClipMatrix = true;
}

// ---- Setters ----------------------------------------------------------------

void Camera::SetNormalizedViewportRect(const Rectf& rect)
{
    m_NormalizedViewPortRect = rect;
    // An automatic aspect follows the rectangle: the left half of an 800 by 600 target gives 400 /
    // 600 = 0.667 in place of 1.333.
    if (m_ImplicitAspect)
        ResetAspect();
}

// An aspect set by hand survives changes of window, target and viewport until ResetAspect is
// called.
void Camera::SetAspect(float aspect)
{
    m_Aspect = aspect;
    SetDirty();
    m_ImplicitAspect = false;
}

// Besides computing the ratio, this turns the automatic aspect on, which is why the callers in
// this class test m_ImplicitAspect first. A rectangle of zero height gives 1 and so avoids the
// division.
void Camera::ResetAspect()
{
    const Rectf r = GetScreenViewportRect(true);
    m_Aspect = r.height != 0.0f ? r.width / r.height : 1.0f;
    SetDirty();
    m_ImplicitAspect = true;
}

void Camera::SetOrthographicSize(float size)
{
    m_OrthographicSize = size;
    SetDirty();
}

void Camera::SetOrthographic(bool orthographic)
{
    m_Orthographic = orthographic;
    SetDirty();
}

void Camera::SetFov(float fov)
{
    m_FieldOfView = fov;
    SetDirty();
}

void Camera::SetNear(float value)
{
    m_NearClip = value;
    SetDirty();
}

void Camera::SetFar(float value)
{
    m_FarClip = value;
    SetDirty();
}

void Camera::SetDepth(float depth)
{
    m_Depth = depth;
    ReAddToRenderManager();
}

// The given matrix replaces the one made from the lens settings until ResetProjectionMatrix;
// changes of field of view, aspect or clip distances do not touch it meanwhile.
void Camera::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_ProjectionMatrix = matrix;
    m_ImplicitProjectionMatrix = false;
    m_DirtyWorldToClipMatrix = true;
    // Zeros in these two places mean that the near plane is square to the view direction. Such a
    // matrix is also kept for CalculateProjectionMatrixWithNear; an oblique one leaves the earlier
    // plain projection in place.
    if (matrix.Get(2, 0) == 0.0f && matrix.Get(2, 1) == 0.0f)
    {
        m_NonObliqueProjection = matrix;
        m_ImplicitNonObliqueProjection = false;
    }
}

void Camera::ResetProjectionMatrix()
{
    m_ImplicitProjectionMatrix = true;
    m_ImplicitNonObliqueProjection = true;
    SetDirty();
}

// The matrix is used as given, so it must already look down -Z as the automatic one does. Moving
// the transform has no effect on it until ResetWorldToCameraMatrix.
void Camera::SetWorldToCameraMatrix(const Matrix4x4f& matrix)
{
    m_WorldToCameraMatrix = matrix;
    m_ImplicitWorldToCameraMatrix = false;
    m_DirtyWorldToClipMatrix = true;
}

void Camera::ResetWorldToCameraMatrix()
{
    m_ImplicitWorldToCameraMatrix = true;
    m_DirtyWorldToCameraMatrix = true;
    m_DirtyWorldToClipMatrix = true;
}

void Camera::SetLayerCullDistances(const float distances[32])
{
    // Reads 32 values, one for each layer, so the caller's array must be that long.
    std::copy(distances, distances + 32, m_LayerCullDistances);
}

void Camera::SetReplacementShader(Shader* shader, const std::string& tag)
{
    m_ReplacementShader = PPtr<Object>(shader);
    m_ReplacementTag = tag;
}

void Camera::WindowSizeChanged()
{
    if (m_ImplicitAspect)
        ResetAspect();
}

// ---- Targets ----------------------------------------------------------------

RenderTexture* Camera::GetTargetTexture() const
{
    return dynamic_pptr_cast<RenderTexture>(m_TargetTexture.Resolve());
}

void Camera::SetTargetTexture(RenderTexture* texture)
{
    RenderToTargetSurfaces(texture);
}

// Turns a texture, or null for the screen, into the surfaces that SetTargetBuffers takes. The
// texture goes along a second time as the origin of its colour surface.
void Camera::RenderToTargetSurfaces(RenderTexture* texture)
{
    if (texture != nullptr)
    {
        RenderSurfaceHandle color = texture->GetColorSurface();
        RenderTexture* textures[1] = {texture};
        SetTargetBuffers(texture, 1, &color, texture->GetDepthSurface(), textures);
        return;
    }
    GfxDevice* device = GetUncheckedGfxDevice();
    RenderSurfaceHandle color = device != nullptr ? device->GetBackBufferColorSurface() : nullptr;
    RenderTexture* textures[1] = {nullptr};
    SetTargetBuffers(nullptr, 1, &color, device != nullptr ? device->GetBackBufferDepthSurface() : nullptr, textures);
}

void OnDisplayDisconnected(RenderSurfaceHandle color, RenderSurfaceHandle depth)
{
    // Work already handed to the device may still use the surfaces, so it is finished before any
    // camera lets go of them.
    if (GfxDevice* device = GetUncheckedGfxDevice())
        device->FinishRendering();
    std::vector<int> ids;
    Object::FindInstanceIDsOfClass(ClassID(Camera), &ids, false);
    for (int id : ids)
    {
        Camera* camera = PPtr<Camera>::FromInstanceID(id).Resolve();
        if (camera == nullptr)
            continue;
        // A null argument is left out of the comparison, since it would otherwise match cameras
        // whose own handle is null.
        if ((color != nullptr && camera->GetTargetColorBuffer() == color) ||
            (depth != nullptr && camera->GetTargetDepthBuffer() == depth))
            camera->RenderToTargetSurfaces(nullptr);
    }
}

void Camera::SetTargetBuffers(RenderTexture* texture, int count, const RenderSurfaceHandle* colors,
                              RenderSurfaceHandle depth, RenderTexture* const* textures)
{
    // At least one colour surface is read, so colors and textures must hold an entry even when
    // count is 0; beyond four the rest are ignored.
    count = std::clamp(count, 1, 4);
    // The same texture again changes nothing. With no texture the surfaces must be compared too,
    // because buffers can be set without naming a texture.
    if (texture == GetTargetTexture())
    {
        const bool same = count == m_TargetColorBufferCount && depth == m_TargetDepthBuffer &&
                          std::equal(colors, colors + count, m_TargetColorBuffers);
        if (texture != nullptr || same)
            return;
    }
    RenderManager* manager = GetRenderManagerPtr();
    // Both answers are taken before the members change and before the camera leaves the manager,
    // as either step could alter them.
    const bool wasCurrent = manager != nullptr && manager->GetCurrentCamera() == this;
    const bool renderedToScreen = GetTargetTexture() == nullptr && m_TargetBuffersOriginatingTextures[0] == nullptr;

    m_TargetTexture = PPtr<Object>(texture);
    for (int i = 0; i < 4; ++i)
    {
        // Entries past count are emptied, so no handle of an earlier, larger set stays behind.
        m_TargetColorBuffers[i] = i < count ? colors[i] : nullptr;
        m_TargetBuffersOriginatingTextures[i] = i < count ? textures[i] : nullptr;
    }
    m_TargetColorBufferCount = count;
    m_TargetDepthBuffer = depth;
    // The aspect comes from the size of the new target, so this has to follow the assignments
    // above.
    if (m_ImplicitAspect)
        ResetAspect();
    if (manager != nullptr && IsAddedToManager())
    {
        manager->RemoveCamera(this);
        manager->AddCamera(this);
        // Taking the camera out can cost it its place as the current one. It is made current again
        // only when it goes from one texture to another, not when the screen is on either side of
        // the change.
        if (wasCurrent && !renderedToScreen && (texture != nullptr || textures[0] != nullptr))
            manager->SetCurrentCamera(this);
    }
}

// ---- Matrices ---------------------------------------------------------------

const Matrix4x4f& Camera::GetWorldToCameraMatrix() const
{
    // A matrix set by hand is returned as it is, even with the dirty flag raised.
    if (m_DirtyWorldToCameraMatrix && m_ImplicitWorldToCameraMatrix)
    {
        // Transforms look along +Z but camera space looks down -Z, so z is negated: a point 5
        // units ahead of the camera gets z = -5. The inverse without scale keeps a scaled object
        // from stretching the view.
        Matrix4x4f flip;
        flip.SetScale(Vector3f(1, 1, -1));
        const Transform* transform = GetGameObjectPtr() != nullptr ? GetTransformPtr() : nullptr;
        const Matrix4x4f inverse = transform != nullptr ? transform->GetWorldToLocalMatrixNoScale() : Matrix4x4f();
        MultiplyMatrices4x4(flip, inverse, m_WorldToCameraMatrix);
        m_DirtyWorldToCameraMatrix = false;
    }
    return m_WorldToCameraMatrix;
}

const Matrix4x4f& Camera::GetProjectionMatrix() const
{
    if (m_DirtyProjectionMatrix && m_ImplicitProjectionMatrix)
    {
        // The orthographic size is half the height: size 5 with aspect 1.5 spans -7.5 to 7.5
        // across and -5 to 5 up.
        if (m_Orthographic)
            m_ProjectionMatrix.SetOrtho(-m_OrthographicSize * m_Aspect, m_OrthographicSize * m_Aspect,
                                        -m_OrthographicSize, m_OrthographicSize, m_NearClip, m_FarClip);
        else
            m_ProjectionMatrix.SetPerspective(m_FieldOfView, m_Aspect, m_NearClip, m_FarClip);
        m_DirtyProjectionMatrix = false;
    }
    return m_ProjectionMatrix;
}

const Matrix4x4f& Camera::GetWorldToClipMatrix() const
{
    // All three flags are tested, as a source matrix can be stale while the product's own flag is
    // down. The two getters bring their matrices up to date first.
    if (m_DirtyWorldToClipMatrix || m_DirtyProjectionMatrix || m_DirtyWorldToCameraMatrix)
    {
        MultiplyMatrices4x4(GetProjectionMatrix(), GetWorldToCameraMatrix(), m_WorldToClipMatrix);
        m_DirtyWorldToClipMatrix = false;
    }
    return m_WorldToClipMatrix;
}

// Keeps the last inverse with the matrix it was made from and compares the bytes, so no dirty flag
// is needed and matrices set by hand are covered too. The returned reference points into the memo,
// and its content changes at the next call with another source.
const Matrix4x4f& Camera::InverseOf(InverseMemo& memo, const Matrix4x4f& source)
{
    if (memo.valid && std::memcmp(&memo.source, &source, sizeof(Matrix4x4f)) == 0)
        return memo.inverse;
    // Made as a fresh identity inverted, whatever the inversion leaves.
    Matrix4x4f out;
    Matrix4x4f::InvertGeneral(source, out);
    memo.source = source;
    memo.inverse = out;
    memo.valid = true;
    return memo.inverse;
}

Matrix4x4f Camera::GetCameraToWorldMatrix() const
{
    return InverseOf(m_CameraToWorldMemo, GetWorldToCameraMatrix());
}

const Matrix4x4f& Camera::GetClipToWorldMatrix() const
{
    return InverseOf(m_ClipToWorldMemo, GetWorldToClipMatrix());
}

// Read from the transform even when the view matrix was set by hand; without a game object it is
// the world origin.
Vector3f Camera::GetPosition() const
{
    const Transform* transform = GetGameObjectPtr() != nullptr ? GetTransformPtr() : nullptr;
    return transform != nullptr ? transform->GetPosition() : Vector3f(0, 0, 0);
}

float Camera::GetProjectionNear() const
{
    if (m_ImplicitProjectionMatrix)
        return m_NearClip;
    const Matrix4x4f& p = m_ProjectionMatrix;
    // Only a plain projection is taken apart. With terms in these places the clip setting is
    // returned instead of a distance read from the matrix.
    if (p.Get(0, 1) != 0 || p.Get(0, 2) != 0 || p.Get(1, 0) != 0 || p.Get(1, 2) != 0 || p.Get(2, 0) != 0 ||
        p.Get(2, 1) != 0)
        return m_NearClip;
    // Row 3 plus row 2 is the near clipping plane, and its offset over the length of its normal is
    // the distance. For near 1 and far 3 the depth row ends in -2, -3 and the last row in -1, 0:
    // the normal is -3, the offset -3, and 3 / 3 = 1.
    const Vector3f n(p.Get(3, 0) + p.Get(2, 0), p.Get(3, 1) + p.Get(2, 1), p.Get(3, 2) + p.Get(2, 2));
    return -(p.Get(3, 3) + p.Get(2, 3)) / Magnitude(n);
}

float Camera::GetProjectionFar() const
{
    if (m_ImplicitProjectionMatrix)
        return m_FarClip;
    const Matrix4x4f& p = m_ProjectionMatrix;
    if (p.Get(0, 1) != 0 || p.Get(0, 2) != 0 || p.Get(1, 0) != 0 || p.Get(1, 2) != 0 || p.Get(2, 0) != 0 ||
        p.Get(2, 1) != 0)
        return m_FarClip;
    // Row 3 minus row 2 is the far plane. The same matrix gives a normal of -1 + 2 = 1 and an
    // offset of 0 + 3 = 3, so the distance is 3.
    const Vector3f n(p.Get(3, 0) - p.Get(2, 0), p.Get(3, 1) - p.Get(2, 1), p.Get(3, 2) - p.Get(2, 2));
    return (p.Get(3, 3) - p.Get(2, 3)) / Magnitude(n);
}

// Gives the camera's projection with another near plane but the same opening. It starts from the
// last projection that was not oblique, so a tilted near plane does not carry over.
void Camera::CalculateProjectionMatrixWithNear(Matrix4x4f& out, float nearPlane) const
{
    if (m_ImplicitNonObliqueProjection)
    {
        CalculateProjectionMatrixNearFar(out, nearPlane, m_FarClip);
        return;
    }
    const Matrix4x4f& n = m_NonObliqueProjection;
    // Recovers the window edges at the new near distance from the scale and shift terms. With
    // scale 1, shift 0 and near 0.5 the edges are -0.5 and 0.5; a shift moves both the same way,
    // so off-centre projections keep their skew.
    const float left = nearPlane / n.Get(0, 0) * (n.Get(0, 2) - 1.0f);
    const float right = nearPlane / n.Get(0, 0) * (n.Get(0, 2) + 1.0f);
    const float bottom = nearPlane / n.Get(1, 1) * (n.Get(1, 2) - 1.0f);
    const float top = nearPlane / n.Get(1, 1) * (n.Get(1, 2) + 1.0f);
    out.SetFrustum(left, right, top, bottom, nearPlane, m_FarClip);
}

// Built from the lens settings alone, whatever matrix has been set by hand.
void Camera::CalculateProjectionMatrixNearFar(Matrix4x4f& out, float nearPlane, float farPlane) const
{
    if (m_Orthographic)
        out.SetOrtho(-m_OrthographicSize * m_Aspect, m_OrthographicSize * m_Aspect, -m_OrthographicSize,
                     m_OrthographicSize, nearPlane, farPlane);
    else
        out.SetPerspective(m_FieldOfView, m_Aspect, nearPlane, farPlane);
}

// The normalized rectangle in pixels of the target, cut to its bounds. The size comes from the
// target texture, else from the texture behind the first colour buffer, else from the window.
// originAtZero drops the window's offset and has no effect on textures, which start at zero
// anyway.
Rectf Camera::GetScreenViewportRect(bool originAtZero) const
{
    Rectf target;
    if (RenderTexture* texture = GetTargetTexture())
        target = Rectf(0, 0, float(texture->GetWidth()), float(texture->GetHeight()));
    else if (RenderTexture* first = m_TargetBuffersOriginatingTextures[0])
        target = Rectf(0, 0, float(first->GetWidth()), float(first->GetHeight()));
    else
    {
        target = GetRenderTargetEnvironment().GetWindowRect();
        if (originAtZero)
            target.x = target.y = 0.0f;
    }
    const Rectf& v = m_NormalizedViewPortRect;
    Rectf r(target.x + v.x * target.width, target.y + v.y * target.height, v.width * target.width,
            v.height * target.height);
    // The far edges are taken before x and y are moved, as they depend on the uncut origin. On an
    // 800 wide target, x = -0.25 and width = 0.5 give -200 and 400: the right edge is 200, x
    // becomes 0 and the width 200.
    const float right = std::min(r.x + r.width, target.x + target.width);
    const float top = std::min(r.y + r.height, target.y + target.height);
    r.x = std::max(r.x, target.x);
    r.y = std::max(r.y, target.y);
    r.width = std::max(right - r.x, 0.0f);
    r.height = std::max(top - r.y, 0.0f);
    return r;
}

Rectf Camera::GetRenderRectangle() const
{
    // A texture standing in for the target during image filtering holds this camera's picture
    // alone, so it is used in full. The viewport offset applies only on the real target.
    if (m_CurrentTargetTexture != nullptr && m_CurrentTargetTexture != GetTargetTexture())
        return Rectf(0, 0, float(m_CurrentTargetTexture->GetWidth()), float(m_CurrentTargetTexture->GetHeight()));
    return GetScreenViewportRect(false);
}

// Rejects settings that would give an empty picture or a projection that cannot be made: no
// viewport area, a viewport wholly outside the target, far not beyond near, a perspective near at
// or behind the eye, or no opening. Cull and Render both ask this first.
bool Camera::IsValidToRender() const
{
    const Rectf& v = m_NormalizedViewPortRect;
    if (v.width <= 1e-5f || v.height <= 1e-5f)
        return false;
    if (v.x >= 1.0f || v.x + v.width <= 0.0f || v.y >= 1.0f || v.y + v.height <= 0.0f)
        return false;
    if (m_FarClip <= m_NearClip)
        return false;
    if (!m_Orthographic && m_NearClip <= 0.0f)
        return false;
    // Only the magnitude is tested, so a negative size or angle passes.
    if (std::fabs(m_Orthographic ? m_OrthographicSize : m_FieldOfView) < 1e-6f)
        return false;
    return true;
}

// ---- Conversions ------------------------------------------------------------

namespace
{
Vector3f ForwardOf(const Matrix4x4f& cameraToWorld)
{
    return -cameraToWorld.GetAxisZ();
}
} // namespace

// Gives x and y in pixels and, as z, the distance along the view direction in world units rather
// than a depth buffer value. ok may be null; it tells a failed conversion from a true zero result.
Vector3f Camera::WorldToScreenPoint(const Vector3f& p, bool* ok) const
{
    const RectInt r = RectfToRectInt(GetScreenViewportRect(true));
    const Matrix4x4f& m = GetWorldToClipMatrix();
    const float x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
    const float y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
    const float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
    // In a perspective view w is zero for points in the plane through the eye, where the division
    // has no meaning.
    if (std::fabs(w) <= 1e-7f)
    {
        if (ok != nullptr)
            *ok = false;
        return Vector3f(0, 0, 0);
    }
    if (ok != nullptr)
        *ok = true;
    const Vector3f forward = ForwardOf(GetCameraToWorldMatrix());
    // Clip coordinates from -1 to 1 are spread over the rectangle: x / w = 0 on a width of 800
    // gives 400. A point behind the camera has a negative z, which callers can test.
    return Vector3f(float(r.x) + (x / w + 1.0f) * float(r.width) * 0.5f,
                    float(r.y) + (y / w + 1.0f) * float(r.height) * 0.5f, Dot(p - GetPosition(), forward));
}

namespace
{
// The inverse of WorldToScreenPoint: s.z is the wanted distance along the view direction. On
// failure out is zero and the result false.
bool Unproject(const Camera& camera, const Vector3f& s, Vector3f& out)
{
    out = Vector3f(0, 0, 0);
    const RectInt r = RectfToRectInt(camera.GetScreenViewportRect(true));
    const Matrix4x4f& inverse = camera.GetClipToWorldMatrix();
    const float nx = 2.0f * (s.x - float(r.x)) / float(r.width) - 1.0f;
    const float ny = 2.0f * (s.y - float(r.y)) / float(r.height) - 1.0f;
    // Any depth inside the view would do here: it only fixes one point on the pixel's line, which
    // is then moved to the distance asked for.
    const float nz = 0.95f;
    const float qx = inverse[0] * nx + inverse[4] * ny + inverse[8] * nz + inverse[12];
    const float qy = inverse[1] * nx + inverse[5] * ny + inverse[9] * nz + inverse[13];
    const float qz = inverse[2] * nx + inverse[6] * ny + inverse[10] * nz + inverse[14];
    const float qw = inverse[3] * nx + inverse[7] * ny + inverse[11] * nz + inverse[15];
    if (std::fabs(qw) <= 1e-7f)
        return false;
    const Vector3f p(qx / qw, qy / qw, qz / qw);
    const Vector3f position = camera.GetPosition();
    const Vector3f forward = ForwardOf(camera.GetCameraToWorldMatrix());
    const float d = Dot(p - position, forward);
    if (std::fabs(d) < 1e-6f)
        return false;
    // A last row of 0, 0, 0, 1 means that there is no perspective division. The lines are then
    // parallel, so the point slides along the view direction by the missing distance.
    const bool orthographic = inverse[3] == 0.0f && inverse[7] == 0.0f && inverse[11] == 0.0f && inverse[15] == 1.0f;
    // In perspective the offset from the eye is scaled: with the found point at distance 20 and
    // s.z = 10, half the offset is used.
    out = orthographic ? p + forward * (s.z - d) : position + (p - position) * (s.z / d);
    return true;
}
} // namespace

Vector3f Camera::ScreenToWorldPoint(const Vector3f& p) const
{
    Vector3f out;
    // The result is not passed on: a point that cannot be converted comes back as zero, which
    // looks the same as a hit at the world origin.
    Unproject(*this, p, out);
    return out;
}

Vector3f Camera::WorldToViewportPoint(const Vector3f& p) const
{
    const Rectf r = GetScreenViewportRect(true);
    const Vector3f s = WorldToScreenPoint(p);
    return Vector3f((s.x - r.x) / r.width, (s.y - r.y) / r.height, s.z);
}

Vector3f Camera::ScreenToViewportPoint(const Vector3f& p) const
{
    const Rectf r = GetScreenViewportRect(true);
    return Vector3f((p.x - r.x) / r.width, (p.y - r.y) / r.height, p.z);
}

// Scales by the camera's own rectangle and not the whole target: x = 0.5 in a viewport 400 wide
// that starts at 400 gives 600. z passes through unchanged.
Vector3f Camera::ViewportToScreenPoint(const Vector3f& p) const
{
    const Rectf r = GetScreenViewportRect(true);
    return Vector3f(r.x + p.x * r.width, r.y + p.y * r.height, p.z);
}

Vector3f Camera::ViewportToWorldPoint(const Vector3f& p) const
{
    return ScreenToWorldPoint(ViewportToScreenPoint(p));
}

// The ray starts on the near plane, not at the eye. If either point cannot be computed, it starts
// at the camera and points along world +Z.
Ray Camera::ScreenPointToRay(const Vector2f& p) const
{
    const Vector3f forward = ForwardOf(GetCameraToWorldMatrix());
    Vector3f p1;
    if (!Unproject(*this, Vector3f(p.x, p.y, m_NearClip), p1))
        return Ray{GetPosition(), Vector3f(0, 0, 1)};
    // Parallel projection has the same direction for every pixel, so no second point is needed.
    if (m_Orthographic)
        return Ray{p1, Normalize(forward)};
    Vector3f p2;
    // The second point lies 1000 units further along the same pixel's line; the long span steadies
    // the direction against rounding.
    if (!Unproject(*this, Vector3f(p.x, p.y, m_NearClip + 1000.0f), p2))
        return Ray{GetPosition(), Vector3f(0, 0, 1)};
    return Ray{p1, Normalize(p2 - p1)};
}

Vector3f Camera::ViewportToCameraPoint(const Vector3f& p) const
{
    Matrix4x4f inverse;
    Matrix4x4f::InvertGeneral(GetProjectionMatrix(), inverse);
    const float nx = 2.0f * p.x - 1.0f;
    const float ny = 2.0f * p.y - 1.0f;
    const float nz = 2.0f * (p.z - m_NearClip) / m_FarClip - 1.0f;
    const float qx = inverse[0] * nx + inverse[4] * ny + inverse[8] * nz + inverse[12];
    const float qy = inverse[1] * nx + inverse[5] * ny + inverse[9] * nz + inverse[13];
    const float qw = inverse[3] * nx + inverse[7] * ny + inverse[11] * nz + inverse[15];
    // Without a usable w the point falls on the camera's axis; z is handed back as given in both
    // cases.
    if (std::fabs(qw) <= 1e-7f)
        return Vector3f(0, 0, p.z);
    return Vector3f(qx / qw, qy / qw, p.z);
}

// Measures between the two lower corners of the viewport at the far distance. A square view of 90
// degrees with far at 100 gives 200.
float Camera::GetFarPlaneWorldWidth() const
{
    const Rectf r = GetScreenViewportRect(true);
    const Vector3f a = ScreenToWorldPoint(Vector3f(r.x, r.y, m_FarClip));
    const Vector3f b = ScreenToWorldPoint(Vector3f(r.x + r.width, r.y, m_FarClip));
    return Magnitude(b - a);
}

// ---- Culling ----------------------------------------------------------------

int Camera::GetRenderingPath() const
{
    // The order of the fallbacks matters: pre-pass may drop to forward, and forward may then drop
    // to vertex. An orthographic camera set to pre-pass on a device with caps level 10 therefore
    // ends at vertex.
    int path = m_RenderingPath == -1 ? Environment().defaultRenderingPath : m_RenderingPath;
    if (path == kRenderPathPrePass &&
        (!GetGraphicsCaps().hasPrePassRenderLoop || m_Orthographic || !RenderTexture::IsEnabled()))
        path = kRenderPathForward;
    if (path == kRenderPathForward && GetGraphicsCaps().shaderCapsLevel < 20)
        path = kRenderPathVertex;
    return path;
}

void Camera::Cull(CullResults& results)
{
    CameraCullingParameters parameters;
    parameters.camera = this;
    parameters.flags = kCullFlagNeedsLighting | (m_OcclusionCulling ? kCullFlagOcclusionCull : 0);
    CustomCull(parameters, results);
}

// Fills results for a later Render. On every early return isValid is not set here, and Render
// refuses results without it.
void Camera::CustomCull(const CameraCullingParameters& parameters, CullResults& results)
{
    if (m_IsCulling)
    {
        ErrorStringObject("Recursive culling with the same camera is not possible.", GetInstanceID());
        return;
    }
    if (!IsValidToRender())
        return;
    if (GetGameObjectPtr() != nullptr)
    {
        MessageArgument none;
        SendMessageToGameObject(kOnPreCull, none);
    }
    // Tested after the message, so a script that switches the camera off in its pre-cull handler
    // stops the cull here, unless the flag forces it.
    const bool active = GetGameObjectPtr() != nullptr && GetGameObject().IsActive() && GetEnabled();
    if (!active && (parameters.flags & kCullFlagForceEvenIfCameraIsNotActive) == 0)
        return;
    m_IsCulling = true;
    SceneCullingState* scene = GetSceneCullingStatePtr();
    if (scene != nullptr)
        scene->UpdateDirtyBounds();
    // Terrains cull themselves for the current camera before the scene is
    // culled, and before its lists are taken: the patches they queue join
    // this camera's one-frame renderers.
    if (ITerrainManager* terrains = GetITerrainManager(); terrains != nullptr && GetCullingMask() != 0)
        terrains->CullAllTerrains(int(GetCullingMask()));
    PrepareCullResults(parameters, GetRenderingPath(), results);
    // The trees the terrains draw as meshes are culled with the scene.
    results.treeNodes.clear();
    results.treeBounds.clear();
    if (ITerrainManager* terrains = GetITerrainManager(); terrains != nullptr && GetCullingMask() != 0)
    {
        terrains->CollectTreeRenderers(results.treeNodes, results.treeBounds);
        // The shorter of the two lists decides, so that each node has its bounds. The entry below
        // holds raw pointers into both vectors, which must not grow or shrink while the results
        // are in use.
        const size_t count = std::min(results.treeNodes.size(), results.treeBounds.size());
        results.rendererLists[kTreeRenderers] = {results.treeBounds.data(), results.treeNodes.data(), int(count)};
    }
    // A replacement shader passed by the caller wins over the one set on the camera. An empty tag
    // on the camera means that the replacement applies without a tag.
    if (parameters.replacementShader != nullptr)
    {
        results.replacementShader = parameters.replacementShader;
        results.replacementTag = parameters.replacementTag;
        results.hasReplacementTag = parameters.usesReplacementTag;
    }
    else if (Shader* shader = dynamic_pptr_cast<Shader>(m_ReplacementShader.Resolve()))
    {
        results.replacementShader = shader;
        results.replacementTag = Tintforge::GetShaderTagID(m_ReplacementTag);
        results.hasReplacementTag = !m_ReplacementTag.empty();
    }
    CullScene(results);
    CullSceneLights(*this, results);
    results.isValid = true;
    m_IsCulling = false;
}

void Camera::CalculateCullingPlanes(const Matrix4x4f& worldToClip, Plane planes[6], float& baseFarDistance,
                                    bool forceExactNearFar) const
{
    ExtractProjectionPlanes(worldToClip, planes);
    if (m_ImplicitWorldToCameraMatrix || forceExactNearFar)
    {
        // With the transform's own view, near and far are made from position, direction and clip
        // distances, not from the projection. That also replaces the tilted near plane of an
        // oblique matrix.
        const Vector3f c = GetPosition();
        const Vector3f z = NormalizeSafe(GetCameraToWorldMatrix().GetAxisZ(), Vector3f(0, 0, 0));
        // Camera space looks down -Z, so the view direction is -z.
        const Vector3f view = -z;
        // Points inside give a positive value. For a camera at the origin looking along +Z with
        // near 0.3 and far 1000, a point at z = 1 gives 0.7 and 999.
        planes[kPlaneFrustumNear] = Plane(view, -Dot(view, c) - m_NearClip);
        planes[kPlaneFrustumFar] = Plane(-view, Dot(view, c) + m_FarClip);
        baseFarDistance = Dot(view, c);
    }
    else
        baseFarDistance = planes[kPlaneFrustumFar].distance - m_FarClip;
}

void Camera::SetupCullingParameters(CullResults& results) const
{
    SceneCullingParameters& p = results.sceneCullParameters;
    p.lodPosition = GetPosition();
    p.lodFieldOfView = m_FieldOfView;
    p.lodOrthoSize = m_OrthographicSize;
    p.lodCameraPixelHeight = int(GetScreenViewportRect(false).height);
    float baseFar = 0.0f;
    CalculateCullingPlanes(GetWorldToClipMatrix(), p.cullingPlanes, baseFar, false);
    p.cullingPlaneCount = 6;
    p.cullingMask = m_CullingMask.m_Bits;
    p.isOrthographic = m_Orthographic;
    p.worldToClipMatrix = GetWorldToClipMatrix();
    p.position = GetPosition();
    p.layerCullPlaneNormal = p.cullingPlanes[kPlaneFrustumFar].normal;
    // Spherical culling takes the layer distances as they are, measured from the camera position.
    if (m_LayerCullSpherical)
    {
        std::copy(m_LayerCullDistances, m_LayerCullDistances + 32, p.layerFarCullDistances);
        p.layerCull = kLayerCullSpherical;
    }
    else
    {
        for (int i = 0; i < 32; ++i)
            p.layerFarCullDistances[i] =
                baseFar + (m_LayerCullDistances[i] != 0.0f ? m_LayerCullDistances[i] : m_FarClip);
        p.layerCull = kLayerCullPlanar;
    }
}

// ---- Rendering --------------------------------------------------------------

bool Camera::NeedsOpaqueImageFilterTarget() const
{
    return GetRenderingPath() == kRenderPathPrePass || m_RenderLoop->GetImageFilters().HasAfterOpaqueFilters();
}

bool Camera::UsesBackBufferForImageFilters(bool opaqueStage) const
{
    // Only a camera that draws straight to the device's back buffer can use it as the filters'
    // source.
    if (opaqueStage || GetTargetTexture() != nullptr)
        return false;
    GfxDevice* device = GetUncheckedGfxDevice();
    if (m_TargetColorBuffers[0] == nullptr || device == nullptr ||
        m_TargetColorBuffers[0] != device->GetBackBufferColorSurface())
        return false;
    if (Environment().antiAliasing > 1 && GetGraphicsCaps().hasMultiSample)
        return true;
    // A camera that clears no colour draws over what the screen already shows, and a separate
    // texture would start without that picture.
    return m_ClearFlags != kCameraClearSkybox && m_ClearFlags != kCameraClearSolidColor;
}

// Takes results filled by a cull of this camera. The order is fixed: depth textures, target and
// matrices, render loop between its messages, flares and callbacks, image filters, GUI layer, then
// release.
void Camera::Render(CullResults& results, int flags)
{
    if (!IsValidToRender() || !results.isValid)
        return;
    if (m_IsRendering)
    {
        WarningStringObject("Attempting to render from a camera that is currently rendering. Create a copy of the "
                            "camera (Camear.CopyFrom) if you wish to do this.",
                            GetInstanceID());
        return;
    }
    m_IsRendering = true;
    const Vector3f position = GetPosition();
    const float dt = Environment().deltaTime;
    // Velocity is distance over frame time: 0.5 units in 0.02 seconds is 25 per second. A frame
    // time of zero gives zero in place of a division.
    m_Velocity = (position - m_LastPosition) * (dt > 0.0f ? 1.0f / dt : 0.0f);
    m_LastPosition = position;
    RenderManager* manager = GetRenderManagerPtr();
    if (manager != nullptr)
        manager->SetCurrentCamera(this);

    RenderDepthTextures(results);
    // Comes after the depth textures, since each of those passes binds its own target and sets
    // m_CurrentTargetTexture.
    SetupRender(flags | kRenderFlagPrepareImageFilters);

    // Messages around the render loop.
    const bool messages = (flags & kRenderFlagDontSendMessages) == 0 && GetGameObjectPtr() != nullptr;
    MessageArgument none;
    if (messages)
        SendMessageToGameObject(kOnPreRender, none);
    m_RenderLoop->DoRenderLoop(results.renderPath, results);
    if (messages)
        SendMessageToGameObject(kOnPostRender, none);
    if (GfxDevice* device = GetUncheckedGfxDevice())
        device->SetNormalizationBackface(0, false);
    // Shaders whose programs failed in this render draw as the error shader from now on.
    Shader::ProcessShadersWithErrors();

    // Tested after the messages, so a script that disables the camera during them skips this last
    // stage. A caller that renders a disabled camera passes the flag to get it.
    if ((flags & kRenderFlagDisabled) != 0 || GetEnabled())
    {
        // A replacement shader gives a picture of its own kind, so flares and script drawing are
        // left out of it; image filters still run.
        if (results.replacementShader == nullptr)
            RenderCameraFlares(*this);
        if (results.replacementShader == nullptr && manager != nullptr)
            manager->InvokeOnRenderObjectCallbacks();
        m_RenderLoop->RenderImageFilters(GetTargetTexture(), false);
    }
    // The filters are done, so later drawing refers to the camera's real target and its viewport
    // again, not to a filter texture.
    m_CurrentTargetTexture = GetTargetTexture();
    m_IsRendering = false;
    if (((flags & kRenderFlagDisabled) != 0 || GetEnabled()) && (flags & kRenderFlagDontSendMessages) == 0 &&
        gGUILayerRenderer != nullptr && GetGameObjectPtr() != nullptr)
        gGUILayerRenderer(*this);
    // The flag leaves the one-frame draws queued for another render.
    if ((flags & kRenderFlagKeepIntermediateRenderers) == 0)
        m_IntermediateRenderers.Clear();
    m_RenderLoop->ReleaseTemporaryTextures();
    ReleaseTemporaryDepthTextures();
    // A named grab of the next render grabs what that render has drawn.
    Tintforge::ReleaseGrabTextures();
}

Shader* Camera::GetDepthTextureShader()
{
    return FindSupportedBuiltinShader("Hidden/Camera-DepthTexture", "Camera-DepthTexture.shader");
}

Shader* Camera::GetDepthNormalsTextureShader()
{
    return FindSupportedBuiltinShader("Hidden/Camera-DepthNormalTexture", "Camera-DepthNormalTexture.shader");
}

void Camera::RenderDepthTextures(const CullResults& results)
{
    ShaderKeywordSet& keywords = GetGlobalShaderKeywordSet();
    const int softParticles = GetShaderKeywordIndex("SOFTPARTICLES_ON");
    // The keyword is global and may be left over from another camera, so it starts off and is
    // enabled only where a depth texture will be there to read.
    keywords.Disable(softParticles);
    const bool deferred = results.renderPath == kRenderPathPrePass;
    const bool soft = Environment().softParticles;
    if (soft && deferred)
        keywords.Enable(softParticles);

    const GraphicsCaps& caps = GetGraphicsCaps();
    int wanted = m_DepthTextureMode;
    if (deferred)
    {
        // The pre-pass loop makes these itself where it can.
        if (caps.hasDepthStencilTexture)
            wanted &= ~kDepthTextureModeDepth;
        else
            wanted |= kDepthTextureModeDepth;
        wanted &= ~kDepthTextureModeDepthNormals;
    }
    // Depth textures need shaders, render textures and the depth format; without them the keyword
    // stays as set so far.
    if (wanted == 0 || caps.shaderCapsLevel < 20 || !RenderTexture::IsEnabled() ||
        !caps.supportsRTFormat[kRTFormatDepthTexture])
        return;
    if ((wanted & kDepthTextureModeDepth) != 0 && soft)
        keywords.Enable(softParticles);
    if (!IsValidToRender())
        return;

    if ((wanted & kDepthTextureModeDepth) != 0)
        RenderDepthTexture(results, m_DepthTexture, kRTFormatDepthTexture, GetDepthTextureShader(),
                           ColorRGBAf(1, 1, 1, 1), FastPropertyName("_CameraDepthTexture").index);
    if ((wanted & kDepthTextureModeDepthNormals) != 0)
        RenderDepthTexture(results, m_DepthNormalsTexture, kRTFormatARGB32, GetDepthNormalsTextureShader(),
                           ColorRGBAf(0.5f, 0.5f, 1, 1), FastPropertyName("_CameraDepthNormalsTexture").index);
    // On these renderers the depth pass's texture is replaced as the active target at once, rather
    // than left bound until the main setup.
    const int renderer = GetGfxDevice().GetRenderer();
    if (renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES20Variant ||
        renderer == kGfxRendererOpenGLES30)
        RenderTexture::SetActive(m_CurrentTargetTexture);
}

void Camera::RenderDepthTexture(const CullResults& results, RenderTexture*& slot, int format, Shader* shader,
                                const ColorRGBAf& clearColor, int propertyID)
{
    if (shader == nullptr)
        return;
    TemporaryRenderTextures* pool = GetTemporaryRenderTextures();
    if (pool == nullptr)
        return;
    // The old texture goes back first, so the pool can hand the same one out again.
    if (slot != nullptr)
    {
        pool->Release(slot);
        slot = nullptr;
    }
    RenderTexture* rt = pool->Get(0, 0, kRTDepth24, format, 0, kTempRTReadWriteLinear);
    if (rt == nullptr)
        return;
    if (!rt->IsCreated() && !rt->Create())
    {
        pool->Release(rt);
        return;
    }
    // The slot takes the texture only once it is known to exist. After a failure it stays null,
    // and ReleaseTemporaryDepthTextures has nothing to return.
    slot = rt;
    rt->SetFilterMode(kTextureFilterPoint);
    GfxDevice& device = GetGfxDevice();
    RenderTexture::SetActive(rt);
    device.Clear(kGfxClearAll, clearColor, 1.0f, 0);
    // No flags: the matrices are set, but the filters are not prepared and the texture bound above
    // stays the target.
    SetupRender(0);
    RenderSceneShaderReplacement(results.visibleNodes, shader, "RenderType");
    device.SetNormalizationBackface(0, false);
    Tintforge::GlobalPropertySheet->SetTexture(propertyID, rt);
}

void Camera::ReleaseTemporaryDepthTextures()
{
    TemporaryRenderTextures* pool = GetTemporaryRenderTextures();
    for (RenderTexture** slot : {&m_DepthTexture, &m_DepthNormalsTexture})
    {
        // Slots are emptied even when the pool is gone, so no pointer to a released texture
        // remains.
        if (*slot != nullptr && pool != nullptr)
            pool->Release(*slot);
        *slot = nullptr;
    }
}

// Chooses the target and loads viewport, matrices and shader values. Without flags only the choice
// and the values are made; binding a target needs kRenderFlagSetRenderTarget.
void Camera::SetupRender(int flags)
{
    GfxDevice& device = GetGfxDevice();
    m_UsingHDR = GetUsingHDR();
    ImageFilters& filters = m_RenderLoop->GetImageFilters();
    const bool opaqueStage = NeedsOpaqueImageFilterTarget();
    if ((flags & kRenderFlagPrepareImageFilters) != 0)
        filters.Prepare(*this, opaqueStage);

    m_CurrentTargetTexture = nullptr;
    if (!UsesBackBufferForImageFilters(opaqueStage))
    {
        // At the end of the filter chain drawing goes on in the texture written last; before that
        // it goes into the first filter's source.
        if ((flags & kRenderFlagSetRenderTargetFinal) != 0)
            m_CurrentTargetTexture = filters.GetLastWrittenTexture();
        else
        {
            m_CurrentTargetTexture = filters.GetFirstSourceTexture();
            RenderTexture* target = GetTargetTexture();
            // A camera that keeps the existing colour needs the target's picture copied into the
            // source texture first, or the filters would work on whatever that texture held.
            if (m_CurrentTargetTexture != nullptr && target != nullptr &&
                (m_ClearFlags == kCameraClearDepth || m_ClearFlags == kCameraClearNothing))
                ImageFilters::Blit(target, m_CurrentTargetTexture);
        }
    }
    if (m_CurrentTargetTexture == nullptr)
        m_CurrentTargetTexture = GetTargetTexture();

    if (RenderManager* manager = GetRenderManagerPtr())
        manager->SetCurrentViewPort(RectfToRectInt(GetScreenViewportRect(false)));

    if ((flags & kRenderFlagSetRenderTarget) != 0)
    {
        // If the texture cannot be created, drawing falls back to the camera's surfaces below.
        if (m_CurrentTargetTexture != nullptr && !m_CurrentTargetTexture->IsCreated() &&
            !m_CurrentTargetTexture->Create())
            m_CurrentTargetTexture = nullptr;
        bool backBuffer = false;
        if (m_CurrentTargetTexture != nullptr)
            RenderTexture::SetActive(m_CurrentTargetTexture, 0, m_CubemapFace);
        else
        {
            RenderSurfaceHandle colors[4];
            const int count = m_TargetColorBufferCount;
            for (int i = 0; i < 4; ++i)
                colors[i] = m_TargetColorBuffers[i];
            if (colors[0] == nullptr)
                colors[0] = device.GetBackBufferColorSurface();
            RenderSurfaceHandle depth =
                m_TargetDepthBuffer != nullptr ? m_TargetDepthBuffer : device.GetBackBufferDepthSurface();
            if (m_TargetBuffersOriginatingTextures[0] != nullptr)
                m_CurrentTargetTexture = m_TargetBuffersOriginatingTextures[0];
            RenderTexture::SetActiveSurfaces(count, colors, depth, m_TargetBuffersOriginatingTextures, 0, -1, 0);
            backBuffer = colors[0] == device.GetBackBufferColorSurface();
        }
        if (m_TargetDisplay == 0)
        {
            // The screen takes the viewport stored in the manager above, window offset included; a
            // texture takes the render rectangle.
            RectInt viewport = backBuffer && GetRenderManagerPtr() != nullptr ? GetRenderManager().GetCurrentViewPort()
                                                                              : RectfToRectInt(GetRenderRectangle());
            FlipRectToRenderTarget(device, viewport);
            device.SetViewport(viewport);
        }
    }
    device.SetProjectionMatrix(GetProjectionMatrix());
    device.SetViewMatrix(GetWorldToCameraMatrix());
    // Only shaders read these: not worth making for a device that keeps no pixels.
    if (device.KeepsPixels())
        SetCameraShaderProps();
}

void Camera::SetCameraShaderProps()
{
    GfxDevice& device = GetGfxDevice();
    BuiltinShaderParamValues& params = device.GetBuiltinParamValues();
    const Vector3f position = GetPosition();
    params.SetVectorParam(kShaderVecWorldSpaceCameraPos, Vector4f(position.x, position.y, position.z, 0.0f));
    const Transform* transform = GetGameObjectPtr() != nullptr ? GetTransformPtr() : nullptr;
    if (transform != nullptr)
    {
        // Taken from the transform directly: unlike the view matrix these have no z flip, and a
        // view matrix set by hand does not show in them.
        params.GetWritableMatrixParam(kShaderMatWorldToCamera) = transform->GetWorldToLocalMatrixNoScale();
        params.GetWritableMatrixParam(kShaderMatCameraToWorld) = transform->GetLocalToWorldMatrixNoScale();
        if (Tintforge::GlobalPropertySheet != nullptr)
        {
            // The camera's rotation with y mirrored, for planar reflections.
            Matrix4x4f reflection = transform->GetLocalToWorldMatrixNoScale();
            // Without the translation the matrix turns directions only.
            reflection.SetPosition(Vector3f(0, 0, 0));
            reflection.Scale(Vector3f(1, -1, 1));
            Tintforge::GlobalPropertySheet->SetFloatBlock(FastPropertyName("_Reflection").index, 16,
                                                          reflection.GetPtr());
        }
    }
    SetCameraWorldClipPlanes(device);

    const CameraEnvironment& env = Environment();
    const float t = float(env.timeSinceLevelLoad);
    // At 20 seconds this is 1, 20, 40, 60.
    params.SetVectorParam(kShaderVecTime, Vector4f(t / 20.0f, t, t * 2.0f, t * 3.0f));
    params.SetVectorParam(kShaderVecSinTime,
                          Vector4f(std::sin(t / 8.0f), std::sin(t / 4.0f), std::sin(t / 2.0f), std::sin(t)));
    params.SetVectorParam(kShaderVecCosTime,
                          Vector4f(std::cos(t / 8.0f), std::cos(t / 4.0f), std::cos(t / 2.0f), std::cos(t)));
    const float pi = 3.1415927f;
    params.SetVectorParam(kShaderVecPiTime, Vector4f(std::fmod(t, pi), std::fmod(2.0f * t, pi), std::fmod(3.0f * t, pi),
                                                     std::fmod(4.0f * t, pi)));
    // The limits keep the reciprocals finite: a paused frame with 0 counts as 0.005 and gives 200.
    const float dt = std::clamp(env.deltaTime, 0.005f, 0.2f);
    const float sdt = std::clamp(env.smoothDeltaTime, 0.005f, 0.2f);
    params.SetVectorParam(kShaderVecDeltaTime, Vector4f(dt, 1.0f / dt, sdt, 1.0f / sdt));

    const float nearPlane = GetProjectionNear();
    const float farPlane = GetProjectionFar();
    params.SetVectorParam(kShaderVecProjectionParams, Vector4f(device.GetInvertProjectionMatrix() ? -1.0f : 1.0f,
                                                               nearPlane, farPlane, 1.0f / farPlane));
    const Rectf r = GetScreenViewportRect(true);
    params.SetVectorParam(kShaderVecScreenParams,
                          Vector4f(r.width, r.height, 1.0f + 1.0f / r.width, 1.0f + 1.0f / r.height));
    // Factors for turning a depth value z into distance by 1 / (x * z + y). With near 1 and far
    // 1000 they are -999 and 1000: z = 0 gives 0.001 and z = 1 gives 1, as fractions of far. The
    // last two are divided by far and give world units, 1 and 1000.
    const float ratio = farPlane / nearPlane;
    params.SetVectorParam(kShaderVecZBufferParams,
                          Vector4f(1.0f - ratio, ratio, (1.0f - ratio) / farPlane, ratio / farPlane));
    // Middle grey as the shaders see it: 0.5 in gamma space, about 0.214 in linear space.
    const float grey = env.linearColorSpace ? std::pow((0.5f + 0.055f) / 1.055f, 2.4f) : 0.5f;
    params.SetVectorParam(kShaderVecColorSpaceGrey, Vector4f(grey, grey, grey, 0.5f));
}

void Camera::Clear(bool colorOnly)
{
    uint32_t mask = ClearMaskForFlags(m_ClearFlags);
    // Keeps the colour bit alone. A depth-clearing camera has 6, which leaves 0, so nothing is
    // cleared.
    if (colorOnly)
        mask &= 1;
    if (mask == 0)
        return;
    ColorRGBAf color = m_BackGroundColor;
    // The background is stored as a gamma colour; alpha is not a colour and stays as it is.
    if (Environment().linearColorSpace)
        color = ColorRGBAf(GammaToLinear(color.r), GammaToLinear(color.g), GammaToLinear(color.b), color.a);
    GfxDevice& device = GetGfxDevice();
    RectInt rect = RectfToRectInt(GetRenderRectangle());
    FlipRectToRenderTarget(device, rect);
    // The clear draws over the whole target, so the scissor confines it to this camera's rectangle
    // and spares other cameras' viewports. It is switched off again for the draws that follow.
    device.SetScissorRect(rect);
    DrawFullScreenClear(mask, color, 1.0f, 0);
    device.DisableScissor();
}

void Camera::RenderSkybox()
{
    // No skybox component class exists in this build: the level's material.
    if (m_ClearFlags == kCameraClearSkybox)
        ::RenderSkybox(GetLevelSkyboxMaterial(), *this);
}

// The filters live in the render loop, which the camera owns, so they last until removed or until
// the camera is destroyed.
void Camera::AddImageFilter(const ImageFilter& filter)
{
    m_RenderLoop->GetImageFilters().AddImageFilter(filter);
}

void Camera::RemoveImageFilter(const ImageFilter& filter)
{
    m_RenderLoop->GetImageFilters().RemoveImageFilter(filter);
}
