#pragma once

// Entry to the shader description language: text in, parse tree out.
// Problems go into the caller's ShaderErrors with their source lines; a
// syntax error (or a parse too deep for the parser's stack) gives no tree.
// Parses run one at a time, on the thread that loads shaders.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Shaders/Parser/ParserShader.h"

class ShaderErrors;

namespace Tintforge
{
// `rendererID` is the graphics device's renderer kind; subprograms named for
// another renderer are dropped while parsing.
std::unique_ptr<ParserShader> ParseShader(const char* text, size_t length, int rendererID, ShaderErrors& errors);

// True when the renderer has a name (see the table in the .cpp) and `name`
// does not contain it; false for a null name or a renderer without one.
bool IsSubProgramForOtherRenderer(int rendererID, const char* name);

// One token as the scanner delivers it, for tools and tests.
struct ShaderToken
{
    int kind = 0;     // token code; a character token is its character code
    int line = 0;     // scanner line after the token
    int intValue = 0; // value-carrying keywords
    float number = 0; // numbers
    std::string text; // identifiers, strings, bracketed names
};

// Scans the whole text (after a byte-order mark) without parsing. Returns
// the number of tokens before end of input; `tokens` receives them when given.
size_t ScanShaderTokens(const char* text, size_t length, ShaderErrors& errors, std::vector<ShaderToken>* tokens);
// Name of a token code ("PASS", "NUMBER", ...); null for a character token.
const char* GetShaderTokenName(int kind);
} // namespace Tintforge
