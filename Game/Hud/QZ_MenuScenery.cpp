/*
 * Animates the menu's decor by advancing small pieces of state with the frame time and writing the
 * result to a material, a sound or a transform. The magenta layer works from UpdateState,
 * scrolling first and sparking second, and both steps ask the brush manager whether to use the
 * calm or the painted behaviour. The sound layer hangs a start or a stop of its loop on four show
 * and hide calls of its base. The void keeps a multiplier that LateUpdate moves and applies to the
 * scale stored at Initialize. Initialize has to come before the per-frame work, since it finds the
 * managers and takes that scale.
 */
#include "Game/Hud/QZ_MenuScenery.h"

#include <algorithm>
#include <cmath>

#include "Game/Base/DecorRandom.h"
#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Hud/MenuTexts.h"
#include "Game/Hud/QZ_HudButtonChallengeMode.h"
#include "Game/Presentation/Audio/QZ_AudioManager.h"
#include "Game/Presentation/SceneryTexts.h"
#include "Game/Presentation/ScrollingBackgrounds.h"
#include "Game/Terrain/QZ_BrushManager.h"
#include "ScriptAPI/GameObject.h"
#include "ScriptAPI/Material.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Color;
using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

namespace MenuScenery
{
// The spark has two phases, split at t = S k. In the second, `shaped` is t / S until the spark
// ends, so its product with `remaining` falls to 0 as t reaches S. With S = 0.2, k = 0.2 and t =
// 0.1, `remaining` is 0.5, `shaped` is 0.5 and the product is 0.25.
SparkShape ShapeOfSpark(float sparkLength, float time, float fadeInShare)
{
    const float S = sparkLength, t = time, k = fadeInShare;
    // The negated test also catches a NaN length. `scaled` is false here, so the caller does not
    // multiply its light by the 0 in `remaining`.
    if (!(S > 0.0f))
        return {1.0f, 0.0f, false};
    // Past the end this grows again: S = 0.2 and t = 0.3 give 0.5. UpdateSparking covers such a
    // frame by setting the base colour, unless a new spark starts.
    const float remaining = std::fabs(S - t) / S;
    // The first phase needs t < S k, so k > 0 there and the division is safe.
    const float shaped = t < S * k ? S * std::fabs(S * k - t) / k : 1.0f - remaining;
    return {shaped, remaining, true};
}
} // namespace MenuScenery

namespace QZ_MenuSceneryCpp
{
// The decor's own generator: the menu's sparks leave the levels' randomness alone.
float MenuSceneryRandom()
{
    return DecorRandom::Value();
}

// Gives null for a layer without a renderer, so whoever uses the result has to test it.
Ref<OrvexEngine::Material> OwnMaterialOf(QZ_MenuBackground& layer)
{
    const Ref<OrvexEngine::Renderer>& r = layer.OwnRenderer();
    return r ? r->get_material() : nullptr;
}

// The lighting colour is set most frames while the decor sparks: its id is
// looked up once.
int32_t LightingColorID()
{
    // A function-local static is filled on the first call, not at program start, so the engine is
    // asked only when a colour is first set.
    static const int32_t id = OrvexEngine::Shader::PropertyToID(Game::Text(SceneryTexts::kMagentaLightingColor));
    return id;
}

// One past either end of a texture offset comes back by one.
float WrapOffset(float c)
{
    // An offset of 1.03 becomes 0.03, and exactly 1 stays as it is. Only one unit is taken off per
    // call, so the result is within range as long as a step is no longer than 1.
    if (c > 1.0f)
        return c - 1.0f;
    if (c < -1.0f)
        return c + 1.0f;
    return c;
}
} // namespace QZ_MenuSceneryCpp
using namespace QZ_MenuSceneryCpp;

// ---- QZ_MenuBackgroundMagenta -------------------------------------------------------------------

QZ_MenuBackgroundMagenta::~QZ_MenuBackgroundMagenta() = default;

void QZ_MenuBackgroundMagenta::ScriptConstructor()
{
    // A share of the current speed, not a speed: at 0.01 one call changes a speed by about half a
    // percent at most.
    moveSpeedVariancePerc = 0.01f;
    sparkTime = 0.2f;
    nonSparkTime = 1.0f;
    sparkTimeVariance = 0.1f;
    nonSparkTimeVariance = 0.5f;
    randomSparkAmount = 0.05f;
    cyclicSparkAmount = 0.05f;
    cyclicFadeInTimePerc = 0.2f;
    resparkChance = 0.01f;
    // The spark length and the speeds are drawn at Reset, so making a layer
    // leaves the random sequence alone.
    currentTime = 0.0f;
    sparking = false;
    initSpeed = 0.1f;
    maxSpeed = 100.0f;
    minSpeed = 0.05f;
    magentaSpeedFactor = 3.0f;
    targetMagentaFactor = 1.0f;
    currentMagentaFactor = 1.0f;
    zPosition = -7.0f;
    magentaTransitionSpeed = 2.0f;
    tiling1 = 6.0f;
    tiling2 = 8.0f;
    restrictMovementToNegX = false;
    maxColorMode = ColorMode::Add;
    colorBase = Color(0.0f, 0.0f, 0.0f, 1.0f);
    maxColor = Color(0.3176f, 0.0f, 0.6666f, 1.0f);
}

// The base runs first, then the layer is moved to its own depth with x and y kept. The brush
// manager may not be found, which MagentaPainted allows for.
void QZ_MenuBackgroundMagenta::Initialize()
{
    QZ_MenuBackground::Initialize();
    brushManager = Game::FindObject<QZ_BrushManager>();
    Ref<OrvexEngine::Transform> t = get_transform();
    const Vector3 p = t->get_position();
    t->set_position(Vector3(p.x, p.y, zPosition));
}

float QZ_MenuBackgroundMagenta::DrawSparkLength() const
{
    return sparkTime + MenuSceneryRandom() * sparkTimeVariance;
}

// Without a living brush manager the answer is no, and the layer keeps its calm behaviour.
bool QZ_MenuBackgroundMagenta::MagentaPainted() const
{
    return Game::Alive(brushManager) && brushManager->HasPaintedOnMagenta();
}

// Brings back the calm state and draws a new spark length and new speeds. The draws come from one
// sequence, length first and then the speeds in array order, so reordering them changes the values
// that each one gets.
void QZ_MenuBackgroundMagenta::Reset()
{
    QZ_Logic::Reset();
    targetMagentaFactor = 1.0f;
    currentMagentaFactor = 1.0f;
    sparking = false;
    currentTime = 0.0f;
    currentSparkTime = DrawSparkLength();
    currentOffset1 = Vector2(0.0f, 0.0f);
    currentOffset2 = Vector2(0.0f, 0.0f);
    if (Ref<OrvexEngine::Material> m = OwnMaterialOf(*this))
    {
        m->SetTextureScale(Game::Text(SceneryTexts::kMagentaFirstTexture), Vector2(tiling1, tiling1));
        m->SetTextureScale(Game::Text(SceneryTexts::kMagentaSecondTexture), Vector2(tiling2, tiling2));
    }
    // Even places hold x speeds and odd places y speeds. UpdateTextureOffset builds the same array
    // and relies on the same order.
    float* const speeds[4] = {&currentMoveSpeed1X, &currentMoveSpeed1Y, &currentMoveSpeed2X, &currentMoveSpeed2Y};
    for (int i = 0; i < 4; i++)
    {
        const bool alongY = i % 2 == 1;
        // Unrestricted, the draw is spread over both directions: 0.75 gives 0.1 * (1.5 - 1) = 0.05
        // and 0.25 gives -0.05. Restricted, y stands still and takes no draw.
        if (!restrictMovementToNegX)
            *speeds[i] = initSpeed * (2.0f * MenuSceneryRandom() - 1.0f);
        else
            *speeds[i] = alongY ? 0.0f : MenuSceneryRandom() * initSpeed;
    }
    // Has to come last, because it writes the zeroed offsets to the material and then takes a
    // first step with the new speeds.
    UpdateTextureOffset();
}

// Returns the current state untouched, so this update never asks for a change of state itself.
QZ_Logic::LogicState QZ_MenuBackgroundMagenta::UpdateState()
{
    UpdateTextureOffset();
    UpdateSparking();
    return currentState;
}

// The sign is kept and zero stays zero, so a stopped axis is not set moving. With a minimum of
// 0.05, 0.02 becomes 0.05 and -0.02 becomes -0.05. maxSpeed must not be negative, since std::clamp
// needs its lower bound at or below its upper one.
float QZ_MenuBackgroundMagenta::CorrectSpeed(float s)
{
    s = std::clamp(s, -maxSpeed, maxSpeed);
    if (s != 0.0f && std::fabs(s) < minSpeed)
        s = s < 0.0f ? -minSpeed : minSpeed;
    return s;
}

void QZ_MenuBackgroundMagenta::ScrollTexture(OrvexEngine::Material* material, int32_t property, Vector2& offset,
                                             float speedX, float speedY, float dt)
{
    if (material != nullptr)
        material->SetTextureOffset(property, offset);
    // The offset moves on even without a material. Speed 0.1, factor 3 and a frame of 0.02 seconds
    // add 0.006.
    const float step = dt * currentMagentaFactor;
    offset = Vector2(WrapOffset(offset.x + speedX * step), WrapOffset(offset.y + speedY * step));
}

void QZ_MenuBackgroundMagenta::UpdateTextureOffset()
{
    const float dt = OrvexEngine::Time::get_deltaTime();
    const bool painted = MagentaPainted();
    targetMagentaFactor = painted ? magentaSpeedFactor : 1.0f;
    // The factor slides to its target instead of jumping: from 1 to 3 at 2 per second takes one
    // second. The min and max below stop it exactly on the target, and once there the else branch
    // leaves it in place.
    const float reach = magentaTransitionSpeed * dt;
    if (currentMagentaFactor < targetMagentaFactor)
        currentMagentaFactor = std::min(targetMagentaFactor, currentMagentaFactor + reach);
    else
        currentMagentaFactor = std::max(targetMagentaFactor, currentMagentaFactor - reach);
    // While magenta is painted the four speeds are frozen and only the factor changes the pace, so
    // the calm drift resumes from the same speeds.
    if (!painted)
    {
        float* const speeds[4] = {&currentMoveSpeed1X, &currentMoveSpeed1Y, &currentMoveSpeed2X, &currentMoveSpeed2Y};
        for (int i = 0; i < 4; i++)
        {
            // Set again on each calm call, so switching the restriction on after Reset also stops
            // the y axes.
            if (restrictMovementToNegX && i % 2 == 1)
            {
                *speeds[i] = 0.0f;
                continue;
            }
            // The change is a share of the speed itself: 0.1 with a draw of 0 becomes 0.1 * 1.005
            // = 0.1005, and a draw of 0.5 changes nothing. It is applied per call and is not
            // scaled by the frame time.
            const float s = *speeds[i];
            *speeds[i] = CorrectSpeed(s + (0.5f - MenuSceneryRandom()) * s * moveSpeedVariancePerc);
        }
    }
    // One look-up serves both: the first makes the renderer's own copy when
    // it has none, and the second would find that copy.
    // The property ids are looked up once: both offsets are set every frame.
    static const int32_t first = OrvexEngine::Shader::PropertyToID(Game::Text(SceneryTexts::kMagentaFirstTexture));
    static const int32_t second = OrvexEngine::Shader::PropertyToID(Game::Text(SceneryTexts::kMagentaSecondTexture));
    // Held in a Ref for both calls below, which get only a raw pointer.
    const Ref<OrvexEngine::Material> material = OwnMaterialOf(*this);
    ScrollTexture(material.Get(), first, currentOffset1, currentMoveSpeed1X, currentMoveSpeed1Y, dt);
    ScrollTexture(material.Get(), second, currentOffset2, currentMoveSpeed2X, currentMoveSpeed2Y, dt);
}

// Serves both a first spark and one that cuts into a running spark. The clock and the length must
// change together, as ShapeOfSpark reads one against the other.
void QZ_MenuBackgroundMagenta::StartSpark()
{
    sparking = true;
    currentTime = 0.0f;
    currentSparkTime = DrawSparkLength();
}

void QZ_MenuBackgroundMagenta::UpdateSparking()
{
    // The clock also runs while magenta is painted, so that time counts towards the pause or spark
    // that was under way.
    currentTime += OrvexEngine::Time::get_deltaTime();
    if (MagentaPainted())
    {
        // The sine swings below zero, so this light can dip under the base colour. A sine of 0.5
        // and a draw of 0.4 give 0.5 * 0.05 + 0.4 * 0.05 = 0.045. The spark state is left as it
        // was.
        SetLightingColor(std::sin(OrvexEngine::Time::get_time()) * cyclicSparkAmount +
                         MenuSceneryRandom() * randomSparkAmount);
        return;
    }
    if (!sparking)
    {
        SetBaseColor();
        // The limit is drawn anew on each call, which favours short pauses. With the defaults
        // nothing starts before 1 second, and at 1.1 seconds a draw of 0.2 or less is enough.
        if (currentTime >= nonSparkTime + MenuSceneryRandom() * nonSparkTimeVariance)
            StartSpark();
        return;
    }
    const MenuScenery::SparkShape shape =
        MenuScenery::ShapeOfSpark(currentSparkTime, currentTime, cyclicFadeInTimePerc);
    // The random part is added before the scaling, so it dies away with the spark too. Halfway
    // through a 0.2 second spark, a draw of 0.4 gives (0.5 * 0.05 + 0.4 * 0.05) * 0.5 = 0.0225.
    float intensity = shape.shaped * cyclicSparkAmount + MenuSceneryRandom() * randomSparkAmount;
    if (shape.scaled)
        intensity *= shape.remaining;
    SetLightingColor(intensity);
    // Tested before the end of the spark, so a hit on the last frame starts another spark with no
    // pause between.
    if (MenuSceneryRandom() < resparkChance)
        StartSpark();
    else if (currentTime >= currentSparkTime)
    {
        // The clock restarts so that the pause is measured from here, and the base colour replaces
        // the light set a few lines above.
        sparking = false;
        currentTime = 0.0f;
        SetBaseColor();
    }
}

// Adds a share of maxColor to the base, with the sign turned for Subtract. With the default
// colours a share of 0.045 gives a blue of about 0.03. Alpha is held at 1.
void QZ_MenuBackgroundMagenta::SetLightingColor(float addColorPerc)
{
    const float sign = maxColorMode == ColorMode::Subtract ? -1.0f : 1.0f;
    const float p = sign * addColorPerc;
    if (Ref<OrvexEngine::Material> m = OwnMaterialOf(*this))
        m->SetColor(LightingColorID(), Color(colorBase.r + maxColor.r * p, colorBase.g + maxColor.g * p,
                                             colorBase.b + maxColor.b * p, 1.0f));
}

void QZ_MenuBackgroundMagenta::SetBaseColor()
{
    if (Ref<OrvexEngine::Material> m = OwnMaterialOf(*this))
        m->SetColor(LightingColorID(), Color(colorBase.r, colorBase.g, colorBase.b, 1.0f));
}

// ---- QZ_MenuBackgroundWithFadeSound -------------------------------------------------------------

QZ_MenuBackgroundWithFadeSound::~QZ_MenuBackgroundWithFadeSound() = default;

void QZ_MenuBackgroundWithFadeSound::Initialize()
{
    QZ_MenuBackground::Initialize();
    audioManager = Game::FindObject<QZ_AudioManager>();
}

// Without a living audio manager the layer is simply silent. Nothing here remembers whether the
// loop is already playing, so each call asks for it again.
void QZ_MenuBackgroundWithFadeSound::PlayLoop(bool fadeIn)
{
    if (Game::Alive(audioManager))
        audioManager->PlayFx(Game::Text(MenuTexts::kMenuBackgroundLoopSound), get_gameObject(), true, fadeIn);
}

void QZ_MenuBackgroundWithFadeSound::StopLoop(bool fadeOut)
{
    // The sound name and the game object must be the same pair that PlayLoop passes, as they are
    // what names the loop to stop.
    if (Game::Alive(audioManager))
        audioManager->StopFx(Game::Text(MenuTexts::kMenuBackgroundLoopSound), get_gameObject(), fadeOut);
}

// The picture and the sound fade together here, while SetVisible and SetInvisible switch both
// without a sound fade.
void QZ_MenuBackgroundWithFadeSound::FadeIn()
{
    QZ_MenuBackground::FadeIn();
    PlayLoop(true);
}

void QZ_MenuBackgroundWithFadeSound::FadeOut()
{
    QZ_MenuBackground::FadeOut();
    StopLoop(true);
}

void QZ_MenuBackgroundWithFadeSound::SetVisible()
{
    QZ_MenuBackground::SetVisible();
    PlayLoop(false);
}

void QZ_MenuBackgroundWithFadeSound::SetInvisible()
{
    QZ_MenuBackground::SetInvisible();
    StopLoop(false);
}

// ---- QZ_MainMenuVoid ----------------------------------------------------------------------------

QZ_MainMenuVoid::~QZ_MainMenuVoid() = default;

void QZ_MainMenuVoid::ScriptConstructor()
{
    couldUpdateLastFrame = true;
    scaleVariationPerc = 0.2f;
    scalingSpeed = 0.1f;
    goInsideSpeed = 1.0f;
    goOutsideSpeed = 1.0f;
    maxScale = 2.0f;
    normalScale = 1.0f;
    currentScale = 1.0f;
    goingInsideVoid = false;
    goingOutsideVoid = false;
    moveNormal = false;
}

void QZ_MainMenuVoid::Initialize()
{
    QZ_Logic::Initialize();
    // Taken once, before LateUpdate writes any scale. Later scales are computed from this value,
    // so the breathing never builds up on itself.
    initialScale = get_transform()->get_localScale();
}

void QZ_MainMenuVoid::Reset()
{
    QZ_Logic::Reset();
    currentScale = 1.0f;
    goingInsideVoid = false;
    goingOutsideVoid = false;
}

// At most one of the two flags is set, which LateUpdate and Force rely on. The move starts from
// the current scale, so turning back at 1.4 with speed 1 takes 0.4 seconds to reach 1.
void QZ_MainMenuVoid::GoInsideVoid()
{
    goingInsideVoid = true;
    goingOutsideVoid = false;
}

void QZ_MainMenuVoid::GoOutsideVoid()
{
    goingOutsideVoid = true;
    goingInsideVoid = false;
}

// Jumps to the end of the move under way and does nothing when there is none. The transform
// follows at the next LateUpdate.
void QZ_MainMenuVoid::Force()
{
    if (goingInsideVoid)
    {
        currentScale = maxScale;
        goingInsideVoid = false;
    }
    else if (goingOutsideVoid)
    {
        currentScale = normalScale;
        goingOutsideVoid = false;
    }
}

void QZ_MainMenuVoid::LateUpdate()
{
    // Before Initialize there is no initialScale to multiply.
    if (!isInitialized)
        return;
    const float dt = OrvexEngine::Time::get_deltaTime();
    if (goingInsideVoid)
    {
        currentScale += goInsideSpeed * dt;
        // The flag falls only once the limit is passed, so landing exactly on maxScale keeps
        // IsDoingAnimation true for another frame.
        if (currentScale > maxScale)
        {
            currentScale = maxScale;
            goingInsideVoid = false;
        }
    }
    else if (goingOutsideVoid)
    {
        currentScale -= goOutsideSpeed * dt;
        if (currentScale < normalScale)
        {
            currentScale = normalScale;
            goingOutsideVoid = false;
        }
    }
    // Runs during the moves as well. With the defaults the factor goes from 0.8 to 1.2, one cycle
    // takes about 63 seconds (2 pi / 0.1), and at a scale of 2 the void spans 1.6 to 2.4 times its
    // first size.
    const float breath = 1.0f + scaleVariationPerc * std::sin(OrvexEngine::Time::get_time() * scalingSpeed);
    get_transform()->set_localScale(initialScale * (currentScale * breath));
}

// ---- Registration -------------------------------------------------------------------------------

ORVEX_SCRIPT_CLASS(QZ_MenuBackgroundMagenta, GameRegistration::kModule, "", "QZ_MenuBackgroundMagenta")
{
    using namespace GameRegistration;
    using T = QZ_MenuBackgroundMagenta;
    c.Constructor(&T::ScriptConstructor);
    // kRuntime goes with the values this class works out or looks up while running, kLevelData
    // with the settings that ScriptConstructor gives defaults.
    c.Field("currentOffset1", &T::currentOffset1, kRuntime);
    c.Field("currentOffset2", &T::currentOffset2, kRuntime);
    c.Field("moveSpeedVariancePerc", &T::moveSpeedVariancePerc, kLevelData);
    c.Field("sparkTime", &T::sparkTime, kLevelData);
    c.Field("nonSparkTime", &T::nonSparkTime, kLevelData);
    c.Field("sparkTimeVariance", &T::sparkTimeVariance, kLevelData);
    c.Field("nonSparkTimeVariance", &T::nonSparkTimeVariance, kLevelData);
    c.Field("randomSparkAmount", &T::randomSparkAmount, kLevelData);
    c.Field("cyclicSparkAmount", &T::cyclicSparkAmount, kLevelData);
    c.Field("cyclicFadeInTimePerc", &T::cyclicFadeInTimePerc, kLevelData);
    c.Field("resparkChance", &T::resparkChance, kLevelData);
    c.Field("currentSparkTime", &T::currentSparkTime, kRuntime);
    c.Field("currentTime", &T::currentTime, kRuntime);
    c.Field("sparking", &T::sparking, kRuntime);
    c.Field("currentMoveSpeed1X", &T::currentMoveSpeed1X, kRuntime);
    c.Field("currentMoveSpeed1Y", &T::currentMoveSpeed1Y, kRuntime);
    c.Field("currentMoveSpeed2X", &T::currentMoveSpeed2X, kRuntime);
    c.Field("currentMoveSpeed2Y", &T::currentMoveSpeed2Y, kRuntime);
    c.Field("initSpeed", &T::initSpeed, kLevelData);
    c.Field("maxSpeed", &T::maxSpeed, kLevelData);
    c.Field("minSpeed", &T::minSpeed, kLevelData);
    c.Field("magentaSpeedFactor", &T::magentaSpeedFactor, kLevelData);
    c.Field("targetMagentaFactor", &T::targetMagentaFactor, kRuntime);
    c.Field("currentMagentaFactor", &T::currentMagentaFactor, kRuntime);
    c.Field("zPosition", &T::zPosition, kLevelData);
    c.Field("brushManager", &T::brushManager, kRuntime);
    c.Field("magentaTransitionSpeed", &T::magentaTransitionSpeed, kLevelData);
    c.Field("tiling1", &T::tiling1, kLevelData);
    c.Field("tiling2", &T::tiling2, kLevelData);
    c.Field("restrictMovementToNegX", &T::restrictMovementToNegX, kLevelData);
    c.Field("maxColorMode", &T::maxColorMode, kLevelData);
    c.Field("colorBase", &T::colorBase, kLevelData);
    c.Field("maxColor", &T::maxColor, kLevelData);
    c.Method<&T::UpdateTextureOffset>("UpdateTextureOffset");
    c.Method<&T::UpdateSparking>("UpdateSparking");
    c.Method<&T::CorrectSpeed>("CorrectSpeed");
    c.Method<&T::SetLightingColor>("SetLightingColor");
    c.Method<&T::SetBaseColor>("SetBaseColor");
}

ORVEX_SCRIPT_CLASS(QZ_MenuBackgroundWithFadeSound, GameRegistration::kModule, "", "QZ_MenuBackgroundWithFadeSound")
{
    using namespace GameRegistration;
    using T = QZ_MenuBackgroundWithFadeSound;
    c.Field("audioManager", &T::audioManager, kRuntime);
}

ORVEX_SCRIPT_CLASS(QZ_MainMenuVoid, GameRegistration::kModule, "", "QZ_MainMenuVoid")
{
    using namespace GameRegistration;
    using T = QZ_MainMenuVoid;
    c.Constructor(&T::ScriptConstructor);
    c.Field("scaleVariationPerc", &T::scaleVariationPerc, kLevelData);
    c.Field("initialScale", &T::initialScale, kRuntime);
    c.Field("scalingSpeed", &T::scalingSpeed, kLevelData);
    c.Field("goInsideSpeed", &T::goInsideSpeed, kLevelData);
    c.Field("goOutsideSpeed", &T::goOutsideSpeed, kLevelData);
    c.Field("maxScale", &T::maxScale, kLevelData);
    c.Field("normalScale", &T::normalScale, kLevelData);
    c.Field("currentScale", &T::currentScale, kRuntime);
    c.Field("goingInsideVoid", &T::goingInsideVoid, kRuntime);
    c.Field("goingOutsideVoid", &T::goingOutsideVoid, kRuntime);
    c.Field("moveNormal", &T::moveNormal, kLevelData);
    c.Method<&T::GoInsideVoid>("GoInsideVoid");
    c.Method<&T::GoOutsideVoid>("GoOutsideVoid");
    c.Method<&T::IsDoingAnimation>("IsDoingAnimation");
    c.Method<&T::Force>("Force");
}
