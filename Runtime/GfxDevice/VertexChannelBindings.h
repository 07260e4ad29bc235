#pragma once

// Which vertex channel feeds which shader input, and the mapping from vertex
// semantic names to channels. A table is the "default layout" when every bound
// input holds its channel at that channel's usual input (position 1, normal 3,
// colour 2, uv 5, uv2 6, tangent 7); drawing code takes a faster path then.

#include <cstdint>

enum
{
    kVertexInputCount = 29,
    // An input without a channel.
    kVertexChannelUnbound = 255,
};

// "VERTEX" 0, "NORMAL" 1, "COLOR" 2, "TEXCOORD" 3, "TEXCOORD1" 4, "TANGENT" 5; -1 otherwise.
int GetVertexChannelFromSemantic(const char* name);

// The shader input a channel uses in the default layout; -1 for an unknown channel.
int GetDefaultVertexInputForChannel(int channel);

struct VertexChannelBindings
{
    // Bit per shader input that has a binding.
    uint32_t targetMap;
    // Bit per vertex channel in use.
    uint32_t sourceMap;
    uint8_t channels[kVertexInputCount];
    bool isDefaultLayout;

    VertexChannelBindings() { Init(); }

    void Init();
    // Input 0 records only the channel as used.
    void Bind(int channel, int input);
    void Unbind(int input);
    void RecomputeDefaultFlag();

    int GetChannel(int input) const { return channels[input] == kVertexChannelUnbound ? -1 : channels[input]; }
    bool operator==(const VertexChannelBindings& other) const;
};
