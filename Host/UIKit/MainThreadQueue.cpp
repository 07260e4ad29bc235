/*
 * Swaps the queue out, then runs its tasks in the order posted.
 */
#include "Host/UIKit/MainThreadQueue.h"

int MainThreadQueue::Drain()
{
    std::deque<std::function<void()>> tasks;
    tasks.swap(m_Tasks);
    int ran = 0;
    for (std::function<void()>& task : tasks)
    {
        task();
        ran++;
    }
    return ran;
}
