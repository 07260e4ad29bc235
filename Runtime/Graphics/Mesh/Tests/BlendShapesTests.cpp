/*
 * Checks blend shape evaluation, channel lookup and validation against one small hand-made data
 * set. MakeShapes builds it anew for each use, so a test can damage its copy without affecting the
 * others. Apply runs the deformation on a mesh at the origin, which makes every output coordinate
 * equal to the summed offset.
 */
#include <gtest/gtest.h>

#include "Runtime/Graphics/Mesh/BlendShapes.h"

#include <vector>

namespace
{
// Two channels over three vertices (x only): channel 0 has frames at full
// weights 50 and 100 moving vertex 0 by 10 and 20; channel 1 one frame at
// 100 moving vertex 1 by 100, and its delta list follows channel 0's.
BlendShapeData MakeShapes()
{
    BlendShapeData data;
    auto addFrame = [&](uint32_t vertex, float dx, float fullWeight)
    {
        BlendShapeVertex delta;
        delta.vertex = Vector3f(dx, 0, 0);
        delta.index = vertex;
        // The shape records the current size of the delta list as its start, so it must be pushed
        // before its delta. Shapes and full weights grow together and share one index.
        data.shapes.push_back(MeshBlendShape{uint32_t(data.vertices.size()), 1, false, false});
        data.vertices.push_back(delta);
        data.fullWeights.push_back(fullWeight);
    };
    addFrame(0, 10, 50);
    addFrame(0, 20, 100);
    addFrame(1, 100, 100);
    MeshBlendShapeChannel first;
    first.name.Assign("smile", kMemDynamicArray);
    first.nameHash = 11;
    first.frameIndex = 0;
    first.frameCount = 2;
    MeshBlendShapeChannel second;
    second.name.Assign("blink", kMemDynamicArray);
    second.nameHash = 22;
    // Channel 0 owns frames 0 and 1, so this one starts at 2; the order of the addFrame calls
    // above decides these numbers.
    second.frameIndex = 2;
    second.frameCount = 1;
    data.channels.push_back(first);
    data.channels.push_back(second);
    return data;
}

std::vector<float> Apply(const BlendShapeData& data, std::vector<float> weights)
{
    std::vector<float> base(9, 0.0f);
    // Filled with -1 so that a vertex left unwritten fails the comparison with zero.
    std::vector<float> out(9, -1.0f);
    BlendShapeInput input;
    input.vertices = base.data();
    input.stride = 12;
    input.vertexCount = 3;
    input.weights = weights.data();
    input.weightCount = uint32_t(weights.size());
    input.data = &data;
    ApplyBlendShapes(input, out.data());
    return out;
}
} // namespace

TEST(BlendShapes, FramesAndWeights)
{
    const BlendShapeData data = MakeShapes();
    struct Case
    {
        // Weight 25 is half of the first frame's 50, so 10 becomes 5. Weight 75 lies midway
        // between 50 and 100 and gives 0.5 * 10 + 0.5 * 20 = 15.
        float smile, blink;
        float vertex0x, vertex1x;
        const char* what;
    } cases[] = {
        {25, 0, 5, 0, "below the first frame: that frame scaled"},
        {50, 0, 10, 0, "exactly the first frame"},
        {75, 0, 15, 0, "half of each frame of the pair"},
        {100, 0, 20, 0, "exactly the last frame"},
        {150, 0, 20, 0, "past the last frame: the last frame, never the next channel's"},
        {0.0001f, 0, 0, 0, "at the threshold: nothing"},
        {0, 50, 0, 50, "one-frame channel at half its full weight"},
        {0, 500, 0, 100, "a frame weight is capped at 1"},
    };
    for (const Case& c : cases)
    {
        const std::vector<float> out = Apply(data, {c.smile, c.blink});
        // Elements 0, 3 and 6 are the x values of the three vertices; no channel moves the last
        // one.
        EXPECT_FLOAT_EQ(out[0], c.vertex0x) << c.what;
        EXPECT_FLOAT_EQ(out[3], c.vertex1x) << c.what;
        EXPECT_EQ(out[6], 0.0f) << c.what;
    }
}

TEST(BlendShapes, ChannelLookups)
{
    const BlendShapeData data = MakeShapes();
    EXPECT_STREQ(data.GetChannelName(1), "blink");
    // Indices -1 and 2 lie just outside the two channels and must give an empty name. Name lookup
    // is case-sensitive.
    EXPECT_STREQ(data.GetChannelName(-1), "");
    EXPECT_STREQ(data.GetChannelName(2), "");
    EXPECT_EQ(data.GetChannelIndex("blink"), 1);
    EXPECT_EQ(data.GetChannelIndex("Blink"), -1);
    EXPECT_EQ(data.GetChannelIndexByHash(22), 1);
    EXPECT_EQ(data.GetChannelIndexByHash(33), -1);
}

TEST(BlendShapes, ValidateNamesEveryInconsistency)
{
    std::string reason;
    EXPECT_TRUE(MakeShapes().Validate(3, reason)) << reason;
    EXPECT_FALSE(MakeShapes().Validate(1, reason)) << "a delta on vertex 1 of a one-vertex mesh";
    BlendShapeData frames = MakeShapes();
    // Frames 2 and 3 are now claimed, but only 0 to 2 exist.
    frames.channels[1].frameCount = 2;
    EXPECT_FALSE(frames.Validate(3, reason)) << "a channel running past the frame list";
    BlendShapeData deltas = MakeShapes();
    // This shape starts at delta 2, so five deltas would end at 7 in a list of three.
    deltas.shapes[2].vertexCount = 5;
    EXPECT_FALSE(deltas.Validate(3, reason)) << "a frame running past the delta list";
    BlendShapeData weights = MakeShapes();
    weights.fullWeights.pop_back();
    EXPECT_FALSE(weights.Validate(3, reason)) << "a frame without a full weight";
}
