#pragma once

// Turning shader text into a runtime shader: the parse, then the default
// property sheet, the subshaders with their passes (ordinary, used from
// another shader, grab), each pass's render state, channel bindings, texture
// stages and programs with their keyword variants, then fallback, dependencies
// and the removal of what the device cannot run. Problems are reported in the
// caller's ShaderErrors or on the console.

#include <cstddef>
#include <memory>
#include <vector>

#include "Runtime/GfxDevice/GpuProgramParams.h"
#include "Runtime/Shaders/Parser/ParserShader.h"
#include "Runtime/Shaders/Runtime/RuntimeShader.h"

class ShaderErrors;

namespace Tintforge
{
class Program;

// Null when the text does not parse, reports an error, or leaves no subshader
// that can run. The parse tree (when there was one) goes to `tree`.
Shader* CreateShaderFromText(const char* text, size_t length, Shader::DependencyList& dependencies, bool baked,
                             std::unique_ptr<ParserShader>& tree, ShaderErrors& errors, int rendererKind,
                             ::Shader* asset);
Shader* ConvertParsedShader(const ParserShader& parsed, Shader::DependencyList& dependencies, bool baked,
                            ShaderErrors& errors, ::Shader* asset);
// Null when a UsePass of the subshader finds nothing.
SubShader* ConvertSubShader(const ParserSubShader& parsed, Shader::DependencyList& dependencies, bool baked,
                            ShaderErrors& errors, ::Shader* asset);
Pass* ConvertPass(const ParserPass& parsed, ShaderErrors& errors, std::vector<int>& usedProperties);
Pass* ConvertGrabPass(const ParserGrabPass& parsed);
void ConvertPassState(PassState& state, const ParserState& parsed, std::vector<int>& usedProperties,
                      ShaderPropertyNameSet& usage);
// A program with one variant per keyword mask, in order of first appearance;
// variants the renderer cannot run are left out.
Program* CreatePassProgram(const ParserProgram& parsed, int kind, int gpuProgramID, ShaderErrors& errors,
                           ShaderPropertyNameSet& usage);

// Notes a material property a pass reads: once per pass with its bytes, and
// once in the subshader's list. Built-in names and -1 are not material
// properties.
void NoteUsedProperty(std::vector<int>& usedProperties, ShaderPropertyNameSet& usage, int name, int bytes);
void NoteUsedVector(std::vector<int>& usedProperties, ShaderPropertyNameSet& usage, const StateColor& value);

// The shader-name part of a UsePass reference is at most this long.
constexpr size_t kMaxUsePassShaderName = 255;
} // namespace Tintforge
