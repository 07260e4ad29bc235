// Sound files of any bytes: each is opened as a sample, a compressed sample
// and a stream, and a little of it is mixed. A file may be refused; nothing
// may crash or read outside it.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Host/SoundEngine/SoundEngine.h"

namespace
{
SoundEngine::System* FuzzSystem()
{
    static SoundEngine::System* system = []
    {
        SoundEngine::SetDefaultOutput(SoundEngine::kOutputManual);
        SoundEngine::System* created = nullptr;
        SoundEngine::System::Create(&created);
        created->SetDSPBufferSize(256, 4);
        created->Init(8, 0, nullptr);
        return created;
    }();
    return system;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    SoundEngine::System* system = FuzzSystem();
    const uint32_t modes[] = {SoundEngine::kModeDecodeToSample, SoundEngine::kModeCompressedInMemory,
                              SoundEngine::kModeStream};
    std::vector<float> out(512 * 2);
    for (uint32_t mode : modes)
    {
        SoundEngine::CreateSoundInfo info;
        info.length = unsigned(size);
        SoundEngine::Sound* sound = nullptr;
        if (system->CreateSound(reinterpret_cast<const char*>(data), mode | SoundEngine::kModeNameIsMemory, &info,
                                &sound) != SoundEngine::kOK)
            continue;
        SoundEngine::Channel channel;
        system->PlaySound(-1, sound, false, &channel);
        channel.SetFrequency(96000.0f);
        for (int block = 0; block < 8; ++block)
            system->Mix(512, out.data());
        sound->Release();
    }
    return 0;
}
