#pragma once

// Captures console output through the console hook for the lifetime of the
// object. Safe to use while other threads log.
//
// ScriptLogCapture collects the texts of logged messages through the script
// log callback instead, and keeps the console quiet meanwhile.

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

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
        SetConsoleHook(nullptr);
        std::lock_guard<std::mutex> guard(Lock());
        Current() = nullptr;
    }

    std::vector<CapturedConsolePrint> Prints() const
    {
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
