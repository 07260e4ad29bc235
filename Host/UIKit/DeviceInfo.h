#pragma once

// Device facts the shell reports: a unique identifier that stays the same
// across runs on one machine, and the device generation.
//
// The identifier is the hex SHA-1 of the machine id (/etc/machine-id) with a
// fixed application salt, so the raw machine id never leaves the process.
// Without a readable machine id, a random identifier is made once and kept in
// the persistent data folder. A Linux machine has no known device model, so the
// generation is 0 (Unknown) unless a model is injected. Both can be replaced for tests. Main thread.

#include <optional>
#include <string>

namespace DeviceInfo
{
inline constexpr const char* kMachineIDPath = "/etc/machine-id";
inline constexpr const char* kStoredIDFileName = "DeviceIdentifier";
inline constexpr const char* kIdentifierSalt = "Orvex.DeviceIdentifier.v1:";

// The salted digest of the machine id at machineIDPath; else the identifier
// kept in persistentDataFolder (made and stored on first use). An empty
// folder keeps a new random identifier for this call only.
std::string ComputeDeviceUniqueIdentifier(const std::string& machineIDPath, const std::string& persistentDataFolder);

// The device's identifier (the override when set), worked out once per process.
std::string GetDeviceUniqueIdentifier(const std::string& persistentDataFolder);

// The device generation code (iPhoneGeneration numbering): the override when
// set, else the model's (DeviceModel; 0, Unknown, for a Linux machine).
int GetDeviceGeneration();

// Test hooks; nullopt restores the device's own value.
void SetDeviceUniqueIdentifierOverride(std::optional<std::string> identifier);
void SetDeviceGenerationOverride(std::optional<int> generation);
} // namespace DeviceInfo
