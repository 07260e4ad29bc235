#pragma once

// The process-wide owner of the animator lists: animators that follow the
// frame (update modes 0 and 2) and those that move with physics (mode 1). The
// player loop reaches its four passes through the animation module's hooks.
// Removal moves the last animator into the freed place, so list order is not
// creation order.

#include <vector>

class Animator;

// The clock the passes read, installed by the player (the time manager) or a test.
struct AnimatorTimeSource
{
    float fixedDeltaTime = 0.0f;
    float deltaTime = 0.0f;
    double unscaledDeltaTime = 0.0;
    float timeScale = 1.0f;
};

class AnimatorManager
{
public:
    typedef AnimatorTimeSource (*TimeFunction)();

    virtual ~AnimatorManager() = default;

    virtual void FixedUpdatePass();
    virtual void FixedEvaluatePass();
    virtual void UpdatePass();
    virtual void EvaluatePass();

    static void Create();
    static void Destroy();
    static AnimatorManager* Get();

    // Joins the list its update mode picks, when enabled, active and with a controller reference.
    void AddAnimator(Animator& animator);
    // Leaves every list it is in; the last animator of a list takes its place.
    void RemoveAnimator(Animator& animator);

    const std::vector<Animator*>& GetFrameList() const { return m_FrameList; }
    const std::vector<Animator*>& GetFixedList() const { return m_FixedList; }

    static void SetTimeFunction(TimeFunction function);
    static TimeFunction GetTimeFunction();

private:
    void RunPass(std::vector<Animator*>& list, bool fixed, bool firstPass);

    std::vector<Animator*> m_FrameList;
    std::vector<Animator*> m_FixedList;
};
