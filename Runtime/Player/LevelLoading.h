#pragma once

// Bringing a loaded level into the running scene: the single, additive and
// first-content integrations, the steps they share, and the merge of an
// additive level's lightmaps. Main thread.

#include <string>

class Object;
class LoadedObjectAwakeQueue;

// Lightmap settings and renderers live in the rendering layer; it installs
// these. Without them a loaded LightmapSettings is still destroyed on an
// additive load, but no lightmap is merged and no index moves.
struct LightmapSettingsHooks
{
    int (*getLightmapCount)(Object& settings);
    int (*getLightmapsMode)(Object& settings);
    // Appends the loaded lightmaps to the current list (it caps and logs itself).
    void (*appendLightmaps)(Object& current, Object& loaded);
    int (*getRendererLightmapIndex)(Object& renderer);
    void (*setRendererLightmapIndex)(Object& renderer, int index);
};
void SetLightmapSettingsHooks(const LightmapSettingsHooks& hooks);

// Display name of a lightmaps mode ("Single Lightmaps", ...); "" when unknown.
const char* GetLightmapsModeName(int mode);

// Called after the old level is gone and before the new one is integrated
// (the platform's level-load hook); may be null.
typedef void (*LevelLoadHook)();
void SetPlatformLevelLoadHook(LevelLoadHook hook);

void IntegrateLoadedLevel(const std::string& levelPath, LoadedObjectAwakeQueue& awakeQueue);
void IntegrateAdditiveLevel(const std::string& levelPath, LoadedObjectAwakeQueue& awakeQueue);
void IntegrateMainData(LoadedObjectAwakeQueue& awakeQueue);
// Closes the level file (unless it lives in memory) and awakens the queue.
void LoadFileAndAwake(const std::string& path, LoadedObjectAwakeQueue& awakeQueue);
void ResetAfterLevelLoad();
void MergeLoadedLightmapSettings(LoadedObjectAwakeQueue& awakeQueue);
void ShiftLightmapIndicesOfLoadedObjects(LoadedObjectAwakeQueue& awakeQueue);
