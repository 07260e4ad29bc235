#pragma once

// Reference-counted base for objects the main thread shares with the graphics
// worker (property sheets, passes, programs). The count starts at 1 for the
// creator; the release that brings it to zero deletes the object through its
// virtual destructor, on whichever thread released last.

#include "Runtime/Core/Threads/AtomicOps.h"

class ThreadSharedObject
{
public:
    ThreadSharedObject()
        : m_RefCount(1)
    {
    }
    ThreadSharedObject(const ThreadSharedObject&)
        : m_RefCount(1)
    {
    }
    ThreadSharedObject& operator=(const ThreadSharedObject&) { return *this; }

    void AddRef() const { AtomicIncrement(&m_RefCount); }
    void Release() const
    {
        if (AtomicDecrement(&m_RefCount) == 0)
            delete this;
    }
    int GetRefCount() const { return AtomicLoad(&m_RefCount); }

protected:
    virtual ~ThreadSharedObject() = default;

private:
    mutable volatile int m_RefCount;
};
