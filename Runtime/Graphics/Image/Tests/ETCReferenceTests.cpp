/*
 * Feeds the same seeded blocks to DecompressTextureBlocks and to an OpenGL ES driver and requires
 * identical RGBA bytes. Each test creates one MesaContext, checks Ready, and passes it to
 * ExpectSameAsMesa, which generates the blocks, renders them, decodes them and reports differing
 * pixels together with the bytes of their block. The context must stay current on the calling
 * thread for the whole test, because Render issues plain GL calls. Seeds and sizes are fixed, so a
 * failure repeats.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>

#include "Runtime/Graphics/Image/TextureDecompression.h"
#include "Runtime/GfxDevice/TextureFormat.h"

// Our ETC1/ETC2/EAC decoding against an independent one: Mesa's GLES 3
// (llvmpipe) samples the same compressed blocks with texelFetch into an RGBA8
// framebuffer, which is read back.
namespace
{
// Owns a GLES 3 context without a window, plus the one program that Render draws with. The
// constructor returns early at the first failed step and leaves m_Ready false, so Ready must be
// checked before anything else is called. The destructor releases the handles, so the object is
// handed on by reference and not copied.
class MesaContext
{
public:
    MesaContext()
    {
        // The zero keeps a value that is already in the environment, so a run can choose another
        // driver from outside. These must be set before EGL initialises, when the driver is
        // selected.
        setenv("EGL_PLATFORM", "surfaceless", 0);
        setenv("GALLIUM_DRIVER", "llvmpipe", 0);
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
        // The platform entry point belongs to an extension, so it is looked up at run time and can
        // be null.
        auto getDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getDisplay == nullptr)
            return;
        m_Display = getDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (m_Display == EGL_NO_DISPLAY || !eglInitialize(m_Display, nullptr, nullptr))
            return;
        // eglCreateContext makes a context for the API bound at that moment, so this has to come
        // first.
        eglBindAPI(EGL_OPENGL_ES_API);
        const EGLint attributes[] = {EGL_CONTEXT_CLIENT_VERSION, 3, EGL_NONE};
        // No config and no surface are needed, because drawing goes to a framebuffer object that
        // Render creates.
        m_Context = eglCreateContext(m_Display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
        if (m_Context == EGL_NO_CONTEXT || !eglMakeCurrent(m_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_Context))
            return;
        // Shaders can be compiled only once the context is current, so this is the last step.
        m_Ready = BuildProgram();
    }

    ~MesaContext()
    {
        // GL objects need a current context, so the program goes first. It is nonzero only if
        // eglMakeCurrent succeeded.
        if (m_Program != 0)
            glDeleteProgram(m_Program);
        if (m_Context != EGL_NO_CONTEXT)
        {
            // A context that is still current is only marked for destruction, so it is released
            // from the thread beforehand.
            eglMakeCurrent(m_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            eglDestroyContext(m_Display, m_Context);
        }
        // The display is not terminated: Mesa would unload its driver, and the
        // sanitizer could then no longer name the driver's own allocations.
    }

    bool Ready() const { return m_Ready; }

    bool HasExtension(const char* name) const
    {
        const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
        return extensions != nullptr && std::strstr(extensions, name) != nullptr;
    }

    // Uploads the blocks and reads back what the GPU decodes, row 0 first.
    std::vector<uint8_t> Render(GLenum internalFormat, int width, int height, const std::vector<uint8_t>& blocks)
    {
        GLuint texture = 0, renderbuffer = 0, framebuffer = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        // Only level 0 is uploaded. The default minifying filter expects a full mip chain, and
        // without one the texture would be incomplete and could not be sampled.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glCompressedTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, GLsizei(blocks.size()),
                               blocks.data());
        glGenRenderbuffers(1, &renderbuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
        std::vector<uint8_t> pixels(size_t(width) * height * 4, 0);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE)
        {
            glViewport(0, 0, width, height);
            // The sampler uniform is never set: it starts at 0, which is the texture unit the
            // texture was bound to above.
            glUseProgram(m_Program);
            glDrawArrays(GL_TRIANGLES, 0, 3);
            // Four bytes per pixel make each row a multiple of four, so the default pack alignment
            // adds no padding.
            glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        }
        // Read before the cleanup and kept for LastError, so the caller can tell a rejected upload
        // from a decoding difference.
        m_Error = glGetError();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteRenderbuffers(1, &renderbuffer);
        glDeleteTextures(1, &texture);
        return pixels;
    }

    GLenum LastError() const { return m_Error; }

private:
    bool BuildProgram()
    {
        // Builds one triangle from the vertex number alone, without vertex buffers: numbers 0, 1
        // and 2 give (-1, -1), (3, -1) and (-1, 3), which covers the whole viewport.
        const char* vertex =
            "#version 300 es\n"
            "void main() {\n"
            "  vec2 p = vec2(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0);\n"
            "  gl_Position = vec4(p, 0.0, 1.0);\n"
            "}\n";
        // gl_FragCoord lies at pixel centres, so 5.5 is cut to texel 5 and framebuffer row 0 shows
        // texture row 0.
        const char* fragment = "#version 300 es\n"
                               "precision highp float;\n"
                               "uniform highp sampler2D tex;\n"
                               "out vec4 color;\n"
                               "void main() { color = texelFetch(tex, ivec2(gl_FragCoord.xy), 0); }\n";
        const GLuint vs = Compile(GL_VERTEX_SHADER, vertex);
        const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment);
        if (vs == 0 || fs == 0)
            return false;
        m_Program = glCreateProgram();
        glAttachShader(m_Program, vs);
        glAttachShader(m_Program, fs);
        glLinkProgram(m_Program);
        // Shaders attached to a program are only marked here and go away with the program.
        glDeleteShader(vs);
        glDeleteShader(fs);
        GLint linked = 0;
        glGetProgramiv(m_Program, GL_LINK_STATUS, &linked);
        return linked != 0;
    }

    // Returns 0 when compilation fails, which GL never uses as a shader name, so the caller can
    // test for it.
    static GLuint Compile(GLenum type, const char* source)
    {
        const GLuint shader = glCreateShader(type);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        GLint compiled = 0;
        glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
        if (!compiled)
        {
            glDeleteShader(shader);
            return 0;
        }
        return shader;
    }

    EGLDisplay m_Display = EGL_NO_DISPLAY;
    EGLContext m_Context = EGL_NO_CONTEXT;
    GLuint m_Program = 0;
    GLenum m_Error = GL_NO_ERROR;
    bool m_Ready = false;
};

constexpr GLenum kGLETC1 = 0x8D64; // OES_compressed_ETC1_RGB8_texture

// Pairs our format number with the GL one for the same block data. blockBytes must fit both: 8 for
// colour alone, 16 when an EAC alpha block precedes the colour block.
struct Format
{
    const char* name;
    int textureFormat;
    GLenum glFormat;
    int blockBytes;
};

const Format kFormats[] = {
    {"ETC2 RGB", kTexFormatETC2_RGB, GL_COMPRESSED_RGB8_ETC2, 8},
    {"ETC2 RGB with punch-through alpha", kTexFormatETC2_RGBA1, GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2, 8},
    {"ETC2 RGBA with EAC alpha", kTexFormatETC2_RGBA8, GL_COMPRESSED_RGBA8_ETC2_EAC, 16},
};

// Random blocks reach every mode (individual, differential, T, H, planar);
// the low bits of some are cleared so EAC blocks also meet multiplier 0.
std::vector<uint8_t> RandomBlocks(int count, int blockBytes, uint32_t seed)
{
    // The generator's output is fixed by the C++ standard, so a seed gives the same blocks with
    // any library.
    std::mt19937 random(seed);
    std::vector<uint8_t> blocks(size_t(count) * blockBytes);
    for (uint8_t& b : blocks)
        b = uint8_t(random());
    // Every seventh block loses the upper four bits of its second byte, which hold the multiplier
    // in an EAC block; the table index in the lower four stays random. In 8-byte colour blocks
    // this only changes a colour byte.
    for (int i = 0; i < count; i += 7)
        blocks[size_t(i) * blockBytes + 1] &= 0x0F;
    return blocks;
}

// ETC1 has no T, H or planar modes: a differential block whose sums leave
// 0..31 is not valid ETC1 (its meaning is ETC2's). Such blocks become
// individual-mode blocks.
void MakeValidETC1(std::vector<uint8_t>& blocks)
{
    auto overflows = [](uint8_t byte)
    {
        // The upper five bits are the base and the lower three a signed step from -4 to 3. Byte
        // 0xFB is 31 + 3 = 34 and byte 0x04 is 0 - 4 = -4, so both overflow.
        const int base = byte >> 3, delta = (byte & 4) ? int(byte & 7) - 8 : int(byte & 7);
        return base + delta < 0 || base + delta > 31;
    };
    // Bit 1 of the fourth byte selects differential mode. Clearing it keeps the other bits, which
    // are then read as two separate 4-bit colours per channel.
    for (size_t i = 0; i < blocks.size(); i += 8)
        if ((blocks[i + 3] & 2) && (overflows(blocks[i]) || overflows(blocks[i + 1]) || overflows(blocks[i + 2])))
            blocks[i + 3] &= uint8_t(~2);
}

void ExpectSameAsMesa(MesaContext& gl, const char* name, int textureFormat, GLenum glFormat, int blockBytes, int width,
                      int height, uint32_t seed)
{
    // Partial blocks count as whole ones: 10 by 6 pixels need 3 * 2 = 6 blocks.
    const int blocks = ((width + 3) / 4) * ((height + 3) / 4);
    std::vector<uint8_t> data = RandomBlocks(blocks, blockBytes, seed);
    if (textureFormat == kTexFormatETC_RGB4)
        MakeValidETC1(data);
    const std::vector<uint8_t> reference = gl.Render(glFormat, width, height, data);
    // A failed assertion leaves only this helper; the calling test goes on with its next format or
    // seed.
    ASSERT_EQ(gl.LastError(), GLenum(GL_NO_ERROR)) << name;
    // The fill value differs from the zeros Render starts with, so pixels left unwritten by either
    // side do not match by accident.
    std::vector<uint8_t> ours(size_t(width) * height * 4, 0xCD);
    ASSERT_TRUE(
        DecompressTextureBlocks(textureFormat, width, height, data.size(), data.data(), width, height, ours.data()));
    int mismatches = 0;
    // Both loops stop after eight mismatches, since a broken mode would otherwise report thousands
    // of pixels.
    for (int y = 0; y < height && mismatches < 8; ++y)
        for (int x = 0; x < width && mismatches < 8; ++x)
        {
            const uint8_t* a = &ours[(size_t(y) * width + x) * 4];
            const uint8_t* b = &reference[(size_t(y) * width + x) * 4];
            if (std::memcmp(a, b, 4) != 0)
            {
                ++mismatches;
                // Finds the block again from the pixel: in a 10 by 6 image, pixel (9, 5) lies in
                // block 1 * 3 + 2 = 5, the last one.
                const size_t block = size_t(y / 4) * ((width + 3) / 4) + x / 4;
                std::string bytes;
                for (int k = 0; k < blockBytes; ++k)
                {
                    char hex[4];
                    std::snprintf(hex, sizeof(hex), "%02x", data[block * blockBytes + k]);
                    bytes += hex;
                }
                ADD_FAILURE() << name << " pixel (" << x << ", " << y << ") of block " << bytes << ": ours ("
                              << int(a[0]) << ", " << int(a[1]) << ", " << int(a[2]) << ", " << int(a[3]) << "), Mesa ("
                              << int(b[0]) << ", " << int(b[1]) << ", " << int(b[2]) << ", " << int(b[3]) << ")";
            }
        }
}

// Each seed gives 256 blocks of 4 by 4 pixels per format, and one context serves the nine runs.
TEST(ETCReference, BlocksDecodeAsMesaRendersThem)
{
    MesaContext gl;
    ASSERT_TRUE(gl.Ready()) << "no GLES 3 context from Mesa (surfaceless EGL, llvmpipe)";
    for (const Format& f : kFormats)
        for (uint32_t seed : {1u, 2u, 3u})
            ExpectSameAsMesa(gl, f.name, f.textureFormat, f.glFormat, f.blockBytes, 64, 64, seed);
}

TEST(ETCReference, ETC1AndPartialBlocksDecodeAsMesaRendersThem)
{
    MesaContext gl;
    ASSERT_TRUE(gl.Ready()) << "no GLES 3 context from Mesa (surfaceless EGL, llvmpipe)";
    // Sizes that end inside a block.
    ExpectSameAsMesa(gl, "ETC2 RGB 10x6", kTexFormatETC2_RGB, GL_COMPRESSED_RGB8_ETC2, 8, 10, 6, 7);
    ExpectSameAsMesa(gl, "ETC2 RGBA 6x10", kTexFormatETC2_RGBA8, GL_COMPRESSED_RGBA8_ETC2_EAC, 16, 6, 10, 8);
    // ETC1 is an extension in GLES, so its enum is valid only if the driver lists it. The check
    // comes after the ETC2 sizes, which therefore run even without it.
    ASSERT_TRUE(gl.HasExtension("GL_OES_compressed_ETC1_RGB8_texture"));
    ExpectSameAsMesa(gl, "ETC1", kTexFormatETC_RGB4, kGLETC1, 8, 32, 32, 9);
}
} // namespace
