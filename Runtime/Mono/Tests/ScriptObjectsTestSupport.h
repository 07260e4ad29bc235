#pragma once

// Shared set-up of the text-asset, script-asset, query and invoke tests: the
// engine's classes plus the script-object classes registered once per process,
// and byte helpers for the binary transfer.

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/DelayedCall/DelayedCallManager.h"
#include "Runtime/Serialize/TypeTree.h"

namespace ScriptObjectsTests
{
// Registers the classes and builds the class tables (once per process).
void InitializeScriptObjectClasses();

// The classes, plus a started script runtime, a script manager (slot 5) over
// the engine and game modules and a delayed-call manager on the test clock
// (once per process).
void InitializeScriptingForTests();

// The clock the test delayed-call manager reads; tests move it.
struct TestClock : DelayedCallClock
{
    double time = 0.0;
    int frame = 0;
    double GetCurTime() const override { return time; }
    int GetFrameCount() const override { return frame; }
};
TestClock& GetTestClock();
// Sets the clock and runs the delayed calls due for the mask.
void RunDelayedCalls(double time, uint32_t modeMask);

// The object's binary write pass into a byte vector.
std::vector<uint8_t> WriteObjectBytes(Object& object);
// Reads the bytes into the object; answers whether every byte was consumed
// without running past the end.
bool ReadObjectBytes(Object& object, const std::vector<uint8_t>& bytes);
// The object's type tree, "Base" of its class name.
void BuildTypeTree(Object& object, TypeTree& root);

template <class T>
T* NewObject()
{
    return static_cast<T*>(Object::CreateObjectOfClass(T::kClassIDStatic, 0, kMemBaseObject, kCreateObjectDefault));
}

// Little-endian byte builder for expected streams.
struct Bytes
{
    std::vector<uint8_t> data;
    Bytes& U8(uint8_t v)
    {
        data.push_back(v);
        return *this;
    }
    Bytes& I32(int32_t v)
    {
        for (int i = 0; i < 4; i++)
            data.push_back(uint8_t(uint32_t(v) >> (8 * i)));
        return *this;
    }
    // Length, bytes, padding to 4: the binary form of a string.
    Bytes& Str(const std::string& s)
    {
        I32(int32_t(s.size()));
        data.insert(data.end(), s.begin(), s.end());
        while (data.size() % 4 != 0)
            data.push_back(0);
        return *this;
    }
};
} // namespace ScriptObjectsTests
