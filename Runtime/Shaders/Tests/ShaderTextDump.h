#pragma once

// Readable text forms of a scan and of a parse tree, for golden files and
// failure messages. A pass's state is shown as its differences from the
// defaults of a pass without state commands.

#include <string>

class ShaderErrors;

namespace Tintforge
{
struct ParserShader;

// One token per line: "<line> <kind> <value>".
std::string DumpShaderTokens(const std::string& text);
std::string DumpParsedShader(const ParserShader& shader);
// One entry per line: "error|warning <line>: <message>".
std::string DumpShaderErrors(const ShaderErrors& errors);

// Fixture files.
std::string ShaderFixturePath(const std::string& name);
std::string ReadShaderFixture(const std::string& name);
} // namespace Tintforge
