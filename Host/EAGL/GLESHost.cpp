/*
 * Keeps the one process-wide pointer to the main GL host, which the free functions use, and
 * supplies a host without GL. The pointer is a plain, unlocked global and is not owned here.
 */
#include "Host/EAGL/GLESHost.h"

namespace
{
GLESHost* gMainHost = nullptr;

class NullGLESHost final : public GLESHost
{
public:
    const char* GetName() const override { return "null"; }
    int GetAPIVersion() const override { return 0; }
    bool MakeCurrent() override { return false; }
    void ReleaseCurrent() override {}
    GLESProcAddress GetProcAddress(const char*) const override { return nullptr; }
    // Going through Shown means a screen framebuffer set on this host is reported even without a
    // context.
    const GLESMainFramebuffer& GetMainFramebuffer() const override { return Shown(m_Framebuffer); }
    void Present() override { ++m_PresentCount; }
    bool ReadMainFramebuffer(int, int, int, int, uint8_t*) override { return false; }

private:
    GLESMainFramebuffer m_Framebuffer;
};
} // namespace

std::unique_ptr<GLESHost> CreateNullGLESHost()
{
    return std::make_unique<NullGLESHost>();
}

void SetMainGLESHost(GLESHost* host)
{
    gMainHost = host;
}

GLESHost* GetMainGLESHost()
{
    return gMainHost;
}

bool MakeMainGLESContextCurrent()
{
    // Having no main host gives the same false as a refused context.
    return gMainHost != nullptr && gMainHost->MakeCurrent();
}

void ReleaseMainGLESContext()
{
    if (gMainHost != nullptr)
        gMainHost->ReleaseCurrent();
}
