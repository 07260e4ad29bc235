/*
 * Copies the enabled flag, weight and time of an Animation's states to and from plain records,
 * pairing record and state by index, so both ends must list their states in the same order.
 */
#include "Runtime/Animation/AnimationStateNetworkProvider.h"

#include <algorithm>

#include "Runtime/Animation/Animation.h"

int AnimationStateNetworkProvider::GetStateCount(Animation& animation) const
{
    return animation.GetStateCount();
}

void AnimationStateNetworkProvider::ReadStates(Animation& animation, AnimationStateNetworkRecord* records,
                                               int count) const
{
    // The smaller count bounds the loop: with 5 records and 3 states, records 3 and 4 are left
    // untouched.
    const int n = std::min(count, animation.GetStateCount());
    for (int i = 0; i < n; ++i)
    {
        const AnimationState& state = *animation.GetStateAtIndex(i);
        records[i] = AnimationStateNetworkRecord{state.GetEnabled(), state.GetWeight(), float(state.GetTime())};
    }
}

void AnimationStateNetworkProvider::WriteStates(Animation& animation, const AnimationStateNetworkRecord* records,
                                                int count) const
{
    const int n = std::min(count, animation.GetStateCount());
    for (int i = 0; i < n; ++i)
    {
        AnimationState& state = *animation.GetStateAtIndex(i);
        state.SetEnabled(records[i].enabled);
        state.SetWeightImmediate(records[i].weight, false);
        state.SetTime(records[i].time);
    }
}
