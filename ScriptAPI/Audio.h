#pragma once

// OrvexEngine.AudioSource, AudioClip and WebCamDevice: what the game's
// scripts play their songs, voices and effects with, over the engine's audio
// source; the clip's two callbacks for samples a script produces; a camera
// of the device list.

#include <functional>

#include "ScriptAPI/MonoBehaviour.h"
#include "ScriptAPI/Object.h"
#include "ScriptAPI/Texture.h"

namespace OrvexEngine
{
// What a downloaded sound is: the sound engine's type numbers (UNKNOWN: from
// the address's extension).
enum class AudioType : int32_t
{
    UNKNOWN = 0,
    AIFF = 2,
    IT = 10,
    MOD = 12,
    MPEG = 13,
    OGGVORBIS = 14,
    S3M = 17,
    WAV = 20,
    XM = 21,
};

// AudioClip.PCMReaderCallback: fills an array of samples.
class PCMReaderCallback final : public ScriptRuntime::MulticastDelegate
{
    ORVEX_SCRIPT_OBJECT(PCMReaderCallback, ScriptRuntime::MulticastDelegate)
public:
    using Target = std::function<void(ScriptRuntime::ArrayRef<float>)>;
    static Ref<PCMReaderCallback> Create(Target target);
    void Invoke(ScriptRuntime::ArrayRef<float> data);

    Target m_Target;
};

// AudioClip.PCMSetPositionCallback: the sample position the reader goes on from.
class PCMSetPositionCallback final : public ScriptRuntime::MulticastDelegate
{
    ORVEX_SCRIPT_OBJECT(PCMSetPositionCallback, ScriptRuntime::MulticastDelegate)
public:
    using Target = std::function<void(int32_t)>;
    static Ref<PCMSetPositionCallback> Create(Target target);
    void Invoke(int32_t position);

    Target m_Target;
};

class AudioClip final : public Object
{
    ORVEX_SCRIPT_OBJECT(AudioClip, Object)
public:
    // The engine calls these by name for clips whose samples a script makes.
    void InvokePCMReaderCallback_Internal(ScriptRuntime::ArrayRef<float> data);
    void InvokePCMSetPositionCallback_Internal(int32_t position);

    Ref<PCMReaderCallback> m_PCMReaderCallback;
    Ref<PCMSetPositionCallback> m_PCMSetPositionCallback;
};

class AudioSource final : public Behaviour
{
    ORVEX_SCRIPT_OBJECT(AudioSource, Behaviour)
public:
    float get_volume() const;
    // Clamped to 0..1.
    void set_volume(float volume);
    // Seconds into the clip, for the playing channel and the next play.
    void set_time(float seconds);
    Ref<AudioClip> get_clip() const;
    // Another clip stops the source first.
    void set_clip(Ref<AudioClip> clip);
    // delay: samples at 44100 Hz (deprecated; logs a warning when not 0).
    void Play(uint64_t delay);
    void Play() { Play(0); }
    void Stop();
    void Pause() { INTERNAL_CALL_Pause(Ref<AudioSource>(this)); }
    static void INTERNAL_CALL_Pause(Ref<AudioSource> self);
    bool get_isPlaying() const;
    void set_loop(bool loop);
};

// One camera: its name and whether it faces the user (bit 0 of the flags).
struct WebCamDevice
{
    ORVEX_SCRIPT_VALUE(WebCamDevice)
public:
    Ref<ScriptRuntime::String> m_Name;
    int32_t m_Flags;

    Ref<ScriptRuntime::String> get_name() const { return m_Name; }
    bool get_isFrontFacing() const { return (m_Flags & 1) != 0; }
};

// A texture showing a device camera's frames. The camera list is the
// platform's; a name not in it (or no camera) logs the reason at Play, and
// the texture then reports playing without capturing.
class WebCamTexture final : public Texture
{
    ORVEX_SCRIPT_OBJECT(WebCamTexture, Texture)
public:
    // deviceName empty: the first camera; sizes and rate 0: the camera's choice.
    static Ref<WebCamTexture> New(Ref<ScriptRuntime::String> deviceName, int32_t requestedWidth,
                                  int32_t requestedHeight, int32_t requestedFPS);
    static Ref<WebCamTexture> New() { return New(nullptr, 0, 0, 0); }
    static void Internal_CreateWebCamTexture(Ref<WebCamTexture> self, Ref<ScriptRuntime::String> device,
                                             int32_t requestedWidth, int32_t requestedHeight, int32_t maxFramerate);
    static ScriptRuntime::ArrayRef<WebCamDevice> get_devices();
    void Play();
    void Pause();
    void Stop();
    bool get_isPlaying() const;
    Ref<ScriptRuntime::String> get_deviceName() const;
    void set_deviceName(Ref<ScriptRuntime::String> name);
};
} // namespace OrvexEngine

ORVEX_SCRIPT_ENUM(OrvexEngine::AudioType, "OrvexEngine.dll", "OrvexEngine", "AudioType")
