#include "Runtime/Serialize/LoadedNameTable.h"

#include <cstring>

void LoadedNameTable::ShareLast(RefCountedName& name)
{
    name.AssignShared(m_Last->name);
    // A name with all the holders it can count was copied: later equal names
    // share the copy, whose text the entry's key then is.
    if (name.GetText() != m_Last->name.GetText())
    {
        auto node = m_Names.extract(m_LastText);
        node.mapped().name = name;
        node.key() = std::string_view(name.GetText(), m_LastText.size());
        const auto placed = m_Names.insert(std::move(node)).position;
        m_Last = &placed->second;
        m_LastText = placed->first;
    }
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
    m_Text.assign(text);
    name.Assign(m_Text.c_str(), label);
    // Interned names own nothing: there is nothing to share. A text kept
    // under another label stays that label's.
    if (!name.IsShared() || found != m_Names.end())
        return;
    auto placed = m_Names.emplace(std::string_view(name.GetText(), text.size()), Entry{name, label}).first;
    m_Last = &placed->second;
    m_LastText = placed->first;
}

void LoadedNameTable::Clear()
{
    m_Last = nullptr;
    m_Names.clear();
}
