/*
 * Packs several textures into one atlas and reports where each landed as a 0..1 rectangle.
 * PackTextures removes nulls and duplicates, PackTexturesIntoAtlas picks the format and fills the
 * pixels, and PlaceTexturesInAtlas finds the layout by inserting sizes into a tree of
 * TexturePackNode. Layout comes first because its outcome decides whether compressed blocks can be
 * copied or pixels must be blitted. The TextureAtlasLayout carries the working sizes, leaves and
 * order from placement to copying.
 */
#include "Runtime/Graphics/TexturePacking.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numeric>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Graphics/Image/ImageOperations.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureCaps.h"

// Finds room by descending to a free leaf and cutting it down to size. A 16x32 texture without
// padding in a 64x64 node first cuts a 16x64 strip, then a 16x32 leaf from it, leaving 48x64 and
// 16x32 for later textures. The returned node belongs to the tree and lives only as long as its
// root.
TexturePackNode* TexturePackNode::Insert(TexturePackNode* node, bool blockAligned, float w, float h, float padding)
{
    // Both children are created together, so testing the left one is enough to know the node is
    // split.
    if (node->left)
    {
        if (TexturePackNode* leaf = Insert(node->left.get(), blockAligned, w, h, padding))
            return leaf;
        return Insert(node->right.get(), blockAligned, w, h, padding);
    }
    // A leaf: take it, or split it and go on in the new left leaf.
    for (;;)
    {
        if (node->used)
            return nullptr;
        // Half a pixel of tolerance keeps float rounding from refusing an exact fit.
        if (node->width - padding + 0.5f < w || node->height - padding + 0.5f < h)
            return nullptr;
        const float dw = node->width - w;
        const float dh = node->height - h;
        // A leftover of up to twice the padding on both axes is too little to split off.
        // Block-aligned packing also accepts less than four pixels over, so a 62-wide texture
        // takes a 64-wide leaf whole.
        if ((dw <= 2 * padding && dh <= 2 * padding) || (blockAligned && dw < 4 && dh < 4))
        {
            node->used = true;
            return node;
        }
        node->left = std::make_unique<TexturePackNode>();
        node->right = std::make_unique<TexturePackNode>();
        TexturePackNode& l = *node->left;
        TexturePackNode& r = *node->right;
        // Cutting along the axis with more space left keeps the remaining piece large.
        if (dw > dh)
        {
            int s = int(w + padding);
            // Rounding moves only the right node's start, which keeps it on the 4x4 block grid.
            // For a width of 10 without padding the left leaf is 10 wide and its neighbour begins
            // at 12; the gap belongs to neither.
            if (blockAligned)
                s = (s + 3) & ~3;
            l.x = node->x, l.y = node->y, l.width = w + padding, l.height = node->height;
            r.x = node->x + float(s), r.y = node->y, r.width = node->width - float(s), r.height = node->height;
        }
        else
        {
            int s = int(h + padding);
            if (blockAligned)
                s = (s + 3) & ~3;
            l.x = node->x, l.y = node->y, l.width = node->width, l.height = h + padding;
            r.x = node->x, r.y = node->y + float(s), r.width = node->width, r.height = node->height - float(s);
        }
        node = &l;
    }
}

namespace
{
int RoundUpToFour(int v)
{
    return (v + 3) & ~3;
}

// Gives the smallest power of two not below v, up to 2^30. Zero gives 1, so the width derived from
// it can be divided by.
int NextPowerOfTwo(int64_t v)
{
    int p = 1;
    while (p < v && p < (1 << 30))
        p <<= 1;
    return p;
}

// A side above maxSize is halved until it fits (or gets small).
int ReduceSide(int side, int maxSize, bool& reduced)
{
    if (side <= maxSize || side < 5)
        return side;
    reduced = true;
    // Plain halving, so the result can end well under the limit: with a limit of 256, 1000 becomes
    // 250 and 300 becomes 150. The caller's flag is only ever set here, never cleared.
    int current = side;
    int half = current / 2;
    while (half > maxSize && current > 9)
    {
        current = half;
        half = current / 2;
    }
    return half;
}

constexpr int kMaxShrinkRounds = 100;
} // namespace

// Tries growing atlas sizes until every texture fits, and shrinks the textures once the atlas can
// grow no more. On a false return the rectangles are not filled in.
bool PlaceTexturesInAtlas(int maxSize, const int* widths, const int* heights, int count, int padding, bool blockCopy,
                          TextureAtlasLayout& layout)
{
    if (padding < 0)
    {
        ErrorString("Texture packing padding must not be negative");
        return false;
    }
    count = std::max(count, 0);
    maxSize = std::max(maxSize, 8);
    layout = TextureAtlasLayout();
    layout.workWidth.resize(count);
    layout.workHeight.resize(count);
    layout.leaves.resize(count);
    layout.rects.resize(count);
    bool reduced = false;
    for (int i = 0; i < count; ++i)
    {
        layout.workWidth[i] = ReduceSide(std::max(widths[i], 0), maxSize, reduced);
        layout.workHeight[i] = ReduceSide(std::max(heights[i], 0), maxSize, reduced);
    }
    // Compressed blocks can only be copied at their original size, so one reduced side turns block
    // copying off for the whole atlas.
    bool blockAligned = blockCopy && !reduced;

    layout.order.resize(count);
    std::iota(layout.order.begin(), layout.order.end(), 0);
    // Largest area first, as small textures fit more easily into what is left. The stable sort
    // keeps equal areas in input order, so the same input gives the same layout. Areas are 64-bit
    // to avoid overflow.
    std::stable_sort(layout.order.begin(), layout.order.end(),
                     [&](int a, int b) {
                         return int64_t(layout.workWidth[a]) * layout.workHeight[a] >
                                int64_t(layout.workWidth[b]) * layout.workHeight[b];
                     });

    int64_t total = 0;
    for (int i = 0; i < count; ++i)
        total += int64_t(layout.workWidth[i]) * layout.workHeight[i];
    // An empty total still starts from a 1x1 atlas, which the rounds can grow.
    int width = std::min(maxSize, NextPowerOfTwo(int64_t(std::sqrt(double(total)))));
    // The first guess is just big enough for the summed area. One 100x50 texture has area 5000
    // with a root near 70, so the width is 128; 5000 / 128 is 39, so the height is 64.
    int height = std::min(maxSize, NextPowerOfTwo(total / width));

    std::vector<TexturePackNode*> leaves(count);
    // Each round packs from the start into a fresh tree. A failed round doubles the smaller side,
    // or the height if they are equal: 128x128, 128x256, 256x256.
    for (;;)
    {
        TexturePackNode root;
        root.width = float(width);
        root.height = float(height);
        bool allFit = true;
        for (int index : layout.order)
        {
            leaves[index] = TexturePackNode::Insert(&root, blockAligned, float(layout.workWidth[index]),
                                                    float(layout.workHeight[index]), float(padding));
            if (leaves[index] == nullptr)
            {
                allFit = false;
                break;
            }
        }
        if (allFit)
        {
            // The leaves are copied out before the loop ends, because the nodes die with root.
            for (int i = 0; i < count; ++i)
                layout.leaves[i] = Rectf(leaves[i]->x, leaves[i]->y, leaves[i]->width, leaves[i]->height);
            break;
        }
        // Growth stops at maxSize even when it is not a power of two.
        if (width == maxSize && height == maxSize)
        {
            // The atlas is at its limit, so textures go to three quarters per side, for example
            // 256, 192, 144. One with a side under 5 keeps its size, so a crowd of tiny textures
            // can use up the rounds and fail.
            for (int i = 0; i < count; ++i)
            {
                if (layout.workWidth[i] >= 5 && layout.workHeight[i] >= 5)
                {
                    layout.workWidth[i] = layout.workWidth[i] * 3 / 4;
                    layout.workHeight[i] = layout.workHeight[i] * 3 / 4;
                }
            }
            // The sizes no longer match the source blocks, so later rounds drop the grid and the
            // result asks for pixel copying.
            blockAligned = false;
            if (++layout.shrinkRounds >= kMaxShrinkRounds)
                return false;
        }
        else if (width == maxSize)
            height = std::min(height * 2, maxSize);
        else if (height == maxSize)
            width = std::min(width * 2, maxSize);
        else if (width < height)
            width = std::min(width * 2, maxSize);
        else
            height = std::min(height * 2, maxSize);
    }

    layout.width = width;
    layout.height = height;
    layout.blockCopy = blockAligned;
    const float W = float(width), H = float(height);
    for (int i = 0; i < count; ++i)
    {
        const float x = layout.leaves[i].x, y = layout.leaves[i].y;
        const float x0 = x / W, y0 = y / H;
        // The rectangle spans the working size, not the leaf, which keeps padding out of it. A
        // 100-wide texture at x 128 in a 256-wide atlas gets x 0.5 and width 0.390625.
        layout.rects[i] =
            Rectf(x0, y0, (x + float(layout.workWidth[i])) / W - x0, (y + float(layout.workHeight[i])) / H - y0);
    }
    return true;
}

namespace
{
int DataLevelCount(const Texture2D& texture)
{
    return texture.HasMipMap() ? ComputeMipLevelCount(texture.GetDataWidth(), texture.GetDataHeight(), 1) : 1;
}

// Blocks of each texture copied into its leaf, level by level, while the
// leaf's position stays on the block grid.
void CopyBlocks(Texture2D& atlas, const TextureAtlasLayout& layout, Texture2D* const* textures)
{
    const int atlasFormat = atlas.GetTextureFormat();
    const int atlasLevels = DataLevelCount(atlas);
    const int blockBytes = CompressedBlockBytes(atlasFormat);
    for (int index : layout.order)
    {
        Texture2D& texture = *textures[index];
        // A texture without CPU data is reported and skipped; its leaf keeps the zeros the atlas
        // was cleared to.
        if (texture.GetRawImageData() == nullptr)
        {
            ErrorString(FormatString("Could not read texture data for texture '%s'. Make sure that Read/Write access "
                                     "is enabled in the texture importer advanced settings\n",
                                     texture.GetName()));
            continue;
        }
        const int format = texture.GetTextureFormat();
        const uint8_t* source = texture.GetRawImageData();
        uint8_t* atlasLevel = atlas.GetRawImageData();
        int x = int(layout.leaves[index].x);
        int y = int(layout.leaves[index].y);
        int leafWidth = int(layout.leaves[index].width);
        int leafHeight = int(layout.leaves[index].height);
        int width = texture.GetDataWidth();
        int height = texture.GetDataHeight();
        int atlasWidth = atlas.GetDataWidth();
        int atlasHeight = atlas.GetDataHeight();
        const int levels = std::min(DataLevelCount(texture), atlasLevels);
        for (int level = 0; level < levels; ++level)
        {
            // The leaf was placed inside the atlas; deeper levels are checked
            // again rather than trusted.
            if (x + width > RoundUpToFour(atlasWidth) || y + height > RoundUpToFour(atlasHeight))
                break;
            // Offsets count blocks, not pixels. In a 256-wide DXT1 atlas, x 64 and y 32 give 8
            // rows of 64 blocks plus 16, so 528 blocks of 8 bytes, or 4224.
            uint8_t* destination = atlasLevel + (size_t(y / 4) * size_t(atlasWidth / 4) + size_t(x / 4)) * blockBytes;
            // The atlas is DXT5 as soon as one source is, so DXT1 sources among them are expanded
            // on the way.
            if (format == atlasFormat)
                CopyCompressedBlocks(format, source, width, height, destination, atlasWidth, atlasHeight - y, false);
            else if (format == kTexFormatDXT1 && atlasFormat == kTexFormatDXT5)
                ExpandDXT1ToDXT5(source, width, height, destination, atlasWidth);
            // Source and atlas step on separately, since their level sizes and possibly their
            // formats differ.
            source += ComputeTextureImageSize(width, height, format);
            atlasLevel += ComputeTextureImageSize(atlasWidth, atlasHeight, atlasFormat);
            x /= 2;
            y /= 2;
            leafWidth /= 2;
            leafHeight /= 2;
            // A halved position must still start a block: a leaf at x 8 moves to 4, then to 2,
            // where copying stops. A 32-pixel leaf gives at most three levels, as the next would
            // be 4 wide.
            if (x % 4 != 0 || y % 4 != 0 || leafWidth < 8 || leafHeight < 8)
                break;
            // A compressed level never takes less than one 4x4 block, hence the floor of four.
            width = std::max(width / 2, 4);
            height = std::max(height / 2, 4);
            atlasWidth = std::max(atlasWidth / 2, 4);
            atlasHeight = std::max(atlasHeight / 2, 4);
        }
    }
}

// Pixels of each texture blitted into its leaf, level by level.
void CopyPixels(Texture2D& atlas, const TextureAtlasLayout& layout, Texture2D* const* textures, int padding)
{
    const int atlasLevels = DataLevelCount(atlas);
    for (int index : layout.order)
    {
        Texture2D& texture = *textures[index];
        int x = int(layout.leaves[index].x);
        int y = int(layout.leaves[index].y);
        int workWidth = layout.workWidth[index];
        int workHeight = layout.workHeight[index];
        // The padding is taken off the leaf again, and the working size caps the rest, so slack in
        // a leaf stays unwritten.
        int copyWidth = std::min(std::max(int(layout.leaves[index].width) - padding, 1), workWidth);
        int copyHeight = std::min(std::max(int(layout.leaves[index].height) - padding, 1), workHeight);
        Image extracted;
        const int levels = std::min(atlasLevels, DataLevelCount(texture));
        for (int level = 0; level < levels; ++level)
        {
            ImageReference atlasImage;
            if (!atlas.GetImageReference(atlasImage, 0, level))
                break;
            ImageReference destination = atlasImage.ClipImage(x, y, copyWidth, copyHeight);
            ImageReference source;
            if (!texture.GetImageReference(source, 0, level))
            {
                // Compressed or unreadable levels come from one decoded copy.
                if (!extracted.IsValidImage())
                {
                    // The copy is made at the working size of the first level that needs it, then
                    // serves the deeper ones by scaling. It is zeroed first because the result of
                    // ExtractImage is not checked.
                    extracted.Reformat(std::max(workWidth, 1), std::max(workHeight, 1), kTexFormatRGBA32);
                    if (extracted.IsValidImage())
                        std::memset(extracted.GetImageData(), 0,
                                    size_t(extracted.GetRowBytes()) * size_t(extracted.GetHeight()));
                    texture.ExtractImage(extracted, 0);
                }
                source = extracted;
            }
            const bool sameSize =
                source.GetWidth() == destination.GetWidth() && source.GetHeight() == destination.GetHeight();
            // Differing sizes are where reduced textures get resampled; equal ones are copied
            // without filtering.
            destination.BlitImage(source, sameSize ? kBlitCopy : kBlitBilinear);
            copyWidth = std::max(copyWidth / 2, 1);
            copyHeight = std::max(copyHeight / 2, 1);
            x /= 2;
            y /= 2;
            workWidth = std::max(workWidth / 2, 1);
            workHeight = std::max(workHeight / 2, 1);
        }
    }
}
} // namespace

// Needs non-null textures and a count that is not negative, which PackTextures ensures. The
// rectangles are written only on success.
bool PackTexturesIntoAtlas(Texture2D& atlas, int maxSize, int count, Texture2D* const* textures, Rectf* rects,
                           int padding, int initFlags)
{
    std::vector<int> widths(count), heights(count);
    bool allDXT = count > 0;
    bool anyDXT5 = false;
    bool all4444 = count > 0;
    int withMips = 0;
    for (int i = 0; i < count; ++i)
    {
        const Texture2D& texture = *textures[i];
        widths[i] = texture.GetDataWidth();
        heights[i] = texture.GetDataHeight();
        const int format = texture.GetTextureFormat();
        allDXT = allDXT && (format == kTexFormatDXT1 || format == kTexFormatDXT5);
        anyDXT5 = anyDXT5 || format == kTexFormatDXT5;
        all4444 = all4444 && (format == kTexFormatARGB4444 || format == kTexFormatRGBA4444);
        withMips += texture.HasMipMap() ? 1 : 0;
    }
    // Block copying needs all sources in DXT1 or DXT5, and either all or none with mip maps. Any
    // other mix goes through pixels.
    const bool blockCandidate = allDXT && (withMips == 0 || withMips == count);
    TextureAtlasLayout layout;
    if (!PlaceTexturesInAtlas(maxSize, widths.data(), heights.data(), count, padding, blockCandidate, layout))
        return false;

    int format = kTexFormatARGB32;
    // Placement may have turned block copying off, so the layout decides here, not the candidate
    // flag. 16-bit sources stay 16-bit only if the device supports such a format; otherwise ARGB32
    // holds the result.
    if (layout.blockCopy)
        format = anyDXT5 ? kTexFormatDXT5 : kTexFormatDXT1;
    else if (all4444 && TextureCaps::SupportsTextureFormat(kTexFormatARGB4444))
        format = kTexFormatARGB4444;
    else if (all4444 && TextureCaps::SupportsTextureFormat(kTexFormatRGBA4444))
        format = kTexFormatRGBA4444;
    // One source with mip maps is enough to give the atlas its own.
    const int flags = initFlags | (withMips > 0 ? kTextureInitMipMap : 0);
    if (!atlas.InitTexture(layout.width, layout.height, format, flags, 1))
        return false;
    // Padding and unused space are never written by the copies, so they need a defined value.
    std::memset(atlas.GetRawImageData(), 0, atlas.GetRawImageDataSize());
    if (layout.blockCopy)
        CopyBlocks(atlas, layout, textures);
    else
        CopyPixels(atlas, layout, textures, padding);
    for (int i = 0; i < count; ++i)
        rects[i] = layout.rects[i];
    return true;
}

// Textures listed twice are packed once and share a rectangle: A, B, A gives the unique list A, B
// and the slots 0, 1, 0. Null entries get an empty rectangle and slot -1. makeNoLongerReadable has
// an effect only together with upload.
bool PackTextures(Texture2D& atlas, int maxSize, int count, Texture2D* const* textures, Rectf* rects, int padding,
                  bool upload, bool makeNoLongerReadable)
{
    maxSize = std::min(maxSize, TextureCaps::MaxTextureSize());
    count = std::max(count, 0);
    std::vector<Texture2D*> unique;
    std::vector<int> slot(count, -1);
    for (int i = 0; i < count; ++i)
    {
        if (textures[i] == nullptr)
        {
            rects[i] = Rectf(0.0f, 0.0f, 0.0f, 0.0f);
            continue;
        }
        auto it = std::find(unique.begin(), unique.end(), textures[i]);
        // For a new texture this is the list's current size, which is the index push_back gives it
        // next.
        slot[i] = int(it - unique.begin());
        if (it == unique.end())
            unique.push_back(textures[i]);
    }
    if (!unique.empty())
    {
        std::vector<Rectf> uniqueRects(unique.size());
        if (!PackTexturesIntoAtlas(atlas, maxSize, int(unique.size()), unique.data(), uniqueRects.data(), padding,
                                   upload ? 0 : kTextureInitKeepDeviceTexture))
            return false;
        for (int i = 0; i < count; ++i)
            if (slot[i] >= 0)
                rects[i] = uniqueRects[size_t(slot[i])];
    }
    if (upload)
    {
        // An uncompressed atlas gets its smaller levels computed from the packed top level. A
        // compressed one keeps those copied block by block.
        if (!IsCompressedTextureFormat(atlas.GetTextureFormat()))
            atlas.RebuildMipMap();
        if (makeNoLongerReadable)
        {
            // Made unreadable at run time: nothing on disk to read it back from.
            atlas.SetIsReadable(false);
            atlas.SetIsUnreloadable(true);
        }
        // Comes last, so that it works with the final mip maps and readability flags.
        atlas.AwakeAfterLoad(kDefaultAwakeFromLoad);
    }
    return true;
}
