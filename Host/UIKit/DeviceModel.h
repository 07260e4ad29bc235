#pragma once

// What the device's model string says about it: the generation code (values
// of the script enumeration iPhoneGeneration), the screen density, and the
// start-up rendering size a target-resolution setting gives on it. Also the
// numeric comparison of system version texts.
//
// On Linux the model string is the machine name (uname), which no rule
// recognises: generation 0, unknown density. A model can be injected so the
// tables serve headless runs and tests as on a device.

#include <optional>
#include <string>

namespace DeviceModel
{
// The device generation of a model string; 0 when no rule knows it.
int GenerationFromModel(const std::string& model);
// Dots per inch of a generation; negative when the generation is unknown.
float DPIForGeneration(int generation);

struct RenderingSize
{
    int width = 0;
    int height = 0;
};
// The start-up rendering size for the player's target-resolution setting on a
// device of that generation whose screen is screenWidth x screenHeight pixels.
RenderingSize RenderingResolutionFor(int targetResolution, int generation, int screenWidth, int screenHeight);

// Compares version texts number by number ("7.10" after "7.9"); <0, 0, >0.
int CompareVersions(const std::string& a, const std::string& b);
// version >= min and version < max.
bool IsVersionInRange(const std::string& version, const std::string& min, const std::string& max);

// The device's model string: the override, else the machine name.
std::string GetDeviceModel();
// The generation of GetDeviceModel() (0 when unknown), kept until the
// override changes the model.
int GetDeviceGeneration();
// The density of GetDeviceGeneration(), kept once known; negative while unknown.
float GetDeviceDPI();
// Test and headless hook: nullopt restores the machine's own model. Forgets
// what was kept.
void SetDeviceModelOverride(std::optional<std::string> model);
} // namespace DeviceModel
