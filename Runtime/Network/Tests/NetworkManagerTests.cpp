// The network manager over real peers on the loopback interface: a server
// and clients in one process, their player numbers, initial view-id
// batches, refusals, disconnect codes and the script messages they send.

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <cstdarg>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/BaseClasses/ManagerContext.h"
#include "Runtime/Core/BaseClasses/RegisterNativeClasses.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/Network/ConnectionTester.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/Tests/FakeMasterServer.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkModule.h"
#include "Runtime/Network/NetworkStatePacker.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Network/Ping.h"
#include "Runtime/Serialize/ObjectSerializationUtilities.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/TransferFunctions/TypeTreeBuilder.h"

namespace NetworkManagerTestsCpp
{
// One script message as Record stored it. Comparison goes member by member, so a whole list of
// messages can be compared with an expected list in one step. The fixture has a method of the same
// name that hides this type inside the tests, which is why they spell it out with its namespace.
struct Heard
{
    std::string message;
    int argument;
    friend bool operator==(const Heard&, const Heard&) = default;
};

// Record is a plain function in the engine's handler table and has no test object to store into,
// hence a static list. It outlives a single test, so SetUp clears it, and a test clears it again
// before a step whose messages it wants to see alone.
std::vector<Heard>& HeardMessages()
{
    static std::vector<Heard> heard;
    return heard;
}

// Filled by RecordLog and shared by the whole process, so SetUp clears it. A test that expects a
// line from one particular step clears it first as well; an equal line from an earlier step would
// otherwise satisfy Logged.
std::vector<std::string>& Logs()
{
    static std::vector<std::string> logs;
    return logs;
}

// Turns the message number back into its name through the handler table. A message whose parameter
// is not an integer is stored with 0, so an expected 0 can mean either the number 0 or no integer
// at all.
void Record(Object*, int messageID, MessageArgument& argument)
{
    HeardMessages().push_back(
        {GetMessageHandlerTable().GetMessageName(messageID), argument.type == ParamInt ? argument.GetInt() : 0});
}

// The text is stored exactly as it was received, so an expectation must contain the trailing
// newline when the logged line has one. The remaining parameters belong to the hook's signature
// and are not used.
void RecordLog(const std::string& message, std::string&, std::string&, int, std::string&, int&, unsigned, int)
{
    Logs().push_back(message);
}

// Takes the place of console printing while a test runs: it writes nothing and answers 0. Log
// lines are still captured, since RecordLog hangs on a separate hook.
int Silence(int, const char*, va_list)
{
    return 0;
}

// Fixture for tests in which managers talk over real peers. SetUp builds the engine's global
// tables once and gives the test a Listener object whose Transform receives the network messages.
// Make and MakeManager create objects and note their IDs, and TearDown destroys them. The managers
// are driven from the test's own thread, by RunUntil or by direct FrameUpdate calls, so a test
// that runs no frames sees no progress.
class NetworkManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The initialiser of a static local runs once, so the first test of the process registers
        // the classes and later ones skip it. The order inside matters: the classes must be known
        // and the handler table must exist before a handler can be registered for a class, and the
        // class message tables are built after the last handler is in.
        static const bool done = []
        {
            SetPlayMode(true);
            if (GetPersistentManagerPtr() == nullptr)
                CreatePersistentManager();
            RegisterNativeClasses();
            RegisterNetworkModuleClasses();
            Object::InitializeAllClasses();
            CreateMessageHandlerTable();
            // The handlers are attached to Transform because each test's Listener object carries
            // one. Each is registered with the message's own parameter type, which decides whether
            // Record finds an integer in the argument.
            for (const EngineMessage* message :
                 {&kOnServerInitialized, &kOnPlayerConnected, &kOnConnectedToServer, &kOnPlayerDisconnected,
                  &kOnDisconnectedFromServer, &kOnFailedToConnect, &kOnFailedToConnectToMasterServer,
                  &kOnDisconnectedFromMasterServer, &kOnMasterServerEvent})
                RegisterMessageHandler(ClassID(Transform), *message, Record, message->GetParameterType());
            Object::CallInitializeClass();
            BuildClassMessageTables();
            return true;
        }();
        (void)done;
        HeardMessages().clear();
        Logs().clear();
        SetPreLogHook(&RecordLog);
        SetConsoleHook(&Silence);
        // Made anew for each test and destroyed after the other objects, so it outlives the
        // managers whose messages it receives.
        m_Listener = &CreateGameObject("Listener", "Transform", nullptr);
    }
    void TearDown() override
    {
        // The global slots are emptied first, so that they do not go on pointing to managers that
        // the loop below destroys.
        SetGameManager(kNetworkManager, nullptr);
        SetGameManager(kMasterServerInterface, nullptr);
        // Objects go in the reverse order of their creation. They are looked up by instance ID and
        // not kept as pointers, so one that the test has already destroyed is simply not found and
        // is skipped.
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            if (Object* object = FindObjectByInstanceID(*it))
                DestroyObjectWithChecks(object);
        DestroyObjectWithChecks(m_Listener);
        // The hooks come off last, so that lines logged while the objects are destroyed stay away
        // from the console too.
        SetPreLogHook(nullptr);
        SetConsoleHook(nullptr);
    }
    // Creates the object from its static class ID and notes its instance ID for TearDown. The
    // object belongs to the fixture: a test may use the reference up to its end and need not free
    // anything.
    template <class T>
    T& Make()
    {
        Object* object = Object::CreateObjectOfClass(T::kClassIDStatic, 0, kMemBaseObject, kCreateObjectDefault);
        m_Objects.push_back(object->GetInstanceID());
        return *static_cast<T*>(object);
    }
    // The options are in place before a test starts or connects the peer. Tests that wait for a
    // lost or unanswered connection pass 500 or 1000 ms, which keeps that wait shorter than the
    // 3000 ms default would.
    NetworkManager& MakeManager(uint32_t timeoutMs = 3000)
    {
        NetworkManager& manager = Make<NetworkManager>();
        RakNet::PeerOptions options;
        options.timeoutMs = timeoutMs;
        manager.SetPeerOptions(options);
        return manager;
    }
    // Runs every manager's frame update until done holds (ten seconds at most:
    // a loaded test machine can be slow).
    bool RunUntil(std::initializer_list<NetworkManager*> managers, const std::function<bool()>& done, int ms = 10000)
    {
        // The condition is tested before the first update, so one that already holds runs no
        // frame. It is called once a round, and many tests use that to pump a fake service between
        // the frames. The deadline follows the real steady clock even when a test gives the
        // managers a clock of its own. The pause of 1 ms leaves time for traffic to arrive.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!done())
        {
            if (std::chrono::steady_clock::now() > until)
                return false;
            for (NetworkManager* manager : managers)
                manager->FrameUpdate();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // A listening server registered with a relaying proxy (pumped by `pump`), until it has its relay port.
    bool RegisterWithProxy(NetworkManager& server, const RakNet::SystemAddress& proxy,
                           const std::function<void()>& pump)
    {
        // The address must be known before the connection is asked for. When that call is refused,
        // the && skips the wait, so the test fails at once and not after ten seconds. The relay
        // port stays 0 until the proxy's answer has been read, which makes it the sign of a
        // completed registration.
        server.SetProxyAddress(proxy);
        return server.ConnectServerToProxy() && RunUntil({&server},
                                                         [&]
                                                         {
                                                             pump();
                                                             return server.GetRelayPort() != 0;
                                                         });
    }
    // A client connected to the server through the proxy.
    bool ConnectThroughProxy(NetworkManager& client, NetworkManager& server, const RakNet::SystemAddress& proxy,
                             const std::function<void()>& pump)
    {
        // Both proxy settings come before ConnectToServer, which is given the server's real listen
        // port although the traffic takes the way through the proxy. The server needs frames here
        // too, because it has to answer the request that the proxy relays to it.
        client.SetUseProxy(true);
        client.SetProxyAddress(proxy);
        return client.ConnectToServer("127.0.0.1", server.GetListenPort(), "") == 0 &&
               RunUntil({&server, &client},
                        [&]
                        {
                            pump();
                            return client.IsClient();
                        });
    }
    // Looks through the whole list, so neither the order nor additional messages matter. A test
    // that must show that nothing was sent checks the list itself for being empty.
    bool Heard(const char* message, int argument) const
    {
        for (const auto& heard : HeardMessages())
            if (heard.message == message && heard.argument == argument)
                return true;
        return false;
    }
    // Compares whole lines. Tests that know only a part of a line search through Logs themselves.
    bool Logged(const std::string& text) const
    {
        for (const std::string& log : Logs())
            if (log == text)
                return true;
        return false;
    }

    GameObject* m_Listener = nullptr;
    // Instance IDs in the order of creation, as TearDown needs them for going backwards.
    std::vector<int> m_Objects;
};

// Saves a manager, loads the bytes into a second one and saves that again. Equal bytes at the end
// show that the load lost nothing that the save writes, the order of the asset map included.
TEST_F(NetworkManagerTest, DefaultsAndTheSerializedFields)
{
    NetworkManager& manager = MakeManager();
    EXPECT_EQ(manager.GetPeerRole(), kDisconnected);
    EXPECT_EQ(manager.GetOwnPlayerIndex(), -1);
    EXPECT_EQ(manager.GetEnabledSendGroups(), 0u);
    EXPECT_EQ(manager.GetListenPort(), 0);
    EXPECT_EQ(manager.m_Sendrate, 15.0f);

    manager.m_DebugLevel = 2;
    manager.m_Sendrate = 30.0f;
    // The larger key is inserted first, and the smaller one carries the greatest possible value in
    // its last word. It can be first in the map only if word 0 is compared before word 3, and the
    // check on begin() below depends on exactly that.
    NetworkAssetGUID later, earlier;
    later.data[0] = 2;
    earlier.data[0] = 1;
    earlier.data[3] = 0xFFFFFFFFu;
    manager.m_AssetToPrefab[later] = PPtr<GameObject>();
    manager.m_AssetToPrefab[earlier] = PPtr<GameObject>();
    std::vector<uint8_t> stream;
    WriteObjectToVector(manager, stream);
    NetworkManager& copy = MakeManager();
    ASSERT_TRUE(ReadObjectFromVector(copy, stream));
    EXPECT_EQ(copy.m_DebugLevel, 2);
    EXPECT_EQ(copy.m_Sendrate, 30.0f);
    ASSERT_EQ(copy.m_AssetToPrefab.size(), 2u);
    EXPECT_EQ(copy.m_AssetToPrefab.begin()->first.data[3], 0xFFFFFFFFu);
    std::vector<uint8_t> again;
    WriteObjectToVector(copy, again);
    EXPECT_EQ(again, stream);

    TypeTree tree;
    // The tree must hold these three fields in this order and nothing more. Run-time state such as
    // the role, the player index or the port is therefore not part of the saved form.
    GenerateTypeTree(manager, tree);
    ASSERT_EQ(tree.m_Children.size(), 3u);
    EXPECT_EQ(tree.m_Type, "NetworkManager");
    EXPECT_EQ(tree.m_Children[0]->m_Name, "m_DebugLevel");
    EXPECT_EQ(tree.m_Children[1]->m_Name, "m_Sendrate");
    EXPECT_EQ(tree.m_Children[2]->m_Name, "m_AssetToPrefab");
}

// Follows two clients from the connection to their player numbers, view ID batches and entries in
// the player lists, seen from the server and from each client.
TEST_F(NetworkManagerTest, ClientsArePlayersOneAndTwoWithTwoBatchesEach)
{
    NetworkManager& server = MakeManager();
    NetworkManager& first = MakeManager();
    NetworkManager& second = MakeManager();
    server.m_DebugLevel = 2;
    // The server asks for port 0 and is given a free one, which GetListenPort then tells. With a
    // fixed number, two test runs on one machine could get in each other's way.
    ASSERT_TRUE(server.InitializeServer(4, 0, true));
    const uint16_t port = server.GetListenPort();
    ASSERT_NE(port, 0);
    ASSERT_EQ(first.ConnectToServer("127.0.0.1", port, ""), 0);
    // The first client has to be fully connected before the second one dials. With both under way
    // at once either could become player 1, and the numbers checked below would depend on timing.
    ASSERT_TRUE(RunUntil({&server, &first}, [&] { return first.IsClient(); }));
    ASSERT_EQ(second.ConnectToServer("127.0.0.1", port, ""), 0);
    ASSERT_TRUE(RunUntil({&server, &first, &second}, [&] { return second.IsClient(); }));

    EXPECT_EQ(first.GetOwnPlayerIndex(), 1);
    EXPECT_EQ(second.GetOwnPlayerIndex(), 2);
    // A batch holds 50 IDs and each player starts with two. Batches 0 and 1 cover IDs 0 to 99 for
    // player 1, batches 2 and 3 cover 100 to 199 for player 2. ID 120 lies in batch 120 / 50 = 2
    // and so belongs to player 2. ID 49 lies in batch 0, player 1's, but the second client knows
    // only its own batches and answers 0, the server.
    EXPECT_EQ(first.GetViewIDAllocator().GetOwnBatches(), (std::vector<uint32_t>{0, 1}));
    EXPECT_EQ(second.GetViewIDAllocator().GetOwnBatches(), (std::vector<uint32_t>{2, 3}));
    EXPECT_EQ(first.GetEnabledSendGroups(), 0xFFFFFFFFu);
    // The server knows who owns which id; a client owns its batches and
    // gives everything else to the server.
    EXPECT_EQ(server.GetViewIDAllocator().FindOwner(NetworkViewID::Allocated(120)), 2);
    EXPECT_TRUE(second.IsViewIDMine(NetworkViewID::Allocated(120)));
    EXPECT_EQ(second.GetViewIDAllocator().FindOwner(NetworkViewID::Allocated(49)), 0);
    EXPECT_EQ(second.GetViewIDAllocator().FindOwner(NetworkViewID::Scene(3, 1)), 0);

    ASSERT_EQ(server.GetPlayerCount(), 2u);
    const std::vector<ConnectedPlayer> players = server.CopyPlayers();
    // Player numbers start at 1 here because 0 stands for the server, while state indices start at
    // 0. On a client the list has a single entry, the server, with player index 0.
    EXPECT_EQ(players[0].playerIndex, 1);
    EXPECT_EQ(players[0].stateIndex, 0);
    EXPECT_EQ(players[1].stateIndex, 1);
    EXPECT_EQ(first.GetPlayerCount(), 1u);
    EXPECT_EQ(first.CopyPlayers()[0].playerIndex, 0);
    EXPECT_TRUE(Heard("OnPlayerConnected", 1));
    EXPECT_TRUE(Heard("OnPlayerConnected", 2));
    EXPECT_TRUE(Heard("OnConnectedToServer", 0));
    // These two lines come through because the server's debug level was raised to 2 before it was
    // initialised.
    EXPECT_TRUE(Logged("Allocated 2 batches of size 50 for player 2"));
    EXPECT_TRUE(Logged("Network protocol version 1 connected"));
}

// The password is set after the server has started, and has to take effect for connections that
// come later.
TEST_F(NetworkManagerTest, AWrongPasswordIsRefused)
{
    NetworkManager& server = MakeManager();
    NetworkManager& client = MakeManager();
    ASSERT_TRUE(server.InitializeServer(4, 0, true));
    server.SetIncomingPassword("secret");
    EXPECT_TRUE(server.HasIncomingPassword());
    // The call answers 0 although the password is wrong, since at this point only the attempt has
    // begun. The refusal arrives later as a script message with code 23, and that is what the test
    // waits for.
    ASSERT_EQ(client.ConnectToServer("127.0.0.1", server.GetListenPort(), "guess"), 0);
    ASSERT_TRUE(RunUntil({&server, &client}, [&] { return Heard("OnFailedToConnect", 23); }));
    EXPECT_TRUE(Logged("The remote system is using a password and has refused our connection because we did not set "
                       "the correct password."));
    EXPECT_EQ(server.GetPlayerCount(), 0u);
    EXPECT_FALSE(client.IsClient());
}

// Ends the same connection in two ways and checks the code that the client's scripts receive. The
// short timeout of 1000 ms matters for the second way, where the client learns of the loss only by
// silence.
TEST_F(NetworkManagerTest, DisconnectsReachScriptsWithTheirCodes)
{
    // 19 when the server shuts down in order, 20 when it stops answering.
    for (bool orderly : {true, false})
    {
        SCOPED_TRACE(orderly ? "orderly" : "lost");
        HeardMessages().clear();
        NetworkManager& server = MakeManager(1000);
        NetworkManager& client = MakeManager(1000);
        ASSERT_TRUE(server.InitializeServer(4, 0, true));
        ASSERT_EQ(client.ConnectToServer("127.0.0.1", server.GetListenPort(), ""), 0);
        ASSERT_TRUE(RunUntil({&server, &client}, [&] { return client.IsClient(); }));
        // The orderly way goes through the manager, which tells its clients. The other closes the
        // connection on the peer below it without a notification, so the client has to run into
        // its timeout. The server's manager is not told either, which is why its list still holds
        // one player afterwards.
        if (orderly)
            server.Disconnect(200, true);
        else
            server.GetPeer().CloseConnection(server.CopyPlayers()[0].address, false);
        EXPECT_EQ(server.GetPlayerCount(), orderly ? 0u : 1u);
        // The server's own scripts hear of its disconnect at once; the
        // client's arrives through its peer.
        EXPECT_EQ(Heard("OnDisconnectedFromServer", 19), orderly);
        // The server's own message has the same name and code as the one awaited from the client.
        // Without clearing the list here, the orderly pass would be satisfied before the client
        // had heard anything.
        HeardMessages().clear();
        const int code = orderly ? 19 : 20;
        // Only the client is given frames from here on, so the message that ends the wait is its
        // own.
        ASSERT_TRUE(RunUntil({&client}, [&] { return Heard("OnDisconnectedFromServer", code); }));
        EXPECT_EQ(client.GetPeerRole(), kDisconnected);
        EXPECT_EQ(client.GetPlayerCount(), 0u);
        EXPECT_TRUE(Logged("The server has disconnected from the client. Most likely the server has shut down."));
    }
}

// Contrasts the two numbers of a player: the player index keeps counting up during a session, the
// state index is given out again once its owner has left.
TEST_F(NetworkManagerTest, AServerLosingAClientFreesItsStateIndexAndNumbersGoOn)
{
    NetworkManager& server = MakeManager();
    NetworkManager& a = MakeManager();
    NetworkManager& b = MakeManager();
    NetworkManager& c = MakeManager();
    ASSERT_TRUE(server.InitializeServer(4, 0, true));
    const uint16_t port = server.GetListenPort();
    for (NetworkManager* client : {&a, &b})
    {
        ASSERT_EQ(client->ConnectToServer("127.0.0.1", port, ""), 0);
        // Waits for one client before the next one dials, which fixes a as player 1 and b as
        // player 2. Frames run for both in either round, although b has not started to connect in
        // the first.
        ASSERT_TRUE(RunUntil({&server, &a, &b}, [&] { return client->IsClient(); }));
    }
    a.Disconnect(200, true);
    ASSERT_TRUE(RunUntil({&server}, [&] { return Heard("OnPlayerDisconnected", 1); }));
    ASSERT_EQ(c.ConnectToServer("127.0.0.1", port, ""), 0);
    ASSERT_TRUE(RunUntil({&server, &b, &c}, [&] { return c.IsClient(); }));
    // c is the third player accepted in this session and gets 3, even though number 1 is free
    // again by now.
    EXPECT_EQ(c.GetOwnPlayerIndex(), 3);
    const std::vector<ConnectedPlayer> players = server.CopyPlayers();
    ASSERT_EQ(players.size(), 2u);
    // The entry of a is gone and b has moved to the front of the list, so a position in the list
    // says nothing lasting about a player.
    EXPECT_EQ(players[0].playerIndex, 2);
    EXPECT_EQ(players[1].playerIndex, 3);
    EXPECT_EQ(players[1].stateIndex, 0); // the freed index is reused

    // After a disconnect the server numbers from 1 again.
    server.Disconnect(0, true);
    EXPECT_TRUE(Heard("OnDisconnectedFromServer", 19));
    ASSERT_TRUE(server.InitializeServer(4, 0, true));
    NetworkManager& d = MakeManager();
    ASSERT_EQ(d.ConnectToServer("127.0.0.1", server.GetListenPort(), ""), 0);
    ASSERT_TRUE(RunUntil({&server, &d}, [&] { return d.IsClient(); }));
    EXPECT_EQ(d.GetOwnPlayerIndex(), 1);
}

// Runs one line of each severity through managers at the levels 0, 1 and 2. Errors appear at each
// of the three, informational lines from 1 on and full ones at 2.
TEST_F(NetworkManagerTest, LogLevelsFilterOnlyInformationalLines)
{
    struct Case
    {
        int level;
        bool informational;
        bool full;
    };
    for (const Case& c : {Case{0, false, false}, Case{1, true, false}, Case{2, true, true}})
    {
        // The three passes log the same texts, so a line left over from a lower level would hide a
        // missing one here.
        Logs().clear();
        NetworkManager& manager = MakeManager();
        manager.m_DebugLevel = c.level;
        manager.NetworkError("e");
        manager.NetworkLog("i");
        manager.NetworkLogFull("f");
        EXPECT_TRUE(Logged("e"));
        EXPECT_EQ(Logged("i"), c.informational);
        EXPECT_EQ(Logged("f"), c.full);
    }
}

// Covers the case where an attempt gets no answer at all, so the result depends on the peer's own
// timeout, set to 500 ms here.
TEST_F(NetworkManagerTest, NobodyListeningReportsFifteen)
{
    NetworkManager& client = MakeManager(500);
    uint16_t port = 0;
    {
        // A peer is started to find a free port and destroyed at the end of the block. That leaves
        // a number on which nobody listens any more, without guessing one that another program may
        // be using.
        RakNet::RakPeer gone;
        ASSERT_TRUE(gone.Startup(1, 0, true));
        port = gone.GetInternalID().port;
    }
    ASSERT_EQ(client.ConnectToServer("127.0.0.1", port, ""), 0);
    ASSERT_TRUE(RunUntil({&client}, [&] { return Heard("OnFailedToConnect", 15); }));
    EXPECT_EQ(client.GetPeerRole(), kDisconnected);
}

// The packet points into the caller's vector and copies nothing, so the vector must outlive the
// packet and must not be resized meanwhile. The sender's address is fixed because expected log
// lines quote it.
RakNet::Packet PacketOf(std::vector<uint8_t>& bytes)
{
    RakNet::Packet packet;
    packet.systemAddress.SetFromString("127.0.0.1:23466");
    packet.length = uint32_t(bytes.size());
    packet.data = bytes.data();
    return packet;
}

// Hands single messages straight to the interface, with no lobby and no connection, and checks the
// log line and the script message that each one causes.
TEST_F(NetworkManagerTest, TheMasterServersMessages)
{
    MasterServerInterface& master = Make<MasterServerInterface>();
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* log;     // null: none expected
        const char* message; // null: none expected
        int argument;
    };
    // Numbers are big-endian: the bytes 0, 0, 1, 2 are 1 * 256 + 2 = 258. The first text announces
    // 5 bytes, but it ends at the zero byte after "hi", so the rest does not appear. The second
    // announces 9 bytes and carries 2, and is dropped without a line or a message.
    const Case cases[] = {
        {"identifier", {200, 0, 0, 1, 2}, nullptr, "OnMasterServerEvent", 3},
        {"text", {202, 0, 0, 0, 5, 'h', 'i', 0, 'x', 'y'}, "Message from master server: hi", nullptr, 0},
        {"text longer than the message", {202, 0, 0, 0, 9, 'h', 'i'}, nullptr, nullptr, 0},
        {"attempt failed",
         {15},
         "Failed to connect to master server at 127.0.0.1:23466",
         "OnFailedToConnectToMasterServer",
         15},
        {"banned", {22}, "Temporarily banned from the master server", "OnFailedToConnectToMasterServer", 22},
        {"closed", {19}, nullptr, "OnDisconnectedFromMasterServer", 19},
        {"lost as a client", {20}, "Connection with master server lost", "OnDisconnectedFromMasterServer", 20},
        {"unknown game type", {79}, "Unkown game type", nullptr, 0},
        {"unknown", {90}, "Unknown message from master server (127.0.0.1:23466) 90", nullptr, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Logs().clear();
        HeardMessages().clear();
        // PacketOf needs a vector it can point into for writing, and the case itself is const.
        std::vector<uint8_t> bytes = c.bytes;
        master.ProcessPacket(PacketOf(bytes), bytes[0]);
        // A case without an expected line demands an empty log and not just the absence of one
        // text, so a new line for such a message makes the test fail. The messages below are held
        // to the same rule.
        if (c.log != nullptr)
            EXPECT_TRUE(Logged(c.log));
        else
            EXPECT_TRUE(Logs().empty());
        if (c.message != nullptr)
            EXPECT_EQ(HeardMessages(), (std::vector<NetworkManagerTestsCpp::Heard>{{c.message, c.argument}}));
        else
            EXPECT_TRUE(HeardMessages().empty());
    }
    // Checked after the loop on purpose: the identifier from the first case has to survive the
    // later messages, among them a closed and a lost connection.
    EXPECT_EQ(master.GetHostIdentifier(), 258);
}

TEST_F(NetworkManagerTest, PacketsFromTheMasterServerNeverReachTheManagersDispatch)
{
    // A peer standing in for the master server accepts the manager's peer and
    // sends its identifier: the acceptance sends no initialisation request and
    // message 200 is not "unhandled".
    NetworkManager& manager = MakeManager();
    MasterServerInterface& master = Make<MasterServerInterface>();
    SetGameManager(kNetworkManager, &manager);
    SetGameManager(kMasterServerInterface, &master);
    RakNet::RakPeer lobby;
    ASSERT_TRUE(lobby.Startup(4, 0, true));
    master.SetMasterServerAddress(lobby.GetInternalID());
    manager.m_DebugLevel = 1;
    ASSERT_TRUE(manager.InitializeServer(4, 0, true));
    ASSERT_TRUE(manager.GetPeer().Connect("127.0.0.1", lobby.GetInternalID().port, nullptr, 0));
    RakNet::SystemAddress client;
    bool sent = false;
    std::vector<uint8_t> received;
    // The condition plays the lobby's part. The new connection tells it the manager's address; any
    // other packet would be an answer by the manager and is kept in received for the last check.
    // The variable sent takes the result of Send, so an attempt that fails is repeated in the next
    // round and one that succeeds is not.
    ASSERT_TRUE(RunUntil({&manager},
                         [&]
                         {
                             while (RakNet::Packet* packet = lobby.Receive())
                             {
                                 if (packet->data[0] == RakNet::ID_NEW_INCOMING_CONNECTION)
                                     client = packet->systemAddress;
                                 else
                                     received.assign(packet->data, packet->data + packet->length);
                                 lobby.DeallocatePacket(packet);
                             }
                             if (!sent && !client.IsUnassigned())
                             {
                                 // Message 200 followed by the identifier 7 as a big-endian 32-bit
                                 // number, the value on which the wait ends.
                                 const uint8_t identifier[5] = {200, 0, 0, 0, 7};
                                 sent = lobby.Send(identifier, 5, RakNet::HIGH_PRIORITY, RakNet::RELIABLE_ORDERED, 0,
                                                   client, false);
                             }
                             return master.GetHostIdentifier() == 7;
                         }));
    EXPECT_TRUE(Logged("Connected to master server at " + lobby.GetInternalID().ToString()));
    EXPECT_TRUE(Heard("OnMasterServerEvent", 3));
    // Any line that contains the word counts, whatever message number it names, so the whole log
    // is searched.
    for (const std::string& log : Logs())
        EXPECT_EQ(log.find("Unhandled"), std::string::npos) << log;
    EXPECT_TRUE(received.empty()) << "the manager answered the master server";
}

// Takes pings through the manager's queue. Queueing alone starts nothing, which the check of
// IsPingRunning shows; the frame update does.
TEST_F(NetworkManagerTest, PingsRunOneAtATimeFromTheFrameUpdate)
{
    NetworkManager& manager = MakeManager();
    // An empty address makes the ping thread fail before it opens a socket, so the test needs no
    // network and the result is -1. Each request starts with one reference, the test's own, which
    // is given up below once the ping is done.
    PingTime* first = new PingTime("");
    PingTime* second = new PingTime("");
    manager.QueuePing(first);
    manager.QueuePing(second);
    EXPECT_FALSE(manager.IsPingRunning());
    ASSERT_TRUE(RunUntil({&manager}, [&] { return first->IsDone() && second->IsDone(); }));
    EXPECT_EQ(first->GetTime(), -1);
    first->Release();
    second->Release();
    // A ping still queued when the manager goes is let go with it.
    PingTime* queued = new PingTime("");
    // The test lets go of its reference while the ping is still waiting, so the manager's own has
    // to keep the request alive until the shutdown drops it.
    manager.QueuePing(queued);
    queued->Release();
    manager.ShutdownForQuit();
}

// A received call in a form that can be checked later: the arguments are copied, since the handler
// is handed only a pointer to them. The number of bits is kept beside the bytes because the last
// byte may be used only in part.
struct Call
{
    std::string name;
    std::vector<uint8_t> bytes;
    uint32_t bits;
    RakNet::SystemAddress sender;
};

// Writes 33 bits, one more than the integer needs, so that a relay which rounds to whole bytes is
// noticed. For 42 the bytes are 0, 0, 0, 42 and 0x80, the extra bit being the highest of the fifth
// byte.
RakNet::BitStream Arguments(int32_t value)
{
    RakNet::BitStream stream;
    stream.WriteInt32(value);
    stream.Write1();
    return stream;
}

// Follows one buffered call from client a through the server to b, then to a client that connects
// later, and finally out of the buffer again.
TEST_F(NetworkManagerTest, ABufferedCallReachesTheOthersAndLaterPlayers)
{
    NetworkManager& server = MakeManager();
    NetworkManager& a = MakeManager();
    NetworkManager& b = MakeManager();
    NetworkManager& late = MakeManager();
    std::vector<Call> atB, atLate;
    auto recordInto = [](std::vector<Call>& calls)
    {
        // The handler keeps a reference to the vector, which therefore has to outlive the frames
        // in which calls can arrive. (33 + 7) / 8 = 5 bytes are copied for the call of this test.
        return [&calls](const RakNet::RPCParameters& p)
        {
            calls.push_back({p.functionName, std::vector<uint8_t>(p.input, p.input + (p.numberOfBitsOfData + 7) / 8),
                             p.numberOfBitsOfData, p.sender});
        };
    };
    b.GetPeer().RegisterAsRemoteProcedureCall("Wave", recordInto(atB));
    late.GetPeer().RegisterAsRemoteProcedureCall("Wave", recordInto(atLate));
    a.GetPeer().RegisterAsRemoteProcedureCall("Wave", [](const RakNet::RPCParameters&)
                                              { ADD_FAILURE() << "the sender got its own call back"; });
    // The server's handler stands for the script layer: it relays in mode 6.
    auto relay = [&server](const RakNet::RPCParameters& p)
    {
        // FromBits keeps the exact length, so the relayed copy has 33 bits again and not 40. The
        // sender's address is passed on with it, so that the call does not go back to a, whose
        // handler reports a failure if it does.
        const RakNet::BitStream arguments = RakNet::BitStream::FromBits(p.input, p.numberOfBitsOfData);
        server.RelayRPC(p.functionName, kRPCAll | kRPCBuffered, NetworkViewID::Allocated(7), 0, p.remoteTimestamp,
                        p.sender, arguments);
    };
    server.GetPeer().RegisterAsRemoteProcedureCall("Wave", relay);
    server.m_DebugLevel = 1;
    ASSERT_TRUE(server.InitializeServer(4, 0, true));
    const uint16_t port = server.GetListenPort();
    for (NetworkManager* client : {&a, &b})
    {
        ASSERT_EQ(client->ConnectToServer("127.0.0.1", port, ""), 0);
        ASSERT_TRUE(RunUntil({&server, &a, &b}, [&] { return client->IsClient(); }));
    }
    const RakNet::BitStream arguments = Arguments(42);
    const uint64_t now = a.GetPeer().GetTime();
    ASSERT_TRUE(a.GetPeer().RPC("Wave", &arguments, RakNet::HIGH_PRIORITY, RakNet::RELIABLE_ORDERED, 0,
                                a.CopyPlayers()[0].address, false, &now));
    ASSERT_TRUE(RunUntil({&server, &a, &b}, [&] { return atB.size() == 1; }));
    EXPECT_EQ(atB[0].bits, 33u);
    EXPECT_EQ(atB[0].bytes, (std::vector<uint8_t>{0, 0, 0, 42, 0x80}));
    ASSERT_EQ(server.GetRPCBuffer().size(), 1u);
    EXPECT_EQ(server.GetRPCBuffer()[0].sender, 1);

    ASSERT_EQ(late.ConnectToServer("127.0.0.1", port, ""), 0);
    // The call was made before this client existed, so only the server's buffer can bring it. Both
    // conditions are needed, since being connected and having received the buffered call are
    // separate steps.
    ASSERT_TRUE(RunUntil({&server, &a, &b, &late}, [&] { return late.IsClient() && atLate.size() == 1; }));
    EXPECT_EQ(atLate[0].bits, 33u);
    EXPECT_EQ(atLate[0].bytes, atB[0].bytes);

    // A client may take only its own calls out of the buffer.
    b.RemoveRPCs(-1, NetworkViewID(), 0xFFFFFFFFu);
    a.FrameUpdate();
    // The wait ends with either outcome, the line saying that nothing was removed or an empty
    // buffer. A wrong removal then shows at once in the size checked below and not as a timeout.
    ASSERT_TRUE(
        RunUntil({&server, &a, &b, &late}, [&]
                 { return Logged("0 RPC function were removed with RemoveRPC") || server.GetRPCBuffer().empty(); }));
    EXPECT_EQ(server.GetRPCBuffer().size(), 1u);
    // The same request, now from the client that made the call, does empty the buffer.
    a.RemoveRPCs(-1, NetworkViewID(), 0xFFFFFFFFu);
    ASSERT_TRUE(RunUntil({&server, &a, &b, &late}, [&] { return server.GetRPCBuffer().empty(); }));
}

// Works on the server's buffer alone, with no client connected: entries are added directly with
// made-up player numbers.
TEST_F(NetworkManagerTest, RemovingBufferedCallsMatchesGroupViewAndSender)
{
    NetworkManager& server = MakeManager();
    server.m_DebugLevel = 1;
    ASSERT_TRUE(server.InitializeServer(4, 0, true));
    const RakNet::BitStream arguments = Arguments(1);
    server.AddToRPCBuffer("A", 1, NetworkViewID::Allocated(5), 0, arguments);
    server.AddToRPCBuffer("B", 2, NetworkViewID::Allocated(5), 3, arguments);
    server.AddToRPCBuffer("C", 1, NetworkViewID::Allocated(6), 3, arguments);
    struct Case
    {
        const char* name;
        int player;
        NetworkViewID view;
        uint32_t mask;
        std::vector<std::string> left;
    };
    // The cases build on each other, each one working on what the previous one left. Mask 1 has
    // only the bit of group 0 set and takes A. View 5 with all groups takes B, and C has view 6.
    // Player 2 has nothing left, so C stays and the line about 0 removed calls is logged. A player
    // of -1 and a zero view ID match anything, which empties the buffer.
    const Case cases[] = {
        {"group 0 only", -1, NetworkViewID(), 1u, {"B", "C"}},
        {"view 5, any group", -1, NetworkViewID::Allocated(5), 0xFFFFFFFFu, {"C"}},
        {"another sender", 2, NetworkViewID(), 0xFFFFFFFFu, {"C"}},
        {"everything", -1, NetworkViewID(), 0xFFFFFFFFu, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        server.RemoveRPCs(c.player, c.view, c.mask);
        std::vector<std::string> left;
        for (const RPCBufferEntry& entry : server.GetRPCBuffer())
            left.push_back(entry.name);
        EXPECT_EQ(left, c.left);
    }
    EXPECT_TRUE(Logged("RPC A with AllocatedID: 5, player ID 1 and group 0, removed from RPC buffer."));
    EXPECT_TRUE(Logged("0 RPC function were removed with RemoveRPC"));

    // One player's calls are bounded; the server's own are not.
    for (int i = 0; i < NetworkManager::kMaxBufferedRPCsPerPlayer; ++i)
        ASSERT_TRUE(server.AddToRPCBuffer("Spam", 3, NetworkViewID(), 0, arguments));
    // The entry one past the limit is refused through the return value, while player 0, the
    // server, is still accepted right after it.
    EXPECT_FALSE(server.AddToRPCBuffer("Spam", 3, NetworkViewID(), 0, arguments));
    EXPECT_TRUE(server.AddToRPCBuffer("Own", 0, NetworkViewID(), 0, arguments));
}

// Feeds call frames to a peer that has not been started: HandleRPCPacket works on the bytes alone
// and answers with the reason for a refusal.
TEST_F(NetworkManagerTest, DamagedCallsAreRefusedWithTheirReason)
{
    RakNet::RakPeer peer;
    bool called = false;
    peer.RegisterAsRemoteProcedureCall("Go", [&](const RakNet::RPCParameters&) { called = true; });
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* error;
    };
    // A frame is the byte 11, the length of the name in two bytes, the name, the number of
    // argument bits in four bytes and then the arguments. The second case announces a name of 9
    // bytes and carries 2. The third announces 9 bits, which need two bytes, and carries one. The
    // last starts with a time stamp that breaks off after three bytes.
    const Case cases[] = {
        {"unregistered", {11, 0, 2, 'N', 'o', 0, 0, 0, 0}, "RPC function 'No' is not registered"},
        {"name cut", {11, 0, 9, 'G', 'o'}, "Truncated RPC message"},
        {"bits beyond the message", {11, 0, 2, 'G', 'o', 0, 0, 0, 9, 0xFF}, "RPC argument length out of range in 'Go'"},
        {"stamp cut", {27, 0, 0, 1}, "Truncated RPC time stamp"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(peer.HandleRPCPacket(c.bytes.data(), uint32_t(c.bytes.size()), RakNet::SystemAddress()), c.error);
    }
    EXPECT_FALSE(called);
    // The counterpart that is accepted: 8 bits announced and one byte present. Without it, a peer
    // that refused every frame would pass the loop above.
    const std::vector<uint8_t> good = {11, 0, 2, 'G', 'o', 0, 0, 0, 8, 0xAB};
    EXPECT_EQ(peer.HandleRPCPacket(good.data(), uint32_t(good.size()), RakNet::SystemAddress()), "");
    EXPECT_TRUE(called);
}

// A game object with a transform and a view of it, joined to one manager.
struct ViewedObject
{
    // These pointers do not own anything. The object is in the fixture's list and goes with it,
    // and the components go with the object.
    GameObject* object = nullptr;
    NetworkView* view = nullptr;
    Transform* transform = nullptr;
};

// Fixture for state synchronisation. MakeViewed builds an object whose view observes its own
// transform, and Connect provides a server with one client. Frames advances m_Clock, which a test
// installs as the time source of its managers. The send interval then depends on the frames a test
// runs and not on the speed of the machine.
class NetworkViewTest : public NetworkManagerTest
{
protected:
    ViewedObject MakeViewed(NetworkManager& manager, const NetworkViewID& id,
                            int sync = NetworkView::kReliableDeltaCompressed)
    {
        ViewedObject made;
        made.object = &CreateGameObjectWithHideFlags("Viewed", false, 0, "Transform", "NetworkView", nullptr);
        m_Objects.push_back(made.object->GetInstanceID());
        made.view = made.object->QueryComponent<NetworkView>();
        made.transform = made.object->QueryComponent<Transform>();
        // Several managers live in one process here, so the view is told which one it belongs to.
        // Manager, ID, mode and observed component are all set before Activate, so the view is
        // complete when it becomes active.
        made.view->SetManager(&manager);
        made.view->SetViewID(id);
        made.view->SetStateSynchronization(sync);
        made.view->SetObserved(made.transform);
        made.object->Activate();
        return made;
    }
    // A server and one connected client, each with a view of id 5 in the scene.
    void Connect(NetworkManager& server, NetworkManager& client)
    {
        ASSERT_TRUE(server.InitializeServer(4, 0, true));
        ASSERT_EQ(client.ConnectToServer("127.0.0.1", server.GetListenPort(), ""), 0);
        ASSERT_TRUE(RunUntil({&server, &client}, [&] { return client.IsClient(); }));
    }
    // Runs frames past the send interval so each pass can send.
    void Frames(std::initializer_list<NetworkManager*> managers, int count)
    {
        for (int i = 0; i < count; ++i)
        {
            // At the default rate of 15 sends a second the interval is about 0.067 s. A step of
            // 0.1 s is longer, so each of these frames is due to send. The managers notice it only
            // if the test gave them this clock.
            m_Clock += 0.1;
            for (NetworkManager* manager : managers)
                manager->FrameUpdate();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    double m_Clock = 0.0;
};

// Follows a position through the three cases a receiver can meet: the first state, a change too
// small to send, and an ordinary update.
TEST_F(NetworkViewTest, AServersTransformReachesTheClientAndSmallMovesSendNothing)
{
    NetworkManager& server = MakeManager();
    NetworkManager& client = MakeManager();
    server.SetRealtimeSource([this] { return m_Clock; });
    client.SetRealtimeSource([this] { return m_Clock; });
    server.m_DebugLevel = 2;
    Connect(server, client);
    // Both peers give their view the same scene ID, which is how a state finds its object on the
    // other side. A scene view belongs to the server, so the states flow from there to the client.
    const NetworkViewID id = NetworkViewID::Scene(5, 0);
    ViewedObject sent = MakeViewed(server, id);
    ViewedObject received = MakeViewed(client, id);
    // One view and not two, although both were made in the same process: the client's view joined
    // only the client's manager.
    EXPECT_EQ(server.GetAllViews().size(), 1u);

    sent.transform->SetLocalPosition(Vector3f(1.0f, 2.0f, 3.0f));
    // RunUntil does not touch the test's clock, so the condition moves it on by 0.1 s a round. If
    // it stood still, the managers would see no time pass between their frames.
    ASSERT_TRUE(RunUntil({&server, &client},
                         [&]
                         {
                             m_Clock += 0.1;
                             return received.transform->GetLocalPosition() == Vector3f(1.0f, 2.0f, 3.0f);
                         }));
    EXPECT_TRUE(received.view->HasReceivedInitialState());
    EXPECT_TRUE(Logged("Sending generic initial state update, broadcast on, view ID 'SceneID: 5 Level Prefix: 0'\n"));

    // 5e-6 is under the threshold: no update goes out.
    Logs().clear();
    // The step of a float near 1 is about 1.2e-7, so the sum really differs from 1. It is the
    // threshold that holds the update back and not the rounding.
    sent.transform->SetLocalPosition(Vector3f(1.0f + 5e-6f, 2.0f, 3.0f));
    // That nothing is sent cannot be waited for, so ten frames give the server ten chances to do
    // it before the log is checked.
    Frames({&server, &client}, 10);
    EXPECT_FALSE(Logged("Sending generic state update, broadcast on, view ID 'SceneID: 5 Level Prefix: 0'\n"));
    EXPECT_EQ(received.transform->GetLocalPosition(), Vector3f(1.0f, 2.0f, 3.0f));

    // A real move is sent as an update.
    sent.transform->SetLocalPosition(Vector3f(4.0f, 2.0f, 3.0f));
    ASSERT_TRUE(RunUntil({&server, &client},
                         [&]
                         {
                             m_Clock += 0.1;
                             return received.transform->GetLocalPosition().x == 4.0f;
                         }));
    EXPECT_TRUE(Logged("Sending generic state update, broadcast on, view ID 'SceneID: 5 Level Prefix: 0'\n"));
}

// States are refused for two reasons here: the sender does not own the view, or an update arrives
// at a view that has had no initial state yet.
TEST_F(NetworkViewTest, ForgedAndEarlyStatesAreRefused)
{
    NetworkManager& server = MakeManager();
    NetworkManager& client = MakeManager();
    Connect(server, client);
    const NetworkViewID sceneID = NetworkViewID::Scene(5, 0);
    ViewedObject atServer = MakeViewed(server, sceneID);
    ViewedObject atClient = MakeViewed(client, sceneID);
    const RakNet::SystemAddress serverAddress = client.CopyPlayers()[0].address;

    struct Case
    {
        const char* name;
        uint8_t messageID;
        const char* error;
    };
    // The client sends state for the server's scene view: it owns none of it.
    const Case cases[] = {
        {"update", kMsgStateUpdate,
         "State update for view SceneID: 5 Level Prefix: 0 from player 1, who does not own it. Packet was ignored."},
        {"initial", kMsgStateInitial,
         "State update for view SceneID: 5 Level Prefix: 0 from player 1, who does not own it. Packet was ignored."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Logs().clear();
        // Client and server start from different positions, so a state that was taken by mistake
        // would move the server's object away from zero.
        atClient.transform->SetLocalPosition(Vector3f(9.0f, 9.0f, 9.0f));
        RakNet::BitStream message;
        std::vector<uint8_t> written;
        const std::vector<uint8_t> empty;
        atClient.view->PackState(message, &empty, written, c.messageID);
        // Sent through the peer and not through the manager's own send pass, so the message goes
        // out no matter what the client's manager makes of the ownership.
        ASSERT_TRUE(
            client.GetPeer().Send(message, RakNet::HIGH_PRIORITY, RakNet::RELIABLE_ORDERED, 0, serverAddress, false));
        // The logged refusal proves that the server has processed the message. Only then does the
        // unchanged position checked below mean anything.
        ASSERT_TRUE(RunUntil({&server, &client}, [&] { return Logged(c.error); }));
        EXPECT_EQ(atServer.transform->GetLocalPosition(), Vector3f(0.0f, 0.0f, 0.0f));
    }

    // An update before any initial state is dropped by a reliable view.
    Logs().clear();
    RakNet::BitStream update;
    std::vector<uint8_t> written;
    atServer.transform->SetLocalPosition(Vector3f(7.0f, 0.0f, 0.0f));
    // Packed by the server's view and handed directly to the client's, with no network between
    // them. This way the update certainly arrives without an initial state before it.
    atServer.view->PackState(update, nullptr, written, kMsgStateUpdate);
    // Writing and reading share one stream here, so the reading has to be set back to the start
    // before ApplyState.
    update.ResetReadPointer();
    NetworkMessageInfo info;
    atClient.view->ApplyState(update, info, kMsgStateUpdate);
    EXPECT_TRUE(Logged("Received state update for view ID SceneID: 5 Level Prefix: 0 but no initial state has ever "
                       "been sent. Ignoring message.\n"));
    // The 9s are the client's own values from the loop above. The x of 7 in the refused update has
    // not replaced them.
    EXPECT_EQ(atClient.transform->GetLocalPosition(), Vector3f(9.0f, 9.0f, 9.0f));
}

TEST_F(NetworkViewTest, AViewWhoseIDCannotBeSentSendsNothing)
{
    NetworkManager& server = MakeManager();
    NetworkManager& client = MakeManager();
    Connect(server, client);
    // 16384 is 2 to the power of 14 and one more than the widest scene ID field holds, so Write
    // refuses it. One less would be sent in the 32-bit form.
    ViewedObject viewed = MakeViewed(server, NetworkViewID::Scene(16384, 0));
    Logs().clear();
    viewed.view->SendStateToAll();
    EXPECT_TRUE(Logged("The view ID SceneID: 16384 Level Prefix: 0 cannot be sent"));
    // The state must not be marked as sent when nothing went out, or the player would later be
    // treated as if it had received one.
    EXPECT_FALSE(viewed.view->GetInitialStateSent(server.CopyPlayers()[0].stateIndex));
}

// A deterministic source of damaged input.
struct FuzzBytes
{
    // A xorshift generator with a fixed start, so each run produces the same bytes and a failing
    // round can be repeated. The state must not be 0, since 0 maps to itself.
    uint32_t state = 0x9E3779B9u;
    uint32_t Next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    std::vector<uint8_t> Bytes(size_t maxLength)
    {
        // The remainder is taken from maxLength + 1, so lengths from 0 up to and including
        // maxLength occur and empty input is part of the run.
        std::vector<uint8_t> bytes(Next() % (maxLength + 1));
        for (uint8_t& b : bytes)
            b = uint8_t(Next());
        return bytes;
    }
};

// Runs the three decoders that read bytes from the network over the same damaged input: view IDs,
// packed states and call frames.
TEST(NetworkDecoders, DamagedInputIsRefusedWithoutStateChange)
{
    FuzzBytes fuzz;
    const int32_t previousInt = 11;
    const float previousFloat = 2.5f;
    // The previous state is packed without gaps: the integer at 0, the float at 4, the flag at 8
    // and the view ID at 9, in total 21 bytes. The ID does not lie on a multiple of four, hence
    // memcpy and no pointer casts.
    std::vector<uint8_t> previous(4 + 4 + 1 + 12);
    std::memcpy(previous.data(), &previousInt, 4);
    std::memcpy(previous.data() + 4, &previousFloat, 4);
    previous[8] = 1;
    const NetworkViewID previousID = NetworkViewID::Allocated(77);
    std::memcpy(previous.data() + 9, &previousID, 12);

    RakNet::RakPeer peer;
    size_t callsInBounds = 0, calls = 0;
    uint32_t lastLength = 0;
    peer.RegisterAsRemoteProcedureCall("Go",
                                       [&](const RakNet::RPCParameters& p)
                                       {
                                           ++calls;
                                           // Compares the bytes a call claims, rounded up from
                                           // bits, with the length of the frame being handled. A
                                           // plain counter is used so that the result can be
                                           // checked once after the loop.
                                           callsInBounds += (p.numberOfBitsOfData + 7) / 8 <= lastLength ? 1 : 0;
                                       });
    // A good frame of 20 bytes: 27 and an eight-byte stamp, then 11, the two-byte length, the
    // name, 16 as the number of bits and two bytes of arguments.
    const std::vector<uint8_t> call = {27, 0, 0, 0, 0, 0, 0, 0, 9, 11, 0, 2, 'G', 'o', 0, 0, 0, 16, 1, 2};
    for (int round = 0; round < 4000; ++round)
    {
        std::vector<uint8_t> bytes = fuzz.Bytes(48);
        // View ids: a failed read leaves the zero id.
        {
            RakNet::BitStream stream(bytes.data(), bytes.size());
            NetworkViewID id = NetworkViewID::Scene(3, 3);
            if (!id.Read(stream))
            {
                ASSERT_TRUE(id.IsZero());
            }
        }
        // The packer: a damaged stream keeps the previous values.
        {
            RakNet::BitStream stream(bytes.data(), bytes.size());
            std::vector<uint8_t> next;
            NetworkStatePacker packer(stream, &next, previous.data(), int(previous.size()), true);
            int32_t i = 0;
            float f = 0;
            bool b = false;
            NetworkViewID id;
            packer.SerializeInt(&i);
            // Noted right after the integer, because a later field may fail although the integer
            // was read well. Only a failure up to this point obliges i to hold the previous value.
            const bool intOk = packer.IsOk();
            packer.SerializeFloat(&f, 0.01f);
            packer.SerializeBool(&b);
            packer.SerializeViewID(&id);
            if (!intOk)
            {
                ASSERT_EQ(i, previousInt);
            }
            // The new state keeps its full 21 bytes even when the stream ends early, since it is
            // the previous state of the next one.
            ASSERT_EQ(next.size(), previous.size());
        }
        // Call frames, random and mutated from a good one: a call never
        // sees more bytes than the frame holds.
        std::vector<uint8_t> frame = call;
        // One byte is replaced, now and then by the value it already had, which leaves the frame
        // good. About half of the frames are cut as well, to a length between 0 and 19.
        frame[fuzz.Next() % frame.size()] = uint8_t(fuzz.Next());
        if (fuzz.Next() % 2 == 0)
            frame.resize(fuzz.Next() % frame.size());
        for (std::vector<uint8_t>* input : {&bytes, &frame})
        {
            // Must be set before the frame is handled, because the registered handler reads it
            // during the call.
            lastLength = uint32_t(input->size());
            peer.HandleRPCPacket(input->data(), uint32_t(input->size()), RakNet::SystemAddress());
        }
    }
    // Shows that some of the frames did reach the handler. With no call at all, the comparison
    // below would hold for 0 and 0 and prove nothing.
    EXPECT_GT(calls, 0u);
    EXPECT_EQ(callsInBounds, calls);
}

// Puts a server into a known state, sends it messages it must refuse, both crafted and random, and
// then checks that each part of that state is still there.
TEST_F(NetworkViewTest, ForgedAndRandomPacketsLeaveTheServerAsItWas)
{
    NetworkManager& server = MakeManager();
    NetworkManager& client = MakeManager();
    Connect(server, client);
    ViewedObject atServer = MakeViewed(server, NetworkViewID::Scene(5, 0));
    atServer.transform->SetLocalPosition(Vector3f(1.0f, 2.0f, 3.0f));
    const RakNet::BitStream arguments = Arguments(5);
    // Entered in the name of player 1, the regular client, so that another player's request to
    // remove it can be told from a rightful one.
    ASSERT_TRUE(server.AddToRPCBuffer("Keep", 1, NetworkViewID::Allocated(3), 0, arguments));

    // A raw peer speaks the messages itself.
    RakNet::RakPeer attacker;
    ASSERT_TRUE(attacker.Startup(0, 0, true));
    ASSERT_TRUE(attacker.Connect("127.0.0.1", server.GetListenPort(), nullptr, 0));
    RakNet::SystemAddress serverAddress;
    auto pumpAttacker = [&]
    {
        // The peer has no manager above it, so its queue is drained by hand. The acceptance also
        // tells the address under which the server is reached for all the sends below.
        while (RakNet::Packet* packet = attacker.Receive())
        {
            if (packet->data[0] == RakNet::ID_CONNECTION_REQUEST_ACCEPTED)
                serverAddress = packet->systemAddress;
            attacker.DeallocatePacket(packet);
        }
    };
    ASSERT_TRUE(RunUntil({&server, &client},
                         [&]
                         {
                             pumpAttacker();
                             return !serverAddress.IsUnassigned();
                         }));
    auto send = [&](const RakNet::BitStream& message)
    { ASSERT_TRUE(attacker.Send(message, RakNet::HIGH_PRIORITY, RakNet::RELIABLE_ORDERED, 0, serverAddress, false)); };
    // It becomes player 2 once, as any client may.
    for (int twice = 0; twice < 2; ++twice)
    {
        RakNet::BitStream request;
        request.WriteUInt8(kMsgRequestInit);
        request.WriteInt32(1);
        send(request);
    }
    struct Forged
    {
        const char* name;
        std::function<void(RakNet::BitStream&)> write;
    };
    const Forged forged[] = {
        {"a client initialisation sent to the server",
         [](RakNet::BitStream& m)
         {
             m.WriteUInt8(kMsgClientInit);
             m.WriteInt32(1);
             m.WriteInt32(0);
             m.WriteInt32(9);
             m.WriteUInt32(50);
             m.WriteUInt32(1000000);
         }},
        {"removing another player's calls",
         [](RakNet::BitStream& m)
         {
             // Asks for the calls of any player, view and group. The sender is player 2, who made
             // none, so the entry of player 1 has to stay.
             m.WriteUInt8(kMsgRemoveRPCs);
             m.WriteInt32(-1);
             NetworkViewID().Write(m);
             m.WriteUInt32(0xFFFFFFFFu);
         }},
        {"a state for the server's view",
         [](RakNet::BitStream& m)
         {
             m.WriteUInt8(kMsgStateInitial);
             // The message names the view correctly and then carries values of 99, so an accepted
             // state would show in the transform.
             NetworkViewID::Scene(5, 0).Write(m);
             for (int i = 0; i < 10; ++i)
             {
                 m.Write1();
                 m.WriteFloat(99.0f);
             }
         }},
        {"a view id cut short", [](RakNet::BitStream& m) { m.WriteUInt8(kMsgStateUpdate), m.Write1(); }},
        {"a proxy relay from a peer that is not the proxy", [](RakNet::BitStream& m) { m.WriteUInt8(kMsgProxyRelay); }},
    };
    for (const Forged& f : forged)
    {
        RakNet::BitStream message;
        f.write(message);
        send(message);
    }
    FuzzBytes fuzz;
    for (int i = 0; i < 300; ++i)
    {
        // An empty message has no ID byte to overwrite or to be dispatched on, so it is left out.
        std::vector<uint8_t> bytes = fuzz.Bytes(40);
        if (bytes.empty())
            continue;
        // Random bodies behind this system's own message ids as well.
        if (i % 2 == 0)
            bytes[0] = uint8_t(127 + fuzz.Next() % 10);
        attacker.Send(bytes.data(), uint32_t(bytes.size()), RakNet::HIGH_PRIORITY, RakNet::RELIABLE_ORDERED, 0,
                      serverAddress, false);
    }
    // Sent last on the same ordered channel, so it arrives behind the messages before it. Its
    // number has no handler in the manager, and the line this causes marks the point where the
    // checks can start.
    RakNet::BitStream last;
    last.WriteUInt8(200);
    send(last);
    ASSERT_TRUE(RunUntil({&server, &client},
                         [&]
                         {
                             pumpAttacker();
                             return Logged("Unhandled message 200 from " + attacker.GetInternalID().ToString());
                         }));

    EXPECT_EQ(server.GetPlayerCount(), 2u);
    EXPECT_TRUE(server.IsServer());
    ASSERT_EQ(server.GetRPCBuffer().size(), 1u);
    EXPECT_EQ(server.GetRPCBuffer()[0].name, "Keep");
    EXPECT_EQ(atServer.transform->GetLocalPosition(), Vector3f(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(server.GetViewIDAllocator().FindOwner(NetworkViewID::Allocated(150)), 2)
        << "player 2 got its two batches once";
    // -1 is the answer for an ID that was given to nobody, as opposed to 0 for the server.
    EXPECT_EQ(server.GetViewIDAllocator().FindOwner(NetworkViewID::Allocated(250)), -1);
    EXPECT_TRUE(client.IsClient());
}

// A prefab with a view on its root and one on a child, known to every
// manager under the asset GUID 1, 2, 3, 4.
struct NetworkPrefab
{
    GameObject* root = nullptr;
    GameObject* child = nullptr;
    NetworkAssetGUID guid;
};

// Adds prefabs and their clones to the view tests. MakePrefab makes an asset known to the given
// managers, Payload writes the arguments of an instantiate call, and ViewWith finds a clone's view
// by its ID. The clones are created by the managers and not through Make, so KeepInstance has to
// note them for TearDown.
class NetworkInstantiateTest : public NetworkViewTest
{
protected:
    NetworkPrefab MakePrefab(std::initializer_list<NetworkManager*> managers)
    {
        NetworkPrefab prefab;
        prefab.root = &CreateGameObjectWithHideFlags("Crate", false, 0, "Transform", "NetworkView", nullptr);
        prefab.child = &CreateGameObjectWithHideFlags("Lid", false, 0, "Transform", "NetworkView", nullptr);
        m_Objects.push_back(prefab.root->GetInstanceID());
        m_Objects.push_back(prefab.child->GetInstanceID());
        prefab.child->GetTransform().SetParent(&prefab.root->GetTransform(), false);
        // Active, as a prefab asset is; with no manager in slot 13 its own
        // views join no list.
        prefab.root->Activate();
        prefab.child->Activate();
        prefab.guid.data[0] = 1;
        prefab.guid.data[1] = 2;
        prefab.guid.data[2] = 3;
        prefab.guid.data[3] = 4;
        // A manager can resolve the GUID only through this map. Each peer that is to build the
        // clone must be in the list, also one that connects later.
        for (NetworkManager* manager : managers)
            manager->m_AssetToPrefab[prefab.guid] = prefab.root;
        return prefab;
    }
    static RakNet::BitStream Payload(const NetworkAssetGUID& guid, uint8_t component, std::vector<NetworkViewID> ids)
    {
        // The order of the fields is what InstantiateFromPayload reads: group, four GUID words,
        // component, position, rotation, number of IDs and then the IDs. With component 255 the
        // tests get the game object back; a smaller number picks a component by its index.
        RakNet::BitStream stream;
        NetworkStatePacker packer(stream, false);
        int32_t group = 0;
        packer.SerializeInt(&group);
        for (uint32_t word : guid.data)
        {
            int32_t value = int32_t(word);
            packer.SerializeInt(&value);
        }
        packer.SerializeByte(&component);
        float position[3] = {4.0f, 5.0f, 6.0f};
        float rotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        packer.SerializeVector3(position, 0.0f);
        packer.SerializeQuaternion(rotation, 0.0f);
        int32_t count = int32_t(ids.size());
        packer.SerializeInt(&count);
        for (NetworkViewID& id : ids)
            packer.SerializeViewID(&id);
        return stream;
    }
    // The views a manager holds under the given id.
    static NetworkView* ViewWith(NetworkManager& manager, const NetworkViewID& id)
    {
        // A null result is meaningful: it is how the tests see that a clone has not arrived yet or
        // has been destroyed.
        for (NetworkView* view : manager.GetAllViews())
            if (view->GetViewID() == id)
                return view;
        return nullptr;
    }
    // The instances made in a test go with it.
    void TearDown() override
    {
        // The clones go before the base class destroys the managers to which their views belong.
        // The lookup by ID passes over a clone that was already destroyed during the test.
        for (int id : m_Instances)
            if (GameObject* go = dynamic_cast<GameObject*>(FindObjectByInstanceID(id)))
                DestroyObjectWithChecks(go);
        NetworkViewTest::TearDown();
    }
    void KeepInstance(NetworkView* view)
    {
        // Accepts null, so that the result of ViewWith can be passed on without a test of its own.
        if (view == nullptr)
            return;
        Transform* root = &view->GetGameObject().GetTransform();
        // Climbs to the topmost transform, so noting any view of a clone, also the one on the
        // child, leads to the object whose destruction takes the whole clone along.
        while (root->GetParent() != nullptr)
            root = root->GetParent();
        m_Instances.push_back(root->GetGameObject().GetInstanceID());
    }
    std::vector<int> m_Instances;
};

// Follows one network object through its life: made by one client, seen by the server and the
// other client, protected from a stranger, destroyed by its owner.
TEST_F(NetworkInstantiateTest, AClientsInstanceAppearsOnTheServerAndTheOtherClients)
{
    NetworkManager& server = MakeManager();
    NetworkManager& owner = MakeManager();
    NetworkManager& other = MakeManager();
    ASSERT_TRUE(server.InitializeServer(4, 0, true));
    for (NetworkManager* client : {&owner, &other})
    {
        ASSERT_EQ(client->ConnectToServer("127.0.0.1", server.GetListenPort(), ""), 0);
        ASSERT_TRUE(RunUntil({&server, &owner, &other}, [&] { return client->IsClient(); }));
    }
    NetworkPrefab prefab = MakePrefab({&server, &owner, &other});
    // Views of instances join the manager whose slot holds them: each peer's
    // own, set around its frame update below.
    const NetworkViewID first = NetworkViewID::Allocated(0), second = NetworkViewID::Allocated(1);
    const RakNet::BitStream payload = Payload(prefab.guid, 255, {first, second});
    ASSERT_TRUE(owner.GetPeer().RPC("__RPCNetworkInstantiate", &payload, RakNet::HIGH_PRIORITY,
                                    RakNet::RELIABLE_ORDERED, 0, owner.CopyPlayers()[0].address, false, nullptr));
    auto frame = [&](NetworkManager& manager)
    {
        SetGameManager(kNetworkManager, &manager);
        manager.FrameUpdate();
        SetGameManager(kNetworkManager, nullptr);
    };
    // No managers are passed to RunUntil, because frame has to put each one into the slot for its
    // own update. The wait looks for the view of the child, the second of the two IDs.
    ASSERT_TRUE(RunUntil({},
                         [&]
                         {
                             frame(server), frame(owner), frame(other);
                             return ViewWith(server, second) != nullptr && ViewWith(other, second) != nullptr;
                         }));
    NetworkView* atServer = ViewWith(server, first);
    ASSERT_NE(atServer, nullptr);
    KeepInstance(atServer);
    KeepInstance(ViewWith(other, first));
    EXPECT_EQ(atServer->GetGameObject().GetTransform().GetPosition(), Vector3f(4.0f, 5.0f, 6.0f));
    // The server knows the owner; the other client owns nothing of it.
    EXPECT_EQ(atServer->GetOwnerAddress(), server.GetPlayerAddress(1));
    EXPECT_EQ(ViewWith(other, first)->GetOwnerAddress().port, 0);
    ASSERT_EQ(server.GetRPCBuffer().size(), 1u);
    EXPECT_EQ(server.GetRPCBuffer()[0].name, "__RPCNetworkInstantiate");

    // Only the owner may destroy it: the other client is refused.
    RakNet::BitStream destroy;
    // The arguments of the destroy call are just the view's ID, and the same stream serves for the
    // refused and for the accepted attempt.
    second.Write(destroy);
    ASSERT_TRUE(other.GetPeer().RPC("__RPCNetworkDestroy", &destroy, RakNet::HIGH_PRIORITY, RakNet::RELIABLE_ORDERED, 0,
                                    other.CopyPlayers()[0].address, false, nullptr));
    // Waits for the refusal and not for a number of frames, so the view found afterwards has
    // really survived the request.
    ASSERT_TRUE(RunUntil({},
                         [&]
                         {
                             frame(server), frame(owner), frame(other);
                             return Logged("Network.Destroy of view ID 'AllocatedID: 1' from " +
                                           server.GetPlayerAddress(2).ToString() +
                                           " refused: only its owner or the server may destroy it");
                         }));
    EXPECT_NE(ViewWith(server, second), nullptr);
    ASSERT_TRUE(owner.GetPeer().RPC("__RPCNetworkDestroy", &destroy, RakNet::HIGH_PRIORITY, RakNet::RELIABLE_ORDERED, 0,
                                    owner.CopyPlayers()[0].address, false, nullptr));
    // Destroying disables the object's behaviours at once: its views leave.
    ASSERT_TRUE(RunUntil({},
                         [&]
                         {
                             frame(server), frame(owner), frame(other);
                             return ViewWith(server, second) == nullptr && ViewWith(other, second) == nullptr;
                         }));

    // A client asks for another batch of view ids and gets the next one.
    RakNet::BitStream none;
    ASSERT_TRUE(owner.GetPeer().RPC("__RPCRequestViewIDBatch", &none, RakNet::HIGH_PRIORITY, RakNet::RELIABLE_ORDERED,
                                    0, owner.CopyPlayers()[0].address, false, nullptr));
    ASSERT_TRUE(RunUntil({},
                         [&]
                         {
                             frame(server), frame(owner), frame(other);
                             return owner.GetViewIDAllocator().GetOwnBatches().size() == 3;
                         }));
    // Players 1 and 2 took the batches 0 to 3 when they connected, so the next one handed out is
    // 4. The request needs no arguments.
    EXPECT_EQ(owner.GetViewIDAllocator().GetOwnBatches().back(), 4u);
}

// Calls InstantiateFromPayload directly and separates payloads that are refused from one that is
// reported but still makes the object.
TEST_F(NetworkInstantiateTest, PayloadsThatDoNotFitThePrefab)
{
    NetworkManager& manager = MakeManager();
    ASSERT_TRUE(manager.InitializeServer(4, 0, true));
    NetworkPrefab prefab = MakePrefab({&manager});
    NetworkAssetGUID unknown;
    unknown.data[0] = 9;
    struct Case
    {
        const char* name;
        NetworkAssetGUID guid;
        uint8_t component;
        std::vector<NetworkViewID> ids;
        const char* error;
        bool made;
    };
    // One ID for two views is an error that still yields the clone. An unknown GUID yields
    // nothing. The prefab's root has two components, a transform and a view, with the indices 0
    // and 1, so 2 is the first index out of range.
    const Case cases[] = {
        {"one id for two views",
         prefab.guid,
         255,
         {NetworkViewID::Allocated(7)},
         "Network.Instantiate received non-matching number of view id's as contained in prefab",
         true},
        {"an asset nobody knows",
         unknown,
         255,
         {},
         "Network.Instantiate on the receiving client failed because the asset couldn't be found in the project",
         false},
        {"a component index equal to the count",
         prefab.guid,
         2,
         {},
         "Network.Instantiate component index is out of bounds.",
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Logs().clear();
        RakNet::BitStream payload = Payload(c.guid, c.component, c.ids);
        // The clone's views join whatever manager is in the slot, so it is filled for the call and
        // emptied straight after.
        SetGameManager(kNetworkManager, &manager);
        Object* made = manager.InstantiateFromPayload(payload, RakNet::SystemAddress(), 0);
        SetGameManager(kNetworkManager, nullptr);
        EXPECT_TRUE(Logged(c.error));
        EXPECT_EQ(made != nullptr, c.made);
        if (GameObject* object = dynamic_cast<GameObject*>(made))
        {
            m_Instances.push_back(object->GetInstanceID());
            // The first view in depth-first order took the one id.
            EXPECT_EQ(object->QueryComponent<NetworkView>()->GetViewID(), NetworkViewID::Allocated(7));
        }
    }
    // A count the payload cannot hold is refused before anything is made.
    RakNet::BitStream forged = Payload(prefab.guid, 255, {});
    RakNet::BitStream bigCount;
    {
        // With no IDs behind it, the count takes up the last four bytes of the payload. 0x7F in
        // the first of them announces 0x7F000000, about 2.1 billion IDs, of which none is there.
        std::vector<uint8_t> bytes(forged.GetData(), forged.GetData() + forged.GetNumberOfBytesUsed());
        bytes[bytes.size() - 4] = 0x7F; // the count's high byte
        bigCount = RakNet::BitStream(bytes.data(), bytes.size());
    }
    Logs().clear();
    EXPECT_EQ(manager.InstantiateFromPayload(bigCount, RakNet::SystemAddress(), 0), nullptr);
    // The address in the line is that of a default SystemAddress, which was passed as the sender.
    EXPECT_TRUE(Logged("Network.Instantiate from 255.255.255.255:65535 carried a damaged payload"));
}
} // namespace NetworkManagerTestsCpp

namespace NetworkManagerTestsCpp
{
// Fixture with a server and a master server interface in the global slots, facing a lobby on
// loopback. Pump gives the manager, the lobby and the interface a turn in each round. The
// interface takes its time from m_Now, so rate limits pass when a test moves that value and not by
// waiting.
class MasterServerTest : public NetworkManagerTest
{
protected:
    void SetUp() override
    {
        // The base part runs first: it registers the classes that Make needs and clears the lists.
        NetworkManagerTest::SetUp();
        m_Server = &MakeManager();
        m_Master = &Make<MasterServerInterface>();
        SetGameManager(kNetworkManager, m_Server);
        SetGameManager(kMasterServerInterface, m_Master);
        m_Master->SetMasterServerAddress(m_Lobby.GetAddress());
        m_Master->SetClock([this] { return m_Now; });
        m_Server->m_DebugLevel = 2;
    }
    bool Pump(const std::function<bool()>& done)
    {
        // Lobby and interface are served inside the condition, before it is judged. Even a
        // condition that holds at once therefore gives both of them one turn.
        return RunUntil({m_Server},
                        [&]
                        {
                            m_Lobby.Pump();
                            m_Master->FrameUpdate();
                            return done();
                        });
    }
    const DataStructures::Table::Row* HostRow()
    {
        // Searches anew on each call. The result points into the lobby's table and is meant for
        // use before the next pump, which may change the rows.
        auto found = m_Lobby.GetTables().find("Painters");
        if (found == m_Lobby.GetTables().end() || found->second.GetRows().empty())
            return nullptr;
        return &found->second.GetRows().front();
    }
    // A registered server with its row at the lobby.
    void Register()
    {
        m_Master->RegisterHost("Painters", "Blue room", "bring brushes");
        // The identifier is -1 until the lobby's answer has been read. The server must be running
        // before this helper is called, since a host that is not running is refused.
        ASSERT_TRUE(Pump([&] { return m_Master->GetHostIdentifier() != -1; }));
    }

    // A member, so it has started before SetUp asks for its address, and it still exists while
    // TearDown destroys the managers connected to it.
    NetworkTesting::FakeMasterServer m_Lobby;
    NetworkManager* m_Server = nullptr;
    MasterServerInterface* m_Master = nullptr;
    double m_Now = 1000.0;
};

// Puts the reply ID and the table into the caller's bytes and returns a packet pointing to them. A
// later call with the same vector replaces what an earlier packet points to, so each packet has to
// be processed before the next is made.
RakNet::Packet ReplyPacket(std::vector<uint8_t>& bytes, const DataStructures::Table& table)
{
    RakNet::BitStream out;
    out.WriteUInt8(RakNet::ID_DATABASE_QUERY_REPLY);
    DataStructures::TableSerializer::SerializeTable(table, out);
    bytes.assign(out.GetData(), out.GetData() + out.GetNumberOfBytesUsed());
    return PacketOf(bytes);
}

// A reply table in the lobby's layout with one row of the given cells.
DataStructures::Table HostTable(const std::string& name, const std::string& addresses, double port, bool guid)
{
    DataStructures::Table table;
    for (const char* own : {"Row", "Address", "Registered", "Seen"})
        table.AddColumn(own, DataStructures::Table::NUMERIC);
    // The cells below are set by position: 4 NAT, 5 name, 6 and 7 the player numbers, 8 password,
    // 9 addresses, 10 port, 11 comment, 12 GUID. A column added in between would shift the numbers
    // after it.
    table.AddColumn("NAT", DataStructures::Table::NUMERIC);
    table.AddColumn("Game name", DataStructures::Table::STRING);
    table.AddColumn("Connected players", DataStructures::Table::NUMERIC);
    table.AddColumn("Player limit", DataStructures::Table::NUMERIC);
    table.AddColumn("Password protected", DataStructures::Table::NUMERIC);
    table.AddColumn("IP address", DataStructures::Table::BINARY);
    table.AddColumn("Port", DataStructures::Table::NUMERIC);
    table.AddColumn("Comment", DataStructures::Table::STRING);
    if (guid)
        table.AddColumn("GUID", DataStructures::Table::STRING);
    DataStructures::Table::Row& row = table.AddRow(4);
    // An empty name or address list leaves its cell unset and does not store an empty value. This
    // is how the tests make rows in which something is missing.
    if (!name.empty())
        row.cells[5].Set(name);
    // The fraction tells truncation from rounding: the host list has to show 2 players and not 3.
    row.cells[6].Set(2.9);
    row.cells[7].Set(8.0);
    row.cells[8].Set(1.0);
    if (!addresses.empty())
        row.cells[9].SetBinary(addresses.data(), addresses.size());
    row.cells[10].Set(port);
    if (guid)
        row.cells[12].Set("1234");
    return table;
}

std::string Slots(std::initializer_list<const char*> addresses)
{
    std::string bytes;
    for (const char* address : addresses)
    {
        // Each address is padded with zero bytes to 16, the slot size FillLocalIPAddresses uses,
        // so two addresses give 32 bytes. Only the used slots are written, not all ten.
        std::string slot(address);
        slot.resize(16, '\0');
        bytes += slot;
    }
    return bytes;
}
} // namespace NetworkManagerTestsCpp

using namespace NetworkManagerTestsCpp;

// The registration is asked for while there is no connection to the lobby yet. The interface has
// to connect first and send the row by itself once it is through.
TEST_F(MasterServerTest, AServerRegistersOnceConnectedAndItsRowHoldsTheHostsValues)
{
    ASSERT_TRUE(m_Server->InitializeServer(4, 0, true));
    m_Server->SetIncomingPassword("secret");
    m_Master->RegisterHost("Painters", "Blue room", "bring brushes");
    EXPECT_TRUE(Logged("Attempting to connect to master server at " + m_Lobby.GetAddress().ToString()));
    ASSERT_TRUE(Pump([&] { return m_Master->GetHostIdentifier() != -1; }));
    EXPECT_TRUE(Heard("OnMasterServerEvent", 3));
    EXPECT_TRUE(m_Master->IsRegistered());
    // The numbers 1 and 5 come from a server set up for 4 players. The host plays too, so it
    // counts as one connected player and adds one place to the limit.
    EXPECT_TRUE(Logged("Sent host registration to master server, registering a non-NAT assisted game as\n \"Blue "
                       "room\", 1, 5, password protected, \"bring brushes\""));
    const DataStructures::Table::Row* row = HostRow();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->cells[4].i, 0.0);            // NAT
    EXPECT_EQ(row->cells[5].c, "Blue room");    // name
    EXPECT_EQ(row->cells[6].i, 1.0);            // the host itself plays
    EXPECT_EQ(row->cells[7].i, 5.0);            // and takes a slot
    EXPECT_EQ(row->cells[8].i, 1.0);            // password
    // How many addresses there are depends on the machine, so only the layout is checked: the
    // length must be a multiple of the slot size.
    EXPECT_EQ(row->cells[9].c.size() % 16, 0u); // local addresses
    EXPECT_EQ(row->cells[10].i, double(m_Server->GetListenPort()));
    EXPECT_EQ(row->cells[11].c, "bring brushes");
}

TEST_F(MasterServerTest, ADedicatedServerCountsNeitherItselfNorItsSlot)
{
    ASSERT_TRUE(m_Server->InitializeServer(8, 0, true));
    // Set before the registration, since the row is made from it. The figures become 0 and 8,
    // where a host that plays would report 1 and 9.
    m_Master->m_DedicatedServer = true;
    Register();
    const DataStructures::Table::Row* row = HostRow();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->cells[6].i, 0.0);
    EXPECT_EQ(row->cells[7].i, 8.0);
}

TEST_F(MasterServerTest, RegistrationsAreRateLimitedAndRefreshesCarryOnlyChanges)
{
    ASSERT_TRUE(m_Server->InitializeServer(4, 0, true));
    Register();
    // The identifier alone does not end this step; the lobby's count has to stand at 1, because
    // the later checks compare with it.
    ASSERT_TRUE(Pump([&] { return m_Lobby.GetUpdateCount() == 1; }));
    // Within two seconds a second registration sends nothing.
    m_Now += 1.0;
    // Only one second after the first registration, so it falls within the limit and the lobby's
    // count must not move.
    m_Master->RegisterHost("Painters", "Blue room", "bring brushes");
    // Past the update rate with nothing changed: no refresh either.
    m_Now += 11.0;
    m_Master->FrameUpdate();
    ASSERT_TRUE(Pump([&] { return true; }));
    // The absence of an update cannot be waited for. The pause gives a wrongly sent one the time
    // to arrive before the lobby is pumped again and the count is read.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    m_Lobby.Pump();
    EXPECT_EQ(m_Lobby.GetUpdateCount(), 1);
    // A password changes the row: the refresh names the identifier.
    m_Server->SetIncomingPassword("now locked");
    m_Now += 11.0;
    // Two things must come together for a refresh: the update interval has passed and the row has
    // changed. The change here is the password set just before.
    ASSERT_TRUE(Pump([&] { return m_Lobby.GetUpdateCount() == 2; }));
    EXPECT_TRUE(
        Logged(FormatString("Sent host update to master server with identifier %d", m_Master->GetHostIdentifier())));
    EXPECT_EQ(HostRow()->cells[8].i, 1.0);
    // The refresh names the identifier it got from the lobby, so the existing row is changed and
    // the table keeps a single one.
    EXPECT_EQ(m_Lobby.GetTables()["Painters"].GetRowCount(), 1u) << "the refresh added a second row";
}

TEST_F(MasterServerTest, RefusedRegistrationsSayWhy)
{
    struct Case
    {
        const char* type;
        const char* name;
        bool running;
        const char* log;
        int event;
    };
    // The event numbers 0, 1 and 2 tell the scripts the same reason as the line does. The order
    // matters: the running server from the first case serves the second, and only the last one
    // stops it.
    const Case cases[] = {
        {"", "room", true, "Empty game type given during host registration, aborting", 0},
        {"Painters", "", true, "Empty game name given during host registration, aborting", 1},
        {"Painters", "room", false, "It's not possible to register a host until it is running.", 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.log);
        // Starts the server in the first round only; the second finds it running.
        if (c.running && m_Server->GetListenPort() == 0)
        {
            ASSERT_TRUE(m_Server->InitializeServer(4, 0, true));
        }
        if (!c.running)
            m_Server->Disconnect(0, false);
        Logs().clear();
        HeardMessages().clear();
        // Moves past the two seconds between registrations, so that a case is refused for its own
        // reason and not for the rate limit.
        m_Now += 5.0;
        m_Master->RegisterHost(c.type, c.name, "");
        EXPECT_TRUE(Logged(c.log));
        EXPECT_TRUE(Heard("OnMasterServerEvent", c.event));
        EXPECT_FALSE(m_Master->IsRegistered());
    }
}

// Takes a row all the way round: registered by the server, stored by the lobby, queried back and
// turned into host data, whose values must match what was registered.
TEST_F(MasterServerTest, AQueryConnectsItsOwnPeerAndFillsTheHostList)
{
    ASSERT_TRUE(m_Server->InitializeServer(4, 0, true));
    Register();
    m_Master->QueryHostList("Painters");
    ASSERT_TRUE(Pump([&] { return Heard("OnMasterServerEvent", 4); }));
    // Event 4 reports that the list has been filled, so it can be read from here on.
    ASSERT_EQ(m_Master->GetHostList().size(), 1u);
    const HostData& host = m_Master->GetHostList()[0];
    EXPECT_EQ(host.gameType, "Painters");
    EXPECT_EQ(host.gameName, "Blue room");
    EXPECT_EQ(host.connectedPlayers, 1);
    EXPECT_EQ(host.playerLimit, 5);
    EXPECT_EQ(host.port, int(m_Server->GetListenPort()));
    EXPECT_EQ(host.comment, "bring brushes");
    // No password was set in this test, in contrast to the registration test above.
    EXPECT_FALSE(host.passwordProtected);
    EXPECT_EQ(host.guid, m_Server->GetPeer().GetMyGUID().ToString());
    // Unregistering removes the row.
    m_Master->UnregisterHost();
    // Goes on until the lobby has handled the request, and HostRow then finds no row any more.
    ASSERT_TRUE(Pump([&] { return HostRow() == nullptr; }));
    EXPECT_FALSE(m_Master->IsRegistered());
}

// Hands made-up replies directly to the interface. A row that lacks something is left out of the
// list, but the scripts get their event in each case, so a script waiting for the list is not left
// hanging.
TEST_F(MasterServerTest, HostListRepliesSkipDamagedRowsAndAlwaysReport)
{
    struct Case
    {
        const char* what;
        DataStructures::Table table;
        size_t hosts;
        const char* log;
    };
    const std::string two = Slots({"10.0.0.2", "192.168.1.9"});
    // A row without a name, addresses, a port or the GUID column gives no host. The last case is
    // milder: 40 bytes are not a multiple of 16, two slots being 32 and three 48, so its addresses
    // are dropped while the host itself stays in the list.
    const Case cases[] = {
        {"a whole row", NetworkManagerTestsCpp::HostTable("Room", two, 25000, true), 1, nullptr},
        {"no name", NetworkManagerTestsCpp::HostTable("", two, 25000, true), 0,
         "Received malformed data in the host list from the master server\n"},
        {"no addresses", NetworkManagerTestsCpp::HostTable("Room", "", 25000, true), 0,
         "Received malformed data in the host list from the master server\n"},
        {"port 0", NetworkManagerTestsCpp::HostTable("Room", two, 0, true), 0,
         "Received malformed data in the host list from the master server\n"},
        {"no GUID column", NetworkManagerTestsCpp::HostTable("Room", two, 25000, false), 0,
         "Received malformed data in the host list from the master server\n"},
        {"40 address bytes", NetworkManagerTestsCpp::HostTable("Room", std::string(40, 'a'), 25000, true), 1,
         "Malformed data inside IP information packet. Size was 40.000000"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Logs().clear();
        HeardMessages().clear();
        std::vector<uint8_t> bytes;
        const RakNet::Packet reply = NetworkManagerTestsCpp::ReplyPacket(bytes, c.table);
        m_Master->ProcessPacket(reply, RakNet::ID_DATABASE_QUERY_REPLY);
        EXPECT_EQ(m_Master->GetHostList().size(), c.hosts);
        EXPECT_TRUE(Heard("OnMasterServerEvent", 4));
        if (c.log != nullptr)
        {
            EXPECT_TRUE(Logged(c.log));
        }
    }
    // The whole row's values; the 40-byte one keeps no address.
    std::vector<uint8_t> bytes;
    // The list is filled anew from the first case, because the loop has ended with the last one.
    m_Master->ProcessPacket(NetworkManagerTestsCpp::ReplyPacket(bytes, cases[0].table),
                            RakNet::ID_DATABASE_QUERY_REPLY);
    const HostData& host = m_Master->GetHostList().at(0);
    EXPECT_EQ(host.ip, (std::vector<std::string>{"10.0.0.2", "192.168.1.9"}));
    EXPECT_EQ(host.connectedPlayers, 2) << "numbers are truncated";
    EXPECT_TRUE(host.passwordProtected);
    EXPECT_EQ(host.guid, "1234");
    // Reuses the byte vector. The packet of the previous call has been processed by now, so it no
    // longer matters that its bytes change.
    m_Master->ProcessPacket(NetworkManagerTestsCpp::ReplyPacket(bytes, cases[5].table),
                            RakNet::ID_DATABASE_QUERY_REPLY);
    EXPECT_TRUE(m_Master->GetHostList().at(0).ip.empty());
    // A reply that cannot be read empties the list and still reports.
    std::vector<uint8_t> damaged = {RakNet::ID_DATABASE_QUERY_REPLY, 0, 3, 0};
    HeardMessages().clear();
    m_Master->ProcessPacket(PacketOf(damaged), damaged[0]);
    // The list still held a host from the reply before, so this shows that a damaged reply clears
    // it and does not leave old entries standing.
    EXPECT_TRUE(m_Master->GetHostList().empty());
    EXPECT_TRUE(Heard("OnMasterServerEvent", 4));
}

TEST_F(MasterServerTest, ARedirectMovesQueriesToTheNewLobbyAndNamesTheFacilitator)
{
    NetworkTesting::FakeMasterServer second;
    m_Master->QueryHostList("Painters");
    // Once the lobby has counted the query, the connection through which it came is in the lobby's
    // list of clients, and the redirect below can be sent to it.
    ASSERT_TRUE(Pump([&] { return m_Lobby.GetQueryCount() == 1; }));
    // The new lobby's address and the facilitator's, each bit inverted.
    RakNet::BitStream redirect;
    redirect.WriteUInt8(kMsgMasterRedirect);
    auto writeInverted = [&](const RakNet::SystemAddress& address)
    {
        uint8_t bytes[4];
        std::memcpy(bytes, &address.binaryAddress, 4);
        for (uint8_t& byte : bytes)
            byte = uint8_t(~byte);
        redirect.WriteBytes(bytes, 4);
        redirect.WriteUInt16(address.port);
    };
    RakNet::SystemAddress facilitator;
    facilitator.SetFromString("127.0.0.1:50005");
    // The order is fixed: first the new lobby, then the facilitator. Swapped, the queries would go
    // to the facilitator's address.
    writeInverted(second.GetAddress());
    writeInverted(facilitator);
    ASSERT_FALSE(m_Lobby.GetClients().empty());
    m_Lobby.Send(redirect, m_Lobby.GetClients().back());
    // The fixture's Pump serves the first lobby, so the second one is pumped in the condition. The
    // test does not ask again: the interface has to repeat its query at the new address by itself.
    ASSERT_TRUE(Pump(
        [&]
        {
            second.Pump();
            return second.GetQueryCount() == 1;
        }));
    EXPECT_EQ(m_Master->GetMasterServerAddress(), second.GetAddress());
    EXPECT_EQ(m_Server->GetFacilitatorAddress(), facilitator);
    // The server keeps the address of the lobby it came from beside the new one.
    EXPECT_EQ(m_Server->GetOldMasterServerAddress(), m_Lobby.GetAddress());
    EXPECT_TRUE(Logged("Redirecting master server host list queries to " + second.GetAddress().ToString()));
    EXPECT_TRUE(Logged("Changing facilitator location to 127.0.0.1:50005"));
}

namespace NetworkManagerTestsCpp
{
// A service on loopback that answers each request with what the test gives.
class FakeService
{
public:
    FakeService() { m_Peer.Startup(8, 0, true); }
    ~FakeService() { m_Peer.Shutdown(0); }
    RakNet::SystemAddress GetAddress() const { return m_Peer.GetInternalID(); }
    RakNet::RakPeer& GetPeer() { return m_Peer; }
    // Calls answer for every packet other than a new connection.
    void Pump(const std::function<void(const RakNet::Packet&)>& answer)
    {
        // The packet is given back as soon as answer returns, so an answer has to copy whatever it
        // wants to keep.
        while (RakNet::Packet* packet = m_Peer.Receive())
        {
            if (packet->data[0] == RakNet::ID_NEW_INCOMING_CONNECTION)
                clients.push_back(packet->systemAddress);
            else
                answer(*packet);
            m_Peer.DeallocatePacket(packet);
        }
    }
    void Reply(const RakNet::SystemAddress& to, const std::vector<uint8_t>& bytes)
    {
        m_Peer.Send(bytes.data(), uint32_t(bytes.size()), RakNet::HIGH_PRIORITY, RakNet::RELIABLE_ORDERED, 0, to,
                    false);
    }
    // In the order in which they connected. An entry stays after its connection has ended, so the
    // size tells how many ever came.
    std::vector<RakNet::SystemAddress> clients;

private:
    RakNet::RakPeer m_Peer;
};

// The ID followed by the GUID in eight bytes, the highest first, nine bytes in all. A GUID of 77
// gives seven zero bytes and then 77.
std::vector<uint8_t> GUIDBytes(uint8_t id, const RakNet::RakNetGUID& guid)
{
    std::vector<uint8_t> bytes = {id};
    for (int i = 7; i >= 0; --i)
        bytes.push_back(uint8_t(guid.g >> (8 * i)));
    return bytes;
}
} // namespace NetworkManagerTestsCpp

// The client is given only the server's GUID. It connects to the facilitator, names that GUID,
// receives an address in return and then dials the server.
TEST_F(NetworkManagerTest, AClientBehindNATReachesItsServerThroughTheFacilitator)
{
    NetworkManager& server = MakeManager();
    NetworkManager& client = MakeManager();
    client.m_DebugLevel = 1;
    ASSERT_TRUE(server.InitializeServer(4, 0, true));
    FakeService facilitator;
    client.SetFacilitatorAddress(facilitator.GetAddress());
    std::vector<uint8_t> request;
    ASSERT_EQ(client.ConnectToServerThroughNAT(server.GetPeer().GetMyGUID(), ""), 0);
    // The facilitator hears the target's GUID and answers with its address.
    const RakNet::SystemAddress serverAddress = server.GetPeer().GetInternalID();
    ASSERT_TRUE(RunUntil({&server, &client},
                         [&]
                         {
                             facilitator.Pump(
                                 [&](const RakNet::Packet& packet)
                                 {
                                     request.assign(packet.data, packet.data + packet.length);
                                     // The answer is 74, a byte 1, the four address bytes as they
                                     // lie in memory and the port with its high byte first.
                                     std::vector<uint8_t> success = {74, 1};
                                     const uint8_t* address =
                                         reinterpret_cast<const uint8_t*>(&serverAddress.binaryAddress);
                                     success.insert(success.end(), address, address + 4);
                                     success.push_back(uint8_t(serverAddress.port >> 8));
                                     success.push_back(uint8_t(serverAddress.port));
                                     facilitator.Reply(packet.systemAddress, success);
                                 });
                             return client.IsClient();
                         }));
    // Shows what the client asked for: message 68 with the GUID of the server and nothing behind
    // it.
    EXPECT_EQ(request, GUIDBytes(68, server.GetPeer().GetMyGUID()));
    EXPECT_TRUE(Logged("Connected to facilitator at " + facilitator.GetAddress().ToString() + "\n"));
    EXPECT_TRUE(Logged("Successfully performed NAT punchthrough to " + serverAddress.ToString() + "\n"));
    EXPECT_TRUE(client.IsNATPunchthroughEnabled());
    EXPECT_EQ(server.GetPlayerCount(), 1u);
    // Losing the facilitator does not end the client's game.
    HeardMessages().clear();
    // The last argument makes the facilitator announce the end, so the client receives a
    // disconnect notification of the same kind as one from its server.
    facilitator.GetPeer().CloseConnection(facilitator.clients.at(0), true);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(RunUntil({&server, &client}, [&] { return !client.GetPeer().IsConnected(facilitator.GetAddress()); }));
    // The connection is gone already, but the manager may still have the notification to handle.
    // Twenty more frames give it the chance to mistake this for the loss of its server.
    for (int i = 0; i < 20; ++i)
        client.FrameUpdate();
    EXPECT_TRUE(client.IsClient());
    EXPECT_FALSE(Heard("OnDisconnectedFromServer", RakNet::ID_DISCONNECTION_NOTIFICATION));
}

// Each case is one answer of the facilitator, the line expected for it and the code that the
// scripts receive.
TEST_F(NetworkManagerTest, PunchThroughFailuresReachScriptsWithTheirCodes)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> answer;
        const char* log;
        int failure; // 0: no script message
    };
    RakNet::RakNetGUID target;
    target.g = 77;
    // In message 73 the highest bit of the second byte tells the sides apart: 0x80 means this
    // client began the attempt, 0x00 that it was the target. Only the first reaches the scripts;
    // for the second the message list has to stay empty.
    const Case cases[] = {
        {"target not at the facilitator", GUIDBytes(69, target), "NAT target 77 not connected to NAT facilitator %s\n",
         69},
        {"target lost", GUIDBytes(71, target), "Connection to target 77 lost\n", 71},
        {"initiating side failed", {73, 0x80}, "Initiating NAT punchthrough attempt to target %s failed\n", 73},
        {"receiving side failed", {73, 0x00}, "Receiving NAT punchthrough attempt from target %s failed\n", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case gets its own client and facilitator, so a failed attempt leaves nothing behind
        // for the next.
        NetworkManager& client = MakeManager();
        FakeService facilitator;
        client.SetFacilitatorAddress(facilitator.GetAddress());
        Logs().clear();
        HeardMessages().clear();
        const std::string guid = facilitator.GetPeer().GetMyGUID().ToString();
        // A text without a placeholder is taken as it stands. Otherwise code 69 names the
        // facilitator's address and the other cases the GUID of the peer that sent the answer,
        // which is the facilitator's here.
        const std::string expected =
            std::string(c.log).find("%s") == std::string::npos
                ? std::string(c.log)
                : FormatString(c.log, c.failure == 69 ? facilitator.GetAddress().ToString().c_str() : guid.c_str());
        ASSERT_EQ(client.ConnectToServerThroughNAT(target, ""), 0);
        ASSERT_TRUE(RunUntil({&client},
                             [&]
                             {
                                 facilitator.Pump([&](const RakNet::Packet& packet)
                                                  { facilitator.Reply(packet.systemAddress, c.answer); });
                                 return Logged(expected);
                             }))
            << expected;
        EXPECT_TRUE(Logged(expected)) << expected;
        if (c.failure != 0)
        {
            EXPECT_TRUE(Heard("OnFailedToConnect", c.failure));
        }
        else
        {
            EXPECT_TRUE(HeardMessages().empty());
        }
        // The facilitator of this round is destroyed at the end of the block, while the client
        // lives on until TearDown, so the client is disconnected first.
        client.Disconnect(0, true);
    }
}

// Checks both sides of the rule: a server that is connected to its facilitator follows a change of
// address, one that is not only notes the address.
TEST_F(NetworkManagerTest, ChangingTheFacilitatorConnectsToTheNewOneOnlyWhenTheOldWasConnected)
{
    NetworkManager& server = MakeManager();
    ASSERT_TRUE(server.InitializeServer(4, 0, true));
    FakeService first, second;
    server.SetFacilitatorAddress(first.GetAddress());
    ASSERT_TRUE(server.ConnectServerToFacilitator());
    ASSERT_TRUE(RunUntil({&server},
                         [&]
                         {
                             // The facilitators in this test answer nothing. They are pumped so
                             // that connections are taken in and their queues do not fill up.
                             first.Pump([](const RakNet::Packet&) {});
                             return server.GetPeer().IsConnected(first.GetAddress());
                         }));
    server.ChangeFacilitatorAddress(second.GetAddress());
    EXPECT_EQ(server.GetPreviousFacilitatorAddress(), first.GetAddress());
    // No connect call is made here. The server has to dial the second facilitator by itself
    // because it was connected to the first.
    ASSERT_TRUE(RunUntil({&server},
                         [&]
                         {
                             first.Pump([](const RakNet::Packet&) {});
                             second.Pump([](const RakNet::Packet&) {});
                             return server.GetPeer().IsConnected(second.GetAddress());
                         }));
    // From an unconnected facilitator nothing is connected.
    FakeService third;
    // Cuts the connection on the peer, so that the next change finds the server without a
    // facilitator.
    server.GetPeer().CloseConnection(second.GetAddress(), true);
    RunUntil({&server}, [&] { return !server.GetPeer().IsConnected(second.GetAddress()); });
    server.ChangeFacilitatorAddress(third.GetAddress());
    // About 100 ms of frames, in which an unwanted connection would have time to show up in the
    // third service's list.
    for (int i = 0; i < 50; ++i)
    {
        server.FrameUpdate();
        third.Pump([](const RakNet::Packet&) {});
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(third.clients.empty());
}

// Runs both phases of the connection test against a service that gives one prepared answer per
// case.
TEST_F(NetworkManagerTest, TheConnectionTesterTurnsEachAnswerIntoAResult)
{
    struct Case
    {
        const char* what;
        int phase;
        std::vector<uint8_t> answer;
        int result;
    };
    // The results do not follow the order of the answers: the types 0 to 4 become 2, 7, 8, 5 and
    // 6. A type outside that range gives -2. The last case is the second phase, where message 254
    // gives 3.
    const Case cases[] = {
        {"open", 1, {108, 0}, 2},
        {"full cone", 1, {108, 1}, 7},
        {"address restricted", 1, {108, 2}, 8},
        {"port restricted", 1, {108, 3}, 5},
        {"symmetric", 1, {108, 4}, 6},
        {"an invalid type", 1, {108, 9}, -2},
        {"port blocked", 2, {254}, 3},
    };
    NetworkManager& manager = MakeManager();
    ASSERT_TRUE(manager.InitializeServer(4, 0, true));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        FakeService tester;
        manager.SetConnectionTesterAddress(tester.GetAddress());
        manager.TestConnection(c.phase);
        // -1 means that no result is there yet, and the wait below ends when it changes.
        EXPECT_EQ(manager.GetConnectionTesterResult(), -1);
        std::vector<uint8_t> request;
        ASSERT_TRUE(RunUntil({&manager},
                             [&]
                             {
                                 tester.Pump(
                                     [&](const RakNet::Packet& packet)
                                     {
                                         // Only the first packet is kept and answered, so request
                                         // holds the opening message of the phase.
                                         if (!request.empty())
                                             return;
                                         request.assign(packet.data, packet.data + packet.length);
                                         tester.Reply(packet.systemAddress, c.answer);
                                     });
                                 return manager.GetConnectionTesterResult() != -1;
                             }));
        EXPECT_EQ(manager.GetConnectionTesterResult(), c.result);
        // A finished test has gone back to phase 0, which lets the same manager start the next
        // case.
        EXPECT_EQ(manager.GetConnectionTester()->GetPhase(), 0);
        if (c.phase == 1)
        {
            EXPECT_EQ(request, (std::vector<uint8_t>{107}));
        }
        else
        {
            const uint16_t port = manager.GetListenPort();
            // The second phase sends 253 and the listen port as a big-endian 32-bit number. Port
            // 25000 would be the bytes 0, 0, 97, 168.
            EXPECT_EQ(request, (std::vector<uint8_t>{253, 0, 0, uint8_t(port >> 8), uint8_t(port)}));
        }
    }
}

// The tester sends no answer message here. It dials the manager's listen port, and the arrival of
// that connection is the proof.
TEST_F(NetworkManagerTest, ATesterReachingTheListenPortMeansAPublicAddress)
{
    NetworkManager& manager = MakeManager();
    ASSERT_TRUE(manager.InitializeServer(4, 0, true));
    FakeService tester;
    manager.SetConnectionTesterAddress(tester.GetAddress());
    manager.TestConnection(2);
    bool dialled = false;
    ASSERT_TRUE(RunUntil({&manager},
                         [&]
                         {
                             tester.Pump(
                                 [&](const RakNet::Packet& packet)
                                 {
                                     // The flag takes the result of Connect, so a dial that could
                                     // not be started is tried again on a later packet, and one
                                     // that succeeded is not repeated.
                                     if (packet.data[0] != 253 || dialled)
                                         return;
                                     dialled =
                                         tester.GetPeer().Connect("127.0.0.1", manager.GetListenPort(), nullptr, 0);
                                 });
                             return manager.GetConnectionTesterResult() != -1;
                         }));
    EXPECT_EQ(manager.GetConnectionTesterResult(), 2);
    // The tester's connection comes in on the port used by players, so it has to be kept out of
    // the player list.
    EXPECT_EQ(manager.GetPlayerCount(), 0u) << "the tester became a player";
}

TEST_F(NetworkManagerTest, AConnectionTestWithoutAnAnswerTimesOutAndStaysFailed)
{
    NetworkManager& manager = MakeManager();
    double now = 100.0;
    RakNet::SystemAddress nowhere;
    nowhere.SetFromString("127.0.0.1:9");
    {
        // The tester is made by hand so that it can be given the test's clock. The block ends its
        // life before the manager it refers to is destroyed.
        ConnectionTester tester(nowhere, manager, [&] { return now; });
        tester.Start(1);
        EXPECT_EQ(tester.Update(), -1);
        now += 61.0;
        // 61 seconds without an answer are too long, and the result changes from pending to
        // failed. The phase is 0 again after that.
        EXPECT_EQ(tester.Update(), -2);
        EXPECT_EQ(tester.GetPhase(), 0);
        now += 100.0;
        // A later update must not start over or return to pending: the failure stays until a new
        // test is started.
        EXPECT_EQ(tester.Update(), -2);
    }
}

// Sends the client a well-formed NAT answer from the wrong peer, its own game server, and checks
// that it does not act on it.
TEST_F(NetworkManagerTest, NATAnswersFromAnyoneButTheFacilitatorAreIgnored)
{
    NetworkManager& server = MakeManager();
    NetworkManager& client = MakeManager();
    ASSERT_TRUE(server.InitializeServer(4, 0, true));
    ASSERT_EQ(client.ConnectToServer("127.0.0.1", server.GetListenPort(), ""), 0);
    ASSERT_TRUE(RunUntil({&server, &client}, [&] { return client.IsClient(); }));
    // A forged success from the server would send the client elsewhere.
    RakNet::RakPeer elsewhere;
    // A real peer at the address named in the answer, so that a connection attempt would leave a
    // trace there.
    ASSERT_TRUE(elsewhere.Startup(4, 0, true));
    const RakNet::SystemAddress target = elsewhere.GetInternalID();
    // The same layout as a true answer from the facilitator, so the sender is the only reason to
    // refuse it.
    std::vector<uint8_t> success = {74, 1};
    const uint8_t* address = reinterpret_cast<const uint8_t*>(&target.binaryAddress);
    success.insert(success.end(), address, address + 4);
    success.push_back(uint8_t(target.port >> 8));
    success.push_back(uint8_t(target.port));
    const RakNet::SystemAddress clientAddress = server.CopyPlayers().at(0).address;
    ASSERT_TRUE(server.GetPeer().Send(success.data(), uint32_t(success.size()), RakNet::HIGH_PRIORITY,
                                      RakNet::RELIABLE_ORDERED, 0, clientAddress, false));
    HeardMessages().clear();
    ASSERT_TRUE(RunUntil({&server, &client},
                         [&]
                         {
                             return Logged("NAT message 74 from " + server.GetPeer().GetInternalID().ToString() +
                                           ", which is not the facilitator, was ignored");
                         }));
    // The line shows that the message was seen. The further frames leave time for a connection,
    // had one been started, to arrive at the other peer.
    for (int i = 0; i < 20; ++i)
    {
        client.FrameUpdate();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    bool dialled = false;
    // The queue is emptied to the end, since a new connection need not be the first packet in it.
    while (RakNet::Packet* packet = elsewhere.Receive())
    {
        dialled = dialled || packet->data[0] == RakNet::ID_NEW_INCOMING_CONNECTION;
        elsewhere.DeallocatePacket(packet);
    }
    EXPECT_FALSE(dialled) << "a forged NAT answer made the client connect elsewhere";
    EXPECT_TRUE(HeardMessages().empty());
}

// Random and damaged messages go to the interface directly. A round passes when the call returns
// and the host list stays within the bounds of one good row.
TEST_F(NetworkManagerTest, RandomMasterServerAnswersAreRefusedSafely)
{
    MasterServerInterface& master = Make<MasterServerInterface>();
    FuzzBytes fuzz;
    const uint8_t ids[] = {RakNet::ID_DATABASE_QUERY_REPLY, kMsgMasterRedirect, kMsgMasterText,
                           kMsgMasterHostIdentifier};
    // Mutations of a good host-list reply as well as random bytes.
    RakNet::BitStream good;
    good.WriteUInt8(RakNet::ID_DATABASE_QUERY_REPLY);
    DataStructures::TableSerializer::SerializeTable(HostTable("Room", Slots({"10.0.0.2"}), 25000, true), good);
    const std::vector<uint8_t> reply(good.GetData(), good.GetData() + good.GetNumberOfBytesUsed());
    for (int round = 0; round < 3000; ++round)
    {
        std::vector<uint8_t> bytes;
        if (round % 2 == 0)
        {
            // One to four bits are flipped, then the reply is cut to a length between 1 and its
            // full size. The ID is written back at the end, so the damage lies in the body and the
            // message still reaches the code that reads host lists.
            bytes = reply;
            for (int flips = 1 + int(fuzz.Next() % 4); flips > 0; --flips)
                bytes[fuzz.Next() % bytes.size()] ^= uint8_t(1u << (fuzz.Next() % 8));
            bytes.resize(1 + fuzz.Next() % bytes.size());
            bytes[0] = RakNet::ID_DATABASE_QUERY_REPLY;
        }
        else
        {
            bytes = fuzz.Bytes(64);
            // The random part may be empty, but with the ID in front there is always a first byte
            // to dispatch on.
            bytes.insert(bytes.begin(), ids[fuzz.Next() % 4]);
        }
        master.ProcessPacket(PacketOf(bytes), bytes[0]);
        // The good table has one row, so a damaged copy must not produce a longer list. Ten
        // addresses are the most that the sender's slots can hold.
        ASSERT_LE(master.GetHostList().size(), 1u) << "round " << round;
        for (const HostData& host : master.GetHostList())
            ASSERT_LE(host.ip.size(), 10u) << "round " << round;
    }
}

namespace NetworkManagerTestsCpp
{
// A relay on loopback: a server registers for a relay port, clients name the
// server they want, and messages are carried both ways in the relay forms.
class FakeProxy
{
public:
    FakeProxy() { m_Peer.Startup(8, 0, true); }
    ~FakeProxy() { m_Peer.Shutdown(0); }
    RakNet::SystemAddress GetAddress() const { return m_Peer.GetInternalID(); }
    void Pump()
    {
        while (RakNet::Packet* packet = m_Peer.Receive())
        {
            Handle(*packet);
            m_Peer.DeallocatePacket(packet);
        }
    }
    // Stays unassigned until a server asks for a relay port, so a test can see from it whether
    // that has happened.
    RakNet::SystemAddress server = RakNet::UNASSIGNED_SYSTEM_ADDRESS;
    RakNet::SystemAddress wanted = RakNet::UNASSIGNED_SYSTEM_ADDRESS;
    std::vector<RakNet::SystemAddress> clients;
    // The last relayed message as the server sent it, with its header, so that a test can check
    // the outer form as well as the effect.
    std::vector<uint8_t> lastFromServer;

private:
    void Send(const RakNet::BitStream& stream, const RakNet::SystemAddress& to)
    {
        m_Peer.Send(stream, RakNet::HIGH_PRIORITY, RakNet::RELIABLE_ORDERED, 0, to, false);
    }
    void ToServer(const RakNet::SystemAddress& client, const uint8_t* data, uint32_t length)
    {
        // Seven bytes go in front of the client's message: the relay ID and the client's address,
        // four bytes for the number and two for the port. The server learns from them for whom the
        // message stands.
        RakNet::BitStream out;
        out.WriteUInt8(kMsgProxyRelay);
        RakNet::WriteInvertedAddress(out, client);
        out.WriteBytes(data, length);
        Send(out, server);
    }
    void Handle(const RakNet::Packet& packet)
    {
        const uint8_t id = packet.data[0];
        RakNet::BitStream in(packet.data, packet.length);
        uint8_t skipped = 0;
        in.ReadUInt8(skipped);
        if (id == RakNet::ID_NEW_INCOMING_CONNECTION)
            return;
        if (id == kMsgProxyAnswer)
        {
            // One message ID serves for both directions. The sender is remembered as the server,
            // and the answer carries the number 3 and the relay port 40000 that the tests check.
            server = packet.systemAddress;
            RakNet::BitStream answer;
            answer.WriteUInt8(kMsgProxyAnswer);
            answer.WriteUInt32(3);
            answer.WriteUInt16(40000);
            Send(answer, server);
            return;
        }
        // Only the registered server may send to others through here. Byte 7 is where the inner
        // message begins, behind the ID and the six address bytes, and it goes on to the client
        // without that header.
        if (id == kMsgProxyRelayTo && packet.systemAddress == server)
        {
            lastFromServer.assign(packet.data, packet.data + packet.length);
            RakNet::SystemAddress to;
            RakNet::ReadInvertedAddress(in, to);
            m_Peer.Send(packet.data + 7, packet.length - 7, RakNet::HIGH_PRIORITY, RakNet::RELIABLE_ORDERED, 0, to,
                        false);
            return;
        }
        if (id == kMsgProxyClientRequest)
        {
            int32_t one = 0;
            in.ReadInt32(one);
            RakNet::ReadInvertedAddress(in, wanted);
            // The client's request is turned into an initialisation request and sent on in its
            // name: the message ID and the number 3 as four big-endian bytes. To the server it
            // looks like a new player.
            clients.push_back(packet.systemAddress);
            const uint8_t request[5] = {kMsgRequestInit, 0, 0, 0, 3};
            ToServer(packet.systemAddress, request, 5);
            return;
        }
        // Whatever else the server sends is meant for the proxy itself and is not passed back to
        // it.
        if (packet.systemAddress == server)
            return;
        // A client's own message; a state message drops its prefix.
        const uint32_t skip = id == kMsgProxyStatePrefix ? 1 : 0;
        // For a state message the data starts one byte later, so the server sees the same bytes as
        // from a direct client.
        ToServer(packet.systemAddress, packet.data + skip, packet.length - skip);
    }

    RakNet::RakPeer m_Peer;
};
} // namespace NetworkManagerTestsCpp

// Covers the way in both directions: the client's request reaches the server in relayed form, and
// a call from the server reaches the client.
TEST_F(NetworkManagerTest, AClientReachesItsServerThroughTheProxyAndCallsComeBackRelayed)
{
    NetworkManager& server = MakeManager();
    NetworkManager& client = MakeManager();
    server.m_DebugLevel = 2;
    FakeProxy proxy;
    ASSERT_TRUE(server.InitializeServer(4, 0, true));
    ASSERT_TRUE(RegisterWithProxy(server, proxy.GetAddress(), [&] { proxy.Pump(); }));
    EXPECT_EQ(server.GetRelayPort(), 40000);
    // Scripts are told of the relay through the same message as of an ordinary start, with -2 as
    // its argument.
    EXPECT_TRUE(Heard("OnServerInitialized", -2));
    EXPECT_TRUE(Logged("Successfully initialized relay service from proxy server. Using port 40000."));

    ASSERT_TRUE(ConnectThroughProxy(client, server, proxy.GetAddress(), [&] { proxy.Pump(); }));
    EXPECT_EQ(proxy.wanted, server.GetPeer().GetInternalID()) << "the client named another server";
    ASSERT_EQ(server.GetPlayerCount(), 1u);
    const ConnectedPlayer relayed = server.CopyPlayers()[0];
    EXPECT_TRUE(relayed.relayedThroughProxy);
    // The player is listed under the address the proxy sees for the client and not under the
    // proxy's own. The flag is what tells the server to send by way of the proxy.
    EXPECT_EQ(relayed.address, proxy.clients.at(0));
    EXPECT_TRUE(Logged("Registering new proxied client " + relayed.address.ToString()));

    // A call to the relayed player goes to the proxy behind the relay header.
    std::vector<int32_t> heard;
    // The handler is registered on the client only after the connection is complete, yet before
    // the call is sent, which is early enough.
    client.GetPeer().RegisterAsRemoteProcedureCall("Hello",
                                                   [&](const RakNet::RPCParameters& call)
                                                   {
                                                       RakNet::BitStream in = RakNet::BitStream::FromBits(
                                                           call.input, call.numberOfBitsOfData);
                                                       int32_t value = 0;
                                                       in.ReadInt32(value);
                                                       heard.push_back(value);
                                                   });
    RakNet::BitStream arguments;
    arguments.WriteInt32(42);
    server.SendRPCToOthers("Hello", arguments, RakNet::HIGH_PRIORITY, RakNet::UNASSIGNED_SYSTEM_ADDRESS, nullptr, 0);
    ASSERT_TRUE(RunUntil({&server, &client},
                         [&]
                         {
                             proxy.Pump();
                             return !heard.empty();
                         }));
    EXPECT_EQ(heard, (std::vector<int32_t>{42}));
    // The relay header is 7 bytes, so a message that carries anything has at least 8.
    ASSERT_GE(proxy.lastFromServer.size(), 8u);
    EXPECT_EQ(proxy.lastFromServer[0], kMsgProxyRelayTo);
}

// Two refusals: a relayed message from a peer that is not the proxy, and contact with a proxy that
// the server has not been told to use.
TEST_F(NetworkManagerTest, ProxyMessagesFromAnyoneElseAndAProxyNobodyEnabledAreRefused)
{
    NetworkManager& server = MakeManager();
    NetworkManager& client = MakeManager();
    FakeProxy proxy;
    ASSERT_TRUE(server.InitializeServer(4, 0, true));
    ASSERT_EQ(client.ConnectToServer("127.0.0.1", server.GetListenPort(), ""), 0);
    ASSERT_TRUE(RunUntil({&server, &client}, [&] { return client.IsClient(); }));
    // A client forging a relayed initialisation would add a player of its choosing.
    RakNet::BitStream forged;
    // The same form as the proxy's own relay of an initialisation request. The address in it
    // belongs to nobody; if it were accepted, a second player would appear under it.
    forged.WriteUInt8(kMsgProxyRelay);
    RakNet::SystemAddress anybody;
    anybody.SetFromString("10.1.2.3:999");
    RakNet::WriteInvertedAddress(forged, anybody);
    forged.WriteUInt8(kMsgRequestInit);
    forged.WriteUInt32(3);
    ASSERT_TRUE(client.GetPeer().Send(forged, RakNet::HIGH_PRIORITY, RakNet::RELIABLE_ORDERED, 0,
                                      server.GetPeer().GetInternalID(), false));
    ASSERT_TRUE(RunUntil({&server, &client},
                         [&]
                         {
                             // Message 135 is the relay ID used above. The line names the sender
                             // as the server lists it.
                             return Logged("Proxy message 135 from " + server.CopyPlayers().at(0).address.ToString() +
                                           ", which is not the proxy, was ignored");
                         }));
    EXPECT_EQ(server.GetPlayerCount(), 1u);
    // A server that never enabled the proxy but reaches it sends it nothing.
    server.SetProxyAddress(proxy.GetAddress());
    // Dials the proxy through the peer and not through ConnectServerToProxy, so a connection
    // exists without the relay service having been asked for.
    ASSERT_TRUE(server.GetPeer().Connect("127.0.0.1", proxy.GetAddress().port, nullptr, 0));
    ASSERT_TRUE(RunUntil({&server, &client},
                         [&]
                         {
                             proxy.Pump();
                             return Logged("Connected to proxy server but proxy support not enabled.");
                         }));
    for (int i = 0; i < 20; ++i)
    {
        server.FrameUpdate();
        proxy.Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The proxy sets this address when it is asked for a relay port, so as long as it is
    // unassigned no such request has come.
    EXPECT_TRUE(proxy.server.IsUnassigned()) << "the server asked the proxy for a relay port";
}

// Damages a good payload again and again. A damaged one may be refused or may still produce the
// crate, but it must not produce anything else.
TEST_F(NetworkInstantiateTest, MutatedInstantiationPayloadsNeverMakeAnObjectOutsideThePrefab)
{
    NetworkManager& manager = MakeManager();
    ASSERT_TRUE(manager.InitializeServer(4, 0, true));
    NetworkPrefab prefab = MakePrefab({&manager});
    const RakNet::BitStream good =
        Payload(prefab.guid, 255, {NetworkViewID::Allocated(7), NetworkViewID::Allocated(8)});
    const std::vector<uint8_t> bytes(good.GetData(), good.GetData() + good.GetNumberOfBytesUsed());
    FuzzBytes fuzz;
    // There is a single manager in this test, so it can stay in the slot for the whole loop.
    SetGameManager(kNetworkManager, &manager);
    int made = 0;
    for (int round = 0; round < 600; ++round)
    {
        std::vector<uint8_t> mutated = bytes;
        for (int flips = 1 + int(fuzz.Next() % 3); flips > 0; --flips)
            mutated[fuzz.Next() % mutated.size()] ^= uint8_t(1u << (fuzz.Next() % 8));
        // The new length lies between 1 and the full size, so some payloads keep their whole
        // length and carry only the one to three flipped bits.
        mutated.resize(1 + fuzz.Next() % mutated.size());
        RakNet::BitStream payload(mutated.data(), mutated.size());
        Object* clone = manager.InstantiateFromPayload(payload, RakNet::SystemAddress(), 0);
        if (GameObject* object = dynamic_cast<GameObject*>(clone))
        {
            ++made;
            ASSERT_EQ(object->GetName(), std::string("Crate(Clone)")) << "round " << round;
            DestroyObjectWithChecks(object);
        }
        else if (Component* component = dynamic_cast<Component*>(clone))
        {
            ++made;
            ASSERT_EQ(component->GetGameObject().GetName(), std::string("Crate(Clone)")) << "round " << round;
            // Each clone is destroyed in its own round, whole object and all, so 600 rounds do not
            // pile up views in the manager.
            DestroyObjectWithChecks(&component->GetGameObject());
        }
    }
    SetGameManager(kNetworkManager, nullptr);
    // Some mutations land in the position or the ids and still make the crate.
    EXPECT_GT(made, 0) << "no mutation left a payload that fits the prefab";
}

TEST_F(NetworkManagerTest, LosingTheProxyEndsARelayedClientsGame)
{
    NetworkManager& server = MakeManager();
    NetworkManager& client = MakeManager();
    client.m_DebugLevel = 2;
    // Held by a pointer so that the proxy can be destroyed in the middle of the test, which shuts
    // its peer down.
    auto proxy = std::make_unique<FakeProxy>();
    ASSERT_TRUE(server.InitializeServer(4, 0, true));
    server.SetProxyAddress(proxy->GetAddress());
    ASSERT_TRUE(server.ConnectServerToProxy());
    client.SetUseProxy(true);
    client.SetProxyAddress(proxy->GetAddress());
    ASSERT_EQ(client.ConnectToServer("127.0.0.1", server.GetListenPort(), ""), 0);
    ASSERT_TRUE(RunUntil({&server, &client},
                         [&]
                         {
                             proxy->Pump();
                             return client.IsClient();
                         }));
    // The text is needed for the expected line after the proxy is gone, so it is taken while the
    // address can still be asked for.
    const std::string proxyText = proxy->GetAddress().ToString();
    proxy.reset();
    ASSERT_TRUE(RunUntil({&server, &client}, [&] { return !client.IsClient(); }));
    // For a relayed client the proxy is the only way to its server. Its loss is therefore reported
    // as a disconnect from the server, unlike the loss of a facilitator.
    EXPECT_TRUE(Heard("OnDisconnectedFromServer", RakNet::ID_DISCONNECTION_NOTIFICATION));
    EXPECT_TRUE(Logged("Lost connection to proxy server at " + proxyText));
}

TEST_F(NetworkManagerTest, ANATTargetAnsweringOnTheLocalNetworkIsConnectedToDirectly)
{
    NetworkManager& server = MakeManager();
    NetworkManager& client = MakeManager();
    ASSERT_TRUE(server.InitializeServer(4, 0, true));
    // The first address answers nothing; the second is the server.
    client.PingNATTargets({"127.0.0.1", "127.0.0.1"}, server.GetListenPort(), "");
    ASSERT_TRUE(client.IsPingingNATTargets());
    // The test makes no connect call of its own: a pong from a target leads the client to dial
    // that address.
    ASSERT_TRUE(RunUntil({&server, &client}, [&] { return client.IsClient(); }));
    EXPECT_FALSE(client.IsPingingNATTargets());
    EXPECT_TRUE(Logged("Received pong from " + server.GetPeer().GetInternalID().ToString()));
    EXPECT_EQ(server.GetPlayerCount(), 1u);
}

TEST_F(NetworkManagerTest, NATTargetsSilentForFiveSecondsFailWithMinusFive)
{
    NetworkManager& client = MakeManager();
    double now = 10.0;
    client.SetRealtimeSource([&] { return now; });
    // Started only to obtain a port and shut down again, so the pings below go to a port where
    // nobody answers.
    RakNet::RakPeer closed;
    ASSERT_TRUE(closed.Startup(0, 0, true));
    const uint16_t port = closed.GetInternalID().port;
    closed.Shutdown(0);
    client.PingNATTargets({"127.0.0.1"}, port, "");
    // Counted in whole seconds from 10. At 15.5 the difference is 5.5, which is 5 whole seconds
    // and not past the limit; at 16.0 it is 6 and the attempt is given up.
    now = 15.5;
    client.FrameUpdate();
    EXPECT_TRUE(client.IsPingingNATTargets()) << "gave up within five whole seconds";
    now = 16.0;
    client.FrameUpdate();
    EXPECT_FALSE(client.IsPingingNATTargets());
    EXPECT_TRUE(Logged("Unable to connect internally to NAT target(s), no response."));
    // The code is negative, which sets this failure apart from the positive codes that other
    // failures pass on.
    EXPECT_TRUE(Heard("OnFailedToConnect", -5));
}

// The peer is registered as the server's proxy, so its relayed messages pass the check of the
// sender and the damage reaches the code behind it.
TEST_F(NetworkManagerTest, RandomRelayedMessagesFromTheProxyAreDroppedSafely)
{
    NetworkManager& server = MakeManager();
    ASSERT_TRUE(server.InitializeServer(4, 0, true));
    RakNet::RakPeer relay;
    ASSERT_TRUE(relay.Startup(4, 0, true));
    server.SetProxyAddress(relay.GetInternalID());
    ASSERT_TRUE(server.ConnectServerToProxy());
    RakNet::SystemAddress serverAddress;
    ASSERT_TRUE(RunUntil({&server},
                         [&]
                         {
                             // The address of the server is learned from its connection to the
                             // relay, and the sends below need it.
                             while (RakNet::Packet* packet = relay.Receive())
                             {
                                 if (packet->data[0] == RakNet::ID_NEW_INCOMING_CONNECTION)
                                     serverAddress = packet->systemAddress;
                                 relay.DeallocatePacket(packet);
                             }
                             return !serverAddress.IsUnassigned();
                         }));
    FuzzBytes fuzz;
    const uint8_t inner[] = {RakNet::ID_RPC,
                             RakNet::ID_DISCONNECTION_NOTIFICATION,
                             kMsgStateUpdate,
                             kMsgStateInitial,
                             kMsgRequestInit,
                             RakNet::ID_TIMESTAMP,
                             200};
    int sent = 0;
    for (int round = 0; round < 1500; ++round)
    {
        std::vector<uint8_t> message = fuzz.Bytes(40);
        message.insert(message.begin(), kMsgProxyRelay);
        // Byte 0 is the relay ID and bytes 1 to 6 are the address, so byte 7 is the ID of the
        // inner message. Every other round puts a known one there, because random bytes alone
        // would seldom hit a handler.
        if (message.size() > 7 && round % 2 == 0)
            message[7] = inner[fuzz.Next() % sizeof inner];
        // Requests that are well formed may add relayed players; nothing else may.
        if (message.size() > 7 && message[7] == kMsgRequestInit)
            message[7] = kMsgStateUpdate;
        sent += relay.Send(message.data(), uint32_t(message.size()), RakNet::HIGH_PRIORITY, RakNet::RELIABLE_ORDERED, 0,
                           serverAddress, false)
                    ? 1
                    : 0;
        if (round % 100 == 99)
            RunUntil({&server}, [] { return true; });
    }
    // A message that was never sent tests nothing, so each of the 1500 has to have been accepted
    // by the peer.
    ASSERT_EQ(sent, 1500);
    // Gives the server time to work through the messages before its state is checked.
    for (int i = 0; i < 200; ++i)
    {
        server.FrameUpdate();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(server.GetPlayerCount(), 0u) << "a damaged relayed message added a player";
    EXPECT_TRUE(server.IsServer());
}

// A player's buffered call and network instance go with it when it leaves
// (on the server and on the players who stay), so that a later player gets
// nothing of it; a game that keeps them says so.
TEST_F(NetworkInstantiateTest, ADepartedPlayersCallsAndObjectsGoWithItUnlessKept)
{
    // Both settings run through the same events, and the expectations differ only where the
    // setting does.
    for (const bool keep : {false, true})
    {
        SCOPED_TRACE(keep ? "kept" : "dropped");
        Logs().clear();
        NetworkManager& server = MakeManager();
        NetworkManager& owner = MakeManager();
        NetworkManager& other = MakeManager();
        NetworkManager& late = MakeManager();
        server.SetKeepDepartedPlayers(keep);
        server.GetPeer().RegisterAsRemoteProcedureCall(
            "Wave",
            [&server](const RakNet::RPCParameters& p)
            {
                const RakNet::BitStream arguments = RakNet::BitStream::FromBits(p.input, p.numberOfBitsOfData);
                server.RelayRPC(p.functionName, kRPCOthers | kRPCBuffered, NetworkViewID(), 0, p.remoteTimestamp,
                                p.sender, arguments);
            });
        int wavesAtLate = 0;
        late.GetPeer().RegisterAsRemoteProcedureCall("Wave", [&](const RakNet::RPCParameters&) { ++wavesAtLate; });
        // Does nothing, but it has to be there: the server relays the call to this client too, and
        // a name without a handler is reported as an error.
        other.GetPeer().RegisterAsRemoteProcedureCall("Wave", [](const RakNet::RPCParameters&) {});
        ASSERT_TRUE(server.InitializeServer(4, 0, true));
        for (NetworkManager* client : {&owner, &other})
        {
            ASSERT_EQ(client->ConnectToServer("127.0.0.1", server.GetListenPort(), ""), 0);
            ASSERT_TRUE(RunUntil({&server, &owner, &other}, [&] { return client->IsClient(); }));
        }
        // The late client needs the prefab as well, because a buffered instantiate call is carried
        // out there when it joins.
        NetworkPrefab prefab = MakePrefab({&server, &owner, &other, &late});
        // Id 0 of the first batch is the unassigned id: the instance takes 1 and 2.
        const NetworkViewID first = NetworkViewID::Allocated(1), second = NetworkViewID::Allocated(2);
        const RakNet::BitStream payload = Payload(prefab.guid, 255, {first, second});
        const RakNet::BitStream wave = Arguments(5);
        const RakNet::SystemAddress toServer = owner.CopyPlayers()[0].address;
        ASSERT_TRUE(owner.GetPeer().RPC("__RPCNetworkInstantiate", &payload, RakNet::HIGH_PRIORITY,
                                        RakNet::RELIABLE_ORDERED, 0, toServer, false, nullptr));
        ASSERT_TRUE(owner.GetPeer().RPC("Wave", &wave, RakNet::HIGH_PRIORITY, RakNet::RELIABLE_ORDERED, 0, toServer,
                                        false, nullptr));
        auto frame = [&](NetworkManager& manager)
        {
            SetGameManager(kNetworkManager, &manager);
            manager.FrameUpdate();
            SetGameManager(kNetworkManager, nullptr);
        };
        auto frames = [&](std::initializer_list<NetworkManager*> managers)
        {
            for (NetworkManager* manager : managers)
                frame(*manager);
        };
        ASSERT_TRUE(RunUntil({},
                             [&]
                             {
                                 frames({&server, &owner, &other});
                                 // The buffer holds two calls, the instantiation and the wave, and
                                 // the other client must have built the object. Only then does the
                                 // owner leave, so there is something to remove everywhere.
                                 return server.GetRPCBuffer().size() == 2 && ViewWith(other, second) != nullptr;
                             }));
        // The clones are noted now, while they can still be found. If the departure destroys them,
        // TearDown does not find them and passes over them.
        KeepInstance(ViewWith(server, first));
        KeepInstance(ViewWith(other, first));

        owner.Disconnect(100, false);
        ASSERT_TRUE(RunUntil({},
                             [&]
                             {
                                 frames({&server, &other});
                                 return server.GetPlayerCount() == 1;
                             }));
        const std::string removal = "Player 1 left: its 2 buffered calls and the objects of its 2 network views were "
                                    "removed";
        if (!keep)
        {
            // The server drops the object when it handles the departure, while the other client
            // has to be told first, so this part needs further frames.
            ASSERT_TRUE(RunUntil({},
                                 [&]
                                 {
                                     frames({&server, &other});
                                     return ViewWith(other, first) == nullptr;
                                 }))
                << "the players who stay keep the departed player's object";
            EXPECT_EQ(ViewWith(server, first), nullptr);
            EXPECT_EQ(ViewWith(server, second), nullptr);
            EXPECT_TRUE(server.GetRPCBuffer().empty());
            EXPECT_TRUE(Logged(removal));
        }
        else
        {
            EXPECT_NE(ViewWith(server, first), nullptr);
            EXPECT_EQ(server.GetRPCBuffer().size(), 2u);
            EXPECT_FALSE(Logged(removal));
        }

        // A later player gets what the buffer holds, and only that.
        ASSERT_EQ(late.ConnectToServer("127.0.0.1", server.GetListenPort(), ""), 0);
        ASSERT_TRUE(RunUntil({},
                             [&]
                             {
                                 frames({&server, &other, &late});
                                 return late.IsClient();
                             }));
        // Buffered calls may arrive after the client counts as connected, and that nothing comes
        // cannot be waited for. Forty frames cover both cases.
        for (int i = 0; i < 40; ++i)
        {
            frames({&server, &other, &late});
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        KeepInstance(ViewWith(late, first));
        EXPECT_EQ(ViewWith(late, first) != nullptr, keep);
        // The late client counts the waves it hears: the kept buffer brings exactly one, the
        // emptied buffer none.
        EXPECT_EQ(wavesAtLate, keep ? 1 : 0);
        // The managers of this round live until TearDown, so they are disconnected before the next
        // round sets up its own.
        server.Disconnect(0, false);
        other.Disconnect(0, false);
        late.Disconnect(0, false);
    }
}

// The limits here hold for the buffer as a whole, beside the one per player: one on the number of
// calls and one on their total size.
TEST_F(NetworkManagerTest, TheBufferOfAllPlayersTogetherHasItsLimits)
{
    struct Case
    {
        const char* what;
        int players;
        int callsEach;
        size_t argumentBytes;
        int kept;
    };
    // The first case tries 17 * 1000 = 17000 calls, spread over 17 players. In the second each
    // call takes 65536 bytes and one for the name: 255 of them make 16711935 bytes and stay under
    // 16 MB, which is 16777216, while 256 would make 16777472.
    const Case cases[] = {
        {"calls", 17, 1000, 4, NetworkManager::kMaxBufferedRPCs},
        // 64 KB of arguments and the name's byte: 255 fit in 16 MB.
        {"bytes", 1, 300, 64 * 1024, 255},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Logs().clear();
        NetworkManager& server = MakeManager();
        ASSERT_TRUE(server.InitializeServer(4, 0, true));
        RakNet::BitStream arguments;
        // The temporary string lives to the end of the statement, so the stream can copy from it.
        arguments.WriteBytes(std::string(c.argumentBytes, 'x').data(), c.argumentBytes);
        int added = 0;
        for (int player = 1; player <= c.players; ++player)
            for (int call = 0; call < c.callsEach; ++call)
                added += server.AddToRPCBuffer("W", player, NetworkViewID(), 0, arguments) ? 1 : 0;
        EXPECT_EQ(added, c.kept);
        EXPECT_EQ(int(server.GetRPCBuffer().size()), c.kept);
        bool said = false;
        // Looks for a part of the line only, since the player and the name in it vary. The number
        // of calls it quotes must be the one that was kept.
        for (const std::string& line : Logs())
            said = said || line.find("not buffered: the buffer holds " + std::to_string(c.kept) + " calls") !=
                               std::string::npos;
        EXPECT_TRUE(said) << "the refusal was not logged";
        server.Disconnect(0, false);
    }
}

// A player sending calls as fast as it can gets the server's limit a second;
// the next second takes calls again.
TEST_F(NetworkViewTest, APlayersCallsPastItsLimitForASecondAreDropped)
{
    NetworkManager& server = MakeManager();
    NetworkManager& client = MakeManager();
    // Only the server gets the test's clock, because the limit is counted there. As long as
    // m_Clock stands still, all calls fall within the same second.
    server.SetRealtimeSource([this] { return m_Clock; });
    server.SetMaxCallsPerPlayerPerSecond(50);
    int heard = 0;
    server.GetPeer().RegisterAsRemoteProcedureCall("Wave", [&](const RakNet::RPCParameters&) { ++heard; });
    Connect(server, client);
    const RakNet::BitStream wave = Arguments(1);
    const RakNet::SystemAddress toServer = client.CopyPlayers()[0].address;
    auto send = [&](int count)
    {
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(client.GetPeer().RPC("Wave", &wave, RakNet::HIGH_PRIORITY, RakNet::RELIABLE_ORDERED, 0,
                                             toServer, false, nullptr));
    };
    const std::string dropped = "Player 1 sent more than 50 remote calls in a second: the rest of this second's are "
                                "dropped";
    // Counts equal lines, where Logged would only tell that there is at least one. The number
    // matters here.
    auto countDropped = [&]
    {
        int lines = 0;
        for (const std::string& line : Logs())
            lines += line == dropped ? 1 : 0;
        return lines;
    };
    send(80);
    // Of the 80 calls 50 are taken and 30 dropped, and the dropped ones together cause one line.
    ASSERT_TRUE(RunUntil({&server, &client}, [&] { return heard == 50 && countDropped() == 1; }));
    m_Clock += 0.5;
    send(5);
    // Runs a fixed number of frames, since calls that are not taken give nothing to wait for.
    for (int i = 0; i < 50; ++i)
    {
        server.FrameUpdate();
        client.FrameUpdate();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(heard, 50) << "calls past the limit were taken within the second";
    // The two steps add up to 1.1 seconds since the first call, so the second is over and the
    // count starts anew: 50 and 5 make 55.
    m_Clock += 0.6;
    send(5);
    ASSERT_TRUE(RunUntil({&server, &client}, [&] { return heard == 55; })) << "the next second took no calls";
    // In all 35 calls were dropped, 30 in the first burst and 5 half a second later, but still
    // within the same second and so without another line.
    EXPECT_EQ(countDropped(), 1) << "the refusal is said once a second";
}

// A server's states to a relayed player go to the proxy, each send with its
// own line.
TEST_F(NetworkViewTest, StatesToARelayedPlayerGoThroughTheProxyWithTheirOwnLines)
{
    NetworkManager& server = MakeManager();
    NetworkManager& client = MakeManager();
    server.SetRealtimeSource([this] { return m_Clock; });
    client.SetRealtimeSource([this] { return m_Clock; });
    server.m_DebugLevel = 2;
    FakeProxy proxy;
    ASSERT_TRUE(server.InitializeServer(4, 0, true));
    // The order matters: the server needs its relay port before the client can ask the proxy for
    // it.
    ASSERT_TRUE(RegisterWithProxy(server, proxy.GetAddress(), [&] { proxy.Pump(); }));
    ASSERT_TRUE(ConnectThroughProxy(client, server, proxy.GetAddress(), [&] { proxy.Pump(); }));
    const RakNet::SystemAddress relayed = server.CopyPlayers().at(0).address;
    ASSERT_TRUE(server.CopyPlayers()[0].relayedThroughProxy);

    const NetworkViewID id = NetworkViewID::Scene(5, 0);
    ViewedObject sent = MakeViewed(server, id);
    ViewedObject received = MakeViewed(client, id);
    // Each call must use an x that the received object does not have yet. With an equal value the
    // condition would hold at once, without anything having been sent.
    auto reaches = [&](float x)
    {
        sent.transform->SetLocalPosition(Vector3f(x, 2.0f, 3.0f));
        return RunUntil({&server, &client},
                        [&]
                        {
                            m_Clock += 0.1;
                            proxy.Pump();
                            return received.transform->GetLocalPosition().x == x;
                        });
    };
    // The first call brings the initial state, the second an update, because by then the player
    // has received a first state. The two kinds are logged with different lines.
    ASSERT_TRUE(reaches(1.0f)) << "the initial state did not come through the proxy";
    EXPECT_TRUE(Logged("Sending initial state relay message through proxy, destination is " + relayed.ToString()));
    ASSERT_TRUE(reaches(4.0f)) << "the update did not come through the proxy";
    EXPECT_TRUE(Logged("Sending state update relay message through proxy, destination is " + relayed.ToString()));
    // The last message the proxy got from the server has the relay form, so the state was not sent
    // to the client directly.
    EXPECT_EQ(proxy.lastFromServer.at(0), kMsgProxyRelayTo);
}
