#pragma once

// Colour fades over time: a tween value says what changes and hands each
// intermediate colour to its listeners; a runner drives at most one tween at
// a time as a coroutine hosted by a behaviour.

#include <cstdint>

#include "ScriptAPI/ColorTypes.h"
#include "ScriptAPI/MonoBehaviour.h"
#include "ScriptAPI/OrvexEvent.h"

namespace OrvexEngine
{
namespace UI
{
namespace CoroutineTween
{
struct ITweenValue
{
    struct Tag
    {
        ORVEX_SCRIPT_VALUE(Tag)
    };
    static const ScriptRuntime::Class& StaticClass() { return Tag::StaticClass(); }
    virtual ~ITweenValue() = default;
    virtual void TweenValue(float floatPercentage) = 0;
    virtual bool get_ignoreTimeScale() const = 0;
    virtual float get_duration() const = 0;
    virtual bool ValidTarget() const = 0;
};

enum class ColorTweenMode : int32_t
{
    All = 0,
    RGB = 1,
    Alpha = 2,
};

class ColorTweenCallback final : public Events::OrvexEvent<Color>
{
    ORVEX_SCRIPT_OBJECT(ColorTweenCallback, Events::OrvexEvent<Color>)
};

// A value: copies share the listener event, as the managed struct's copies do.
struct ColorTween final : ITweenValue
{
    Ref<ColorTweenCallback> m_Target;
    Color m_StartColor{};
    Color m_TargetColor{};
    ColorTweenMode m_TweenMode = ColorTweenMode::All;
    float m_Duration = 0.0f;
    bool m_IgnoreTimeScale = false;

    Color get_startColor() const { return m_StartColor; }
    void set_startColor(Color value) { m_StartColor = value; }
    Color get_targetColor() const { return m_TargetColor; }
    void set_targetColor(Color value) { m_TargetColor = value; }
    ColorTweenMode get_tweenMode() const { return m_TweenMode; }
    void set_tweenMode(ColorTweenMode value) { m_TweenMode = value; }
    float get_duration() const override { return m_Duration; }
    void set_duration(float value) { m_Duration = value; }
    bool get_ignoreTimeScale() const override { return m_IgnoreTimeScale; }
    void set_ignoreTimeScale(bool value) { m_IgnoreTimeScale = value; }
    float GetDuration() const { return m_Duration; }
    bool GetIgnoreTimescale() const { return m_IgnoreTimeScale; }

    void TweenValue(float floatPercentage) override;
    void AddOnChangedCallback(Ref<Events::OrvexAction<Color>> callback);
    bool ValidTarget() const override { return static_cast<bool>(m_Target); }
};

// Runs tweens of type T on a host behaviour; one at a time.
template <class T>
class TweenRunner
{
public:
    void Init(MonoBehaviour* coroutineContainer) { m_CoroutineContainer = coroutineContainer; }
    void StartTween(T info);
    // The coroutine over a copy of the tween.
    static ScriptRuntime::Enumerator Start(T tweenInfo);
    // The enumerator of the last tween started (finished ones stay until replaced).
    const ScriptRuntime::Enumerator& get_currentTween() const { return m_Tween; }

private:
    // Not owned: the host outlives its runner, which it holds.
    MonoBehaviour* m_CoroutineContainer = nullptr;
    ScriptRuntime::Enumerator m_Tween;
};

// Frame time for a tween; logs the missing-host warning.
float TweenFrameTime(bool ignoreTimeScale);
void LogTweenWithoutHost();
bool TweenHostAlive(MonoBehaviour* host);
bool TweenHostActive(MonoBehaviour* host);

template <class T>
ScriptRuntime::Enumerator TweenRunner<T>::Start(T tweenInfo)
{
    if (!tweenInfo.ValidTarget())
        co_return;
    float elapsedTime = 0.0f;
    while (elapsedTime < tweenInfo.get_duration())
    {
        elapsedTime += TweenFrameTime(tweenInfo.get_ignoreTimeScale());
        float percentage = elapsedTime / tweenInfo.get_duration();
        percentage = percentage < 0.0f ? 0.0f : (percentage > 1.0f ? 1.0f : percentage);
        tweenInfo.TweenValue(percentage);
        co_yield nullptr;
    }
    tweenInfo.TweenValue(1.0f);
}

template <class T>
void TweenRunner<T>::StartTween(T info)
{
    if (!TweenHostAlive(m_CoroutineContainer))
    {
        LogTweenWithoutHost();
        return;
    }
    if (m_Tween.GetObject())
    {
        m_CoroutineContainer->StopCoroutineByEnumerator(Ref<ScriptRuntime::Object>(m_Tween.GetObject().Get()));
        m_Tween = ScriptRuntime::Enumerator();
    }
    if (!TweenHostActive(m_CoroutineContainer))
    {
        info.TweenValue(1.0f);
        return;
    }
    m_Tween = Start(info);
    m_CoroutineContainer->StartCoroutine(m_Tween);
}
} // namespace CoroutineTween
} // namespace UI
} // namespace OrvexEngine

ORVEX_SCRIPT_ENUM(OrvexEngine::UI::CoroutineTween::ColorTweenMode, "OrvexEngine.dll", "OrvexEngine.UI.CoroutineTween",
                  "ColorTweenMode")
