#pragma once

// Base of every operation that finishes later than the call that started it
// (level loads, asset collection, platform waits). Not an engine object: it
// lives as long as someone holds a reference. At most one waiter registers a
// completion callback; the waiter is named by instance id so that a waiter
// destroyed meanwhile is skipped (its cleanup still runs).
//
// The reference count may change on any thread; the callback fields are set,
// invoked and cleared on the main thread only.

#include <atomic>
#include <cstdint>

class Object;

class AsyncOperation
{
public:
    typedef void CompletionCallback(Object* object, void* userData);
    typedef void CleanupCallback(void* userData);

    // Starts with one reference, the creator's.
    AsyncOperation() = default;
    AsyncOperation(const AsyncOperation&) = delete;
    AsyncOperation& operator=(const AsyncOperation&) = delete;

    void Retain();
    // Deletes the operation when this was the last reference.
    void Release();
    int GetRefCount() const { return m_RefCount.load(std::memory_order_acquire); }

    // Stores the four values (the object as its instance id). All four null
    // empties the registration without calling anything.
    void SetCompletionCallback(CompletionCallback* callback, Object* object, void* userData, CleanupCallback* cleanup);
    bool HasCompletionCallback() const { return m_CompletionCallback != nullptr; }
    // Calls the callback when its object still resolves, then the cleanup; a
    // second call does nothing.
    void InvokeCompletionCallback();
    // Runs only the cleanup and clears the registration.
    void CancelCompletionCallback();

    virtual bool IsDone() = 0;
    virtual float GetProgress() = 0;
    virtual int GetPriority() { return 0; }
    virtual void SetPriority(int /*priority*/) {}
    virtual bool GetAllowSceneActivation() { return true; }
    virtual void SetAllowSceneActivation(bool /*allow*/) {}

protected:
    // Only Release deletes.
    virtual ~AsyncOperation() = default;

private:
    std::atomic<int> m_RefCount{1};
    CompletionCallback* m_CompletionCallback = nullptr;
    CleanupCallback* m_CleanupCallback = nullptr;
    void* m_UserData = nullptr;
    int m_WaitingInstanceID = 0;
};
