#pragma once

// An element of the HUD as the game's lower folders hold it: a component
// they find on a game object and ask whether it is pressed, initialised,
// a mirror copy or on the HUD, and let touches act on. Declared here,
// below everything; the HUD's element base derives from it, so a mechanic
// keeps a HUD element without including the HUD.

#include <cstdint>

#include "ScriptAPI/MonoBehaviour.h"

// Where an element is anchored on the HUD.
enum class HudAlignment : int32_t
{
    TopLeft = 0,
    TopRight = 1,
    BottomLeft = 2,
    BottomRight = 3,
    Center = 4,
};
ORVEX_SCRIPT_ENUM(HudAlignment, "Assembly-CSharp.dll", "", "HudAlignment")

class QZ_HudItem : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(QZ_HudItem, OrvexEngine::MonoBehaviour)
public:
    ~QZ_HudItem() override;

    // Pressed down in the last read of the touches, while enabled.
    virtual bool isElementPressDown() const = 0;
    virtual bool IsInitialized() const = 0;
    // A mirror copy made by another element's clone-and-sync.
    virtual bool IsCopy() const = 0;
    // The element a copy mirrors; null for one that is not a copy.
    virtual ScriptRuntime::Ref<QZ_HudItem> GetHudItemSyncedFrom() const = 0;
    // On the HUD manager's list of elements.
    virtual bool IsAddedToHudManager() const = 0;
    // Whether touches may act on it.
    virtual void SetCanControl(bool can) = 0;

    // ---- The touches the input manager feeds it -------------------------------------------
    // The touch test in HUD coordinates; true when the touch hit the element.
    virtual bool DoClick(float x, float y, int32_t clickId) = 0;
    // A key's click: no quad test.
    virtual bool DoKeyClick(int32_t clickId) = 0;
    // A touch that hits it keeps its finger for it until the finger lifts.
    virtual bool LocksFingerWhenTouched() const = 0;
    virtual void Lock(int32_t id) = 0;
    virtual void ReleaseFinger() = 0;
    // It has a neighbour for the keys to move the focus to.
    virtual bool HasFocusNeighbour() const = 0;
};
