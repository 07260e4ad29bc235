#pragma once

// The bodies inside a trigger, in order of entry, and beside each whether it
// was reported overlapping since the last sweep: two parallel script lists,
// stored fields of the triggers that keep them.

#include <vector>

#include "Game/Base/GameLookup.h"
#include "Game/Physics/QZ_Physics.h"

namespace TriggerOccupants
{
using Bodies = ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<QZ_Physics>>>;
using Marks = ScriptRuntime::Ref<ScriptRuntime::List<bool>>;

// Destroyed bodies leave silently; then each body not reported since the last
// sweep leaves, handed to `left` once it is off the lists, and the others'
// marks are cleared. The count is read at every step: `left` may change the
// lists.
template <class Left>
void Sweep(const Bodies& inside, const Marks& still, Left left)
{
    for (int32_t i = inside->Count() - 1; i >= 0; i--)
        if (!Game::Alive((*inside)[i]))
        {
            inside->RemoveAt(i);
            still->RemoveAt(i);
        }
    for (int32_t i = 0; i < inside->Count();)
    {
        if ((*still)[i])
        {
            (*still)[i] = false;
            i++;
            continue;
        }
        const ScriptRuntime::Ref<QZ_Physics> body = (*inside)[i];
        inside->RemoveAt(i);
        still->RemoveAt(i);
        left(body);
    }
}

inline bool Contains(const Bodies& inside, const ScriptRuntime::Ref<QZ_Physics>& body)
{
    if (!inside || !body)
        return false;
    for (int32_t i = 0; i < inside->Count(); i++)
        if ((*inside)[i] == body)
            return true;
    return false;
}

// The bodies inside as they are now, to tell each of them whatever a receiver
// does to the lists.
inline std::vector<ScriptRuntime::Ref<QZ_Physics>> Snapshot(const Bodies& inside)
{
    std::vector<ScriptRuntime::Ref<QZ_Physics>> bodies;
    for (int32_t i = 0; i < inside->Count(); i++)
        bodies.push_back((*inside)[i]);
    return bodies;
}
} // namespace TriggerOccupants
