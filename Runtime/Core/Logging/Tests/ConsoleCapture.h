/*
 * Gives tests three scoped recorders, each of which installs a static function as a global log
 * hook and takes it out again in its destructor. A plain function pointer carries no object, so
 * the console and script hooks find their target through a static Current() guarded by a static
 * mutex, while PreLogCapture keeps one static list and a nesting depth. ConsoleCapture and
 * ScriptLogCapture share the console hook slot and clear it at the end instead of restoring an
 * earlier hook, so the two must not overlap.
 */
#pragma once

// Captures console output through the console hook for the lifetime of the
// object. Safe to use while other threads log.
//
// ScriptLogCapture collects the texts of logged messages through the script
// log callback instead, and keeps the console quiet meanwhile.
//
// PreLogCapture records every LogMessage call (text, mode, instance id)
// through the pre-log hook, on the logging thread; captures nest.

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Core/Logging/LogAssert.h"

struct CapturedConsolePrint
{
    int consoleKind;
    std::string format;
    std::string text;
};

class ConsoleCapture
{
public:
    // passThrough: the hook returns non-zero, so prints also reach stdout.
    explicit ConsoleCapture(bool passThrough = false)
    {
        std::lock_guard<std::mutex> guard(Lock());
        Current() = this;
        m_PassThrough = passThrough;
        SetConsoleHook(&Hook);
    }

    ~ConsoleCapture()
    {
        // The hook goes first, so new prints stop arriving. A thread that had already loaded it
        // finds Current() null and returns 1, which sends its text to standard output.
        SetConsoleHook(nullptr);
        std::lock_guard<std::mutex> guard(Lock());
        Current() = nullptr;
    }

    std::vector<CapturedConsolePrint> Prints() const
    {
        // Returns a copy made under the lock, so a caller can walk it while other threads go on
        // printing.
        std::lock_guard<std::mutex> guard(Lock());
        return m_Prints;
    }

    std::string AllText() const
    {
        std::string all;
        for (const CapturedConsolePrint& print : Prints())
            all += print.text;
        return all;
    }

    bool Contains(const std::string& fragment) const { return AllText().find(fragment) != std::string::npos; }

    // Called from inside the hook, on the printing thread.
    void (*onPrint)(const CapturedConsolePrint& print) = nullptr;

private:
    static int Hook(int consoleKind, const char* format, va_list args)
    {
        char buffer[16384];
        // Longer text is cut to 16383 characters plus the terminating NUL.
        std::vsnprintf(buffer, sizeof(buffer), format, args);
        CapturedConsolePrint print{consoleKind, format, buffer};
        void (*callback)(const CapturedConsolePrint&) = nullptr;
        bool passThrough = false;
        {
            std::lock_guard<std::mutex> guard(Lock());
            ConsoleCapture* capture = Current();
            if (capture == nullptr)
                return 1;
            capture->m_Prints.push_back(print);
            callback = capture->onPrint;
            passThrough = capture->m_PassThrough;
        }
        // Runs after the lock is released: the mutex is not recursive, so a callback that prints
        // or calls Prints() would otherwise lock it twice.
        if (callback != nullptr)
            callback(print);
        return passThrough ? 1 : 0;
    }

    static std::mutex& Lock()
    {
        static std::mutex lock;
        return lock;
    }

    static ConsoleCapture*& Current()
    {
        static ConsoleCapture* current = nullptr;
        return current;
    }

    std::vector<CapturedConsolePrint> m_Prints;
    bool m_PassThrough = false;
};

class ScriptLogCapture
{
public:
    ScriptLogCapture()
    {
        {
            std::lock_guard<std::mutex> guard(Lock());
            // Set before the callback is installed, so the first message already has somewhere to
            // go.
            Current() = &messages;
        }
        SetScriptLogCallback(&Capture, true);
        SetConsoleHook(&Silence);
    }

    ~ScriptLogCapture()
    {
        SetScriptLogCallback(nullptr, false);
        SetConsoleHook(nullptr);
        std::lock_guard<std::mutex> guard(Lock());
        Current() = nullptr;
    }

    // What was captured so far; the capture goes on empty.
    std::vector<std::string> Take()
    {
        std::lock_guard<std::mutex> guard(Lock());
        std::vector<std::string> taken;
        // The swap leaves messages empty without copying the strings, and under the lock no
        // message can fall between the two lists.
        taken.swap(messages);
        return taken;
    }

    std::vector<std::string> messages;

private:
    static void Capture(const std::string& message, const std::string&, LogType)
    {
        std::lock_guard<std::mutex> guard(Lock());
        if (Current() != nullptr)
            Current()->push_back(message);
    }

    // Returning 0 tells ConsoleVPrintf that the print is done, so nothing reaches standard output.
    static int Silence(int, const char*, va_list) { return 0; }

    static std::mutex& Lock()
    {
        static std::mutex lock;
        return lock;
    }

    static std::vector<std::string>*& Current()
    {
        static std::vector<std::string>* current = nullptr;
        return current;
    }
};

struct CapturedLog
{
    std::string message;
    unsigned mode;
    int instanceID;
};

class PreLogCapture
{
public:
    PreLogCapture()
    {
        // Only the outermost capture installs the hook, and only the last one to end removes it.
        if (Depth()++ == 0)
            SetPreLogHook(&Hook);
        // The list is shared by nested captures, so starting an inner one also discards what the
        // outer one had recorded.
        Captured().clear();
    }

    ~PreLogCapture()
    {
        if (--Depth() == 0)
            SetPreLogHook(nullptr);
    }

    PreLogCapture(const PreLogCapture&) = delete;
    PreLogCapture& operator=(const PreLogCapture&) = delete;

    const std::vector<CapturedLog>& Entries() const { return Captured(); }
    size_t Count() const { return Captured().size(); }
    void Clear() { Captured().clear(); }

    bool Contains(const std::string& message) const
    {
        for (const CapturedLog& entry : Captured())
            if (entry.message == message)
                return true;
        return false;
    }

    bool ContainsPrefix(const std::string& prefix) const
    {
        // Searching backwards from position 0 can only match at the start, so this tests for a
        // prefix without scanning the whole message.
        for (const CapturedLog& entry : Captured())
            if (entry.message.rfind(prefix, 0) == 0)
                return true;
        return false;
    }

    // The one entry with that text; fails the test when there is not exactly one.
    const CapturedLog* Find(const std::string& message) const
    {
        // The returned pointer refers into the shared list: it holds until the next recorded
        // message or Clear().
        const CapturedLog* found = nullptr;
        int count = 0;
        for (const CapturedLog& entry : Captured())
        {
            if (entry.message == message)
            {
                found = &entry;
                count++;
            }
        }
        EXPECT_EQ(1, count) << "expected exactly one log \"" << message << "\"";
        return count == 1 ? found : nullptr;
    }

private:
    static void Hook(const std::string& message, std::string&, std::string&, int, std::string&, int&, unsigned mode,
                     int instanceID)
    {
        // LogMessage calls this before the re-entrance check in DispatchLogMessage, so messages
        // that are later dropped are recorded too.
        Captured().push_back(CapturedLog{message, mode, instanceID});
    }

    static std::vector<CapturedLog>& Captured()
    {
        static std::vector<CapturedLog> captured;
        return captured;
    }

    static int& Depth()
    {
        static int depth = 0;
        return depth;
    }
};
