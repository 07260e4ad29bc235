/*
 * Turns a terrain's picture into a map of 16-bit codes, each combining a colour and a border kind,
 * and keeps that map for later painting and restoring. The work is a chain of states that
 * ReadNextBlock advances step by step: read the rows, mark borders, build the physics lines,
 * compute angles, repaint, and finally copy the map as the original. ContinueReading takes steps
 * while the owner allows it, and ForceLoadEntireTerrain runs the chain to its end in one call.
 * Initialize must come first, then SetCurrentTerrain or SetCurrentPicture. The row cursor whereImY
 * is shared by the reading and border passes, and a refused picture drops the slot to Empty, which
 * ends the chain.
 */
#include "Game/Terrain/TerrainTextureReader.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameMath.h"
#include "Game/Terrain/QZ_Terrain.h"
#include "ScriptAPI/Debug.h"

using OrvexEngine::Color;
using ScriptRuntime::Ref;

namespace TerrainCodes
{
// Picks the nearest of four reference colours by straight distance in RGB; alpha plays no part.
// For (0.2, 0.9, 0.9) the distance to cyan is about 0.24 and to white about 0.81, so it reads as
// cyan. The comparisons are strict, so a tie keeps the earlier candidate: mid grey (0.5, 0.5, 0.5)
// is equally far from all four and reads as black.
Code BasicColorToChar(float r, float g, float b, TerrainBorder border)
{
    auto distance = [&](float x, float y, float z)
    { return std::sqrt((r - x) * (r - x) + (g - y) * (g - y) + (b - z) * (b - z)); };
    const float dBlack = distance(0.0f, 0.0f, 0.0f);
    const float dMagenta = distance(1.0f, 0.0f, 1.0f);
    const float dWhite = distance(1.0f, 1.0f, 1.0f);
    const float dCyan = distance(0.0f, 1.0f, 1.0f);
    enum
    {
        kBlack,
        kMagenta,
        kWhite,
        kCyan
    } nearest = kBlack;
    // Black is the fallback. A colour 4 or more away from every reference, or one with a component
    // that is not a number, wins none of the comparisons below and stays black.
    float best = std::min(dBlack, 4.0f);
    if (dMagenta < best)
    {
        best = dMagenta;
        nearest = kMagenta;
    }
    if (dWhite < best)
    {
        best = dWhite;
        nearest = kWhite;
    }
    if (dCyan < best)
        nearest = kCyan;
    switch (nearest)
    {
    // Cyan is stored as white whose border kind says it has no physics effect, so the border
    // argument is not used here.
    case kCyan:
        return TerrainColorToChar(TerrainColor::White, TerrainBorder::NoPhysicsEffectNoBorder);
    case kWhite:
        return TerrainColorToChar(TerrainColor::White, border);
    case kMagenta:
        return TerrainColorToChar(TerrainColor::NonTraspasableNonPaintable, border);
    default:
        return TerrainColorToChar(TerrainColor::Black, border);
    }
}
} // namespace TerrainCodes

namespace TerrainReaderDetail
{
// The first index from `from` on whose pixel's bits differ from first's, or count.
size_t RunEnd(const Color* pixels, size_t from, size_t count, const Color& first)
{
    size_t k = from;
#if defined(__SSE2__)
    // Each pixel compared as four 32-bit lanes: the bits, as memcmp.
    static_assert(sizeof(Color) == sizeof(__m128i));
    // Unaligned loads, because an array of Color does not promise the 16-byte alignment that the
    // aligned form needs.
    const __m128i ref = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&first));
    auto same = [&](const __m128i* p) { return _mm_cmpeq_epi32(_mm_loadu_si128(p), ref); };
    // Runs are long: eight pixels a step, then four.
    for (; k + 8 <= count; k += 8)
    {
        const __m128i* p = reinterpret_cast<const __m128i*>(pixels + k);
        const __m128i low = _mm_and_si128(_mm_and_si128(same(p), same(p + 1)), _mm_and_si128(same(p + 2), same(p + 3)));
        const __m128i high =
            _mm_and_si128(_mm_and_si128(same(p + 4), same(p + 5)), _mm_and_si128(same(p + 6), same(p + 7)));
        // The mask has one bit for each of 16 bytes, so 0xFFFF means all four components of all
        // eight pixels matched. On a mismatch k stays at the start of the block and the narrower
        // loops below find the exact pixel.
        if (_mm_movemask_epi8(_mm_and_si128(low, high)) != 0xFFFF)
            break;
    }
    for (; k + 4 <= count; k += 4)
    {
        const __m128i* p = reinterpret_cast<const __m128i*>(pixels + k);
        if (_mm_movemask_epi8(
                _mm_and_si128(_mm_and_si128(same(p), same(p + 1)), _mm_and_si128(same(p + 2), same(p + 3)))) != 0xFFFF)
            break;
    }
#endif
    // Finds the first differing pixel inside the block where the wide steps stopped, and covers
    // the tail too short for them. Comparing bits makes 0.0 and -0.0 differ, which merely splits a
    // run in two and leaves the codes the same.
    while (k < count && std::memcmp(pixels + k, &first, sizeof(Color)) == 0)
        k++;
    return k;
}

// The first index from `from` on whose code differs from code, or count.
size_t CodeRunEnd(const TerrainCodes::Code* codes, size_t from, size_t count, TerrainCodes::Code code)
{
    size_t k = from;
#if defined(__SSE2__)
    const __m128i ref = _mm_set1_epi16(int16_t(code));
    for (; k + 8 <= count; k += 8)
    {
        const uint32_t same = uint32_t(
            _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(codes + k)), ref)));
        // Each code takes two bits of the mask, so the count of low one bits is halved. If three
        // codes match and the fourth differs, six low bits are set and the run ends at k + 3.
        if (same != 0xFFFFu)
            return k + size_t(std::countr_one(same)) / 2;
    }
#endif
    while (k < count && codes[k] == code)
        k++;
    return k;
}

// flagOf of each of count codes into out, a run of one code at a time (rows
// are mostly long runs); the OR of the flags.
template <class FlagOf>
uint8_t FlagsByRuns(const TerrainCodes::Code* codes, size_t count, uint8_t* out, FlagOf flagOf)
{
    // Each run ends at k + 1 or later, so the loop moves on every time. The combined flag lets the
    // caller skip a whole row when it is 0; a count of 0 writes nothing and gives 0.
    uint8_t any = 0;
    for (size_t k = 0; k < count;)
    {
        const TerrainCodes::Code code = codes[k];
        const size_t end = CodeRunEnd(codes, k + 1, count, code);
        const uint8_t flag = flagOf(code);
        std::memset(out + k, flag, end - k);
        any = uint8_t(any | flag);
        k = end;
    }
    return any;
}
} // namespace TerrainReaderDetail

TexturePicture::TexturePicture(Ref<OrvexEngine::Texture2D> texture)
    : m_Texture(std::move(texture))
{
}

int32_t TexturePicture::GetWidth() const
{
    return m_Texture->get_width();
}

int32_t TexturePicture::GetHeight() const
{
    return m_Texture->get_height();
}

// The pointer leads into m_Pixels or m_Block, both owned by this object, so it must be used up
// before the next call, which may replace the buffer.
const Color* TexturePicture::GetRows(int32_t y, int32_t rowCount)
{
    const int32_t width = GetWidth();
    if (width >= 1 && rowCount >= 1)
    {
        m_Texture->GetPixelsInto(0, y, width, rowCount, m_Pixels);
        return m_Pixels.data();
    }
    // Reached only with a width or row count below 1. The texture itself answers such a request,
    // and the length is checked before a pointer into the block is given out.
    m_Block = m_Texture->GetPixels(0, y, GetWidth(), rowCount);
    if (!m_Block || m_Block.Length() < size_t(GetWidth()) * size_t(rowCount))
        ScriptRuntime::RaiseOrvexException("the picture gave fewer pixels than asked for");
    return &m_Block[0];
}

std::string TexturePicture::Describe() const
{
    std::string text = "'";
    text += Game::Utf8(m_Texture->get_name());
    return text + "'";
}

// The slot is set to Empty before FlushRead is called, because FlushRead would turn any other
// state into ReadingTexture while there is no picture to read. The owner is kept as a plain
// pointer and must outlive the reading.
void TerrainTextureReader::Initialize(TerrainReaderOwner* owner, int32_t maxTerrainTextureSize, int32_t ownerBlockSize)
{
    physicsManager = owner;
    InitializeMats(maxTerrainTextureSize);
    terrainInfo = TerrainInfo();
    terrainInfo.SetTextureReader(this);
    terrainInfo.Initialize(maxTerrainTextureSize, maxTerrainTextureSize);
    // At least one row a step. With 0 the row cursor would never advance and
    // ForceLoadEntireTerrain would loop forever.
    blockSize = std::max(ownerBlockSize, 1);
    terrainInfo.chargeBlockSize = blockSize;
    state = TerrainReaderState::Empty;
    currentTerrainId = -1;
    FlushRead();
}

void TerrainTextureReader::InitializeMats(int32_t maxTerrainTextureSize)
{
    // Runs store pixel indices as 16-bit values.
    m_MaxSize = std::clamp(maxTerrainTextureSize, 0, 32767);
    // Both maps are sized once for the largest square picture. A smaller one is packed at the
    // front with its own width as the stride: 300 by 200 fills the first 60000 codes whatever the
    // maximum is.
    const size_t count = size_t(m_MaxSize) * size_t(m_MaxSize);
    terrainChared.Reset(count);
    terrainCharedOriginal.Reset(count);
    currentWidth = 0;
    currentHeight = 0;
}

void TerrainTextureReader::SetCurrentTerrain(QZ_Terrain& terrain)
{
    SetCurrentPicture(terrain.id, std::make_unique<TexturePicture>(terrain.GetPhysicsTexture()));
}

// Takes ownership of the picture and drops the previous one. The state must be ReadingTexture
// before FlushRead runs, since FlushRead leaves an Empty slot empty. A picture with no rows is
// accepted and passes through the row stages without touching a code.
void TerrainTextureReader::SetCurrentPicture(int32_t terrainId, std::unique_ptr<TerrainPicture> picture)
{
    currentTerrainTexture = std::move(picture);
    currentTerrainId = terrainId;
    state = TerrainReaderState::ReadingTexture;
    currentWidth = currentTerrainTexture->GetWidth();
    currentHeight = currentTerrainTexture->GetHeight();
    if (currentWidth < 0 || currentHeight < 0 || currentWidth > m_MaxSize || currentHeight > m_MaxSize)
    {
        // The terrain refuses such pictures at level start; never read past the buffers.
        const std::string size = std::to_string(currentWidth) + "x" + std::to_string(currentHeight);
        // The size text above is built first, since the dimensions are lost here. Zeroing them
        // keeps loops over the picture from running on a size the maps cannot hold.
        currentWidth = 0;
        currentHeight = 0;
        StopOnRefusedPicture("its size " + size + " exceeds the largest terrain size " + std::to_string(m_MaxSize));
        return;
    }
    FlushRead();
}

// Releases the slot by state and id only; the codes and the picture stay in memory until the next
// picture replaces them. StopOnRefusedPicture differs in that it keeps the id.
void TerrainTextureReader::SetEmpty()
{
    state = TerrainReaderState::Empty;
    currentTerrainId = -1;
}

// Starts the same picture again from row 0. An Empty slot stays Empty, so flushing does not bring
// back a refused picture.
void TerrainTextureReader::FlushRead()
{
    if (state != TerrainReaderState::Empty)
        state = TerrainReaderState::ReadingTexture;
    whereImY = 0;
    hasFinishedReadingTexture = false;
    hasFinishedCalculatingBorders = false;
    hasFinishedCalculatingTerrainEnds = false;
    terrainInfo.FlushRead();
}

void TerrainTextureReader::StopOnRefusedPicture(const std::string& why)
{
    OrvexEngine::Debug::LogError(Game::Text("Terrain " + std::to_string(currentTerrainId) + ": the picture " +
                                            (currentTerrainTexture ? currentTerrainTexture->Describe() : "") +
                                            " cannot be read (" + why + "); the terrain stays unread"));
    // Empty, but still the terrain's slot: it is not offered to be read again and again.
    state = TerrainReaderState::Empty;
}

void TerrainTextureReader::ReadPictureRows()
{
    // The last block may be shorter: a height of 100 in blocks of 32 is read as 32, 32, 32 and 4
    // rows.
    const int32_t rows = std::min(blockSize, currentHeight - whereImY);
    if (rows > 0)
    {
        const Color* pixels = nullptr;
        try
        {
            pixels = currentTerrainTexture->GetRows(whereImY, rows);
        }
        catch (const ScriptRuntime::ScriptException& e)
        {
            // Leaves before the cursor moves. The state is now Empty, which is what ends the loops
            // in ContinueReading and ForceLoadEntireTerrain; otherwise they would ask for the same
            // rows again.
            StopOnRefusedPicture(e.what());
            return;
        }
        const Color cyan = Color::get_cyan();
        auto codeOf = [&](const Color& p)
        {
            const TerrainBorder border = p == cyan ? TerrainBorder::NoPhysicsEffectNoBorder : TerrainBorder::NoBorder;
            return TerrainCodes::BasicColorToChar(p.r, p.g, p.b, border);
        };
        // Pictures come in runs of one colour: the pixels with the bits of
        // the run's first get its border and code without the comparison and
        // the distances again. The rows lie one after another in the picture
        // and in the map alike, so they are one pass.
        const size_t count = size_t(rows) * size_t(std::max(currentWidth, 0));
        Code* const out = terrainChared.data() + size_t(whereImY) * size_t(std::max(currentWidth, 0));
        for (size_t k = 0; k < count;)
        {
            const Code code = codeOf(pixels[k]);
            const size_t end = TerrainReaderDetail::RunEnd(pixels, k + 1, count, pixels[k]);
            std::fill(out + k, out + end, code);
            k = end;
        }
    }
    whereImY = std::min(whereImY + blockSize, std::max(currentHeight, 0));
    hasFinishedReadingTexture = whereImY >= currentHeight;
    if (hasFinishedReadingTexture)
    {
        // Borders depend on the row above and the row below, so that pass may start only when the
        // whole picture is in the map. It uses the same cursor, which therefore goes back to 0.
        state = TerrainReaderState::CalculatingBorders;
        whereImY = 0;
    }
}

namespace
{
// What the border pass asks of a code, for the codes below 90; those of 90
// and above read as white with no border: never a candidate, always near.
struct BorderPassCodes
{
    bool candidate[90];
    bool near[90];
};

constexpr BorderPassCodes MakeBorderPassCodes()
{
    // Built at compile time from the code conversions themselves. A candidate is a pixel without a
    // border yet, except plain white. A near code is plain white or the colour that can be neither
    // crossed nor painted, whatever border that one has.
    BorderPassCodes codes{};
    for (int i = 0; i < 90; i++)
    {
        const TerrainCodes::Code code = TerrainCodes::Code(i);
        const TerrainColor c = TerrainCodes::CharToTerrainColor(code);
        const TerrainBorder b = TerrainCodes::CharToTerrainBorder(code);
        codes.candidate[i] = !(c == TerrainColor::White && b == TerrainBorder::NoBorder) &&
                             (b == TerrainBorder::NoBorder || b == TerrainBorder::NoPhysicsEffectNoBorder);
        codes.near[i] =
            c == TerrainColor::NonTraspasableNonPaintable || (c == TerrainColor::White && b == TerrainBorder::NoBorder);
    }
    return codes;
}

constexpr BorderPassCodes kBorderPassCodes = MakeBorderPassCodes();

constexpr bool IsBorderCandidate(TerrainCodes::Code code)
{
    // The range check has to come first, as the table has just 90 entries.
    return code < 90 && kBorderPassCodes.candidate[code];
}

constexpr bool IsNearBorderCode(TerrainCodes::Code code)
{
    return code >= 90 || kBorderPassCodes.near[code];
}

// IsNearBorderCode without the table, in a form the compiler can run over
// many codes at once.
constexpr uint8_t NearOf(TerrainCodes::Code code)
{
    // The subtraction wraps in 16 bits, so one comparison tests both ends of a range: 73 gives 3
    // and passes, 69 gives 65535 and fails. The codes matched are 70 to 79, 1, 8, 9 and everything
    // from 90 up.
    return uint8_t(uint8_t(code >= 90) | uint8_t(uint16_t(code - 70) < 10) | uint8_t(code == 1) |
                   uint8_t(uint16_t(code - 8) < 2));
}

// True when a table-free form answers as its table does for every code.
constexpr bool AgreesForEveryCode(uint8_t (*tableFree)(TerrainCodes::Code), bool (*table)(TerrainCodes::Code))
{
    // The counter is wider than a code, because a 16-bit one would wrap from 0xFFFF to 0 and the
    // loop would not end.
    for (uint32_t code = 0; code <= 0xFFFF; code++)
        if ((tableFree(TerrainCodes::Code(code)) != 0) != table(TerrainCodes::Code(code)))
            return false;
    return true;
}
// A change to the code layout that is not repeated in NearOf stops the build here instead of
// shifting borders at run time.
static_assert(AgreesForEveryCode(NearOf, IsNearBorderCode));

// IsBorderCandidate the same way: below 90, a units digit of no border (1, 8,
// 9) on a colour other than white, or of no physics effect and no border (3).
constexpr uint8_t CandidateOf(TerrainCodes::Code code)
{
    // Codes 3 and 18 answer 1, while 1 (plain white) and 95 answer 0. Joining the tests with
    // single & and | avoids branches, which would hinder handling many codes at once.
    const uint16_t tens = uint16_t(code / 10);
    const uint16_t digit = uint16_t(code - tens * 10);
    return uint8_t(uint8_t(code < 90) &
                   (uint8_t(digit == 3) | (uint8_t(tens != 0) & (uint8_t(digit == 1) | uint8_t(digit >= 8)))));
}

static_assert(AgreesForEveryCode(CandidateOf, IsBorderCandidate));
} // namespace

// Coordinates outside the picture are clamped, so a pixel on the rim can meet itself as its own
// neighbour. An uncrossable pixel there is near by its own code and so becomes a border even with
// nothing else around it.
bool TerrainTextureReader::IsNearBorder(int32_t x, int32_t y) const
{
    return IsNearBorderCode(terrainChared[size_t(CorrectX(x)) + size_t(CorrectY(y)) * size_t(currentWidth)]);
}

void TerrainTextureReader::CalculateBorderRows(int32_t rowCount)
{
    // The pass only turns candidates into borders, and that never changes
    // whether a code is near: every pixel sees the neighbours it would see
    // before the pass, in whatever order the pixels are done. So the step
    // takes the near flags of its rows and the ones around them first, then
    // ORs each pixel's eight neighbours (clamped at the edges, as the
    // neighbour reads are) and looks at the candidates among the hits.
    const size_t width = size_t(std::max(currentWidth, 0));
    const size_t height = size_t(std::max(currentHeight, 0));
    // The fast way works on the raw array and needs the whole picture stored in it. Failing that,
    // the slower twin goes through the map's accessors and gives the same borders.
    if (terrainChared.StoredCount() < width * height)
    {
        CalculateBorderRowsThroughTable(rowCount);
        return;
    }
    const int32_t first = whereImY;
    const int32_t end = std::min(whereImY + rowCount, currentHeight);
    if (width > 0 && first < end)
    {
        Code* codes = terrainChared.data();
        // The flags cover the step's rows and one more on each side, clamped to the picture. For
        // rows 32 to 63 of 100 that is rows 31 to 64, so 34 rows of flags.
        const int32_t low = CorrectY(first - 1);
        const int32_t high = CorrectY(end);
        const size_t count = size_t(high - low + 1) * width;
        m_BorderNear.resize(count);
        m_BorderHits.resize(width);
        m_BorderRowNear.resize(size_t(high - low + 1));
        // Local pointers: the byte stores could alias the vectors' own.
        uint8_t* const near = m_BorderNear.data();
        uint8_t* const hits = m_BorderHits.data();
        uint8_t* const rowNear = m_BorderRowNear.data();
        const Code* const from = codes + size_t(low) * width;
        for (int32_t r = 0; r <= high - low; r++)
            rowNear[r] =
                TerrainReaderDetail::FlagsByRuns(from + size_t(r) * width, width, near + size_t(r) * width, NearOf);
        for (int32_t i = first; i < end; i++)
        {
            // A row without a near flag in it or next to it (ground inside
            // ground) or without a candidate (empty space) has no hit.
            const size_t upRow = size_t(CorrectY(i + 1) - low);
            const size_t downRow = size_t(CorrectY(i - 1) - low);
            const size_t hereRow = size_t(i - low);
            if ((rowNear[upRow] | rowNear[downRow] | rowNear[hereRow]) == 0)
                continue;
            // The row indices above count from low, since the flag buffers begin there, while
            // codes are addressed from the top of the map by i.
            Code* row = codes + size_t(i) * width;
            if (TerrainReaderDetail::FlagsByRuns(row, width, hits, CandidateOf) == 0)
                continue;
            const uint8_t* up = near + upRow * width;
            const uint8_t* down = near + downRow * width;
            const uint8_t* here = near + hereRow * width;
            // For the first and last column, where the side neighbour falls outside and is
            // replaced by the pixel's own column. This matches the clamping in IsNearBorder, so
            // both ways agree on the rim.
            auto edge = [&](size_t x)
            {
                const size_t l = x > 0 ? x - 1 : x;
                const size_t r = x + 1 < width ? x + 1 : x;
                return uint8_t(up[l] | up[x] | up[r] | down[l] | down[x] | down[r] | here[l] | here[r]);
            };
            hits[0] = uint8_t(hits[0] & edge(0));
            // The inner columns need no clamping, which keeps the loop free of branches. The flags
            // are 0 or 1, so the bitwise AND leaves 1 just where a candidate has a near neighbour.
            for (size_t x = 1; x + 1 < width; x++)
                hits[x] = uint8_t(hits[x] & (up[x - 1] | up[x] | up[x + 1] | down[x - 1] | down[x] | down[x + 1] |
                                             here[x - 1] | here[x + 1]));
            // With a width of 1 this is the same byte as hits[0]; applying the same mask twice
            // changes nothing.
            hits[width - 1] = uint8_t(hits[width - 1] & edge(width - 1));
            // Candidates with a near neighbour are the few border pixels:
            // eight bytes without one are passed at once.
            for (size_t x = 0; x < width; x++)
            {
                if (x + 8 <= width)
                {
                    uint64_t eight;
                    std::memcpy(&eight, hits + x, sizeof(eight));
                    if (eight == 0)
                    {
                        // Seven here and one from the loop's own increment pass the eight bytes.
                        // Fewer than eight remaining bytes are looked at one by one.
                        x += 7;
                        continue;
                    }
                }
                if (hits[x] == 0)
                    continue;
                // The new code keeps its colour, which is why the near flags stay true: the
                // uncrossable colour is near with any border, and a white candidate is near
                // neither before nor after.
                const TerrainBorder b = TerrainCodes::CharToTerrainBorder(row[x]);
                row[x] = TerrainCodes::TerrainColorToChar(
                    TerrainCodes::CharToTerrainColor(row[x]),
                    b == TerrainBorder::NoBorder ? TerrainBorder::Border : TerrainBorder::NoPhysicsEffectBorder);
            }
        }
    }
    // Called even when no row had work, because it moves the cursor and the state on; without it a
    // picture of size 0 would never leave this stage.
    FinishBorderRows(rowCount);
}

// Does the same pass pixel by pixel and stops at the first near neighbour. Writing in place is
// harmless, as a candidate turned into a border answers the near question as it did before.
void TerrainTextureReader::CalculateBorderRowsThroughTable(int32_t rowCount)
{
    static constexpr int kNeighbours[8][2] = {{-1, 1}, {0, 1}, {1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}};
    for (int32_t i = whereImY; i < whereImY + rowCount && i < currentHeight; i++)
        for (int32_t x = 0; x < currentWidth; x++)
        {
            const size_t at = size_t(x) + size_t(i) * size_t(currentWidth);
            const Code code = terrainChared[at];
            if (!IsBorderCandidate(code))
                continue;
            bool near = false;
            for (const auto& d : kNeighbours)
                if (IsNearBorder(x + d[0], i + d[1]))
                {
                    near = true;
                    break;
                }
            if (near)
            {
                const TerrainBorder b = TerrainCodes::CharToTerrainBorder(code);
                terrainChared.At(at) = TerrainCodes::TerrainColorToChar(
                    TerrainCodes::CharToTerrainColor(code),
                    b == TerrainBorder::NoBorder ? TerrainBorder::Border : TerrainBorder::NoPhysicsEffectBorder);
            }
        }
    FinishBorderRows(rowCount);
}

void TerrainTextureReader::FinishBorderRows(int32_t rowCount)
{
    // Capped at the height, so a step longer than the remaining rows is allowed, which
    // ForceLoadEntireTerrain may ask for.
    whereImY = std::min(whereImY + rowCount, std::max(currentHeight, 0));
    if (whereImY >= currentHeight)
    {
        hasFinishedCalculatingBorders = true;
        state = TerrainReaderState::CalculatingTerrainEnds;
    }
}

void TerrainTextureReader::StoreCurrentCodes()
{
    // Just the part the current picture covers, 60000 codes for 300 by 200, and never more than
    // the map's size. It is asked for before a step since the reading and border passes write
    // through the raw array.
    const size_t count = size_t(std::max(currentWidth, 0)) * size_t(std::max(currentHeight, 0));
    terrainChared.Store(std::min(count, terrainChared.size()));
}

// Does one step of the current stage. The row, physics and angle stages keep their state until
// their work is complete, the others pass on after a single step, and OK and Empty do nothing.
void TerrainTextureReader::ReadNextBlock()
{
    StoreCurrentCodes();
    switch (state)
    {
    case TerrainReaderState::ReadingTexture:
        ReadPictureRows();
        break;
    case TerrainReaderState::CalculatingBorders:
        CalculateBorderRows(blockSize);
        break;
    case TerrainReaderState::CalculatingTerrainEnds:
        hasFinishedCalculatingTerrainEnds = true;
        state = TerrainReaderState::GeneratePhysics;
        break;
    case TerrainReaderState::GeneratePhysics:
        terrainInfo.BackgroundLoad();
        // Rows and columns must both be loaded before the angles are computed from them.
        if (terrainInfo.rowLoaded && terrainInfo.columnLoaded)
            state = TerrainReaderState::CalculatingAngles;
        break;
    case TerrainReaderState::CalculatingAngles:
        terrainInfo.CalculateAngles(physicsManager->GetWorldToTerrainPixelFactor(currentTerrainId),
                                    physicsManager->GetWidthUsedToCalculateAngle(),
                                    physicsManager->GetMaxAngleHeight());
        if (terrainInfo.HasCalculatedAngles())
            state = TerrainReaderState::Repainting;
        break;
    case TerrainReaderState::Repainting:
        // Comes before the copy below, so any code this changes in the map becomes part of the
        // original that later restores return to.
        physicsManager->PrepareTerrainPaintingsMatrix(currentTerrainId);
        state = TerrainReaderState::CopyOriginalTerrain;
        break;
    case TerrainReaderState::CopyOriginalTerrain:
        // The last step before OK. RestoreTerrainColor relies on this order: it takes OK to mean
        // that the copy is filled.
        terrainCharedOriginal.CopyFrom(terrainChared);
        state = TerrainReaderState::OK;
        break;
    case TerrainReaderState::OK:
    case TerrainReaderState::Empty:
        break;
    }
}

// True when there is nothing left to do or at least one step was made; false means the owner
// allowed no step at all. The owner is asked before each step, so a step that has begun always
// runs to its end.
bool TerrainTextureReader::ContinueReading()
{
    if (state == TerrainReaderState::OK || state == TerrainReaderState::Empty)
        return true;
    bool stepped = false;
    while (physicsManager->CanContinueReading())
    {
        ReadNextBlock();
        stepped = true;
        if (state == TerrainReaderState::OK || state == TerrainReaderState::Empty)
            break;
    }
    return stepped;
}

void TerrainTextureReader::ForceLoadEntireTerrain()
{
    // Nothing runs between the steps here: the rest of a pass is one step.
    while (state != TerrainReaderState::OK && state != TerrainReaderState::Empty)
        switch (state)
        {
        case TerrainReaderState::CalculatingBorders:
            // Each row's near flags are read once, not thrice.
            StoreCurrentCodes();
            // At row 40 of 100 with blocks of 32 this asks for 60 rows at once. The larger of the
            // two values is taken, so the pass still advances when few or no rows are left.
            CalculateBorderRows(std::max(currentHeight - whereImY, blockSize));
            break;
        case TerrainReaderState::GeneratePhysics:
            StoreCurrentCodes();
            // Loads what is left in one call, so the state moves on without the row and column
            // check that ReadNextBlock makes.
            terrainInfo.LoadRemainingLines();
            state = TerrainReaderState::CalculatingAngles;
            break;
        case TerrainReaderState::CalculatingAngles:
            StoreCurrentCodes();
            terrainInfo.CalculateRemainingAngles(physicsManager->GetWorldToTerrainPixelFactor(currentTerrainId),
                                                 physicsManager->GetWidthUsedToCalculateAngle(),
                                                 physicsManager->GetMaxAngleHeight());
            if (terrainInfo.HasCalculatedAngles())
                state = TerrainReaderState::Repainting;
            break;
        default:
            // The picture itself is still read block by block, so the pixel buffer holds no more
            // than one block of rows.
            ReadNextBlock();
            break;
        }
}

std::string TerrainTextureReader::GetReadingPercentage() const
{
    // The fraction is cut, not rounded: 45 of 200 rows is 22.5 and shows as 22. A total of 0 shows
    // 0 and avoids the division. Each stage counts from 0 again, so the figure drops back when the
    // next one starts.
    auto percent = [](int32_t done, int32_t total)
    {
        return std::to_string(total > 0 ? Game::SaturatingTruncate(float(done) / float(total) * 100.0f) : 0) +
               kPercentageSuffix;
    };
    switch (state)
    {
    case TerrainReaderState::ReadingTexture:
    case TerrainReaderState::CalculatingBorders:
        return percent(whereImY, currentHeight);
    case TerrainReaderState::GeneratePhysics:
        return terrainInfo.GetReadingPercentage();
    case TerrainReaderState::CalculatingAngles:
        return percent(terrainInfo.numAngleColumnCharged, currentWidth);
    default:
        return std::string();
    }
}

// The sum is made in 64 bits so large coordinates cannot overflow before the check. The check is
// against the whole map and not the row: with a width of 100, (105, 2) gives 305, the same code as
// (5, 3). Callers keep x within the width.
size_t TerrainTextureReader::Index(int32_t x, int32_t y) const
{
    const int64_t index = int64_t(x) + int64_t(y) * int64_t(currentWidth);
    if (index < 0 || index >= int64_t(terrainChared.size()))
        ScriptRuntime::RaiseIndexOutOfRangeException();
    return size_t(index);
}

TerrainColor TerrainTextureReader::GetTerrainColorAndBorder(int32_t x, int32_t y, TerrainBorder& border) const
{
    const Code code = GetTerrainSettings(x, y);
    border = TerrainCodes::CharToTerrainBorder(code);
    return TerrainCodes::CharToTerrainColor(code);
}

int32_t TerrainTextureReader::CorrectX(int32_t x) const
{
    return std::max(0, std::min(x, currentWidth - 1));
}

int32_t TerrainTextureReader::CorrectY(int32_t y) const
{
    return std::max(0, std::min(y, currentHeight - 1));
}

// Clamps each end but does not swap them. A rectangle wholly outside collapses onto the nearest
// rim, so x from -10 to -5 becomes 0 to 0 and that column is still visited.
void TerrainTextureReader::CheckMinAndMax(int32_t& minX, int32_t& maxX, int32_t& minY, int32_t& maxY) const
{
    minX = CorrectX(minX);
    maxX = CorrectX(maxX);
    minY = CorrectY(minY);
    maxY = CorrectY(maxY);
}

// Replaces the colour and keeps the border kind, so painting does not undo the border pass. Unlike
// the function below, it does not ask whether the pixel may be painted.
void TerrainTextureReader::SetTerrainColor(int32_t x, int32_t y, TerrainColor c)
{
    Code& code = terrainChared.At(Index(x, y));
    code = TerrainCodes::TerrainColorToChar(c, TerrainCodes::CharToTerrainBorder(code));
}

// The result tells whether the pixel accepts paint, not whether it changed: painting it with the
// colour it already has gives true as well.
bool TerrainTextureReader::SetTerrainColorIfPhysicsPaintable(int32_t x, int32_t y, TerrainColor c)
{
    const size_t i = Index(x, y);
    const Code code = terrainChared[i];
    if (!TerrainCodes::IsPhysicsPaintable(code))
        return false;
    terrainChared.At(i) = TerrainCodes::TerrainColorToChar(c, TerrainCodes::CharToTerrainBorder(code));
    return true;
}

// Puts back the whole original code, border included, and counts just the pixels that differed. It
// reads the copy made in the last loading step, so it has meaning once the state is OK.
int32_t TerrainTextureReader::RemovePhysicsColors(int32_t minX, int32_t maxX, int32_t minY, int32_t maxY)
{
    CheckMinAndMax(minX, maxX, minY, maxY);
    int32_t changed = 0;
    for (int32_t x = minX; x <= maxX; x++)
        for (int32_t y = minY; y <= maxY; y++)
        {
            const size_t i = Index(x, y);
            const Code original = terrainCharedOriginal[i];
            if (terrainChared[i] != original)
            {
                terrainChared.At(i) = original;
                changed++;
            }
        }
    return changed;
}

int32_t TerrainTextureReader::RemovePhysicsColors(int32_t minX, int32_t maxX, int32_t minY, int32_t maxY, bool,
                                                  TerrainColor)
{
    return RemovePhysicsColors(minX, maxX, minY, maxY);
}

void TerrainTextureReader::RestoreTerrainColor()
{
    // A level's reset restores maps read moments before: nothing to copy then.
    if (state == TerrainReaderState::OK && !terrainChared.SameCodes(terrainCharedOriginal))
        terrainChared.CopyFrom(terrainCharedOriginal);
}

Ref<OrvexEngine::Texture2D> TerrainTextureReader::GeneratePhysicsDebugTexture() const
{
    Ref<OrvexEngine::Texture2D> texture = OrvexEngine::Texture2D::New(currentWidth, currentHeight);
    // Keeps single pixels sharp when the texture is enlarged, so neighbouring codes do not blend
    // into each other.
    texture->set_filterMode(OrvexEngine::FilterMode::Point);
    for (int32_t y = 0; y < currentHeight; y++)
        for (int32_t x = 0; x < currentWidth; x++)
        {
            const Code code = GetTerrainSettings(x, y);
            Color c;
            switch (TerrainCodes::CharToTerrainColor(code))
            {
            case TerrainColor::White:
                c = Color::get_white();
                break;
            case TerrainColor::Black:
                c = Color::get_black();
                break;
            case TerrainColor::Blue:
                c = Color::get_blue();
                break;
            case TerrainColor::Red:
                c = Color::get_red();
                break;
            case TerrainColor::Yellow:
                c = Color::get_yellow();
                break;
            case TerrainColor::Green:
                c = Color::get_green();
                break;
            case TerrainColor::Brown:
                c = Color(0.4f, 0.2f, 0.2f, 1.0f);
                break;
            case TerrainColor::NonTraspasableNonPaintable:
                c = Color::get_magenta();
                break;
            default:
                c = Color::get_grey();
                break;
            }
            // Codes of 90 and above count as having no border, as they do in the border pass.
            const int digit = code >= 90 ? 1 : code % 10;
            if (digit != 1 && digit <= 7)
            {
                Color border;
                switch (TerrainCodes::kBorderOfDigit[digit])
                {
                case TerrainBorder::Border:
                    border = Color::get_red();
                    break;
                case TerrainBorder::TerrainEndBorder:
                    border = Color::get_red() * 0.7f;
                    break;
                case TerrainBorder::NoPhysicsEffectNoBorder:
                    border = Color::get_cyan();
                    break;
                case TerrainBorder::NoPhysicsEffectBorder:
                    border = Color::get_blue();
                    break;
                case TerrainBorder::NoPhysicsEffectTerrainEnd:
                    border = Color::get_cyan() * 0.7f;
                    break;
                case TerrainBorder::NoPhysicsEffectTerrainEndBorder:
                    border = Color::get_blue() * 0.7f;
                    break;
                default:
                    border = Color::get_grey();
                    break;
                }
                // An even mix, so the colour and the border kind can both still be seen: a black
                // pixel with a plain border comes out as half-bright red, (0.5, 0, 0).
                c = c * 0.5f + border * 0.5f;
            }
            texture->SetPixel(x, y, c);
        }
    texture->Apply();
    return texture;
}
