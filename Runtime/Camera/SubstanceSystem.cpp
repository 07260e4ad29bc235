#include "Runtime/Camera/SubstanceSystem.h"

bool SubstanceSystem::IsIdle() const
{
    // The order of the checks is the order the members are filled in.
    if (!m_QueuedUpdates.empty())
        return false;
    if (m_WaitingRequests.IsInList())
        return false;
    if (m_ProcessedResults.IsInList())
        return false;
    if (m_ProcessingJob != nullptr)
        return false;
    return !m_PendingUploads.IsInList();
}
