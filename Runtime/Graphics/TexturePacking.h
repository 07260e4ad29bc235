#pragma once

// Texture packing: a binary-tree rectangle packer and the rounds that grow
// the atlas, then shrink the textures, until all fit; then the atlas texture:
// its format, and the pixels (or, for DXT sets, the blocks) of every texture
// copied into place with their mip levels.

#include <memory>
#include <vector>

#include "Runtime/Core/Math/Rect.h"

class Texture2D;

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

// Packs the textures into the atlas; rects[i] receives texture i's rectangle
// normalized to the atlas ((0, 0, 0, 0) for a null entry; repeated entries
// share one place). maxSize is capped at the device's largest texture. With
// upload the atlas is finished: mip maps rebuilt (uncompressed), made
// unreadable when asked, and uploaded. False when the textures cannot be
// made to fit; the atlas and the rects (but those of null entries) are then
// untouched.
bool PackTextures(Texture2D& atlas, int maxSize, int count, Texture2D* const* textures, Rectf* rects, int padding,
                  bool upload, bool makeNoLongerReadable);
// The packing proper over distinct non-null textures; initFlags go to the
// atlas's InitTexture.
bool PackTexturesIntoAtlas(Texture2D& atlas, int maxSize, int count, Texture2D* const* textures, Rectf* rects,
                           int padding, int initFlags);
