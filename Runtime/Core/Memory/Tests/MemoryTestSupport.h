#pragma once

// Shared helpers of the memory and allocator tests: an injected system-heap
// failure and access to the real allocators by name.

#include <atomic>
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "Runtime/Core/Allocator/BaseAllocator.h"
#include "Runtime/Core/Allocator/LowLevelAllocator.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"

// While alive, system requests of exactly `size` bytes (or of at least
// `minimum` bytes) made through LowLevelAllocator fail.
class ScopedLowLevelFailure
{
public:
    static ScopedLowLevelFailure ExactSize(size_t size) { return ScopedLowLevelFailure(size, 0); }
    static ScopedLowLevelFailure AtLeast(size_t minimum) { return ScopedLowLevelFailure(0, minimum); }

    ~ScopedLowLevelFailure()
    {
        if (m_Active)
            LowLevelAllocator::SetFailurePredicate(nullptr);
    }
    ScopedLowLevelFailure(ScopedLowLevelFailure&& other) noexcept
        : m_Active(other.m_Active)
    {
        other.m_Active = false;
    }

private:
    ScopedLowLevelFailure(size_t exact, size_t minimum)
        : m_Active(true)
    {
        Exact().store(exact);
        Minimum().store(minimum);
        LowLevelAllocator::SetFailurePredicate(&Fails);
    }
    static std::atomic<size_t>& Exact()
    {
        static std::atomic<size_t> value{0};
        return value;
    }
    static std::atomic<size_t>& Minimum()
    {
        static std::atomic<size_t> value{0};
        return value;
    }
    static bool Fails(size_t size)
    {
        const size_t exact = Exact().load();
        const size_t minimum = Minimum().load();
        return (exact != 0 && size == exact) || (minimum != 0 && size >= minimum);
    }

    bool m_Active;
};

inline BaseAllocator* FindRegisteredAllocator(const char* name)
{
    MemoryLabelManager& manager = GetMemoryLabelManager();
    for (int i = 0; i < manager.GetAllocatorCount(); ++i)
        if (std::strcmp(manager.GetRegisteredAllocator(i)->GetName(), name) == 0)
            return manager.GetRegisteredAllocator(i);
    return nullptr;
}

struct CapturedPrint
{
    int consoleKind;
    std::string text;
};

// Collects console output (prints and log messages) while alive, and keeps
// it off standard output.
class LogCapture
{
public:
    LogCapture()
    {
        std::lock_guard<std::mutex> guard(Lock());
        Current() = this;
        SetConsoleHook(&Hook);
    }
    ~LogCapture()
    {
        SetConsoleHook(nullptr);
        std::lock_guard<std::mutex> guard(Lock());
        Current() = nullptr;
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<CapturedPrint> Prints() const
    {
        std::lock_guard<std::mutex> guard(Lock());
        return m_Prints;
    }
    std::string AllText() const
    {
        std::string all;
        for (const CapturedPrint& print : Prints())
            all += print.text;
        return all;
    }
    bool Contains(const std::string& fragment) const { return AllText().find(fragment) != std::string::npos; }

private:
    static int Hook(int consoleKind, const char* format, va_list args)
    {
        va_list copy;
        va_copy(copy, args);
        const int length = std::vsnprintf(nullptr, 0, format, copy);
        va_end(copy);
        std::string text(length > 0 ? size_t(length) : 0, '\0');
        if (length > 0)
            std::vsnprintf(text.data(), text.size() + 1, format, args);
        std::lock_guard<std::mutex> guard(Lock());
        if (Current() == nullptr)
            return 1;
        Current()->m_Prints.push_back(CapturedPrint{consoleKind, text});
        return 0;
    }
    static std::mutex& Lock()
    {
        static std::mutex lock;
        return lock;
    }
    static LogCapture*& Current()
    {
        static LogCapture* current = nullptr;
        return current;
    }

    std::vector<CapturedPrint> m_Prints;
};
