#pragma once

// Atlas placement for texture packing: a binary-tree rectangle packer and the
// rounds that grow the atlas, then shrink the textures, until all fit. The
// texture side (format choice, pixel and block copies) builds on this.

#include <memory>
#include <vector>

#include "Runtime/Core/Math/Rect.h"

struct TexturePackNode
{
    std::unique_ptr<TexturePackNode> left;
    std::unique_ptr<TexturePackNode> right;
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    bool used = false;

    // The leaf that now holds a width x height rectangle (plus padding), or null.
    // blockAligned rounds splits up to multiples of 4 pixels.
    static TexturePackNode* Insert(TexturePackNode* node, bool blockAligned, float width, float height, float padding);
};

struct TextureAtlasLayout
{
    int width = 0; // final atlas size
    int height = 0;
    bool blockCopy = false; // block copying survived (no reduction, no shrink)
    int shrinkRounds = 0;
    std::vector<int> order;     // input indices, largest working area first
    std::vector<int> workWidth; // per input: the size placed in the atlas
    std::vector<int> workHeight;
    std::vector<Rectf> leaves; // per input: its leaf, in atlas pixels
    std::vector<Rectf> rects;  // per input: its rectangle, normalized to the atlas
};

// Places count textures of the given sizes. blockCopy asks for block-aligned
// placement (DXT copies); it is dropped when any side must be reduced or the
// textures shrink. False after 100 shrink rounds without a fit, or for a
// negative padding; the layout is then not to be used.
bool PlaceTexturesInAtlas(int maxSize, const int* widths, const int* heights, int count, int padding, bool blockCopy,
                          TextureAtlasLayout& layout);
