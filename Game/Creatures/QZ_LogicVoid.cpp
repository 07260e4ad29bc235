#include "Game/Creatures/QZ_LogicVoid.h"

#include "Game/Core/GameRegistration.h"
#include "Game/Core/GameTrace.h"
#include "Game/Core/QZ_GameWorldManager.h"
#include "ScriptAPI/Transform.h"

void QZ_LogicVoidSprite::Initialize()
{
    QZ_Logic::Initialize();
    startPosition = get_transform()->get_position();
    hasStartPosition = true;
}

OrvexEngine::Vector3 QZ_LogicVoidSprite::GetNextCameraPosition()
{
    return get_transform()->get_position();
}

void QZ_LogicVoidSprite::UpdatePosition()
{
    GameTrace::Record("void.UpdatePosition");
}

void QZ_LogicVoidSprite::UpdateResolution()
{
    GameTrace::Record("void.UpdateResolution");
}

void QZ_LogicVoidSprite::ResetToInitialState()
{
    QZ_Logic::Reset();
    if (hasStartPosition)
        get_transform()->set_position(startPosition);
    chaseSpeedEqualToBornMaxWalkSpeed = false;
    GameTrace::Record("void.ResetToInitialState");
}

void QZ_LogicVoidSprite::ResetToPositionX(float x)
{
    OrvexEngine::Vector3 position = get_transform()->get_position();
    position.x = x;
    get_transform()->set_position(position);
}

void QZ_LogicVoidSprite::SetVoidScreenCenter()
{
    GameTrace::Record("void.SetVoidScreenCenter");
}

void QZ_LogicVoidWall::Initialize()
{
    QZ_Logic::Initialize();
    startPosition = get_transform()->get_position();
    hasStartPosition = true;
}

void QZ_LogicVoidWall::UpdatePosition()
{
    GameTrace::Record("voidWall.UpdatePosition");
}

void QZ_LogicVoidWall::ResetToInitialState()
{
    QZ_Logic::Reset();
    if (hasStartPosition)
        get_transform()->set_position(startPosition);
    GameTrace::Record("voidWall.ResetToInitialState");
}

ORVEX_SCRIPT_CLASS(QZ_LogicVoidSprite, GameRegistration::kModule, "", "QZ_LogicVoidSprite")
{
    using namespace GameRegistration;
    c.Field("isDestroyable", &QZ_LogicVoidSprite::isDestroyable, kLevelData);
    c.Field("chaseSpeedEqualToBornMaxWalkSpeed", &QZ_LogicVoidSprite::chaseSpeedEqualToBornMaxWalkSpeed, kRuntime);
    c.Field("startPosition", &QZ_LogicVoidSprite::startPosition, kRuntime);
    c.Field("hasStartPosition", &QZ_LogicVoidSprite::hasStartPosition, kRuntime);
    c.Method<&QZ_LogicVoidSprite::GetNextCameraPosition>("GetNextCameraPosition");
    c.Method<&QZ_LogicVoidSprite::ResetToInitialState>("ResetToInitialState");
}

ORVEX_SCRIPT_CLASS(QZ_LogicVoidWall, GameRegistration::kModule, "", "QZ_LogicVoidWall")
{
    using namespace GameRegistration;
    c.Field("isDestroyable", &QZ_LogicVoidWall::isDestroyable, kLevelData);
    c.Field("startPosition", &QZ_LogicVoidWall::startPosition, kRuntime);
    c.Field("hasStartPosition", &QZ_LogicVoidWall::hasStartPosition, kRuntime);
    c.Method<&QZ_LogicVoidWall::ResetToInitialState>("ResetToInitialState");
}
