// The second overrides of the invocation benchmarks' targets (see
// VirtualCallTargets.h), kept out of the files whose loops call the first.

#include "Bench/VirtualCallTargets.h"

namespace BenchTargets
{
void InvocationTarget::Update()
{
    ++counter;
}

int32_t InvocationTarget::Add(int32_t a, int32_t b)
{
    return a + b + counter;
}

ScriptRuntime::Ref<ScriptRuntime::Object> InvocationTarget::Start()
{
    ++counter;
    return next;
}

void InvocationTarget::OnMessage(int32_t value)
{
    counter += value;
}

void BenchBehaviour::Update()
{
    ++counter;
}

int32_t BenchBehaviour::Add(int32_t a, int32_t b)
{
    return a + b + counter;
}

namespace
{
// Never instantiated: their existence alone keeps the call sites virtual.
class CountingTwiceTarget final : public InvocationTarget
{
public:
    void Update() override { counter += 2; }
    int32_t Add(int32_t a, int32_t b) override { return a - b + counter; }
    ScriptRuntime::Ref<ScriptRuntime::Object> Start() override
    {
        counter += 2;
        return next;
    }
    void OnMessage(int32_t value) override { counter -= value; }
};

class CountingTwiceBehaviour final : public BenchBehaviour
{
public:
    void Update() override { counter += 2; }
    int32_t Add(int32_t a, int32_t b) override { return a - b + counter; }
};
} // namespace

} // namespace BenchTargets
