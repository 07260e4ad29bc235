/*
 * Builds the scene a camera test runs in and takes it down again. Classes are registered once per
 * process, while the device, render manager, culling state and renderer pools are made for each
 * test. The helpers that create objects note their instance IDs, and tear-down destroys those
 * objects before the device goes. Recorder components write the render messages they get to one
 * shared log and then run the test's reaction, if there is one.
 */
#include "Runtime/Camera/Tests/CameraTestSupport.h"

#include "Runtime/Camera/CameraGrabPasses.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/PrePassRenderLoop.h"
#include "Runtime/Camera/RegisterCameraClasses.h"
#include "Runtime/Camera/ShadowCollection.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/BaseClasses/RegisterNativeClasses.h"
#include "Runtime/Core/DelayedCall/DelayedCallManager.h"
#include "Runtime/Core/Messages/EngineMessage.h"
#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Filters/IntermediateRenderer.h"
#include "Runtime/Filters/MeshFilter.h"
#include "Runtime/Filters/SceneCullingState.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/RecordingGfxDevice.h"
#include "Runtime/Graphics/RegisterTextureClasses.h"
#include "Runtime/Graphics/TemporaryRenderTextures.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/TestSupport/TestClass.h"
#include "Runtime/Text/RegisterTextClasses.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

#include <algorithm>

namespace CameraTests
{
// One log for the whole process, so SetUp empties it before each test.
std::vector<std::string>& Log()
{
    static std::vector<std::string> log;
    return log;
}

namespace
{
// The message is a template argument because the handler's own parameters are not used to tell
// messages apart; each registration below gets its own instance.
template <const EngineMessage& message>
void Record(Object* receiver, int, MessageArgument&)
{
    GameObject* go = static_cast<Component*>(receiver)->GetGameObjectPtr();
    Log().push_back(std::string(go != nullptr ? go->GetName() : "?") + ":" + message.GetName());
    // Runs after the entry is logged, so a reaction already finds its message in Log(). A
    // component without a game object is logged as "?" and gets no reaction.
    if (RecorderReaction() && go != nullptr)
        RecorderReaction()(*go, message);
}
} // namespace

std::function<void(GameObject&, const EngineMessage&)>& RecorderReaction()
{
    static std::function<void(GameObject&, const EngineMessage&)> reaction;
    return reaction;
}

Object* MessageRecorder::Produce(MemLabelId label, ObjectCreationMode mode)
{
    return ::ProduceObject<MessageRecorder>(label, mode);
}

void MessageRecorder::RegisterClass()
{
    Object::RegisterClass(kClassID, ClassID(Component), "MessageRecorder", sizeof(MessageRecorder),
                          &MessageRecorder::Produce, false);
}

void MessageRecorder::InitializeClass()
{
    RegisterMessageHandler(kClassID, kOnBecameVisible, Record<kOnBecameVisible>, 0);
    RegisterMessageHandler(kClassID, kOnBecameInvisible, Record<kOnBecameInvisible>, 0);
    RegisterMessageHandler(kClassID, kOnWillRenderObject, Record<kOnWillRenderObject>, 0);
    RegisterMessageHandler(kClassID, kOnPreCull, Record<kOnPreCull>, 0);
    RegisterMessageHandler(kClassID, kOnPreRender, Record<kOnPreRender>, 0);
    RegisterMessageHandler(kClassID, kOnPostRender, Record<kOnPostRender>, 0);
}

void InitializeCameraTestClasses()
{
    static bool initialized = false;
    // SetUp calls this for each test, but the registrations last for the process and must not be
    // repeated.
    if (initialized)
        return;
    initialized = true;
    CreatePersistentManager();
    RegisterNativeClasses();
    RegisterShaderClasses();
    RegisterTextureClassCallbacks();
    RegisterCameraClassCallbacks();
    // Sprites, drawn for a frame by sprite one-frame renderers.
    RegisterTextClassCallbacks();
    // Script behaviours join the render side through the camera module.
    RegisterMonoScriptClassCallbacks();
    RegisterMonoBehaviourClassCallbacks();
    TestSupport::RegisterClassCallbacksOnce<MonoManager>();
    TestSupport::RegisterClassCallbacksOnce<DelayedCallManager>();
    RegisterClassCallbacks(MessageRecorder::kClassID, MessageRecorder::RegisterClass, MessageRecorder::InitializeClass,
                           nullptr, nullptr);
    // The order matters from here: classes have to be registered first, the handler table must
    // exist before class initializers such as MessageRecorder's add handlers to it, and the
    // per-class tables are built last from what was added.
    Object::InitializeAllClasses();
    CreateMessageHandlerTable();
    Object::CallInitializeClass();
    BuildClassMessageTables();
}

void CameraTest::SetUp()
{
    InitializeCameraTestClasses();
    Log().clear();
    // The device comes before the render manager, pools and culling state, which tear-down in turn
    // destroys ahead of it.
    UseDevice(new RecordingGfxDevice());
    RenderManager::InitializeClass();
    // Start-up makes the one-frame renderer pools; tests start no engine.
    CreateIntermediateRendererPools();
    CreateSceneCullingState();
    GetRenderManager().SetWindowRect(Rectf(0, 0, 100, 100));
}

void CameraTest::UseDevice(GfxDevice* device)
{
    // Takes ownership of a heap-allocated device. The global pointer moves first, so it does not
    // point at the former device when reset deletes that one.
    SetGfxDevice(device);
    m_OwnDevice.reset(device);
}

void CameraTest::DestroyTracked()
{
    // Newest first, so a material goes before the shader it was made from. Objects are found by
    // ID, so those the test has destroyed itself are skipped.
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
    // Lets a test call this early, say before changing devices; tear-down then finds an empty
    // list.
    m_Objects.clear();
}

void CameraTest::TearDown()
{
    // Cleared before the objects go, so a message sent while they are destroyed cannot run a
    // lambda that refers to the finished test's locals.
    RecorderReaction() = nullptr;
    DestroyTracked();
    // The pre-pass and the shadow collection keep their materials and meshes
    // for the process; they must go with the device they were made on.
    CleanupPrePassResources();
    CleanupShadowCollectionResources();
    Renderer::UpdateQueuedRenderers();
    DestroySceneCullingState();
    RenderManager::CleanupClass();
    DestroyIntermediateRendererPools();
    // The global pointer is cleared before the device it points to is deleted.
    SetGfxDevice(nullptr);
    m_OwnDevice.reset();
}

GameObject& CameraTest::NewGameObject(const char* name)
{
    GameObject& go = CreateGameObject(name, "Transform", nullptr);
    Track(go);
    return go;
}

Camera& CameraTest::NewCamera(const Vector3f& position, float orthographicSize, const char* name)
{
    GameObject& go = NewGameObject(name);
    go.GetTransform().SetPosition(position);
    std::string error;
    Camera* camera = static_cast<Camera*>(AddComponent(go, ClassID(Camera), &error));
    // EXPECT rather than ASSERT, because gtest's ASSERT macros work only in functions that return
    // void.
    EXPECT_NE(camera, nullptr) << error;
    // The default of 0 leaves the camera in perspective.
    if (orthographicSize > 0.0f)
    {
        camera->SetOrthographic(true);
        camera->SetOrthographicSize(orthographicSize);
    }
    // Looks down +z (camera space looks down -z).
    go.GetTransform().SetRotation(Quaternionf::identity());
    return *camera;
}

Mesh& CameraTest::QuadMesh()
{
    // One mesh serves all quads of a test. Once DestroyTracked has removed it, the old ID finds
    // nothing and a new mesh is made.
    if (Object* existing = FindObjectByInstanceID(m_QuadMesh))
        return *static_cast<Mesh*>(existing);
    Mesh* mesh =
        static_cast<Mesh*>(Object::CreateObjectOfClass(ClassID(Mesh), 0, kMemBaseObject, kCreateObjectDefault));
    mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    const Vector3f positions[4] = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
    mesh->SetVertices(positions, 4);
    const Vector2f uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    mesh->SetUv(0, uv, 4);
    // Both triangles run clockwise for a camera looking down +z: lower left, upper right, lower
    // right, then lower left, upper left, upper right.
    const int32_t indices[6] = {0, 2, 1, 0, 3, 2};
    mesh->SetIndices(indices, 6, 0, kPrimitiveTriangles);
    mesh->RecalculateBounds();
    m_QuadMesh = mesh->GetInstanceID();
    // Put at the front because destruction runs from the back: the mesh goes last, after the quads
    // that share it.
    m_Objects.insert(m_Objects.begin(), m_QuadMesh);
    return *mesh;
}

Shader& CameraTest::NewShader(const char* text)
{
    Shader* shader = static_cast<Shader*>(Shader::Produce(kMemShader, kCreateObjectDefault));
    // Produce is called directly here, so the ID is assigned by hand; Track needs it, as it stores
    // nothing else.
    Object::AssignNewInstanceID(shader);
    EXPECT_TRUE(shader->SetScriptText(text)) << text;
    Track(*shader);
    return *shader;
}

Orvex::Material& CameraTest::NewShaderMaterial(const char* shaderText)
{
    Orvex::Material* material = Orvex::Material::CreateMaterial(&NewShader(shaderText), 0);
    Track(*material);
    return *material;
}

MeshRenderer& CameraTest::NewQuad(const Vector3f& centre, float size, const char* name)
{
    GameObject& go = NewGameObject(name);
    go.GetTransform().SetPosition(centre);
    // The mesh is one unit wide, so the scale is the width in world units: size 4 at the origin
    // covers -2 to 2 in x and y. No material is set.
    go.GetTransform().SetLocalScale(Vector3f(size, size, size));
    std::string error;
    MeshFilter* filter = static_cast<MeshFilter*>(AddComponent(go, ClassID(MeshFilter), &error));
    EXPECT_NE(filter, nullptr) << error;
    filter->SetSharedMesh(PPtr<Mesh>(&QuadMesh()));
    MeshRenderer* renderer = static_cast<MeshRenderer*>(AddComponent(go, ClassID(MeshRenderer), &error));
    EXPECT_NE(renderer, nullptr) << error;
    return *renderer;
}
std::vector<std::string> CameraTest::VisibleNames(Camera& camera)
{
    CullResults results;
    camera.Cull(results);
    std::vector<std::string> names;
    for (const VisibleNode& node : results.visibleNodes)
        names.push_back(node.renderer->GetRendererComponent()->GetGameObject().GetName());
    // Sorted so that tests can compare with a fixed list whatever order culling gives; renderers
    // with equal names each keep their entry.
    std::sort(names.begin(), names.end());
    return names;
}
void EnableCameraGrabPasses()
{
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.hasRenderToTexture = true;
    // The format is asked of the current device, so one must be installed before this call.
    caps.supportsRTFormat[GetGfxDevice().GetDefaultRTFormat()] = true;
    caps.npotRTSupport = 1;
    InitTemporaryRenderTextures();
    InstallCameraGrabPassServices();
}

void DisableCameraGrabPasses()
{
    // Undone in reverse: the services go before the texture pool. The reset covers all
    // capabilities, including those a test changed itself.
    UninstallCameraGrabPassServices();
    CleanupTemporaryRenderTextures();
    ResetGraphicsCaps();
}
} // namespace CameraTests
