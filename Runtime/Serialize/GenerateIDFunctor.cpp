#include "Runtime/Serialize/GenerateIDFunctor.h"

#include <algorithm>

#include "Runtime/Serialize/TypeTree.h"

int IDCollectorFunctor::GenerateInstanceID(int instanceID, uint32_t metaFlags)
{
    if ((metaFlags & kCollectDependencyMetaFlag) == 0 || instanceID == 0)
        return instanceID;
    if (m_IDs.count(instanceID) != 0)
        return instanceID;
    Object* object = DereferenceInstanceID(instanceID);
    if (object == nullptr)
        return instanceID;
    m_IDs.insert(instanceID);
    ReferenceRemapper nested(0, false);
    nested.SetGenerateIDFunctor(this);
    object->TransferReferences(nested);
    return instanceID;
}

int RemapFunctorTempRemapTable::GenerateInstanceID(int instanceID, uint32_t)
{
    auto it = std::lower_bound(m_Table.begin(), m_Table.end(), instanceID,
                               [](const std::pair<int, int>& entry, int id) { return entry.first < id; });
    if (it != m_Table.end() && it->first == instanceID)
        return it->second;
    return instanceID;
}
