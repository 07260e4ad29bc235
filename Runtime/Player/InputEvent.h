#pragma once

// The immediate-mode GUI's input event record. A value type: copies duplicate
// the command name, so every event owns its own.

#include <cstdint>

#include "Runtime/Core/Math/Vector2.h"

struct InputEvent
{
    // Event type codes, as the script side numbers them.
    enum Type
    {
        kMouseDown = 0,
        kMouseUp = 1,
        kMouseMove = 2,
        kMouseDrag = 3,
        kKeyDown = 4,
        kKeyUp = 5,
        kScrollWheel = 6,
        kRepaint = 7,
        kLayout = 8,
        kDragUpdated = 9,
        kDragPerform = 10,
        kIgnore = 11,
        kUsed = 12,
        kValidateCommand = 13,
        kExecuteCommand = 14,
        kDragExited = 15,
    };

    // Type kIgnore, no command name, every other field 0.
    InputEvent();
    InputEvent(const InputEvent& other);
    InputEvent& operator=(const InputEvent& other);
    ~InputEvent();

    // Copies the text; null clears the name.
    void SetCommandName(const char* name);
    // Null when the event has none.
    const char* GetCommandName() const { return commandName; }

    int type;
    Vector2f mousePosition; // GUI coordinates, origin top left
    Vector2f delta;
    int button;     // 0 first touch, 1 second touch
    int modifiers;  // bit 0 Shift
    float pressure; // 1 for events made from touches
    int clickCount;
    uint16_t character;
    uint16_t keyCode;

private:
    char* commandName; // owned, zero-terminated
};
