#include "Runtime/Core/BaseClasses/NamedObject.h"

#include <cstring>

#include "Runtime/Serialize/LoadedNameTable.h"

IMPLEMENT_ABSTRACT_CLASS(NamedObject)

void NamedObject::SetName(const char* name)
{
    if (std::strcmp(m_Name.GetText(), name) != 0)
        m_Name.Assign(name, GetMemoryLabel());
}

void NamedObject::SetLoadedName(const char* name, LoadedNameTable& names)
{
    if (std::strcmp(m_Name.GetText(), name) != 0)
        names.Assign(m_Name, name, GetMemoryLabel());
}

IMPLEMENT_OBJECT_SERIALIZE(NamedObject)
