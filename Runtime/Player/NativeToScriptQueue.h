#pragma once

// Messages from native plug-ins to script objects. Plug-ins may call from any
// thread at any time, so a call only queues a record; the player loop delivers
// the queue once per frame on the main thread.

#include <cstdint>
#include <mutex>
#include <vector>

// An owned copy of a byte text with a terminating NUL; "no text" is length 0
// without storage. Copies are deep.
class ScriptMessageText
{
public:
    ScriptMessageText() = default;
    // Null gives no text.
    explicit ScriptMessageText(const char* text);
    ScriptMessageText(const char* bytes, uint32_t length);
    ScriptMessageText(const ScriptMessageText& other);
    ScriptMessageText(ScriptMessageText&& other) noexcept;
    ScriptMessageText& operator=(ScriptMessageText other) noexcept;
    ~ScriptMessageText();

    uint32_t GetLength() const { return m_Length; }
    bool HasText() const { return m_Bytes != nullptr; }
    // Never null: "" for no text.
    const char* GetCString() const { return m_Bytes != nullptr ? m_Bytes : ""; }

private:
    uint32_t m_Length = 0;
    char* m_Bytes = nullptr;
};

struct ScriptMessage
{
    ScriptMessageText objectName; // path from the root, may contain '/'
    ScriptMessageText methodName;
    ScriptMessageText argument;
};

class ScriptMessageQueue
{
public:
    void Push(const ScriptMessage* records, size_t count);
    // Main thread, once per frame. Records queued during the delivery, from any
    // thread, are delivered in the same pass; no lock is held while script code runs.
    void DeliverAll();
    size_t GetQueuedCount();

private:
    std::recursive_mutex m_Mutex;
    std::vector<ScriptMessage> m_Messages;
    bool m_Delivering = false; // main thread only
};

// Created on first use, never destroyed.
ScriptMessageQueue& GetScriptMessageQueue();

// Callable from any thread. Null names are stored as no text; the message must
// not be null.
extern "C" void SendMessageToScript(const char* objectName, const char* methodName, const char* message);
