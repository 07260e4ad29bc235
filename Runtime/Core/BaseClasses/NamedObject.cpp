#include "Runtime/Core/BaseClasses/NamedObject.h"

#include <cstring>

IMPLEMENT_ABSTRACT_CLASS(NamedObject)

void NamedObject::SetName(const char* name)
{
    if (std::strcmp(m_Name.GetText(), name) != 0)
        m_Name.Assign(name, GetMemoryLabel());
}

IMPLEMENT_OBJECT_SERIALIZE(NamedObject)
