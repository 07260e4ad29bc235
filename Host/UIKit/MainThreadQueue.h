#pragma once

// Work deferred to a later turn of the main loop (the run loop's deferred
// calls and the main queue's asynchronous blocks). The shell drains it once
// per loop turn, outside the engine frame; a task queued while draining runs
// in the next turn, so a deferred call never runs inside its caller.

#include <deque>
#include <functional>

class MainThreadQueue
{
public:
    void Post(std::function<void()> task) { m_Tasks.push_back(std::move(task)); }
    // Runs what was queued before the call; returns how many ran.
    int Drain();
    bool IsEmpty() const { return m_Tasks.empty(); }
    size_t GetCount() const { return m_Tasks.size(); }

private:
    std::deque<std::function<void()>> m_Tasks;
};
