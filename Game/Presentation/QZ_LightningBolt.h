#pragma once

// A level's lightning: every few seconds a bolt shows at a random place
// around the camera with a flash over the camera's centre and a crack, then
// both fade out; a loop plays while it is active. The weather areas switch
// it on and off.

#include "Game/Base/QZ_Logic.h"
#include "ScriptAPI/ColorTypes.h"

class QZ_CameraControl;

class QZ_LightningBolt : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_LightningBolt, QZ_Logic)
public:
    float timeBetweenRays; // level data: seconds between bolts
    float timeBetweenRaysTot;
    bool disapearing;
    bool disapeared;
    OrvexEngine::Color proofColor;
    OrvexEngine::Color flashColor;
    ScriptRuntime::Ref<OrvexEngine::GameObject> flash; // level data
    ScriptRuntime::Ref<QZ_CameraControl> gameCamera;
    float rayZ;   // level data
    float flashZ; // level data
    bool isActive;

    ~QZ_LightningBolt() override;
    void ScriptConstructor();
    void Initialize() override;
    void Reset() override;
    LogicState UpdateState() override;
    void Unpause() override;
    void ActivateLightning();
    void Enable();
    void Disable();
    bool IsEnabled() const { return isActive; }

private:
    void ShowRenderers(bool shown);
    void WriteColors();
};
