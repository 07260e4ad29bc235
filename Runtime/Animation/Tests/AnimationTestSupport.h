#pragma once

// Shared set-up of the animation tests: the engine started once per process
// (classes, script manager over the engine and test script modules, a time
// manager), objects a test made destroyed at tear-down, and builders of clips
// and their stream bytes.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationClock.h"
#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"

namespace AnimationTests
{
void InitializeAnimationTestEngine();

class AnimationTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A clip made through the class registry, awake.
    AnimationClip& NewClip(const char* name = "clip");
    Object& Track(Object& object);

    std::vector<int> m_Objects;
};

// Scenes with animated game objects on a clock of the test's own.
class AnimationSceneTest : public AnimationTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    GameObject& NewGameObject(const char* name, GameObject* parent = nullptr);
    Animation& AddAnimation(GameObject& go, const std::vector<AnimationClip*>& clips, int wrapMode = 0);
    // A behaviour of the script class on the game object; its script instance.
    MonoBehaviour& AddScript(GameObject& go, const ScriptRuntime::Class& scriptClass);
    // A clip moving the transform at `path` along x from `from` to `to` over
    // [start, stop] on a straight line (wrap mode of the clip 0).
    AnimationClip& LineClip(const char* name, float start, float stop, float from, float to, const char* path = "");
    // A clip whose only content is a float curve of [start, stop] (for its range).
    AnimationClip& RangeClip(const char* name, float start, float stop);
    // Sets the clock and updates the component at that time.
    void UpdateAt(Animation& animation, double time);

    ManualAnimationClock m_Clock;
    const AnimationClock* m_PreviousClock = nullptr;
};

// Little-endian stream bytes built by hand, to compare writers against.
class StreamBytes
{
public:
    StreamBytes& Int(int32_t v) { return Raw(&v, 4); }
    StreamBytes& UInt(uint32_t v) { return Raw(&v, 4); }
    StreamBytes& Float(float v) { return Raw(&v, 4); }
    StreamBytes& UInt16(uint16_t v) { return Raw(&v, 2); }
    StreamBytes& Byte(uint8_t v) { return Raw(&v, 1); }
    StreamBytes& Floats(std::initializer_list<float> values)
    {
        for (float v : values)
            Float(v);
        return *this;
    }
    // Int32 length, the bytes, zero padding to 4.
    StreamBytes& String(const std::string& text)
    {
        Int(int32_t(text.size()));
        Raw(text.data(), text.size());
        return Align();
    }
    StreamBytes& Align()
    {
        while (m_Bytes.size() % 4 != 0)
            m_Bytes.push_back(0);
        return *this;
    }
    StreamBytes& Raw(const void* data, size_t size)
    {
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        m_Bytes.insert(m_Bytes.end(), bytes, bytes + size);
        return *this;
    }
    StreamBytes& Append(const StreamBytes& other) { return Raw(other.m_Bytes.data(), other.m_Bytes.size()); }
    const std::vector<uint8_t>& Get() const { return m_Bytes; }
    size_t Size() const { return m_Bytes.size(); }

private:
    std::vector<uint8_t> m_Bytes;
};

// Log entries whose text holds the fragment.
int CountLogs(const PreLogCapture& logs, const std::string& fragment);

// The first differing offset of two byte strings, for failure messages ("same" when equal).
std::string FirstDifference(const std::vector<uint8_t>& actual, const std::vector<uint8_t>& expected);
} // namespace AnimationTests
