#include "Classes/UI/SplashView.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <type_traits>

#include "Host/EAGL/GLESHeaders.h"
#include "Host/EAGL/GLESHost.h"
#include "Runtime/GfxDevice/TextureFormat.h"
#include "Runtime/Graphics/Image/ImageDecodeTarget.h"
#include "Runtime/Graphics/Image/PNGCodec.h"

namespace
{
// The few entry points the splash needs, from the host's table.
struct SplashGL
{
    void(GL_APIENTRY* GetIntegerv)(GLenum, GLint*);
    void(GL_APIENTRY* GetFloatv)(GLenum, GLfloat*);
    void(GL_APIENTRY* GetBooleanv)(GLenum, GLboolean*);
    GLboolean(GL_APIENTRY* IsEnabled)(GLenum);
    void(GL_APIENTRY* Enable)(GLenum);
    void(GL_APIENTRY* Disable)(GLenum);
    void(GL_APIENTRY* BindFramebuffer)(GLenum, GLuint);
    void(GL_APIENTRY* Viewport)(GLint, GLint, GLsizei, GLsizei);
    void(GL_APIENTRY* ClearColor)(GLfloat, GLfloat, GLfloat, GLfloat);
    void(GL_APIENTRY* Clear)(GLbitfield);
    void(GL_APIENTRY* ColorMask)(GLboolean, GLboolean, GLboolean, GLboolean);
    GLuint(GL_APIENTRY* CreateShader)(GLenum);
    void(GL_APIENTRY* ShaderSource)(GLuint, GLsizei, const GLchar* const*, const GLint*);
    void(GL_APIENTRY* CompileShader)(GLuint);
    void(GL_APIENTRY* DeleteShader)(GLuint);
    GLuint(GL_APIENTRY* CreateProgram)();
    void(GL_APIENTRY* AttachShader)(GLuint, GLuint);
    void(GL_APIENTRY* BindAttribLocation)(GLuint, GLuint, const GLchar*);
    void(GL_APIENTRY* LinkProgram)(GLuint);
    void(GL_APIENTRY* GetProgramiv)(GLuint, GLenum, GLint*);
    void(GL_APIENTRY* UseProgram)(GLuint);
    void(GL_APIENTRY* DeleteProgram)(GLuint);
    GLint(GL_APIENTRY* GetUniformLocation)(GLuint, const GLchar*);
    void(GL_APIENTRY* Uniform1i)(GLint, GLint);
    void(GL_APIENTRY* Uniform1f)(GLint, GLfloat);
    void(GL_APIENTRY* Uniform4f)(GLint, GLfloat, GLfloat, GLfloat, GLfloat);
    void(GL_APIENTRY* GenTextures)(GLsizei, GLuint*);
    void(GL_APIENTRY* DeleteTextures)(GLsizei, const GLuint*);
    void(GL_APIENTRY* ActiveTexture)(GLenum);
    void(GL_APIENTRY* BindTexture)(GLenum, GLuint);
    void(GL_APIENTRY* TexParameteri)(GLenum, GLenum, GLint);
    void(GL_APIENTRY* TexImage2D)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*);
    void(GL_APIENTRY* PixelStorei)(GLenum, GLint);
    void(GL_APIENTRY* BindBuffer)(GLenum, GLuint);
    void(GL_APIENTRY* GetVertexAttribiv)(GLuint, GLenum, GLint*);
    void(GL_APIENTRY* GetVertexAttribPointerv)(GLuint, GLenum, void**);
    void(GL_APIENTRY* VertexAttribPointer)(GLuint, GLint, GLenum, GLboolean, GLsizei, const void*);
    void(GL_APIENTRY* EnableVertexAttribArray)(GLuint);
    void(GL_APIENTRY* DisableVertexAttribArray)(GLuint);
    void(GL_APIENTRY* BlendFuncSeparate)(GLenum, GLenum, GLenum, GLenum);
    void(GL_APIENTRY* BlendEquationSeparate)(GLenum, GLenum);
    void(GL_APIENTRY* DrawArrays)(GLenum, GLint, GLsizei);
    // ES 3 only.
    void(GL_APIENTRY* BindVertexArray)(GLuint);
    void(GL_APIENTRY* BindSampler)(GLuint, GLuint);

    bool Load(const GLESHost& host)
    {
        bool ok = true;
        auto get = [&](auto& fn, const char* name, bool required = true)
        {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(host.GetProcAddress(name));
            ok = ok && (fn != nullptr || !required);
        };
        get(GetIntegerv, "glGetIntegerv");
        get(GetFloatv, "glGetFloatv");
        get(GetBooleanv, "glGetBooleanv");
        get(IsEnabled, "glIsEnabled");
        get(Enable, "glEnable");
        get(Disable, "glDisable");
        get(BindFramebuffer, "glBindFramebuffer");
        get(Viewport, "glViewport");
        get(ClearColor, "glClearColor");
        get(Clear, "glClear");
        get(ColorMask, "glColorMask");
        get(CreateShader, "glCreateShader");
        get(ShaderSource, "glShaderSource");
        get(CompileShader, "glCompileShader");
        get(DeleteShader, "glDeleteShader");
        get(CreateProgram, "glCreateProgram");
        get(AttachShader, "glAttachShader");
        get(BindAttribLocation, "glBindAttribLocation");
        get(LinkProgram, "glLinkProgram");
        get(GetProgramiv, "glGetProgramiv");
        get(UseProgram, "glUseProgram");
        get(DeleteProgram, "glDeleteProgram");
        get(GetUniformLocation, "glGetUniformLocation");
        get(Uniform1i, "glUniform1i");
        get(Uniform1f, "glUniform1f");
        get(Uniform4f, "glUniform4f");
        get(GenTextures, "glGenTextures");
        get(DeleteTextures, "glDeleteTextures");
        get(ActiveTexture, "glActiveTexture");
        get(BindTexture, "glBindTexture");
        get(TexParameteri, "glTexParameteri");
        get(TexImage2D, "glTexImage2D");
        get(PixelStorei, "glPixelStorei");
        get(BindBuffer, "glBindBuffer");
        get(GetVertexAttribiv, "glGetVertexAttribiv");
        get(GetVertexAttribPointerv, "glGetVertexAttribPointerv");
        get(VertexAttribPointer, "glVertexAttribPointer");
        get(EnableVertexAttribArray, "glEnableVertexAttribArray");
        get(DisableVertexAttribArray, "glDisableVertexAttribArray");
        get(BlendFuncSeparate, "glBlendFuncSeparate");
        get(BlendEquationSeparate, "glBlendEquationSeparate");
        get(DrawArrays, "glDrawArrays");
        // A name always resolves; whether it exists is the context's version.
        const bool es3 = host.GetAPIVersion() >= 3;
        get(BindVertexArray, "glBindVertexArray", es3);
        get(BindSampler, "glBindSampler", es3);
        if (!es3)
            BindVertexArray = nullptr, BindSampler = nullptr;
        return ok;
    }
};

// What the splash changes, read before and put back after.
struct SavedGLState
{
    GLint framebuffer = 0, viewport[4] = {}, program = 0, arrayBuffer = 0, activeTexture = GL_TEXTURE0;
    GLint texture = 0, unpackAlignment = 4, vertexArray = 0, sampler = 0, unpackBuffer = 0;
    GLint blendSrcRGB = 0, blendDstRGB = 0, blendSrcAlpha = 0, blendDstAlpha = 0, blendEqRGB = 0, blendEqAlpha = 0;
    GLboolean blend = 0, scissor = 0, depth = 0, cull = 0, stencil = 0, colorMask[4] = {};
    GLfloat clearColor[4] = {};
    GLint attribEnabled = 0, attribSize = 4, attribType = GL_FLOAT, attribNormalized = 0, attribStride = 0;
    GLint attribBuffer = 0;
    void* attribPointer = nullptr;

    void Save(const SplashGL& gl)
    {
        gl.GetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
        gl.GetIntegerv(GL_VIEWPORT, viewport);
        gl.GetIntegerv(GL_CURRENT_PROGRAM, &program);
        gl.GetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
        gl.GetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
        gl.ActiveTexture(GL_TEXTURE0);
        gl.GetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
        gl.GetIntegerv(GL_UNPACK_ALIGNMENT, &unpackAlignment);
        if (gl.BindVertexArray != nullptr)
        {
            gl.GetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray);
            gl.GetIntegerv(GL_SAMPLER_BINDING, &sampler);
            gl.GetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &unpackBuffer);
            // The attribute below is the default vertex array's.
            gl.BindVertexArray(0);
        }
        gl.GetIntegerv(GL_BLEND_SRC_RGB, &blendSrcRGB);
        gl.GetIntegerv(GL_BLEND_DST_RGB, &blendDstRGB);
        gl.GetIntegerv(GL_BLEND_SRC_ALPHA, &blendSrcAlpha);
        gl.GetIntegerv(GL_BLEND_DST_ALPHA, &blendDstAlpha);
        gl.GetIntegerv(GL_BLEND_EQUATION_RGB, &blendEqRGB);
        gl.GetIntegerv(GL_BLEND_EQUATION_ALPHA, &blendEqAlpha);
        blend = gl.IsEnabled(GL_BLEND);
        scissor = gl.IsEnabled(GL_SCISSOR_TEST);
        depth = gl.IsEnabled(GL_DEPTH_TEST);
        cull = gl.IsEnabled(GL_CULL_FACE);
        stencil = gl.IsEnabled(GL_STENCIL_TEST);
        gl.GetBooleanv(GL_COLOR_WRITEMASK, colorMask);
        gl.GetFloatv(GL_COLOR_CLEAR_VALUE, clearColor);
        gl.GetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &attribEnabled);
        gl.GetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_SIZE, &attribSize);
        gl.GetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_TYPE, &attribType);
        gl.GetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED, &attribNormalized);
        gl.GetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &attribStride);
        gl.GetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &attribBuffer);
        gl.GetVertexAttribPointerv(0, GL_VERTEX_ATTRIB_ARRAY_POINTER, &attribPointer);
    }

    static void Set(const SplashGL& gl, GLenum cap, GLboolean on)
    {
        if (on)
            gl.Enable(cap);
        else
            gl.Disable(cap);
    }

    void Restore(const SplashGL& gl) const
    {
        gl.BindBuffer(GL_ARRAY_BUFFER, GLuint(attribBuffer));
        gl.VertexAttribPointer(0, attribSize, GLenum(attribType), GLboolean(attribNormalized), attribStride,
                               attribPointer);
        if (attribEnabled)
            gl.EnableVertexAttribArray(0);
        else
            gl.DisableVertexAttribArray(0);
        gl.BindBuffer(GL_ARRAY_BUFFER, GLuint(arrayBuffer));
        if (gl.BindVertexArray != nullptr)
        {
            gl.BindVertexArray(GLuint(vertexArray));
            gl.BindSampler(0, GLuint(sampler));
            gl.BindBuffer(GL_PIXEL_UNPACK_BUFFER, GLuint(unpackBuffer));
        }
        gl.BindTexture(GL_TEXTURE_2D, GLuint(texture));
        gl.ActiveTexture(GLenum(activeTexture));
        gl.PixelStorei(GL_UNPACK_ALIGNMENT, unpackAlignment);
        gl.UseProgram(GLuint(program));
        gl.BlendFuncSeparate(GLenum(blendSrcRGB), GLenum(blendDstRGB), GLenum(blendSrcAlpha), GLenum(blendDstAlpha));
        gl.BlendEquationSeparate(GLenum(blendEqRGB), GLenum(blendEqAlpha));
        Set(gl, GL_BLEND, blend);
        Set(gl, GL_SCISSOR_TEST, scissor);
        Set(gl, GL_DEPTH_TEST, depth);
        Set(gl, GL_CULL_FACE, cull);
        Set(gl, GL_STENCIL_TEST, stencil);
        gl.ColorMask(colorMask[0], colorMask[1], colorMask[2], colorMask[3]);
        gl.ClearColor(clearColor[0], clearColor[1], clearColor[2], clearColor[3]);
        gl.Viewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        gl.BindFramebuffer(GL_FRAMEBUFFER, GLuint(framebuffer));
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

GLuint BuildProgram(const SplashGL& gl)
{
    const GLuint program = gl.CreateProgram();
    const char* sources[2] = {kVertexShader, kFragmentShader};
    const GLenum kinds[2] = {GL_VERTEX_SHADER, GL_FRAGMENT_SHADER};
    for (int i = 0; i < 2; ++i)
    {
        const GLuint shader = gl.CreateShader(kinds[i]);
        gl.ShaderSource(shader, 1, &sources[i], nullptr);
        gl.CompileShader(shader);
        gl.AttachShader(program, shader);
        // Freed with the program.
        gl.DeleteShader(shader);
    }
    gl.BindAttribLocation(program, 0, "a_Vertex");
    gl.LinkProgram(program);
    GLint linked = 0;
    gl.GetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked)
    {
        gl.DeleteProgram(program);
        return 0;
    }
    return program;
}

// A point of the splash view (points, origin at the screen's centre, y down)
// in clip space.
void ToClip(const SplashFrame& frame, float x, float y, float* out)
{
    const SplashTransform& t = frame.transform;
    const double tx = t.a * x + t.c * y + t.tx;
    const double ty = t.b * x + t.d * y + t.ty;
    out[0] = float(tx / (frame.screenWidth * 0.5));
    out[1] = float(-ty / (frame.screenHeight * 0.5));
}
} // namespace

bool LoadSplashPicture(const std::string& path, SplashPicture& out, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        error = "'" + path + "' could not be opened";
        return false;
    }
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Image image;
    ImageBufferTarget target(image);
    if (!LoadPNGIntoTexture(target, bytes.data(), bytes.size()) || image.GetFormat() != kTexFormatARGB32)
    {
        error = "'" + path + "' is no PNG picture";
        return false;
    }
    out.width = image.GetWidth();
    out.height = image.GetHeight();
    out.rgba.resize(size_t(out.width) * out.height * 4);
    for (int y = 0; y < out.height; ++y)
    {
        const uint8_t* src = image.GetRowPtr(y);
        uint8_t* dst = &out.rgba[size_t(y) * out.width * 4];
        for (int x = 0; x < out.width; ++x, src += 4, dst += 4)
        {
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
    const int spoke = int(std::fmod(steps, double(kActivityIndicatorSpokes)));
    return spoke < 0 ? spoke + kActivityIndicatorSpokes : spoke;
}

float ActivityIndicatorSpokeAlpha(int spoke, double time)
{
    const int behind =
        (ActivityIndicatorLeadingSpoke(time) - spoke + kActivityIndicatorSpokes) % kActivityIndicatorSpokes;
    return 1.0f - 0.75f * float(behind) / float(kActivityIndicatorSpokes - 1);
}

float ActivityIndicatorRadius(int style)
{
    // The large white spinner is 37 points wide, the small ones 20.
    return style == 0 ? 18.5f : 10.0f;
}

bool DrawSplashFrame(GLESHost& host, const SplashFrame& frame)
{
    const GLESMainFramebuffer& fb = host.GetMainFramebuffer();
    SplashGL gl;
    if (fb.framebuffer == 0 || frame.screenWidth <= 0 || frame.screenHeight <= 0 || !gl.Load(host))
        return false;
    SavedGLState saved;
    saved.Save(gl);

    gl.BindFramebuffer(GL_FRAMEBUFFER, fb.framebuffer);
    gl.Viewport(0, 0, fb.width, fb.height);
    for (GLenum cap : {GL_SCISSOR_TEST, GL_DEPTH_TEST, GL_CULL_FACE, GL_STENCIL_TEST, GL_BLEND})
        gl.Disable(cap);
    gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl.ClearColor(0, 0, 0, 1);
    gl.Clear(GL_COLOR_BUFFER_BIT);

    const GLuint program = BuildProgram(gl);
    GLuint texture = 0;
    if (program != 0)
    {
        gl.UseProgram(program);
        gl.BindBuffer(GL_ARRAY_BUFFER, 0);
        gl.EnableVertexAttribArray(0);
        gl.Uniform1i(gl.GetUniformLocation(program, "u_Picture"), 0);
        const GLint color = gl.GetUniformLocation(program, "u_Color");
        const GLint mix = gl.GetUniformLocation(program, "u_Mix");

        if (frame.picture != nullptr && !frame.picture->IsEmpty())
        {
            if (gl.BindSampler != nullptr)
            {
                gl.BindSampler(0, 0);
                gl.BindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
            }
            gl.GenTextures(1, &texture);
            gl.BindTexture(GL_TEXTURE_2D, texture);
            gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
            gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, frame.picture->width, frame.picture->height, 0, GL_RGBA,
                          GL_UNSIGNED_BYTE, frame.picture->rgba.data());
            gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            // The picture fills the splash view's bounds; its top row at the view's top.
            const float w = frame.boundsWidth * 0.5f, h = frame.boundsHeight * 0.5f;
            const float corners[4][4] = {{-w, h, 0, 0}, {w, h, 1, 0}, {-w, -h, 0, 1}, {w, -h, 1, 1}};
            float quad[4][4];
            for (int i = 0; i < 4; ++i)
            {
                ToClip(frame, corners[i][0], corners[i][1], quad[i]);
                quad[i][2] = corners[i][2];
                quad[i][3] = corners[i][3];
            }
            gl.Uniform1f(mix, 1.0f);
            gl.VertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 0, quad);
            gl.DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        }

        if (frame.spinner != nullptr)
        {
            // Spokes turn in the screen's own frame: the spinner is centred on
            // the splash view, whose centre is the screen's.
            SplashFrame screen = frame;
            screen.transform = SplashTransform();
            const float outer = ActivityIndicatorRadius(frame.spinner->GetStyle());
            const float inner = outer * 0.5f;
            const float half = outer * 0.12f;
            const float grey = frame.spinner->GetStyle() == 2 ? 0.5f : 1.0f;
            gl.Enable(GL_BLEND);
            gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            gl.BlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
            gl.Uniform1f(mix, 0.0f);
            for (int spoke = 0; spoke < kActivityIndicatorSpokes; ++spoke)
            {
                const double angle = 2.0 * M_PI * spoke / kActivityIndicatorSpokes;
                // Up on the screen is -y; clockwise turns up towards +x.
                const float dx = float(std::sin(angle)), dy = float(-std::cos(angle));
                const float px = -dy * half, py = dx * half;
                const float ends[4][2] = {{dx * inner - px, dy * inner - py},
                                          {dx * inner + px, dy * inner + py},
                                          {dx * outer - px, dy * outer - py},
                                          {dx * outer + px, dy * outer + py}};
                float quad[4][4] = {};
                for (int i = 0; i < 4; ++i)
                    ToClip(screen, ends[i][0], ends[i][1], quad[i]);
                gl.Uniform4f(color, grey, grey, grey, ActivityIndicatorSpokeAlpha(spoke, frame.time));
                gl.VertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 0, quad);
                gl.DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
            }
        }
    }

    saved.Restore(gl);
    if (texture != 0)
        gl.DeleteTextures(1, &texture);
    if (program != 0)
        gl.DeleteProgram(program);
    return program != 0;
}
