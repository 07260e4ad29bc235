#include "Runtime/Camera/Tests/CameraTestSupport.h"

#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Filters/MeshFilter.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/RecordingGfxDevice.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderGlobals.h"
#include "Runtime/Shaders/ShaderKeywords.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <memory>
#include <vector>

namespace
{
using CameraTests::CameraTest;

// One frame of the camera, culled and rendered: the nodes it saw and the
// draws the device was asked for.
struct DrawnFrame
{
    size_t visible;
    int draws;
};
DrawnFrame DrawFrame(Camera& camera, RecordingGfxDevice& device)
{
    CullResults results;
    camera.Cull(results);
    device.ClearCalls();
    camera.Render(results, kRenderFlagSetRenderTarget);
    return {results.visibleNodes.size(),
            device.CountCalls("DrawVBO") + device.CountCalls("DrawChunk") + device.CountCalls("DrawCustomIndexed")};
}

// What the loops hand the shaders before each object: its LOD fade and
// inverse scale in orvex_Scale, and whether it is fading.
TEST_F(CameraTest, LODFadeAndInverseScaleReachTheShaders)
{
    const struct
    {
        float fade;
        bool keyword;
    } cases[] = {{0.999f, false}, {1.0f, true}, {0.0f, true}, {0.5f, true}};
    GfxDevice& device = GetGfxDevice();
    const int keyword = GetShaderKeywordIndex("ENABLE_LOD_FADE");
    for (const auto& c : cases)
    {
        SetLODFadeAndInverseScale(device, c.fade, 0.25f);
        const Vector4f scale = device.GetBuiltinParamValues().GetInstanceVectorParam(kShaderInstanceVecScale);
        EXPECT_EQ(scale, Vector4f(0, 0, c.fade, 0.25f)) << "fade " << c.fade;
        EXPECT_EQ(GetGlobalShaderKeywordSet().IsEnabled(keyword), c.keyword) << "fade " << c.fade;
    }
    GetGlobalShaderKeywordSet().Disable(keyword);
}

// Every material slot of a renderer is an entry of its own, with that slot's
// material, index and sub-mesh (the renderer hands its first slot with its
// other fields; the rest are asked for).
TEST_F(CameraTest, EachMaterialSlotIsAnEntryWithItsOwnMaterialAndSubMesh)
{
    Tintforge::Initialize();
    Camera& camera = NewCamera(Vector3f(0, 0, -10), 5.0f);
    MeshRenderer& quad = NewQuad(Vector3f(0, 0, 0));
    constexpr int kSlots = 3;
    Orvex::Material* materials[kSlots] = {};
    quad.SetMaterialCount(kSlots);
    for (int i = 0; i < kSlots; ++i)
    {
        char text[128];
        std::snprintf(text, sizeof(text), "Shader \"Test/Slot%d\" { SubShader { Pass { } } }", i);
        materials[i] = &NewShaderMaterial(text);
        quad.SetMaterialInstanceID(materials[i]->GetInstanceID(), i);
    }
    Renderer::UpdateQueuedRenderers();
    GetRenderManager().SetCurrentCamera(&camera);
    CullResults results;
    camera.Cull(results);
    ASSERT_EQ(results.visibleNodes.size(), 1u);
    camera.Render(results, kRenderFlagSetRenderTarget);
    const DynamicArray<RenderObjectEntry>& entries = camera.GetRenderLoop().GetOpaqueObjects();
    ASSERT_EQ(entries.size(), size_t(kSlots));
    for (int i = 0; i < kSlots; ++i)
    {
        EXPECT_EQ(entries[size_t(i)].material, materials[i]) << "slot " << i << " took another slot's material";
        EXPECT_EQ(entries[size_t(i)].materialIndex, i) << "slot " << i;
        EXPECT_EQ(entries[size_t(i)].subsetIndex, i) << "slot " << i << " took another slot's sub-mesh";
    }
}

// Neighbouring entries mostly share a material, which the loop takes
// advantage of; materials met again after others still give every entry its
// own slot's material, shader and queue (a custom queue, or else its shader's).
TEST_F(CameraTest, MaterialsMetAgainAfterOthersKeepTheirOwnShaderAndQueue)
{
    Tintforge::Initialize();
    Camera& camera = NewCamera(Vector3f(0, 0, -10), 5.0f);
    MeshRenderer& quad = NewQuad(Vector3f(0, 0, 0));
    constexpr int kMaterials = 40;
    constexpr int kSlots = kMaterials * 2;
    Orvex::Material* materials[kMaterials] = {};
    Shader* shaders[kMaterials] = {};
    for (int i = 0; i < kMaterials; ++i)
    {
        char text[128];
        std::snprintf(text, sizeof(text), "Shader \"Test/Memo%d\" { SubShader { Pass { } } }", i);
        materials[i] = &NewShaderMaterial(text);
        shaders[i] = materials[i]->GetShader();
        if (i % 2 == 0)
            materials[i]->SetCustomRenderQueue(1000 + i);
    }
    // Each material twice, never next to itself.
    auto materialOfSlot = [](int slot) { return (slot * 7) % kMaterials; };
    quad.SetMaterialCount(kSlots);
    for (int slot = 0; slot < kSlots; ++slot)
        quad.SetMaterialInstanceID(materials[materialOfSlot(slot)]->GetInstanceID(), slot);
    Renderer::UpdateQueuedRenderers();
    GetRenderManager().SetCurrentCamera(&camera);
    CullResults results;
    camera.Cull(results);
    ASSERT_EQ(results.visibleNodes.size(), 1u);
    camera.Render(results, kRenderFlagSetRenderTarget);
    const DynamicArray<RenderObjectEntry>& entries = camera.GetRenderLoop().GetOpaqueObjects();
    ASSERT_EQ(entries.size(), size_t(kSlots));
    for (int slot = 0; slot < kSlots; ++slot)
    {
        const int m = materialOfSlot(slot);
        const RenderObjectEntry& entry = entries[size_t(slot)];
        EXPECT_EQ(entry.material, materials[m]) << "slot " << slot;
        EXPECT_EQ(entry.shader, shaders[m]) << "slot " << slot;
        EXPECT_EQ(int(entry.queue), m % 2 == 0 ? 1000 + m : 2000) << "slot " << slot;
    }
}

// A slot without a material (id 0) or with an id nothing has is drawn with
// the fallback material, its shader and queue, wherever it comes among real
// materials and other missing ones.
TEST_F(CameraTest, SlotsWithoutAMaterialTakeTheFallbackWhereverTheyCome)
{
    Tintforge::Initialize();
    Camera& camera = NewCamera(Vector3f(0, 0, -10), 5.0f);
    MeshRenderer& quad = NewQuad(Vector3f(0, 0, 0));
    Orvex::Material& first = NewShaderMaterial("Shader \"Test/FallbackA\" { SubShader { Pass { } } }");
    Orvex::Material& second = NewShaderMaterial("Shader \"Test/FallbackB\" { SubShader { Pass { } } }");
    first.SetCustomRenderQueue(1500);
    // Ids no object has.
    constexpr int kMissing = 2147483001;
    constexpr int kOtherMissing = 2147483003;
    const int a = first.GetInstanceID();
    const int b = second.GetInstanceID();
    const std::vector<int> cases[] = {
        {0, a, 0}, {0, 0, b}, {kMissing, kOtherMissing, a, kMissing}, {a, 0, b, kMissing, b}, {b, kMissing, 0, a},
    };
    GetRenderManager().SetCurrentCamera(&camera);
    for (const std::vector<int>& ids : cases)
    {
        quad.SetMaterialCount(int(ids.size()));
        for (size_t slot = 0; slot < ids.size(); ++slot)
            quad.SetMaterialInstanceID(ids[slot], int(slot));
        Renderer::UpdateQueuedRenderers();
        CullResults results;
        camera.Cull(results);
        ASSERT_EQ(results.visibleNodes.size(), 1u);
        camera.Render(results, kRenderFlagSetRenderTarget);
        Orvex::Material* fallback = Orvex::Material::GetFallbackMaterial();
        ASSERT_NE(fallback, nullptr);
        const DynamicArray<RenderObjectEntry>& entries = camera.GetRenderLoop().GetOpaqueObjects();
        ASSERT_EQ(entries.size(), ids.size());
        for (size_t slot = 0; slot < ids.size(); ++slot)
        {
            const int id = ids[slot];
            Orvex::Material* expected = id == a ? &first : id == b ? &second : fallback;
            const RenderObjectEntry& entry = entries[slot];
            EXPECT_EQ(entry.material, expected) << "case of " << ids.size() << " slots, slot " << slot;
            EXPECT_EQ(entry.shader, expected->GetShader()) << "slot " << slot;
            EXPECT_EQ(int(entry.queue), expected->GetActualRenderQueue()) << "slot " << slot;
            EXPECT_EQ(entry.materialIndex, slot) << "slot " << slot;
        }
    }
}

// A list's draws are collected into an array the list keeps: a steady scene
// makes it once, not again (and grown step by step) every frame.
TEST_F(CameraTest, TheBatchArrayOfAListIsKeptBetweenFrames)
{
    Tintforge::Initialize();
    Camera& camera = NewCamera(Vector3f(0, 0, -10), 5.0f);
    Orvex::Material* material = &NewShaderMaterial("Shader \"Test/Kept\" { SubShader { Pass { } } }");
    // More quads than a batch renderer starts with room for.
    constexpr size_t kQuads = BatchRenderer::kInitialCapacity * 2;
    for (size_t i = 0; i < kQuads; ++i)
    {
        MeshRenderer& quad = NewQuad(Vector3f(float(i % 16) * 0.5f - 4.0f, float(i / 16) * 0.5f - 4.0f, 0), 0.25f);
        quad.SetMaterialCount(1);
        quad.SetMaterialInstanceID(material->GetInstanceID(), 0);
    }
    Renderer::UpdateQueuedRenderers();
    GetRenderManager().SetCurrentCamera(&camera);
    const std::vector<BatchInstance>& kept = camera.GetRenderLoop().GetPassList(true).batchInstances;
    const BatchInstance* array = nullptr;
    for (int frame = 0; frame < 3; ++frame)
    {
        CullResults results;
        camera.Cull(results);
        ASSERT_EQ(results.visibleNodes.size(), kQuads);
        camera.Render(results, kRenderFlagSetRenderTarget);
        ASSERT_EQ(camera.GetRenderLoop().GetOpaqueObjects().size(), kQuads);
        EXPECT_TRUE(kept.empty()) << "frame " << frame;
        EXPECT_GE(kept.capacity(), kQuads) << "frame " << frame << ": the list gave no array back";
        if (frame > 0)
        {
            EXPECT_EQ(kept.data(), array) << "frame " << frame << ": the array was made again";
        }
        array = kept.data();
    }
}

// Neighbouring entries asking for the same shader share one choice of
// passes; each entry that asks for another shader, or is lightmapped where
// its neighbour is not, still gets the passes of its own.
TEST_F(CameraTest, EachEntryDrawsThePassesOfItsOwnShaderAndLightmapping)
{
    // Vertex-lit only (the forward loop falls back to it): "Vertex" without a
    // lightmap, one of the lightmap passes with one.
    const char* kVertexLit = "Shader \"Test/ChoiceLit\" { SubShader {"
                             " Pass { Tags { \"LightMode\"=\"Vertex\" } }"
                             " Pass { Tags { \"LightMode\"=\"VertexLM\" } }"
                             " Pass { Tags { \"LightMode\"=\"VertexLMRGBM\" } } } }";
    const char* kTwoPasses = "Shader \"Test/ChoiceTwo\" { SubShader { Pass { } Pass { } } }";
    struct Case
    {
        const char* what;
        // Quad i takes the second material when bit i % 3 is set.
        int secondMaterialBits;
        // Quad i is lightmapped when bit i % 3 is set.
        int lightmappedBits;
        const char* second;
    };
    const Case cases[] = {
        {"lightmapped between unlightmapped", 0, 0b010, kVertexLit},
        {"another shader between", 0b100, 0, kTwoPasses},
        {"both", 0b001, 0b110, kTwoPasses},
    };
    constexpr int kQuads = 9;
    for (const Case& c : cases)
    {
        Tintforge::Initialize();
        Camera& camera = NewCamera(Vector3f(0, 0, -10), 5.0f);
        Orvex::Material* materials[2] = {&NewShaderMaterial(kVertexLit), &NewShaderMaterial(c.second)};
        std::vector<MeshRenderer*> quads;
        for (int i = 0; i < kQuads; ++i)
        {
            MeshRenderer& quad = NewQuad(Vector3f(float(i % 3) - 1.0f, float(i / 3) - 1.0f, 0), 0.5f);
            quad.SetMaterialCount(1);
            quad.SetMaterialInstanceID(materials[(c.secondMaterialBits >> (i % 3)) & 1]->GetInstanceID(), 0);
            quad.SetLightmapIndex(((c.lightmappedBits >> (i % 3)) & 1) != 0 ? 0 : 255);
            quads.push_back(&quad);
        }
        Renderer::UpdateQueuedRenderers();
        GetRenderManager().SetCurrentCamera(&camera);
        CullResults results;
        camera.Cull(results);
        ASSERT_EQ(results.visibleNodes.size(), size_t(kQuads)) << c.what;
        camera.Render(results, kRenderFlagSetRenderTarget);
        RenderLoop& loop = camera.GetRenderLoop();
        const DynamicArray<RenderObjectEntry>& entries = loop.GetOpaqueObjects();
        ASSERT_EQ(entries.size(), size_t(kQuads)) << c.what;
        // Each quad's passes, by quad.
        std::vector<std::vector<int>> drawn(kQuads);
        for (const RenderPassEntry& pass : loop.GetPassList(true).passes)
        {
            const auto at = std::find(quads.begin(), quads.end(), entries[pass.objectIndex].node->renderer);
            ASSERT_NE(at, quads.end()) << c.what;
            drawn[size_t(at - quads.begin())].push_back(int(pass.passWord & 0xffu));
        }
        for (int i = 0; i < kQuads; ++i)
        {
            const bool second = ((c.secondMaterialBits >> (i % 3)) & 1) != 0;
            const bool lightmapped = ((c.lightmappedBits >> (i % 3)) & 1) != 0;
            if (second && c.second == kTwoPasses)
                EXPECT_EQ(drawn[size_t(i)], (std::vector<int>{0, 1})) << c.what << ", quad " << i;
            else if (!lightmapped)
                EXPECT_EQ(drawn[size_t(i)], (std::vector<int>{0})) << c.what << ", quad " << i;
            else
            {
                ASSERT_EQ(drawn[size_t(i)].size(), 1u) << c.what << ", quad " << i;
                EXPECT_NE(drawn[size_t(i)][0], 0) << c.what << ", quad " << i << ": a lightmapped quad drew "
                                                  << "the pass without a lightmap";
            }
        }
        // Each pass knows where it was built: in entry order, an entry's
        // passes in their own order, every position once. The next frame
        // reorders by these positions and must draw the same passes.
        std::vector<RenderPassEntry> byBuilt = loop.GetPassList(true).passes;
        std::sort(byBuilt.begin(), byBuilt.end(),
                  [](const RenderPassEntry& a, const RenderPassEntry& b) { return a.builtIndex < b.builtIndex; });
        for (size_t k = 0; k < byBuilt.size(); ++k)
        {
            EXPECT_EQ(byBuilt[k].builtIndex, uint32_t(k)) << c.what;
            if (k == 0)
                continue;
            EXPECT_TRUE(byBuilt[k - 1].objectIndex < byBuilt[k].objectIndex ||
                        (byBuilt[k - 1].objectIndex == byBuilt[k].objectIndex &&
                         (byBuilt[k - 1].passWord & 0xffu) < (byBuilt[k].passWord & 0xffu)))
                << c.what << ", built position " << k;
        }
        const auto ids = [](const std::vector<RenderPassEntry>& passes)
        {
            std::vector<uint64_t> out;
            for (const RenderPassEntry& pass : passes)
                out.push_back(uint64_t(pass.objectIndex) << 32 | pass.passWord);
            return out;
        };
        const std::vector<uint64_t> firstFrame = ids(loop.GetPassList(true).passes);
        CullResults again;
        camera.Cull(again);
        camera.Render(again, kRenderFlagSetRenderTarget);
        EXPECT_EQ(ids(camera.GetRenderLoop().GetPassList(true).passes), firstFrame) << c.what;
        DestroyTracked();
    }
}

// Quads of one material and pass are drawn as one batch, unless one of them
// must be drawn on its own: a renderer with property overrides of its own
// (even when its neighbours have the same overrides, and so the same draw
// state), or every object of a shader with more than one pass.
TEST_F(CameraTest, OnlyQuadsThatMayJoinTheirNeighboursAreBatchedWithThem)
{
    struct Case
    {
        const char* what;
        const char* shader;
        // The quad given property overrides of its own (-1: none, kQuads:
        // every quad, all with the same values).
        int ownProperties;
        // Whether the overrides' hash is taken; if not, the draw state cannot
        // tell them from none.
        bool hashed;
    };
    constexpr int kQuads = 12;
    const Case cases[] = {
        {"one pass", "Shader \"Test/RunOne\" { SubShader { Pass { } } }", -1, false},
        {"overrides on a quad", "Shader \"Test/RunOwn\" { SubShader { Pass { } } }", 5, true},
        {"unhashed overrides on a quad", "Shader \"Test/RunRaw\" { SubShader { Pass { } } }", 5, false},
        {"the same overrides on every quad", "Shader \"Test/RunAll\" { SubShader { Pass { } } }", kQuads, true},
        {"two passes", "Shader \"Test/RunTwo\" { SubShader { Pass { } Pass { } } }", -1, false},
    };
    for (const Case& c : cases)
    {
        Tintforge::Initialize();
        Camera& camera = NewCamera(Vector3f(0, 0, -10), 5.0f);
        Orvex::Material& material = NewShaderMaterial(c.shader);
        MeshRenderer* odd = nullptr;
        for (int i = 0; i < kQuads; ++i)
        {
            MeshRenderer& quad = NewQuad(Vector3f(float(i % 4) - 1.5f, float(i / 4) - 1.0f, 0), 0.5f);
            quad.SetMaterialCount(1);
            quad.SetMaterialInstanceID(material.GetInstanceID(), 0);
            if (i == c.ownProperties || c.ownProperties == kQuads)
            {
                quad.GetOrCreatePropertyBlock().AddFloat(FastPropertyName("_Own").index, 2.0f);
                if (c.hashed)
                    quad.ComputeCustomPropertiesHash();
                odd = &quad;
            }
        }
        Renderer::UpdateQueuedRenderers();
        GetRenderManager().SetCurrentCamera(&camera);
        auto& device = static_cast<RecordingGfxDevice&>(GetGfxDevice());
        // The second frame finds last frame's order and arrays.
        for (int frame = 0; frame < 2; ++frame)
        {
            const DrawnFrame drawn = DrawFrame(camera, device);
            ASSERT_EQ(drawn.visible, size_t(kQuads)) << c.what;
            const int draws = drawn.draws;
            const RenderLoop& loop = camera.GetRenderLoop();
            const std::vector<RenderPassEntry>& passes = camera.GetRenderLoop().GetPassList(true).passes;
            int expected = 1;
            if (c.ownProperties == kQuads)
                expected = kQuads;
            else if (c.ownProperties >= 0)
            {
                // The quad with overrides splits the run it sorts into.
                size_t at = passes.size();
                for (size_t i = 0; i < passes.size(); ++i)
                    if (loop.GetOpaqueObjects()[passes[i].objectIndex].node->renderer == odd)
                        at = i;
                ASSERT_LT(at, passes.size()) << c.what;
                expected = 1 + (at > 0 ? 1 : 0) + (at + 1 < passes.size() ? 1 : 0);
            }
            else if (std::string(c.shader).find("} Pass") != std::string::npos)
                expected = 2 * kQuads;
            EXPECT_EQ(draws, expected) << c.what << ", frame " << frame;
        }
        DestroyTracked();
    }
}

// A run longer than the batch array holds at first fills it, grows it and
// goes on: one draw of every quad, the first frame and the next (which finds
// the grown array kept).
TEST_F(CameraTest, ARunLongerThanTheBatchArrayIsDrawnWhole)
{
    Tintforge::Initialize();
    Camera& camera = NewCamera(Vector3f(0, 0, -10), 5.0f);
    Orvex::Material& material = NewShaderMaterial("Shader \"Test/RunLong\" { SubShader { Pass { } } }");
    constexpr int kSide = 16;
    for (int i = 0; i < kSide * kSide; ++i)
    {
        MeshRenderer& quad =
            NewQuad(Vector3f(float(i % kSide) * 0.5f - 3.75f, float(i / kSide) * 0.5f - 3.75f, 0), 0.2f);
        quad.SetMaterialCount(1);
        quad.SetMaterialInstanceID(material.GetInstanceID(), 0);
    }
    Renderer::UpdateQueuedRenderers();
    GetRenderManager().SetCurrentCamera(&camera);
    auto& device = static_cast<RecordingGfxDevice&>(GetGfxDevice());
    for (int frame = 0; frame < 2; ++frame)
    {
        const DrawnFrame drawn = DrawFrame(camera, device);
        ASSERT_EQ(drawn.visible, size_t(kSide * kSide));
        const int draws = drawn.draws;
        EXPECT_EQ(draws, 1) << "frame " << frame;
        // The one draw ends with the count of vertices it drew.
        int batchDraws = 0;
        for (const std::string& call : device.GetCalls())
            if (call.rfind("Draw", 0) == 0)
            {
                ++batchDraws;
                EXPECT_TRUE(call.ends_with(", " + std::to_string(4 * kSide * kSide) + ")")) << call.substr(0, 40);
            }
        EXPECT_EQ(batchDraws, 1) << "frame " << frame;
    }
    DestroyTracked();
}

// A quad in the middle of a run of quads that may join each other breaks the
// run when its scale, material, queue or lightmap differs; a scale within the
// state's tolerance does not.
TEST_F(CameraTest, AQuadThatDiffersInTheMiddleOfARunIsDrawnApart)
{
    struct Case
    {
        const char* what;
        float size;
        bool ownMaterial;
        int queue;
        bool apart;
        void (*change)(MeshRenderer&) = nullptr;
    };
    constexpr int kQuads = 12;
    constexpr int kOdd = 6;
    const Case cases[] = {
        {"nothing", 0.5f, false, -1, false},
        {"a scale within the tolerance", 0.5000001f, false, -1, false},
        {"another scale", 0.4f, false, -1, true},
        {"another material", 0.5f, true, -1, true},
        {"a later queue", 0.5f, true, 2001, true},
        {"another lightmap", 0.5f, false, -1, true, [](MeshRenderer& quad) { quad.SetLightmapIndex(3); }},
    };
    for (const Case& c : cases)
    {
        Tintforge::Initialize();
        Camera& camera = NewCamera(Vector3f(0, 0, -10), 5.0f);
        const char* shader = "Shader \"Test/RunBreak\" { SubShader { Pass { } } }";
        Orvex::Material& material = NewShaderMaterial(shader);
        Orvex::Material& other = NewShaderMaterial(shader);
        if (c.queue >= 0)
            other.SetCustomRenderQueue(c.queue);
        MeshRenderer* odd = nullptr;
        for (int i = 0; i < kQuads; ++i)
        {
            const bool isOdd = i == kOdd;
            MeshRenderer& quad = NewQuad(Vector3f(float(i % 4) - 1.5f, float(i / 4) - 1.0f, 0), isOdd ? c.size : 0.5f);
            quad.SetMaterialCount(1);
            quad.SetMaterialInstanceID((isOdd && c.ownMaterial ? other : material).GetInstanceID(), 0);
            if (isOdd)
            {
                odd = &quad;
                if (c.change != nullptr)
                    c.change(quad);
            }
        }
        Renderer::UpdateQueuedRenderers();
        GetRenderManager().SetCurrentCamera(&camera);
        auto& device = static_cast<RecordingGfxDevice&>(GetGfxDevice());
        for (int frame = 0; frame < 2; ++frame)
        {
            const DrawnFrame drawn = DrawFrame(camera, device);
            ASSERT_EQ(drawn.visible, size_t(kQuads)) << c.what;
            const int draws = drawn.draws;
            const RenderLoop& loop = camera.GetRenderLoop();
            const std::vector<RenderPassEntry>& passes = camera.GetRenderLoop().GetPassList(true).passes;
            size_t at = passes.size();
            for (size_t i = 0; i < passes.size(); ++i)
                if (loop.GetOpaqueObjects()[passes[i].objectIndex].node->renderer == odd)
                    at = i;
            ASSERT_LT(at, passes.size()) << c.what;
            const int expected = c.apart ? 1 + (at > 0 ? 1 : 0) + (at + 1 < passes.size() ? 1 : 0) : 1;
            EXPECT_EQ(draws, expected) << c.what << ", frame " << frame;
        }
        DestroyTracked();
    }
}

// A kept list's run breaks at a quad whose node alone changed between frames
// (its entry asks what its neighbours ask), and joins again once it is back.
TEST_F(CameraTest, AKeptRunBreaksAtAQuadWhoseNodeAloneChanged)
{
    struct Case
    {
        const char* what;
        Vector3f scale;
        Vector3f oddScale;
        bool apart;
    };
    constexpr int kQuads = 12;
    constexpr int kOdd = 6;
    const Case cases[] = {
        {"nothing", Vector3f(0.5f, 0.5f, 0.5f), Vector3f(0.5f, 0.5f, 0.5f), false},
        {"another scale", Vector3f(0.5f, 0.5f, 0.5f), Vector3f(0.4f, 0.4f, 0.4f), true},
        {"a non-uniform scale among unscaled quads", Vector3f(1, 1, 1), Vector3f(1, 0.5f, 1), true},
        {"no scale among non-uniformly scaled quads", Vector3f(1, 0.5f, 1), Vector3f(1, 1, 1), true},
        // The same inverse scale: only the transform type tells them apart.
        {"a mirroring among unscaled quads", Vector3f(1, 1, 1), Vector3f(-1, 1, 1), true},
    };
    for (const Case& c : cases)
    {
        Tintforge::Initialize();
        Camera& camera = NewCamera(Vector3f(0, 0, -10), 5.0f);
        Orvex::Material& material = NewShaderMaterial("Shader \"Test/KeptRun\" { SubShader { Pass { } } }");
        MeshRenderer* odd = nullptr;
        for (int i = 0; i < kQuads; ++i)
        {
            MeshRenderer& quad = NewQuad(Vector3f(float(i % 4) - 1.5f, float(i / 4) - 1.0f, 0));
            quad.GetGameObject().GetTransform().SetLocalScale(c.scale);
            quad.SetMaterialCount(1);
            quad.SetMaterialInstanceID(material.GetInstanceID(), 0);
            if (i == kOdd)
                odd = &quad;
        }
        Renderer::UpdateQueuedRenderers();
        GetRenderManager().SetCurrentCamera(&camera);
        auto& device = static_cast<RecordingGfxDevice&>(GetGfxDevice());
        uint32_t sorts = 0;
        // Frame 0 builds the list, 1 keeps it, 2 has the odd scale, 3 the first again.
        for (int frame = 0; frame < 4; ++frame)
        {
            if (frame == 2 || frame == 3)
            {
                odd->GetGameObject().GetTransform().SetLocalScale(frame == 2 ? c.oddScale : c.scale);
                Renderer::UpdateQueuedRenderers();
            }
            const DrawnFrame drawn = DrawFrame(camera, device);
            ASSERT_EQ(drawn.visible, size_t(kQuads)) << c.what;
            const RenderPassList& list = camera.GetRenderLoop().GetPassList(true);
            if (frame == 1)
                sorts = list.sortCount;
            if (frame > 1)
            {
                EXPECT_EQ(list.sortCount, sorts) << c.what << ": the list was not kept, frame " << frame;
            }
            size_t at = list.passes.size();
            for (size_t i = 0; i < list.passes.size(); ++i)
                if (camera.GetRenderLoop().GetOpaqueObjects()[list.passes[i].objectIndex].node->renderer == odd)
                    at = i;
            ASSERT_LT(at, list.passes.size()) << c.what;
            const bool apart = c.apart && frame == 2;
            const int expected = apart ? 1 + (at > 0 ? 1 : 0) + (at + 1 < list.passes.size() ? 1 : 0) : 1;
            EXPECT_EQ(drawn.draws, expected) << c.what << ", frame " << frame;
        }
        // The kept list draws its quads as a list built anew does: the same
        // draws, matrices and facing.
        const auto draws = [&device]
        {
            std::vector<std::string> calls;
            for (const std::string& call : device.GetCalls())
                if (call.rfind("Draw", 0) == 0 || call.rfind("SetWorldMatrix", 0) == 0 ||
                    call.rfind("SetNormalizationBackface", 0) == 0)
                    calls.push_back(call);
            return calls;
        };
        odd->GetGameObject().GetTransform().SetLocalScale(c.oddScale);
        Renderer::UpdateQueuedRenderers();
        DrawFrame(camera, device);
        const std::vector<std::string> kept = draws();
        Camera& fresh = NewCamera(Vector3f(0, 0, -10), 5.0f);
        GetRenderManager().SetCurrentCamera(&fresh);
        DrawFrame(fresh, device);
        EXPECT_EQ(kept, draws()) << c.what;
        DestroyTracked();
    }
}

// A kept list hands a long run to the batch as the run it joined last frame:
// what it hands over follows the nodes as they are now (where they lie, where
// they are, their scale), however far the batch's room reaches.
TEST_F(CameraTest, AKeptLongRunFollowsItsNodes)
{
    struct Case
    {
        const char* what;
        size_t quads;
        // Each frame's nodes lie in another array while the last one's is alive.
        bool movedNodes;
        // Frame 3 moves quad 5 sideways (its depth stays), or scales it.
        bool moveOne;
        bool scaleOne;
        // Frame 3 scales every quad: the run's transform type is another.
        bool scaleAll = false;
    };
    constexpr size_t kMany = BatchRenderer::kInitialCapacity * 2 + 8;
    const Case cases[] = {
        {"nothing", 24, false, false, false},
        {"nodes in another array", 24, true, false, false},
        {"a quad moved", 24, false, true, false},
        {"a quad moved, nodes in another array", 24, true, true, false},
        {"a quad scaled", 24, false, false, true},
        {"more than the batch's first room", kMany, true, true, false},
        {"more than the batch's first room, a quad scaled", kMany, false, false, true},
        {"every quad scaled", 24, false, false, false, true},
    };
    for (const Case& c : cases)
    {
        Tintforge::Initialize();
        Camera& camera = NewCamera(Vector3f(0, 0, -10), 5.0f);
        Orvex::Material& material = NewShaderMaterial("Shader \"Test/KeptLongRun\" { SubShader { Pass { } } }");
        std::vector<MeshRenderer*> quads;
        for (size_t i = 0; i < c.quads; ++i)
        {
            MeshRenderer& quad = NewQuad(Vector3f(float(i % 16) * 0.5f - 4.0f, float(i / 16) * 0.5f - 4.0f, 0), 0.25f);
            quad.SetMaterialCount(1);
            quad.SetMaterialInstanceID(material.GetInstanceID(), 0);
            quads.push_back(&quad);
        }
        Renderer::UpdateQueuedRenderers();
        GetRenderManager().SetCurrentCamera(&camera);
        auto& device = static_cast<RecordingGfxDevice&>(GetGfxDevice());
        std::unique_ptr<CullResults> last;
        const auto render = [&](Camera& by)
        {
            auto results = std::make_unique<CullResults>();
            by.Cull(*results);
            device.ClearCalls();
            by.Render(*results, kRenderFlagSetRenderTarget);
            if (c.movedNodes)
                last = std::move(results);
            // The batched vertices show each instance's matrix.
            return std::make_pair(device.GetCalls(),
                                  static_cast<NullDynamicVBO&>(device.GetDynamicVBO()).GetChunkVertexBytes());
        };
        for (int frame = 0; frame < 5; ++frame)
        {
            if (frame == 3 && c.moveOne)
                quads[5]->GetGameObject().GetTransform().SetPosition(Vector3f(3.75f, 3.75f, 0));
            if (frame == 3 && c.scaleOne)
                quads[5]->GetGameObject().GetTransform().SetLocalScale(Vector3f(0.5f, 0.5f, 0.5f));
            if (frame == 3 && c.scaleAll)
                for (MeshRenderer* quad : quads)
                    quad->GetGameObject().GetTransform().SetLocalScale(Vector3f(0.5f, 0.5f, 0.5f));
            Renderer::UpdateQueuedRenderers();
            const auto kept = render(camera);
            ASSERT_EQ(camera.GetRenderLoop().GetOpaqueObjects().size(), c.quads) << c.what;
            if (frame < 2)
                continue;
            Camera& fresh = NewCamera(Vector3f(0, 0, -10), 5.0f);
            GetRenderManager().SetCurrentCamera(&fresh);
            const auto made = render(fresh);
            EXPECT_EQ(kept.first, made.first) << c.what << ", frame " << frame;
            EXPECT_TRUE(kept.second == made.second) << c.what << ", frame " << frame;
            GetRenderManager().SetCurrentCamera(&camera);
        }
        last.reset();
        DestroyTracked();
    }
}

// The loop compares a pass's draw with the last state straight from the
// entry: it must answer what comparing the state made of the entry does,
// field by field, tolerances and float equality (zeros, NaN) included. The
// words a run compares first must match only draws that join it.
TEST(LoopDrawStates, ADrawComparesWithAStateAsTheStateMadeOfItDoes)
{
    int materialA = 0, materialB = 0, shaderA = 0, shaderB = 0;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    VisibleNode baseNode;
    baseNode.transformType = kUniformScaleTransform;
    baseNode.invScale = 0.5f;
    baseNode.lodFade = 0.25f;
    RenderObjectEntry baseEntry;
    baseEntry.material = reinterpret_cast<Orvex::Material*>(&materialA);
    baseEntry.shader = reinterpret_cast<Shader*>(&shaderA);
    baseEntry.rendererType = 1;
    baseEntry.lightmapIndex = 3;
    baseEntry.lightmapST = Vector4f(1, 1, 0, 0);
    baseEntry.customPropertiesHash = 77;
    struct Case
    {
        const char* what;
        void (*change)(RenderObjectEntry&, VisibleNode&, int&, int&, void*, void*);
        bool same;
        // Whether the run's words match: 1 yes, 0 no, 2 only when casters do not matter.
        int words = 0;
    };
    constexpr uint32_t kRefusedBit = 1u << 25;
    const Case cases[] = {
        {"nothing", [](RenderObjectEntry&, VisibleNode&, int&, int&, void*, void*) {}, true, 1},
        {"material",
         [](RenderObjectEntry& e, VisibleNode&, int&, int&, void* m, void*)
         { e.material = static_cast<Orvex::Material*>(m); },
         false},
        {"shader",
         [](RenderObjectEntry& e, VisibleNode&, int&, int&, void*, void* s) { e.shader = static_cast<Shader*>(s); },
         false},
        {"sub-shader", [](RenderObjectEntry&, VisibleNode&, int& sub, int&, void*, void*) { sub = 1; }, false},
        {"pass", [](RenderObjectEntry&, VisibleNode&, int&, int& pass, void*, void*) { pass = 2; }, false},
        {"renderer type", [](RenderObjectEntry& e, VisibleNode&, int&, int&, void*, void*) { e.rendererType = 4; },
         false},
        {"transform type",
         [](RenderObjectEntry&, VisibleNode& n, int&, int&, void*, void*) { n.transformType = kNoScaleTransform; },
         false},
        {"inverse scale within 1e-6",
         [](RenderObjectEntry&, VisibleNode& n, int&, int&, void*, void*) { n.invScale = 0.5f + 5e-7f; }, true, 1},
        {"inverse scale beyond 1e-6",
         [](RenderObjectEntry&, VisibleNode& n, int&, int&, void*, void*) { n.invScale = 0.5f + 2e-6f; }, false, 1},
        {"fade within 1/16", [](RenderObjectEntry&, VisibleNode& n, int&, int&, void*, void*) { n.lodFade = 0.3f; },
         true, 1},
        {"fade 1/16 away", [](RenderObjectEntry&, VisibleNode& n, int&, int&, void*, void*) { n.lodFade = 0.3125f; },
         false, 1},
        {"lightmap", [](RenderObjectEntry& e, VisibleNode&, int&, int&, void*, void*) { e.lightmapIndex = 255; },
         false},
        {"lightmap tiling", [](RenderObjectEntry& e, VisibleNode&, int&, int&, void*, void*) { e.lightmapST.y = 2; },
         false},
        {"lightmap offset", [](RenderObjectEntry& e, VisibleNode&, int&, int&, void*, void*) { e.lightmapST.w = 0.5f; },
         false},
        {"a negative zero offset",
         [](RenderObjectEntry& e, VisibleNode&, int&, int&, void*, void*) { e.lightmapST.z = -0.0f; }, true},
        {"properties",
         [](RenderObjectEntry& e, VisibleNode&, int&, int&, void*, void*) { e.customPropertiesHash = 78; }, false},
        {"layering key", [](RenderObjectEntry& e, VisibleNode&, int&, int&, void*, void*) { e.layeringKey = 9; }, true,
         1},
        {"receiving shadows",
         [](RenderObjectEntry& e, VisibleNode&, int&, int&, void*, void*) { e.receiveShadows = true; }, true, 1},
        {"casting shadows", [](RenderObjectEntry& e, VisibleNode&, int&, int&, void*, void*) { e.castShadows = true; },
         true, 2},
        {"static batching",
         [](RenderObjectEntry& e, VisibleNode&, int&, int&, void*, void*) { e.staticBatched = true; }, true},
        {"an override block",
         [](RenderObjectEntry& e, VisibleNode&, int&, int&, void*, void* s)
         { e.customProperties = static_cast<const ShaderPropertyBlock*>(s); },
         true},
        {"a refused pass bit", [](RenderObjectEntry&, VisibleNode&, int&, int& pass, void*, void*) { pass |= 1 << 25; },
         false},
        // Fields told apart in their high bytes alone.
        {"properties in their high byte",
         [](RenderObjectEntry& e, VisibleNode&, int&, int&, void*, void*) { e.customPropertiesHash |= 1u << 24; },
         false},
        {"a lightmap in its high byte",
         [](RenderObjectEntry& e, VisibleNode&, int&, int&, void*, void*) { e.lightmapIndex |= 0x100; }, false},
        {"an override block in its high bytes",
         [](RenderObjectEntry& e, VisibleNode&, int&, int&, void*, void*)
         { e.customProperties = reinterpret_cast<const ShaderPropertyBlock*>(uintptr_t(1) << 40); },
         true},
        // What no draw state holds.
        {"the slot, sub-mesh, queue, distances and batch",
         [](RenderObjectEntry& e, VisibleNode&, int&, int&, void*, void*)
         {
             e.materialIndex = 5;
             e.subsetIndex = 6;
             e.subShaderIndex = 2;
             e.queue = 1000;
             e.distanceSortingOrder = 3;
             e.sortDistance = 7.0f;
             e.viewDepth = 8.0f;
             e.staticBatchIndex = 9;
             e.unused = 10;
         },
         true, 1},
    };
    for (const bool nanTiling : {false, true})
        for (const Case& c : cases)
        {
            RenderObjectEntry last = baseEntry;
            if (nanTiling)
                last.lightmapST.x = nan;
            VisibleNode lastNode = baseNode;
            last.node = &lastNode;
            LoopDrawState state;
            state.Fill(last, 0, 0);
            RenderObjectEntry entry = last;
            VisibleNode node = baseNode;
            entry.node = &node;
            int subShader = 0, pass = 0;
            c.change(entry, node, subShader, pass, &materialB, &shaderB);
            LoopDrawState made;
            made.Fill(entry, subShader, pass);
            // A NaN is equal to nothing, itself included.
            const bool expected = c.same && !nanTiling;
            EXPECT_EQ(made.SameAs(state), expected) << c.what << (nanTiling ? ", NaN tiling" : "");
            EXPECT_EQ(state.SameAsDraw(entry, subShader, pass), expected)
                << c.what << (nanTiling ? ", NaN tiling" : "");
            // Apart from the fade and scale (asked of states without a NaN
            // tiling): what the state made of the draw with the last state's
            // fade and scale answers.
            made.invScale = state.invScale;
            made.lodFade = state.lodFade;
            if (!nanTiling)
            {
                EXPECT_EQ(state.SameAsDrawApartFromFadeAndScale(entry, subShader, pass), made.SameAs(state)) << c.what;
                for (const bool casters : {false, true})
                {
                    const int lightMode = 2;
                    const LoopRunWords words(state, lightMode, kRefusedBit, casters);
                    const uint32_t passWord = uint32_t(pass) | (uint32_t(lightMode) << 8);
                    EXPECT_EQ(words.Match(entry, subShader, passWord), c.words == 1 || (c.words == 2 && !casters))
                        << c.what << (casters ? ", casters matter" : "");
                    EXPECT_FALSE(words.Match(entry, subShader, passWord ^ (1u << 8))) << c.what << ", light mode";
                }
            }
        }
}

// The order a list was sorted into is kept only while it still sorts the
// passes: objects that moved past each other are sorted again.
TEST(RenderPassSorting, ALastOrderIsKeptOnlyWhileItStillSorts)
{
    DynamicArray<RenderObjectEntry> entries;
    const float distances[5] = {4, -2, 9, 0, 7};
    for (float d : distances)
    {
        RenderObjectEntry entry;
        entry.sortDistance = d;
        entries.push_back(entry);
    }
    const auto build = [&](RenderPassList& list)
    {
        list.passes.clear();
        for (uint32_t i = 0; i < entries.size(); ++i)
            list.passes.push_back(RenderPassEntry{i, 1u << 24, LayerAndQueueSortKey(entries[i]),
                                                  entries[i].sortDistance, uint32_t(list.passes.size())});
    };
    const auto objects = [](const RenderPassList& list)
    {
        std::vector<uint32_t> out;
        for (const RenderPassEntry& pass : list.passes)
            out.push_back(pass.objectIndex);
        return out;
    };
    // Transparent: the farthest (lowest sort distance) first.
    RenderPassList list;
    build(list);
    SortRenderPasses(list, RenderPassOrder(entries, false, 1u << 24, true));
    EXPECT_EQ(objects(list), (std::vector<uint32_t>{1, 3, 0, 4, 2}));
    build(list);
    SortRenderPasses(list, RenderPassOrder(entries, false, 1u << 24, true));
    EXPECT_EQ(objects(list), (std::vector<uint32_t>{1, 3, 0, 4, 2})) << "an unchanged list came out in another order";

    // Object 2 comes nearest to the far end: last frame's order no longer holds.
    entries[2].sortDistance = -5;
    build(list);
    SortRenderPasses(list, RenderPassOrder(entries, false, 1u << 24, true));
    EXPECT_EQ(objects(list), (std::vector<uint32_t>{2, 1, 3, 0, 4})) << "a stale order was kept";
}

// A list built from the same passes is sorted again when anything its order
// reads of an entry changed, though the passes themselves are the same.
TEST(RenderPassSorting, AnEntryFieldTheOrderReadsSortsTheSamePassesAgain)
{
    struct Case
    {
        const char* field;
        void (*change)(RenderObjectEntry&);
    };
    const Case cases[] = {
        {"distance sorting order", [](RenderObjectEntry& e) { e.distanceSortingOrder = 5; }},
        {"lightmap index", [](RenderObjectEntry& e) { e.lightmapIndex = 300; }},
        {"static batch index", [](RenderObjectEntry& e) { e.staticBatchIndex = -1; }},
        {"material index", [](RenderObjectEntry& e) { e.materialIndex = 1; }},
    };
    for (const Case& c : cases)
    {
        // Ties everywhere: the object index alone orders them at first. A
        // long list, as the sprites of a scene make.
        constexpr uint32_t kCount = 200;
        DynamicArray<RenderObjectEntry> entries;
        for (uint32_t i = 0; i < kCount; ++i)
            entries.push_back(RenderObjectEntry());
        std::vector<uint32_t> inOrder, firstLast;
        for (uint32_t i = 0; i < kCount; ++i)
            inOrder.push_back(i);
        for (uint32_t i = 1; i < kCount; ++i)
            firstLast.push_back(i);
        firstLast.push_back(0);
        RenderPassList list;
        const auto sorted = [&]
        {
            list.passes.clear();
            for (uint32_t i = 0; i < entries.size(); ++i)
                list.passes.push_back(
                    RenderPassEntry{i, 1u << 24, LayerAndQueueSortKey(entries[i]), 0.0f, uint32_t(list.passes.size())});
            SortRenderPasses(list, RenderPassOrder(entries, false, 1u << 24, true));
            std::vector<uint32_t> out;
            for (const RenderPassEntry& pass : list.passes)
                out.push_back(pass.objectIndex);
            return out;
        };
        EXPECT_EQ(sorted(), inOrder) << c.field;
        EXPECT_EQ(sorted(), inOrder) << c.field;
        // Each change puts the first object after the others.
        c.change(entries[0]);
        EXPECT_EQ(sorted(), firstLast) << "a stale order was kept after a change of the " << c.field;
    }
}

// A long list whose passes are built in another sequence than last time is
// sorted again, though what the order reads at each built position is the
// same as before.
TEST(RenderPassSorting, PassesBuiltInAnotherSequenceAreSortedAgain)
{
    constexpr uint32_t kCount = 200;
    constexpr uint32_t kFirst = 1u << 24;
    struct Case
    {
        const char* what;
        // The object and pass word built at position i.
        uint32_t (*object)(uint32_t i);
        uint32_t (*passWord)(uint32_t i);
        // The first and last object the sort gives.
        uint32_t first, last;
    };
    const Case cases[] = {
        {"objects built in reverse", [](uint32_t i) { return kCount - 1 - i; }, [](uint32_t) { return kFirst; }, 0,
         kCount - 1},
        {"the first object's pass changed", [](uint32_t i) { return i; },
         [](uint32_t i) { return i == 0 ? kFirst | 1u : kFirst; }, 1, 0},
    };
    for (const Case& c : cases)
    {
        // Ties everywhere: the pass index, then the object index order them.
        DynamicArray<RenderObjectEntry> entries;
        for (uint32_t i = 0; i < kCount; ++i)
            entries.push_back(RenderObjectEntry());
        RenderPassList list;
        const auto sorted = [&](uint32_t (*object)(uint32_t), uint32_t (*passWord)(uint32_t))
        {
            list.passes.clear();
            for (uint32_t i = 0; i < kCount; ++i)
                list.passes.push_back(RenderPassEntry{object(i), passWord(i), LayerAndQueueSortKey(entries[object(i)]),
                                                      0.0f, uint32_t(list.passes.size())});
            SortRenderPasses(list, RenderPassOrder(entries, false, kFirst, true));
            return std::vector<RenderPassEntry>(list.passes);
        };
        const auto inOrder = [](uint32_t i) { return i; };
        const auto firstPass = [](uint32_t) { return kFirst; };
        sorted(inOrder, firstPass);
        sorted(inOrder, firstPass);
        const std::vector<RenderPassEntry> out = sorted(c.object, c.passWord);
        ASSERT_EQ(out.size(), size_t(kCount)) << c.what;
        EXPECT_EQ(out.front().objectIndex, c.first) << "a stale order was kept: " << c.what;
        EXPECT_EQ(out.back().objectIndex, c.last) << "a stale order was kept: " << c.what;
        for (size_t i = 1; i < out.size(); ++i)
            EXPECT_FALSE(RenderPassOrder(entries, false, kFirst, true)(out[i], out[i - 1]))
                << c.what << ", position " << i;
    }
}
} // namespace

namespace
{
// A list's passes as what they draw: the renderer, its slot, the pass word
// and the chosen sub-shader, in drawing order.
std::vector<std::string> DrawnPasses(RenderLoop& loop, bool opaque)
{
    const DynamicArray<RenderObjectEntry>& entries = opaque ? loop.GetOpaqueObjects() : loop.GetTransparentObjects();
    const RenderPassList& list = loop.GetPassList(opaque);
    std::vector<std::string> out;
    for (const RenderPassEntry& pass : list.passes)
    {
        const RenderObjectEntry& entry = entries[pass.objectIndex];
        char text[160];
        std::snprintf(text, sizeof(text), "%s slot %d pass %x sub %d material %d",
                      entry.node->renderer->GetRendererComponent()->GetGameObject().GetName(), int(entry.materialIndex),
                      unsigned(pass.passWord), list.subShaders[pass.objectIndex], entry.material->GetInstanceID());
        out.push_back(text);
    }
    return out;
}
} // namespace

// An unlit list keeps its sorted passes while its entries ask what they
// asked the frame before. Whatever changes what they ask, the next frame's
// passes are those a camera drawing the scene for the first time chooses.
TEST_F(CameraTest, KeptPassesFollowEveryChangeOfWhatTheEntriesAsk)
{
    const char* kOnePass = "Shader \"Test/KeptOne\" { SubShader { Pass { } } }";
    const char* kTwoPasses = "Shader \"Test/KeptTwo\" { SubShader { Pass { } Pass { } } }";
    const char* kVertexLit = "Shader \"Test/KeptLit\" { SubShader {"
                             " Pass { Tags { \"LightMode\"=\"Vertex\" } }"
                             " Pass { Tags { \"LightMode\"=\"VertexLM\" } } } }";
    const char* kTransparent = "Shader \"Test/KeptBlend\" { SubShader { Tags { \"Queue\"=\"Transparent\" }"
                               " Pass { } Pass { } } }";
    const char* kForward = "Shader \"Test/KeptForward\" { SubShader {"
                           " Pass { Tags { \"LightMode\"=\"ForwardBase\" } }"
                           " Pass { Tags { \"LightMode\"=\"ForwardAdd\" } } } }";
    struct Scene
    {
        std::vector<MeshRenderer*> quads;
        Orvex::Material* materials[5] = {};
        std::function<MeshRenderer&(const Vector3f&, const char*)> newQuad;
        std::function<Light&()> newLight;
        Light* lights[2] = {};
        Camera* camera = nullptr;
    };
    struct Case
    {
        const char* what;
        std::function<void(Scene&)> change;
        // Made after a frame drawn with the change, when set.
        std::function<void(Scene&)> then = nullptr;
        // That frame has lights, the next none.
        bool litBetween = false;
    };
    const Case cases[] = {
        {"nothing", nullptr},
        {"a renderer's material",
         [](Scene& s) { s.quads[1]->SetMaterialInstanceID(s.materials[1]->GetInstanceID(), 0); }},
        {"a renderer's material count",
         [](Scene& s)
         {
             s.quads[2]->SetMaterialCount(2);
             s.quads[2]->SetMaterialInstanceID(s.materials[1]->GetInstanceID(), 1);
         }},
        {"a material's shader", [](Scene& s) { s.materials[0]->SetShader(s.materials[1]->GetShader()); }},
        {"a material's queue", [](Scene& s) { s.materials[1]->SetCustomRenderQueue(1500); }},
        {"a material's queue into the other list", [](Scene& s) { s.materials[0]->SetCustomRenderQueue(3100); }},
        {"a renderer's lightmap", [](Scene& s) { s.quads[3]->SetLightmapIndex(0); }},
        {"a renderer's sorting order",
         [](Scene& s)
         {
             s.quads[4]->SetSortingOrder(-2);
             s.quads[4]->UpdateLayeringKey();
         }},
        {"a transparent renderer's distance",
         [](Scene& s) { s.quads[5]->GetGameObject().GetTransform().SetPosition(Vector3f(1.0f, 1.0f, -3.0f)); }},
        // The first frame takes its kept list with new distances, the next builds it anew.
        {"a renderer's material after a move",
         [](Scene& s) { s.quads[0]->GetGameObject().GetTransform().SetPosition(Vector3f(-1.5f, -0.5f, 1.5f)); },
         [](Scene& s) { s.quads[0]->SetMaterialInstanceID(s.materials[1]->GetInstanceID(), 0); }},
        {"a shader's passes",
         [](Scene& s)
         {
             ASSERT_TRUE(s.materials[0]->GetShader()->SetScriptText(
                 "Shader \"Test/KeptOne\" { SubShader { Pass { } Pass { } Pass { } } }"));
         }},
        {"a vertex-lit shader's passes",
         [](Scene& s)
         {
             ASSERT_TRUE(s.materials[2]->GetShader()->SetScriptText(
                 "Shader \"Test/KeptLit\" { SubShader { Pass { Tags { \"LightMode\"=\"VertexLM\" } }"
                 " Pass { Tags { \"LightMode\"=\"Vertex\" } } } }"));
         }},
        // Both fall back to the one default runtime: their entries' runs join.
        {"two shaders left without their own passes",
         [](Scene& s)
         {
             s.materials[0]->GetShader()->SetScriptText("Shader \"Test/KeptOne\" { }");
             s.materials[2]->GetShader()->SetScriptText("Shader \"Test/KeptLit\" { }");
         }},
        {"a light for a frame",
         [](Scene& s)
         {
             // The second light makes the additive pass usable.
             s.lights[0] = &s.newLight();
             s.lights[1] = &s.newLight();
         },
         [](Scene& s)
         {
             s.lights[0]->SetEnabled(false);
             s.lights[1]->SetEnabled(false);
         },
         true},
        {"a new renderer",
         [](Scene& s)
         {
             MeshRenderer& quad = s.newQuad(Vector3f(-1.5f, 0, 0), "late");
             quad.SetMaterialCount(1);
             quad.SetMaterialInstanceID(s.materials[1]->GetInstanceID(), 0);
         }},
        // The same count of entries, the last one asking another material.
        {"the last renderer gone and another come",
         [](Scene& s)
         {
             s.quads[7]->SetEnabled(false);
             MeshRenderer& quad = s.newQuad(Vector3f(1.5f, -0.5f, 2.0f), "late");
             quad.SetMaterialCount(1);
             quad.SetMaterialInstanceID(s.materials[1]->GetInstanceID(), 0);
         }},
        // Its lists are built and sorted by another loop for a frame, with
        // the same entries: the forward loop's kept passes are not its own.
        {"a frame drawn vertex-lit", [](Scene& s) { s.camera->SetRenderingPath(kRenderPathVertex); },
         [](Scene& s) { s.camera->SetRenderingPath(-1); }},
    };
    for (const Case& c : cases)
    {
        Tintforge::Initialize();
        Camera& camera = NewCamera(Vector3f(0, 0, -10), 5.0f, "kept");
        Scene scene;
        scene.camera = &camera;
        scene.newLight = [this]() -> Light&
        {
            GameObject& go = NewGameObject("light");
            std::string error;
            Light* light = static_cast<Light*>(AddComponent(go, ClassID(Light), &error));
            EXPECT_NE(light, nullptr) << error;
            light->SetType(kLightDirectional);
            return *light;
        };
        scene.newQuad = [this](const Vector3f& at, const char* name) -> MeshRenderer&
        { return NewQuad(at, 0.5f, name); };
        scene.materials[0] = &NewShaderMaterial(kOnePass);
        scene.materials[1] = &NewShaderMaterial(kTwoPasses);
        scene.materials[2] = &NewShaderMaterial(kVertexLit);
        scene.materials[3] = &NewShaderMaterial(kTransparent);
        scene.materials[4] = &NewShaderMaterial(kForward);
        const int materialOfQuad[] = {0, 0, 2, 2, 1, 3, 3, 4};
        for (int i = 0; i < int(std::size(materialOfQuad)); ++i)
        {
            const std::string name = "q" + std::to_string(i);
            MeshRenderer& quad =
                NewQuad(Vector3f(float(i % 4) - 1.5f, float(i / 4) - 0.5f, float(i % 3)), 0.5f, name.c_str());
            quad.SetMaterialCount(1);
            quad.SetMaterialInstanceID(scene.materials[materialOfQuad[i]]->GetInstanceID(), 0);
            scene.quads.push_back(&quad);
        }
        Renderer::UpdateQueuedRenderers();
        GetRenderManager().SetCurrentCamera(&camera);
        for (int frame = 0; frame < 2; ++frame)
        {
            CullResults results;
            camera.Cull(results);
            camera.Render(results, kRenderFlagSetRenderTarget);
        }
        const uint32_t sortsBefore = camera.GetRenderLoop().GetPassList(true).sortCount;
        if (c.change != nullptr)
            c.change(scene);
        Renderer::UpdateQueuedRenderers();
        if (c.then != nullptr)
        {
            CullResults lit;
            camera.Cull(lit);
            if (c.litBetween)
            {
                EXPECT_GT(lit.lightSet.Size(), 0u) << c.what;
            }
            camera.Render(lit, kRenderFlagSetRenderTarget);
            c.then(scene);
        }
        CullResults results;
        camera.Cull(results);
        if (c.litBetween)
        {
            EXPECT_EQ(results.lightSet.Size(), 0u) << c.what;
        }
        camera.Render(results, kRenderFlagSetRenderTarget);
        // A steady frame sorts nothing again.
        if (c.change == nullptr)
        {
            EXPECT_EQ(camera.GetRenderLoop().GetPassList(true).sortCount, sortsBefore);
        }

        Camera& fresh = NewCamera(Vector3f(0, 0, -10), 5.0f, "fresh");
        GetRenderManager().SetCurrentCamera(&fresh);
        CullResults freshResults;
        fresh.Cull(freshResults);
        fresh.Render(freshResults, kRenderFlagSetRenderTarget);
        for (const bool opaque : {true, false})
        {
            const std::vector<std::string> expected = DrawnPasses(fresh.GetRenderLoop(), opaque);
            EXPECT_FALSE(expected.empty()) << c.what;
            EXPECT_EQ(DrawnPasses(camera.GetRenderLoop(), opaque), expected)
                << c.what << (opaque ? ", opaque" : ", transparent");
        }
        DestroyTracked();
    }
}

// A list longer than the pieces its kept entries are compared in: a change
// of one entry's sorting anywhere in it (the first and last of a piece, the
// short last piece) sorts the passes again, and a steady frame keeps them.
TEST_F(CameraTest, KeptPassesOfALongListFollowAChangeOfAnyOneEntry)
{
    constexpr int kQuads = 70;
    const int changed[] = {-1, 0, 31, 32, 63, 64, kQuads - 1};
    for (const int index : changed)
    {
        Tintforge::Initialize();
        Camera& camera = NewCamera(Vector3f(0, 0, -10), 5.0f, "kept");
        Orvex::Material& material = NewShaderMaterial("Shader \"Test/KeptLong\" { SubShader { Pass { } } }");
        for (int i = 0; i < kQuads; ++i)
        {
            const std::string name = "q" + std::to_string(i);
            MeshRenderer& quad =
                NewQuad(Vector3f(float(i % 10) * 0.4f - 2.0f, float(i / 10) * 0.4f - 1.5f, 0), 0.2f, name.c_str());
            quad.SetMaterialCount(1);
            quad.SetMaterialInstanceID(material.GetInstanceID(), 0);
        }
        Renderer::UpdateQueuedRenderers();
        GetRenderManager().SetCurrentCamera(&camera);
        {
            CullResults first;
            camera.Cull(first);
            camera.Render(first, kRenderFlagSetRenderTarget);
        }
        // Alive through the next frame: that frame's nodes lie elsewhere, its
        // entries differing from the kept ones in their nodes alone.
        CullResults held;
        camera.Cull(held);
        camera.Render(held, kRenderFlagSetRenderTarget);
        ASSERT_EQ(camera.GetRenderLoop().GetOpaqueObjects().size(), size_t(kQuads));
        const uint32_t sortsBefore = camera.GetRenderLoop().GetPassList(true).sortCount;
        std::string name;
        if (index >= 0)
        {
            // The renderer of the list's entry at index, drawn before all the others.
            Renderer* renderer =
                camera.GetRenderLoop().GetOpaqueObjects()[size_t(index)].node->renderer->GetRendererComponent();
            name = renderer->GetGameObject().GetName();
            renderer->SetSortingOrder(-2);
            renderer->UpdateLayeringKey();
        }
        CullResults results;
        camera.Cull(results);
        ASSERT_NE(results.visibleNodes.data(), held.visibleNodes.data());
        camera.Render(results, kRenderFlagSetRenderTarget);
        if (index < 0)
        {
            EXPECT_EQ(camera.GetRenderLoop().GetPassList(true).sortCount, sortsBefore) << "a steady frame sorted again";
        }

        Camera& fresh = NewCamera(Vector3f(0, 0, -10), 5.0f, "fresh");
        GetRenderManager().SetCurrentCamera(&fresh);
        CullResults freshResults;
        fresh.Cull(freshResults);
        fresh.Render(freshResults, kRenderFlagSetRenderTarget);
        const std::vector<std::string> expected = DrawnPasses(fresh.GetRenderLoop(), true);
        ASSERT_EQ(expected.size(), size_t(kQuads));
        if (index >= 0)
        {
            EXPECT_EQ(expected.front().rfind(name + " ", 0), 0u) << expected.front();
        }
        EXPECT_EQ(DrawnPasses(camera.GetRenderLoop(), true), expected) << "entry " << index << " changed";
        DestroyTracked();
    }
}

// An entry takes its renderer's list fields as they are that frame: each
// change through a writer (kept from the steps before) shows in the next
// frame's entry, and the bytes that are not the renderer's own stay the
// entry's (its static batching, the zero word, the batched tiling).
TEST_F(CameraTest, AnEntryTakesItsRendererFieldsAsTheyAreThatFrame)
{
    Tintforge::Initialize();
    Camera& camera = NewCamera(Vector3f(0, 0, -10), 5.0f);
    MeshRenderer& quad = NewQuad(Vector3f(0, 0, 0));
    Orvex::Material& material = NewShaderMaterial("Shader \"Test/EntryFields\" { SubShader { Pass { } } }");
    quad.SetMaterialCount(1);
    quad.SetMaterialInstanceID(material.GetInstanceID(), 0);
    const struct
    {
        const char* what;
        std::function<void(MeshRenderer&)> change;
    } steps[] = {
        {"nothing", [](MeshRenderer&) {}},
        {"no casting", [](MeshRenderer& r) { r.SetCastShadows(false); }},
        {"no receiving", [](MeshRenderer& r) { r.SetReceiveShadows(false); }},
        {"casting again", [](MeshRenderer& r) { r.SetCastShadows(true); }},
        {"a sorting order",
         [](MeshRenderer& r)
         {
             r.SetSortingOrder(-3);
             r.UpdateLayeringKey();
         }},
        {"overrides",
         [](MeshRenderer& r) { r.GetOrCreatePropertyBlock().AddFloat(FastPropertyName("_Own").index, 2.0f); }},
        {"their hash", [](MeshRenderer& r) { r.ComputeCustomPropertiesHash(); }},
        {"a lightmap", [](MeshRenderer& r) { r.SetLightmapIndex(4); }},
        {"static batching", [](MeshRenderer& r) { r.SetSubsetIndex(0, 0); }},
        {"the last lightmap", [](MeshRenderer& r) { r.SetLightmapIndex(254); }},
        {"a queue of two bytes", [&material](MeshRenderer&) { material.SetCustomRenderQueue(0x9a5); }},
    };
    GetRenderManager().SetCurrentCamera(&camera);
    for (const auto& step : steps)
    {
        step.change(quad);
        Renderer::UpdateQueuedRenderers();
        CullResults results;
        camera.Cull(results);
        ASSERT_EQ(results.visibleNodes.size(), 1u) << step.what;
        camera.Render(results, kRenderFlagSetRenderTarget);
        ASSERT_EQ(camera.GetRenderLoop().GetOpaqueObjects().size(), 1u) << step.what;
        const RenderObjectEntry& entry = camera.GetRenderLoop().GetOpaqueObjects()[0];
        EXPECT_EQ(entry.layeringKey, quad.GetLayeringKey()) << step.what;
        EXPECT_EQ(int(entry.rendererType), quad.GetRendererType()) << step.what;
        EXPECT_EQ(entry.staticBatched, quad.IsStaticBatched()) << step.what;
        EXPECT_EQ(entry.castShadows, quad.GetCastShadows()) << step.what;
        EXPECT_EQ(entry.receiveShadows, quad.GetReceiveShadows()) << step.what;
        EXPECT_EQ(entry.customPropertiesHash, quad.GetCustomPropertiesHash()) << step.what;
        EXPECT_EQ(entry.unused, 0u) << step.what;
        EXPECT_EQ(entry.customProperties, quad.GetCustomProperties()) << step.what;
        EXPECT_EQ(int(entry.lightmapIndex), int(quad.GetLightmapIndex())) << step.what;
        EXPECT_EQ(uint32_t(entry.subsetIndex), quad.GetSubsetIndex(0)) << step.what;
        EXPECT_EQ(entry.staticBatchIndex, quad.GetStaticBatchIndex()) << step.what;
        EXPECT_EQ(int(entry.queue), material.GetActualRenderQueue()) << step.what;
        EXPECT_EQ(entry.subShaderIndex, -1) << step.what;
        EXPECT_EQ(entry.materialIndex, 0) << step.what;
        EXPECT_EQ(int(entry.distanceSortingOrder), int(quad.GetDistanceSortingOrder())) << step.what;
        EXPECT_EQ(entry.lightmapST, quad.IsStaticBatched() ? Vector4f(1, 1, 0, 0) : quad.GetLightmapTilingOffset())
            << step.what;
    }
    EXPECT_TRUE(quad.IsStaticBatched());
    EXPECT_NE(quad.GetStaticBatchIndex(), 0);
    EXPECT_NE(quad.GetCustomPropertiesHash(), 0u);
    DestroyTracked();
}

// The walk has a shorter form for the usual orthographic frame without a
// replacement shader: a frame of any other kind, after or before one, takes
// its own sort distance and shader.
TEST_F(CameraTest, EachFrameSortsAndShadesItsEntriesAsItsCameraDoesThatFrame)
{
    Tintforge::Initialize();
    Camera& camera = NewCamera(Vector3f(0, 0, -10), 5.0f);
    MeshRenderer& quad = NewQuad(Vector3f(1, 2, 3));
    Orvex::Material& material = NewShaderMaterial("Shader \"Test/SortOwn\" { SubShader { Pass { } } }");
    Orvex::Material& replacing = NewShaderMaterial("Shader \"Test/SortReplace\" { SubShader { Pass { } } }");
    quad.SetMaterialCount(1);
    quad.SetMaterialInstanceID(material.GetInstanceID(), 0);
    Renderer::UpdateQueuedRenderers();
    const struct
    {
        const char* what;
        bool orthographic;
        int sortMode;
        bool replaced;
        bool sortsByDepth;
    } frames[] = {
        {"orthographic", true, 0, false, true},
        {"perspective", false, 0, false, false},
        {"orthographic again", true, 0, false, true},
        {"orthographic, replaced", true, 0, true, true},
        {"orthographic sorted by distance", true, 1, false, false},
        {"perspective sorted by depth", false, 2, false, true},
        {"perspective, replaced", false, 0, true, false},
        {"orthographic at last", true, 0, false, true},
    };
    GetRenderManager().SetCurrentCamera(&camera);
    for (const auto& frame : frames)
    {
        camera.SetOrthographic(frame.orthographic);
        camera.SetTransparencySortMode(frame.sortMode);
        camera.SetReplacementShader(frame.replaced ? replacing.GetShader() : nullptr, "");
        CullResults results;
        camera.Cull(results);
        ASSERT_EQ(results.visibleNodes.size(), 1u) << frame.what;
        camera.Render(results, kRenderFlagSetRenderTarget);
        ASSERT_EQ(camera.GetRenderLoop().GetOpaqueObjects().size(), 1u) << frame.what;
        const RenderObjectEntry& entry = camera.GetRenderLoop().GetOpaqueObjects()[0];
        // Whole numbers: the sums are exact whichever way they are made.
        const float viewZ = camera.GetWorldToCameraMatrix().MultiplyPoint3(Vector3f(1, 2, 3)).z;
        EXPECT_EQ(viewZ, -13.0f) << frame.what;
        EXPECT_EQ(entry.sortDistance, frame.sortsByDepth ? viewZ : -(1.0f + 4.0f + 169.0f)) << frame.what;
        EXPECT_EQ(entry.viewDepth, 13.0f) << frame.what;
        EXPECT_EQ(entry.shader, frame.replaced ? replacing.GetShader() : material.GetShader()) << frame.what;
        EXPECT_EQ(entry.subShaderIndex, frame.replaced ? 0 : -1) << frame.what;
        EXPECT_EQ(entry.material, &material) << frame.what;
    }
    DestroyTracked();
}

// The walk writes each list in place: a frame may hold more entries than the
// lists held before (growing one while the other is being written), or fewer.
// Either way each list holds exactly its frame's entries, in slot order.
TEST_F(CameraTest, EachFrameListsExactlyItsOwnEntriesWhateverTheLastFrameHeld)
{
    Tintforge::Initialize();
    Camera& camera = NewCamera(Vector3f(0, 0, -10), 5.0f);
    MeshRenderer& quad = NewQuad(Vector3f(0, 0, 0));
    Orvex::Material& opaque = NewShaderMaterial("Shader \"Test/GrowOpaque\" { SubShader { Pass { } } }");
    Orvex::Material& transparent = NewShaderMaterial("Shader \"Test/GrowBlend\" { SubShader { Pass { } } }");
    transparent.SetCustomRenderQueue(3100);
    // Each frame's slots: 'o' an opaque material, 't' a transparent one.
    const std::string frames[] = {
        "o",
        std::string(37, 'o') + std::string(20, 't'),
        "ot",
        []
        {
            std::string s;
            for (int i = 0; i < 90; ++i)
                s += i % 3 == 0 ? 'o' : 't';
            return s;
        }(),
        std::string(17, 't') + "o",
        "t",
        // No slot at all: no entry, after and before a frame of one.
        "",
        "o",
        std::string(130, 'o'),
        "",
    };
    GetRenderManager().SetCurrentCamera(&camera);
    for (size_t f = 0; f < std::size(frames); ++f)
    {
        const std::string& slots = frames[f];
        quad.SetMaterialCount(int(slots.size()));
        for (size_t i = 0; i < slots.size(); ++i)
            quad.SetMaterialInstanceID((slots[i] == 'o' ? opaque : transparent).GetInstanceID(), int(i));
        Renderer::UpdateQueuedRenderers();
        CullResults results;
        camera.Cull(results);
        ASSERT_EQ(results.visibleNodes.size(), 1u) << "frame " << f;
        camera.Render(results, kRenderFlagSetRenderTarget);
        const RenderLoop& loop = camera.GetRenderLoop();
        for (const bool isOpaque : {true, false})
        {
            const DynamicArray<RenderObjectEntry>& entries =
                isOpaque ? loop.GetOpaqueObjects() : loop.GetTransparentObjects();
            std::vector<int> expected;
            for (size_t i = 0; i < slots.size(); ++i)
                if ((slots[i] == 'o') == isOpaque)
                    expected.push_back(int(i));
            ASSERT_EQ(entries.size(), expected.size()) << "frame " << f << (isOpaque ? " opaque" : " transparent");
            for (size_t e = 0; e < expected.size(); ++e)
            {
                const RenderObjectEntry& entry = entries[e];
                EXPECT_EQ(int(entry.materialIndex), expected[e]) << "frame " << f << " entry " << e;
                EXPECT_EQ(entry.material, isOpaque ? &opaque : &transparent) << "frame " << f << " entry " << e;
                EXPECT_EQ(int(entry.queue), isOpaque ? 2000 : 3100) << "frame " << f << " entry " << e;
                EXPECT_EQ(entry.node, &results.visibleNodes[0]) << "frame " << f << " entry " << e;
                EXPECT_EQ(entry.unused, 0u) << "frame " << f << " entry " << e;
                EXPECT_EQ(entry.lightmapST, Vector4f(1, 1, 0, 0)) << "frame " << f << " entry " << e;
            }
        }
    }
}

namespace
{
// An entry of a render, its node given as the node's renderer and place
// among that render's nodes: the entries of two renders compare whole.
struct ListedEntry
{
    std::vector<unsigned char> bytes;
    const BaseRenderer* renderer;
    ptrdiff_t node;

    bool operator==(const ListedEntry&) const = default;
};
std::vector<ListedEntry> ListedEntries(const RenderLoop& loop, const CullResults& results, bool opaque)
{
    std::vector<ListedEntry> out;
    for (const RenderObjectEntry& entry : opaque ? loop.GetOpaqueObjects() : loop.GetTransparentObjects())
    {
        RenderObjectEntry copy = entry;
        copy.node = nullptr;
        const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&copy);
        out.push_back({std::vector<unsigned char>(bytes, bytes + sizeof(copy)), entry.node->renderer,
                       entry.node - results.visibleNodes.data()});
    }
    return out;
}
} // namespace

// A camera keeps its lists from one render to the next while nothing they
// are made from has changed but the nodes' bounds and places. Whatever
// writer changes one of their inputs between two renders (the nodes of the
// render before still held, so that the new ones lie elsewhere), the next
// render's lists are those of a camera rendering the scene for the first time.
TEST_F(CameraTest, KeptListsFollowEveryWriterOfWhatTheirEntriesTake)
{
    const char* kOnePass = "Shader \"Test/ListOne\" { SubShader { Pass { } } }";
    const char* kTwoPasses = "Shader \"Test/ListTwo\" { SubShader { Pass { } Pass { } } }";
    const char* kTransparent = "Shader \"Test/ListBlend\" { SubShader { Tags { \"Queue\"=\"Transparent\" }"
                               " Pass { } } }";
    // No object is registered under it until a case registers one.
    constexpr int kLateID = 7654320;
    struct Scene
    {
        std::vector<MeshRenderer*> quads;
        Orvex::Material* materials[3] = {};
        Camera* camera = nullptr;
        std::function<MeshRenderer&(const Vector3f&)> newQuad;
        std::function<void(Object&)> track;
    };
    struct Case
    {
        const char* what;
        std::function<void(Scene&)> change;
        // Made after a render with the change, when set.
        std::function<void(Scene&)> then = nullptr;
        // The last render takes the kept lists.
        bool kept = false;
    };
    const auto slot = [](MeshRenderer& quad, const Orvex::Material& material, int index = 0)
    { quad.SetMaterialInstanceID(material.GetInstanceID(), index); };
    const Case cases[] = {
        {"nothing", [](Scene&) {}, nullptr, true},
        {"quads moved",
         [](Scene& s)
         {
             s.quads[0]->GetGameObject().GetTransform().SetPosition(Vector3f(0.25f, 0.5f, 1.0f));
             s.quads[5]->GetGameObject().GetTransform().SetPosition(Vector3f(-1.0f, 0.0f, 4.0f));
         },
         nullptr, true},
        {"the camera moved",
         [](Scene& s) { s.camera->GetGameObject().GetTransform().SetPosition(Vector3f(0.5f, -0.25f, -9.0f)); }, nullptr,
         true},
        {"the camera sorting by distance", [](Scene& s) { s.camera->SetTransparencySortMode(1); }, nullptr, true},
        {"a renderer added", [&slot](Scene& s) { slot(s.newQuad(Vector3f(1.25f, 1.0f, 0.5f)), *s.materials[1]); }},
        {"a renderer disabled", [](Scene& s) { s.quads[1]->SetEnabled(false); }},
        {"a renderer destroyed", [](Scene& s) { DestroyObjectWithChecks(&s.quads[2]->GetGameObject()); }},
        {"a renderer destroyed and another made",
         [&slot](Scene& s)
         {
             DestroyObjectWithChecks(&s.quads[7]->GetGameObject());
             slot(s.newQuad(Vector3f(1.5f, 0.5f, 2.0f)), *s.materials[0]);
         }},
        {"a renderer culled",
         [](Scene& s) { s.quads[3]->GetGameObject().GetTransform().SetPosition(Vector3f(100.0f, 0.0f, 0.0f)); }},
        // As many nodes as before, one of them another renderer's.
        {"a renderer culled and another seen",
         [](Scene& s)
         {
             s.quads[3]->GetGameObject().GetTransform().SetPosition(Vector3f(100.0f, 0.0f, 0.0f));
             s.quads[8]->GetGameObject().GetTransform().SetPosition(Vector3f(0.75f, 1.25f, 1.0f));
         }},
        {"a node's inverse scale not finite",
         [](Scene& s) { s.quads[4]->GetGameObject().GetTransform().SetLocalScale(Vector3f(0, 0, 0)); }},
        {"a renderer's material", [&slot](Scene& s) { slot(*s.quads[0], *s.materials[1]); }},
        {"a renderer's material count",
         [&slot](Scene& s)
         {
             s.quads[6]->SetMaterialCount(2);
             slot(*s.quads[6], *s.materials[2], 1);
         }},
        {"a renderer's slots cut to none", [](Scene& s) { s.quads[6]->SetMaterialCount(0); }},
        {"a renderer's sorting order",
         [](Scene& s)
         {
             s.quads[5]->SetSortingOrder(4);
             s.quads[5]->UpdateLayeringKey();
         }},
        {"a renderer's lightmap", [](Scene& s) { s.quads[2]->SetLightmapIndex(3); }},
        {"a renderer's casting", [](Scene& s) { s.quads[1]->SetCastShadows(false); }},
        {"a renderer's receiving", [](Scene& s) { s.quads[1]->SetReceiveShadows(false); }},
        {"a renderer's overrides", [](Scene& s) { s.quads[3]->GetOrCreatePropertyBlock(); }},
        {"their hash",
         [](Scene& s) { s.quads[3]->GetOrCreatePropertyBlock().AddFloat(FastPropertyName("_Own").index, 2.0f); },
         [](Scene& s) { s.quads[3]->ComputeCustomPropertiesHash(); }},
        {"a renderer's static batching", [](Scene& s) { s.quads[0]->SetSubsetIndex(0, 0); }},
        {"a static batch's mesh", [](Scene& s) { s.quads[0]->SetSubsetIndex(0, 0); },
         [](Scene& s)
         {
             Mesh* mesh = static_cast<Mesh*>(
                 Object::CreateObjectOfClass(ClassID(Mesh), 0, kMemBaseObject, kCreateObjectDefault));
             mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
             // The quad's shape: the renderer stays in view.
             const Vector3f positions[4] = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
             mesh->SetVertices(positions, 4);
             const int32_t indices[6] = {0, 2, 1, 0, 3, 2};
             mesh->SetIndices(indices, 6, 0, kPrimitiveTriangles);
             mesh->RecalculateBounds();
             s.track(*mesh);
             s.quads[0]->GetGameObject().QueryComponent<MeshFilter>()->SetSharedMesh(PPtr<Mesh>(mesh));
         }},
        {"a material's shader", [](Scene& s) { s.materials[0]->SetShader(s.materials[1]->GetShader()); }},
        {"a material's queue", [](Scene& s) { s.materials[0]->SetCustomRenderQueue(3100); }},
        {"a shader's queue",
         [](Scene& s)
         {
             ASSERT_TRUE(s.materials[1]->GetShader()->SetScriptText(
                 "Shader \"Test/ListTwo\" { SubShader { Tags { \"Queue\"=\"Transparent\" } Pass { } Pass { } } }"));
         }},
        {"a material destroyed",
         [](Scene& s)
         {
             s.materials[2]->PrepareForDestroy();
             DeleteObjectNow(s.materials[2]);
         }},
        {"a missing material registered", [](Scene& s) { s.quads[6]->SetMaterialInstanceID(kLateID, 0); },
         [](Scene& s)
         {
             auto* late = static_cast<Orvex::Material*>(
                 Object::CreateObjectOfClass(ClassID(Material), kLateID, kMemShader, kCreateObjectFromNonMainThread));
             late->SetShader(s.materials[2]->GetShader());
             RegisterInstanceIDLocked(late);
             s.track(*late);
         }},
    };
    for (const Case& c : cases)
    {
        Tintforge::Initialize();
        Camera& camera = NewCamera(Vector3f(0, 0, -10), 5.0f, "kept");
        Scene scene;
        scene.camera = &camera;
        scene.newQuad = [this](const Vector3f& at) -> MeshRenderer&
        {
            MeshRenderer& quad = NewQuad(at, 0.5f, "late");
            quad.SetMaterialCount(1);
            return quad;
        };
        scene.track = [this](Object& object) { Track(object); };
        scene.materials[0] = &NewShaderMaterial(kOnePass);
        scene.materials[1] = &NewShaderMaterial(kTwoPasses);
        scene.materials[2] = &NewShaderMaterial(kTransparent);
        // The last one out of view.
        const int materialOfQuad[] = {0, 0, 1, 1, 2, 2, 0, 1, 1};
        for (int i = 0; i < int(std::size(materialOfQuad)); ++i)
        {
            MeshRenderer& quad = scene.newQuad(
                i == 8 ? Vector3f(-100.0f, 0, 0) : Vector3f(float(i % 4) - 1.5f, float(i / 4) - 0.5f, float(i % 3)));
            slot(quad, *scene.materials[materialOfQuad[i]]);
            scene.quads.push_back(&quad);
        }
        Renderer::UpdateQueuedRenderers();
        GetRenderManager().SetCurrentCamera(&camera);
        // The nodes of each render are held through the next.
        std::vector<CullResults> renders(1);
        const auto render = [&]()
        {
            Renderer::UpdateQueuedRenderers();
            renders.emplace_back();
            if (renders.size() > 2)
                renders.erase(renders.begin());
            camera.Cull(renders.back());
            camera.Render(renders.back(), kRenderFlagSetRenderTarget);
        };
        render();
        render();
        c.change(scene);
        if (c.then != nullptr)
        {
            render();
            c.then(scene);
        }
        const uint32_t walks = camera.GetRenderLoop().GetWalkCount();
        render();
        EXPECT_EQ(camera.GetRenderLoop().GetWalkCount() == walks, c.kept) << c.what;

        Camera& fresh = NewCamera(camera.GetPosition(), 5.0f, "fresh");
        fresh.SetTransparencySortMode(camera.GetTransparencySortMode());
        GetRenderManager().SetCurrentCamera(&fresh);
        CullResults freshResults;
        fresh.Cull(freshResults);
        fresh.Render(freshResults, kRenderFlagSetRenderTarget);
        for (const bool opaque : {true, false})
        {
            const std::vector<ListedEntry> expected = ListedEntries(fresh.GetRenderLoop(), freshResults, opaque);
            EXPECT_FALSE(opaque && expected.empty()) << c.what;
            EXPECT_EQ(ListedEntries(camera.GetRenderLoop(), renders.back(), opaque), expected)
                << c.what << (opaque ? ", opaque" : ", transparent");
        }
        DestroyTracked();
    }
}
