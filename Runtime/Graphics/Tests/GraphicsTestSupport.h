/*
 * Installs a pre-log hook and a console hook for its lifetime and collects messages in a list that
 * tests query. The static hooks find the live recorder through Current(), which holds a single
 * pointer, so recorders must not overlap.
 */
#pragma once

// Records engine log messages (text, line, mode) while alive and keeps them
// off the console.

#include <cstdarg>
#include <mutex>
#include <string>
#include <vector>

#include "Runtime/Core/Logging/LogAssert.h"

struct RecordedLog
{
    std::string message;
    int line;
    unsigned mode;
};

class LogRecorder
{
public:
    LogRecorder()
    {
        Current() = this;
        SetPreLogHook(&Hook);
        SetConsoleHook(&Silence);
    }
    // The hooks are set to null, not put back to earlier ones.
    ~LogRecorder()
    {
        SetPreLogHook(nullptr);
        SetConsoleHook(nullptr);
        Current() = nullptr;
    }
    LogRecorder(const LogRecorder&) = delete;
    LogRecorder& operator=(const LogRecorder&) = delete;

    const std::vector<RecordedLog>& Logs() const { return m_Logs; }
    bool Empty() const { return m_Logs.empty(); }
    // Counts messages equal to the whole text, not ones that contain it.
    int Count(const std::string& message) const
    {
        int n = 0;
        for (const RecordedLog& log : m_Logs)
            n += log.message == message;
        return n;
    }
    // Gives an empty string when nothing was recorded, since back() needs an element.
    std::string Last() const { return m_Logs.empty() ? std::string() : m_Logs.back().message; }
    void Clear() { m_Logs.clear(); }

private:
    static void Hook(const std::string& message, std::string&, std::string&, int, std::string&, int& line,
                     unsigned mode, int)
    {
        if (Current() != nullptr)
            Current()->m_Logs.push_back(RecordedLog{message, line, mode});
    }
    static int Silence(int, const char*, va_list) { return 0; }
    static LogRecorder*& Current()
    {
        // A static inside an inline function is shared by the files that include this header.
        static LogRecorder* current = nullptr;
        return current;
    }

    std::vector<RecordedLog> m_Logs;
};
