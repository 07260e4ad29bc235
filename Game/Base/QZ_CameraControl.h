#pragma once

// What the game's lower folders ask of the game camera: its mode, whether it
// glides between screens, its depth, the device's orientation, putting it at
// a point, and the Void's chase it drives. Its position is its transform's.
// Declared here, below every behaviour, and answered by the game camera on
// top, so a mechanic reaches the camera without including it.

#include "Game/Base/GameWorldEnums.h"
#include "Game/Base/QZ_Manager.h"
#include "ScriptAPI/MathTypes.h"

enum class QZ_Device : int32_t
{
    IPhone = 0,
    IPad = 1,
    Android = 2,
};
enum class Orientation : int32_t
{
    Left = 0,
    Right = 1,
};
ORVEX_SCRIPT_ENUM(QZ_Device, "Assembly-CSharp.dll", "", "QZ_Device")
ORVEX_SCRIPT_ENUM(Orientation, "Assembly-CSharp.dll", "", "Orientation")
// The camera's modes keep the name they have as the game camera's own.
ORVEX_SCRIPT_ENUM(CameraMode, "Assembly-CSharp.dll", "", "QZ_GameCamera/CameraMode")

class QZ_CameraControl : public QZ_Manager
{
    ORVEX_SCRIPT_OBJECT(QZ_CameraControl, QZ_Manager)
public:
    ~QZ_CameraControl() override;

    virtual CameraMode GetCameraMode() const = 0;
    virtual bool IsTransitioning() const = 0;
    // The depth the camera stands at in the normal mode.
    virtual float GetCameraZ() const = 0;
    virtual Orientation GetOrientation() = 0;
    // Puts the camera at the point at once: no glide.
    virtual void ForceCameraPos(OrvexEngine::Vector3 p) = 0;
    // ---- The Void's chase --------------------------------------------------------------
    virtual void ResetVoidSpriteToPositionX(float x) = 0;
    virtual bool VoidFinishedEatScreen() = 0;
    virtual void SetChaseSpeedEqualToBornMaxWalkSpeed(bool activated) = 0;
};
