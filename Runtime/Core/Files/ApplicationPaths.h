#pragma once

// The application's own folders, built from the platform's folders.

#include <string>

// The "Data" folder inside the application bundle.
std::string GetDataPath();
// The platform's documents folder, created when missing; empty when there is
// none or it cannot be created.
std::string GetPersistentDataPath();
// The same for the platform's caches folder.
std::string GetTemporaryCachePath();
