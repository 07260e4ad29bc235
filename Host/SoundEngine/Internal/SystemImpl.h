#pragma once

// The inside of a system: voices, sounds, groups, DSP units, reverbs, the
// mixer and the output. Everything here is guarded by System::Impl::mutex.

#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "Host/SoundEngine/Internal/Decoder.h"
#include "Host/SoundEngine/Internal/Effects.h"
#include "Host/SoundEngine/Internal/EngineMemory.h"
#include "Host/SoundEngine/SoundEngine.h"

namespace SoundEngine
{
struct GroupImpl;
struct DSPImpl;

struct SoundImpl final : Sound
{
    enum Kind
    {
        kSample,
        kStream,
        kCompressed,
    };
    System::Impl* system = nullptr;
    Kind kind = kSample;
    uint32_t mode = 0;
    int type = kSoundTypeUnknown;
    int format = kFormatNone;
    int channels = 1;
    int bits = 16;
    float frequency = 44100.0f;
    int priority = 128;
    uint64_t lengthFrames = 0;
    // Samples: the decoded frames, interleaved.
    EngineFillVector<float, kMemorySampleData> samples;
    // Compressed samples: the encoded bytes each voice decodes on its own.
    std::shared_ptr<const SharedBytes> encoded;
    DecoderRequest request;
    // Streams: the one decoder, and the voice that plays it (0: none).
    std::unique_ptr<Decoder> streamDecoder;
    uint32_t streamVoice = 0;
    void* userData = nullptr;
};

struct Voice
{
    // The handle (generation << 8 | index); 0 while the slot is free.
    uint32_t id = 0;
    uint32_t generation = 0;
    SoundImpl* sound = nullptr;
    DSPImpl* dsp = nullptr;
    std::unique_ptr<Decoder> ownDecoder;
    Decoder* decoder = nullptr;
    // Streamed voices: the decoded window [windowStart, windowStart + windowFrames).
    EngineVector<float, kMemoryStreamDecode> window;
    uint64_t windowStart = 0;
    unsigned windowFrames = 0;
    bool decoderEnded = false;
    // In source frames.
    double position = 0.0;
    float volume = 1.0f;
    float frequency = 44100.0f;
    float pan = 0.0f;
    bool mute = false;
    bool paused = false;
    int priority = 128;
    bool loop = false;
    bool is3D = false;
    bool rolloffByCallback = false;
    // Starts when the clock reaches this (0: at once).
    uint64_t startClock = 0;
    GroupImpl* group = nullptr;
    void* userData = nullptr;
    Vector position3D;
    Vector velocity3D;
    Vector coneOrientation;
    float minDistance = 1.0f;
    float maxDistance = 10000.0f;
    float coneInside = 360.0f;
    float coneOutside = 360.0f;
    float coneOutsideVolume = 1.0f;
    float panLevel = 1.0f;
    float spread = 0.0f;
    float dopplerLevel = 1.0f;
    ChannelReverbProperties reverb;
    // What the last Update computed.
    float gain3D = 1.0f;
    float pan3D = 0.0f;
    float doppler = 1.0f;
};

struct GroupImpl final : ChannelGroup
{
    System::Impl* system = nullptr;
    std::string name;
    GroupImpl* parent = nullptr;
    std::vector<GroupImpl*> children;
    std::vector<DSPImpl*> dsps;
    float volume = 1.0f;
    bool mute = false;
    int voiceCount = 0;
    // Holds sound this block; a silent group's buffer is never zeroed or read.
    bool live = false;
    // The live buffer was made only by sums and products from zero, so it
    // holds no -0 and no signalling NaN: adding 0 to it changes no bit.
    // A unit's or the reverb's output clears it.
    bool arithmetic = false;
    // Sound or units at or below it this block, so the walk of the tree goes
    // into it. Set on its whole way up to the root; cleared as the walk
    // leaves it (a group off the walk may keep it: that only costs a visit).
    bool reached = false;
    EngineVector<float, kMemoryDSPBuffer> buffer;
};

struct DSPImpl final : DSP
{
    System::Impl* system = nullptr;
    int type = kDSPTypeMixer;
    std::unique_ptr<Effect> effect;
    DSPDescription description;
    bool bypass = false;
    bool active = true;
    void* userData = nullptr;
    GroupImpl* group = nullptr;
    // The voice it feeds when played as one (0: none).
    uint32_t voice = 0;
    EngineVector<float, kMemoryDSPBuffer> input;
};

struct ReverbImpl final : Reverb3D
{
    System::Impl* system = nullptr;
    Vector position;
    float minDistance = 1.0f;
    float maxDistance = 1.0f;
    ReverbProperties properties;
    bool active = true;
};

class Output
{
public:
    virtual ~Output() = default;
    virtual int Type() const = 0;
    // Drivers to choose from (0: none works).
    virtual int DriverCount() = 0;
    virtual Result SelectDriver(int driver) = 0;
    // Starts pulling blocks from the mixer (or getting ready to be driven).
    virtual Result Start(System::Impl& system) = 0;
    // Stops; called without the system's lock, since its thread may wait for it.
    virtual void Stop() = 0;
    // In System::Update, with the lock held.
    virtual void Update() {}
    virtual bool DeviceListChanged() { return false; }
    virtual Result Mix(unsigned, float*) { return kErrOutputNotManual; }
};
std::unique_ptr<Output> MakeOutput(int type, const OutputOptions& options);
std::unique_ptr<Output> MakeSDLOutput(const OutputOptions& options);

struct System::Impl
{
    System* owner = nullptr;
    std::recursive_mutex mutex;
    bool initialized = false;
    bool closing = false;

    int outputType = kOutputAuto;
    std::string wavPath;
    OutputOptions options;
    std::unique_ptr<Output> output;
    int driver = 0;
    int speakerMode = kSpeakerModeStereo;
    unsigned dspBufferLength = 1024;
    int dspBufferCount = 4;
    unsigned streamBufferSize = 16384;
    int streamBufferUnit = kUnitRawBytes;
    int sampleRate = 48000;
    unsigned initFlags = 0;
    SystemCallback systemCallback = nullptr;
    RolloffCallback rolloffCallback = nullptr;
    bool deviceChangePending = false;

    std::vector<Voice> voices;
    // No slot at or past this has held a voice since Init: the walks over the
    // voices stop there.
    size_t voicesUsed = 0;
    GroupImpl* master = nullptr;
    std::set<SoundImpl*> sounds;
    std::set<GroupImpl*> groups;
    std::set<DSPImpl*> dsps;
    std::set<ReverbImpl*> reverbs;
    uint64_t clock = 0;

    float dopplerScale = 1.0f;
    float distanceFactor = 1.0f;
    float rolloffScale = 1.0f;
    Vector listenerPosition;
    Vector listenerVelocity;
    Vector listenerForward{0.0f, 0.0f, 1.0f};
    Vector listenerUp{0.0f, 1.0f, 0.0f};

    // The 3D reverb: fed by every voice's room send, shaped by the nearest
    // active zone, weighted by how far inside it the listener stands.
    std::unique_ptr<ReverbCore> reverb;
    float reverbWeight = 0.0f;
    ReverbImpl* reverbZone = nullptr;
    EngineVector<float, kMemoryDSPBuffer> sendBuffer;
    EngineVector<float, kMemoryDSPBuffer> mixBuffer;
    // The groups that hold sound in the block being mixed.
    std::vector<GroupImpl*> liveGroups;

    uint64_t blocksMixed = 0;
    int peakVoices = 0;

    // Handles.
    Voice* Resolve(uint32_t id);
    void FreeVoice(Voice& voice);
    Result StartVoice(int index, int priority, Voice** out);
    void AttachVoice(Voice& voice, GroupImpl* group);
    void DetachGroup(GroupImpl& group);
    void DestroyDSP(DSPImpl* dsp);
    void ReleaseEverything();

    // Mixing, with the lock taken here. out: frames frames of channels channels,
    // or null to drop the blocks: the voices advance and end as mixed ones
    // would, and samples are made only when something inside reads them.
    void MixToOutput(float* out, unsigned frames, int channels);
    void MixBlock(unsigned frames);
    void MixVoice(Voice& voice, unsigned frames);
    // Whether a dropped block is still heard: a unit or the reverb reads its
    // samples, or keeps state made from them into later blocks.
    bool BlockIsHeardInside() const;
    // What MixBlock does to the voices and the clock, without the samples.
    void AdvanceBlock(unsigned frames);
    void AdvanceVoice(Voice& voice, unsigned frames);
    // Leaves the group's own volume to its parent (the master applies its own).
    void ProcessGroup(GroupImpl& group, unsigned frames);
    // The group's buffer for this block; made live with its first
    // zeroFrames frames zeroed (all of them unless the caller writes the rest).
    float* LiveBuffer(GroupImpl& group, unsigned frames, unsigned zeroFrames);
    float* LiveBuffer(GroupImpl& group, unsigned frames) { return LiveBuffer(group, frames, frames); }
    // Marks the group and every group above it as reached.
    static void Reach(GroupImpl* group);
    void RunDSP(DSPImpl& dsp, float* buffer, unsigned frames);
    // Frames i and i + 1 of a streamed voice, in its window; false when the
    // decoder has none yet (stalled) or none more (ended).
    bool FetchStreamFrames(Voice& voice, uint64_t frame);
    void Update3D();
};

// The position after count additions of step (position >= 0, step > 0), with
// the bits the additions one by one would give.
double AdvancePosition(double position, double step, uint64_t count);

unsigned GetDebugLevel();
const OutputOptions& GetDefaultOutputOptions();

inline System::Impl* ImplOf(System* system)
{
    return system != nullptr ? &system->GetImpl() : nullptr;
}
} // namespace SoundEngine
