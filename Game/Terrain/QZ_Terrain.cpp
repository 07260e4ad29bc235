/*
 * Sets a terrain up, converts between world points and picture pixels, and carries positions over
 * an edge into a connected terrain. Initialize derives the scale factors and the world quad that
 * the coordinate methods use, then registers the terrain with the physics manager. The code map is
 * reached through terrainReader, which is null while no slot is assigned, so the methods test for
 * it or fall back to the picture's size. Update moves the brown-paint flag into its last-frame
 * copy, and the resets clear the paint flags. Debug keys and the debug picture work only while the
 * game world manager is debugging.
 */
#include "Game/Terrain/QZ_Terrain.h"

#include <algorithm>
#include <string>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameMath.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/QZ_GameWorld.h"
#include "Game/Base/QZ_HudItem.h"
#include "Game/Base/QZ_Profiler.h"
#include "Game/Base/QZ_ScreenMap.h"
#include "Game/Terrain/QZ_BrushManager.h"
#include "Game/Terrain/QZ_TerrainPainter.h"
#include "Game/Terrain/QZ_TerrainPhysics.h"
#include "Game/Terrain/TerrainTexts.h"
#include "Game/Terrain/TerrainTextureReader.h"
#include "ScriptAPI/Debug.h"
#include "ScriptAPI/Input.h"
#include "ScriptAPI/Material.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

QZ_Terrain::~QZ_Terrain() = default;

void QZ_Terrain::ScriptConstructor()
{
    terrainConnections = ScriptRuntime::New<ScriptRuntime::List<Ref<QZ_Terrain>>>();
    id = -1;
    debugDisplacement = 1.88f;
    updateDebugTime = 5.0f;
    hasFinishedRemovingAllPaintings = true;
}

// The physics manager, brush manager, renderer and painter are used here without a null test, so
// all of them must exist before the call. The managers are looked up first because the painter and
// the size check need them.
void QZ_Terrain::Initialize()
{
    p = TerrainPosition();
    newPaintingQuad = QZ_Quad();
    paintingStuffQuad = QZ_Quad();
    removePaintsQuad = QZ_Quad();
    // A list that already exists is kept, so connections recorded before this call are not lost.
    if (!terrainConnections)
        terrainConnections = ScriptRuntime::New<ScriptRuntime::List<Ref<QZ_Terrain>>>();
    if (Ref<OrvexEngine::GameObject> hud = OrvexEngine::GameObject::Find(Game::Text(TerrainTexts::kHudTerrainPainter)))
        hudTerrainPainter =
            ScriptRuntime::As<QZ_HudItem>(Game::ComponentNamed(hud, TerrainTexts::kHudTerrainPainterClass));
    screenManager = Game::FindObject<QZ_ScreenMap>();
    physicsManager = Game::FindObject<QZ_TerrainPhysics>();
    brushManager = Game::FindObject<QZ_BrushManager>();
    gameWorldManager = Game::FindObject<QZ_GameWorld>();
    profiler = Game::FindObject<QZ_Profiler>();
    Ref<OrvexEngine::Renderer> renderer = GetComponent<OrvexEngine::Renderer>();
    physicsTexture = ScriptRuntime::As<OrvexEngine::Texture2D>(
        Ref<ScriptRuntime::Object>(renderer->get_sharedMaterial()->get_mainTexture().Get()));
    const Vector3 scale = get_transform()->get_localScale();
    const int32_t w = physicsTexture ? physicsTexture->get_width() : 0;
    const int32_t h = physicsTexture ? physicsTexture->get_height() : 0;
    // A picture 1000 pixels wide on a terrain scaled to 20 gives 0.02 world units per pixel, and
    // the inverse below gives 50 pixels per unit. Without a picture both factors are 0 instead of
    // a division by zero.
    terrainPixelToWorldFactor = Vector2(w == 0 ? 0.0f : scale.x / float(w), h == 0 ? 0.0f : scale.y / float(h));
    worldToTerrainPixelFactor =
        Vector2(terrainPixelToWorldFactor.x == 0.0f ? 0.0f : 1.0f / terrainPixelToWorldFactor.x,
                terrainPixelToWorldFactor.y == 0.0f ? 0.0f : 1.0f / terrainPixelToWorldFactor.y);
    isDebuggingPhysics = false;
    terrainPainter = GetComponent<QZ_TerrainPainter>();
    // The last two arguments make this ordinary paint: not permanent, and with no depth offset of
    // its own.
    terrainPainter->InitializeTerrainPainter(brushManager, Ref<QZ_Terrain>(this), physicsManager,
                                             brushManager->removingSpeed, brushManager->removingDistance, false, 0.0f);
    // Taken once, like the factors: a terrain moved or scaled later keeps this rectangle, while
    // CalculateTerrainX and CalculateTerrainH read the position afresh.
    quad = QZ_Quad(get_transform()->get_position(), scale.x, scale.y);
    // Every reader step would run past a slot's buffers: refused here, once, by name.
    isPictureRefused = !physicsTexture || w > physicsManager->GetMaxTerrainTextureSize() ||
                       h > physicsManager->GetMaxTerrainTextureSize();
    // A side equal to the limit is accepted, only a longer one is refused. The refused terrain is
    // still registered and initialized below.
    if (isPictureRefused)
        OrvexEngine::Debug::LogError(
            Game::Text("Terrain '" + Game::Utf8(get_name()) + "': " +
                       (physicsTexture ? "its picture of " + std::to_string(w) + "x" + std::to_string(h) +
                                             " pixels is larger than the largest terrain picture (" +
                                             std::to_string(physicsManager->GetMaxTerrainTextureSize()) + " a side)"
                                       : std::string("its material has no picture")) +
                       "; it is never read"));
    // Comes after the quad, the factors and the refusal flag, so the manager receives a terrain
    // that already has them.
    physicsManager->AddTerrain(Ref<QZ_Terrain>(this));
    isInitialized = true;
}

// Records one direction and does not look for duplicates; the way back takes a call on the other
// terrain.
void QZ_Terrain::AddConnection(Ref<QZ_Terrain> t)
{
    terrainConnections->Add(t);
}

// Walks the connections breadth first until the list holds as many terrains as the cache, or as
// the level if that has fewer. The connections of all terrains must be recorded before, since the
// list is not updated when one is added later. With a cache of 4, A touching B and C, and B
// touching D: visiting A gives A, B, C, the second visit to A adds nothing, and visiting B adds D.
void QZ_Terrain::PrecalculateNearestTerrains()
{
    const int32_t n = std::min(physicsManager->GetTerrainCacheSize(), physicsManager->GetLevelTerrainCount());
    nearestTerrains = ScriptRuntime::New<ScriptRuntime::List<Ref<QZ_Terrain>>>();
    auto contains = [&](const Ref<QZ_Terrain>& t)
    {
        // Compares object identity; without this check the connections, recorded both ways, would
        // put a terrain in the list again from its neighbour.
        for (int32_t i = 0; i < nearestTerrains->Count(); i++)
            if ((*nearestTerrains)[i].Get() == t.Get())
                return true;
        return false;
    };
    auto visit = [&](const Ref<QZ_Terrain>& t)
    {
        if (!contains(t) && nearestTerrains->Count() < n)
            nearestTerrains->Add(t);
        for (int32_t i = 0; i < t->terrainConnections->Count() && nearestTerrains->Count() < n; i++)
        {
            const Ref<QZ_Terrain> c = (*t->terrainConnections)[i];
            if (!contains(c))
                nearestTerrains->Add(c);
        }
    };
    visit(Ref<QZ_Terrain>(this));
    // Then the list's own entries in order (this one again first), N - 1 visits at most.
    for (int32_t visits = 0, index = 0; visits < n - 1 && index < nearestTerrains->Count(); visits++, index++)
        visit((*nearestTerrains)[index]);
}

// Also false without a reader, so callers need no null test of their own.
bool QZ_Terrain::IsReaded() const
{
    return terrainReader != nullptr && terrainReader->IsReaded();
}

TerrainColor QZ_Terrain::GetColor(int32_t x, int32_t y) const
{
    if (terrainReader == nullptr)
        ScriptRuntime::RaiseNullReferenceException("the terrain has no reader");
    return terrainReader->GetTerrainColor(x, y);
}

void QZ_Terrain::ForceLoadEntireTerrain()
{
    if (Game::Alive(gameWorldManager) && gameWorldManager->IsDebugging())
        OrvexEngine::Debug::Log(Game::Text("Reading all of terrain " + std::to_string(id) + " on its reader" +
                                           (terrainReader ? "" : " (none assigned)")));
    if (terrainReader != nullptr)
        terrainReader->ForceLoadEntireTerrain();
}

void QZ_Terrain::Update()
{
    if (!isInitialized)
        return;
    terrainPainter->UpdatePaintings();
    // The order matters: the flag is copied before it is cleared. Brown painted between two
    // Updates is therefore reported as last frame's from the second Update until the one after it.
    hasPaintedBrownLastFrame = hasPaintedBrown;
    hasPaintedBrown = false;
    if (Game::Alive(gameWorldManager) && gameWorldManager->IsDebugging())
    {
        ProcessDebugInput();
        UpdateDebugStuff();
    }
}

void QZ_Terrain::PreReset()
{
    // With a live game world manager the code map is restored even if nothing was painted; without
    // one, only after painting.
    if (terrainReader != nullptr && (hasBeenPainted || Game::Alive(gameWorldManager)))
        terrainReader->RestoreTerrainColor();
    hasBeenPainted = false;
    terrainModifiedSinceLastDebugUpdate = true;
}

void QZ_Terrain::Reset()
{
    hasPaintedBrown = false;
    hasPaintedBrownLastFrame = false;
}

// Restores the reader's code map only; the paint meshes belong to the painter and are not touched
// here. With force the map is restored even when the terrain does not count as painted.
void QZ_Terrain::DeletePaintings(bool force)
{
    if (terrainReader != nullptr && (hasBeenPainted || force))
    {
        terrainReader->RestoreTerrainColor();
        hasBeenPainted = false;
    }
    terrainModifiedSinceLastDebugUpdate = true;
}

// The assigned reader's size wins over the picture's; with neither the width is 0.
int32_t QZ_Terrain::GetWidthInPixels() const
{
    if (terrainReader != nullptr)
        return terrainReader->currentWidth;
    return physicsTexture ? physicsTexture->get_width() : 0;
}

int32_t QZ_Terrain::GetHeightInPixels() const
{
    if (terrainReader != nullptr)
        return terrainReader->currentHeight;
    return physicsTexture ? physicsTexture->get_height() : 0;
}

int32_t QZ_Terrain::CorrectX(int32_t x) const
{
    // For a width of 512, 600 becomes 511 and -3 becomes 0. The outer max comes last so that a
    // width of 0, where the inner min gives -1, still yields 0.
    return std::max(0, std::min(x, GetWidthInPixels() - 1));
}

int32_t QZ_Terrain::CorrectY(int32_t y) const
{
    return std::max(0, std::min(y, GetHeightInPixels() - 1));
}

bool QZ_Terrain::IsInsideTerrain(Vector3 position, Vector2& terrainPixel) const
{
    Vector2 r;
    const bool inside = quad.IsPointInsideQuadRelative(Vector2(position.x, position.y), r);
    // The relative position is a fraction of the quad: 0.25 on a terrain 20 wide with 50 pixels
    // per unit gives pixel 250. The far edge counts as inside and gives 1000, one past the last
    // column of 999, so the result needs CorrectX or CorrectY before it is used as an index.
    // Truncation also puts a point less than one pixel beyond the left edge on pixel 0.
    terrainPixel = Vector2(float(Game::SaturatingTruncate(r.x * quad.width * worldToTerrainPixelFactor.x)),
                           float(Game::SaturatingTruncate(r.y * quad.height * worldToTerrainPixelFactor.y)));
    return inside;
}

float QZ_Terrain::CalculateTerrainX(int32_t pixelX) const
{
    // The transform marks the middle of the picture, hence the shift by half the width. With
    // position 10, width 1000 and 0.02 units per pixel, pixel 750 lies at 10 + 0.02 * 250 = 15 and
    // pixel 0 at the left edge, 0.
    return get_transform()->get_position().x + terrainPixelToWorldFactor.x * float(pixelX - GetWidthInPixels() / 2);
}

float QZ_Terrain::CalculateTerrainH(int32_t pixelH) const
{
    return get_transform()->get_position().y + terrainPixelToWorldFactor.y * float(pixelH - GetHeightInPixels() / 2);
}

int32_t QZ_Terrain::CalculateTerrainPixelDisplacementX(const QZ_Terrain& current, const QZ_Terrain& near)
{
    return Game::SaturatingTruncate((current.quad.rightBound - near.quad.rightBound) *
                                    near.worldToTerrainPixelFactor.x);
}

int32_t QZ_Terrain::CalculateTerrainPixelDisplacementY(const QZ_Terrain& current, const QZ_Terrain& near)
{
    return Game::SaturatingTruncate((current.quad.topBound - near.quad.topBound) * near.worldToTerrainPixelFactor.y);
}

// Needs a position with a reader. The x side is settled before the y side, and a successful move
// returns at once, so a position crosses one border per call at most. One already inside its
// picture comes back unchanged.
TerrainPosition QZ_Terrain::CalculateProperTerrainPositions(TerrainPosition position)
{
    // The terrain comes from the position's reader and need not be this one; this one only
    // supplies the physics manager.
    Ref<QZ_Terrain> t = physicsManager->GetLevelTerrain(position.reader->GetTerrainId());
    const int32_t width = t->GetWidthInPixels();
    const int32_t height = t->GetHeightInPixels();
    // The first read connection on that side whose pixel range takes the other coordinate.
    auto moveInto = [&](auto sideOf, bool alongY, auto place) -> bool
    {
        for (int32_t i = 0; i < t->terrainConnections->Count(); i++)
        {
            const Ref<QZ_Terrain>& n = (*t->terrainConnections)[i];
            // Neighbours without a finished code map are passed over, as the returned position
            // must point into a map that can be read.
            if (n->terrainReader == nullptr || !n->terrainReader->IsReaded() || !sideOf(*n))
                continue;
            if (alongY)
            {
                const int32_t y2 = position.y + CalculateTerrainPixelDisplacementY(*t, *n);
                if (y2 >= 1 && y2 < n->GetHeightInPixels())
                {
                    position.x = place(*n);
                    position.y = y2;
                    position.reader = n->terrainReader;
                    return true;
                }
            }
            else
            {
                const int32_t x2 = position.x + CalculateTerrainPixelDisplacementX(*t, *n);
                if (x2 >= 1 && x2 < n->GetWidthInPixels())
                {
                    position.x = x2;
                    position.y = place(*n);
                    position.reader = n->terrainReader;
                    return true;
                }
            }
        }
        return false;
    };
    if (position.x < 0)
    {
        // Entering from the right side, the position lands on the neighbour's last column, however
        // far it overshot: with a width of 512, both -1 and -7 become 511.
        if (moveInto([&](const QZ_Terrain& n) { return n.quad.leftBound < t->quad.leftBound; }, true,
                     [](const QZ_Terrain& n) { return n.GetWidthInPixels() - 1; }))
            return position;
        // No neighbour took it: x is clamped and the y side is still tested, so a position beyond
        // a corner can yet move down or up with the clamped x.
        position.x = 0;
    }
    else if (position.x >= width)
    {
        if (moveInto([&](const QZ_Terrain& n) { return n.quad.rightBound > t->quad.rightBound; }, true,
                     [](const QZ_Terrain&) { return 0; }))
            return position;
        position.x = width - 1;
    }
    if (position.y < 0)
    {
        if (moveInto([&](const QZ_Terrain& n) { return n.quad.bottomBound < t->quad.bottomBound; }, false,
                     [](const QZ_Terrain& n) { return n.GetHeightInPixels() - 1; }))
            return position;
        position.y = 0;
    }
    else if (position.y >= height)
    {
        // Going up enters the neighbour at row 0, since y counts from the bottom; going down above
        // enters at its top row.
        if (moveInto([&](const QZ_Terrain& n) { return n.quad.topBound > t->quad.topBound; }, false,
                     [](const QZ_Terrain&) { return 0; }))
            return position;
        position.y = height - 1;
    }
    return position;
}

void QZ_Terrain::ProcessDebugInput()
{
    using OrvexEngine::Input;
    using OrvexEngine::KeyCode;
    if (Input::GetKeyDown(KeyCode::I) || Input::GetKeyDown(KeyCode::Joystick1Button2))
    {
        isDebuggingPhysics = !isDebuggingPhysics;
        Vector3 position = get_transform()->get_position();
        // The shift is undone by the next press, so the terrain returns to its depth after every
        // second one.
        position.z += isDebuggingPhysics ? -debugDisplacement : debugDisplacement;
        get_transform()->set_position(position);
        Ref<OrvexEngine::Renderer> renderer = GetComponent<OrvexEngine::Renderer>();
        renderer->set_enabled(!renderer->get_enabled());
        // The refresh test is a strict comparison, so with 5 seconds this frame still sees 5 > 5
        // as false; the frame time is then added and the next frame can rebuild the picture.
        elapsedTimeSinceLastDebugUpdate = updateDebugTime;
    }
    // Only brings the refresh forward: nothing is rebuilt while the terrain counts as unmodified.
    if (isDebuggingPhysics && (Input::GetKeyDown(KeyCode::O) || Input::GetKeyDown(KeyCode::Joystick1Button3)))
        elapsedTimeSinceLastDebugUpdate = updateDebugTime;
    if (Input::GetKeyDown(KeyCode::P))
        terrainPainter->SetVisible(!terrainPainter->IsVisible());
}

void QZ_Terrain::UpdateDebugStuff()
{
    if (isDebuggingPhysics && IsReaded())
    {
        // Both must hold: the time limits how often the picture is generated, and the flag avoids
        // building the same one again. The flag stays set while waiting, so a change made in
        // between is not lost.
        if (elapsedTimeSinceLastDebugUpdate > updateDebugTime && terrainModifiedSinceLastDebugUpdate)
        {
            // Changes the material's texture only; physicsTexture still refers to the terrain
            // picture.
            GetComponent<OrvexEngine::Renderer>()->get_material()->set_mainTexture(
                Ref<OrvexEngine::Texture>(terrainReader->GeneratePhysicsDebugTexture().Get()));
            elapsedTimeSinceLastDebugUpdate = 0.0f;
            terrainModifiedSinceLastDebugUpdate = false;
        }
        elapsedTimeSinceLastDebugUpdate += OrvexEngine::Time::get_deltaTime();
    }
    // Hiding is applied again on each debugging frame while the flag is set; a rebuild above
    // clears the flag and so ends this too.
    if (!terrainPainter->IsVisible() && terrainModifiedSinceLastDebugUpdate)
        terrainPainter->SetVisible(false);
}

// Only the two debug settings are marked as level data; their defaults come from
// ScriptConstructor. The raw reader pointer is not registered as a field.
ORVEX_SCRIPT_CLASS(QZ_Terrain, GameRegistration::kModule, "", "QZ_Terrain")
{
    using namespace GameRegistration;
    c.Constructor(&QZ_Terrain::ScriptConstructor);
    c.Field("terrainConnections", &QZ_Terrain::terrainConnections, kRuntime);
    c.Field("nearestTerrains", &QZ_Terrain::nearestTerrains, kRuntime);
    c.Field("id", &QZ_Terrain::id, kRuntime);
    c.Field("isInitialized", &QZ_Terrain::isInitialized, kRuntime);
    c.Field("hudTerrainPainter", &QZ_Terrain::hudTerrainPainter, kRuntime);
    c.Field("brushManager", &QZ_Terrain::brushManager, kRuntime);
    c.Field("physicsManager", &QZ_Terrain::physicsManager, kRuntime);
    c.Field("screenManager", &QZ_Terrain::screenManager, kRuntime);
    c.Field("gameWorldManager", &QZ_Terrain::gameWorldManager, kRuntime);
    c.Field("profiler", &QZ_Terrain::profiler, kRuntime);
    c.Field("terrainPainter", &QZ_Terrain::terrainPainter, kRuntime);
    c.Field("worldToTerrainPixelFactor", &QZ_Terrain::worldToTerrainPixelFactor, kRuntime);
    c.Field("terrainPixelToWorldFactor", &QZ_Terrain::terrainPixelToWorldFactor, kRuntime);
    c.Field("debugDisplacement", &QZ_Terrain::debugDisplacement, kLevelData);
    c.Field("updateDebugTime", &QZ_Terrain::updateDebugTime, kLevelData);
    c.Field("lastX", &QZ_Terrain::lastX, kRuntime);
    c.Field("lastY", &QZ_Terrain::lastY, kRuntime);
    c.Field("lastPaintableX", &QZ_Terrain::lastPaintableX, kRuntime);
    c.Field("lastPaintableY", &QZ_Terrain::lastPaintableY, kRuntime);
    c.Field("physicsTexture", &QZ_Terrain::physicsTexture, kRuntime);
    c.Field("quad", &QZ_Terrain::quad, kRuntime);
    c.Field("totalRemovePaintQuad", &QZ_Terrain::totalRemovePaintQuad, kRuntime);
    c.Field("hasPaintedBrown", &QZ_Terrain::hasPaintedBrown, kRuntime);
    c.Field("hasPaintedBrownLastFrame", &QZ_Terrain::hasPaintedBrownLastFrame, kRuntime);
    c.Field("hasBeenPainted", &QZ_Terrain::hasBeenPainted, kRuntime);
    c.Method<&QZ_Terrain::Initialize>("Initialize");
    c.Method<&QZ_Terrain::IsReaded>("IsReaded");
    c.Method<&QZ_Terrain::Update>("Update");
    c.Method<&QZ_Terrain::PreReset>("PreReset");
    c.Method<&QZ_Terrain::Reset>("Reset");
    c.Method<&QZ_Terrain::ForceLoadEntireTerrain>("ForceLoadEntireTerrain");
    c.Method<&QZ_Terrain::GetColor>("GetColor");
    c.Method<&QZ_Terrain::CalculateTerrainX>("CalculateTerrainX");
    c.Method<&QZ_Terrain::CalculateTerrainH>("CalculateTerrainH");
    c.Method<&QZ_Terrain::HasBeenPainted>("HasBeenPainted");
    c.Method<&QZ_Terrain::HasPaintedBrownLastFrame>("HasPaintedBrownLastFrame");
    c.Method<&QZ_Terrain::EndCurrentPaint>("EndCurrentPaint");
}
