/*
 * Draws small GUI background textures from a table of panel descriptions. CreateGUISkinTexture
 * looks a kind up in the table, allocates a texture of the size given there and lets
 * PaintSkinPicture fill its pixels. Each texel averages a grid of SkinSample results, and
 * SkinSample picks one colour for a point from its signed distance to the panel's outline, the
 * check mark, the title band and the gradient. Picture coordinates run downwards from the top
 * until the texel is stored, where the rows are flipped. The table is constant, so a new look
 * needs just a new entry, unless it wants a new mark.
 */
#include "Tools/DataBuilder/GeneratedGUISkinTextures.h"

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/TextureFormat.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Tools/DataBuilder/GeneratedTextures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace DataBuilder
{
namespace
{
// Straight colour, not multiplied by its alpha; SkinSum does that weighting while averaging.
struct SkinRGBA
{
    uint8_t r, g, b, a;
};

enum SkinMark
{
    kSkinMarkNone,
    kSkinMarkCheck,
};

// A panel inside [x0, x1) x [y0, y1) of a width x height picture, y from the
// top; the title band is the panel's top rows in their own colour.
struct SkinPicture
{
    // The whole text a description gives, matched exactly, case and spaces included.
    const char* kind;
    int width, height;
    int x0, y0, x1, y1;
    // Corner radius in texels. It must not exceed half the panel's shorter side, or the distance
    // formula's inner rectangle turns negative. The horizontal slider, 4 texels high with radius
    // 2, sits right at that limit.
    float radius;
    SkinRGBA top, bottom, edge;
    // Counted from y0, with the edge's row included; 0 means no band, and title is then unused.
    int titleRows;
    SkinRGBA title;
    SkinMark mark;
};

constexpr SkinRGBA kSkinClear = {0, 0, 0, 0};
constexpr SkinRGBA kSkinMarkColor = {232, 232, 232, 255};

// Grey panels lit from above; "on" is blue, hover lighter, active darker.
const SkinPicture kSkinPictures[] = {
    {"gui box",
     16,
     16,
     0,
     0,
     16,
     16,
     4,
     {40, 40, 40, 200},
     {30, 30, 30, 200},
     {92, 92, 92, 220},
     0,
     kSkinClear,
     kSkinMarkNone},
    {"gui button",
     16,
     16,
     0,
     0,
     16,
     16,
     4,
     {82, 82, 82, 255},
     {58, 58, 58, 255},
     {24, 24, 24, 255},
     0,
     kSkinClear,
     kSkinMarkNone},
    {"gui button hover",
     16,
     16,
     0,
     0,
     16,
     16,
     4,
     {102, 102, 102, 255},
     {72, 72, 72, 255},
     {140, 140, 140, 255},
     0,
     kSkinClear,
     kSkinMarkNone},
    {"gui button active",
     16,
     16,
     0,
     0,
     16,
     16,
     4,
     {40, 40, 40, 255},
     {54, 54, 54, 255},
     {20, 20, 20, 255},
     0,
     kSkinClear,
     kSkinMarkNone},
    {"gui button on",
     16,
     16,
     0,
     0,
     16,
     16,
     4,
     {62, 88, 124, 255},
     {44, 64, 92, 255},
     {24, 24, 24, 255},
     0,
     kSkinClear,
     kSkinMarkNone},
    {"gui button on hover",
     16,
     16,
     0,
     0,
     16,
     16,
     4,
     {78, 108, 148, 255},
     {56, 80, 112, 255},
     {140, 160, 190, 255},
     0,
     kSkinClear,
     kSkinMarkNone},
    {"gui toggle",
     16,
     16,
     0,
     0,
     14,
     14,
     3,
     {74, 74, 74, 255},
     {52, 52, 52, 255},
     {20, 20, 20, 255},
     0,
     kSkinClear,
     kSkinMarkNone},
    {"gui toggle hover",
     16,
     16,
     0,
     0,
     14,
     14,
     3,
     {96, 96, 96, 255},
     {68, 68, 68, 255},
     {140, 140, 140, 255},
     0,
     kSkinClear,
     kSkinMarkNone},
    {"gui toggle active",
     16,
     16,
     0,
     0,
     14,
     14,
     3,
     {40, 40, 40, 255},
     {54, 54, 54, 255},
     {20, 20, 20, 255},
     0,
     kSkinClear,
     kSkinMarkNone},
    {"gui toggle on",
     16,
     16,
     0,
     0,
     14,
     14,
     3,
     {62, 88, 124, 255},
     {44, 64, 92, 255},
     {20, 20, 20, 255},
     0,
     kSkinClear,
     kSkinMarkCheck},
    {"gui toggle on hover",
     16,
     16,
     0,
     0,
     14,
     14,
     3,
     {78, 108, 148, 255},
     {56, 80, 112, 255},
     {140, 160, 190, 255},
     0,
     kSkinClear,
     kSkinMarkCheck},
    {"gui toggle on active",
     16,
     16,
     0,
     0,
     14,
     14,
     3,
     {36, 52, 76, 255},
     {48, 68, 96, 255},
     {20, 20, 20, 255},
     0,
     kSkinClear,
     kSkinMarkCheck},
    {"gui window",
     32,
     32,
     0,
     0,
     32,
     32,
     5,
     {36, 36, 36, 235},
     {30, 30, 30, 235},
     {96, 96, 96, 255},
     18,
     {58, 58, 58, 240},
     kSkinMarkNone},
    {"gui window on",
     32,
     32,
     0,
     0,
     32,
     32,
     5,
     {36, 36, 36, 240},
     {30, 30, 30, 240},
     {130, 150, 180, 255},
     18,
     {64, 86, 116, 245},
     kSkinMarkNone},
    {"gui textfield",
     16,
     16,
     0,
     0,
     16,
     16,
     3,
     {20, 20, 20, 255},
     {26, 26, 26, 255},
     {72, 72, 72, 255},
     0,
     kSkinClear,
     kSkinMarkNone},
    {"gui textfield hover",
     16,
     16,
     0,
     0,
     16,
     16,
     3,
     {20, 20, 20, 255},
     {26, 26, 26, 255},
     {112, 112, 112, 255},
     0,
     kSkinClear,
     kSkinMarkNone},
    {"gui textfield on",
     16,
     16,
     0,
     0,
     16,
     16,
     3,
     {20, 20, 20, 255},
     {26, 26, 26, 255},
     {120, 150, 200, 255},
     0,
     kSkinClear,
     kSkinMarkNone},
    {"gui horizontal slider",
     16,
     12,
     0,
     4,
     16,
     8,
     2,
     {22, 22, 22, 255},
     {30, 30, 30, 255},
     {72, 72, 72, 255},
     0,
     kSkinClear,
     kSkinMarkNone},
    {"gui vertical slider",
     12,
     16,
     4,
     0,
     8,
     16,
     2,
     {22, 22, 22, 255},
     {30, 30, 30, 255},
     {72, 72, 72, 255},
     0,
     kSkinClear,
     kSkinMarkNone},
    {"gui slider thumb",
     12,
     12,
     1,
     0,
     11,
     12,
     3,
     {96, 96, 96, 255},
     {66, 66, 66, 255},
     {24, 24, 24, 255},
     0,
     kSkinClear,
     kSkinMarkNone},
    {"gui slider thumb hover",
     12,
     12,
     1,
     0,
     11,
     12,
     3,
     {118, 118, 118, 255},
     {82, 82, 82, 255},
     {150, 150, 150, 255},
     0,
     kSkinClear,
     kSkinMarkNone},
    {"gui slider thumb active",
     12,
     12,
     1,
     0,
     11,
     12,
     3,
     {62, 88, 124, 255},
     {44, 64, 92, 255},
     {24, 24, 24, 255},
     0,
     kSkinClear,
     kSkinMarkNone},
    {"gui horizontal scrollbar",
     16,
     15,
     0,
     0,
     16,
     15,
     4,
     {24, 24, 24, 200},
     {30, 30, 30, 200},
     {60, 60, 60, 220},
     0,
     kSkinClear,
     kSkinMarkNone},
    {"gui horizontal scrollbar thumb",
     16,
     13,
     0,
     0,
     16,
     13,
     4,
     {96, 96, 96, 255},
     {70, 70, 70, 255},
     {30, 30, 30, 255},
     0,
     kSkinClear,
     kSkinMarkNone},
    {"gui vertical scrollbar",
     15,
     16,
     0,
     0,
     15,
     16,
     4,
     {24, 24, 24, 200},
     {30, 30, 30, 200},
     {60, 60, 60, 220},
     0,
     kSkinClear,
     kSkinMarkNone},
    {"gui vertical scrollbar thumb",
     13,
     16,
     0,
     0,
     13,
     16,
     4,
     {96, 96, 96, 255},
     {70, 70, 70, 255},
     {30, 30, 30, 255},
     0,
     kSkinClear,
     kSkinMarkNone},
};

// The result points into the constant table, so it stays valid and nobody frees it; null means the
// kind is not listed.
const SkinPicture* FindSkinPicture(const std::string& kind)
{
    for (const SkinPicture& picture : kSkinPictures)
        if (kind == picture.kind)
            return &picture;
    return nullptr;
}

// Signed distance from (x, y) to the rounded rectangle, negative inside.
float SkinPanelDistance(const SkinPicture& p, float x, float y)
{
    const float cx = 0.5f * float(p.x0 + p.x1), cy = 0.5f * float(p.y0 + p.y1);
    // Half sizes of the panel shrunk by the radius: the distance is taken to this inner rectangle
    // and the radius subtracted at the end, which rounds the corners. For "gui button" the centre
    // is (8, 8) and both half sizes are 4. At (8, 0.5) dx is -4 and dy 3.5, giving 3.5 - 4 = -0.5,
    // inside. At (0.5, 0.5) both are 3.5, giving about 4.95 - 4 = 0.95, outside.
    const float hx = 0.5f * float(p.x1 - p.x0) - p.radius, hy = 0.5f * float(p.y1 - p.y0) - p.radius;
    const float dx = std::fabs(x - cx) - hx, dy = std::fabs(y - cy) - hy;
    const float outside = std::sqrt(std::max(dx, 0.0f) * std::max(dx, 0.0f) + std::max(dy, 0.0f) * std::max(dy, 0.0f));
    // The min term counts just when the point is within the inner rectangle, where outside is 0;
    // it keeps the distance falling towards the centre.
    return outside + std::min(std::max(dx, dy), 0.0f) - p.radius;
}

// Distance from (x, y) to the segment a-b.
float SkinSegmentDistance(float x, float y, float ax, float ay, float bx, float by)
{
    const float vx = bx - ax, vy = by - ay;
    // Where the point projects onto the segment, 0 at a and 1 at b. Clamping makes points beyond
    // an end measure to that end, which rounds the stroke's tips. The ends must differ, or this
    // divides by zero.
    const float t = std::clamp(((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy), 0.0f, 1.0f);
    const float ex = x - (ax + t * vx), ey = y - (ay + t * vy);
    return std::sqrt(ex * ex + ey * ey);
}

bool SkinOnCheckMark(const SkinPicture& p, float x, float y)
{
    // A tick across the box, 1.6 texels thick: down to the low point, then up.
    const float w = float(p.x1 - p.x0), h = float(p.y1 - p.y0);
    // Fractions of the panel, so the tick scales with it. In a 14x14 toggle box the points are
    // about (3.1, 7.3), (5.9, 10.1) and (10.9, 3.9); y grows downwards, so the middle one is the
    // low point.
    const float ax = p.x0 + 0.22f * w, ay = p.y0 + 0.52f * h;
    const float bx = p.x0 + 0.42f * w, by = p.y0 + 0.72f * h;
    const float cx = p.x0 + 0.78f * w, cy = p.y0 + 0.28f * h;
    return std::min(SkinSegmentDistance(x, y, ax, ay, bx, by), SkinSegmentDistance(x, y, bx, by, cx, cy)) <= 0.8f;
}

// Running total of one texel's samples. PaintSkinPicture divides the colours by a, the summed
// cover, to get straight colour back.
struct SkinSum
{
    float r = 0, g = 0, b = 0, a = 0;

    // Colours add weighted by their cover, so the average is premultiplied.
    void Add(const SkinRGBA& c)
    {
        // A clear sample adds nothing to any sum, so the black stored in kSkinClear can't darken a
        // rounded corner.
        const float alpha = float(c.a) / 255.0f;
        r += float(c.r) * alpha;
        g += float(c.g) * alpha;
        b += float(c.b) * alpha;
        a += alpha;
    }
};

// The colour of a single point, without smoothing. The order of the tests is the drawing order:
// the edge wins over the mark, the mark over the title band, and the gradient fills what is left.
SkinRGBA SkinSample(const SkinPicture& p, float x, float y)
{
    const float d = SkinPanelDistance(p, x, y);
    if (d > 0.0f)
        return kSkinClear;
    // Within one texel of the outline, which makes the edge one texel wide, around the corners as
    // well.
    if (d > -1.0f)
        return p.edge;
    if (p.mark == kSkinMarkCheck && SkinOnCheckMark(p, x, y))
        return kSkinMarkColor;
    if (y < float(p.y0 + p.titleRows))
        return p.title;
    // Runs over the panel's full height, title band included: in a 32-row window the body below
    // the 18 title rows starts at about t = 0.56, not 0. Halfway down "gui button" t is 0.5 and
    // red is 82 + (58 - 82) * 0.5 = 70.
    const float t = std::clamp((y - float(p.y0)) / float(p.y1 - p.y0), 0.0f, 1.0f);
    const auto mix = [t](uint8_t a, uint8_t b) { return uint8_t(std::lround(float(a) + (float(b) - float(a)) * t)); };
    return {mix(p.top.r, p.bottom.r), mix(p.top.g, p.bottom.g), mix(p.top.b, p.bottom.b), mix(p.top.a, p.bottom.a)};
}

void PaintSkinPicture(const SkinPicture& p, uint8_t* texels)
{
    // Samples per axis, placed at 0.125, 0.375, 0.625 and 0.875 of the texel, so none falls on a
    // border between texels.
    constexpr int kSamples = 4;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
        {
            SkinSum sum;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx)
                    sum.Add(SkinSample(p, float(x) + (float(sx) + 0.5f) / kSamples,
                                       float(y) + (float(sy) + 0.5f) / kSamples));
            const float count = float(kSamples * kSamples);
            // Texture rows run upwards: the picture's top is the last row.
            uint8_t* texel = texels + (size_t(p.height - 1 - y) * size_t(p.width) + size_t(x)) * 4;
            const float alpha = sum.a / count;
            // Divides by the summed alpha, not the sample count, to undo the weighting. With 8
            // opaque samples of red 24 and 8 clear ones, sum.r is 192 and sum.a is 8: red stays 24
            // and alpha becomes 128. The min keeps float rounding from passing 255, and a fully
            // clear texel skips the division by zero.
            const auto channel = [&](float premultiplied)
            { return alpha > 0.0f ? uint8_t(std::lround(std::min(premultiplied / sum.a, 255.0f))) : uint8_t(0); };
            texel[0] = channel(sum.r);
            texel[1] = channel(sum.g);
            texel[2] = channel(sum.b);
            texel[3] = uint8_t(std::lround(alpha * 255.0f));
        }
}
} // namespace

// True for exactly the kinds CreateGUISkinTexture can look up, as both use the same search.
bool IsGUISkinTextureKind(const std::string& kind)
{
    return FindSkinPicture(kind) != nullptr;
}

Object* CreateGUISkinTexture(const std::string& kind, std::string& error)
{
    const SkinPicture* picture = FindSkinPicture(kind);
    if (picture == nullptr)
    {
        error = "unknown GUI skin texture '" + kind + "'";
        return nullptr;
    }
    Texture2D* texture = NewGeneratedTexture(picture->width, picture->height, kTexFormatRGBA32, 0, kind, error);
    if (texture == nullptr)
        return nullptr;
    // The painter writes width * height * 4 bytes in r, g, b, a order without gaps between rows,
    // so the size and format requested above must match it.
    PaintSkinPicture(*picture, texture->GetRawImageData());
    // With bilinear filtering, a repeating texture would blend the opposite side into the panel's
    // border.
    texture->GetWritableSettings().m_WrapMode = kTexWrapClamp;
    texture->GetWritableSettings().m_FilterMode = kTexFilterBilinear;
    return texture;
}
} // namespace DataBuilder
