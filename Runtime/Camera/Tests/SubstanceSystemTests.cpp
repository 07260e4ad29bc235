/*
 * Checks that SubstanceSystem reports itself idle exactly when its queues and lists are empty and
 * no job is current, and that its linked lists stay intact when elements are removed.
 */
#include <gtest/gtest.h>

#include "Runtime/Camera/SubstanceSystem.h"

namespace
{
TEST(SubstanceSystem, FreshSystemIsIdle)
{
    SubstanceSystem system;
    EXPECT_TRUE(system.IsIdle());
}

TEST(SubstanceSystem, AnyQueuedWorkOrCurrentJobMakesItBusy)
{
    enum Work
    {
        kQueuedUpdate,
        kWaitingRequest,
        kProcessedResult,
        kPendingUpload,
        kCurrentJob,
    };
    // Every kind gets a fresh system, so just one source of work is present when IsIdle is asked.
    for (Work work : {kQueuedUpdate, kWaitingRequest, kProcessedResult, kPendingUpload, kCurrentJob})
    {
        SubstanceSystem system;
        SubstanceListNode element;
        int dummy = 0;
        switch (work)
        {
        case kQueuedUpdate:
            system.m_QueuedUpdates.push_back(&dummy);
            break;
        case kWaitingRequest:
            element.InsertBefore(system.m_WaitingRequests);
            break;
        case kProcessedResult:
            element.InsertBefore(system.m_ProcessedResults);
            break;
        case kPendingUpload:
            element.InsertBefore(system.m_PendingUploads);
            break;
        case kCurrentJob:
            // Only a non-null pointer is needed; it does not point to a job and must not be
            // dereferenced.
            system.m_ProcessingJob = reinterpret_cast<SubstanceJob*>(&dummy);
            break;
        }
        EXPECT_FALSE(system.IsIdle()) << "work kind " << work;
        // Once the work is gone the system is idle again.
        system.m_QueuedUpdates.clear();
        // Runs for every kind, including those that never linked the element, so Unlink must also
        // work on an unlinked node.
        element.Unlink();
        system.m_ProcessingJob = nullptr;
        EXPECT_TRUE(system.IsIdle()) << "work kind " << work;
    }
}

TEST(SubstanceSystem, ListsWithSeveralElementsAndRemovalsKeepTheirLinks)
{
    SubstanceSystem system;
    SubstanceListNode a, b, c;
    // The list is circular with the system's node as head, so inserting before the head appends:
    // the order becomes a, b, c.
    a.InsertBefore(system.m_WaitingRequests);
    b.InsertBefore(system.m_WaitingRequests);
    c.InsertBefore(system.m_WaitingRequests);
    b.Unlink();
    // With b gone, the links must run head, a, c and back to the head, and the head's prev must
    // name c as the last element.
    EXPECT_EQ(&a, system.m_WaitingRequests.next);
    EXPECT_EQ(&c, a.next);
    EXPECT_EQ(&system.m_WaitingRequests, c.next);
    EXPECT_EQ(&c, system.m_WaitingRequests.prev);
    EXPECT_FALSE(system.IsIdle());
    a.Unlink();
    c.Unlink();
    EXPECT_TRUE(system.IsIdle());
}
} // namespace
