// The physics manager's terrains: registration and connections, the terrain
// under a point, the few reader slots moved between the terrains around the
// player, and the wall-clock budget within which the readers turn pictures
// into code maps.

#include <algorithm>
#include <string>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameTrace.h"
#include "Game/Base/QZ_GameWorld.h"
#include "Game/Physics/QZ_LogicBorn.h"
#include "Game/Physics/QZ_PhysicsManager.h"
#include "Game/Terrain/QZ_Terrain.h"
#include "ScriptAPI/Application.h"
#include "ScriptAPI/Debug.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

// Keeps the level's terrains, finds the one under a point and shares a small pool of texture
// readers among those near the player. Adding a terrain gives it an id equal to its place in the
// list, and the reader code relies on that to get from a slot back to its terrain. When the player
// enters another terrain, slots of distant terrains are freed before new ones are filled. Reading
// then goes on slot by slot each frame within a time budget, which is tuned by how often the slots
// were served in time.
void QZ_PhysicsManager::AddTerrain(Ref<QZ_Terrain> terrain)
{
    const float d = connectionBorder;
    for (int32_t i = 0; i < levelTerrains->Count(); i++)
    {
        const Ref<QZ_Terrain> existing = (*levelTerrains)[i];
        // The new terrain is not in the list yet, so it cannot connect to itself, and each pair is
        // tested once, when its later member arrives.
        if (TerrainConnectionIsPossible(existing, terrain) && existing->quad.Overlaps(terrain->quad, d, d))
        {
            terrain->AddConnection(existing);
            existing->AddConnection(terrain);
        }
    }
    // Taken before the Add so that id and index agree: with three terrains listed, the new one
    // gets id 3 and lands at index 3.
    terrain->id = levelTerrains->Count();
    levelTerrains->Add(terrain);
}

// A missing list forbids nothing; otherwise one matching pair is enough to refuse the connection.
bool QZ_PhysicsManager::TerrainConnectionIsPossible(const Ref<QZ_Terrain>& terrain1,
                                                    const Ref<QZ_Terrain>& terrain2) const
{
    if (!levelDisabledTerrainConnections)
        return true;
    for (int32_t i = 0; i < levelDisabledTerrainConnections->Count(); i++)
        if ((*levelDisabledTerrainConnections)[i].IsTerrainPair(terrain1, terrain2))
            return false;
    return true;
}

// Replaces the old list with pairs matched by index. With arrays of 3 and 2 entries only two pairs
// are made. Connections that already exist are not undone, so set this before adding the terrains
// it concerns.
void QZ_PhysicsManager::SetLevelDisabledTerrainConnections(ScriptRuntime::ArrayRef<Ref<QZ_Terrain>>& a,
                                                           ScriptRuntime::ArrayRef<Ref<QZ_Terrain>>& b)
{
    if (!a || !b)
        ScriptRuntime::RaiseNullReferenceException();
    levelDisabledTerrainConnections->Clear();
    const size_t count = std::min(a.Length(), b.Length());
    for (size_t i = 0; i < count; i++)
    {
        TerrainPair pair;
        pair.terrainPairA = a[i];
        pair.terrainPairB = b[i];
        levelDisabledTerrainConnections->Add(pair);
    }
}

// The next terrain added gets id 0 again.
void QZ_PhysicsManager::ClearTerrains()
{
    levelTerrains->Clear();
}

Ref<QZ_Terrain> QZ_PhysicsManager::GetLevelTerrain(int32_t terrainId)
{
    return (*levelTerrains)[terrainId];
}

// Searches from the likeliest terrain outwards: the current one, its connections, then the whole
// level. Staying with the current terrain first keeps the answer steady where terrains overlap. On
// a miss it returns null and leaves terrainPixel untouched.
Ref<QZ_Terrain> QZ_PhysicsManager::CalculateCurrentTerrain(Vector3 position, Ref<QZ_Terrain> currentTerrain,
                                                           Vector2& terrainPixel)
{
    Vector2 pixel;
    if (Game::Alive(currentTerrain))
    {
        if (currentTerrain->IsInsideTerrain(position, pixel))
        {
            terrainPixel = pixel;
            return currentTerrain;
        }
        for (int32_t i = 0; i < currentTerrain->terrainConnections->Count(); i++)
        {
            const Ref<QZ_Terrain> c = (*currentTerrain->terrainConnections)[i];
            if (c->IsInsideTerrain(position, pixel))
            {
                terrainPixel = pixel;
                return c;
            }
        }
    }
    // Needed when there is no current terrain or the position jumped past its neighbours.
    for (int32_t i = 0; i < levelTerrains->Count(); i++)
    {
        const Ref<QZ_Terrain> t = (*levelTerrains)[i];
        if (t->IsInsideTerrain(position, pixel))
        {
            terrainPixel = pixel;
            return t;
        }
    }
    return nullptr;
}

// Measures to the centre of each quad, not its edge: a wide terrain whose edge is 5 away but whose
// centre is 100 away loses to a small one centred 60 away. On a tie the earlier terrain stays;
// with no terrains the result is null.
Ref<QZ_Terrain> QZ_PhysicsManager::CalculateNearestTerrain(Vector3 position)
{
    Ref<QZ_Terrain> nearest;
    float best = 0.0f;
    for (int32_t i = 0; i < levelTerrains->Count(); i++)
    {
        const Ref<QZ_Terrain> t = (*levelTerrains)[i];
        const float d = Vector3::Distance(t->quad.center, position);
        if (!nearest || d < best)
        {
            nearest = t;
            best = d;
        }
    }
    return nearest;
}

// Fills the caller's list, creating it if it is null. Earlier contents are removed, so results do
// not add up over calls.
void QZ_PhysicsManager::CalculateOverlappingTerrains(const QZ_Quad& quad, RefList<QZ_Terrain>& terrains)
{
    if (!terrains)
        terrains = ScriptRuntime::New<ScriptRuntime::List<Ref<QZ_Terrain>>>();
    terrains->Clear();
    for (int32_t i = 0; i < levelTerrains->Count(); i++)
        if ((*levelTerrains)[i]->quad.Overlaps(quad))
            terrains->Add((*levelTerrains)[i]);
}

// Points along z from the position towards the manager: with the manager at z = 10 and the
// position at 0 the result is +1. Equal depths give -1.
Vector3 QZ_PhysicsManager::CalculateRaycastDirection(Vector3 position)
{
    return get_transform()->get_position().z > position.z ? Vector3(0.0f, 0.0f, 1.0f) : Vector3(0.0f, 0.0f, -1.0f);
}

// Has to run before InitTextureReaders, which builds as many readers as terrainCacheSize says.
void QZ_PhysicsManager::CalculateTerrainCacheSize()
{
    terrainCacheSize = orvexEditor_Size;
    startingCacheTerrains = orvexEditor_Preloaded;
}

// The manager owns the readers; terrains only borrow pointers to them. Each reader is a separate
// heap object, so its address stays the same while the vector grows.
void QZ_PhysicsManager::InitTextureReaders()
{
    m_Readers.clear();
    for (int32_t i = 0; i < terrainCacheSize; i++)
    {
        auto reader = std::make_unique<TerrainTextureReader>();
        reader->Initialize(GetReaderOwner(), maxTerrainTextureSize, blockSize);
        m_Readers.push_back(std::move(reader));
    }
}

// Also claims the slot it returns. A terrain that already has a slot gets the same one back, so it
// never takes a second; otherwise the first empty slot is assigned. Null means the terrain was
// refused or all slots are taken.
TerrainTextureReader* QZ_PhysicsManager::FindTextureReaderSlot(const Ref<QZ_Terrain>& terrain)
{
    // Refused at level start: a slot could never hold it.
    if (terrain->isPictureRefused)
        return nullptr;
    for (const std::unique_ptr<TerrainTextureReader>& reader : m_Readers)
        if (reader->IsAssignedToTerrain(terrain->id))
            return reader.get();
    for (const std::unique_ptr<TerrainTextureReader>& reader : m_Readers)
        if (reader->IsEmpty())
        {
            reader->SetCurrentTerrain(*terrain);
            return reader.get();
        }
    if (Game::Alive(gameWorldManager) && gameWorldManager->IsDebugging())
        OrvexEngine::Debug::Log(Game::Text("No free terrain reader for terrain " + std::to_string(terrain->id) + " '" +
                                           Game::Utf8(terrain->get_name()) + "'"));
    return nullptr;
}

void QZ_PhysicsManager::DisallocateTextureReadersSlots(const std::vector<Ref<QZ_Terrain>>& newTerrains)
{
    for (const std::unique_ptr<TerrainTextureReader>& reader : m_Readers)
    {
        const bool kept = std::any_of(newTerrains.begin(), newTerrains.end(),
                                      [&](const Ref<QZ_Terrain>& t) { return reader->IsAssignedToTerrain(t->id); });
        if (kept)
            continue;
        // Also a slot that stopped on a refused picture still belongs to its terrain.
        const int32_t id = reader->GetTerrainId();
        // The list may have been cleared or the terrain may use another reader by now, so the
        // pointer is dropped only if it still names this slot. It goes before the slot is emptied,
        // or the terrain would hold a reader that soon serves another one.
        if (id >= 0 && id < levelTerrains->Count() && (*levelTerrains)[id]->GetTextureReader() == reader.get())
            (*levelTerrains)[id]->SetTextureReader(nullptr);
        reader->SetEmpty();
    }
}

// Slots go in list order: with three empty slots and five acceptable terrains, the first three get
// readers and the last two get null.
void QZ_PhysicsManager::AllocateTextureReadersSlots(const std::vector<Ref<QZ_Terrain>>& newTerrains)
{
    for (const Ref<QZ_Terrain>& t : newTerrains)
        t->SetTextureReader(FindTextureReaderSlot(t));
}

// Freeing must come first, or a full pool would have no empty slot to give. A terrain in both the
// old and the new set keeps its slot untouched.
void QZ_PhysicsManager::ReAllocateTerrainTextureReaders(const std::vector<Ref<QZ_Terrain>>& newTerrains)
{
    DisallocateTextureReadersSlots(newTerrains);
    AllocateTextureReadersSlots(newTerrains);
}

namespace QZ_PhysicsManagerTerrainsDetail
{
// A null list becomes an empty vector, which makes a reallocation free every slot.
std::vector<Ref<QZ_Terrain>> ToVector(const QZ_PhysicsManager::RefList<QZ_Terrain>& list)
{
    std::vector<Ref<QZ_Terrain>> v;
    if (list)
        for (int32_t i = 0; i < list->Count(); i++)
            v.push_back((*list)[i]);
    return v;
}
} // namespace QZ_PhysicsManagerTerrainsDetail

void QZ_PhysicsManager::UpdateDynamicTerrainLoading()
{
    Ref<QZ_Terrain> current;
    if (Game::Alive(gameWorldManager) && Game::Alive(gameWorldManager->GetBorn()))
        current = gameWorldManager->GetCurrentTerrain();
    if (Game::Alive(current) && current->id != lastTerrainId)
    {
        ReAllocateTerrainTextureReaders(QZ_PhysicsManagerTerrainsDetail::ToVector(current->GetNearestTerrains()));
        // The terrain the player stands on cannot wait for the frame-by-frame reading below.
        if (!current->IsReaded())
            current->ForceLoadEntireTerrain();
        lastTerrainId = current->id;
    }
    bool allRead = true;
    bool couldRead = true;
    // Lower slots are served first, and the loop ends as soon as a reader reports that it could
    // not go on. With four readers and two terrains only slots 0 and 1 are visited.
    for (int32_t i = 0; couldRead && i < int32_t(m_Readers.size()) && i < levelTerrains->Count(); i++)
    {
        // Asked before ContinueReading, so the frame in which the last slot finishes still counts
        // as one that had to read.
        if (allRead)
            allRead = m_Readers[size_t(i)]->IsReaded();
        couldRead = m_Readers[size_t(i)]->ContinueReading();
    }
    UpdateFrameRateVars(couldRead, allRead);
}

// The clock runs from the end of the previous UpdateFrameRateVars, so everything else done in the
// frame uses up the same budget.
bool QZ_PhysicsManager::CanContinueReading()
{
    return OrvexEngine::Time::get_realtimeSinceStartup() - lastFrameTime <= maxTimePerFrame;
}

void QZ_PhysicsManager::SetMinFramerate(float minFrame)
{
    // Stored as given even at zero or below, so the steps of one in UpdateFrameRateVars go on from
    // the true number.
    currentMinFramerate = minFrame;
    // A target of framesForTerrainLoadingFramerate or less would leave no budget, or a negative one.
    maxTimePerFrame = minFrame > 0.0f ? 1.0f / minFrame : kDefaultMaxTimePerFrame;
}

void QZ_PhysicsManager::InitFrameRateVars()
{
    SetMinFramerate(float(OrvexEngine::Application::get_targetFrameRate() - framesForTerrainLoadingFramerate));
    currentSamplesThatCouldRead = 0;
    currentSamplesThatHadToRead = 0;
    currentSamples = 0;
    readRatio = 1.0f;
}

// Runs once per frame. When everything is read, the base frame rate is restored at once; otherwise
// the frame is counted, and after numSamples frames the budget is adjusted.
void QZ_PhysicsManager::UpdateFrameRateVars(bool couldReadThisFrame, bool isAllReaded)
{
    currentSamples++;
    if (isAllReaded)
        SetMinFramerate(float(OrvexEngine::Application::get_targetFrameRate() - framesForTerrainLoadingFramerate));
    else
    {
        currentSamplesThatHadToRead++;
        if (couldReadThisFrame)
            currentSamplesThatCouldRead++;
    }
    if (currentSamples >= numSamples)
    {
        if (currentSamplesThatHadToRead > 0)
        {
            // With 20 served frames out of 25 that had to read, the ratio is 0.8. A ratio above
            // the maximum raises the frame rate by one and shortens the budget; one below the
            // minimum lowers it, for example from 50 to 49, which lengthens the budget from 20 to
            // about 20.4 ms.
            readRatio = float(currentSamplesThatCouldRead) / float(currentSamplesThatHadToRead);
            if (readRatio > maxReadFramesRatio)
                SetMinFramerate(currentMinFramerate + 1.0f);
            else if (readRatio < minReadFramesRatio)
                SetMinFramerate(currentMinFramerate - 1.0f);
        }
        else
            readRatio = -1.0f;
        currentSamples = 0;
        currentSamplesThatCouldRead = 0;
        currentSamplesThatHadToRead = 0;
    }
    // Restarts the clock that CanContinueReading measures against in the next frame.
    lastFrameTime = OrvexEngine::Time::get_realtimeSinceStartup();
}

void QZ_PhysicsManager::ReturnToLastCheckPoint()
{
    GameTrace::Record("physics.ReturnToLastCheckPoint");
    DeleteAllPaintingObjects(true);
    // Without this, the first sample after the return could continue a stroke from before it,
    // since lastTerrainPainted is set again below.
    firstTouch = true;
    if (!Game::Alive(gameWorldManager))
        return;
    const Vector3 p = gameWorldManager->GetCurrentCheckPointRespawnPosition();
    Vector2 pixel;
    Ref<QZ_Terrain> t = CalculateCurrentTerrain(p, nullptr, pixel);
    // A respawn point outside every quad still needs a terrain to load around.
    if (!t)
        t = CalculateNearestTerrain(p);
    if (!t)
        return;
    // Marks this terrain as already handled, so UpdateDynamicTerrainLoading does not reallocate
    // the slots for it again.
    lastTerrainId = t->id;
    lastTerrainPainted = t;
    const std::vector<Ref<QZ_Terrain>> nearest = QZ_PhysicsManagerTerrainsDetail::ToVector(t->GetNearestTerrains());
    ReAllocateTerrainTextureReaders(nearest);
    // Readers are handed out first, then only the first startingCacheTerrains neighbours are
    // loaded at once; the others are left to the per-frame reading.
    for (int32_t i = 0; i < startingCacheTerrains && i < int32_t(nearest.size()); i++)
        nearest[size_t(i)]->ForceLoadEntireTerrain();
}

void QZ_PhysicsManager::PrepareTerrainPaintingsMatrix(int32_t terrainId)
{
    GetLevelTerrain(terrainId)->RepaintAll(false, false);
}

Ref<ScriptRuntime::String> QZ_PhysicsManager::GetTerrainInfo()
{
    std::string info = "Terrain: ";
    Ref<QZ_Terrain> current;
    if (Game::Alive(gameWorldManager) && Game::Alive(gameWorldManager->GetBorn()))
        current = gameWorldManager->GetCurrentTerrain();
    info += Game::Alive(current) ? std::to_string(current->id) : std::string("none");
    info += "  min frame rate " + std::to_string(int32_t(currentMinFramerate));
    // The value -1 marks a sample window in which no frame had to read, so there is no percentage
    // to show. Otherwise it is cut, not rounded: 0.756 shows as 75.
    if (readRatio != -1.0f)
        info += "  read " + std::to_string(int32_t(readRatio * 100.0f)) + "%";
    for (size_t i = 0; i < m_Readers.size(); i++)
    {
        info += "\nslot " + std::to_string(i) + ": ";
        if (m_Readers[i]->IsEmpty())
            info += "empty";
        else
            info += "terrain " + std::to_string(m_Readers[i]->GetTerrainId()) + " state " +
                    std::to_string(int32_t(m_Readers[i]->GetCurrentState())) + " " +
                    m_Readers[i]->GetReadingPercentage();
    }
    return Game::Text(info);
}
