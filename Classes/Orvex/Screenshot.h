#pragma once

// Pictures of the main framebuffer as PNG files: the player's screenshot
// option and tests that look at what a frame drew.

#include <string>
#include <utility>

class GLESHost;

// Writes the whole main framebuffer of the host as an RGB24 PNG file (top row
// first, alpha dropped) through the engine's screenshot writer. False with the
// reason when the host has no pixels to read or the file cannot be written;
// a file already at the path is then left as it was.
bool WriteMainFramebufferPNG(GLESHost& host, const std::string& path, std::string& error);

// The screenshot of one display-link frame (counted from 1), taken when that
// frame is presented, before the shell shows it.
class FrameScreenshot
{
public:
    FrameScreenshot(long frame, std::string path)
        : m_Frame(frame),
          m_Path(std::move(path))
    {
    }

    // Called at the present of display-link frame `frame`; writes the file
    // when it is the wanted one. Reports on the console either way.
    void OnPresent(long frame, GLESHost* host);

    long GetFrame() const { return m_Frame; }
    const std::string& GetPath() const { return m_Path; }
    bool IsWritten() const { return m_Written; }
    // Why the screenshot was not written (empty when it was or is yet to come).
    const std::string& GetError() const { return m_Error; }

private:
    long m_Frame;
    std::string m_Path;
    bool m_Written = false;
    std::string m_Error;
};
