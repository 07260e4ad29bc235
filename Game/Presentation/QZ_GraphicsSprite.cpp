/*
 * Keeps the on/off, pause and animation state of the sprite components. The base class holds only
 * flags, and the two derived classes also switch the renderer and run an animation clock.
 * SetAnimation restarts that clock, Update advances it by the frame time, and the end is reached
 * when it gets to animationLength. The two differ in how they tell the end: the multiple-atlas
 * class stores it in animationDone and stops counting, while QZ_GraphicsSprite works it out when
 * IsAnimationDone is asked.
 */
#include "Game/Presentation/QZ_GraphicsSprite.h"

#include "Game/Core/GameLookup.h"
#include "Game/Core/GameRegistration.h"
#include "Game/Core/GameTrace.h"
#include "Game/SpriteKit/SpriteKitSeams.h"
#include "ScriptAPI/Random.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Time.h"

using ScriptRuntime::Ref;
using ScriptRuntime::String;

void QZ_GraphicsComponent::ScriptConstructor()
{
    isEnabled = true;
}

// Sets the flag alone; the derived overrides call this first and then switch the renderer too.
void QZ_GraphicsComponent::Enable()
{
    isEnabled = true;
}

void QZ_GraphicsComponent::Disable()
{
    isEnabled = false;
}

// Holds the animation clocks only: both Update methods test isPaused, while the renderer stays as
// it is, so a paused sprite remains visible.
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
QZ_GraphicsSpriteWithMultipleAtlas::~QZ_GraphicsSpriteWithMultipleAtlas() = default;

namespace
{
void GraphicsSpriteSetRenderer(const QZ_GraphicsComponent& component, bool on)
{
    // Without a renderer nothing is switched, and the component still keeps its isEnabled flag.
    if (Ref<OrvexEngine::Renderer> renderer = ScriptRuntime::As<OrvexEngine::Renderer>(component.get_renderer()))
        renderer->set_enabled(on);
}
} // namespace

void QZ_GraphicsSprite::Initialize()
{
    // Cached for SetAnimation, which otherwise has to look the component up at each call. A
    // missing packed sprite is accepted: only the dimensions step is left out, and the component
    // still counts as initialized.
    sprite = GetSprite();
    if (Game::Alive(sprite))
        sprite->RememberDefaultDimensions();
    QZ_GraphicsComponent::Initialize();
}

void QZ_GraphicsSprite::Enable()
{
    QZ_GraphicsComponent::Enable();
    GraphicsSpriteSetRenderer(*this, true);
}

void QZ_GraphicsSprite::Disable()
{
    QZ_GraphicsComponent::Disable();
    GraphicsSpriteSetRenderer(*this, false);
}

void QZ_GraphicsSpriteWithMultipleAtlas::ScriptConstructor()
{
    spriteWidth = 32.0f;
    spriteHeight = 32.0f;
    animationLength = 0.5f;
}

void QZ_GraphicsSpriteWithMultipleAtlas::Enable()
{
    QZ_GraphicsComponent::Enable();
    GraphicsSpriteSetRenderer(*this, true);
}

void QZ_GraphicsSpriteWithMultipleAtlas::Disable()
{
    QZ_GraphicsComponent::Disable();
    GraphicsSpriteSetRenderer(*this, false);
}

// The facing and reverse arguments are ignored, since this class stores neither. The name is taken
// without a check, and setting the current one again restarts it from zero.
void QZ_GraphicsSpriteWithMultipleAtlas::SetAnimation(Ref<String> animation, bool, bool)
{
    currentAnimation = animation;
    animationTime = 0.0f;
    animationDone = false;
}

// The name is null until one is set; callers then get a text object instead of a null reference.
Ref<String> QZ_GraphicsSpriteWithMultipleAtlas::GetCurrentAnimation() const
{
    return currentAnimation ? currentAnimation : Game::Text("");
}

void QZ_GraphicsSpriteWithMultipleAtlas::Update()
{
    if (isPaused || !currentAnimation || animationDone)
        return;
    animationTime += OrvexEngine::Time::get_deltaTime();
    // With a length of 0.5 and frames of 0.2 s the time goes 0.2, 0.4, 0.6, and the third update
    // marks the end. From then on the test above returns early, so the clock stands still until
    // SetAnimation clears the flag.
    animationDone = animationTime >= animationLength;
}

void QZ_GraphicsSprite::ScriptConstructor()
{
    animationLength = 0.5f;
    isLookingRight = true;
    color = OrvexEngine::Color(1.0f, 1.0f, 1.0f, 1.0f);
}

// Turns the sprite to the right and clears reverse play, whatever facing was set before; a caller
// that needs to keep the facing has to use the longer overload.
void QZ_GraphicsSprite::SetAnimation(Ref<String> animation)
{
    SetAnimation(animation, true, false);
}

void QZ_GraphicsSprite::SetAnimation(Ref<String> animation, bool lookingRight, bool reverse)
{
    // Works before Initialize as well, through a direct lookup whose result is not stored.
    Ref<PackedSprite> kit = Game::Alive(sprite) ? sprite : GetSprite();
    // A refused name leaves the old name, facing and clock in place. Marking it done keeps a
    // caller that waits on IsAnimationDone from waiting for an animation that can't play. Without
    // a packed sprite there is nothing to check against, so the name is accepted.
    if (Game::Alive(kit) && !kit->HasAnimation(animation))
    {
        animationDone = true;
        return;
    }
    // Cleared here because an earlier refused name may have set it, which would make the new
    // animation count as finished at once.
    animationDone = false;
    currentAnimation = animation;
    isLookingRight = lookingRight;
    loopReverse = reverse;
    animationTime = 0.0f;
}

Ref<String> QZ_GraphicsSprite::GetCurrentAnimation() const
{
    return currentAnimation ? currentAnimation : Game::Text("");
}

// Done means a refused name, no name, an empty name, or a clock that has reached the length: at
// length 0.5, a time of 0.4 is not done and 0.5 is. The animationDone field is not set when time
// runs out, so ask this method rather than the field.
bool QZ_GraphicsSprite::IsAnimationDone() const
{
    return animationDone || !currentAnimation || currentAnimation->GetLength() == 0 || animationTime >= animationLength;
}

void QZ_GraphicsSprite::StopAnimation()
{
    // A null name also halts the clock in Update and makes IsAnimationDone return true.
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
    // The name stays the same and only its clock goes back to zero, so the time already played no
    // longer counts towards the end.
    animationTime = 0.0f;
    GameTrace::Record("sprite.SetNextAnimation ", Game::Utf8(get_name()));
}

Ref<PackedSprite> QZ_GraphicsSprite::GetSprite()
{
    return GetComponent<PackedSprite>();
}

void QZ_GraphicsSprite::ResetToDefaultDimensions()
{
    // The local hides the member of the same name: the reset goes to a fresh lookup and so doesn't
    // depend on Initialize having cached the sprite.
    if (Ref<PackedSprite> sprite = GetSprite())
        sprite->ResetToDefaultDimensions();
}

void QZ_GraphicsSprite::Update()
{
    // The clock runs on past animationLength, which does no harm since IsAnimationDone compares
    // with >=.
    if (!isPaused && currentAnimation)
        animationTime += OrvexEngine::Time::get_deltaTime();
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
    // The one field here that level data supplies; the others are runtime state.
    c.Field("animationLength", &QZ_GraphicsSprite::animationLength, kLevelData);
    c.Field("currentAnimation", &QZ_GraphicsSprite::currentAnimation, kRuntime);
    c.Field("animationTime", &QZ_GraphicsSprite::animationTime, kRuntime);
    c.Field("isLookingRight", &QZ_GraphicsSprite::isLookingRight, kRuntime);
    c.Field("loopReverse", &QZ_GraphicsSprite::loopReverse, kRuntime);
    c.Field("randomFrame", &QZ_GraphicsSprite::randomFrame, kRuntime);
    c.Field("color", &QZ_GraphicsSprite::color, kRuntime);
    c.Field("sprite", &QZ_GraphicsSprite::sprite, kRuntime);
    c.Field("animationDone", &QZ_GraphicsSprite::animationDone, kRuntime);
    c.Field("animationsAdvanced", &QZ_GraphicsSprite::animationsAdvanced, kRuntime);
    // Both overloads share one script name, so each needs a cast to pick its member pointer.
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
    c.Constructor(&QZ_GraphicsSpriteWithMultipleAtlas::ScriptConstructor);
    c.Field("randomFrame", &QZ_GraphicsSpriteWithMultipleAtlas::randomFrame, kRuntime);
    c.Field("spriteWidth", &QZ_GraphicsSpriteWithMultipleAtlas::spriteWidth, kLevelData);
    c.Field("spriteHeight", &QZ_GraphicsSpriteWithMultipleAtlas::spriteHeight, kLevelData);
    c.Field("animationLength", &QZ_GraphicsSpriteWithMultipleAtlas::animationLength, kLevelData);
    c.Field("currentAnimation", &QZ_GraphicsSpriteWithMultipleAtlas::currentAnimation, kRuntime);
    c.Field("animationTime", &QZ_GraphicsSpriteWithMultipleAtlas::animationTime, kRuntime);
    c.Field("animationDone", &QZ_GraphicsSpriteWithMultipleAtlas::animationDone, kRuntime);
    c.Method<&QZ_GraphicsSpriteWithMultipleAtlas::GetCurrentAnimation>("GetCurrentAnimation");
    c.Method<&QZ_GraphicsSpriteWithMultipleAtlas::Update>("Update");
    c.Method<&QZ_GraphicsSpriteWithMultipleAtlas::SetRandomFrame>("SetRandomFrame");
}
