#pragma once

// What the engine asks of the platform about the machine and its folders.
// The processor count and the clock can be replaced for tests and replays.

#include <string>

// The processor count (at least 1: the processors the calling thread may run
// on, which a CPU set or a container's limit narrows), or the injected value
// as it was given: callers that derive a worker count clamp it themselves.
int GetProcessorCount();
void SetProcessorCountOverride(int count);
void ClearProcessorCountOverride();

// Seconds since the first call, from the monotonic clock; any thread.
double GetTimeSinceStartup();
// A replacement clock (seconds); null restores the monotonic clock.
typedef double (*TimeSourceFunc)();
void SetTimeSinceStartupSource(TimeSourceFunc source);
// Returns once GetTimeSinceStartup() has reached the time. The monotonic clock
// sleeps; a replacement clock waits through its wait function (a test or
// replay clock moves on at once) and, without one, is not waited on at all.
void WaitUntilTimeSinceStartup(double seconds);
typedef void (*TimeWaitFunc)(double seconds);
void SetTimeSinceStartupWait(TimeWaitFunc wait);

// The folder that holds the executable (read once and kept) unless set.
std::string GetApplicationBundlePath();
void SetApplicationBundlePath(const std::string& path);

// $XDG_DATA_HOME/Orvex/Documents (else ~/.local/share/Orvex/Documents) unless
// set; the empty text when neither variable is available.
std::string GetDocumentsFolder();
void SetDocumentsFolder(const std::string& path);

// $XDG_CACHE_HOME/Orvex (else ~/.cache/Orvex) unless set.
std::string GetCachesFolder();
void SetCachesFolder(const std::string& path);

// Forgets the folders set above, so they are found again as at start-up.
void ClearFolderOverrides();

// Device generation code; this platform has no device model: 0 (Unknown).
int GetDeviceGeneration();
