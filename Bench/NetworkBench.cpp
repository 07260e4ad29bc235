// Networking over the loopback interface.
//   NetworkRpcRoundTrip        a remote call and its answer through the peer's
//                              remote procedures ("per_round_trip")
//   NetworkBaselineENetPingPong the same round trip as raw ENet packets
//   NetworkViewsAt15Hz         500 views of moving transforms sent by a server
//                              to one client at 15 Hz: CPU per send pass, and
//                              bytes a second on the wire ("bytes_per_second")

#include <benchmark/benchmark.h>

#include <enet/enet.h>

#include <chrono>
#include <thread>
#include <vector>

#include "Host/RakNet/BitStream.h"
#include "Host/RakNet/RakPeer.h"
#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"

namespace NetworkBenchCpp
{
// Pumps until done; false after five seconds.
template <class Pump, class Done>
bool PumpUntil(Pump pump, Done done)
{
    // The steady clock is used because a change of the system time must not shorten or stretch the
    // wait.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The condition is tested before each pump, so nothing is pumped if it already holds. The
    // deadline is tested after a pump, so a pending message gets at least one chance.
    while (!done())
    {
        pump();
        if (std::chrono::steady_clock::now() > until)
            return false;
    }
    return true;
}

// Both peers are pumped in turn by this one thread, server first. A call therefore reaches the
// server's handler, and its answer the client's, inside the same waiting loop.
void NetworkRpcRoundTrip(benchmark::State& state)
{
    RakNet::RakPeer server, client;
    server.Startup(2, 0, true);
    client.Startup(0, 0, true);
    // The port is read back after the server has started, so the benchmark relies on no fixed port
    // being free.
    client.Connect("127.0.0.1", server.GetInternalID().port, nullptr, 0);
    // Each side learns the other's address from the packets that are not calls. Both stay
    // unassigned until the connection is up.
    RakNet::SystemAddress serverAddress, clientAddress;
    int pongs = 0;
    // Runs inside the server's HandleRPCPacket and answers whoever called, so the server needs no
    // stored client address to reply.
    server.RegisterAsRemoteProcedureCall("Ping",
                                         [&](const RakNet::RPCParameters& p)
                                         {
                                             RakNet::BitStream answer;
                                             answer.WriteInt32(1);
                                             server.RPC("Pong", &answer, RakNet::HIGH_PRIORITY,
                                                        RakNet::RELIABLE_ORDERED, 0, p.sender, false, nullptr);
                                         });
    client.RegisterAsRemoteProcedureCall("Pong", [&](const RakNet::RPCParameters&) { ++pongs; });
    auto pump = [&](RakNet::RakPeer& peer, RakNet::SystemAddress& learned)
    {
        // Empties the peer's queue. Each packet goes back to its peer only after its data has been
        // used.
        while (RakNet::Packet* packet = peer.Receive())
        {
            // The first byte is the message id. RakNet puts ID_TIMESTAMP ahead of the real id in
            // time-stamped messages, so those are passed on as calls too.
            if (packet->data[0] == RakNet::ID_RPC || packet->data[0] == RakNet::ID_TIMESTAMP)
                peer.HandleRPCPacket(packet->data, packet->length, packet->systemAddress);
            else
                learned = packet->systemAddress;
            peer.DeallocatePacket(packet);
        }
    };
    // Both addresses are needed, because the two ends may learn of the connection in different
    // pumps.
    if (!PumpUntil([&] { pump(server, clientAddress), pump(client, serverAddress); },
                   [&] { return !serverAddress.IsUnassigned() && !clientAddress.IsUnassigned(); }))
    {
        state.SkipWithError("no connection");
        return;
    }
    // Filled once and sent again with each call, so writing the argument is not part of the
    // measured time.
    RakNet::BitStream arguments;
    arguments.WriteInt32(7);
    for (auto _ : state)
    {
        // The count is taken before the call goes out, so only an answer that arrives afterwards
        // ends the wait.
        const int before = pongs;
        client.RPC("Ping", &arguments, RakNet::HIGH_PRIORITY, RakNet::RELIABLE_ORDERED, 0, serverAddress, false,
                   nullptr);
        PumpUntil([&] { pump(server, clientAddress), pump(client, serverAddress); }, [&] { return pongs > before; });
    }
    // The inverted rate gives seconds per round trip: 20 000 trips in one second are shown as 50
    // microseconds.
    state.counters["per_round_trip"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(NetworkRpcRoundTrip)->UseRealTime();

void NetworkBaselineENetPingPong(benchmark::State& state)
{
    enet_initialize();
    ENetAddress address;
    address.host = ENET_HOST_ANY;
    enet_address_set_host(&address, "127.0.0.1");
    // Port 0 lets the system choose a free one. It is read back from the socket below, and the
    // loopback host is then put in beside it for the client.
    address.port = 0;
    ENetHost* server = enet_host_create(&address, 2, 2, 0, 0);
    ENetAddress bound;
    enet_socket_get_address(server->socket, &bound);
    ENetHost* client = enet_host_create(nullptr, 1, 2, 0, 0);
    bound.host = address.host;
    // This only starts the connection. Both ends report it through events, so the pump must run
    // before toServer can carry data.
    ENetPeer* toServer = enet_host_connect(client, &bound, 2, 0);
    ENetPeer* toClient = nullptr;
    bool connected = false;
    int pongs = 0;
    // The zero timeouts make each service call return at once, so one thread can serve both hosts
    // without blocking on either.
    auto pump = [&]
    {
        ENetEvent event;
        while (enet_host_service(server, &event, 0) > 0)
        {
            if (event.type == ENET_EVENT_TYPE_CONNECT)
                toClient = event.peer;
            else if (event.type == ENET_EVENT_TYPE_RECEIVE)
            {
                // Echo, as the façade's server answers a call with a call.
                enet_peer_send(
                    event.peer, 0,
                    enet_packet_create(event.packet->data, event.packet->dataLength, ENET_PACKET_FLAG_RELIABLE));
                // Sends the echo now instead of at the server's next service call. The echo holds
                // its own copy of the bytes, so the received packet can be destroyed after it.
                enet_host_flush(server);
                enet_packet_destroy(event.packet);
            }
        }
        while (enet_host_service(client, &event, 0) > 0)
        {
            if (event.type == ENET_EVENT_TYPE_CONNECT)
                connected = true;
            else if (event.type == ENET_EVENT_TYPE_RECEIVE)
            {
                ++pongs;
                enet_packet_destroy(event.packet);
            }
        }
    };
    // There is no early return: a skipped benchmark does not enter the loop below, and control
    // goes on to the code that destroys the hosts.
    if (!PumpUntil(pump, [&] { return connected && toClient != nullptr; }))
        state.SkipWithError("no connection");
    // The same bytes a call carries: its name, bit count and argument.
    const uint8_t message[16] = {0, 11, 0, 4, 'P', 'i', 'n', 'g', 0, 0, 0, 32, 0, 0, 0, 7};
    for (auto _ : state)
    {
        const int before = pongs;
        enet_peer_send(toServer, 0, enet_packet_create(message, sizeof message, ENET_PACKET_FLAG_RELIABLE));
        // Without the flush the packet would wait until the client is next serviced, which in the
        // pump comes after the server's turn.
        enet_host_flush(client);
        PumpUntil(pump, [&] { return pongs > before; });
    }
    state.counters["per_round_trip"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // Drops the connection without waiting for the other side, as nothing pumps the hosts any
    // more.
    enet_peer_disconnect_now(toServer, 0);
    enet_host_destroy(client);
    enet_host_destroy(server);
}
BENCHMARK(NetworkBaselineENetPingPong)->UseRealTime();

void NetworkViewsAt15Hz(benchmark::State& state)
{
    const int viewCount = int(state.range(0));
    auto make = []
    {
        return static_cast<NetworkManager*>(
            Object::CreateObjectOfClass(NetworkManager::kClassIDStatic, 0, kMemBaseObject, kCreateObjectDefault));
    };
    NetworkManager* server = make();
    NetworkManager* client = make();
    // Simulated time, read by both managers through a reference. It moves only where the loop adds
    // to it, so the send rate does not depend on how fast the machine runs.
    double clock = 0.0;
    server->SetRealtimeSource([&clock] { return clock; });
    client->SetRealtimeSource([&clock] { return clock; });
    server->InitializeServer(2, 0, true);
    client->ConnectToServer("127.0.0.1", server->GetListenPort(), "");
    if (!PumpUntil([&] { server->FrameUpdate(), client->FrameUpdate(); }, [&] { return client->IsClient(); }))
    {
        state.SkipWithError("no connection");
        return;
    }
    std::vector<GameObject*> objects;
    std::vector<Transform*> transforms;
    // Each view exists twice under the same view id, once for the server and once for the client.
    // For 500 views that makes 1 000 objects, server and client copies in turn.
    for (int i = 0; i < viewCount; ++i)
        for (NetworkManager* manager : {server, client})
        {
            // Created inactive and activated last, so the view has its manager, id and observed
            // transform by then.
            GameObject& object = CreateGameObjectWithHideFlags("Viewed", false, 0, "Transform", "NetworkView", nullptr);
            NetworkView* view = object.QueryComponent<NetworkView>();
            view->SetManager(manager);
            view->SetViewID(NetworkViewID::Scene(uint32_t(i), 0));
            view->SetObserved(object.QueryComponent<Transform>());
            object.Activate();
            objects.push_back(&object);
            // Only the server's copies are moved by the loop, and transforms[i] belongs to view i.
            if (manager == server)
                transforms.push_back(object.QueryComponent<Transform>());
        }
    int tick = 0;
    for (auto _ : state)
    {
        // Every transform moves a little each tick; the client keeps up.
        ++tick;
        for (size_t i = 0; i < transforms.size(); ++i)
            transforms[i]->SetLocalPosition(Vector3f(float(tick) * 0.01f, float(i), 0.0f));
        // One full send interval passes before each server update, so each iteration is meant to
        // cover one send pass.
        clock += 1.0 / 15.0;
        server->FrameUpdate();
        // The client must take in what was sent, but its work is not part of the server's cost and
        // is left out of the time.
        state.PauseTiming();
        client->FrameUpdate();
        state.ResumeTiming();
    }
    // Bytes are divided by simulated seconds, not measured ones: 150 iterations stand for 10 s at
    // 15 Hz. The count is read while the server still exists.
    const double sentBytes = double(server->GetPeer().GetSentBytes());
    state.counters["bytes_per_second"] = sentBytes / (double(state.iterations()) / 15.0);
    // The objects go before the managers, because their views were given pointers to them.
    for (GameObject* object : objects)
        DestroyObjectWithChecks(object);
    DestroyObjectWithChecks(client);
    DestroyObjectWithChecks(server);
}
BENCHMARK(NetworkViewsAt15Hz)->Arg(500)->Unit(benchmark::kMicrosecond);
} // namespace NetworkBenchCpp
