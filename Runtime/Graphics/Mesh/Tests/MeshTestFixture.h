#pragma once

// Shared set-up of the mesh tests: the engine classes plus Mesh registered
// once per process, a recording device installed for each test, and small
// mesh builders.

#include <gtest/gtest.h>

#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/GfxDevice/RecordingGfxDevice.h"
#include "Runtime/Graphics/Mesh/Mesh.h"

#include <memory>
#include <vector>

namespace MeshTests
{
// Registers the engine's native classes and Mesh; rebuilds the message tables.
void InitializeMeshTestClasses();

class MeshTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A mesh made through the class registry with a runtime id, awake.
    Mesh* NewMesh();
    // count vertices along x (i, 0, 0); triangles (i, i+1, i+2) for i < count - 2.
    Mesh* NewStripMesh(uint32_t count);

    std::unique_ptr<RecordingGfxDevice> m_Device;
    // Instance ids of what the test made, destroyed at tear-down.
    std::vector<int> m_Objects;
};

void DestroyObject(Object* object);
} // namespace MeshTests
