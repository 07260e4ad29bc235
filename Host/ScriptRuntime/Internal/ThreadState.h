#pragma once
// Per-thread runtime state: attachment count and the record of invoked script methods.

namespace ScriptRuntime
{
class Method;

// One invoked method; links live in the invoking C++ frames.
struct FrameLink
{
    const Method* method;
    const FrameLink* outer;
};

// Plain data with no constructor or destructor to run, so reaching it costs one
// thread-local access and no initialisation check on every script call.
// An attached thread's chain ends in `base` (no method), so innermost is
// non-null only while the thread is attached: a resolved call's one load of
// it is both the attach test and its frame's outer link. The last attachment
// cannot end while a call's frame is recorded, since that frame's restore
// would make the thread look attached again.
struct ThreadRecord
{
    int attachCount = 0;
    const FrameLink* innermost = nullptr;
    FrameLink base{nullptr, nullptr};
};

namespace Detail
{
// Local-exec: the runtime links into executables only, so every access is
// one %fs-relative operand, not an offset loaded into a register first.
extern constinit thread_local ThreadRecord tThreadRecord [[gnu::tls_model("local-exec")]];

inline ThreadRecord& CurrentThreadRecord()
{
    return tThreadRecord;
}

class ScopedFrame
{
public:
    ScopedFrame(ThreadRecord& record, const Method* method)
        : m_Record(record),
          m_Link{method, record.innermost}
    {
        m_Record.innermost = &m_Link;
    }
    ~ScopedFrame() { m_Record.innermost = m_Link.outer; }
    ScopedFrame(const ScopedFrame&) = delete;
    ScopedFrame& operator=(const ScopedFrame&) = delete;

private:
    ThreadRecord& m_Record;
    FrameLink m_Link;
};
} // namespace Detail
} // namespace ScriptRuntime
