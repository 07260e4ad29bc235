/*
 * Moves the background layers of a scene, mostly in LateUpdate. Parallax layers take a share of
 * the camera's position, looked up from their depth by BandOfDepth and added to a stored start
 * position. Drifting objects cross the screen and reappear, or bob between two heights with a
 * pause at each turn. The magenta layer leaves its transform alone after Initialize and works on
 * its material instead: UpdateState scrolls two textures and then runs a small timer that switches
 * between sparking and quiet. Its scroll speeds and spark length are static, so the layers share
 * them, while offsets and timers belong to each layer.
 */
#include "Game/Presentation/ScrollingBackgrounds.h"

#include <cmath>

#include "Game/Base/DecorRandom.h"
#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/QZ_CameraControl.h"
#include "Game/Base/QZ_Profiler.h"
#include "Game/Base/QZ_ScreenArea.h"
#include "Game/Base/QZ_ScreenMap.h"
#include "Game/Base/QZ_ScreenSizes.h"
#include "Game/Presentation/ParticleEffects.h"
#include "Game/Presentation/SceneryTexts.h"
#include "Game/Terrain/QZ_BrushManager.h"
#include "ScriptAPI/Material.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

namespace ScrollingBackgrounds
{
// Maps a depth to its parallax values. Negative factors, for layers nearer than the play plane,
// move a layer against the camera; positive ones move it along with the camera. A depth outside
// the listed bands, such as -3, gives moved false.
DepthBand BandOfDepth(float z)
{
    if (z > -10.0f && z < -8.5f)
        return {true, false, -0.9f, 0.9f};
    if (z > -8.5f && z < -6.5f)
        return {true, false, -0.5f, 0.5f};
    // Around depth 0 the layer is put back at its start position on each move, and the zero
    // modifier leaves that position uncorrected.
    if (z > -0.5f && z < 0.5f)
        return {true, true, 0.0f, 0.0f};
    struct Positive
    {
        float below, factor;
    };
    // Must stay sorted by rising limit, because the first entry above z wins: a depth of 2 fails
    // 1.5, passes 2.5 and gets 0.5.
    constexpr Positive kPositive[] = {{1.5f, 0.3f}, {2.5f, 0.5f}, {3.5f, 0.7f},
                                      {4.5f, 0.8f}, {5.5f, 0.9f}, {6.5f, 1.0f}};
    if (z >= 0.5f)
    {
        for (const Positive& p : kPositive)
            if (z < p.below)
                return {true, false, p.factor, p.factor};
        // The farthest layers follow the camera one to one, with no centre correction.
        return {true, false, 1.0f, 0.0f};
    }
    return {false, false, 0.0f, 0.0f};
}
} // namespace ScrollingBackgrounds

namespace ScrollingBackgroundsCpp
{
// Without a live camera this gives the origin, so a parallax layer simply rests at its stored
// start position.
Vector3 CameraPosition(const Ref<QZ_CameraControl>& camera)
{
    return Game::Alive(camera) ? camera->get_transform()->get_position() : Vector3(0.0f, 0.0f, 0.0f);
}

// The drifting and bobbing objects are decor: they draw from the decor
// generator, so placing one leaves the shared generator the levels' play
// draws from where it was.
float Random01()
{
    return DecorRandom::Value();
}

// A texture offset wraps back by one past either end.
Vector2 Wrapped(Vector2 offset)
{
    // A change of a whole unit looks the same on a repeating texture, so 1.03 becomes 0.03 with no
    // visible jump.
    for (float* c : {&offset.x, &offset.y})
    {
        if (*c > 1.0f)
            *c -= 1.0f;
        if (*c < -1.0f)
            *c += 1.0f;
    }
    return offset;
}
} // namespace ScrollingBackgroundsCpp
using namespace ScrollingBackgroundsCpp;

// ---- BackgroundMoving --------------------------------------------------------------------------

BackgroundMoving::~BackgroundMoving() = default;

void BackgroundMoving::ScriptConstructor()
{
    QZ_Logic::ScriptConstructor();
    Speed = 0.0f;
    MoveOffset = 1.0f;
    debugging = false;
    yDisplacement = false;
    noNeedToUpdate = false;
}

// The order matters: SetInitDisplacement needs the screen map found above it and corrects the
// initPos read just before it.
void BackgroundMoving::Initialize()
{
    QZ_Logic::Initialize();
    gameCamera = Game::FindObject<QZ_CameraControl>();
    screenManager = Game::FindObject<QZ_ScreenMap>();
    profiler = Game::FindObject<QZ_Profiler>();
    noNeedToUpdate = false;
    initPos = get_transform()->get_position();
    SetInitDisplacement();
    noNeedToUpdate = false;
}

// Shifts initPos so that the camera term added in MoveBackground cancels out at the screen's
// centre. It changes initPos in place, so a second call without reading the position again would
// shift it twice. With no screen map or no screen at that point, initPos stays as laid out.
void BackgroundMoving::SetInitDisplacement()
{
    if (!Game::Alive(screenManager))
        return;
    Ref<QZ_ScreenArea> screen = screenManager->ScreenAt(initPos, true);
    if (!Game::Alive(screen))
        return;
    // The layer stands at its laid-out x when the camera is at its screen's centre.
    const float a = screen->GetCameraCenter().x * GetModifier();
    // The sign is the opposite of the band's factor. With the centre at x 100, a layer at depth 2
    // has 50 taken off here and 0.5 * 100 added back by MoveBackground; at depth -7, 50 is added
    // here and taken off there.
    if (initPos.z < -5.0f)
        initPos.x += a;
    else
        initPos.x -= a;
}

float BackgroundMoving::GetModifier()
{
    return ScrollingBackgrounds::BandOfDepth(get_transform()->get_position().z).modifier;
}

void BackgroundMoving::LateUpdate()
{
    // Setting noNeedToUpdate through SetNoNeedToUpdate freezes the smoke as well as the layer.
    if (noNeedToUpdate || !CanUpdate())
        return;
    MoveBackground();
    // The smoke follows its layer in the same frame.
    if (Game::Alive(sonLateUpdate))
        sonLateUpdate->MoveAllParticles(OrvexEngine::Time::get_deltaTime());
}

// Works out the position afresh from initPos and the camera, so nothing builds up from frame to
// frame and a camera that jumps leaves no error behind.
void BackgroundMoving::MoveBackground()
{
    Ref<OrvexEngine::Transform> t = get_transform();
    const ScrollingBackgrounds::DepthBand band = ScrollingBackgrounds::BandOfDepth(t->get_position().z);
    if (!band.moved)
        return;
    if (band.held)
    {
        t->set_position(initPos);
        return;
    }
    // x follows the camera in any band that gets this far; y follows only when yDisplacement is
    // set and otherwise stays at the laid-out height.
    const Vector3 c = CameraPosition(gameCamera);
    float y = initPos.y;
    if (yDisplacement)
        // Below the play plane the camera term comes first and the laid-out y is taken off.
        y = band.factor < 0.0f ? -band.factor * c.y - initPos.y : initPos.y + band.factor * c.y;
    t->set_position(Vector3(initPos.x + band.factor * c.x, y, initPos.z));
}

// ---- QZ_StaticParticlesBackground --------------------------------------------------------------

QZ_StaticParticlesBackground::~QZ_StaticParticlesBackground() = default;

void QZ_StaticParticlesBackground::ScriptConstructor()
{
    QZ_Logic::ScriptConstructor();
    Speed = 0.0f;
    MoveOffset = 1.0f;
    debugging = false;
    yDisplacement = false;
}

void QZ_StaticParticlesBackground::Initialize()
{
    QZ_Logic::Initialize();
    gameCamera = Game::FindObject<QZ_CameraControl>();
    initPos = get_transform()->get_position();
}

void QZ_StaticParticlesBackground::LateUpdate()
{
    MoveBackground();
}

// Adds to the current x on each call, unlike BackgroundMoving, and the step is not scaled by frame
// time. With the camera at x 1 and the layer at depth -7, each call moves it by -0.7. Only y and z
// are held to initPos.
void QZ_StaticParticlesBackground::MoveBackground()
{
    Ref<OrvexEngine::Transform> t = get_transform();
    const Vector3 p = t->get_position();
    // From the current x: the layer keeps drifting while the camera is off 0.
    t->set_position(Vector3(p.x + CameraPosition(gameCamera).x * p.z * 0.1f, initPos.y, initPos.z));
}

// One value, 0.8, covers the depths for which the shared table has 0.9 and 0.5; other depths use
// the table.
float QZ_StaticParticlesBackground::GetModifier()
{
    const float z = get_transform()->get_position().z;
    if (z > -10.0f && z < -6.5f)
        return 0.8f;
    return ScrollingBackgrounds::BandOfDepth(z).modifier;
}

// ---- BackgroundTranslateAndReappear ------------------------------------------------------------

BackgroundTranslateAndReappear::~BackgroundTranslateAndReappear() = default;

void BackgroundTranslateAndReappear::ScriptConstructor()
{
    QZ_Logic::ScriptConstructor();
    Speed = 0.0f;
    mInitialSpeed = 0.0f;
    ScreenBorderLeft = 0.0f;
    YMovement = false;
    YMax = 0.0f;
    YMin = 0.0f;
    mSubiendo = false;
    mReactivado = false;
    xMinDisplacementMargin = -10.0f;
}

void BackgroundTranslateAndReappear::Initialize()
{
    QZ_Logic::Initialize();
    // Kept so that each vertical turn can restore it. Speed must therefore hold its level data
    // value by now.
    mInitialSpeed = Speed;
    Ref<OrvexEngine::Transform> t = get_transform();
    // A bobbing object starts midway between its limits, going up. Only a drifting one records
    // mRespawnPos, which the horizontal branches of Reset and LateUpdate rely on.
    if (YMovement)
    {
        const Vector3 p = t->get_position();
        t->set_position(Vector3(p.x, 0.5f * (YMax + YMin), p.z));
        mSubiendo = true;
        mReactivado = true;
    }
    else
        mRespawnPos = t->get_position();
}

void BackgroundTranslateAndReappear::Reset()
{
    QZ_Logic::Reset();
    Ref<OrvexEngine::Transform> t = get_transform();
    // Only the height is drawn again; the direction and any pause under way carry on.
    if (YMovement)
    {
        const Vector3 p = t->get_position();
        t->set_position(Vector3(p.x, YMin + (YMax - YMin) * Random01(), p.z));
        return;
    }
    // Separate statements fix which draw goes to x and which to y. Inside one constructor call,
    // C++ leaves the order of the arguments open.
    const float r1 = Random01();
    const float r2 = Random01();
    // x falls somewhere between the respawn point and the left limit, so objects are spread over
    // the path instead of starting together. A y draw of 0.5 puts the object 30 above its respawn
    // height.
    t->set_position(Vector3(mRespawnPos.x + (ScreenBorderLeft - mRespawnPos.x) * r1, mRespawnPos.y + r2 * 80.0f - 10.0f,
                            mRespawnPos.z));
}

void BackgroundTranslateAndReappear::LateUpdate()
{
    // Worked out each frame, so a change of game size is picked up. A negative margin brings the
    // limit inwards: a width of 100 and a margin of -10 give -90.
    ScreenBorderLeft = -QZ_ScreenSizes::Get().GetGameSize().x - xMinDisplacementMargin;
    Ref<OrvexEngine::Transform> t = get_transform();
    Vector3 p = t->get_position();
    const float dt = OrvexEngine::Time::get_deltaTime();
    if (YMovement)
    {
        // Waits out the pause that ReactivateYMovement started at the last turn.
        if (!mReactivado)
            return;
        bool turned = false;
        if (mSubiendo)
        {
            p.y += Speed * dt;
            // Only the limit ahead is tested. The object may stop slightly past YMax, and on the
            // way down that excess cannot trigger another turn.
            if (p.y > YMax)
            {
                mSubiendo = false;
                turned = true;
            }
        }
        else
        {
            p.y -= Speed * dt;
            if (p.y < YMin)
            {
                mSubiendo = true;
                turned = true;
            }
        }
        t->set_position(p);
        if (turned)
        {
            // Undoes any change made to Speed during the leg just finished.
            Speed = mInitialSpeed;
            StartCoroutine(ReactivateYMovement());
        }
        return;
    }
    // A positive Speed carries the object left. Once past the limit it returns to the respawn x at
    // a newly drawn height and starts drifting again on the next frame.
    if (p.x < ScreenBorderLeft)
        t->set_position(Vector3(mRespawnPos.x, mRespawnPos.y + Random01() * 80.0f - 10.0f, mRespawnPos.z));
    else
        t->set_position(Vector3(p.x - Speed * dt, p.y, p.z));
}

// Holds a bobbing object still for two seconds. LateUpdate has already reversed mSubiendo, so the
// object sets off the other way when mReactivado is set again.
ScriptRuntime::Enumerator BackgroundTranslateAndReappear::ReactivateYMovement()
{
    mReactivado = false;
    co_yield OrvexEngine::WaitForSeconds::New(2.0f);
    mReactivado = true;
}

// ---- QZ_ChallengeBackground --------------------------------------------------------------------

QZ_ChallengeBackground::~QZ_ChallengeBackground() = default;

// ---- QZ_MagentaBackgroundMoving ----------------------------------------------------------------

float QZ_MagentaBackgroundMoving::currentSparkTime = 0.0f;
// There is one set of speeds for the layers together, so each layer's Reset draws them again and
// each layer's update varies them.
float QZ_MagentaBackgroundMoving::currentMoveSpeed1X = 0.0f;
float QZ_MagentaBackgroundMoving::currentMoveSpeed1Y = 0.0f;
float QZ_MagentaBackgroundMoving::currentMoveSpeed2X = 0.0f;
float QZ_MagentaBackgroundMoving::currentMoveSpeed2Y = 0.0f;

QZ_MagentaBackgroundMoving::~QZ_MagentaBackgroundMoving() = default;

// Sets defaults that level data can replace. The fade-in share, the respark chance and the spark
// amounts are fractions, the times are in seconds, and the scroll speeds are in texture offsets a
// second.
void QZ_MagentaBackgroundMoving::ScriptConstructor()
{
    QZ_Logic::ScriptConstructor();
    moveSpeedVariancePerc = 0.01f;
    sparkTime = 0.2f;
    nonSparkTime = 1.0f;
    sparkTimeVariance = 0.1f;
    nonSparkTimeVariance = 0.5f;
    randomSparkAmount = 0.05f;
    cyclicSparkAmount = 0.05f;
    cyclicFadeInTimePerc = 0.2f;
    resparkChance = 0.01f;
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
    colorBase = OrvexEngine::Color(0.0f, 0.0f, 0.0f, 1.0f);
    maxColor = OrvexEngine::Color(0.3176f, 0.0f, 0.6666f, 1.0f);
}

void QZ_MagentaBackgroundMoving::Initialize()
{
    QZ_Logic::Initialize();
    brushManager = Game::FindObject<QZ_BrushManager>();
    Ref<OrvexEngine::Transform> t = get_transform();
    const Vector3 p = t->get_position();
    // Only the depth is forced; x and y stay as laid out.
    t->set_position(Vector3(p.x, p.y, zPosition));
}

namespace ScrollingBackgroundsCpp
{
// Gives null when the object has no renderer, so each caller tests the result before using it.
Ref<OrvexEngine::Material> MagentaMaterial(QZ_MagentaBackgroundMoving& layer)
{
    Ref<OrvexEngine::Renderer> r = layer.GetComponent<OrvexEngine::Renderer>();
    return r ? r->get_material() : nullptr;
}
} // namespace ScrollingBackgroundsCpp

// The magenta layer draws from the decor generator, the menus' own.
float QZ_MagentaBackgroundMoving::NewSparkTime() const
{
    // The variance is added on top of the base length: with the defaults, a draw of 0.5 gives 0.2
    // + 0.05 = 0.25 seconds.
    return sparkTime + DecorRandom::Value() * sparkTimeVariance;
}

bool QZ_MagentaBackgroundMoving::PaintedOnMagenta() const
{
    // With no live brush manager the layer behaves as unpainted.
    return Game::Alive(brushManager) && brushManager->HasPaintedOnMagenta();
}

void QZ_MagentaBackgroundMoving::Reset()
{
    QZ_Logic::Reset();
    // Both factors start at 1, so a restart during a speed-up returns to normal pace at once,
    // without easing back.
    targetMagentaFactor = currentMagentaFactor = 1.0f;
    sparking = false;
    currentTime = 0.0f;
    currentSparkTime = NewSparkTime();
    currentOffset1 = currentOffset2 = Vector2(0.0f, 0.0f);
    if (Ref<OrvexEngine::Material> m = MagentaMaterial(*this))
    {
        m->SetTextureScale(Game::Text(SceneryTexts::kMagentaFirstTexture), Vector2(tiling1, tiling1));
        m->SetTextureScale(Game::Text(SceneryTexts::kMagentaSecondTexture), Vector2(tiling2, tiling2));
    }
    // Restricted layers draw x speeds of one sign and no y speed. Otherwise each speed is spread
    // around zero: with initSpeed 0.1, a draw of 0.25 gives -0.05.
    if (restrictMovementToNegX)
    {
        currentMoveSpeed1X = DecorRandom::Value() * initSpeed;
        currentMoveSpeed1Y = 0.0f;
        currentMoveSpeed2X = DecorRandom::Value() * initSpeed;
        currentMoveSpeed2Y = 0.0f;
    }
    else
        for (float* s : {&currentMoveSpeed1X, &currentMoveSpeed1Y, &currentMoveSpeed2X, &currentMoveSpeed2Y})
            *s = initSpeed * (2.0f * DecorRandom::Value() - 1.0f);
    // Shows the zeroed offsets at once, because UpdateTextureOffset hands an offset to the
    // material before advancing it.
    UpdateTextureOffset();
}

// Returns the current state unchanged, so this update does not itself move the layer to another
// state.
QZ_Logic::LogicState QZ_MagentaBackgroundMoving::UpdateState()
{
    UpdateTextureOffset();
    UpdateSparking();
    return currentState;
}

// Limits a speed to maxSpeed either way and lifts a slow one to minSpeed while keeping its sign:
// with the defaults, -0.03 becomes -0.05. Exactly zero stays zero, so a still axis remains still.
float QZ_MagentaBackgroundMoving::CorrectSpeed(float s)
{
    if (s > maxSpeed)
        s = maxSpeed;
    if (s < -maxSpeed)
        s = -maxSpeed;
    if (std::fabs(s) < minSpeed)
    {
        if (s < 0.0f)
            s = -minSpeed;
        else if (s > 0.0f)
            s = minSpeed;
    }
    return s;
}

void QZ_MagentaBackgroundMoving::UpdateTextureOffset()
{
    const float dt = OrvexEngine::Time::get_deltaTime();
    const bool painted = PaintedOnMagenta();
    targetMagentaFactor = painted ? magentaSpeedFactor : 1.0f;
    // The factor changes at a steady rate and stops at its target. With the defaults, going from 1
    // to 3 at 2 a second takes one second, and so does the way back.
    const float change = magentaTransitionSpeed * dt;
    if (currentMagentaFactor < targetMagentaFactor)
        currentMagentaFactor = std::fmin(targetMagentaFactor, currentMagentaFactor + change);
    else if (currentMagentaFactor > targetMagentaFactor)
        currentMagentaFactor = std::fmax(targetMagentaFactor, currentMagentaFactor - change);
    // While painted, the base speeds are frozen and only the factor alters the pace.
    if (!painted)
    {
        // The change is proportional to the speed itself. With a variance of 0.01, a speed of 0.1
        // moves by at most 0.0005 a call, so the drift wanders slowly and, with so small a
        // variance, does not change direction.
        auto jitter = [&](float s)
        { return CorrectSpeed(s + (0.5f - DecorRandom::Value()) * s * moveSpeedVariancePerc); };
        currentMoveSpeed1X = jitter(currentMoveSpeed1X);
        // Cleared on each update, so the restriction also holds if it is switched on after Reset.
        if (restrictMovementToNegX)
            currentMoveSpeed1Y = 0.0f;
        else
            currentMoveSpeed1Y = jitter(currentMoveSpeed1Y);
        currentMoveSpeed2X = jitter(currentMoveSpeed2X);
        if (restrictMovementToNegX)
            currentMoveSpeed2Y = 0.0f;
        else
            currentMoveSpeed2Y = jitter(currentMoveSpeed2Y);
    }
    Ref<OrvexEngine::Material> m = MagentaMaterial(*this);
    if (m)
        m->SetTextureOffset(Game::Text(SceneryTexts::kMagentaFirstTexture), currentOffset1);
    // The offset advances even when there is no material to show it on.
    currentOffset1 =
        Wrapped(currentOffset1 + Vector2(currentMoveSpeed1X, currentMoveSpeed1Y) * (dt * currentMagentaFactor));
    if (m)
        m->SetTextureOffset(Game::Text(SceneryTexts::kMagentaSecondTexture), currentOffset2);
    currentOffset2 =
        Wrapped(currentOffset2 + Vector2(currentMoveSpeed2X, currentMoveSpeed2Y) * (dt * currentMagentaFactor));
}

// Drives the colour from currentTime, which counts seconds since the last change between sparking
// and quiet, or since a spark restarted. Painting takes priority over both.
void QZ_MagentaBackgroundMoving::UpdateSparking()
{
    currentTime += OrvexEngine::Time::get_deltaTime();
    // A slow pulse with noise replaces the sparks while painting lasts. The clock keeps running
    // and sparking keeps its value, so the cycle resumes from there afterwards. The sine can make
    // the amount negative, which moves the colour the other way from the base.
    if (PaintedOnMagenta())
    {
        SetLightingColor(std::sin(OrvexEngine::Time::get_time()) * cyclicSparkAmount +
                         DecorRandom::Value() * randomSparkAmount);
        return;
    }
    if (sparking)
    {
        const float T = currentSparkTime, t = currentTime, f = cyclicFadeInTimePerc;
        // A zero spark length or fade-in share means at once, never a division by it.
        const float g = T > 0.0f ? std::fabs(T - t) / T : 0.0f;
        float amount;
        if (f > 0.0f && t < T * f)
            amount = T * std::fabs(T * f - t) / f * cyclicSparkAmount + DecorRandom::Value() * randomSparkAmount;
        else
            amount = (1.0f - g) * cyclicSparkAmount + DecorRandom::Value() * randomSparkAmount;
        // Multiplying by g makes the noise die away with the spark. After the fade-in, the cyclic
        // part peaks at half time: for T 0.25 and t 0.125, g is 0.5 and that part is 0.5 * 0.5 *
        // 0.05 = 0.0125. A zero length skips the multiplication, as g would cancel the colour.
        SetLightingColor(T > 0.0f ? g * amount : amount);
        // Drawn on each sparking frame and tested before the end, so a spark can be prolonged even
        // on its last frame. A restart takes a new length and keeps sparking set.
        if (DecorRandom::Value() < resparkChance)
        {
            currentTime = 0.0f;
            currentSparkTime = NewSparkTime();
        }
        else if (t >= T)
        {
            sparking = false;
            currentTime = 0.0f;
            // Overrides the colour set earlier in this frame, so no tint remains once the spark is
            // over.
            SetBaseColor();
        }
        return;
    }
    // Repeated on each quiet frame, which also clears the tint left behind when painting stops.
    SetBaseColor();
    // The limit is drawn again each frame, so the first low enough draw starts the spark. With the
    // defaults, at 1.1 seconds a draw of 0.2 or less will do, and gaps tend towards the short end
    // of the range.
    if (currentTime >= nonSparkTime + DecorRandom::Value() * nonSparkTimeVariance)
    {
        sparking = true;
        currentSparkTime = NewSparkTime();
        currentTime = 0.0f;
    }
}

// Moves the base colour by a fraction of maxColor, up or down according to the mode. With the
// default colours, 0.1 in Add mode gives a blue of about 0.067. The result is not clamped here,
// and alpha is fixed at 1.
void QZ_MagentaBackgroundMoving::SetLightingColor(float addColorPerc)
{
    const float sign = maxColorMode == ColorMode::Add ? 1.0f : -1.0f;
    const OrvexEngine::Color c(colorBase.r + sign * maxColor.r * addColorPerc,
                               colorBase.g + sign * maxColor.g * addColorPerc,
                               colorBase.b + sign * maxColor.b * addColorPerc, 1.0f);
    if (Ref<OrvexEngine::Material> m = MagentaMaterial(*this))
        m->SetColor(Game::Text(SceneryTexts::kMagentaLightingColor), c);
}

void QZ_MagentaBackgroundMoving::SetBaseColor()
{
    if (Ref<OrvexEngine::Material> m = MagentaMaterial(*this))
        m->SetColor(Game::Text(SceneryTexts::kMagentaLightingColor),
                    OrvexEngine::Color(colorBase.r, colorBase.g, colorBase.b, 1.0f));
}

// ---- Registration ------------------------------------------------------------------------------

ORVEX_SCRIPT_CLASS(BackgroundMoving, GameRegistration::kModule, "", "BackgroundMoving")
{
    using namespace GameRegistration;
    using B = BackgroundMoving;
    c.Constructor(&B::ScriptConstructor);
    c.Field("Speed", &B::Speed, kLevelData);
    c.Field("MoveOffset", &B::MoveOffset, kLevelData);
    c.Field("debugging", &B::debugging, kLevelData);
    c.Field("initPos", &B::initPos, kRuntime);
    c.Field("rightBounds", &B::rightBounds, kLevelData);
    c.Field("leftBounds", &B::leftBounds, kLevelData);
    c.Field("yDisplacement", &B::yDisplacement, kLevelData);
    c.Field("noNeedToUpdate", &B::noNeedToUpdate, kRuntime);
    c.Field("screenManager", &B::screenManager, kRuntime);
    c.Field("gameCamera", &B::gameCamera, kRuntime);
    c.Field("profiler", &B::profiler, kRuntime);
    // The one reference taken from level data; the other three are looked up in Initialize.
    c.Field("sonLateUpdate", &B::sonLateUpdate, kLevelData);
    c.Method<&B::SetInitDisplacement>("SetInitDisplacement");
    c.Method<&B::SetNoNeedToUpdate>("SetNoNeedToUpdate");
    c.Method<&B::MoveBackground>("MoveBackground");
    c.Method<&B::GetModifier>("GetModifier");
}

ORVEX_SCRIPT_CLASS(QZ_StaticParticlesBackground, GameRegistration::kModule, "", "QZ_StaticParticlesBackground")
{
    using namespace GameRegistration;
    using S = QZ_StaticParticlesBackground;
    c.Constructor(&S::ScriptConstructor);
    c.Field("Speed", &S::Speed, kLevelData);
    c.Field("MoveOffset", &S::MoveOffset, kLevelData);
    c.Field("debugging", &S::debugging, kLevelData);
    c.Field("initPos", &S::initPos, kRuntime);
    c.Field("rightBounds", &S::rightBounds, kLevelData);
    c.Field("leftBounds", &S::leftBounds, kLevelData);
    c.Field("yDisplacement", &S::yDisplacement, kLevelData);
    c.Field("gameCamera", &S::gameCamera, kRuntime);
    // Has an empty body in this class, so calling it by name leaves initPos alone.
    c.Method<&S::SetInitDisplacement>("SetInitDisplacement");
    c.Method<&S::MoveBackground>("MoveBackground");
    c.Method<&S::GetModifier>("GetModifier");
}

ORVEX_SCRIPT_CLASS(BackgroundTranslateAndReappear, GameRegistration::kModule, "", "BackgroundTranslateAndReappear")
{
    using namespace GameRegistration;
    using T = BackgroundTranslateAndReappear;
    c.Constructor(&T::ScriptConstructor);
    c.Field("Speed", &T::Speed, kLevelData);
    // Copied from Speed in Initialize, hence runtime data, while Speed itself comes from the
    // level.
    c.Field("mInitialSpeed", &T::mInitialSpeed, kRuntime);
    c.Field("ScreenBorderLeft", &T::ScreenBorderLeft, kRuntime);
    c.Field("YMovement", &T::YMovement, kLevelData);
    c.Field("YMax", &T::YMax, kLevelData);
    c.Field("YMin", &T::YMin, kLevelData);
    c.Field("mSubiendo", &T::mSubiendo, kRuntime);
    c.Field("mReactivado", &T::mReactivado, kRuntime);
    c.Field("xMinDisplacementMargin", &T::xMinDisplacementMargin, kLevelData);
    c.Field("mRespawnPos", &T::mRespawnPos, kRuntime);
    c.Method<&T::ReactivateYMovement>("ReactivateYMovement");
}

// The class adds no fields or behaviour to QZ_Logic, so only its name is registered.
ORVEX_SCRIPT_CLASS(QZ_ChallengeBackground, GameRegistration::kModule, "", "QZ_ChallengeBackground") {}

ORVEX_SCRIPT_CLASS(QZ_MagentaBackgroundMoving, GameRegistration::kModule, "", "QZ_MagentaBackgroundMoving")
{
    using namespace GameRegistration;
    using M = QZ_MagentaBackgroundMoving;
    // The static speeds and spark length are not listed below, as they belong to the class and not
    // to one object.
    c.Constructor(&M::ScriptConstructor);
    c.Field("currentOffset1", &M::currentOffset1, kRuntime);
    c.Field("currentOffset2", &M::currentOffset2, kRuntime);
    c.Field("moveSpeedVariancePerc", &M::moveSpeedVariancePerc, kLevelData);
    c.Field("sparkTime", &M::sparkTime, kLevelData);
    c.Field("nonSparkTime", &M::nonSparkTime, kLevelData);
    c.Field("sparkTimeVariance", &M::sparkTimeVariance, kLevelData);
    c.Field("nonSparkTimeVariance", &M::nonSparkTimeVariance, kLevelData);
    c.Field("randomSparkAmount", &M::randomSparkAmount, kLevelData);
    c.Field("cyclicSparkAmount", &M::cyclicSparkAmount, kLevelData);
    c.Field("cyclicFadeInTimePerc", &M::cyclicFadeInTimePerc, kLevelData);
    c.Field("resparkChance", &M::resparkChance, kLevelData);
    c.Field("currentTime", &M::currentTime, kRuntime);
    c.Field("sparking", &M::sparking, kRuntime);
    c.Field("initSpeed", &M::initSpeed, kLevelData);
    c.Field("maxSpeed", &M::maxSpeed, kLevelData);
    c.Field("minSpeed", &M::minSpeed, kLevelData);
    c.Field("magentaSpeedFactor", &M::magentaSpeedFactor, kLevelData);
    c.Field("targetMagentaFactor", &M::targetMagentaFactor, kRuntime);
    c.Field("currentMagentaFactor", &M::currentMagentaFactor, kRuntime);
    c.Field("zPosition", &M::zPosition, kLevelData);
    c.Field("brushManager", &M::brushManager, kRuntime);
    c.Field("magentaTransitionSpeed", &M::magentaTransitionSpeed, kLevelData);
    c.Field("tiling1", &M::tiling1, kLevelData);
    c.Field("tiling2", &M::tiling2, kLevelData);
    c.Field("restrictMovementToNegX", &M::restrictMovementToNegX, kLevelData);
    c.Field("maxColorMode", &M::maxColorMode, kLevelData);
    c.Field("colorBase", &M::colorBase, kLevelData);
    c.Field("maxColor", &M::maxColor, kLevelData);
    c.Method<&M::UpdateTextureOffset>("UpdateTextureOffset");
    c.Method<&M::UpdateSparking>("UpdateSparking");
    c.Method<&M::CorrectSpeed>("CorrectSpeed");
    c.Method<&M::SetLightingColor>("SetLightingColor");
    c.Method<&M::SetBaseColor>("SetBaseColor");
}
