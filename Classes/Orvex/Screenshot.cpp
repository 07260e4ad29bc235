/*
 * Saves one chosen frame as a PNG when it is presented. OnPresent filters the frames and calls
 * WriteMainFramebufferPNG, which takes a window's pixels from the host's stored image and reads
 * other framebuffers directly. A failure comes back as text, which OnPresent keeps and logs.
 */
#include "Classes/Orvex/Screenshot.h"

#include <vector>

#include "Host/EAGL/GLESHost.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Serialize/Screenshot/Screenshot.h"

bool WriteMainFramebufferPNG(GLESHost& host, const std::string& path, std::string& error)
{
    const GLESMainFramebuffer& framebuffer = host.GetMainFramebuffer();
    // Zero rules out only a framebuffer that is not a window's; an empty size rules out both
    // kinds.
    if ((framebuffer.framebuffer == 0 && !framebuffer.isWindow) || framebuffer.width <= 0 || framebuffer.height <= 0)
    {
        error = "there is no framebuffer to read (the run draws without OpenGL ES)";
        return false;
    }
    const int width = framebuffer.width;
    const int height = framebuffer.height;
    std::vector<uint8_t> pixels(size_t(width) * height * 4);
    // A window's own framebuffer is gone once presented: its read-back holds the frame.
    const std::vector<uint8_t>& presented = host.GetPresentedImage();
    // The byte counts must match: a stored 800x600 image has 1,920,000 bytes, a 1024x768 window
    // needs 3,145,728, so that window gets the error below, not a direct read.
    if (framebuffer.isWindow && presented.size() == pixels.size())
        pixels = presented;
    else if (framebuffer.isWindow || !host.ReadMainFramebuffer(0, 0, width, height, pixels.data()))
    {
        error = framebuffer.isWindow ? "the window's frame was not read back at its present"
                                     : "the framebuffer could not be read";
        return false;
    }
    // Opaque, as the engine's own screenshots: what the window shows, whatever
    // alpha the frame left in the framebuffer. Rows come bottom first.
    std::string reason;
    if (!WriteRGB24PNG(path, pixels.data(), width, height, &reason))
    {
        error = reason;
        return false;
    }
    return true;
}

void FrameScreenshot::OnPresent(long frame, GLESHost* host)
{
    // A failed attempt leaves m_Written false, so another present with the same number tries
    // again.
    if (frame != m_Frame || m_Written)
        return;
    std::string error;
    if (host == nullptr)
        error = "there is no framebuffer to read (no graphics context)";
    else if (WriteMainFramebufferPNG(*host, m_Path, error))
    {
        m_Written = true;
        m_Error.clear();
        ConsolePrintf("Screenshot of frame %ld written to %s\n", frame, m_Path.c_str());
        return;
    }
    m_Error = error;
    ErrorString("Screenshot of frame " + std::to_string(frame) + " failed: " + error);
}
