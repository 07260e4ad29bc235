#pragma once

// A fake GL behind the engine's function table: every call is recorded with
// its arguments (and the bytes of buffer uploads), and calls that return
// something answer as a plausible context would: new names count up from 1,
// glGetString and glGetIntegerv answer what the test set, framebuffers are
// complete, shaders compile and programs link, glGetError answers what was
// queued. Tests assert on the recorded sequence ("the same state twice makes
// no GL call"). Main thread; one recorder is current at a time.

#include "Runtime/GfxDevice/GLES/GLFunctions.h"

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

struct GLCallArgument
{
    enum Kind
    {
        kInteger,
        kReal,
        kPointer,
    };
    Kind kind = kInteger;
    int64_t integer = 0;
    double real = 0.0;
    uintptr_t pointer = 0;

    template <typename T>
    static GLCallArgument From(T value)
    {
        GLCallArgument arg;
        if constexpr (std::is_null_pointer_v<T>)
        {
            arg.kind = kPointer;
        }
        else if constexpr (std::is_pointer_v<T>)
        {
            arg.kind = kPointer;
            arg.pointer = reinterpret_cast<uintptr_t>(value);
        }
        else if constexpr (std::is_floating_point_v<T>)
        {
            arg.kind = kReal;
            arg.real = double(value);
        }
        else
        {
            arg.integer = int64_t(value);
        }
        return arg;
    }
    std::string ToString() const;
};

struct GLCall
{
    std::string name;
    std::vector<GLCallArgument> args;
    // The bytes glBufferData and glBufferSubData were given.
    std::vector<uint8_t> data;

    // "glEnable(3042)": integers in decimal, reals as %g, pointers below
    // 1 MB as "@offset" (buffer offsets), others "ptr", null as "null".
    std::string ToString() const;
};

// The text GLCall::ToString gives a call, for expectations:
// GLCallText("glEnable", GL_BLEND).
template <typename... Args>
std::string GLCallText(const char* name, Args... args)
{
    GLCall call;
    call.name = name;
    (call.args.push_back(GLCallArgument::From(args)), ...);
    return call.ToString();
}

class GLRecorder
{
public:
    // Becomes the current recorder, pretending to be an ES 3.0 context
    // without extensions until told otherwise.
    GLRecorder();
    ~GLRecorder();
    GLRecorder(const GLRecorder&) = delete;
    GLRecorder& operator=(const GLRecorder&) = delete;

    static GLRecorder* Current();

    // The fake table (every entry set).
    const GLFunctions& GetFunctions() const { return m_Table; }

    const std::vector<GLCall>& GetCalls() const { return m_Calls; }
    std::vector<std::string> GetCallTexts() const;
    // The texts of the calls with that name.
    std::vector<std::string> GetCallTexts(const char* name) const;
    int CountCalls(const char* name) const;
    void ClearCalls() { m_Calls.clear(); }

    // What the fake context reports.
    void SetVersion(int major, const std::string& extensions);
    void SetString(GLenum name, const std::string& value);
    void SetInteger(GLenum pname, int value);
    void SetFramebufferStatus(GLenum status) { m_FramebufferStatus = status; }
    // The next glGetError answers error (once per call queued).
    void QueueError(GLenum error) { m_Errors.push_back(error); }

    template <typename... Args>
    GLCall& Append(const char* name, Args... args)
    {
        m_Calls.emplace_back();
        GLCall& call = m_Calls.back();
        call.name = name;
        (call.args.push_back(GLCallArgument::From(args)), ...);
        return call;
    }

    // Answers of the fake calls.
    GLuint NextName() { return ++m_NextName; }
    const GLubyte* GetString(GLenum name) const;
    int GetInteger(GLenum pname) const;
    GLenum GetFramebufferStatus() const { return m_FramebufferStatus; }
    GLenum TakeError();
    void* MapScratch(size_t size);

private:
    GLFunctions m_Table;
    GLRecorder* m_Previous;
    std::vector<GLCall> m_Calls;
    std::map<GLenum, std::string> m_Strings;
    std::map<GLenum, int> m_Integers;
    GLenum m_FramebufferStatus = GL_FRAMEBUFFER_COMPLETE;
    std::deque<GLenum> m_Errors;
    GLuint m_NextName = 0;
    std::vector<uint8_t> m_MapScratch;
};
