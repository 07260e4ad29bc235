/*
 * Brings up the engine's class system once per process and gives each test a recording device,
 * with meshes tracked by instance id. SetUp installs the device, the builders note the id of each
 * mesh they make, and TearDown destroys those meshes in reverse order while the device is still
 * installed. The global device pointer is cleared before the device itself is freed, so it never
 * dangles.
 */
#include "Runtime/Graphics/Mesh/Tests/MeshTestFixture.h"

#include "Runtime/Core/BaseClasses/RegisterNativeClasses.h"
#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/TestSupport/TestClass.h"

namespace MeshTests
{
void InitializeMeshTestClasses()
{
    static bool initialized = false;
    if (!initialized)
    {
        initialized = true;
        CreatePersistentManager();
        RegisterNativeClasses();
        TestSupport::RegisterClassCallbacksOnce<Mesh>();
        Object::InitializeAllClasses();
        CreateMessageHandlerTable();
        Object::CallInitializeClass();
        BuildClassMessageTables();
    }
}

void DestroyObject(Object* object)
{
    if (object == nullptr)
        return;
    object->PrepareForDestroy();
    DeleteObjectNow(object);
}

void MeshTest::SetUp()
{
    InitializeMeshTestClasses();
    m_Device = std::make_unique<RecordingGfxDevice>();
    SetGfxDevice(m_Device.get());
}

void MeshTest::TearDown()
{
    // Objects a test destroyed itself are gone from the id map.
    for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
        DestroyObject(FindObjectByInstanceID(*it));
    m_Objects.clear();
    SetGfxDevice(nullptr);
    m_Device.reset();
}

Mesh* MeshTest::NewMesh()
{
    Mesh* mesh =
        static_cast<Mesh*>(Object::CreateObjectOfClass(ClassID(Mesh), 0, kMemBaseObject, kCreateObjectDefault));
    mesh->Reset();
    mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    // The id is kept, not the pointer, which a test may leave dangling by deleting the mesh.
    m_Objects.push_back(mesh->GetInstanceID());
    return mesh;
}

Mesh* MeshTest::NewStripMesh(uint32_t count)
{
    Mesh* mesh = NewMesh();
    std::vector<Vector3f> positions;
    for (uint32_t i = 0; i < count; ++i)
        positions.push_back(Vector3f(float(i), 0, 0));
    mesh->SetVertices(positions.data(), count);
    std::vector<int32_t> triangles;
    // Written as i + 2 < count because count - 2 would wrap for counts below 2. Four vertices give
    // (0, 1, 2) and (1, 2, 3); fewer than three give no triangle.
    for (uint32_t i = 0; i + 2 < count; ++i)
        triangles.insert(triangles.end(), {int32_t(i), int32_t(i + 1), int32_t(i + 2)});
    mesh->SetIndices(triangles.data(), uint32_t(triangles.size()), 0, kPrimitiveTriangles);
    return mesh;
}
} // namespace MeshTests
