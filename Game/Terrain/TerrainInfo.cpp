#include "Game/Terrain/TerrainInfo.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Game/Base/GameMath.h"
#include "Game/Terrain/TerrainCodes.h"
#include "Game/Terrain/TerrainTextureReader.h"

namespace TerrainInfoDetail
{
constexpr float kRadToDeg = 57.29578f;

// IsSolid by a look-up of the code clamped to 90 (all codes of 90 and above
// are open, as 90 is).
struct SolidCodes
{
    bool of[91];
};

constexpr SolidCodes MakeSolidCodes()
{
    SolidCodes codes{};
    for (int i = 0; i <= 90; i++)
        codes.of[i] = TerrainCodes::IsSolid(TerrainCodes::Code(i));
    return codes;
}

constexpr SolidCodes kSolidCodes = MakeSolidCodes();

inline bool IsSolidCode(TerrainCodes::Code code)
{
    return kSolidCodes.of[code < 90 ? code : 90];
}

// IsSolid without the table (black 10..19, magenta 70..79), in a form the
// compiler can run over many codes at once.
constexpr uint8_t SolidOf(TerrainCodes::Code code)
{
    return uint8_t(uint8_t(uint16_t(code - 10) < 10) | uint8_t(uint16_t(code - 70) < 10));
}

constexpr bool SolidOfAgreesForEveryCode()
{
    for (uint32_t code = 0; code <= 0xFFFF; code++)
        if ((SolidOf(TerrainCodes::Code(code)) != 0) != TerrainCodes::IsSolid(TerrainCodes::Code(code)))
            return false;
    return true;
}
static_assert(SolidOfAgreesForEveryCode());

// Eight flags are read as one word, the first the lowest byte.
static_assert(std::endian::native == std::endian::little);
} // namespace TerrainInfoDetail

void TerrainInfo::Initialize(int32_t maxTextureRows, int32_t maxTextureColumns)
{
    columns.assign(size_t(std::max(maxTextureColumns, 0)), TerrainLine());
    rows.assign(size_t(std::max(maxTextureRows, 0)), TerrainLine());
}

void TerrainInfo::FlushRead()
{
    numColumnCharged = 0;
    numRowCharged = 0;
    numAngleColumnCharged = 0;
    rowLoaded = false;
    columnLoaded = false;
    hasCalculatedAngles = false;
}

void TerrainInfo::BackgroundLoad()
{
    const int32_t width = textureReader->currentWidth;
    const int32_t height = textureReader->currentHeight;
    loadColumns(width, height);
    if (columnLoaded)
        loadRows(width, height);
}

void TerrainInfo::LoadLine(TerrainLine& line, int32_t fixed, int32_t length, bool isColumn)
{
    if (length <= 0)
    {
        line.l.clear();
        return;
    }
    const uint16_t* codes = textureReader->Codes();
    const size_t stride = size_t(textureReader->currentWidth);
    const size_t step = isColumn ? stride : 1;
    size_t at = isColumn ? size_t(fixed) : size_t(fixed) * stride;
    // One pass into the scratch, a run written when the next one starts;
    // then the line takes the exact number of runs.
    m_LineRuns.clear();
    // Lines come in runs of one code: only a code unlike the one before it
    // is asked whether it is solid.
    TerrainCodes::Code last = codes[at];
    bool current = TerrainInfoDetail::IsSolidCode(last);
    int32_t start = 0;
    for (int32_t i = 1; i < length; i++)
    {
        at += step;
        const TerrainCodes::Code code = codes[at];
        if (code == last)
            continue;
        last = code;
        const bool solid = TerrainInfoDetail::IsSolidCode(code);
        if (solid == current)
            continue;
        m_LineRuns.push_back(TerrainBit{current ? kSolid : kOpen, int16_t(start), int16_t(i - 1), 0, 0});
        current = solid;
        start = i;
    }
    m_LineRuns.push_back(TerrainBit{current ? kSolid : kOpen, int16_t(start), int16_t(length - 1), 0, 0});
    line.l.assign(m_LineRuns.begin(), m_LineRuns.end());
}

void TerrainInfo::LoadRemainingLines()
{
    const int32_t width = textureReader->currentWidth;
    const int32_t height = textureReader->currentHeight;
    if (width <= 0 || height <= 0)
    {
        while (!IsLoaded())
            BackgroundLoad();
        return;
    }
    // A run ends where the solidity changes, whatever the codes: from a flag
    // per pixel, columns are found a row against the row below and rows a
    // flag against the one before, eight flags at a time where nothing changes.
    const size_t w = size_t(width);
    const size_t h = size_t(height);
    const TerrainCodes::Code* codes = textureReader->Codes();
    m_Solid.resize(w * h);
    uint8_t* const solid = m_Solid.data();
    for (size_t k = 0; k < w * h; k++)
        solid[k] = TerrainInfoDetail::SolidOf(codes[k]);
    auto bit = [](uint8_t isSolid, size_t start, size_t end) {
        return TerrainBit{isSolid ? kSolid : kOpen, int16_t(start), int16_t(end), 0, 0};
    };
    // Calls at with each index from `from` below `to` whose flag in a differs
    // from its flag in b, in order.
    auto eachChange = [](const uint8_t* a, const uint8_t* b, size_t from, size_t to, auto&& at)
    {
        size_t x = from;
#if defined(__SSE2__)
        // Sixteen flags a step; a bit of the mask per byte that differs, lowest first.
        for (; x + 16 <= to; x += 16)
        {
            const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + x));
            const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + x));
            for (uint32_t d = uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(va, vb))) ^ 0xFFFFu; d != 0; d &= d - 1)
                at(x + size_t(std::countr_zero(d)));
        }
#endif
        for (; x + 8 <= to; x += 8)
        {
            uint64_t pa;
            uint64_t pb;
            std::memcpy(&pa, a + x, sizeof(pa));
            std::memcpy(&pb, b + x, sizeof(pb));
            // Flags are 0 or 1: a change is the low bit of its byte.
            for (uint64_t d = pa ^ pb; d != 0; d &= d - 1)
                at(x + size_t(std::countr_zero(d)) / 8);
        }
        for (; x < to; x++)
            if (a[x] != b[x])
                at(x);
    };

    const size_t firstColumn = size_t(std::max(numColumnCharged, 0));
    if (firstColumn < w)
    {
        // The changes in row order with a count per column, so that each
        // column's array is sized once before its runs go in.
        m_Changes.clear();
        m_ColumnRunStart.assign(w, 0);
        int32_t* const count = m_ColumnRunStart.data();
        for (size_t y = 1; y < h; y++)
            eachChange(solid + (y - 1) * w, solid + y * w, firstColumn, w,
                       [&](size_t x)
                       {
                           m_Changes.push_back(uint32_t(y) << 16 | uint32_t(x));
                           count[x]++;
                       });
        for (size_t x = firstColumn; x < w; x++)
        {
            columns[x].l.clear();
            columns[x].l.reserve(size_t(count[x]) + 1);
            count[x] = 0; // now the start of the column's open run
        }
        int32_t* const start = count;
        for (const uint32_t change : m_Changes)
        {
            const size_t x = change & 0xFFFF;
            const size_t y = change >> 16;
            columns[x].l.push_back(bit(solid[(y - 1) * w + x], size_t(start[x]), y - 1));
            start[x] = int32_t(y);
        }
        const uint8_t* top = solid + (h - 1) * w;
        for (size_t x = firstColumn; x < w; x++)
            columns[x].l.push_back(bit(top[x], size_t(start[x]), h - 1));
        numColumnCharged = width;
    }
    columnLoaded = true;

    for (size_t y = size_t(std::max(numRowCharged, 0)); y < h; y++)
    {
        const uint8_t* row = solid + y * w;
        m_LineRuns.clear();
        size_t start = 0;
        eachChange(row, row + 1, 0, w - 1,
                   [&](size_t x)
                   {
                       m_LineRuns.push_back(bit(row[x], start, x));
                       start = x + 1;
                   });
        m_LineRuns.push_back(bit(row[w - 1], start, w - 1));
        rows[y].l.assign(m_LineRuns.begin(), m_LineRuns.end());
    }
    numRowCharged = std::max(numRowCharged, height);
    rowLoaded = true;
}

void TerrainInfo::loadColumns(int32_t width, int32_t height)
{
    int32_t done = 0;
    for (int32_t i = numColumnCharged; done < chargeBlockSize && i < width; i++, done++)
    {
        LoadLine(columns[size_t(i)], i, height, true);
        numColumnCharged++;
    }
    columnLoaded = numColumnCharged >= width;
}

void TerrainInfo::loadRows(int32_t width, int32_t height)
{
    int32_t done = 0;
    for (int32_t i = numRowCharged; done < chargeBlockSize && i < height; i++, done++)
    {
        LoadLine(rows[size_t(i)], i, width, false);
        numRowCharged++;
    }
    rowLoaded = numRowCharged >= height;
}

void TerrainInfo::CalculateAngles(OrvexEngine::Vector2 ratio, int32_t widthUsedToCalculateAngle, int32_t maxAngleHeight)
{
    CalculateAnglesOf(chargeBlockSize, ratio, widthUsedToCalculateAngle, maxAngleHeight);
}

void TerrainInfo::CalculateRemainingAngles(OrvexEngine::Vector2 ratio, int32_t widthUsedToCalculateAngle,
                                           int32_t maxAngleHeight)
{
    // Each column's angles read the runs alone, so the columns' order and steps do not matter.
    CalculateAnglesOf(std::max(textureReader->currentWidth - numAngleColumnCharged, 1), ratio,
                      widthUsedToCalculateAngle, maxAngleHeight);
}

void TerrainInfo::CalculateAnglesOf(int32_t columnCount, OrvexEngine::Vector2 ratio, int32_t widthUsedToCalculateAngle,
                                    int32_t maxAngleHeight)
{
    if (!IsLoaded())
        return;
    const int32_t n = Game::SaturatingTruncate(float(widthUsedToCalculateAngle) * ratio.x);
    const int32_t m = Game::SaturatingTruncate(float(maxAngleHeight) * ratio.y);
    calculateAngles(columnCount, textureReader->currentWidth, textureReader->currentHeight, n, m);
}

std::string TerrainInfo::GetReadingPercentage() const
{
    const float c = columns.empty() ? 0.0f : float(numColumnCharged) / float(columns.size());
    const float r = rows.empty() ? 0.0f : float(numRowCharged) / float(rows.size());
    return std::to_string(Game::SaturatingTruncate((c * 0.5f + r * 0.5f) * 100.0f)) +
           TerrainTextureReader::kPercentageSuffix;
}

int32_t TerrainInfo::FindCurrentColumnsBlock(int32_t x, int32_t y, int32_t width, int32_t height) const
{
    x = std::clamp(x, 0, std::max(width - 1, 0));
    y = std::clamp(y, 0, std::max(height - 1, 0));
    const std::vector<TerrainBit>& runs = columns[size_t(x)].l;
    for (size_t i = 0; i < runs.size(); i++)
        if (runs[i].end >= y)
            return int32_t(i);
    return int32_t(runs.size()) - 1;
}

int32_t TerrainInfo::FindCurrentRowsBlock(int32_t x, int32_t y) const
{
    const std::vector<TerrainBit>& runs = rows[size_t(y)].l;
    for (size_t i = 0; i < runs.size(); i++)
        if (runs[i].end >= x)
            return int32_t(i);
    return int32_t(runs.size()) - 1;
}

int32_t TerrainInfo::GetTerrainHeight(int32_t x, int32_t y, int32_t width, int32_t height) const
{
    const int32_t cx = std::clamp(x, 0, std::max(width - 1, 0));
    const TerrainBit& r = columns[size_t(cx)].l[size_t(FindCurrentColumnsBlock(cx, y, width, height))];
    return r.color == kOpen ? r.start - 1 : r.end;
}

int32_t TerrainInfo::GetRoofHeight(int32_t x, int32_t y, int32_t width, int32_t height) const
{
    const int32_t cx = std::clamp(x, 0, std::max(width - 1, 0));
    const TerrainBit& r = columns[size_t(cx)].l[size_t(FindCurrentColumnsBlock(cx, y, width, height))];
    return r.color == kOpen ? r.end + 1 : r.start;
}

float TerrainInfo::CalculateAngle(int32_t w, int32_t h)
{
    const float aw = float(std::abs(w));
    const float ah = float(std::abs(h));
    if (aw == 0.0f && ah == 0.0f)
        return 0.0f;
    float a = ah <= aw ? std::atan(ah / aw) * TerrainInfoDetail::kRadToDeg
                       : 90.0f - std::atan(aw / ah) * TerrainInfoDetail::kRadToDeg;
    if (h < 0)
        a = -a;
    if (w < 0)
        a = -a;
    return a;
}

namespace TerrainInfoDetail
{
// The slope across the window around column x: the first step higher than m
// decides (by where it lies), else the angle of the total rise.
template <class Height, class OnStep>
float WindowAngle(int32_t x, int32_t width, int32_t n, int32_t m, Height height, OnStep onStep)
{
    const int32_t half = n / 2;
    const int32_t first = std::max(x - half, 0);
    const int32_t last = std::min(x - half + n, width - 1);
    int32_t g = height(first);
    int32_t sum = 0;
    for (int32_t c = first + 1; c < last; c++)
    {
        const int32_t hc = height(c);
        const int32_t d = hc - g;
        if (d < -m || d > m)
            return onStep(c, d < -m);
        sum += d;
        g = hc;
    }
    return TerrainInfo::CalculateAngle(n, sum);
}

// A floor's step: a drop wholly left of x is a wall down (-90); a rise at or
// right of x a wall up (90).
inline float FloorStep(int32_t x, int32_t c, bool drop)
{
    if (drop)
        return c < x ? -90.0f : 0.0f;
    return c - 1 < x ? 0.0f : 90.0f;
}

// A roof's step is a wall either way.
inline float RoofStep(int32_t, bool drop)
{
    return drop ? -90.0f : 90.0f;
}
} // namespace TerrainInfoDetail

float TerrainInfo::CalculateTerrainAngle(int32_t x, int32_t y, int32_t width, int32_t height, int32_t n,
                                         int32_t m) const
{
    return TerrainInfoDetail::WindowAngle(
        x, width, n, m, [&](int32_t c) { return GetTerrainHeight(c, y, width, height); },
        [x](int32_t c, bool drop) { return TerrainInfoDetail::FloorStep(x, c, drop); });
}

float TerrainInfo::CalculateTerrainRoofAngle(int32_t x, int32_t y, int32_t width, int32_t height, int32_t n,
                                             int32_t m) const
{
    return TerrainInfoDetail::WindowAngle(
        x, width, n, m, [&](int32_t c) { return GetRoofHeight(c, y, width, height); }, TerrainInfoDetail::RoofStep);
}

void TerrainInfo::calculateAngles(int32_t columnsUpdatedPerCall, int32_t width, int32_t height, int32_t n, int32_t m)
{
    // The windows of neighbouring columns ask mostly the same columns at the
    // same row: each column keeps its last answer per surface for this call
    // (the runs do not change while their angles are written).
    if (++m_HeightMemoStamp == 0)
    {
        m_FloorMemo.clear();
        m_RoofMemo.clear();
        m_HeightMemoStamp = 1;
    }
    const size_t memoSize = size_t(std::max(width, 1));
    m_FloorMemo.resize(memoSize);
    m_RoofMemo.resize(memoSize);
    const uint32_t stamp = m_HeightMemoStamp;
    auto memoised = [&](std::vector<HeightMemo>& memo, int32_t y, auto&& heightOf)
    {
        return [&memo, y, stamp, width, &heightOf](int32_t c)
        {
            const int32_t cx = std::clamp(c, 0, std::max(width - 1, 0));
            HeightMemo& e = memo[size_t(cx)];
            if (e.stamp != stamp || e.y != y)
                e = HeightMemo{y, heightOf(cx, y), stamp};
            return e.height;
        };
    };
    auto floorOf = [&](int32_t c, int32_t y) { return GetTerrainHeight(c, y, width, height); };
    auto roofOf = [&](int32_t c, int32_t y) { return GetRoofHeight(c, y, width, height); };
    int32_t done = 0;
    int32_t i = numAngleColumnCharged;
    for (; done < columnsUpdatedPerCall && i < width; i++, done++)
    {
        for (TerrainBit& bit : columns[size_t(i)].l)
            if (bit.color == kSolid)
            {
                const int32_t x = i;
                bit.angleBottom = int16_t(TerrainInfoDetail::WindowAngle(
                    x, width, n, m, memoised(m_RoofMemo, bit.start - 1, roofOf), TerrainInfoDetail::RoofStep));
                bit.angleTop = int16_t(TerrainInfoDetail::WindowAngle(
                    x, width, n, m, memoised(m_FloorMemo, bit.end - 1, floorOf),
                    [x](int32_t c, bool drop) { return TerrainInfoDetail::FloorStep(x, c, drop); }));
            }
        numAngleColumnCharged++;
    }
    if (i >= width)
        hasCalculatedAngles = true;
}
