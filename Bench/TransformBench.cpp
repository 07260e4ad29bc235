// World-space queries over 10,000 transforms in 1,000 chains of 10, against flat
// loops that multiply the same local matrices held in contiguous arrays.
//   GetPosition      walks the parent chain with quaternions (no cache)
//   CachedMatrix     invalidates every chain, then asks each transform for its
//                    local-to-world matrix (one call fills a whole chain's cache)
//   FlatChainWalk    per transform, multiplies its chain's matrices leaf to root
//   FlatParentFirst  world[i] = world[parent[i]] * local[i] in hierarchy order

#include <benchmark/benchmark.h>

#include <vector>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Transform/Transform.h"

namespace
{
constexpr int kChainCount = 1000;
constexpr int kChainDepth = 10;
constexpr int kTransformCount = kChainCount * kChainDepth;

// transforms, localMatrices and parentIndex run in parallel, so one index means the same transform
// in all three: level l of chain c sits at c * 10 + l. Index 57 is level 7 of chain 5 and its
// parent is 56. roots has one entry per chain instead.
struct TransformScene
{
    std::vector<Transform*> transforms; // hierarchy order: each parent before its children
    std::vector<Transform*> roots;
    std::vector<Matrix4x4f> localMatrices;
    std::vector<int> parentIndex; // -1 for a root
};

// Made per benchmark and destroyed with it.
struct ScopedTransformScene
{
    TransformScene scene;
    ScopedTransformScene();
    ~ScopedTransformScene();
    // The destructor deletes the objects behind the raw pointers, so a copy would delete them a
    // second time.
    ScopedTransformScene(const ScopedTransformScene&) = delete;
    ScopedTransformScene& operator=(const ScopedTransformScene&) = delete;
};

ScopedTransformScene::~ScopedTransformScene()
{
    // Children first, so no transform is destroyed while it still has children.
    for (auto it = scene.transforms.rbegin(); it != scene.transforms.rend(); ++it)
        DeleteObjectNowSkipPersistence(*it);
}

ScopedTransformScene::ScopedTransformScene()
{
    {
        TransformScene& s = scene;
        s.transforms.reserve(kTransformCount);
        for (int chain = 0; chain < kChainCount; ++chain)
        {
            Transform* parent = nullptr;
            for (int level = 0; level < kChainDepth; ++level)
            {
                Transform* t = static_cast<Transform*>(
                    Object::CreateObjectOfClass(ClassID(Transform), 0, kMemBaseObject, kCreateObjectDefault));
                t->Reset();
                // f equals the transform's index, which gives each one its own offset and angle:
                // chain 2, level 3 has f = 23, x = 2.3 and angle 0.23.
                float f = float(chain * kChainDepth + level);
                // Levels 0, 3, 6 and 9 scale by 1.5, so a leaf ends up with a world scale of 1.5^4
                // = 5.0625. The scale is uniform, which keeps shear out of the chain.
                Vector3f scale = level % 3 == 0 ? Vector3f(1.5f, 1.5f, 1.5f) : Vector3f(1, 1, 1);
                t->SetLocalTRS(Vector3f(0.1f * f, 1.0f, -0.5f),
                               AxisAngleToQuaternion(Normalize(Vector3f(1, 2, 3)), 0.01f * f), scale);
                if (parent != nullptr)
                    t->SetParent(parent, kDisableTransformChanged);
                else
                    s.roots.push_back(t);
                // This must run before the push below: size() is then still the new transform's
                // own index, and size() - 1 is the one pushed last, its parent.
                s.parentIndex.push_back(parent != nullptr ? int(s.transforms.size()) - 1 : -1);
                s.transforms.push_back(t);
                Matrix4x4f local;
                // Read back after SetParent, so the flat loops multiply the local values the
                // transform really holds once parented.
                local.SetTRS(t->GetLocalPosition(), t->GetLocalRotation(), t->GetLocalScale());
                s.localMatrices.push_back(local);
                parent = t;
            }
        }
    }
}

// The sum uses every result and DoNotOptimize keeps the sum, so no query can be dropped. Items are
// counted per transform in all four benchmarks, which makes their rates comparable.
void BM_Transform_GetPosition(benchmark::State& state)
{
    ScopedTransformScene made;
    TransformScene& s = made.scene;
    for (auto _ : state)
    {
        Vector3f sum(0, 0, 0);
        for (Transform* t : s.transforms)
            sum += t->GetPosition();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kTransformCount);
}
BENCHMARK(BM_Transform_GetPosition);

void BM_Transform_CachedMatrix(benchmark::State& state)
{
    ScopedTransformScene made;
    TransformScene& s = made.scene;
    for (auto _ : state)
    {
        // Without this, iterations after the first would find the matrices already cached and time
        // only the lookup.
        for (Transform* root : s.roots)
            root->InvalidateCachedMatrices();
        Vector3f sum(0, 0, 0);
        Matrix4x4f m;
        for (Transform* t : s.transforms)
        {
            t->CalculateLocalToWorldMatrix(m);
            sum += m.GetPosition();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kTransformCount);
}
BENCHMARK(BM_Transform_CachedMatrix);

void BM_Flat_ChainWalk(benchmark::State& state)
{
    ScopedTransformScene made;
    TransformScene& s = made.scene;
    for (auto _ : state)
    {
        Vector3f sum(0, 0, 0);
        for (int i = 0; i < kTransformCount; ++i)
        {
            Matrix4x4f world = s.localMatrices[i];
            // Each ancestor multiplies from the left, and the result replaces the right operand in
            // place. Level 7 takes 7 products, a chain 45, an iteration 45,000.
            for (int p = s.parentIndex[i]; p >= 0; p = s.parentIndex[p])
                MultiplyMatrices4x4(s.localMatrices[p], world, world);
            sum += world.GetPosition();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kTransformCount);
}
BENCHMARK(BM_Flat_ChainWalk);

void BM_Flat_ParentFirst(benchmark::State& state)
{
    ScopedTransformScene made;
    TransformScene& s = made.scene;
    // Allocated once outside the timed loop; each iteration overwrites every entry.
    std::vector<Matrix4x4f> world(kTransformCount);
    for (auto _ : state)
    {
        Vector3f sum(0, 0, 0);
        for (int i = 0; i < kTransformCount; ++i)
        {
            int p = s.parentIndex[i];
            // A parent's index is lower than its child's, so world[p] was already computed in this
            // iteration. That leaves 9 products per chain, 9,000 in all.
            if (p < 0)
                world[i] = s.localMatrices[i];
            else
                MultiplyMatrices4x4(world[p], s.localMatrices[i], world[i]);
            sum += world[i].GetPosition();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kTransformCount);
}
BENCHMARK(BM_Flat_ParentFirst);
} // namespace
