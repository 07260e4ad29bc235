/*
 * Splits a replay text into settings and events, and writes such a text from a live window.
 * ParseReplaySettings takes the setting lines out and passes the other lines through unread. The
 * recorder goes the other way: Open writes the settings at the head of the file, then each
 * PumpEvents wraps the caller's sink in a RecordingSink, which turns an event into lines through
 * LinesFor and forwards it. Open must come before the pumps that are to be recorded; with no open
 * file the driver just forwards.
 */
#include "Host/UIKit/ReplayFile.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "Host/UIKit/MouseTouches.h"

namespace
{
// Takes the whole text or nothing: "0.5s" stops strtod at the s and fails, as do "inf", "nan" and
// 0. `out` is written even then, so look at the result first.
bool ReplayPositive(const std::string& text, double& out)
{
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return end != text.c_str() && *end == '\0' && std::isfinite(out) && out > 0.0;
}

// Numbers are written with the digits that read back as the same value.
std::string ReplayNumber(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", double(value));
    return text;
}

// A double needs 17 significant digits to read back unchanged, a float 9. The clock settings come
// through here, touch positions and tilt through the float overload.
std::string ReplayNumber(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}
} // namespace

// A setting given twice keeps its last value. On failure `events` is untouched, but settings from
// earlier lines have already been stored, so a caller should drop both.
bool ParseReplaySettings(const std::string& text, ReplaySettings& settings, std::string& events, std::string& error)
{
    std::istringstream lines(text);
    std::ostringstream rest;
    std::string line;
    int number = 0;
    while (std::getline(lines, line))
    {
        number++;
        std::istringstream in(line);
        std::string word;
        in >> word;
        const bool isSetting =
            word == "seed" || word == "frametime" || word == "tick" || word == "language" || word == "screen";
        if (!isSetting)
        {
            // Blank lines, comments and unknown words land here too; judging them is left to
            // whoever reads the events.
            rest << line << '\n';
            continue;
        }
        std::string value, extra;
        in >> value;
        bool ok = false;
        if (word == "screen")
        {
            // Two whole numbers of pixels, each from 1 to 16384.
            std::string height;
            in >> height;
            char* end = nullptr;
            const long w = std::strtol(value.c_str(), &end, 10);
            // strtol would skip a sign, so the first character must be a digit, and the number
            // must fill the word: "960x640" stops at the x and fails. A number too large for a
            // long comes back as LONG_MAX and falls to the range check.
            const bool wide = !value.empty() && std::isdigit(static_cast<unsigned char>(value[0])) && *end == '\0';
            const long h = std::strtol(height.c_str(), &end, 10);
            const bool high = !height.empty() && std::isdigit(static_cast<unsigned char>(height[0])) && *end == '\0';
            ok = wide && high && w >= 1 && w <= 16384 && h >= 1 && h <= 16384 && !(in >> extra);
            settings.screenWidth = ok ? int(w) : 0;
            settings.screenHeight = ok ? int(h) : 0;
            if (!ok)
            {
                error = "replay line " + std::to_string(number) + " is not a setting: \"" + line + "\"";
                return false;
            }
            rest << '\n';
            continue;
        }
        const bool single = !value.empty() && !(in >> extra);
        ok = single;
        if (ok && word == "seed")
        {
            char* end = nullptr;
            // strtoull sets errno on overflow but never clears it, so an ERANGE left by an earlier
            // call would reject a good seed.
            errno = 0;
            const unsigned long long seed = std::strtoull(value.c_str(), &end, 10);
            // 4294967295 is the last seed that passes; 4294967296 parses but exceeds the 32-bit
            // bound. The digit test keeps out a minus sign, which strtoull would accept and wrap
            // to an unsigned value.
            ok = std::isdigit(static_cast<unsigned char>(value[0])) && *end == '\0' && errno != ERANGE &&
                 seed <= 0xFFFFFFFFull;
            settings.seed = uint32_t(seed);
        }
        else if (ok && word == "frametime")
            ok = ReplayPositive(value, settings.frameTime);
        else if (ok && word == "tick")
            ok = ReplayPositive(value, settings.tick);
        else if (ok)
            settings.language = value;
        if (!ok)
        {
            error = "replay line " + std::to_string(number) + " is not a setting: \"" + line + "\"";
            return false;
        }
        rest << '\n';
    }
    events = rest.str();
    return true;
}

// Keeps a reference to the inner driver, which must outlive this one.
RecordingShellDriver::RecordingShellDriver(ShellDriver& inner, std::function<long()> deliveredFrames)
    : m_Inner(inner),
      m_DeliveredFrames(std::move(deliveredFrames))
{
}

bool RecordingShellDriver::Open(const std::string& path, const ReplaySettings& settings, std::string& error)
{
    // The file stays in a local until its header is written, so a failed Open leaves m_File as it
    // was.
    auto file = std::make_unique<std::ofstream>(path, std::ios::binary | std::ios::trunc);
    if (!*file)
    {
        error = "cannot write the recording \"" + path + "\"";
        return false;
    }
    *file << "# recorded from a window\n"
          << "seed " << settings.seed << "\nframetime " << ReplayNumber(settings.frameTime) << "\ntick "
          << ReplayNumber(settings.tick) << "\nlanguage " << settings.language << "\n";
    m_File = std::move(file);
    return true;
}

// Closes the recording before the inner driver goes down. With m_File reset, a later pump forwards
// without writing.
void RecordingShellDriver::Shutdown()
{
    if (m_File)
        m_File->flush();
    m_File.reset();
    m_Inner.Shutdown();
}

std::string RecordingShellDriver::LinesFor(const ShellEvent& event, long frame)
{
    const std::string at = std::to_string(frame) + " ";
    std::string lines;
    switch (event.type)
    {
    case ShellEventType::kTouches:
        // The format knows one pointer, the mouse's: other fingers are left out.
        for (const ShellTouch& touch : event.touches)
        {
            // Reads the changed touches, not allTouches, so a held button adds no line until it
            // moves or lifts.
            if (touch.identity != MouseTouches::kMouseIdentity)
                continue;
            // Ended (3) and canceled (4) both replay as "up"; a stationary touch (2) gets no line.
            const char* kind = touch.phase == 0   ? "down"
                               : touch.phase == 1 ? "move"
                               : touch.phase >= 3 ? "up"
                                                  : nullptr;
            if (kind != nullptr)
                lines += at + kind + " " + ReplayNumber(touch.x) + " " + ReplayNumber(touch.y) + "\n";
        }
        break;
    case ShellEventType::kKey:
        // The repeat test comes first because a repeat also has down set and would otherwise be
        // recorded as a second press.
        lines = at + "key " + std::to_string(event.key) +
                (event.repeat ? " repeat\n"
                 : event.down ? " down\n"
                              : " up\n");
        break;
    case ShellEventType::kText:
        lines = at + "text " + event.text + "\n";
        break;
    case ShellEventType::kAcceleration:
        lines = at + "accel " + ReplayNumber(event.acceleration[0]) + " " + ReplayNumber(event.acceleration[1]) + " " +
                ReplayNumber(event.acceleration[2]) + "\n";
        break;
    case ShellEventType::kWillResignActive:
        lines = at + "resign\n";
        break;
    case ShellEventType::kDidBecomeActive:
        lines = at + "activate\n";
        break;
    case ShellEventType::kDidEnterBackground:
        lines = at + "background\n";
        break;
    case ShellEventType::kWillEnterForeground:
        lines = at + "foreground\n";
        break;
    case ShellEventType::kQuitRequested:
        lines = at + "quit\n";
        break;
    case ShellEventType::kResized:
        lines = at + "resize " + std::to_string(event.width) + " " + std::to_string(event.height) + "\n";
        break;
    }
    return lines;
}

namespace
{
// Forwards each event and writes its replay lines.
class RecordingSink : public ShellEventSink
{
public:
    RecordingSink(ShellEventSink& sink, std::ofstream* file, long frame)
        : m_Sink(sink),
          m_File(file),
          m_Frame(frame)
    {
    }
    void OnShellEvent(const ShellEvent& event) override
    {
        // The line is written before the event is forwarded, so it precedes whatever the handler
        // does in answer.
        if (m_File != nullptr)
            *m_File << RecordingShellDriver::LinesFor(event, m_Frame);
        m_Sink.OnShellEvent(event);
    }

private:
    ShellEventSink& m_Sink;
    std::ofstream* m_File;
    long m_Frame;
};
} // namespace

void RecordingShellDriver::PumpEvents(ShellEventSink& sink)
{
    // The frame number is read once per pump, so events pumped together share it. The wrapper
    // lives on the stack, so an inner driver must not keep the sink after PumpEvents returns.
    RecordingSink recording(sink, m_File.get(), m_DeliveredFrames ? m_DeliveredFrames() : 0);
    m_Inner.PumpEvents(recording);
}
