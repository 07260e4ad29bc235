/*
 * Gathers ids depth first by running each newly found object's references through the same
 * functor.
 */
#include "Runtime/Serialize/GenerateIDFunctor.h"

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
    // Inserted before the descent, so a cycle such as 5 to 7 to 5 ends at the count check.
    m_IDs.insert(instanceID);
    ReferenceRemapper nested(0, false);
    nested.SetGenerateIDFunctor(this);
    object->TransferReferences(nested);
    return instanceID;
}
