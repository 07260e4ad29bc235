#pragma once

// Baked lighting at points of the level, as spherical-harmonics coefficients,
// connected into a tetrahedral mesh whose hull is closed by outer cells that
// reach to infinity. The lighting at a position is found by walking the mesh
// to the cell that holds it and blending its probes with barycentric weights.

#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Math/Vector4.h"

#include <cstdint>
#include <vector>

class Renderer;

enum
{
    kLightProbeCoefficientCount = 27, // 9 spherical-harmonics coefficients for each of r, g, b
};

struct LightProbeTetrahedron
{
    // Probe indices; the fourth is negative for an outer cell (whose
    // triangle 0, 1, 2 lies on the hull): -1 cubic, any other value quadratic.
    int32_t indices[4] = {0, 0, 0, 0};
    // The cell opposite each vertex.
    int32_t neighbors[4] = {-1, -1, -1, -1};
    // Inner cell: rows of the 3x3 matrix mapping (p - vertex 3) to weights 0..2
    // (floats 0..8). Outer cell: the polynomial's coefficients, each linear
    // in p: a = (m0, m1, m2)·p + m3, b = (m4, m5, m6)·p + m7, c = (m8, m9, m10)·p + m11.
    float matrix[12] = {};
};

struct LightProbeData
{
    std::vector<Vector3f> positions;
    // The direction an outer cell's triangle is pushed out at each probe.
    std::vector<Vector3f> hullRays;
    std::vector<LightProbeTetrahedron> tetrahedra;
    // kLightProbeCoefficientCount per probe.
    std::vector<float> coefficients;

    int GetTetrahedronCount() const { return int(tetrahedra.size()); }
};

namespace LightProbes
{
// The blend at a position into out (zeroed first). An invalid start index
// takes the renderer's remembered cell; the cell found is remembered by the
// renderer and returned in tetIndex (-1 without tetrahedra).
void GetInterpolatedLightProbe(const LightProbeData& data, const Vector3f& position, Renderer* renderer,
                               float out[kLightProbeCoefficientCount], int& tetIndex, Vector4f& weights, float& t);
// Walks from tetIndex (0 when invalid) to the cell holding the position, in at
// most as many steps as there are cells; stops early when it oscillates
// between two cells. steps tells how many moves it made.
void FindTetrahedron(const LightProbeData& data, const Vector3f& position, int& tetIndex, Vector4f& weights, float& t,
                     int& steps);
// Weights of the position in a cell; for an outer cell also t, how far its
// hull triangle is pushed out to reach the position.
void GetBarycentricCoordinates(const LightProbeData& data, const Vector3f& position, int tetIndex, Vector4f& weights,
                               float& t);
// Adds each probe's coefficients times its weight to out.
void InterpolateCoefficients(const LightProbeData& data, int tetIndex, const Vector4f& weights,
                             float out[kLightProbeCoefficientCount]);
// The lighting of a renderer that uses probes, at its light-probe anchor or
// else its bounds centre, stored on the renderer for the lit passes; false
// (and zero lighting) when there are no tetrahedra.
bool UpdateRendererLightProbe(const LightProbeData& data, Renderer& renderer);

// The level's light probes (null for none); the caller keeps them alive while set.
void SetSceneLightProbes(const LightProbeData* data);
const LightProbeData* GetSceneLightProbes();
// True when the level's light probes hold at least one cell.
bool SceneHasLightProbes();
// Once per frame before the cameras render: every renderer of the scene that
// uses light probes gets the lighting at its position.
void UpdateSceneRendererLightProbes();
} // namespace LightProbes
