#pragma once

// What one parse of a shader text works with: the tree being built, the
// stack of block states, the records under construction, the scanner's line
// and start state, the error list and the pool of token texts. The scanner
// and the grammar actions reach it through their extra/parse parameter, so
// two parses never share state.

#include <memory>
#include <string>
#include <vector>

#include "Runtime/Shaders/Parser/ParserShader.h"

class ShaderErrors;
class StackAllocator;

namespace Tintforge
{
struct ShaderParseContext
{
    ShaderParseContext(ShaderErrors& errors, int rendererID);
    ~ShaderParseContext();
    ShaderParseContext(const ShaderParseContext&) = delete;
    ShaderParseContext& operator=(const ShaderParseContext&) = delete;

    // Scanner side.
    int line = 1;
    // Line ends count up to the int range and stay there (a "#line" may set
    // the largest value).
    void NextLine()
    {
        if (line < 2147483647)
            ++line;
    }
    int commentDepth = 0;
    int commentReturnState = 0;
    int directiveReturnState = 0;
    long long lineDirectiveValue = 0;
    int lineDirectiveDigits = 0;
    bool directiveIsWarning = false;
    std::string directiveMessage;
    // Token texts live in this pool until the action that reads them frees them.
    char* CopyText(const char* text, size_t length);
    void FreeText(char* text);
    // Frees the token text and returns it as a string.
    std::string TakeText(char* text);

    // "Parse error: <message>" at the current line.
    void ReportParseError(const char* message);

    // Grammar side.
    std::unique_ptr<ParserShader> shader;
    std::vector<std::unique_ptr<ParserState>> states;
    ParserState& Top() { return *states.back(); }
    void PushCopy() { states.emplace_back(new ParserState(*states.back())); }
    std::unique_ptr<ParserState> Pop();

    std::unique_ptr<ParserProgram> programs[kParserProgramSlotCount];
    bool skipSubProgram = false;
    int rendererID;
    ShaderErrors& errors;

    // Records under construction; blocks of one kind never nest.
    std::unique_ptr<ParserPropertyList> properties;
    std::vector<std::string> attributes;
    TexturePropertyDefault textureDefault;
    ParserPassList subShaderPasses;
    std::unique_ptr<ParserGrabPass> grabPass;
    std::vector<TextureStage> stages;
    TextureStage stage;
    ParserTagMap tagBlock;
    ParserChannelBindings bindings;
    std::unique_ptr<ParserProgram> program;
    std::unique_ptr<ParserSubProgram> subProgram;
    std::vector<std::string> keywords;

private:
    std::unique_ptr<StackAllocator> m_Strings;
};

// Counts, indices and sizes from number tokens: truncated toward zero and
// held inside the int range.
int TruncateToInt(float value);
} // namespace Tintforge
