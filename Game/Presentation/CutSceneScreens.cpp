/*
 * Fades cut-scene pictures in and out and moves some of them. Show, Hide and HideCompletely set
 * flags and drawing; UpdateLogic then steps currentAlpha, and when it passes its goal calls the
 * matching Force method, which snaps the alpha and settles the flags. SetCurrentAlpha and SetDrawn
 * end that path, writing to a material and renderer in the base and to a sprite in the sprite
 * classes. Update moves the screens that drift or close in, and stops early while they are hidden.
 * The pack collects its child screens in Initialize and passes each command on to them.
 */
#include "Game/Presentation/CutSceneScreens.h"

#include <cmath>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/GameTexts.h"
#include "Game/Base/QZ_GameWorld.h"
#include "Game/Base/QZ_GraphicsSprite.h"
#include "Game/Presentation/CutSceneTexts.h"
#include "ScriptAPI/Material.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Color;
using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

// ---- QZ_CutSceneScreen -----------------------------------------------------------------------

QZ_CutSceneScreen::~QZ_CutSceneScreen() = default;

// Speeds are in alpha per second: rising from 0 to 1 takes 1 / 2.5 = 0.4 s, falling from 1 to 0
// takes 1 / 1.5, about 0.67 s.
void QZ_CutSceneScreen::ScriptConstructor()
{
    QZ_Logic::ScriptConstructor();
    alphaWhenShow = 1.0f;
    hideSpeed = 1.5f;
    showSpeed = 2.5f;
    useSharedMaterial = true;
}

// Replaces only the alpha of the material's colour. With useSharedMaterial the write goes to the
// shared material, so other renderers that use it change as well. The value is not stored in
// currentAlpha; callers do that.
void QZ_CutSceneScreen::SetCurrentAlpha(float alpha)
{
    Ref<OrvexEngine::Renderer> r = GetComponent<OrvexEngine::Renderer>();
    if (!Game::Alive(r))
        return;
    Ref<OrvexEngine::Material> m = useSharedMaterial ? r->get_sharedMaterial() : r->get_material();
    if (!m)
        return;
    Color c = m->GetColor(Game::Text(GameTexts::kColorProperty));
    c.a = alpha;
    m->SetColor(Game::Text(GameTexts::kColorProperty), c);
}

void QZ_CutSceneScreen::SetDrawn(bool drawn)
{
    Ref<OrvexEngine::Renderer> r = GetComponent<OrvexEngine::Renderer>();
    if (Game::Alive(r))
        r->set_enabled(drawn);
}

// A screen not hidden is drawn so that its fade can be seen. One hidden at alpha 0 stops drawing,
// and one hidden at a higher alpha is left as it is, since it may still be in view.
void QZ_CutSceneScreen::PrepareHide()
{
    if (hidden && currentAlpha == 0.0f)
        SetDrawn(false);
    else if (!hidden)
        SetDrawn(true);
}

void QZ_CutSceneScreen::ForceShowFlags()
{
    hidden = false;
    currentAlpha = alphaWhenShow;
    SetCurrentAlpha(currentAlpha);
    isAnimationDone = true;
    isHidingCompletely = false;
}

// UpdateLogic also comes here when a fade-in passes alphaWhenShow, so an override runs at that
// point as well as on direct calls.
void QZ_CutSceneScreen::ForceShow()
{
    SetDrawn(true);
    ForceShowFlags();
}

void QZ_CutSceneScreen::Show()
{
    SetDrawn(true);
    isAnimationDone = isHiding = isHidingCompletely = hidden = false;
}

// Asks for a fade down to alphaWhenHidden, which may be above 0. hidden is not set here but by
// ForceHide, when UpdateLogic passes the goal.
void QZ_CutSceneScreen::Hide()
{
    PrepareHide();
    isAnimationDone = false;
    isHiding = true;
    isHidingCompletely = false;
}

// The fade-in test reads the flags as earlier calls left them, so it must come before isHiding is
// cleared. A screen at alpha 0.4 on its way up gives true; one at 0.4 on its way down after Hide
// gives false and goes on down to 0.
void QZ_CutSceneScreen::HideCompletely()
{
    // A fade-in under way ends first; a shown screen starts fading out at once.
    m_FinishFadeInFirst = !isHiding && !hidden && currentAlpha != alphaWhenShow;
    PrepareHide();
    isAnimationDone = false;
    isHiding = false;
    isHidingCompletely = true;
}

// Ends at alpha 0 whatever alphaWhenHidden is, and leaves isHidingCompletely true, which tells
// this state from the one ForceHide leaves.
void QZ_CutSceneScreen::ForceHideCompletely()
{
    hidden = true;
    currentAlpha = 0.0f;
    SetCurrentAlpha(0.0f);
    isAnimationDone = true;
    isHiding = false;
    isHidingCompletely = true;
    SetDrawn(false);
}

// Drawing goes off only if alphaWhenHidden is 0. With 0.3 the drawing state is left alone, and a
// faint picture can remain although hidden is true.
void QZ_CutSceneScreen::ForceHide()
{
    hidden = true;
    currentAlpha = alphaWhenHidden;
    SetCurrentAlpha(currentAlpha);
    isAnimationDone = true;
    isHiding = false;
    isHidingCompletely = false;
    if (currentAlpha == 0.0f)
        SetDrawn(false);
}

// At most one branch runs. The != tests on floats work because the Force methods assign the goal
// itself after an overshoot. Hiding at 1.5 per second with a 0.1 s frame: 0.1 - 0.15 = -0.05 is
// below a goal of 0, so ForceHide sets exactly 0 and hidden.
void QZ_CutSceneScreen::UpdateLogic()
{
    QZ_Logic::UpdateLogic();
    const float dt = OrvexEngine::Time::get_deltaTime();
    if (isHiding && !hidden && currentAlpha != alphaWhenHidden)
    {
        currentAlpha -= hideSpeed * dt;
        if (currentAlpha < alphaWhenHidden)
            ForceHide();
        // Reads currentAlpha again after ForceHide, so a value past the goal is never written out.
        SetCurrentAlpha(currentAlpha);
    }
    else if (!isHiding && !hidden && currentAlpha != alphaWhenShow && (!isHidingCompletely || m_FinishFadeInFirst))
    {
        currentAlpha += showSpeed * dt;
        if (currentAlpha > alphaWhenShow)
            ForceShow();
        SetCurrentAlpha(currentAlpha);
    }
    else if (isHidingCompletely && !hidden && currentAlpha != 0.0f)
    {
        // Heads for 0 instead of alphaWhenHidden. HideCompletely has cleared isHiding, which keeps
        // the first branch from taking this fade.
        currentAlpha -= hideSpeed * dt;
        if (currentAlpha < 0.0f)
            ForceHideCompletely();
        SetCurrentAlpha(currentAlpha);
    }
}

// ---- QZ_CutSceneScreenFlower -----------------------------------------------------------------

QZ_CutSceneScreenFlower::~QZ_CutSceneScreenFlower() = default;

void QZ_CutSceneScreenFlower::ScriptConstructor()
{
    QZ_CutSceneScreen::ScriptConstructor();
    rotationSpeed = 1.0f;
    radiumFactor = 0.006f;
}

void QZ_CutSceneScreenFlower::Initialize()
{
    QZ_Logic::Initialize();
}

void QZ_CutSceneScreenFlower::Reset()
{
    QZ_CutSceneScreen::Reset();
    currentAngle = 0.0f;
    UpdatePosition();
}

void QZ_CutSceneScreenFlower::Update()
{
    if (!isInitialized)
        return;
    QZ_CutSceneScreen::Update();
    if (hidden)
        return;
    currentAngle += OrvexEngine::Time::get_deltaTime() * rotationSpeed;
    // Keeps the angle within one turn, so it can't grow until float steps become coarse. One
    // subtraction is enough while a frame turns less than a full circle: 6.30 becomes about 0.017.
    if (currentAngle >= 6.2831855f)
        currentAngle -= 6.2831855f;
    UpdatePosition();
}

// Turns the position vector by currentAngle about the world origin, scales it by radiumFactor and
// adds it to the position. From (100, 0) with 0.006, angle 0 gives (100.6, 0) and a quarter turn
// gives (100, 0.6). Each call builds on the last result, and a screen at the origin does not move.
void QZ_CutSceneScreenFlower::UpdatePosition()
{
    Ref<OrvexEngine::Transform> t = get_transform();
    const Vector3 p = t->get_position();
    const float c = std::cos(currentAngle), s = std::sin(currentAngle);
    t->set_position(Vector3(p.x + (c * p.x - s * p.y) * radiumFactor, p.y + (c * p.y + s * p.x) * radiumFactor, p.z));
}

// ---- QZ_CutSceneScreenVoid -------------------------------------------------------------------

QZ_CutSceneScreenVoid::~QZ_CutSceneScreenVoid() = default;

// scalingSpeed is in radians per second for the sine in Update: at 0.1 one full swing of the scale
// lasts about 63 s.
void QZ_CutSceneScreenVoid::ScriptConstructor()
{
    QZ_CutSceneScreen::ScriptConstructor();
    moveSpeedShow = 10.0f;
    moveSpeedHide = 30.0f;
    scaleVariationPerc = 0.2f;
    scalingSpeed = 0.1f;
    centralPosition = Vector2(0.0f, 40.0f);
    speedRelativeFactor = 1.0f;
}

// Splits the starting place into a unit direction and a distance from centralPosition, so later
// movement changes a single number. At (30, 80) with the centre at (0, 40): dx 30, dy 40, length
// 50, direction (0.6, 0.8). The transform must hold its resting position and scale by now, as both
// are recorded here.
void QZ_CutSceneScreenVoid::Initialize()
{
    QZ_CutSceneScreen::Initialize();
    const Vector3 position = get_transform()->get_position();
    const float dx = position.x - centralPosition.x, dy = position.y - centralPosition.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // Avoids dividing by a length near zero. A screen that starts on the centre gets no direction
    // and stays there at any distance.
    moveDirection = length > 1e-5f ? Vector3(dx / length, dy / length, 0.0f) : Vector3(0.0f, 0.0f, 0.0f);
    distanceToScreenCenter = initialDistanceToScreenCenter = targetDistanceToScreenCenter = length;
    initialScale = get_transform()->get_localScale();
    speedRelativeFactor = 1.0f;
}

// Distance and target become equal again, so Update has nothing left to travel.
void QZ_CutSceneScreenVoid::Reset()
{
    QZ_CutSceneScreen::Reset();
    targetDistanceToScreenCenter = distanceToScreenCenter = initialDistanceToScreenCenter;
    UpdatePosition();
    speedRelativeFactor = 1.0f;
}

// Rebuilds x and y from the centre and keeps z. Direction (0.6, 0.8) and distance 25 from (0, 40)
// give (15, 60).
void QZ_CutSceneScreenVoid::UpdatePosition()
{
    Ref<OrvexEngine::Transform> t = get_transform();
    const float d = distanceToScreenCenter;
    t->set_position(
        Vector3(centralPosition.x + d * moveDirection.x, centralPosition.y + d * moveDirection.y, t->get_position().z));
}

void QZ_CutSceneScreenVoid::ForceToTargetDistance()
{
    distanceToScreenCenter = targetDistanceToScreenCenter;
    UpdatePosition();
}

// Going out uses moveSpeedHide and closing in uses moveSpeedShow. With the default speeds and a
// factor of 1, going from 50 to 25 takes 2.5 s and the way back about 0.83 s.
void QZ_CutSceneScreenVoid::Update()
{
    if (!isInitialized)
        return;
    QZ_CutSceneScreen::Update();
    if (hidden)
        return;
    const float dt = OrvexEngine::Time::get_deltaTime();
    if (distanceToScreenCenter < targetDistanceToScreenCenter)
    {
        distanceToScreenCenter += dt * moveSpeedHide * speedRelativeFactor;
        // Stops on the target itself; otherwise the distance would swing to and fro about it from
        // frame to frame.
        if (distanceToScreenCenter > targetDistanceToScreenCenter)
            distanceToScreenCenter = targetDistanceToScreenCenter;
        UpdatePosition();
    }
    else if (distanceToScreenCenter > targetDistanceToScreenCenter)
    {
        distanceToScreenCenter -= dt * moveSpeedShow * speedRelativeFactor;
        if (distanceToScreenCenter < targetDistanceToScreenCenter)
            distanceToScreenCenter = targetDistanceToScreenCenter;
        UpdatePosition();
    }
    // Works from initialScale, not from the present scale, so changes don't add up: with 0.2 the
    // size stays between 0.8 and 1.2 times the start.
    const float breath = scaleVariationPerc * std::sin(OrvexEngine::Time::get_time() * scalingSpeed);
    get_transform()->set_localScale(initialScale + initialScale * breath);
}

// ---- QZ_CutSceneScreenWithSprite -------------------------------------------------------------

namespace CutSceneScreensCpp
{
// Both sprite kinds are tinted white with the alpha, and enabled or disabled for drawing.
template <class Sprite>
void TintSprite(const Ref<Sprite>& sprite, float alpha)
{
    if (Game::Alive(sprite))
        sprite->SetColor(Color(1.0f, 1.0f, 1.0f, alpha));
}
// A template because the two sprite classes are held in different Ref types.
template <class Sprite>
void DrawSprite(const Ref<Sprite>& sprite, bool drawn)
{
    if (!Game::Alive(sprite))
        return;
    if (drawn)
        sprite->Enable();
    else
        sprite->Disable();
}
} // namespace CutSceneScreensCpp

QZ_CutSceneScreenWithSprite::~QZ_CutSceneScreenWithSprite() = default;

void QZ_CutSceneScreenWithSprite::ScriptConstructor()
{
    QZ_CutSceneScreen::ScriptConstructor();
    spriteAnimation = Game::Text(CutSceneTexts::kScreenAnimation);
}

void QZ_CutSceneScreenWithSprite::Initialize()
{
    QZ_Logic::Initialize();
    sprite = GetComponent<QZ_GraphicsSprite>();
}

void QZ_CutSceneScreenWithSprite::StartAnimation()
{
    if (Game::Alive(sprite))
        sprite->SetAnimation(spriteAnimation);
}

void QZ_CutSceneScreenWithSprite::Reset()
{
    QZ_Logic::Reset();
    StartAnimation();
}

void QZ_CutSceneScreenWithSprite::SetCurrentAlpha(float alpha)
{
    CutSceneScreensCpp::TintSprite(sprite, alpha);
}

void QZ_CutSceneScreenWithSprite::SetDrawn(bool drawn)
{
    CutSceneScreensCpp::DrawSprite(sprite, drawn);
}

// Same cases as the base, but a screen still shown also has its animation set again as it begins
// to hide.
void QZ_CutSceneScreenWithSprite::PrepareHide()
{
    if (hidden && currentAlpha == 0.0f)
        SetDrawn(false);
    else if (!hidden)
    {
        SetDrawn(true);
        StartAnimation();
    }
}

// When UpdateLogic ends a fade-in here, spriteAnimation is set a second time, after the first in
// Show.
void QZ_CutSceneScreenWithSprite::ForceShow()
{
    SetDrawn(true);
    StartAnimation();
    ForceShowFlags();
}

void QZ_CutSceneScreenWithSprite::Show()
{
    SetDrawn(true);
    StartAnimation();
    isAnimationDone = isHiding = isHidingCompletely = hidden = false;
}

// ---- QZ_CutSceneScreenWithSpriteWithMultipleAtlas --------------------------------------------

QZ_CutSceneScreenWithSpriteWithMultipleAtlas::~QZ_CutSceneScreenWithSpriteWithMultipleAtlas() = default;

void QZ_CutSceneScreenWithSpriteWithMultipleAtlas::ScriptConstructor()
{
    QZ_CutSceneScreen::ScriptConstructor();
    spriteAnimation = Game::Text(CutSceneTexts::kScreenAnimation);
}

void QZ_CutSceneScreenWithSpriteWithMultipleAtlas::Initialize()
{
    QZ_Logic::Initialize();
    sprite = GetComponent<QZ_GraphicsSpriteWithMultipleAtlas>();
}

// Sets the animation before the base reset, the reverse of QZ_CutSceneScreenWithSprite.
// spriteAnimation is applied only here; the other methods set again whatever the sprite has now.
void QZ_CutSceneScreenWithSpriteWithMultipleAtlas::Reset()
{
    if (Game::Alive(sprite))
        sprite->SetAnimation(spriteAnimation);
    QZ_Logic::Reset();
}

void QZ_CutSceneScreenWithSpriteWithMultipleAtlas::SetCurrentAlpha(float alpha)
{
    CutSceneScreensCpp::TintSprite(sprite, alpha);
}

void QZ_CutSceneScreenWithSpriteWithMultipleAtlas::SetDrawn(bool drawn)
{
    CutSceneScreensCpp::DrawSprite(sprite, drawn);
}

// Passes the sprite its own current animation, so one chosen elsewhere survives Show and Hide
// instead of giving way to spriteAnimation.
void QZ_CutSceneScreenWithSpriteWithMultipleAtlas::RestartCurrentAnimation()
{
    if (Game::Alive(sprite))
        sprite->SetAnimation(sprite->GetCurrentAnimation());
}

void QZ_CutSceneScreenWithSpriteWithMultipleAtlas::PrepareHide()
{
    if (hidden && currentAlpha == 0.0f)
        SetDrawn(false);
    else if (!hidden)
    {
        SetDrawn(true);
        RestartCurrentAnimation();
    }
}

void QZ_CutSceneScreenWithSpriteWithMultipleAtlas::ForceShow()
{
    SetDrawn(true);
    if (Game::Alive(sprite))
    {
        Ref<ScriptRuntime::String> current = sprite->GetCurrentAnimation();
        // A missing or empty name is not passed on, so a sprite with no animation yet is left
        // alone.
        if (current && !current->View().empty())
            sprite->SetAnimation(current);
    }
    ForceShowFlags();
}

void QZ_CutSceneScreenWithSpriteWithMultipleAtlas::Show()
{
    SetDrawn(true);
    RestartCurrentAnimation();
    isAnimationDone = isHiding = isHidingCompletely = hidden = false;
}

// ---- QZ_CutSceneTutorialParticles ------------------------------------------------------------

QZ_CutSceneTutorialParticles::~QZ_CutSceneTutorialParticles() = default;

Color QZ_CutSceneTutorialParticles::WorldColor()
{
    if (!Game::Alive(gameWorldManager))
        return Color(1.0f, 1.0f, 1.0f, 1.0f);
    return gameWorldManager->GetAssetColor(gameWorldManager->GetWorldColor());
}

// Puts the world's colour in place of the parent's white tint. It is looked up on each call, so a
// running fade follows a change of world colour.
void QZ_CutSceneTutorialParticles::SetCurrentAlpha(float alpha)
{
    if (!Game::Alive(sprite))
        return;
    Color c = WorldColor();
    c.a = alpha;
    sprite->SetColor(c);
}

// Here the alpha is the one that comes with the world colour, not currentAlpha; the next
// SetCurrentAlpha replaces it.
void QZ_CutSceneTutorialParticles::Reset()
{
    QZ_CutSceneScreenWithSprite::Reset();
    if (Game::Alive(sprite))
        sprite->SetColor(WorldColor());
}

// Steps the fade, then puts the object back on the born position, so a position set elsewhere
// lasts only until the next call.
void QZ_CutSceneTutorialParticles::UpdateLogic()
{
    QZ_CutSceneScreen::UpdateLogic();
    if (!Game::Alive(gameWorldManager))
        return;
    Vector3 p = gameWorldManager->GetBornPosition();
    // A small offset in z, so the particles don't share the depth of the born position: 0 becomes
    // -0.05.
    p.z -= 0.05f;
    get_transform()->set_position(p);
}

// ---- QZ_CutSceneScreenPack -------------------------------------------------------------------

QZ_CutSceneScreenPack::~QZ_CutSceneScreenPack() = default;

// Looks at direct children only, takes one screen from each and keeps their order. The vector is
// needed because the array is created with its length, which is known only after the search.
// Children added later are not picked up.
void QZ_CutSceneScreenPack::Initialize()
{
    QZ_Logic::Initialize();
    Ref<OrvexEngine::Transform> t = get_transform();
    std::vector<Ref<QZ_CutSceneScreen>> found;
    for (int32_t i = 0; i < t->get_childCount(); i++)
        if (Ref<QZ_CutSceneScreen> s = t->GetChild(i)->GetComponent<QZ_CutSceneScreen>())
            found.push_back(s);
    cutSceneScreens = ScriptRuntime::ArrayRef<Ref<QZ_CutSceneScreen>>::New(found.size());
    for (size_t i = 0; i < found.size(); i++)
        cutSceneScreens[i] = found[i];
}

// Does nothing before Initialize has made the array, and skips screens that are no longer alive.
// The operations passed in call virtual methods, so each kind of screen responds in its own way.
template <class Op>
void QZ_CutSceneScreenPack::Each(Op op)
{
    if (!cutSceneScreens)
        return;
    for (size_t i = 0; i < cutSceneScreens.Length(); i++)
        if (Game::Alive(cutSceneScreens[i]))
            op(*cutSceneScreens[i]);
}

void QZ_CutSceneScreenPack::ForceShow()
{
    Each([](QZ_CutSceneScreen& s) { s.ForceShow(); });
}
void QZ_CutSceneScreenPack::Show()
{
    Each([](QZ_CutSceneScreen& s) { s.Show(); });
}
void QZ_CutSceneScreenPack::Hide()
{
    Each([](QZ_CutSceneScreen& s) { s.Hide(); });
}
void QZ_CutSceneScreenPack::HideCompletely()
{
    Each([](QZ_CutSceneScreen& s) { s.HideCompletely(); });
}
void QZ_CutSceneScreenPack::ForceHideCompletely()
{
    Each([](QZ_CutSceneScreen& s) { s.ForceHideCompletely(); });
}
void QZ_CutSceneScreenPack::ForceHide()
{
    Each([](QZ_CutSceneScreen& s) { s.ForceHide(); });
}

// The kRuntime fields are the state of the fade, the kLevelData ones its settings. The strings are
// the registered names, so renaming a C++ member need not change them.
ORVEX_SCRIPT_CLASS(QZ_CutSceneScreen, GameRegistration::kModule, "", "QZ_CutSceneScreen")
{
    using namespace GameRegistration;
    using S = QZ_CutSceneScreen;
    c.Constructor(&S::ScriptConstructor);
    c.Field("currentAlpha", &S::currentAlpha, kRuntime);
    c.Field("alphaWhenHidden", &S::alphaWhenHidden, kLevelData);
    c.Field("alphaWhenShow", &S::alphaWhenShow, kLevelData);
    c.Field("hideSpeed", &S::hideSpeed, kLevelData);
    c.Field("showSpeed", &S::showSpeed, kLevelData);
    c.Field("useSharedMaterial", &S::useSharedMaterial, kLevelData);
    c.Field("isAnimationDone", &S::isAnimationDone, kRuntime);
    c.Field("isHiding", &S::isHiding, kRuntime);
    c.Field("isHidingCompletely", &S::isHidingCompletely, kRuntime);
    c.Field("hidden", &S::hidden, kRuntime);
    c.Method<&S::SetCurrentAlpha>("SetCurrentAlpha", kVirtual);
    c.Method<&S::ForceShow>("ForceShow", kVirtual);
    c.Method<&S::Show>("Show", kVirtual);
    c.Method<&S::Hide>("Hide", kVirtual);
    c.Method<&S::HideCompletely>("HideCompletely", kVirtual);
    c.Method<&S::ForceHideCompletely>("ForceHideCompletely", kVirtual);
    c.Method<&S::ForceHide>("ForceHide", kVirtual);
    c.Method<&S::IsAnimationDone>("IsAnimationDone");
    c.Method<&S::IsHidingCompletely>("IsHidingCompletely");
    c.Method<&S::PreReset>("PreReset");
}

ORVEX_SCRIPT_CLASS(QZ_CutSceneScreenFlower, GameRegistration::kModule, "", "QZ_CutSceneScreenFlower")
{
    using namespace GameRegistration;
    using S = QZ_CutSceneScreenFlower;
    c.Constructor(&S::ScriptConstructor);
    c.Field("currentAngle", &S::currentAngle, kRuntime);
    c.Field("rotationSpeed", &S::rotationSpeed, kLevelData);
    c.Field("radiumFactor", &S::radiumFactor, kLevelData);
}

// Distances, direction and initialScale are kRuntime, as Initialize works them out from the
// transform.
ORVEX_SCRIPT_CLASS(QZ_CutSceneScreenVoid, GameRegistration::kModule, "", "QZ_CutSceneScreenVoid")
{
    using namespace GameRegistration;
    using S = QZ_CutSceneScreenVoid;
    c.Constructor(&S::ScriptConstructor);
    c.Field("distanceToScreenCenter", &S::distanceToScreenCenter, kRuntime);
    c.Field("initialDistanceToScreenCenter", &S::initialDistanceToScreenCenter, kRuntime);
    c.Field("targetDistanceToScreenCenter", &S::targetDistanceToScreenCenter, kRuntime);
    c.Field("moveDirection", &S::moveDirection, kRuntime);
    c.Field("moveSpeedShow", &S::moveSpeedShow, kLevelData);
    c.Field("moveSpeedHide", &S::moveSpeedHide, kLevelData);
    c.Field("scaleVariationPerc", &S::scaleVariationPerc, kLevelData);
    c.Field("initialScale", &S::initialScale, kRuntime);
    c.Field("scalingSpeed", &S::scalingSpeed, kLevelData);
    c.Field("centralPosition", &S::centralPosition, kLevelData);
    c.Field("speedRelativeFactor", &S::speedRelativeFactor, kRuntime);
    c.Method<&S::SetTargetDistanceToScreenCenter>("SetTargetDistanceToScreenCenter");
    c.Method<&S::ForceToTargetDistance>("ForceToTargetDistance");
    c.Method<&S::SetSpeedRelativeFactor>("SetSpeedRelativeFactor");
}

ORVEX_SCRIPT_CLASS(QZ_CutSceneScreenWithSprite, GameRegistration::kModule, "", "QZ_CutSceneScreenWithSprite")
{
    using namespace GameRegistration;
    using S = QZ_CutSceneScreenWithSprite;
    c.Constructor(&S::ScriptConstructor);
    c.Field("sprite", &S::sprite, kRuntime);
    c.Field("spriteAnimation", &S::spriteAnimation, kLevelData);
}

ORVEX_SCRIPT_CLASS(QZ_CutSceneScreenWithSpriteWithMultipleAtlas, GameRegistration::kModule, "",
                   "QZ_CutSceneScreenWithSpriteWithMultipleAtlas")
{
    using namespace GameRegistration;
    using S = QZ_CutSceneScreenWithSpriteWithMultipleAtlas;
    c.Constructor(&S::ScriptConstructor);
    c.Field("sprite", &S::sprite, kRuntime);
    c.Field("spriteAnimation", &S::spriteAnimation, kLevelData);
}

// Adds nothing of its own: sprite and spriteAnimation are registered with the class it derives
// from.
ORVEX_SCRIPT_CLASS(QZ_CutSceneTutorialParticles, GameRegistration::kModule, "", "QZ_CutSceneTutorialParticles") {}

ORVEX_SCRIPT_CLASS(QZ_CutSceneScreenPack, GameRegistration::kModule, "", "QZ_CutSceneScreenPack")
{
    using namespace GameRegistration;
    using S = QZ_CutSceneScreenPack;
    c.Field("cutSceneScreens", &S::cutSceneScreens, kRuntime);
}
