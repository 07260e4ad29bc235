/*
 * Checks three parts of the GPU skinning that need no drawing: how bone counts are rounded, which
 * way of passing matrices is chosen for given limits, and what the generated vertex shader text
 * holds. The method test writes made-up limits into the global caps; the shader test compares text
 * and compiles nothing.
 */
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/GLES3/TransformFeedbackSkinningGLES30.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

#include <string>

// Bone rounding, the choice of how bone matrices reach the shader, and the
// generated shader's declarations; the pixels-free side of the GPU skinning.
namespace
{
TEST(TransformFeedbackSkinning, BoneCountsRoundUpToEights)
{
    // Each pair is a count and its rounded result: 20 gives (20 + 7) / 8 = 3 groups, so 24, while
    // a full group such as 24 stays. Zero is raised to one group of 8.
    const std::pair<int, int> cases[] = {{20, 24}, {24, 24}, {25, 32}, {1, 8}, {0, 8}, {80, 80}};
    for (const auto& c : cases)
        EXPECT_EQ(c.second, RoundTFBoneCount(c.first)) << c.first << " bones";
}

TEST(TransformFeedbackSkinning, MethodFollowsTheContextsLimits)
{
    struct Case
    {
        int vertexUniformComponents;
        int uniformBlockSize;
        bool blocksAllowed; // off on Adreno renderers
        int bones;
        int method;
    };
    // 80 bones stay below the limit of 82 and 88 do not, so 88 goes on to the block, or to the
    // texture where blocks are refused.
    const Case cases[] = {
        {1024, 65536, true, 80, TFMethod::kUniformArray}, // (1024 / 4 - 10) / 3 = 82
        {1024, 65536, true, 88, TFMethod::kUniformBlock},   {1024, 65536, false, 88, TFMethod::kTexture},
        {1024, 65536, true, 1360, TFMethod::kUniformBlock}, // 65536 / 48 = 1365
        {1024, 65536, true, 2048, TFMethod::kTexture},
    };
    // The caps are changed in place through a reference, so a reset stands on both sides of the
    // loop.
    ResetGraphicsProcessState();
    GraphicsCaps& caps = GetGraphicsCaps();
    for (const Case& c : cases)
    {
        caps.gles.maxVertexUniformComponents = c.vertexUniformComponents;
        caps.gles.maxUniformBlockSize = c.uniformBlockSize;
        caps.gles.uniformBufferSkinningAllowed = c.blocksAllowed;
        EXPECT_EQ(c.method, TransformFeedbackSkinningInfo::ChooseMethodKind(c.bones))
            << c.bones << " bones, blocks " << (c.blocksAllowed ? "allowed" : "refused");
    }
    ResetGraphicsProcessState();
}

TEST(TransformFeedbackSkinning, ShaderDeclaresOnlyTheChannelsAndInfluencesItSkins)
{
    struct Case
    {
        uint32_t channels;
        int bones;
        int method;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    // Channel bits are 1 for position, 2 for normal and 32 for tangent. The absent text matters as
    // much as the present: one bone has no weights, two bones no third weight.
    const Case cases[] = {
        {1u,
         4,
         TFMethod::kUniformArray,
         {"in vec3 in_vertex;\n", "out vec3 out_pos;\n", "in ivec4 in_boneIndices;\n", "in vec4  in_boneWeights;\n",
          "uniform vec4 bones[max_bone_count*3];\n", "const int max_bone_count = 16;\n"},
         {"in_normal", "in_tangent", "out_normal", "out_tangent"}},
        {1u | 2u | 32u,
         1,
         TFMethod::kUniformBlock,
         {"in vec3 in_normal;\n", "in vec4 in_tangent;\n", "in int in_boneIndices;\n", "out vec4 out_tangent;\n",
          "uniform MtxBlock { vec4 bones[max_bone_count*3]; } Matrices;\n",
          " mat4 localToWorldMatrix = GET_MATRIX(in_boneIndices);\n"},
         {"in_boneWeights"}},
        {1u | 2u,
         2,
         TFMethod::kTexture,
         {"in ivec2 in_boneIndices;\n", "in vec2  in_boneWeights;\n", "uniform highp sampler2D bones;\n",
          "\tif(in_boneWeights[1] > 0.0)\n"},
         {"in_tangent", "in_boneWeights[2]"}},
    };
    for (const Case& c : cases)
    {
        const std::string text = TransformFeedbackSkinningInfo::GenerateVertexShader(c.channels, c.bones, c.method, 16);
        // GLSL ES takes the version directive only on the very first line, so the match must be at
        // position 0.
        EXPECT_EQ(0u, text.find("#version 300 es\n"));
        for (const std::string& piece : c.present)
            EXPECT_NE(std::string::npos, text.find(piece)) << "missing " << piece << " in\n" << text;
        for (const std::string& piece : c.absent)
            EXPECT_EQ(std::string::npos, text.find(piece)) << "unexpected " << piece << " in\n" << text;
    }
}
} // namespace
