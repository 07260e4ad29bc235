/*
 * Plays named frame animations on game sprites and reports when they end. QZ_GraphicsSprite drives
 * one PackedSprite, while QZ_GraphicsSpriteWithMultipleAtlas drives a SuperSprite whose packed
 * sprites sit on child objects. Initialize finds the kit sprite and hooks its completion callback;
 * after that SetAnimation runs through a shared template that clears animationDone, and the
 * callback sets it again. Methods that use the kit sprite check that it is alive first, so before
 * Initialize they do nothing or give a neutral answer. The script registrations at the end expose
 * these classes by name.
 */
#include "Game/Base/QZ_GraphicsSprite.h"

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/GameTrace.h"
#include "ScriptAPI/Debug.h"
#include "ScriptAPI/Material.h"
#include "ScriptAPI/Random.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Transform.h"

using ScriptRuntime::Ref;
using ScriptRuntime::String;

namespace
{
Ref<OrvexEngine::Renderer> GraphicsRendererOf(const OrvexEngine::Component& component)
{
    // The result may be null for an object without a renderer, so callers test it before use.
    return ScriptRuntime::As<OrvexEngine::Renderer>(Ref<ScriptRuntime::Object>(component.get_renderer()));
}

// The shader property id of kColorProperty, found once.
int32_t ColorPropertyID()
{
    // A function-local static is filled on the first call, not at program load, so the shader
    // lookup waits until a colour is really set.
    static const int32_t id = OrvexEngine::Shader::PropertyToID(String::FromUtf8(QZ_GraphicsComponent::kColorProperty));
    return id;
}

Ref<String> GraphicsNameOr(const Ref<String>& name)
{
    // Gives both GetCurrentAnimation methods a String object to return even when nothing is
    // playing.
    return name ? name : String::FromUtf8("");
}

// SetAnimation of both sprite kinds: a name the kit sprite lacks counts as
// done; otherwise it plays, mirrored when looking left, backwards on request.
// Returns whether it played.
template <class KitSprite>
bool GraphicsPlayAnimation(const Ref<KitSprite>& kit, const Ref<String>& animation, bool isLookingRight,
                           bool loopReverse, bool& animationDone)
{
    // A missing or destroyed kit sprite takes this path too. Reporting done keeps code that waits
    // on animationDone from waiting for an animation that never began.
    if (!Game::Alive(kit) || !kit->GetAnim(animation))
    {
        animationDone = true;
        return false;
    }
    // Cleared before the play call, so that if the completion callback fires during that call, its
    // true is not overwritten.
    animationDone = false;
    const bool inverted = !isLookingRight;
    if (loopReverse)
        kit->PlayAnimInReverse(animation, inverted);
    else
        kit->PlayAnim(animation, inverted);
    return true;
}

// The name of the animation after the current one, after the last the first; null without animations.
template <class KitSprite>
Ref<String> GraphicsNextAnimationName(const Ref<KitSprite>& kit)
{
    // The zero count must be ruled out here, since it is the divisor of the remainder below.
    if (!Game::Alive(kit) || kit->GetAnimationCount() == 0)
        return nullptr;
    const auto current = kit->GetCurAnim();
    // With three animations, index 1 leads to 2, and index 2 gives (2 + 1) % 3 = 0, the first
    // again. With no current animation it starts at 0.
    const int32_t next = current ? (current->index + 1) % kit->GetAnimationCount() : 0;
    const auto anim = kit->GetAnim(next);
    return anim ? anim->name : nullptr;
}
} // namespace

// Maps a random number to a valid frame index. With 8 frames, 0.5 gives 4, while 1.0 gives 8 and
// is pulled back to 7.
int32_t GraphicsRandomFrame(int32_t frameCount, float r)
{
    int32_t i = int32_t(float(frameCount) * r);
    if (i >= frameCount)
        i = frameCount - 1;
    // With no frames the step above leaves -1, which becomes 0 here.
    return i < 0 ? 0 : i;
}

// ---- QZ_GraphicsComponent ----------------------------------------------------------

const Ref<OrvexEngine::Renderer>& QZ_GraphicsComponent::OwnRenderer() const
{
    // The lookup is passed as a function for ownRenderer to run on this component. The result can
    // be null, as both users of it allow for.
    return ownRenderer.OfOwn(*this, GraphicsRendererOf);
}

void QZ_GraphicsComponent::SetRendererEnabled(bool enabled)
{
    if (const Ref<OrvexEngine::Renderer>& renderer = OwnRenderer())
        renderer->set_enabled(enabled);
}

// The flag records what was asked for, not what is visible: it becomes true even when there is no
// renderer to switch on.
void QZ_GraphicsComponent::Enable()
{
    SetRendererEnabled(true);
    isEnabled = true;
}

void QZ_GraphicsComponent::Disable()
{
    SetRendererEnabled(false);
    isEnabled = false;
}

// Only the flag changes here; the sprite classes override this to halt their kit animation as
// well.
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

void QZ_GraphicsComponent::Reset()
{
    // A virtual call, so a subclass that keeps this Reset still gets its own Unpause.
    Unpause();
}

bool QZ_GraphicsComponent::IsAutomaticallyActivated()
{
    return false;
}

// ---- QZ_GraphicsSprite -------------------------------------------------------------

QZ_GraphicsSprite::~QZ_GraphicsSprite() = default;

void QZ_GraphicsSprite::ScriptConstructor()
{
    // A starting value for a field that is also registered as level data.
    pauseSpriteOnPause = true;
}

void QZ_GraphicsSprite::Initialize()
{
    // Set before the lookup, so an object without a packed sprite still counts as initialised and
    // Reset does not search again each time.
    isInitialized = true;
    sprite = GetComponent<PackedSprite>();
    if (!Game::Alive(sprite))
        return;
    // Binds the kit's completion event to this component. Without it animationDone would stay
    // false after every animation that starts.
    sprite->SetAnimCompleteDelegate(
        AnimCompleteDelegate::Create<&QZ_GraphicsSprite::AnimationDone>(Ref<QZ_GraphicsSprite>(this)));
    // Remembers the size for ResetToDefaultDimensions. Running Initialize again after SetWidth or
    // SetHeight would record the changed size as the default.
    defaultWidth = sprite->width;
    defaultHeight = sprite->height;
}

void QZ_GraphicsSprite::Enable()
{
    // A super sprite shows and hides its own parts, so a part ignores this call entirely and
    // isEnabled keeps its value too. The mark is set by InitSubspriteVector, so the rule holds
    // only once the parent has been initialised.
    if (Game::Alive(sprite) && sprite->IsUsedBySuperSprite())
        return;
    QZ_GraphicsComponent::Enable();
}

void QZ_GraphicsSprite::Disable()
{
    if (Game::Alive(sprite) && sprite->IsUsedBySuperSprite())
        return;
    QZ_GraphicsComponent::Disable();
}

void QZ_GraphicsSprite::Pause()
{
    isPaused = true;
    // With pauseSpriteOnPause off, the component counts as paused while its animation runs on. The
    // setting should not change between Pause and Unpause, or the kit sprite misses one of the two
    // calls.
    if (Game::Alive(sprite) && pauseSpriteOnPause)
        sprite->PauseAnim();
}

void QZ_GraphicsSprite::Unpause()
{
    isPaused = false;
    if (Game::Alive(sprite) && pauseSpriteOnPause)
        sprite->UnpauseAnim();
}

void QZ_GraphicsSprite::PreReset()
{
    // The world's reset walk sends PreReset before Reset, so the flag is cleared before the
    // default animation starts and whatever SetAnimation then stores in it stands.
    animationDone = false;
}

void QZ_GraphicsSprite::Reset()
{
    // A sprite on a child of a level object (a box's, under its body) gets no
    // initialise message: without its packed sprite it could play nothing.
    if (!isInitialized)
        Initialize();
    // Comes after Initialize, because the kit sprite must be known before it can be resumed, and
    // before the default animation is started.
    Unpause();
    if (playAnimOnStart)
        SetAnimation(defaultAnimation, true, false);
}

void QZ_GraphicsSprite::SetAnimation(Ref<String> animation)
{
    // The short forms mean facing right and playing forwards.
    SetAnimation(animation, true, false);
}

void QZ_GraphicsSprite::SetAnimation(Ref<String> animation, bool isLookingRight)
{
    SetAnimation(animation, isLookingRight, false);
}

void QZ_GraphicsSprite::SetAnimation(Ref<String> animation, bool isLookingRight, bool loopReverse)
{
    // The returned bool is not needed: for a packed sprite, the mirroring passed with the play
    // call is enough.
    GraphicsPlayAnimation(sprite, animation, isLookingRight, loopReverse, animationDone);
}

// The argument is unused but belongs to the signature the kit's delegate calls.
void QZ_GraphicsSprite::AnimationDone(Ref<SpriteBase>)
{
    animationDone = true;
}

Ref<String> QZ_GraphicsSprite::GetCurrentAnimation() const
{
    Ref<UVAnimation> current = Game::Alive(sprite) ? sprite->GetCurAnim() : nullptr;
    return GraphicsNameOr(current ? current->name : nullptr);
}

void QZ_GraphicsSprite::SetNextAnimation()
{
    GameTrace::Record("sprite.SetNextAnimation ", Game::Utf8(get_name()));
    // A null name means there are no animations, and the sprite is left alone. The next one starts
    // facing right and forwards, whatever the direction was before.
    if (Ref<String> next = GraphicsNextAnimationName(sprite))
        SetAnimation(next, true, false);
}

void QZ_GraphicsSprite::StopAnimation()
{
    // Does not itself touch animationDone, so code that waits on the flag should not take this
    // call as an ending.
    if (Game::Alive(sprite))
        sprite->StopAnim();
}

int32_t QZ_GraphicsSprite::GetCurrentFrame() const
{
    Ref<UVAnimation> current = Game::Alive(sprite) ? sprite->GetCurAnim() : nullptr;
    // Zero stands both for the first frame and for no animation at all, so a caller that must tell
    // them apart has to check the animation too.
    return current ? current->GetCurPosition() : 0;
}

void QZ_GraphicsSprite::SetRandomFrame()
{
    Ref<UVAnimation> current = Game::Alive(sprite) ? sprite->GetCurAnim() : nullptr;
    if (!current)
        return;
    sprite->SetCurFrame(GraphicsRandomFrame(current->GetFrameCount(), OrvexEngine::Random::get_value()));
}

void QZ_GraphicsSprite::SetLastFrame()
{
    Ref<UVAnimation> current = Game::Alive(sprite) ? sprite->GetCurAnim() : nullptr;
    // Frames count from zero: an animation of 8 frames ends on 7.
    if (current)
        sprite->SetCurFrame(current->GetFrameCount() - 1);
}

void QZ_GraphicsSprite::SetColor(OrvexEngine::Color color)
{
    // Works through the renderer and not the packed sprite, so the colour can be set even before
    // Initialize.
    if (const Ref<OrvexEngine::Renderer>& renderer = OwnRenderer())
        renderer->get_material()->SetColor(ColorPropertyID(), color);
}

float QZ_GraphicsSprite::GetWidth() const
{
    return Game::Alive(sprite) ? sprite->width : 0.0f;
}

float QZ_GraphicsSprite::GetHeight() const
{
    return Game::Alive(sprite) ? sprite->height : 0.0f;
}

void QZ_GraphicsSprite::SetWidth(float w)
{
    // Writes the kit sprite's field directly; the recorded default is untouched, so the change can
    // be undone.
    if (Game::Alive(sprite))
        sprite->width = w;
}

void QZ_GraphicsSprite::SetHeight(float h)
{
    if (Game::Alive(sprite))
        sprite->height = h;
}

void QZ_GraphicsSprite::ResetToDefaultDimensions()
{
    // Before Initialize there is no sprite, so this check also keeps defaults that were not yet
    // recorded from being applied.
    if (!Game::Alive(sprite))
        return;
    sprite->width = defaultWidth;
    sprite->height = defaultHeight;
}

// ---- QZ_GraphicsSpriteWithMultipleAtlas ------------------------------------------------

QZ_GraphicsSpriteWithMultipleAtlas::~QZ_GraphicsSpriteWithMultipleAtlas() = default;

void QZ_GraphicsSpriteWithMultipleAtlas::Initialize()
{
    sprite = GetComponent<SuperSprite>();
    if (Game::Alive(sprite))
        sprite->SetAnimCompleteDelegate(
            SuperSpriteAnimCompleteDelegate::Create<&QZ_GraphicsSpriteWithMultipleAtlas::AnimationDone>(
                Ref<QZ_GraphicsSpriteWithMultipleAtlas>(this)));
    // Runs even without a super sprite, so the packed sprites on the children are still collected
    // and marked.
    InitSubspriteVector();
    isInitialized = true;
}

void QZ_GraphicsSpriteWithMultipleAtlas::InitSubspriteVector()
{
    Ref<OrvexEngine::Transform> transform = get_transform();
    std::vector<Ref<PackedSprite>> found;
    // Looks at direct children only; a packed sprite deeper in the hierarchy is not collected. The
    // array keeps the children's order.
    for (int32_t i = 0; i < transform->get_childCount(); ++i)
        if (Ref<PackedSprite> sub = transform->GetChild(i)->GetComponent<PackedSprite>())
            found.push_back(sub);
    // The array is created at its final length, which is known only after the scan, hence the
    // temporary vector.
    subSprites = ScriptRuntime::ArrayRef<Ref<PackedSprite>>::New(found.size());
    for (size_t i = 0; i < found.size(); ++i)
    {
        subSprites[i] = found[i];
        // From here on, a QZ_GraphicsSprite on that child ignores Enable and Disable.
        found[i]->SetUsedBySuperSprite(true);
    }
}

void QZ_GraphicsSpriteWithMultipleAtlas::HideSubSprites()
{
    if (subSprites)
        for (size_t i = 0; i < subSprites.Length(); ++i)
            if (Game::Alive(subSprites[i]))
                subSprites[i]->get_gameObject()->SetActive(false);
}

void QZ_GraphicsSpriteWithMultipleAtlas::Enable()
{
    isEnabled = true;
    // Hiding comes before the play call; the other way round would switch off parts after the
    // animation had started. The base Enable is not called, so no renderer of this object is
    // touched.
    HideSubSprites();
    if (Game::Alive(sprite) && sprite->playDefaultAnimOnStart)
        sprite->PlayAnim(sprite->defaultAnim, false);
}

void QZ_GraphicsSpriteWithMultipleAtlas::Disable()
{
    isEnabled = false;
    // Hides the parts without telling the super sprite to stop or pause its animation.
    HideSubSprites();
}

void QZ_GraphicsSpriteWithMultipleAtlas::Pause()
{
    isPaused = true;
    // There is no pauseSpriteOnPause choice in this class: the kit animation halts whenever the
    // component does.
    if (Game::Alive(sprite))
        sprite->PauseAnim();
}

void QZ_GraphicsSpriteWithMultipleAtlas::Unpause()
{
    isPaused = false;
    if (Game::Alive(sprite))
        sprite->UnpauseAnim();
}

void QZ_GraphicsSpriteWithMultipleAtlas::PreReset()
{
    animationDone = false;
}

void QZ_GraphicsSpriteWithMultipleAtlas::Reset()
{
    // Expects Initialize to have run, since it is not called from here as in QZ_GraphicsSprite.
    // Without a super sprite, SetAnimation would only mark the animation as done.
    Unpause();
    // Sets the flag directly and not through Enable, so the parts are not hidden and the kit's own
    // default animation is not started.
    isEnabled = true;
    if (playAnimOnStart)
        SetAnimation(defaultAnimation, true, false);
}

void QZ_GraphicsSpriteWithMultipleAtlas::SetAnimation(Ref<String> animation)
{
    SetAnimation(animation, true, false);
}

void QZ_GraphicsSpriteWithMultipleAtlas::SetAnimation(Ref<String> animation, bool isLookingRight)
{
    SetAnimation(animation, isLookingRight, false);
}

void QZ_GraphicsSpriteWithMultipleAtlas::SetAnimation(Ref<String> animation, bool isLookingRight, bool loopReverse)
{
    // Mirroring is also stored on the animation itself, and written for both directions so that
    // facing right clears a mirror left from facing left. When nothing played, the current
    // animation is an older one and must not be changed.
    if (GraphicsPlayAnimation(sprite, animation, isLookingRight, loopReverse, animationDone))
        if (Ref<SuperSpriteAnim> current = sprite->GetCurAnim())
            current->SetInverted(!isLookingRight);
}

void QZ_GraphicsSpriteWithMultipleAtlas::AnimationDone(Ref<SuperSprite>)
{
    animationDone = true;
}

Ref<String> QZ_GraphicsSpriteWithMultipleAtlas::GetCurrentAnimation() const
{
    Ref<SuperSpriteAnim> current = Game::Alive(sprite) ? sprite->GetCurAnim() : nullptr;
    return GraphicsNameOr(current ? current->name : nullptr);
}

void QZ_GraphicsSpriteWithMultipleAtlas::SetNextAnimation()
{
    GameTrace::Record("sprite.SetNextAnimation ", Game::Utf8(get_name()));
    if (Ref<String> next = GraphicsNextAnimationName(sprite))
        SetAnimation(next, true, false);
}

void QZ_GraphicsSpriteWithMultipleAtlas::ReverseAnimation(bool reverse)
{
    // Changes the direction of the animation already running; it neither restarts it nor clears
    // animationDone.
    if (Ref<SuperSpriteAnim> current = Game::Alive(sprite) ? sprite->GetCurAnim() : nullptr)
        current->PlayInReverse(reverse);
}

int32_t QZ_GraphicsSpriteWithMultipleAtlas::GetCurrentFrame() const
{
    Ref<SuperSpriteAnim> current = Game::Alive(sprite) ? sprite->GetCurAnim() : nullptr;
    return current ? current->GetCurrentPosition() : 0;
}

void QZ_GraphicsSpriteWithMultipleAtlas::SetRandomFrame()
{
    Ref<SuperSpriteAnim> current = Game::Alive(sprite) ? sprite->GetCurAnim() : nullptr;
    // Here the frame is set on the animation, whereas QZ_GraphicsSprite sets it on the kit sprite.
    if (current)
        current->SetCurFrame(GraphicsRandomFrame(current->GetFrameCount(), OrvexEngine::Random::get_value()));
}

void QZ_GraphicsSpriteWithMultipleAtlas::SetLastFrame()
{
    Ref<SuperSpriteAnim> current = Game::Alive(sprite) ? sprite->GetCurAnim() : nullptr;
    if (current)
        current->SetCurFrame(current->GetFrameCount() - 1);
}

void QZ_GraphicsSpriteWithMultipleAtlas::SetFrame(int32_t aFrame)
{
    Ref<SuperSpriteAnim> current = Game::Alive(sprite) ? sprite->GetCurAnim() : nullptr;
    // Out-of-range frames are ignored, not clamped: with 8 frames, 0 to 7 are accepted, while -1
    // and 8 change nothing and are not logged.
    if (!current || aFrame < 0 || aFrame >= current->GetFrameCount())
        return;
    OrvexEngine::Debug::Log(String::FromUtf8("Frame " + std::to_string(aFrame)));
    current->SetCurFrame(aFrame);
}

void QZ_GraphicsSpriteWithMultipleAtlas::SetColor(OrvexEngine::Color color)
{
    // Passes the property by name, since the named form applies it to each part's material.
    SetColor(String::FromUtf8(kColorProperty), color);
}

// Runs the change on the material of each living part that has a renderer. Parts hidden at the
// moment are included, so they already carry the new value when shown again. The template is
// defined in this source file, so new uses of it belong here as well.
template <class Change>
void QZ_GraphicsSpriteWithMultipleAtlas::ForEachSubSpriteMaterial(Change change)
{
    if (subSprites)
        for (size_t i = 0; i < subSprites.Length(); ++i)
            if (Game::Alive(subSprites[i]))
                if (Ref<OrvexEngine::Renderer> renderer = GraphicsRendererOf(*subSprites[i]))
                    change(renderer->get_material());
}

void QZ_GraphicsSpriteWithMultipleAtlas::SetColor(Ref<String> colorName, OrvexEngine::Color color)
{
    // Capturing by reference is fine because the change runs before this method returns.
    ForEachSubSpriteMaterial([&](const Ref<OrvexEngine::Material>& m) { m->SetColor(colorName, color); });
}

void QZ_GraphicsSpriteWithMultipleAtlas::SetFloat(Ref<String> floatName, float f)
{
    ForEachSubSpriteMaterial([&](const Ref<OrvexEngine::Material>& m) { m->SetFloat(floatName, f); });
}

void QZ_GraphicsSpriteWithMultipleAtlas::SetTextureOffset(Ref<String> textureName, OrvexEngine::Vector2 textureOffset)
{
    ForEachSubSpriteMaterial([&](const Ref<OrvexEngine::Material>& m)
                             { m->SetTextureOffset(textureName, textureOffset); });
}

// ---- Registration --------------------------------------------------------------------

ORVEX_SCRIPT_CLASS(QZ_GraphicsComponent, GameRegistration::kModule, "", "QZ_GraphicsComponent")
{
    using namespace GameRegistration;
    using T = QZ_GraphicsComponent;
    // The kRuntime fields hold state the code sets while running; settings such as playAnimOnStart
    // are marked kLevelData in the sprite classes. The strings are the names scripts use, so
    // renaming a C++ member must leave them as they are.
    c.Field("isPaused", &T::isPaused, kRuntime);
    c.Field("isEnabled", &T::isEnabled, kRuntime);
    c.Field("isInitialized", &T::isInitialized, kRuntime);
    // The sprite classes do not list these methods again; they register only what they add.
    c.Method<&T::Enable>("Enable", kVirtual);
    c.Method<&T::Disable>("Disable", kVirtual);
    c.Method<&T::Pause>("Pause", kVirtual);
    c.Method<&T::Unpause>("Unpause", kVirtual);
    c.Method<&T::Initialize>("Initialize", kVirtual);
    c.Method<&T::Reset>("Reset", kVirtual);
    c.Method<&T::IsAutomaticallyActivated>("IsAutomaticallyActivated", kVirtual);
    c.Method<&T::IsEnabled>("IsEnabled");
    c.Method<&T::IsInitialized>("IsInitialized");
    c.Method<&T::IsPaused>("IsPaused");
}

ORVEX_SCRIPT_CLASS(QZ_GraphicsSprite, GameRegistration::kModule, "", "QZ_GraphicsSprite")
{
    using namespace GameRegistration;
    using T = QZ_GraphicsSprite;
    c.Constructor(&T::ScriptConstructor);
    c.Field("sprite", &T::sprite, kRuntime);
    c.Field("animationDone", &T::animationDone, kRuntime);
    c.Field("debuggingAnimations", &T::debuggingAnimations, kLevelData);
    c.Field("defaultWidth", &T::defaultWidth, kRuntime);
    c.Field("defaultHeight", &T::defaultHeight, kRuntime);
    c.Field("playAnimOnStart", &T::playAnimOnStart, kLevelData);
    c.Field("defaultAnimation", &T::defaultAnimation, kLevelData);
    c.Field("pauseSpriteOnPause", &T::pauseSpriteOnPause, kLevelData);
    // Listed in each sprite class because the base component does not register a PreReset.
    c.Method<&T::PreReset>("PreReset", kVirtual);
    // The cast picks one overload; the bare name SetAnimation would be ambiguous as a template
    // argument.
    c.Method<static_cast<void (T::*)(Ref<String>)>(&T::SetAnimation)>("SetAnimation");
    c.Method<static_cast<void (T::*)(Ref<String>, bool)>(&T::SetAnimation)>("SetAnimation");
    c.Method<static_cast<void (T::*)(Ref<String>, bool, bool)>(&T::SetAnimation)>("SetAnimation");
    c.Method<&T::AnimationDone>("AnimationDone");
    c.Method<&T::IsAnimationDone>("IsAnimationDone");
    c.Method<&T::GetCurrentAnimation>("GetCurrentAnimation");
    c.Method<&T::SetNextAnimation>("SetNextAnimation");
    c.Method<&T::StopAnimation>("StopAnimation");
    c.Method<&T::GetCurrentFrame>("GetCurrentFrame");
    c.Method<&T::SetRandomFrame>("SetRandomFrame");
    c.Method<&T::SetLastFrame>("SetLastFrame");
    c.Method<&T::SetColor>("SetColor");
    c.Method<&T::ResetToDefaultDimensions>("ResetToDefaultDimensions");
}

ORVEX_SCRIPT_CLASS(QZ_GraphicsSpriteWithMultipleAtlas, GameRegistration::kModule, "",
                   "QZ_GraphicsSpriteWithMultipleAtlas")
{
    using namespace GameRegistration;
    using T = QZ_GraphicsSpriteWithMultipleAtlas;
    c.Field("sprite", &T::sprite, kRuntime);
    c.Field("animationDone", &T::animationDone, kRuntime);
    c.Field("debuggingAnimations", &T::debuggingAnimations, kLevelData);
    c.Field("subSprites", &T::subSprites, kRuntime);
    c.Field("spriteWidth", &T::spriteWidth, kLevelData);
    c.Field("spriteHeight", &T::spriteHeight, kLevelData);
    c.Field("playAnimOnStart", &T::playAnimOnStart, kLevelData);
    c.Field("defaultAnimation", &T::defaultAnimation, kLevelData);
    c.Method<&T::PreReset>("PreReset", kVirtual);
    c.Method<static_cast<void (T::*)(Ref<String>)>(&T::SetAnimation)>("SetAnimation");
    c.Method<static_cast<void (T::*)(Ref<String>, bool)>(&T::SetAnimation)>("SetAnimation");
    c.Method<static_cast<void (T::*)(Ref<String>, bool, bool)>(&T::SetAnimation)>("SetAnimation");
    c.Method<&T::AnimationDone>("AnimationDone");
    c.Method<&T::IsAnimationDone>("IsAnimationDone");
    c.Method<&T::GetCurrentAnimation>("GetCurrentAnimation");
    c.Method<&T::SetNextAnimation>("SetNextAnimation");
    c.Method<&T::ReverseAnimation>("ReverseAnimation");
    c.Method<&T::GetCurrentFrame>("GetCurrentFrame");
    c.Method<&T::SetRandomFrame>("SetRandomFrame");
    c.Method<&T::SetLastFrame>("SetLastFrame");
    c.Method<&T::SetFrame>("SetFrame");
    // Needs the cast because this class has two SetColor forms; QZ_GraphicsSprite registers its
    // SetColor without one.
    c.Method<static_cast<void (T::*)(OrvexEngine::Color)>(&T::SetColor)>("SetColor");
    c.Method<static_cast<void (T::*)(Ref<String>, OrvexEngine::Color)>(&T::SetColor)>("SetColor");
    c.Method<&T::SetFloat>("SetFloat");
    c.Method<&T::SetTextureOffset>("SetTextureOffset");
}
