#pragma once

// A minimal frame for behaviour tests and the lifecycle demo: the behaviour
// passes and delayed-call passes in the player loop's order, on an injected
// clock, plus a stand-in runner that completes asynchronous operations at the
// loading step of the frame. The player loop proper replaces it.
//
//   frame start: clock advances, operations complete, delayed calls (mask 4)
//   each fixed step: FixedUpdate pass, delayed calls (mask 1)
//   Update pass, delayed calls (mask 2); LateUpdate pass, delayed calls (mask 2)
//   end of frame: delayed calls (mask 32)

#include <functional>
#include <string>
#include <vector>

#include "Runtime/Core/DelayedCall/DelayedCallManager.h"

class AsyncOperation;

namespace BehaviourTesting
{
// Frame and fixed clocks in seconds; the current one is the fixed clock
// inside a fixed step, else the frame clock.
class FrameClock : public DelayedCallClock
{
public:
    double GetCurTime() const override { return inFixedStep ? fixedTime : frameTime; }
    int GetFrameCount() const override { return frame; }

    double frameTime = 0.0;
    double fixedTime = 0.0;
    bool inFixedStep = false;
    int frame = 0;
};

// Completes operations at the frame's loading step: every done operation gets
// its completion callback and loses the runner's reference, in order.
class AsyncOperationRunner
{
public:
    ~AsyncOperationRunner();
    // Retains the operation while it is queued.
    void Add(AsyncOperation* operation);
    void Update();
    size_t GetQueuedCount() const { return m_Queue.size(); }

private:
    std::vector<AsyncOperation*> m_Queue;
};

class FrameDriver
{
public:
    // Seconds per frame and per fixed step; exact binary fractions keep the
    // step count per frame free of rounding.
    FrameDriver(double frameDelta, double fixedDelta);

    void RunFrame();
    FrameClock& GetClock() { return m_Clock; }
    AsyncOperationRunner& GetRunner() { return m_Runner; }
    // Called with a label before each pass ("Update", "delayed 2", ...); may be empty.
    std::function<void(const std::string&)> onPass;

private:
    void Pass(const std::string& label);
    FrameClock m_Clock;
    AsyncOperationRunner m_Runner;
    double m_FrameDelta;
    double m_FixedDelta;
};

// Registers the engine classes, starts the script runtime, creates the script
// manager over the engine module and the given game module and a delayed-call
// manager on the clock. Once per process; later calls only switch the clock.
// Registers and initialises the engine and script classes once per process.
void InitializeBehaviourClasses();
void InitializeBehaviourRuntime(DelayedCallClock& clock, const char* gameModule = "Assembly-CSharp.dll");

// The current frame driver's runner, for script code that starts operations; null outside a driver.
AsyncOperationRunner* GetCurrentOperationRunner();
} // namespace BehaviourTesting
