/*
 * Looks up, checks and applies morph targets held as flat arrays that index one another. A channel
 * names a run of frames in shapes and fullWeights, and a frame names a run of deltas in vertices,
 * so a weight is followed from channel to frame to delta to one mesh vertex. ApplyBlendShapes
 * picks the frames and their shares, and ApplyBlendShapeFrame adds them into the output. Neither
 * of the two checks a range, so the data has to satisfy Validate for the same vertex count
 * beforehand.
 */
#include "Runtime/Graphics/Mesh/BlendShapes.h"

#include <algorithm>
#include <cstring>

namespace
{
// Weights at or below this are skipped, which covers negative weights as well as zero.
constexpr float kWeightEpsilon = 0.0001f;

// Goes through memcpy because the address is a byte offset into a vertex of arbitrary stride and
// need not be aligned for floats.
inline void AddScaled(uint8_t* at, const Vector3f& delta, float weight)
{
    float v[3];
    std::memcpy(v, at, sizeof(v));
    v[0] += delta.x * weight;
    v[1] += delta.y * weight;
    v[2] += delta.z * weight;
    std::memcpy(at, v, sizeof(v));
}
} // namespace

const char* BlendShapeData::GetChannelName(int index) const
{
    if (index < 0 || size_t(index) >= channels.size())
        return "";
    const char* text = channels[index].name.GetText();
    return text != nullptr ? text : "";
}

// Compares with strcmp, so name must not be null; a channel without text is passed over.
int BlendShapeData::GetChannelIndex(const char* name) const
{
    for (size_t i = 0; i < channels.size(); ++i)
    {
        const char* text = channels[i].name.GetText();
        if (text != nullptr && std::strcmp(text, name) == 0)
            return int(i);
    }
    return -1;
}

// Linear search; when two channels share a hash the first one wins.
int BlendShapeData::GetChannelIndexByHash(uint32_t nameHash) const
{
    for (size_t i = 0; i < channels.size(); ++i)
        if (channels[i].nameHash == nameHash)
            return int(i);
    return -1;
}

void BlendShapeData::Clear()
{
    vertices.clear();
    shapes.clear();
    channels.clear();
    fullWeights.clear();
}

bool BlendShapeData::Validate(uint32_t vertexCount, std::string& reason) const
{
    // Checked first because the channel test below compares only with shapes; equal sizes make it
    // hold for fullWeights too.
    if (fullWeights.size() != shapes.size())
    {
        reason = "its blend shapes have " + std::to_string(shapes.size()) + " frames but " +
                 std::to_string(fullWeights.size()) + " full weights";
        return false;
    }
    // Negative values are ruled out before the casts, and the sums are 64-bit so they cannot wrap.
    for (const MeshBlendShapeChannel& channel : channels)
        if (channel.frameIndex < 0 || channel.frameCount < 1 ||
            uint64_t(channel.frameIndex) + uint64_t(channel.frameCount) > shapes.size())
        {
            reason = "a blend-shape channel names frames outside the frame list";
            return false;
        }
    // In 32 bits a first delta of 0xFFFFFFFF with a count of 2 would wrap to 1 and pass; in 64
    // bits it is refused.
    for (const MeshBlendShape& frame : shapes)
        if (uint64_t(frame.firstVertex) + frame.vertexCount > vertices.size())
        {
            reason = "a blend-shape frame names deltas outside the delta list";
            return false;
        }
    for (const BlendShapeVertex& v : vertices)
        if (v.index >= vertexCount)
        {
            reason =
                "a blend-shape delta moves vertex " + std::to_string(v.index) + " of " + std::to_string(vertexCount);
            return false;
        }
    return true;
}

void ApplyBlendShapeFrame(const MeshBlendShape& frame, const BlendShapeData& data, const BlendShapeInput& input,
                          void* output, float weight)
{
    if (weight <= kWeightEpsilon)
        return;
    if (weight > 1.0f)
        weight = 1.0f;
    // Tangents move only along with normals, so a frame or input without normals leaves tangents
    // untouched even if both flag them.
    const bool normals = input.hasNormals && frame.hasNormals;
    const bool tangents = normals && input.hasTangents && frame.hasTangents;
    uint8_t* out = static_cast<uint8_t*>(output);
    for (uint32_t i = 0; i < frame.vertexCount; ++i)
    {
        const BlendShapeVertex& delta = data.vertices[frame.firstVertex + i];
        uint8_t* vertex = out + size_t(delta.index) * input.stride;
        AddScaled(vertex, delta.vertex, weight);
        if (normals)
            AddScaled(vertex + input.normalOffset, delta.normal, weight);
        if (tangents)
            AddScaled(vertex + input.tangentOffset, delta.tangent, weight);
    }
}

void ApplyBlendShapes(const BlendShapeInput& input, void* output)
{
    // Whole vertices are copied, so attributes that no delta touches reach the output too, and the
    // frames below can simply add to it.
    std::memcpy(output, input.vertices, size_t(input.vertexCount) * input.stride);
    const BlendShapeData& data = *input.data;
    // Weights beyond the last channel are ignored, and channels beyond the last weight stay at
    // rest.
    const uint32_t count = std::min<uint32_t>(input.weightCount, uint32_t(data.channels.size()));
    for (uint32_t i = 0; i < count; ++i)
    {
        const float w = input.weights[i];
        if (w <= kWeightEpsilon)
            continue;
        const MeshBlendShapeChannel& channel = data.channels[i];
        const int f = channel.frameIndex;
        const int n = channel.frameCount;
        const float w0 = data.fullWeights[f];
        // Below the first frame the mesh blends from its rest shape: with a full weight of 50, a
        // weight of 25 applies half. A lone frame also ends here for larger weights, where the
        // callee caps the ratio at 1.
        if (w < w0 || n == 1)
        {
            ApplyBlendShapeFrame(data.shapes[f], data, input, output, w / w0);
            continue;
        }
        int j = 0;
        // Finds the pair of frames around w, relying on full weights that ascend within the
        // channel. With 50 and 100, a weight of 75 stops at j = 0 and one of 120 at j = 1.
        while (j < n - 1 && data.fullWeights[f + j + 1] < w)
            ++j;
        if (j == n - 1)
        {
            // Past the last frame: the search would pair it with the next
            // channel's first frame; the last frame applies fully instead.
            ApplyBlendShapeFrame(data.shapes[f + j], data, input, output, 1.0f);
            continue;
        }
        const float a = data.fullWeights[f + j];
        const float b = data.fullWeights[f + j + 1];
        // For 75 between 50 and 100, t is 0.5 and both frames apply by half. Two equal full
        // weights would divide by zero, so the later frame is taken whole.
        const float t = b > a ? (w - a) / (b - a) : 1.0f;
        ApplyBlendShapeFrame(data.shapes[f + j], data, input, output, 1.0f - t);
        ApplyBlendShapeFrame(data.shapes[f + j + 1], data, input, output, t);
    }
}
