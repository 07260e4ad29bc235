#pragma once

// What the game's lower folders ask of the screen manager: the screen of a
// position, the current and the previous screen, whether two points share a
// screen or one is at a screen's border, one view's width, the screens'
// camera centres in x order, and the current screen kept up to date. Declared
// here, below every behaviour, and answered by the screen manager on top.

#include "Game/Base/PhysicsTypes.h"
#include "Game/Base/QZ_Manager.h"
#include "Game/Base/QZ_ScreenArea.h"
#include "Host/ScriptRuntime/ManagedList.h"

class QZ_ScreenMap : public QZ_Manager
{
    ORVEX_SCRIPT_OBJECT(QZ_ScreenMap, QZ_Manager)
public:
    template <class T>
    using Ref = ScriptRuntime::Ref<T>;

    ~QZ_ScreenMap() override;

    // Null when no screen holds the position and the nearest is not asked for.
    virtual Ref<QZ_ScreenArea> ScreenAt(OrvexEngine::Vector3 position, bool nearestIfNotFound) = 0;
    virtual Ref<QZ_ScreenArea> CurrentScreen() const = 0;
    virtual Ref<QZ_ScreenArea> PreviousScreen() const = 0;
    virtual int32_t GetScreenCount() const = 0;
    virtual bool SameScreen(OrvexEngine::Vector3 position1, OrvexEngine::Vector3 position2) = 0;
    virtual bool IsAtScreenBorder(OrvexEngine::Vector3 position, Direction direction, float percMargin) = 0;
    // One view's width in level units.
    virtual float GetScreenWidthFactor() const = 0;
    // The screens' camera centres sorted by x; null before the level's screens are set up.
    virtual Ref<ScriptRuntime::List<OrvexEngine::Vector3>> GetScreenCentersSortedByX() const = 0;
    virtual void UpdateCurrentScreen() = 0;
};
