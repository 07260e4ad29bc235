#pragma once

// The creatures' prefabs built in code for the tests, the soak and the
// benchmark: each creature with the children it finds by name, its kit
// sprites, bodies and triggers, placed in a creature scene, initialised and
// reset as the level would.

#include <array>
#include <string>
#include <vector>

#include "Game/Base/PhysicsTypes.h"
#include "Game/Creatures/Tests/CreatureScene.h"

class QZ_ColorChecker;
class QZ_LogicDudeved;
class QZ_LogicRudozovoz;
class QZ_LogicSleepingTrigger;
class QZ_LogicTrigger;
class QZ_LogicVadizudada;
class QZ_LogicVadizudadaShoot;
class QZ_LogicVedededezArm;
class QZ_LogicVedededezEye;
class QZ_LogicVedededezHead;
class QZ_PhysicsSolidMovable;
class QZ_PhysicsTrigger;
class QZ_ProbeShot;

namespace CreatureTesting
{
// A Rudozovoz with a 40 x 20 body, a 40 x 100 wind zone 60 above it (before
// its mounting turns it) and a 30 x 10 fire checker.
struct RudozovozPrefab
{
    Ref<QZ_LogicRudozovoz> creature;
    Ref<QZ_PhysicsTrigger> wind;
    Ref<QZ_ColorChecker> checker;
};
RudozovozPrefab MakeRudozovoz(CreatureScene& level, const std::string& name, Vector3 at, Direction mounting,
                              int fireParticles = 0);

// A Dudeved with a 40 x 30 body, its checker and a prefab of 10 x 10 flying
// Zevirerers kept by their layers from colliding with it and each other.
struct DudevedPrefab
{
    Ref<QZ_LogicDudeved> dudeved;
    Ref<QZ_PhysicsSolidMovable> body;
    Ref<QZ_ColorChecker> checker;
};
DudevedPrefab MakeDudeved(CreatureScene& level, const std::string& name, Vector3 at, int32_t most,
                          int32_t perSpawn = 5);

// A Vadizudada walking the route, looking right, with a 60 x 60 sleeping
// trigger under its body, a probe of `probeBodies` bodies and a beam.
struct VadizudadaPrefab
{
    Ref<QZ_LogicVadizudada> creature;
    Ref<QZ_PhysicsCharacter> body;
    Ref<QZ_LogicSleepingTrigger> wakeTrigger;
    Ref<QZ_ProbeShot> probe;
    Ref<QZ_LogicVadizudadaShoot> shoot;
};
const std::vector<AnimationSpec>& VadizudadaAnimations();
VadizudadaPrefab MakeVadizudada(CreatureScene& level, const std::string& name, Vector3 at,
                                const std::vector<float>& route, bool isStatic, bool sleeper, int probeBodies = 0);

// A Vedededez head of 60 x 60 at `at`, its eye, its three triggers and two
// 40 x 40 arms 80 to either side at the height `armsY`.
struct VedededezPrefab
{
    Ref<QZ_LogicVedededezHead> head;
    Ref<QZ_LogicVedededezEye> eye;
    std::array<Ref<QZ_LogicVedededezArm>, 2> arms;
    std::array<Ref<QZ_LogicTrigger>, 3> triggers; // alert, awake, sleep
    std::vector<Ref<QZ_Logic>> Logic() const;
};
const std::vector<AnimationSpec>& VedededezAnimations();
VedededezPrefab MakeVedededez(CreatureScene& level, const std::string& name, Vector3 at, float armsY, bool sleeping);
} // namespace CreatureTesting
