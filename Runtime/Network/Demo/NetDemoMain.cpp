// A small two-process demonstration of networking: a server with one viewed
// transform and a relayed remote call, and clients that connect, call, watch
// the transform and report what they see, one event per line on stdout.
//
//   orvex-netdemo server <port> [--password P] [--seconds S] [--tiny-move]
//   orvex-netdemo client <port> [--password P] [--seconds S] [--call] [--instantiate] [--timeout-ms N]
//
// Every peer knows one prefab, a crate with a network view; a client given
// --instantiate makes one on every peer, and each peer reports the crates
// that appear.

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/BaseClasses/ManagerContext.h"
#include "Runtime/Core/BaseClasses/RegisterNativeClasses.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkModule.h"
#include "Runtime/Network/NetworkStatePacker.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Serialize/PersistentManager.h"

namespace NetDemoCpp
{
// Raised by CountLog and set back to 0 by Run at the tiny move, so the number printed at the end
// leaves out the updates sent before it.
int gUpdatesSent = 0;
// Every active transform hears the messages; the listener's prints them.
int gListenerTransform = 0;

void Print(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Flushes after each line, so a process that reads this output through a pipe sees an event when
// it happens and not when a buffer fills. The format attribute lets the compiler check the
// arguments against the format.
void Print(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::printf("\n");
    std::fflush(stdout);
}

void OnMessage(Object* receiver, int messageID, MessageArgument& argument)
{
    if (receiver == nullptr || receiver->GetInstanceID() != gListenerTransform)
        return;
    const std::string name = GetMessageHandlerTable().GetMessageName(messageID);
    // A message whose argument is not an integer is reported with 0.
    const int value = argument.type == ParamInt ? argument.GetInt() : 0;
    // kOnConnectedToServer is registered too but has no branch here; Run prints the "connected"
    // line itself, because that line also needs the player index and the batches.
    if (name == "OnPlayerConnected")
        Print("player-connected %d", value);
    else if (name == "OnPlayerDisconnected")
        Print("player-disconnected %d", value);
    else if (name == "OnFailedToConnect")
        Print("failed %d", value);
    else if (name == "OnDisconnectedFromServer")
        Print("disconnected %d", value);
}

// Counts the state updates a server sends; the rest of the log stays quiet.
void CountLog(const std::string& message, std::string&, std::string&, int, std::string&, int&, unsigned, int)
{
    // rfind with position 0 tests the prefix alone, so a long message is not searched through.
    if (message.rfind("Sending generic state update", 0) == 0)
        ++gUpdatesSent;
}

int Quiet(int, const char*, va_list)
{
    return 0;
}

// The steps build on one another: classes are registered before they are initialised, the handler
// table exists before handlers are added to it, and the class message tables are built after the
// handlers are in.
void StartEngine()
{
    SetPlayMode(true);
    CreatePersistentManager();
    RegisterNativeClasses();
    RegisterNetworkModuleClasses();
    Object::InitializeAllClasses();
    CreateMessageHandlerTable();
    for (const EngineMessage* message : {&kOnPlayerConnected, &kOnPlayerDisconnected, &kOnFailedToConnect,
                                         &kOnDisconnectedFromServer, &kOnConnectedToServer})
        RegisterMessageHandler(ClassID(Transform), *message, OnMessage, message->GetParameterType());
    Object::CallInitializeClass();
    BuildClassMessageTables();
    SetPreLogHook(&CountLog);
    SetConsoleHook(&Quiet);
}

struct Options
{
    bool server = false;
    uint16_t port = 0;
    std::string password;
    // Measured from the clock Run starts during its setup, so the time spent connecting counts
    // towards it.
    double seconds = 5.0;
    bool tinyMove = false;
    bool call = false;
    bool instantiate = false;
    uint32_t timeoutMs = 3000;
};

// Fails on an unknown option and also on a value option that comes last. For "server 7000
// --password", i is 3 and argc is 4, so hasValue is false, no branch matches and the final else
// returns false.
bool Parse(int argc, char** argv, Options& options)
{
    if (argc < 3)
        return false;
    options.server = std::strcmp(argv[1], "server") == 0;
    if (!options.server && std::strcmp(argv[1], "client") != 0)
        return false;
    options.port = uint16_t(std::strtoul(argv[2], nullptr, 10));
    for (int i = 3; i < argc; ++i)
    {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        // Options with a value advance i themselves, so the value is not parsed as an option on
        // the next pass.
        if (arg == "--password" && hasValue)
            options.password = argv[++i];
        else if (arg == "--seconds" && hasValue)
            options.seconds = std::strtod(argv[++i], nullptr);
        else if (arg == "--timeout-ms" && hasValue)
            options.timeoutMs = uint32_t(std::strtoul(argv[++i], nullptr, 10));
        else if (arg == "--tiny-move")
            options.tinyMove = true;
        else if (arg == "--call")
            options.call = true;
        else if (arg == "--instantiate")
            options.instantiate = true;
        else
            return false;
    }
    return true;
}

// Sets up the engine, the prefab, the manager and the viewed object, then polls until the time is
// up or a client loses its connection. Answers 1 when listening or connecting cannot be started,
// otherwise 0.
int Run(const Options& options)
{
    StartEngine();
    GameObject& listener = CreateGameObject("Listener", "Transform", nullptr);
    // Has to be known before network messages arrive, since OnMessage drops those for other
    // receivers.
    gListenerTransform = listener.QueryComponent<Transform>()->GetInstanceID();
    NetworkManager* manager = static_cast<NetworkManager*>(
        Object::CreateObjectOfClass(NetworkManager::kClassIDStatic, 0, kMemBaseObject, kCreateObjectDefault));
    RakNet::PeerOptions peerOptions;
    peerOptions.timeoutMs = options.timeoutMs;
    manager->SetPeerOptions(peerOptions);
    manager->m_DebugLevel = 2;
    const auto start = std::chrono::steady_clock::now();
    // Captures start by value, so the copy given to the manager does not depend on this function's
    // variable. The manager and the loop below thus read the same clock, which begins near 0 and
    // never runs backwards.
    auto elapsed = [start] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    manager->SetRealtimeSource(elapsed);

    // The prefab every peer knows under one asset id; made before the manager
    // takes its slot, so the prefab's own view joins no list.
    GameObject& crate = CreateGameObjectWithHideFlags("Crate", false, 0, "Transform", "NetworkView", nullptr);
    crate.Activate();
    NetworkAssetGUID crateAsset;
    // The instantiate payload carries these four words, so each process has to register its crate
    // under the same ones.
    crateAsset.data[0] = 1;
    crateAsset.data[1] = 2;
    crateAsset.data[2] = 3;
    crateAsset.data[3] = 4;
    manager->m_AssetToPrefab[crateAsset] = &crate;
    SetGameManager(kNetworkManager, manager);

    // The demo's one viewed object, a scene view every peer has.
    GameObject& viewed = CreateGameObjectWithHideFlags("Viewed", false, 0, "Transform", "NetworkView", nullptr);
    NetworkView* view = viewed.QueryComponent<NetworkView>();
    Transform* transform = viewed.QueryComponent<Transform>();
    // The view gets its manager, id and observed transform before the object is activated, so it
    // is never active half set up.
    view->SetManager(manager);
    // The fixed id is the same in both processes, which lets the server's transform and the
    // client's be matched.
    view->SetViewID(NetworkViewID::Scene(5, 0));
    view->SetObserved(transform);
    viewed.Activate();

    // Registered before the server listens or the client connects, so the handler is in place for
    // the first call that can arrive. A client's call reaches the server's branch, which prints
    // and relays it; a relayed call ends in the client's branch.
    manager->GetPeer().RegisterAsRemoteProcedureCall(
        "Wave",
        [manager](const RakNet::RPCParameters& p)
        {
            RakNet::BitStream arguments = RakNet::BitStream::FromBits(p.input, p.numberOfBitsOfData);
            int32_t value = 0;
            arguments.ReadInt32(value);
            if (manager->IsServer())
            {
                Print("rpc Wave %d from %d", value, manager->GetPlayerIndex(p.sender));
                // Reading the value moved the read pointer past it; the reset lets the relay start
                // from the first bit of the arguments again.
                arguments.ResetReadPointer();
                manager->RelayRPC(p.functionName, kRPCAll | kRPCBuffered, NetworkViewID(), 0, p.remoteTimestamp,
                                  p.sender, arguments);
            }
            else
                Print("rpc Wave %d", value);
        });

    if (options.server)
    {
        manager->SetIncomingPassword(options.password);
        if (!manager->InitializeServer(8, options.port, true))
        {
            Print("cannot listen on %u", unsigned(options.port));
            return 1;
        }
        Print("listening %u", unsigned(manager->GetListenPort()));
    }
    else if (manager->ConnectToServer("127.0.0.1", options.port, options.password) != 0)
    {
        Print("cannot connect");
        return 1;
    }

    // One-shot flags: the loop comes round about every 5 ms, and without them each step would
    // repeat on every pass once its condition holds.
    bool reported = false, called = false, moved = false, nudged = false, instantiated = false;
    std::vector<int> seenCrates;
    Vector3f lastPosition = transform->GetLocalPosition();
    while (elapsed() < options.seconds)
    {
        manager->FrameUpdate();
        if (!options.server)
        {
            if (manager->IsClient() && !reported)
            {
                reported = true;
                std::string batches;
                // Appended piece by piece: GCC 12 misreads ("," + string) under -O3 (-Wrestrict).
                for (uint32_t batch : manager->GetViewIDAllocator().GetOwnBatches())
                {
                    // The separator goes before every batch but the first, so batches 1 and 2
                    // print as "1,2".
                    if (!batches.empty())
                        batches += ',';
                    batches += std::to_string(batch);
                }
                Print("connected player %d batches %s", manager->GetOwnPlayerIndex(), batches.c_str());
            }
            // Waits for IsClient(), because the destination is taken from the player list, whose
            // first entry is used here.
            if (manager->IsClient() && options.call && !called)
            {
                called = true;
                RakNet::BitStream arguments;
                arguments.WriteInt32(42);
                const uint64_t now = manager->GetPeer().GetTime();
                manager->GetPeer().RPC("Wave", &arguments, RakNet::HIGH_PRIORITY, RakNet::RELIABLE_ORDERED, 0,
                                       manager->CopyPlayers()[0].address, false, &now);
            }
            if (manager->IsClient() && options.instantiate && !instantiated)
            {
                // The payload a script's instantiate writes: group, asset, whole
                // prefab, position, rotation, then one id of this player's batch.
                instantiated = true;
                RakNet::BitStream payload;
                // The packer's calls take pointers even when writing, so each value needs a
                // variable of its own. Their order is the wire format and cannot be changed on
                // this side alone.
                NetworkStatePacker packer(payload, false);
                int32_t group = 0;
                packer.SerializeInt(&group);
                for (uint32_t word : crateAsset.data)
                {
                    // The conversion keeps the 32 bits of the word, which is what the asset id
                    // needs.
                    int32_t value = int32_t(word);
                    packer.SerializeInt(&value);
                }
                uint8_t whole = 255;
                packer.SerializeByte(&whole);
                float position[3] = {4.0f, 5.0f, 6.0f}, rotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
                packer.SerializeVector3(position, 0.0f);
                packer.SerializeQuaternion(rotation, 0.0f);
                // Tells how many view ids follow; it has to agree with the single SerializeViewID
                // call below.
                int32_t count = 1;
                packer.SerializeInt(&count);
                // The first id of this client's first batch: batch 2 with a batch size of 50, say,
                // gives 100. A second instantiate would produce the same id, so the step must run
                // once. at(0) throws if the client owns no batch.
                NetworkViewID id = NetworkViewID::Allocated(manager->GetViewIDAllocator().GetOwnBatches().at(0) *
                                                            manager->GetViewIDAllocator().GetBatchSize());
                packer.SerializeViewID(&id);
                manager->GetPeer().RPC("__RPCNetworkInstantiate", &payload, RakNet::HIGH_PRIORITY,
                                       RakNet::RELIABLE_ORDERED, 0, manager->CopyPlayers()[0].address, false, nullptr);
            }
            const Vector3f position = transform->GetLocalPosition();
            // An exact comparison, so even a very small change is reported; six decimals are
            // enough to show a step of 0.000005.
            if (!(position == lastPosition))
            {
                lastPosition = position;
                Print("position %.6f %.6f %.6f", position.x, position.y, position.z);
            }
            // Without the test of reported, a client would leave the loop before its connection
            // was made. One that never connects stays until the time is up.
            if (reported && !manager->IsClient())
                break;
        }
        else
        {
            // Goes by time and not by connections, so the transform moves even when no client is
            // there.
            if (!moved && elapsed() > 0.3)
            {
                moved = true;
                transform->SetLocalPosition(Vector3f(1.0f, 2.0f, 3.0f));
            }
            if (options.tinyMove && !nudged && elapsed() > 1.0)
            {
                nudged = true;
                // Drops the updates caused by the larger move, so that the final count tells what
                // the tiny step of about 0.000005 brings about.
                gUpdatesSent = 0;
                transform->SetLocalPosition(Vector3f(1.0f + 5e-6f, 2.0f, 3.0f));
            }
        }
        for (NetworkView* other : manager->GetAllViews())
        {
            GameObject& object = other->GetGameObject();
            // The exact name leaves out the "Viewed" object, and the list of instance ids makes
            // each clone print once, though the views are walked on every pass.
            if (object.GetName() != std::string("Crate(Clone)") ||
                std::find(seenCrates.begin(), seenCrates.end(), object.GetInstanceID()) != seenCrates.end())
                continue;
            seenCrates.push_back(object.GetInstanceID());
            const Vector3f at = object.GetTransform().GetPosition();
            Print("crate at %.1f %.1f %.1f view %s", at.x, at.y, at.z, other->GetViewID().ToString().c_str());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Printed after the loop, so it covers the whole time from the tiny move to the end of the
    // run.
    if (options.server && options.tinyMove)
        Print("updates-after-tiny-move %d", gUpdatesSent);
    manager->Disconnect(200, true);
    Print("done");
    SetGameManager(kNetworkManager, nullptr);
    // Clones are remembered by id and not by pointer, so one that is already gone is simply not
    // found and gets skipped.
    for (int id : seenCrates)
        if (Object* clone = FindObjectByInstanceID(id))
            DestroyObjectWithChecks(clone);
    DestroyObjectWithChecks(&viewed);
    DestroyObjectWithChecks(&crate);
    DestroyObjectWithChecks(&listener);
    // Destroyed after the viewed object, whose view was given a pointer to the manager.
    DestroyObjectWithChecks(manager);
    return 0;
}
} // namespace NetDemoCpp

// Exit code 2 means bad arguments; 1 and 0 come from Run.
int main(int argc, char** argv)
{
    NetDemoCpp::Options options;
    if (!NetDemoCpp::Parse(argc, argv, options))
    {
        std::fprintf(stderr, "usage: orvex-netdemo server|client <port> [--password P] [--seconds S] [--tiny-move] "
                             "[--call] [--instantiate] [--timeout-ms N]\n");
        return 2;
    }
    return NetDemoCpp::Run(options);
}
