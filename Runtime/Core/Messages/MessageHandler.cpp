#include "Runtime/Core/Messages/MessageHandler.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"

namespace
{
// gTable is null until CreateMessageHandlerTable; gEmptyTable answers in the
// meantime and never allocates.
MessageHandlerTable* gTable = nullptr;
MessageHandlerTable gEmptyTable;

void SetTable(MessageHandlerTable* table)
{
    gTable = table;
    gCurrentMessageHandlerTable = table != nullptr ? table : &gEmptyTable;
    ChangeMessageReceiversVersion();
}

// Handlers registered by the class callbacks, indexed by class id, until
// BuildClassMessageTables moves them into the table.
std::vector<ClassMessageHandlers>* gPending = nullptr;
int gHighestComponentClassID = -1;

int HighestComponentClassID()
{
    if (gHighestComponentClassID < 0)
    {
        std::vector<int> ids;
        Object::FindAllDerivedClasses(ClassID(Component), ids, false);
        gHighestComponentClassID = 0;
        for (int id : ids)
            if (id > gHighestComponentClassID)
                gHighestComponentClassID = id;
    }
    return gHighestComponentClassID;
}

std::vector<ClassMessageHandlers>& PendingHandlersFor(int classID)
{
    if (gPending == nullptr)
        gPending = new std::vector<ClassMessageHandlers>();
    size_t wanted = static_cast<size_t>(std::max(HighestComponentClassID(), classID)) + 1;
    if (gPending->size() < wanted)
        gPending->resize(wanted);
    return *gPending;
}

bool SameText(const char* a, const char* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    return std::strcmp(a, b) == 0;
}
} // namespace

MessageHandlerTable* gCurrentMessageHandlerTable = &gEmptyTable;
std::atomic<uint32_t> gMessageReceiversVersion{1};

bool MessageHandlerTable::NameLess::operator()(const char* a, const char* b) const
{
    // Byte-wise: compare as unsigned chars whatever char's signedness.
    return std::strcmp(a, b) < 0;
}

void MessageHandlerTable::SetMessageCallbackBit(int classID, int messageID, bool handles)
{
    if (static_cast<unsigned>(classID) >= static_cast<unsigned>(m_ClassCount) ||
        static_cast<unsigned>(messageID) >= static_cast<unsigned>(m_MessageCount))
        return;
    uint8_t& flag = m_Handles[static_cast<size_t>(classID) + static_cast<size_t>(messageID) * m_ClassCount];
    const uint8_t value = handles ? 1 : 0;
    if (flag == value)
        return;
    flag = value;
    ChangeMessageReceiversVersion();
}

bool MessageHandlerTable::WillHandleMessage(Object* receiver, int classID, int messageID) const
{
    if (!HasMessageCallback(classID, messageID) || static_cast<unsigned>(classID) >= m_ClassHandlers.size())
        return false;
    const ClassMessageHandlers& handlers = m_ClassHandlers[classID];
    if (static_cast<unsigned>(messageID) < handlers.handlers.size() && handlers.handlers[messageID] != nullptr)
        return true;
    if (handlers.generalHandler != nullptr && m_Messages[messageID].IsSendToScripts())
    {
        if (handlers.canHandleMessage == nullptr)
            return false;
        MessageArgument empty;
        return handlers.canHandleMessage(receiver, messageID, empty);
    }
    return false;
}

int MessageHandlerTable::GetMessageID(const char* name) const
{
    auto it = m_NameToID.find(name);
    return it == m_NameToID.end() ? -1 : it->second;
}

void CreateMessageHandlerTable()
{
    DestroyMessageHandlerTable();
    SetTable(new MessageHandlerTable());
    static uint64_t lastSerial = 0;
    gTable->m_Serial = ++lastSerial;
    gPending = new std::vector<ClassMessageHandlers>();
    gHighestComponentClassID = -1;

    // First definition of each name wins; later ones are only checked against it.
    std::map<const char*, EngineMessage*, MessageHandlerTable::NameLess> byName;
    for (RegisteredMessageNode* node = GetRegisteredMessageList(); node != nullptr; node = node->next)
    {
        EngineMessage* message = node->message;
        if (message->HasOption(kNotNumbered))
            continue;
        auto inserted = byName.emplace(message->name, message);
        if (inserted.second)
            continue;
        const EngineMessage* first = inserted.first->second;
        if (first->parameterType != message->parameterType)
            ErrorString(std::string("There are conflicting definitions of the message: ") + message->name +
                        ". The parameter of one message has to be the same across all definitions of that message.");
        if (!SameText(first->scriptParameterTypeName, message->scriptParameterTypeName))
            ErrorString(std::string("There are conflicting definitions of the message: ") + message->name +
                        ". The parameter of one message has to be the same across all definitions of that message.");
        if (first->options != message->options)
            ErrorString(std::string("There are conflicting options of the message: ") + message->name);
    }

    gTable->m_Messages.reserve(byName.size());
    int nextID = 0;
    for (auto& entry : byName)
    {
        EngineMessage copy(*entry.second);
        copy.messageID = nextID;
        gTable->m_Messages.push_back(copy);
        gTable->m_NameToID.emplace(copy.name, nextID);
        nextID++;
    }
    gTable->m_MessageCount = nextID;

    for (RegisteredMessageNode* node = GetRegisteredMessageList(); node != nullptr; node = node->next)
    {
        EngineMessage* message = node->message;
        if (message->HasOption(kNotNumbered))
        {
            message->messageID = -1;
            continue;
        }
        message->messageID = gTable->GetMessageID(message->name);
    }
}

void RegisterMessageHandler(int classID, const EngineMessage& message, MessageHandlerFunction handler,
                            int parameterType)
{
    int messageID = message.messageID;
    if (classID < 0 || messageID < 0)
    {
        ErrorString(std::string("Cannot register a handler for the unnumbered message: ") + message.name);
        return;
    }
    ClassMessageHandlers& handlers = PendingHandlersFor(classID)[classID];
    if (handlers.handlers.size() <= static_cast<size_t>(messageID))
    {
        handlers.handlers.resize(messageID + 1, nullptr);
        handlers.parameterTypes.resize(messageID + 1, 0);
    }
    handlers.handlers[messageID] = handler;
    handlers.parameterTypes[messageID] = parameterType;
}

void RegisterGeneralMessageHandler(int classID, MessageHandlerFunction generalHandler,
                                   CanHandleMessageFunction canHandleMessage)
{
    if (classID < 0)
        return;
    ClassMessageHandlers& handlers = PendingHandlersFor(classID)[classID];
    handlers.generalHandler = generalHandler;
    handlers.canHandleMessage = canHandleMessage;
}

void BuildClassMessageTables()
{
    if (gTable == nullptr)
        CreateMessageHandlerTable();
    if (gPending == nullptr)
        gPending = new std::vector<ClassMessageHandlers>();
    // Built from a copy: the registrations stay, so a later rebuild (a handler
    // added after start-up) keeps every handler registered before it.
    std::vector<ClassMessageHandlers> pending = *gPending;

    int highestRegistered = -1;
    for (int id = 0; id < kLargestRegisteredClassIDPlusOne; id++)
        if (Object::ClassIDToRTTI(id) != nullptr)
            highestRegistered = id;
    pending.resize(highestRegistered >= 0 ? static_cast<size_t>(highestRegistered) + 1 : 1);

    // Inherit from the nearest base first, so a nearer base's handler wins.
    for (int classID = 0; classID <= highestRegistered; classID++)
    {
        if (Object::ClassIDToRTTI(classID) == nullptr)
            continue;
        ClassMessageHandlers& own = pending[classID];
        for (int base = Object::GetSuperClassID(classID); base != 0; base = Object::GetSuperClassID(base))
        {
            if (static_cast<size_t>(base) >= pending.size())
                continue;
            const ClassMessageHandlers& inherited = pending[base];
            if (own.handlers.size() < inherited.handlers.size())
            {
                own.handlers.resize(inherited.handlers.size(), nullptr);
                own.parameterTypes.resize(inherited.handlers.size(), 0);
            }
            for (size_t m = 0; m < inherited.handlers.size(); m++)
            {
                if (own.handlers[m] == nullptr && inherited.handlers[m] != nullptr)
                {
                    own.handlers[m] = inherited.handlers[m];
                    own.parameterTypes[m] = inherited.parameterTypes[m];
                }
            }
            if (own.generalHandler == nullptr)
                own.generalHandler = inherited.generalHandler;
        }
    }

    MessageHandlerTable& table = *gTable;
    ChangeMessageReceiversVersion();
    table.m_ClassHandlers.swap(pending);
    table.m_ClassCount = static_cast<int>(table.m_ClassHandlers.size());
    table.m_Handles.assign(static_cast<size_t>(table.m_ClassCount) * table.m_MessageCount, 0);

    for (int classID = 0; classID < table.m_ClassCount; classID++)
    {
        const ClassMessageHandlers& handlers = table.m_ClassHandlers[classID];
        for (int messageID = 0; messageID < table.m_MessageCount; messageID++)
        {
            const EngineMessage& message = table.m_Messages[messageID];
            bool ownHandler =
                static_cast<size_t>(messageID) < handlers.handlers.size() && handlers.handlers[messageID] != nullptr;
            bool handles = ownHandler || (handlers.generalHandler != nullptr && message.IsSendToScripts());
            if (!handles)
                continue;
            if (static_cast<size_t>(messageID) < handlers.parameterTypes.size())
            {
                int declared = handlers.parameterTypes[messageID];
                if (declared != 0 && declared != message.parameterType)
                {
                    char text[512];
                    std::snprintf(text, sizeof(text),
                                  "The message: %s in the class with classID: %d uses a parameter type that is "
                                  "different from the message's parameter type: %d != %d.",
                                  message.name, classID, declared, message.parameterType);
                    ErrorString(text);
                    continue;
                }
            }
            table.SetMessageCallbackBit(classID, messageID, true);
        }
    }
    ChangeMessageReceiversVersion();
}

void DestroyMessageHandlerTable()
{
    delete gTable;
    SetTable(nullptr);
    delete gPending;
    gPending = nullptr;
    gHighestComponentClassID = -1;
}
