#pragma once

// The cross-promotion loader as the banner reads it: the information record
// and its two pictures, and whether a new record or picture has arrived. The
// game core makes it and polls it once per frame; nothing downloads yet.

#include "Game/Hud/QZ_HudElement.h"
#include "Host/ScriptRuntime/ScriptRuntime.h"
#include "ScriptAPI/Texture.h"

class QZ_GameWorldManager;
class QZ_ProfileManager;

struct InternetAdInfo
{
    int32_t currentVersion = 0;
    bool showAd = false;
    int32_t sizeX = 0;
    int32_t sizeY = 0;
    float positionX = 0.0f;
    float positionY = 0.0f;
    HudAlignment hudAlignment = HudAlignment::Center;
    ScriptRuntime::Ref<ScriptRuntime::String> adURL;
    ScriptRuntime::Ref<OrvexEngine::Texture2D> textureIdle;
    ScriptRuntime::Ref<OrvexEngine::Texture2D> texturePush;
};

class QZ_InternetAdLoader
{
public:
    void Initialize(const ScriptRuntime::Ref<QZ_GameWorldManager>& gameWorldManager,
                    const ScriptRuntime::Ref<QZ_ProfileManager>& profileManager);
    void Update();
    int GetUpdateCount() const { return m_Updates; }

    // The record asks for the banner and both pictures are there.
    bool HasToShowAdd() const { return adInfo.showAd && adInfo.textureIdle && adInfo.texturePush; }
    bool IsUpdateNeeded() const { return isUpdateNeeded; }
    void NotifyUpdateDone() { isUpdateNeeded = false; }

    InternetAdInfo adInfo;
    bool isUpdateNeeded = false;

private:
    int m_Updates = 0;
};
