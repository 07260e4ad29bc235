/*
 * Picks the back end for a program text by its prefix and hands the text to a factory registered
 * earlier through one of the two setters. CreateGpuProgramFromSource supplies the current device's
 * kind and CreateGpuProgramForRenderer does the dispatch. GpuProgramKindFromSource runs the same
 * prefix tests without building anything, so a new prefix has to go into both. Errors and tables
 * collect in the output object, which allocates each on first use.
 */
#include "Runtime/GfxDevice/GpuProgram.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgramParams.h"
#include "Runtime/GfxDevice/VertexChannelBindings.h"

namespace
{
// Both factories stay null until a back end registers, which has to happen before a matching text
// arrives.
GpuProgramFactory gGlslFactory = nullptr;
GpuProgramFactory gMetalFactory = nullptr;

bool StartsWith(const std::string& text, const char* prefix)
{
    // compare clamps the range to the text's length, so a text shorter than the prefix compares
    // unequal instead of throwing.
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

bool IsARBOrDesktopGLSL(const std::string& text)
{
    // "!!GLSL" and "!!GLES" differ at the fifth character, so this test does not catch the GLES
    // texts that callers test after it.
    return StartsWith(text, "!!ARBvp1.0") || StartsWith(text, "3.0-!!ARBvp1.0") || StartsWith(text, "!!ARBfp1.0") ||
           StartsWith(text, "3.0-!!ARBfp1.0") || StartsWith(text, "!!GLSL");
}

// Program texts of platforms this engine never runs on.
bool IsOtherPlatformProgram(const std::string& text)
{
    static const char* const kPrefixes[] = {
        "vs_1_1",         "vs_2_0",     "vs_3_0",     "ps_2_0",  "ps_3_0",  "vs_4_0_level_9",
        "ps_4_0_level_9", "vs_dx11",    "vs_4_0",     "vs_5_0",  "ps_dx11", "ps_4_0",
        "ps_5_0",         "gs_4_0",     "gs_5_0",     "hs_5_0",  "ds_5_0",  "vs_360",
        "ps_360",         "sce_vp_rsx", "sce_fp_rsx", "agal_vs", "agal_ps", "sce_vp_psp2",
        "sce_fp_psp2",    "sce_vs",     "sce_ps",     "sce_hs",  "sce_ds",  "sce_gs",
    };
    for (const char* prefix : kPrefixes)
        if (StartsWith(text, prefix))
            return true;
    return false;
}

GpuProgram* Build(GpuProgramFactory factory, const std::string& text, CreateGpuProgramOutput& output)
{
    if (factory == nullptr)
    {
        // Reached when the text suits the device but no back end registered, so the caller gets a
        // reason along with the null.
        output.GetOrCreateErrors().push_back({"No program support for this text in this build", 0});
        return nullptr;
    }
    return factory(text, output);
}
} // namespace

CreateGpuProgramOutput::CreateGpuProgramOutput() = default;
CreateGpuProgramOutput::~CreateGpuProgramOutput() = default;

GpuProgramParamTable& CreateGpuProgramOutput::GetOrCreateParams()
{
    // A null pointer means nothing was reported. After TakeParams the member is null again, and
    // the next call starts a fresh, empty table.
    if (m_Params == nullptr)
        m_Params = std::make_unique<GpuProgramParamTable>();
    return *m_Params;
}

std::vector<GpuProgramError>& CreateGpuProgramOutput::GetOrCreateErrors()
{
    if (m_Errors == nullptr)
        m_Errors = std::make_unique<std::vector<GpuProgramError>>();
    return *m_Errors;
}

VertexChannelBindings& CreateGpuProgramOutput::GetOrCreateChannelBindings()
{
    if (m_Channels == nullptr)
        m_Channels = std::make_unique<VertexChannelBindings>();
    return *m_Channels;
}

void SetGlslGpuProgramFactory(GpuProgramFactory factory)
{
    gGlslFactory = factory;
}

void SetMetalGpuProgramFactory(GpuProgramFactory factory)
{
    gMetalFactory = factory;
}

GpuProgram* CreateGpuProgramForRenderer(GfxDeviceRenderer kind, const std::string& source,
                                        CreateGpuProgramOutput& output)
{
    // "!!GLES3" before "!!GLES": the first characters decide.
    if (IsARBOrDesktopGLSL(source))
        return nullptr;
    // A text for another device kind gives null without an error, since it is valid but not for
    // this device. The seven prefix characters are cut off before the factory sees the text.
    if (StartsWith(source, "!!GLES3"))
        return kind == kGfxRendererOpenGLES30 ? Build(gGlslFactory, source.substr(7), output) : nullptr;
    if (StartsWith(source, "!!GLES"))
    {
        const bool gles2 = kind == kGfxRendererOpenGLES20 || kind == kGfxRendererOpenGLES20Variant;
        return gles2 ? Build(gGlslFactory, source.substr(6), output) : nullptr;
    }
    if (StartsWith(source, "!!ATIfs1.0"))
    {
        ConsolePrintf("@TODO: found ATIfs1.0 shader; those are not supported anymore\n");
        return nullptr;
    }
    if (IsOtherPlatformProgram(source))
        return nullptr;
    // Unlike the GLES texts, a Metal text reaches its factory with the prefix still on it.
    if (StartsWith(source, "metal_vs") || StartsWith(source, "metal_fs"))
        return kind == kGfxRendererMetal ? Build(gMetalFactory, source, output) : nullptr;

    // Only the exact text "!!error" lands here, and it leaves the output's errors untouched. A
    // longer text that begins with it is reported as unrecognized.
    if (source == "!!error")
        ConsolePrintf("Shader had programs with errors, disabling subshader\n");
    else if (source.empty())
        output.GetOrCreateErrors().push_back({"Empty program string", 0});
    else
        output.GetOrCreateErrors().push_back({"Unrecognized program string: " + source.substr(0, 10) + " ...", 0});
    return nullptr;
}

GpuProgram* CreateGpuProgramFromSource(const std::string& source, CreateGpuProgramOutput& output)
{
    // Without a device the kind is null: no factory is called, but empty or unrecognized texts
    // still add their errors.
    const GfxDeviceRenderer kind = IsGfxDevice() ? GetRealGfxDevice().GetRenderer() : kGfxRendererNull;
    return CreateGpuProgramForRenderer(kind, source, output);
}

bool GpuProgramKindFromSource(GfxDeviceRenderer kind, const std::string& source)
{
    if (kind == kGfxRendererNull)
        return true;
    if (IsARBOrDesktopGLSL(source) || StartsWith(source, "!!ATIfs1.0"))
        return false;
    if (StartsWith(source, "!!GLES3"))
        return kind == kGfxRendererOpenGLES30;
    if (StartsWith(source, "!!GLES"))
        return kind == kGfxRendererOpenGLES20 || kind == kGfxRendererOpenGLES20Variant;
    if (IsOtherPlatformProgram(source))
        return false;
    if (StartsWith(source, "metal_vs") || StartsWith(source, "metal_fs"))
        return kind == kGfxRendererMetal;
    // Empty, unrecognized and "!!error" texts count as usable here, so it is creation that reports
    // them.
    return true;
}
