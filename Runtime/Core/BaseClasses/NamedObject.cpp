#include "Runtime/Core/BaseClasses/NamedObject.h"

#include <cstring>

#include "Runtime/Serialize/LoadedNameTable.h"

IMPLEMENT_ABSTRACT_CLASS(NamedObject)

void NamedObject::SetName(const char* name)
{
    if (std::strcmp(m_Name.GetText(), name) != 0)
        m_Name.Assign(name, GetMemoryLabel());
}

void NamedObject::SetLoadedName(std::string_view name, LoadedNameTable& names)
{
    // A fresh object given the name the previous one got shares it at once
    // (that text is not empty and has no NUL, so it differs from the held one).
    const MemLabelId label = GetMemoryLabel();
    if (m_Name.GetText()[0] == '\0' && names.AssignIfLast(m_Name, name, label))
        return;
    if (const void* nul = name.empty() ? nullptr : std::memchr(name.data(), 0, name.size()))
        name = name.substr(0, size_t(static_cast<const char*>(nul) - name.data()));
    if (std::string_view(m_Name.GetText()) != name)
        names.Assign(m_Name, name, label);
}

IMPLEMENT_OBJECT_SERIALIZE(NamedObject)
