#pragma once

// The procedural-material system's worker state, as far as it exists until
// the procedural-material module lands: the queues its worker thread serves
// and the idle test the per-frame update asks before waking that worker.

#include <vector>

// A link of a doubly linked list whose head is a sentinel; an empty list's
// sentinel points at itself both ways.
struct SubstanceListNode
{
    SubstanceListNode* prev = this;
    SubstanceListNode* next = this;

    SubstanceListNode() = default;
    SubstanceListNode(const SubstanceListNode&) = delete;
    SubstanceListNode& operator=(const SubstanceListNode&) = delete;
    ~SubstanceListNode() { Unlink(); }

    bool IsInList() const { return next != this; }
    // Inserts this node before `position` (at the back when position is a sentinel).
    void InsertBefore(SubstanceListNode& position)
    {
        Unlink();
        prev = position.prev;
        next = &position;
        position.prev->next = this;
        position.prev = this;
    }
    void Unlink()
    {
        prev->next = next;
        next->prev = prev;
        prev = this;
        next = this;
    }
};

struct SubstanceJob;

class SubstanceSystem
{
public:
    SubstanceSystem() = default;
    SubstanceSystem(const SubstanceSystem&) = delete;
    SubstanceSystem& operator=(const SubstanceSystem&) = delete;

    // Whether the worker has nothing at all to do: no queued update, nothing
    // in the three lists and no job being generated. Reads without a lock
    // while the worker may be changing these members, so the answer is a
    // hint: a stale "idle" only delays the wake to the next frame.
    bool IsIdle() const;

    // Materials whose update was asked for this frame.
    std::vector<void*> m_QueuedUpdates;
    // Generation requests waiting for the worker.
    SubstanceListNode m_WaitingRequests;
    // Generated results waiting to be applied on the main thread.
    SubstanceListNode m_ProcessedResults;
    // Results applied but whose textures still wait for upload.
    SubstanceListNode m_PendingUploads;
    // The job the worker is generating; null when none is.
    SubstanceJob* m_ProcessingJob = nullptr;
};
