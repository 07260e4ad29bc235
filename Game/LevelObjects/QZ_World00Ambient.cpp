/*
 * Moves two pieces of scenery by writing their transforms every frame. Initialize places the rock,
 * Update carries it along x, and SetInitialParameters serves both the first placement and each
 * restart past maxX. The tide stores no velocity: each step is worked out from the distance to the
 * end points around initialPos, so Start has to record that position before the first Update.
 */
#include "Game/LevelObjects/QZ_World00Ambient.h"

#include <cmath>

#include "Game/Base/GameRegistration.h"
#include "ScriptAPI/Random.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

QZ_World00AmbientMovingRocks::~QZ_World00AmbientMovingRocks() = default;
QZ_World00MoveTide::~QZ_World00MoveTide() = default;

void QZ_World00AmbientMovingRocks::ScriptConstructor()
{
    spd = 10.0f;
    // The numbers run against the names: up is the lower y, and Range gets down (100) first and up
    // (-320) second.
    up = -320.0f;
    down = 100.0f;
    maxX = 3200.0f;
    initX = -440.0f;
}

void QZ_World00AmbientMovingRocks::Initialize()
{
    SetInitialParameters();
    QZ_Logic::Initialize();
}

void QZ_World00AmbientMovingRocks::SetInitialParameters()
{
    // Replaces whatever spd held before. The 3640 units from initX to maxX take 182 seconds at 20
    // and 91 at 40.
    spd = float(OrvexEngine::Random::Range(20, 40));
    const float height = OrvexEngine::Random::Range(down, up);
    Ref<OrvexEngine::Transform> transform = get_transform();
    transform->set_position(Vector3(initX, height, transform->get_position().z));
}

void QZ_World00AmbientMovingRocks::Update()
{
    // Until Initialize has run, no start height or speed has been drawn.
    if (!isInitialized)
        return;
    Ref<OrvexEngine::Transform> transform = get_transform();
    Vector3 position = transform->get_position();
    position.x += spd * OrvexEngine::Time::get_deltaTime();
    transform->set_position(position);
    if (position.x > maxX)
    {
        SetInitialParameters();
        // The restart height is drawn once more.
        const Vector3 restart = transform->get_position();
        transform->set_position(Vector3(restart.x, OrvexEngine::Random::Range(down, up), restart.z));
    }
}

void QZ_World00MoveTide::ScriptConstructor()
{
    unitsUp = 10;
    spd = 5.0f;
}

void QZ_World00MoveTide::Start()
{
    initialPos = get_transform()->get_position();
}

void QZ_World00MoveTide::Update()
{
    Ref<OrvexEngine::Transform> transform = get_transform();
    Vector3 position = transform->get_position();
    const float y = position.y;
    const float y0 = initialPos.y;
    const float u = float(unitsUp);
    const float dt = OrvexEngine::Time::get_deltaTime();
    if (upping)
    {
        // Below the centre the step grows with the distance from the low end, above it with the
        // distance left to the high end, so the tide is fastest in the middle. With u 10, spd 5
        // and dt 0.02 it rises 0.51 at the centre. At an end the distance is zero and the 0.01
        // alone gets it moving, or over the limit.
        const float step = y < y0 ? dt * spd * std::fabs(y0 - u - y) : dt * spd * std::fabs(y0 + u - y);
        position.y = y + step * 0.5f + 0.01f;
        transform->set_position(position);
        if (position.y > y0 + u)
        {
            upping = false;
            // Pulls the tide back towards the range as it turns, by 0.1 with the numbers above.
            position.y -= dt * spd;
            transform->set_position(position);
        }
    }
    else
    {
        // Mirror image of the rising step. The fabs keeps the step from going negative while y is
        // still past an end.
        const float step = y > y0 ? dt * spd * std::fabs(y0 + u - y) : dt * spd * std::fabs(y0 - u - y);
        position.y = y - step * 0.5f - 0.01f;
        transform->set_position(position);
        if (position.y < y0 - u)
        {
            upping = true;
            position.y += dt * spd;
            transform->set_position(position);
        }
    }
}

ORVEX_SCRIPT_CLASS(QZ_World00AmbientMovingRocks, GameRegistration::kModule, "", "QZ_World00AmbientMovingRocks")
{
    using namespace GameRegistration;
    using T = QZ_World00AmbientMovingRocks;
    c.Constructor(&T::ScriptConstructor);
    c.Field("spd", &T::spd, kLevelData);
    c.Field("up", &T::up, kRuntime);
    c.Field("down", &T::down, kRuntime);
    c.Field("maxX", &T::maxX, kRuntime);
    c.Field("initX", &T::initX, kRuntime);
    c.Method<&T::SetInitialParameters>("SetInitialParameters");
}

ORVEX_SCRIPT_CLASS(QZ_World00MoveTide, GameRegistration::kModule, "", "QZ_World00MoveTide")
{
    using namespace GameRegistration;
    using T = QZ_World00MoveTide;
    c.Constructor(&T::ScriptConstructor);
    c.Field("initialPos", &T::initialPos, kRuntime);
    c.Field("upping", &T::upping, kRuntime);
    c.Field("unitsUp", &T::unitsUp, kLevelData);
    c.Field("spd", &T::spd, kLevelData);
    c.Method<&T::Start>("Start");
    c.Method<&T::Update>("Update");
}
