/*
 * Compiles translated shader text and derives fog variants from it by inserting text at fixed
 * anchors. The constructor builds variant 0; GetFunction patches and compiles the others on demand
 * and remembers both successes and failures. The vertex patch writes fogVar and the fragment patch
 * blends by it, so the two must agree on that field's name and type.
 */
#include "Runtime/GfxDevice/Metal/MetalProgram.h"

#include <cstdio>

namespace MetalProgramFile
{
const char* const kEntryPoint = "xlatMtlMain";
const size_t kHeaderLength = 9;

// Uses the first occurrence; a missing anchor leaves the text unchanged. An empty insert still
// checks that the anchor exists.
bool InsertBefore(std::string& text, const std::string& anchor, const std::string& insert)
{
    size_t at = text.find(anchor);
    if (at == std::string::npos)
        return false;
    text.insert(at, insert);
    return true;
}

bool InsertBeforeStructEnd(std::string& text, const std::string& structOpen, const std::string& insert)
{
    size_t open = text.find(structOpen);
    if (open == std::string::npos)
        return false;
    // The first closing after the opening is taken as this struct's end, so the new field becomes
    // its last member.
    size_t end = text.find("};", open);
    if (end == std::string::npos)
        return false;
    text.insert(end, insert);
    return true;
}

std::string BufferArgument(int index)
{
    char text[64];
    // The trailing comma lets this stand directly before the uniforms argument.
    std::snprintf(text, sizeof text, "constant metalFogStruct& _mtl_fog [[buffer(%d)]], ", index);
    return text;
}

const char* const kUniformsArgument = "constant xlatMtlShaderUniform& _mtl_u [[buffer(0)]]";
} // namespace MetalProgramFile

bool PatchMetalVertexFog(std::string& text, int fogMode)
{
    using namespace MetalProgramFile;
    if (!InsertBefore(text, "vertex xlatMtlShaderOutput", "struct metalFogStruct { float4 fogParams; };\n") ||
        !InsertBefore(text, kUniformsArgument, BufferArgument(6)) ||
        !InsertBeforeStructEnd(text, "struct xlatMtlShaderOutput {", "  half fogVar;\n") ||
        text.find("float4 gl_Position [[position]]") == std::string::npos)
        return false;
    // All modes scale gl_Position.z, and 1 means no fog. In mode 3, fogParams.x 0.5 and z 4 give
    // 2, squared 4, so fogVar is exp2(-4) = 0.0625.
    const char* fog = "";
    if (fogMode == 1)
        fog = "  _mtl_o.fogVar = saturate (_mtl_fog.fogParams.z * _mtl_o.gl_Position.z + _mtl_fog.fogParams.w);\n";
    else if (fogMode == 2)
        fog = "  float _patchFog = _mtl_fog.fogParams.y * _mtl_o.gl_Position.z;\n  _mtl_o.fogVar = saturate "
              "(exp2(-_patchFog));\n";
    else if (fogMode == 3)
        fog = "  float _patchFog = _mtl_fog.fogParams.x * _mtl_o.gl_Position.z;\n  _patchFog = _patchFog * _patchFog;\n"
              "  _mtl_o.fogVar = saturate (exp2(-_patchFog));\n";
    return InsertBefore(text, "return _mtl_o;", fog);
}

bool PatchMetalFragmentFog(std::string& text)
{
    using namespace MetalProgramFile;
    // The chain stops at the first missing anchor, with earlier inserts left in the text. In the
    // final mix, fogVar 0 gives pure fog colour; alpha is untouched.
    return InsertBefore(text, "fragment xlatMtlShaderOutput", "struct metalFogStruct { half4 fogColor; };\n") &&
           InsertBefore(text, kUniformsArgument, BufferArgument(1)) &&
           InsertBeforeStructEnd(text, "struct xlatMtlShaderInput {", "  half fogVar;\n") &&
           text.find("half4 _glesFragData_0 [[color(0)]]") != std::string::npos &&
           InsertBefore(text, "return _mtl_o;",
                        "  _mtl_o._glesFragData_0.rgb = mix (_mtl_fog.fogColor.rgb, _mtl_o._glesFragData_0.rgb, "
                        "_mtl_i.fogVar);\n");
}

// The prefix test reads m_Text because `text` has been moved from, so m_Text must stay declared
// before m_Vertex.
MetalProgram::MetalProgram(std::shared_ptr<mtl::Device> device, std::string text)
    : m_Device(std::move(device)),
      m_Text(std::move(text)),
      m_Vertex(m_Text.rfind("metal_vs", 0) == 0)
{
    m_Functions[0] = Compile(m_Text);
}

std::shared_ptr<mtl::Function> MetalProgram::Compile(const std::string& text) const
{
    // Also protects substr, which throws when the start lies beyond the end.
    if (!m_Device || text.size() < MetalProgramFile::kHeaderLength)
        return nullptr;
    std::string source = text.substr(MetalProgramFile::kHeaderLength);
    std::string error;
    auto library = m_Device->newLibraryWithSource(source, &error);
    // Messages alone are not fatal, since Metal also reports warnings this way; the library
    // decides.
    if (!error.empty())
        std::printf("%s\n%s\n\n%s\n", error.c_str(), "", source.c_str());
    if (!library)
        return nullptr;
    auto function = library->newFunctionWithName(MetalProgramFile::kEntryPoint);
    if (!function)
        std::printf("Metal: Failed to get shader entry point '%s'\n", MetalProgramFile::kEntryPoint);
    return function;
}

std::shared_ptr<mtl::Function> MetalProgram::GetFunction(int variant)
{
    // Keeps the array index and the shift below in range. Slot 0 is itself null if the base text
    // did not compile.
    if (variant < 1 || variant > 3)
        return m_Functions[0];
    if (m_Functions[variant])
        return m_Functions[variant];
    if (m_FailedVariants & (1 << variant))
        return m_Functions[0];
    // Patched as a copy, because a failed patch leaves partial edits and m_Text must serve the
    // other variants.
    std::string text = m_Text;
    // Fragment text is the same for all three modes, yet each gets its own slot.
    bool patched = m_Vertex ? PatchMetalVertexFog(text, variant) : PatchMetalFragmentFog(text);
    if (patched)
        m_Functions[variant] = Compile(text);
    if (!m_Functions[variant])
    {
        m_FailedVariants |= 1 << variant;
        return m_Functions[0];
    }
    return m_Functions[variant];
}
