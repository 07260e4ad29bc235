/*
 * Reads a script of input events and plays it into a ShellDriver frame by frame. Load reads the
 * file with size and type checks and passes the text to Parse, which turns each line into an entry
 * and sorts the entries by frame. Deliver then walks them with a cursor that only moves forward,
 * so it depends on that order and on being called with rising frame numbers. Parsing again
 * replaces the script and rewinds the cursor.
 */
#include "Host/UIKit/InputReplay.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <sstream>

bool InputReplay::Parse(const std::string& text, std::string& error)
{
    m_Entries.clear();
    m_Next = 0;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line))
    {
        number++;
        const size_t start = line.find_first_not_of(" \t\r");
        if (start == std::string::npos || line[start] == '#')
            continue;
        std::istringstream in(line);
        InputReplayEntry entry;
        // The line needs a whole frame number of 0 or more and a kind. Each branch below reads
        // that kind's fields and clears ok when one is absent or malformed; words after the last
        // field are ignored.
        bool ok = static_cast<bool>(in >> entry.frame >> entry.kind) && entry.frame >= 0;
        if (ok && (entry.kind == "down" || entry.kind == "move" || entry.kind == "up"))
            ok = static_cast<bool>(in >> entry.x >> entry.y);
        else if (ok && entry.kind == "accel")
            ok = static_cast<bool>(in >> entry.x >> entry.y >> entry.z);
        else if (ok && (entry.kind == "gyro" || entry.kind == "location" || entry.kind == "heading"))
        {
            const size_t count = entry.kind == "gyro" ? 3 : 5;
            entry.values.resize(count);
            for (size_t i = 0; ok && i < count; ++i)
                ok = static_cast<bool>(in >> entry.values[i]);
        }
        else if (ok && entry.kind == "key")
        {
            std::string state;
            ok = static_cast<bool>(in >> entry.key >> state) && (state == "down" || state == "up" || state == "repeat");
            // A repeat counts as down too, which is why Deliver has to test repeat before down.
            entry.down = state != "up";
            entry.repeat = state == "repeat";
        }
        else if (ok && entry.kind == "resize")
        {
            int width = 0, height = 0;
            ok = static_cast<bool>(in >> width >> height) && width > 0 && height > 0 && width <= 16384 &&
                 height <= 16384;
            // Whole numbers up to 16384 are exact in a float, so Deliver's cast back to int
            // returns the same size.
            entry.x = float(width);
            entry.y = float(height);
        }
        else if (ok && entry.kind == "text")
        {
            // The kind was read up to the space after it. Only that one space is removed, so
            // further leading spaces belong to the text, and an empty text is accepted.
            std::getline(in, entry.text);
            if (!entry.text.empty() && entry.text[0] == ' ')
                entry.text.erase(0, 1);
        }
        else if (ok && entry.kind != "resign" && entry.kind != "activate" && entry.kind != "background" &&
                 entry.kind != "foreground" && entry.kind != "quit")
            ok = false;
        if (!ok)
        {
            error = "input replay line " + std::to_string(number) + " is not an event: \"" + line + "\"";
            // One bad line rejects the whole script, so a failed parse leaves no entries to
            // deliver.
            m_Entries.clear();
            return false;
        }
        m_Entries.push_back(entry);
    }
    // The sort must be stable: events of the same frame keep their order in the file, so a "down"
    // written before an "up" is delivered before it.
    std::stable_sort(m_Entries.begin(), m_Entries.end(),
                     [](const InputReplayEntry& a, const InputReplayEntry& b) { return a.frame < b.frame; });
    return true;
}

// The error text doubles as the state: a check that fails fills it, which skips the read loop and
// makes the result false. It must therefore be empty on entry.
bool InputReplay::ReadFile(const std::string& path, const std::string& what, std::string& text, std::string& error)
{
    const std::string named = "the " + what + " \"" + path + "\"";
    // Without O_NONBLOCK a FIFO would wait for a writer before it could be refused.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
    {
        error = "cannot read " + named + ": " + std::strerror(errno);
        return false;
    }
    // The open descriptor is examined, not the path, so the answer is about the very file that is
    // read below.
    struct stat info;
    if (::fstat(fd, &info) != 0)
        error = "cannot read " + named + ": " + std::strerror(errno);
    else if (S_ISDIR(info.st_mode))
        error = named + " is a directory, not a replay file";
    else if (S_ISFIFO(info.st_mode))
        error = named + " is a FIFO, not a replay file";
    else if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode))
        error = named + " is a device, not a replay file";
    else if (!S_ISREG(info.st_mode))
        error = named + " is not a regular file, not a replay file";
    else if (uint64_t(info.st_size) > kMaxFileBytes)
        error = named + " holds " + std::to_string(info.st_size) + " bytes, more than the " +
                std::to_string(kMaxFileBytes) + " a replay may hold";
    text.clear();
    char buffer[16384];
    // The text never grows past kMaxFileBytes, so the subtraction in the size check below cannot
    // wrap around.
    while (error.empty())
    {
        const ssize_t got = ::read(fd, buffer, sizeof(buffer));
        // A signal interrupted the read before any data came; it is simply tried again.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            error = "cannot read " + named + ": " + std::strerror(errno);
        else if (got == 0)
            break;
        // A file that grows while it is read is held to the limit too.
        else if (size_t(got) > kMaxFileBytes - text.size())
            error = named + " grew past the " + std::to_string(kMaxFileBytes) + " bytes a replay may hold";
        else
            text.append(buffer, size_t(got));
    }
    ::close(fd);
    // A read that fails midway must not hand back part of a script.
    if (!error.empty())
        text.clear();
    return error.empty();
}

bool InputReplay::Load(const std::string& path, std::string& error)
{
    std::string text;
    // When the file cannot be read, Parse does not run and the entries already loaded stay; a file
    // that reads but does not parse empties them.
    return ReadFile(path, "input replay", text, error) && Parse(text, error);
}

void InputReplay::Deliver(long frame, ShellDriver& driver, double time)
{
    // Entries of skipped frames are caught up. With entries at 3, 5 and 8, a first call for frame
    // 5 delivers 3 and 5 and leaves 8. They all get this call's time, where the driver takes one.
    while (m_Next < m_Entries.size() && m_Entries[m_Next].frame <= frame)
    {
        // The cursor moves on before the hand-over, so no entry is delivered twice. The reference
        // points into m_Entries, so the sensor sink must not parse a new script while it uses the
        // entry.
        const InputReplayEntry& e = m_Entries[m_Next++];
        if (e.kind == "down" || e.kind == "up")
            driver.InjectMouseButton(e.kind == "down", e.x, e.y, time);
        else if (e.kind == "accel")
            driver.InjectAcceleration(e.x, e.y, e.z, time);
        else if (e.kind == "gyro" || e.kind == "location" || e.kind == "heading")
        {
            if (m_SensorSink)
                m_SensorSink(e, time);
        }
        else if (e.kind == "move")
            driver.InjectMouseMotion(e.x, e.y, time);
        else if (e.kind == "key")
        {
            if (e.repeat)
                driver.InjectKeyRepeat(e.key);
            else
                driver.InjectKey(e.key, e.down);
        }
        else if (e.kind == "text")
            driver.InjectText(e.text);
        else if (e.kind == "resize")
            driver.InjectResize(int(e.x), int(e.y));
        else if (e.kind == "resign")
            driver.InjectLifeCycle(ShellEventType::kWillResignActive);
        else if (e.kind == "activate")
            driver.InjectLifeCycle(ShellEventType::kDidBecomeActive);
        else if (e.kind == "background")
            driver.InjectLifeCycle(ShellEventType::kDidEnterBackground);
        else if (e.kind == "foreground")
            driver.InjectLifeCycle(ShellEventType::kWillEnterForeground);
        else if (e.kind == "quit")
            driver.InjectLifeCycle(ShellEventType::kQuitRequested);
    }
}
