/*
 * Keeps the flag that says whether a manager may do frame work. Initialize clears it and
 * StartUpdating sets it, so a manager initialised again has to be started again before
 * CanStartUpdating answers true.
 */
#include "Game/Base/QZ_Manager.h"

#include "Game/Base/GameRegistration.h"

void QZ_Manager::Initialize()
{
    canStartUpdating = false;
}

void QZ_Manager::StartUpdating()
{
    canStartUpdating = true;
}

bool QZ_Manager::IsMinigameController()
{
    return false;
}

ORVEX_SCRIPT_CLASS(QZ_Manager, GameRegistration::kModule, "", "QZ_Manager")
{
    using namespace GameRegistration;
    c.Field("canStartUpdating", &QZ_Manager::canStartUpdating, kRuntime);
    c.Method<&QZ_Manager::Initialize>("Initialize", kVirtual);
    c.Method<&QZ_Manager::StartUpdating>("StartUpdating", kVirtual);
    c.Method<&QZ_Manager::IsMinigameController>("IsMinigameController", kVirtual);
    c.Method<&QZ_Manager::CanStartUpdating>("CanStartUpdating");
}
