#pragma once

// The immediate-mode GUI module as the player sees it.

#include "Runtime/Core/Utilities/ModuleSlot.h"

class IGUI
{
public:
    virtual ~IGUI() = default;

    // Engine start-up and shutdown.
    virtual void CreateGUIManager() = 0;
    virtual void DeleteGUIManager() = 0;
    // The default font (an instance id; 0 when the built-in one is missing).
    virtual void SetDefaultFont(int fontInstanceID) = 0;
    // Hands the queued input events to the script behaviours' OnGUI.
    virtual void ProcessInput() = 0;
    // Whether a GUI control used the pointer this frame.
    virtual bool IsMouseUsed() = 0;
    // The OnGUI repaint of all script behaviours.
    virtual void Repaint() = 0;
    // End of frame: drops the events processed this frame.
    virtual void DropProcessedEvents() = 0;
};

class NullGUI : public IGUI
{
public:
    void CreateGUIManager() override {}
    void DeleteGUIManager() override {}
    void SetDefaultFont(int) override {}
    void ProcessInput() override {}
    bool IsMouseUsed() override { return false; }
    void Repaint() override {}
    void DropProcessedEvents() override {}
};

ORVEX_DEFINE_MODULE_SLOT(IGUI, NullGUI)
