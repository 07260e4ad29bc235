#include <gtest/gtest.h>

#include "Runtime/Graphics/Mesh/BlendShapes.h"
#include "Runtime/Graphics/Mesh/CPUSkinning.h"
#include "Runtime/Graphics/Mesh/Mesh.h"

#include <cstring>
#include <vector>

namespace
{
// A strip of four vertices up the y axis, driven by bone 0 (identity) and
// bone 1 (a quarter turn about z), with weights sliding from bone 0 to 1.
struct TwoBoneStrip
{
    std::vector<Matrix4x4f> bones;
    std::vector<BoneInfluence2> influences;
    std::vector<float> vertices; // position, normal per vertex

    TwoBoneStrip()
    {
        Matrix4x4f quarter;
        quarter.SetIdentity();
        quarter.Get(0, 0) = 0;
        quarter.Get(0, 1) = -1;
        quarter.Get(1, 0) = 1;
        quarter.Get(1, 1) = 0;
        bones = {Matrix4x4f(), quarter};
        const float w1[4] = {0.0f, 0.25f, 0.75f, 1.0f};
        for (int i = 0; i < 4; ++i)
        {
            influences.push_back(BoneInfluence2{{1.0f - w1[i], w1[i]}, {0, 1}});
            vertices.insert(vertices.end(), {0.0f, float(i), 0.0f, 1.0f, 0.0f, 0.0f});
        }
    }

    SkinMeshInfo Info(const void* in, void* out, int stride) const
    {
        SkinMeshInfo info;
        info.Clear();
        info.bonesPerVertex = 2;
        info.compactSkin = influences.data();
        info.boneCount = 2;
        info.inVertices = in;
        info.outVertices = out;
        info.inStride = stride;
        info.outStride = stride;
        info.normalOffset = 12;
        info.skinNormals = true;
        info.vertexCount = 4;
        info.cachedPose = const_cast<Matrix4x4f*>(bones.data());
        return info;
    }
};

// Position and normal of each vertex, worked out by hand: p' = w0 p + w1 R p,
// n' = w0 n + w1 R n with R (x, y) -> (-y, x).
const float kExpected[4][6] = {
    {0.0f, 0.0f, 0, 1.0f, 0.0f, 0},
    {-0.25f, 0.75f, 0, 0.75f, 0.25f, 0},
    {-1.5f, 0.5f, 0, 0.25f, 0.75f, 0},
    {-3.0f, 0.0f, 0, 0.0f, 1.0f, 0},
};

void ExpectStrip(const uint8_t* out, int stride, const char* path)
{
    for (int v = 0; v < 4; ++v)
    {
        float got[6];
        std::memcpy(got, out + size_t(v) * stride, sizeof(got));
        for (int k = 0; k < 6; ++k)
            EXPECT_NEAR(got[k], kExpected[v][k], 1e-6f) << path << ": vertex " << v << " component " << k;
    }
}
} // namespace

TEST(CPUSkinning, TwoBoneStripMatchesHandValuesOnBothPaths)
{
    TwoBoneStrip strip;
    // Packed stream: position and normal back to back.
    std::vector<uint8_t> out(24 * 4);
    SkinMeshInfo packed = strip.Info(strip.vertices.data(), out.data(), 24);
    DeformSkinnedMesh(packed);
    ExpectStrip(out.data(), 24, "packed kernels");

    // A wider stride (padding after the normal) takes the strided kernels.
    std::vector<uint8_t> wide(32 * 4, 0);
    for (int v = 0; v < 4; ++v)
        std::memcpy(&wide[size_t(v) * 32], &strip.vertices[size_t(v) * 6], 24);
    std::vector<uint8_t> wideOut(32 * 4);
    SkinMeshInfo strided = strip.Info(wide.data(), wideOut.data(), 32);
    DeformSkinnedMesh(strided);
    ExpectStrip(wideOut.data(), 32, "strided kernels");
}

TEST(CPUSkinning, WeightsAreUsedAsStored)
{
    // Four influences naming one bone with weights summing to 0.5 give half
    // the one-bone result: nothing renormalises.
    Matrix4x4f bone;
    bone.SetTranslate(Vector3f(4, 0, 0));
    BoneInfluence influence;
    for (int k = 0; k < 4; ++k)
    {
        influence.weight[k] = 0.125f;
        influence.boneIndex[k] = 0;
    }
    const float in[3] = {2, 2, 2};
    float out[3];
    SkinMeshInfo info;
    info.Clear();
    info.bonesPerVertex = 4;
    info.compactSkin = &influence;
    info.boneCount = 1;
    info.inVertices = in;
    info.outVertices = out;
    info.inStride = info.outStride = 12;
    info.vertexCount = 1;
    info.cachedPose = &bone;
    DeformSkinnedMesh(info);
    EXPECT_FLOAT_EQ(out[0], 3.0f);
    EXPECT_FLOAT_EQ(out[1], 1.0f);
    EXPECT_FLOAT_EQ(out[2], 1.0f);
}

TEST(CPUSkinning, JobsWithoutBonesCopyOrBlendOnly)
{
    const float source[2][3] = {{1, 2, 3}, {4, 5, 6}};
    float out[2][3] = {};
    SkinMeshInfo info;
    info.Clear();
    info.inVertices = source;
    info.outVertices = out;
    info.inStride = info.outStride = 12;
    info.vertexCount = 2;
    DeformSkinnedMesh(info);
    EXPECT_EQ(std::memcmp(out, source, sizeof(out)), 0) << "no bones and no blend shapes must copy the stream";

    BlendShapeData shapes;
    BlendShapeVertex delta;
    delta.vertex = Vector3f(10, 0, 0);
    delta.index = 1;
    shapes.vertices.push_back(delta);
    shapes.shapes.push_back(MeshBlendShape{0, 1, false, false});
    MeshBlendShapeChannel channel;
    channel.frameIndex = 0;
    channel.frameCount = 1;
    shapes.channels.push_back(channel);
    shapes.fullWeights.push_back(100.0f);
    float weight = 50.0f;
    info.blendshapes = &shapes;
    info.blendshapeWeights = &weight;
    info.blendshapeCount = 1;
    DeformSkinnedMesh(info);
    EXPECT_EQ(out[0][0], 1.0f);
    EXPECT_FLOAT_EQ(out[1][0], 9.0f) << "half the delta at half the full weight";
}

TEST(CPUSkinning, TangentsWithoutNormalsSkinPositionsOnly)
{
    // position then tangent; the packed kernels decline and the strided
    // position-only member runs: the tangent bytes stay as they were.
    const float in[7] = {1, 0, 0, 0.5f, 0.5f, 0.5f, 1};
    float out[7] = {9, 9, 9, 9, 9, 9, 9};
    Matrix4x4f bone;
    bone.SetTranslate(Vector3f(0, 1, 0));
    const int32_t index = 0;
    SkinMeshInfo info;
    info.Clear();
    info.bonesPerVertex = 1;
    info.compactSkin = &index;
    info.boneCount = 1;
    info.inVertices = in;
    info.outVertices = out;
    info.inStride = info.outStride = 28;
    info.tangentOffset = 12;
    info.skinTangents = true;
    info.vertexCount = 1;
    info.cachedPose = &bone;
    DeformSkinnedMesh(info);
    EXPECT_EQ(out[1], 1.0f);
    for (int k = 3; k < 7; ++k)
        EXPECT_EQ(out[k], 9.0f) << "tangent written without normals";
}

TEST(CPUSkinning, NormalsFromTrianglesWeighByAreaAndIgnoreDegenerates)
{
    const float positions[5][3] = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {5, 5, 5}, {6, 6, 6}};
    // One real triangle and one degenerate one (vertices 3 and 4 twice).
    const int32_t triangles[6] = {0, 1, 2, 3, 4, 3};
    float normals[5][3];
    std::memset(normals, 0x7F, sizeof(normals));
    RecalculateNormalsFromTriangles(positions, 12, triangles, 5, 2, normals, 12);
    for (int v = 0; v < 3; ++v)
    {
        EXPECT_FLOAT_EQ(normals[v][2], 1.0f);
        EXPECT_FLOAT_EQ(normals[v][0], 0.0f);
    }
    for (int v = 3; v < 5; ++v)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(normals[v][k], 0.0f) << "a vertex of degenerate triangles only keeps a zero normal";
}
