#pragma once

// What the engine learns about the operating system and the application:
// the system's name and version (and ranges of versions), the processor's
// architecture, the user's library folder, the launch storyboard named by the
// application's property list, MD5 digests, and the start-up rendering size.
// Texts are read once and kept for the process. Main thread.
//
// On Linux the system is the distribution: its name and version come from
// the os-release file (NAME, VERSION_ID), else from the kernel (uname).

#include <cstddef>
#include <cstdint>
#include <string>

const std::string& GetSystemName();
const std::string& GetSystemVersion();
// "<name> <version>".
std::string GetOperatingSystemString();
// min <= system version < max, compared number by number ("7.10" after "7.9").
bool IsSystemVersionInRange(const char* min, const char* max);
// The processor architecture ("x86_64", "aarch64"); "UNKNOWN" when the system names none.
std::string GetCPUName();
// The application's Library folder, beside its Documents folder; empty when
// there is no Documents folder.
std::string GetLibraryDirectory();
// UILaunchStoryboardName of the property list "Info.plist" in the application
// folder (read once); null when the file or the key is missing.
const char* GetLaunchStoryboardName();
// The 16 digest bytes of the data; always true.
bool ComputeMD5(const void* data, size_t length, uint8_t digest[16]);
// The start-up rendering size for the player setting targetResolution on this
// device, whose main screen is screenWidth x screenHeight pixels.
void GetRenderingResolution(int screenWidth, int screenHeight, int& width, int& height);

// Tests: another os-release file (empty: the system's), and forgetting every
// kept answer.
void SetOSReleaseFileForTests(const std::string& path);
void ResetSystemInformationCaches();
