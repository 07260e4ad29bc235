#pragma once

// What the network layer exchanges of an Animation: one record per state, in
// list order. Not installed in a module slot yet: the network layer that
// would call it is not part of this build.

class Animation;

struct AnimationStateNetworkRecord
{
    bool enabled;
    float weight;
    float time;
};

class AnimationStateNetworkProvider
{
public:
    // Builds the states when needed.
    int GetStateCount(Animation& animation) const;
    // The first count states, one record each.
    void ReadStates(Animation& animation, AnimationStateNetworkRecord* records, int count) const;
    // The first count states take enabled (enabling restamps the time), weight and time.
    void WriteStates(Animation& animation, const AnimationStateNetworkRecord* records, int count) const;
};
