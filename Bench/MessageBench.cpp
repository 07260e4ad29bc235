// An engine message sent to 10,000 objects of which 1% handle it, against a
// direct loop that calls a virtual on just the handling 1%, and against a
// virtual call on every object (the broadcast the bit matrix avoids).

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Bench/BenchSupport.h"
#include "Runtime/Core/Messages/EngineMessage.h"
#include "Runtime/Core/Messages/MessageHandler.h"

namespace
{
// Compares three ways of delivering one notification to a shared scene of 10,000 objects: the
// message system, a direct virtual call on a prepared list of handlers, and a virtual call on
// every object. GetScene builds the objects once and all three benchmarks reuse them. The message
// route also depends on RegisterBenchMessageHandlers having connected the message to
// LayersChangedHandler.
constexpr int kObjectCount = 10000;
constexpr int kHandlerEvery = 100;

class BenchReceiver : public Object
{
public:
    explicit BenchReceiver(int classID)
        : Object(kMemBaseObject, kCreateObjectDefault),
          m_ClassID(classID)
    {
        SetInstanceIDAndClassBits(2);
    }
    int GetClassIDVirtual() const override { return m_ClassID; }
    virtual void OnLayersChanged() { m_Count++; }

    int m_ClassID;
    int m_Count = 0;
};

// The 99%: the same virtual, doing nothing.
class BenchIgnorer : public BenchReceiver
{
public:
    using BenchReceiver::BenchReceiver;
    void OnLayersChanged() override {}
};

void LayersChangedHandler(Object* receiver, int, MessageArgument&)
{
    // The cast is unchecked, so the message may only reach objects derived from BenchReceiver
    // while this handler is registered.
    static_cast<BenchReceiver*>(receiver)->OnLayersChanged();
}

} // namespace

void RegisterBenchMessageHandlers()
{
    // Registered for Renderer, while the scene's handling objects carry the MeshRenderer class ID
    // and the rest carry Transform.
    RegisterMessageHandler(ClassID(Renderer), kOnLayersChanged, LayersChangedHandler, 0);
}

namespace
{
// The first vector owns the objects and the second borrows from it. The borrowed pointers stay
// valid when the owning vector grows or the Scene is moved, because the objects themselves sit on
// the heap.
struct Scene
{
    std::vector<std::unique_ptr<BenchReceiver>> all;
    std::vector<BenchReceiver*> handlers;
};

Scene& GetScene()
{
    // Built on the first call, which each benchmark makes before its timed loop, so construction
    // is not measured.
    static Scene scene = []
    {
        Scene s;
        for (int i = 0; i < kObjectCount; i++)
        {
            // True for i = 50, 150, up to 9950: 100 handlers spread evenly through the scene
            // rather than grouped together.
            bool handles = i % kHandlerEvery == kHandlerEvery / 2;
            if (handles)
                s.all.push_back(std::make_unique<BenchReceiver>(ClassID(MeshRenderer)));
            else
                s.all.push_back(std::make_unique<BenchIgnorer>(ClassID(Transform)));
            if (handles)
                s.handlers.push_back(s.all.back().get());
        }
        return s;
    }();
    return scene;
}

void BM_SendMessageToObjects(benchmark::State& state)
{
    Scene& scene = GetScene();
    MessageArgument argument;
    for (auto _ : state)
    {
        for (auto& receiver : scene.all)
            SendMessageToObject(receiver.get(), kOnLayersChanged, argument);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kObjectCount);
}
BENCHMARK(BM_SendMessageToObjects);

void BM_DirectVirtualOnHandlers(benchmark::State& state)
{
    Scene& scene = GetScene();
    for (auto _ : state)
    {
        for (BenchReceiver* receiver : scene.handlers)
            receiver->OnLayersChanged();
        benchmark::ClobberMemory();
    }
    // Counts the whole scene although only 100 objects are called, so the rate reads as objects
    // served and compares directly with the other two.
    state.SetItemsProcessed(state.iterations() * kObjectCount);
}
BENCHMARK(BM_DirectVirtualOnHandlers);

void BM_VirtualOnEveryObject(benchmark::State& state)
{
    Scene& scene = GetScene();
    for (auto _ : state)
    {
        for (auto& receiver : scene.all)
            receiver->OnLayersChanged();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kObjectCount);
}
BENCHMARK(BM_VirtualOnEveryObject);
} // namespace
