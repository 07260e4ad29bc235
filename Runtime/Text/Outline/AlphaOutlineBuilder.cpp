/*
 * Traces the outlines of the solid areas and holes in an alpha image and turns them into
 * simplified polygons with whole coordinates. Each traced path is taken out of a working mask by
 * inverting what it encloses, which exposes holes as new areas to trace; an untouched reference
 * mask tells solid from hole. Build gathers the paths first, then settles the reduction,
 * simplifies and rounds. GetPath hands out a copy without the points that lie on a straight line.
 */
#include "Runtime/Text/Outline/AlphaOutlineBuilder.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Text/Outline/OutlineDirections.h"

void AlphaOutlineBuilder::BeginTrace(const uint8_t* pixels, int width, int height, uint8_t alphaThreshold, int dilation)
{
    m_Reference = PixelMask::Build(pixels, width, height, alphaThreshold, dilation);
    // The working mask is used up by tracing, while the reference keeps the original pixels for
    // the sign test in NextPath.
    m_Working = m_Reference;
}

bool AlphaOutlineBuilder::StepAlongBoundary(int prevX, int prevY, int curX, int curY, int& nextX, int& nextY) const
{
    const int s = OutlineDirections::DirectionAfter(float(prevX - curX), float(prevY - curY));
    if (s < 0)
        return false;
    // Start at the neighbour after the one we came from; test that one last.
    for (int i = 0; i < 8; i++)
    {
        const OutlineDirections::Offset& d = OutlineDirections::kNeighbours[(s + i) % 8];
        if (m_Working.Get(curX + d.dx, curY + d.dy))
        {
            nextX = curX + d.dx;
            nextY = curY + d.dy;
            return true;
        }
    }
    return false;
}

void AlphaOutlineBuilder::ToggleInterior(const OutlineVertices& points)
{
    const size_t n = points.size();
    if (n == 0)
        return;
    // Each row crossing inverts the pixels between itself and this fixed column, so two crossings
    // cancel outside the path. With the column at 3 and crossings at 3 and 8, pixels 3 to 7 are
    // inverted.
    const int xref = int(points[0].x);
    // The path is closed, so the last point's row comes before the first point's.
    float ylast = points[n - 1].y;
    size_t i = 0;
    while (i < n)
    {
        const float y = points[i].y;
        float a = points[i].x;
        size_t j = i + 1;
        // Points in one row form a single crossing. Coming from a smaller y it takes the largest x
        // of the run, and from a larger y the smallest.
        for (; j < n && points[j].y == y; j++)
        {
            const float g = points[j].x;
            if ((g > a && ylast < y) || (g < a && ylast > y))
                a = g;
        }
        const int lo = std::min(int(a), xref);
        const int hi = std::max(int(a), xref);
        const int row = int(y);
        for (int c = lo; c < hi; c++)
            m_Working.Toggle(c, row);
        // A run at a turning point (the path comes from and goes back to the
        // same row) changes nothing.
        if (j < n && ylast != y && points[j].y == ylast && lo < hi)
            for (int c = lo; c < hi; c++)
                m_Working.Toggle(c, row);
        ylast = y;
        i = j;
    }
    // The boundary pixels go as well; otherwise the next search would find this path again.
    for (const OutlineVertex& p : points)
        m_Working.Clear(int(p.x), int(p.y));
}

bool AlphaOutlineBuilder::NextPath(OutlineVertices& points, char& sign, float& area)
{
    points.clear();
    int x, y;
    while (m_Working.FindFirstSet(x, y))
    {
        // A pixel set in the working mask but not in the reference was inverted by an enclosing
        // path, so it belongs to a hole.
        sign = m_Reference.Get(x, y) ? '+' : '-';
        area = 0;
        int curX = x, curY = y, prevX = x - 1, prevY = y;
        for (;;)
        {
            points.push_back(OutlineVertex(float(curX), float(curY)));
            int nextX, nextY;
            if (!StepAlongBoundary(prevX, prevY, curX, curY, nextX, nextY))
                break;
            // Half the cross product of each step adds up to the signed area, whose sign gives the
            // direction of the trace.
            area += float(curX * nextY - curY * nextX) * 0.5f;
            if (nextX == x && nextY == y)
                break;
            prevX = curX;
            prevY = curY;
            curX = nextX;
            curY = nextY;
        }
        // Done before the size test, because a path that is dropped must also leave the working
        // mask or the loop would never end.
        ToggleInterior(points);
        // The area is measured between pixel centres: a 3 x 3 block has 4 and is kept, while a 2 x
        // 2 block has 1 and is dropped.
        if (std::fabs(area) < 4)
        {
            points.clear();
            area = 0;
            continue;
        }
        // Solid paths end up with a positive winding and holes with a negative one; the area
        // handed out is positive for both.
        if ((sign == '+' && area < 0) || (sign == '-' && area > 0))
            std::reverse(points.begin(), points.end());
        area = std::fabs(area);
        return true;
    }
    return false;
}

float AlphaOutlineBuilder::AutoDetail(float total) const
{
    int count = 0;
    for (const OutlinePath& path : m_Paths)
        count += path.sign == '-' ? 2 : int(path.points.size()) - 2;
    // No countable vertex: nothing to reduce (also keeps 0/0 out of the result).
    if (count <= 0)
        return 0.0f;
    // More vertices raise the reduction and more area lowers it: a total of 40000 with a count of
    // 100 gives about 0.84.
    const float result = 1.0f - (0.00040690103f * total) / float(count);
    return std::clamp(result, 0.0f, 1.0f);
}

void AlphaOutlineBuilder::Build(const uint8_t* pixels, int width, int height, uint8_t alphaThreshold, bool holes,
                                int dilation, float reduction, float offsetAmount)
{
    m_Paths.clear();
    BeginTrace(pixels, width, height, alphaThreshold, dilation);

    const float quarter = float(width) * float(height) * 0.25f;
    float total = 0;
    OutlineVertices points;
    char sign;
    float area;
    while (NextPath(points, sign, area))
    {
        if (sign == '-' && !holes)
            continue;
        // Under automatic reduction, small holes are left out: in a 64 x 64 image the limit is
        // 1024, so a hole of 900 is skipped.
        if (area < quarter && sign == '-' && reduction < 0)
            continue;
        m_Paths.emplace_back(points, width, height, sign, area, offsetAmount);
        total += sign == '+' ? area : -area;
    }
    // Settled only after the loop, which reads the negative value as its sign of automatic mode,
    // and before Simplify changes the point counts that AutoDetail uses.
    if (reduction < 0)
        reduction = AutoDetail(total);
    for (OutlinePath& path : m_Paths)
        path.Simplify(reduction);
    // Rounding comes last, so simplification works on the unrounded positions.
    for (OutlinePath& path : m_Paths)
    {
        for (OutlineVertex& v : path.points)
        {
            v.x = std::floor(v.x + 0.5f);
            v.y = std::floor(v.y + 0.5f);
        }
    }
}

bool PointNearSegment(const OutlineVertex& p, const OutlineVertex& a, const OutlineVertex& b)
{
    const float abx = b.x - a.x, aby = b.y - a.y;
    // This is the projection of p scaled by the squared length, so both ends can be tested without
    // dividing. If a equals b it is 0 and the first branch avoids a division by zero.
    const float t = abx * (p.x - a.x) + aby * (p.y - a.y);
    float dx, dy;
    if (t <= 0)
    {
        dx = p.x - a.x;
        dy = p.y - a.y;
    }
    else
    {
        const float len2 = abx * abx + aby * aby;
        if (t >= len2)
        {
            dx = p.x - b.x;
            dy = p.y - b.y;
        }
        else
        {
            const float f = t / len2;
            dx = p.x - (a.x + abx * f);
            dy = p.y - (a.y + aby * f);
        }
    }
    return std::sqrt(dx * dx + dy * dy) <= 0.0001f;
}

void DropCollinearPoints(OutlineVertices& points)
{
    bool done = false;
    for (size_t i = 0; !done && i + 2 < points.size(); i++)
    {
        // The same i is tried again after an erase, since a new point has moved into the middle. A
        // point equal to its neighbour is at distance 0 and goes too.
        while (PointNearSegment(points[i + 1], points[i], points[i + 2]))
        {
            points.erase(points.begin() + long(i) + 1);
            if (i + 2 >= points.size())
            {
                done = true;
                break;
            }
        }
    }
    size_t n = points.size();
    // The loop above never tests the first and last points as middle ones, so both are checked
    // here across the closing edge.
    if (n >= 3 && PointNearSegment(points[0], points[n - 1], points[1]))
    {
        points.erase(points.begin());
        n--;
    }
    if (n >= 3 && PointNearSegment(points[n - 1], points[n - 2], points[0]))
        points.pop_back();
}

OutlinePath AlphaOutlineBuilder::GetPath(int index) const
{
    // The index must be that of a stored path. Points are dropped from the copy only, so m_Paths
    // keeps its full outlines.
    OutlinePath copy = m_Paths[size_t(index)];
    DropCollinearPoints(copy.points);
    return copy;
}
