#pragma once

// Shared set-up of the terrain tests: the engine's classes and the terrain
// module's, a component that records the terrain messages it hears, and
// generated terrain assets.

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "Runtime/Core/BaseClasses/Component.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/TestSupport/TestClass.h"

namespace TerrainTests
{
// Hears "OnTerrainChanged" (under an id the message tables cover that no
// engine class takes); every delivery is logged as (game object id, flags).
class TerrainListener : public Component
{
    ORVEX_TEST_CLASS(TerrainListener, Component, 227, "TerrainListener", false)
public:
    TerrainListener(MemLabelId label, ObjectCreationMode mode)
        : Component(label, mode)
    {
    }
};

std::vector<std::pair<int, int>>& ListenerLog();

// Registers the engine classes, the terrain module and the listener once.
void InitializeTerrainTestClasses();

class TerrainTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitializeTerrainTestClasses();
        ListenerLog().clear();
    }
    void TearDown() override;

    TerrainData& NewTerrain(const char* name = "Ground");
    // Destroyed at tear-down unless destroyed before.
    Object& Track(Object& object);

    std::vector<int> m_Tracked;
};

// A generated asset of 16 x 2^levels + 1 samples a side: rolling heights,
// two texture layers, detail patches (one with three layers), prototypes and
// trees; `seed` varies the content.
void FillTerrain(TerrainData& terrain, int levels, uint32_t seed);
} // namespace TerrainTests
