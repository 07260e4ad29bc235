// Two peers on the loopback interface: connection, refusal codes, orderly
// and lost disconnects, sends and broadcasts, and time stamps moved between
// clocks that stand apart.

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "Host/RakNet/BitStream.h"
#include "Host/RakNet/RakPeer.h"

namespace RakPeerTestsCpp
{
using namespace RakNet;

// A packet's contents copied out, so that they outlive the packet, which the loop gives back at
// once.
struct Received
{
    uint8_t id = 0;
    SystemAddress from;
    RakNetGUID guid;
    std::vector<uint8_t> bytes;
};

// Pumps every peer until `done` holds or ten seconds pass (a loaded test
// machine can be slow); packets are collected per peer.
class Loop
{
public:
    // The caller owns the peer and the loop keeps a plain pointer to it, so a peer has to live
    // through each RunUntil that follows its Add.
    std::unique_ptr<RakPeer> Add(PeerOptions options = {})
    {
        // A timeout of 6000 is replaced by 3000, even where a test passes 6000 itself, which
        // leaves room for a timeout to show within RunUntil's ten seconds. Other values, such as
        // 500 or 1000, are kept.
        if (options.timeoutMs == 6000)
            options.timeoutMs = 3000;
        auto peer = std::make_unique<RakPeer>(options);
        m_Peers.push_back(peer.get());
        // Peers and inboxes are matched by index, so both lists grow together.
        m_Inbox.emplace_back();
        return peer;
    }
    // The reference holds until the next Add, which may move the inboxes. References to single
    // entries are shorter lived, since any new arrival may move them.
    std::vector<Received>& Inbox(const RakPeer& peer)
    {
        for (size_t i = 0; i < m_Peers.size(); ++i)
            if (m_Peers[i] == &peer)
                return m_Inbox[i];
        return m_Inbox.front();
    }
    // The condition is tested before the clock and before any pumping, so one that already holds
    // returns true at once. False means the time ran out.
    bool RunUntil(const std::function<bool()>& done, int ms = 10000)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!done())
        {
            if (std::chrono::steady_clock::now() > until)
                return false;
            // Each round empties the queue of every peer, not only the one the condition looks at,
            // because all of them are served from this one thread.
            for (size_t i = 0; i < m_Peers.size(); ++i)
                while (Packet* p = m_Peers[i]->Receive())
                {
                    // The first byte is taken as the message id, and bytes keeps the whole packet
                    // with that byte included. The copy has to come before DeallocatePacket.
                    m_Inbox[i].push_back(
                        {p->data[0], p->systemAddress, p->guid, std::vector<uint8_t>(p->data, p->data + p->length)});
                    m_Peers[i]->DeallocatePacket(p);
                }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    bool Got(const RakPeer& peer, uint8_t id)
    {
        for (const Received& r : Inbox(peer))
            if (r.id == id)
                return true;
        return false;
    }

private:
    std::vector<RakPeer*> m_Peers;
    std::vector<std::vector<Received>> m_Inbox;
};

// The port a started peer ended up with. The tests connect to this one rather than to a fixed
// number.
uint16_t PortOf(const RakPeer& peer)
{
    return peer.GetInternalID().port;
}

TEST(RakPeer, AClientConnectsAndBothSidesKnowEachOther)
{
    Loop loop;
    // The last option is the peer's guid, chosen here so that each side can recognise the other:
    // the server must see 222 and the client 111.
    auto server = loop.Add({{}, 6000, 111});
    auto client = loop.Add({{}, 6000, 222});
    ASSERT_TRUE(server->Startup(4, 0, true));
    ASSERT_TRUE(client->Startup(0, 0, true));
    server->SetIncomingPassword("pw", 2);
    ASSERT_NE(PortOf(*server), 0);
    ASSERT_TRUE(client->Connect("127.0.0.1", PortOf(*server), "pw", 2));
    // The two sides learn of the connection separately, so both notices are awaited before either
    // inbox is examined.
    ASSERT_TRUE(loop.RunUntil(
        [&] {
            return loop.Got(*server, ID_NEW_INCOMING_CONNECTION) && loop.Got(*client, ID_CONNECTION_REQUEST_ACCEPTED);
        }));
    const Received& arrival = loop.Inbox(*server).front();
    EXPECT_EQ(arrival.guid.g, 222u);
    EXPECT_EQ(arrival.from.port, PortOf(*client));
    EXPECT_EQ(loop.Inbox(*client).front().guid.g, 111u);
    EXPECT_EQ(server->NumberOfConnections(), 1);
    EXPECT_EQ(client->GetGuidFromSystemAddress(loop.Inbox(*client).front().from).g, 111u);

    // Reliable-ordered, in order.
    const SystemAddress serverAddress = loop.Inbox(*client).front().from;
    for (uint8_t i = 0; i < 5; ++i)
    {
        BitStream stream;
        stream.WriteUInt8(200);
        stream.WriteUInt8(i);
        ASSERT_TRUE(client->Send(stream, HIGH_PRIORITY, RELIABLE_ORDERED, 0, serverAddress, false));
    }
    // Six packets are the arrival notice and the five messages, which is why the messages start at
    // index 1 below.
    ASSERT_TRUE(loop.RunUntil([&] { return loop.Inbox(*server).size() == 6; }));
    for (uint8_t i = 0; i < 5; ++i)
        EXPECT_EQ(loop.Inbox(*server)[1 + i].bytes, (std::vector<uint8_t>{200, i}));
}

TEST(RakPeer, RefusalsArriveAsTheirCodes)
{
    struct Case
    {
        const char* name;
        const char* password;
        uint16_t maxIncoming;
        bool fillFirst;
        uint8_t expected;
    };
    // The second case uses the right password, so that only the occupied place can be the reason
    // for refusal.
    const Case cases[] = {
        {"wrong password", "nope", 4, false, ID_INVALID_PASSWORD},
        {"server full", "pw", 1, true, ID_NO_FREE_INCOMING_CONNECTIONS},
    };
    for (const Case& c : cases)
    {
        // Each case gets fresh peers, so a connection from one cannot take a place in the next.
        SCOPED_TRACE(c.name);
        Loop loop;
        auto server = loop.Add();
        auto first = loop.Add();
        auto client = loop.Add();
        ASSERT_TRUE(server->Startup(c.maxIncoming, 0, true));
        server->SetIncomingPassword("pw", 2);
        ASSERT_TRUE(first->Startup(0, 0, true));
        ASSERT_TRUE(client->Startup(0, 0, true));
        // The first client must be accepted before the second one asks, or the single place might
        // still be free.
        if (c.fillFirst)
        {
            ASSERT_TRUE(first->Connect("127.0.0.1", PortOf(*server), "pw", 2));
            ASSERT_TRUE(loop.RunUntil([&] { return loop.Got(*first, ID_CONNECTION_REQUEST_ACCEPTED); }));
        }
        ASSERT_TRUE(client->Connect("127.0.0.1", PortOf(*server), c.password, int(std::strlen(c.password))));
        ASSERT_TRUE(loop.RunUntil([&] { return !loop.Inbox(*client).empty(); }));
        EXPECT_EQ(loop.Inbox(*client).front().id, c.expected);
        // The one connection in the full case belongs to the first client; the refused client must
        // not be counted.
        EXPECT_EQ(server->NumberOfConnections(), c.fillFirst ? 1 : 0);
        // The server's scripts never hear of a refused arrival.
        EXPECT_EQ(loop.Inbox(*server).size(), c.fillFirst ? 1u : 0u);
    }
}

TEST(RakPeer, NobodyListeningFailsTheAttempt)
{
    Loop loop;
    // A peer is started only to obtain a port and is then destroyed, which leaves that port with
    // no listener. It never joins the loop, which would otherwise keep a dangling pointer.
    auto gone = std::make_unique<RakPeer>();
    ASSERT_TRUE(gone->Startup(1, 0, true));
    const uint16_t port = PortOf(*gone);
    gone.reset();
    // A short timeout makes the attempt fail well within the loop's wait.
    auto client = loop.Add({{}, 500, 0});
    ASSERT_TRUE(client->Startup(0, 0, true));
    ASSERT_TRUE(client->Connect("127.0.0.1", port, nullptr, 0));
    ASSERT_TRUE(loop.RunUntil([&] { return !loop.Inbox(*client).empty(); }));
    EXPECT_EQ(loop.Inbox(*client).front().id, ID_CONNECTION_ATTEMPT_FAILED);
}

TEST(RakPeer, AClosedConnectionSaysNineteenAndAVanishedOneTwenty)
{
    for (bool notify : {true, false})
    {
        SCOPED_TRACE(notify ? "closed" : "vanished");
        Loop loop;
        // One second is passed through by Add unchanged, so the silent case ends soon after the
        // close.
        auto server = loop.Add({{}, 1000, 0});
        auto client = loop.Add({{}, 1000, 0});
        ASSERT_TRUE(server->Startup(2, 0, true));
        ASSERT_TRUE(client->Startup(0, 0, true));
        ASSERT_TRUE(client->Connect("127.0.0.1", PortOf(*server), nullptr, 0));
        ASSERT_TRUE(loop.RunUntil([&] { return loop.Got(*server, ID_NEW_INCOMING_CONNECTION); }));
        // Copied by value, because the next arrival may move the inbox entry.
        const SystemAddress clientAddress = loop.Inbox(*server).front().from;
        // The client's acceptance is awaited as well, so that its inbox holds exactly one packet
        // before the close and the second one is the ending.
        ASSERT_TRUE(loop.RunUntil([&] { return loop.Got(*client, ID_CONNECTION_REQUEST_ACCEPTED); }));
        // The server closes; with no notification the client only finds out
        // by its timeout.
        server->CloseConnection(clientAddress, notify);
        ASSERT_TRUE(loop.RunUntil([&] { return loop.Inbox(*client).size() == 2; }));
        EXPECT_EQ(loop.Inbox(*client).back().id, notify ? ID_DISCONNECTION_NOTIFICATION : ID_CONNECTION_LOST);
        // Closing reports nothing to the side that closed.
        EXPECT_EQ(loop.Inbox(*server).size(), 1u);
    }
}

TEST(RakPeer, BroadcastSkipsTheGivenAddress)
{
    Loop loop;
    auto server = loop.Add();
    auto a = loop.Add();
    auto b = loop.Add();
    ASSERT_TRUE(server->Startup(4, 0, true));
    for (RakPeer* client : {a.get(), b.get()})
    {
        ASSERT_TRUE(client->Startup(0, 0, true));
        ASSERT_TRUE(client->Connect("127.0.0.1", PortOf(*server), nullptr, 0));
    }
    ASSERT_TRUE(loop.RunUntil(
        [&]
        {
            return loop.Got(*a, ID_CONNECTION_REQUEST_ACCEPTED) && loop.Got(*b, ID_CONNECTION_REQUEST_ACCEPTED) &&
                   loop.Inbox(*server).size() == 2;
        }));
    // The two clients may arrive in either order, so the address of the first is looked up by guid
    // rather than by position.
    SystemAddress aAddress;
    for (const Received& r : loop.Inbox(*server))
        if (r.guid == a->GetMyGUID())
            aAddress = r.from;
    const uint8_t message[2] = {201, 7};
    // With the last argument true, the address names the peer to leave out instead of the
    // receiver.
    ASSERT_TRUE(server->Send(message, 2, HIGH_PRIORITY, RELIABLE, 0, aAddress, true));
    ASSERT_TRUE(loop.RunUntil([&] { return loop.Inbox(*b).size() == 2; }));
    // The condition never holds, so this just pumps for another 100 ms and its result is ignored.
    // A copy wrongly sent to the skipped client gets time to show up.
    loop.RunUntil([] { return false; }, 100);
    EXPECT_EQ(loop.Inbox(*b).back().bytes, (std::vector<uint8_t>{201, 7}));
    // The single packet is the connection's acceptance.
    EXPECT_EQ(loop.Inbox(*a).size(), 1u);
}

TEST(RakPeer, TimeStampsMoveIntoTheReceiversClock)
{
    // The client's clock runs 50 000 ms ahead of the server's.
    auto base = std::chrono::steady_clock::now();
    // Milliseconds since the test began, so the server's clock starts near 0 and the client's near
    // 50000.
    auto serverClock = [base]
    {
        return uint64_t(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - base).count());
    };
    auto clientClock = [serverClock] { return serverClock() + 50000; };
    Loop loop;
    auto server = loop.Add({serverClock, 6000, 0});
    auto client = loop.Add({clientClock, 6000, 0});
    ASSERT_TRUE(server->Startup(2, 0, true));
    ASSERT_TRUE(client->Startup(0, 0, true));
    ASSERT_TRUE(client->Connect("127.0.0.1", PortOf(*server), nullptr, 0));
    ASSERT_TRUE(loop.RunUntil(
        [&] {
            return loop.Got(*server, ID_NEW_INCOMING_CONNECTION) && loop.Got(*client, ID_CONNECTION_REQUEST_ACCEPTED);
        }));
    const SystemAddress serverAddress = loop.Inbox(*client).front().from;
    // The estimate is off by at most the connection's round trip; a loaded
    // machine can stretch that, so allow half a second of 50.
    EXPECT_NEAR(double(client->GetClockOffset(serverAddress)), -50000.0, 500.0);
    // The offset is the other side's clock minus one's own: negative as the client sees the
    // server, positive as the server sees the client.
    EXPECT_NEAR(double(server->GetClockOffset(loop.Inbox(*server).front().from)), 50000.0, 500.0);

    BitStream stream;
    // The message is the time stamp id, the sender's time as eight bytes with the high word first,
    // and then the content, here the single byte 202.
    stream.WriteUInt8(ID_TIMESTAMP);
    const uint64_t sentAt = client->GetTime();
    stream.WriteUInt32(uint32_t(sentAt >> 32));
    stream.WriteUInt32(uint32_t(sentAt));
    stream.WriteUInt8(202);
    ASSERT_TRUE(client->Send(stream, HIGH_PRIORITY, RELIABLE_ORDERED, 0, serverAddress, false));
    ASSERT_TRUE(loop.RunUntil([&] { return loop.Inbox(*server).size() == 2; }));
    BitStream received(loop.Inbox(*server).back().bytes.data(), loop.Inbox(*server).back().bytes.size());
    uint8_t id = 0, tail = 0;
    uint32_t high = 0, low = 0;
    ASSERT_TRUE(received.ReadUInt8(id) && received.ReadUInt32(high) && received.ReadUInt32(low) &&
                received.ReadUInt8(tail));
    const uint64_t local = (uint64_t(high) << 32) | low;
    EXPECT_EQ(tail, 202);
    // A stamp of 52000 on the client's clock should read about 2000 on the server's.
    EXPECT_NEAR(double(local), double(sentAt - 50000), 500.0);
    // A moved stamp must not lie in the receiver's future.
    EXPECT_LE(local, server->GetTime());
}

TEST(RakPeer, AnUnconnectedPingIsAnsweredWithAPongFromThatAddress)
{
    Loop loop;
    auto asker = loop.Add();
    auto answerer = loop.Add();
    ASSERT_TRUE(asker->Startup(0, 0, true));
    ASSERT_TRUE(answerer->Startup(2, 0, true));
    // This peer is left out of the loop because it is never started; its ping has to be refused on
    // the spot.
    RakPeer unstarted;
    EXPECT_FALSE(unstarted.Ping("127.0.0.1", PortOf(*answerer))) << "a peer that is not started pinged";
    ASSERT_TRUE(asker->Ping("127.0.0.1", PortOf(*answerer)));
    ASSERT_TRUE(loop.RunUntil([&] { return loop.Got(*asker, ID_PONG); }));
    const Received& pong = loop.Inbox(*asker).back();
    EXPECT_EQ(pong.from.port, PortOf(*answerer));
    // One byte of id and eight bytes of time.
    EXPECT_EQ(pong.bytes.size(), 9u) << "the pong carries the asker's time";
    EXPECT_EQ(answerer->NumberOfConnections(), 0) << "a ping made a connection";
    EXPECT_TRUE(loop.Inbox(*answerer).empty()) << "the ping reached the answerer's packets";
}
} // namespace RakPeerTestsCpp
