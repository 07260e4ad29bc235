#pragma once

// The loading screen as the game's lower folders hold it: a HUD element over
// the whole screen that is shown in one of its colours, waited on until it is
// opaque, and hidden again; and the flower's comic, a loading screen that also
// says when its picture's time has run. Declared here, below everything, and
// answered by the HUD's loading screens beside their element base, so a
// mechanic or the world manager covers the screen without including the HUD.
// A holder keeps the element (`QZ_HudItem`), found by its class name, and
// asks it through Game::InterfaceOf.

#include "Game/Base/GameState.h"
#include "Game/Base/QZ_HudItem.h"
#include "Host/ScriptRuntime/ScriptRuntime.h"

namespace OrvexEngine
{
class GameObject;
}

class QZ_LoadingScreen
{
public:
    // The game classes that answer, found by these names.
    static constexpr const char* kClassName = "QZ_HudLoading";
    // The minigames' own loading screen and flash: its own fade speeds.
    static constexpr const char* kMinigameClassName = "QZ_HudBackgroundTextureMinigame";

    // The loading screen (of the class named, or one derived from it) on the
    // game object, or null; a null game object raises the null reference.
    static ScriptRuntime::Ref<QZ_HudItem> On(const ScriptRuntime::Ref<OrvexEngine::GameObject>& go,
                                             const char* className = kClassName);

    virtual void Show() = 0;
    // Stops every sound effect first when asked; the stars and the ball
    // show on it when asked (and the screen was not told otherwise).
    virtual void Show(bool stopAllSoundFx, bool showLoadingSprite) = 0;
    // Opaque at once.
    virtual void ForceShow() = 0;
    virtual void Hide() = 0;
    virtual void SetColor(LoadingColor color) = 0;
    // Shown and fully faded in: what it covers may change unseen.
    virtual bool IsOpaque() const = 0;

protected:
    ~QZ_LoadingScreen() = default;
};

class QZ_ComicScreen
{
public:
    // The game class that answers, and its element's name in the HUD.
    static constexpr const char* kClassName = "QZ_HudFlowerComic";
    static constexpr const char* kElementName = "HudFlowerComic";

    // The comic's picture has been shown for its whole time.
    virtual bool ComicEnded() const = 0;

protected:
    ~QZ_ComicScreen() = default;
};
