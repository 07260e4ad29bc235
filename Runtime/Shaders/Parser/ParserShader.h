#pragma once

// The parse tree of a shader text: the shader with its properties and
// subshaders (categories flattened), each subshader's passes (ordinary,
// use-pass and grab-pass), texture stages and program blocks. Destroying the
// root destroys everything.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Shaders/Parser/ParserProperty.h"
#include "Runtime/Shaders/Parser/ParserState.h"
#include "Runtime/Shaders/Parser/ParserSubProgram.h"

namespace Tintforge
{
// Combiner word of a fixed-function texture stage: bits 0-7 second source
// (third for the three-operand forms), bits 8-15 operation, bits 16-23 first
// source, bits 24-31 scale (1, 2 "double", 4 "quad").
// Sources: 0 previous, 1 texture, 2 constant, 3 primary; +4 their alpha;
// |8 one minus. Operations: 0 first source, 1 multiply, 2 add, 3 signed add,
// 4 subtract, 6 dot3, 7 dot3rgba, 0x80|s lerp by s, 0xA0/0xC0/0xE0|b the
// first times b plus, signed-plus or minus the third source.
constexpr uint32_t kCombinerDefaultColor = 0x01010000u;
constexpr uint32_t kCombinerDefaultAlpha = 0x01050004u;

struct TextureStage
{
    int textureName = -1; // property id
    int matrixName = -1;  // property id of "matrix [name]"
    uint32_t colorCombiner = kCombinerDefaultColor;
    uint32_t alphaCombiner = kCombinerDefaultAlpha;
    StateColor constantColor = StateColor{{{0, -1}, {0, -1}, {0, -1}, {0, -1}}, -1};
    bool hasConstantColor = false;
};

// Program kinds index a pass's program slots; slot 0 is never set.
enum ParserProgramKind
{
    kParserProgramVertex = 1,
    kParserProgramFragment = 2,
    kParserProgramGeometry = 3,
    kParserProgramHull = 4,
    kParserProgramDomain = 5,
    kParserProgramSlotCount = 6,
};

enum ParserPassKind
{
    kParserPassNormal = 0,
    kParserPassUse = 1,
    kParserPassGrab = 2,
};

class ParserBasePass
{
public:
    explicit ParserBasePass(int kind)
        : passKind(kind)
    {
    }
    virtual ~ParserBasePass() = default;

    int passKind;
};

class ParserPass : public ParserBasePass
{
public:
    ParserPass()
        : ParserBasePass(kParserPassNormal)
    {
    }

    // Name, render state, channel bindings, tags and LOD of the pass.
    ParserState state;
    std::vector<TextureStage> stages;
    std::unique_ptr<ParserProgram> programs[kParserProgramSlotCount];
};

class ParserUsePass : public ParserBasePass
{
public:
    ParserUsePass()
        : ParserBasePass(kParserPassUse)
    {
    }

    std::string name; // shader name, '/', pass name
};

class ParserGrabPass : public ParserBasePass
{
public:
    ParserGrabPass()
        : ParserBasePass(kParserPassGrab)
    {
    }

    std::string name; // upper-cased
    std::string textureName;
    ParserTagMap tags;
};

typedef std::vector<std::unique_ptr<ParserBasePass>> ParserPassList;

struct ParserSubShader
{
    ParserPassList passes;
    ParserTagMap tags;
    int lod = 0;
};

struct ParserShader
{
    ParserPropertyList properties;
    std::vector<std::unique_ptr<ParserSubShader>> subShaders;
    std::string name;
    std::string customEditor;
    std::string fallback;
    std::vector<std::pair<std::string, std::string>> dependencies;
    bool fallbackOff = false;
};
} // namespace Tintforge
