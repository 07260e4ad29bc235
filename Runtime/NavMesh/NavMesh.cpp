#include "Runtime/NavMesh/NavMesh.h"

IMPLEMENT_CLASS(NavMesh)
IMPLEMENT_OBJECT_SERIALIZE(NavMesh)

NavMesh::NavMesh(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode)
{
}
