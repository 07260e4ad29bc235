#pragma once

// Triangle strips and lists. Triangle t of a strip uses s[t], s[t+1], s[t+2]
// with the first two swapped when t is odd, so every triangle keeps the
// winding; a triangle with two equal indices (a strip join) is dropped.

#include <cstdint>
#include <vector>

int CountStripTriangles(const uint16_t* strip, int indexCount);
// Writes 3 indices per non-degenerate triangle; returns the indices written.
int StripToTriangles16(const uint16_t* strip, int indexCount, uint16_t* triangles);
// At most capacity indices are written; returns the indices written.
int StripToTriangles32(const uint16_t* strip, int indexCount, int32_t* triangles, int capacity);
void AppendStripAsTriangles(const uint16_t* strip, int indexCount, std::vector<int32_t>& triangles);

// One strip covering all triangles of the list, winding kept, strips joined by
// degenerate triangles. False (and out empty) for an empty list or a mesh
// that is not a 2-manifold (an edge shared by three or more triangles).
bool Stripify(const uint32_t* triangles, int indexCount, std::vector<uint32_t>& out);
