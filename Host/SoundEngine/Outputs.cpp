// The outputs that need no device: the null clock, the WAV writer and manual
// mixing.

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <thread>
#include <vector>

#include <sndfile.h>

#include "Host/SoundEngine/Internal/SystemImpl.h"

namespace SoundEngine
{
namespace OutputsCpp
{
// Mixes a block every block length of real time and drops it, so voices
// end when they would have on a device.
class NullOutput : public Output
{
public:
    int Type() const override { return kOutputNoSound; }
    int DriverCount() override { return 1; }
    Result SelectDriver(int) override { return kOK; }
    Result Start(System::Impl& system) override
    {
        m_System = &system;
        m_Channels = SpeakerModeChannels(system.speakerMode);
        m_Frames = system.dspBufferLength;
        m_Period = std::chrono::duration<double>(double(m_Frames) / system.sampleRate);
        m_Stop = false;
        m_Thread = std::thread([this] { Run(); });
        return kOK;
    }
    void Stop() override
    {
        if (!m_Thread.joinable())
            return;
        {
            std::lock_guard<std::mutex> lock(m_WakeMutex);
            m_Stop = true;
        }
        m_Wake.notify_all();
        m_Thread.join();
    }
    ~NullOutput() override { Stop(); }

private:
    void Run()
    {
        auto next = std::chrono::steady_clock::now();
        for (;;)
        {
            next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(m_Period);
            {
                std::unique_lock<std::mutex> lock(m_WakeMutex);
                if (m_Wake.wait_until(lock, next, [this] { return m_Stop; }))
                    return;
            }
            // Nothing hears the blocks: they are mixed and dropped.
            m_System->MixToOutput(nullptr, m_Frames, m_Channels);
        }
    }

    System::Impl* m_System = nullptr;
    int m_Channels = 2;
    unsigned m_Frames = 1024;
    std::chrono::duration<double> m_Period{0.0};
    std::thread m_Thread;
    std::mutex m_WakeMutex;
    std::condition_variable m_Wake;
    bool m_Stop = false;
};

// Writes the mix into a 16-bit WAV file, as much of it as the run's clock
// says has passed: Update catches up to the clock, Stop to its last reading.
class WAVOutput : public Output
{
public:
    explicit WAVOutput(const OutputOptions& options)
        : m_Path(options.wavPath != nullptr ? options.wavPath : ""),
          m_Clock(options.wavClock),
          m_Discard(options.wavDiscard)
    {
    }
    ~WAVOutput() override { Stop(); }
    int Type() const override { return kOutputWAVWriter; }
    int DriverCount() override { return 1; }
    Result SelectDriver(int) override { return kOK; }
    Result Start(System::Impl& system) override
    {
        if (m_Path.empty() && !m_Discard)
            return kErrOutputInit;
        m_System = &system;
        m_Rate = system.sampleRate;
        m_Channels = SpeakerModeChannels(system.speakerMode);
        m_Written = 0;
        m_Start = std::chrono::steady_clock::now();
        m_Mixing = true;
        if (m_Discard)
            return kOK;
        SF_INFO info = {};
        info.samplerate = m_Rate;
        info.channels = m_Channels;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        m_File = sf_open(m_Path.c_str(), SFM_WRITE, &info);
        if (m_File == nullptr)
        {
            m_Mixing = false;
            return kErrOutputInit;
        }
        // Clipped, not wrapped, when the mix goes past full scale.
        sf_command(m_File, SFC_SET_CLIPPING, nullptr, SF_TRUE);
        return kOK;
    }
    void Stop() override
    {
        if (!m_Mixing)
            return;
        CatchUp();
        if (m_File != nullptr)
            sf_close(m_File);
        m_File = nullptr;
        m_Mixing = false;
    }
    void Update() override { CatchUp(); }

private:
    double Now() const
    {
        if (m_Clock != nullptr)
            return m_Clock();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_Start).count();
    }
    void CatchUp()
    {
        if (!m_Mixing)
            return;
        const double seconds = Now();
        const uint64_t target = seconds > 0.0 ? uint64_t(std::llround(seconds * m_Rate)) : 0;
        std::vector<float>& block = m_Block;
        while (m_Written < target)
        {
            const unsigned n = unsigned(std::min<uint64_t>(target - m_Written, 4096));
            // Kept from frame to frame: the mix overwrites it whole. Without
            // a file the blocks are mixed and dropped.
            if (m_File != nullptr)
                block.resize(size_t(n) * m_Channels);
            m_System->MixToOutput(m_File != nullptr ? block.data() : nullptr, n, m_Channels);
            if (m_File != nullptr && sf_writef_float(m_File, block.data(), n) != sf_count_t(n))
            {
                std::fprintf(stderr, "sound engine: writing '%s' failed: %s\n", m_Path.c_str(), sf_strerror(m_File));
                sf_close(m_File);
                m_File = nullptr;
                m_Mixing = false;
                return;
            }
            m_Written += n;
        }
    }

    std::string m_Path;
    double (*m_Clock)() = nullptr;
    System::Impl* m_System = nullptr;
    std::vector<float> m_Block;
    bool m_Discard = false;
    bool m_Mixing = false; // started, and not stopped by a failed write
    SNDFILE* m_File = nullptr;
    int m_Rate = 48000;
    int m_Channels = 2;
    uint64_t m_Written = 0;
    std::chrono::steady_clock::time_point m_Start;
};

class ManualOutput : public Output
{
public:
    int Type() const override { return kOutputManual; }
    int DriverCount() override { return 1; }
    Result SelectDriver(int) override { return kOK; }
    Result Start(System::Impl& system) override
    {
        m_System = &system;
        return kOK;
    }
    void Stop() override {}
    Result Mix(unsigned frames, float* out) override
    {
        m_System->MixToOutput(out, frames, SpeakerModeChannels(m_System->speakerMode));
        return kOK;
    }

private:
    System::Impl* m_System = nullptr;
};
} // namespace OutputsCpp

std::unique_ptr<Output> MakeOutput(int type, const OutputOptions& options)
{
    switch (type)
    {
    case kOutputNoSound:
        return std::make_unique<OutputsCpp::NullOutput>();
    case kOutputWAVWriter:
        return std::make_unique<OutputsCpp::WAVOutput>(options);
    case kOutputSDL:
        return MakeSDLOutput(options);
    default:
        return std::make_unique<OutputsCpp::ManualOutput>();
    }
}
} // namespace SoundEngine
