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
    : m_Length(std::exchange(other.m_Length, 0)), m_Bytes(std::exchange(other.m_Bytes, nullptr))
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
    // Held while script code runs: a producer on another thread must not grow
    // the vector under the record being delivered.
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    // By index with the size re-read: records queued by the receivers on this
    // thread may move the vector and are delivered in this same pass.
    for (size_t i = 0; i < m_Messages.size(); i++)
    {
        // Copies: a receiver's own SendMessageToScript may reallocate the vector.
        const std::string objectName = m_Messages[i].objectName.GetCString();
        const std::string methodName = m_Messages[i].methodName.GetCString();
        Transform* target = FindTransformByRootPath(objectName);
        if (target == nullptr)
        {
            ConsolePrintf("SendMessage: object %s not found!\n", objectName.c_str());
            continue;
        }
        ScriptingStringRef argument =
            ScriptingStringNewLength(m_Messages[i].argument.GetCString(), m_Messages[i].argument.GetLength());
        GameObject& go = target->GetGameObject();
        if (!SendMessageToGameObject(go, methodName, argument.Get()))
            ConsolePrintf("SendMessage: object %s does not have receiver for function %s!\n", objectName.c_str(),
                          methodName.c_str());
    }
    m_Messages.clear();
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
