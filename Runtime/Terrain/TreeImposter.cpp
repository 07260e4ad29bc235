/*
 * Draws the tree prototypes side by side into one texture, seen from the viewing camera's
 * direction, to serve as billboards. The constructor lays out one strip per prototype and creates
 * a plain and a mipmapped texture plus a hidden camera; UpdateImposters redraws when the view has
 * turned or the texture is switched. A turning view uses the plain texture, a view that stays
 * still the mipmapped one. The strips are fixed at construction while the prototypes are read at
 * each redraw, so a changed prototype list needs a new object. The database is not owned and must
 * outlive it.
 */
#include "Runtime/Terrain/TreeImposter.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshDrawing.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Shaders/Material.h"

namespace TreeImposterCpp
{
constexpr float kTwoPi = 6.2831855f;
constexpr float kPi = 3.1415927f;
// 0.1 degree: a smaller turn keeps the pictures.
constexpr float kStillAngle = 0.0017453292f;
constexpr int kHiddenHideFlags = 13;
constexpr int kClearSolidColor = 2;
constexpr int kClearNothing = 4;

// A picture's width in texels before scaling: ratio 0.5 gives 128, and ratios of 1 or more give
// 256.
float PictureShare(float aspectRatio)
{
    return 256.0f * std::min(aspectRatio, 1.0f);
}

// Angles are in radians. The difference is wrapped, so 359.95 and 0.02 degrees count as 0.07 apart
// and as still. An infinite last angle is never still, which forces a drawing.
bool Still(float now, float last)
{
    return last != std::numeric_limits<float>::infinity() &&
           std::fabs(TreeImposterMath::WrapAngle(now - last)) < kStillAngle;
}
} // namespace TreeImposterCpp

// Rounds the summed picture widths, plus one texel each, to the nearest power of two, a tie going
// up. Ratios 0.5 and 1 need 129 + 257 = 386, which is nearer to 512 than to 256. An empty list
// yields 0, raised to 1 so that Areas can divide by the width.
int TreeImposterMath::TextureWidth(const std::vector<float>& aspectRatios)
{
    float sum = 0;
    for (float ratio : aspectRatios)
        sum += TreeImposterCpp::PictureShare(ratio) + 1.0f;
    const int d = int(sum + 0.5f);
    int e = 1;
    while (e < d && e < (1 << 30))
        e <<= 1;
    const int width = d - e / 2 < e - d ? e / 2 : e;
    return std::max(1, std::min(width, ImposterRenderTexture::kMaxTextureWidth));
}

// Shares the width out in proportion to the pictures, in 0 to 1 coordinates. For ratios 0.5 and 1
// at width 512 the shares are 128 / 386 = 0.332 and 256 / 386 = 0.663.
std::vector<Rectf> TreeImposterMath::Areas(const std::vector<float>& aspectRatios, int width)
{
    float sum = 0;
    for (float ratio : aspectRatios)
        sum += TreeImposterCpp::PictureShare(ratio) + 1.0f;
    std::vector<Rectf> areas;
    areas.reserve(aspectRatios.size());
    float total = 0;
    const float texel = 1.0f / float(width);
    for (float ratio : aspectRatios)
    {
        const float share = TreeImposterCpp::PictureShare(ratio) / sum;
        // One texel is left free on both sides of the picture, keeping neighbours apart; the first
        // strip of the example starts at 0.002 and is 0.328 wide.
        areas.emplace_back(total + texel, 0.0f, share - 2.0f * texel, 1.0f);
        total += share;
    }
    return areas;
}

// Brings an angle into the range from -pi (excluded) to pi: 350 degrees becomes -10, and -350
// becomes 10.
float TreeImposterMath::WrapAngle(float radians)
{
    using namespace TreeImposterCpp;
    float a = radians - std::floor(radians / kTwoPi) * kTwoPi;
    if (a > kPi)
        a -= kTwoPi;
    return a;
}

// The angle factor grows with the tilt: 0 when level, 0.5 at 60 degrees, 1 at 90. The offset
// factor stays at 0.1 below 40 degrees, then follows a smooth curve to 1 at 90; at 65 degrees it
// is 0.5.
void TreeImposterMath::BillboardParams(float pitchRadians, float& angleFactor, float& offsetFactor)
{
    float a = pitchRadians * 360.0f / (2.0f * TreeImposterCpp::kPi);
    // Upward pitches arrive just below a full turn, so 350 degrees is read as -10.
    if (a > 90.0f)
        a -= 360.0f;
    angleFactor = 1.0f - std::cos(a * TreeImposterCpp::kPi / 180.0f);
    const float magnitude = std::fabs(a);
    if (magnitude < 40.0f)
    {
        offsetFactor = 0.1f;
        return;
    }
    const float x = std::clamp((magnitude - 40.0f) / 50.0f, 0.0f, 1.0f);
    // The curve itself starts at 0, so the lower limit prevents a drop just past 40 degrees.
    offsetFactor = std::max(3.0f * x * x - 2.0f * x * x * x, 0.1f);
}

ImposterRenderTexture::ImposterRenderTexture(const TreeDatabase& database)
    : m_Database(&database)
{
    if (!RenderTexture::IsEnabled())
        return;
    std::vector<float> ratios;
    for (const TreeDatabase::Prototype& prototype : database.GetRenderPrototypes())
        ratios.push_back(prototype.treeAspectRatio);
    const int width = TreeImposterMath::TextureWidth(ratios);
    // Uses the final, limited width, so that the free texels match the real texture.
    m_Areas = TreeImposterMath::Areas(ratios, width);
    m_Texture = CreateTexture(width, kTextureHeight, false);
    m_MipmappedTexture = CreateTexture(width, kTextureHeight, true);
    if (m_Texture == nullptr || m_MipmappedTexture == nullptr)
    {
        // Render textures are not a class of this run: as without support.
        for (RenderTexture** texture : {&m_Texture, &m_MipmappedTexture})
            if (*texture != nullptr)
                DestroyObjectWithChecks(*texture);
        m_Texture = m_MipmappedTexture = nullptr;
        m_Areas.clear();
        return;
    }
    // Set only once both textures exist; without it UpdateImposters returns at once and never
    // touches the camera.
    m_Supported = true;

    GameObject& go = CreateGameObjectWithHideFlags("Imposter Camera", true, TreeImposterCpp::kHiddenHideFlags,
                                                   "Transform", "Camera", nullptr);
    m_Camera = go.QueryComponent<Camera>();
    m_Camera->SetTargetTexture(m_MipmappedTexture);
    m_Camera->SetClearFlags(TreeImposterCpp::kClearSolidColor);
    // Alpha 0 leaves the texels around a tree transparent.
    m_Camera->SetBackgroundColor(ColorRGBAf(0.2f, 0.2f, 0.2f, 0.0f));
    m_Camera->SetOrthographic(true);
    // The camera selects no scene layers and is disabled below; trees reach the texture only
    // through the explicit draws in RenderPrototype.
    m_Camera->SetCullingMask(0);
    m_Camera->SetEnabled(false);
}

ImposterRenderTexture::~ImposterRenderTexture()
{
    // The camera goes first, as it still targets one of the textures.
    if (m_Camera != nullptr)
        DestroyObjectWithChecks(m_Camera->GetGameObjectPtr());
    for (RenderTexture* texture : {m_Texture, m_MipmappedTexture})
        if (texture != nullptr)
            DestroyObjectWithChecks(texture);
}

RenderTexture* ImposterRenderTexture::CreateTexture(int width, int height, bool mipmaps)
{
    auto* texture = static_cast<RenderTexture*>(
        Object::CreateObjectOfClass(ClassID(RenderTexture), 0, kMemBaseObject, kCreateObjectDefault));
    if (texture == nullptr)
        return nullptr;
    texture->Reset();
    texture->SetHideFlags(TreeImposterCpp::kHiddenHideFlags);
    texture->SetName("Tree Imposter Texture");
    texture->SetWidth(width);
    texture->SetHeight(height);
    texture->SetColorFormat(0);
    texture->SetDepthFormat(1);
    texture->SetMipMap(mipmaps);
    texture->SetMipMapBias(-1.0f);
    texture->SetSRGBReadWrite(false);
    texture->AwakeAfterLoad(AwakeFromLoadMode(4));
    return texture;
}

void ImposterRenderTexture::SetTarget(RenderTexture* texture)
{
    if (m_Camera != nullptr)
        m_Camera->SetTargetTexture(texture);
}

// Returns true when the texture in use has changed, not whenever the pictures were redrawn: a
// redraw into the same texture returns false.
bool ImposterRenderTexture::UpdateImposters(const Camera& viewingCamera)
{
    if (!m_Supported)
        return false;
    GfxDevice& device = GetGfxDevice();
    if (!device.IsInsideFrame())
        device.BeginFrame();

    bool changed = false;
    // The view has been still long enough, so the pictures are drawn once more, this time into the
    // mipmapped texture.
    if (m_StableFrameCount >= kStableFramesForMipmaps && !m_UsingMipmappedTexture)
    {
        m_UsingMipmappedTexture = true;
        SetTarget(m_MipmappedTexture);
        changed = true;
    }
    const Vector3f euler = QuaternionToEuler(viewingCamera.GetTransform().GetRotation());
    const float pitch = euler.x, yaw = euler.y;
    // A texture just switched to, or one not created yet, needs its pictures even if the view is
    // still, so the angle test is skipped for it.
    if (!changed && GetTexture()->IsCreated())
    {
        if (TreeImposterCpp::Still(pitch, m_LastPitch) && TreeImposterCpp::Still(yaw, m_LastYaw))
        {
            ++m_StableFrameCount;
            return false;
        }
        // A turn restarts the count and goes back to the plain texture.
        m_StableFrameCount = 0;
        if (m_UsingMipmappedTexture)
        {
            m_UsingMipmappedTexture = false;
            SetTarget(m_Texture);
            changed = true;
        }
    }
    m_LastPitch = pitch;
    m_LastYaw = yaw;

    Transform& transform = m_Camera->GetTransform();
    // Converts radians to degrees and leaves out the roll, so the trees stand upright in their
    // pictures.
    transform.SetLocalEulerAngles(Vector3f(pitch * 57.295776f, yaw * 57.295776f, 0.0f));
    // Taken before RenderPrototype moves the camera for the individual strips.
    m_CameraToWorld = m_Camera->GetCameraToWorldMatrix();

    // The viewing camera's state is put back after: this runs inside its culling.
    RenderManager& manager = GetRenderManager();
    Camera* previous = manager.GetCurrentCamera();
    // RenderPrototype leaves the camera with a strip's viewport and no clearing, so both are set
    // again here for one clear of the whole texture.
    m_Camera->SetNormalizedViewportRect(Rectf(0, 0, 1, 1));
    m_Camera->SetClearFlags(TreeImposterCpp::kClearSolidColor);
    manager.SetCurrentCamera(m_Camera);
    m_Camera->SetupRender(kRenderFlagSetRenderTarget);
    m_Camera->Clear();
    if (RenderSettings* settings = GetRenderSettingsPtr())
        settings->SetupAmbient();
    const auto& prototypes = m_Database->GetRenderPrototypes();
    // Bounded by both lists, since the prototypes may have changed in number since the strips were
    // laid out.
    for (size_t i = 0; i < prototypes.size() && i < m_Areas.size(); ++i)
        RenderPrototype(m_Areas[i], prototypes[i]);
    manager.SetCurrentCamera(previous);
    if (previous != nullptr)
        previous->SetupRender(kRenderFlagSetRenderTarget);
    ++m_RenderCount;
    return changed;
}

void ImposterRenderTexture::RenderPrototype(const Rectf& area, const TreeDatabase::Prototype& prototype)
{
    Mesh* mesh = prototype.mesh.Resolve();
    if (prototype.imposterMaterials.empty() || mesh == nullptr)
        return;
    Transform& transform = m_Camera->GetTransform();
    // Half way up the tree: visible height 5 and height 6 give y = 2.
    const Vector3f centre(0.0f, prototype.treeVisibleHeight - prototype.treeHeight * 0.5f, 0.0f);
    const Vector3f forward = transform.TransformDirection(Vector3f(0, 0, 1));
    // The camera is orthographic, so the distance does not affect the picture's size; it only has
    // to keep the whole tree in front.
    transform.SetPosition(centre - forward * (2.0f * (prototype.treeHeight + prototype.treeWidth)));
    // Clearing here would wipe the strips already drawn.
    m_Camera->SetClearFlags(TreeImposterCpp::kClearNothing);
    m_Camera->SetNormalizedViewportRect(area);
    m_Camera->SetAspect(std::min(prototype.treeAspectRatio, 1.0f));
    // Half the larger side. A tree 6 high and 2.85 wide gets a view of exactly that size; one 4
    // high and 8 wide has its aspect limited to 1 and gets 8 by 8.
    m_Camera->SetOrthographicSize(std::max(prototype.treeHeight, prototype.treeWidth) * 0.5f);
    m_Camera->SetupRender(kRenderFlagSetRenderTarget);
    for (size_t i = 0; i < prototype.imposterMaterials.size(); ++i)
    {
        Orvex::Material* material = prototype.imposterMaterials[i];
        // Material i draws submesh i; materials beyond the last submesh are skipped.
        if (material == nullptr || i >= mesh->GetSubMeshCount())
            continue;
        const int passes = material->GetPassCount();
        for (int j = 0; j < passes; ++j)
            if (const VertexChannelBindings* channels = material->SetPass(j))
                DrawMeshWithMatrix(*channels, *mesh, Matrix4x4f(), int(i), kNoScaleTransform);
    }
}

// Uses the pitch of the last drawing, so the factors match the pictures in the texture; call it
// after UpdateImposters.
void ImposterRenderTexture::GetBillboardParams(float& angleFactor, float& offsetFactor) const
{
    TreeImposterMath::BillboardParams(m_LastPitch, angleFactor, offsetFactor);
}
