#pragma once

// One "SubProgram" block of a shader's "Program": the compiled program text
// for one renderer and keyword combination, with the parameters it reads and
// its vertex channel bindings. A ParserProgram is the list of kept blocks of
// one program kind of a pass.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Shaders/Parser/ParserChannelBindings.h"

namespace Tintforge
{
// Base types of value parameters.
enum ParserParamType
{
    kParserParamFloat = 0,
    kParserParamInt = 1,
    kParserParamBool = 2,
    kParserParamHalf = 3,
    kParserParamShort = 4,
};

struct ParserValueParam
{
    std::string name;
    int baseType = kParserParamFloat;
    int index = 0; // register index
    int count = 0; // vector: components; matrix: rows (matrices have 4 columns)
};

struct ParserTextureParam
{
    std::string name;
    int unit = 0;
    int samplerUnit = 0;
    int dimension = 0;
};

struct ParserBufferParam
{
    std::string name;
    int index = 0; // buffer slot, or binding point of a constant buffer
};

struct ParserConstantBuffer
{
    std::string name;
    std::vector<ParserValueParam> matrixParams;
    std::vector<ParserValueParam> vectorParams;
    int size = 0; // bytes, as declared
};

struct ParserSubProgram
{
    std::string programText;
    ParserChannelBindings channels;
    uint64_t keywordMask = 0;
    std::vector<ParserValueParam> vectorParams;
    std::vector<ParserValueParam> matrixParams;
    std::vector<ParserTextureParam> textureParams;
    std::vector<ParserBufferParam> bufferParams;
    std::vector<ParserConstantBuffer> constantBuffers;
    std::vector<ParserBufferParam> constantBufferBindings;

    ParserSubProgram();

    // Registers unknown keywords; one a full keyword table cannot take sets no bit.
    void SetKeywords(const std::vector<std::string>& keywords);
    // Opens a constant buffer: value parameters after it go into it.
    void AddConstantBuffer(const std::string& name, int size);
    void AddConstantBufferBinding(const std::string& name, int index);
    void AddVectorParam(int baseType, int index, int count, const std::string& name);
    void AddMatrixParam(int baseType, int index, const std::string& name, int rows);
    // A negative unit means "the next unit": the number of textures so far.
    void AddTextureParam(int unit, const std::string& name, int dimension, int samplerUnit);
    void AddBufferParam(const std::string& name, int index);
};

typedef std::vector<std::unique_ptr<ParserSubProgram>> ParserProgram;
} // namespace Tintforge
