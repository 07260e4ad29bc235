/*
 * Turns token streams, parse trees and error lists into plain text that can be compared line by
 * line. Small formatters at the top turn numbers, property ids, colours, tags and channel bindings
 * into strings, and the Dump functions above them add names and indentation through a Writer
 * handed down by reference. A parsed shader is walked from properties to subshaders to passes to
 * programs, in stored order, while tags are sorted. Token dumps run the scanner themselves and end
 * with its errors. The last two functions locate and load the fixture texts.
 */
#include "Runtime/Shaders/Tests/ShaderTextDump.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Shaders/Parser/ParserShader.h"
#include "Runtime/Shaders/Parser/ShaderParser.h"
#include "Runtime/Shaders/ShaderErrors.h"
#include "Runtime/Shaders/ShaderGlobals.h"

namespace Tintforge
{
namespace
{
// Nine significant digits are enough to tell any two different floats apart, so a small change in
// a parsed value shows in the dump. For example 0.1f prints as 0.100000001, while 1.0f prints as
// plain 1.
std::string Number(float value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "%.9g", double(value));
    return buffer;
}

// Pads to eight digits, so masks line up between dumps: 5 gives 0x00000005. That is ten characters
// and a terminator, within the buffer.
std::string Hex(uint32_t value)
{
    char buffer[16];
    std::snprintf(buffer, sizeof(buffer), "0x%08X", value);
    return buffer;
}

// Prints the property's name rather than its id. Square brackets mark it as a reference, so it
// cannot be confused with a literal number.
std::string Property(int id)
{
    return std::string("[") + GetFastPropertyNameText(id) + "]";
}

// A propertyID of -1 means a literal number. With any other id the stored number is left out of
// the text, though Same still compares it.
std::string Value(const StateValue& value)
{
    return value.propertyID == -1 ? Number(value.value) : Property(value.propertyID);
}

// A property bound to the whole colour takes precedence over the four channels. Without one, each
// channel is formatted by itself, so a mix such as (1, [_G], 0, 1) is possible.
std::string Color(const StateColor& color)
{
    if (color.propertyID != -1)
        return Property(color.propertyID);
    return "(" + Value(color.channels[0]) + ", " + Value(color.channels[1]) + ", " + Value(color.channels[2]) + ", " +
           Value(color.channels[3]) + ")";
}

// Both the number and the property id must match, and the numbers are compared exactly, without a
// tolerance. A NaN differs even from itself, so a NaN value is printed.
bool Same(const StateValue& a, const StateValue& b)
{
    return a.value == b.value && a.propertyID == b.propertyID;
}

// Channels count even when a whole-colour property is set, so a colour can differ from its default
// by a channel that Color does not print.
bool Same(const StateColor& a, const StateColor& b)
{
    for (int i = 0; i < 4; ++i)
        if (!Same(a.channels[i], b.channels[i]))
            return false;
    return a.propertyID == b.propertyID;
}

// Sorted by name: tag ids depend on what the process interned before.
std::string Tags(const ParserTagMap& tags)
{
    // Sorting happens on the finished "name=value" strings, after ids have been replaced by names.
    // Sorting the ids would let the order change with whatever was interned earlier.
    std::vector<std::string> pairs;
    for (const auto& tag : tags)
        pairs.push_back(GetShaderTagName(tag.first) + "=" + GetShaderTagName(tag.second));
    std::sort(pairs.begin(), pairs.end());
    std::string text = "{";
    // The text starts as a single brace, so a length above one means that a pair has been written
    // and a comma is due. An empty map gives {}.
    for (const std::string& pair : pairs)
        text += (text.size() > 1 ? ", " : "") + pair;
    return text + "}";
}

// Shows both masks, then the bound channels as source->target in target order. A target holding -1
// is unbound and skipped, so sources 0 and 3 on targets 0 and 2 give [0->0, 3->2].
std::string Bindings(const ParserChannelBindings& bindings)
{
    std::ostringstream out;
    out << "targets " << Hex(bindings.targetMask) << " sources " << Hex(bindings.sourceMask) << " [";
    bool first = true;
    for (int target = 0; target < kParserChannelTargetCount; ++target)
    {
        if (bindings.targets[target] == -1)
            continue;
        out << (first ? "" : ", ") << bindings.targets[target] << "->" << target;
        first = false;
    }
    out << "]";
    return out.str();
}

// Collects the output of one dump. Each depth step indents by two spaces and each call ends its
// own line, so text passed in should hold no newline if the one-entry-per-line layout is to last.
class Writer
{
public:
    void Line(int depth, const std::string& text) { m_Out << std::string(size_t(depth) * 2, ' ') << text << "\n"; }
    std::string Text() const { return m_Out.str(); }

private:
    std::ostringstream m_Out;
};

// Writes nothing when the value equals its default, which keeps dumps short and limits a
// difference between two dumps to state that was really set.
void DumpValue(Writer& out, int depth, const char* name, const StateValue& value, const StateValue& base)
{
    if (!Same(value, base))
        out.Line(depth, std::string(name) + " " + Value(value));
}

// The colour counterpart of DumpValue: the test covers the channels and the whole-colour property,
// and the line is left out on a match.
void DumpColor(Writer& out, int depth, const char* name, const StateColor& value, const StateColor& base)
{
    if (!Same(value, base))
        out.Line(depth, std::string(name) + " " + Color(value));
}

// Lines come out in the fixed order of the calls below, whatever order the shader source used.
// Renaming or reordering a label changes the text of each dump that contains it.
void DumpState(Writer& out, int depth, const ParserState& state)
{
    // A default-constructed state supplies the reference values, so a changed default in
    // ParserState changes which lines appear without any edit here.
    const ParserState base;
    if (!state.name.empty())
        out.Line(depth, "name \"" + state.name + "\"");
    if (state.lod != 0)
        out.Line(depth, "lod " + std::to_string(state.lod));
    if (!state.tags.empty())
        out.Line(depth, "tags " + Tags(state.tags));
    DumpValue(out, depth, "ztest", state.zTest, base.zTest);
    DumpValue(out, depth, "zwrite", state.zWrite, base.zWrite);
    DumpValue(out, depth, "alphatest", state.alphaTest, base.alphaTest);
    DumpValue(out, depth, "alphatest-ref", state.alphaTestRef, base.alphaTestRef);
    DumpValue(out, depth, "shininess", state.shininess, base.shininess);
    DumpValue(out, depth, "cull", state.cullMode, base.cullMode);
    DumpValue(out, depth, "offset-factor", state.offsetFactor, base.offsetFactor);
    DumpValue(out, depth, "offset-units", state.offsetUnits, base.offsetUnits);
    // This flag and separateSpecular are tested directly rather than against base. They are
    // printed only when on, and an off state leaves no line.
    if (state.lighting)
        out.Line(depth, "lighting on");
    DumpValue(out, depth, "alphatomask", state.alphaToMask, base.alphaToMask);
    DumpValue(out, depth, "blend-src", state.srcBlend, base.srcBlend);
    DumpValue(out, depth, "blend-dst", state.destBlend, base.destBlend);
    DumpValue(out, depth, "blend-src-alpha", state.srcBlendAlpha, base.srcBlendAlpha);
    DumpValue(out, depth, "blend-dst-alpha", state.destBlendAlpha, base.destBlendAlpha);
    DumpValue(out, depth, "blendop", state.blendOp, base.blendOp);
    DumpValue(out, depth, "blendop-alpha", state.blendOpAlpha, base.blendOpAlpha);
    DumpValue(out, depth, "colormask", state.colorMask, base.colorMask);
    DumpColor(out, depth, "color", state.color, base.color);
    DumpColor(out, depth, "diffuse", state.diffuse, base.diffuse);
    DumpColor(out, depth, "ambient", state.ambient, base.ambient);
    DumpColor(out, depth, "specular", state.specular, base.specular);
    DumpColor(out, depth, "emission", state.emission, base.emission);
    if (state.separateSpecular)
        out.Line(depth, "separatespecular on");
    // The labels follow the index order of the stencil array. Each is joined with an operation
    // suffix, so index 1 with zFail prints as stencil-front-zfail.
    static const char* const kFaces[3] = {"stencil", "stencil-front", "stencil-back"};
    for (int face = 0; face < 3; ++face)
    {
        const std::string prefix = kFaces[face];
        DumpValue(out, depth, (prefix + "-pass").c_str(), state.stencil[face].pass, base.stencil[face].pass);
        DumpValue(out, depth, (prefix + "-fail").c_str(), state.stencil[face].fail, base.stencil[face].fail);
        DumpValue(out, depth, (prefix + "-zfail").c_str(), state.stencil[face].zFail, base.stencil[face].zFail);
        DumpValue(out, depth, (prefix + "-comp").c_str(), state.stencil[face].comp, base.stencil[face].comp);
    }
    DumpValue(out, depth, "stencil-readmask", state.stencilReadMask, base.stencilReadMask);
    DumpValue(out, depth, "stencil-writemask", state.stencilWriteMask, base.stencilWriteMask);
    DumpValue(out, depth, "stencil-ref", state.stencilRef, base.stencilRef);
    DumpValue(out, depth, "fog-start", state.fogStart, base.fogStart);
    DumpValue(out, depth, "fog-end", state.fogEnd, base.fogEnd);
    DumpValue(out, depth, "fog-density", state.fogDensity, base.fogDensity);
    DumpColor(out, depth, "fog-color", state.fogColor, base.fogColor);
    // The fog mode, program id and colour material are plain integers without a property
    // reference, so they are compared directly instead of through DumpValue.
    if (state.fogMode != base.fogMode)
        out.Line(depth, "fog-mode " + std::to_string(state.fogMode));
    if (state.gpuProgramID != base.gpuProgramID)
        out.Line(depth, "gpuprogramid " + std::to_string(state.gpuProgramID));
    if (state.colorMaterial != base.colorMaterial)
        out.Line(depth, "colormaterial " + std::to_string(state.colorMaterial));
    // Either mask being non-zero is enough to print the bindings. When both are zero the line is
    // dropped, even if the target array holds entries.
    if (state.channels.targetMask != 0 || state.channels.sourceMask != 0)
        out.Line(depth, "bindchannels " + Bindings(state.channels));
}

// Shared by vectors and matrices, both for those directly on a subprogram and for those inside a
// constant buffer; kind is the only difference in the text.
void DumpValueParams(Writer& out, int depth, const char* kind, const std::vector<ParserValueParam>& params)
{
    for (const ParserValueParam& param : params)
        out.Line(depth, std::string(kind) + " [" + param.name + "] type " + std::to_string(param.baseType) + " index " +
                            std::to_string(param.index) + " count " + std::to_string(param.count));
}

void DumpSubProgram(Writer& out, int depth, const ParserSubProgram& sub)
{
    std::string text = sub.programText;
    // Newlines become bars so that a program of several lines stays on one dump line. "a\nb"
    // prints as "a|b". This works on a copy, leaving the parse tree untouched.
    for (char& c : text)
        if (c == '\n')
            c = '|';
    out.Line(depth, "SubProgram text \"" + text + "\"");
    // The mask is wider than Hex can show, so it is formatted here with sixteen digits. The cast
    // makes the argument match %llX whatever type the mask field has.
    if (sub.keywordMask != 0)
    {
        char buffer[32];
        std::snprintf(buffer, sizeof(buffer), "0x%016llX", static_cast<unsigned long long>(sub.keywordMask));
        out.Line(depth + 1, std::string("keywords ") + buffer);
    }
    if (sub.channels.targetMask != 0 || sub.channels.sourceMask != 0)
        out.Line(depth + 1, "bind " + Bindings(sub.channels));
    DumpValueParams(out, depth + 1, "vector", sub.vectorParams);
    DumpValueParams(out, depth + 1, "matrix", sub.matrixParams);
    for (const ParserTextureParam& texture : sub.textureParams)
        out.Line(depth + 1, "texture [" + texture.name + "] unit " + std::to_string(texture.unit) + " sampler " +
                                std::to_string(texture.samplerUnit) + " dimension " +
                                std::to_string(texture.dimension));
    for (const ParserBufferParam& buffer : sub.bufferParams)
        out.Line(depth + 1, "buffer [" + buffer.name + "] slot " + std::to_string(buffer.index));
    // Parameters within a constant buffer go one level deeper than the buffer's own line, which
    // tells them apart from the subprogram's direct parameters.
    for (const ParserConstantBuffer& buffer : sub.constantBuffers)
    {
        out.Line(depth + 1, "constbuffer \"" + buffer.name + "\" size " + std::to_string(buffer.size));
        DumpValueParams(out, depth + 2, "vector", buffer.vectorParams);
        DumpValueParams(out, depth + 2, "matrix", buffer.matrixParams);
    }
    for (const ParserBufferParam& binding : sub.constantBufferBindings)
        out.Line(depth + 1, "bindcb \"" + binding.name + "\" " + std::to_string(binding.index));
}

// The kind is tested before each cast, because static_cast does no check of its own. Use and grab
// passes return early; whatever remains is treated as a ParserPass, so a new kind needs a branch
// before that point.
void DumpPass(Writer& out, int depth, const ParserBasePass& base)
{
    if (base.passKind == kParserPassUse)
    {
        out.Line(depth, "UsePass \"" + static_cast<const ParserUsePass&>(base).name + "\"");
        return;
    }
    if (base.passKind == kParserPassGrab)
    {
        const ParserGrabPass& grab = static_cast<const ParserGrabPass&>(base);
        out.Line(depth,
                 "GrabPass name \"" + grab.name + "\" texture \"" + grab.textureName + "\" tags " + Tags(grab.tags));
        return;
    }
    const ParserPass& pass = static_cast<const ParserPass&>(base);
    out.Line(depth, "Pass");
    DumpState(out, depth + 1, pass.state);
    for (const TextureStage& stage : pass.stages)
    {
        // Combiners are shown as raw hexadecimal words. The matrix and the constant colour are
        // appended only when present, with -1 meaning no matrix.
        std::string line = "SetTexture " + Property(stage.textureName) + " color " + Hex(stage.colorCombiner) +
                           " alpha " + Hex(stage.alphaCombiner);
        if (stage.matrixName != -1)
            line += " matrix " + Property(stage.matrixName);
        if (stage.hasConstantColor)
            line += " constant " + Color(stage.constantColor);
        out.Line(depth + 1, line);
    }
    // Names are looked up by program slot, and slot 0 has none because the loop starts at 1. The
    // array is sized by the slot count, so a slot added without a name would be a null pointer
    // here.
    static const char* const kKinds[kParserProgramSlotCount] = {"", "vp", "fp", "gp", "hp", "dp"};
    for (int kind = 1; kind < kParserProgramSlotCount; ++kind)
    {
        // A slot without a program holds null and must be skipped before it is dereferenced. A
        // slot that exists but has no subprograms still prints its Program line.
        if (!pass.programs[kind])
            continue;
        out.Line(depth + 1, std::string("Program \"") + kKinds[kind] + "\"");
        for (const auto& sub : *pass.programs[kind])
            DumpSubProgram(out, depth + 2, *sub);
    }
}

// Each attribute brings its own leading space, so the result can be appended directly and an empty
// list adds nothing.
std::string Attributes(const std::vector<std::string>& attributes)
{
    std::string text;
    for (const std::string& attribute : attributes)
        text += " [" + attribute + "]";
    return text;
}
} // namespace

std::string DumpShaderTokens(const std::string& text)
{
    ShaderErrors errors;
    std::vector<ShaderToken> tokens;
    // The scanner fills the token list and the error list in one run. Tokens are printed first and
    // errors last, so a failing scan still shows the tokens it delivered.
    ScanShaderTokens(text.data(), text.size(), errors, &tokens);
    std::ostringstream out;
    for (const ShaderToken& token : tokens)
    {
        out << token.line << " ";
        const char* name = GetShaderTokenName(token.kind);
        // A kind without a name is a single character whose code is the kind itself, so kind 123
        // prints as '{'.
        if (name == nullptr)
        {
            out << "'" << char(token.kind) << "'\n";
            continue;
        }
        out << name;
        // Named kinds below 256 print their name alone. From 256 up the name decides which field
        // holds the value: number, text or intValue. Kinds in none of these groups also stay
        // without a value.
        if (token.kind >= 256)
        {
            const std::string kind = name;
            if (kind == "NUMBER")
                out << " " << Number(token.number);
            else if (kind == "IDENTIFIER" || kind == "STRING" || kind == "BRACKET")
                out << " \"" << token.text << "\"";
            else if (kind == "CULLMODE" || kind == "BLENDFACTOR" || kind == "BLENDOPERATION" ||
                     kind == "COMPAREFUNCTION" || kind == "TEXGENMODE" || kind == "COLORMASKBITS" ||
                     kind == "VERTEXCHANNEL" || kind == "FOGMODE" || kind == "COMBINERSOURCE" ||
                     kind == "TEXTUREDIMENSION" || kind == "COLORMATERIALMODE" || kind == "STENCILOPERATION")
                out << " " << token.intValue;
        }
        out << "\n";
    }
    out << DumpShaderErrors(errors);
    return out.str();
}

// Sections without content are left out, so a shader with only a name gives a single line.
// Subshaders and passes keep their stored order, since that order is part of what a parse
// produces.
std::string DumpParsedShader(const ParserShader& shader)
{
    Writer out;
    out.Line(0, "Shader \"" + shader.name + "\"");
    if (!shader.properties.empty())
        out.Line(1, "Properties");
    for (const ParserProperty& property : shader.properties)
    {
        // Indexed by property.type, so the order of these names has to follow the values of that
        // enum. A new type needs an entry here before it can be dumped.
        static const char* const kTypes[] = {"Color", "Vector", "Float", "Range", "Texture"};
        std::string line = property.name + " \"" + property.description + "\" " + kTypes[property.type] + " flags " +
                           std::to_string(property.flags) + Attributes(property.attributes);
        // Textures have a named default with a dimension and texgen mode. The other types print
        // all four default numbers, including a Float or Range.
        if (property.type == kParserPropertyTexture)
        {
            const TexturePropertyDefault& texture = property.textureDefault;
            line += " default \"" + texture.defaultTextureName + "\" dimension " + std::to_string(texture.dimension) +
                    " texgen " + std::to_string(texture.texGenMode);
            if (!texture.matrixName.empty())
                line += " matrix [" + texture.matrixName + "]";
        }
        else
            line += " (" + Number(property.defaultValue[0]) + ", " + Number(property.defaultValue[1]) + ", " +
                    Number(property.defaultValue[2]) + ", " + Number(property.defaultValue[3]) + ")";
        out.Line(2, line);
    }
    for (const auto& subShader : shader.subShaders)
    {
        out.Line(1, "SubShader lod " + std::to_string(subShader->lod) + " tags " + Tags(subShader->tags));
        for (const auto& pass : subShader->passes)
            DumpPass(out, 2, *pass);
    }
    // A named fallback and the explicit off switch are separate fields and are tested
    // independently; when neither is set, no fallback line appears.
    if (!shader.fallback.empty())
        out.Line(1, "Fallback \"" + shader.fallback + "\"");
    if (shader.fallbackOff)
        out.Line(1, "Fallback Off");
    for (const auto& dependency : shader.dependencies)
        out.Line(1, "Dependency \"" + dependency.first + "\" = \"" + dependency.second + "\"");
    if (!shader.customEditor.empty())
        out.Line(1, "CustomEditor \"" + shader.customEditor + "\"");
    return out.Text();
}

// Keeps the order in which the errors are stored and mixes warnings with errors. An empty list
// gives an empty string, so a dump without problems has nothing added at its end.
std::string DumpShaderErrors(const ShaderErrors& errors)
{
    std::ostringstream out;
    for (const ShaderError& error : errors.GetErrors())
        out << (error.warning ? "warning " : "error ") << error.line << ": " << error.message << "\n";
    return out.str();
}

// The directory comes from the ORVEX_SHADER_FIXTURES macro at compile time, and name is appended
// after a slash.
std::string ShaderFixturePath(const std::string& name)
{
    return std::string(ORVEX_SHADER_FIXTURES) + "/" + name;
}

// Binary mode keeps the bytes as stored, including line endings, so line counts and comparisons do
// not vary by platform. A file that cannot be opened gives an empty string.
std::string ReadShaderFixture(const std::string& name)
{
    std::ifstream file(ShaderFixturePath(name), std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}
} // namespace Tintforge
