/*
 * Runs the front end of a sound engine: it sets up an output, loads sounds, starts voices on a
 * fixed array of slots and tears all of it down again. Settings and object tables live in one
 * Impl, guarded by a recursive mutex, and the setters for output, speaker mode, buffer size and
 * sample rate must come before Init. CreateSound turns a name, a memory block or callbacks into a
 * byte source, then a decoder, then either decoded floats or a decoder kept for later. PlaySound
 * and PlayDSP take a slot through StartVoice and hand back an id that Resolve can later tell from
 * a stale one. Close stops the output without the lock and then frees everything in dependency
 * order.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Host/SoundEngine/Internal/SystemImpl.h"

namespace SoundEngine
{
namespace SystemCpp
{
// Slots run from 0 to 4094 at most, so a slot number fits the low kIndexBits bits of a voice id,
// which hold values up to 4095. Raise both constants together.
constexpr int kMaxVoices = 4095;
// A voice id is generation << 12 | slot, which leaves 20 bits for the generation. Slot 5 in
// generation 3 has the id 3 * 4096 + 5 = 12293.
constexpr unsigned kIndexBits = 12;
// Samples longer than this (in floats) are refused: stream them instead.
constexpr size_t kMaxSampleFloats = size_t(1) << 25;
// Frames asked of the decoder per read; DecodeWhole multiplies it by the channel count, so a
// stereo chunk is 8192 floats.
constexpr unsigned kDecodeChunkFrames = 4096;

int ResolveOutputType(int type)
{
    return type == kOutputAuto ? GetDefaultOutput() : type;
}

// SetOutput asks this before it stores anything, so an unknown type leaves the earlier output in
// place.
bool IsKnownOutputType(int type)
{
    return type == kOutputAuto || type == kOutputNoSound || type == kOutputSDL || type == kOutputWAVWriter ||
           type == kOutputManual;
}

// Surrogate pairs are joined into one code point, and half a pair standing alone becomes U+FFFD,
// so the result is well-formed UTF-8. The name must not be null and must end in two zero bytes at
// an even offset, because the loop has no other bound.
std::string Utf16ToUtf8(const char* name)
{
    // The name is a string of 16-bit units ending in a zero unit.
    std::string out;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(name);
    for (size_t i = 0;; i += 2)
    {
        // Units are put together from single bytes, low byte first, so neither the alignment of
        // the name nor the byte order of the machine matters.
        uint32_t unit = uint32_t(p[i]) | uint32_t(p[i + 1]) << 8;
        if (unit == 0)
            break;
        uint32_t code = unit;
        if (unit >= 0xD800 && unit < 0xDC00)
        {
            // Looking one unit ahead stays inside the string: the current unit is not zero, so the
            // next one is at worst the terminator, which fails the range test below.
            uint32_t low = uint32_t(p[i + 2]) | uint32_t(p[i + 3]) << 8;
            if (low >= 0xDC00 && low < 0xE000)
            {
                // Each half carries 10 bits. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
                // 0x1F600.
                code = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                // Steps over the low half; the loop's own step covers the high half. Without a
                // valid low half nothing is skipped, and the next unit is read on its own.
                i += 2;
            }
            else
                code = 0xFFFD;
        }
        else if (unit >= 0xDC00 && unit < 0xE000)
            code = 0xFFFD;
        if (code < 0x80)
            out += char(code);
        else if (code < 0x800)
        {
            // The lead byte takes the bits above the low six. U+00E9 gives 0xC0 | 3 = C3, then
            // 0x80 | 0x29 = A9.
            out += char(0xC0 | (code >> 6));
            out += char(0x80 | (code & 0x3F));
        }
        else if (code < 0x10000)
        {
            out += char(0xE0 | (code >> 12));
            out += char(0x80 | ((code >> 6) & 0x3F));
            out += char(0x80 | (code & 0x3F));
        }
        else
        {
            out += char(0xF0 | (code >> 18));
            out += char(0x80 | ((code >> 12) & 0x3F));
            out += char(0x80 | ((code >> 6) & 0x3F));
            out += char(0x80 | (code & 0x3F));
        }
    }
    return out;
}

// Zero stands for a format with no fixed sample size; CreateSound relies on it to refuse such
// formats before it divides by the size.
int BytesPerSample(int format)
{
    switch (format)
    {
    case kFormatPCM8:
        return 1;
    case kFormatPCM16:
        return 2;
    case kFormatPCM24:
        return 3;
    case kFormatPCM32:
    case kFormatPCMFloat:
        return 4;
    default:
        return 0;
    }
}

// Collects the source in a vector and then copies it into a block of exact size that several
// decoders can share. The caller's pointer is set only on success.
Result ReadAll(ByteSource& source, std::shared_ptr<SharedBytes>& bytes)
{
    std::vector<uint8_t> all;
    for (;;)
    {
        uint8_t chunk[16384];
        size_t got = 0;
        Result result = source.Read(chunk, sizeof(chunk), &got);
        // Appended before the result is looked at, so bytes that arrive together with the end of
        // the file are kept.
        all.insert(all.end(), chunk, chunk + got);
        if (result == kErrNotReady)
            return kErrNotReady;
        // A read that brings nothing ends the loop too, so a source that keeps answering kOK
        // without data cannot hold it here.
        if (result == kErrFileEOF || got == 0)
            break;
        if (result != kOK)
            return result;
    }
    bytes = std::make_shared<SharedBytes>();
    // An empty source still gets a one-byte block, with size left at 0.
    bytes->owned.reset(new uint8_t[all.size() > 0 ? all.size() : 1]);
    if (!all.empty())
        std::memcpy(bytes->owned.get(), all.data(), all.size());
    bytes->data = bytes->owned.get();
    bytes->size = all.size();
    return kOK;
}

// Decodes from the decoder's current position into interleaved floats. Only a result other than
// kOK ends the loop; kErrNotReady is passed on, and any other such result closes the sound with
// the frames gathered so far. The channel count must not be zero, as it is a divisor here.
Result DecodeWhole(Decoder& decoder, SoundImpl& sound)
{
    const size_t channels = size_t(decoder.Info().channels);
    const uint64_t said = decoder.Info().lengthFrames;
    // Dividing the limit rather than multiplying the length avoids overflow on an absurd length.
    // In stereo a length counts as known up to 2^25 / 2 = 16777216 frames; above that it is
    // treated like an unknown one.
    const bool known = said != kUnknownLength && said <= kMaxSampleFloats / channels;
    const size_t chunkFloats = size_t(kDecodeChunkFrames) * channels;
    const int type = decoder.Info().type;
    const bool pcm = type == kSoundTypeWAV || type == kSoundTypeAIFF || type == kSoundTypeRaw;
    // Decoded in place into an array sized once from the length the decoder
    // knows; without one it grows geometrically.
    size_t capacity = known ? std::max(chunkFloats, size_t(said) * channels) : chunkFloats;
    auto& samples = sound.samples;
    samples.clear();
    samples.resize(capacity);
    size_t filled = 0;
    // Reads past the array's room go through it: not zeroed before the decoder fills it.
    EngineFillVector<float, kMemorySampleData> spill;
    for (;;)
    {
        // Keeps room for one whole chunk while the length is unknown. In stereo the array starts
        // at 8192 floats, is full after one complete read and doubles to 16384. Once it reaches
        // the limit it stops growing, and the remaining reads use the spill.
        if (!known && capacity - filled < chunkFloats && capacity < kMaxSampleFloats)
        {
            capacity = std::min(capacity * 2, kMaxSampleFloats);
            samples.resize(capacity);
        }
        unsigned got = 0;
        Result result = kOK;
        // Take 10000 stereo PCM frames with full reads: capacity is 20000 floats, two chunks land
        // here and fill 16384, the branch below reads the last 1808 frames in place, and the next
        // read goes through the spill to find the end.
        if (capacity - filled >= chunkFloats)
        {
            result = decoder.Read(samples.data() + filled, kDecodeChunkFrames, &got);
            filled += size_t(got) * channels;
        }
        else if (pcm && known && capacity - filled >= channels)
        {
            // The said length's last frames go straight in; the read after
            // them (through the chunk) finds the end or what the length left
            // out. PCM alone: its frames do not depend on how reads split it.
            result = decoder.Read(samples.data() + filled, unsigned((capacity - filled) / channels), &got);
            filled += size_t(got) * channels;
        }
        else
        {
            // A sized array's tail (not PCM), or a length said short: most
            // often this read brings the end alone, so it goes through a chunk
            // rather than a regrown array.
            spill.resize(chunkFloats);
            result = decoder.Read(spill.data(), kDecodeChunkFrames, &got);
            const size_t add = size_t(got) * channels;
            // Checked before the array grows or is written, so samples cannot pass
            // kMaxSampleFloats whatever length the decoder claimed.
            if (filled + add > kMaxSampleFloats)
                return kErrFileBad;
            if (filled + add > capacity)
            {
                // At least doubles, and at least fits the new frames. The cap cannot cut into
                // them, because filled + add was just checked against it.
                capacity = std::min(std::max(capacity * 2, filled + add), kMaxSampleFloats);
                samples.resize(capacity);
            }
            std::copy(spill.begin(), spill.begin() + add, samples.begin() + filled);
            filled += add;
        }
        if (result == kErrNotReady)
        {
            samples.resize(filled);
            return kErrNotReady;
        }
        // Tested after filled was advanced, so frames delivered along with the final result still
        // count.
        if (result != kOK)
            break;
    }
    // Drops the zeroed tail that was never decoded into; from here the size of the array is the
    // true length.
    samples.resize(filled);
    // A length said far too long leaves no array mostly empty.
    if (samples.capacity() > 2 * filled + chunkFloats)
        samples.shrink_to_fit();
    // Replaces the length the decoder announced, which may have been unknown or wrong, with the
    // frames actually decoded.
    sound.lengthFrames = filled / channels;
    return kOK;
}
} // namespace SystemCpp

// The result is usable for queries and settings at once, but makes no sound until Init. The caller
// ends its life with Release.
Result System::Create(System** system)
{
    if (system == nullptr)
        return kErrInvalidParam;
    System* created = new System();
    created->m_Impl = new Impl();
    Impl& impl = *created->m_Impl;
    impl.owner = created;
    impl.options = GetDefaultOutputOptions();
    if (impl.options.wavPath != nullptr)
    {
        // The path is copied and the option pointed at the copy, so the options, which SetOutput
        // uses again later, do not depend on how long the original string lives.
        impl.wavPath = impl.options.wavPath;
        impl.options.wavPath = impl.wavPath.c_str();
    }
    // Built now rather than in Init, because the driver queries and SetDriver ask the output
    // before the system is initialized.
    impl.output = MakeOutput(SystemCpp::ResolveOutputType(kOutputAuto), impl.options);
    *system = created;
    return kOK;
}

System::~System()
{
    delete m_Impl;
}

// Close comes first because the destructor only deletes the Impl and does not stop the output. The
// object is gone on return, so no pointer to it may be used afterwards.
Result System::Release()
{
    Close();
    delete this;
    return kOK;
}

bool System::IsInitialized() const
{
    std::lock_guard<std::recursive_mutex> lock(m_Impl->mutex);
    return m_Impl->initialized;
}

Result System::GetNumDrivers(int* count)
{
    if (count == nullptr)
        return kErrInvalidParam;
    std::lock_guard<std::recursive_mutex> lock(m_Impl->mutex);
    *count = m_Impl->output->DriverCount();
    return kOK;
}

Result System::GetDriver(int* driver)
{
    if (driver == nullptr)
        return kErrInvalidParam;
    std::lock_guard<std::recursive_mutex> lock(m_Impl->mutex);
    *driver = m_Impl->driver;
    return kOK;
}

// The answers are fixed values and not asked of the device; only the driver number is checked. Any
// of the output pointers may be null.
Result System::GetDriverCaps(int driver, int* caps, int* minFrequency, int* maxFrequency, int* speakerMode)
{
    std::lock_guard<std::recursive_mutex> lock(m_Impl->mutex);
    // Driver 0 is accepted even when the output counts no drivers, since the bound is at least 1.
    if (driver < 0 || driver >= std::max(1, m_Impl->output->DriverCount()))
        return kErrInvalidParam;
    if (caps != nullptr)
        *caps = kCapsOutputFormatPCMFloat;
    if (minFrequency != nullptr)
        *minFrequency = 8000;
    if (maxFrequency != nullptr)
        *maxFrequency = 192000;
    if (speakerMode != nullptr)
        *speakerMode = kSpeakerModeStereo;
    return kOK;
}

Result System::SetDriver(int driver)
{
    std::lock_guard<std::recursive_mutex> lock(m_Impl->mutex);
    if (driver < 0 || driver >= std::max(1, m_Impl->output->DriverCount()))
        return kErrInvalidParam;
    m_Impl->driver = driver;
    // Before Init there is nothing running to switch, so the number is only remembered.
    if (m_Impl->initialized)
        return m_Impl->output->SelectDriver(driver);
    return kOK;
}

Result System::SetOutput(int type)
{
    std::lock_guard<std::recursive_mutex> lock(m_Impl->mutex);
    if (m_Impl->initialized)
        return kErrAlreadyInitialized;
    if (!SystemCpp::IsKnownOutputType(type))
        return kErrInvalidParam;
    m_Impl->outputType = type;
    // outputType keeps the type as requested, while the new output is built from the resolved one.
    // GetOutput asks the output itself and so does not read outputType.
    m_Impl->output = MakeOutput(SystemCpp::ResolveOutputType(type), m_Impl->options);
    return kOK;
}

Result System::GetOutput(int* type)
{
    if (type == nullptr)
        return kErrInvalidParam;
    std::lock_guard<std::recursive_mutex> lock(m_Impl->mutex);
    *type = m_Impl->output->Type();
    return kOK;
}

Result System::SetSpeakerMode(int mode)
{
    std::lock_guard<std::recursive_mutex> lock(m_Impl->mutex);
    if (m_Impl->initialized)
        return kErrAlreadyInitialized;
    if (mode < 0 || mode >= kSpeakerModeCount)
        return kErrInvalidParam;
    m_Impl->speakerMode = mode;
    return kOK;
}

Result System::GetSpeakerMode(int* mode)
{
    if (mode == nullptr)
        return kErrInvalidParam;
    std::lock_guard<std::recursive_mutex> lock(m_Impl->mutex);
    *mode = m_Impl->speakerMode;
    return kOK;
}

// The values are only stored here. Close resets neither these nor the other settings, so they
// carry over to the next Init.
Result System::SetDSPBufferSize(unsigned length, int count)
{
    std::lock_guard<std::recursive_mutex> lock(m_Impl->mutex);
    if (m_Impl->initialized)
        return kErrAlreadyInitialized;
    if (length < 16 || length > 16384 || count < 2 || count > 16)
        return kErrInvalidParam;
    m_Impl->dspBufferLength = length;
    m_Impl->dspBufferCount = count;
    return kOK;
}

Result System::GetDSPBufferSize(unsigned* length, int* count)
{
    std::lock_guard<std::recursive_mutex> lock(m_Impl->mutex);
    if (length != nullptr)
        *length = m_Impl->dspBufferLength;
    if (count != nullptr)
        *count = m_Impl->dspBufferCount;
    return kOK;
}

// Unlike the buffer, rate and speaker settings, this one may change while the system runs.
Result System::SetStreamBufferSize(unsigned size, int unit)
{
    std::lock_guard<std::recursive_mutex> lock(m_Impl->mutex);
    if (size == 0 ||
        (unit != kUnitMilliseconds && unit != kUnitSamples && unit != kUnitSampleBytes && unit != kUnitRawBytes))
        return kErrInvalidParam;
    m_Impl->streamBufferSize = size;
    m_Impl->streamBufferUnit = unit;
    return kOK;
}

Result System::GetStreamBufferSize(unsigned* size, int* unit)
{
    std::lock_guard<std::recursive_mutex> lock(m_Impl->mutex);
    if (size != nullptr)
        *size = m_Impl->streamBufferSize;
    if (unit != nullptr)
        *unit = m_Impl->streamBufferUnit;
    return kOK;
}

// Init builds the reverb for this rate, and effects and decoder requests are given it too, so it
// must stay fixed while initialized.
Result System::SetSoftwareFormat(int sampleRate)
{
    std::lock_guard<std::recursive_mutex> lock(m_Impl->mutex);
    if (m_Impl->initialized)
        return kErrAlreadyInitialized;
    if (sampleRate < 8000 || sampleRate > 192000)
        return kErrInvalidParam;
    m_Impl->sampleRate = sampleRate;
    return kOK;
}

Result System::GetSoftwareFormat(SoftwareFormat* format)
{
    if (format == nullptr)
        return kErrInvalidParam;
    std::lock_guard<std::recursive_mutex> lock(m_Impl->mutex);
    format->sampleRate = m_Impl->sampleRate;
    format->format = kFormatPCMFloat;
    format->outputChannels = SpeakerModeChannels(m_Impl->speakerMode);
    format->maxInputChannels = 2;
    return kOK;
}

// The callback is run from Update with the lock held. Null removes it.
Result System::SetCallback(SystemCallback callback)
{
    std::lock_guard<std::recursive_mutex> lock(m_Impl->mutex);
    m_Impl->systemCallback = callback;
    return kOK;
}

Result System::Set3DRolloffCallback(RolloffCallback callback)
{
    std::lock_guard<std::recursive_mutex> lock(m_Impl->mutex);
    m_Impl->rolloffCallback = callback;
    return kOK;
}

// Builds all shared state first and starts the output last, since Start is handed the Impl. The
// third parameter is ignored.
Result System::Init(int maxChannels, unsigned flags, const void*)
{
    std::lock_guard<std::recursive_mutex> lock(m_Impl->mutex);
    Impl& impl = *m_Impl;
    if (impl.initialized)
        return kErrAlreadyInitialized;
    if (maxChannels < 1 || maxChannels > SystemCpp::kMaxVoices)
        return kErrInvalidParam;
    impl.voices.clear();
    // Sized once per run: no method here resizes the array before ReleaseEverything, which is what
    // lets callers hold Voice pointers and references while they work.
    impl.voices.resize(size_t(maxChannels));
    impl.voicesUsed = 0;
    impl.master = new GroupImpl();
    impl.master->system = &impl;
    impl.master->name = "master";
    // The master group sits in the same set as the others, so ReleaseEverything deletes it with
    // them and it needs no delete of its own.
    impl.groups.insert(impl.master);
    impl.reverb = std::make_unique<ReverbCore>(impl.sampleRate);
    impl.clock = 0;
    impl.initFlags = flags;
    impl.blocksMixed = 0;
    impl.peakVoices = 0;
    impl.initialized = true;
    Result result = impl.output->Start(impl);
    if (result != kOK)
    {
        // Undoes the setup completely, so that Init can be tried again, for example after
        // SetOutput with another type.
        impl.initialized = false;
        impl.ReleaseEverything();
        return result;
    }
    return kOK;
}

// Works in three steps: mark closing under the lock, stop the output without it, free everything
// under it again. The mutex is recursive, so the calling thread must not already hold it, or the
// middle step would still run locked. Closing a system that is not initialized does nothing and
// returns kOK.
Result System::Close()
{
    Impl& impl = *m_Impl;
    {
        std::lock_guard<std::recursive_mutex> lock(impl.mutex);
        if (!impl.initialized)
            return kOK;
        impl.closing = true;
    }
    // The output's thread may be waiting for the lock.
    impl.output->Stop();
    std::lock_guard<std::recursive_mutex> lock(impl.mutex);
    // Init sets both counters to zero, so the report covers a single run. The peak is kept by
    // StartVoice.
    if ((impl.initFlags & 32) != 0)
        std::fprintf(stderr, "sound engine: %llu blocks mixed, at most %d voices at once\n",
                     static_cast<unsigned long long>(impl.blocksMixed), impl.peakVoices);
    impl.ReleaseEverything();
    impl.initialized = false;
    impl.closing = false;
    return kOK;
}

Result System::GetMasterChannelGroup(ChannelGroup** group)
{
    if (group == nullptr)
        return kErrInvalidParam;
    std::lock_guard<std::recursive_mutex> lock(m_Impl->mutex);
    if (!m_Impl->initialized)
        return kErrNotInitialized;
    *group = m_Impl->master;
    return kOK;
}

// New groups start as children of the master. A null name becomes an empty one.
Result System::CreateChannelGroup(const char* name, ChannelGroup** group)
{
    if (group == nullptr)
        return kErrInvalidParam;
    std::lock_guard<std::recursive_mutex> lock(m_Impl->mutex);
    if (!m_Impl->initialized)
        return kErrNotInitialized;
    GroupImpl* created = new GroupImpl();
    created->system = m_Impl;
    created->name = name != nullptr ? name : "";
    created->parent = m_Impl->master;
    m_Impl->master->children.push_back(created);
    // This set owns the group; the master's children list only links to it.
    m_Impl->groups.insert(created);
    *group = created;
    return kOK;
}

// Settles the kind, picks a byte source, opens a decoder on it and then keeps what that kind
// needs. Once the sound pointer has been checked, a failing return leaves it null and registers
// nothing.
Result System::CreateSound(const char* nameOrData, uint32_t mode, const CreateSoundInfo* info, Sound** sound)
{
    if (sound == nullptr)
        return kErrInvalidParam;
    *sound = nullptr;
    std::lock_guard<std::recursive_mutex> lock(m_Impl->mutex);
    Impl& impl = *m_Impl;
    if (!impl.initialized)
        return kErrNotInitialized;
    CreateSoundInfo ex = info != nullptr ? *info : CreateSoundInfo();
    // The caller has to fill in size; a structure of another size is refused because its fields
    // could not be relied on to match.
    if (info != nullptr && info->size != int(sizeof(CreateSoundInfo)))
        return kErrInvalidParam;

    // Held by a unique_ptr so that each early return frees it. Ownership passes to impl.sounds by
    // release() at the end, after the caller's pointer was taken with get().
    auto created = std::make_unique<SoundImpl>();
    created->system = &impl;
    created->mode = mode;
    created->request.type = ex.suggestedSoundType;
    created->request.renderFrequency = impl.sampleRate;
    created->request.raw = (mode & kModeRawPCM) != 0 || ex.suggestedSoundType == kSoundTypeRaw;
    // Raw data without a stated layout is taken as 16-bit mono at 44100 Hz. The request stays with
    // the sound because PlaySound opens further decoders from it.
    created->request.rawFormat = ex.format != kFormatNone ? ex.format : kFormatPCM16;
    created->request.rawChannels = ex.channelCount > 0 ? ex.channelCount : 1;
    created->request.rawFrequency = ex.defaultFrequency > 0 ? ex.defaultFrequency : 44100;
    // If both bits are set, streaming wins.
    if ((mode & kModeStream) != 0)
        created->kind = SoundImpl::kStream;
    else if ((mode & kModeCompressedInMemory) != 0)
        created->kind = SoundImpl::kCompressed;

    if ((mode & kModeUserCreated) != 0)
    {
        // Silence of the given layout, for the owner to fill.
        const int bytes = SystemCpp::BytesPerSample(ex.format != kFormatNone ? ex.format : kFormatPCM16);
        if (ex.channelCount < 1 || ex.channelCount > 8 || ex.defaultFrequency < 1 || bytes == 0)
            return kErrInvalidParam;
        // The length is in bytes, and a rest too short for a whole frame is dropped. For 16-bit
        // stereo, 176400 bytes / 4 = 44100 frames, stored as 88200 floats.
        const size_t frames = ex.length / size_t(bytes * ex.channelCount);
        if (frames * ex.channelCount > SystemCpp::kMaxSampleFloats)
            return kErrInvalidParam;
        created->kind = SoundImpl::kSample;
        // Storage is float whatever format was asked for; format and bits below only record the
        // layout the caller named.
        created->samples.assign(frames * ex.channelCount, 0.0f);
        created->channels = ex.channelCount;
        created->frequency = float(ex.defaultFrequency);
        created->format = ex.format != kFormatNone ? ex.format : kFormatPCM16;
        created->bits = bytes * 8;
        created->type = kSoundTypeRaw;
        created->lengthFrames = frames;
        *sound = created.get();
        impl.sounds.insert(created.release());
        return kOK;
    }

    std::unique_ptr<ByteSource> source;
    std::shared_ptr<SharedBytes> bytes;
    // Callbacks take precedence over the memory bits, and those over a file name.
    if (ex.fileOpen != nullptr)
    {
        Result result = MakeCallbackSource(nameOrData, ex, &source);
        if (result != kOK)
            return result;
    }
    else if ((mode & (kModeNameIsMemory | kModeNameIsMemoryInPlace)) != 0)
    {
        if (nameOrData == nullptr || ex.length == 0 || ex.fileOffset >= ex.length)
            return kErrInvalidParam;
        bytes = std::make_shared<SharedBytes>();
        const uint8_t* start = reinterpret_cast<const uint8_t*>(nameOrData) + ex.fileOffset;
        // The length counts from the start of the block, not from the offset: length 1000 with
        // offset 44 leaves 956 bytes. The test above keeps this from wrapping below zero.
        bytes->size = ex.length - ex.fileOffset;
        // A sample is decoded now; streams and compressed samples read later,
        // from a copy unless the caller keeps the block for them.
        if ((mode & kModeNameIsMemory) != 0 && created->kind != SoundImpl::kSample)
        {
            bytes->owned.reset(new uint8_t[bytes->size]);
            std::memcpy(bytes->owned.get(), start, bytes->size);
            bytes->data = bytes->owned.get();
        }
        else
            bytes->data = start;
        source = MakeMemorySource(bytes);
    }
    else
    {
        if (nameOrData == nullptr)
            return kErrInvalidParam;
        const std::string path =
            (mode & kModeNameIsUTF16) != 0 ? SystemCpp::Utf16ToUtf8(nameOrData) : std::string(nameOrData);
        Result result = MakeFileSource(path, ex.fileOffset, ex.length, &source);
        if (result != kOK)
            return result;
    }

    // A compressed sound from a file or callbacks is pulled into memory, because PlaySound opens a
    // new decoder over those bytes for each voice. Memory input already has its bytes.
    if (created->kind == SoundImpl::kCompressed && !bytes)
    {
        Result result = SystemCpp::ReadAll(*source, bytes);
        if (result != kOK)
            return result;
        // ReadAll has used up the first source, so the decoder gets a new one over the collected
        // bytes.
        source = MakeMemorySource(bytes);
    }

    std::unique_ptr<Decoder> decoder;
    Result result = OpenDecoder(std::move(source), created->request, &decoder);
    if (result != kOK)
        return result;
    const DecoderInfo& decoded = decoder->Info();
    created->type = decoded.type;
    created->format = decoded.format;
    created->channels = decoded.channels;
    created->bits = decoded.bits;
    created->frequency = float(decoded.frequency);
    created->lengthFrames = decoded.lengthFrames;
    // Later decoders for this sound are asked for the type found here rather than the one
    // suggested.
    created->request.type = decoded.type;
    switch (created->kind)
    {
    case SoundImpl::kSample:
        result = SystemCpp::DecodeWhole(*decoder, *created);
        if (result != kOK)
            return result;
        break;
    case SoundImpl::kStream:
        // The one open decoder stays with the sound, and voices only borrow it. For input from a
        // file or callbacks, bytes is null here.
        created->streamDecoder = std::move(decoder);
        created->encoded = bytes;
        break;
    case SoundImpl::kCompressed:
        // Only the encoded bytes are kept. The decoder opened above served to fill in the sound's
        // details and ends with this call.
        created->encoded = bytes;
        break;
    }
    *sound = created.get();
    impl.sounds.insert(created.release());
    return kOK;
}

// Prepares what can fail, takes a slot, then fills in the voice from the sound's settings. A
// negative index lets StartVoice choose the slot.
Result System::PlaySound(int index, Sound* sound, bool paused, Channel* channel)
{
    if (channel == nullptr)
        return kErrInvalidParam;
    *channel = Channel();
    std::lock_guard<std::recursive_mutex> lock(m_Impl->mutex);
    Impl& impl = *m_Impl;
    if (!impl.initialized)
        return kErrNotInitialized;
    SoundImpl* s = static_cast<SoundImpl*>(sound);
    // The pointer is looked up in the set before it is dereferenced, so a sound that is no longer
    // registered is refused.
    if (s == nullptr || impl.sounds.count(s) == 0)
        return kErrInvalidParam;

    // Opened before StartVoice, which may cut off a playing voice: a decoder that fails to open
    // then costs no sound.
    std::unique_ptr<Decoder> own;
    if (s->kind == SoundImpl::kCompressed)
    {
        Result result = OpenDecoder(MakeMemorySource(s->encoded), s->request, &own);
        if (result != kOK)
            return result;
    }
    Voice* voice = nullptr;
    Result result = impl.StartVoice(index, s->priority, &voice);
    if (result != kOK)
        return result;
    if (s->kind == SoundImpl::kStream)
    {
        // A stream feeds one voice: a second play takes it from the first.
        if (Voice* previous = impl.Resolve(s->streamVoice))
        {
            // If StartVoice reused the very slot that played this stream, FreeVoice has already
            // cleared streamVoice and nothing resolves here.
            if (previous != voice)
                impl.FreeVoice(*previous);
        }
        // The decoder is shared by successive plays and stands wherever the last one left it.
        s->streamDecoder->Seek(0);
        voice->decoder = s->streamDecoder.get();
        s->streamVoice = voice->id;
    }
    else if (s->kind == SoundImpl::kCompressed)
    {
        // Each voice of a compressed sound has its own decoder, so several can play at different
        // positions, unlike a stream.
        voice->ownDecoder = std::move(own);
        voice->decoder = voice->ownDecoder.get();
    }
    voice->sound = s;
    voice->frequency = s->frequency;
    voice->priority = s->priority;
    voice->loop = (s->mode & kModeLoop) != 0;
    voice->is3D = (s->mode & kMode3D) != 0;
    voice->rolloffByCallback = (s->mode & kModeRolloffByCallback) != 0;
    voice->paused = paused;
    impl.AttachVoice(*voice, impl.master);
    *channel = Channel(impl.owner, voice->id);
    return kOK;
}

Result System::PlayDSP(int index, DSP* dsp, bool paused, Channel* channel)
{
    if (channel == nullptr)
        return kErrInvalidParam;
    *channel = Channel();
    std::lock_guard<std::recursive_mutex> lock(m_Impl->mutex);
    Impl& impl = *m_Impl;
    if (!impl.initialized)
        return kErrNotInitialized;
    DSPImpl* d = static_cast<DSPImpl*>(dsp);
    if (d == nullptr || impl.dsps.count(d) == 0)
        return kErrInvalidParam;
    // A DSP also feeds one voice at a time. The old voice goes before StartVoice, so restarting a
    // DSP with every slot taken finds at least its own slot free.
    if (Voice* previous = impl.Resolve(d->voice))
        impl.FreeVoice(*previous);
    Voice* voice = nullptr;
    // With a negative index and no free slot, this can displace a voice whose priority number is
    // 128 or higher.
    Result result = impl.StartVoice(index, 128, &voice);
    if (result != kOK)
        return result;
    voice->dsp = d;
    voice->frequency = float(impl.sampleRate);
    voice->paused = paused;
    d->voice = voice->id;
    impl.AttachVoice(*voice, impl.master);
    *channel = Channel(impl.owner, voice->id);
    return kOK;
}

Result System::CreateDSPByType(int type, DSP** dsp)
{
    if (dsp == nullptr)
        return kErrInvalidParam;
    *dsp = nullptr;
    std::lock_guard<std::recursive_mutex> lock(m_Impl->mutex);
    if (!m_Impl->initialized)
        return kErrNotInitialized;
    // Made before the DSPImpl, so a type that yields no effect leaves nothing to clean up.
    std::unique_ptr<Effect> effect = MakeEffect(type, m_Impl->sampleRate);
    if (!effect)
        return kErrInvalidParam;
    DSPImpl* created = new DSPImpl();
    created->system = m_Impl;
    created->type = type;
    created->effect = std::move(effect);
    m_Impl->dsps.insert(created);
    *dsp = created;
    return kOK;
}

Result System::CreateDSP(const DSPDescription* description, DSP** dsp)
{
    if (dsp == nullptr || description == nullptr)
        return kErrInvalidParam;
    *dsp = nullptr;
    std::lock_guard<std::recursive_mutex> lock(m_Impl->mutex);
    if (!m_Impl->initialized)
        return kErrNotInitialized;
    DSPImpl* created = new DSPImpl();
    created->system = m_Impl;
    created->type = kDSPTypeMixer;
    // The description is copied, so the caller's structure need not outlive the call.
    created->description = *description;
    created->userData = description->userData;
    m_Impl->dsps.insert(created);
    *dsp = created;
    return kOK;
}

Result System::CreateReverb(Reverb3D** reverb)
{
    if (reverb == nullptr)
        return kErrInvalidParam;
    *reverb = nullptr;
    std::lock_guard<std::recursive_mutex> lock(m_Impl->mutex);
    if (!m_Impl->initialized)
        return kErrNotInitialized;
    ReverbImpl* created = new ReverbImpl();
    created->system = m_Impl;
    m_Impl->reverbs.insert(created);
    *reverb = created;
    return kOK;
}

// Both halves are read under one lock and so belong to the same moment. A clock of 0x100000005
// gives high 1 and low 5.
Result System::GetDSPClock(unsigned* high, unsigned* low)
{
    std::lock_guard<std::recursive_mutex> lock(m_Impl->mutex);
    if (high != nullptr)
        *high = unsigned(m_Impl->clock >> 32);
    if (low != nullptr)
        *low = unsigned(m_Impl->clock & 0xFFFFFFFFu);
    return kOK;
}

Result System::Set3DSettings(float dopplerScale, float distanceFactor, float rolloffScale)
{
    // Must come before the range test: comparisons with NaN are false, so a NaN would pass it.
    if (!std::isfinite(dopplerScale) || !std::isfinite(distanceFactor) || !std::isfinite(rolloffScale))
        return kErrInvalidFloat;
    if (dopplerScale < 0.0f || distanceFactor <= 0.0f || rolloffScale < 0.0f)
        return kErrInvalidParam;
    std::lock_guard<std::recursive_mutex> lock(m_Impl->mutex);
    m_Impl->dopplerScale = dopplerScale;
    m_Impl->distanceFactor = distanceFactor;
    m_Impl->rolloffScale = rolloffScale;
    return kOK;
}

// There is one listener, number 0. A null pointer leaves that attribute as it was.
Result System::Set3DListenerAttributes(int listener, const Vector* position, const Vector* velocity,
                                       const Vector* forward, const Vector* up)
{
    if (listener != 0)
        return kErrInvalidParam;
    std::lock_guard<std::recursive_mutex> lock(m_Impl->mutex);
    if (position != nullptr)
        m_Impl->listenerPosition = *position;
    if (velocity != nullptr)
        m_Impl->listenerVelocity = *velocity;
    if (forward != nullptr)
        m_Impl->listenerForward = *forward;
    if (up != nullptr)
        m_Impl->listenerUp = *up;
    return kOK;
}

Result System::Update()
{
    std::lock_guard<std::recursive_mutex> lock(m_Impl->mutex);
    Impl& impl = *m_Impl;
    if (!impl.initialized)
        return kErrNotInitialized;
    impl.Update3D();
    if (impl.output->DeviceListChanged())
        impl.deviceChangePending = true;
    if (impl.deviceChangePending)
    {
        // Cleared before the callback, so a change raised from inside it through
        // SimulateDeviceListChange is kept for the next Update. The recursive mutex is what allows
        // such calls back into the system.
        impl.deviceChangePending = false;
        if (impl.systemCallback != nullptr)
            impl.systemCallback(impl.owner, kSystemCallbackDeviceListChanged);
    }
    impl.output->Update();
    return kOK;
}

Result System::GetChannelsPlaying(int* count)
{
    if (count == nullptr)
        return kErrInvalidParam;
    std::lock_guard<std::recursive_mutex> lock(m_Impl->mutex);
    int n = 0;
    for (const Voice& voice : m_Impl->voices)
        n += voice.id != 0;
    *count = n;
    return kOK;
}

Result System::Mix(unsigned frames, float* out)
{
    std::lock_guard<std::recursive_mutex> lock(m_Impl->mutex);
    if (!m_Impl->initialized)
        return kErrNotInitialized;
    if (out == nullptr)
        return kErrInvalidParam;
    return m_Impl->output->Mix(frames, out);
}

Result System::SimulateDeviceListChange()
{
    std::lock_guard<std::recursive_mutex> lock(m_Impl->mutex);
    // Goes through the same flag as a real device change and is reported by the next Update of an
    // initialized system.
    m_Impl->deviceChangePending = true;
    return kOK;
}

// Handles and the objects' life.

Voice* System::Impl::Resolve(uint32_t id)
{
    // Zero is the id of a free slot, and StartVoice does not hand it out.
    if (id == 0)
        return nullptr;
    // The low 12 bits give the slot, and then the whole id must match. Id 12293 leads to slot 5;
    // once that slot is taken again its id is 4 * 4096 + 5 = 16389, and the old id resolves to
    // null.
    const uint32_t index = id & ((1u << SystemCpp::kIndexBits) - 1);
    if (index >= voices.size() || voices[index].id != id)
        return nullptr;
    return &voices[index];
}

void System::Impl::FreeVoice(Voice& voice)
{
    if (voice.id == 0)
        return;
    // The links back are cleared only if they still name this voice, so one that already points to
    // a newer voice survives.
    if (voice.sound != nullptr && voice.sound->streamVoice == voice.id)
        voice.sound->streamVoice = 0;
    if (voice.dsp != nullptr && voice.dsp->voice == voice.id)
        voice.dsp->voice = 0;
    if (voice.group != nullptr)
        voice.group->voiceCount--;
    // The generation outlives the reset; otherwise the next voice in this slot could get the same
    // id, and old handles would reach it.
    const uint32_t generation = voice.generation;
    voice = Voice();
    voice.generation = generation;
}

// A given index takes that slot even from a playing voice, with no regard to priority. A negative
// one takes the first free slot, or else displaces a voice. The voice returned is blank apart from
// its id and generation.
Result System::Impl::StartVoice(int index, int priority, Voice** out)
{
    Voice* chosen = nullptr;
    if (index >= 0)
    {
        if (size_t(index) >= voices.size())
            return kErrInvalidParam;
        chosen = &voices[size_t(index)];
    }
    else
    {
        for (Voice& voice : voices)
            if (voice.id == 0)
            {
                chosen = &voice;
                break;
            }
        if (chosen == nullptr)
        {
            // The least important voice gives way, if it is no more important.
            Voice* least = nullptr;
            for (Voice& voice : voices)
                if (least == nullptr || voice.priority > least->priority)
                    least = &voice;
            // A larger number means less important, and equals give way. Against voices of 10, 200
            // and 200, a request of 128 takes the first 200; against 10 and 100 it gets
            // kErrNoFreeVoice.
            if (least == nullptr || least->priority < priority)
                return kErrNoFreeVoice;
            chosen = least;
        }
    }
    FreeVoice(*chosen);
    const uint32_t slot = uint32_t(chosen - voices.data());
    uint32_t generation = (chosen->generation + 1) & ((1u << (32 - SystemCpp::kIndexBits)) - 1);
    // The 20-bit counter wraps from 1048575 to 0, and generation 0 in slot 0 would make the id 0,
    // which means free.
    if (generation == 0)
        generation = 1;
    chosen->generation = generation;
    chosen->id = generation << SystemCpp::kIndexBits | slot;
    // Marks how far slots have been used, so loops can stop there. It is not lowered when a voice
    // ends, only when the engine is released or initialized again.
    voicesUsed = std::max(voicesUsed, size_t(slot) + 1);
    int playing = 0;
    for (size_t i = 0; i < voicesUsed; ++i)
        playing += voices[i].id != 0;
    peakVoices = std::max(peakVoices, playing);
    *out = chosen;
    return kOK;
}

// Moves the voice's count from its old group to the new one, which must not be null. A voice fresh
// from StartVoice has no old group.
void System::Impl::AttachVoice(Voice& voice, GroupImpl* group)
{
    if (voice.group != nullptr)
        voice.group->voiceCount--;
    voice.group = group;
    group->voiceCount++;
}

// Unlinks a group while keeping what it held: children and voices go to the master, and DSPs are
// left without a group. It neither deletes the group nor takes it out of groups. It must not be
// given the master, whose child list would grow while being walked.
void System::Impl::DetachGroup(GroupImpl& group)
{
    for (GroupImpl* child : group.children)
    {
        child->parent = master;
        master->children.push_back(child);
    }
    group.children.clear();
    liveGroups.erase(std::remove(liveGroups.begin(), liveGroups.end(), &group), liveGroups.end());
    group.live = false;
    // No slot past the last one taken since Init holds a voice.
    for (size_t i = 0; i < voicesUsed; ++i)
        if (voices[i].id != 0 && voices[i].group == &group)
            AttachVoice(voices[i], master);
    for (DSPImpl* dsp : group.dsps)
        dsp->group = nullptr;
    group.dsps.clear();
    if (group.parent != nullptr)
    {
        auto& siblings = group.parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), &group), siblings.end());
        group.parent = nullptr;
    }
}

// Cuts the links from the voice and the group before deleting. The voice goes first because
// FreeVoice writes to the DSP it plays.
void System::Impl::DestroyDSP(DSPImpl* dsp)
{
    if (Voice* voice = Resolve(dsp->voice))
        FreeVoice(*voice);
    if (dsp->group != nullptr)
    {
        auto& chain = dsp->group->dsps;
        chain.erase(std::remove(chain.begin(), chain.end(), dsp), chain.end());
    }
    dsps.erase(dsp);
    delete dsp;
}

// The order matters: FreeVoice writes to sounds, DSPs and groups, and DestroyDSP edits its group's
// chain, so voices go first, DSPs next and groups after them. Close calls this with the lock held,
// as does a failed Init.
void System::Impl::ReleaseEverything()
{
    for (Voice& voice : voices)
        FreeVoice(voice);
    voices.clear();
    voicesUsed = 0;
    // Takes the first element anew each time, because DestroyDSP erases from this set and would
    // invalidate a running iterator.
    while (!dsps.empty())
        DestroyDSP(*dsps.begin());
    for (SoundImpl* sound : sounds)
        delete sound;
    sounds.clear();
    for (GroupImpl* group : groups)
        delete group;
    groups.clear();
    liveGroups.clear();
    // The master was deleted with the other groups above, so the pointer must not be left behind.
    master = nullptr;
    for (ReverbImpl* zone : reverbs)
        delete zone;
    reverbs.clear();
    reverbZone = nullptr;
    reverb.reset();
}
} // namespace SoundEngine
