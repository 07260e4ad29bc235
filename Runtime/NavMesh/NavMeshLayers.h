#pragma once

// The 32 navigation layers (global manager slot 15): a name and a traversal
// cost each. A ground polygon's flags word is 1 << its layer; agents copy the
// costs into their query filter when they join the crowd. Main thread.

#include <string>

#include "Runtime/Core/BaseClasses/GameManager.h"
#include "Runtime/Serialize/ObjectSerialize.h"

struct NavMeshLayerData
{
    std::string name;
    float cost = 1.0f;
    // Bit 0: the name may be edited; bit 1: the cost may be edited.
    int editType = 3;

    static const char* GetTypeString() { return "NavMeshLayerData"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The string pads itself to 4 bytes.
        transfer.Transfer(name, "name", (editType & 1) == 0 ? 0x10 : 0);
        transfer.Transfer(cost, "cost", (editType & 2) == 0 ? 0x10 : 0);
        transfer.Transfer(editType, "editType", 0x11);
    }
};

class NavMeshLayers : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(NavMeshLayers, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE()
public:
    enum
    {
        kLayerCount = 32,
        kBuiltinLayerCount = 3
    };

    NavMeshLayers(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // The layer's cost; an index outside 0..31 logs "Index out of bounds" and gives 0.
    float GetLayerCost(unsigned index) const;
    const NavMeshLayerData& GetLayer(int index) const { return m_Layers[index]; }
    NavMeshLayerData& GetLayer(int index) { return m_Layers[index]; }

    // "Built-in Layer 0".."Built-in Layer 2", then "User Layer 0".."User Layer 28".
    static const char* GetLayerFieldName(int index);

private:
    NavMeshLayerData m_Layers[kLayerCount];
};

template <class TransferFunction>
void NavMeshLayers::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    for (int i = 0; i < kLayerCount; i++)
        transfer.Transfer(m_Layers[i], GetLayerFieldName(i));
}

// Global manager slot 15, or null.
NavMeshLayers* GetNavMeshLayersPtr();
