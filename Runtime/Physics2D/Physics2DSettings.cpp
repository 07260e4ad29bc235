/*
 * Keeps the project-wide 2D physics values and pushes them to where they are used: gravity into
 * the live Box2D world, the solver numbers into one process-wide set of tunables, with degrees
 * turned into radians. Writing a field changes neither target by itself; the two apply methods do
 * that, and loading ends in AwakeAfterLoad, which runs both. They copy the fields unchecked, so
 * CheckConsistency has to bound loaded values beforehand. The class callbacks also tie the
 * module's start and stop to this class.
 */
#include "Runtime/Physics2D/Physics2DSettings.h"

#include <box2d/b2_body.h>
#include <box2d/b2_world.h>

#include <cmath>

#include "Runtime/Core/BaseClasses/CallbackList.h"
#include "Runtime/Core/BaseClasses/ManagerContext.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Serialize/FieldNameConversion.h"

IMPLEMENT_CLASS(Physics2DSettings)
IMPLEMENT_OBJECT_SERIALIZE(Physics2DSettings)

namespace Physics2DSettingsCpp
{
// Pi / 180: the default angular correction of 8 degrees becomes about 0.1396 radians.
constexpr float kDegreesToRadians = 0.017453292f;
// One copy for the process, written by ApplySolverSettings. The constructor reaches that through
// ResetFields, so creating a settings object puts the defaults here.
Physics2DTunables gTunables;

// A NaN is out of range too: it becomes the lower bound.
float ClampRange(float value, float low, float high)
{
    // Negated because a NaN fails every comparison: a plain value < low would let it through. With
    // bounds 0.0001 and 1, NaN and 0 give 0.0001, and 5 gives 1.
    if (!(value >= low))
        return low;
    return value > high ? high : value;
}

void RecreateWorldAfterUnload()
{
    RecreateWorld2DIfEmpty();
}
} // namespace Physics2DSettingsCpp

const Physics2DTunables& GetPhysics2DTunables()
{
    return Physics2DSettingsCpp::gTunables;
}

Physics2DSettings::Physics2DSettings(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
{
    ResetFields();
}

Physics2DSettings::~Physics2DSettings() = default;

void Physics2DSettings::InitializeClass()
{
    RegisterFieldNameConversion("Physics2DSettings", "m_DeleteStopsCallbacks", "m_ChangeStopsCallbacks");
    CallbackList6& unloaded = GetGlobalCallbacks()[kDidUnloadLevelObjects];
    // Unregistered first so that a repeated initialization still leaves a single entry and the
    // world is checked once per unload.
    unloaded.Unregister(&Physics2DSettingsCpp::RecreateWorldAfterUnload);
    unloaded.Register(&Physics2DSettingsCpp::RecreateWorldAfterUnload);
    InitializePhysics2D();
}

void Physics2DSettings::CleanupClass()
{
    // The callback goes before the module stops, so a later level unload cannot ask for a new
    // world from a stopped module.
    GetGlobalCallbacks()[kDidUnloadLevelObjects].Unregister(&Physics2DSettingsCpp::RecreateWorldAfterUnload);
    CleanupPhysics2D();
}

// Shared by the constructor and Reset. The tunables follow the defaults at once, but the world's
// gravity stays as it was until ApplyGravity runs.
void Physics2DSettings::ResetFields()
{
    m_Gravity = Vector2f(0.0f, -9.81f);
    m_DefaultMaterial = PPtr<PhysicsMaterial2D>();
    m_VelocityIterations = 8;
    m_PositionIterations = 3;
    m_VelocityThreshold = 1.0f;
    m_MaxLinearCorrection = 0.2f;
    m_MaxAngularCorrection = 8.0f;
    m_MaxTranslationSpeed = 100.0f;
    m_MaxRotationSpeed = 360.0f;
    m_MinPenetrationForPenalty = 0.01f;
    m_BaumgarteScale = 0.2f;
    m_BaumgarteTimeOfImpactScale = 0.75f;
    m_TimeToSleep = 0.5f;
    m_LinearSleepTolerance = 0.01f;
    m_AngularSleepTolerance = 2.0f;
    m_RaycastsHitTriggers = true;
    m_RaycastsStartInColliders = true;
    m_ChangeStopsCallbacks = false;
    // Rows already there keep their masks: a full matrix is not reset.
    m_LayerCollisionMatrix.resize(kLayerCount, 0xFFFFFFFFu);
    ApplySolverSettings();
}

void Physics2DSettings::Reset()
{
    Super::Reset();
    ResetFields();
}

// Changes the fields only; the tunables keep their old numbers until ApplySolverSettings runs. The
// lower bounds keep these values above zero and leave at least one iteration of each kind.
void Physics2DSettings::CheckConsistency()
{
    using Physics2DSettingsCpp::ClampRange;
    Super::CheckConsistency();
    m_VelocityIterations = m_VelocityIterations < 1 ? 1 : m_VelocityIterations;
    m_PositionIterations = m_PositionIterations < 1 ? 1 : m_PositionIterations;
    m_VelocityThreshold = ClampRange(m_VelocityThreshold, 1e-4f, 1e6f);
    m_MaxLinearCorrection = ClampRange(m_MaxLinearCorrection, 1e-4f, 1e6f);
    m_MaxAngularCorrection = ClampRange(m_MaxAngularCorrection, 1e-4f, 1e6f);
    m_MaxTranslationSpeed = ClampRange(m_MaxTranslationSpeed, 1e-4f, 1e6f);
    m_MaxRotationSpeed = ClampRange(m_MaxRotationSpeed, 1e-4f, 1e6f);
    m_MinPenetrationForPenalty = ClampRange(m_MinPenetrationForPenalty, 1e-4f, 1.0f);
    m_BaumgarteScale = ClampRange(m_BaumgarteScale, 1e-4f, 1e6f);
    m_BaumgarteTimeOfImpactScale = ClampRange(m_BaumgarteTimeOfImpactScale, 1e-4f, 1e6f);
    m_TimeToSleep = ClampRange(m_TimeToSleep, 1e-4f, 1e6f);
    m_LinearSleepTolerance = ClampRange(m_LinearSleepTolerance, 1e-4f, 1e6f);
    m_AngularSleepTolerance = ClampRange(m_AngularSleepTolerance, 1e-4f, 1e6f);
    // A short matrix from a file: the missing rows collide with everything.
    if (m_LayerCollisionMatrix.size() < kLayerCount)
        m_LayerCollisionMatrix.resize(kLayerCount, 0xFFFFFFFFu);
}

void Physics2DSettings::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    ApplyGravity();
    ApplySolverSettings();
}

bool Physics2DSettings::GetIgnoreLayerCollision(int layer1, int layer2) const
{
    // Must come before the lookup: a negative layer would index outside the matrix, and shifting a
    // 32-bit value by 32 or more is undefined.
    if (layer1 < 0 || layer1 >= kLayerCount || layer2 < 0 || layer2 >= kLayerCount)
    {
        ErrorString(
            FormatString("Failed GetIgnoreLayerCollision : layer numbers must be between 0 and %d", kLayerCount - 1));
        return false;
    }
    // Only layer1's row is read, and a row the matrix lacks counts as all ones. With row 3 at
    // 0xFFFFFFDF, bit 5 is clear, so layers (3, 5) give true and (3, 4) false.
    const uint32_t row = size_t(layer1) < m_LayerCollisionMatrix.size() ? m_LayerCollisionMatrix[layer1] : 0xFFFFFFFFu;
    return (row & (1u << layer2)) == 0;
}

void Physics2DSettings::ApplyGravity()
{
    b2World* world = GetWorld2D();
    if (world == nullptr)
        return;
    world->SetGravity(b2Vec2(m_Gravity.x, m_Gravity.y));
    // Without gravity a resting body gains no new acceleration, so sleeping bodies are left
    // asleep.
    if (m_Gravity.x == 0.0f && m_Gravity.y == 0.0f)
        return;
    // Box2D does not integrate sleeping bodies, so without the wake-up they would hang in place
    // under the new gravity. Static and kinematic bodies, and those with a gravity scale of 0, do
    // not respond to it.
    for (b2Body* body = world->GetBodyList(); body != nullptr; body = body->GetNext())
        if (body->GetType() == b2_dynamicBody && body->GetGravityScale() != 0.0f)
            body->SetAwake(true);
}

void Physics2DSettings::ApplySolverSettings()
{
    using Physics2DSettingsCpp::kDegreesToRadians;
    Physics2DTunables& t = Physics2DSettingsCpp::gTunables;
    t.velocityThreshold = m_VelocityThreshold;
    t.maxLinearCorrection = m_MaxLinearCorrection;
    t.maxAngularCorrection = m_MaxAngularCorrection * kDegreesToRadians;
    t.maxTranslation = m_MaxTranslationSpeed;
    t.maxTranslationSquared = m_MaxTranslationSpeed * m_MaxTranslationSpeed;
    t.maxRotation = m_MaxRotationSpeed * kDegreesToRadians;
    // Squared after the conversion, so it is in radians too: 360 degrees give 6.283, squared about
    // 39.48.
    t.maxRotationSquared = t.maxRotation * t.maxRotation;
    // Polygon shapes copy this when they are built; those already in the world keep their radius
    // until their collider rebuilds.
    t.polygonRadius = m_MinPenetrationForPenalty;
    t.baumgarte = m_BaumgarteScale;
    t.toiBaumgarte = m_BaumgarteTimeOfImpactScale;
    t.timeToSleep = m_TimeToSleep;
    t.linearSleepTolerance = m_LinearSleepTolerance;
    t.angularSleepTolerance = m_AngularSleepTolerance * kDegreesToRadians;
}

Physics2DSettings* GetPhysics2DSettingsPtr()
{
    return static_cast<Physics2DSettings*>(GetGameManagerRaw(kPhysics2DSettings));
}

// Dereferences the slot without a check, so it may be called only while the manager exists;
// otherwise use the pointer form and test for null.
Physics2DSettings& GetPhysics2DSettings()
{
    return *GetPhysics2DSettingsPtr();
}
