#pragma once

// Services that talk to the operating system rather than the peer: an ICMP
// echo measured on a worker thread, this machine's IPv4 addresses, and the
// resolution of a service's default host.

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "Host/RakNet/RakPeer.h"

// One ping request, shared by its requester and the ping thread; the last
// reference frees it.
struct PingTime
{
    explicit PingTime(std::string address)
        : ip(std::move(address))
    {
    }

    void Retain();
    void Release();
    int GetTime();
    bool IsDone();

    int time = -1; // ms; -1 while pending or after a failure
    bool done = false;
    std::string ip;
    int references = 1;
    std::mutex lock;
};

// Thread entry: pings once, stores the round trip, drops the thread's
// reference. Every failure completes the request with time -1.
void PingThreadMain(PingTime* ping);

// The 64-byte echo request: type 8, code 0, checksum, id 0, sequence 0, 56 'X'.
void BuildEchoRequest(uint8_t out[64]);
// The Internet checksum (one's complement of the one's complement sum of the
// 16-bit big-endian words).
uint16_t InternetChecksum(const uint8_t* data, size_t length);

struct InterfaceAddress
{
    std::string name;
    bool up = false;
    bool ipv4 = false;
    uint32_t address = 0; // network byte order
};

const int kLocalAddressSlots = 10;
const int kLocalAddressSlotSize = 16;
// Fills 10 slots of 16 bytes with the dotted addresses of the interfaces that
// are up and IPv4, loopback left out, in interface order; answers the count.
int GetLocalIPAddresses(char buffer[kLocalAddressSlots * kLocalAddressSlotSize]);
int FillLocalIPAddresses(const std::vector<InterfaceAddress>& interfaces,
                         char buffer[kLocalAddressSlots * kLocalAddressSlotSize]);

// Resolves the default host into an address that holds no IPv4 address yet
// (its port stays); a failure logs errorText as an error.
void ResolveDefaultHost(RakNet::SystemAddress& address, const char* defaultHost, const char* errorText);
