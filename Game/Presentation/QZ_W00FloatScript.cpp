/*
 * Turns the object about its z axis a little in each Update. SetInitialParameters draws the speed
 * and fills two budgets of degrees; Update then spends one budget at a time, with upB choosing
 * which, and refills it when it runs out. In one-way mode the budgets are not touched. The level
 * data values must be in place before Initialize, since both the draw and the budgets are read
 * from them there.
 */
#include "Game/Presentation/QZ_W00FloatScript.h"

#include "Game/Base/GameRegistration.h"
#include "ScriptAPI/Random.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using ScriptRuntime::Ref;

QZ_W00FloatScript::~QZ_W00FloatScript() = default;

void QZ_W00FloatScript::ScriptConstructor()
{
    QZ_Logic::ScriptConstructor();
    spd = 10.0f;
    up = 25.0f;
    down = 25.0f;
    upB = true;
    onlyOneDir = false;
    onlyOneDirLeft = true;
    range1 = 1.0f;
    range2 = 2.0f;
}

void QZ_W00FloatScript::Initialize()
{
    SetInitialParameters();
    QZ_Logic::Initialize();
}

void QZ_W00FloatScript::SetInitialParameters()
{
    // Replaces the constructor's 10; with the default range the speed lies between 1 and 2 degrees
    // a second.
    spd = OrvexEngine::Random::Range(range1, range2);
    // The first swing starts half-way through.
    diminUp = up * 0.5f;
    diminDown = down;
}

void QZ_W00FloatScript::Reset()
{
    // The swing goes on where it was.
    QZ_Logic::Reset();
}

void QZ_W00FloatScript::Update()
{
    if (!isInitialized || !canUpdate)
        return;
    Ref<OrvexEngine::Transform> t = get_transform();
    const OrvexEngine::Vector3 angles = t->get_rotation().get_eulerAngles();
    float z = angles.z;
    // Degrees of budget spent this frame. The angle moves by less near the end: a budget of 25
    // turns the object about 18.75 + 2 + 0.125 = 20.9 degrees.
    const float d = spd * OrvexEngine::Time::get_deltaTime();
    if (onlyOneDir)
        z = onlyOneDirLeft ? z - d : z + d;
    else
    {
        bool returnSwing = !upB;
        if (upB)
        {
            diminUp -= d;
            // Full speed for three quarters of the budget, then 40 % and 10 %.
            if (diminUp > 0.25f * up)
                z -= d;
            if (diminUp > 0.05f * up && diminUp < 0.25f * up)
                z -= 0.4f * d;
            if (diminUp < 0.05f * up)
                z -= 0.1f * d;
            if (diminUp < 0.0f)
            {
                diminUp = up;
                upB = false;
                // The return swing takes its first step in the same frame, so there is no pause at
                // this end.
                returnSwing = true;
            }
        }
        if (returnSwing)
        {
            diminDown -= d;
            if (diminDown > 0.25f * down)
                z += d;
            if (diminDown > 0.05f * down && diminDown <= 0.25f * down)
                z += 0.4f * d;
            if (diminDown <= 0.05f * down)
                z += 0.1f * d;
            if (diminDown < 0.0f)
            {
                diminDown = down;
                upB = true;
            }
        }
    }
    // x and y go back as they were read.
    t->set_rotation(OrvexEngine::Quaternion::Euler(angles.x, angles.y, z));
}

ORVEX_SCRIPT_CLASS(QZ_W00FloatScript, GameRegistration::kModule, "", "QZ_W00FloatScript")
{
    using namespace GameRegistration;
    using W = QZ_W00FloatScript;
    c.Constructor(&W::ScriptConstructor);
    c.Field("spd", &W::spd, kRuntime);
    c.Field("up", &W::up, kLevelData);
    c.Field("down", &W::down, kLevelData);
    c.Field("diminUp", &W::diminUp, kRuntime);
    c.Field("diminDown", &W::diminDown, kRuntime);
    c.Field("upB", &W::upB, kRuntime);
    c.Field("onlyOneDir", &W::onlyOneDir, kLevelData);
    c.Field("onlyOneDirLeft", &W::onlyOneDirLeft, kLevelData);
    c.Field("range1", &W::range1, kLevelData);
    c.Field("range2", &W::range2, kLevelData);
    c.Method<&W::SetInitialParameters>("SetInitialParameters");
}
