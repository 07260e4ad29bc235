/*
 * Turns a level screen's position and relative size into its rectangle, a wider rectangle with
 * side space, the limits of the camera and a camera centre, and answers which screen a position
 * belongs to. Initialize finds the managers, computes these values and then registers the screen
 * with the screen manager, which links it to overlapping screens through AddConnection. While the
 * game runs, the manager asks the current screen where the player is with CalculateCurrentScreen
 * and where the camera goes with CalculateCamPos. Both work on the values of the last
 * CalculateScreenLimits, so that has to run again after a resolution change.
 */
#include "Game/World/QZ_Screen.h"

#include <algorithm>
#include <vector>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameMath.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/TextOrder.h"
#include "Game/Physics/QZ_LogicBorn.h"
#include "Game/Physics/QZ_Physics.h"
#include "Game/World/QZ_ConfigurationManager.h"
#include "Game/World/QZ_GameWorldManager.h"
#include "Game/World/QZ_ScreenManager.h"
#include "ScriptAPI/Screen.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;
using ScreenList = ScriptRuntime::List<Ref<QZ_Screen>>;

QZ_Screen::~QZ_Screen() = default;

void QZ_Screen::ScriptConstructor()
{
    screenResCorrectionMode = ScreenResCorrectionMode::Center;
    screenConnections = ScriptRuntime::New<ScreenList>();
    relativeWidth = 1.0f;
    relativeHeight = 1.0f;
}

// The order matters: CalculateScreenLimits reads the view size from screenManager, and AddScreen
// compares this screen's quad with those already registered, so the quad must be computed by then.
void QZ_Screen::Initialize()
{
    screenManager = Game::FindObject<QZ_ScreenManager>();
    gameWorldManager = Game::FindObject<QZ_GameWorldManager>();
    CalculateScreenLimits();
    screenManager->AddScreen(Ref<QZ_Screen>(this));
}

void QZ_Screen::CalculateScreenLimits()
{
    const Vector3 P = get_transform()->get_position();
    const float Wf = screenManager->screenWidthFactorInPixels;
    const float Hf = screenManager->screenHeightFactorInPixels;
    centerCorrection = CalculateCenterCorrection(Wf, Hf);
    cameraCenter = CalculateCameraCenter(centerCorrection);
    // With a view 800 wide, relativeWidth 2 gives a rectangle 1600 wide around the corrected
    // position.
    quad = QZ_Quad::Make(Vector3(P.x + centerCorrection.x, P.y + centerCorrection.y, P.z), relativeWidth * Wf,
                         relativeHeight * Hf);
    const float d = CalculateScreenCenterDisplacementX();
    const Vector2 gameSize = QZ_ConfigurationManager::GetInstance().GetGameSize();
    // Starts from the whole game size and adds only what the screen has beyond one view:
    // relativeWidth 2 with an 800 view adds 800, while 1 or less adds nothing. The max keeps a
    // small screen from making this rectangle narrower than the game size.
    quadWithAddedSides = QZ_Quad::Make(Vector3(P.x + centerCorrection.x + d, P.y + centerCorrection.y, P.z),
                                       gameSize.x + std::max(0.0f, (relativeWidth - 1.0f) * Wf),
                                       gameSize.y + std::max(0.0f, (relativeHeight - 1.0f) * Hf));
    // The camera centre stays half a view inside each edge. A rectangle from x -800 to 800 with an
    // 800 view lets it move from -400 to 400, plus d; with a relative size of 1 both limits meet
    // and the camera stands still on that axis.
    maxCameraY = quad.topBound - Hf / 2.0f;
    minCameraY = quad.bottomBound + Hf / 2.0f;
    maxCameraX = d + (quad.rightBound - Wf / 2.0f);
    minCameraX = d + (quad.leftBound + Wf / 2.0f);
}

// Shifts the camera sideways by half of the width the borders add. With 1000 for the size with
// borders and 800 for the basic one, StartScreen gives 100, EndScreen -100 and None 0. With black
// borders in use there is no shift.
float QZ_Screen::CalculateScreenCenterDisplacementX()
{
    if (screenManager->usingBlackBorders)
        return 0.0f;
    float k = 0.0f;
    if (screenCenterDisplacement == ScreenCenterDisplacement::StartScreen)
        k = 0.5f;
    else if (screenCenterDisplacement == ScreenCenterDisplacement::EndScreen)
        k = -0.5f;
    QZ_ConfigurationManager& configuration = QZ_ConfigurationManager::GetInstance();
    return (configuration.GetGamePlusBordersSize().x - configuration.GetBasicGameSize().x) * k;
}

// The x part is always 0 and Center leaves y at 0 too. The result is cut to whole units before it
// is used.
Vector2 QZ_Screen::CalculateCenterCorrection(float absoluteWidth, float)
{
    QZ_ConfigurationManager& configuration = QZ_ConfigurationManager::GetInstance();
    const float Ws = configuration.GetScreenWithoutBordersWidth();
    const float Hs = configuration.GetScreenWithoutBordersHeight();
    const float a = absoluteWidth;
    float y = 0.0f;
    if (screenResCorrectionMode == ScreenResCorrectionMode::Above)
        y = float(Game::SaturatingTruncate((Hs / Hs * a + a * -0.6666667f) * 0.5f));
    else if (screenResCorrectionMode == ScreenResCorrectionMode::Below)
        y = -float(Game::SaturatingTruncate((Hs / Ws * a + a * -0.6666667f) * 0.5f));
    return Vector2(0.0f, y);
}

Vector2 QZ_Screen::CalculateCameraCenter(Vector2 correction)
{
    const Vector3 P = get_transform()->get_position();
    return Vector2(P.x + CalculateScreenCenterDisplacementX() + correction.x, P.y);
}

void QZ_Screen::AddConnection(Ref<QZ_Screen> screen)
{
    screenConnections->Add(screen);
}

// Own rectangle first, then the connected screens, then the whole level. Testing itself first
// keeps the player on the current screen where two overlap: with screens spanning 0 to 800 and 790
// to 1590, x 795 belongs to whichever of them is current, so the camera doesn't flip between them.
// Outside every rectangle the screen returns itself, so the result is not null.
Ref<QZ_Screen> QZ_Screen::CalculateCurrentScreen(Ref<OrvexEngine::Transform> gameObjectTransform)
{
    const Vector3 position = gameObjectTransform->get_position();
    if (quad.IsPointInsideQuad(position))
        return Ref<QZ_Screen>(this);
    for (int32_t i = 0; i < screenConnections->Count(); i++)
    {
        const Ref<QZ_Screen>& connection = (*screenConnections)[i];
        if (connection->quad.IsPointInsideQuad(position))
            return connection;
    }
    Ref<QZ_Screen> found = screenManager->CalculateScreenByPosition(position, false);
    return found ? found : Ref<QZ_Screen>(this);
}

// Follows GetBornPosition, held within the camera limits. The upper limit is tested first, so
// unlike std::clamp this stays defined when rounding leaves the minimum slightly above the
// maximum, as can happen with a relative size of 1.
Vector3 QZ_Screen::CalculateCamPos()
{
    const Vector3 B = gameWorldManager->GetBornPosition();
    const float x = B.x > maxCameraX ? maxCameraX : std::max(B.x, minCameraX);
    const float y = B.y > maxCameraY ? maxCameraY : std::max(B.y, minCameraY);
    return Vector3(x, y, 0.0f);
}

ORVEX_SCRIPT_CLASS(QZ_Screen, GameRegistration::kModule, "", "QZ_Screen")
{
    using namespace GameRegistration;
    using T = QZ_Screen;
    c.Constructor(&T::ScriptConstructor);
    c.Field("screenResCorrectionMode", &T::screenResCorrectionMode, kLevelData);
    c.Field("screenCenterDisplacement", &T::screenCenterDisplacement, kLevelData);
    c.Field("screenConnections", &T::screenConnections, kRuntime);
    c.Field("screenManager", &T::screenManager, kRuntime);
    c.Field("gameWorldManager", &T::gameWorldManager, kRuntime);
    c.Field("relativeWidth", &T::relativeWidth, kLevelData);
    c.Field("relativeHeight", &T::relativeHeight, kLevelData);
    c.Field("debugLinesColorIphone", &T::debugLinesColorIphone, kLevelData);
    c.Field("originalPosition", &T::originalPosition, kRuntime);
    c.Field("quad", &T::quad, kLevelData);
    c.Field("quadWithAddedSides", &T::quadWithAddedSides, kLevelData);
    c.Field("maxCameraY", &T::maxCameraY, kRuntime);
    c.Field("minCameraY", &T::minCameraY, kRuntime);
    c.Field("maxCameraX", &T::maxCameraX, kRuntime);
    c.Field("minCameraX", &T::minCameraX, kRuntime);
    c.Field("centerCorrection", &T::centerCorrection, kRuntime);
    c.Field("id", &T::id, kLevelData);
    c.Field("cameraCenter", &T::cameraCenter, kRuntime);
    c.Method<&T::Update>("Update");
    c.Method<&T::GetCameraCenter>("GetCameraCenter");
    c.Method<&T::CalculateCamPos>("CalculateCamPos");
}
