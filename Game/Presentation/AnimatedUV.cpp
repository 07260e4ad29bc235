/*
 * Animates one object by flag-selected effects: scrolling a material's texture, rocking, spinning
 * or pulsing its transform, and fading, flickering or tinting the material's colour. Initialize
 * must run first, because it picks the material and records the starting scale, rotation, texture
 * offset and timer lengths that the later steps measure against. Update then applies the enabled
 * effects in a fixed order, with colour steps reading and writing the same material property, so a
 * later one overrides an earlier one. LateUpdate is separate and only keeps the object level with
 * the camera.
 */
#include "Game/Presentation/AnimatedUV.h"

#include <algorithm>
#include <cmath>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/QZ_CameraControl.h"
#include "Game/Base/QZ_Profiler.h"
#include "ScriptAPI/Debug.h"
#include "ScriptAPI/Random.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Color;
using OrvexEngine::Quaternion;
using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

namespace
{
const Ref<String>& AnimatedUVColorName()
{
    // Built once, on the first call, and shared by all instances, so the colour reads and writes
    // of each frame do not make a new string.
    static const Ref<String> name = String::FromUtf8(QZ_GraphicsComponent::kColorProperty);
    return name;
}
} // namespace

AnimatedUV::~AnimatedUV() = default;

// Sets the starting values of the tunable fields; several of them, such as the timers and
// targetScale, are later overwritten by Initialize or Update while the effects run.
void AnimatedUV::ScriptConstructor()
{
    uvAnimationRate = Vector2(1.0f, 0.0f);
    textureName = String::FromUtf8(kMainTextureProperty);
    speedRotX = 1.0f;
    minAngle = 135.0f;
    maxAngle = 45.0f;
    up = true;
    speed = 1.0f;
    targetScale = 0.5f;
    scalingMagnitude = 0.999f;
    breathing = true;
    timeToFade = 5.0f;
    timeToReach = 5.0f;
    defaultAlpha = 0.5f;
    intensity = 0.05f;
    timeBetweenFlashes = 1.0f;
    maxAlphaSupression = 0.5f;
    changeR = changeG = changeB = true;
    initialAlpha = 0.5f;
    // A placeholder, since all zeros is not a valid rotation. Initialize replaces it, so Reset
    // must not run before Initialize while resetRotation is on.
    initialRotation = Quaternion(0.0f, 0.0f, 0.0f, 0.0f);
    resetRotation = true;
    minFrameRateToUpdate = 0.1f;
}

// Prepares the state that Update relies on. A missing renderer or a bad material index is not
// fatal: it leaves animatedMaterial null and logs a warning.
void AnimatedUV::Initialize()
{
    gameCamera = Game::FindObject<QZ_CameraControl>();
    profiler = Game::FindObject<QZ_Profiler>();
    QZ_GraphicsComponent::Initialize();
    rotZ = up ? Vector3(0.0f, 0.0f, 1.0f) : Vector3(0.0f, 0.0f, -1.0f);
    Ref<OrvexEngine::Transform> transform = get_transform();
    initialScale = transform->get_localScale();
    // Turns the configured factor into an absolute x scale, in the same field. With a starting
    // scale of 2 and a factor of 0.5, targetScale becomes 1.
    if (SCALING)
        targetScale = initialScale.x * targetScale;
    // The timers themselves count down in Update, so their full lengths are kept here, both to
    // compute alpha fractions and to reload the timers.
    timeToFadeTot = timeToFade;
    timeToReachTot = timeToReach;
    timeBetweenFlashesInit = timeBetweenFlashes;

    animatedMaterial = nullptr;
    Ref<OrvexEngine::Renderer> renderer =
        ScriptRuntime::As<OrvexEngine::Renderer>(Ref<ScriptRuntime::Object>(get_renderer()));
    ScriptRuntime::ArrayRef<Ref<OrvexEngine::Material>> materials;
    if (renderer)
        materials = sharedMaterial ? renderer->get_sharedMaterials() : renderer->get_materials();
    const int32_t count = materials ? int32_t(materials.Length()) : 0;
    if (materialIndex >= 0 && materialIndex < count)
        animatedMaterial = materials[size_t(materialIndex)];
    else
        // The material effects stay off; the transform effects still run.
        OrvexEngine::Debug::LogWarning(String::FromUtf8(
            "AnimatedUV on '" + Game::Utf8(get_gameObject()->get_name()) + "': material " +
            std::to_string(materialIndex) + " does not exist (" +
            (renderer ? "the renderer has " + std::to_string(count) : std::string("there is no renderer, so 0")) +
            "); its material effects are off."));

    // Rocking starts at the lower limit and rises; the y and z angles stay as placed.
    if (ROTATINGX)
    {
        increasingAngleX = true;
        const Vector3 euler = transform->get_rotation().get_eulerAngles();
        transform->set_rotation(Quaternion::Euler(minAngle, euler.y, euler.z));
    }
    if (animatedMaterial)
    {
        if (SET_DEFAULT_ALPHA)
        {
            proofColor = ReadColor();
            WriteColor(Color(proofColor.r, proofColor.g, proofColor.b, defaultAlpha));
        }
        // Runs after the default alpha, so initialAlpha is the one left on the material here when
        // both flags are set. Update writes defaultAlpha again on each frame while
        // SET_DEFAULT_ALPHA stays on.
        if (SET_INITIAL_ALPHA)
        {
            proofColor = ReadColor();
            WriteColor(Color(proofColor.r, proofColor.g, proofColor.b, initialAlpha));
        }
        if (ANIMATINGUV)
            initUVOffset = animatedMaterial->GetTextureOffset(textureName);
    }
    // Taken after the rocking setup, so with ROTATINGX on, Reset returns to the minAngle tilt and
    // not to the rotation the object was placed with.
    initialRotation = transform->get_rotation();
}

void AnimatedUV::Reset()
{
    QZ_GraphicsComponent::Reset();
    if (resetRotation)
        get_transform()->set_rotation(initialRotation);
    // The camera found in Initialize may have been destroyed since, so it is looked up again
    // before it is followed.
    if (!Game::Alive(gameCamera))
        gameCamera = Game::FindObject<QZ_CameraControl>();
    if (moveAtCameraSpeed)
        FollowCamera();
}

// Copies only the camera's x, keeping the object's own height and depth. Without a live camera the
// object stays where it is.
void AnimatedUV::FollowCamera()
{
    if (!Game::Alive(gameCamera))
        return;
    Ref<OrvexEngine::Transform> transform = get_transform();
    const Vector3 own = transform->get_position();
    transform->set_position(Vector3(gameCamera->get_transform()->get_position().x, own.y, own.z));
}

void AnimatedUV::LateUpdate()
{
    // The first three frames are skipped; until then the object holds the position given by Reset.
    if (!CanAnimate() || OrvexEngine::Time::get_frameCount() <= 3 || !moveAtCameraSpeed)
        return;
    FollowCamera();
}

// Does not check the material. Callers must make sure that animatedMaterial is alive first, as
// SetAlpha and Update do.
Color AnimatedUV::ReadColor() const
{
    return animatedMaterial->GetColor(AnimatedUVColorName());
}

void AnimatedUV::WriteColor(Color color)
{
    animatedMaterial->SetColor(AnimatedUVColorName(), color);
}

// Changes alpha alone and remembers the written colour in proofColor. It does nothing without a
// live material, so it can be called on an object whose material index was bad.
void AnimatedUV::SetAlpha(float val)
{
    if (!Game::Alive(animatedMaterial))
        return;
    const Color c = ReadColor();
    proofColor = Color(c.r, c.g, c.b, val);
    WriteColor(proofColor);
}

// Keeps the offset small so that long scrolling does not lose float precision. Only whole numbers
// are added or removed, so a repeating texture looks the same. Each call takes off one unit, plus
// 50 more if the value is still beyond 50: -1.25 becomes -0.25, while -60 becomes -59 and then -9.
Vector2 AnimatedUV::WrapOffset(Vector2 offset)
{
    for (float* c : {&offset.x, &offset.y})
        if (*c <= -1.0f)
        {
            *c += 1.0f;
            if (*c < -50.0f)
                *c += 50.0f;
        }
    for (float* c : {&offset.x, &offset.y})
        if (*c >= 1.0f)
        {
            *c -= 1.0f;
            if (*c > 50.0f)
                *c -= 50.0f;
        }
    return offset;
}

// Moves the offset against the rate: a rate of 1 and a frame of 0.02 s take it from 0 to -0.02.
// The offset advances even while the renderer is disabled, so the texture reappears where it would
// have been.
void AnimatedUV::UpdateScrolling(float dt)
{
    const bool irregular = irregulardisplacementx || irregulardisplacementy;
    if (irregular && std::fmod(OrvexEngine::Time::get_realtimeSinceStartup(), 2.0f) != 0.0f)
    {
        // One axis uses its irregularity value in place of its rate while the other keeps the
        // normal rate. When both flags are set, the x variant wins.
        if (irregulardisplacementx)
        {
            uvOffset.x -= irregularityX * dt;
            uvOffset.y -= uvAnimationRate.y * dt;
        }
        else
        {
            uvOffset.x -= uvAnimationRate.x * dt;
            uvOffset.y -= irregularityY * dt;
        }
    }
    else
        uvOffset = uvOffset - uvAnimationRate * dt;
    Ref<OrvexEngine::Renderer> renderer =
        ScriptRuntime::As<OrvexEngine::Renderer>(Ref<ScriptRuntime::Object>(get_renderer()));
    if (renderer && renderer->get_enabled())
    {
        // An axis with a zero rate is pinned to the offset the material started with, even if an
        // irregular step has just shifted it.
        if (uvAnimationRate.x == 0.0f)
            uvOffset.x = initUVOffset.x;
        if (uvAnimationRate.y == 0.0f)
            uvOffset.y = initUVOffset.y;
        animatedMaterial->SetTextureOffset(textureName, uvOffset);
    }
    // Wrapped after the write, so the material may briefly get a value just past one, such as
    // -1.01, while -0.01 is carried into the next frame.
    uvOffset = WrapOffset(uvOffset);
}

// Swings the x angle between minAngle and maxAngle, turning round at each end.
void AnimatedUV::UpdateRockingX(float dt)
{
    Ref<OrvexEngine::Transform> transform = get_transform();
    const Vector3 euler = transform->get_rotation().get_eulerAngles();
    if (increasingAngleX)
    {
        transform->set_rotation(Quaternion::Euler(euler.x + speedRotX * dt, euler.y, euler.z));
        // Read back from the transform, so the test uses the angle as the engine reports it, which
        // can differ from the sum just set. Leaving the range on either side ends the swing and
        // snaps to the limit: with a maximum of 40, a reading of 40.6 becomes 40 and the angle
        // then falls.
        const float x = transform->get_rotation().get_eulerAngles().x;
        if (x > maxAngle || x < minAngle)
        {
            transform->set_rotation(Quaternion::Euler(maxAngle, euler.y, euler.z));
            increasingAngleX = false;
        }
    }
    else
    {
        transform->set_rotation(Quaternion::Euler(euler.x - speedRotX * dt, euler.y, euler.z));
        const float x = transform->get_rotation().get_eulerAngles().x;
        if (x < minAngle || x > maxAngle)
        {
            transform->set_rotation(Quaternion::Euler(minAngle, euler.y, euler.z));
            increasingAngleX = true;
        }
    }
}

void AnimatedUV::UpdateScaling(float dt)
{
    Ref<OrvexEngine::Transform> transform = get_transform();
    const Vector3 s = transform->get_localScale();
    // The step is proportional to the current scale, so growth compounds: at a magnitude of 0.999
    // it is about 20 percent per second.
    const Vector3 d = s * (dt * scalingMagnitude / 5.0f);
    if (scalingUp)
    {
        transform->set_localScale(s + d);
        // Mirrors targetScale around the starting scale. A start of 2 and a target of 1 give a
        // swing between 1 and 3.
        const float top = 2.0f * initialScale.x - targetScale;
        if (transform->get_localScale().x >= top)
        {
            // Only x is tested, but the limit is written to all three axes, so an object with
            // unequal axes becomes uniform at its first turn.
            transform->set_localScale(Vector3(top, top, top));
            scalingUp = false;
        }
    }
    else
    {
        transform->set_localScale(s - d);
        if (transform->get_localScale().x <= targetScale)
        {
            transform->set_localScale(Vector3(targetScale, targetScale, targetScale));
            scalingUp = true;
        }
    }
}

void AnimatedUV::UpdateFlicker(Color& working, float dt)
{
    // Refreshed even when no flash is due, so that a colour drift later in the same frame builds
    // on the current colour.
    working = ReadColor();
    timeBetweenFlashes -= dt;
    if (timeBetweenFlashes > 0.0f)
        return;
    if (upAndDown)
    {
        // Steps alpha up and down between maxAlphaSupression and 1, one step per interval. The
        // direction flips only on overshoot: with an intensity of 0.05, 0.98 goes to 1.03, is cut
        // to 1, and falls from the next step on.
        if (upFlash)
        {
            working.a += intensity;
            if (working.a > 1.0f)
            {
                working.a = 1.0f;
                upFlash = false;
            }
        }
        else
        {
            working.a -= intensity;
            if (working.a < maxAlphaSupression)
            {
                working.a = maxAlphaSupression;
                upFlash = true;
            }
        }
    }
    else
    {
        // A random walk: each step starts from the last alpha, and the result is held between
        // maxAlphaSupression and 1.
        working.a += OrvexEngine::Random::Range(-intensity, intensity);
        if (working.a < maxAlphaSupression)
            working.a = maxAlphaSupression;
        if (working.a > 1.0f)
            working.a = 1.0f;
    }
    WriteColor(working);
    timeBetweenFlashes = timeBetweenFlashesInit;
}

void AnimatedUV::UpdateColourDrift(Color& working)
{
    if (!upAndDownColors)
    {
        // Pointers let one loop modify the caller's colour in place. Alpha is not among them and
        // is written back as it came in.
        float* channels[3] = {&working.r, &working.g, &working.b};
        const bool change[3] = {changeR, changeG, changeB};
        const float high[3] = {maxC.r, maxC.g, maxC.b};
        const float low[3] = {minC.r, minC.g, minC.b};
        for (int i = 0; i < 3; ++i)
            if (change[i])
            {
                // The upper bound is applied first and the lower one after it, so minC wins if the
                // two are set the wrong way round.
                float c =
                    std::min(*channels[i] + OrvexEngine::Random::Range(-changingIntensity, changingIntensity), high[i]);
                if (c < low[i])
                    c = low[i];
                *channels[i] = c;
            }
    }
    WriteColor(working);
}

void AnimatedUV::Update()
{
    if (!CanAnimate())
        return;
    const float dt = OrvexEngine::Time::get_deltaTime();
    // Checked on each frame because the material can be destroyed after Initialize.
    const bool material = Game::Alive(animatedMaterial);
    Color working(1.0f, 1.0f, 1.0f, 1.0f);
    if (material && (ELIMINATEALPHA || GIVEALPHA || ALPHAFLASHING || COLORCHANGING || SETCOLOR))
        working = ReadColor();
    if (ANIMATINGUV && material)
        UpdateScrolling(dt);
    if (ROTATINGX)
        UpdateRockingX(dt);
    // The speed is in degrees per second, with the sign taken from rotZ: 90 over 0.02 s turns the
    // object by 1.8 degrees.
    if (ROTATINGZ)
        get_transform()->Rotate(rotZ * (dt * speed));
    if (SCALING)
        UpdateScaling(dt);
    // Everything below touches the material; the transform effects above have already run without
    // needing it.
    if (!material)
        return;
    // Alpha follows the remaining share of time: with 4 of 5 seconds left it is 0.8. The fade
    // stops once the timer is no longer positive, and a timer below zero is reloaded after
    // ELIMINATEALPHA is switched off, ready for another fade. Switching the flag off midway keeps
    // the remaining time.
    if (ELIMINATEALPHA && timeToFade > 0.0f)
    {
        const Color m = ReadColor();
        timeToFade -= dt;
        working = Color(m.r, m.g, m.b, timeToFade / timeToFadeTot);
        WriteColor(working);
    }
    else if (!ELIMINATEALPHA && timeToFade < 0.0f)
        timeToFade = timeToFadeTot;
    // The reverse ramp: with 1 of 5 seconds left, alpha is 0.8. It comes after the fade-out, so it
    // decides the alpha when both run.
    if (GIVEALPHA && timeToReach > 0.0f)
    {
        const Color m = ReadColor();
        timeToReach -= dt;
        working = Color(m.r, m.g, m.b, (timeToReachTot - timeToReach) / timeToReachTot);
        WriteColor(working);
    }
    else if (GIVEALPHA)
    {
        // The frame after the ramp ends clears the flag and reloads the timer, so setting
        // GIVEALPHA again starts a new ramp.
        GIVEALPHA = false;
        timeToReach = timeToReachTot;
    }
    else if (timeToReach < 0.0f)
        timeToReach = timeToReachTot;
    if (SET_DEFAULT_ALPHA)
    {
        working = ReadColor();
        WriteColor(Color(working.r, working.g, working.b, defaultAlpha));
    }
    if (ALPHAFLASHING)
        UpdateFlicker(working, dt);
    if (COLORCHANGING)
        UpdateColourDrift(working);
    // Last of the colour steps, so colorToSet replaces whatever they wrote, alpha included. With
    // setColorOnlyFirstFrame it happens once per time the flag is set, and the other effects take
    // over from the next frame.
    if (SETCOLOR)
    {
        WriteColor(colorToSet);
        if (setColorOnlyFirstFrame)
            SETCOLOR = false;
    }
}

// The strings here are the names under which fields and methods are registered, so renaming a
// member in C++ does not change its registered name. Some fields marked as level data, such as
// timeToFade and targetScale, also change while running; the runtime copies ending in Tot or Init
// hold the configured lengths.
ORVEX_SCRIPT_CLASS(AnimatedUV, GameRegistration::kModule, "", "AnimatedUV")
{
    using namespace GameRegistration;
    using T = AnimatedUV;
    c.Constructor(&T::ScriptConstructor);
    c.Field("animatedMaterial", &T::animatedMaterial, kRuntime);
    c.Field("materialIndex", &T::materialIndex, kLevelData);
    c.Field("sharedMaterial", &T::sharedMaterial, kLevelData);
    c.Field("ignorePause", &T::ignorePause, kLevelData);
    c.Field("moveAtCameraSpeed", &T::moveAtCameraSpeed, kLevelData);
    c.Field("ANIMATINGUV", &T::ANIMATINGUV, kLevelData);
    c.Field("irregulardisplacementx", &T::irregulardisplacementx, kLevelData);
    c.Field("irregulardisplacementy", &T::irregulardisplacementy, kLevelData);
    c.Field("irregularityX", &T::irregularityX, kLevelData);
    c.Field("irregularityY", &T::irregularityY, kLevelData);
    c.Field("uvAnimationRate", &T::uvAnimationRate, kLevelData);
    c.Field("textureName", &T::textureName, kLevelData);
    c.Field("ROTATINGX", &T::ROTATINGX, kLevelData);
    c.Field("speedRotX", &T::speedRotX, kLevelData);
    c.Field("minAngle", &T::minAngle, kLevelData);
    c.Field("maxAngle", &T::maxAngle, kLevelData);
    c.Field("increasingAngleX", &T::increasingAngleX, kRuntime);
    c.Field("ROTATINGZ", &T::ROTATINGZ, kLevelData);
    c.Field("up", &T::up, kLevelData);
    c.Field("speed", &T::speed, kLevelData);
    c.Field("rotZ", &T::rotZ, kRuntime);
    c.Field("SCALING", &T::SCALING, kLevelData);
    c.Field("initialScale", &T::initialScale, kRuntime);
    c.Field("targetScale", &T::targetScale, kLevelData);
    c.Field("scalingMagnitude", &T::scalingMagnitude, kLevelData);
    c.Field("breathing", &T::breathing, kLevelData);
    c.Field("scalingUp", &T::scalingUp, kRuntime);
    c.Field("proofColor", &T::proofColor, kRuntime);
    c.Field("ELIMINATEALPHA", &T::ELIMINATEALPHA, kLevelData);
    c.Field("timeToFade", &T::timeToFade, kLevelData);
    c.Field("timeToFadeTot", &T::timeToFadeTot, kRuntime);
    c.Field("GIVEALPHA", &T::GIVEALPHA, kLevelData);
    c.Field("timeToReach", &T::timeToReach, kLevelData);
    c.Field("timeToReachTot", &T::timeToReachTot, kRuntime);
    c.Field("SET_DEFAULT_ALPHA", &T::SET_DEFAULT_ALPHA, kLevelData);
    c.Field("defaultAlpha", &T::defaultAlpha, kLevelData);
    c.Field("ALPHAFLASHING", &T::ALPHAFLASHING, kLevelData);
    c.Field("intensity", &T::intensity, kLevelData);
    c.Field("timeBetweenFlashes", &T::timeBetweenFlashes, kLevelData);
    c.Field("timeBetweenFlashesInit", &T::timeBetweenFlashesInit, kRuntime);
    c.Field("upAndDown", &T::upAndDown, kLevelData);
    c.Field("upFlash", &T::upFlash, kRuntime);
    c.Field("maxAlphaSupression", &T::maxAlphaSupression, kLevelData);
    c.Field("COLORCHANGING", &T::COLORCHANGING, kLevelData);
    c.Field("maxC", &T::maxC, kLevelData);
    c.Field("minC", &T::minC, kLevelData);
    c.Field("changeR", &T::changeR, kLevelData);
    c.Field("changeG", &T::changeG, kLevelData);
    c.Field("changeB", &T::changeB, kLevelData);
    c.Field("upAndDownColors", &T::upAndDownColors, kLevelData);
    c.Field("changingIntensity", &T::changingIntensity, kLevelData);
    c.Field("SETCOLOR", &T::SETCOLOR, kLevelData);
    c.Field("colorToSet", &T::colorToSet, kLevelData);
    c.Field("setColorOnlyFirstFrame", &T::setColorOnlyFirstFrame, kLevelData);
    c.Field("gameCamera", &T::gameCamera, kRuntime);
    c.Field("uvOffset", &T::uvOffset, kRuntime);
    c.Field("initUVOffset", &T::initUVOffset, kRuntime);
    c.Field("SET_INITIAL_ALPHA", &T::SET_INITIAL_ALPHA, kLevelData);
    c.Field("initialAlpha", &T::initialAlpha, kLevelData);
    c.Field("initialRotation", &T::initialRotation, kRuntime);
    c.Field("resetRotation", &T::resetRotation, kLevelData);
    c.Field("minFrameRateToUpdate", &T::minFrameRateToUpdate, kLevelData);
    c.Field("profiler", &T::profiler, kRuntime);
    c.Method<&T::Update>("Update");
    c.Method<&T::LateUpdate>("LateUpdate");
    c.Method<&T::SetAlpha>("SetAlpha");
}
