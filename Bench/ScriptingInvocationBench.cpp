// Engine-to-script calls through ScriptingInvocation against a direct virtual
// call (a real one: the target's virtuals have a second override elsewhere),
// and a full collection through the facade over one million objects.
//   ...Update / ...Add             the general form: dispatch per call, boxed result
//   ...UpdateResolved              the update passes' form: resolved once, no dispatch
//   ...AddUnboxed                  the sum read straight into an int
//   ...Start / ...SendMessage      the per-call paths' calls (Start, Awake, a
//                                  message with its value) in the general form
//   ...StartResolved / ...SendMessageResolved  the same resolved once per class
//   ...SendMessageToGameObject     SendMessage with a value to a game object's
//                                  four behaviours through the engine's path
//   ...SendMessageByScriptString   the same named by a script string

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Bench/BenchSupport.h"
#include "Bench/VirtualCallTargets.h"
#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Mono/ComponentQueries.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingMessageArgument.h"
#include "ScriptAPI/MonoBehaviour.h"

namespace BenchTargets
{
ORVEX_SCRIPT_CLASS(InvocationTarget, "ScriptingInvocationBench.dll", "", "InvocationTarget")
{
    namespace SR = ScriptRuntime;
    c.Field("counter", &InvocationTarget::counter);
    c.Field("next", &InvocationTarget::next);
    c.Method<&InvocationTarget::Update>("Update", SR::MethodAttr::Public | SR::MethodAttr::Virtual);
    c.Method<&InvocationTarget::Add>("Add", SR::MethodAttr::Public | SR::MethodAttr::Virtual);
    c.Method<&InvocationTarget::Start>("Start", SR::MethodAttr::Public | SR::MethodAttr::Virtual);
    c.Method<&InvocationTarget::OnMessage>("OnMessage", SR::MethodAttr::Public | SR::MethodAttr::Virtual);
}

// A script behaviour receiving the message, doing InvocationTarget's work.
class MessageBehaviour : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(MessageBehaviour, OrvexEngine::MonoBehaviour)
public:
    void OnMessage(int32_t value) { counter += value; }
    int32_t counter;
};

ORVEX_SCRIPT_CLASS(MessageBehaviour, "ScriptingInvocationBench.dll", "", "MessageBehaviour")
{
    c.Field("counter", &MessageBehaviour::counter);
    c.Method<&MessageBehaviour::OnMessage>("OnMessage");
}
} // namespace BenchTargets

#define ORVEX_BENCH_INLINE __attribute__((always_inline))

namespace
{
namespace SR = ScriptRuntime;
using BenchTargets::InvocationTarget;
using BenchTargets::MessageBehaviour;

void StartRuntime()
{
    InitScriptingRuntime("", {});
}

// The timed loop of a benchmark pair's baseline or subject: a body of its own
// whose loop starts a cache line, so that the pair's loops sit alike however
// the code around them moves.
template <class Call>
[[gnu::noinline]] void TimedLoop(benchmark::IterationCount iterations, const Call& call)
{
    // A copy of its own: what the call captured is then reached as in a
    // loop of the benchmark's body (a reference's target through memory, a
    // copy in a register).
    Call run = call;
    asm volatile(".p2align 6");
    do
        run();
    while (--iterations != 0);
}
template <class Call>
void RunTimed(benchmark::State& state, Call call)
{
    while (state.KeepRunningBatch(state.max_iterations))
        TimedLoop(state.max_iterations, call);
}

void BM_DirectVirtualUpdate(benchmark::State& state)
{
    StartRuntime();
    ScriptingObjectRef object = ScriptingObjectNew(&InvocationTarget::StaticClass());
    InvocationTarget* target = static_cast<InvocationTarget*>(object.Get());
    RunTimed(state,
             [=]() mutable ORVEX_BENCH_INLINE
             {
                 benchmark::DoNotOptimize(target);
                 target->Update();
                 benchmark::ClobberMemory();
             });
}
BENCHMARK(BM_DirectVirtualUpdate);

// The player loop's form: one invocation per call, built on the stack.
void BM_ScriptingInvocationUpdate(benchmark::State& state)
{
    StartRuntime();
    ScriptingObjectRef object = ScriptingObjectNew(&InvocationTarget::StaticClass());
    ScriptingMethodPtr update = FindMethodWithOptions(&InvocationTarget::StaticClass(), "Update", 0);
    for (auto _ : state)
    {
        ScriptingInvocationNoArgs invocation(update);
        invocation.object = object.Get();
        benchmark::DoNotOptimize(invocation.Invoke());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ScriptingInvocationUpdate);

void BM_ScriptingInvocationUpdateResolved(benchmark::State& state)
{
    StartRuntime();
    ScriptingObjectRef object = ScriptingObjectNew(&InvocationTarget::StaticClass());
    ScriptingMethodPtr update = ScriptingResolveMethodFor(
        FindMethodWithOptions(&InvocationTarget::StaticClass(), "Update", 0), &InvocationTarget::StaticClass());
    // The exception slot is the caller's, made once as the update passes make it.
    ScriptingExceptionRef exception;
    SR::Object* target = object.Get();
    // The method and target as copies, as the baseline's target is.
    RunTimed(state,
             [=, &exception]() ORVEX_BENCH_INLINE
             {
                 benchmark::DoNotOptimize(ScriptingInvokeResolved(update, target, nullptr, nullptr, &exception));
                 benchmark::ClobberMemory();
             });
    if (static_cast<InvocationTarget*>(object.Get())->counter == 0)
        state.SkipWithError("Update did not run");
}
BENCHMARK(BM_ScriptingInvocationUpdateResolved);

void BM_DirectVirtualAdd(benchmark::State& state)
{
    StartRuntime();
    ScriptingObjectRef object = ScriptingObjectNew(&InvocationTarget::StaticClass());
    InvocationTarget* target = static_cast<InvocationTarget*>(object.Get());
    int32_t a = 1, b = 2;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(target);
        benchmark::DoNotOptimize(target->Add(a, b));
    }
}
BENCHMARK(BM_DirectVirtualAdd);

void BM_ScriptingInvocationAdd(benchmark::State& state)
{
    StartRuntime();
    ScriptingObjectRef object = ScriptingObjectNew(&InvocationTarget::StaticClass());
    ScriptingMethodPtr add = FindMethodWithOptions(&InvocationTarget::StaticClass(), "Add", 0);
    for (auto _ : state)
    {
        ScriptingInvocation invocation(add);
        invocation.object = object.Get();
        invocation.AddInt(1);
        invocation.AddInt(2);
        benchmark::DoNotOptimize(invocation.Invoke());
    }
}
BENCHMARK(BM_ScriptingInvocationAdd);

void BM_ScriptingInvocationAddUnboxed(benchmark::State& state)
{
    StartRuntime();
    ScriptingObjectRef object = ScriptingObjectNew(&InvocationTarget::StaticClass());
    ScriptingMethodPtr add = FindMethodWithOptions(&InvocationTarget::StaticClass(), "Add", 0);
    for (auto _ : state)
    {
        ScriptingInvocation invocation(add);
        invocation.object = object.Get();
        invocation.AddInt(1);
        invocation.AddInt(2);
        int32_t sum = 0;
        benchmark::DoNotOptimize(invocation.InvokeUnboxed(sum));
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_ScriptingInvocationAddUnboxed);

// The per-call paths (Start, Awake, the messages) read the result: a
// coroutine method's enumerator starts a coroutine. The general form makes
// an exception slot per call; the resolved one tests the call's outcome for
// an exception, as those callers do.
void BM_DirectVirtualStart(benchmark::State& state)
{
    StartRuntime();
    ScriptingObjectRef object = ScriptingObjectNew(&InvocationTarget::StaticClass());
    InvocationTarget* target = static_cast<InvocationTarget*>(object.Get());
    RunTimed(state,
             [=]() mutable ORVEX_BENCH_INLINE
             {
                 benchmark::DoNotOptimize(target);
                 SR::Ref<SR::Object> result = target->Start();
                 benchmark::DoNotOptimize(result.Get());
                 benchmark::ClobberMemory();
             });
}
BENCHMARK(BM_DirectVirtualStart);

void BM_ScriptingInvocationStart(benchmark::State& state)
{
    StartRuntime();
    ScriptingObjectRef object = ScriptingObjectNew(&InvocationTarget::StaticClass());
    ScriptingMethodPtr start = FindMethodWithOptions(&InvocationTarget::StaticClass(), "Start", 0);
    for (auto _ : state)
    {
        ScriptingExceptionRef exception;
        ScriptingObjectRef result = ScriptingInvokeMethodRaw(start, object.Get(), nullptr, &exception);
        benchmark::DoNotOptimize(result.Get());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ScriptingInvocationStart);

void BM_ScriptingInvocationStartResolved(benchmark::State& state)
{
    StartRuntime();
    ScriptingObjectRef object = ScriptingObjectNew(&InvocationTarget::StaticClass());
    ScriptingMethodPtr found = FindMethodWithOptions(&InvocationTarget::StaticClass(), "Start", 0);
    ScriptingMethodPtr start = ScriptingResolveCallFor(found, &InvocationTarget::StaticClass()).callee;
    if (start == nullptr)
    {
        state.SkipWithError("Start did not resolve");
        return;
    }
    bool threw = false;
    SR::Object* target = object.Get();
    RunTimed(state,
             [=, &threw]() ORVEX_BENCH_INLINE
             {
                 // As Start's path takes it: the exception tested, the result
                 // read and released.
                 ScriptingCallOutcome outcome = ScriptingCallResolvedOutcome(start, target, nullptr);
                 if (outcome.GetException() != nullptr) [[unlikely]]
                     threw = true;
                 benchmark::DoNotOptimize(outcome.GetResult());
                 benchmark::ClobberMemory();
             });
    if (threw)
        state.SkipWithError("Start threw");
    if (static_cast<InvocationTarget*>(object.Get())->counter == 0)
        state.SkipWithError("Start did not run");
}
BENCHMARK(BM_ScriptingInvocationStartResolved);

// A message sent by name with a value: the boxed value and its class (made
// and read once by the sender for all receivers) matched to the receiver's
// parameter per call.
void BM_DirectVirtualSendMessage(benchmark::State& state)
{
    StartRuntime();
    ScriptingObjectRef object = ScriptingObjectNew(&InvocationTarget::StaticClass());
    InvocationTarget* target = static_cast<InvocationTarget*>(object.Get());
    int32_t value = 1;
    RunTimed(state,
             [=]() mutable ORVEX_BENCH_INLINE
             {
                 benchmark::DoNotOptimize(target);
                 benchmark::DoNotOptimize(value);
                 target->OnMessage(value);
                 benchmark::ClobberMemory();
             });
}
BENCHMARK(BM_DirectVirtualSendMessage);

void BM_ScriptingInvocationSendMessage(benchmark::State& state)
{
    StartRuntime();
    ScriptingObjectRef object = ScriptingObjectNew(&InvocationTarget::StaticClass());
    ScriptingMethodPtr receiver = FindMethodWithOptions(&InvocationTarget::StaticClass(), "OnMessage", 0);
    ScriptingObjectRef value = SR::Box(int32_t(1));
    for (auto _ : state)
    {
        // The general form asks for the parameter's type each call.
        ScriptingMessageArgument argument;
        ScriptingExceptionRef exception;
        if (argument.Match(*ScriptingMethodGetParamType(receiver, 0), value.Get()))
            benchmark::DoNotOptimize(
                ScriptingInvokeMethodRaw(receiver, object.Get(), argument.GetArguments(), &exception).Get());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ScriptingInvocationSendMessage);

void BM_ScriptingInvocationSendMessageResolved(benchmark::State& state)
{
    StartRuntime();
    ScriptingObjectRef object = ScriptingObjectNew(&InvocationTarget::StaticClass());
    ScriptingMethodPtr receiver = FindMethodWithOptions(&InvocationTarget::StaticClass(), "OnMessage", 0);
    const ScriptingResolvedCall resolved = ScriptingResolveCallFor(receiver, &InvocationTarget::StaticClass());
    if (resolved.callee == nullptr)
    {
        state.SkipWithError("OnMessage did not resolve");
        return;
    }
    ScriptingObjectRef value = SR::Box(int32_t(1));
    // Read once by the sender for all receivers, as the value is boxed once.
    const ScriptingMessageValue message(value.Get());
    bool threw = false;
    RunTimed(state,
             [&]() ORVEX_BENCH_INLINE
             {
                 ScriptingMessageArgument argument;
                 if (void* const* args = argument.Match(resolved, message))
                 {
                     // As the message path takes it: the exception tested, the result read.
                     ScriptingCallOutcome outcome =
                         ScriptingCallResolvedWithArgumentsOutcome(resolved.callee, object.Get(), args);
                     if (outcome.GetException() != nullptr) [[unlikely]]
                         threw = true;
                     benchmark::DoNotOptimize(outcome.GetResult());
                 }
                 benchmark::ClobberMemory();
             });
    if (threw)
        state.SkipWithError("OnMessage threw");
    if (static_cast<InvocationTarget*>(object.Get())->counter == 0)
        state.SkipWithError("OnMessage did not run");
}
BENCHMARK(BM_ScriptingInvocationSendMessageResolved);

constexpr int kReceivers = 4;

void BM_DirectVirtualSendMessageToGameObject(benchmark::State& state)
{
    StartRuntime();
    std::vector<ScriptingObjectRef> objects;
    std::vector<InvocationTarget*> targets;
    for (int i = 0; i < kReceivers; ++i)
    {
        objects.push_back(ScriptingObjectNew(&InvocationTarget::StaticClass()));
        targets.push_back(static_cast<InvocationTarget*>(objects.back().Get()));
    }
    int32_t value = 1;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(value);
        for (InvocationTarget* target : targets)
        {
            benchmark::DoNotOptimize(target);
            target->OnMessage(value);
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DirectVirtualSendMessageToGameObject);

// A game object with kReceivers script behaviours that take the message; the
// last is returned to check that the sends ran.
GameObject& CreateMessageReceivers(MonoBehaviour*& last)
{
    EnsureScriptBehaviourClasses();
    GameObject& go = CreateGameObject("Receivers", "Transform", nullptr);
    for (int i = 0; i < kReceivers; ++i)
    {
        last = static_cast<MonoBehaviour*>(
            Object::CreateObjectOfClass(ClassID(MonoBehaviour), 0, kMemBaseObject, kCreateObjectDefault));
        last->SetScriptClass(&MessageBehaviour::StaticClass());
        go.AddComponentInternal(last);
    }
    return go;
}

// The whole engine path per send: the walk over the components, the method
// looked up by name per receiver class, the value matched, the call, and the
// check that the receiver and its game object survived it.
void BM_ScriptingInvocationSendMessageToGameObject(benchmark::State& state)
{
    MonoBehaviour* last = nullptr;
    GameObject& go = CreateMessageReceivers(last);
    // Boxed and named once by the sender, as the script API does.
    ScriptingObjectRef value = SR::Box(int32_t(1));
    const std::string name = "OnMessage";
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(SendMessageToGameObject(go, name, value.Get()));
        benchmark::ClobberMemory();
    }
    if (static_cast<MessageBehaviour*>(last->GetInstance())->counter == 0)
        state.SkipWithError("OnMessage did not run");
    DestroyObjectWithChecks(&go);
}
BENCHMARK(BM_ScriptingInvocationSendMessageToGameObject);

// The same send named by a script string, as scripts send: the name's text
// and hash come from the string's kept record, not a conversion per send.
void BM_ScriptingInvocationSendMessageByScriptString(benchmark::State& state)
{
    MonoBehaviour* last = nullptr;
    GameObject& go = CreateMessageReceivers(last);
    ScriptingObjectRef value = SR::Box(int32_t(1));
    const SR::Ref<SR::String> name = SR::String::FromUtf8("OnMessage");
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(SendMessageToGameObject(go, name.Get(), value.Get()));
        benchmark::ClobberMemory();
    }
    if (static_cast<MessageBehaviour*>(last->GetInstance())->counter == 0)
        state.SkipWithError("OnMessage did not run");
    DestroyObjectWithChecks(&go);
}
BENCHMARK(BM_ScriptingInvocationSendMessageByScriptString);

constexpr int kObjects = 1000000;

// One million objects in unreachable two-object cycles: a full collection finds,
// clears and frees them all.
void BM_ScriptingGCCollectMillionCycled(benchmark::State& state)
{
    StartRuntime();
    for (auto _ : state)
    {
        state.PauseTiming();
        for (int i = 0; i < kObjects; i += 2)
        {
            ScriptingObjectRef a = ScriptingObjectNew(&InvocationTarget::StaticClass());
            ScriptingObjectRef b = ScriptingObjectNew(&InvocationTarget::StaticClass());
            static_cast<InvocationTarget*>(a.Get())->next = b;
            static_cast<InvocationTarget*>(b.Get())->next = a;
        }
        state.ResumeTiming();
        ScriptingGCCollect();
    }
    state.counters["ns_per_object"] = benchmark::Counter(double(kObjects) * double(state.iterations()) * 1e-9,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ScriptingGCCollectMillionCycled)->Unit(benchmark::kMillisecond);

// One million live objects in chains held by locals: scanned and marked, none freed.
void BM_ScriptingGCCollectMillionLive(benchmark::State& state)
{
    StartRuntime();
    std::vector<ScriptingObjectRef> heads;
    for (int i = 0; i < kObjects; i += 16)
    {
        ScriptingObjectRef head = ScriptingObjectNew(&InvocationTarget::StaticClass());
        SR::Object* tail = head.Get();
        for (int j = 1; j < 16; ++j)
        {
            ScriptingObjectRef link = ScriptingObjectNew(&InvocationTarget::StaticClass());
            static_cast<InvocationTarget*>(tail)->next = link;
            tail = link.Get();
        }
        heads.push_back(head);
    }
    for (auto _ : state)
        ScriptingGCCollect();
    state.counters["ns_per_object"] = benchmark::Counter(double(kObjects) * double(state.iterations()) * 1e-9,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ScriptingGCCollectMillionLive)->Unit(benchmark::kMillisecond);

} // namespace
