/*
 * Keeps a flare's texture with a lazily computed half-texel size, and maps an image index to its
 * texture rectangle, inset by that half texel.
 */
#include "Runtime/Camera/Flare.h"

IMPLEMENT_CLASS(Flare)
IMPLEMENT_OBJECT_SERIALIZE(Flare)

Flare::Flare(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode)
{
}

Flare::~Flare() = default;

void Flare::SetTexture(Texture* texture)
{
    m_FlareTexture = texture;
    // Negative one marks the cached size as stale, so the next GetHalfTexelSize computes it from
    // the new texture.
    m_HalfTexelSize = Vector2f(-1.0f, -1.0f);
}

Vector2f Flare::GetHalfTexelSize()
{
    // Testing x is enough because both components are set together. A missing texture caches zero,
    // which stays until the marker is set again.
    if (m_HalfTexelSize.x == -1.0f)
    {
        const Texture* texture = m_FlareTexture;
        m_HalfTexelSize = texture != nullptr
                              ? Vector2f(texture->GetTexelSizeX() * 0.5f, texture->GetTexelSizeY() * 0.5f)
                              : Vector2f(0.0f, 0.0f);
    }
    return m_HalfTexelSize;
}

FlareImageRect GetFlareImageRect(int layout, int i, const Vector2f& h)
{
    // Content with a layout below 0 gets the first one rather than a grid of
    // negative size.
    if (layout <= kFlareLayoutLargeRestSmall)
    {
        if (i == 0)
            return {h.x, 1.0f - h.x, h.y, 0.5f - h.y};
        // Small images count from 1, odd ones on the left: image 4 has column 1 and row 1, so u
        // 0.5 to 1 and v 0.75 to 1 before the inset.
        const float column = (i & 1) ? 0.0f : 1.0f;
        const float row = float((i - 1) / 2);
        return {column * 0.5f + h.x, (column + 1.0f) * 0.5f - h.x, 0.5f + row * 0.25f + h.y,
                0.5f + (row + 1.0f) * 0.25f - h.y};
    }
    if (layout == kFlareLayoutMixed)
    {
        switch (i)
        {
        case 0:
            return {0.0f, 1.0f - h.x, 0.0f, 0.5f - h.y};
        case 1:
            return {0.0f, 0.5f - h.x, 0.5f, 0.75f - h.y};
        case 2:
            return {0.0f, 0.5f - h.x, 0.75f, 1.0f - h.y};
        default:
            break;
        }
        const float column = (i & 1) ? 0.0f : 1.0f;
        const float row = float((i - 3) / 2);
        return {0.5f + column * 0.25f + h.x, 0.5f + (column + 1.0f) * 0.25f - h.x, 0.5f + row * 0.125f + h.y,
                0.5f + (row + 1.0f) * 0.125f - h.y};
    }
    // Layouts 0 and 1 have returned by now, so m is at least 1. Layout 4 gives m = 3, where image
    // 5 sits in column 2, row 1.
    const int m = layout - 1;
    const float column = float(i % m);
    const float row = float(i / m);
    const float fm = float(m);
    return {column / fm + h.x, (column + 1.0f) / fm - h.x, row / fm + h.y, (row + 1.0f) / fm - h.y};
}
