/*
 * Turns an edge mask into a patch's triangle list and caches it as a 16-bit strip.
 * BuildPatchIndices emits the regular cells as two triangles each, then fills the border cells it
 * left out: two-cell segments along the middle of a stitched side and fans at the corners.
 * GetPatchIndexStrip builds a mask's strip on its first request and keeps it in function statics
 * under a mutex.
 */
#include "Runtime/Terrain/PatchIndexStrips.h"

#include <array>
#include <mutex>

#include "Runtime/Graphics/Mesh/TriangleStrips.h"

namespace PatchIndexStrips
{
namespace
{
enum
{
    kLeft = 1,
    kRight = 2,
    kTop = 4,
    kBottom = 8
};
constexpr int kLast = kGridSide - 1;

struct Point
{
    int x, y;
};

// Every triangle takes the winding of the regular cells' triangles.
void AddTriangle(std::vector<uint32_t>& list, Point a, Point b, Point c)
{
    // Twice the signed area. A regular cell's (0,0), (0,1), (1,1) gives 0 x 1 - 1 x 1 = -1, so a
    // positive value means the opposite winding, which swapping b and c reverses.
    const int area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    if (area > 0)
        std::swap(b, c);
    for (Point p : {a, b, c})
        list.push_back(uint32_t(p.x * kGridSide + p.y));
}

// A side's frame: distance a from the edge, position b along it.
Point SidePoint(int side, int a, int b)
{
    switch (side)
    {
    case kLeft:
        return {a, b};
    case kRight:
        return {kLast - a, b};
    case kBottom:
        return {b, a};
    default:
        return {b, kLast - a};
    }
}

// A corner cell is regular only when both of its sides are at full resolution.
bool CellIsRegular(int edgeMask, int x, int y)
{
    return !((x == 0 && !(edgeMask & kLeft)) || (x == kLast - 1 && !(edgeMask & kRight)) ||
             (y == 0 && !(edgeMask & kBottom)) || (y == kLast - 1 && !(edgeMask & kTop)));
}
} // namespace

std::vector<uint32_t> BuildPatchIndices(int edgeMask)
{
    std::vector<uint32_t> list;
    for (int x = 0; x < kLast; ++x)
        for (int y = 0; y < kLast; ++y)
            if (CellIsRegular(edgeMask, x, y))
            {
                const uint32_t v = uint32_t(x * kGridSide + y);
                list.insert(list.end(), {v, v + 1, v + kGridSide + 1, v, v + kGridSide + 1, v + kGridSide});
            }
    // A stitched side between positions 2 and 14: segments of two cells over
    // the side's even vertices.
    for (int side : {kLeft, kRight, kTop, kBottom})
    {
        if (edgeMask & side)
            continue;
        for (int b0 = 2; b0 <= 12; b0 += 2)
        {
            auto p = [side](int a, int b) { return SidePoint(side, a, b); };
            // For b0 = 2 these join edge vertices 2 and 4 to inner vertices 2, 3 and 4; edge
            // vertex 3 is left out, which is what closes the crack.
            AddTriangle(list, p(1, b0), p(0, b0), p(1, b0 + 1));
            AddTriangle(list, p(0, b0), p(0, b0 + 2), p(1, b0 + 1));
            AddTriangle(list, p(0, b0 + 2), p(1, b0 + 2), p(1, b0 + 1));
        }
    }
    // Corners next to a stitched side: a fan from the corner over the cells
    // its sides left out.
    const struct
    {
        int vertical, horizontal, cx, cy, dx, dy;
    } corners[] = {{kLeft, kBottom, 0, 0, 1, 1},
                   {kRight, kBottom, kLast, 0, -1, 1},
                   {kLeft, kTop, 0, kLast, 1, -1},
                   {kRight, kTop, kLast, kLast, -1, -1}};
    for (const auto& c : corners)
    {
        const bool vertical = !(edgeMask & c.vertical), horizontal = !(edgeMask & c.horizontal);
        if (!vertical && !horizontal)
            continue;
        // Points are steps from the corner, mirrored by dx and dy. Two stitched sides give four
        // triangles over three cells, one gives three triangles over two cells; step 1 along a
        // stitched side is in no outline.
        std::vector<std::array<int, 2>> outline;
        if (vertical && horizontal)
            outline = {{2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
        else if (vertical)
            outline = {{1, 0}, {1, 1}, {1, 2}, {0, 2}};
        else
            outline = {{2, 0}, {2, 1}, {1, 1}, {0, 1}};
        auto p = [&c](const std::array<int, 2>& local) {
            return Point{c.cx + c.dx * local[0], c.cy + c.dy * local[1]};
        };
        for (size_t i = 0; i + 1 < outline.size(); ++i)
            AddTriangle(list, Point{c.cx, c.cy}, p(outline[i]), p(outline[i + 1]));
    }
    return list;
}

Strip GetPatchIndexStrip(int edgeMask)
{
    static std::array<std::vector<uint16_t>, kMaskCount> strips;
    static std::array<bool, kMaskCount> built{};
    static std::mutex lock;
    if (edgeMask < 0 || edgeMask >= kMaskCount)
        return Strip();
    std::lock_guard<std::mutex> guard(lock);
    if (!built[size_t(edgeMask)])
    {
        // Set before the attempt, so a mask that fails to make one strip stays empty and is not
        // tried again.
        built[size_t(edgeMask)] = true;
        const std::vector<uint32_t> list = BuildPatchIndices(edgeMask);
        std::vector<uint32_t> strip;
        // Narrowing to 16 bits loses nothing: the highest vertex is 16 x 17 + 16 = 288.
        if (Stripify(list.data(), int(list.size()), strip))
            strips[size_t(edgeMask)].assign(strip.begin(), strip.end());
    }
    const std::vector<uint16_t>& strip = strips[size_t(edgeMask)];
    // The pointer stays good after the lock is released, because a built strip is not written
    // again.
    return Strip{int(strip.size()), strip.empty() ? nullptr : strip.data()};
}
} // namespace PatchIndexStrips
