// Canvas batching of N image quads over 4 materials with overlaps: the whole
// rebuild, the rebuild after one element's colour changed (a canvas always
// rebuilds all its meshes), and the floor: copying the same vertices into one
// mesh.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/UI/CanvasBatching.h"

namespace
{
// Each element keeps a raw pointer into the vertices array, so that array gets its full size in
// the constructor and must not grow or move while the elements are in use.
struct CanvasBenchScene
{
    std::vector<UIVertex> vertices;
    std::vector<UI::CanvasBatchElement> elements;
    UI::CanvasMeshMap meshes;

    explicit CanvasBenchScene(int quads)
        : vertices(size_t(quads) * 4)
    {
        // A scene is built for every benchmark run, but the class may be registered only once per
        // process, so this is skipped when its type is already known.
        if (Object::ClassIDToRTTI(ClassID(Mesh)) == nullptr)
        {
            Mesh::RegisterClass();
            Object::InitializeAllClasses();
        }
        // Rows of 32 images of 12 x 12 every 10 units: each overlaps its
        // neighbours; materials cycle through 4.
        for (int i = 0; i < quads; ++i)
        {
            // Quad 33 lands at x 10, y 10 and reaches to 22, so it covers 2 units of quad 34,
            // which starts at x 20.
            const float x = float(i % 32) * 10.0f, y = float(i / 32) * 10.0f;
            for (int v = 0; v < 4; ++v)
            {
                UIVertex& out = vertices[size_t(i) * 4 + size_t(v)];
                // Corners go round the rectangle: v 0 is (0, 0), 1 is (0, 12), 2 is (12, 12) and 3
                // is (12, 0), with the texture coordinates following the same order.
                out.position =
                    Vector3f(x + (v == 2 || v == 3 ? 12.0f : 0.0f), y + (v == 1 || v == 2 ? 12.0f : 0.0f), 0);
                out.uv0 = Vector2f(v == 2 || v == 3 ? 1.0f : 0.0f, v == 1 || v == 2 ? 1.0f : 0.0f);
            }
            UI::CanvasBatchElement e;
            // Side neighbours always differ in material, while the quad directly below, 32 further
            // on, has the same one because 32 is a multiple of 4.
            e.materialID = 1 + i % 4;
            e.orderIndex = i;
            e.rectX = x;
            e.rectY = y;
            e.rectWidth = e.rectHeight = 12.0f;
            e.vertices = &vertices[size_t(i) * 4];
            e.vertexCount = 4;
            elements.push_back(e);
        }
    }
    ~CanvasBenchScene() { UI::CanvasBatching::ClearMeshes(meshes); }
};

void BM_CanvasRebatchAll(benchmark::State& state)
{
    CanvasBenchScene scene(int(state.range(0)));
    for (auto _ : state)
    {
        // The mesh map lives across iterations, so every pass after the first starts from the
        // entries the previous one left.
        UI::CanvasBatching::BuildMeshes(scene.elements.data(), int(scene.elements.size()), scene.meshes, 1.0f);
        benchmark::DoNotOptimize(scene.meshes.at(0).meshID);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CanvasRebatchAll)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_CanvasRebatchOneChanged(benchmark::State& state)
{
    CanvasBenchScene scene(int(state.range(0)));
    // One untimed build, so the loop starts with a filled mesh map.
    UI::CanvasBatching::BuildMeshes(scene.elements.data(), int(scene.elements.size()), scene.meshes, 1.0f);
    float shade = 0.0f;
    for (auto _ : state)
    {
        // Red climbs by 0.01 until it passes 0.5, then drops to 0, so the colour differs from the
        // previous iteration's every time.
        shade = shade > 0.5f ? 0.0f : shade + 0.01f;
        scene.elements[scene.elements.size() / 2].color = ColorRGBAf(shade, 1.0f, 1.0f, 1.0f);
        UI::CanvasBatching::BuildMeshes(scene.elements.data(), int(scene.elements.size()), scene.meshes, 1.0f);
        benchmark::DoNotOptimize(scene.meshes.at(0).meshID);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CanvasRebatchOneChanged)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The floor: the same vertices copied into one mesh of the batch layout.
void BM_CanvasCopyIntoOneMesh(benchmark::State& state)
{
    CanvasBenchScene scene(int(state.range(0)));
    UI::CanvasMeshEntry& entry = UI::CanvasBatching::GetMeshEntry(scene.meshes, 0);
    // Must precede GetMesh, whose result is dereferenced on the next line.
    UI::CanvasBatching::EnsureMesh(entry);
    Mesh& mesh = *entry.GetMesh();
    for (auto _ : state)
    {
        // Sizes the mesh before the raw copy, which needs room for every vertex and a single
        // interleaved stream laid out like UIVertex.
        mesh.ResizeVertices(uint32_t(scene.vertices.size()), kChannelMaskAll, kVertexStreamsLayoutSingle,
                            GetVertexChannelFormats(0));
        std::memcpy(mesh.GetVertexData().GetDataPtr(), scene.vertices.data(), scene.vertices.size() * sizeof(UIVertex));
        // The copy writes straight into the vertex data, so the mesh has to be told that its
        // channels changed.
        mesh.SetChannelsDirty(kChannelMaskAll, false);
        benchmark::ClobberMemory();
    }
    // Counts quads, not vertices, as the rebuild benchmarks do: at 1000 quads a pass copies 4000
    // vertices and adds 1000 items.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CanvasCopyIntoOneMesh)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
} // namespace
