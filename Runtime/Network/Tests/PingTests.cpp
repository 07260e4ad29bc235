// The echo request's bytes, the local address list's slots, and pings run
// by the network manager's ping thread.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Network/Ping.h"

namespace PingTestsCpp
{
uint32_t Address(const char* text)
{
    in_addr address;
    inet_pton(AF_INET, text, &address);
    return address.s_addr;
}

bool WaitDone(PingTime& ping, int ms)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!ping.IsDone())
    {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

TEST(Ping, TheEchoRequestCarriesItsChecksum)
{
    uint8_t request[64];
    BuildEchoRequest(request);
    EXPECT_EQ(request[0], 8);
    EXPECT_EQ(request[1], 0);
    // 0x0800 plus 28 words of 0x5858, folded and inverted.
    EXPECT_EQ(request[2], 0x4E);
    EXPECT_EQ(request[3], 0x56);
    for (int i = 4; i < 8; ++i)
        EXPECT_EQ(request[i], 0);
    for (int i = 8; i < 64; ++i)
        EXPECT_EQ(request[i], 'X');
    // Summing the whole packet, its checksum included, gives zero.
    EXPECT_EQ(InternetChecksum(request, 64), 0);
    const uint8_t odd[3] = {0x01, 0x02, 0x03};
    EXPECT_EQ(InternetChecksum(odd, 3), uint16_t(~(0x0102 + 0x0300)));
}

TEST(Ping, LocalAddressesSkipLoopbackDownAndOtherFamilies)
{
    std::vector<InterfaceAddress> interfaces = {
        {"lo", true, true, Address("127.0.0.1")},       {"eth0", true, true, Address("10.0.0.5")},
        {"eth1", false, true, Address("10.0.0.6")},     {"eth0", true, false, 0},
        {"wlan0", true, true, Address("192.168.1.20")},
    };
    char buffer[kLocalAddressSlots * kLocalAddressSlotSize];
    ASSERT_EQ(FillLocalIPAddresses(interfaces, buffer), 2);
    EXPECT_STREQ(buffer, "10.0.0.5");
    EXPECT_STREQ(buffer + 16, "192.168.1.20");
    for (int i = 32; i < 160; ++i)
        ASSERT_EQ(buffer[i], 0) << i;

    EXPECT_EQ(FillLocalIPAddresses({{"lo", true, true, Address("127.0.0.1")}}, buffer), 0);

    // Twelve addresses: the first ten in interface order.
    std::vector<InterfaceAddress> many;
    for (int i = 1; i <= 12; ++i)
        many.push_back({"eth" + std::to_string(i), true, true, Address(("10.1.0." + std::to_string(i)).c_str())});
    ASSERT_EQ(FillLocalIPAddresses(many, buffer), 10);
    EXPECT_STREQ(buffer + 9 * 16, "10.1.0.10");

    // The machine's own list never holds loopback.
    const int count = GetLocalIPAddresses(buffer);
    for (int i = 0; i < count; ++i)
        EXPECT_STRNE(buffer + 16 * i, "127.0.0.1");
}

TEST(Ping, FailuresCompleteTheRequest)
{
    // An empty address and one that is not an address both end done, -1.
    for (const char* ip : {"", "not an address"})
    {
        SCOPED_TRACE(ip);
        PingTime* ping = new PingTime(ip);
        ping->Retain(); // the thread's reference
        PingThreadMain(ping);
        EXPECT_TRUE(ping->IsDone());
        EXPECT_EQ(ping->GetTime(), -1);
        ping->Release();
    }
    // A record whose requester let go before the ping ended is freed by the
    // thread (the leak checker sees it otherwise).
    PingThreadMain(new PingTime(""));
}

TEST(Ping, LoopbackAnswers)
{
    const int probe = socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP);
    if (probe < 0)
        GTEST_SKIP() << "this machine forbids unprivileged ICMP sockets (net.ipv4.ping_group_range)";
    close(probe);
    PingTime* ping = new PingTime("127.0.0.1");
    ping->Retain();
    std::thread thread(PingThreadMain, ping);
    ASSERT_TRUE(WaitDone(*ping, 3000));
    EXPECT_GE(ping->GetTime(), 0);
    ping->Release();
    thread.join();
}
} // namespace PingTestsCpp
