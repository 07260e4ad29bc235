#pragma once

// Shared set-up of the renderer tests: the engine classes, Mesh, the
// renderers and a stand-in Animator (class 95) registered once per process;
// a recording device installed per test; what a test made is destroyed at
// tear-down.

#include <gtest/gtest.h>

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/GfxDevice/RecordingGfxDevice.h"
#include "Runtime/Graphics/Mesh/Mesh.h"

#include <memory>
#include <vector>

namespace FiltersTests
{
void InitializeFilterClasses();

// Stands in for the animation module's Animator: only its class id matters.
class TestAnimator : public Component
{
public:
    TestAnimator(MemLabelId label, ObjectCreationMode mode)
        : Component(label, mode)
    {
    }
    int GetClassIDVirtual() const override { return ClassID(Animator); }
    static Object* Produce(MemLabelId label, ObjectCreationMode mode);
    static void RegisterClass();
};

class FiltersTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    // A device of the test's own kind; installed in place of the recording one.
    void UseDevice(std::unique_ptr<RecordingGfxDevice> device);

    Mesh* NewMesh();
    GameObject& NewGameObject(std::vector<int> classIDs, const char* name = "shown");
    void Track(Object& object) { m_Objects.push_back(object.GetInstanceID()); }

    std::unique_ptr<RecordingGfxDevice> m_Device;
    std::vector<int> m_Objects;
};
} // namespace FiltersTests
