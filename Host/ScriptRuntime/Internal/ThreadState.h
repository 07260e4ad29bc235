#pragma once
// Per-thread runtime state: attachment count and the record of invoked script methods.

#include <thread>
#include <vector>

namespace ScriptRuntime
{
class Method;

struct ThreadRecord
{
    std::thread::id id;
    int attachCount = 0;
    std::vector<const Method*> frames; // innermost last
};

namespace Detail
{
ThreadRecord& CurrentThreadRecord();

class ScopedFrame
{
public:
    ScopedFrame(ThreadRecord& record, const Method* method)
        : m_Record(record)
    {
        m_Record.frames.push_back(method);
    }
    ~ScopedFrame() { m_Record.frames.pop_back(); }
    ScopedFrame(const ScopedFrame&) = delete;
    ScopedFrame& operator=(const ScopedFrame&) = delete;

private:
    ThreadRecord& m_Record;
};
} // namespace Detail
} // namespace ScriptRuntime
