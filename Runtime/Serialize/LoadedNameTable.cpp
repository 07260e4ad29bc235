#include "Runtime/Serialize/LoadedNameTable.h"

#include <cstring>

void LoadedNameTable::ShareLast(RefCountedName& name)
{
    name.AssignShared(m_Last->name);
    // A name with all the holders it can count was copied: later equal names
    // share the copy.
    if (name.GetText() != m_Last->name.GetText())
        m_Last->name = name;
}

void LoadedNameTable::Assign(RefCountedName& name, std::string_view text, MemLabelId label)
{
    if (AssignIfLast(name, text, label))
        return;
    auto found = m_Names.find(text);
    if (found != m_Names.end() && found->second.label == label)
    {
        m_Last = &found->second;
        m_LastText = found->first;
        ShareLast(name);
        return;
    }
    std::string key(text);
    name.Assign(key.c_str(), label);
    // Interned names own nothing: there is nothing to share. A text kept
    // under another label stays that label's.
    if (!name.IsShared() || found != m_Names.end())
        return;
    auto placed = m_Names.emplace(std::move(key), Entry{name, label}).first;
    m_Last = &placed->second;
    m_LastText = placed->first;
}

void LoadedNameTable::Clear()
{
    m_Last = nullptr;
    m_Names.clear();
}
