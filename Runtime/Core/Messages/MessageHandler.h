#pragma once

// The message handler table: which class handles which engine message, and
// with what function. Start-up order:
//   CreateMessageHandlerTable      numbers the registered messages (by name)
//   RegisterMessageHandler / RegisterGeneralMessageHandler   from class callbacks
//   BuildClassMessageTables        inheritance, parameter checks, the flag matrix
// After that the table is read-only and messages may be sent. Before it every
// class handles nothing, so an early send reaches nobody. Main thread only.

#include <atomic>
#include <cstdint>
#include <map>
#include <vector>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Messages/EngineMessage.h"

// receiver, message id, argument
typedef void (*MessageHandlerFunction)(Object* receiver, int messageID, MessageArgument& argument);
typedef bool (*CanHandleMessageFunction)(Object* receiver, int messageID, MessageArgument& argument);

struct ClassMessageHandlers
{
    std::vector<MessageHandlerFunction> handlers; // by message id; null where the class has none
    std::vector<int> parameterTypes;              // by message id; 0 = any
    MessageHandlerFunction generalHandler = nullptr;
    CanHandleMessageFunction canHandleMessage = nullptr;
};

class MessageHandlerTable
{
public:
    // The flag of (class, message): does the class receive it? Out-of-range ids
    // (unnumbered messages, unknown classes, a table not built yet) give false.
    bool HasMessageCallback(int classID, int messageID) const
    {
        if (static_cast<unsigned>(classID) >= static_cast<unsigned>(m_ClassCount) ||
            static_cast<unsigned>(messageID) >= static_cast<unsigned>(m_MessageCount))
            return false;
        return m_Handles[static_cast<size_t>(classID) + static_cast<size_t>(messageID) * m_ClassCount] != 0;
    }

    // One message's flags over the classes, for a send that tests many receivers:
    // Has(classID) is HasMessageCallback(classID, messageID). A row of an
    // out-of-range message has no classes. It points into the table: take it
    // afresh after anything that may change the table (a handler's call).
    struct MessageRow
    {
        const uint8_t* handles;
        unsigned classCount;
        bool Has(int classID) const
        {
            return static_cast<unsigned>(classID) < classCount && handles[static_cast<unsigned>(classID)] != 0;
        }
    };
    MessageRow GetMessageRow(int messageID) const
    {
        if (static_cast<unsigned>(messageID) >= static_cast<unsigned>(m_MessageCount))
            return MessageRow{nullptr, 0};
        return MessageRow{m_Handles.data() + static_cast<size_t>(messageID) * m_ClassCount,
                          static_cast<unsigned>(m_ClassCount)};
    }

    // Some subsystems switch a class's reception off and on around their own
    // notifications. Out-of-range ids are ignored.
    void SetMessageCallbackBit(int classID, int messageID, bool handles);

    // Calls the class's handler for the message, else its general handler. The
    // caller has checked HasMessageCallback. Inline: a transform change sends
    // to each moved object's renderers through here, tens of thousands a level.
    void HandleMessage(Object* receiver, int classID, int messageID, MessageArgument& argument) const
    {
        if (static_cast<unsigned>(classID) >= m_ClassHandlers.size())
            return;
        const ClassMessageHandlers& handlers = m_ClassHandlers[classID];
        MessageHandlerFunction handler = nullptr;
        if (static_cast<unsigned>(messageID) < handlers.handlers.size())
            handler = handlers.handlers[messageID];
        if (handler == nullptr)
            handler = handlers.generalHandler;
        if (handler != nullptr)
            handler(receiver, messageID, argument);
    }

    // Would the receiver really act on the message? A handler of its own means
    // yes; otherwise a script-bound message asks the class's predicate.
    bool WillHandleMessage(Object* receiver, int classID, int messageID) const;

    int GetMessageCount() const { return m_MessageCount; }
    // Told apart from every other table made in the process (0: the empty
    // table before the first is made). A table's messages never change once
    // it is made, so what was read of them holds while the number is the same.
    uint64_t GetSerial() const { return m_Serial; }
    int GetClassCount() const { return m_ClassCount; }
    // A copy of the numbered definition (its id filled in); id must be in range.
    const EngineMessage& GetMessage(int messageID) const { return m_Messages[messageID]; }
    const char* GetMessageName(int messageID) const { return m_Messages[messageID].name; }
    int GetMessageParameterType(int messageID) const { return m_Messages[messageID].parameterType; }
    // -1 for a name that was not numbered.
    int GetMessageID(const char* name) const;

    // The function HandleMessage would call for (class, message), null for none.
    MessageHandlerFunction GetHandler(int classID, int messageID) const
    {
        if (static_cast<unsigned>(classID) >= m_ClassHandlers.size())
            return nullptr;
        const ClassMessageHandlers& handlers = m_ClassHandlers[classID];
        MessageHandlerFunction handler = nullptr;
        if (static_cast<unsigned>(messageID) < handlers.handlers.size())
            handler = handlers.handlers[messageID];
        return handler != nullptr ? handler : handlers.generalHandler;
    }

    const ClassMessageHandlers* GetClassHandlers(int classID) const
    {
        return static_cast<unsigned>(classID) < m_ClassHandlers.size() ? &m_ClassHandlers[classID] : nullptr;
    }

private:
    friend void CreateMessageHandlerTable();
    friend void BuildClassMessageTables();

    struct NameLess
    {
        bool operator()(const char* a, const char* b) const;
    };

    // A byte per (message, class), message-major: a send's test of each
    // component is one load, where a bit took a shift and a mask more.
    std::vector<uint8_t> m_Handles;
    std::vector<ClassMessageHandlers> m_ClassHandlers;
    int m_ClassCount = 0;
    int m_MessageCount = 0;
    uint64_t m_Serial = 0;
    std::vector<EngineMessage> m_Messages;
    std::map<const char*, int, NameLess> m_NameToID;
};

// Always valid: before CreateMessageHandlerTable an empty table that handles nothing.
extern MessageHandlerTable* gCurrentMessageHandlerTable;

// Changes whenever who receives a component message may change: another
// table, a rebuild, a flag switched, any game object's component list written
// or a component moved to another game object. Never 0, so a kept copy may use
// 0 for "none". Atomic: the loading thread writes component lists too.
extern std::atomic<uint32_t> gMessageReceiversVersion;
inline uint32_t GetMessageReceiversVersion()
{
    return gMessageReceiversVersion.load(std::memory_order_relaxed);
}
inline void ChangeMessageReceiversVersion()
{
    uint32_t seen = gMessageReceiversVersion.load(std::memory_order_relaxed);
    while (
        !gMessageReceiversVersion.compare_exchange_weak(seen, seen + 1 == 0 ? 1 : seen + 1, std::memory_order_relaxed))
    {
    }
}
inline MessageHandlerTable& GetMessageHandlerTable()
{
    return *gCurrentMessageHandlerTable;
}

void CreateMessageHandlerTable();
// parameterType: the type the handler expects, 0 for any.
void RegisterMessageHandler(int classID, const EngineMessage& message, MessageHandlerFunction handler,
                            int parameterType);
void RegisterGeneralMessageHandler(int classID, MessageHandlerFunction generalHandler,
                                   CanHandleMessageFunction canHandleMessage);
void BuildClassMessageTables();
void DestroyMessageHandlerTable();

// Delivers when the receiver's class handles the message; otherwise nothing.
// Inline: a send to an uninterested receiver is one flag test.
inline void SendMessageToObject(Object* receiver, const EngineMessage& message, MessageArgument& argument)
{
    if (receiver == nullptr)
        return;
    const MessageHandlerTable& table = GetMessageHandlerTable();
    int classID = receiver->GetClassID();
    if (table.HasMessageCallback(classID, message.messageID))
        table.HandleMessage(receiver, classID, message.messageID, argument);
}
inline void SendMessageToObject(Object* receiver, const EngineMessage& message)
{
    MessageArgument none;
    SendMessageToObject(receiver, message, none);
}
