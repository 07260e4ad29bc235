// The run-time side of a terrain's texture layers: alpha maps made for
// missing entries, the weights read back, and the base map that far patches
// are drawn with.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Graphics/TextureSettings.h"
#include "Runtime/Terrain/TerrainData.h"

namespace SplatDatabaseCpp
{
// Rounds to the nearest byte and clamps: 0.5 gives 127.5 and so 128, 1.2 gives 306 and so 255, and
// negative values give 0.
uint8_t ToByte(float value)
{
    return uint8_t(std::clamp(std::lround(value * 255.0f), 0L, 255L));
}

// A texture with no instance id yet: the loading thread may not register one.
Texture2D* NewUnregisteredTexture()
{
    Object::RTTI* rtti = Object::ClassIDToRTTI(ClassID(Texture2D));
    if (rtti == nullptr || rtti->factory == nullptr)
        return nullptr;
    // The texture is reset but not awakened here; UploadBasemap does that once it has given the
    // texture an instance id.
    auto* texture = static_cast<Texture2D*>(rtti->factory(kMemBaseObject, kCreateObjectFromNonMainThread));
    if (texture != nullptr)
        texture->Reset();
    return texture;
}

// One layer's walk over its texture in 16.16 fixed point.
struct Sampler
{
    std::vector<uint32_t> texels;
    int width = 1;
    // The upper 16 bits of a position are the texel index. These defaults, with a step of 0, keep
    // a sampler on texel 0, which is what a layer without a texture relies on.
    uint32_t maskX = 0xFFFF, maskY = 0xFFFF;
    uint32_t stepX = 0, stepY = 0;
    // startX is where every row begins; x and y are the current position.
    uint32_t startX = 0, y = 0, x = 0;
};
} // namespace SplatDatabaseCpp

SplatDatabase::~SplatDatabase()
{
    // The base map is held by a plain pointer and deleted here.
    DeleteObjectNow(m_Basemap);
    m_Basemap = nullptr;
}

// Null for an index outside the list as well as for an entry that does not resolve.
Texture2D* SplatDatabase::GetAlphaTexture(int index) const
{
    if (index < 0 || size_t(index) >= m_AlphaTextures.size())
        return nullptr;
    return m_AlphaTextures[size_t(index)].Resolve();
}

Texture2D* SplatDatabase::CreateAlphamap(const ColorRGBAf& color)
{
    using namespace SplatDatabaseCpp;
    auto* texture = static_cast<Texture2D*>(
        Object::CreateObjectOfClass(ClassID(Texture2D), 0, kMemBaseObject, kCreateObjectDefault));
    if (texture == nullptr)
        return nullptr;
    texture->Reset();
    texture->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    texture->SetHideFlags(kHideAndDontSave);
    // A stored resolution of 0 or less still gives a 1 x 1 map.
    const int side = std::max(1, m_AlphamapResolution);
    // From here on a failure returns the texture unfilled rather than null, so a non-null result
    // does not prove that the colour was written.
    if (!texture->Resize(side, side, kTexFormatARGB32, true))
        return texture;
    texture->SetWrapMode(kTextureWrapClamp);
    uint8_t* pixels = texture->GetRawImageData();
    if (pixels == nullptr)
    {
        ErrorString("Unable to retrieve image reference");
        return texture;
    }
    // ARGB32 keeps alpha in the first byte: the colour (1, 0, 0, 0) becomes the bytes 0, 255, 0,
    // 0.
    const uint8_t argb[4] = {ToByte(color.a), ToByte(color.r), ToByte(color.g), ToByte(color.b)};
    for (size_t p = 0; p < size_t(side) * size_t(side); ++p)
        std::memcpy(pixels + 4 * p, argb, 4);
    texture->UpdateImageData();
    texture->SetName(FormatString("SplatAlpha %u", unsigned(m_AlphaTextures.size())).c_str());
    return texture;
}

void SplatDatabase::CreateMissingAlphamaps(int awakeMode)
{
    // With this bit set nothing is made, and the base map is not marked dirty either.
    if (awakeMode & 2)
        return;
    // One map carries the weights of four layers in its channels, rounded up: 5 layers need (5 +
    // 3) / 4 = 2 maps.
    const size_t maps = (m_Splats.size() + 3) / 4;
    // A list shorter than the layers need grows, so every layer has a map.
    if (m_AlphaTextures.size() < maps)
        m_AlphaTextures.resize(maps);
    // A missing first map gives layer 0 full weight everywhere and a missing later map gives its
    // layers none, so a terrain with no maps at all shows its first layer.
    for (size_t k = 0; k < maps; ++k)
        if (m_AlphaTextures[k].Resolve() == nullptr)
            m_AlphaTextures[k] = CreateAlphamap(k == 0 ? ColorRGBAf(1, 0, 0, 0) : ColorRGBAf(0, 0, 0, 0));
    // Set even when no map was missing, so the next RecalculateBasemapIfDirty rebuilds.
    m_BasemapDirty = true;
}

// Writes n bytes per texel, layer i of texel p at p x n + i. With 5 layers, the red channel of map
// 1 at texel 2 lands at 2 x 5 + 4 = 14. An out-of-range resolution leaves the result empty.
void SplatDatabase::GetSplatAlphas(std::vector<uint8_t>& out)
{
    const int owner = m_Owner != nullptr ? m_Owner->GetInstanceID() : 0;
    const size_t n = m_Splats.size();
    for (size_t k = 0; k < m_AlphaTextures.size(); ++k)
    {
        Texture2D* map = m_AlphaTextures[k].Resolve();
        if (map == nullptr)
        {
            ErrorStringObject(FormatString("splatdatabase alphamap %d is null", int(k)), owner);
            continue;
        }
        if (map->GetDataWidth() != m_AlphamapResolution)
        {
            if (k == 0)
            {
                WarningStringObject(FormatString("splatdatabase alphamap %d texture size doesn't match alphamap "
                                                 "resolution setting: please resave the terrain asset.",
                                                 int(k)),
                                    owner);
                // Map 0 overrules the stored resolution, which changes the member itself. It comes
                // first in the loop, so the later maps are compared with the corrected value.
                m_AlphamapResolution = map->GetDataWidth();
            }
            else
                ErrorStringObject(FormatString("splatdatabase alphamap %d texture size doesn't match to other "
                                               "alphamap textures.",
                                               int(k)),
                                  owner);
        }
    }
    // A damaged resolution must not size the weights past any texture.
    if (m_AlphamapResolution <= 0 || m_AlphamapResolution > kMaxTextureSide)
    {
        ErrorStringObject(FormatString("Terrain alpha map resolution %d is out of range", m_AlphamapResolution), owner);
        out.clear();
        return;
    }
    const size_t side = size_t(m_AlphamapResolution);
    // The zeros stand for every layer whose map is missing, has another size or cannot be read.
    out.assign(n * side * side, 0);
    std::vector<ColorRGBA32> pixels(side * side);
    for (size_t k = 0; k < m_AlphaTextures.size() && 4 * k < n; ++k)
    {
        Texture2D* map = m_AlphaTextures[k].Resolve();
        // The size tests come before the read because the pixel buffer holds exactly side x side
        // texels.
        const bool fits = map != nullptr && size_t(map->GetDataWidth()) == side &&
                          size_t(map->GetDataHeight()) == side && side > 0 &&
                          map->ReadPixels32(0, pixels.data(), pixels.size());
        if (!fits)
        {
            ErrorStringObject(FormatString("splatdatabase alphamap %d is invalid", int(k)), owner);
            continue;
        }
        // The last map may be partly used: with 5 layers, map 1 supplies min(4, 5 - 4) = 1
        // channel.
        const size_t channels = std::min<size_t>(4, n - 4 * k);
        for (size_t p = 0; p < side * side; ++p)
        {
            const uint8_t rgba[4] = {pixels[p].r, pixels[p].g, pixels[p].b, pixels[p].a};
            for (size_t c = 0; c < channels; ++c)
                out[p * n + 4 * k + c] = rgba[c];
        }
    }
}

bool SplatDatabase::TexturesLoaded() const
{
    // An id of 0 means that no texture was assigned, so there is nothing to wait for; only an id
    // without a live object counts as not loaded.
    auto loaded = [](int id) { return id == 0 || FindObjectByInstanceID(id) != nullptr; };
    for (const SplatPrototype& splat : m_Splats)
        if (!loaded(splat.texture.GetInstanceID()))
            return false;
    for (const PPtr<Texture2D>& map : m_AlphaTextures)
        if (!loaded(map.GetInstanceID()))
            return false;
    return true;
}

// True means that a rebuild was attempted, not that it succeeded. If the texture or its pixels
// could not be had, the dirty flag stays set and the next call tries again.
bool SplatDatabase::RecalculateBasemapIfDirty()
{
    if (!m_BasemapDirty)
        return false;
    RecalculateBasemap(true);
    return true;
}

// Without upload only the pixels and mip levels are made and the dirty flag is still cleared, so
// the caller must follow with UploadBasemap itself.
void SplatDatabase::RecalculateBasemap(bool upload)
{
    using namespace SplatDatabaseCpp;
    const int owner = m_Owner != nullptr ? m_Owner->GetInstanceID() : 0;
    const int R = m_BaseMapResolution;
    // The blend divides by the resolution; a stored 0 or a negative one would
    // fault, and one past the texture limit cannot be made.
    if (R <= 0 || R > kMaxTextureSide)
    {
        ErrorStringObject(FormatString("Terrain base map resolution %d is out of range", R), owner);
        // Cleared although nothing was built, so the error is not repeated on every call.
        m_BasemapDirty = false;
        return;
    }
    if (m_Basemap == nullptr)
    {
        m_Basemap = NewUnregisteredTexture();
        if (m_Basemap == nullptr)
            return;
        // Initialising the existing object again, as the branch below does, keeps its instance id
        // through a change of resolution.
        m_Basemap->InitTexture(R, R, kTexFormatRGBA32, kTextureInitMipMap, 1);
    }
    else if (m_Basemap->GetDataWidth() != R || m_Basemap->GetDataHeight() != R ||
             m_Basemap->GetTextureFormat() != kTexFormatRGBA32 || !m_Basemap->HasMipMap())
        m_Basemap->InitTexture(R, R, kTexFormatRGBA32, kTextureInitMipMap, 1);
    uint8_t* target = m_Basemap->GetRawImageData();
    if (target == nullptr)
        return;

    const size_t n = m_Splats.size();
    // Without layers the map is opaque white, whereas blended pixels get an alpha of 0.
    if (n == 0)
        std::memset(target, 0xFF, size_t(R) * size_t(R) * 4);
    else
    {
        const Vector3f size = m_Owner != nullptr ? m_Owner->GetHeightmap().GetSize() : Vector3f(1, 1, 1);
        std::vector<Sampler> samplers(n);
        int colorSpace = 0;
        for (size_t i = 0; i < n; ++i)
        {
            Sampler& s = samplers[i];
            const SplatPrototype& prototype = m_Splats[i];
            Texture2D* texture = prototype.texture.Resolve();
            if (texture == nullptr)
            {
                ErrorStringObject(FormatString("Terrain splat %d is null.", int(i)), owner);
                // One white texel stands in for the missing texture, so the layer still blends in
                // by its weight.
                s.texels.assign(1, 0xFFFFFFFFu);
                continue;
            }
            if (texture->GetStoredColorSpace() != 0)
                colorSpace = 1;
            // Repeats of the tile across the terrain, and below them the base map pixels one tile
            // covers. A 1000 unit terrain with 10 unit tiles has 100 repeats; at R = 1024 a tile
            // covers 10 pixels.
            const float rx = size.x / prototype.tileSize.x, rz = size.z / prototype.tileSize.y;
            const int px = std::max(1, int(float(R) / rx)), pz = std::max(1, int(float(R) / rz));
            const int w = texture->GetDataWidth(), h = texture->GetDataHeight();
            const int q = (w * h) / (px * pz);
            // Each mip level quarters the area, hence half the logarithm. A 512 x 512 texture over
            // 10 x 10 pixels gives q = 2621 and 11.36 / 2, so level 5, which is 16 x 16.
            int mip = q > 0 ? int(std::log2(float(q)) * 0.5f) : 0;
            mip = std::clamp(mip, 0, std::max(0, texture->CountMipmaps() - 1));
            const int mw = std::max(1, w >> mip), mh = std::max(1, h >> mip);
            s.width = mw;
            s.texels.assign(size_t(mw) * size_t(mh), 0);
            if (!texture->ReadPixels32(mip, reinterpret_cast<ColorRGBA32*>(s.texels.data()), s.texels.size()))
            {
                // Whatever a failed read left behind is wiped, and the layer blends in as black.
                std::fill(s.texels.begin(), s.texels.end(), 0u);
                ErrorStringObject("Failed to get pixels of splat texture", owner);
            }
            // For a width of 16 the mask is 0xFFFFF: position 0x100000 wraps to 0, and one texel
            // to the left of 0 wraps to texel 15. A masked position cannot index past the last
            // texel.
            s.maskX = uint32_t(mw) * 65536u - 1u;
            s.maskY = uint32_t(mh) * 65536u - 1u;
            // Texels per base map pixel: 100 repeats x 16 texels / 1024 = 1.5625, stored as
            // 102400.
            s.stepX = uint32_t(int(rx * float(mw) / float(R) * 65536.0f));
            s.stepY = uint32_t(int(rz * float(mh) / float(R) * 65536.0f));
            s.startX = uint32_t(int(rx * (prototype.tileOffset.x / size.x) * float(mw) * 65536.0f));
            // The extra half step samples at pixel centres; x gets the same at the start of each
            // row.
            s.y =
                (uint32_t(int(rz * (prototype.tileOffset.y / size.z) * float(mh) * 65536.0f)) + s.stepY / 2) & s.maskY;
        }
        m_Basemap->SetStoredColorSpaceNoApply(colorSpace);

        std::vector<uint8_t> weights;
        GetSplatAlphas(weights);
        // Read only after GetSplatAlphas, which may have replaced the resolution with that of map
        // 0.
        const int A = m_AlphamapResolution;
        // Nearest-texel stepping: A = 512 and R = 1024 give 32768, so row 3 reads alpha row 98304
        // >> 16 = 1.
        const uint32_t alphaStep = A > 0 ? (uint32_t(A) << 16) / uint32_t(R) : 0;
        for (int y = 0; y < R; ++y)
        {
            const size_t alphaRow = (uint32_t(y) * alphaStep) >> 16;
            for (Sampler& s : samplers)
                s.x = (s.startX + s.stepX / 2) & s.maskX;
            for (int x = 0; x < R; ++x)
            {
                const size_t alphaColumn = (uint32_t(x) * alphaStep) >> 16;
                // An empty or mismatched weight array counts as weight 0 for every layer, which
                // makes the pixel black.
                const uint8_t* w = weights.size() == n * size_t(A) * size_t(A)
                                       ? &weights[(alphaRow * size_t(A) + alphaColumn) * n]
                                       : nullptr;
                // Each channel summed on its own and clamped: weights adding
                // up past 255 must not carry into the next channel.
                uint32_t red = 0, green = 0, blue = 0;
                for (size_t i = 0; i < n; ++i)
                {
                    Sampler& s = samplers[i];
                    const uint32_t texel = s.texels[size_t(s.y >> 16) * size_t(s.width) + (s.x >> 16)];
                    const uint32_t weight = w != nullptr ? w[i] : 0;
                    // Red and blue share one multiplication: the empty byte between them takes
                    // red's overflow. The shift divides by 256, so 255 at weight 255 gives 254.
                    const uint32_t redBlue = ((texel & 0xFF00FFu) * weight) >> 8;
                    red += redBlue & 0xFFu;
                    blue += (redBlue >> 16) & 0xFFu;
                    // Alpha is carried through this product too, and the mask drops it.
                    green += ((((texel >> 8) & 0xFF00FFu) * weight) & 0xFF00u) >> 8;
                    // Advances at weight 0 as well, or the layer's pattern would shift.
                    s.x = (s.x + s.stepX) & s.maskX;
                }
                uint8_t* pixel = target + (size_t(y) * size_t(R) + size_t(x)) * 4;
                pixel[0] = uint8_t(std::min(red, 255u));
                pixel[1] = uint8_t(std::min(green, 255u));
                pixel[2] = uint8_t(std::min(blue, 255u));
                pixel[3] = 0;
            }
            for (Sampler& s : samplers)
                s.y = (s.y + s.stepY) & s.maskY;
        }
    }
    // Must follow the blend and precede the upload, since the smaller levels are derived from the
    // pixels just written.
    m_Basemap->RebuildMipMap();
    if (upload)
        UploadBasemap();
    m_BasemapDirty = false;
}

void SplatDatabase::UploadBasemap()
{
    if (m_Basemap == nullptr)
        return;
    // An id of 0 marks a texture still unregistered. Only its first upload registers it and sets
    // flags and wrap mode; later ones just awaken it again.
    if (m_Basemap->GetInstanceID() == 0)
    {
        Object::AssignNewInstanceID(m_Basemap);
        m_Basemap->SetHideFlags(kHideAndDontSave);
        m_Basemap->SetWrapMode(kTextureWrapClamp);
    }
    m_Basemap->AwakeAfterLoad(kDefaultAwakeFromLoad);
}
