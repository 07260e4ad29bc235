/*
 * Checks the GL entry point loader, the error-checking function table and the recorder, with no
 * real context behind them. The loader tests give a GLRecorder a version and extension string and
 * load through a lookup that sends glGetString to it, then look at which slots were filled and
 * which names were asked for. The checking tests queue errors in the recorder and see which call
 * they are reported against. The last test fixes the recorder's own answers.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/GfxDevice/GLES/GLRecorder.h"

#include <cstring>
#include <set>

using ::testing::ElementsAre;

namespace
{
void GL_APIENTRY AnyFunctionEntryPoint() {}

// Like the platform's lookup: an address for every name, even a made-up one;
// only glGetString answers for real (from the recorder).
GLProcLookup AnyNameLookup(GLRecorder& recorder, std::set<std::string>* asked = nullptr)
{
    // The lambda keeps a reference to the recorder and the bare asked pointer, so both must
    // outlive the lookup that is returned.
    return [&recorder, asked](const char* name) -> GLESProcAddress
    {
        if (asked != nullptr)
            asked->insert(name);
        // The loader reads the version and extensions through this function, so it must be the
        // recorder's; the empty function above returns nothing.
        if (std::strcmp(name, "glGetString") == 0)
            return reinterpret_cast<GLESProcAddress>(recorder.GetFunctions().glGetString);
        return &AnyFunctionEntryPoint;
    };
}
} // namespace

TEST(GLFunctions, OptionalEntryPointsFollowTheExtensionStringNotTheAddress)
{
    GLRecorder recorder;
    recorder.SetVersion(2, "GL_OES_mapbuffer GL_EXT_discard_framebuffer GL_OES_vertex_array_object");
    GLFunctions gl;
    std::set<std::string> asked;
    GLLoadResult result = LoadGLFunctions(gl, AnyNameLookup(recorder, &asked));
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(2, gl.majorVersion);
    // The lookup has an address for every one of these names, so a false can come only from the
    // version and extension string: glMapBufferRange stays empty although its address is on offer.
    struct Case
    {
        const char* entry;
        bool loaded;
    } cases[] = {
        {"glEnable", true},
        {"glUnmapBuffer", true},
        {"glMapBufferOES", true},
        {"glDiscardFramebufferEXT", true},
        {"glBindVertexArray", true},
        {"glMapBufferRange", false},
        {"glGenQueries", false},
        {"glGetProgramBinary", false},
        {"glDrawBuffersNV", false},
        {"glBlitFramebuffer", false},
        {"glTexStorage2D", false},
        {"glAlphaFuncQCOM", false},
        {"glRenderbufferStorageMultisampleEXT", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.loaded, IsGLFunctionLoaded(gl, c.entry)) << c.entry;
    EXPECT_TRUE(asked.count("glUnmapBufferOES")) << "the ES 2.0 slot comes from the extension's own name";
    EXPECT_TRUE(asked.count("glBindVertexArrayOES"));
    EXPECT_FALSE(asked.count("glBlitFramebuffer")) << "an ES 3.0 name was looked up on an ES 2.0 context";
}

TEST(GLFunctions, AnES3ContextHasEveryCoreEntryPointAndPrefersIMGMultisampling)
{
    GLRecorder recorder;
    // The EXT name is listed first, so a loader that took the first match in the string would pick
    // EXT and fail the IMG check below.
    recorder.SetVersion(3, "GL_EXT_multisampled_render_to_texture GL_IMG_multisampled_render_to_texture");
    GLFunctions gl;
    std::set<std::string> asked;
    ASSERT_TRUE(LoadGLFunctions(gl, AnyNameLookup(recorder, &asked)).ok);
    EXPECT_EQ(3, gl.majorVersion);
    for (const char* name : {"glMapBufferRange", "glGenQueries", "glBlitFramebuffer", "glInvalidateFramebuffer",
                             "glRenderbufferStorageMultisample", "glGetProgramBinary", "glBindBufferBase"})
        EXPECT_TRUE(IsGLFunctionLoaded(gl, name)) << name;
    EXPECT_TRUE(asked.count("glRenderbufferStorageMultisampleIMG"));
    EXPECT_FALSE(asked.count("glMapBufferRangeEXT")) << "core names win on ES 3";
    EXPECT_TRUE(gl.HasExtension("GL_IMG_multisampled_render_to_texture"));
}

TEST(GLFunctions, LoadingFailsWithAReasonWithoutAnESContextOrACoreEntryPoint)
{
    GLRecorder recorder;
    recorder.SetString(GL_VERSION, "4.6 (Core Profile)");
    GLFunctions gl;
    GLLoadResult desktop = LoadGLFunctions(gl, AnyNameLookup(recorder));
    EXPECT_FALSE(desktop.ok);
    EXPECT_EQ("no OpenGL ES 2.0 or later context is current", desktop.error);

    recorder.SetVersion(2, "");
    GLProcLookup missingDraw = [&recorder](const char* name) -> GLESProcAddress
    {
        if (std::strcmp(name, "glDrawElements") == 0)
            return nullptr;
        return AnyNameLookup(recorder)(name);
    };
    GLLoadResult missing = LoadGLFunctions(gl, missingDraw);
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ("core entry point glDrawElements is missing", missing.error);

    // With no address at all, the error names glGetString and not a core drawing call, which shows
    // that it is checked first.
    GLLoadResult none = LoadGLFunctions(gl, [](const char*) -> GLESProcAddress { return nullptr; });
    EXPECT_EQ("glGetString is missing", none.error);
}

TEST(GLFunctions, EveryEntryHasAName)
{
    // The set drops duplicates, so its size equals the count only if the names are unique. Each
    // index below the count must give a non-null name, because a std::string is built from it.
    std::set<std::string> names;
    for (int i = 0; i < GetGLFunctionCount(); ++i)
        names.insert(GetGLFunctionName(i));
    EXPECT_EQ(size_t(GetGLFunctionCount()), names.size()) << "a name appears twice";
    EXPECT_TRUE(names.count("glDrawElements") && names.count("glTexStorage3D") && names.count("glAlphaFuncQCOM"));
    EXPECT_EQ(nullptr, GetGLFunctionName(GetGLFunctionCount()));
}

namespace
{
std::vector<std::string> gReported;
void RecordError(const char* function, unsigned error)
{
    gReported.push_back(std::string(function) + " " + std::to_string(error));
}
} // namespace

TEST(GLFunctions, CheckingModeNamesTheCallThatRaisedEachError)
{
    GLRecorder recorder;
    GLFunctions checked;
    MakeCheckingGLFunctions(recorder.GetFunctions(), checked);
    gReported.clear();
    SetGLErrorHandler(&RecordError);
    checked.glEnable(GL_BLEND);
    // Two errors wait before one call. The checking layer has to read errors until none is left:
    // had it stopped after 1280 (0x0500), 1281 would be blamed on glGenBuffers below.
    recorder.QueueError(GL_INVALID_ENUM);
    recorder.QueueError(GL_INVALID_VALUE);
    checked.glBlendFunc(GL_ONE, 12345);
    GLuint name = 0;
    checked.glGenBuffers(1, &name);
    // The handler is global, and the next test expects the default logging, so it is removed
    // before the checks.
    SetGLErrorHandler(nullptr);
    EXPECT_THAT(gReported, ElementsAre("glBlendFunc 1280", "glBlendFunc 1281"));
    EXPECT_EQ(1u, name) << "results pass through the checking layer";
    EXPECT_EQ(recorder.GetFunctions().glGetError, checked.glGetError) << "reading the error is not itself checked";
    EXPECT_THAT(recorder.GetCallTexts("glBlendFunc"), ElementsAre(GLCallText("glBlendFunc", GL_ONE, 12345)));
}

TEST(GLFunctions, CheckingModeLogsByDefaultAndKeepsAbsentEntriesAbsent)
{
    GLRecorder recorder;
    GLFunctions inner = recorder.GetFunctions();
    // inner is a copy, so clearing a slot leaves the recorder's table whole. A wrapper placed over
    // a null slot would make the function look present and then call null.
    inner.glAlphaFuncQCOM = nullptr;
    GLFunctions checked;
    MakeCheckingGLFunctions(inner, checked);
    EXPECT_EQ(nullptr, checked.glAlphaFuncQCOM);
    PreLogCapture log;
    recorder.QueueError(GL_INVALID_OPERATION);
    checked.glDrawArrays(GL_TRIANGLES, 0, 3);
    EXPECT_TRUE(log.Contains("OpenGL error 0x0502 after glDrawArrays"));
}

TEST(GLRecorder, ItAnswersAsAPlausibleContext)
{
    GLRecorder recorder;
    const GLFunctions& gl = recorder.GetFunctions();
    recorder.SetInteger(GL_MAX_TEXTURE_SIZE, 8192);
    GLint size = 0;
    gl.glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    EXPECT_EQ(8192, size);
    GLuint textures[2] = {};
    gl.glGenTextures(2, textures);
    // Names come from one counter shared by textures and programs: the textures take 1 and 2, and
    // the program gets 3.
    EXPECT_EQ(1u, textures[0]);
    EXPECT_EQ(2u, textures[1]);
    EXPECT_EQ(3u, gl.glCreateProgram());
    EXPECT_EQ(GLenum(GL_FRAMEBUFFER_COMPLETE), gl.glCheckFramebufferStatus(GL_FRAMEBUFFER));
    GLint compiled = 0;
    gl.glGetShaderiv(4, GL_COMPILE_STATUS, &compiled);
    EXPECT_EQ(GL_TRUE, compiled);
    const uint8_t bytes[3] = {1, 2, 3};
    gl.glBufferData(GL_ARRAY_BUFFER, 3, bytes, GL_STATIC_DRAW);
    EXPECT_THAT(recorder.GetCalls().back().data, ElementsAre(1, 2, 3));
    gl.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 124, reinterpret_cast<const void*>(28));
    // Enums print in decimal (GL_FLOAT is 0x1406, so 5126) and pointers as @ with a decimal
    // offset.
    EXPECT_EQ("glVertexAttribPointer(0, 3, 5126, 0, 124, @28)", recorder.GetCalls().back().ToString());
    gl.glClearColor(0.5f, 0, 0, 1);
    EXPECT_EQ("glClearColor(0.5, 0, 0, 1)", recorder.GetCalls().back().ToString());
}
