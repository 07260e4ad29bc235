#include "Runtime/Graphics/TexturePacking.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>

#include "Runtime/Core/Logging/LogAssert.h"

TexturePackNode* TexturePackNode::Insert(TexturePackNode* node, bool blockAligned, float w, float h, float padding)
{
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
        if (node->width - padding + 0.5f < w || node->height - padding + 0.5f < h)
            return nullptr;
        const float dw = node->width - w;
        const float dh = node->height - h;
        if ((dw <= 2 * padding && dh <= 2 * padding) || (blockAligned && dw < 4 && dh < 4))
        {
            node->used = true;
            return node;
        }
        node->left = std::make_unique<TexturePackNode>();
        node->right = std::make_unique<TexturePackNode>();
        TexturePackNode& l = *node->left;
        TexturePackNode& r = *node->right;
        if (dw > dh)
        {
            int s = int(w + padding);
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
    bool blockAligned = blockCopy && !reduced;

    layout.order.resize(count);
    std::iota(layout.order.begin(), layout.order.end(), 0);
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
    int height = std::min(maxSize, NextPowerOfTwo(total / width));

    std::vector<TexturePackNode*> leaves(count);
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
            for (int i = 0; i < count; ++i)
                layout.leaves[i] = Rectf(leaves[i]->x, leaves[i]->y, leaves[i]->width, leaves[i]->height);
            break;
        }
        // Growth stops at maxSize even when it is not a power of two.
        if (width == maxSize && height == maxSize)
        {
            for (int i = 0; i < count; ++i)
            {
                if (layout.workWidth[i] >= 5 && layout.workHeight[i] >= 5)
                {
                    layout.workWidth[i] = layout.workWidth[i] * 3 / 4;
                    layout.workHeight[i] = layout.workHeight[i] * 3 / 4;
                }
            }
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
        layout.rects[i] =
            Rectf(x0, y0, (x + float(layout.workWidth[i])) / W - x0, (y + float(layout.workHeight[i])) / H - y0);
    }
    return true;
}
