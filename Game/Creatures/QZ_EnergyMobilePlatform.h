#pragma once

// A lift powered by electricity: while its receiver is powered it travels
// between its lowest height and maxHeightDisplacement above it, waiting at
// each end; unpowered it stays where it is. The pole under it stretches to
// reach it, the signal light shows the power, and bodies the rising platform
// presses against the terrain above are smashed.

#include "Game/Base/QZ_Logic.h"
#include "ScriptAPI/MathTypes.h"

class QZ_EnergyReciever;
class QZ_PhysicsSolidMovable;
namespace OrvexEngine
{
class MeshFilter;
class Mesh;
} // namespace OrvexEngine

// The flickering two-state light its owner switches with `on`.
class QZ_Light : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_Light, QZ_Logic)
public:
    ScriptRuntime::Ref<OrvexEngine::Mesh> lightOn1;
    ScriptRuntime::Ref<OrvexEngine::Mesh> lightOn2;
    ScriptRuntime::Ref<OrvexEngine::Mesh> lightOff1;
    ScriptRuntime::Ref<OrvexEngine::Mesh> lightOff2;
    float timeBetweenChanges;
    float currentTime;
    bool pass1;
    bool on;
    ScriptRuntime::Ref<OrvexEngine::MeshFilter> meshFilter;

    ~QZ_Light() override;
    void ScriptConstructor();
    void Initialize() override;
    void Reset() override;
    LogicState UpdateState() override;
    void ChangeState(LogicState state) override;

private:
    void Flicker(const ScriptRuntime::Ref<OrvexEngine::Mesh>& first,
                 const ScriptRuntime::Ref<OrvexEngine::Mesh>& second);
    void Show(const ScriptRuntime::Ref<OrvexEngine::Mesh>& mesh);
};

class QZ_EnergyMobilePlatform : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_EnergyMobilePlatform, QZ_Logic)
public:
    ScriptRuntime::Ref<QZ_EnergyReciever> energyReciever;
    ScriptRuntime::Ref<QZ_PhysicsSolidMovable> physicsMovable;
    ScriptRuntime::Ref<QZ_Light> lightP;
    ScriptRuntime::Ref<OrvexEngine::MeshFilter> childFilter;
    float initY;
    float initRecieverY;
    float maxHeightDisplacement;
    float currentHeightDisplacement;
    float initialHeightDisplacement;
    float displacementSpeed;
    bool goingUp;
    bool startAtTop;
    ScriptRuntime::Ref<OrvexEngine::GameObject> pole;
    OrvexEngine::Vector3 poleInitialPos;
    OrvexEngine::Vector3 poleInitialScale;
    bool firstFrameAfterReset;
    float waitTime;
    float currentWaitTime;
    bool disableSounds;
    float scaleYMargin;

    ~QZ_EnergyMobilePlatform() override;
    void ScriptConstructor();
    void Initialize() override;
    void SetZ();
    void Reset() override;
    LogicState UpdateState() override;
    void ChangeState(LogicState state) override;
    void UpdatePlatform();
    void UpdateGraphics();
    void KillCollidingStuckObjects();

private:
    bool IsPowered() const;
};
