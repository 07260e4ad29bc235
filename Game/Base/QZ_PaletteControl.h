#pragma once

// What the game's lower folders ask of the paint palette on the HUD: the
// colour chosen and the last one, the paint left, folding it by itself, and
// the switch animation the colour keys run. Declared here, below everything,
// and answered by the palette on top (a second base beside its element
// chain), so the brush, the cursor, the flower, the input and the world keep
// the palette as a HUD item and reach it through this, without including it.

#include <cstdint>

#include "Game/Base/QZ_HudItem.h"
#include "Game/Base/TerrainColor.h"

namespace OrvexEngine
{
class GameObject;
}

// Where the palette is in its fold and unfold animation.
enum class PaletteState : int32_t
{
    Idle = 0,
    MovingToIdle = 1,
    HidePaletteFolded = 2,
    ShowPaletteUnfolded = 3,
    ShowColors = 4,
    ChoosingColor = 5,
    HideColors = 6,
    HidePaletteUnfolded = 7,
    ShowPaletteFolded = 8,
};
ORVEX_SCRIPT_ENUM(PaletteState, "Assembly-CSharp.dll", "", "PaletteState")

class QZ_PaletteControl
{
public:
    // The game class that answers, found by this name; its game object is
    // named GameTexts::kPalette.
    static constexpr const char* kClassName = "QZ_HudPalette";

    // The palette a HUD item is, for an item found as the palette. A null
    // item raises the null reference, as a call on a missing field does.
    static QZ_PaletteControl& Of(const ScriptRuntime::Ref<QZ_HudItem>& palette);
    // The first live, active palette of the scene, or null.
    static ScriptRuntime::Ref<QZ_HudItem> Find();
    // The palette on the game object, or null (a null game object raises).
    static ScriptRuntime::Ref<QZ_HudItem> On(const ScriptRuntime::Ref<OrvexEngine::GameObject>& go);

    // ---- Colours -----------------------------------------------------------------------------
    virtual TerrainColor GetCurrentColor() const = 0;
    // The last colour chosen other than Black.
    virtual TerrainColor GetLastColor() const = 0;
    virtual void ResetAddedPaletteColors() = 0;
    // The chosen colour's bar, as a fraction of a full brush (0..1).
    virtual void SetRemainingPainting(float percRemainingPainting) = 0;

    // ---- Folding -----------------------------------------------------------------------------
    // Folds as soon as it can, as when the player paints.
    virtual void AutoFoldPalette() = 0;
    virtual void SetEnableAutoFoldPalette(bool enable) = 0;
    virtual PaletteState GetPaletteState() const = 0;
    // The folded palette's slide out and in, and whether it has ended.
    virtual void Hide() = 0;
    virtual void Show() = 0;
    virtual bool IsAnimationDone() const = 0;
    // The fast-access ball set for a switch to the colour, while folded away.
    virtual void ActivateFastAccess(TerrainColor color) = 0;

protected:
    ~QZ_PaletteControl() = default;
};
