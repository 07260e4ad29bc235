/*
 * Fits a polygon to a traced staircase outline and thins it by greedy vertex removal. Construction
 * cuts the trace into runs of similar direction, replaces them by chords, shifts the points along
 * their normals and stores the bounds and basePoints. Simplify starts from basePoints on each
 * call; a pass refreshes normals and sides, then costs, for the indices in workList, and
 * RemoveCheapestVertex takes out one vertex and refills workList with the neighbours it disturbed.
 * Outer paths are finally clipped to the stored bounds, because sliding vertices can leave them.
 */
#include "Runtime/Text/Outline/OutlinePath.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "Runtime/Text/Outline/OutlineDirections.h"

namespace
{
const float kEpsilon = 0.00001f;

int Mod(int i, int n)
{
    // The % operator keeps the sign of i, so Mod(-1, 5) first gets -1 and then adds 5 to reach
    // index 4.
    const int r = i % n;
    return r < 0 ? r + n : r;
}

// Edge of P[i-1]..P[i] against a-b, the standard parametric test.
bool SegmentsCross(const OutlineVertex& a, const OutlineVertex& b, const OutlineVertex& q, const OutlineVertex& r)
{
    const float ex = r.x - q.x;
    const float ey = r.y - q.y;
    const float denom = (b.x - a.x) * ey - (b.y - a.y) * ex;
    // Parallel segments count as not crossing even when they overlap, and the divisions below
    // never see a zero denominator.
    if (std::fabs(denom) < kEpsilon)
        return false;
    const double t = double((a.y - q.y) * ex - (a.x - q.x) * ey) / double(denom);
    const double u = double((b.x - a.x) * (a.y - q.y) - (b.y - a.y) * (a.x - q.x)) / double(denom);
    // Touching at an end point counts as a crossing, which is why SegmentCrossesOutline skips
    // edges that share a corner with the tested segment.
    return t >= 0.0 && t <= 1.0 && u >= 0.0 && u <= 1.0;
}

bool SamePosition(const OutlineVertex& a, const OutlineVertex& b)
{
    return a.x == b.x && a.y == b.y;
}

// Within 10 units in the last place of the target (both non-negative floats).
bool WithinUlps(float value, float target)
{
    // Bit patterns of non-negative floats rise in the same order as their values, so the integer
    // difference counts the representable steps between them.
    const int32_t a = std::bit_cast<int32_t>(value);
    const int32_t b = std::bit_cast<int32_t>(target);
    return std::abs(a - b) <= 10;
}

// The two points must lie on different sides of the bound, so the clipped coordinate differs
// between them. For inside (2, 1), outside (6, 3) and the bound x = 4, m is 0.5 and c is 0, which
// gives (4, 2).
OutlineVertex Intersect(const OutlineVertex& inside, const OutlineVertex& outside, int edge, float bound)
{
    const float mf = (outside.y - inside.y) / (outside.x - inside.x);
    const double m = mf;
    const double c = double(inside.y) - double(inside.x) * m;
    if (edge < 2) // vertical bound x = bound
        return OutlineVertex(bound, float(c + m * double(bound)));
    // A vertical segment has no finite slope, but its x is the same along its whole length.
    if (std::isinf(mf) || std::isnan(mf))
        return OutlineVertex(inside.x, bound);
    return OutlineVertex(float((double(bound) - c) / m), bound);
}

// Edges 0 and 1 test x, edges 2 and 3 test y, in the same order in which ClipToBounds picks its
// bound. A point exactly on the bound is inside.
bool InsideEdge(const OutlineVertex& p, int edge, const float* bounds)
{
    switch (edge)
    {
    case 0:
        return bounds[0] <= p.x;
    case 1:
        return bounds[2] >= p.x;
    case 2:
        return bounds[1] <= p.y;
    default:
        return bounds[3] >= p.y;
    }
}
} // namespace

void ComputeVertexNormal(OutlineVertices& points, int k)
{
    const int n = int(points.size());
    if (n < 3)
        return;
    const OutlineVertex& prev = points[Mod(k - 1, n)];
    const OutlineVertex& next = points[Mod(k + 1, n)];
    OutlineVertex& v = points[k];

    // Each edge (dx, dy) adds the unit vector (dy, -dx) / length, so long edges weigh no more than
    // short ones. For (0, 0), (1, 0), (1, 1) the middle vertex sums (0, -1) and (1, 0) and gets
    // about (0.71, -0.71).
    float nax = 0, nay = 0, nbx = 0, nby = 0;
    const float inX = v.x - prev.x, inY = v.y - prev.y;
    const float inLen = std::sqrt(inX * inX + inY * inY);
    if (inLen > kEpsilon)
    {
        nax = inY / inLen;
        nay = -inX / inLen;
    }
    const float outX = next.x - v.x, outY = next.y - v.y;
    const float outLen = std::sqrt(outX * outX + outY * outY);
    if (outLen > kEpsilon)
    {
        nbx = outY / outLen;
        nby = -outX / outLen;
    }
    const float nx = nax + nbx, ny = nay + nby;
    const float len = std::sqrt(nx * nx + ny * ny);
    if (len > kEpsilon)
    {
        v.normalX = nx / len;
        v.normalY = ny / len;
    }
    else
    {
        // Edges that double back cancel out; with a zero normal, offsetting and sliding leave the
        // point in place.
        v.normalX = 0;
        v.normalY = 0;
    }
}

// Accepted chords come out in order from s to e, each end becoming the next start. s itself is not
// appended, so successive calls that share a break point emit it once.
void SplitChord(const OutlineVertices& points, std::vector<int>& out, int s, int e)
{
    const int n = int(points.size());
    // The recursion on the first half runs on an explicit stack of pending
    // chord ends, so long outlines cannot exhaust the call stack.
    std::vector<int> ends{e};
    while (!ends.empty())
    {
        const int end = ends.back();
        if (end == s || end == Mod(s + 1, n))
        {
            out.push_back(end);
            s = end;
            ends.pop_back();
            continue;
        }
        const OutlineVertex& ps = points[s];
        const float dx = points[end].x - ps.x;
        const float dy = points[end].y - ps.y;
        int best = s;
        float bestH = -1.0f;
        for (int q = s;; q = Mod(q + 1, n))
        {
            const float h = std::fabs(dx * (points[q].y - ps.y) - dy * (points[q].x - ps.x));
            if (h > bestH)
            {
                bestH = h;
                best = q;
            }
            if (q == end)
                break;
        }
        // bestH is the distance from the chord times the chord's length, so this allows a
        // deviation of half a unit along the chord's minor axis. For the chord (0, 0) to (4, 2)
        // the threshold is 2: the point (1, 1) gives 2 and is absorbed, (2, 2) gives 4 and splits
        // the chord.
        const float threshold = float(0.5 * double(std::max(std::fabs(dx), std::fabs(dy))));
        if (bestH > threshold)
        {
            // The height is 0 at both s and end, so best lies strictly between them and each push
            // shortens the pending range.
            ends.push_back(best);
        }
        else
        {
            out.push_back(end);
            s = end;
            ends.pop_back();
        }
    }
}

void StraightenOutline(OutlineVertices& points, float amount)
{
    const int n = int(points.size());
    if (n < 3)
        return;

    // Runs of at most two neighbouring directions, both within one step of the run's first.
    std::vector<int> breaks{0};
    int first = -1;
    bool seen[8] = {};
    for (int i = 0; i < n; i++)
    {
        const OutlineVertex& a = points[i];
        const OutlineVertex& b = points[(i + 1) % n];
        const int d = OutlineDirections::DirectionAfter(a.x - b.x, a.y - b.y);
        // Coincident points have no direction and leave the current run as it is.
        if (d < 0)
            continue;
        seen[d] = true;
        if (first < 0)
        {
            first = d;
            continue;
        }
        const bool neighbour = d == first || d == (first + 1) % 8 || d == (first + 7) % 8;
        // With first = 2, directions 1 and 3 are both neighbours, but once both have been seen the
        // count reaches 3 and the run ends at point i.
        if (!neighbour || std::count(std::begin(seen), std::end(seen), true) >= 3)
        {
            std::fill(std::begin(seen), std::end(seen), false);
            breaks.push_back(i);
            first = -1;
        }
    }

    std::vector<int> out;
    const int breakCount = int(breaks.size());
    // The last call runs from the final break back to index 0, which closes the outline.
    for (int j = 0; j < breakCount; j++)
        SplitChord(points, out, breaks[j], breaks[(j + 1) % breakCount]);

    OutlineVertices straight;
    straight.reserve(out.size());
    for (int index : out)
        straight.push_back(points[index]);
    points.swap(straight);

    // A normal depends on the neighbours' positions, so this loop must finish before any point
    // moves.
    for (int k = 0; k < int(points.size()); k++)
        ComputeVertexNormal(points, k);
    for (OutlineVertex& v : points)
    {
        v.x = v.x + v.normalX * amount;
        v.y = v.y + v.normalY * amount;
    }
}

OutlinePath::OutlinePath(const OutlineVertices& traced, int inWidth, int inHeight, char inSign, float inArea,
                         float offsetAmount)
    : points(traced),
      width(inWidth),
      height(inHeight),
      sign(inSign),
      area(inArea)
{
    // The order matters: the bounds describe the straightened and offset points, and basePoints
    // keeps that state so Simplify can run again with another reduction.
    StraightenOutline(points, offsetAmount);
    UpdateBounds();
    basePoints = points;
}

void OutlinePath::UpdateBounds()
{
    float minX = FLT_MAX, minY = FLT_MAX, maxX = FLT_MIN, maxY = FLT_MIN;
    for (const OutlineVertex& v : points)
    {
        minX = std::min(minX, v.x);
        minY = std::min(minY, v.y);
        maxX = std::max(maxX, v.x);
        maxY = std::max(maxY, v.y);
    }
    // The offset can push points past the pixel block; with width 64, a maximum x of 64.5 is
    // stored as 64.
    auto clampTo = [](float v, int limit) { return v < 0 ? 0.0f : std::min(v, float(limit)); };
    bounds[0] = clampTo(minX, width);
    bounds[1] = clampTo(minY, height);
    bounds[2] = clampTo(maxX, width);
    bounds[3] = clampTo(maxY, height);
}

int OutlinePath::Wrap(int i) const
{
    return Mod(i, int(points.size()));
}

void OutlinePath::ComputeVertexSide(int k)
{
    if (points.size() < 3)
        return;
    const OutlineVertex& p = points[Wrap(k - 1)];
    const OutlineVertex& n = points[Wrap(k + 1)];
    OutlineVertex& v = points[k];
    // Cross product of prev->next and prev->v: prev (0, 0), next (4, 0) and v (2, 1) give 4, hence
    // side 1. For a vertex exactly on the chord the chord's direction decides, so side still ends
    // up as 1 or -1.
    const float c = (v.x - p.x) * (p.y - n.y) + (v.y - p.y) * (n.x - p.x);
    if (c > 0)
        v.side = 1;
    else if (c < 0)
        v.side = -1;
    else if (p.y == n.y)
        v.side = n.x < p.x ? 1 : -1;
    else
        v.side = p.y < n.y ? 1 : -1;
}

void OutlinePath::DirectRemovalCost(int k)
{
    if (points.size() < 3)
        return;
    const OutlineVertex& p = points[Wrap(k - 1)];
    const OutlineVertex& n = points[Wrap(k + 1)];
    OutlineVertex& v = points[k];
    // Twice the area of the triangle prev, v, next, which a direct cut adds to the shape. The
    // vertex normal points towards the chord here, so no neighbour has to move.
    const float h = (n.x - p.x) * (v.y - p.y) - (p.x - v.x) * (p.y - n.y);
    v.removalCost = h >= 0 ? h : -1.0f;
    v.slideDistance = 0;
}

void OutlinePath::SlideRemovalCost(int k)
{
    // With fewer than five points, k - 2 and k + 2 would not be distinct vertices.
    if (points.size() < 5)
        return;
    const OutlineVertex& p2 = points[Wrap(k - 2)];
    const OutlineVertex& p = points[Wrap(k - 1)];
    const OutlineVertex& n = points[Wrap(k + 1)];
    const OutlineVertex& n2 = points[Wrap(k + 2)];
    OutlineVertex& v = points[k];

    auto refuse = [&v]
    {
        v.removalCost = -1.0f;
        v.slideDistance = 0;
    };
    // Neighbour normals at a right angle or more apart, or practically parallel, give no usable
    // slide.
    const float dot = p.normalX * n.normalX + p.normalY * n.normalY;
    if (dot <= 0 || WithinUlps(dot, 0.0f) || WithinUlps(dot, 1.0f))
        return refuse();

    // The slide s that puts V on the line through P + s*nP and N + s*nN.
    const float e = p.normalY * n.normalX - n.normalY * p.normalX;
    const float f = p.normalY * (p.x - n.x) - (p.y - n.y) * p.normalX +
                    ((n.normalX - p.normalX) * (v.y - p.y) - (n.normalY - p.normalY) * (v.x - p.x));
    const float g = (p.x - n.x) * (v.y - p.y) - (p.y - n.y) * (v.x - p.x);
    float s;
    if (std::fabs(e) < kEpsilon)
    {
        if (std::fabs(f) <= kEpsilon)
            return refuse();
        const float q = g / f;
        s = q > -1 ? q : -1;
    }
    else
    {
        // Solves e*s*s - f*s + g = 0 for the smallest non-negative slide. With P (0, 0), N (4, 0),
        // V (2, -1) and normals (-0.6, -0.8) and (0.6, -0.8), e is -0.96, f is 2 and g is 4; the
        // roots are about -3.33 and 1.25, and s = 1.25 puts both neighbours on y = -1, level with
        // V.
        const float disc = f * f - 4 * e * g;
        if (disc < 0)
            return refuse();
        const float root = std::sqrt(disc);
        const float r1 = (0.5f / e) * (f + root);
        const float r2 = (0.5f / e) * (f - root);
        s = (r1 > 0 && r2 > 0) ? std::min(r1, r2) : std::max(r1, r2);
    }
    if (s < 0)
        return refuse();

    const float px = p.x + s * p.normalX, py = p.y + s * p.normalY;
    const float nx = n.x + s * n.normalX, ny = n.y + s * n.normalY;
    // Twice the signed areas of the four triangles the slide sweeps.
    const float t1 = (n.y - v.y) * (nx - v.x) - (v.x - n.x) * (v.y - ny);
    const float t2 = (v.x - px) * (p.y - py) - (px - p.x) * (py - v.y);
    const float t3 = (px - p2.x) * (p.y - p2.y) - (p2.x - p.x) * (p2.y - py);
    const float t4 = (n.y - ny) * (n2.x - nx) - (nx - n.x) * (ny - n2.y);
    // A negative sum makes the vertex unremovable too, since PickCheapestVertex skips negative
    // costs.
    v.removalCost = t1 + t2 + t3 + t4;
    v.slideDistance = s;
}

int OutlinePath::PickCheapestVertex() const
{
    int best = -1;
    float bestSum = FLT_MAX;
    for (int i = 0; i < int(points.size()); i++)
    {
        const OutlineVertex& v = points[i];
        if (v.removalCost < 0)
            continue;
        // The cost inherited from removed neighbours counts as well, which steers later removals
        // away from places already changed. Ties go to the lowest index.
        const float sum = v.removalCost + v.accumulatedCost;
        if (sum < bestSum)
        {
            bestSum = sum;
            best = i;
        }
    }
    return best;
}

bool OutlinePath::SegmentCrossesOutline(const OutlineVertex& a, const OutlineVertex& b) const
{
    const int n = int(points.size());
    for (int i = 1; i <= n; i++)
    {
        const OutlineVertex& q = points[i - 1];
        const OutlineVertex& r = points[i % n];
        if (SamePosition(q, a) || SamePosition(r, b) || SamePosition(q, b) || SamePosition(r, a))
            continue;
        if (SegmentsCross(a, b, q, r))
            return true;
    }
    return false;
}

bool OutlinePath::RemoveCheapestVertex()
{
    const int n = int(points.size());
    if (n < 5)
        return false;
    // A refused vertex gets cost -1 and is not picked again in this call, so the loop runs out of
    // candidates after at most n refusals.
    for (int attempt = 0; attempt <= n; attempt++)
    {
        const int k = PickCheapestVertex();
        if (k < 0)
            return false;
        OutlineVertex& v = points[k];
        const int ip = Wrap(k - 1), in = Wrap(k + 1);
        if (v.side == -1)
        {
            const float s = v.slideDistance;
            OutlineVertex p2 = points[Wrap(k - 2)], n2 = points[Wrap(k + 2)];
            OutlineVertex pm(points[ip].x + s * points[ip].normalX, points[ip].y + s * points[ip].normalY);
            OutlineVertex nm(points[in].x + s * points[in].normalX, points[in].y + s * points[in].normalY);
            if (SegmentCrossesOutline(p2, pm) || SegmentCrossesOutline(pm, nm) || SegmentCrossesOutline(nm, n2))
            {
                v.removalCost = -1.0f;
                continue;
            }
            points[ip].x = pm.x;
            points[ip].y = pm.y;
            points[in].x = nm.x;
            points[in].y = nm.y;
            points[ip].accumulatedCost += v.removalCost;
            points[in].accumulatedCost += v.removalCost;
            // Both neighbours moved, which also changes the normals two steps away; the direct cut
            // below moves nothing and queues only the two neighbours.
            workList.insert(workList.end(), {Wrap(k - 2), ip, in, Wrap(k + 2)});
        }
        else
        {
            if (SegmentCrossesOutline(points[ip], points[in]))
            {
                v.removalCost = -1.0f;
                continue;
            }
            points[ip].accumulatedCost += v.removalCost;
            points[in].accumulatedCost += v.removalCost;
            workList.insert(workList.end(), {ip, in});
        }
        points.erase(points.begin() + k);
        // The queued indices were taken before the erase. With 6 points and k = 0, the entries 4,
        // 5, 1, 2 become 3, 4, 0, 1.
        for (int32_t& index : workList)
            if (index > k)
                index--;
        return true;
    }
    return false;
}

void OutlinePath::Simplify(float reduction)
{
    points = basePoints;
    const int n = int(points.size());
    if (n >= 5)
    {
        const float kept = 1.0f - std::clamp(reduction, 0.0f, 1.0f);
        const int target = int(float(n) * kept);
        // The loop below tests the size from before the removal, so it ends one under this limit:
        // 20 points at reduction 0.5 go down to 9, and a limit of 5 leaves 4.
        const int limit = std::max(target, 5);
        workList.clear();
        for (int i = 0; i < n; i++)
            workList.push_back(i);
        for (;;)
        {
            const int before = int(points.size());
            for (int index : workList)
            {
                ComputeVertexNormal(points, index);
                ComputeVertexSide(index);
            }
            // Needs its own loop, because the slide cost reads the normals of both neighbours,
            // which may come later in workList.
            for (int index : workList)
            {
                if (points[index].side == -1)
                    SlideRemovalCost(index);
                else
                    DirectRemovalCost(index);
            }
            workList.clear();
            if (!RemoveCheapestVertex())
                break;
            if (before <= limit)
                break;
        }
    }
    if (sign == '+')
        ClipToBounds();
}

void OutlinePath::ClipToBounds()
{
    // Clips against one side at a time, each side working on the result of the one before. An edge
    // coming in adds its crossing and its end, an edge going out only its crossing.
    for (int edge = 0; edge < 4; edge++)
    {
        const float bound = bounds[edge == 0 ? 0 : edge == 1 ? 2 : edge == 2 ? 1 : 3];
        OutlineVertices clipped;
        const size_t n = points.size();
        for (size_t i = 0; i < n; i++)
        {
            const OutlineVertex& cur = points[i];
            const OutlineVertex& next = points[(i + 1) % n];
            const bool curIn = InsideEdge(cur, edge, bounds);
            if (InsideEdge(next, edge, bounds))
            {
                if (!curIn)
                    clipped.push_back(Intersect(next, cur, edge, bound));
                // The new vertex carries only the position; normals and costs start again at zero.
                clipped.push_back(OutlineVertex(next.x, next.y));
            }
            else if (curIn)
            {
                clipped.push_back(Intersect(cur, next, edge, bound));
            }
        }
        points.swap(clipped);
    }
}
