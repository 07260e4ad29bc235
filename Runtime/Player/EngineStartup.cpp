/*
 * Brings the engine up in two steps, takes it down again, and clears the objects of a level in
 * between. InitializeEngineNoGraphics registers the classes and connects the layers to each other;
 * InitializeEngineGraphics builds on that, so it has to come second. CleanupEngine destroys the
 * objects while classes, message handlers and shader runtime still exist, and only then removes
 * those. The passes that destroy objects share one pattern: take a list of instance ids, then look
 * each id up again just before use, because destroying one object can take others with it. The
 * rest serves scripts: built-in resources and string conversion.
 */
#include "Runtime/Player/EngineStartup.h"

#include <chrono>

#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/Animation/RegisterAnimationClasses.h"
#include "Runtime/Core/BaseClasses/CallbackList.h"
#include "Runtime/Core/BaseClasses/GameManager.h"
#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/BaseClasses/ManagerContext.h"
#include "Runtime/Core/BaseClasses/RegisterNativeClasses.h"
#include "Runtime/Core/DelayedCall/DelayedCallManager.h"
#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/Core/Logging/Assert.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Camera/ObjectBounds.h"
#include "Runtime/Camera/RegisterCameraClasses.h"
#include "Runtime/Graphics/RegisterTextureClasses.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/Serialization/ScriptFieldSerialization.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/NavMesh/NavMeshBounds.h"
#include "Runtime/NavMesh/NavMeshManager.h"
#include "Runtime/NavMesh/NavMeshModule.h"
#include "Runtime/Network/NetworkModule.h"
#include "Runtime/Particles/ParticleModule.h"
#include "Runtime/Physics2D/Physics2DModule.h"
#include "Runtime/Graphics/RegisterTextureClasses.h"
#include "Runtime/Player/GraphicsSettings.h"
#include "Runtime/Player/LegacyAnimationModule.h"
#include "Runtime/Player/PhysicsPlayerModule.h"
#include "Runtime/Player/PlayerParticleHost.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Player/PlayerPhysics2DHost.h"
#include "Runtime/Player/PlayerPrefs.h"
#include "Runtime/Player/ModuleInterfaces/IGUI.h"
#include "Runtime/Player/ModuleInterfaces/IPlayerGfxDevice.h"
#include "Runtime/Player/ModuleInterfaces/IRendering.h"
#include "Runtime/Player/ModuleInterfaces/IScreenManager.h"
#include "Runtime/Player/ModuleInterfaces/IShaders.h"
#include "Runtime/Player/ModuleInterfaces/IText.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/PreloadManager.h"
#include "Runtime/Player/ResourceManager.h"
#include "Runtime/Serialize/AssetBundle.h"
#include "Runtime/Serialize/AwakeFromLoadQueue.h"
#include "Runtime/Serialize/BuildSettings.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/Screenshot/Screenshot.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Terrain/TerrainManager.h"
#include "Runtime/Terrain/TerrainModule.h"
#include "Runtime/Text/RegisterTextClasses.h"
#include "Runtime/UI/RegisterUIClasses.h"

namespace
{
// Set near the end of InitializeEngineGraphics and cleared last by CleanupEngine, so a start after
// a cleanup runs the whole graphics step again.
bool gGraphicsInitialized = false;
// The module slots hold plain pointers to these two hosts, so they are static objects that outlive
// every start and cleanup.
PlayerPhysics2DHost gPhysics2DHost;
PlayerParticleHost gParticleHost;

// Handed to the terrain manager as a function pointer. It looks the time manager up on each call
// instead of keeping a pointer, and answers 0 while there is none.
int TerrainFrameCount()
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetFrameCount() : 0;
}

// Shared by navigation and terrain. Without a time manager the step is 0, so whatever is advanced
// by it stands still.
float NavigationDeltaTime()
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetDeltaTime() : 0.0f;
}

const char* kEngineVersion = "1.7.3r2 (5d1e0a93c47f)";
const int kClassIDAssetBundle = 142;
const int kClassIDMaterial = 21;

// For managers that offer only a static RegisterClass: the class is entered with that one callback
// and three empty ones. A class already registered is left as it is.
template <class T>
void RegisterManagerClass()
{
    if (!ClassCallbacksRegistered(T::kClassIDStatic))
        RegisterClassCallbacks(T::kClassIDStatic, T::RegisterClass, nullptr, nullptr, nullptr);
}

// Unlike RegisterManagerClass, the function passed here does the whole registration itself; the id
// serves only to tell whether that has already happened.
void RegisterIfMissing(int classID, void (*registerFunction)())
{
    if (!ClassCallbacksRegistered(classID))
        registerFunction();
}

// An object that is no script behaviour, or a behaviour whose script is gone, counts as order 0,
// so the caller needs no case of its own for broken data.
int ScriptExecutionOrderOf(Object& behaviour)
{
    MonoBehaviour* behaviourObject = dynamic_pptr_cast<MonoBehaviour>(&behaviour);
    MonoScript* script = behaviourObject != nullptr ? behaviourObject->GetScript() : nullptr;
    return script != nullptr ? script->GetExecutionOrder() : 0;
}

std::string DescribeScriptBehaviour(Object& behaviour)
{
    MonoBehaviour* behaviourObject = dynamic_pptr_cast<MonoBehaviour>(&behaviour);
    return behaviourObject != nullptr ? behaviourObject->DescribeForMessages() : std::string("not a script behaviour");
}

// The two text parts surround the description of the behaviour. An object of another class still
// gets its error logged, with a fixed description in the middle.
void ReportScriptBehaviourLoadError(Object& behaviour, const std::string& before, const std::string& after)
{
    if (MonoBehaviour* behaviourObject = dynamic_pptr_cast<MonoBehaviour>(&behaviour))
        behaviourObject->ReportLoadError(before, after);
    else
        ErrorString(before + "not a script behaviour" + after);
}

// Gives ids and not pointers, because the callers destroy objects while they walk the list: a
// pointer could dangle, while a dead id is simply not found.
void LiveObjectIDs(std::vector<int>& ids)
{
    ids.clear();
    Object::FindInstanceIDsOfClass(ClassID(Object), &ids, false);
}

bool HasDontSave(const Object& object)
{
    return (object.GetHideFlags() & kDontSave) != 0;
}

// Takes the regular destroy path. The selector is asked right before each destruction, so it sees
// the object as the earlier destructions left it.
void DestroyAll(bool (*select)(Object&))
{
    std::vector<int> ids;
    LiveObjectIDs(ids);
    for (int id : ids)
    {
        Object* object = FindObjectByInstanceID(id);
        if (object != nullptr && select(*object))
            DestroyObjectWithChecks(object, true);
    }
}

// Frees directly, without the checked path of DestroyAll. The keep flag is passed along as an
// argument because the selectors are plain function pointers, and a lambda that captured it would
// not convert to one.
void FreeAll(bool (*select)(Object&, bool), bool keep)
{
    std::vector<int> ids;
    LiveObjectIDs(ids);
    for (int id : ids)
    {
        Object* object = FindObjectByInstanceID(id);
        if (object != nullptr && select(*object, keep))
            Object::DestroyAndFree(object);
    }
}

bool IsSceneGameObject(const Object& object)
{
    return !object.IsPersistent() && object.IsDerivedFrom(ClassID(GameObject));
}
} // namespace

// Has to finish before Object::InitializeAllClasses. The guarded entries step aside for a class
// that an earlier list has already registered.
void RegisterAllEngineClasses()
{
    RegisterNativeClasses();
    RegisterPlayerClasses();
    RegisterIfMissing(ClassID(ResourceManager), RegisterResourceManagerClass);
    RegisterIfMissing(ClassID(BuildSettings), RegisterBuildSettingsClass);
    RegisterIfMissing(ClassID(GraphicsSettings), RegisterGraphicsSettingsClass);
    RegisterIfMissing(ClassID(TextAsset), RegisterTextAssetClassCallbacks);
    RegisterIfMissing(ClassID(AssetBundle), RegisterAssetBundleClassCallbacks);
    RegisterIfMissing(ClassID(MonoScript), RegisterMonoScriptClassCallbacks);
    RegisterIfMissing(ClassID(MonoBehaviour), RegisterMonoBehaviourClassCallbacks);
    // A level's shared assets start with its preload table.
    RegisterIfMissing(ClassID(PreloadData), RegisterPreloadDataClass);
    RegisterManagerClass<MonoManager>();
    RegisterManagerClass<DelayedCallManager>();
    // Fonts hold their glyphs in a texture.
    RegisterTextureClassCallbacks();
    RegisterShaderClasses();
    RegisterTextClassCallbacks();
    RegisterUIClassCallbacks();
    RegisterAudioPlayerClasses();
    RegisterPhysicsPlayerClasses();
    RegisterAnimationClassCallbacks();
    RegisterPhysics2DPlayerClasses();
    RegisterNavMeshPlayerClasses();
    RegisterTerrainPlayerClasses();
    RegisterNetworkPlayerClasses();
    RegisterEngineModuleClasses();
}

void RegisterEngineModuleClasses()
{
    // After the start-up list, whose order and ids stay as they are: every
    // module's whole class list, so whatever the engine builds can come from
    // data or from AddComponent. Each list skips what is already registered.
    RegisterCameraClassCallbacks();
    RegisterAudioModuleClasses();
    RegisterPhysicsModuleClasses();
    RegisterAnimationModuleClasses();
    RegisterPhysics2DModuleClasses();
    RegisterNavMeshModuleClasses();
    RegisterTerrainModuleClasses();
    RegisterNetworkModuleClasses();
    RegisterParticleModuleClasses();
    // Not the procedural materials: the player makes no substance system to
    // generate their textures, so they stay the builder's and the tests'.
}

// The order carries the dependencies: hosts, class registration, class initialisation, message
// table, then the managers and the class callbacks that may use them. Needs no graphics device and
// always returns true.
bool InitializeEngineNoGraphics()
{
    ORVEX_ASSERT_MAIN_THREAD();
    RecordMainThreadID();
    // Both hosts are in their slots before any class is registered or initialised, so code run by
    // those steps already finds them.
    GetModuleSlot<IPhysics2DHost>().Set(&gPhysics2DHost);
    // The particle frame steps run every frame, over an empty list until
    // something makes a particle system.
    GetModuleSlot<IParticleHost>().Set(&gParticleHost);
    InstallParticleModule();
    RegisterAllEngineClasses();
    // Works on what has been registered so far, which is why the full registration comes directly
    // before it.
    Object::InitializeAllClasses();
    CreateMessageHandlerTable();
    InitializeManagerSlotClassIDs();

    // Wiring between the serialization and script layers.
    SetScriptExecutionOrderFunction(ScriptExecutionOrderOf);
    SetScriptBehaviourDescriptionFunction(DescribeScriptBehaviour);
    SetScriptBehaviourLoadErrorFunction(ReportScriptBehaviourLoadError);
    PlayerPrefs::InstallPreferenceTextStore();
    SetScriptCommandCacheDestroyFunction(&DestroyScriptCommandCache);

    // The texture pool, the screen manager and the GUI manager exist before CallInitializeClass,
    // so that the classes' own initialise callbacks can rely on them.
    GetModule<IRendering>().CreateTemporaryRenderTexturePool();
    GetModule<IScreenManager>().CreateScreenManager();
    GetModule<IGUI>().CreateGUIManager();
    Object::CallInitializeClass();
    // Installed after the class callbacks and removed in CleanupEngine before CleanupAllClasses,
    // so both modules live entirely within the lifetime of the classes.
    InstallLegacyAnimationModule();
    InstallPhysicsPlayerModule();
    // Agents walk by the game's clock: scaled, and still while it is paused.
    if (NavMeshManager* navigation = GetNavMeshManagerPtr())
        navigation->SetDeltaTimeSource(&NavigationDeltaTime);
    SetNavMeshLocalBoundsFunction(&CalculateLocalAABB);
    // Terrains age their cameras' records by the player's frames.
    if (auto* terrains = dynamic_cast<TerrainManager*>(GetITerrainManager()))
    {
        // Reached only if the interface is backed by a TerrainManager. For null or another
        // implementation the cast gives null, and both sources stay unset.
        terrains->SetFrameCountSource(&TerrainFrameCount);
        // Grass waves by the game's clock too.
        terrains->SetDeltaTimeSource(&NavigationDeltaTime);
    }
    return true;
}

// Expects InitializeEngineNoGraphics to have run. A repeated call returns true at once, without a
// second round of callbacks.
bool InitializeEngineGraphics()
{
    ORVEX_ASSERT_MAIN_THREAD();
    if (gGraphicsInitialized)
        return true;
    ConsolePrintf("Initialize engine version: %s\n", kEngineVersion);
    // A scheduler that already exists is used as it is, and the same goes for the built-in
    // resource manager below. CleanupEngine destroys both, whoever created them.
    if (GetJobScheduler() == nullptr)
        CreateJobScheduler();
    GetModule<IShaders>().InitializeShaderRuntime();
    Object::CallPostInitializeClass();
    // After the post-initialise callbacks, which register the last handlers.
    BuildClassMessageTables();
    if (GetBuiltinResourceManagerPtr() == nullptr)
        CreateBuiltinResourceManager();
    // Only the creation above is conditional; this call runs for a manager that was there before
    // as well.
    InitializeBuiltinResourceManager();
    GetModule<IShaders>().LoadErrorShader();
    // Set before the callbacks are invoked, so a callback that asks IsEngineGraphicsInitialized
    // gets true, and one that calls this function again returns immediately.
    gGraphicsInitialized = true;
    GetGlobalCallbacks()[kDidInitializeEngine].Invoke();
    return true;
}

bool IsEngineGraphicsInitialized()
{
    return gGraphicsInitialized;
}

void CleanupEngine()
{
    ORVEX_ASSERT_MAIN_THREAD();
    // The device finishes its work before the first object goes, since the textures and meshes it
    // draws with are among the objects freed below.
    GetModule<IPlayerGfxDevice>().FinishRendering();
    GetModule<IText>().FlushTextMeshGenerators();
    // With false nothing is kept, which the rest of this function needs: an object that survived
    // would outlive its class and the shader runtime.
    CleanupAllObjects(false);
    DestroyMessageHandlerTable();
    RemoveLegacyAnimationModule();
    RemovePhysicsPlayerModule();
    Object::CleanupAllClasses();
    GetModule<IShaders>().ReleaseShaderRuntime();
    GetModule<IRendering>().DeleteTemporaryRenderTexturePool();
    GetModule<IGUI>().DeleteGUIManager();
    if (GetJobScheduler() != nullptr)
        DestroyJobScheduler();
    if (GetBuiltinResourceManagerPtr() != nullptr)
        DestroyBuiltinResourceManager();
    GetModule<IScreenManager>().DeleteScreenManager();
    PlayerPrefs::RemovePreferenceTextStore();
    // Clears the slot only if it still holds this file's host; a host that somebody else has put
    // there in the meantime stays. The particle slot below follows the same rule, after its module
    // has been removed.
    if (GetModuleSlot<IPhysics2DHost>().GetRegistered() == &gPhysics2DHost)
        GetModuleSlot<IPhysics2DHost>().Set(nullptr);
    RemoveParticleModule();
    if (GetModuleSlot<IParticleHost>().GetRegistered() == &gParticleHost)
        GetModuleSlot<IParticleHost>().Set(nullptr);
    gGraphicsInitialized = false;
}

// Works from the dependent to the depended-on: scene game objects, other objects, managers, then
// what remains. Managers go late because objects being destroyed may still call on them.
void CleanupAllObjects(bool keepDontSave)
{
    // Game objects take the regular destroy path first, so their components leave in an orderly
    // way before the passes below free objects one by one. Those without the do-not-save flag go
    // ahead of the flagged ones.
    DestroyAll([](Object& o) { return IsSceneGameObject(o) && !HasDontSave(o); });
    DestroyAll([](Object& o) { return IsSceneGameObject(o); });

    // The managers' file identities go before the object lock is taken: the
    // persistent manager's lock comes first in the engine's lock order. The
    // passes below leave managers alone, so nothing sees the difference.
    if (PersistentManager* persistent = GetPersistentManagerPtr())
        for (int slot = kNavMeshSettings; slot >= 1; slot--)
            if (Object* manager = GetGameManagerRaw(slot))
                persistent->MakeObjectUnpersistent(manager->GetInstanceID(), 0);

    // Held until the function returns, so it covers all the freeing passes as well as the final
    // wait.
    ObjectCreationLock lock;
    // CleanupEngine has flushed these already, but this function can also be called on its own.
    GetModule<IText>().FlushTextMeshGenerators();
    // A camera's target texture stays the active one after the last frame;
    // the back buffer takes over before the textures are freed, as when the
    // device releases its render textures.
    if (RenderTexture::GetActive() != nullptr)
        RenderTexture::SetActive(nullptr, 0, -1, 0);
    // The temporary pool and the grab passes refer to textures that the passes below may free, so
    // both let go of them first.
    GetModule<IRendering>().ReleaseAllTemporaryRenderTextures();
    GetModule<IShaders>().ForgetGrabPassTextures();

    // Ignores the keep flag: an object without do-not-save goes in either case. Flagged objects
    // and managers are left to the later passes.
    FreeAll([](Object& o, bool) { return !o.IsDerivedFrom(ClassID(GameManager)) && !HasDontSave(o); }, keepDontSave);
    FreeAll(
        [](Object& o, bool keep)
        {
            // Managers wait for the slot loop below, which has to empty their slot before freeing
            // them.
            if (o.IsDerivedFrom(ClassID(GameManager)))
                return false;
            if (!HasDontSave(o) || !keep)
                return true;
            // Reached only for a flagged object in a keeping cleanup. A flagged texture gives
            // false here and stays, while a flagged script gives true and is freed; with
            // keepDontSave false both would already have gone at the test above.
            const int id = o.GetClassID();
            return id == ClassID(MonoBehaviour) || id == ClassID(MonoScript) || id == kClassIDAssetBundle;
        },
        keepDontSave);

    // Slot 0, the player settings, outlives the others.
    for (int slot = kNavMeshSettings; slot >= 1; slot--)
    {
        Object* manager = GetGameManagerRaw(slot);
        if (manager == nullptr)
            continue;
        // The slot is emptied before the manager is freed, so code that runs during its
        // destruction finds no manager instead of a half-destroyed one.
        SetGameManager(slot, nullptr);
        Object::DestroyAndFree(manager);
    }

    // Takes what the earlier passes left, among it the manager in slot 0. In a keeping cleanup the
    // flagged objects are spared once more.
    FreeAll([](Object& o, bool keep) { return !(keep && HasDontSave(o)); }, keepDontSave);

    // Without a renderer no material holds render data: skip the walk.
    if (GetModuleSlot<IRendering>().IsPresent())
    {
        // With keepDontSave false the pass above has already selected every object, so this walk
        // matters for the keeping cleanup: surviving materials stay alive but give up their render
        // data.
        std::vector<int> ids;
        LiveObjectIDs(ids);
        for (int id : ids)
        {
            Object* object = FindObjectByInstanceID(id);
            if (object != nullptr && object->IsDerivedFrom(kClassIDMaterial))
                GetModule<IRendering>().ReleaseMaterialRenderData(*object);
        }
    }
    // A screenshot may still be on its way to disk; the cleanup does not return before the writer
    // is done.
    WaitForScreenshotWriter();
}

// Appends to outIDs without clearing it, so a caller that wants only this result passes an empty
// vector.
void CollectSceneGameObjectIDs(std::vector<int>& outIDs)
{
    // The objects themselves, in the same order: nothing runs between the
    // search and the tests that could take one away.
    std::vector<Object*> objects;
    Object::FindObjectsOfClass(ClassID(GameObject), &objects, false);
    for (Object* object : objects)
        if (!object->IsPersistent() && !HasDontSave(*object))
            outIDs.push_back(object->GetInstanceID());
}

// Two passes over one id list. Say A is a root with child B, and C hangs below a do-not-save
// object: the first pass destroys A and B goes with it, but skips C because it has a parent; the
// second pass then finds C still alive and destroys it.
void DestroyWorldObjects()
{
    const auto start = std::chrono::steady_clock::now();
    std::vector<int> ids;
    CollectSceneGameObjectIDs(ids);
    for (int id : ids)
    {
        GameObject* go = dynamic_pptr_cast<GameObject>(FindObjectByInstanceID(id));
        // Null for an object that has already gone along with a parent earlier in the list.
        if (go == nullptr)
            continue;
        Transform* transform = go->GetTransformPtr();
        // A game object without a transform has no parent to go with, so it is treated as a root.
        if (transform == nullptr || transform->GetParent() == nullptr)
            DestroyObjectWithChecks(go, true);
    }
    for (int id : ids)
    {
        if (Object* object = FindObjectByInstanceID(id))
            DestroyObjectWithChecks(object, true);
    }
    // Comes after the objects, so components that are being destroyed can still reach the level's
    // managers.
    DestroyLevelGameManagers();
    GetGlobalCallbacks()[kDidUnloadLevelObjects].Invoke();
    // The value passes through seconds as a float on its way to milliseconds: 2,500,000 ns become
    // 0.0025 s and print as 2.500000 ms.
    const double nanoseconds =
        double(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count());
    ConsolePrintf("UnloadTime: %f ms\n", double(float(nanoseconds * 1e-9)) * 1000.0);
}

// Apart from the empty path, every miss gives null: an unknown type, no resource manager yet, no
// such resource, or a wrapper of the wrong type.
ScriptingObjectPtr GetBuiltinResourceOfScriptType(ScriptingObjectPtr scriptType, const std::string& path)
{
    if (path.empty())
        RaiseArgumentException("Invalid path");
    ScriptingClassPtr klass = ScriptingClassFromSystemType(scriptType);
    BuiltinResourceManager* resources = GetBuiltinResourceManagerPtr();
    if (klass == nullptr || resources == nullptr)
        return nullptr;
    const int classID = ScriptingClassToClassID(klass);
    Object* resource = resources->GetResource(classID, path);
    if (resource == nullptr)
        return nullptr;
    ScriptingObjectPtr wrapper = GetOrCreateScriptingWrapper(resource);
    // The lookup goes by native class, which can be wider than the script type asked for, so the
    // wrapper's own class has the last word.
    if (wrapper == nullptr || !ScriptingClassIsSubclassOf(ScriptingObjectGetClass(wrapper), klass))
        return nullptr;
    return wrapper;
}

int GetRuntimePlatform()
{
    return 8;
}

// Each round takes one sequence: length from the lead byte, cut-off test, legality, decoding,
// output. One to three bytes give one unit and four bytes give two, so the output never has more
// units than the source has bytes.
bool ConvertUTF8ToUTF16(const char* source, size_t sourceLength, uint16_t* target, size_t& outLength)
{
    const uint8_t* s = reinterpret_cast<const uint8_t*>(source);
    const uint8_t* end = s + sourceLength;
    size_t out = 0;
    while (s < end)
    {
        const uint8_t lead = *s;
        // The length is read before legality is judged, so a lead byte without its followers at
        // the end of the source counts as cut off, even one that could never be legal. A stray
        // 0x80 gets length 0 here, passes the cut-off test and is rejected below.
        const int extra = lead < 0xC0 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : lead < 0xF8 ? 3 : lead < 0xFC ? 4 : 5;
        // Cut off by the end of the source: keep what came before.
        if (end - s <= extra)
            break;
        // Legality, as the reference routine checks it (checked back to front).
        bool legal = true;
        if (extra > 3)
            legal = false;
        // Checks from the last byte down to the third. The second byte is tested separately,
        // because its allowed range depends on the lead.
        for (int i = extra; legal && i >= 2; i--)
            legal = s[i] >= 0x80 && s[i] <= 0xBF;
        if (legal && extra >= 1)
        {
            // After 0xE0 and 0xF0 a low second byte would encode a value that fits a shorter form;
            // after 0xED a high one would give a surrogate, and after 0xF4 a value above 0x10FFFF.
            const uint8_t second = s[1];
            if (second < 0x80 || second > 0xBF)
                legal = false;
            else if (lead == 0xE0 && second < 0xA0)
                legal = false;
            else if (lead == 0xED && second >= 0xA0)
                legal = false;
            else if (lead == 0xF0 && second < 0x90)
                legal = false;
            else if (lead == 0xF4 && second >= 0x90)
                legal = false;
        }
        // Turns away continuation bytes in lead position, the leads 0xC0 and 0xC1, which could
        // only encode ASCII in two bytes, and leads beyond the Unicode range.
        if (legal && ((lead >= 0x80 && lead < 0xC2) || lead > 0xF4))
            legal = false;
        if (!legal)
        {
            // Units written before the bad sequence remain in the target, but the length of 0
            // tells the caller to use none of them.
            outLength = 0;
            return false;
        }
        // The shifted mask strips the length bits from the lead: 0x1F, 0x0F or 0x07 for one, two
        // or three followers. E2 82 AC gives 0x2, then 0x82, then 0x20AC.
        uint32_t ch = extra == 0 ? lead : lead & (0x3Fu >> extra);
        for (int i = 1; i <= extra; i++)
            ch = (ch << 6) | (s[i] & 0x3Fu);
        s += extra + 1;
        if (ch <= 0xFFFF)
            target[out++] = (ch >= 0xD800 && ch <= 0xDFFF) ? 0xFFFD : uint16_t(ch);
        else if (ch > 0x10FFFF)
            target[out++] = 0xFFFD;
        else
        {
            // Splits the 20 bits above 0x10000 into two halves. For 0x1F600 the rest is 0xF600,
            // which gives 0xD83D and 0xDE00.
            ch -= 0x10000;
            target[out++] = uint16_t(0xD800 + (ch >> 10));
            target[out++] = uint16_t(0xDC00 + (ch & 0x3FF));
        }
    }
    outLength = out;
    return true;
}

// Never fails, because a surrogate without its partner is encoded like any other unit: 0xD800
// becomes ED A0 80. ConvertUTF8ToUTF16 rejects that sequence, so such text does not make the round
// trip.
bool ConvertUTF16ToUTF8(const uint16_t* source, size_t sourceLength, char* target, size_t& outLength)
{
    size_t out = 0;
    uint8_t* t = reinterpret_cast<uint8_t*>(target);
    for (size_t i = 0; i < sourceLength; i++)
    {
        uint32_t ch = source[i];
        if (ch >= 0xD800 && ch <= 0xDBFF && i + 1 < sourceLength && source[i + 1] >= 0xDC00 && source[i + 1] <= 0xDFFF)
        {
            // Undoes the split into surrogates: 0xD83D and 0xDE00 give 0xF400 + 0x200 + 0x10000 =
            // 0x1F600. The extra step of i then skips the low half.
            ch = ((ch - 0xD800) << 10) + (source[i + 1] - 0xDC00) + 0x10000;
            i++;
        }
        if (ch < 0x80)
            t[out++] = uint8_t(ch);
        else if (ch < 0x800)
        {
            // Six bits go into the last byte and the rest into the lead: 0xE9 becomes C3 A9. The
            // longer forms below repeat this with one more six-bit group each.
            t[out++] = uint8_t(0xC0 | (ch >> 6));
            t[out++] = uint8_t(0x80 | (ch & 0x3F));
        }
        else if (ch < 0x10000)
        {
            t[out++] = uint8_t(0xE0 | (ch >> 12));
            t[out++] = uint8_t(0x80 | ((ch >> 6) & 0x3F));
            t[out++] = uint8_t(0x80 | (ch & 0x3F));
        }
        else
        {
            // Only a joined pair gets here, so these four bytes stand for two units: 0x1F600
            // becomes F0 9F 98 80.
            t[out++] = uint8_t(0xF0 | (ch >> 18));
            t[out++] = uint8_t(0x80 | ((ch >> 12) & 0x3F));
            t[out++] = uint8_t(0x80 | ((ch >> 6) & 0x3F));
            t[out++] = uint8_t(0x80 | (ch & 0x3F));
        }
    }
    outLength = out;
    return true;
}
