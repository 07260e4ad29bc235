#include "Game/Physics/QZ_InputManager.h"

#include <algorithm>

#include "Game/Core/GameRegistration.h"
#include "Game/Core/GameTrace.h"
#include "ScriptAPI/Input.h"

void QZ_InputManager::ScriptConstructor()
{
    minDisplacementForScrollWithAccelerometer = 0.05f;
    scrollWithAccelerometerMoveFactorX = 1.0f;
    scrollWithAccelerometerMoveFactorY = 1.0f;
    scrollWithAccelerometerZFactor = 1.0f;
    mouseSpeed = 0.5f;
    controlEnabled = true;
}

void QZ_InputManager::Initialize()
{
    QZ_Manager::Initialize();
    GameTrace::Record("input.Initialize");
}

void QZ_InputManager::EnableControl()
{
    controlEnabled = true;
    GameTrace::Record("input.EnableControl");
}

void QZ_InputManager::DisableControl()
{
    controlEnabled = false;
    GameTrace::Record("input.DisableControl");
}

void QZ_InputManager::SetCanControlMouseLeft(bool value)
{
    canControlMouseLeft = value;
}

void QZ_InputManager::InitializeLevel()
{
    GameTrace::Record("input.InitializeLevel");
}

void QZ_InputManager::UpdateInput()
{
    lastAccelerometerInput = OrvexEngine::Input::get_acceleration();
    GameTrace::Record("input.UpdateInput");
}

void QZ_InputManager::UpdateResolution()
{
    GameTrace::Record("input.UpdateResolution");
}

void QZ_InputManager::ActivateRamble(RambleType ramble, bool, bool, float timeToPlay)
{
    GameTrace::Record("input.ActivateRamble ", int32_t(ramble), " ", timeToPlay);
}

void QZ_InputManager::SetMouseSpeed(float aValue)
{
    mouseSpeed = std::clamp(aValue, 0.1f, 1.0f);
}

ORVEX_SCRIPT_CLASS(QZ_InputManager, GameRegistration::kModule, "", "QZ_InputManager")
{
    using namespace GameRegistration;
    c.Constructor(&QZ_InputManager::ScriptConstructor);
    c.Field("lastAccelerometerInput", &QZ_InputManager::lastAccelerometerInput, kRuntime);
    c.Field("minDisplacementForScrollWithAccelerometer", &QZ_InputManager::minDisplacementForScrollWithAccelerometer,
            kLevelData);
    c.Field("scrollWithAccelerometerMoveFactorX", &QZ_InputManager::scrollWithAccelerometerMoveFactorX, kLevelData);
    c.Field("scrollWithAccelerometerMoveFactorY", &QZ_InputManager::scrollWithAccelerometerMoveFactorY, kLevelData);
    c.Field("scrollWithAccelerometerZFactor", &QZ_InputManager::scrollWithAccelerometerZFactor, kLevelData);
    c.Field("controlEnabled", &QZ_InputManager::controlEnabled, kRuntime);
    c.Field("canControlMouseLeft", &QZ_InputManager::canControlMouseLeft, kRuntime);
    c.Field("mouseSpeed", &QZ_InputManager::mouseSpeed, kRuntime);
    c.Method<&QZ_InputManager::EnableControl>("EnableControl");
    c.Method<&QZ_InputManager::DisableControl>("DisableControl");
    c.Method<&QZ_InputManager::SetCanControlMouseLeft>("SetCanControlMouseLeft");
    c.Method<&QZ_InputManager::InitializeLevel>("InitializeLevel");
    c.Method<&QZ_InputManager::UpdateInput>("UpdateInput");
    c.Method<&QZ_InputManager::UpdateResolution>("UpdateResolution");
    c.Method<&QZ_InputManager::ActivateRamble>("ActivateRamble");
    c.Method<&QZ_InputManager::GetMouseSpeed>("GetMouseSpeed");
    c.Method<&QZ_InputManager::SetMouseSpeed>("SetMouseSpeed");
}
