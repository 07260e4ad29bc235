#include "Runtime/Camera/ProbeInterpolation.h"
#include "Runtime/Camera/Tests/CameraTestSupport.h"
#include "Runtime/Core/Transform/Transform.h"

#include <cmath>

namespace
{
using namespace CameraTests;

// Probe i's coefficient k is 100 i + k: every blend is told apart.
float Coefficient(int probe, int k)
{
    return float(100 * probe + k);
}

// Coefficients c0..c3 of a cubic from its values at t = 0, 1, -1, 2.
void FitCubic(double f0, double f1, double fm1, double f2, double c[4])
{
    c[0] = f0;
    c[2] = (f1 + fm1) / 2.0 - f0;
    const double odd = (f1 - fm1) / 2.0; // c1 + c3
    const double c1Plus4c3 = (f2 - f0 - 4.0 * c[2]) / 2.0;
    c[3] = (c1Plus4c3 - odd) / 3.0;
    c[1] = odd - c[3];
}

// The outer cell of the hull triangle (i0, i1, i2) as a baking tool makes it:
// the condition that p lies on the pushed triangle, (p - Q0(t)) . N(t) = 0,
// is a cubic in t whose coefficients are linear in p; made monic.
LightProbeTetrahedron OuterCell(const LightProbeData& data, int i0, int i1, int i2)
{
    LightProbeTetrahedron cell;
    cell.indices[0] = i0;
    cell.indices[1] = i1;
    cell.indices[2] = i2;
    cell.indices[3] = -1;
    // Per power of t: the p.x, p.y, p.z factors and the constant.
    double terms[4][4];
    double samples[4][4];
    const double ts[4] = {0, 1, -1, 2};
    for (int s = 0; s < 4; ++s)
    {
        const float t = float(ts[s]);
        const Vector3f q0 = data.positions[i0] + data.hullRays[i0] * t;
        const Vector3f q1 = data.positions[i1] + data.hullRays[i1] * t;
        const Vector3f q2 = data.positions[i2] + data.hullRays[i2] * t;
        const Vector3f n = Cross(q1 - q0, q2 - q0);
        samples[0][s] = n.x;
        samples[1][s] = n.y;
        samples[2][s] = n.z;
        samples[3][s] = -Dot(q0, n);
    }
    for (int component = 0; component < 4; ++component)
    {
        double c[4];
        FitCubic(samples[component][0], samples[component][1], samples[component][2], samples[component][3], c);
        for (int power = 0; power < 4; ++power)
            terms[power][component] = c[power];
    }
    const double lead = terms[3][3];
    for (int component = 0; component < 4; ++component)
    {
        cell.matrix[0 + component] = float(terms[2][component] / lead); // a
        cell.matrix[4 + component] = float(terms[1][component] / lead); // b
        cell.matrix[8 + component] = float(terms[0][component] / lead); // c
    }
    return cell;
}

// One tetrahedron (probes at the origin and the three unit axes) closed by
// four outer cells; cell 1 + k is the hull face opposite probe k.
LightProbeData SingleTetrahedron()
{
    LightProbeData data;
    data.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const Vector3f centre(0.25f, 0.25f, 0.25f);
    for (const Vector3f& p : data.positions)
        data.hullRays.push_back(Normalize(p - centre));
    for (int probe = 0; probe < 4; ++probe)
        for (int k = 0; k < kLightProbeCoefficientCount; ++k)
            data.coefficients.push_back(Coefficient(probe, k));

    // (p - P3) = w0 (P0 - P3) + w1 (P1 - P3) + w2 (P2 - P3); its inverse, by hand:
    // with P3 = (0,0,1) the columns are (0,0,-1), (1,0,-1), (0,1,-1).
    LightProbeTetrahedron inner;
    const int indices[4] = {0, 1, 2, 3};
    const float matrix[9] = {-1, -1, -1, 1, 0, 0, 0, 1, 0};
    for (int i = 0; i < 4; ++i)
    {
        inner.indices[i] = indices[i];
        inner.neighbors[i] = 1 + i;
    }
    std::copy(matrix, matrix + 9, inner.matrix);
    data.tetrahedra.push_back(inner);

    // The faces opposite each probe, wound so their normals point out.
    const int faces[4][3] = {{1, 2, 3}, {0, 3, 2}, {0, 1, 3}, {0, 2, 1}};
    for (const auto& face : faces)
    {
        LightProbeTetrahedron cell = OuterCell(data, face[0], face[1], face[2]);
        for (int i = 0; i < 3; ++i)
            cell.neighbors[i] = 1 + face[i]; // the face opposite that vertex shares the other two
        cell.neighbors[3] = 0;
        data.tetrahedra.push_back(cell);
    }
    return data;
}

void ExpectBlend(const float* out, const int probes[], const float weights[], int count, const std::string& what)
{
    for (int k = 0; k < kLightProbeCoefficientCount; ++k)
    {
        float expected = 0.0f;
        for (int i = 0; i < count; ++i)
            expected += Coefficient(probes[i], k) * weights[i];
        EXPECT_NEAR(out[k], expected, 1e-3f * (1.0f + std::fabs(expected))) << what << " coefficient " << k;
    }
}

TEST(ProbeInterpolation, InsideTheHullBlendsTheFourProbesOfTheTetrahedron)
{
    const LightProbeData data = SingleTetrahedron();
    struct Case
    {
        const char* what;
        Vector4f weights;
        // On the hull the walk may also end in the outer cell there; the blend is the same.
        bool onHull;
    };
    const Case cases[] = {
        {"at probe 0", {1, 0, 0, 0}, true},
        {"at probe 1", {0, 1, 0, 0}, true},
        {"at probe 2", {0, 0, 1, 0}, true},
        {"at probe 3", {0, 0, 0, 1}, true},
        {"on a face", {0, 0.5f, 0.25f, 0.25f}, true},
        {"inside", {0.1f, 0.2f, 0.3f, 0.4f}, false},
        {"inside near probe 3", {0.01f, 0.02f, 0.03f, 0.94f}, false},
    };
    for (const Case& c : cases)
    {
        Vector3f position(0, 0, 0);
        for (int i = 0; i < 4; ++i)
            position += data.positions[i] * c.weights[i];
        for (int start : {0, 1, 3, -1, 99})
        {
            const std::string what = std::string(c.what) + " from " + std::to_string(start);
            float out[kLightProbeCoefficientCount];
            int tetIndex = start;
            Vector4f weights;
            float t = -1.0f;
            LightProbes::GetInterpolatedLightProbe(data, position, nullptr, out, tetIndex, weights, t);
            if (!c.onHull)
            {
                EXPECT_EQ(tetIndex, 0) << what;
                for (int i = 0; i < 4; ++i)
                    EXPECT_NEAR(weights[i], c.weights[i], 1e-5f) << what << " weight " << i;
            }
            const int probes[4] = {0, 1, 2, 3};
            const float expected[4] = {c.weights.x, c.weights.y, c.weights.z, c.weights.w};
            ExpectBlend(out, probes, expected, 4, what);
        }
    }
}

TEST(ProbeInterpolation, OutsideTheHullBlendsTheThreeProbesOfThePushedFace)
{
    const LightProbeData data = SingleTetrahedron();
    const int faces[4][3] = {{1, 2, 3}, {0, 3, 2}, {0, 1, 3}, {0, 2, 1}};
    const float faceWeights[3] = {0.2f, 0.3f, 0.5f};
    for (int k = 0; k < 4; ++k)
        for (float pushed : {0.25f, 1.0f, 4.0f})
        {
            // A point of the face pushed out by `pushed` along the hull rays.
            Vector3f position(0, 0, 0);
            for (int i = 0; i < 3; ++i)
                position += (data.positions[faces[k][i]] + data.hullRays[faces[k][i]] * pushed) * faceWeights[i];
            const std::string what = "face " + std::to_string(k) + " pushed " + std::to_string(pushed);
            for (int start : {0, 1, 2, 3, 4})
            {
                float out[kLightProbeCoefficientCount];
                int tetIndex = start;
                Vector4f weights;
                float t = 0.0f;
                LightProbes::GetInterpolatedLightProbe(data, position, nullptr, out, tetIndex, weights, t);
                ASSERT_EQ(tetIndex, 1 + k) << what << " from " << start;
                EXPECT_NEAR(t, pushed, 1e-3f) << what;
                EXPECT_NEAR(weights.x, faceWeights[0], 1e-4f) << what;
                EXPECT_NEAR(weights.y, faceWeights[1], 1e-4f) << what;
                EXPECT_NEAR(weights.z, faceWeights[2], 1e-4f) << what;
                EXPECT_EQ(weights.w, 0.0f) << what;
                ExpectBlend(out, faces[k], faceWeights, 3, what);
            }
        }
}

TEST(ProbeInterpolation, OuterCellRootsIncludingTheDegenerateCubic)
{
    // One hull triangle in z = 0 facing +z.
    LightProbeData data;
    data.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    data.hullRays = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    struct Case
    {
        const char* what;
        int kind;
        float matrix[12];
        Vector3f position;
        float t;
        Vector4f weights;
    };
    const Case cases[] = {
        // Parallel rays: the plane moves without turning, 0 t^2 - t + p.z = 0.
        {"quadratic with no t^2 term",
         -2,
         {0, 0, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0},
         {0.2f, 0.3f, 2},
         2,
         {0.5f, 0.2f, 0.3f, 0}},
        {"quadratic", -2, {0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, -4}, {0.2f, 0.3f, 2}, 2, {0.5f, 0.2f, 0.3f, 0}},
        // t^3 + 8 = 0: the textbook cube root is 0 here, then divided by.
        {"cubic t^3 + 8", -1, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8}, {0.2f, 0.3f, 2}, -2, {0.5f, 0.2f, 0.3f, 0}},
        {"cubic t^3 - 27", -1, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -27}, {0.2f, 0.3f, 2}, 3, {0.5f, 0.2f, 0.3f, 0}},
        // Three real roots (t - 1)(t - 2)(t - 3): the trigonometric branch.
        {"cubic with three roots",
         -1,
         {0, 0, 0, -6, 0, 0, 0, 11, 0, 0, 0, -6},
         {0.2f, 0.3f, 2},
         3,
         {0.5f, 0.2f, 0.3f, 0}},
        {"inside the hull", -1, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -27}, {0.2f, 0.3f, -1}, -1, {0, 0, 0, -1}},
    };
    for (const Case& c : cases)
    {
        LightProbeTetrahedron cell;
        cell.indices[0] = 0;
        cell.indices[1] = 1;
        cell.indices[2] = 2;
        cell.indices[3] = c.kind;
        std::copy(c.matrix, c.matrix + 12, cell.matrix);
        data.tetrahedra = {cell};
        Vector4f weights;
        float t = 0.0f;
        LightProbes::GetBarycentricCoordinates(data, c.position, 0, weights, t);
        EXPECT_NEAR(t, c.t, 1e-4f) << c.what;
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(weights[i], c.weights[i], 1e-5f) << c.what << " weight " << i;
    }
}

TEST(ProbeInterpolation, WithoutTetrahedraTheLightingIsZero)
{
    LightProbeData data;
    float out[kLightProbeCoefficientCount];
    std::fill(out, out + kLightProbeCoefficientCount, 7.0f);
    int tetIndex = 3;
    Vector4f weights(1, 1, 1, 1);
    float t = 0.0f;
    LightProbes::GetInterpolatedLightProbe(data, Vector3f(1, 2, 3), nullptr, out, tetIndex, weights, t);
    EXPECT_EQ(tetIndex, -1);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(weights[i], 0.0f);
    for (float value : out)
        EXPECT_EQ(value, 0.0f);
}

class ProbeRenderers : public CameraTest
{
protected:
    // The scene never keeps probes past the test that set them.
    void TearDown() override
    {
        LightProbes::SetSceneLightProbes(nullptr);
        CameraTest::TearDown();
    }
};

TEST_F(ProbeRenderers, ARendererRemembersItsCellAndIsLitAtItsAnchor)
{
    const LightProbeData data = SingleTetrahedron();
    // Outside, beyond the face opposite probe 0.
    MeshRenderer& quad = NewQuad(Vector3f(1, 1, 1), 0.1f, "quad");
    ASSERT_TRUE(LightProbes::UpdateRendererLightProbe(data, quad));
    EXPECT_EQ(quad.GetLastLightProbeTetIndex(), 1);

    // Moving a little: the walk from the remembered cell ends at once.
    int tetIndex = quad.GetLastLightProbeTetIndex();
    Vector4f weights;
    float t = 0.0f;
    int steps = -1;
    LightProbes::FindTetrahedron(data, Vector3f(1.01f, 1, 1), tetIndex, weights, t, steps);
    EXPECT_EQ(tetIndex, 1);
    EXPECT_EQ(steps, 0);

    // An anchor inside the tetrahedron replaces the bounds centre.
    GameObject& anchor = NewGameObject("anchor");
    anchor.GetTransform().SetPosition(Vector3f(0.1f, 0.2f, 0.3f));
    quad.SetLightProbeAnchorInstanceID(anchor.GetTransform().GetInstanceID());
    ASSERT_TRUE(LightProbes::UpdateRendererLightProbe(data, quad));
    EXPECT_EQ(quad.GetLastLightProbeTetIndex(), 0);
    const int probes[4] = {0, 1, 2, 3};
    const float weight[4] = {0.4f, 0.1f, 0.2f, 0.3f};
    ExpectBlend(quad.GetLightProbeCoefficients(), probes, weight, 4, "at the anchor");

    EXPECT_FALSE(LightProbes::UpdateRendererLightProbe(LightProbeData(), quad));
    for (int k = 0; k < kLightProbeCoefficientCount; ++k)
        EXPECT_EQ(quad.GetLightProbeCoefficients()[k], 0.0f);
}

// The once-per-frame pass: renderers that use probes follow their position
// from frame to frame; the others and the probe-less scene get nothing.
TEST_F(ProbeRenderers, TheFrameUpdateLightsEveryProbeRendererAtItsCurrentPosition)
{
    const LightProbeData data = SingleTetrahedron();
    MeshRenderer& moving = NewQuad(Vector3f(0, 0, 0), 0.1f, "moving");
    moving.SetUseLightProbes(true);
    MeshRenderer& unlit = NewQuad(Vector3f(0, 0, 0), 0.1f, "unlit");
    Renderer::UpdateQueuedRenderers();

    LightProbes::SetSceneLightProbes(&data);
    struct
    {
        Vector3f position;
        int probes[4];
        float weights[4];
        const char* what;
    } const frames[] = {
        {{0, 0, 0}, {0, 1, 2, 3}, {1, 0, 0, 0}, "at probe 0"},
        {{0.5f, 0, 0}, {0, 1, 2, 3}, {0.5f, 0.5f, 0, 0}, "half way to probe 1"},
        {{0, 0.25f, 0.25f}, {0, 1, 2, 3}, {0.5f, 0, 0.25f, 0.25f}, "between probes 0, 2 and 3"},
    };
    for (const auto& frame : frames)
    {
        moving.GetGameObject().GetTransform().SetPosition(frame.position);
        Renderer::UpdateQueuedRenderers();
        LightProbes::UpdateSceneRendererLightProbes();
        ExpectBlend(moving.GetLightProbeCoefficients(), frame.probes, frame.weights, 4, frame.what);
        EXPECT_EQ(moving.GetLightProbeCoefficients(), moving.GetLightProbeLighting());
    }
    EXPECT_EQ(nullptr, unlit.GetLightProbeLighting());
    for (int k = 0; k < kLightProbeCoefficientCount; ++k)
        EXPECT_EQ(0.0f, unlit.GetLightProbeCoefficients()[k]);

    // A probe set without cells lights nothing (the lit passes skip it).
    const LightProbeData none;
    LightProbes::SetSceneLightProbes(&none);
    EXPECT_FALSE(LightProbes::SceneHasLightProbes());
}
} // namespace
