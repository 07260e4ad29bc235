#pragma once

// A script behaviour's audio filter: a DSP unit of the sound engine whose
// read callback hands each block to the behaviour's "OnAudioFilterRead" and
// takes the processed samples back. Made by the audio module for the
// behaviour, it goes when the behaviour is destroyed. Main thread, except the
// read callback (the mixer's thread).

#include <atomic>

#include "Host/SoundEngine/SoundEngine.h"

class AudioSource;
class MonoBehaviour;
class Object;

class AudioCustomFilter
{
public:
    explicit AudioCustomFilter(MonoBehaviour* owner);
    virtual ~AudioCustomFilter();
    AudioCustomFilter(const AudioCustomFilter&) = delete;
    AudioCustomFilter& operator=(const AudioCustomFilter&) = delete;

    // Makes the unit, bypassed, when there is none; records the script domain.
    void CreateDSP();
    SoundEngine::DSP* GetDSP();
    SoundEngine::DSP* GetDSPIfAny() const { return m_DSP; }
    // Stops the source that plays the unit as its channel, then releases the
    // unit. The sound engine's lock makes this wait for a block under way.
    void ReleaseDSP();

    MonoBehaviour* GetOwner() const { return m_Owner; }
    AudioSource* GetPlayingSource() const { return m_PlayingSource; }
    void SetPlayingSource(AudioSource* source) { m_PlayingSource = source; }
    bool IsInCallback() const { return m_InCallback.load(std::memory_order_acquire); }

    // The read callback: the behaviour processes the block; a disabled owner or
    // a script that throws passes the input on unchanged.
    static SoundEngine::Result ReadCallback(SoundEngine::DSP* dsp, const float* in, float* out, unsigned length,
                                            int channels);

private:
    static void OnOwnerDestroyed(void* userData, Object* object, int eventKind);

    void* m_Domain = nullptr;
    SoundEngine::DSP* m_DSP = nullptr;
    MonoBehaviour* m_Owner;
    std::atomic<bool> m_InCallback{false};
    AudioSource* m_PlayingSource = nullptr;
};
