#pragma once

// Vertex channel bindings as the shader text declares them: for each shader
// input (target 0-28) the vertex channel (source) bound to it, with masks of
// the bound targets and the sources in use.
//
// Sources: 0 VERTEX, 1 NORMAL, 2 COLOR, 3 TEXCOORD, 4 TEXCOORD1, 5 TANGENT,
// -1 an unknown name. Targets: 1 position, 2 colour, 3 normal, 4 texture
// coordinate, 5-12 texture coordinates 0-7, 13-28 generic attributes 0-15;
// 0 binds no target.

#include <cstdint>

class ShaderErrors;

namespace Tintforge
{
constexpr int kParserChannelTargetCount = 29;

struct ParserChannelBindings
{
    int targets[kParserChannelTargetCount];
    uint32_t targetMask;
    uint32_t sourceMask;

    ParserChannelBindings() { Reset(); }

    void Reset();
    // Strict binds ask IsValidChannelBinding first and leave the record as it
    // was when it refuses (reporting into `errors`).
    void Bind(int source, int target, bool strict, ShaderErrors* errors);
    void Merge(const ParserChannelBindings& other);
};

// Whether a source may feed a target; a refusal adds "Invalid channel binding
// (%d to %d)" (line 0) to `errors` when given.
bool IsValidChannelBinding(int source, int target, ShaderErrors* errors);

// The source channel of a name, any letter case; -1 for an unknown name.
int ParseVertexSourceChannel(const char* name);
} // namespace Tintforge
