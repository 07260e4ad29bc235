#include "Host/UIKit/InputReplay.h"

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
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
            entry.down = state != "up";
            entry.repeat = state == "repeat";
        }
        else if (ok && entry.kind == "resize")
        {
            int width = 0, height = 0;
            ok = static_cast<bool>(in >> width >> height) && width > 0 && height > 0 && width <= 16384 &&
                 height <= 16384;
            entry.x = float(width);
            entry.y = float(height);
        }
        else if (ok && entry.kind == "text")
        {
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
            m_Entries.clear();
            return false;
        }
        m_Entries.push_back(entry);
    }
    std::stable_sort(m_Entries.begin(), m_Entries.end(),
                     [](const InputReplayEntry& a, const InputReplayEntry& b) { return a.frame < b.frame; });
    return true;
}

bool InputReplay::Load(const std::string& path, std::string& error)
{
    // A directory opens as a stream that reads nothing: an empty replay.
    struct stat info;
    if (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
    {
        error = "the input replay \"" + path + "\" is a directory, not a replay file";
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        error = "cannot read the input replay \"" + path + "\"";
        return false;
    }
    std::stringstream text;
    text << file.rdbuf();
    return Parse(text.str(), error);
}

void InputReplay::Deliver(long frame, ShellDriver& driver, double time)
{
    while (m_Next < m_Entries.size() && m_Entries[m_Next].frame <= frame)
    {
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
