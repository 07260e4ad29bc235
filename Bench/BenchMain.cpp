// One engine set-up for every benchmark in the executable, done the way the
// player does it, so benchmarks of different areas can run in one process.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include "Bench/BenchSupport.h"
#include "Runtime/Animation/RegisterAnimationClasses.h"
#include "Runtime/Core/BaseClasses/ClassIDs.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/BaseClasses/RegisterNativeClasses.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Graphics/RegisterTextureClasses.h"
#include "Runtime/Network/NetworkModule.h"
#include "Runtime/ProceduralMaterials/ProceduralMaterialsModule.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/Physics2D/Physics2DModule.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
// Renderers are not built yet; the message benchmark sends to bare stand-ins.
void RegisterRendererStandIn()
{
    Object::RegisterClass(ClassID(Renderer), ClassID(Component), "Renderer", sizeof(Object), nullptr, false);
}
void RegisterMeshRendererStandIn()
{
    Object::RegisterClass(ClassID(MeshRenderer), ClassID(Renderer), "MeshRenderer", sizeof(Object), nullptr, false);
}

// One system-heap policy for the whole run, set before any benchmark: freed
// memory stays with the process instead of going back to the kernel. Left to
// its adaptive thresholds, the heap returns some freed blocks and not others
// depending on what ran before (and any later mallopt freezes them), so a
// benchmark's arrays may be faulted in again every iteration, and a fault
// costs tens of microseconds on some virtual machines. Every benchmark, and
// every baseline, then times its work rather than that order.
void KeepSystemHeapPages()
{
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024); // the largest the heap allows
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
}
} // namespace

int main(int argc, char** argv)
{
    KeepSystemHeapPages();
    RecordMainThreadID();
    ThreadInitializeMemory();
    RegisterNativeClasses();
    RegisterClassCallbacks(ClassID(Renderer), RegisterRendererStandIn, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(ClassID(MeshRenderer), RegisterMeshRendererStandIn, nullptr, nullptr, nullptr);
    RegisterShaderClasses();
    RegisterTextureClassCallbacks();
    RegisterAnimationClassCallbacks();
    RegisterPhysicsModuleClasses();
    RegisterPhysics2DModuleClasses();
    RegisterProceduralMaterialsModuleClasses();
    RegisterNetworkModuleClasses();
    Object::InitializeAllClasses();
    CreateMessageHandlerTable();
    RegisterBenchMessageHandlers();
    Object::CallInitializeClass();
    BuildClassMessageTables();

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
