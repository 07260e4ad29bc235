/*
 * Turns a PNG file into RGBA bytes and draws one splash frame from them with GL calls of its own.
 * LoadSplashPicture decodes the file and reorders its bytes; the caller keeps the result and hands
 * it to DrawSplashFrame through a SplashFrame. A draw saves GL state, clears to black, builds a
 * program, draws the picture and then the spinner's spokes as four-corner strips through ToClip,
 * and restores the state. The program and texture live for one call only, so nothing on the GL
 * side is carried between frames. The spinner's look follows from the frame's time alone.
 */
#include "Classes/UI/SplashView.h"

#include <cmath>
#include <fstream>
#include <iterator>

#include "Host/EAGL/GLESHeaders.h"
#include "Host/EAGL/GLESHost.h"
#include "Runtime/GfxDevice/GLES/GLFunctions.h"
#include "Runtime/GfxDevice/TextureFormat.h"
#include "Runtime/Graphics/Image/ImageDecodeTarget.h"
#include "Runtime/Graphics/Image/PNGCodec.h"

namespace
{
// What the splash changes, read before and put back after.
struct SavedGLState
{
    GLint framebuffer = 0, viewport[4] = {}, program = 0, arrayBuffer = 0, activeTexture = GL_TEXTURE0;
    // The last three are read only from ES 3 on and stay 0 on ES 2, which has no such bindings.
    GLint texture = 0, unpackAlignment = 4, vertexArray = 0, sampler = 0, unpackBuffer = 0;
    GLint blendSrcRGB = 0, blendDstRGB = 0, blendSrcAlpha = 0, blendDstAlpha = 0, blendEqRGB = 0, blendEqAlpha = 0;
    GLboolean blend = 0, scissor = 0, depth = 0, cull = 0, stencil = 0, colorMask[4] = {};
    GLfloat clearColor[4] = {};
    // Vertex attribute 0 is the one attribute the splash uses, so its whole description is kept,
    // buffer and pointer included.
    GLint attribEnabled = 0, attribSize = 4, attribType = GL_FLOAT, attribNormalized = 0, attribStride = 0;
    GLint attribBuffer = 0;
    void* attribPointer = nullptr;

    // Has to run before the first GL change of a draw. It leaves texture unit 0 active and, from
    // ES 3 on, the default vertex array bound; the drawing and Restore both rely on that.
    void Save(const GLFunctions& gl)
    {
        gl.glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
        gl.glGetIntegerv(GL_VIEWPORT, viewport);
        gl.glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        gl.glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
        gl.glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
        // The active unit has just been read, so it can change now. The texture and sampler
        // bindings read below are those of unit 0, the unit the splash draws with.
        gl.glActiveTexture(GL_TEXTURE0);
        gl.glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
        gl.glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpackAlignment);
        if (gl.majorVersion >= 3)
        {
            gl.glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray);
            gl.glGetIntegerv(GL_SAMPLER_BINDING, &sampler);
            gl.glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &unpackBuffer);
            // The attribute below is the default vertex array's.
            gl.glBindVertexArray(0);
        }
        gl.glGetIntegerv(GL_BLEND_SRC_RGB, &blendSrcRGB);
        gl.glGetIntegerv(GL_BLEND_DST_RGB, &blendDstRGB);
        gl.glGetIntegerv(GL_BLEND_SRC_ALPHA, &blendSrcAlpha);
        gl.glGetIntegerv(GL_BLEND_DST_ALPHA, &blendDstAlpha);
        gl.glGetIntegerv(GL_BLEND_EQUATION_RGB, &blendEqRGB);
        gl.glGetIntegerv(GL_BLEND_EQUATION_ALPHA, &blendEqAlpha);
        blend = gl.glIsEnabled(GL_BLEND);
        scissor = gl.glIsEnabled(GL_SCISSOR_TEST);
        depth = gl.glIsEnabled(GL_DEPTH_TEST);
        cull = gl.glIsEnabled(GL_CULL_FACE);
        stencil = gl.glIsEnabled(GL_STENCIL_TEST);
        gl.glGetBooleanv(GL_COLOR_WRITEMASK, colorMask);
        gl.glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColor);
        gl.glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &attribEnabled);
        gl.glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_SIZE, &attribSize);
        gl.glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_TYPE, &attribType);
        gl.glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED, &attribNormalized);
        gl.glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &attribStride);
        gl.glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &attribBuffer);
        gl.glGetVertexAttribPointerv(0, GL_VERTEX_ATTRIB_ARRAY_POINTER, &attribPointer);
    }

    static void Set(const GLFunctions& gl, GLenum cap, GLboolean on)
    {
        if (on)
            gl.glEnable(cap);
        else
            gl.glDisable(cap);
    }

    // Expects unit 0 and the default vertex array still to be current, as Save left them, and puts
    // the things that belong to them back before switching away from either.
    void Restore(const GLFunctions& gl) const
    {
        // glVertexAttribPointer records whichever buffer is bound to GL_ARRAY_BUFFER at the call.
        // The attribute's own buffer is therefore bound first, and the general binding returns
        // only after it.
        gl.glBindBuffer(GL_ARRAY_BUFFER, GLuint(attribBuffer));
        gl.glVertexAttribPointer(0, attribSize, GLenum(attribType), GLboolean(attribNormalized), attribStride,
                                 attribPointer);
        if (attribEnabled)
            gl.glEnableVertexAttribArray(0);
        else
            gl.glDisableVertexAttribArray(0);
        gl.glBindBuffer(GL_ARRAY_BUFFER, GLuint(arrayBuffer));
        if (gl.majorVersion >= 3)
        {
            // Comes after the attribute calls: bound earlier, the saved vertex array would receive
            // the default array's attribute 0.
            gl.glBindVertexArray(GLuint(vertexArray));
            gl.glBindSampler(0, GLuint(sampler));
            gl.glBindBuffer(GL_PIXEL_UNPACK_BUFFER, GLuint(unpackBuffer));
        }
        // Unit 0 is still active here. With the next two lines swapped, the texture would land on
        // whatever unit was active before the splash.
        gl.glBindTexture(GL_TEXTURE_2D, GLuint(texture));
        gl.glActiveTexture(GLenum(activeTexture));
        gl.glPixelStorei(GL_UNPACK_ALIGNMENT, unpackAlignment);
        gl.glUseProgram(GLuint(program));
        gl.glBlendFuncSeparate(GLenum(blendSrcRGB), GLenum(blendDstRGB), GLenum(blendSrcAlpha), GLenum(blendDstAlpha));
        gl.glBlendEquationSeparate(GLenum(blendEqRGB), GLenum(blendEqAlpha));
        Set(gl, GL_BLEND, blend);
        Set(gl, GL_SCISSOR_TEST, scissor);
        Set(gl, GL_DEPTH_TEST, depth);
        Set(gl, GL_CULL_FACE, cull);
        Set(gl, GL_STENCIL_TEST, stencil);
        gl.glColorMask(colorMask[0], colorMask[1], colorMask[2], colorMask[3]);
        gl.glClearColor(clearColor[0], clearColor[1], clearColor[2], clearColor[3]);
        gl.glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        gl.glBindFramebuffer(GL_FRAMEBUFFER, GLuint(framebuffer));
    }
};

// One program for both: the picture (mix 1) and flat spokes (mix 0).
const char* const kVertexShader = "attribute vec4 a_Vertex;\n"
                                  "varying mediump vec2 v_UV;\n"
                                  "void main() { gl_Position = vec4(a_Vertex.xy, 0.0, 1.0); v_UV = a_Vertex.zw; }\n";
const char* const kFragmentShader = "precision mediump float;\n"
                                    "uniform sampler2D u_Picture;\n"
                                    "uniform vec4 u_Color;\n"
                                    "uniform float u_Mix;\n"
                                    "varying vec2 v_UV;\n"
                                    "void main() { gl_FragColor = mix(u_Color, texture2D(u_Picture, v_UV), u_Mix); }\n";

// Returns 0 when the program does not link. A shader that fails to compile shows up there too,
// since a program cannot link with it, so the link status is the one check needed.
GLuint BuildProgram(const GLFunctions& gl)
{
    const GLuint program = gl.glCreateProgram();
    const char* sources[2] = {kVertexShader, kFragmentShader};
    const GLenum kinds[2] = {GL_VERTEX_SHADER, GL_FRAGMENT_SHADER};
    for (int i = 0; i < 2; ++i)
    {
        const GLuint shader = gl.glCreateShader(kinds[i]);
        gl.glShaderSource(shader, 1, &sources[i], nullptr);
        gl.glCompileShader(shader);
        gl.glAttachShader(program, shader);
        // Freed with the program.
        gl.glDeleteShader(shader);
    }
    // A bound location takes effect at the next link, so this must precede glLinkProgram. It has
    // to be 0, as that is the attribute Save, Restore and the draw calls work on.
    gl.glBindAttribLocation(program, 0, "a_Vertex");
    gl.glLinkProgram(program);
    GLint linked = 0;
    gl.glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked)
    {
        gl.glDeleteProgram(program);
        return 0;
    }
    return program;
}

// A point of the splash view (points, origin at the screen's centre, y down)
// in clip space.
void ToClip(const SplashFrame& frame, float x, float y, float* out)
{
    // The transform is applied first, then each axis is divided by half the screen, and y is
    // negated because clip space points up. On a 320 by 480 screen a transformed point (160, 240),
    // the bottom right corner, becomes (1, -1). The screen's sides must not be 0; DrawSplashFrame
    // checks that.
    const SplashTransform& t = frame.transform;
    const double tx = t.a * x + t.c * y + t.tx;
    const double ty = t.b * x + t.d * y + t.ty;
    out[0] = float(tx / (frame.screenWidth * 0.5));
    out[1] = float(-ty / (frame.screenHeight * 0.5));
}
} // namespace

// On failure only error is written and out keeps what it had; on success error is left alone.
bool LoadSplashPicture(const std::string& path, SplashPicture& out, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        error = "'" + path + "' could not be opened";
        return false;
    }
    // The extra parentheses around the first iterator keep the line from being parsed as a
    // function declaration.
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Image image;
    ImageBufferTarget target(image);
    // A picture decoded to some other format is refused as well, because the loop below counts on
    // four bytes a pixel with alpha first.
    if (!LoadPNGIntoTexture(target, bytes.data(), bytes.size()) || image.GetFormat() != kTexFormatARGB32)
    {
        error = "'" + path + "' is no PNG picture";
        return false;
    }
    out.width = image.GetWidth();
    out.height = image.GetHeight();
    // Widening the width first makes the whole product size_t, so a large picture does not
    // overflow int.
    out.rgba.resize(size_t(out.width) * out.height * 4);
    for (int y = 0; y < out.height; ++y)
    {
        const uint8_t* src = image.GetRowPtr(y);
        uint8_t* dst = &out.rgba[size_t(y) * out.width * 4];
        for (int x = 0; x < out.width; ++x, src += 4, dst += 4)
        {
            // Alpha moves from the front to the back: the bytes 255, 10, 20, 30 become 10, 20, 30,
            // 255, the order GL_RGBA with GL_UNSIGNED_BYTE reads.
            dst[0] = src[1];
            dst[1] = src[2];
            dst[2] = src[3];
            dst[3] = src[0];
        }
    }
    return true;
}

int ActivityIndicatorLeadingSpoke(double time)
{
    // One turn a second.
    const double steps = std::floor(time * kActivityIndicatorSpokes);
    // The remainder is taken in double, so a long running time is reduced before it is narrowed to
    // int. At 2.3 seconds there are 27 full steps, which gives spoke 3.
    const int spoke = int(std::fmod(steps, double(kActivityIndicatorSpokes)));
    // fmod keeps the sign of its first argument. A time of -0.1 gives -2 steps, and this turns it
    // into spoke 10.
    return spoke < 0 ? spoke + kActivityIndicatorSpokes : spoke;
}

float ActivityIndicatorSpokeAlpha(int spoke, double time)
{
    // How many steps ago the spoke was leading, for spokes 0 to 11. Adding the spoke count keeps
    // the remainder from going negative: with spoke 2 leading, spoke 5 is (2 - 5 + 12) % 12 = 9
    // behind.
    const int behind =
        (ActivityIndicatorLeadingSpoke(time) - spoke + kActivityIndicatorSpokes) % kActivityIndicatorSpokes;
    // Falls evenly from 1 at the leading spoke to 0.25 at the one 11 behind, which is the next to
    // lead; 9 behind gives about 0.39.
    return 1.0f - 0.75f * float(behind) / float(kActivityIndicatorSpokes - 1);
}

float ActivityIndicatorRadius(int style)
{
    // The large white spinner is 37 points wide, the small ones 20.
    return style == 0 ? 18.5f : 10.0f;
}

// Also returns false when the program could not be built; the framebuffer has then been cleared to
// black all the same, and the saved state is put back.
bool DrawSplashFrame(GLESHost& host, const SplashFrame& frame)
{
    const GLESMainFramebuffer& fb = host.GetMainFramebuffer();
    if (fb.framebuffer == 0 || frame.screenWidth <= 0 || frame.screenHeight <= 0)
        return false;
    GLFunctions gl;
    if (!LoadGLFunctions(gl, [&host](const char* name) { return host.GetProcAddress(name); }).ok)
        return false;
    SavedGLState saved;
    saved.Save(gl);

    gl.glBindFramebuffer(GL_FRAMEBUFFER, fb.framebuffer);
    gl.glViewport(0, 0, fb.width, fb.height);
    for (GLenum cap : {GL_SCISSOR_TEST, GL_DEPTH_TEST, GL_CULL_FACE, GL_STENCIL_TEST, GL_BLEND})
        gl.glDisable(cap);
    // glClear obeys the colour mask and the scissor test, so both are reset before it; otherwise
    // parts or channels of the old contents could survive.
    gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl.glClearColor(0, 0, 0, 1);
    gl.glClear(GL_COLOR_BUFFER_BIT);

    const GLuint program = BuildProgram(gl);
    GLuint texture = 0;
    if (program != 0)
    {
        gl.glUseProgram(program);
        // With no buffer bound, the pointers given to glVertexAttribPointer below are addresses in
        // client memory, which ES 3 accepts in the default vertex array only.
        gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
        gl.glEnableVertexAttribArray(0);
        gl.glUniform1i(gl.glGetUniformLocation(program, "u_Picture"), 0);
        const GLint color = gl.glGetUniformLocation(program, "u_Color");
        const GLint mix = gl.glGetUniformLocation(program, "u_Mix");

        if (frame.picture != nullptr && !frame.picture->IsEmpty())
        {
            if (gl.majorVersion >= 3)
            {
                // A sampler object would override the filter and wrap settings made on the texture
                // below, and a bound unpack buffer would turn the pixel pointer of glTexImage2D
                // into an offset.
                gl.glBindSampler(0, 0);
                gl.glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
            }
            gl.glGenTextures(1, &texture);
            gl.glBindTexture(GL_TEXTURE_2D, texture);
            // The rows are tightly packed. A left-over alignment of 8 would make GL expect 16
            // bytes for a row 3 pixels wide that has 12.
            gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, frame.picture->width, frame.picture->height, 0, GL_RGBA,
                            GL_UNSIGNED_BYTE, frame.picture->rgba.data());
            // Only level 0 is uploaded, and the default minifying filter needs mipmaps, so without
            // this the texture would be incomplete. ES 2 also asks for edge clamping when a side
            // is no power of two.
            gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            // The picture fills the splash view's bounds; its top row at the view's top.
            const float w = frame.boundsWidth * 0.5f, h = frame.boundsHeight * 0.5f;
            // Each corner is x, y, u, v. With y down, +h is the bottom edge, and it takes v = 0,
            // the first row in memory, since the picture's rows start at the bottom.
            const float corners[4][4] = {{-w, h, 0, 0}, {w, h, 1, 0}, {-w, -h, 0, 1}, {w, -h, 1, 1}};
            float quad[4][4];
            for (int i = 0; i < 4; ++i)
            {
                ToClip(frame, corners[i][0], corners[i][1], quad[i]);
                quad[i][2] = corners[i][2];
                quad[i][3] = corners[i][3];
            }
            gl.glUniform1f(mix, 1.0f);
            // GL reads quad during glDrawArrays, so the array has to live until that call; it is
            // not needed afterwards.
            gl.glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 0, quad);
            gl.glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        }

        if (frame.spinner != nullptr)
        {
            // Spokes turn in the screen's own frame: the spinner is centred on
            // the splash view, whose centre is the screen's.
            SplashFrame screen = frame;
            screen.transform = SplashTransform();
            const float outer = ActivityIndicatorRadius(frame.spinner->GetStyle());
            // Spokes run from half the radius to the full one. The large spinner gets 9.25 to 18.5
            // points and a width of 4.44, the small ones 5 to 10 and 2.4.
            const float inner = outer * 0.5f;
            const float half = outer * 0.12f;
            const float grey = frame.spinner->GetStyle() == 2 ? 0.5f : 1.0f;
            gl.glEnable(GL_BLEND);
            // Alpha has its own factors so that opaque ground stays opaque: a spoke at 0.25 over
            // alpha 1 gives 0.25 + 0.75 = 1. One common pair would leave 0.81.
            gl.glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            gl.glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
            gl.glUniform1f(mix, 0.0f);
            for (int spoke = 0; spoke < kActivityIndicatorSpokes; ++spoke)
            {
                const double angle = 2.0 * M_PI * spoke / kActivityIndicatorSpokes;
                // Up on the screen is -y; clockwise turns up towards +x.
                const float dx = float(std::sin(angle)), dy = float(-std::cos(angle));
                // The spoke's direction turned by a quarter and scaled to half its width. Spoke 0
                // points along (0, -1), so its sides lie at x = -half and x = +half.
                const float px = -dy * half, py = dx * half;
                const float ends[4][2] = {{dx * inner - px, dy * inner - py},
                                          {dx * inner + px, dy * inner + py},
                                          {dx * outer - px, dy * outer - py},
                                          {dx * outer + px, dy * outer + py}};
                // The texture coordinates stay 0; with the mix at 0 the sampled colour has no
                // weight, so the spokes need no picture.
                float quad[4][4] = {};
                for (int i = 0; i < 4; ++i)
                    ToClip(screen, ends[i][0], ends[i][1], quad[i]);
                gl.glUniform4f(color, grey, grey, grey, ActivityIndicatorSpokeAlpha(spoke, frame.time));
                gl.glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 0, quad);
                gl.glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
            }
        }
    }

    // Restoring comes before deleting: deleting a bound texture resets its binding to 0, and a
    // program in use is only marked for deletion. After this the old names are current again and
    // the splash's own can go.
    saved.Restore(gl);
    if (texture != 0)
        gl.glDeleteTextures(1, &texture);
    if (program != 0)
        gl.glDeleteProgram(program);
    return program != 0;
}
