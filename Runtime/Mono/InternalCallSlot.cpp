#include "Runtime/Mono/InternalCallSlot.h"

#include <cstdarg>
#include <map>
#include <mutex>
#include <string_view>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Mono/ScriptingExceptions.h"

namespace
{
// Constant-initialised, so slots constructed during static initialisation of
// any unit find it ready.
constinit InternalCallSlotBase* gFirstInternalCallSlot = nullptr;
constinit std::mutex gInternalCallSlotMutex;

struct RegisteredTypes
{
    std::mutex mutex;
    std::map<std::string, const std::type_info*, std::less<>> types;
    std::vector<std::string> duplicates;
};
RegisteredTypes& Types()
{
    static RegisteredTypes* types = new RegisteredTypes(); // lives for the process
    return *types;
}

[[noreturn]] void RaiseMissingMethod(const char* format, ...) __attribute__((format(printf, 1, 2)));
void RaiseMissingMethod(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    RaiseCoreLibraryException("System", "MissingMethodException", format, args);
}
} // namespace

InternalCallSlotBase::InternalCallSlotBase(const char* lookupText, const std::type_info& type)
    : m_LookupText(lookupText),
      m_Type(type),
      m_Function(nullptr)
{
    std::lock_guard<std::mutex> lock(gInternalCallSlotMutex);
    m_Next = gFirstInternalCallSlot;
    gFirstInternalCallSlot = this;
}

InternalCallSlotBase::~InternalCallSlotBase()
{
    std::lock_guard<std::mutex> lock(gInternalCallSlotMutex);
    for (InternalCallSlotBase** link = &gFirstInternalCallSlot; *link != nullptr; link = &(*link)->m_Next)
    {
        if (*link == this)
        {
            *link = m_Next;
            break;
        }
    }
}

const void* InternalCallSlotBase::Bind()
{
    const void* function = LookupInternalCall(m_LookupText);
    if (function != nullptr)
    {
        const std::type_info* registered = GetEngineInternalCallType(m_LookupText);
        if (registered != nullptr && *registered != m_Type)
            function = nullptr;
    }
    m_Function.store(function, std::memory_order_relaxed);
    return function;
}

const void* InternalCallSlotBase::BindOrRaise()
{
    if (const void* function = Bind())
        return function;
    const bool wrongType = LookupInternalCall(m_LookupText) != nullptr;
    RaiseMissingMethod("%s", FormatUnresolvedInternalCall(m_LookupText, wrongType).c_str());
}

std::string FormatUnresolvedInternalCall(const char* lookupText, bool wrongType)
{
    if (wrongType)
        return std::string("The internal call ") + lookupText +
               " is registered with a function of another signature; it cannot be bound.";
    return std::string("The internal call ") + lookupText +
           " is not registered. Every native method the script classes call must be registered at start-up.";
}

size_t BindInternalCallSlots(std::vector<std::string>* failures)
{
    size_t unresolved = 0;
    std::lock_guard<std::mutex> lock(gInternalCallSlotMutex);
    for (InternalCallSlotBase* slot = gFirstInternalCallSlot; slot != nullptr; slot = slot->GetNext())
    {
        if (slot->Bind() != nullptr)
            continue;
        ++unresolved;
        const bool wrongType = LookupInternalCall(slot->GetLookupText()) != nullptr;
        std::string message = FormatUnresolvedInternalCall(slot->GetLookupText(), wrongType);
        ErrorString(message.c_str());
        if (failures != nullptr)
            failures->push_back(slot->GetLookupText());
    }
    return unresolved;
}

size_t GetInternalCallSlotCount()
{
    size_t count = 0;
    std::lock_guard<std::mutex> lock(gInternalCallSlotMutex);
    for (InternalCallSlotBase* slot = gFirstInternalCallSlot; slot != nullptr; slot = slot->GetNext())
        ++count;
    return count;
}

void ForEachInternalCallSlot(void (*visit)(InternalCallSlotBase&, void*), void* user)
{
    std::lock_guard<std::mutex> lock(gInternalCallSlotMutex);
    for (InternalCallSlotBase* slot = gFirstInternalCallSlot; slot != nullptr; slot = slot->GetNext())
        visit(*slot, user);
}

void AddEngineInternalCallWithType(const char* name, ScriptingInternalCallFunction function, const std::type_info& type)
{
    if (name == nullptr)
        return;
    AddEngineInternalCall(name, function);
    RegisteredTypes& types = Types();
    std::lock_guard<std::mutex> lock(types.mutex);
    if (!types.types.insert_or_assign(std::string(name), &type).second)
        types.duplicates.push_back(name);
}

std::vector<std::string> GetDuplicateEngineInternalCalls()
{
    RegisteredTypes& types = Types();
    std::lock_guard<std::mutex> lock(types.mutex);
    return types.duplicates;
}

const std::type_info* GetEngineInternalCallType(const char* name)
{
    if (name == nullptr)
        return nullptr;
    std::string_view text(name);
    RegisteredTypes& types = Types();
    std::lock_guard<std::mutex> lock(types.mutex);
    auto it = types.types.find(text);
    if (it == types.types.end())
    {
        const size_t paren = text.find('(');
        if (paren == std::string_view::npos)
            return nullptr;
        it = types.types.find(text.substr(0, paren));
        if (it == types.types.end())
            return nullptr;
    }
    return it->second;
}
