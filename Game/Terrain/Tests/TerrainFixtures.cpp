/*
 * Turns ASCII art into a picture stored bottom row first, has a reader load it at construction,
 * and hands the resulting codes back top row first so that they line up with the art.
 */
#include "Game/Terrain/Tests/TerrainFixtures.h"

namespace TerrainTesting
{
using OrvexEngine::Color;

Color ColorOfArt(char c)
{
    switch (c)
    {
    case '#':
        return Color(0.0f, 0.0f, 0.0f, 1.0f);
    case 'M':
        return Color(1.0f, 0.0f, 1.0f, 1.0f);
    case 'c':
        return Color(0.0f, 1.0f, 1.0f, 1.0f);
    // Every character not listed above counts as empty space, '.' included.
    default:
        return Color(1.0f, 1.0f, 1.0f, 1.0f);
    }
}

// Row y counts from the bottom: with five rows, y = 0 reads rows[4]. The width is that of rows[0],
// so no other row may be shorter.
ArtPicture::ArtPicture(const std::vector<std::string>& rows)
    : ArtPicture(rows.empty() ? 0 : int32_t(rows[0].size()), int32_t(rows.size()),
                 [&rows](int32_t x, int32_t y) { return ColorOfArt(rows[rows.size() - 1 - size_t(y)][size_t(x)]); })
{
}

ArtPicture::ArtPicture(int32_t width, int32_t height, std::function<Color(int32_t, int32_t)> pixel)
    : m_Width(width),
      m_Height(height)
{
    m_Pixels.resize(size_t(width) * size_t(height));
    for (int32_t y = 0; y < height; y++)
        for (int32_t x = 0; x < width; x++)
            m_Pixels[size_t(y) * size_t(width) + size_t(x)] = pixel(x, y);
}

// The pointer leads into the picture's own storage, so it is good only while the picture lives.
const Color* ArtPicture::GetRows(int32_t y, int32_t rowCount)
{
    m_RowsAsked += rowCount;
    return &m_Pixels[size_t(y) * size_t(m_Width)];
}

ReadArt::ReadArt(const std::vector<std::string>& rows, int32_t maxSize, int32_t blockSize)
{
    reader.Initialize(&owner, maxSize, blockSize);
    reader.SetCurrentPicture(0, std::make_unique<ArtPicture>(rows));
    reader.ForceLoadEntireTerrain();
}

std::vector<std::vector<int>> ReadArt::Codes() const
{
    std::vector<std::vector<int>> out;
    for (int32_t y = reader.currentHeight - 1; y >= 0; y--)
    {
        std::vector<int> row;
        for (int32_t x = 0; x < reader.currentWidth; x++)
            row.push_back(reader.GetTerrainSettings(x, y));
        out.push_back(row);
    }
    return out;
}
} // namespace TerrainTesting
