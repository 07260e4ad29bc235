/*
 * Loads sprites, answers geometry queries about them and tears them down. Stored vertices carry
 * positions but no texture coordinates, so the awake step derives these from the stored transform
 * and the texture's size; a dirty flag lets a later awake try again. The query methods turn the
 * pixel rectangle, pivot and borders into units or texture fractions. Draws leave a fence on the
 * sprite and one-frame renderers register as receivers; the destructor waits for the fence first,
 * then notifies the receivers.
 */
#include "Runtime/Text/Sprite.h"

#include <algorithm>
#include <vector>

#include "Runtime/Core/Math/Color.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Text/Outline/Polygon2D.h"
#include "Runtime/Text/SpriteBatch.h"

IMPLEMENT_CLASS(Sprite)
IMPLEMENT_OBJECT_SERIALIZE(Sprite)

Sprite::Sprite(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode)
{
}

Sprite::~Sprite()
{
    // A threaded device may still read the arrays of a queued draw: it is done
    // with them before the users hear that the sprite goes.
    if (m_WaitOnFence)
    {
        GetGfxDevice().WaitOnCPUFence(m_RenderFence);
        m_WaitOnFence = false;
    }
    // Iterates over a copy, so a receiver that removes itself during the notice cannot invalidate
    // the loop.
    const std::vector<MeshNoticeReceiver*> receivers = m_NoticeReceivers;
    for (MeshNoticeReceiver* receiver : receivers)
        receiver->OnMeshNotice(kMeshNoticeDeleted);
}

template <class TransferFunction>
void Sprite::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The wrapper holds a reference, so reading through it fills m_Rect directly.
    SpriteRectField rect{m_Rect};
    transfer.Transfer(rect, "m_Rect");
    transfer.Transfer(m_Offset, "m_Offset", 0x200000);
    transfer.Transfer(m_Border, "m_Border", 0x200000);
    transfer.Transfer(m_PixelsToUnits, "m_PixelsToUnits");
    transfer.Transfer(m_Extrude, "m_Extrude");
    transfer.Transfer(m_RD, "m_RD");
    transfer.Align();
}

void Sprite::InitializeClass()
{
    SpriteBatch::Register();
}

void Sprite::CleanupClass()
{
    SpriteBatch::Unregister();
}

void Sprite::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // Must follow the base awake and the transfer, since it needs the loaded positions, settings
    // and texture reference.
    m_RD.RebuildUVs();
}

void SpriteRenderData::RebuildUVs()
{
    if (!uvRebuildNeeded)
        return;
    // Without this bit the coordinates are left as they are and the sprite counts as done.
    if ((settingsRaw & kUVsFromTransform) == 0)
    {
        uvRebuildNeeded = false;
        return;
    }
    Texture2D* tex = texture.Resolve();
    // The flag stays set here, so the next awake retries once the texture resolves.
    if (tex == nullptr)
        return;
    int w = tex->GetDataWidth(), h = tex->GetDataHeight();
    const bool pot = IsPowerOfTwo(w) && IsPowerOfTwo(h);
    // A non-power-of-two 2D texture that cannot be used at its own size is measured by its GL size
    // instead, so the divisor matches the texture in use.
    if (tex->GetDimension() == kTexDim2D && !pot && !tex->CanUseNPOTSize())
    {
        w = tex->GetGLWidth();
        h = tex->GetGLHeight();
    }
    for (SpriteVertex& v : vertices)
    {
        // Scale and shift take units to texels, then the division gives a fraction: position 0.5,
        // scale 100, shift 32 and width 256 give 82 / 256, about 0.32.
        v.uv[0] = (v.position[0] * uvTransform.x + uvTransform.y) / float(w);
        v.uv[1] = (v.position[1] * uvTransform.z + uvTransform.w) / float(h);
    }
    uvRebuildNeeded = false;
}

void Sprite::AddNoticeReceiver(MeshNoticeReceiver* receiver)
{
    m_NoticeReceivers.push_back(receiver);
}

void Sprite::RemoveNoticeReceiver(MeshNoticeReceiver* receiver)
{
    // Drops every entry for this receiver, since adding does not check for duplicates; an unknown
    // receiver changes nothing.
    m_NoticeReceivers.erase(std::remove(m_NoticeReceivers.begin(), m_NoticeReceivers.end(), receiver),
                            m_NoticeReceivers.end());
}

AABB Sprite::GetBounds(float offsetX, float offsetY) const
{
    // Rectangle and pivot offset are pixels, the arguments units. A width of 200 with m_Offset.x
    // 50 at 100 pixels per unit spans -1.5 to 0.5 in x. The fixed 0.1 either way in z keeps the
    // flat box from having zero depth.
    const float p = m_PixelsToUnits;
    const float halfW = (m_Rect.width / p) * 0.5f, halfH = (m_Rect.height / p) * 0.5f;
    const float cx = -m_Offset.x / p + offsetX, cy = -m_Offset.y / p + offsetY;
    AABB box;
    box.SetMinMax(Vector3f(-halfW + cx, -halfH + cy, -0.1f), Vector3f(halfW + cx, halfH + cy, 0.1f));
    return box;
}

Vector4f Sprite::GetPadding() const
{
    // Pixels between the full rectangle and the trimmed texture rectangle, as low x, low y, high
    // x, high y. A width of 64 holding a 50 wide texture rectangle at offset 4 gives 4 and 10.
    const Rectf& tr = m_RD.textureRect;
    const Vector2f& to = m_RD.textureRectOffset;
    return Vector4f(to.x, to.y, m_Rect.width - (to.x + tr.width), m_Rect.height - (to.y + tr.height));
}

Vector4f Sprite::GetOuterUV() const
{
    Texture2D* tex = m_RD.texture.Resolve();
    // The size test also prevents a division by zero; the fallback covers the whole texture.
    if (tex == nullptr || tex->GetGLWidth() == 0 || tex->GetGLHeight() == 0)
        return Vector4f(0.0f, 0.0f, 1.0f, 1.0f);
    const float iW = 1.0f / float(tex->GetGLWidth()), iH = 1.0f / float(tex->GetGLHeight());
    const Rectf& tr = m_RD.textureRect;
    return Vector4f(tr.x * iW, tr.y * iH, (tr.x + tr.width) * iW, (tr.y + tr.height) * iH);
}

Vector4f Sprite::GetInnerUV() const
{
    Texture2D* tex = m_RD.texture.Resolve();
    if (tex == nullptr || tex->GetGLWidth() == 0 || tex->GetGLHeight() == 0)
        return Vector4f(0.0f, 0.0f, 1.0f, 1.0f);
    const float iW = 1.0f / float(tex->GetGLWidth()), iH = 1.0f / float(tex->GetGLHeight());
    const Rectf& tr = m_RD.textureRect;
    const Vector2f& to = m_RD.textureRectOffset;
    const Vector4f padding = GetPadding();
    // Borders are measured from the full rectangle, so the padding already trimmed away is taken
    // off. With the widths 64 and 50, offset 4 and borders of 16, the inner edges lie 12 and 44
    // texels from tr.x.
    return Vector4f((tr.x + m_Border.x - to.x) * iW, (tr.y + m_Border.y - to.y) * iH,
                    ((tr.x + tr.width) - (m_Border.z - padding.z)) * iW,
                    ((tr.y + tr.height) - (m_Border.w - padding.w)) * iH);
}

void Sprite::InvalidateAllUVs()
{
    std::vector<Object*> sprites;
    Object::FindObjectsOfClass(ClassID(Sprite), &sprites, false);
    // Marks the sprites without recomputing anything; RebuildUVs does the work when it next runs.
    for (Object* object : sprites)
        static_cast<Sprite*>(object)->m_RD.uvRebuildNeeded = true;
}

void Sprite::GenerateOutline(uint8_t alphaThreshold, bool holes, OutlinePathList& outlines, int dilation, float detail)
{
    if (dilation < 0)
        dilation = int(m_Extrude);
    GenerateSpriteOutline(m_RD.texture, m_Rect, m_Offset, alphaThreshold, holes, dilation, outlines, m_PixelsToUnits,
                          detail);
}

void GenerateSpriteOutline(const PPtr<Texture2D>& texture, const Rectf& rect, const Vector2f& pivotOffset,
                           uint8_t alphaThreshold, bool holes, int dilation, OutlinePathList& outlines,
                           float pixelsToUnits, float detail)
{
    Texture2D* tex = texture.Resolve();
    if (tex == nullptr)
        return;
    const int w = tex->GetDataWidth(), h = tex->GetDataHeight();
    std::vector<ColorRGBA32> pixels(size_t(w) * size_t(h));
    // A texture of zero size skips the read, and a failed read hands the generator a null pixel
    // pointer rather than blank pixels.
    const bool read = !pixels.empty() && tex->ReadPixels32(0, pixels.data(), pixels.size());
    static_assert(sizeof(ColorRGBA32) == 4, "pixels are 4 bytes r, g, b, a");
    GenerateSpriteOutline(read ? reinterpret_cast<const uint8_t*>(pixels.data()) : nullptr, w, h, rect, pivotOffset,
                          alphaThreshold, holes, dilation, outlines, pixelsToUnits, detail);
}

uint32_t GetSpriteBatchChannels(uint32_t sourceChannelMask)
{
    // Bits 0, 2 and 3 are forced on, bits 1 and 5 pass through and the rest are dropped: 0x3F
    // becomes 0x2F.
    return (sourceChannelMask & 0x22u) | 0xDu;
}

void Polygon2D::GenerateFromSprite(Sprite& sprite, const Vector2f& offset, uint8_t alphaThreshold, bool holes,
                                   float detail)
{
    m_Paths.clear();
    // An explicit dilation of 0 keeps m_Extrude out of the paths. The offset is added afterwards,
    // in the same units as the points.
    sprite.GenerateOutline(alphaThreshold, holes, m_Paths, 0, detail);
    if (offset.x != 0.0f || offset.y != 0.0f)
        for (std::vector<Vector2f>& path : m_Paths)
            for (Vector2f& point : path)
                point += offset;
}
