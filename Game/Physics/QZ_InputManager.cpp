#include "Game/Physics/QZ_InputManager.h"

#include <algorithm>

#include "Game/Core/GameLookup.h"
#include "Game/Core/GameRegistration.h"
#include "Game/Core/GameTexts.h"
#include "Game/Core/GameTrace.h"
#include "Game/Hud/QZ_HudElement.h"
#include "Game/Hud/QZ_HudLoading.h"
#include "Game/Hud/QZ_HudManager.h"
#include "ScriptAPI/Input.h"

using ScriptRuntime::Ref;

void QZ_InputManager::ScriptConstructor()
{
    minDisplacementForScrollWithAccelerometer = 0.05f;
    scrollWithAccelerometerMoveFactorX = 1.0f;
    scrollWithAccelerometerMoveFactorY = 1.0f;
    scrollWithAccelerometerZFactor = 1.0f;
    mouseSpeed = 0.5f;
    controlEnabled = true;
    inputEnabled = true;
}

void QZ_InputManager::Initialize()
{
    QZ_Manager::Initialize();
    GameTrace::Record("input.Initialize");
}

namespace
{
void InputManagerSetControlElements(bool can)
{
    Ref<QZ_HudManager> hud = Game::FindObject<QZ_HudManager>();
    if (!Game::Alive(hud))
        return;
    for (const char* name : {GameTexts::kHudSlider, GameTexts::kHudJump})
        if (Ref<QZ_HudElement> element = hud->GetHudElement(Game::Text(name)))
            element->SetCanControl(can);
}
} // namespace

void QZ_InputManager::EnableControl()
{
    controlEnabled = true;
    InputManagerSetControlElements(true);
    GameTrace::Record("input.EnableControl");
}

void QZ_InputManager::DisableControl()
{
    controlEnabled = false;
    InputManagerSetControlElements(false);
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
    UpdateTouches();
    GameTrace::Record("input.UpdateInput");
}

bool QZ_InputManager::HasTouch(int32_t fingerId) const
{
    for (const FingerTouch& touch : m_Touches)
        if (touch.fingerId == fingerId)
            return true;
    return false;
}

void QZ_InputManager::UpdateTouches()
{
    using OrvexEngine::TouchPhase;
    // The fingers on the screen this frame; a finger the HUD never saw
    // begin (it went down while input was off) is ignored until it lifts.
    m_Touches.clear();
    std::vector<int32_t> present;
    const int32_t count = OrvexEngine::Input::get_touchCount();
    for (int32_t i = 0; i < count; i++)
    {
        const OrvexEngine::Touch touch = OrvexEngine::Input::GetTouch(i);
        const TouchPhase phase = touch.get_phase();
        if (phase == TouchPhase::Ended || phase == TouchPhase::Canceled)
            continue;
        const int32_t finger = touch.get_fingerId();
        present.push_back(finger);
        const bool seen = std::find(m_SeenFingers.begin(), m_SeenFingers.end(), finger) != m_SeenFingers.end();
        if (!seen && phase != TouchPhase::Began)
            continue;
        if (!seen)
            m_SeenFingers.push_back(finger);
        m_Touches.push_back({finger, touch.get_position().x, touch.get_position().y});
    }
    m_SeenFingers.erase(std::remove_if(m_SeenFingers.begin(), m_SeenFingers.end(),
                                       [&](int32_t finger)
                                       { return std::find(present.begin(), present.end(), finger) == present.end(); }),
                        m_SeenFingers.end());

    if (!Game::Alive(m_Hud))
        m_Hud = Game::FindObject<QZ_HudManager>();
    if (!Game::Alive(m_Hud) || !m_Hud->hudElements)
        return;
    if (!Game::Alive(m_Loading))
    {
        Ref<OrvexEngine::GameObject> go = OrvexEngine::GameObject::Find(Game::Text(GameTexts::kLoadingScreen));
        m_Loading = Game::Alive(go) ? go->GetComponent<QZ_HudLoading>() : nullptr;
    }
    const bool loadingUp = Game::Alive(m_Loading) && m_Loading->IsActive();
    if (inputEnabled && !loadingUp)
    {
        // Bindings of fingers that left the screen go.
        for (size_t i = 0; i < m_BoundFingers.size();)
        {
            if (HasTouch(m_BoundFingers[i].first))
            {
                i++;
                continue;
            }
            if (Game::Alive(m_BoundFingers[i].second))
                m_BoundFingers[i].second->ReleaseFinger();
            m_BoundFingers.erase(m_BoundFingers.begin() + ptrdiff_t(i));
        }
        for (const FingerTouch& touch : m_Touches)
        {
            Ref<QZ_HudElement> bound;
            for (const auto& binding : m_BoundFingers)
                if (binding.first == touch.fingerId)
                    bound = binding.second;
            if (Game::Alive(bound))
            {
                bound->DoClick(m_Hud->ScreenToHudClickX(touch.x), m_Hud->ScreenToHudClickY(touch.y), touch.fingerId);
                continue;
            }
            Ref<QZ_HudElement> touched;
            if (m_Hud->DoClick(touch.x, touch.y, touch.fingerId, touched) && touched->locksFingerWhenTouched)
            {
                touched->Lock(touch.fingerId);
                m_BoundFingers.emplace_back(touch.fingerId, touched);
            }
        }
        m_Hud->UpdateActivations();
        m_Hud->ApplyHudElementEffects();
    }
    m_Hud->PrepareForNextRead();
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
    c.Field("inputEnabled", &QZ_InputManager::inputEnabled, kRuntime);
    c.Method<&QZ_InputManager::CanControl>("CanControl");
    c.Method<&QZ_InputManager::SetInputEnabled>("SetInputEnabled");
    c.Method<&QZ_InputManager::HasTouch>("HasTouch");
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
