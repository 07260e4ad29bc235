/*
 * Keeps one connection per screen, works out which parts of a connection's render surface need
 * rebuilding, and passes frame and screen events on to the rendering API and the engine. One
 * global manager holds the connections: until Initialize has run, the script functions at the
 * bottom find no display. A surface is made late, by RecreateSurface or through
 * EnsureDisplayRendering when a script function touches the display, and the frame steps skip
 * connections without one. A size request for a display other than the main one waits in its
 * connection until the next Present.
 */
#include "Classes/Orvex/DisplayManager.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Platform/EngineBridge.h"
#include "Runtime/Platform/ScreenManagerIPhone.h"
#include "Runtime/Platform/ShellEvents.h"

namespace
{
std::unique_ptr<DisplayManager> gDisplayManager;
// Both hooks start null and are tested before each call, so the list can change before the engine
// has installed them.
DisplayListEngineHooks gEngineHooks;
} // namespace

DisplayConnection::DisplayConnection(const ShellScreen& screen, DisplaySurfaceAPI* api)
    : m_Screen(screen),
      m_API(api)
{
    UpdateScreenSize();
}

DisplayConnection::~DisplayConnection()
{
    DestroySurface();
}

void DisplayConnection::DestroySurface()
{
    // A record exists only where there is an API, because InitRendering refuses to allocate
    // without one. It is freed last, since the destroy calls before it still work on it.
    if (m_Surface == nullptr || m_API == nullptr)
        return;
    m_API->DestroySystemRenderingSurface(*m_Surface);
    m_API->DestroyRenderingSurface(*m_Surface);
    m_API->DestroySharedDepthbuffer(*m_Surface);
    m_API->DestroyEngineSurfaces(*m_Surface);
    m_API->FreeSurface(m_Surface);
    m_Surface = nullptr;
}

void DisplayConnection::InitRendering()
{
    // Returning early on an existing record lets RecreateSurface call this every time.
    if (m_Surface != nullptr || m_API == nullptr)
        return;
    m_Surface = m_API->AllocateSurface();
    m_API->InitRendering(*m_Surface);
    m_Surface->api = m_API->GetAPI();
}

void DisplayConnection::UpdateScreenSize()
{
    // The cast drops the fraction: 375 points at scale 2 give 750 pixels, but 100.5 points at
    // scale 1.5 (150.75) give 150.
    m_ScreenWidth = int(m_Screen.width * m_Screen.scale);
    m_ScreenHeight = int(m_Screen.height * m_Screen.scale);
}

// Only the point size changes here; the pixel size and the surface follow at the next
// RecreateSurface.
void DisplayConnection::SetScreenBounds(float width, float height)
{
    m_Screen.width = width;
    m_Screen.height = height;
}

// Compares the record with the request, writes the new values into the record, then calls the
// create functions, which receive nothing but that record. A new record is zero-filled, so its old
// size of 0x0 differs from any real screen size and every part gets built.
void DisplayConnection::RecreateSurface(const RenderingSurfaceParams& requested)
{
    InitRendering();
    if (m_Surface == nullptr)
        return;
    RenderingSurfaceParams params = requested;
    // Limits come before the comparisons. Otherwise a 1280 wide request on an API that draws only
    // at the screen's 1920 would differ from the stored 1920 on each call and rebuild again.
    m_API->LimitParams(params);
    OrvexDisplaySurfaceBase& s = *m_Surface;
    UpdateScreenSize();
    const unsigned w = unsigned(m_ScreenWidth), h = unsigned(m_ScreenHeight);
    // Saved before the record is overwritten, as the target tests need the size of the last
    // rebuild.
    const unsigned oldSystemW = s.systemWidth, oldSystemH = s.systemHeight;
    const bool msaa = m_API->SupportsMSAA();

    const bool systemChanged = oldSystemW != w || oldSystemH != h;
    const bool msaaChanged = msaa && s.msaaSamples != params.msaaSampleCount;
    // A size of 0 or less means the screen's size, so the last two tests ask whether the old
    // target differed from the old screen. On an unchanged 1920x1080 screen, going from a 1280x720
    // target to -1x-1 finds 1280 != 1920 and rebuilds; asking for 1280x720 again finds no
    // difference.
    const bool targetChanged = systemChanged || (params.renderW > 0 && unsigned(params.renderW) != s.targetWidth) ||
                               (params.renderH > 0 && unsigned(params.renderH) != s.targetHeight) ||
                               (params.renderW <= 0 && s.targetWidth != oldSystemW) ||
                               (params.renderH <= 0 && s.targetHeight != oldSystemH);
    // A new colour format needs new colour buffers: otherwise the record would
    // claim a format the buffers do not have, and no later check would notice.
    const bool colorChanged = bool(s.use32BitColor) != params.use32BitColor;
    const bool rebuildTarget =
        targetChanged || msaaChanged || colorChanged || bool(s.useTextureCache) != params.useTextureCache;
    // Depth follows the target's size and sample count, but not its colour format.
    const bool rebuildDepth = targetChanged || msaaChanged || bool(s.use24BitDepth) != params.use24BitDepth;

    s.use32BitColor = params.use32BitColor;
    s.use24BitDepth = params.use24BitDepth;
    s.useTextureCache = params.useTextureCache;
    s.systemWidth = w;
    s.systemHeight = h;
    s.targetWidth = params.renderW > 0 ? unsigned(params.renderW) : w;
    s.targetHeight = params.renderH > 0 ? unsigned(params.renderH) : h;
    s.msaaSamples = msaa ? params.msaaSampleCount : 0;

    // HasSystemBuffer catches a screen buffer that is gone although size and format are unchanged.
    const bool rebuildSystem = systemChanged || colorChanged || !m_API->HasSystemBuffer(s);
    if (rebuildSystem)
        m_API->CreateSystemRenderingSurface(s);
    if (rebuildTarget)
        m_API->CreateRenderingSurface(s);
    if (rebuildDepth)
        m_API->CreateSharedDepthbuffer(s);
    if (rebuildSystem || rebuildTarget)
        m_API->CreateEngineSurfaces(s);
}

void DisplayConnection::Present()
{
    if (m_Surface == nullptr)
        return;
    m_API->PreparePresent(*m_Surface);
    m_API->Present(*m_Surface);
    // The rebuild waits until the frame has been presented, because it can replace the buffers
    // that frame was drawn into. Formats and sample count are carried over from the record.
    if (m_NeedRecreateSurface)
    {
        RenderingSurfaceParams params;
        params.msaaSampleCount = m_Surface->msaaSamples;
        params.renderW = m_RequestedWidth;
        params.renderH = m_RequestedHeight;
        params.use32BitColor = m_Surface->use32BitColor;
        params.use24BitDepth = m_Surface->use24BitDepth;
        params.useTextureCache = m_Surface->textureCache != nullptr;
        RecreateSurface(params);
        m_NeedRecreateSurface = false;
        // The size really made replaces the requested one: -1x-1 on a 1920x1080 screen becomes
        // 1920x1080 here.
        m_RequestedWidth = int(m_Surface->targetWidth);
        m_RequestedHeight = int(m_Surface->targetHeight);
    }
}

void DisplayConnection::RequestRenderingResolution(int width, int height)
{
    // A second request before the next present replaces the first.
    m_RequestedWidth = width;
    m_RequestedHeight = height;
    m_NeedRecreateSurface = true;
}

DisplayManager::DisplayManager(DisplaySurfaceAPI* api, const std::vector<ShellScreen>& screens)
    : m_API(api)
{
    for (const ShellScreen& screen : screens)
        RegisterScreen(screen);
    // Looked up by id because the map is sorted by id, not by arrival. A first screen with id 0
    // was not registered, and the main display then stays null.
    if (!screens.empty())
        m_MainDisplay = Display(screens[0].id);
}

DisplayManager& DisplayManager::Initialize(DisplaySurfaceAPI* api, const std::vector<ShellScreen>& screens)
{
    if (gDisplayManager)
        AssertString("[DisplayManager Initialize] called after creating handler");
    else
        gDisplayManager.reset(new DisplayManager(api, screens));
    return *gDisplayManager;
}

DisplayManager* DisplayManager::Instance()
{
    return gDisplayManager.get();
}

void DisplayManager::Release()
{
    gDisplayManager.reset();
}

void DisplayManager::SetAPI(DisplaySurfaceAPI* api)
{
    // Connections made earlier keep the pointer they were constructed with.
    m_API = api;
}

void DisplayManager::RegisterScreen(const ShellScreen& screen)
{
    // Assigning over an existing entry would destroy its surface and, for the main screen, leave
    // m_MainDisplay dangling.
    if (screen.id == 0 || m_Connections.count(screen.id) != 0)
        return;
    m_Connections[screen.id] = std::make_unique<DisplayConnection>(screen, m_API);
}

DisplayConnection* DisplayManager::Display(uintptr_t screen) const
{
    auto it = m_Connections.find(screen);
    return it == m_Connections.end() ? nullptr : it->second.get();
}

void DisplayManager::EnumerateDisplays(const std::function<void(DisplayConnection&)>& block) const
{
    // The block must not remove the connection it is given, as that would invalidate the iterator.
    for (const auto& entry : m_Connections)
        if (entry.second->GetSurface() != nullptr)
            block(*entry.second);
}

void DisplayManager::PrepareFrameRendering()
{
    if (m_API != nullptr && m_MainDisplay != nullptr && m_MainDisplay->GetSurface() != nullptr)
        m_API->PrepareFrameRendering(*m_MainDisplay->GetSurface());
}

void DisplayManager::StartFrameRendering()
{
    EnumerateDisplays([this](DisplayConnection& c) { m_API->StartFrameRendering(*c.GetSurface()); });
}

void DisplayManager::TeardownRendering()
{
    EnumerateDisplays([this](DisplayConnection& c) { m_API->EndFrameRendering(*c.GetSurface()); });
    if (m_API != nullptr)
        m_API->TeardownRendering();
}

void DisplayManager::Present()
{
    EnumerateDisplays([](DisplayConnection& c) { c.Present(); });
}

void DisplayManager::ScreenDidConnect(const ShellScreen& screen)
{
    // A known screen is not added twice, but the list is still sent.
    RegisterScreen(screen);
    UpdateDisplayListInOrvex();
}

void DisplayManager::ScreenDidDisconnect(uintptr_t screen)
{
    DisplayConnection* connection = Display(screen);
    // The main connection stays as long as the manager, since m_MainDisplay points into the map.
    if (connection == nullptr || connection == m_MainDisplay)
        return;
    // The engine is told before the erase, which destroys the connection together with its
    // surface.
    if (OrvexDisplaySurfaceBase* surface = connection->GetSurface())
        if (gEngineHooks.displayDisconnected != nullptr)
            gEngineHooks.displayDisconnected(surface->renderColorBuffer, surface->renderDepthBuffer);
    m_Connections.erase(screen);
    UpdateDisplayListInOrvex();
}

void DisplayManager::UpdateDisplayListInOrvex()
{
    PostDisplaysUpdatedEvent();
    if (gEngineHooks.displayListUpdated == nullptr)
        return;
    // The main screen leads: scripts take the first entry as the main display.
    std::vector<uintptr_t> screens;
    if (m_MainDisplay != nullptr)
        screens.push_back(m_MainDisplay->GetScreen().id);
    // The map yields ascending ids: with screens 3, 7 and 9, and 7 as the main one, the engine
    // gets 7, 3, 9.
    for (const auto& entry : m_Connections)
        if (entry.second.get() != m_MainDisplay)
            screens.push_back(entry.first);
    gEngineHooks.displayListUpdated(screens);
}

void SetDisplayListEngineHooks(const DisplayListEngineHooks& hooks)
{
    gEngineHooks = hooks;
}

int GetDisplayCount()
{
    DisplayManager* manager = DisplayManager::Instance();
    return manager != nullptr ? manager->DisplayCount() : 0;
}

bool IsDisplayAvailable(uintptr_t screen)
{
    DisplayManager* manager = DisplayManager::Instance();
    return manager != nullptr && manager->DisplayAvailable(screen);
}

// Once the record and the screen buffer exist, later calls rebuild nothing, so the query functions
// can call this each time.
void EnsureDisplayRendering(DisplayConnection& connection)
{
    if (!connection.HasView())
        connection.CreateView();
    DisplayManager* manager = DisplayManager::Instance();
    DisplaySurfaceAPI* api = manager != nullptr ? manager->GetAPI() : nullptr;
    if (api == nullptr)
        return;
    if (connection.GetSurface() == nullptr || !api->HasSystemBuffer(*connection.GetSurface()))
    {
        RenderingSurfaceParams params;
        params.msaaSampleCount = 0;
        params.renderW = -1;
        params.renderH = -1;
        params.use32BitColor = GetSettingUse32BitDisplayBuffer();
        params.use24BitDepth = GetSettingUse24BitDepthBuffer();
        params.useTextureCache = false;
        connection.RecreateSurface(params);
        // Building a display may leave its context current, so the main context is restored and
        // the main surface's frame start is run again.
        api->MakeMainContextCurrent();
        DisplayConnection* main = manager->MainDisplay();
        if (main != nullptr && main->GetSurface() != nullptr)
            api->StartFrameRendering(*main->GetSurface());
    }
}

// Scripts hold handle 0 for the display they know before the first list
// arrives: it stands for the main screen.
static DisplayConnection* ScriptDisplay(DisplayManager* manager, uintptr_t screen)
{
    if (manager == nullptr)
        return nullptr;
    return screen == 0 ? manager->MainDisplay() : manager->Display(screen);
}

void GetDisplaySurfaceSize(uintptr_t screen, unsigned* width, unsigned* height)
{
    DisplayManager* manager = DisplayManager::Instance();
    DisplayConnection* connection = ScriptDisplay(manager, screen);
    // An unknown display leaves the outputs untouched, while a known one without a surface writes
    // 0.
    if (connection == nullptr)
        return;
    EnsureDisplayRendering(*connection);
    const OrvexDisplaySurfaceBase* surface = connection->GetSurface();
    if (width != nullptr)
        *width = surface != nullptr ? surface->systemWidth : 0;
    if (height != nullptr)
        *height = surface != nullptr ? surface->systemHeight : 0;
}

void GetDisplayRenderBuffers(uintptr_t screen, RenderSurfaceBase** color, RenderSurfaceBase** depth)
{
    DisplayManager* manager = DisplayManager::Instance();
    DisplayConnection* connection = ScriptDisplay(manager, screen);
    if (connection == nullptr)
        return;
    EnsureDisplayRendering(*connection);
    // Read only after EnsureDisplayRendering, which may have just built the buffers. The pointers
    // are borrowed from the surface.
    const OrvexDisplaySurfaceBase* surface = connection->GetSurface();
    if (color != nullptr)
        *color = surface != nullptr ? surface->renderColorBuffer : nullptr;
    if (depth != nullptr)
        *depth = surface != nullptr ? surface->renderDepthBuffer : nullptr;
}

void SetDisplayRenderingResolution(uintptr_t screen, int width, int height)
{
    DisplayManager* manager = DisplayManager::Instance();
    DisplayConnection* connection = ScriptDisplay(manager, screen);
    if (connection == nullptr)
        return;
    EnsureDisplayRendering(*connection);
    if (connection == manager->MainDisplay())
        RequestMainDisplayResolution(width, height);
    else
        connection->RequestRenderingResolution(width, height);
}

void RequestMainDisplayResolution(int width, int height)
{
    // %u shows a negative size wrapped, so -1 prints as 4294967295 with a 32-bit int; the screen
    // manager still gets the signed value. Without a screen manager the request ends with this
    // line.
    ConsolePrintf("Requesting Resolution: %ux%u\n", unsigned(width), unsigned(height));
    if (ScreenManager* screen = GetScreenManagerOrNull())
        screen->RequestResolution(width, height, true, -1);
}
