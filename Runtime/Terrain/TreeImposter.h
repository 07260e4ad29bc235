#pragma once

// The pictures far trees are drawn with: every tree prototype of a terrain
// rendered once, side by side, into one texture 256 texels high, as seen from
// the viewing camera's pitch and yaw. A hidden orthographic camera renders
// them again only when the view turned by 0.1 degree or more; once the view
// has been still for 16 updates it renders them once more into a mip-mapped
// twin that is used from then on. Without render textures it is inert. Owned
// by a tree renderer; main thread only, run inside camera culling.

#include <limits>
#include <vector>

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Terrain/TerrainDatabases.h"

class Camera;
class RenderTexture;

namespace TreeImposterMath
{
// Width of the texture for prototypes of these aspect ratios: the power of
// two nearest their summed widths (ties go up), at most 2048.
int TextureWidth(const std::vector<float>& aspectRatios);
// Each prototype's normalized area, one texel in from its neighbours.
std::vector<Rectf> Areas(const std::vector<float>& aspectRatios, int width);
// An angle difference into -pi..pi.
float WrapAngle(float radians);
// (angle factor, offset factor) for the pitch the pictures were taken at.
void BillboardParams(float pitchRadians, float& angleFactor, float& offsetFactor);
} // namespace TreeImposterMath

class ImposterRenderTexture
{
public:
    static constexpr int kTextureHeight = 256;
    static constexpr int kMaxTextureWidth = 2048;
    static constexpr int kStableFramesForMipmaps = 16;

    explicit ImposterRenderTexture(const TreeDatabase& database);
    ~ImposterRenderTexture();
    ImposterRenderTexture(const ImposterRenderTexture&) = delete;
    ImposterRenderTexture& operator=(const ImposterRenderTexture&) = delete;

    // Renders the pictures again when the view turned (or switches to the
    // mip-mapped texture after a still spell); true when the current texture
    // changed and the billboard material must bind it again.
    bool UpdateImposters(const Camera& viewingCamera);
    void GetBillboardParams(float& angleFactor, float& offsetFactor) const;

    bool IsSupported() const { return m_Supported; }
    RenderTexture* GetTexture() const { return m_UsingMipmappedTexture ? m_MipmappedTexture : m_Texture; }
    const std::vector<Rectf>& GetAreas() const { return m_Areas; }
    const Matrix4x4f& GetCameraToWorld() const { return m_CameraToWorld; }
    Vector3f GetRight() const { return m_CameraToWorld.GetAxisX(); }
    Vector3f GetUp() const { return m_CameraToWorld.GetAxisY(); }
    Vector3f GetFront() const { return m_CameraToWorld.GetAxisZ(); }
    Camera* GetCamera() const { return m_Camera; }
    bool IsUsingMipmappedTexture() const { return m_UsingMipmappedTexture; }
    int GetStableFrameCount() const { return m_StableFrameCount; }
    // Incremented by every rendering of the pictures.
    int GetRenderCount() const { return m_RenderCount; }

private:
    RenderTexture* CreateTexture(int width, int height, bool mipmaps);
    void RenderPrototype(const Rectf& area, const TreeDatabase::Prototype& prototype);
    void SetTarget(RenderTexture* texture);

    const TreeDatabase* m_Database;
    std::vector<Rectf> m_Areas;
    Camera* m_Camera = nullptr;
    RenderTexture* m_Texture = nullptr;
    RenderTexture* m_MipmappedTexture = nullptr;
    bool m_Supported = false;
    float m_LastPitch = std::numeric_limits<float>::infinity();
    float m_LastYaw = std::numeric_limits<float>::infinity();
    bool m_UsingMipmappedTexture = true;
    int m_StableFrameCount = 0;
    int m_RenderCount = 0;
    Matrix4x4f m_CameraToWorld;
};
