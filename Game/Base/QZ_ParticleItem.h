#pragma once

// A pooled particle as the game's lower folders hold one: the world manager
// hands it out (QZ_GameWorld::InitParticle), and the bodies and the brush
// start, move, turn and finish it and read its sprite. Declared here, below
// everything; the particles of the level objects derive from it, so a
// mechanic keeps a particle without including them.

#include "Game/Base/PhysicsTypes.h"
#include "Game/Base/QZ_Logic.h"
#include "ScriptAPI/MathTypes.h"

class QZ_GraphicsSprite;

class QZ_ParticleItem : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_ParticleItem, QZ_Logic)
public:
    // The kinds the bodies look for on a particle they were handed, by name.
    static constexpr const char* kFireClass = "QZ_LogicParticleFire";
    static constexpr const char* kStickedClass = "QZ_LogicParticleSticked";

    ~QZ_ParticleItem() override;

    // Null until the particle is initialised.
    virtual ScriptRuntime::Ref<QZ_GraphicsSprite> GetSprite() const = 0;
    virtual void StartParticle() = 0;
    virtual void FinishParticle() = 0;
    virtual void StopAudio() = 0;
    virtual bool IsLookingRight() const = 0;
    virtual void SetLookingRight(bool lookingRight) = 0;
    virtual void SetMoving(OrvexEngine::Vector3 direction, float speed) = 0;
    // A fire particle plays its end before it finishes; the other kinds have no end to play.
    virtual void FinishParticlePerformingAnimation() {}
    // A particle that sticks to a side of a body; the other kinds stick nowhere.
    virtual void SetStickedDirection(Direction) {}
};
