/*
 * Sets up the engine classes once per process, builds terrain data with reproducible contents, and
 * destroys what a test has created. InitializeTerrainTestClasses has to run before a test creates
 * its first object. Objects then pass through Track, which notes their instance IDs for TearDown.
 * FillTerrain writes straight into the databases of a terrain and sends no change message, so a
 * test with a live terrain instance must announce the change itself. Messages that reach a
 * TerrainListener end up in one shared log.
 */
#include "Runtime/Terrain/Tests/TerrainTestSupport.h"

#include <cmath>

#include "Runtime/Camera/RegisterCameraClasses.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/BaseClasses/RegisterNativeClasses.h"
#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/Graphics/RegisterTextureClasses.h"
#include "Runtime/NavMesh/NavMeshModule.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Terrain/TerrainModule.h"

namespace TerrainTests
{
// Holds pairs of a listener's game object ID and the change value it received, in order of
// arrival. The log lives as long as the process and nothing here empties it, so entries from one
// test are still there in the next unless the caller clears them.
std::vector<std::pair<int, int>>& ListenerLog()
{
    static std::vector<std::pair<int, int>> log;
    return log;
}

namespace
{
// Registered for TerrainListener alone and with an int parameter, which is what makes the cast to
// Component and the GetInt call valid.
void OnTerrainChanged(Object* receiver, int, MessageArgument& argument)
{
    Component* component = static_cast<Component*>(receiver);
    ListenerLog().emplace_back(component->GetGameObjectInstanceID(), argument.GetInt());
}

// A 32-bit xorshift generator: state 1 becomes 270369. The caller holds the state, and equal
// states give equal sequences on every platform. A state of 0 would stay 0 for good.
uint32_t NextRandom(uint32_t& state)
{
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}
} // namespace

// Later calls return at once, so each suite can call it. The order matters: classes are registered
// before they are initialized, and the listener's handler is added after the handler table exists
// but before the class message tables are built.
void InitializeTerrainTestClasses()
{
    static bool initialized = false;
    if (initialized)
        return;
    initialized = true;
    if (GetPersistentManagerPtr() == nullptr)
        CreatePersistentManager();
    RegisterNativeClasses();
    RegisterCameraClassCallbacks();
    RegisterTextureClassCallbacks();
    RegisterShaderClasses();
    RegisterTerrainModuleClasses();
    // The terrain collider and the tree capsules' classes.
    RegisterPhysicsModuleClasses();
    // The navigation mesh whose height query samples terrains.
    RegisterNavMeshModuleClasses();
    if (Object::ClassIDToRTTI(TerrainListener::kClassIDStatic) == nullptr)
        TerrainListener::RegisterClass();
    Object::InitializeAllClasses();
    CreateMessageHandlerTable();
    RegisterMessageHandler(TerrainListener::kClassIDStatic, kOnTerrainChanged, &OnTerrainChanged, ParamInt);
    Object::CallInitializeClass();
    BuildClassMessageTables();
}

void TerrainTest::TearDown()
{
    // Goes backwards, so objects created later, which may refer to earlier ones, are destroyed
    // first. The lookup by ID skips objects that the test or another object's destruction has
    // already removed.
    for (auto it = m_Tracked.rbegin(); it != m_Tracked.rend(); ++it)
        if (Object* object = FindObjectByInstanceID(*it))
            DestroyObjectWithChecks(object, true);
    m_Tracked.clear();
}

// Keeps the ID and not the pointer, so a tracked object may be destroyed early. Returning the same
// reference lets a creation call be wrapped in place.
Object& TerrainTest::Track(Object& object)
{
    m_Tracked.push_back(object.GetInstanceID());
    return object;
}

TerrainData& TerrainTest::NewTerrain(const char* name)
{
    auto& terrain = static_cast<TerrainData&>(
        Track(*Object::CreateObjectOfClass(ClassID(TerrainData), 0, kMemBaseObject, kCreateObjectDefault)));
    terrain.SetName(name);
    return terrain;
}

// Fills every database of the terrain from the seed. All random values come from one sequence,
// drawn first for heights, then for details, then for trees, so an extra draw or another map size
// changes everything random after it.
void FillTerrain(TerrainData& terrain, int levels, uint32_t seed)
{
    // The added 1 gives seed 0 a start state of 1, since the generator can't leave 0.
    uint32_t state = seed * 2654435761u + 1u;
    Heightmap& map = terrain.GetHeightmap();
    map.m_Levels = levels;
    // Neighbouring patches share their border samples, hence the single extra one: 1 level gives
    // 33 samples a side and 3 levels give 129.
    map.m_Width = map.m_Height = Heightmap::kPatchCells * (1 << levels) + 1;
    map.m_Scale = Vector3f(2.0f, 600.0f, 3.0f);
    map.m_Heights.resize(size_t(map.m_Width) * size_t(map.m_Height));
    // Samples are stored with y running fastest, at x * height + y. Values lie between 7000 and
    // 25063, well within int16_t.
    for (int x = 0; x < map.m_Width; ++x)
        for (int y = 0; y < map.m_Height; ++y)
            map.m_Heights[size_t(x) * size_t(map.m_Height) + size_t(y)] =
                int16_t(16000 + 9000 * std::sin(0.19 * x + seed) * std::cos(0.13 * y) + NextRandom(state) % 64);
    // Has to come after the heights and the size are written, because the patch data is computed
    // from them.
    map.RecomputeAllPatches();
    // This and the other instance IDs below are bare numbers derived from the seed. No objects are
    // created for them here.
    map.m_DefaultPhysicMaterial.SetInstanceID(int(seed) + 900);

    SplatDatabase& splats = terrain.GetSplatDatabase();
    splats.m_Splats.resize(2);
    splats.m_Splats[0].texture.SetInstanceID(int(seed) + 10);
    splats.m_Splats[1].texture.SetInstanceID(int(seed) + 12);
    splats.m_Splats[1].normalMap.SetInstanceID(int(seed) + 14);
    splats.m_Splats[1].tileSize = Vector2f(7.5f, 9.0f);
    splats.m_Splats[1].tileOffset = Vector2f(0.25f, -1.0f);
    splats.m_AlphaTextures.resize(1);
    splats.m_AlphaTextures[0].SetInstanceID(int(seed) + 16);
    splats.m_AlphamapResolution = 128;
    splats.m_BaseMapResolution = 256;

    DetailDatabase& details = terrain.GetDetailDatabase();
    details.m_PatchCount = 2;
    details.m_PatchSamples = 4;
    details.m_Patches.resize(4);
    for (size_t i = 0; i < details.m_Patches.size(); ++i)
    {
        DetailPatch& patch = details.m_Patches[i];
        patch.bounds = AABB(Vector3f(float(i), 1, 2), Vector3f(4, 5, float(seed % 7)));
        // Patch 1 holds three layers, so its two byte arrays need padding.
        const size_t layers = i == 1 ? 3 : i % 2 == 0 ? 1 : 2;
        for (size_t k = 0; k < layers; ++k)
            patch.layerIndices.push_back(uint8_t(k));
        // Each layer has 4 x 4 = 16 samples, so patches 0 to 3 hold 16, 48, 16 and 32 counts, each
        // from 0 to 8.
        for (size_t k = 0; k < layers * 16; ++k)
            patch.numberOfObjects.push_back(uint8_t(NextRandom(state) % 9));
    }
    details.m_DetailPrototypes.resize(2);
    details.m_DetailPrototypes[0].prototypeTexture.SetInstanceID(int(seed) + 20);
    details.m_DetailPrototypes[1].prototype.SetInstanceID(int(seed) + 22);
    details.m_DetailPrototypes[1].usePrototypeMesh = 1;
    details.m_DetailPrototypes[1].renderMode = 0;
    details.m_DetailPrototypes[1].dryColor = ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f);
    details.m_RandomRotations = {Vector3f(0.5f, 0.25f, 1), Vector3f(-1, 2, 3)};
    details.m_WavingGrassTint = ColorRGBAf(0.3f, 0.9f, 0.1f, 0.5f);
    details.m_WavingGrassSpeed = 0.75f;
    details.m_PreloadTextureAtlasData.resize(1);
    details.m_PreloadTextureAtlasData[0].SetInstanceID(int(seed) + 24);

    TreeDatabase& trees = terrain.GetTreeDatabase();
    trees.m_Prototypes.resize(3);
    for (size_t i = 0; i < trees.m_Prototypes.size(); ++i)
    {
        trees.m_Prototypes[i].prefab.SetInstanceID(int(seed) + 30 + int(i));
        trees.m_Prototypes[i].bendFactor = 0.5f * float(i);
    }
    trees.m_Instances.resize(6);
    for (size_t i = 0; i < trees.m_Instances.size(); ++i)
    {
        TreeInstance& tree = trees.m_Instances[i];
        // Tree positions are fractions of the terrain's size: x is a random number of thousandths
        // below 1, and z runs from 0 to 5/6.
        tree.position = Vector3f(float(NextRandom(state) % 1000) / 1000.0f, 0.3f, float(i) / 6.0f);
        tree.widthScale = 1.0f + 0.1f * float(i);
        tree.heightScale = 0.9f;
        tree.color = ColorRGBA32(uint8_t(200 + i), 180, 160, 255);
        tree.lightmapColor = ColorRGBA32(10, 20, uint8_t(30 + i), 40);
        // Six trees over three prototypes, so each prototype is used twice.
        tree.index = int(i % 3);
    }
}
} // namespace TerrainTests
