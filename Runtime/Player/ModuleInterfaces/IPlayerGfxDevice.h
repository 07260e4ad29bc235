#pragma once

// The graphics device as the player sees it. A real device plugs in through
// an adapter; NullPlayerGfxDevice stands in otherwise (headless runs).

#include <string>

#include "Runtime/Core/Utilities/ModuleSlot.h"

class IPlayerGfxDevice
{
public:
    virtual ~IPlayerGfxDevice() = default;

    // False while the device is lost.
    virtual bool IsValidState() = 0;
    // Tries to recover; true when the device may be used again.
    virtual bool HandleInvalidState() = 0;
    virtual bool IsInsideFrame() = 0;
    virtual void BeginFrame() = 0;
    virtual void EndFrame() = 0;
    // Hands the drawn frame to the shell.
    virtual void PresentFrame() = 0;
    virtual void ResetFrameStats() = 0;
    // Shutdown: waits until the device has done its queued work.
    virtual void FinishRendering() = 0;
    // Why this GPU cannot run the content; "" when it can.
    virtual std::string GetGPUSupportError() = 0;
};

// Always valid unless a test or a replay switches it into the lost state; a
// lost device recovers on the next HandleInvalidState only when marked
// recoverable. Counts its presents.
class NullPlayerGfxDevice : public IPlayerGfxDevice
{
public:
    bool IsValidState() override { return !m_Lost; }
    bool HandleInvalidState() override
    {
        if (m_Recoverable)
            m_Lost = false;
        return !m_Lost;
    }
    bool IsInsideFrame() override { return false; }
    void BeginFrame() override {}
    void EndFrame() override {}
    void PresentFrame() override { m_PresentCount++; }
    void ResetFrameStats() override {}
    void FinishRendering() override {}
    std::string GetGPUSupportError() override { return std::string(); }

    void SetLost(bool lost, bool recoverable)
    {
        m_Lost = lost;
        m_Recoverable = recoverable;
    }
    int GetPresentCount() const { return m_PresentCount; }

private:
    bool m_Lost = false;
    bool m_Recoverable = false;
    int m_PresentCount = 0;
};

ORVEX_DEFINE_MODULE_SLOT(IPlayerGfxDevice, NullPlayerGfxDevice)

// The device that stands in while no other is registered.
inline NullPlayerGfxDevice& GetNullPlayerGfxDevice()
{
    return static_cast<NullPlayerGfxDevice&>(GetModuleSlot<IPlayerGfxDevice>().GetNull());
}
