#pragma once

// The screen manager: the screen's size, the cursor and pending resolution
// changes. Without one the screen is 0 x 0 and nothing changes.

#include "Runtime/Core/Utilities/ModuleSlot.h"

class IScreenManager
{
public:
    virtual ~IScreenManager() = default;

    // Engine start-up and shutdown.
    virtual void CreateScreenManager() = 0;
    virtual void DeleteScreenManager() = 0;
    // Pixels.
    virtual int GetScreenWidth() = 0;
    virtual int GetScreenHeight() = 0;
    virtual void SetCursorInsideWindow(bool inside) = 0;
    // Forgets the cursor inside-window and lock states.
    virtual void ResetCursorState() = 0;
    // True when a pending resolution or full-screen request was applied.
    virtual bool ApplyPendingScreenChanges() = 0;
};

class NullScreenManager : public IScreenManager
{
public:
    void CreateScreenManager() override {}
    void DeleteScreenManager() override {}
    int GetScreenWidth() override { return 0; }
    int GetScreenHeight() override { return 0; }
    void SetCursorInsideWindow(bool) override {}
    void ResetCursorState() override {}
    bool ApplyPendingScreenChanges() override { return false; }
};

ORVEX_DEFINE_MODULE_SLOT(IScreenManager, NullScreenManager)
