/*
 * Converts an indexed triangle list into a single strip. Init must succeed first: it sorts the
 * edges to find which faces share one and stores those links in m_Faces. Compute then takes unused
 * faces, least connected first, and has ComputeBestStrip grow a strip from each in both directions
 * through TrackStrip. m_Tags is the shared record of used faces, set briefly while candidates are
 * tried and for good once one is chosen. ConnectAllStrips finally merges the pieces.
 */
#include "Runtime/Graphics/Mesh/Stripifier.h"

#include <algorithm>

namespace
{
// The low 30 bits of a link hold the face, the top two its edge. Edge numbers stop at 2, so no
// packed link has all bits set and none can be mistaken for -1.
constexpr uint32_t kFaceMask = 0x3FFFFFFFu;

// Edge e of a face: 0 {P, Q}, 1 {P, R}, 2 {Q, R}.
inline void EdgeVertices(const uint32_t* v, int e, uint32_t& a, uint32_t& b)
{
    static const int kFirst[3] = {0, 0, 1};
    static const int kSecond[3] = {1, 2, 2};
    a = v[kFirst[e]];
    b = v[kSecond[e]];
}

// Ignores direction, since neighbours usually run along a shared edge in opposite ways. Returns -1
// when the face lacks the edge.
inline int FindEdge(const uint32_t* v, uint32_t a, uint32_t b)
{
    for (int e = 0; e < 3; ++e)
    {
        uint32_t x, y;
        EdgeVertices(v, e, x, y);
        if ((x == a && y == b) || (x == b && y == a))
            return e;
    }
    return -1;
}

// Directed edges P -> Q, R -> P, Q -> R.
inline bool HasDirectedEdge(const uint32_t* v, uint32_t from, uint32_t to)
{
    return (v[0] == from && v[1] == to) || (v[2] == from && v[0] == to) || (v[1] == from && v[2] == to);
}
} // namespace

bool Stripifier::Init(int triangleCount, const uint32_t* indices)
{
    // Larger counts would spill the face index into the edge bits of a link.
    if (triangleCount <= 0 || uint32_t(triangleCount) > kFaceMask)
        return false;
    const uint32_t faceCount = uint32_t(triangleCount);
    m_Faces.resize(faceCount);
    std::vector<uint32_t> smaller(size_t(faceCount) * 3);
    std::vector<uint32_t> larger(size_t(faceCount) * 3);
    std::vector<uint32_t> owner(size_t(faceCount) * 3);
    for (uint32_t f = 0; f < faceCount; ++f)
    {
        Face& face = m_Faces[f];
        for (int k = 0; k < 3; ++k)
        {
            face.v[k] = indices[f * 3 + k];
            face.links[k] = -1;
        }
        for (int e = 0; e < 3; ++e)
        {
            uint32_t a, b;
            EdgeVertices(face.v, e, a, b);
            // Ordering the two ends gives both faces the same key for a shared edge, whichever way
            // each one runs along it.
            smaller[f * 3 + e] = std::min(a, b);
            larger[f * 3 + e] = std::max(a, b);
            owner[f * 3 + e] = f;
        }
    }
    const uint32_t edgeCount = faceCount * 3;
    RadixSorter sorter;
    // The last key sorted is the most significant, so the edges end up ordered by larger vertex,
    // then smaller, then face. Equal edges become adjacent, which the grouping below relies on.
    sorter.Sort(owner.data(), edgeCount, true);
    sorter.Sort(smaller.data(), edgeCount, true);
    const uint32_t* order = sorter.Sort(larger.data(), edgeCount, true).GetRanks();

    uint32_t i = 0;
    while (i < edgeCount)
    {
        const uint32_t first = order[i];
        uint32_t j = i + 1;
        while (j < edgeCount && smaller[order[j]] == smaller[first] && larger[order[j]] == larger[first])
            ++j;
        const uint32_t group = j - i;
        // Failure here leaves m_Faces only partly linked, so Compute must not be run after a false
        // return. A group of one is a border edge and keeps its -1.
        if (group > 2)
            return false;
        if (group == 2)
        {
            const uint32_t fa = owner[first];
            const uint32_t fb = owner[order[i + 1]];
            const int ea = FindEdge(m_Faces[fa].v, smaller[first], larger[first]);
            const int eb = FindEdge(m_Faces[fb].v, smaller[first], larger[first]);
            if (ea < 0 || eb < 0)
                return false;
            // Each side stores the other: a neighbour 5 met at its edge 2 becomes 0x80000005.
            m_Faces[fa].links[ea] = int32_t(fb | (uint32_t(eb) << 30));
            m_Faces[fb].links[eb] = int32_t(fa | (uint32_t(ea) << 30));
        }
        i = j;
    }
    return true;
}

// Listing the face as well lets ComputeBestStrip undo a trial without clearing the tags of earlier
// strips.
void Stripifier::Tag(uint32_t face)
{
    m_Tags[face] = 1;
    m_Tagged.push_back(face);
}

// Walks from face to face across the edge formed by the two latest vertices, until there is no
// link, the neighbour is used, or its winding does not fit. Returns the number of indices written,
// which is the number of faces plus 2.
int Stripifier::TrackStrip(uint32_t face, uint32_t oldest, uint32_t middle, uint32_t* strip, uint32_t* faces,
                           int parity)
{
    strip[0] = oldest;
    strip[1] = middle;
    int length = 2;
    int faceCount = 0;
    for (;;)
    {
        parity ^= 1;
        const Face& f = m_Faces[face];
        // The vertex that is neither oldest nor middle is the new one; v[0] stands in when a
        // degenerate face has no such vertex.
        uint32_t newest = f.v[0];
        for (int k = 0; k < 3; ++k)
            if (f.v[k] != oldest && f.v[k] != middle)
                newest = f.v[k];
        strip[length++] = newest;
        faces[faceCount++] = face;
        Tag(face);
        const int edge = FindEdge(f.v, middle, newest);
        if (edge < 0 || f.links[edge] == -1)
            break;
        const uint32_t neighbour = uint32_t(f.links[edge]) & kFaceMask;
        const Face& n = m_Faces[neighbour];
        // Strips flip winding at every triangle, so the direction required of the shared edge
        // alternates. After a, b, c the next triangle is read as c, b, d, so the neighbour must
        // contain c -> b.
        const bool winds = parity == 1 ? HasDirectedEdge(n.v, newest, middle) : HasDirectedEdge(n.v, middle, newest);
        if (m_Tags[neighbour] != 0 || !winds)
            break;
        oldest = middle;
        middle = newest;
        face = neighbour;
    }
    return length;
}

int Stripifier::ComputeBestStrip(uint32_t face, StripifierResult& result)
{
    const Face& f = m_Faces[face];
    // The three edges follow the face's own winding, so each forward walk starts correctly
    // oriented.
    const uint32_t starts[3][2] = {{f.v[0], f.v[1]}, {f.v[2], f.v[0]}, {f.v[1], f.v[2]}};
    // A strip visits each face once: at most faces + 2 indices each way.
    const size_t room = m_Faces.size() * 2 + 4;
    std::vector<uint32_t> strip(room), faces(room);
    std::vector<uint32_t> bestStrip, bestFaces;
    int bestLength = 0;
    int bestFirstLength = 0;
    for (int c = 0; c < 3; ++c)
    {
        m_Tagged.clear();
        const int first = TrackStrip(face, starts[c][0], starts[c][1], strip.data(), faces.data(), 0);
        // Reversing puts the start face last so that the strip can grow from its other end. With
        // first = 5 its vertices fill slots 2 to 4; the second walk rewrites those three, hence
        // the - 3 in the length.
        std::reverse(strip.begin(), strip.begin() + first);
        std::reverse(faces.begin(), faces.begin() + (first - 2));
        const int back =
            TrackStrip(face, strip[first - 3], strip[first - 2], strip.data() + first - 3, faces.data() + first - 3, 1);
        const int length = first + back - 3;
        for (uint32_t tagged : m_Tagged)
            m_Tags[tagged] = 0;
        if (c == 0 || length > bestLength)
        {
            bestLength = length;
            bestFirstLength = first;
            bestStrip.assign(strip.begin(), strip.begin() + length);
            bestFaces.assign(faces.begin(), faces.begin() + (length - 2));
        }
    }
    m_Tagged.clear();
    for (uint32_t covered : bestFaces)
        m_Tags[covered] = 1;
    const int coveredFaces = bestLength - 2;
    // Reversing an odd forward part turned the winding over. For 3 or 4 indices a swap repairs it.
    // Otherwise the strip is reversed again, which is enough for an odd total such as 5; an even
    // total such as 6 also needs its first index doubled to shift the parity.
    if ((bestFirstLength & 1) != 0)
    {
        if (bestLength == 3 || bestLength == 4)
            std::swap(bestStrip[1], bestStrip[2]);
        else
        {
            std::reverse(bestStrip.begin(), bestStrip.end());
            if (((bestLength - bestFirstLength) & 1) != 0)
                bestStrip.insert(bestStrip.begin(), bestStrip[0]);
        }
    }
    result.indices.insert(result.indices.end(), bestStrip.begin(), bestStrip.end());
    result.lengths.push_back(uint32_t(bestStrip.size()));
    return coveredFaces;
}

bool Stripifier::Compute(StripifierResult& result)
{
    result = StripifierResult();
    const uint32_t faceCount = uint32_t(m_Faces.size());
    if (faceCount == 0)
        return false;
    m_Tags.assign(faceCount, 0);
    std::vector<uint32_t> connectivity(faceCount);
    for (uint32_t f = 0; f < faceCount; ++f)
        for (int32_t link : m_Faces[f].links)
            connectivity[f] += link != -1 ? 1 : 0;
    const uint32_t* order = m_Sorter.Sort(connectivity.data(), faceCount, true).GetRanks();
    std::vector<uint32_t> sortedFaces(order, order + faceCount);
    uint32_t placed = 0;
    uint32_t cursor = 0;
    while (placed < faceCount)
    {
        // The cursor never has to go back, because faces of finished strips stay tagged.
        while (cursor < faceCount && m_Tags[sortedFaces[cursor]] != 0)
            ++cursor;
        if (cursor == faceCount)
            return false;
        placed += uint32_t(ComputeBestStrip(sortedFaces[cursor], result));
        ++result.stripCount;
    }
    ConnectAllStrips(result);
    return true;
}

void Stripifier::ConnectAllStrips(StripifierResult& result)
{
    std::vector<uint32_t> joined;
    size_t read = 0;
    for (int k = 0; k < result.stripCount; ++k)
    {
        const uint32_t* strip = result.indices.data() + read;
        uint32_t length = result.lengths[k];
        read += length;
        if (k > 0)
        {
            const uint32_t f = strip[0];
            joined.push_back(joined.back());
            joined.push_back(f);
            // A strip must begin at an even slot to keep its winding. Joining 0 1 2 and 3 4 5
            // gives 0 1 2 2 3, an odd size, so another 3 is added and the second strip starts at
            // slot 6. If it already opens with a doubled index, dropping one copy has the same
            // effect.
            if ((joined.size() & 1) != 0)
            {
                if (length > 1 && strip[1] == f)
                {
                    ++strip;
                    --length;
                }
                else
                    joined.push_back(f);
            }
        }
        joined.insert(joined.end(), strip, strip + length);
    }
    result.indices.swap(joined);
    result.lengths.assign(1, uint32_t(result.indices.size()));
    result.stripCount = result.stripCount > 0 ? 1 : 0;
}
