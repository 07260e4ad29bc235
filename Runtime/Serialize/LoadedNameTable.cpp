#include "Runtime/Serialize/LoadedNameTable.h"

#include <cstring>

void LoadedNameTable::Assign(RefCountedName& name, const char* text, MemLabelId label)
{
    Entry* entry = m_Last;
    if (entry == nullptr || entry->label != label || std::strcmp(entry->name.GetText(), text) != 0)
    {
        auto found = m_Names.find(std::string_view(text));
        entry = found != m_Names.end() && found->second.label == label ? &found->second : nullptr;
    }
    if (entry != nullptr)
    {
        name.AssignShared(entry->name);
        // A name with all the holders it can count was copied: later equal
        // names share the copy.
        if (name.GetText() != entry->name.GetText())
            entry->name = name;
        m_Last = entry;
        return;
    }
    name.Assign(text, label);
    const std::string_view key(text);
    // Interned names own nothing: there is nothing to share.
    if (!name.IsShared() || m_Names.count(key) != 0)
        return;
    m_Last = &m_Names.emplace(std::string(key), Entry{name, label}).first->second;
}

void LoadedNameTable::Clear()
{
    m_Last = nullptr;
    m_Names.clear();
}
