/*
 * Wraps one device GPU program with its parameter tables and vertex channels, and fills them from
 * a parsed block. CreateSubProgram drives this: the constructor asks the device for the program,
 * then the block supplies bindings if the device gave none, followed by values, constant buffers,
 * textures and buffers. The tables are raw owning pointers in a fixed array, where slot 0 belongs
 * to the plain program and stands in for a fog slot that is still null.
 */
#include "Runtime/Shaders/Runtime/ShaderPassPrograms.h"

#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/Parser/ParserSubProgram.h"
#include "Runtime/Shaders/ShaderErrors.h"

ShaderPassPrograms::ShaderPassPrograms(const std::string& programText, ShaderErrors& errors)
{
    // The array has no initializer in the class, and HasOwnParams and the destructor read its
    // slots, so the nulls must be in place first.
    for (GpuProgramParamTable*& table : m_Params)
        table = nullptr;
    CreateGpuProgramOutput output;
    m_GpuProgram = GetGfxDevice().CreateGpuProgram(programText, output);
    // The plain program's table; fog variants add theirs when they are built.
    std::unique_ptr<GpuProgramParamTable> table = output.TakeParams();
    // Slot 0 must not stay null: GetParams dereferences it for any mode without a table of its
    // own, such as 2 before that variant is built, or -1.
    if (table == nullptr)
        table = std::make_unique<GpuProgramParamTable>();
    m_Params[0] = table.release();
    if (output.GetChannelBindings() != nullptr)
        m_Channels = *output.GetChannelBindings();
    if (output.GetErrors() != nullptr)
        for (const GpuProgramError& error : *output.GetErrors())
            errors.Add(error.message, error.line, false);
}

ShaderPassPrograms::~ShaderPassPrograms()
{
    if (m_GpuProgram != nullptr)
        GetGfxDevice().DestroyGpuProgram(m_GpuProgram);
    for (GpuProgramParamTable* table : m_Params)
        delete table;
}

GpuProgramParamTable& ShaderPassPrograms::GetParams(int fogMode) const
{
    return HasOwnParams(fogMode) ? *m_Params[fogMode] : *m_Params[0];
}

bool ShaderPassPrograms::HasOwnParams(int fogMode) const
{
    return fogMode >= 0 && fogMode < kParamTableCount && m_Params[fogMode] != nullptr;
}

void ShaderPassPrograms::SetFogParams(int fogMode, std::unique_ptr<GpuProgramParamTable> table)
{
    // Mode 0 is refused because slot 0 is the shared fallback. A refused table is still held by
    // the unique_ptr and is freed on return.
    if (fogMode <= 0 || fogMode >= kParamTableCount || table == nullptr)
        return;
    // A reference taken earlier from GetParams for this mode dangles once its old table is
    // replaced, so fetch it again afterwards.
    delete m_Params[fogMode];
    m_Params[fogMode] = table.release();
}

bool ShaderPassPrograms::IsSupported() const
{
    return m_GpuProgram != nullptr && m_GpuProgram->IsSupported() && !m_TooManyTextures;
}

namespace Tintforge
{
void CopyChannelBindingsFromParsed(VertexChannelBindings& out, const ParserChannelBindings& parsed)
{
    // The casts keep the low eight bits, so a target of -1 is stored as 255.
    for (int target = 0; target < kVertexInputCount; ++target)
        out.channels[target] = uint8_t(int8_t(parsed.targets[target]));
    out.targetMap = parsed.targetMask;
    out.sourceMap = parsed.sourceMask;
    out.RecomputeDefaultFlag();
}

void AddProgramValueParams(GpuProgramParamTable& table, const std::vector<ParserValueParam>& matrices,
                           const std::vector<ParserValueParam>& vectors, int constantBuffer,
                           ShaderPropertyNameSet* usage)
{
    for (const ParserValueParam& param : vectors)
        table.AddVectorParam(param.index, param.baseType, param.count, param.name.c_str(), constantBuffer, usage);
    for (const ParserValueParam& param : matrices)
        table.AddMatrixParam(param.index, param.baseType, param.name.c_str(), param.count, 4, constantBuffer, usage);
}

SubProgram* CreateSubProgram(const ParserSubProgram& parsed, ShaderErrors& errors, ShaderPropertyNameSet* usage)
{
    SubProgram* program = new SubProgram(parsed.programText, errors);
    VertexChannelBindings& channels = program->GetChannels();
    // Bindings reported by the device win; the parsed ones are used only while no target is bound.
    if (channels.targetMap == 0)
        CopyChannelBindingsFromParsed(channels, parsed.channels);
    if (channels.targetMap == 0)
        channels.Bind(0, 1);

    GpuProgramParamTable& table = program->GetParams();
    AddProgramValueParams(table, parsed.matrixParams, parsed.vectorParams, -1, usage);
    for (const ParserConstantBuffer& buffer : parsed.constantBuffers)
    {
        // Rounds up to a multiple of 16: 20 becomes 35 & ~15 = 32, while 32 stays 32.
        const int size = (buffer.size + 15) & ~15;
        const int index = table.AddConstantBuffer(buffer.name.c_str(), size);
        GetGfxDevice().CreateConstantBuffer(FastPropertyName(buffer.name.c_str()).index, size);
        AddProgramValueParams(table, buffer.matrixParams, buffer.vectorParams, index, usage);
    }
    table.MakeReady();
    for (const ParserTextureParam& texture : parsed.textureParams)
        table.AddTextureParam(texture.unit, texture.samplerUnit, texture.name.c_str(),
                              TextureDimension(texture.dimension), usage);
    // Using exactly the maximum number of units is still fine. Without a GPU program the check is
    // skipped, since IsSupported is false then anyway.
    if (program->GetGpuProgram() != nullptr &&
        int(table.GetTextureParams().size()) > GetGraphicsCaps().maxTexImageUnits)
        program->MarkUnsupported();
    for (const ParserBufferParam& buffer : parsed.bufferParams)
        table.AddBufferParam(buffer.index, buffer.name.c_str(), usage);
    return program;
}
} // namespace Tintforge
