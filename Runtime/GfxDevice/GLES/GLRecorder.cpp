/*
 * Stands in for an OpenGL ES driver: each entry of a function table points to a fake that logs its
 * name and arguments and returns a canned answer. GL functions carry no context argument, so the
 * fakes reach their recorder through one file-wide pointer, which the constructor sets and the
 * destructor puts back. Answers come from state set on the recorder beforehand, such as strings,
 * integers and queued errors. The logged calls can then be read back as text or counted by name.
 */
#include "Runtime/GfxDevice/GLES/GLRecorder.h"

#include "Runtime/Core/Logging/Assert.h"
#include "Runtime/GfxDevice/GLES/GLFunctionTemplates.h"

#include <cstdio>
#include <cstring>

namespace
{
// Innermost live recorder. Each recorder remembers the one before it, so recorders may nest but
// must be destroyed in reverse order of construction.
GLRecorder* gCurrent = nullptr;

GLRecorder& Recorder()
{
    ORVEX_ASSERT(gCurrent != nullptr, "a fake GL call without a recorder");
    return *gCurrent;
}

template <GLFunctionName Name, typename Signature>
struct RecordedCall;

// Splits the function pointer type into result and arguments, so one template yields a fake with
// the exact signature of each table entry. Name is a template argument because a plain function
// pointer has no room to carry it at run time.
template <GLFunctionName Name, typename Result, typename... Args>
struct RecordedCall<Name, Result (*)(Args...)>
{
    static Result GL_APIENTRY Call(Args... args)
    {
        // A non-void fake answers with a value-initialized result: 0, GL_FALSE or a null pointer.
        // Functions whose callers need more than that have their own fakes below.
        Recorder().Append(Name.text, args...);
        if constexpr (!std::is_void_v<Result>)
            return Result{};
    }
};

// glGen*: n new names.
template <GLFunctionName Name>
void GL_APIENTRY FakeGenNames(GLsizei n, GLuint* names)
{
    // The call is logged even when n is 0 and no name is handed out.
    Recorder().Append(Name.text, n, names);
    for (GLsizei i = 0; i < n; ++i)
        names[i] = Recorder().NextName();
}

template <GLFunctionName Name>
GLuint GL_APIENTRY FakeCreate()
{
    Recorder().Append(Name.text);
    return Recorder().NextName();
}

GLuint GL_APIENTRY FakeCreateShader(GLenum type)
{
    Recorder().Append("glCreateShader", type);
    return Recorder().NextName();
}

const GLubyte* GL_APIENTRY FakeGetString(GLenum name)
{
    Recorder().Append("glGetString", name);
    return Recorder().GetString(name);
}

void GL_APIENTRY FakeGetIntegerv(GLenum pname, GLint* data)
{
    Recorder().Append("glGetIntegerv", pname, data);
    *data = Recorder().GetInteger(pname);
}

void GL_APIENTRY FakeGetFloatv(GLenum pname, GLfloat* data)
{
    Recorder().Append("glGetFloatv", pname, data);
    *data = GLfloat(Recorder().GetInteger(pname));
}

void GL_APIENTRY FakeGetBooleanv(GLenum pname, GLboolean* data)
{
    Recorder().Append("glGetBooleanv", pname, data);
    *data = Recorder().GetInteger(pname) != 0 ? GL_TRUE : GL_FALSE;
}

GLenum GL_APIENTRY FakeGetError()
{
    Recorder().Append("glGetError");
    return Recorder().TakeError();
}

GLenum GL_APIENTRY FakeCheckFramebufferStatus(GLenum target)
{
    Recorder().Append("glCheckFramebufferStatus", target);
    return Recorder().GetFramebufferStatus();
}

// Shaders compile and programs link without a log.
template <GLFunctionName Name>
void GL_APIENTRY FakeGetObjectiv(GLuint object, GLenum pname, GLint* params)
{
    // Any other pname answers 0, GL_INFO_LOG_LENGTH included.
    Recorder().Append(Name.text, object, pname, params);
    *params = pname == GL_COMPILE_STATUS || pname == GL_LINK_STATUS || pname == GL_VALIDATE_STATUS ? GL_TRUE : 0;
}

void GL_APIENTRY FakeBufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage)
{
    // The bytes are copied into the logged call because GL lets the caller reuse or free its
    // memory once the call returns. Null data only reserves storage, so the call then keeps no
    // bytes.
    GLCall& call = Recorder().Append("glBufferData", target, size, data, usage);
    if (data != nullptr && size > 0)
        call.data.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
}

void GL_APIENTRY FakeBufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void* data)
{
    GLCall& call = Recorder().Append("glBufferSubData", target, offset, size, data);
    if (data != nullptr && size > 0)
        call.data.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
}

void* GL_APIENTRY FakeMapBufferRange(GLenum target, GLintptr offset, GLsizeiptr length, GLbitfield access)
{
    Recorder().Append("glMapBufferRange", target, offset, length, access);
    return Recorder().MapScratch(size_t(length));
}

void* GL_APIENTRY FakeMapBufferOES(GLenum target, GLenum access)
{
    Recorder().Append("glMapBufferOES", target, access);
    // This call passes no length, unlike glMapBufferRange, so a fixed 1 MiB is handed out whatever
    // the size of the bound buffer.
    return Recorder().MapScratch(1 << 20);
}

GLboolean GL_APIENTRY FakeUnmapBuffer(GLenum target)
{
    Recorder().Append("glUnmapBuffer", target);
    return GL_TRUE;
}

void GL_APIENTRY FakeReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,
                                void* pixels)
{
    // Only RGBA with unsigned bytes is filled, at 4 bytes a pixel: a 2 x 3 read clears 24 bytes.
    // For other formats the caller's memory stays untouched.
    Recorder().Append("glReadPixels", x, y, width, height, format, type, pixels);
    if (pixels != nullptr && format == GL_RGBA && type == GL_UNSIGNED_BYTE && width > 0 && height > 0)
        std::memset(pixels, 0, size_t(width) * size_t(height) * 4);
}
} // namespace

std::string GLCallArgument::ToString() const
{
    char buffer[64];
    switch (kind)
    {
    case kReal:
        std::snprintf(buffer, sizeof(buffer), "%g", real);
        return buffer;
    // GL passes offsets into a bound buffer as pointers, so values below 1 MiB print as offsets:
    // 48 gives "@48". Larger ones are taken for real addresses and print as "ptr", which keeps the
    // text the same from run to run.
    case kPointer:
        if (pointer == 0)
            return "null";
        if (pointer < (1u << 20))
            return "@" + std::to_string(pointer);
        return "ptr";
    default:
        return std::to_string(integer);
    }
}

// Joins the arguments with commas, as in "glViewport(0, 0, 64, 32)". Enums come out as decimal
// numbers, not as their GL names.
std::string GLCall::ToString() const
{
    std::string text = name + "(";
    for (size_t i = 0; i < args.size(); ++i)
        text += (i > 0 ? ", " : "") + args[i].ToString();
    return text + ")";
}

GLRecorder::GLRecorder()
    : m_Previous(gCurrent)
{
    gCurrent = this;
// Fills the whole table with generic fakes first. The assignments after it replace some of those
// entries, so they must stay below this expansion.
#define ORVEX_GL_RECORDED(name, type) m_Table.name = &RecordedCall<#name, type>::Call;
    ORVEX_GL_ALL_FUNCTIONS(ORVEX_GL_RECORDED)
#undef ORVEX_GL_RECORDED
    m_Table.glGenBuffers = &FakeGenNames<"glGenBuffers">;
    m_Table.glGenTextures = &FakeGenNames<"glGenTextures">;
    m_Table.glGenFramebuffers = &FakeGenNames<"glGenFramebuffers">;
    m_Table.glGenRenderbuffers = &FakeGenNames<"glGenRenderbuffers">;
    m_Table.glGenQueries = &FakeGenNames<"glGenQueries">;
    m_Table.glGenVertexArrays = &FakeGenNames<"glGenVertexArrays">;
    m_Table.glGenTransformFeedbacks = &FakeGenNames<"glGenTransformFeedbacks">;
    m_Table.glGenSamplers = &FakeGenNames<"glGenSamplers">;
    m_Table.glCreateProgram = &FakeCreate<"glCreateProgram">;
    m_Table.glCreateShader = &FakeCreateShader;
    m_Table.glGetString = &FakeGetString;
    m_Table.glGetIntegerv = &FakeGetIntegerv;
    m_Table.glGetFloatv = &FakeGetFloatv;
    m_Table.glGetBooleanv = &FakeGetBooleanv;
    m_Table.glGetError = &FakeGetError;
    m_Table.glCheckFramebufferStatus = &FakeCheckFramebufferStatus;
    m_Table.glGetShaderiv = &FakeGetObjectiv<"glGetShaderiv">;
    m_Table.glGetProgramiv = &FakeGetObjectiv<"glGetProgramiv">;
    m_Table.glBufferData = &FakeBufferData;
    m_Table.glBufferSubData = &FakeBufferSubData;
    m_Table.glMapBufferRange = &FakeMapBufferRange;
    m_Table.glMapBufferOES = &FakeMapBufferOES;
    m_Table.glUnmapBuffer = &FakeUnmapBuffer;
    m_Table.glReadPixels = &FakeReadPixels;
    SetString(GL_RENDERER, "Recorder");
    SetString(GL_VENDOR, "Orvex");
    SetVersion(3, "");
}

GLRecorder::~GLRecorder()
{
    gCurrent = m_Previous;
}

GLRecorder* GLRecorder::Current()
{
    return gCurrent;
}

std::vector<std::string> GLRecorder::GetCallTexts() const
{
    std::vector<std::string> texts;
    for (const GLCall& call : m_Calls)
        texts.push_back(call.ToString());
    return texts;
}

// Matches the whole name by content, so "glBufferData" does not pick up glBufferSubData. Calls
// keep their logged order.
std::vector<std::string> GLRecorder::GetCallTexts(const char* name) const
{
    std::vector<std::string> texts;
    for (const GLCall& call : m_Calls)
        if (call.name == name)
            texts.push_back(call.ToString());
    return texts;
}

int GLRecorder::CountCalls(const char* name) const
{
    int count = 0;
    for (const GLCall& call : m_Calls)
        count += call.name == name ? 1 : 0;
    return count;
}

// Updates the table fields and the matching GL strings together, so code that reads either sees
// the same version. A major below 3 reports ES 2.0.
void GLRecorder::SetVersion(int major, const std::string& extensions)
{
    m_Table.majorVersion = major;
    m_Table.extensions = extensions;
    SetString(GL_VERSION, major >= 3 ? "OpenGL ES 3.0 Recorder" : "OpenGL ES 2.0 Recorder");
    SetString(GL_EXTENSIONS, extensions);
}

void GLRecorder::SetString(GLenum name, const std::string& value)
{
    m_Strings[name] = value;
}

// Holds one number per pname, shared by the integer, float and boolean queries: 3 reads back as 3,
// 3.0 and GL_TRUE.
void GLRecorder::SetInteger(GLenum pname, int value)
{
    m_Integers[pname] = value;
}

// The result points into the stored string, so setting the same name again can invalidate it. A
// name that was not set gives null.
const GLubyte* GLRecorder::GetString(GLenum name) const
{
    auto it = m_Strings.find(name);
    return it != m_Strings.end() ? reinterpret_cast<const GLubyte*>(it->second.c_str()) : nullptr;
}

int GLRecorder::GetInteger(GLenum pname) const
{
    auto it = m_Integers.find(pname);
    return it != m_Integers.end() ? it->second : 0;
}

// Hands out queued errors oldest first, one per call. With two queued, the third call returns
// GL_NO_ERROR, so a loop that drains errors ends.
GLenum GLRecorder::TakeError()
{
    if (m_Errors.empty())
        return GL_NO_ERROR;
    const GLenum error = m_Errors.front();
    m_Errors.pop_front();
    return error;
}

// All mappings share this one buffer. Each call zeroes it and may move it, so a pointer from an
// earlier mapping must not be used afterwards.
void* GLRecorder::MapScratch(size_t size)
{
    m_MapScratch.assign(size, 0);
    return m_MapScratch.data();
}
