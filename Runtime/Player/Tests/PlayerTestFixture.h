#pragma once

// Shared set-up of the player tests: the class registry with the player's
// classes, object creation, and a byte-stream round trip through the
// transfer functions.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Serialize/ObjectSerialize.h"

namespace PlayerTests
{
// Registers and initialises the player classes (once per process).
void EnsurePlayerClasses();

// Starts the engine (the no-graphics part, then graphics) unless it is up.
// Every test that needs the engine starts it here: a second no-graphics start
// over a running engine empties the message tables. A cleanup in between
// (CleanupEngine) lets the next call start it afresh.
void StartEngineOnce();
// The console output of the last start made by StartEngineOnce.
const std::string& EngineStartPrints();

// Adds a test's handler to the engine's message tables (starting the engine)
// and rebuilds them; an engine start after a cleanup gets every test handler
// registered so far again.
void AddTestMessageHandler(int classID, const EngineMessage& message, MessageHandlerFunction handler,
                           int parameterType);

// A new script manager over the engine module and the test scripts' module.
MonoManager& NewScriptManager();
// The script manager; a new one when another test of the process destroyed it.
MonoManager& EnsureScriptManager();

template <class T>
T* NewObject()
{
    EnsurePlayerClasses();
    return static_cast<T*>(Object::CreateObjectOfClass(T::kClassIDStatic, 0, kMemBaseObject, kCreateObjectDefault));
}

// Destroys the object when the test ends.
struct ObjectDeleter
{
    Object* object;
    ~ObjectDeleter() { DeleteObjectNow(object); }
};

template <class T>
std::vector<uint8_t> WriteFields(T& object)
{
    std::vector<uint8_t> bytes;
    StreamedBinaryWrite writer;
    MemoryCacheWriter sink(bytes);
    writer.Init(kSerializeForFile).InitWrite(sink);
    object.Transfer(writer);
    writer.GetCursor().CompleteWriting();
    return bytes;
}

// True when the whole stream was read and nothing ran out of bounds.
template <class T>
bool ReadFields(T& object, const std::vector<uint8_t>& bytes)
{
    StreamedBinaryRead reader;
    MemoryCacheReader source(bytes);
    CacheReadCursor& cursor = reader.Init(kSerializeForFile);
    cursor.InitRead(source, 0, bytes.size());
    object.Transfer(reader);
    const size_t end = cursor.EndRead();
    return !cursor.IsOutOfBounds() && end == bytes.size();
}

} // namespace PlayerTests
