#pragma once

// Small terrains for the tests, drawn as ASCII art with the top row first:
// '.' empty space (white), '#' paintable ground (black), 'M' unpaintable
// ground (magenta), 'c' a paint-only area (cyan). A picture reads them
// through the reader's own path; an owner counts the budget it gives.

#include <functional>
#include <string>
#include <vector>

#include "Game/Terrain/TerrainTextureReader.h"

namespace TerrainTesting
{
OrvexEngine::Color ColorOfArt(char c);

// The ASCII art as pixels, bottom row first.
class ArtPicture final : public TerrainPicture
{
public:
    explicit ArtPicture(const std::vector<std::string>& rowsTopFirst);
    ArtPicture(int32_t width, int32_t height, std::function<OrvexEngine::Color(int32_t, int32_t)> pixel);
    int32_t GetWidth() const override { return m_Width; }
    int32_t GetHeight() const override { return m_Height; }
    const OrvexEngine::Color* GetRows(int32_t y, int32_t rowCount) override;
    std::string Describe() const override { return "'art'"; }
    int32_t GetRowsAsked() const { return m_RowsAsked; }

private:
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    std::vector<OrvexEngine::Color> m_Pixels;
    int32_t m_RowsAsked = 0;
};

// Budget of a fixed number of steps; factors of one pixel per unit; repaints counted.
class CountingOwner final : public TerrainReaderOwner
{
public:
    int32_t stepsLeft = 1 << 30;
    int32_t repaints = 0;
    OrvexEngine::Vector2 factor = {1.0f, 1.0f};
    int32_t widthUsedToCalculateAngle = 10;
    int32_t maxAngleHeight = 50;

    bool CanContinueReading() override { return stepsLeft-- > 0; }
    OrvexEngine::Vector2 GetWorldToTerrainPixelFactor(int32_t) override { return factor; }
    void PrepareTerrainPaintingsMatrix(int32_t) override { repaints++; }
    int32_t GetWidthUsedToCalculateAngle() override { return widthUsedToCalculateAngle; }
    int32_t GetMaxAngleHeight() override { return maxAngleHeight; }
};

// A reader of the art read to OK on its own (no scene).
struct ReadArt
{
    CountingOwner owner;
    TerrainTextureReader reader;
    explicit ReadArt(const std::vector<std::string>& rowsTopFirst, int32_t maxSize = 64, int32_t blockSize = 1);
    // The code map as rows top first, each code as its decimal value.
    std::vector<std::vector<int>> Codes() const;
};
} // namespace TerrainTesting
