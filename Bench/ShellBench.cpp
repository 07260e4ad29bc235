// The shell's frame pump and input path: how many frames a click takes to
// reach the frame scripts see, and how evenly the pacer spaces frames on the
// machine's real clock.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Host/UIKit/FramePump.h"
#include "Host/UIKit/ShellClock.h"
#include "Host/UIKit/ShellDriver.h"
#include "Runtime/Platform/TouchInput.h"

namespace
{
// Window events into the touch table, as the application controller does.
struct TouchSink : ShellEventSink
{
    void OnShellEvent(const ShellEvent& event) override
    {
        if (event.type == ShellEventType::kTouches)
            ProcessTouchEvents(event.touches.data(), int(event.touches.size()), event.allTouches.data(),
                               int(event.allTouches.size()));
    }
};

// A click sent between two frames; each frame pumps the window events, closes
// the touch frame and then "runs scripts", which look for the touch. The
// counter is the number of frames from the click to the first frame whose
// scripts see it began (1: the very next frame).
void ShellClickLatencyFrames(benchmark::State& state)
{
    double latencySum = 0.0;
    int64_t clicks = 0;
    for (auto _ : state)
    {
        ManualShellClock clock;
        NullShellDriver driver;
        driver.Initialize(320, 480);
        TouchSink sink;
        StartInputSensors();
        long frame = 0;
        long clickFrame = -1;
        long seenFrame = -1;
        FramePump pump(
            clock,
            [&]
            {
                frame++;
                driver.PumpEvents(sink);
                UpdateTouchFrame();
                Touch touch;
                if (seenFrame < 0 && clickFrame >= 0 && GetActiveTouch(0, touch) && touch.phase == kTouchBegan)
                    seenFrame = frame;
                // The click comes in after the fifth frame's scripts ran.
                if (frame == 5)
                {
                    clickFrame = frame;
                    driver.InjectMouseButton(true, 100, 100, clock.Now());
                }
                if (frame == 7)
                    driver.InjectMouseButton(false, 100, 100, clock.Now());
                if (frame >= 10)
                    pump.Stop();
            },
            60);
        pump.Run();
        benchmark::DoNotOptimize(seenFrame);
        latencySum += double(seenFrame - clickFrame);
        clicks++;
        StopInputSensors();
    }
    state.counters["latency_frames"] = clicks > 0 ? latencySum / double(clicks) : 0.0;
}
BENCHMARK(ShellClickLatencyFrames)->Unit(benchmark::kMicrosecond);

// 600 frames of the display-link pump at a target rate on the steady clock;
// each frame does about a millisecond of work. Counters (milliseconds): the
// median gap between frame starts, the mean absolute deviation of the gaps
// from the nominal interval, the 99th percentile and the largest deviation.
void ShellPacerJitter(benchmark::State& state)
{
    const int rate = int(state.range(0));
    const int frames = int(state.range(1));
    std::vector<double> deviations;
    std::vector<double> gaps;
    for (auto _ : state)
    {
        SteadyShellClock clock;
        std::vector<double> starts;
        starts.reserve(size_t(frames));
        FramePump pump(
            clock,
            [&]
            {
                starts.push_back(clock.Now());
                const double until = clock.Now() + 0.001;
                volatile double sink = 0.0;
                while (clock.Now() < until)
                    sink = sink + 1.0;
                if (int(starts.size()) >= frames)
                    pump.Stop();
            },
            rate);
        pump.Run();
        const double nominal = pump.GetFrameDuration();
        for (size_t i = 1; i < starts.size(); ++i)
        {
            const double gap = starts[i] - starts[i - 1];
            gaps.push_back(gap);
            deviations.push_back(std::fabs(gap - nominal));
        }
    }
    if (gaps.empty())
        return;
    std::sort(gaps.begin(), gaps.end());
    std::sort(deviations.begin(), deviations.end());
    double sum = 0.0;
    for (double d : deviations)
        sum += d;
    state.counters["median_gap_ms"] = gaps[gaps.size() / 2] * 1e3;
    state.counters["mean_abs_dev_ms"] = sum / double(deviations.size()) * 1e3;
    state.counters["p99_dev_ms"] = deviations[std::min(deviations.size() - 1, deviations.size() * 99 / 100)] * 1e3;
    state.counters["max_dev_ms"] = deviations.back() * 1e3;
}
BENCHMARK(ShellPacerJitter)->Args({60, 600})->Args({30, 600})->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace
