// Feeds arbitrary bytes as a scene file of 3D and 2D physics objects through
// the player's loading path: the bytes as a memory file, every object read by
// the loading thread's call with fresh ids and awakened from the queue as a
// level's objects are, then a
// second of fixed steps in both worlds with ray casts through them, then every
// object destroyed as a level unload does. Any crash, hang, sanitizer report
// or leak is a finding. With ORVEX_FUZZ_SEED_DIR set, start-up first writes
// scenes of every physics class there as seeds.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/BaseClasses/ManagerContext.h"
#include "Runtime/Core/BaseClasses/RegisterNativeClasses.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/CapsuleCollider.h"
#include "Runtime/Physics/CharacterController.h"
#include "Runtime/Physics/CharacterJoint.h"
#include "Runtime/Physics/ConfigurableJoint.h"
#include "Runtime/Physics/ConstantForce.h"
#include "Runtime/Physics/FixedJoint.h"
#include "Runtime/Physics/HingeJoint.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/PhysicsClock.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/SphereCollider.h"
#include "Runtime/Physics/SpringJoint.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/DistanceJoint2D.h"
#include "Runtime/Physics2D/EdgeCollider2D.h"
#include "Runtime/Physics2D/HingeJoint2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DModule.h"
#include "Runtime/Physics2D/Physics2DQueries.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"
#include "Runtime/Physics2D/PolygonCollider2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics2D/SliderJoint2D.h"
#include "Runtime/Physics2D/SpringJoint2D.h"
#include "Runtime/Physics2D/WheelJoint2D.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/SerializedFileWriter.h"

namespace
{
// Only a name under which the persistent manager knows the bytes; no file is opened by it. It can
// be the same for each input because the stream is unloaded at the end.
const char* const kPath = "fuzz:/physics-scene";
// Multiplied by the clock's fixedDeltaTime, this is the simulated time per input. More steps find
// slower failures but lower the number of inputs tried per second.
constexpr int kSteps = 50;

// The physics code reads its time from here, and Simulate moves it forward by hand, so the steps
// do not depend on how fast the machine runs.
ManualPhysicsClock gClock;

// Broken input can produce a message for nearly every object. This hook and the console hook drop
// them, so logging neither slows the run nor buries a finding.
void QuietLog(const std::string&, std::string&, std::string&, int, std::string&, int&, unsigned, int) {}
int QuietConsole(int, const char*, va_list)
{
    return 0;
}

// Runs once at start-up, and the two managers then serve all inputs. Each is put in its slot
// before it is awakened, so code run by the awakening can already find it. The 2D settings come
// from no file, hence the Reset before use.
void StartWorlds()
{
    auto* manager = static_cast<PhysicsManager*>(
        Object::CreateObjectOfClass(ClassID(PhysicsManager), 0, kMemManager, kCreateObjectDefault));
    SetGameManager(kPhysicsManager, manager);
    manager->AwakeAfterLoad(kDefaultAwakeFromLoad);
    auto* settings = static_cast<Physics2DSettings*>(
        Object::CreateObjectOfClass(ClassID(Physics2DSettings), 0, kMemManager, kCreateObjectDefault));
    settings->Reset();
    SetGameManager(kPhysics2DSettings, settings);
    settings->AwakeAfterLoad(kDefaultAwakeFromLoad);
}

// A second of fixed steps in both worlds, with queries through them.
void Simulate()
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    for (int step = 0; step < kSteps; ++step)
    {
        // The clock moves before the step, so both worlds see the time at the end of the step. The
        // 3D world goes first and the 2D world follows within the same round.
        gClock.fixedTime += gClock.fixedDeltaTime;
        gClock.time = gClock.fixedTime;
        gClock.inFixedStep = true;
        manager->FixedUpdate();
        gClock.inFixedStep = false;
        GetPhysics2DManager()->FixedUpdate();
    }
    // The answers of the queries are not looked at; what counts is that they run over whatever
    // shapes the input has made. The rays pass through the area around the origin, where the seed
    // scenes place their objects.
    RaycastHit hit;
    manager->Raycast(Ray{Vector3f(0.0f, 20.0f, 0.0f), Vector3f(0.0f, -1.0f, 0.0f)}, hit, -1, 100.0f);
    manager->RaycastAll(Ray{Vector3f(-20.0f, 0.5f, 0.0f), Vector3f(1.0f, 0.0f, 0.0f)}, -1, 100.0f);
    std::vector<RaycastHit2D> hits;
    Physics2DQueries::RaycastAll(Vector2f(-20.0f, 0.5f), Vector2f(1.0f, 0.0f), -1, hits, 100.0f, -1e30f, 1e30f);
    std::vector<Collider2D*> under;
    Physics2DQueries::OverlapPointAll(Vector2f(0.0f, 0.5f), -1, -1e30f, 1e30f, under);
}

// Every object is noted in made, whose order later decides both the ids in the file and the order
// of destruction.
GameObject& NewObject(std::vector<Object*>& made, const char* name, const Vector3f& at)
{
    GameObject& go = CreateGameObject(name, "Transform", nullptr);
    go.GetTransform().SetPosition(at);
    made.push_back(&go);
    return go;
}

// T has to be the class registered under its kClassIDStatic and has to fit the game object, since
// the result is cast and used without a test.
template <class T>
T& Add(GameObject& go)
{
    std::string error;
    return *static_cast<T*>(AddComponent(go, T::kClassIDStatic, &error));
}

// Writes the objects and every component of the game objects among them.
void WriteScene(const std::vector<Object*>& made, const std::string& path)
{
    // Numbers the objects from 1 in the order they were made, each game object followed by its
    // components. In the 3D scene the material is 1, the ground 2, its transform 3, its collider 4
    // and the box 5.
    SerializedFileWriter writer;
    int localID = 1;
    for (Object* object : made)
    {
        writer.AddObject(localID++, *object);
        if (GameObject* go = dynamic_cast<GameObject*>(object))
            for (int i = 0; i < go->GetComponentCount(); ++i)
                writer.AddObject(localID++, *go->GetComponentPtrAtIndex(i));
    }
    writer.WriteToFile(path);
    // Goes backwards, so the objects whose joints point at a body leave before that body, and the
    // material goes last. Components are not in the list because they go with their game object.
    for (auto it = made.rbegin(); it != made.rend(); ++it)
        DestroyObjectWithChecks(*it);
}

// Builds live objects and saves them, so the seeds have the layout the loader expects, and
// mutations start from data that gets past the first checks. Each block destroys its scene before
// the next one begins.
void WriteSeeds(const std::string& folder)
{
    {
        std::vector<Object*> made;
        auto* ice = static_cast<PhysicMaterial*>(
            Object::CreateObjectOfClass(ClassID(PhysicMaterial), 0, kMemBaseObject, kCreateObjectDefault));
        // The material has to be in the list too: only then does it get an id in the file that the
        // box's reference to it can name.
        made.push_back(ice);
        GameObject& ground = NewObject(made, "ground", Vector3f(0.0f, -0.5f, 0.0f));
        // One unit high and centred at -0.5, so the top of the ground lies at y = 0 and the bodies
        // above fall onto it.
        Add<BoxCollider>(ground).SetSize(Vector3f(40.0f, 1.0f, 40.0f));
        GameObject& box = NewObject(made, "box", Vector3f(0.0f, 2.0f, 0.0f));
        Add<BoxCollider>(box).SetMaterial(ice);
        // Kept because the joints of the later objects connect to this body, which puts references
        // between objects into the seed.
        Rigidbody& boxBody = Add<Rigidbody>(box);
        Add<ConstantForce>(box);
        GameObject& ball = NewObject(made, "ball", Vector3f(1.5f, 2.0f, 0.0f));
        Add<SphereCollider>(ball).SetRadius(0.5f);
        Add<Rigidbody>(ball);
        Add<HingeJoint>(ball).SetConnectedBody(&boxBody);
        GameObject& pill = NewObject(made, "pill", Vector3f(-1.5f, 3.0f, 0.0f));
        Add<CapsuleCollider>(pill).SetHeight(2.0f);
        Add<Rigidbody>(pill);
        Add<SpringJoint>(pill).SetConnectedBody(&boxBody);
        GameObject& limb = NewObject(made, "limb", Vector3f(0.0f, 4.0f, 1.5f));
        Add<BoxCollider>(limb);
        Add<Rigidbody>(limb);
        Add<CharacterJoint>(limb).SetConnectedBody(&boxBody);
        GameObject& rig = NewObject(made, "rig", Vector3f(0.0f, 4.0f, -1.5f));
        Add<SphereCollider>(rig);
        Add<Rigidbody>(rig);
        // The two joints of this object get no connected body, so the seed holds the unconnected
        // case beside the connected ones above.
        Add<ConfigurableJoint>(rig);
        Add<FixedJoint>(rig);
        GameObject& walker = NewObject(made, "walker", Vector3f(3.0f, 1.0f, 3.0f));
        Add<CharacterController>(walker);
        WriteScene(made, folder + "/seed_3d");
    }
    {
        std::vector<Object*> made;
        auto* bouncy = static_cast<PhysicsMaterial2D*>(
            Object::CreateObjectOfClass(ClassID(PhysicsMaterial2D), 0, kMemBaseObject, kCreateObjectDefault));
        made.push_back(bouncy);
        GameObject& ground = NewObject(made, "ground2d", Vector3f(0.0f, 0.0f, 0.0f));
        // A shallow V, with both ends at height 0 and the middle at -1, so that bodies roll
        // towards the centre and meet there.
        const Vector2f line[3] = {Vector2f(-20.0f, 0.0f), Vector2f(0.0f, -1.0f), Vector2f(20.0f, 0.0f)};
        Add<EdgeCollider2D>(ground).SetPoints(line, 3);
        GameObject& crate = NewObject(made, "crate2d", Vector3f(0.0f, 2.0f, 0.0f));
        Add<BoxCollider2D>(crate).SetMaterial(bouncy);
        Rigidbody2D& crateBody = Add<Rigidbody2D>(crate);
        GameObject& wheel = NewObject(made, "wheel2d", Vector3f(1.5f, 2.0f, 0.0f));
        Add<CircleCollider2D>(wheel).SetRadius(0.5f);
        Add<Rigidbody2D>(wheel);
        Add<HingeJoint2D>(wheel).SetConnectedBody(&crateBody);
        Add<WheelJoint2D>(wheel).SetConnectedBody(&crateBody);
        GameObject& rock = NewObject(made, "rock2d", Vector3f(-1.5f, 3.0f, 0.0f));
        Add<PolygonCollider2D>(rock);
        Add<Rigidbody2D>(rock);
        Add<DistanceJoint2D>(rock).SetConnectedBody(&crateBody);
        // Left without a connected body, between two joints that have one.
        Add<SpringJoint2D>(rock);
        Add<SliderJoint2D>(rock).SetConnectedBody(&crateBody);
        WriteScene(made, folder + "/seed_2d");
    }
}
} // namespace

// Runs once before the first input and follows the order of the engine's own start: registration,
// class initialisation, message table, class callbacks, and then the built tables. Only the native
// and the two physics class lists are registered, so objects of other modules cannot be made from
// an input.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    RecordMainThreadID();
    ThreadInitializeMemory();
    SetPlayMode(true);
    CreatePersistentManager();
    RegisterNativeClasses();
    RegisterPhysicsModuleClasses();
    RegisterPhysics2DModuleClasses();
    Object::InitializeAllClasses();
    CreateMessageHandlerTable();
    Object::CallInitializeClass();
    BuildClassMessageTables();
    SetPreLogHook(QuietLog);
    SetConsoleHook(QuietConsole);
    // The clock is in place before physics starts and the worlds are awakened, so nothing there
    // runs without a time source.
    SetPhysicsClock(&gClock);
    InitializePhysics();
    StartWorlds();
    // Comes last because the seed scenes are made of live components, which need both worlds
    // running.
    if (const char* folder = std::getenv("ORVEX_FUZZ_SEED_DIR"))
        WriteSeeds(folder);
    return 0;
}

// Returns 0 in every case: input that cannot be read is a normal outcome, and a finding shows as a
// crash, a hang or a sanitizer report.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An exact-size copy so the sanitizer sees any read past the input.
    std::vector<uint8_t> bytes(data, data + size);
    std::vector<int> localIDs;
    {
        // First opens the bytes with a file object of its own, just to learn which ids they
        // contain. The scope closes it again before the manager opens the same bytes. Empty or
        // unreadable input leaves here, before the manager has been touched.
        uint8_t* block = bytes.empty() ? nullptr : bytes.data();
        SerializedFile file;
        if (block == nullptr || !file.OpenMemory(&block, bytes.size(), 0, 0))
            return 0;
        file.GetAllLocalIDs(localIDs);
    }
    PersistentManager& manager = GetPersistentManager();
    // The bytes stay alive until the function returns, which is later than the UnloadStream below,
    // so the stream never outlasts its memory.
    uint8_t* block = bytes.data();
    if (!manager.LoadFromMemory(kPath, &block, bytes.size()))
        return 0;
    // Scene objects get fresh run-time ids, as a level's do.
    std::vector<int> instanceIDs(localIDs.size());
    // Fills instanceIDs in the order of localIDs. Those run-time ids are the only handle the
    // clean-up loops below have on the loaded objects.
    if (!localIDs.empty())
        manager.LoadFileCompletelyThreaded(kPath, localIDs.data(), instanceIDs.data(), int(localIDs.size()),
                                           PersistentManager::kLoadFileFreshIDs, nullptr);
    // The call above only reads the objects; this one takes them over into the live set and
    // awakens them, so the worlds contain nothing from the input before it.
    manager.IntegrateAllThreadedObjects();
    Simulate();
    // As a level unload: game objects (with their components) first, then
    // whatever else the file made.
    for (int instanceID : instanceIDs)
        if (GameObject* go = dynamic_cast<GameObject*>(FindObjectByInstanceID(instanceID)))
            if (go->GetTransformPtr() == nullptr || go->GetTransform().GetParent() == nullptr)
                DestroyObjectWithChecks(go);
    // Takes what the root pass left: materials and other objects without a game object, and
    // children whose chain of parents has no root. Two transforms that name each other as parent
    // would both be skipped above. Ids of objects already gone are not found.
    for (int instanceID : instanceIDs)
        if (Object* object = FindObjectByInstanceID(instanceID))
            DestroyObjectWithChecks(object);
    // Follows the destruction, so no object from the stream is alive any more when it closes.
    manager.UnloadStream(kPath);
    // Every id and path an input names stays known to the manager: a fresh one
    // per input keeps memory flat and each input reproducible alone.
    DeletePersistentManager();
    CreatePersistentManager();
    return 0;
}
