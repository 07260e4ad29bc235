/*
 * Measures one ICMP round trip on a worker thread, lists the machine's IPv4 addresses and resolves
 * default hosts, by way of the POSIX socket and interface calls. A ping's state lives in a
 * PingTime shared by two threads: its mutex guards the result, the done flag and the reference
 * count. PingThreadMain collects its result in a local variable and publishes it once, through
 * Finish, before it drops its reference. The address listing is split in two, so that the
 * filtering can run on a given list of interfaces.
 */
#include "Runtime/Network/Ping.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"

namespace PingCpp
{
uint64_t NowMs()
{
    // The steady clock does not jump when the wall time is set, so the difference of two readings
    // is a true duration.
    return uint64_t(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

void Finish(PingTime& ping, int time)
{
    // Time and done change under one lock, so a requester that sees done as true then reads the
    // final time.
    std::lock_guard<std::mutex> guard(ping.lock);
    ping.time = time;
    ping.done = true;
}
} // namespace PingCpp

void PingTime::Retain()
{
    std::lock_guard<std::mutex> guard(lock);
    ++references;
}

void PingTime::Release()
{
    // The mutex is a member of the object, so the guard's scope has to end before delete. Deleting
    // inside it would destroy a locked mutex and then unlock freed memory.
    bool last = false;
    {
        std::lock_guard<std::mutex> guard(lock);
        last = --references == 0;
    }
    if (last)
        delete this;
}

int PingTime::GetTime()
{
    std::lock_guard<std::mutex> guard(lock);
    return time;
}

bool PingTime::IsDone()
{
    std::lock_guard<std::mutex> guard(lock);
    return done;
}

uint16_t InternetChecksum(const uint8_t* data, size_t length)
{
    uint32_t sum = 0;
    for (size_t i = 0; i + 1 < length; i += 2)
        sum += uint32_t(data[i]) << 8 | data[i + 1];
    if (length % 2 != 0)
        sum += uint32_t(data[length - 1]) << 8;
    // Folds the carries above 16 bits back in until none is left. The echo request sums to 0x0800
    // + 28 * 0x5858 = 0x9B1A0, which folds to 0xB1A9, and its complement 0x4E56 is the checksum.
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return uint16_t(~sum);
}

void BuildEchoRequest(uint8_t out[64])
{
    std::memset(out, 0, 8);
    out[0] = 8;
    std::memset(out + 8, 'X', 56);
    // The checksum is taken while its own two bytes are still zero from the memset, as the ICMP
    // rules require, and is then stored high byte first.
    const uint16_t checksum = InternetChecksum(out, 64);
    out[2] = uint8_t(checksum >> 8);
    out[3] = uint8_t(checksum);
}

void PingThreadMain(PingTime* ping)
{
    using namespace PingCpp;
    std::string ip;
    {
        std::lock_guard<std::mutex> guard(ping->lock);
        ping->time = -1;
        ping->done = false;
        ip = ping->ip;
    }
    // Each way out completes the request: a requester waiting on done would
    // otherwise wait for ever.
    int result = -1;
    in_addr address{};
    int socketHandle = -1;
    if (ip.empty())
        ErrorString("No IP present in PingTime structure.");
    else if (inet_pton(AF_INET, ip.c_str(), &address) != 1 ||
             (socketHandle = socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP)) < 0)
        std::perror("Ping: Error creating socket");
    else
    {
        // Limits the wait for the reply to one second, after which recv fails and the ping ends
        // with -1.
        timeval timeout{1, 0};
        sockaddr_in target{};
        target.sin_family = AF_INET;
        target.sin_addr = address;
        uint8_t request[64];
        BuildEchoRequest(request);
        if (setsockopt(socketHandle, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout) != 0)
            std::perror("Ping: Error setting socket options");
        else if (connect(socketHandle, reinterpret_cast<const sockaddr*>(&target), sizeof target) != 0)
            std::perror("Ping: Error during connect");
        else
        {
            const uint64_t sentAt = NowMs();
            if (send(socketHandle, request, sizeof request, 0) != ssize_t(sizeof request))
                std::perror("Ping: Error sending ICMP packet");
            else
            {
                uint8_t reply[64];
                const ssize_t received = recv(socketHandle, reply, sizeof reply, 0);
                if (received < 0)
                    std::perror("Ping: Error receiving ICMP packet response. Possibly a timeout.");
                else if (received == 0)
                    ConsolePrintf("Ping: Nothing to receive");
                else
                    result = int(NowMs() - sentAt);
            }
        }
        if (close(socketHandle) != 0)
            std::perror("Ping: Error closing socket");
    }
    // Finish comes before Release, because Release may delete the object when the requester has
    // already let go.
    Finish(*ping, result);
    ping->Release();
}

int FillLocalIPAddresses(const std::vector<InterfaceAddress>& interfaces,
                         char buffer[kLocalAddressSlots * kLocalAddressSlotSize])
{
    std::memset(buffer, 0, size_t(kLocalAddressSlots * kLocalAddressSlotSize));
    int count = 0;
    for (const InterfaceAddress& entry : interfaces)
    {
        if (count == kLocalAddressSlots)
            break;
        if (!entry.up || !entry.ipv4)
            continue;
        char* slot = buffer + count * kLocalAddressSlotSize;
        in_addr address;
        address.s_addr = entry.address;
        if (inet_ntop(AF_INET, &address, slot, kLocalAddressSlotSize) == nullptr)
        {
            ConsolePrintf("%s: inet_ntop failed!\n", entry.name.c_str());
            // A slot that is skipped is cleared and count stays, so the next interface reuses it
            // and unused slots end up all zero.
            std::memset(slot, 0, kLocalAddressSlotSize);
            continue;
        }
        if (std::strcmp(slot, "127.0.0.1") == 0)
        {
            std::memset(slot, 0, kLocalAddressSlotSize);
            continue;
        }
        ++count;
    }
    return count;
}

int GetLocalIPAddresses(char buffer[kLocalAddressSlots * kLocalAddressSlotSize])
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
    {
        std::perror("Error getting interface addresses");
        std::memset(buffer, 0, size_t(kLocalAddressSlots * kLocalAddressSlotSize));
        return 0;
    }
    std::vector<InterfaceAddress> interfaces;
    for (ifaddrs* at = list; at != nullptr; at = at->ifa_next)
    {
        // getifaddrs may list an interface without an address, and the family below is read
        // through this pointer.
        if (at->ifa_addr == nullptr)
            continue;
        InterfaceAddress entry;
        entry.name = at->ifa_name ? at->ifa_name : "";
        entry.up = (at->ifa_flags & IFF_UP) != 0;
        entry.ipv4 = at->ifa_addr->sa_family == AF_INET;
        if (entry.ipv4)
            entry.address = reinterpret_cast<const sockaddr_in*>(at->ifa_addr)->sin_addr.s_addr;
        interfaces.push_back(entry);
    }
    freeifaddrs(list);
    return FillLocalIPAddresses(interfaces, buffer);
}

void ResolveDefaultHost(RakNet::SystemAddress& address, const char* defaultHost, const char* errorText)
{
    // Both 0 and all ones count as no address yet; with any other value the lookup is skipped.
    if (address.binaryAddress != 0 && address.binaryAddress != 0xFFFFFFFFu)
        return;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    if (defaultHost == nullptr || getaddrinfo(defaultHost, nullptr, &hints, &found) != 0 || found == nullptr)
    {
        ErrorString(errorText);
        return;
    }
    address.binaryAddress = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
    freeaddrinfo(found);
}
