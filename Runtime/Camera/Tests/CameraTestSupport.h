#pragma once

// Shared set-up of the camera tests: the classes registered once per
// process, a render manager and scene per test, and helpers that make
// cameras and quad renderers. A recorder component logs the render messages
// its game object receives.

#include <gtest/gtest.h>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Filters/MeshRenderer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Serialize/TransferFunctions/ReferenceRemapper.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class Shader;
namespace Orvex
{
class Material;
}

namespace CameraTests
{
// Every message the recorders received, as "<game object>:<message>".
std::vector<std::string>& Log();
// What a recorder does after logging a message, when set (the test clears it).
std::function<void(GameObject&, const EngineMessage&)>& RecorderReaction();

class MessageRecorder : public Component
{
public:
    MessageRecorder(MemLabelId label, ObjectCreationMode mode)
        : Component(label, mode)
    {
    }
    static constexpr int kClassID = 119;
    int GetClassIDVirtual() const override { return kClassID; }
    // Asks for "OnWillRenderObject" like a script that has the method.
    uint32_t GetMessageInterestMask() override { return 16; }
    static Object* Produce(MemLabelId label, ObjectCreationMode mode);
    static void RegisterClass();
    static void InitializeClass();
};

void InitializeCameraTestClasses();

// Render textures on for the default format and the camera's grab passes
// served, as a device that can grab has them.
void EnableCameraGrabPasses();
// Undoes EnableCameraGrabPasses.
void DisableCameraGrabPasses();

// A reference pass's visits, in order.
struct RecordVisits : GenerateIDFunctor
{
    std::vector<int> seen;
    int GenerateInstanceID(int instanceID, uint32_t) override
    {
        seen.push_back(instanceID);
        return instanceID;
    }
};

class CameraTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    // Installs the device for the test (the recording device by default).
    void UseDevice(GfxDevice* device);

    Camera& NewCamera(const Vector3f& position, float orthographicSize = 0.0f, const char* name = "camera");
    // A 1x1 quad in the z = 0 plane centred on the game object, scaled.
    MeshRenderer& NewQuad(const Vector3f& centre, float size = 1.0f, const char* name = "quad");
    Mesh& QuadMesh();
    GameObject& NewGameObject(const char* name);
    void Track(Object& object) { m_Objects.push_back(object.GetInstanceID()); }
    // A shader from its text, tracked (a text that does not parse fails the
    // test), and a tracked material of a new such shader.
    Shader& NewShader(const char* text);
    Orvex::Material& NewShaderMaterial(const char* shaderText);
    // Destroys what was tracked, newest first, with the device now current.
    void DestroyTracked();
    // The names of the game objects whose renderers the camera sees, sorted.
    std::vector<std::string> VisibleNames(Camera& camera);

    std::unique_ptr<GfxDevice> m_OwnDevice;
    std::vector<int> m_Objects;
    int m_QuadMesh = 0;
};
} // namespace CameraTests
