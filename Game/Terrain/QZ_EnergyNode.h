#pragma once

// A point of the electricity network as the paint reaches it: a generator
// searches over yellow paint (restarted when paint changes, told when one
// search ends), a receiver checks whether erased paint cut its path. Declared
// here with the paint and answered by the energy points with the level
// mechanisms above it; each kind answers its own calls, and the other kind's
// do nothing.

#include "Game/Base/QZ_Logic.h"
#include "Game/Base/QZ_Quad.h"

class QZ_EnergyNode : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_EnergyNode, QZ_Logic)
public:
    // The classes the network's lookups find, by name.
    static constexpr const char* kGeneratorClass = "QZ_EnergyGenerator";
    static constexpr const char* kRecieverClass = "QZ_EnergyReciever";

    ~QZ_EnergyNode() override;

    // A generator: whether it searches at all, a new search cycle, the end of one search.
    virtual bool IsEnabled() const { return false; }
    virtual void RestartPathFinding() {}
    virtual void SetPathFindingEnded(bool) {}
    // A receiver: the erased paint's quad, inside a terrain or outside every terrain.
    virtual void CheckIfElectricityPathHasBeenCut(const QZ_Quad&) {}
    virtual void CheckIfElectricityPathHasBeenCutOutside(const QZ_Quad&) {}
};
