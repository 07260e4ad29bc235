#pragma once

// Set-up shared by the engine audio tests: the audio module's classes and the
// script runtime (once per process), a fresh audio manager in its slot on
// the manual output for each test, a host whose time step the test sets, and
// objects made from code that are destroyed at the end of the test.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Host/SoundEngine/SoundEngine.h"
#include "Runtime/Audio/AudioHost.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Tests/GraphicsTestSupport.h"

class AudioClip;
class AudioSource;

namespace AudioTests
{
class TestAudioHost : public IAudioHost
{
public:
    float GetInvDeltaTime() override { return inverseDelta; }
    bool GetRigidbodyVelocity(GameObject&, Vector3f& velocity) override
    {
        velocity = rigidbodyVelocity;
        return hasRigidbodyVelocity;
    }
    bool GetPrepareForRecording() override { return prepareForRecording; }
    bool GetOverrideIPodMusic() override { return overrideIPodMusic; }
    int GetActiveColorSpace() override { return 0; }

    float inverseDelta = 50.0f;
    bool hasRigidbodyVelocity = false;
    Vector3f rigidbodyVelocity;
    bool prepareForRecording = false;
    bool overrideIPodMusic = false;
};

// The stand-in rigid body (class 54) of a build without the physics module.
void EnsureAudioClasses();

class AudioTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A manager in slot 3, its sound system started (unless start is false).
    AudioManager& NewManager(bool start = true);
    AudioManager& Manager() { return *GetAudioManagerPtr(); }
    SoundEngine::System* System() { return Manager().GetSystem(); }

    GameObject& NewGameObject(const char* name = "go");
    template <class T>
    T& Add(GameObject& go)
    {
        return *static_cast<T*>(AddComponentOfClass(go, T::kClassIDStatic));
    }
    Component* AddComponentOfClass(GameObject& go, int classID);
    template <class T>
    T& Make()
    {
        return *static_cast<T*>(MakeObject(T::kClassIDStatic));
    }
    Object* MakeObject(int classID);
    void Destroy(Object& object);

    // A clip of raw float frames (load kind 0), 2D unless told.
    AudioClip& MakeClip(const std::vector<float>& frames, int channels, int frequency, bool threeD = false);
    // Mixes frames stereo frames on the manual output (after the manager's update when update is set).
    std::vector<float> Mix(unsigned frames);
    uint64_t Clock();

    TestAudioHost& Host() { return m_Host; }
    LogRecorder& Log() { return *m_Log; }

private:
    std::vector<int> m_Objects;
    LogRecorder* m_Log = nullptr;
    TestAudioHost m_Host;
    AudioModule m_Module;
    ScopedModuleRegistration<IAudioHost>* m_HostRegistration = nullptr;
    ScopedModuleRegistration<IAudio>* m_ModuleRegistration = nullptr;
};

// A WAV file of 16-bit PCM (frames interleaved).
std::vector<uint8_t> MakeWAV(const std::vector<int16_t>& samples, int channels, int rate);
} // namespace AudioTests
