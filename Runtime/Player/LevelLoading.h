#pragma once

// Bringing a loaded level into the running scene: the single, additive and
// first-content integrations, the steps they share, and the merge of an
// additive level's lightmaps (through the lightmap module, ILightmaps). Main
// thread.

#include <string>

class Object;
class LoadedObjectAwakeQueue;

// Display name of a lightmaps mode ("Single Lightmaps", ...); "" when unknown.
const char* GetLightmapsModeName(int mode);

void IntegrateLoadedLevel(const std::string& levelPath, LoadedObjectAwakeQueue& awakeQueue);
void IntegrateAdditiveLevel(const std::string& levelPath, LoadedObjectAwakeQueue& awakeQueue);
void IntegrateMainData(LoadedObjectAwakeQueue& awakeQueue);
// Closes the level file (unless it lives in memory) and awakens the queue.
void LoadFileAndAwake(const std::string& path, LoadedObjectAwakeQueue& awakeQueue);
void ResetAfterLevelLoad();
void MergeLoadedLightmapSettings(LoadedObjectAwakeQueue& awakeQueue);
void ShiftLightmapIndicesOfLoadedObjects(LoadedObjectAwakeQueue& awakeQueue);
