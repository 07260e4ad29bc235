/*
 * Fills the 32 layer entries with their defaults and answers cost lookups by index. Reset writes
 * the defaults, while serialization pairs each entry with a field name from a table built once, on
 * first use. The instance itself is reached through its global manager slot.
 */
#include "Runtime/NavMesh/NavMeshLayers.h"

#include <cstdio>

#include "Runtime/Core/BaseClasses/ManagerContext.h"
#include "Runtime/Core/Logging/LogAssert.h"

IMPLEMENT_CLASS(NavMeshLayers)
IMPLEMENT_OBJECT_SERIALIZE(NavMeshLayers)

namespace NavMeshLayersCpp
{
// The field names live as long as the program: the type tree keeps pointers.
struct FieldNames
{
    char names[NavMeshLayers::kLayerCount][32];
    FieldNames()
    {
        for (int i = 0; i < NavMeshLayers::kLayerCount; i++)
        {
            if (i < NavMeshLayers::kBuiltinLayerCount)
                std::snprintf(names[i], sizeof(names[i]), "Built-in Layer %d", i);
            else
                std::snprintf(names[i], sizeof(names[i]), "User Layer %d", i - NavMeshLayers::kBuiltinLayerCount);
        }
    }
};
} // namespace NavMeshLayersCpp

NavMeshLayers::NavMeshLayers(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
{
}

const char* NavMeshLayers::GetLayerFieldName(int index)
{
    // Built on the first call and shared afterwards, so returned pointers stay valid. The index is
    // not checked here: it must be 0 to 31.
    static const NavMeshLayersCpp::FieldNames kNames;
    return kNames.names[index];
}

void NavMeshLayers::Reset()
{
    Super::Reset();
    static const char* const kBuiltinNames[kBuiltinLayerCount] = {"Default", "Not Walkable", "Jump"};
    static const float kBuiltinCosts[kBuiltinLayerCount] = {1.0f, 1.0f, 2.0f};
    // Bit 0 frees the name and bit 1 the cost, so 2 leaves just the cost editable and 0 locks
    // both.
    static const int kBuiltinEditTypes[kBuiltinLayerCount] = {2, 0, 2};
    for (int i = 0; i < kBuiltinLayerCount; i++)
    {
        m_Layers[i].name = kBuiltinNames[i];
        m_Layers[i].cost = kBuiltinCosts[i];
        m_Layers[i].editType = kBuiltinEditTypes[i];
    }
    // User layers keep their names.
    for (int i = kBuiltinLayerCount; i < kLayerCount; i++)
    {
        m_Layers[i].cost = 1.0f;
        m_Layers[i].editType = 3;
    }
}

float NavMeshLayers::GetLayerCost(unsigned index) const
{
    // The parameter is unsigned, so a caller's -1 arrives as 4294967295 and fails this same test.
    if (index >= unsigned(kLayerCount))
    {
        ErrorString("Index out of bounds");
        return 0.0f;
    }
    return m_Layers[index].cost;
}

NavMeshLayers* GetNavMeshLayersPtr()
{
    return static_cast<NavMeshLayers*>(GetGameManagerRaw(kNavMeshLayers));
}
