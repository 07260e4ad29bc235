/*
 * Collects the parameters of one program block by appending them to lists in call order, without
 * checking for duplicates. Order matters for value parameters: AddVectorParam and AddMatrixParam
 * write to the constant buffer opened last, or to the program's own lists while none has been
 * opened. Textures, buffers and constant buffer bindings go to the program's lists either way.
 */
#include "Runtime/Shaders/Parser/ParserSubProgram.h"

#include "Runtime/Shaders/ShaderKeywords.h"

namespace Tintforge
{
ParserSubProgram::ParserSubProgram()
{
    vectorParams.reserve(8);
    matrixParams.reserve(4);
    textureParams.reserve(4);
}

void ParserSubProgram::SetKeywords(const std::vector<std::string>& keywords)
{
    // Replaces the whole mask, so all keywords must be passed in one call.
    keywordMask = ShaderKeywordSetFromNames(keywords).GetMask();
}

void ParserSubProgram::AddConstantBuffer(const std::string& name, int size)
{
    ParserConstantBuffer buffer;
    buffer.name = name;
    buffer.size = size;
    constantBuffers.push_back(std::move(buffer));
}

void ParserSubProgram::AddConstantBufferBinding(const std::string& name, int index)
{
    constantBufferBindings.push_back(ParserBufferParam{name, index});
}

void ParserSubProgram::AddVectorParam(int baseType, int index, int count, const std::string& name)
{
    std::vector<ParserValueParam>& list = constantBuffers.empty() ? vectorParams : constantBuffers.back().vectorParams;
    list.push_back(ParserValueParam{name, baseType, index, count});
}

void ParserSubProgram::AddMatrixParam(int baseType, int index, const std::string& name, int rows)
{
    std::vector<ParserValueParam>& list = constantBuffers.empty() ? matrixParams : constantBuffers.back().matrixParams;
    list.push_back(ParserValueParam{name, baseType, index, rows});
}

void ParserSubProgram::AddTextureParam(int unit, const std::string& name, int dimension, int samplerUnit)
{
    // With two textures recorded, unit -1 becomes 2, and the samplerUnit passed in is replaced by
    // 2 as well.
    if (unit < 0)
        unit = samplerUnit = int(textureParams.size());
    textureParams.push_back(ParserTextureParam{name, unit, samplerUnit, dimension});
}

void ParserSubProgram::AddBufferParam(const std::string& name, int index)
{
    bufferParams.push_back(ParserBufferParam{name, index});
}
} // namespace Tintforge
