#include <gtest/gtest.h>

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/BaseClasses/RegisterNativeClasses.h"
#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Filters/MeshFilter.h"
#include "Runtime/Filters/MeshRenderer.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/RecordingGfxDevice.h"
#include "Runtime/GfxDevice/VertexChannelBindings.h"
#include "Runtime/Serialize/ObjectSerializationUtilities.h"
#include "Runtime/Serialize/PersistentManager.h"

#include <memory>

namespace
{
void InitializeClasses()
{
    static bool initialized = false;
    if (initialized)
        return;
    initialized = true;
    CreatePersistentManager();
    RegisterNativeClasses();
    RegisterClassCallbacks(ClassID(Mesh), Mesh::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(ClassID(Renderer), Renderer::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(ClassID(MeshFilter), MeshFilter::RegisterClass, MeshFilter::InitializeClass, nullptr,
                           nullptr);
    RegisterClassCallbacks(ClassID(MeshRenderer), MeshRenderer::RegisterClass, MeshRenderer::InitializeClass, nullptr,
                           nullptr);
    Object::InitializeAllClasses();
    CreateMessageHandlerTable();
    Object::CallInitializeClass();
    BuildClassMessageTables();
}

class MeshRendererTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitializeClasses();
        m_Device = std::make_unique<RecordingGfxDevice>();
        SetGfxDevice(m_Device.get());
    }
    void TearDown() override
    {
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
        SetGfxDevice(nullptr);
    }

    Mesh* NewTriangleMesh()
    {
        Mesh* mesh =
            static_cast<Mesh*>(Object::CreateObjectOfClass(ClassID(Mesh), 0, kMemBaseObject, kCreateObjectDefault));
        mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        const Vector3f positions[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        mesh->SetVertices(positions, 3);
        const int32_t tri[3] = {0, 1, 2};
        mesh->SetIndices(tri, 3, 0, kPrimitiveTriangles);
        m_Objects.push_back(mesh->GetInstanceID());
        return mesh;
    }

    GameObject& NewGameObject(std::vector<int> classIDs)
    {
        GameObject& go = CreateGameObject("shown", "Transform", nullptr);
        for (int classID : classIDs)
        {
            std::string error;
            EXPECT_NE(AddComponent(go, classID, &error), nullptr) << error;
        }
        m_Objects.push_back(go.GetInstanceID());
        return go;
    }

    std::unique_ptr<RecordingGfxDevice> m_Device;
    std::vector<int> m_Objects;
};
} // namespace

TEST_F(MeshRendererTest, FilterPushesItsMeshToARendererAddedLater)
{
    Mesh* mesh = NewTriangleMesh();
    GameObject& go = NewGameObject({ClassID(MeshFilter)});
    go.QueryComponent<MeshFilter>()->SetSharedMesh(PPtr<Mesh>(mesh));
    std::string error;
    MeshRenderer* renderer = static_cast<MeshRenderer*>(AddComponent(go, ClassID(MeshRenderer), &error));
    ASSERT_NE(renderer, nullptr) << error;
    EXPECT_EQ(renderer->GetCachedMesh(), mesh);

    VertexChannelBindings channels;
    channels.sourceMap = kChannelMaskVertex;
    m_Device->ClearCalls();
    renderer->Render(5, channels);
    EXPECT_EQ(m_Device->CountCalls("DrawVBO"), 1) << "an index past the sub-meshes draws the last one";

    // The mesh's messages reach the renderer through the user list; a
    // destroyed mesh leaves it drawing nothing.
    renderer->UpdateTransformInfo();
    EXPECT_FALSE(renderer->IsTransformInfoDirty());
    mesh->RecalculateBounds();
    EXPECT_TRUE(renderer->IsTransformInfoDirty());
    mesh->PrepareForDestroy();
    DeleteObjectNow(mesh);
    EXPECT_EQ(renderer->GetCachedMesh(), nullptr);
    m_Device->ClearCalls();
    renderer->Render(0, channels);
    EXPECT_EQ(m_Device->CountCalls("DrawVBO"), 0);
}

TEST_F(MeshRendererTest, NonUniformScaleDrawsAPrivateCopy)
{
    Mesh* mesh = NewTriangleMesh();
    GameObject& go = NewGameObject({ClassID(MeshFilter), ClassID(MeshRenderer)});
    go.QueryComponent<MeshFilter>()->SetSharedMesh(PPtr<Mesh>(mesh));
    MeshRenderer* renderer = go.QueryComponent<MeshRenderer>();
    EXPECT_EQ(renderer->GetMeshForRendering(), mesh);
    go.GetTransform().SetLocalScale(Vector3f(2, 1, 1));
    Mesh* scaled = renderer->GetMeshForRendering();
    ASSERT_NE(scaled, mesh);
    EXPECT_EQ(scaled->GetVertexData().MakeStrideIterator<Vector3f>(kShaderChannelVertex)[1], Vector3f(2, 0, 0));
    go.GetTransform().SetLocalScale(Vector3f(3, 3, 3));
    EXPECT_EQ(renderer->GetMeshForRendering(), mesh) << "uniform scale drops the copy";
    EXPECT_FALSE(renderer->HasScaledMesh());
}

TEST_F(MeshRendererTest, FilterAndRendererSerializationRoundTrip)
{
    Mesh* mesh = NewTriangleMesh();
    GameObject& go = NewGameObject({ClassID(MeshFilter), ClassID(MeshRenderer)});
    MeshFilter* filter = go.QueryComponent<MeshFilter>();
    filter->SetSharedMesh(PPtr<Mesh>(mesh));
    MeshRenderer* renderer = go.QueryComponent<MeshRenderer>();
    renderer->SetMaterialCount(2);
    renderer->SetMaterialInstanceID(mesh->GetInstanceID(), 1);
    renderer->SetSubsetIndex(1, 0);
    renderer->SetEnabled(false);

    GameObject& other = NewGameObject({ClassID(MeshFilter), ClassID(MeshRenderer)});
    std::vector<uint8_t> bytes;
    // Without the owner link: each copy stays on its own game object.
    WriteObjectToVector(*filter, bytes, kIgnoreObjectLinks);
    MeshFilter* filterCopy = other.QueryComponent<MeshFilter>();
    ASSERT_TRUE(ReadObjectFromVector(*filterCopy, bytes, kIgnoreObjectLinks));
    EXPECT_EQ(filterCopy->GetSharedMesh().GetInstanceID(), mesh->GetInstanceID());
    WriteObjectToVector(*renderer, bytes, kIgnoreObjectLinks);
    MeshRenderer* rendererCopy = other.QueryComponent<MeshRenderer>();
    ASSERT_TRUE(ReadObjectFromVector(*rendererCopy, bytes, kIgnoreObjectLinks));
    EXPECT_FALSE(rendererCopy->GetEnabled());
    ASSERT_EQ(rendererCopy->GetMaterialCount(), 2);
    EXPECT_EQ(rendererCopy->GetMaterialInstanceID(1), mesh->GetInstanceID());
    EXPECT_EQ(rendererCopy->GetSubsetIndex(1), 0u);
    EXPECT_EQ(rendererCopy->GetSubsetIndex(0), 0u);
    // Awake pushes the filter's mesh to the renderer.
    filterCopy->AwakeAfterLoad(kDidLoadFromDisk);
    rendererCopy->AwakeAfterLoad(kDidLoadFromDisk);
    EXPECT_EQ(rendererCopy->GetCachedMesh(), mesh);
    EXPECT_EQ(rendererCopy->GetStaticBatchIndex(), mesh->GetInstanceID());
    EXPECT_EQ(rendererCopy->GetMeshID(), mesh->GetMeshID());
}
