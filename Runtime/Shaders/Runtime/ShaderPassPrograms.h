#pragma once

// One compiled variant of a pass program: the device's GPU program, the
// parameter table its values are prepared from, and the vertex channels it
// reads. The device knows it as ShaderPassPrograms; the shader runtime calls
// it Tintforge::SubProgram. Built from a parsed SubProgram block with
// CreateSubProgram; owned by its Tintforge::Program.

#include <memory>
#include <string>

#include "Runtime/GfxDevice/GpuProgramParams.h"
#include "Runtime/GfxDevice/VertexChannelBindings.h"

class GpuProgram;
class ShaderErrors;

namespace Tintforge
{
struct ParserChannelBindings;
struct ParserSubProgram;
struct ParserValueParam;
} // namespace Tintforge

class ShaderPassPrograms
{
public:
    enum
    {
        kParamTableCount = 4
    };

    // Asks the device for the program of the text; its messages go into
    // `errors`, a parameter table and channel bindings it hands back are kept.
    ShaderPassPrograms(const std::string& programText, ShaderErrors& errors);
    // Destroys the GPU program through the device and the distinct tables.
    ~ShaderPassPrograms();
    ShaderPassPrograms(const ShaderPassPrograms&) = delete;
    ShaderPassPrograms& operator=(const ShaderPassPrograms&) = delete;

    GpuProgram* GetGpuProgram() const { return m_GpuProgram; }
    // The table of the program's variant for the fog mode: a fog variant has
    // uniform locations of its own, so it gets its own table once it is
    // built; until then (and for mode 0) the plain program's.
    GpuProgramParamTable& GetParams(int fogMode = 0) const;
    bool HasOwnParams(int fogMode) const;
    // Hands the table of a built fog variant over (modes 1-3).
    void SetFogParams(int fogMode, std::unique_ptr<GpuProgramParamTable> table);
    VertexChannelBindings& GetChannels() { return m_Channels; }
    const VertexChannelBindings& GetChannels() const { return m_Channels; }

    // A GPU program that reports itself supported and reads no more textures
    // than the device has units.
    bool IsSupported() const;
    void MarkUnsupported() { m_TooManyTextures = true; }

private:
    GpuProgramParamTable* m_Params[kParamTableCount];
    VertexChannelBindings m_Channels;
    GpuProgram* m_GpuProgram = nullptr;
    bool m_TooManyTextures = false;
};

namespace Tintforge
{
using SubProgram = ::ShaderPassPrograms;

// The device form of parsed bindings (targets, masks, default-layout flag).
void CopyChannelBindingsFromParsed(VertexChannelBindings& out, const ParserChannelBindings& parsed);

// Builds a variant from a parsed block: the GPU program, channel bindings
// (VERTEX at the position when nothing else binds one), value parameters,
// constant buffers (sizes rounded up to 16, registered with the device),
// textures and buffers. Names programs read are noted in `usage`.
SubProgram* CreateSubProgram(const ParserSubProgram& parsed, ShaderErrors& errors, ShaderPropertyNameSet* usage);

void AddProgramValueParams(GpuProgramParamTable& table, const std::vector<ParserValueParam>& matrices,
                           const std::vector<ParserValueParam>& vectors, int constantBuffer,
                           ShaderPropertyNameSet* usage);
} // namespace Tintforge
