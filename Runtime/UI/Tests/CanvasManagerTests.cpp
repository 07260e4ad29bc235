#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/RecordingGfxDevice.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasBatching.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/UI/Tests/RectTransformTestSupport.h"

namespace CanvasManagerTests
{
using RectTransformTesting::RectTransformTest;

class CanvasManagerTest : public RectTransformTest
{
protected:
    void SetUp() override
    {
        RectTransformTest::SetUp();
        Mesh::RegisterClass();
        RegisterShaderClasses();
        Object::InitializeAllClasses();
        SetGfxDevice(&m_Device);
    }
    void TearDown() override
    {
        SetGfxDevice(nullptr);
        RectTransformTest::TearDown();
    }
    Orvex::Material* MakeMaterial(const char* lightMode = nullptr)
    {
        Shader* shader = static_cast<Shader*>(Shader::Produce(kMemShader, kCreateObjectDefault));
        Object::AssignNewInstanceID(shader);
        const std::string tags =
            lightMode != nullptr ? std::string("Tags { \"LightMode\" = \"") + lightMode + "\" }" : "";
        shader->SetScriptText("Shader \"CanvasManagerTest\" { SubShader { Pass { " + tags + " } } }");
        return Orvex::Material::CreateMaterial(shader, kHideAndDontSave);
    }
    UI::Canvas* MakeCanvas(const char* name, int mode, int16_t sortingOrder)
    {
        UI::RectTransform* root = MakeRect(name);
        std::string error;
        auto* canvas = static_cast<UI::Canvas*>(AddComponent(*root->GetGameObjectPtr(), ClassID(Canvas), &error));
        EXPECT_NE(nullptr, canvas) << error;
        canvas->SetRenderMode(mode);
        canvas->SetSortingOrder(sortingOrder);
        canvas->CheckConsistency();
        return canvas;
    }
    // quads quads of 10 x 10 under parent.
    UI::CanvasRenderer* AddQuads(Transform& parent, const char* name, int quads, Orvex::Material* material)
    {
        UI::RectTransform* rect = MakeRect(name, &parent);
        std::string error;
        auto* r =
            static_cast<UI::CanvasRenderer*>(AddComponent(*rect->GetGameObjectPtr(), ClassID(CanvasRenderer), &error));
        EXPECT_NE(nullptr, r) << error;
        std::vector<UIVertex> vertices(size_t(quads) * 4);
        for (size_t i = 0; i < vertices.size(); ++i)
            vertices[i].position = Vector3f(float(i % 4 == 1 || i % 4 == 2) * 10.0f, float(i % 4 >= 2) * 10.0f, 0);
        r->SetVertices(vertices.data(), int(vertices.size()));
        r->SetMaterial(material, nullptr);
        return r;
    }
    // Index counts of the draws in call order.
    std::vector<std::string> Draws() const
    {
        std::vector<std::string> draws;
        for (const std::string& call : m_Device.GetCallsNamed("DrawVBO"))
            draws.push_back(call.substr(call.find(',') + 2));
        return draws;
    }
    RecordingGfxDevice m_Device;
};

TEST_F(CanvasManagerTest, OverlayCanvasesDrawBySortingOrderWhateverTheirCreationOrder)
{
    Orvex::Material* material = MakeMaterial();
    UI::Canvas* late = MakeCanvas("late", UI::kRenderModeScreenSpaceOverlay, 5);
    UI::Canvas* early = MakeCanvas("early", UI::kRenderModeScreenSpaceOverlay, -1);
    AddQuads(late->GetTransform(), "one quad", 1, material);
    AddQuads(early->GetTransform(), "two quads", 2, material);
    UI::CanvasManager* manager = UI::GetCanvasManagerPtr();
    ASSERT_NE(nullptr, manager);
    EXPECT_EQ((std::vector<UI::Canvas*>{early, late}), manager->GetCanvases());
    m_Device.ClearCalls();
    manager->RenderOverlays();
    const std::vector<std::string> draws = Draws();
    ASSERT_EQ(2u, draws.size());
    EXPECT_EQ(0u, draws[0].find("0, 12")) << draws[0];
    EXPECT_EQ(0u, draws[1].find("0, 6")) << draws[1];
}

TEST_F(CanvasManagerTest, SortingKeepsEachRenderModeInItsOwnPlaces)
{
    UI::Canvas* world = MakeCanvas("world", UI::kRenderModeWorldSpace, 0);
    UI::Canvas* high = MakeCanvas("high", UI::kRenderModeScreenSpaceOverlay, 0);
    UI::Canvas* world2 = MakeCanvas("world2", UI::kRenderModeWorldSpace, -9);
    UI::Canvas* low = MakeCanvas("low", UI::kRenderModeScreenSpaceOverlay, 0);
    high->SetSortingOrder(3);
    low->SetSortingOrder(-3);
    UI::CanvasManager* manager = UI::GetCanvasManagerPtr();
    manager->SortCanvases();
    const std::vector<UI::Canvas*> order = manager->GetCanvases();
    // The overlays swap between their places; the world canvases stay.
    EXPECT_EQ((std::vector<UI::Canvas*>{world, low, world2, high}), order);
}

TEST_F(CanvasManagerTest, WhatAnOverlayCanvasDraws)
{
    struct Case
    {
        const char* name;
        const char* lightMode;
        float groupAlpha;
        size_t draws;
    };
    const Case cases[] = {
        {"a plain pass", nullptr, 1.0f, 1},
        {"a pass of another light mode is skipped", "ForwardBase", 1.0f, 0},
        {"alpha 0 builds empty meshes", nullptr, 0.0f, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Orvex::Material* material = MakeMaterial(c.lightMode);
        UI::Canvas* canvas = MakeCanvas("canvas", UI::kRenderModeScreenSpaceOverlay, 0);
        std::string error;
        auto* group =
            static_cast<UI::CanvasGroup*>(AddComponent(*canvas->GetGameObjectPtr(), ClassID(CanvasGroup), &error));
        ASSERT_NE(nullptr, group) << error;
        group->SetAlpha(c.groupAlpha);
        AddQuads(canvas->GetTransform(), "quad", 1, material);
        m_Device.ClearCalls();
        UI::GetCanvasManagerPtr()->RenderOverlays();
        EXPECT_EQ(c.draws, Draws().size());
        DestroyGameObjectHierarchy(*canvas->GetGameObjectPtr());
    }
}

TEST_F(CanvasManagerTest, PendingRendererChangesApplyOncePerCanvasUpdate)
{
    Orvex::Material* material = MakeMaterial();
    UI::Canvas* canvas = MakeCanvas("canvas", UI::kRenderModeScreenSpaceOverlay, 0);
    UI::CanvasRenderer* r = AddQuads(canvas->GetTransform(), "quad", 1, material);
    UI::CanvasManager* manager = UI::GetCanvasManagerPtr();
    EXPECT_TRUE(manager->UpdateCanvas(canvas));
    const int firstMesh = canvas->GetBatchData().meshes.at(0).meshID;
    // An unchanged canvas keeps its meshes.
    EXPECT_TRUE(manager->UpdateCanvas(canvas));
    EXPECT_EQ(firstMesh, canvas->GetBatchData().meshes.at(0).meshID);
    r->SetColor(ColorRGBAf(1, 0, 0, 1));
    r->SetColor(ColorRGBAf(0, 1, 0, 1));
    ASSERT_EQ(1u, canvas->GetDirtyRenderers().size());
    EXPECT_TRUE(manager->UpdateCanvas(canvas));
    EXPECT_TRUE(canvas->GetDirtyRenderers().empty());
    EXPECT_EQ(0, r->GetDirtyFlags());
    Mesh* mesh = canvas->GetBatchData().meshes.at(0).GetMesh();
    ASSERT_NE(nullptr, mesh);
    const ColorRGBA32 color = mesh->GetVertexData().MakeStrideIterator<ColorRGBA32>(kShaderChannelColor)[0];
    EXPECT_EQ(0, color.r);
    EXPECT_EQ(255, color.g);
    EXPECT_NE(firstMesh, canvas->GetBatchData().meshes.at(0).meshID);
}
} // namespace CanvasManagerTests
