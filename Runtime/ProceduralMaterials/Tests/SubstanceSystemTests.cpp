/*
 * Checks that SubstanceSystem reports idle only when its load list, its three request lists and
 * its current job are all empty, and that the linked lists stay intact when nodes are removed. The
 * tests put work straight into the system's members, so no worker or real material is involved.
 */
#include <gtest/gtest.h>

#include "Runtime/ProceduralMaterials/SubstanceSystem.h"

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
        kLoadListEntry,
        kPendingRequest,
        kQueuedRequest,
        kResult,
        kCurrentJob,
    };
    // A new system for each kind, so that one source of work alone has to make it busy.
    for (Work work : {kLoadListEntry, kPendingRequest, kQueuedRequest, kResult, kCurrentJob})
    {
        SubstanceSystem system;
        SubstanceListNode element;
        SubstanceRequest job;
        int dummy = 0;
        switch (work)
        {
        case kLoadListEntry:
            // The address of a local int serves as a list entry; this holds only while nothing
            // dereferences it.
            system.m_LoadList.push_back(reinterpret_cast<ProceduralMaterial*>(&dummy));
            break;
        case kPendingRequest:
            element.InsertBefore(system.m_Pending);
            break;
        case kQueuedRequest:
            element.InsertBefore(system.m_Queue);
            break;
        case kResult:
            element.InsertBefore(system.m_Results);
            break;
        case kCurrentJob:
            system.m_CurrentJob = &job;
            break;
        }
        EXPECT_FALSE(system.IsIdle()) << "work kind " << work;
        // Once the work is gone the system is idle again.
        system.m_LoadList.clear();
        // Also runs for kinds that never linked the element, so Unlink has to accept an unlinked
        // node.
        element.Unlink();
        system.m_CurrentJob = nullptr;
        EXPECT_TRUE(system.IsIdle()) << "work kind " << work;
    }
}

TEST(SubstanceSystem, ListsWithSeveralElementsAndRemovalsKeepTheirLinks)
{
    SubstanceSystem system;
    SubstanceListNode a, b, c;
    // Inserting before the list head appends at the tail, giving a, b, c.
    a.InsertBefore(system.m_Queue);
    b.InsertBefore(system.m_Queue);
    c.InsertBefore(system.m_Queue);
    b.Unlink();
    EXPECT_EQ(&a, system.m_Queue.next);
    EXPECT_EQ(&c, a.next);
    EXPECT_EQ(&system.m_Queue, c.next);
    EXPECT_EQ(&c, system.m_Queue.prev);
    EXPECT_FALSE(system.IsIdle());
    a.Unlink();
    c.Unlink();
    EXPECT_TRUE(system.IsIdle());
}
} // namespace
