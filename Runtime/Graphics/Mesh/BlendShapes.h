#pragma once

// Morph targets of a mesh: named channels of one or more frames; a frame is a
// sparse list of per-vertex deltas of position, normal and tangent that
// applies fully at its channel weight.

#include "Runtime/Core/BaseClasses/RefCountedName.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Math/Vector3.h"

#include <cstdint>
#include <string>

struct BlendShapeVertex
{
    Vector3f vertex;
    Vector3f normal;
    // Delta of the tangent's x, y, z.
    Vector3f tangent;
    // The mesh vertex it moves.
    uint32_t index = 0;

    static const char* GetTypeString() { return "BlendShapeVertex"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(vertex, "vertex");
        transfer.Transfer(normal, "normal");
        transfer.Transfer(tangent, "tangent");
        transfer.Transfer(index, "index");
    }
};

// One frame.
struct MeshBlendShape
{
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    bool hasNormals = false;
    bool hasTangents = false;

    static const char* GetTypeString() { return "MeshBlendShape"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(firstVertex, "firstVertex");
        transfer.Transfer(vertexCount, "vertexCount");
        transfer.Transfer(hasNormals, "hasNormals");
        transfer.Transfer(hasTangents, "hasTangents");
        transfer.Align();
    }
};

struct MeshBlendShapeChannel
{
    RefCountedName name;
    uint32_t nameHash = 0;
    // First frame in shapes and fullWeights.
    int32_t frameIndex = 0;
    int32_t frameCount = 0;

    static const char* GetTypeString() { return "MeshBlendShapeChannel"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        std::string text(name.GetText());
        transfer.Transfer(text, "name");
        if (transfer.IsReading())
            name.Assign(text.c_str(), kMemDynamicArray);
        transfer.Transfer(nameHash, "nameHash");
        transfer.Transfer(frameIndex, "frameIndex");
        transfer.Transfer(frameCount, "frameCount");
    }
};

struct BlendShapeData
{
    // Deltas of all frames, frame after frame.
    DynamicArray<BlendShapeVertex> vertices = DynamicArray<BlendShapeVertex>(kMemDynamicArray);
    // Frames of all channels, channel after channel.
    DynamicArray<MeshBlendShape> shapes = DynamicArray<MeshBlendShape>(kMemDynamicArray);
    DynamicArray<MeshBlendShapeChannel> channels = DynamicArray<MeshBlendShapeChannel>(kMemDynamicArray);
    // Per frame: the channel weight at which it applies fully.
    DynamicArray<float> fullWeights = DynamicArray<float>(kMemDynamicArray);

    // Empty for an index out of range.
    const char* GetChannelName(int index) const;
    // First exact (case-sensitive) match, or -1.
    int GetChannelIndex(const char* name) const;
    int GetChannelIndexByHash(uint32_t nameHash) const;
    void Clear();
    // Every frame and delta range inside its array, frames of every channel
    // inside shapes, one full weight per frame, every delta on a vertex below
    // vertexCount. False with the reason otherwise.
    bool Validate(uint32_t vertexCount, std::string& reason) const;

    static const char* GetTypeString() { return "BlendShapeData"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(vertices, "vertices");
        transfer.Transfer(shapes, "shapes");
        transfer.Transfer(channels, "channels");
        transfer.Transfer(fullWeights, "fullWeights");
    }
};

// What one application step works on (filled by CPU skinning).
struct BlendShapeInput
{
    const void* vertices = nullptr;
    uint32_t stride = 0;
    uint32_t vertexCount = 0;
    uint32_t normalOffset = 0;
    uint32_t tangentOffset = 0;
    bool hasNormals = false;
    bool hasTangents = false;
    const float* weights = nullptr;
    uint32_t weightCount = 0;
    const BlendShapeData* data = nullptr;
};

// Copies the source vertices to output (vertexCount x stride bytes), then adds
// the weighted frames of every channel whose weight is above 0.0001. A weight
// past the last frame of a channel applies its last frame fully.
void ApplyBlendShapes(const BlendShapeInput& input, void* output);
// Adds weight (capped at 1) times the frame's deltas; nothing at 0.0001 or less.
void ApplyBlendShapeFrame(const MeshBlendShape& frame, const BlendShapeData& data, const BlendShapeInput& input,
                          void* output, float weight);
