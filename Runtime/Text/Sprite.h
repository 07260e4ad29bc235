#pragma once

// A rectangle of a 2D texture with a pivot, a pixels-to-units scale, nine-slice
// borders and the small triangle mesh sprite renderers draw. Sprites come only
// from asset files; nothing edits one at run time.

#include <cstdint>
#include <vector>

#include "Runtime/Core/BaseClasses/NamedObject.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Text/Outline/SpriteOutline.h"

class MeshNoticeReceiver;
class Texture2D;

// A rectangle as a sprite stores it: a "Rectf" node of version 2.
struct SpriteRectField
{
    Rectf& rect;
    static const char* GetTypeString() { return "Rectf"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(rect.x, "x");
        transfer.Transfer(rect.y, "y");
        transfer.Transfer(rect.width, "width");
        transfer.Transfer(rect.height, "height");
    }
};

// SpriteVertex (the device's batcher layout): position in units around the
// pivot, then the texture coordinate; only the position is stored.
template <>
struct SerializeTraits<SpriteVertex>
{
    static const char* GetTypeString() { return "SpriteVertex"; }
    static constexpr size_t kMinStreamSize = 12;
    static constexpr bool kIsBasicType = false;
    template <class TransferFunction>
    static void Transfer(SpriteVertex& data, TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        Vector3f pos(data.position[0], data.position[1], data.position[2]);
        transfer.Transfer(pos, "pos", 0x200000);
        data.position[0] = pos.x;
        data.position[1] = pos.y;
        data.position[2] = pos.z;
    }
};

struct SpriteRenderData
{
    // settingsRaw bits.
    static constexpr uint32_t kPackingTightMask = 3;
    static constexpr uint32_t kUVsFromTransform = 1u << 7;

    PPtr<Texture2D> texture;
    std::vector<SpriteVertex> vertices;
    std::vector<uint16_t> indices;
    Rectf textureRect;
    Vector2f textureRectOffset;
    uint32_t settingsRaw = 0;
    Vector4f uvTransform = Vector4f(1.0f, 0.0f, 1.0f, 0.0f);
    bool uvRebuildNeeded = true; // run time only

    static const char* GetTypeString() { return "SpriteRenderData"; }
    // Texture coordinates from uvTransform once the texture is there.
    void RebuildUVs();
    bool IsPackedTightly() const { return (settingsRaw & kPackingTightMask) == 1; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(texture, "texture");
        transfer.Transfer(vertices, "vertices");
        transfer.Transfer(indices, "indices");
        transfer.Align();
        SpriteRectField rect{textureRect};
        transfer.Transfer(rect, "textureRect");
        transfer.Transfer(textureRectOffset, "textureRectOffset", 0x200000);
        transfer.Transfer(settingsRaw, "settingsRaw");
        transfer.Transfer(uvTransform, "uvTransform", 0x200000);
    }
};

class Sprite : public NamedObject
{
    REGISTER_DERIVED_CLASS(Sprite, NamedObject)
    DECLARE_OBJECT_SERIALIZE()
public:
    Sprite(MemLabelId label, ObjectCreationMode mode);
    ~Sprite() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;

    // Sprite renderers batch through the sprite batcher from here on.
    static void InitializeClass();
    static void CleanupClass();

    SpriteRenderData& GetRenderData() { return m_RD; }
    const SpriteRenderData& GetRenderData() const { return m_RD; }
    AABB GetBounds(float offsetX = 0.0f, float offsetY = 0.0f) const;
    Vector4f GetPadding() const;
    Vector4f GetOuterUV() const;
    Vector4f GetInnerUV() const;
    Vector2f GetMinSize() const { return Vector2f(m_Border.x + m_Border.z, m_Border.y + m_Border.w); }

    // Closed paths around the opaque pixels, in units around the pivot. A
    // negative dilation takes m_Extrude.
    void GenerateOutline(uint8_t alphaThreshold, bool holes, OutlinePathList& outlines, int dilation, float detail);

    // After every texture was reloaded: each sprite recomputes its UVs at its next awake.
    static void InvalidateAllUVs();

    // The batcher records the device fence before it draws the sprite's arrays.
    void SetRenderFence(uint32_t fence)
    {
        m_RenderFence = fence;
        m_WaitOnFence = true;
    }

    // One-frame renderers drawing this sprite's mesh; each is told (the
    // mesh-deleted notice) when the sprite goes away, so none keeps a
    // dangling pointer.
    void AddNoticeReceiver(MeshNoticeReceiver* receiver);
    void RemoveNoticeReceiver(MeshNoticeReceiver* receiver);

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    Rectf m_Rect;
    Vector2f m_Offset;
    Vector4f m_Border;
    SpriteRenderData m_RD;
    float m_PixelsToUnits = 100.0f;
    uint32_t m_Extrude = 0;

private:
    uint32_t m_RenderFence = 0;
    bool m_WaitOnFence = false;
    std::vector<MeshNoticeReceiver*> m_NoticeReceivers;
};

// Reads the texture's pixels and runs the outline generator over the rectangle
// (a rectangle outside the texture is clamped to it, never read beyond it).
void GenerateSpriteOutline(const PPtr<Texture2D>& texture, const Rectf& rect, const Vector2f& pivotOffset,
                           uint8_t alphaThreshold, bool holes, int dilation, OutlinePathList& outlines,
                           float pixelsToUnits, float detail);

// Vertex channels of the sprite batcher: position, colour and uv0, plus normal
// and tangent where the shader reads them.
uint32_t GetSpriteBatchChannels(uint32_t sourceChannelMask);
