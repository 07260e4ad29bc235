// The device output through SDL2's audio: SDL's thread pulls blocks of
// 32-bit float frames from the mixer.

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include <SDL.h>

#include "Host/SoundEngine/Internal/SDLAudioLibrary.h"
#include "Host/SoundEngine/Internal/SystemImpl.h"

namespace SoundEngine
{
namespace SDLOutputCpp
{
// Used only once the output is ready, which needed the library.
const SDLAudioLibrary& Sdl()
{
    return *OpenSDLAudioLibrary();
}

// How often Update asks SDL whether the device list changed.
constexpr double kDevicePollSeconds = 1.0;

// Opens one SDL device at a time and lets SDL's thread pull the mix through Fill. m_System is set
// from Start to Stop, and m_Device is 0 whenever no device is open.
class SDLOutput : public Output
{
public:
    explicit SDLOutput(const OutputOptions& options)
    {
        // Without the library m_Ready stays false, so DriverCount gives 0 and Start fails with
        // kErrOutputNoDevice.
        if (OpenSDLAudioLibrary() == nullptr)
            return;
        // SDL reads this hint while it starts the audio subsystem, so it has to be set first.
        if (options.sdlDriver != nullptr)
            Sdl().SDL_SetHint(SDL_HINT_AUDIODRIVER, options.sdlDriver);
        m_Ready = Sdl().SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        if (m_Ready)
            m_DeviceCount = CountDevices();
    }
    ~SDLOutput() override
    {
        // The device has to be closed before the subsystem under it is shut down.
        Stop();
        if (m_Ready)
            Sdl().SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    int Type() const override { return kOutputSDL; }
    int DriverCount() override { return m_Ready ? m_DeviceCount : 0; }
    // Before Start there is nothing to reopen, and Start takes the index from system.driver
    // itself.
    Result SelectDriver(int driver) override
    {
        if (m_System == nullptr)
            return kOK;
        m_Driver = driver;
        CloseDevice();
        return OpenDevice();
    }
    Result Start(System::Impl& system) override
    {
        if (!m_Ready)
            return kErrOutputNoDevice;
        m_System = &system;
        m_Channels = SpeakerModeChannels(system.speakerMode);
        m_Driver = system.driver;
        m_LastPoll = std::chrono::steady_clock::now();
        return OpenDevice();
    }
    void Stop() override
    {
        // Closed first, because Fill uses m_System until the device is gone.
        CloseDevice();
        m_System = nullptr;
    }
    // Compares the number of devices with the last one seen, at most once per poll interval. The
    // new count is stored, so one change is reported once.
    bool DeviceListChanged() override
    {
        if (!m_Ready)
            return false;
        const auto now = std::chrono::steady_clock::now();
        if (std::chrono::duration<double>(now - m_LastPoll).count() < kDevicePollSeconds)
            return false;
        m_LastPoll = now;
        const int count = CountDevices();
        const bool changed = count != m_DeviceCount;
        m_DeviceCount = count;
        return changed;
    }

private:
    static int CountDevices()
    {
        // -1: SDL cannot list them, but it can open its default one.
        const int count = Sdl().SDL_GetNumAudioDevices(0);
        return count < 0 ? 1 : count;
    }

    Result OpenDevice()
    {
        SDL_AudioSpec want = {};
        want.freq = m_System->sampleRate;
        want.format = AUDIO_F32SYS;
        want.channels = Uint8(m_Channels);
        // SDL's field has 16 bits. A length of 1024 passes unchanged, while 16384 is cut to 8192;
        // Fill works from the byte count, so it needs no matching change.
        want.samples = Uint16(std::min<unsigned>(m_System->dspBufferLength, 8192));
        want.callback = &Fill;
        want.userdata = this;
        SDL_AudioSpec have = {};
        // A null name lets SDL choose its default device. Driver 0 and any index outside the
        // current list end up there.
        const char* name = nullptr;
        if (m_Driver > 0 && m_Driver < Sdl().SDL_GetNumAudioDevices(0))
            name = Sdl().SDL_GetAudioDeviceName(m_Driver, 0);
        // The last 0 allows no changes to the format, so SDL converts where needed and Fill can
        // count on floats with m_Channels channels.
        m_Device = Sdl().SDL_OpenAudioDevice(name, 0, &want, &have, 0);
        // m_Device is 0 after a failure, so CloseDevice does nothing and SelectDriver can try
        // another driver.
        if (m_Device == 0)
        {
            if (GetDebugLevel() > 0)
                std::fprintf(stderr, "sound engine: SDL could not open the audio device: %s\n", Sdl().SDL_GetError());
            return kErrOutputInit;
        }
        // SDL opens devices paused; Fill is first called after this.
        Sdl().SDL_PauseAudioDevice(m_Device, 0);
        return kOK;
    }

    void CloseDevice()
    {
        if (m_Device != 0)
        {
            m_Closing.store(true, std::memory_order_release);
            Sdl().SDL_CloseAudioDevice(m_Device);
            m_Device = 0;
            // Lowered only after the close has returned, so the next device opened mixes sound
            // again.
            m_Closing.store(false, std::memory_order_release);
        }
    }

    // SDL's thread. Closing the device waits for this to return, and the
    // closer may hold the system's lock: while a close is under way the block
    // goes out silent instead of waiting for the lock.
    static void Fill(void* user, Uint8* stream, int bytes)
    {
        SDLOutput& self = *static_cast<SDLOutput*>(user);
        for (;;)
        {
            if (self.m_Closing.load(std::memory_order_acquire))
            {
                std::memset(stream, 0, size_t(bytes));
                return;
            }
            // A blocking lock could not notice m_Closing, so each failed try goes back to that
            // test.
            if (self.m_System->mutex.try_lock())
                break;
            std::this_thread::yield();
        }
        // With 2 channels a frame takes 8 bytes, so 8192 bytes are 1024 frames.
        const unsigned frames = unsigned(bytes) / unsigned(sizeof(float) * self.m_Channels);
        self.m_System->MixToOutput(reinterpret_cast<float*>(stream), frames, self.m_Channels);
        self.m_System->mutex.unlock();
    }

    bool m_Ready = false;
    int m_DeviceCount = 0;
    int m_Driver = 0;
    int m_Channels = 2;
    SDL_AudioDeviceID m_Device = 0;
    std::atomic<bool> m_Closing{false};
    System::Impl* m_System = nullptr;
    std::chrono::steady_clock::time_point m_LastPoll;
};
} // namespace SDLOutputCpp

std::unique_ptr<Output> MakeSDLOutput(const OutputOptions& options)
{
    return std::make_unique<SDLOutputCpp::SDLOutput>(options);
}
} // namespace SoundEngine
