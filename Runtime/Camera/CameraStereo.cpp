// The stereo variant of a camera render: each eye sees the scene through the
// camera's view shifted by half the eye separation and a projection skewed so
// that both eyes converge at the convergence distance.

#include "Runtime/Camera/Camera.h"

#include <cmath>

#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"

// A camera drawing into a target texture is never stereo, whatever the environment says; a missing
// render manager also means no stereo.
bool Camera::IsStereoEnabled() const
{
    if (GetTargetTexture() != nullptr)
        return false;
    RenderManager* manager = GetRenderManagerPtr();
    return manager != nullptr && manager->GetEnvironment().stereoscopic;
}

Camera::StereoParameters Camera::GetStereoParameters() const
{
    StereoParameters out;
    out.position = GetPosition();
    const Matrix4x4f& view = GetWorldToCameraMatrix();
    out.viewRow = Vector3f(view.GetPtr()[0], view.GetPtr()[1], view.GetPtr()[2]);
    out.separation = m_StereoSeparation;
    out.convergence = m_StereoConvergence;
    out.nearPlane = m_NearClip;
    out.farPlane = m_FarClip;
    out.fieldOfView = m_FieldOfView;
    out.aspect = m_Aspect;
    return out;
}

// Culls both eyes, then renders both, then restores the camera. Each eye needs its own CullResults
// because the second cull finishes before the first render starts.
void Camera::RenderStereo(int flags)
{
    const StereoParameters stereo = GetStereoParameters();
    // These are copies, not references, because the setters below replace the camera's matrices.
    const Matrix4x4f savedView = GetWorldToCameraMatrix();
    const Matrix4x4f savedProjection = GetProjectionMatrix();
    const bool implicitView = m_ImplicitWorldToCameraMatrix;
    const bool implicitProjection = m_ImplicitProjectionMatrix;
    const bool implicitNonOblique = m_ImplicitNonObliqueProjection;
    const Matrix4x4f savedNonOblique = m_NonObliqueProjection;

    const float halfFov = stereo.fieldOfView * 0.5f * 3.14159265f / 180.0f;
    // The near plane cancels out, leaving half the separation over the convergence, divided by
    // tan(halfFov) times aspect. With separation 0.2, convergence 10, a 90 degree field of view
    // and aspect 1, skew is -0.01.
    const float skew = -(stereo.separation * 0.5f * stereo.nearPlane / stereo.convergence) /
                       (stereo.nearPlane * std::tan(halfFov) * stereo.aspect);
    Matrix4x4f views[2];
    Matrix4x4f projections[2];
    CullResults results[2];
    for (int eye = 0; eye < 2; ++eye)
    {
        // Eye 0 gets -1 and eye 1 gets +1, so the two shifts and skews are equal in size and
        // opposite in sign.
        const float side = float(2 * eye - 1);
        views[eye] = savedView;
        views[eye].Get(0, 3) += side * 0.5f * stereo.separation;
        projections[eye] = savedProjection;
        projections[eye].Get(0, 2) += side * skew;
        SetWorldToCameraMatrix(views[eye]);
        SetProjectionMatrix(projections[eye]);
        Cull(results[eye]);
    }

    // Asked after both culls, so a camera that is disabled by then skips drawing but still gets
    // its matrices restored.
    if (GetEnabled())
    {
        GfxDevice* device = GetUncheckedGfxDevice();
        for (int eye = 0; eye < 2; ++eye)
        {
            if (device != nullptr)
                device->SetActiveOutput(eye);
            SetWorldToCameraMatrix(views[eye]);
            SetProjectionMatrix(projections[eye]);
            // The first eye keeps the one-frame renderers for the second.
            Render(results[eye], eye == 0 ? flags | kRenderFlagKeepIntermediateRenderers : flags);
        }
        if (device != nullptr)
            device->SetActiveOutput(0);
    }

    // Matrices and implicit flags go back together by direct assignment, so the per-eye matrices
    // do not remain as explicit overrides.
    m_WorldToCameraMatrix = savedView;
    m_ProjectionMatrix = savedProjection;
    m_NonObliqueProjection = savedNonOblique;
    m_ImplicitWorldToCameraMatrix = implicitView;
    m_ImplicitProjectionMatrix = implicitProjection;
    m_ImplicitNonObliqueProjection = implicitNonOblique;
    m_DirtyWorldToClipMatrix = true;
}
