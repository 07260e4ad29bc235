#include "Runtime/Physics2D/Physics2DManager.h"

#include <box2d/b2_body.h>
#include <box2d/b2_world.h>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/Physics2D/Physics2DHost.h"
#include "Runtime/Physics2D/Physics2DSettings.h"

namespace Physics2DManagerCpp
{
// The module state: one world for the process.
struct ModuleState
{
    Physics2DManager* manager = nullptr;
    b2World* world = nullptr;
    b2Body* groundBody = nullptr;
};
ModuleState gState;

uint64_t PairKey(int a, int b)
{
    if (a > b)
        std::swap(a, b);
    return (uint64_t(uint32_t(a)) << 32) | uint32_t(b);
}
} // namespace Physics2DManagerCpp

using Physics2DManagerCpp::gState;

Physics2DManager::Physics2DManager()
{
    Object::FindAllDerivedClasses(ClassID(Collider2D), m_ColliderClassIDs, true);
}

Physics2DManager::~Physics2DManager() = default;

void Physics2DManager::SetTransformMessagesEnabled(bool enabled)
{
    MessageHandlerTable& table = GetMessageHandlerTable();
    for (int classID : m_ColliderClassIDs)
        table.SetMessageCallbackBit(classID, kOnTransformChanged.messageID, enabled);
    m_TransformMessagesOn = enabled;
}

bool Physics2DManager::IsIgnoredCollision(const Object* a, const Object* b) const
{
    if (a == nullptr || b == nullptr || a == b || m_IgnoredPairs.empty())
        return false;
    return m_IgnoredPairs.count(Physics2DManagerCpp::PairKey(a->GetInstanceID(), b->GetInstanceID())) != 0;
}

void Physics2DManager::SetIgnoredCollision(const Object& a, const Object& b, bool ignore)
{
    if (&a == &b)
        return;
    const uint64_t key = Physics2DManagerCpp::PairKey(a.GetInstanceID(), b.GetInstanceID());
    if (ignore)
        m_IgnoredPairs.insert(key);
    else
        m_IgnoredPairs.erase(key);
}

void Physics2DManager::RemoveIgnoredCollisions(const Object& collider)
{
    const uint32_t id = uint32_t(collider.GetInstanceID());
    for (auto it = m_IgnoredPairs.begin(); it != m_IgnoredPairs.end();)
    {
        if (uint32_t(*it >> 32) == id || uint32_t(*it) == id)
            it = m_IgnoredPairs.erase(it);
        else
            ++it;
    }
}

void Physics2DManager::FixedUpdate()
{
    m_FixedStepCount++;
    b2World* world = gState.world;
    if (world == nullptr)
        return;
    const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    const int velocityIterations = settings != nullptr ? settings->m_VelocityIterations : 8;
    const int positionIterations = settings != nullptr ? settings->m_PositionIterations : 3;
    world->Step(GetModule<IPhysics2DHost>().GetFixedDeltaTime(), velocityIterations, positionIterations);

    SetTransformMessagesEnabled(false);
    m_ListsChanged = false;
    SetTransformMessagesEnabled(true);
}

void Physics2DManager::AfterFixedUpdates() {}

void CreateWorld2D(float gravityX, float gravityY)
{
    gState.world = new b2World(b2Vec2(gravityX, gravityY));
    b2BodyDef ground;
    ground.type = b2_staticBody;
    gState.groundBody = gState.world->CreateBody(&ground);
}

void DestroyWorld2D()
{
    if (gState.world == nullptr)
        return;
    gState.world->DestroyBody(gState.groundBody);
    delete gState.world;
    gState.world = nullptr;
    gState.groundBody = nullptr;
}

void RecreateWorld2DIfEmpty()
{
    b2World* world = gState.world;
    if (world == nullptr || world->GetBodyCount() > 1 || world->GetJointCount() != 0)
        return;
    b2Body* ground = gState.groundBody;
    if (ground->GetFixtureList() != nullptr || ground->GetJointList() != nullptr)
        return;
    const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    const Vector2f gravity = settings != nullptr ? settings->m_Gravity : Vector2f(0.0f, -9.81f);
    DestroyWorld2D();
    CreateWorld2D(gravity.x, gravity.y);
}

void InitializePhysics2D()
{
    if (gState.manager != nullptr)
        return;
    gState.manager = new Physics2DManager();
    SetIPhysics2D(gState.manager);
    CreateWorld2D(0.0f, -9.81f);
}

void CleanupPhysics2D()
{
    DestroyWorld2D();
    if (GetIPhysics2D() == gState.manager)
        SetIPhysics2D(nullptr);
    delete gState.manager;
    gState.manager = nullptr;
}

b2World* GetWorld2D()
{
    return gState.world;
}

b2Body* GetGroundBody2D()
{
    return gState.groundBody;
}

Physics2DManager* GetPhysics2DManager()
{
    return gState.manager;
}
