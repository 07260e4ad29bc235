/*
 * Finds the baked lighting at a position by walking a tetrahedral mesh cell by cell, then blending
 * the probes of the cell it stops in. The walk weighs the position against the current cell and
 * crosses the face opposite the smallest weight until none is negative. Renderers remember their
 * last cell, so the next lookup starts close to its goal. The per-frame update runs this lookup
 * over the scene's renderers, using the one data set held in a file-level pointer.
 */
#include "Runtime/Camera/ProbeInterpolation.h"

#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Filters/SceneCullingState.h"

#include <cmath>
#include <cstring>

namespace LightProbes
{
namespace
{
// Borrowed, not owned: nothing here frees or copies it, and the per-frame update dereferences it.
const LightProbeData* gSceneLightProbes = nullptr;

float Linear(const float* m, const Vector3f& p)
{
    return m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3];
}

// The real root of t^3 + a t^2 + b t + c = 0.
double CubicRoot(double a, double b, double c)
{
    const double F = a / 3.0;
    const double G = b / 3.0 - F * F;
    const double H = G * G * G;
    const double I = F * F * F - F * b / 2.0 + c / 2.0;
    if (H + I * I >= 0.0)
    {
        const double root = std::sqrt(H + I * I);
        double s = std::cbrt(root - I);
        // With G = 0 and I >= 0 that cube root is 0 and s - G/s is 0/0; the
        // conjugate root gives the same real solution.
        if (s == 0.0)
            s = std::cbrt(-root - I);
        return s == 0.0 ? -F : s - G / s - F;
    }
    // Three real roots. H is negative here, so R and r are above zero, and r - G / r equals 2r.
    // Since theta / 3 lies between 0 and pi / 3, the cosine picks the largest root.
    const double R = std::sqrt(-H);
    const double theta = std::acos(-I / R);
    const double r = std::cbrt(R);
    return (r - G / r) * std::cos(theta / 3.0) - F;
}

double QuadraticRoot(double a, double b, double c)
{
    // A nearly zero a would blow up the division by 2a, so the equation is solved as b t + c = 0
    // instead. Otherwise the root with the plus sign is taken: a = 1, b = 1, c = -6 gives (5 - 1)
    // / 2 = 2.
    if (std::fabs(a) < 1e-5)
        return std::fabs(b) > 1e-5 ? -c / b : 0.0;
    const double discriminant = b * b - 4.0 * a * c;
    if (discriminant < 0.0)
        return 0.0;
    return (std::sqrt(discriminant) - b) / (2.0 * a);
}

bool IsValid(const LightProbeData& data, int index)
{
    return index >= 0 && index < data.GetTetrahedronCount();
}

// Index of the weight that decides which face the walk crosses. The comparisons are strict, so a
// tie goes to the later index: (0.5, -0.2, 0.9, -0.2) gives 3.
int SmallestWeight(const Vector4f& w)
{
    if (w[0] < w[1] && w[0] < w[2] && w[0] < w[3])
        return 0;
    if (w[1] < w[2] && w[1] < w[3])
        return 1;
    if (w[2] < w[3])
        return 2;
    return 3;
}
} // namespace

void GetBarycentricCoordinates(const LightProbeData& data, const Vector3f& position, int tetIndex, Vector4f& weights,
                               float& t)
{
    const LightProbeTetrahedron& tet = data.tetrahedra[tetIndex];
    const float* m = tet.matrix;
    // Inner cell: the weights sum to 1 by construction, and t is left as the caller passed it.
    if (tet.indices[3] >= 0)
    {
        const Vector3f v = position - data.positions[tet.indices[3]];
        weights.x = m[0] * v.x + m[1] * v.y + m[2] * v.z;
        weights.y = m[3] * v.x + m[4] * v.y + m[5] * v.z;
        weights.z = m[6] * v.x + m[7] * v.y + m[8] * v.z;
        weights.w = 1.0f - weights.x - weights.y - weights.z;
        return;
    }
    const Vector3f& p0 = data.positions[tet.indices[0]];
    const Vector3f& p1 = data.positions[tet.indices[1]];
    const Vector3f& p2 = data.positions[tet.indices[2]];
    // Only the sign matters: the normal is not unit length, so d is not a distance. The -1 set
    // below for the negative side makes the fourth weight the smallest, which sends the walk to
    // neighbors[3].
    const float d = Dot(position - p0, Cross(p1 - p0, p2 - p0));
    t = d;
    if (d < 0.0f)
    {
        // Inside the hull: step across into the inner cell.
        weights = Vector4f(0.0f, 0.0f, 0.0f, -1.0f);
        return;
    }
    // Solves for the t at which the triangle, with its corners moved along their hull rays,
    // contains the position in its plane.
    const double a = Linear(m, position);
    const double b = Linear(m + 4, position);
    const double c = Linear(m + 8, position);
    t = float(tet.indices[3] == -1 ? CubicRoot(a, b, c) : QuadraticRoot(a, b, c));

    const Vector3f q0 = p0 + data.hullRays[tet.indices[0]] * t;
    const Vector3f q1 = p1 + data.hullRays[tet.indices[1]] * t;
    const Vector3f q2 = p2 + data.hullRays[tet.indices[2]] * t;
    // Barycentric coordinates in the plane that drops the normal's largest axis.
    const Vector3f normal = Cross(q1 - q0, q2 - q0);
    const float nx = std::fabs(normal.x), ny = std::fabs(normal.y), nz = std::fabs(normal.z);
    int u = 1, v = 2; // drop x
    if (!(nx >= ny && nx >= nz))
    {
        if (ny >= nx && ny >= nz)
            u = 0, v = 2;
        else
            u = 0, v = 1;
    }
    const Vector3f e1 = q1 - q0, e2 = q2 - q0, r = position - q0;
    // This equals the dropped component of the normal, up to sign, so dropping the largest axis
    // keeps the divisor as far from zero as possible. The sign cancels in w1 and w2.
    const float denominator = e1[u] * e2[v] - e1[v] * e2[u];
    const float w1 = (r[u] * e2[v] - r[v] * e2[u]) / denominator;
    const float w2 = (e1[u] * r[v] - e1[v] * r[u]) / denominator;
    weights = Vector4f(1.0f - w1 - w2, w1, w2, 0.0f);
}

void FindTetrahedron(const LightProbeData& data, const Vector3f& position, int& tetIndex, Vector4f& weights, float& t,
                     int& steps)
{
    const int count = data.GetTetrahedronCount();
    if (!IsValid(data, tetIndex))
        tetIndex = 0;
    // The last two cells visited. Going A, B, A, the third pass finds beforePrevious equal to A
    // and stops, with weights just computed for A.
    int previous = -1, beforePrevious = -1;
    for (steps = 0; steps < count; ++steps)
    {
        GetBarycentricCoordinates(data, position, tetIndex, weights, t);
        if (weights.x >= 0.0f && weights.y >= 0.0f && weights.z >= 0.0f && weights.w >= 0.0f)
            return;
        // Back where it was two steps ago: it swings between two cells.
        if (tetIndex == beforePrevious)
            return;
        beforePrevious = previous;
        previous = tetIndex;
        const int next = data.tetrahedra[tetIndex].neighbors[SmallestWeight(weights)];
        // No cell lies across that face, so the walk stays here and keeps the negative weight,
        // which extrapolates from this cell's probes.
        if (!IsValid(data, next))
            return;
        tetIndex = next;
    }
}

void InterpolateCoefficients(const LightProbeData& data, int tetIndex, const Vector4f& weights,
                             float out[kLightProbeCoefficientCount])
{
    const LightProbeTetrahedron& tet = data.tetrahedra[tetIndex];
    // An outer cell has three probes; its negative fourth index must never reach the coefficient
    // array. Probe 2, for example, starts at float 54.
    const int vertices = tet.indices[3] >= 0 ? 4 : 3;
    for (int i = 0; i < vertices; ++i)
    {
        const float* probe = &data.coefficients[size_t(tet.indices[i]) * kLightProbeCoefficientCount];
        for (int k = 0; k < kLightProbeCoefficientCount; ++k)
            out[k] += probe[k] * weights[i];
    }
}

void GetInterpolatedLightProbe(const LightProbeData& data, const Vector3f& position, Renderer* renderer,
                               float out[kLightProbeCoefficientCount], int& tetIndex, Vector4f& weights, float& t)
{
    std::memset(out, 0, sizeof(float) * kLightProbeCoefficientCount);
    if (data.tetrahedra.empty())
    {
        tetIndex = -1;
        weights = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
        return;
    }
    // The remembered cell may be -1 or out of range for this data; FindTetrahedron then starts at
    // cell 0.
    if (!IsValid(data, tetIndex) && renderer != nullptr)
        tetIndex = renderer->GetLastLightProbeTetIndex();
    int steps = 0;
    FindTetrahedron(data, position, tetIndex, weights, t, steps);
    if (!IsValid(data, tetIndex))
        return;
    if (renderer != nullptr)
        renderer->SetLastLightProbeTetIndex(tetIndex);
    InterpolateCoefficients(data, tetIndex, weights, out);
}

bool UpdateRendererLightProbe(const LightProbeData& data, Renderer& renderer)
{
    float coefficients[kLightProbeCoefficientCount];
    Transform* anchor = renderer.GetLightProbeAnchor().Resolve();
    const Vector3f position = anchor != nullptr ? anchor->GetPosition() : renderer.GetWorldAABB().m_Center;
    // An invalid start makes the lookup use the renderer's remembered cell.
    int tetIndex = -1;
    Vector4f weights;
    float t = 0.0f;
    GetInterpolatedLightProbe(data, position, &renderer, coefficients, tetIndex, weights, t);
    renderer.SetLightProbeCoefficients(coefficients);
    return tetIndex >= 0;
}

void SetSceneLightProbes(const LightProbeData* data)
{
    gSceneLightProbes = data;
}

const LightProbeData* GetSceneLightProbes()
{
    return gSceneLightProbes;
}

bool SceneHasLightProbes()
{
    return gSceneLightProbes != nullptr && !gSceneLightProbes->tetrahedra.empty();
}

void UpdateSceneRendererLightProbes()
{
    // With no scene or no cells, renderers keep whatever coefficients they last stored.
    SceneCullingState* scene = GetSceneCullingStatePtr();
    if (scene == nullptr || !SceneHasLightProbes())
        return;
    for (int handle = 0; handle < scene->GetNodeCount(); ++handle)
    {
        const SceneNode& node = scene->GetNode(handle);
        Renderer* renderer = node.renderer != nullptr ? node.renderer->GetRendererComponent() : nullptr;
        if (renderer != nullptr && !node.pendingRemoval && renderer->GetUseLightProbes())
            UpdateRendererLightProbe(*gSceneLightProbes, *renderer);
    }
}
} // namespace LightProbes
