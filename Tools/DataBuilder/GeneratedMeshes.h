#pragma once

// Meshes a description asks for by shape instead of spelling out vertex data:
//
//   { "class": "Mesh", "name": "Quad", "generated": "quad" }
//     a 1x1 quad in the z = 0 plane centred on the origin, facing -z, with
//     texture coordinates 0..1 and one triangle list; "quad 96 48" the same
//     quad 96 wide and 48 high.
//
//   "diagonal-quad", "diagonal-quad 12 40": the same quad with its corners
//     in the order top left, bottom right, bottom left, top right (a
//     template a bar reads its size and texture rectangle from).
//
//   "triangle": the unit quad's bottom edge and its top centre, facing -z.
//
//   "grid 4 4 16": a 4x4 quad cut into 16x16 squares (what a cloth bends).
//
//   "cube", "cube 2 1 0.5": a box centred on the origin (a unit cube by
//     default), each face with its own normal and texture coordinates 0..1.
//
//   "sphere", "sphere 2": a sphere centred on the origin (radius 0.5 by
//     default), 24 segments by 16 rings, with normals and texture coordinates.
//
//   "icosahedron", "icosphere", "pyramid": the closed light-volume meshes of
//     the light pre-pass (positions only, one triangle list).
//
//   "cone 0.8 3": an upright cone of radius 0.8 and height 3 standing on the
//     origin, eight sides with their normals (a sample's tree, say).
//
// Other fields of the object still apply on top ("m_Name", ...).

#include <string>

class Object;

namespace DataBuilder
{
// A new mesh object of the named shape, or null (with the reason) for an
// unknown shape. The caller destroys it.
Object* CreateGeneratedMesh(const std::string& shape, std::string& error);
} // namespace DataBuilder
