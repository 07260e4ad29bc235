/*
 * Builds the world a renderer test runs in and takes it down again. SetUp registers the engine
 * classes on its first call in the process, then installs a new recording device for the test.
 * Meshes and game objects made through the helpers are remembered by instance id in m_Objects.
 * TearDown walks those ids and destroys what still exists, and only then removes the device.
 */
#include "Runtime/Filters/Tests/FiltersTestSupport.h"

#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/BaseClasses/RegisterNativeClasses.h"
#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/Filters/MeshFilter.h"
#include "Runtime/Filters/MeshRenderer.h"
#include "Runtime/Filters/SkinnedMeshRenderer.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Serialize/PersistentManager.h"

namespace FiltersTests
{
Object* TestAnimator::Produce(MemLabelId label, ObjectCreationMode mode)
{
    return ::ProduceObject<TestAnimator>(label, mode);
}

void TestAnimator::RegisterClass()
{
    Object::RegisterClass(ClassID(Animator), ClassID(Component), "Animator", sizeof(TestAnimator),
                          &TestAnimator::Produce, false);
}

void InitializeFilterClasses()
{
    static bool initialized = false;
    if (initialized)
        return;
    // Static, so the fixtures of later tests return above; the class tables are built once and
    // outlive each test.
    initialized = true;
    CreatePersistentManager();
    RegisterNativeClasses();
    RegisterClassCallbacks(ClassID(Mesh), Mesh::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(ClassID(Renderer), Renderer::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(ClassID(MeshFilter), MeshFilter::RegisterClass, MeshFilter::InitializeClass, nullptr,
                           nullptr);
    RegisterClassCallbacks(ClassID(MeshRenderer), MeshRenderer::RegisterClass, MeshRenderer::InitializeClass, nullptr,
                           MeshRenderer::CleanupClass);
    RegisterClassCallbacks(ClassID(SkinnedMeshRenderer), SkinnedMeshRenderer::RegisterClass,
                           SkinnedMeshRenderer::InitializeClass, nullptr, SkinnedMeshRenderer::CleanupClass);
    RegisterClassCallbacks(ClassID(Animator), TestAnimator::RegisterClass, nullptr, nullptr, nullptr);
    Object::InitializeAllClasses();
    CreateMessageHandlerTable();
    Object::CallInitializeClass();
    BuildClassMessageTables();
}

void FiltersTest::SetUp()
{
    InitializeFilterClasses();
    UseDevice(std::make_unique<RecordingGfxDevice>());
}

void FiltersTest::UseDevice(std::unique_ptr<RecordingGfxDevice> device)
{
    // The raw pointer is read before the move empties device. Assigning m_Device then frees the
    // previous device, which by now is no longer the installed one.
    SetGfxDevice(device.get());
    m_Device = std::move(device);
}

void FiltersTest::TearDown()
{
    // Newest first. Ids are looked up again instead of keeping pointers, so an object the test
    // itself destroyed is skipped.
    for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
        if (Object* object = FindObjectByInstanceID(*it))
        {
            if (GameObject* go = dynamic_pptr_cast<GameObject>(object))
                DestroyObjectWithChecks(go);
            else
            {
                object->PrepareForDestroy();
                DeleteObjectNow(object);
            }
        }
    m_Objects.clear();
    // After the objects, so their destruction still finds a device installed, and before the
    // reset, so the global pointer never refers to a freed one.
    SetGfxDevice(nullptr);
    m_Device.reset();
}

Mesh* FiltersTest::NewMesh()
{
    Mesh* mesh =
        static_cast<Mesh*>(Object::CreateObjectOfClass(ClassID(Mesh), 0, kMemBaseObject, kCreateObjectDefault));
    mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    Track(*mesh);
    return mesh;
}

GameObject& FiltersTest::NewGameObject(std::vector<int> classIDs, const char* name)
{
    // The Transform comes from here: an empty classIDs still gives an object that can be placed or
    // used as a parent.
    GameObject& go = CreateGameObject(name, "Transform", nullptr);
    for (int classID : classIDs)
    {
        std::string error;
        // ASSERT_NE needs a void function; with EXPECT_NE a failed add is reported and the object
        // is still tracked and returned.
        EXPECT_NE(AddComponent(go, classID, &error), nullptr) << error;
    }
    Track(go);
    return go;
}
} // namespace FiltersTests
