/*
 * Keeps one copy of linked data per prototype name in m_LinkedData. SaveLinkedData adds an entry
 * once and never overwrites it, and the two lookups work on the stored copies.
 */
#include "Runtime/ProceduralMaterials/SubstanceArchive.h"

#include <new>

#include "Runtime/Core/Logging/LogAssert.h"

IMPLEMENT_CLASS(SubstanceArchive)
IMPLEMENT_OBJECT_SERIALIZE(SubstanceArchive)

SubstanceArchive::SubstanceArchive(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode)
{
}

SubstanceArchive::~SubstanceArchive() = default;

bool SubstanceArchive::SaveLinkedData(const std::string& prototypeName, const void* data, size_t size)
{
    if (HasLinkedData(prototypeName))
    {
        WarningString("Trying to save linked substance data to a package that already has it");
        return false;
    }
    try
    {
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        m_LinkedData[prototypeName].assign(bytes, bytes + size);
    }
    catch (const std::bad_alloc&)
    {
        // operator[] has already inserted an empty entry when assign throws; left in place, it
        // would make HasLinkedData answer true.
        m_LinkedData.erase(prototypeName);
        WarningString("Could not allocate memory for a Substance package linked data");
        return false;
    }
    return true;
}

// The pointer leads into the map and stays valid while the entry exists, even when others are
// added.
const std::vector<uint8_t>* SubstanceArchive::GetLinkedData(const std::string& prototypeName) const
{
    auto it = m_LinkedData.find(prototypeName);
    return it == m_LinkedData.end() ? nullptr : &it->second;
}

// Compares addresses, not contents: an equal copy held elsewhere does not count.
bool SubstanceArchive::OwnsLinkedData(const void* data) const
{
    for (const auto& entry : m_LinkedData)
        if (entry.second.data() == data)
            return true;
    return false;
}
