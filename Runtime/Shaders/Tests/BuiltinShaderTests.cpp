// Our built-in shaders (Content/Builtin) on both GLES renderer kinds, and the
// full-screen clear drawing through the built-in clear shader.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/GfxDevice/FullScreenClear.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/BuiltinShaders.h"
#include "Runtime/Shaders/Runtime/ShaderConversion.h"
#include "Runtime/Shaders/ShaderErrors.h"
#include "Runtime/Shaders/ShaderGlobals.h"
#include "Runtime/Shaders/Tests/ShaderRuntimeTestFixture.h"

using namespace ShaderRuntimeTests;

namespace
{
// Reads the whole file unchanged, line endings included. A file that cannot be opened gives an
// empty string rather than an error, so a wrong path shows up as empty shader text.
std::string ReadBuiltin(const std::string& file)
{
    std::ifstream in(std::string(ORVEX_BUILTIN_CONTENT) + "/" + file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class BuiltinShaderTest : public ShaderRuntimeTest
{
};

// Converts each listed shader once per renderer kind and checks that it parses without messages,
// carries the expected name and ends up with the expected number of passes. A shader added to the
// built-in content needs its own row here to be covered.
TEST_F(BuiltinShaderTest, EveryBuiltinShaderConvertsOnBothRenderers)
{
    const struct
    {
        // File name below the built-in content folder.
        const char* file;
        // Name that the shader text declares, which differs from the file name.
        const char* name;
        // Passes in the subshader that is active after evaluation, not the total over the file.
        int passes;
    } shaders[] = {
        {"Internal-ErrorShader.shader", "Hidden/InternalErrorShader", 1},
        {"Internal-Clear.shader", "Hidden/Internal-Clear", 8},
        {"Internal-BlitCopy.shader", "Hidden/BlitCopy", 1},
        {"Internal-GUITexture.shader", "Hidden/Internal-GUITexture", 1},
        {"Shadow-ScreenBlur.shader", "Hidden/Shadow-ScreenBlur", 1},
        {"Shadow-ScreenBlurRotated.shader", "Hidden/Shadow-ScreenBlurRotated", 1},
        {"Internal-Halo.shader", "Hidden/Internal-Halo", 1},
        {"Internal-Flare.shader", "Hidden/Internal-Flare", 1},
        {"Internal-PrePassLighting.shader", "Hidden/Internal-PrePassLighting", 2},
        {"Internal-CombineDepthNormals.shader", "Hidden/Internal-CombineDepthNormals", 1},
        {"Internal-PrePassCollectShadows.shader", "Hidden/Internal-PrePassCollectShadows", 1},
    };
    for (GfxDeviceRenderer renderer : {kGfxRendererOpenGLES20, kGfxRendererOpenGLES30})
    {
        // The renderer kind reaches the conversion in two ways, as an argument and through the
        // installed device, so both are switched together.
        RecordingGfxDevice kind(renderer);
        SetGfxDevice(&kind);
        for (const auto& builtin : shaders)
        {
            const std::string text = ReadBuiltin(builtin.file);
            ASSERT_FALSE(text.empty()) << builtin.file;
            ShaderErrors errors;
            Tintforge::Shader::DependencyList dependencies;
            std::unique_ptr<Tintforge::ParserShader> tree;
            std::unique_ptr<Tintforge::Shader> runtime(Tintforge::CreateShaderFromText(
                text.data(), text.size(), dependencies, false, tree, errors, renderer, nullptr));
            std::string messages;
            // Gathered before the checks so that a failed conversion prints the parser's own
            // messages with their lines.
            for (const ShaderError& error : errors.GetErrors())
                messages += error.message + " (line " + std::to_string(error.line) + ")\n";
            ASSERT_NE(nullptr, runtime) << builtin.file << "\n" << messages;
            EXPECT_TRUE(errors.IsEmpty()) << builtin.file << "\n" << messages;
            EXPECT_EQ(builtin.name, Tintforge::GetCurrentShaderName());
            // The active subshader is chosen here, so this has to come before its passes are
            // counted.
            runtime->EvaluateSubShaders();
            EXPECT_EQ(builtin.passes, runtime->GetActiveSubShader().GetPassCount()) << builtin.file;
        }
        // Puts the fixture's device back before kind is destroyed at the end of this iteration.
        SetGfxDevice(&device);
    }
}

// The pass index is itself a set of clear flags: 1 for colour, 2 for depth, 4 for stencil. Pass 5
// is therefore 1 + 4 and must write colour and stencil but leave depth alone; pass 0 writes none
// of them.
TEST_F(BuiltinShaderTest, ClearPassNClearsTheBuffersOfFlagsN)
{
    Shader* clear = MakeShader(ReadBuiltin("Internal-Clear.shader"), false);
    const Tintforge::SubShader& sub = clear->GetRuntimeShader()->GetActiveSubShader();
    ASSERT_EQ(8, sub.GetPassCount());
    for (int flags = 0; flags < 8; ++flags)
    {
        const Tintforge::PassDeviceStates* states = sub.GetPass(flags)->GetState().FindDeviceStates(0);
        // 15 sets the four channel bits, so a colour clear writes red, green, blue and alpha, and
        // the other passes write no channel.
        EXPECT_EQ((flags & 1) != 0 ? 15 : 0, states->blend->sourceState.renderTargetWriteMask) << flags;
        EXPECT_EQ((flags & 2) != 0 ? 1 : 0, states->depth->sourceState.depthWrite) << flags;
        // The depth test passes whatever the buffer holds, even in passes that do not write depth;
        // otherwise old depth values could reject parts of the quad.
        EXPECT_EQ(kFuncAlways, states->depth->sourceState.depthFunc) << flags;
        const GfxStencilState& stencil = states->stencil->sourceState;
        EXPECT_EQ((flags & 4) != 0 ? 1 : 0, stencil.stencilEnable) << flags;
        if ((flags & 4) != 0)
        {
            // Both faces replace, so the result does not depend on the winding of the quad.
            EXPECT_EQ(kStencilOpReplace, stencil.stencilPassOpFront) << flags;
            EXPECT_EQ(kStencilOpReplace, stencil.stencilPassOpBack) << flags;
        }
    }
}

TEST_F(BuiltinShaderTest, FullScreenClearOfAPartDrawsThroughTheClearShader)
{
    Shader* clear = MakeShader(ReadBuiltin("Internal-Clear.shader"), false);
    AddBuiltin("Internal-Clear.shader", clear);
    InstallInternalClearShader();
    // Keeps the clear of a partial viewport away from the device's own Clear, so that it has to be
    // drawn.
    GetGraphicsCaps().clearViewportThroughDevice = false;
    device.SetViewport(RectInt{10, 10, 20, 20});
    // Drops the SetViewport call just recorded, leaving only what the clear itself does.
    device.ClearCalls();
    DrawFullScreenClear(kGfxClearColor | kGfxClearStencil, ColorRGBAf(0, 1, 0, 1), 1.0f, 0);
    // Colour and stencil together are flags 1 + 4, hence pass 5.
    const Tintforge::PassDeviceStates* states =
        clear->GetRuntimeShader()->GetActiveSubShader().GetPass(5)->GetState().FindDeviceStates(0);
    const std::vector<std::string>& calls = device.GetCalls();
    // Gives the index of the first matching call, or the size of the list when there is none. That
    // is why quad is checked against the size first: once it is known to be present, a blend or
    // stencil call before it must be present too.
    auto position = [&](const std::string& call)
    { return std::find(calls.begin(), calls.end(), call) - calls.begin(); };
    const auto blend = position("SetBlendState(" + device.NameOf(states->blend) + ", 0)");
    const auto stencil = position("SetStencilState(" + device.NameOf(states->stencil) + ", 0)");
    const auto quad = position("ImmediateBegin(2)");
    const auto colour = position("ImmediateColor(0, 1, 0, 1)");
    ASSERT_LT(quad, std::ptrdiff_t(calls.size()));
    EXPECT_LT(blend, quad);
    EXPECT_LT(stencil, quad);
    EXPECT_LT(quad, colour);
    EXPECT_EQ(0, device.CountCalls("Clear"));
    // Takes the shader and its loader out again so that later tests do not draw through this one.
    ResetInternalClearShader();
    SetInternalClearShaderLoader(nullptr);
}
} // namespace
