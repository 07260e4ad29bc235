// Runs the first level of a data folder headless, one frame every 1/60 s of a
// clock of its own, and checks its animated door from outside: after every
// frame the door (the game object "Door" with an Animation) must stand where
// its default clip's position curve puts it, counted from the frame its clip
// started; in the frame the clip runs out it shows the clip's stop pose and
// no longer plays, and it stays there. Prints what it saw and "Ran <n>
// frames"; exits with status 1 (the frame and both positions on standard
// error) when the door strays.
//
//   orvex_animation_demo <data folder> [frames] [--headless] [--application <folder of the built-in resources>]

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/Process/SystemInfo.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr float kTolerance = 1e-4f;
double gNow = 0.0;

double DemoNow()
{
    return gNow;
}

Animation* FindDoor()
{
    std::vector<Object*> animations;
    Object::FindObjectsOfClass(ClassID(Animation), &animations, true);
    for (Object* object : animations)
    {
        Animation* animation = static_cast<Animation*>(object);
        GameObject* go = animation->GetGameObjectPtr();
        if (go != nullptr && std::strcmp(go->GetName(), "Door") == 0)
            return animation;
    }
    return nullptr;
}

struct Arguments
{
    std::string dataFolder;
    long frames = 60;
    std::string applicationFolder = ".";
};

bool ParseArguments(int argc, char** argv, Arguments& args)
{
    int positional = 0;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--headless") == 0)
            continue;
        if (std::strcmp(argv[i], "--application") == 0 && i + 1 < argc)
            args.applicationFolder = argv[++i];
        else if (positional == 0 && argv[i][0] != '-')
            args.dataFolder = argv[i], ++positional;
        else if (positional == 1)
        {
            char* end = nullptr;
            args.frames = std::strtol(argv[i], &end, 10);
            if (end == argv[i] || *end != '\0' || args.frames < 1)
                return false;
            ++positional;
        }
        else
            return false;
    }
    return positional >= 1;
}

// The door against its curve, frame by frame.
class DoorCheck
{
public:
    explicit DoorCheck(Animation& door)
        : m_Door(door)
    {
    }

    // False (with the reason on standard error) when the frame shows the door elsewhere.
    bool CheckFrame(long frame, double time)
    {
        AnimationClip* clip = m_Door.GetClip().Resolve();
        if (clip == nullptr || clip->GetPositionCurves().empty())
            return Fail(frame, "the door has no clip with a position curve");
        const AnimationCurveVector3& curve = clip->GetPositionCurves()[0].curve;
        const float stop = clip->GetRange().second;
        const bool playing = m_Door.IsPlaying();
        if (m_Start < 0.0 && playing)
        {
            m_Start = time;
            std::printf("frame %ld: the door starts its clip \"%s\" (%.3f s long) at %.4f s\n", frame, clip->GetName(),
                        stop, time);
        }
        if (m_Start < 0.0)
            return true;
        const double elapsed = time - m_Start;
        const Vector3f expected = curve.Evaluate(float(std::min(elapsed, double(stop))));
        const Vector3f actual = m_Door.GetTransform().GetLocalPosition();
        if (std::fabs(actual.x - expected.x) > kTolerance || std::fabs(actual.y - expected.y) > kTolerance ||
            std::fabs(actual.z - expected.z) > kTolerance)
            return Fail(frame, "the door stands at (" + Text(actual) + ") but its curve gives (" + Text(expected) +
                                   ") " + std::to_string(elapsed) + " s into the clip");
        if (playing != (elapsed <= stop))
            return Fail(frame, std::string("the door ") + (playing ? "still plays" : "stopped") + " " +
                                   std::to_string(elapsed) + " s into its clip of " + std::to_string(stop) + " s");
        if (!playing && m_StoppedFrame < 0)
        {
            m_StoppedFrame = frame;
            std::printf("frame %ld: the clip has run out; the door shows its stop pose (%s) and plays no more\n", frame,
                        Text(actual).c_str());
        }
        ++m_Checked;
        return true;
    }

    bool Started() const { return m_Start >= 0.0; }
    long StoppedFrame() const { return m_StoppedFrame; }
    int Checked() const { return m_Checked; }

private:
    static std::string Text(const Vector3f& v)
    {
        char buffer[96];
        std::snprintf(buffer, sizeof buffer, "%.4f, %.4f, %.4f", v.x, v.y, v.z);
        return buffer;
    }
    static bool Fail(long frame, const std::string& why)
    {
        std::fprintf(stderr, "frame %ld: %s\n", frame, why.c_str());
        return false;
    }

    Animation& m_Door;
    double m_Start = -1.0;
    long m_StoppedFrame = -1;
    int m_Checked = 0;
};
} // namespace

int main(int argc, char** argv)
{
    Arguments args;
    if (!ParseArguments(argc, argv, args))
    {
        std::fprintf(stderr,
                     "usage: orvex_animation_demo <data folder> [frames] [--headless] [--application <folder>]\n");
        return 1;
    }
    PlayerInitializeProcess();
    SetTimeSinceStartupSource(DemoNow);
    if (!InitScriptingRuntime("", {}) || !PlayerInitEngineNoGraphics(args.dataFolder, args.applicationFolder) ||
        !InitializeNullGfxDevice() || !PlayerInitEngineGraphics() || !PlayerLoadFirstLevel())
    {
        std::fprintf(stderr, "the engine did not start on %s\n", args.dataFolder.c_str());
        PlayerCleanupProcess();
        return 1;
    }
    Animation* door = FindDoor();
    if (door == nullptr)
    {
        std::fprintf(stderr, "the first level of %s has no Door with an Animation\n", args.dataFolder.c_str());
        PlayerCleanup();
        PlayerCleanupProcess();
        return 1;
    }
    DoorCheck check(*door);
    bool ok = true;
    long frame = 0;
    while (ok && frame < args.frames)
    {
        ++frame;
        gNow += kFrameSeconds;
        PlayerLoop();
        ok = check.CheckFrame(frame, GetTimeManager().GetCurTime());
    }
    if (ok && !check.Started())
        ok = std::fprintf(stderr, "the door never started its clip\n") < 0;
    if (ok && check.StoppedFrame() < 0)
        ok = std::fprintf(stderr, "the door's clip did not end within %ld frames\n", args.frames) < 0;
    if (ok)
        std::printf("The door followed its curve in %d frames. Ran %ld frames\n", check.Checked(), frame);
    PlayerCleanup();
    // Before the statics of the engine go at exit.
    PlayerCleanupProcess();
    return ok ? 0 : 1;
}
