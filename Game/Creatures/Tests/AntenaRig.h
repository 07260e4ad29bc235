#pragma once

// An energy antenna built for the mechanism tests: two sides of receiver,
// generator and head (a sprite of 1 x 1 kit frames), a pool of rays made
// from a small trigger prefab, all on a mechanism scene.

#include <vector>

#include "Game/Creatures/QZ_EnergyAntena.h"
#include "Game/Creatures/Tests/MechanismScene.h"
#include "Game/SpriteKit/Tests/SpriteKitTestScene.h"

namespace MechanismTesting
{
class AntenaRig
{
public:
    // Heads at (x1, y) and (x2, y), the antenna between them; rays fly at `raySpeed` units a second.
    // Without `initialiseHeads` the heads' sprites are left for the antenna to initialise, as a level
    // leaves them (only objects with a logic are initialised there).
    AntenaRig(MechanismScene& m, SpriteKitTesting::SpriteKitScene& kit, float y, float x1, float x2, float raySpeed,
              bool initialiseHeads = true);

    // The antenna and every ray of its pool, for a frame's logic updates;
    // each enabled ray first moves to where its last step sent it, as the
    // physics frame would move it.
    void AddToFrame(std::vector<Ref<QZ_Logic>>& logic) const;

    Ref<QZ_EnergyAntena> antena;
    Ref<OrvexEngine::GameObject> rayPrefab;

private:
    void Side(MechanismScene& m, SpriteKitTesting::SpriteKitScene& kit, const Ref<OrvexEngine::GameObject>& go,
              const char* reciever, const char* generator, const char* head, float x, float y, bool initialiseHead);
};
} // namespace MechanismTesting
