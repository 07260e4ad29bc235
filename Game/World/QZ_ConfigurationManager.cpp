/*
 * Keeps the screen's resolution, aspect ratio and game area in one lazily made instance and turns
 * them into sizes and HUD border elements. A change of size or mode goes through SetResolution,
 * which switches the screen and then calls UpdateResolution; that refreshes the aspect ratio,
 * tells the camera, screen, input and HUD managers, and lays the borders out last. The size
 * getters work from the screen manager's reference resolution, scaled to a game width of 480
 * units, together with the stored aspect ratio and viewport. Since those two are cached, they are
 * only as fresh as the last update.
 */
#include "Game/World/QZ_ConfigurationManager.h"

#include <string>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameTexts.h"
#include "Game/Physics/QZ_InputManager.h"
#include "Game/World/HudLayout.h"
#include "Game/World/QZ_GameCamera.h"
#include "Game/World/QZ_GameWorldManager.h"
#include "Game/World/QZ_ScreenManager.h"
#include "ScriptAPI/Debug.h"
#include "ScriptAPI/Screen.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Screen;
using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

namespace
{
std::unique_ptr<QZ_ConfigurationManager>& ConfigurationInstance()
{
    // A function-local static is built on the first call, so this works even while globals of
    // other files are still being constructed.
    static std::unique_ptr<QZ_ConfigurationManager> instance;
    return instance;
}

// The live manager the reference holds, found again when it holds none;
// raises the null reference when there is none in the scene.
template <class T>
T& ConfigurationManagerOf(Ref<T>& reference)
{
    if (!Game::Alive(reference))
        reference = Game::FindObject<T>();
    return *reference.operator->();
}

// Height over width; 0 for a screen without width.
float ConfigurationAspect(float width, float height)
{
    return width > 0.0f ? height / width : 0.0f;
}

// The lower folders reach the one instance through the sizes they read.
QZ_ScreenSizes& ConfigurationSizes()
{
    return QZ_ConfigurationManager::GetInstance();
}
// The comma expression exists for its side effect: Install runs while this file's globals are
// initialised, and the constant merely gives that call a place to happen. What is handed over is a
// function's address, not an instance.
const bool kConfigurationSizesInstalled = (QZ_ScreenSizes::Install(&ConfigurationSizes), true);
} // namespace

QZ_ConfigurationManager& QZ_ConfigurationManager::GetInstance()
{
    std::unique_ptr<QZ_ConfigurationManager>& instance = ConfigurationInstance();
    // The pointer is filled only after the constructor has returned. Code run by the constructor
    // must therefore not come back to GetInstance, or it would start building a second one.
    if (!instance)
        instance = std::make_unique<QZ_ConfigurationManager>();
    return *instance;
}

void QZ_ConfigurationManager::DestroyInstance()
{
    ConfigurationInstance().reset();
}

QZ_ConfigurationManager::QZ_ConfigurationManager()
{
    // Until UpdateBorders computes a smaller area, the whole screen counts as the viewport.
    mViewport = Vector2(float(Screen::get_width()), float(Screen::get_height()));
    // The list is read here and nowhere else, so indices into it stay valid for the lifetime of
    // the instance.
    mResolutions = Screen::get_resolutions();
    hudManager = Game::FindObjectNamed(QZ_HudLayout::kClassName);
    screenManager = Game::FindObject<QZ_ScreenManager>();
    gameCamera = Game::FindObject<QZ_GameCamera>();
    inputManager = Game::FindObject<QZ_InputManager>();
    gameWorldManager = Game::FindObject<QZ_GameWorldManager>();
    mAspectRatio = ConfigurationAspect(float(Screen::get_width()), float(Screen::get_height()));
}

QZ_ConfigurationManager::~QZ_ConfigurationManager() = default;

QZ_ScreenManager& QZ_ConfigurationManager::Screens()
{
    return ConfigurationManagerOf(screenManager);
}

QZ_HudLayout& QZ_ConfigurationManager::Hud()
{
    if (!Game::Alive(hudManager))
        hudManager = Game::FindObjectNamed(QZ_HudLayout::kClassName);
    // The cast yields null both for a missing object and for one that does not implement the
    // layout, so the two cases end in the same null reference error.
    auto* layout = dynamic_cast<QZ_HudLayout*>(hudManager.Get());
    if (layout == nullptr)
        ScriptRuntime::RaiseNullReferenceException();
    return *layout;
}

QZ_GameCamera& QZ_ConfigurationManager::Camera()
{
    return ConfigurationManagerOf(gameCamera);
}

QZ_InputManager& QZ_ConfigurationManager::Input()
{
    return ConfigurationManagerOf(inputManager);
}

// Picks the last entry of the resolution list. With an empty list the index becomes -1 and the
// present screen size is kept, so callers of GetCurrentIndexResolution must expect a negative
// value.
void QZ_ConfigurationManager::SetDefaults()
{
    const size_t count = mResolutions ? mResolutions.Length() : 0;
    mCurrentResolutionIndex = int32_t(count) - 1;
    if (count > 0)
        SetResolution(mResolutions[count - 1].m_Width, mResolutions[count - 1].m_Height);
    else
        SetResolution(Screen::get_width(), Screen::get_height());
}

void QZ_ConfigurationManager::SetResolution(int32_t aWidth, int32_t aHeight)
{
    // The mode is part of the comparison, so a change of full screen alone still gets through.
    // mFullscreen must hold the wanted mode before this call.
    if (Screen::get_width() == aWidth && Screen::get_height() == aHeight && Screen::get_fullScreen() == mFullscreen)
        return;
    Screen::SetResolution(aWidth, aHeight, mFullscreen);
    UpdateResolution();
}

void QZ_ConfigurationManager::Initialize(int32_t aWidth, int32_t aHeight, bool aFullscreen)
{
    mFullscreen = aFullscreen;
    const size_t count = mResolutions ? mResolutions.Length() : 0;
    for (size_t i = 0; i < count; i++)
    {
        // The index follows the loop so that it already names the right entry when a match returns
        // early. Without a match SetDefaults overwrites it.
        mCurrentResolutionIndex = int32_t(i);
        if (mResolutions[i].m_Width == aWidth && mResolutions[i].m_Height == aHeight)
        {
            SetResolution(aWidth, aHeight);
            return;
        }
    }
    SetDefaults();
}

void QZ_ConfigurationManager::UpdateResolution()
{
    // The ratio is refreshed before the managers are told because GetGameSize and
    // GetGamePlusBordersSize, which they can ask for, depend on it. The borders come last since
    // they read the camera's orthographic size.
    mAspectRatio = ConfigurationAspect(float(Screen::get_width()), float(Screen::get_height()));
    Camera().UpdateResolution();
    Screens().UpdateResolution();
    Input().UpdateResolution();
    Hud().UpdateResolution();
    UpdateBorders(Screen::get_width(), Screen::get_height());
}

bool QZ_ConfigurationManager::ApplyResolution(int32_t index)
{
    const size_t count = mResolutions ? mResolutions.Length() : 0;
    if (index < 0 || size_t(index) >= count)
    {
        OrvexEngine::Debug::LogError(Game::Text("ApplyResolution: no resolution " + std::to_string(index) + " among " +
                                                std::to_string(count) + "; the resolution stays as it is"));
        return false;
    }
    mCurrentResolutionIndex = index;
    SetResolution(mResolutions[size_t(index)].m_Width, mResolutions[size_t(index)].m_Height);
    // SetResolution returns early when the screen already matches; this call makes sure that the
    // managers are refreshed in that case too.
    UpdateResolution();
    return true;
}

void QZ_ConfigurationManager::SetFullScreen(bool fullscreen)
{
    // The flag has to change first: with the size unchanged, it is the only difference that
    // SetResolution can notice.
    mFullscreen = fullscreen;
    SetResolution(Screen::get_width(), Screen::get_height());
}

float QZ_ConfigurationManager::GetScreenWidth() const
{
    return float(Screen::get_width());
}

float QZ_ConfigurationManager::GetScreenHeight() const
{
    return float(Screen::get_height());
}

Vector2 QZ_ConfigurationManager::GetBasicGameResolution()
{
    return Screens().gameResolution;
}

Vector2 QZ_ConfigurationManager::GetBasicGameSize()
{
    const Vector2 res = GetBasicGameResolution();
    // The width is fixed at 480 units and the height follows the reference resolution: 960 x 640
    // gives 480 x 320.
    return Vector2(480.0f, 480.0f * res.y / res.x);
}

Vector2 QZ_ConfigurationManager::GetGameSize()
{
    const Vector2 res = GetBasicGameResolution();
    const Vector2 basic = GetBasicGameSize();
    // The 0.01 tolerance keeps rounding from classing a matching screen as taller. For a 960 x 640
    // reference, a 1024 x 768 screen (0.75 against 0.677) gets the basic 480 x 320, while 1920 x
    // 1080 without black borders widens to about 569 x 320.
    if (Screens().usingBlackBorders || mAspectRatio > res.y / res.x + 0.01f)
        return basic;
    return Vector2(basic.y / mAspectRatio, basic.y);
}

Vector2 QZ_ConfigurationManager::GetGamePlusBordersSize()
{
    const Vector2 res = GetBasicGameResolution();
    const Vector2 basic = GetBasicGameSize();
    // Unlike GetGameSize this covers the whole screen: on 1024 x 768 the width stays 480 and the
    // height grows from 320 to 360.
    if (mAspectRatio > res.y / res.x + 0.01f)
        return Vector2(basic.x, basic.x * mAspectRatio);
    return Vector2(basic.y / mAspectRatio, basic.y);
}

float QZ_ConfigurationManager::GetScreenWithoutBordersWidth()
{
    return Screens().usingBlackBorders ? mViewport.x : float(Screen::get_width());
}

float QZ_ConfigurationManager::GetScreenWithoutBordersHeight()
{
    return Screens().usingBlackBorders ? mViewport.y : float(Screen::get_height());
}

float QZ_ConfigurationManager::GetBlackBorderX()
{
    // Half of the unused width, one side's share: a 1920 pixel screen with a 1620 pixel viewport
    // gives 150. Without black borders both widths are the same and the result is 0.
    return (float(Screen::get_width()) - GetScreenWithoutBordersWidth()) * 0.5f;
}

float QZ_ConfigurationManager::GetBlackBorderY()
{
    return (float(Screen::get_height()) - GetScreenWithoutBordersHeight()) * 0.5f;
}

void QZ_ConfigurationManager::ShowBorderPair(const char* first, const char* second, Vector3 position, Vector3 scale)
{
    for (const char* name : {first, second})
        Hud().ShowElementAt(Game::Text(name), position, scale);
}

void QZ_ConfigurationManager::RemoveBorderPair(const char* first, const char* second)
{
    Hud().RemoveHudElement(Game::Text(first));
    Hud().RemoveHudElement(Game::Text(second));
}

// Lengths are worked out in pixels for the viewport and in game units for the element scales,
// while positions are fractions of the screen. The cases are a screen taller than the reference,
// black side borders, a plain extra frame, and no frame at all; distortion borders are handled
// separately at the end.
void QZ_ConfigurationManager::UpdateBorders(int32_t aWidth, int32_t aHeight)
{
    using namespace GameTexts;
    QZ_ScreenManager& screens = Screens();
    const float Q = float(aWidth);
    const float R = float(aHeight);
    const Vector2 res = GetBasicGameResolution();
    const float L = 480.0f;
    const float Hc = 2.0f * Camera().GetOrthographicSize();
    const float P = screens.extraBorderSize;
    const float N = screens.extraBlackBordersSpacePerc;
    // Width in pixels of the game area at full screen height. For 1920 x 1080 and a 960 x 640
    // reference it is 1620, which leaves 150 pixels per side, and the next line turns those into
    // 480 * 150 / 1620, about 44.4 units.
    const float Mw = R / res.y * res.x;
    const float S = L * ((Q - Mw) * 0.5f) / Mw;
    const float U = N * 0.5f * S;
    // Borders overshoot the screen at both ends: with N at 0.1 an element begins at -0.05 and is
    // 1.1 times as long as the edge it covers.
    const float V = -0.5f * N;
    const float X = Hc + Hc * N;
    const float Y = L + L * N;
    const float O = res.y / res.x + 0.01f;
    // Set from the arguments before the branches, because GetGamePlusBordersSize reads it further
    // down.
    mAspectRatio = ConfigurationAspect(Q, R);
    const bool taller = mAspectRatio > O;

    if (taller)
    {
        // The mirror of Mw, with full width and spare rows: 1024 x 768 gives about 683 rows of
        // game and 43 spare ones above and below.
        const float Mh = Q / res.x * res.y;
        mViewport = Vector2(Q - P, Mh - P);
        const float Wb = Hc * ((R - Mh) * 0.5f) / Mh;
        if (P > 0.0f)
            ShowBorderPair(kBorderSideLeft, kBorderSideRight, Vector3(1.0f - P / Q, V, 0.0f), Vector3(P, X, 0.0f));
        else
            RemoveBorderPair(kBorderSideLeft, kBorderSideRight);
        ShowBorderPair(kBorderTop, kBorderBottom, Vector3(V, 1.0f - (P + N * 0.5f * Wb) / R, 0.0f),
                       Vector3(Y, P + Wb + N * Wb, 0.0f));
    }
    else if (screens.usingBlackBorders)
    {
        if (!screens.usingDistorsionBorders)
        {
            mViewport = Vector2(Mw, R);
            ShowBorderPair(kBorderSideLeft, kBorderSideRight, Vector3(1.0f - (P + U) / Q, V, 0.0f),
                           Vector3(P + S + N * S, X, 0.0f));
            if (P > 0.0f)
                ShowBorderPair(kBorderTop, kBorderBottom, Vector3(V, (1.0f - P) / R, 0.0f), Vector3(Y, P, 0.0f));
            else
                RemoveBorderPair(kBorderTop, kBorderBottom);
        }
    }
    else if (P > 0.0f)
    {
        ShowBorderPair(kBorderTop, kBorderBottom, Vector3(V, (1.0f - P) / R, 0.0f), Vector3(Y, P, 0.0f));
        ShowBorderPair(kBorderSideLeft, kBorderSideRight, Vector3(1.0f - P / Q, V, 0.0f), Vector3(P, X, 0.0f));
    }
    else
    {
        RemoveBorderPair(kBorderTop, kBorderBottom);
        RemoveBorderPair(kBorderSideLeft, kBorderSideRight);
    }

    if (screens.usingDistorsionBorders && !screens.usingBlackBorders && !taller)
    {
        const Vector2 G = GetGamePlusBordersSize();
        const Vector2 B = GetBasicGameSize();
        // This reduces to B.x / G.x, the share of the screen width that the basic game fills: 480
        // of 569 units, about 0.84, on a 1920 x 1080 screen.
        const float a = 1.0f - (G.x - B.x) / G.x;
        ShowBorderPair(kBorderDistortionLeft, kBorderDistortionRight, Vector3(a - U / Q, V, 0.0f),
                       Vector3(2.0f * S + N * S, X, 100.0f));
    }
}
