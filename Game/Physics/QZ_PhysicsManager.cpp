#include "Game/Physics/QZ_PhysicsManager.h"

#include <algorithm>

#include "Game/Core/GameLookup.h"
#include "Game/Core/GameRegistration.h"
#include "Game/Core/GameTrace.h"
#include "Game/Core/QZ_ScreenManager.h"
#include "Game/Terrain/QZ_Terrain.h"

using ScriptRuntime::Ref;

QZ_PhysicsManager::~QZ_PhysicsManager() = default;

void QZ_PhysicsManager::ScriptConstructor()
{
    physicsUpdateRadium = 1000.0f;
}

void QZ_PhysicsManager::Initialize()
{
    QZ_Manager::Initialize();
    enabledBodies = ScriptRuntime::New<ScriptRuntime::List<Ref<QZ_Physics>>>();
    disabledConnectionsA = ScriptRuntime::New<ScriptRuntime::List<Ref<QZ_Terrain>>>();
    disabledConnectionsB = ScriptRuntime::New<ScriptRuntime::List<Ref<QZ_Terrain>>>();
    GameTrace::Record("physics.Initialize");
}

void QZ_PhysicsManager::AddPhysicsObject(Ref<QZ_Physics> p)
{
    for (int32_t i = 0; i < enabledBodies->Count(); i++)
        if ((*enabledBodies)[i] == p)
            return;
    enabledBodies->Add(p);
    GameTrace::Record("physics.AddPhysicsObject ", Game::Alive(p) ? Game::Utf8(p->get_name()) : std::string("none"));
}

void QZ_PhysicsManager::RemovePhysicsObjectFromManager(Ref<QZ_Physics> physicsToRemove)
{
    for (int32_t i = 0; i < enabledBodies->Count(); i++)
        if ((*enabledBodies)[i] == physicsToRemove)
        {
            enabledBodies->RemoveAt(i);
            return;
        }
}

void QZ_PhysicsManager::DeleteAllPaintingObjects(bool deletePermanentPaintings)
{
    GameTrace::Record("physics.DeleteAllPaintingObjects ", deletePermanentPaintings);
}

void QZ_PhysicsManager::InitializeLevel()
{
    enabledBodies->Clear();
    GameTrace::Record("physics.InitializeLevel");
}

void QZ_PhysicsManager::ReturnToLastCheckPoint()
{
    GameTrace::Record("physics.ReturnToLastCheckPoint");
}

void QZ_PhysicsManager::SetElectricityCanBeCut(bool canBeCut)
{
    electricityCanBeCut = canBeCut;
}

void QZ_PhysicsManager::SetLevelDisabledTerrainConnections(ScriptRuntime::ArrayRef<Ref<QZ_Terrain>>& a,
                                                           ScriptRuntime::ArrayRef<Ref<QZ_Terrain>>& b)
{
    disabledConnectionsA->Clear();
    disabledConnectionsB->Clear();
    const size_t count = std::min(a.Length(), b.Length());
    for (size_t i = 0; i < count; i++)
    {
        disabledConnectionsA->Add(a[i]);
        disabledConnectionsB->Add(b[i]);
    }
    GameTrace::Record("physics.SetLevelDisabledTerrainConnections ", count);
}

void QZ_PhysicsManager::UpdatePhysics()
{
    GameTrace::Record("physics.UpdatePhysics");
    if (!screenManager)
        screenManager = Game::FindObject<QZ_ScreenManager>();
    screenManager->UpdateCurrentScreen();
}

Ref<ScriptRuntime::String> QZ_PhysicsManager::GetTerrainInfo()
{
    return Game::Text("no terrain is read");
}

void QZ_PhysicsManager::PaintNextTouch(float screenX, float screenY, bool newLine)
{
    GameTrace::Record("physics.PaintNextTouch ", screenX, " ", screenY, " ", newLine);
}

void QZ_PhysicsManager::FastAccessChangeColor(TerrainColor terrainColor)
{
    fastAccessColor = terrainColor;
    GameTrace::Record("physics.FastAccessChangeColor ", int32_t(terrainColor));
}

ORVEX_SCRIPT_CLASS(QZ_PhysicsManager, GameRegistration::kModule, "", "QZ_PhysicsManager")
{
    using namespace GameRegistration;
    c.Constructor(&QZ_PhysicsManager::ScriptConstructor);
    c.Field("physicsUpdateRadium", &QZ_PhysicsManager::physicsUpdateRadium, kLevelData);
    c.Field("enabledBodies", &QZ_PhysicsManager::enabledBodies, kRuntime);
    c.Field("disabledConnectionsA", &QZ_PhysicsManager::disabledConnectionsA, kRuntime);
    c.Field("disabledConnectionsB", &QZ_PhysicsManager::disabledConnectionsB, kRuntime);
    c.Field("screenManager", &QZ_PhysicsManager::screenManager, kRuntime);
    c.Field("electricityCanBeCut", &QZ_PhysicsManager::electricityCanBeCut, kRuntime);
    c.Field("fastAccessColor", &QZ_PhysicsManager::fastAccessColor, kRuntime);
    c.Method<&QZ_PhysicsManager::PaintNextTouch>("PaintNextTouch");
    c.Method<&QZ_PhysicsManager::FastAccessChangeColor>("FastAccessChangeColor");
    c.Method<&QZ_PhysicsManager::AddPhysicsObject>("AddPhysicsObject");
    c.Method<&QZ_PhysicsManager::RemovePhysicsObjectFromManager>("RemovePhysicsObjectFromManager");
    c.Method<&QZ_PhysicsManager::DeleteAllPaintingObjects>("DeleteAllPaintingObjects");
    c.Method<&QZ_PhysicsManager::InitializeLevel>("InitializeLevel");
    c.Method<&QZ_PhysicsManager::ReturnToLastCheckPoint>("ReturnToLastCheckPoint");
    c.Method<&QZ_PhysicsManager::SetElectricityCanBeCut>("SetElectricityCanBeCut");
    c.Method<&QZ_PhysicsManager::SetLevelDisabledTerrainConnections>("SetLevelDisabledTerrainConnections");
    c.Method<&QZ_PhysicsManager::UpdatePhysics>("UpdatePhysics");
    c.Method<&QZ_PhysicsManager::GetTerrainInfo>("GetTerrainInfo");
}
