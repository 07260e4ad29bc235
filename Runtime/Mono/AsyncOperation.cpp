#include "Runtime/Mono/AsyncOperation.h"

#include "Runtime/Core/BaseClasses/Object.h"

void AsyncOperation::Retain()
{
    m_RefCount.fetch_add(1, std::memory_order_seq_cst);
}

void AsyncOperation::Release()
{
    if (m_RefCount.fetch_sub(1, std::memory_order_seq_cst) == 1)
        delete this;
}

void AsyncOperation::SetCompletionCallback(CompletionCallback* callback, Object* object, void* userData,
                                           CleanupCallback* cleanup)
{
    m_CompletionCallback = callback;
    m_WaitingInstanceID = object != nullptr ? object->GetInstanceID() : 0;
    m_UserData = userData;
    m_CleanupCallback = cleanup;
}

void AsyncOperation::InvokeCompletionCallback()
{
    if (m_CompletionCallback == nullptr)
        return;
    // Cleared first: a callback that yields this operation again must see it free.
    CompletionCallback* callback = m_CompletionCallback;
    CleanupCallback* cleanup = m_CleanupCallback;
    void* userData = m_UserData;
    int instanceID = m_WaitingInstanceID;
    m_CompletionCallback = nullptr;
    m_CleanupCallback = nullptr;
    m_UserData = nullptr;
    m_WaitingInstanceID = 0;

    Object* object = instanceID != 0 ? DereferenceInstanceID(instanceID) : nullptr;
    if (object != nullptr)
        callback(object, userData);
    if (cleanup != nullptr)
        cleanup(userData);
}

void AsyncOperation::CancelCompletionCallback()
{
    if (m_CompletionCallback == nullptr)
        return;
    CleanupCallback* cleanup = m_CleanupCallback;
    void* userData = m_UserData;
    m_CompletionCallback = nullptr;
    m_CleanupCallback = nullptr;
    m_UserData = nullptr;
    m_WaitingInstanceID = 0;
    if (cleanup != nullptr)
        cleanup(userData);
}
