#pragma once

// A sound of a game object: which clip, whether it loops and what kind of
// sound it is. It holds no engine source of its own: the source pool binds
// it to a pooled handler (QZ_AudioSourceHandler), through which it plays.
// A component acts on its handler only while the handler is bound to it: a
// handler the pool freed (at a level end, or because the clip was missing)
// and bound to another sound is never played, stopped or silenced through
// this one. Without a handler every call is ignored and it is not playing.
//
// QZ_Voice marks an object whose sounds are voices, QZ_Song the root of a
// song object; TocarShader logs its material's colour every frame.

#include "ScriptAPI/MonoBehaviour.h"

class QZ_AudioSourceHandler;

enum class AudioType : int32_t
{
    Fx = 0,
    Song = 1,
    Voice = 2,
};
ORVEX_SCRIPT_ENUM(AudioType, "Assembly-CSharp.dll", "", "AudioType")

class QZ_AudioComponent : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(QZ_AudioComponent, OrvexEngine::MonoBehaviour)
public:
    ScriptRuntime::Ref<ScriptRuntime::String> clipName;
    bool isLoop;
    AudioType audioType;
    ScriptRuntime::Ref<QZ_AudioSourceHandler> mHandler;

    ~QZ_AudioComponent() override;

    void SetHandler(ScriptRuntime::Ref<QZ_AudioSourceHandler> aHandler);
    // Frees the handler when it is still bound to this component; forgets it either way.
    void ReleaseHandler();
    bool HasHandler() const;
    // The handler, while it is alive and bound to this component; else null.
    ScriptRuntime::Ref<QZ_AudioSourceHandler> BoundHandler() const;

    void Play();
    void Pause();
    void Stop();
    void SetPosition(float aPosition);
    // 0 without a handler.
    float GetVolume() const;
    void SetVolume(float aVolume);
    bool IsPlaying() const;
    void AssignToGamePad();
    void UnassignFromGamePad();
};

class QZ_Song : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(QZ_Song, OrvexEngine::MonoBehaviour)
};

class QZ_Voice : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(QZ_Voice, OrvexEngine::MonoBehaviour)
};

// A diagnostic: every frame, the colour of its material's tint, logged.
class TocarShader : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(TocarShader, OrvexEngine::MonoBehaviour)
public:
    static constexpr const char* kLogText = "Shader colour: ";
    void Start() {}
    void Update();
};
