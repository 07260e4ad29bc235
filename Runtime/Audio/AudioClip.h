#pragma once

// The sound asset: its encoded file data (or only where it lies in the
// serialized file's resource file), turned into a sound of the sound engine
// when it is loaded, and the paused channels it hands to sources. A clip can
// also be fed by a download, read through file callbacks while the bytes
// arrive. Main thread, except the awake on the loading thread and the
// download callbacks (the sound engine's threads).

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "Host/SoundEngine/SoundEngine.h"
#include "Runtime/Core/BaseClasses/NamedObject.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Serialize/ObjectSerialize.h"
#include "Runtime/Serialize/TransferFunctions/ByteArrayTransfer.h"

class AudioSource;
class WWW;

// Sound types as a clip stores them (m_Type): the sound engine's numbers.
typedef SoundEngine::SoundType SoundType;

// The text after the URL's last '.', lowered: "ogg" 14, "mp2"/"mp3" 13,
// "wav" 20, "it" 10, "xm" 21, "s3m" 17, "mod" 12, anything else 0.
SoundType SoundTypeFromExtension(const std::string& url);
// Whether a download with that extension can be played (not Ogg Vorbis).
bool IsSoundTypeSupportedForDownload(const std::string& extension);

class AudioClip : public NamedObject
{
    REGISTER_DERIVED_CLASS(AudioClip, NamedObject)
    DECLARE_OBJECT_SERIALIZE()
public:
    enum LoadKind
    {
        kDecompressOnLoad = 0,
        kCompressedInMemory = 1,
        kStreamFromDisk = 2,
    };
    // Sound state.
    enum
    {
        kSoundCreated = 0,
        kNoSound = 3,
    };

    AudioClip(MemLabelId label, ObjectCreationMode mode);
    ~AudioClip() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void AwakeOnLoadingThread() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Releases every sound and creates a new one; false when none came out.
    // Data the sound engine refuses is logged once per clip, with its reason.
    bool RecreateSound();
    void ReleaseSounds();
    // A paused channel of this clip (3D or 2D as the clip), or null.
    SoundEngine::Channel CreateChannel(AudioSource* source);
    bool EnsureSound();
    // After the manager re-initialised the sound system.
    void ReloadAfterSystemReset();
    void Set3D(bool threeD);
    bool Is3D() const { return m_3D; }
    int GetFrequency() const { return m_Frequency; }
    int GetChannelCount() const { return m_Channels; }
    int GetBitsPerSample() const { return m_BitsPerSample; }
    int GetType() const { return m_Type; }
    int GetFormat() const { return m_Format; }
    int GetLoadKind() const { return m_Stream; }
    int GetSoundState() const { return m_SoundState; }
    bool GetUseHardware() const { return m_UseHardware; }
    void SetUseHardware(bool useHardware) { m_UseHardware = useHardware; }
    SoundEngine::Sound* GetSound() const { return m_Sound; }
    const DynamicArray<uint8_t>& GetAudioData() const { return m_AudioData; }
    const std::string& GetResourcePath() const { return m_ResourcePath; }
    uint32_t GetResourceOffset() const { return m_ResourceOffset; }
    uint32_t GetResourceSize() const { return m_ResourceSize; }
    size_t GetStreamInstanceCount() const { return m_StreamInstances.size(); }
    WWW* GetDownload() const { return m_Download; }

    // The creation mode (bit set of the sound engine) and record of the clip.
    uint32_t GetSoundMode() const;
    SoundEngine::CreateSoundInfo BuildCreateSoundInfo() const;

    bool InitFromDownload(WWW* download, bool stream, bool keepCompressed, int soundType);
    bool InitFromMemory(const uint8_t* bytes, size_t count, bool threeD, bool useHardware, int loadKind,
                        bool downloadBacked, int soundType, int format);

    // For the data-folder builder and tests: the stored settings of a clip.
    void SetStoredData(const uint8_t* bytes, size_t count, int type, int format, bool threeD, int loadKind);
    void SetResourceLocation(const std::string& path, uint32_t offset, uint32_t size);

private:
    struct StreamInstance
    {
        SoundEngine::Sound* sound;
        SoundEngine::Channel channel;
    };

    SoundEngine::Sound* CreateSound();
    SoundEngine::Channel PlayFreeStreamInstance(AudioSource* source);
    void ReadSoundFormat();
    void TransferAudioDataRead(StreamedBinaryRead& reader);
    void ReportCreateFailure(SoundEngine::Result result);

    int m_Frequency = 0;
    int m_Type = SoundEngine::kSoundTypeUnknown;
    int m_Format = 0;
    int m_Channels = 0;
    bool m_3D = true;
    bool m_UseHardware = false;
    int m_BitsPerSample = 0;
    DynamicArray<uint8_t> m_AudioData;
    int m_Stream = kDecompressOnLoad;
    uint32_t m_ResourceOffset = 0;
    uint32_t m_ResourceSize = 0;
    std::string m_ResourcePath;
    WWW* m_Download = nullptr;
    bool m_DownloadBacked = false;
    bool m_StreamDownload = false;
    bool m_KeepDownloadCompressed = false;
    SoundEngine::Sound* m_Sound = nullptr;
    int m_SoundState = kNoSound;
    std::vector<StreamInstance> m_StreamInstances;
    // The result of the last sound creation (kOK when none was tried).
    SoundEngine::Result m_CreateResult = SoundEngine::kOK;
    bool m_FailureReported = false;
};

// File callbacks of a download-backed clip's sound (name argument: the download).
SoundEngine::Result AudioClipDownloadOpen(const char* name, unsigned* fileSize, void** handle, void** userData);
SoundEngine::Result AudioClipDownloadClose(void* handle, void* userData);
SoundEngine::Result AudioClipDownloadRead(void* handle, void* buffer, unsigned sizeBytes, unsigned* bytesRead,
                                          void* userData);
SoundEngine::Result AudioClipDownloadSeek(void* handle, unsigned position, void* userData);

template <class TransferFunction>
void AudioClip::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(4);
    transfer.Transfer(m_Format, "m_Format", 16);
    transfer.Transfer(m_Type, "m_Type", 16);
    transfer.Transfer(m_3D, "m_3D", 16);
    transfer.Transfer(m_UseHardware, "m_UseHardware", 16);
    transfer.Align();
    transfer.Transfer(m_Stream, "m_Stream", 16);
    if constexpr (std::is_same_v<TransferFunction, StreamedBinaryRead>)
        TransferAudioDataRead(transfer);
    else if constexpr (std::is_same_v<TransferFunction, StreamedBinaryWrite>)
    {
        // Always inline: a clip that streams from its file writes an empty array.
        TransferByteArrayWrite(m_AudioData, transfer);
        transfer.Align();
    }
    else if constexpr (std::is_same_v<TransferFunction, TypeTreeBuilder>)
    {
        transfer.Transfer(m_AudioData, "m_AudioData");
        transfer.Align();
    }
}
