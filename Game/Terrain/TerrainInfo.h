#pragma once

// The runs of solid ('b') and open ('w') pixels of every column and row of a
// reader's code map, and for each solid column run the slope of its floor
// (top) and roof (bottom) surfaces. Built once per reading, from the picture
// as bordered and before paint is written back: paint never changes them.
// Each step is bounded by chargeBlockSize lines. A line's run array is reused
// when it is built again, so a slot allocates only when a line needs more
// runs than it has held before.

#include <cstdint>
#include <string>
#include <vector>

#include "ScriptAPI/MathTypes.h"

class TerrainTextureReader;

struct TerrainBit
{
    char16_t color;      // 'b' solid, 'w' open
    int16_t start;       // first pixel index along the line
    int16_t end;         // last pixel index, inclusive
    int16_t angleBottom; // degrees, the roof at the run's bottom (solid column runs)
    int16_t angleTop;    // degrees, the floor at the run's top (solid column runs)
};

struct TerrainLine
{
    std::vector<TerrainBit> l; // increasing index, alternating 'b' and 'w', covering the line
};

class TerrainInfo
{
public:
    static constexpr char16_t kSolid = u'b';
    static constexpr char16_t kOpen = u'w';

    std::vector<TerrainLine> columns; // one slot per possible column
    std::vector<TerrainLine> rows;    // one slot per possible row
    const TerrainTextureReader* textureReader = nullptr;
    int32_t numColumnCharged = 0;
    int32_t numRowCharged = 0;
    int32_t numAngleColumnCharged = 0;
    int32_t chargeBlockSize = 1;
    bool rowLoaded = false;
    bool columnLoaded = false;
    bool hasCalculatedAngles = false;

    void Initialize(int32_t maxTextureRows, int32_t maxTextureColumns);
    void SetTextureReader(const TerrainTextureReader* reader) { textureReader = reader; }
    void FlushRead();
    // One reading step: columns first, then (in the same step once they are done) rows.
    void BackgroundLoad();
    // Every line the steps have not loaded yet, at once, with the same runs.
    void LoadRemainingLines();
    bool IsLoaded() const { return rowLoaded && columnLoaded; }
    bool HasCalculatedAngles() const { return hasCalculatedAngles; }
    // One angles step; nothing until the runs are loaded. The tunables are in
    // world units; the ratio is the terrain's world-to-pixel factor.
    void CalculateAngles(OrvexEngine::Vector2 terrainToPixelRatio, int32_t widthUsedToCalculateAngle,
                         int32_t maxAngleHeight);
    // The same for every column left.
    void CalculateRemainingAngles(OrvexEngine::Vector2 terrainToPixelRatio, int32_t widthUsedToCalculateAngle,
                                  int32_t maxAngleHeight);
    std::string GetReadingPercentage() const;

    void loadColumns(int32_t width, int32_t height);
    void loadRows(int32_t width, int32_t height);
    void calculateAngles(int32_t columnsUpdatedPerCall, int32_t width, int32_t height, int32_t n, int32_t m);

    // x and y clamped into the picture; the first run of the column whose end
    // is at or above y, else the last run.
    int32_t FindCurrentColumnsBlock(int32_t x, int32_t y, int32_t width, int32_t height) const;
    // Not clamped: the first run of row y whose end is at or right of x, else the last.
    int32_t FindCurrentRowsBlock(int32_t x, int32_t y) const;
    // Top pixel of the ground at or below (x, y); -1 without ground.
    int32_t GetTerrainHeight(int32_t x, int32_t y, int32_t width, int32_t height) const;
    // Bottom pixel of the ground at or above (x, y); height without ground.
    int32_t GetRoofHeight(int32_t x, int32_t y, int32_t width, int32_t height) const;
    // n: window in columns, m: largest step in pixels.
    float CalculateTerrainAngle(int32_t x, int32_t y, int32_t width, int32_t height, int32_t n, int32_t m) const;
    float CalculateTerrainRoofAngle(int32_t x, int32_t y, int32_t width, int32_t height, int32_t n, int32_t m) const;
    // Degrees of a rise h over a width w, signed by both.
    static float CalculateAngle(int32_t w, int32_t h);

    const TerrainLine& Column(int32_t x) const { return columns[size_t(x)]; }
    const TerrainLine& Row(int32_t y) const { return rows[size_t(y)]; }

private:
    void LoadLine(TerrainLine& line, int32_t fixed, int32_t length, bool isColumn);

    void CalculateAnglesOf(int32_t columns, OrvexEngine::Vector2 ratio, int32_t widthUsedToCalculateAngle,
                           int32_t maxAngleHeight);

    std::vector<TerrainBit> m_LineRuns; // LoadLine's scratch, kept to spare an allocation a line
    // LoadRemainingLines' scratch: a solid flag per pixel, the columns'
    // changes of solidity (row << 16 | column) and a count or run start per column.
    std::vector<uint8_t> m_Solid;
    std::vector<uint32_t> m_Changes;
    std::vector<int32_t> m_ColumnRunStart;
    // calculateAngles' heights of each column at the row last asked, for the
    // call stamped.
    struct HeightMemo
    {
        int32_t y = 0;
        int32_t height = 0;
        uint32_t stamp = 0;
    };
    std::vector<HeightMemo> m_FloorMemo;
    std::vector<HeightMemo> m_RoofMemo;
    uint32_t m_HeightMemoStamp = 0;
};
