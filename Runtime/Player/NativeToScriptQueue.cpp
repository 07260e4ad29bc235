#include "Runtime/Player/NativeToScriptQueue.h"

#include <cstring>
#include <string>
#include <utility>

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Mono/ComponentQueries.h"
#include "Runtime/Mono/ScriptingAPI.h"

ScriptMessageText::ScriptMessageText(const char* text)
{
    if (text != nullptr)
        *this = ScriptMessageText(text, uint32_t(std::strlen(text)));
}

ScriptMessageText::ScriptMessageText(const char* bytes, uint32_t length)
{
    if (bytes == nullptr)
        return;
    m_Bytes = static_cast<char*>(ORVEX_MALLOC(kMemDefault, size_t(length) + 1));
    std::memcpy(m_Bytes, bytes, length);
    m_Bytes[length] = '\0';
    m_Length = length;
}

ScriptMessageText::ScriptMessageText(const ScriptMessageText& other)
{
    if (other.m_Bytes != nullptr)
        *this = ScriptMessageText(other.m_Bytes, other.m_Length);
}

ScriptMessageText::ScriptMessageText(ScriptMessageText&& other) noexcept
    : m_Length(std::exchange(other.m_Length, 0)),
      m_Bytes(std::exchange(other.m_Bytes, nullptr))
{
}

ScriptMessageText& ScriptMessageText::operator=(ScriptMessageText other) noexcept
{
    std::swap(m_Length, other.m_Length);
    std::swap(m_Bytes, other.m_Bytes);
    return *this;
}

ScriptMessageText::~ScriptMessageText()
{
    if (m_Bytes != nullptr)
        ORVEX_FREE(kMemDefault, m_Bytes);
}

void ScriptMessageQueue::Push(const ScriptMessage* records, size_t count)
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    m_Messages.insert(m_Messages.end(), records, records + count);
}

size_t ScriptMessageQueue::GetQueuedCount()
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    return m_Messages.size();
}

void ScriptMessageQueue::DeliverAll()
{
    // A receiver that pumps the loop again must not deliver the same records twice.
    if (m_Delivering)
        return;
    m_Delivering = true;
    // The lock guards the vector only; script code runs without it, so a
    // receiver may wait for a thread that queues (holding it there would
    // deadlock). By index with the size re-read under the lock: records queued
    // meanwhile, from any thread, arrive in this same pass and in order.
    for (size_t i = 0;; i++)
    {
        ScriptMessage record;
        {
            std::lock_guard<std::recursive_mutex> lock(m_Mutex);
            if (i >= m_Messages.size())
            {
                m_Messages.clear();
                break;
            }
            record = m_Messages[i];
        }
        const char* objectName = record.objectName.GetCString();
        const char* methodName = record.methodName.GetCString();
        Transform* target = FindTransformByRootPath(objectName);
        if (target == nullptr)
        {
            ConsolePrintf("SendMessage: object %s not found!\n", objectName);
            continue;
        }
        ScriptingStringRef argument =
            ScriptingStringNewLength(record.argument.GetCString(), record.argument.GetLength());
        GameObject& go = target->GetGameObject();
        if (!SendMessageToGameObject(go, methodName, argument.Get()))
            ConsolePrintf("SendMessage: object %s does not have receiver for function %s!\n", objectName, methodName);
    }
    m_Delivering = false;
}

ScriptMessageQueue& GetScriptMessageQueue()
{
    // Never destroyed: plug-in threads may still queue during process exit.
    static ScriptMessageQueue* queue = new ScriptMessageQueue();
    return *queue;
}

extern "C" void SendMessageToScript(const char* objectName, const char* methodName, const char* message)
{
    ScriptMessage record;
    record.objectName = ScriptMessageText(objectName);
    record.methodName = ScriptMessageText(methodName);
    // A null message would be read past; it arrives as the empty text.
    record.argument = ScriptMessageText(message != nullptr ? message : "");
    GetScriptMessageQueue().Push(&record, 1);
}
