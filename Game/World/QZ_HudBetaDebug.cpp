/*
 * Keeps a debug text current and lets a button force the next level. Update counts frames and,
 * once a second, publishes the count and has UpdateText rebuild the line; Reset and SetLastLog
 * force the same rebuild. UpdateText reads level and screen from the world manager that Initialize
 * looked up, and does without them when that object is gone. The registrations at the end bind the
 * members to the script runtime.
 */
#include "Game/World/QZ_HudBetaDebug.h"

#include <string>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/LevelFlowTexts.h"
#include "Game/LevelObjects/QZ_LogicChangeLevel.h"
#include "Game/World/QZ_GameWorldManager.h"
#include "Game/World/QZ_IphoneDebugPanel.h"
#include "ScriptAPI/Debug.h"
#include "ScriptAPI/Profiler.h"
#include "ScriptAPI/Screen.h"
#include "ScriptAPI/Time.h"

using ScriptRuntime::Ref;
using ScriptRuntime::String;

QZ_HudBetaDebug::~QZ_HudBetaDebug() = default;
QZ_HudDebugPanel::~QZ_HudDebugPanel() = default;

// countSecond starts at a full second; from zero, the first Update would already publish a count
// of one frame.
void QZ_HudBetaDebug::ScriptConstructor()
{
    numFrames = 500;
    countSecond = 1.0f;
    lastLog = Game::Text("");
}

void QZ_HudBetaDebug::Initialize()
{
    if (isInitialized)
        return;
    QZ_HudText::Initialize();
    gameWorldManager = Game::FindObject<QZ_GameWorldManager>();
}

void QZ_HudBetaDebug::Reset()
{
    QZ_HudText::Reset();
    UpdateText(true);
}

void QZ_HudBetaDebug::Update()
{
    if (!isInitialized)
        return;
    countSecond -= OrvexEngine::Time::get_deltaTime();
    currentFrames++;
    // The count is per interval of at least a second, and the overrun is dropped. At 0.3 seconds a
    // frame, the fourth frame brings countSecond to -0.2, so actualFPS becomes 4.
    if (countSecond <= 0.0f)
    {
        countSecond = 1.0f;
        actualFPS = currentFrames;
        currentFrames = 0;
        UpdateText(true);
    }
    // The unforced call lets a screen change show at once instead of at the next full second.
    UpdateText(false);
}

void QZ_HudBetaDebug::UpdateText(bool force)
{
    if (!isAddedToHudManager || !Game::Alive(gameWorldManager))
    {
        if (isAddedToHudManager && force)
            SetText(Game::Text(""));
        // With -1 remembered, the next call that finds the world manager sees a different screen
        // number and rebuilds the text, even unforced.
        lastScreenId = -1;
        return;
    }
    const int32_t screen = gameWorldManager->GetCurrentScreenNumber();
    if (force || screen != lastScreenId)
    {
        const char* const* label = LevelFlowTexts::kBetaLabels;
        const Ref<String> level = gameWorldManager->GetLoadedLevelName();
        // Seven label pieces enclose six values, so kBetaLabels must keep seven entries in this
        // order. A null level name or log line is shown as nothing.
        std::string text = std::string(label[0]) + (level ? Game::Utf8(level) : std::string()) + label[1] +
                           (lastLog ? Game::Utf8(lastLog) : std::string()) + label[2] + std::to_string(screen) +
                           label[3] + std::to_string(OrvexEngine::QualitySettings::GetQualityLevel()) + label[4] +
                           std::to_string(actualFPS) + label[5] +
                           std::to_string(OrvexEngine::Profiler::GetTotalAllocatedMemory()) + label[6];
        SetText(Game::Text(text));
    }
    lastScreenId = screen;
}

// The line is echoed to the log only while the world manager is debugging, but it is stored and
// shown in either case. Null is accepted and clears the stored line.
void QZ_HudBetaDebug::SetLastLog(Ref<String> aLastLog)
{
    if (Game::Alive(gameWorldManager) && gameWorldManager->debugging)
        OrvexEngine::Debug::Log(
            Game::Text(std::string(LevelFlowTexts::kBetaLogLabel) + (aLastLog ? Game::Utf8(aLastLog) : std::string())));
    lastLog = aLastLog;
    UpdateText(true);
}

void QZ_HudDebugPanel::ApplyHudElementEffects()
{
    QZ_HudButton::ApplyHudElementEffects();
    // Acts on the release, not on the press. The level must contain a QZ_LogicChangeLevel for the
    // lookup to find.
    if (isElementPressUpAndFingerReleased())
        Game::FindObject<QZ_LogicChangeLevel>()->ForceChangeLevel();
}

ORVEX_SCRIPT_CLASS(QZ_HudBetaDebug, GameRegistration::kModule, "", "QZ_HudBetaDebug")
{
    using namespace GameRegistration;
    using T = QZ_HudBetaDebug;
    c.Constructor(&T::ScriptConstructor);
    c.Field("gameWorldManager", &T::gameWorldManager, kRuntime);
    c.Field("lastScreenId", &T::lastScreenId, kRuntime);
    c.Field("numFrames", &T::numFrames, kLevelData);
    c.Field("currentFrames", &T::currentFrames, kRuntime);
    c.Field("countSecond", &T::countSecond, kRuntime);
    c.Field("actualFPS", &T::actualFPS, kRuntime);
    c.Field("totalTime", &T::totalTime, kRuntime);
    c.Field("lastLog", &T::lastLog, kRuntime);
    c.Method<&T::SetLastLog>("SetLastLog");
}

ORVEX_SCRIPT_CLASS(QZ_HudDebugPanel, GameRegistration::kModule, "", "QZ_HudDebugPanel")
{
    using namespace GameRegistration;
    using T = QZ_HudDebugPanel;
    c.Field("nextGameState", &T::nextGameState, kLevelData);
    c.Field("debugPanel", &T::debugPanel, kRuntime);
}
