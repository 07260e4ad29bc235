/*
 * Implements the ownership of an input event's command name. Construction, assignment and
 * SetCommandName all go through one duplicating helper, so no two events share a buffer and each
 * destructor frees only its own.
 */
#include "Runtime/Player/InputEvent.h"

#include <cstring>

#include "Runtime/Core/Memory/MemoryMacros.h"

namespace
{
char* DuplicateName(const char* name)
{
    if (name == nullptr)
        return nullptr;
    // Counts the terminator too: a four-letter name takes 5 bytes.
    const size_t length = std::strlen(name) + 1;
    char* copy = static_cast<char*>(ORVEX_MALLOC(kMemString, length));
    std::memcpy(copy, name, length);
    return copy;
}
} // namespace

InputEvent::InputEvent()
    : type(kIgnore),
      button(0),
      modifiers(0),
      pressure(0.0f),
      clickCount(0),
      character(0),
      keyCode(0),
      commandName(nullptr)
{
}

// A memberwise copy would leave two events freeing the same name, hence the explicit duplicate.
InputEvent::InputEvent(const InputEvent& other)
    : type(other.type),
      mousePosition(other.mousePosition),
      delta(other.delta),
      button(other.button),
      modifiers(other.modifiers),
      pressure(other.pressure),
      clickCount(other.clickCount),
      character(other.character),
      keyCode(other.keyCode),
      commandName(DuplicateName(other.commandName))
{
}

InputEvent& InputEvent::operator=(const InputEvent& other)
{
    // Duplicate before freeing: on self-assignment the source is our own name.
    char* name = DuplicateName(other.commandName);
    ORVEX_FREE(kMemString, commandName);
    type = other.type;
    mousePosition = other.mousePosition;
    delta = other.delta;
    button = other.button;
    modifiers = other.modifiers;
    pressure = other.pressure;
    clickCount = other.clickCount;
    character = other.character;
    keyCode = other.keyCode;
    commandName = name;
    return *this;
}

InputEvent::~InputEvent()
{
    ORVEX_FREE(kMemString, commandName);
}

void InputEvent::SetCommandName(const char* name)
{
    // Copied before the old name is freed, so passing this event's own GetCommandName() works.
    char* copy = DuplicateName(name);
    ORVEX_FREE(kMemString, commandName);
    commandName = copy;
}
