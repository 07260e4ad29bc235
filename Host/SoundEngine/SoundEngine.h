#pragma once

// Our sound engine: a software mixer of 32-bit float voices with a tree of
// channel groups, DSP units, one 3D reverb and decoders for WAV, AIFF, raw
// PCM, Ogg Vorbis, MPEG audio and tracker modules, playing through an output
// chosen at start (SDL audio, a null real-time clock, a WAV file, or manual
// mixing for tests).
//
// Index of this header: results; mode, type and format numbers; memory
// callbacks and the output choice; file callbacks and the creation record;
// 3D and reverb records; the DSP description; Channel (a handle); Sound,
// ChannelGroup, DSP, Reverb3D (objects the caller releases); System.
//
// Threads: every call takes the system's one API lock; the mixer (the output's
// thread, or the caller of System::Update for the WAV output and of
// System::Mix for the manual one) takes it for each block it mixes, so a call
// never sees a half-mixed block and a release waits for the block, custom DSP
// callbacks included, to finish. The 3D work (distances, the rolloff
// callback, pan, Doppler, the reverb zone) runs in System::Update on the
// caller's thread; the mixer reads what Update left and never calls back into
// the owner of a channel.

#include <cstddef>
#include <cstdint>

namespace SoundEngine
{
// Result codes, grouped by tens: system state, voices, files and formats,
// handles and parameters, memory, streaming, output, DSP units, 3D and reverb.
// 0 is success. ResultText describes every code from 0 to 95.
enum Result : int
{
    kOK = 0,
    kErrNotInitialized = 1,
    kErrAlreadyInitialized = 2,
    kErrWrongState = 3,
    kErrNoFreeVoice = 10,
    kErrFileCouldNotSeek = 20,
    kErrFileNotFound = 21,
    kErrFileEOF = 22,
    kErrFileRead = 23,
    kErrFileBad = 24,
    kErrFormat = 25,
    kErrInvalidHandle = 36,
    kErrInvalidParam = 37,
    kErrInvalidFloat = 38,
    kErrOutOfMemory = 40,
    kErrNotReady = 54,
    kErrStreamInUse = 55,
    kErrOutputInit = 60,
    kErrOutputNoDevice = 61,
    kErrOutputWrite = 62,
    kErrOutputNotManual = 63,
    kErrDSPNotConnected = 70,
    kErrDSPParameter = 71,
    kErrReverbZone = 80,
    kResultCodeCount = 96,
};

// The description of a result code; "Unknown error." outside 0..95.
const char* ResultText(int code);

// Mode bits of sounds and channels.
enum ModeBits : uint32_t
{
    kModeNoLoop = 0x1,
    kModeLoop = 0x2,
    kMode2D = 0x8,
    kMode3D = 0x10,
    kModeSoftwareMix = 0x40,
    kModeStream = 0x80,
    kModeDecodeToSample = 0x100,
    kModeCompressedInMemory = 0x200,
    kModeUserCreated = 0x400,
    kModeNameIsMemory = 0x800,
    kModeRawPCM = 0x1000,
    kModeExactTime = 0x4000,
    kModeSearchMPEG = 0x8000,
    kModeNameIsUTF16 = 0x1000000,
    kModeSkipTags = 0x2000000,
    kModeRolloffByCallback = 0x4000000,
    kModeNameIsMemoryInPlace = 0x10000000,
};

// Sound types (what the data is).
enum SoundType : int
{
    kSoundTypeUnknown = 0,
    kSoundTypeAIFF = 2,
    kSoundTypeIT = 10,
    kSoundTypeMOD = 12,
    kSoundTypeMPEG = 13,
    kSoundTypeOggVorbis = 14,
    kSoundTypeRaw = 16,
    kSoundTypeS3M = 17,
    kSoundTypeWAV = 20,
    kSoundTypeXM = 21,
    kSoundTypeXMA = 22,
    kSoundTypeAudioQueue = 24,
};

// Sample formats: 1..5 are PCM, the others compressed data kept as it is.
enum SoundFormat : int
{
    kFormatNone = 0,
    kFormatPCM8 = 1,
    kFormatPCM16 = 2,
    kFormatPCM24 = 3,
    kFormatPCM32 = 4,
    kFormatPCMFloat = 5,
    kFormatMPEG = 6,
    kFormatVorbis = 7,
    kFormatTracker = 8,
};

// Units of positions, lengths and buffer sizes.
enum TimeUnit : int
{
    kUnitMilliseconds = 1,
    kUnitSamples = 2,
    kUnitSampleBytes = 4,
    kUnitRawBytes = 8,
};

// Output types. Auto is the output chosen for the process (SetDefaultOutput);
// no-sound is the null clock.
enum OutputType : int
{
    kOutputAuto = 0,
    kOutputNoSound = 2,
    kOutputSDL = 3,
    kOutputWAVWriter = 4,
    kOutputManual = 5,
};

// Speaker modes: what the output is asked to carry. The mixer renders stereo;
// outputs of other layouts get the stereo pair in their first two channels
// (mono: their average).
enum SpeakerMode : int
{
    kSpeakerModeRaw = 0,
    kSpeakerModeMono = 1,
    kSpeakerModeStereo = 2,
    kSpeakerModeQuad = 3,
    kSpeakerModeSurround = 4,
    kSpeakerMode5Point1 = 5,
    kSpeakerMode7Point1 = 6,
    kSpeakerModeMatrixStereo = 7,
    kSpeakerModeCount = 8,
};
// Output channel count of a speaker mode (raw: 2).
int SpeakerModeChannels(int mode);

// Built-in DSP kinds.
enum DSPType : int
{
    kDSPTypeMixer = 0,
    kDSPTypeLowPass = 3,
    kDSPTypeHighPass = 5,
    kDSPTypeEcho = 6,
    kDSPTypeDistortion = 8,
    kDSPTypeChorus = 12,
    kDSPTypeSFXReverb = 17,
};

// Start delay kinds of a channel.
enum DelayType : int
{
    kDelayEndMilliseconds = 0,
    kDelayStartAtClock = 1,
};

// System callback kinds.
enum SystemCallbackType : int
{
    kSystemCallbackDeviceListChanged = 0,
};

// Memory types handed to the memory callbacks.
enum MemoryType : uint32_t
{
    kMemoryNormal = 0x0,
    kMemoryStreamFile = 0x1,
    kMemoryStreamDecode = 0x2,
    kMemorySampleData = 0x4,
    kMemoryDSPBuffer = 0x8,
    kMemoryPersistent = 0x10,
    kMemoryAll = 0xFFFFFFFF,
};

// Capability bits of a driver.
enum DriverCaps : int
{
    kCapsHardware = 0x1,
    kCapsOutputFormatPCMFloat = 0x80,
    kCapsOutputMultichannel = 0x20,
};

// Allocation callbacks. Every block of the engine's sample data, stream and
// decode buffers and DSP buffers goes through them; they may be called on any
// engine thread. Installed before a system is created; null restores the C
// heap. Blocks come back 16-byte aligned.
typedef void* (*MemoryAllocCallback)(size_t size, uint32_t type);
typedef void* (*MemoryReallocCallback)(void* ptr, size_t size, uint32_t type);
typedef void (*MemoryFreeCallback)(void* ptr, uint32_t type);
Result SetMemoryCallbacks(MemoryAllocCallback alloc, MemoryReallocCallback realloc, MemoryFreeCallback free,
                          uint32_t typeMask);

// Verbosity of the engine's own messages on standard error (0: none).
Result SetDebugLevel(unsigned level);

// The output that systems of this process use when they start (a system keeps
// the one it started with). Manual by default, so that a process that chose
// none makes no sound and no thread.
struct OutputOptions
{
    // WAV writer: the file and the clock that paces it (seconds since the
    // start of the run). Update mixes up to the clock's time; closing mixes
    // what is left up to it and writes the file's header.
    const char* wavPath = nullptr;
    double (*wavClock)() = nullptr;
    // WAV writer without its file: the mix runs on the clock exactly as if it
    // were written, and is dropped (a run whose mix nobody keeps). No path
    // is needed then.
    bool wavDiscard = false;
    // SDL: the driver SDL should use (null: its own choice).
    const char* sdlDriver = nullptr;
};
void SetDefaultOutput(OutputType type, const OutputOptions& options = OutputOptions());
OutputType GetDefaultOutput();

class System;
class Sound;
class ChannelGroup;
class DSP;
class Reverb3D;

// File callbacks of a sound whose bytes the caller serves. name is the name
// argument of the creation. Open reports the file's size; read reports how
// many bytes it copied (22 for a short read at the end, 54 when the bytes are
// not there yet); seek moves the read position.
typedef Result (*FileOpenCallback)(const char* name, unsigned* fileSize, void** handle, void** userData);
typedef Result (*FileCloseCallback)(void* handle, void* userData);
typedef Result (*FileReadCallback)(void* handle, void* buffer, unsigned sizeBytes, unsigned* bytesRead, void* userData);
typedef Result (*FileSeekCallback)(void* handle, unsigned position, void* userData);

// The extra information of a sound's creation; zero means "not given".
struct CreateSoundInfo
{
    int size = sizeof(CreateSoundInfo);
    // Byte length of the memory block, or how much of the file to use.
    unsigned length = 0;
    // Where the sound's data starts in the file.
    unsigned fileOffset = 0;
    // Raw and user-created sounds: their layout.
    int channelCount = 0;
    int defaultFrequency = 0;
    int format = kFormatNone;
    // Bytes a stream decodes at a time.
    unsigned decodeBufferSize = 0;
    // What the data is (0: look at it).
    int suggestedSoundType = kSoundTypeUnknown;
    // Hardware decoding policy for audio-queue streams (none here).
    int audioQueuePolicy = 0;
    void* userData = nullptr;
    FileOpenCallback fileOpen = nullptr;
    FileCloseCallback fileClose = nullptr;
    FileReadCallback fileRead = nullptr;
    FileSeekCallback fileSeek = nullptr;
};

struct Vector
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// How much of a channel reaches the 3D reverb, in millibels (0 all of it,
// -10000 nothing).
struct ChannelReverbProperties
{
    int direct = 0;
    int room = 0;
    unsigned flags = 0;
    int instance = 0;
};

// A reverb's properties: twenty four-byte fields in this order. Levels in
// millibels, times in seconds, references in Hz, diffusion and density in
// percent.
struct ReverbProperties
{
    int instance = 0;
    int environment = -1;
    float environmentDiffusion = 1.0f;
    int room = -10000;
    int roomHF = 0;
    int roomLF = 0;
    float decayTime = 1.0f;
    float decayHFRatio = 0.5f;
    float decayLFRatio = 1.0f;
    int reflections = -10000;
    float reflectionsDelay = 0.02f;
    int reverb = 0;
    float reverbDelay = 0.04f;
    float modulationTime = 0.25f;
    float modulationDepth = 0.0f;
    float hfReference = 5000.0f;
    float lfReference = 250.0f;
    float diffusion = 100.0f;
    float density = 100.0f;
    unsigned flags = 0;
};
static_assert(sizeof(ReverbProperties) == 80, "twenty four-byte fields");

// A custom DSP's read callback: in and out hold length frames of inChannels
// interleaved samples (the output has as many channels as the input). Runs on
// the mixer's thread.
typedef Result (*DSPReadCallback)(DSP* dsp, const float* in, float* out, unsigned length, int inChannels);

struct DSPDescription
{
    char name[32] = {};
    unsigned version = 0;
    // 0: any.
    int channels = 0;
    DSPReadCallback read = nullptr;
    void* userData = nullptr;
};

// A playing voice. A handle: once the voice ended, was stopped, or its slot
// was taken by a more important sound, every call answers kErrInvalidHandle.
// A default handle is null and answers the same.
class Channel
{
public:
    Channel() = default;
    bool IsNull() const { return m_System == nullptr; }
    explicit operator bool() const { return m_System != nullptr; }
    bool operator==(const Channel& other) const { return m_System == other.m_System && m_ID == other.m_ID; }

    Result Stop();
    Result SetPaused(bool paused);
    Result GetPaused(bool* paused);
    // Whether the voice still runs (also while paused).
    Result IsPlaying(bool* playing);
    Result SetVolume(float volume);
    Result GetVolume(float* volume);
    // Samples per second; negative plays backwards.
    Result SetFrequency(float frequency);
    Result GetFrequency(float* frequency);
    // -1 left .. 1 right.
    Result SetPan(float pan);
    Result SetMute(bool mute);
    // 0 most important .. 256 least.
    Result SetPriority(int priority);
    Result GetPriority(int* priority);
    // Loop and 2D/3D bits; other bits are ignored.
    Result SetMode(uint32_t mode);
    Result GetMode(uint32_t* mode);
    Result SetPosition(unsigned position, int unit);
    Result GetPosition(unsigned* position, int unit);
    // Kind 1: start when the DSP clock reaches (high << 32 | low).
    Result SetDelay(int kind, unsigned high, unsigned low);
    Result GetDelay(int kind, unsigned* high, unsigned* low);
    Result SetChannelGroup(ChannelGroup* group);
    Result GetChannelGroup(ChannelGroup** group);
    Result GetCurrentSound(Sound** sound);
    Result SetUserData(void* userData);
    Result GetUserData(void** userData);
    Result Set3DAttributes(const Vector* position, const Vector* velocity);
    Result Set3DMinMaxDistance(float minDistance, float maxDistance);
    Result Get3DMinMaxDistance(float* minDistance, float* maxDistance);
    // Degrees and a volume 0..1 outside the outer cone.
    Result Set3DConeSettings(float insideAngle, float outsideAngle, float outsideVolume);
    Result Set3DConeOrientation(const Vector* orientation);
    // 0: panned in 2D only .. 1: fully placed in 3D.
    Result Set3DPanLevel(float level);
    // Degrees 0..360 of the speaker spread.
    Result Set3DSpread(float angle);
    Result Set3DDopplerLevel(float level);
    Result SetReverbProperties(const ChannelReverbProperties* properties);
    Result GetReverbProperties(ChannelReverbProperties* properties);
    // The 3D gain, pan and Doppler factor of the last System::Update.
    Result Get3DState(float* gain, float* pan, float* doppler);

    System* GetSystem() const { return m_System; }
    uint32_t GetID() const { return m_ID; }

private:
    friend class System;
    Channel(System* system, uint32_t id)
        : m_System(system),
          m_ID(id)
    {
    }
    System* m_System = nullptr;
    uint32_t m_ID = 0;
};

// The 3D rolloff callback: the gain of a channel at a distance. Runs in
// System::Update on its caller's thread.
typedef float (*RolloffCallback)(Channel channel, float distance);
// The system callback (device list changes). Runs in System::Update.
typedef Result (*SystemCallback)(System* system, int type);

class Sound
{
public:
    Result Release();
    // Frequency and priority the voices of the sound start with.
    Result GetDefaults(float* frequency, int* priority);
    Result GetFormat(int* type, int* format, int* channels, int* bits);
    Result GetMode(uint32_t* mode);
    Result SetMode(uint32_t mode);
    Result GetLength(unsigned* length, int unit);
    Result SetUserData(void* userData);
    Result GetUserData(void** userData);

protected:
    Sound() = default;
    ~Sound() = default;
};

class ChannelGroup
{
public:
    // Child groups and voices of a released group move to the master group.
    Result Release();
    // Makes the group a child of this one, taking it from its former parent.
    Result AddGroup(ChannelGroup* group);
    Result SetVolume(float volume);
    Result GetVolume(float* volume);
    Result SetMute(bool mute);
    // Appends the DSP to the end of the group's chain (taking it from where it was).
    Result AddDSP(DSP* dsp);
    Result GetNumChannels(int* count);
    Result GetName(char* name, int length);

protected:
    ChannelGroup() = default;
    ~ChannelGroup() = default;
};

class DSP
{
public:
    Result Release();
    // Takes the unit out of the group chain it is in, or off the voice it feeds.
    Result Remove();
    // A bypassed or inactive unit passes its input through.
    Result SetBypass(bool bypass);
    Result GetBypass(bool* bypass);
    Result SetActive(bool active);
    Result GetActive(bool* active);
    Result SetParameter(int index, float value);
    Result GetParameter(int index, float* value);
    Result GetNumParameters(int* count);
    Result GetType(int* type);
    Result SetUserData(void* userData);
    Result GetUserData(void** userData);

protected:
    DSP() = default;
    ~DSP() = default;
};

class Reverb3D
{
public:
    Result Release();
    // Full effect inside minDistance, none beyond maxDistance.
    Result Set3DAttributes(const Vector* position, float minDistance, float maxDistance);
    Result SetProperties(const ReverbProperties* properties);
    Result GetProperties(ReverbProperties* properties);
    Result SetActive(bool active);
    Result GetActive(bool* active);

protected:
    Reverb3D() = default;
    ~Reverb3D() = default;
};

// Software format of a running system.
struct SoftwareFormat
{
    int sampleRate = 48000;
    int format = kFormatPCMFloat;
    int outputChannels = 2;
    // The DSP units see stereo blocks.
    int maxInputChannels = 2;
};

class System
{
public:
    static Result Create(System** system);
    // Closes when still running and frees the system.
    Result Release();

    // Before Init.
    Result GetNumDrivers(int* count);
    Result GetDriver(int* driver);
    Result GetDriverCaps(int driver, int* caps, int* minFrequency, int* maxFrequency, int* speakerMode);
    // Selects a driver of the running output (reopens it) or the one Init uses.
    Result SetDriver(int driver);
    Result SetOutput(int type);
    Result GetOutput(int* type);
    Result SetSpeakerMode(int mode);
    Result GetSpeakerMode(int* mode);
    Result SetDSPBufferSize(unsigned length, int count);
    Result GetDSPBufferSize(unsigned* length, int* count);
    Result SetStreamBufferSize(unsigned size, int unit);
    Result GetStreamBufferSize(unsigned* size, int* unit);
    Result SetSoftwareFormat(int sampleRate);
    Result GetSoftwareFormat(SoftwareFormat* format);
    Result SetCallback(SystemCallback callback);
    Result Set3DRolloffCallback(RolloffCallback callback);
    // maxChannels voices; flags 32 turns on profiling output; platformData
    // (the audio session set-up of a device platform) is not used here.
    Result Init(int maxChannels, unsigned flags, const void* platformData);
    // Stops every voice and the output; the system can be initialised again.
    Result Close();
    bool IsInitialized() const;

    Result GetMasterChannelGroup(ChannelGroup** group);
    Result CreateChannelGroup(const char* name, ChannelGroup** group);
    Result CreateSound(const char* nameOrData, uint32_t mode, const CreateSoundInfo* info, Sound** sound);
    // index -1: a free voice (a less important one is taken when none is free).
    Result PlaySound(int index, Sound* sound, bool paused, Channel* channel);
    Result PlayDSP(int index, DSP* dsp, bool paused, Channel* channel);
    Result CreateDSPByType(int type, DSP** dsp);
    Result CreateDSP(const DSPDescription* description, DSP** dsp);
    Result CreateReverb(Reverb3D** reverb);

    Result GetDSPClock(unsigned* high, unsigned* low);
    // Distance factor: units per metre (Doppler speed of sound 340 m/s).
    Result Set3DSettings(float dopplerScale, float distanceFactor, float rolloffScale);
    Result Set3DListenerAttributes(int listener, const Vector* position, const Vector* velocity, const Vector* forward,
                                   const Vector* up);
    // The per-frame work: 3D state of every 3D voice, the reverb zone,
    // device-list changes; the WAV writer mixes up to its clock here.
    Result Update();
    Result GetChannelsPlaying(int* count);

    // Manual output only: mixes frames frames into out (interleaved, the
    // output's channel count) and advances the DSP clock.
    Result Mix(unsigned frames, float* out);
    // Tests: as if the output's device list changed (the system callback runs
    // at the next Update).
    Result SimulateDeviceListChange();

    struct Impl;
    Impl& GetImpl() { return *m_Impl; }

private:
    System() = default;
    ~System();
    Impl* m_Impl = nullptr;
};
} // namespace SoundEngine
