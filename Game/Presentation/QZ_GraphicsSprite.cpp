#include "Game/Presentation/QZ_GraphicsSprite.h"

#include "Game/Core/GameLookup.h"
#include "Game/Core/GameRegistration.h"
#include "Game/Core/GameTrace.h"
#include "Game/SpriteKit/SpriteKitSeams.h"
#include "ScriptAPI/Random.h"
#include "ScriptAPI/Time.h"

using ScriptRuntime::Ref;
using ScriptRuntime::String;

void QZ_GraphicsComponent::ScriptConstructor()
{
    isEnabled = true;
}

void QZ_GraphicsComponent::Enable()
{
    isEnabled = true;
}

void QZ_GraphicsComponent::Disable()
{
    isEnabled = false;
}

void QZ_GraphicsComponent::Pause()
{
    isPaused = true;
}

void QZ_GraphicsComponent::Unpause()
{
    isPaused = false;
}

void QZ_GraphicsComponent::Initialize()
{
    isInitialized = true;
}

void QZ_GraphicsComponent::Reset() {}

bool QZ_GraphicsComponent::IsAutomaticallyActivated()
{
    return true;
}

QZ_GraphicsSprite::~QZ_GraphicsSprite() = default;

void QZ_GraphicsSprite::ScriptConstructor()
{
    animationLength = 0.5f;
    isLookingRight = true;
    color = OrvexEngine::Color(1.0f, 1.0f, 1.0f, 1.0f);
}

void QZ_GraphicsSprite::SetAnimation(Ref<String> animation)
{
    SetAnimation(animation, true, false);
}

void QZ_GraphicsSprite::SetAnimation(Ref<String> animation, bool lookingRight, bool reverse)
{
    currentAnimation = animation;
    isLookingRight = lookingRight;
    loopReverse = reverse;
    animationTime = 0.0f;
}

Ref<String> QZ_GraphicsSprite::GetCurrentAnimation() const
{
    return currentAnimation ? currentAnimation : Game::Text("");
}

bool QZ_GraphicsSprite::IsAnimationDone() const
{
    return !currentAnimation || currentAnimation->GetLength() == 0 || animationTime >= animationLength;
}

void QZ_GraphicsSprite::StopAnimation()
{
    currentAnimation = nullptr;
    animationTime = 0.0f;
}

void QZ_GraphicsSprite::SetRandomFrame()
{
    randomFrame = OrvexEngine::Random::Range(0, 8);
}

void QZ_GraphicsSprite::SetNextAnimation()
{
    animationsAdvanced++;
    animationTime = 0.0f;
    GameTrace::Record("sprite.SetNextAnimation ", Game::Utf8(get_name()));
}

Ref<PackedSprite> QZ_GraphicsSprite::GetSprite()
{
    return GetComponent<PackedSprite>();
}

float QZ_GraphicsSprite::GetWidth()
{
    Ref<PackedSprite> sprite = GetSprite();
    return sprite ? sprite->width : 0.0f;
}

float QZ_GraphicsSprite::GetHeight()
{
    Ref<PackedSprite> sprite = GetSprite();
    return sprite ? sprite->height : 0.0f;
}

void QZ_GraphicsSprite::ResetToDefaultDimensions()
{
    if (Ref<PackedSprite> sprite = GetSprite())
        sprite->ResetToDefaultDimensions();
}

void QZ_GraphicsSprite::Update()
{
    if (!isPaused && currentAnimation)
        animationTime += OrvexEngine::Time::get_deltaTime();
}

QZ_GraphicsSpriteWithMultipleAtlas::~QZ_GraphicsSpriteWithMultipleAtlas() = default;

void QZ_GraphicsSpriteWithMultipleAtlas::ScriptConstructor()
{
    animationNames = ScriptRuntime::New<ScriptRuntime::List<Ref<String>>>();
    animationFrameCounts = ScriptRuntime::New<ScriptRuntime::List<int32_t>>();
    animationFrameRates = ScriptRuntime::New<ScriptRuntime::List<float>>();
    currentAnimationIndex = -1;
    isLookingRight = true;
    color = OrvexEngine::Color(1.0f, 1.0f, 1.0f, 1.0f);
}

void QZ_GraphicsSpriteWithMultipleAtlas::AddAnimation(const std::string& name, int32_t frameCount,
                                                      float framesPerSecond)
{
    animationNames->Add(Game::Text(name));
    animationFrameCounts->Add(frameCount);
    animationFrameRates->Add(framesPerSecond);
}

void QZ_GraphicsSpriteWithMultipleAtlas::Pause()
{
    if (!isPaused)
        pauseStartTime = OrvexEngine::Time::get_time();
    QZ_GraphicsComponent::Pause();
}

void QZ_GraphicsSpriteWithMultipleAtlas::Unpause()
{
    // Paused time does not count towards the animation.
    if (isPaused)
        animationStartTime += OrvexEngine::Time::get_time() - pauseStartTime;
    QZ_GraphicsComponent::Unpause();
}

void QZ_GraphicsSpriteWithMultipleAtlas::SetAnimation(Ref<String> animation, bool lookingRight, bool reverse)
{
    const std::string wanted = Game::Utf8(animation);
    int32_t found = -1;
    for (int32_t i = 0; i < animationNames->Count(); i++)
        if (Game::Utf8((*animationNames)[i]) == wanted)
        {
            found = i;
            break;
        }
    if (found < 0)
    {
        requestedUnknownAnimation = true;
        return;
    }
    requestedUnknownAnimation = false;
    currentAnimationIndex = found;
    currentAnimation = (*animationNames)[found];
    isLookingRight = lookingRight;
    loopReverse = reverse;
    animationStartTime = OrvexEngine::Time::get_time();
    pauseStartTime = animationStartTime;
}

float QZ_GraphicsSpriteWithMultipleAtlas::FramesShown() const
{
    if (currentAnimationIndex < 0)
        return 0.0f;
    const float now = isPaused ? pauseStartTime : OrvexEngine::Time::get_time();
    return (now - animationStartTime) * (*animationFrameRates)[currentAnimationIndex];
}

bool QZ_GraphicsSpriteWithMultipleAtlas::IsAnimationDone() const
{
    if (requestedUnknownAnimation || currentAnimationIndex < 0)
        return true;
    return FramesShown() >= float((*animationFrameCounts)[currentAnimationIndex]);
}

int32_t QZ_GraphicsSpriteWithMultipleAtlas::GetCurrentFrame() const
{
    if (currentAnimationIndex < 0)
        return 0;
    const int32_t count = (*animationFrameCounts)[currentAnimationIndex];
    if (count <= 0)
        return 0;
    const int32_t shown = int32_t(FramesShown());
    const int32_t frame = shown % count;
    return loopReverse ? count - 1 - frame : frame;
}

Ref<String> QZ_GraphicsSpriteWithMultipleAtlas::GetCurrentAnimation() const
{
    return currentAnimation ? currentAnimation : Game::Text("");
}

void QZ_GraphicsSpriteWithMultipleAtlas::SetRandomFrame()
{
    randomFrame = OrvexEngine::Random::Range(0, 8);
}

ORVEX_SCRIPT_CLASS(QZ_GraphicsComponent, GameRegistration::kModule, "", "QZ_GraphicsComponent")
{
    using namespace GameRegistration;
    c.Constructor(&QZ_GraphicsComponent::ScriptConstructor);
    c.Field("isPaused", &QZ_GraphicsComponent::isPaused, kRuntime);
    c.Field("isEnabled", &QZ_GraphicsComponent::isEnabled, kRuntime);
    c.Field("isInitialized", &QZ_GraphicsComponent::isInitialized, kRuntime);
    c.Method<&QZ_GraphicsComponent::Enable>("Enable", kVirtual);
    c.Method<&QZ_GraphicsComponent::Disable>("Disable", kVirtual);
    c.Method<&QZ_GraphicsComponent::IsAutomaticallyActivated>("IsAutomaticallyActivated", kVirtual);
}

ORVEX_SCRIPT_CLASS(QZ_GraphicsSprite, GameRegistration::kModule, "", "QZ_GraphicsSprite")
{
    using namespace GameRegistration;
    c.Constructor(&QZ_GraphicsSprite::ScriptConstructor);
    c.Field("animationLength", &QZ_GraphicsSprite::animationLength, kLevelData);
    c.Field("currentAnimation", &QZ_GraphicsSprite::currentAnimation, kRuntime);
    c.Field("animationTime", &QZ_GraphicsSprite::animationTime, kRuntime);
    c.Field("isLookingRight", &QZ_GraphicsSprite::isLookingRight, kRuntime);
    c.Field("loopReverse", &QZ_GraphicsSprite::loopReverse, kRuntime);
    c.Field("randomFrame", &QZ_GraphicsSprite::randomFrame, kRuntime);
    c.Field("color", &QZ_GraphicsSprite::color, kRuntime);
    c.Field("animationsAdvanced", &QZ_GraphicsSprite::animationsAdvanced, kRuntime);
    c.Method<static_cast<void (QZ_GraphicsSprite::*)(Ref<String>)>(&QZ_GraphicsSprite::SetAnimation)>("SetAnimation");
    c.Method<static_cast<void (QZ_GraphicsSprite::*)(Ref<String>, bool, bool)>(&QZ_GraphicsSprite::SetAnimation)>(
        "SetAnimation");
    c.Method<&QZ_GraphicsSprite::GetCurrentAnimation>("GetCurrentAnimation");
    c.Method<&QZ_GraphicsSprite::IsAnimationDone>("IsAnimationDone");
    c.Method<&QZ_GraphicsSprite::SetNextAnimation>("SetNextAnimation");
    c.Method<&QZ_GraphicsSprite::Update>("Update");
}

ORVEX_SCRIPT_CLASS(QZ_GraphicsSpriteWithMultipleAtlas, GameRegistration::kModule, "",
                   "QZ_GraphicsSpriteWithMultipleAtlas")
{
    using namespace GameRegistration;
    using S = QZ_GraphicsSpriteWithMultipleAtlas;
    c.Constructor(&S::ScriptConstructor);
    c.Field("animationNames", &S::animationNames, kLevelData);
    c.Field("animationFrameCounts", &S::animationFrameCounts, kLevelData);
    c.Field("animationFrameRates", &S::animationFrameRates, kLevelData);
    c.Field("currentAnimation", &S::currentAnimation, kRuntime);
    c.Field("currentAnimationIndex", &S::currentAnimationIndex, kRuntime);
    c.Field("animationStartTime", &S::animationStartTime, kRuntime);
    c.Field("pauseStartTime", &S::pauseStartTime, kRuntime);
    c.Field("requestedUnknownAnimation", &S::requestedUnknownAnimation, kRuntime);
    c.Field("isLookingRight", &S::isLookingRight, kRuntime);
    c.Field("loopReverse", &S::loopReverse, kRuntime);
    c.Field("randomFrame", &S::randomFrame, kRuntime);
    c.Field("color", &S::color, kRuntime);
    c.Method<static_cast<void (S::*)(Ref<String>)>(&S::SetAnimation)>("SetAnimation");
    c.Method<static_cast<void (S::*)(Ref<String>, bool)>(&S::SetAnimation)>("SetAnimation");
    c.Method<static_cast<void (S::*)(Ref<String>, bool, bool)>(&S::SetAnimation)>("SetAnimation");
    c.Method<&S::IsAnimationDone>("IsAnimationDone");
    c.Method<&S::GetCurrentFrame>("GetCurrentFrame");
    c.Method<&S::GetCurrentAnimation>("GetCurrentAnimation");
    c.Method<&S::SetRandomFrame>("SetRandomFrame");
    c.Method<&S::SetColor>("SetColor");
}
