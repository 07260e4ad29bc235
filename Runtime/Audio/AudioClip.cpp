/*
 * Turns encoded bytes, a range of a resource file or a download into a sound of the sound engine,
 * and hands out channels to play it. Loading and the Init methods fill in the settings and then
 * call RecreateSound, which creates the sound in the mode from GetSoundMode and reads the real
 * format back. CreateChannel then shares a decoded sound, replaces a one-playback stream, or takes
 * a free entry of m_StreamInstances. The download callbacks feed the engine from data that is
 * still arriving. Settings must be in place before RecreateSound, since mode and creation record
 * are built from them.
 */
#include "Runtime/Audio/AudioClip.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Core/Files/PathNameUtility.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/ResourceImage.h"
#include "Runtime/WebRequest/WWW.h"

IMPLEMENT_CLASS(AudioClip)
IMPLEMENT_OBJECT_SERIALIZE(AudioClip)

namespace AudioClipCpp
{
// Types a clip keeps compressed in memory rather than streams.
bool KeepsCompressed(int type)
{
    switch (type)
    {
    case SoundEngine::kSoundTypeAIFF:
    case SoundEngine::kSoundTypeIT:
    case SoundEngine::kSoundTypeMOD:
    case SoundEngine::kSoundTypeMPEG:
    case SoundEngine::kSoundTypeS3M:
    case SoundEngine::kSoundTypeWAV:
    case SoundEngine::kSoundTypeXM:
    case SoundEngine::kSoundTypeXMA:
        return true;
    default:
        return false;
    }
}

// The tracker types plus MPEG; GetSoundMode adds the exact-time flag for these.
bool NeedsExactTime(int type)
{
    return type == SoundEngine::kSoundTypeIT || type == SoundEngine::kSoundTypeMOD ||
           type == SoundEngine::kSoundTypeMPEG || type == SoundEngine::kSoundTypeS3M ||
           type == SoundEngine::kSoundTypeXM;
}

bool IsTracker(int type)
{
    return type == SoundEngine::kSoundTypeIT || type == SoundEngine::kSoundTypeMOD ||
           type == SoundEngine::kSoundTypeS3M || type == SoundEngine::kSoundTypeXM;
}

// What the sound engine reads of a download while it arrives.
struct DownloadFile
{
    // Not retained here: the clip's own reference keeps the download alive, which is why the clip
    // releases its sounds before the download.
    WWW* download;
    uint32_t position;
    uint32_t estimatedSize;
};

// A null channel or a failed query counts as free, so the stream sound tied to it can be played
// again.
bool ChannelInUse(SoundEngine::Channel channel)
{
    bool playing = false;
    return !channel.IsNull() && channel.IsPlaying(&playing) == SoundEngine::kOK && playing;
}
} // namespace AudioClipCpp

// Only the text after the last dot counts, in any case: "take.01.MP3" gives "mp3" and so MPEG.
// Text without a dot gives an empty extension and the unknown type.
SoundType SoundTypeFromExtension(const std::string& url)
{
    const size_t dot = url.rfind('.');
    const std::string extension = ToLower(dot == std::string::npos ? std::string() : url.substr(dot + 1));
    if (extension == "ogg")
        return SoundEngine::kSoundTypeOggVorbis;
    if (extension == "mp2" || extension == "mp3")
        return SoundEngine::kSoundTypeMPEG;
    if (extension == "wav")
        return SoundEngine::kSoundTypeWAV;
    if (extension == "it")
        return SoundEngine::kSoundTypeIT;
    if (extension == "xm")
        return SoundEngine::kSoundTypeXM;
    if (extension == "s3m")
        return SoundEngine::kSoundTypeS3M;
    if (extension == "mod")
        return SoundEngine::kSoundTypeMOD;
    return SoundEngine::kSoundTypeUnknown;
}

bool IsSoundTypeSupportedForDownload(const std::string& extension)
{
    const SoundType type = SoundTypeFromExtension(extension);
    // Ogg Vorbis is recognised but refused, as InitFromDownload also does.
    return type != SoundEngine::kSoundTypeUnknown && type != SoundEngine::kSoundTypeOggVorbis;
}

// Download callbacks

SoundEngine::Result AudioClipDownloadOpen(const char* name, unsigned* fileSize, void** handle, void** userData)
{
    // The name argument is not text: it carries the download's pointer through the engine's open
    // call.
    WWW* download = reinterpret_cast<WWW*>(const_cast<char*>(name));
    if (download == nullptr)
        return SoundEngine::kErrInvalidParam;
    // Size and progress are read under one lock so that they belong together; each way out has to
    // unlock.
    download->LockPartialData();
    const size_t received = download->GetPartialSize();
    if (received == 0)
    {
        download->UnlockPartialData();
        // Not ready is no failure: RecreateSound does not report it, and EnsureSound can try again
        // later.
        return SoundEngine::kErrNotReady;
    }
    // With no known total (progress 0) the size is as large as can be.
    const double estimate = (1.0 / double(download->GetProgress())) * double(received);
    // The total is extrapolated: 50000 bytes at progress 0.25 give 200000. The negated comparison
    // also sends infinity and NaN to the maximum, since converting a double outside the target's
    // range is undefined.
    const uint32_t size = !(estimate < 4294967295.0) ? 0xFFFFFFFFu : uint32_t(estimate);
    auto* file = new AudioClipCpp::DownloadFile{download, 0, size};
    *fileSize = size;
    *handle = download;
    *userData = file;
    download->UnlockPartialData();
    return SoundEngine::kOK;
}

SoundEngine::Result AudioClipDownloadClose(void* handle, void* userData)
{
    if (handle == nullptr)
        return SoundEngine::kErrInvalidParam;
    // Frees only the record made by the open callback; the reference to the download belongs to
    // the clip.
    delete static_cast<AudioClipCpp::DownloadFile*>(userData);
    return SoundEngine::kOK;
}

// Copies what has arrived, up to the requested size, and moves the position on. With position
// 1000, 1500 bytes received and 4096 requested, it delivers 500. While the download runs that is a
// success and the next call, with nothing new, reports not ready; once it has finished, the same
// 500 bytes come with the end-of-file result.
SoundEngine::Result AudioClipDownloadRead(void* handle, void* buffer, unsigned sizeBytes, unsigned* bytesRead,
                                          void* userData)
{
    if (handle == nullptr)
        return SoundEngine::kErrInvalidParam;
    auto& file = *static_cast<AudioClipCpp::DownloadFile*>(userData);
    WWW& download = *file.download;
    *bytesRead = 0;
    download.LockPartialData();
    const size_t received = download.GetPartialSize();
    const bool finished = download.IsDownloadingDone();
    // Guards the unsigned subtraction below, which would wrap to a huge count if the position lay
    // beyond the received bytes.
    if (received < file.position)
    {
        download.UnlockPartialData();
        return SoundEngine::kErrNotReady;
    }
    const size_t n = std::min<size_t>(received - file.position, sizeBytes);
    if (n > 0)
        std::memcpy(buffer, download.GetPartialData() + file.position, n);
    file.position += uint32_t(n);
    *bytesRead = unsigned(n);
    download.UnlockPartialData();
    if (n < sizeBytes)
    {
        // Short of a download still arriving: what has come so far, or nothing
        // yet; the end only once it has all come.
        if (!finished)
            return n == 0 ? SoundEngine::kErrNotReady : SoundEngine::kOK;
        return SoundEngine::kErrFileEOF;
    }
    return SoundEngine::kOK;
}

SoundEngine::Result AudioClipDownloadSeek(void* handle, unsigned position, void* userData)
{
    if (handle == nullptr)
        return SoundEngine::kErrInvalidParam;
    auto& file = *static_cast<AudioClipCpp::DownloadFile*>(userData);
    WWW& download = *file.download;
    download.LockPartialData();
    const size_t received = download.GetPartialSize();
    // Seeking reaches only bytes that have already come. With 1500 received, position 1500 is
    // accepted and 1501 is refused; the old position then stays as it was.
    if (position > received || position > file.estimatedSize)
    {
        download.UnlockPartialData();
        return SoundEngine::kErrFileCouldNotSeek;
    }
    file.position = position;
    download.UnlockPartialData();
    return SoundEngine::kOK;
}

// Clip

AudioClip::AudioClip(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode),
      m_AudioData(kMemAudioData)
{
}

AudioClip::~AudioClip()
{
    // Sounds go first, because a download-backed one may still read through the download released
    // below.
    ReleaseSounds();
    if (m_Download != nullptr)
    {
        // The download points back at this clip, so that link is cut before the clip is gone.
        m_Download->SetStreamingAudioClip(nullptr);
        m_Download->Release();
        m_Download = nullptr;
    }
}

void AudioClip::AwakeOnLoadingThread()
{
    Super::AwakeOnLoadingThread();
    RecreateSound();
    // The bytes were read in place from the file (TransferAudioDataRead) and
    // the sound engine copies what it keeps; what the clip itself keeps (a
    // stream, a failed decode) must outlive the file.
    if (!m_AudioData.owns_data())
    {
        DynamicArray<uint8_t> owned(m_AudioData);
        m_AudioData.swap(owned);
    }
}

void AudioClip::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // AwakeOnLoadingThread has already made the sound. A second RecreateSound would release it
    // and, for a decoded clip, find the bytes already freed by CreateSound.
    if ((mode & kDidLoadThreaded) != 0)
        return;
    RecreateSound();
}

void AudioClip::TransferAudioDataRead(StreamedBinaryRead& reader)
{
    CacheReadCursor& cursor = reader.GetCursor();
    // For this load kind the array itself is not read: the clip only notes where its bytes lie,
    // and the sound engine opens that file range later.
    if (m_Stream == kStreamFromDisk)
    {
        cursor.SelectResourceImage(2);
        const ResourceImage* image = cursor.GetSelectedResourceImage();
        std::string path;
        // The location comes from the selected resource image if there is one, otherwise from the
        // serialized file's path with the image's extension appended.
        if (image != nullptr)
            path = image->GetPath();
        else if (cursor.GetReader() != nullptr)
            path = cursor.GetReader()->GetPathName() + "." + kResourceImageExtensions[2];
        uint32_t size = 0;
        uint32_t offset = 0;
        reader.ReadResourceImageReference(size, offset);
        m_AudioData.free();
        m_ResourceSize = size;
        m_ResourceOffset = offset;
        m_ResourcePath = path;
        return;
    }
    // An inline clip must have no resource path, since a non-empty one takes precedence in
    // GetSoundMode and CreateSound.
    m_ResourcePath.clear();
    m_ResourceOffset = m_ResourceSize = 0;
    // Decoded by the loading-thread awake while the file is still open.
    TransferByteArrayReadInPlace(m_AudioData, reader);
    reader.Align();
}

// The first matching source decides: a download streams whatever the load kind, then a resource
// file streams. For data held in memory, a WAV of kind kCompressedInMemory stays compressed, while
// an Ogg clip of the same kind becomes a stream over the memory, since KeepsCompressed does not
// list it. The name-is-memory flag goes with the cases where CreateSound passes the bytes in place
// of a path. Callers test the stream flag to choose how playback is managed.
uint32_t AudioClip::GetSoundMode() const
{
    uint32_t mode = m_3D ? 0x4008052u : 0x400804Au;
    if (m_DownloadBacked)
        mode |= SoundEngine::kModeStream;
    else if (!m_ResourcePath.empty())
        mode |= SoundEngine::kModeStream;
    else if (m_Stream == kCompressedInMemory || m_Stream == kStreamFromDisk)
        mode |= AudioClipCpp::KeepsCompressed(m_Type)
                    ? (SoundEngine::kModeCompressedInMemory | SoundEngine::kModeNameIsMemory)
                    : (SoundEngine::kModeStream | SoundEngine::kModeNameIsMemory);
    else
        mode |= SoundEngine::kModeNameIsMemory;
    if (AudioClipCpp::NeedsExactTime(m_Type))
        mode |= SoundEngine::kModeExactTime;
    return mode;
}

SoundEngine::CreateSoundInfo AudioClip::BuildCreateSoundInfo() const
{
    SoundEngine::CreateSoundInfo info;
    info.length = uint32_t(m_AudioData.size());
    info.defaultFrequency = m_Frequency;
    info.channelCount = m_Channels;
    info.format = m_Format;
    info.suggestedSoundType = m_Type;
    info.userData = const_cast<AudioClip*>(this);
    // For a resource file the length and offset mark the clip's range within it, replacing the
    // array's size, which is zero by then.
    if (!m_ResourcePath.empty())
    {
        info.length = m_ResourceSize;
        info.fileOffset = m_ResourceOffset;
    }
    return info;
}

// Returns null either when the engine refuses or when there is nothing to create from yet.
// m_CreateResult tells the two apart, because it stays kOK if no creation was tried.
SoundEngine::Sound* AudioClip::CreateSound()
{
    m_CreateResult = SoundEngine::kOK;
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr)
        return nullptr;
    if (m_DownloadBacked)
    {
        // A download that is not streamed has to be complete before its sound is created; a
        // streamed one may start with part of the data.
        if (m_Download == nullptr || (!m_StreamDownload && !m_Download->IsDownloadingDone()))
            return nullptr;
        return manager->CreateSoundFromDownload(m_Download, m_3D, m_Type, m_Format, m_Frequency, m_Channels,
                                                m_StreamDownload, m_KeepDownloadCompressed, &m_CreateResult);
    }
    const uint32_t mode = GetSoundMode();
    SoundEngine::CreateSoundInfo info = BuildCreateSoundInfo();
    if (!m_ResourcePath.empty())
        return manager->CreateSound(m_ResourcePath.c_str(), mode, info, m_UseHardware, &m_CreateResult);
    if (m_AudioData.empty())
        return nullptr;
    SoundEngine::Sound* sound = manager->CreateSound(reinterpret_cast<const char*>(m_AudioData.data()), mode, info,
                                                     m_UseHardware, &m_CreateResult);
    // The sound engine has copied or decoded the data; a stream from memory
    // goes on reading it. A failed creation keeps it for the next try.
    if (sound != nullptr && (mode & SoundEngine::kModeStream) == 0)
        m_AudioData.free();
    return sound;
}

// Takes over what the engine found in the data. Type and format are filled in only if they were
// unset, so a caller's choice survives; channels, bits, frequency and the 3D flag are overwritten.
// These values enter the creation record the next time a sound is made.
void AudioClip::ReadSoundFormat()
{
    if (m_Sound == nullptr)
        return;
    int type = 0, format = 0, channels = 0, bits = 0;
    m_Sound->GetFormat(&type, &format, &channels, &bits);
    if (m_Type == SoundEngine::kSoundTypeUnknown)
        m_Type = type;
    if (m_Format == 0)
        m_Format = format;
    m_Channels = channels;
    m_BitsPerSample = bits;
    float frequency = 0.0f;
    m_Sound->GetDefaults(&frequency, nullptr);
    m_Frequency = int(frequency);
    uint32_t mode = 0;
    m_Sound->GetMode(&mode);
    m_3D = (mode & SoundEngine::kMode3D) != 0;
}

void AudioClip::ReportCreateFailure(SoundEngine::Result result)
{
    // Once per clip: a clip re-created after a reset or played again says nothing new.
    if (m_FailureReported)
        return;
    m_FailureReported = true;
    ErrorStringObject(std::string("The AudioClip '") + GetName() +
                          "' could not be decoded: " + SoundResultText(int(result)) + " It stays silent.",
                      GetInstanceID());
}

bool AudioClip::RecreateSound()
{
    // The old sounds are released before the new one is made, so a failure leaves the clip with
    // none.
    ReleaseSounds();
    m_Sound = CreateSound();
    if (m_Sound == nullptr)
    {
        // Not yet there (a download still arriving) is no damage.
        if (m_CreateResult != SoundEngine::kOK && m_CreateResult != SoundEngine::kErrNotReady)
            ReportCreateFailure(m_CreateResult);
        return false;
    }
    m_SoundState = kSoundCreated;
    // Taken before ReadSoundFormat, which may change the type and the 3D flag the mode depends on.
    const uint32_t mode = GetSoundMode();
    const bool streamedDownload = m_DownloadBacked && m_StreamDownload;
    // The first sound of a software stream enters the list with a null channel, so the first
    // playback finds it free and uses it. Streamed downloads and hardware streams stay out, since
    // CreateChannel replaces their sound for each playback.
    if ((mode & SoundEngine::kModeStream) != 0 && !m_UseHardware && !streamedDownload)
        m_StreamInstances.push_back(StreamInstance{m_Sound, SoundEngine::Channel()});
    // Has to run before the hardware branch gives the sound up, because it queries m_Sound.
    ReadSoundFormat();
    if (m_UseHardware && (mode & SoundEngine::kModeStream) != 0)
    {
        // A hardware-decoded stream gets a fresh sound for every playback.
        m_Sound->Release();
        m_Sound = nullptr;
    }
    return true;
}

void AudioClip::ReleaseSounds()
{
    // RecreateSound and PlayFreeStreamInstance store the same pointer in m_Sound and in the list.
    // With entries present only the list is released; releasing m_Sound too would give up one
    // sound twice.
    if (m_StreamInstances.empty())
    {
        if (m_Sound != nullptr)
            m_Sound->Release();
    }
    else
    {
        for (StreamInstance& instance : m_StreamInstances)
        {
            instance.channel.Stop();
            instance.sound->Release();
        }
        m_StreamInstances.clear();
    }
    m_Sound = nullptr;
}

// Finds a stream sound whose channel no longer plays, or creates another one, so overlapping
// playbacks of one clip each have their own sound. The list grows to the number of playbacks that
// overlapped: a third play while two are running adds a third entry, which later plays reuse.
// ReleaseSounds empties it.
SoundEngine::Channel AudioClip::PlayFreeStreamInstance(AudioSource*)
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr)
        return SoundEngine::Channel();
    for (StreamInstance& instance : m_StreamInstances)
    {
        if (AudioClipCpp::ChannelInUse(instance.channel))
            continue;
        m_Sound = instance.sound;
        // The source that last used this channel is told before the entry's channel is replaced,
        // so it can let go of it.
        if (AudioSource* owner = AudioSource::FromChannel(instance.channel))
            owner->ChannelTakenOver(instance.channel);
        SoundEngine::Channel channel = manager->PlaySound(instance.sound, true);
        instance.channel = channel;
        // If the engine gave no channel, the search goes on with the next free entry.
        if (!channel.IsNull())
            return channel;
    }
    SoundEngine::Sound* previous = m_Sound;
    SoundEngine::Sound* sound = CreateSound();
    if (sound == nullptr)
        return SoundEngine::Channel();
    SoundEngine::Channel channel = manager->PlaySound(sound, true);
    if (channel.IsNull())
    {
        // A sound that gave no channel goes at once; nothing else holds it.
        sound->Release();
        m_Sound = previous;
        return SoundEngine::Channel();
    }
    m_Sound = sound;
    // Listed only once it has a channel; from here on ReleaseSounds owns its release.
    m_StreamInstances.push_back(StreamInstance{sound, channel});
    return channel;
}

SoundEngine::Channel AudioClip::CreateChannel(AudioSource* source)
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr)
        return SoundEngine::Channel();
    const uint32_t mode = GetSoundMode();
    SoundEngine::Channel channel;
    // A sound that is not a stream can play on several channels at once, so playbacks share
    // m_Sound and nothing is recorded per channel.
    if ((mode & SoundEngine::kModeStream) == 0)
        channel = manager->PlaySound(m_Sound, true);
    else if ((m_DownloadBacked && m_StreamDownload) || m_UseHardware)
    {
        // One playback at a time: a new one takes the sound from the last.
        if (m_Sound != nullptr)
            m_Sound->Release();
        m_Sound = CreateSound();
        channel = manager->PlaySound(m_Sound, true);
    }
    else
        channel = PlayFreeStreamInstance(source);
    // The clip's current 3D setting is put on the channel too, as Set3D may have changed it since
    // the sound was created.
    if (!channel.IsNull())
        channel.SetMode(m_3D ? SoundEngine::kMode3D : SoundEngine::kMode2D);
    return channel;
}

// Gives a download-backed clip another chance once more data has come. Without a download it
// answers true without looking at m_Sound, and a clip already marked created is not made again.
bool AudioClip::EnsureSound()
{
    if (m_Download == nullptr || m_SoundState == kSoundCreated)
        return true;
    if (!RecreateSound())
    {
        m_SoundState = kNoSound;
        return false;
    }
    m_SoundState = kSoundCreated;
    return true;
}

void AudioClip::ReloadAfterSystemReset()
{
    // The clip can rebuild its sound from bytes it kept, a resource location or a download. A
    // decoded clip has none of these, because CreateSound freed its bytes, so it is loaded from
    // disk again.
    if (!m_AudioData.empty() || !m_ResourcePath.empty() || m_DownloadBacked)
    {
        RecreateSound();
        return;
    }
    if (PersistentManager* persistent = GetPersistentManagerPtr())
        persistent->ReloadFromDisk(this);
}

void AudioClip::Set3D(bool threeD)
{
    m_3D = threeD;
    if (m_Sound != nullptr)
        m_Sound->SetMode(threeD ? SoundEngine::kMode3D : SoundEngine::kMode2D);
    // Listed instances may be playing on their own channels, which need the new mode as well as
    // the sound.
    for (StreamInstance& instance : m_StreamInstances)
        instance.channel.SetMode(threeD ? SoundEngine::kMode3D : SoundEngine::kMode2D);
}

// Checks type and streaming before taking the download, so a refusal neither retains nor links it,
// though m_Type has been set by then. True means the download was accepted, not that a sound
// exists: with no data yet RecreateSound makes none, and EnsureSound tries again.
bool AudioClip::InitFromDownload(WWW* download, bool stream, bool keepCompressed, int soundType)
{
    const std::string url = download->GetUrl();
    const size_t dot = url.rfind('.');
    const std::string extension = ToLower(dot == std::string::npos ? std::string() : url.substr(dot + 1));
    if (soundType == SoundEngine::kSoundTypeUnknown)
        soundType = SoundTypeFromExtension(url);
    m_Type = soundType;
    if (m_Type == SoundEngine::kSoundTypeUnknown)
    {
        ErrorStringObject(
            FormatString("Unable to determine the audio type from the URL (%s) . Please specify the type.",
                         url.c_str()),
            GetInstanceID());
        return false;
    }
    // Trackers may still come from a download, but only with stream off, so that CreateSound waits
    // for the whole file.
    if (stream && AudioClipCpp::IsTracker(m_Type))
    {
        ErrorStringObject("Tracker files (XM/IT/MOD/S3M) cannot be streamed in realtime but must be fully downloaded "
                          "before they can play.",
                          GetInstanceID());
        return false;
    }
    if (m_Type == SoundEngine::kSoundTypeOggVorbis)
    {
        ErrorStringObject(FormatString("Streaming of '%s' on this platform is not supported", extension.c_str()),
                          GetInstanceID());
        return false;
    }
    m_Download = download;
    // Paired with the Release in the destructor.
    m_Download->Retain();
    m_Download->SetStreamingAudioClip(this);
    m_DownloadBacked = true;
    m_StreamDownload = stream;
    m_KeepDownloadCompressed = keepCompressed;
    RecreateSound();
    return true;
}

bool AudioClip::InitFromMemory(const uint8_t* bytes, size_t count, bool threeD, bool useHardware, int loadKind,
                               bool downloadBacked, int soundType, int format)
{
    m_3D = threeD;
    m_UseHardware = useHardware;
    m_Stream = loadKind;
    m_DownloadBacked = downloadBacked;
    m_Type = soundType;
    m_Format = format;
    m_AudioData.assign(bytes, bytes + count);
    // Runs last, because the mode and the creation record are built from the fields set above; the
    // result tells whether a sound came out.
    return RecreateSound();
}

// Only stores the settings and a copy of the bytes; no sound is made until RecreateSound runs.
void AudioClip::SetStoredData(const uint8_t* bytes, size_t count, int type, int format, bool threeD, int loadKind)
{
    m_AudioData.assign(bytes, bytes + count);
    m_Type = type;
    m_Format = format;
    m_3D = threeD;
    m_Stream = loadKind;
    m_ResourcePath.clear();
    m_ResourceOffset = m_ResourceSize = 0;
}

// The counterpart for streaming from a file: the inline bytes are dropped and only the location
// stays. The path must be non-empty, as that is what marks the clip as file-backed.
void AudioClip::SetResourceLocation(const std::string& path, uint32_t offset, uint32_t size)
{
    m_AudioData.free();
    m_Stream = kStreamFromDisk;
    m_ResourcePath = path;
    m_ResourceOffset = offset;
    m_ResourceSize = size;
}
