#pragma once
// Cycle collection and the liveness walk.
//
// Reference counting frees acyclic garbage at once. Collect() finds cycles by trial
// deletion: for every listed object it subtracts the references coming from reference
// slots of listed objects from its count; what is left are references from outside the
// managed graph (C++ locals holding Ref, handles, static fields, the engine), and those
// objects are roots. Everything reachable from a root through reference slots lives.
// The rest is checked again under a reference of the collector's own and then has its
// reference slots cleared; the objects are freed by their counts reaching zero. So the
// collector never frees an object itself, and nothing held by a C++ local is freed.

#include "Host/ScriptRuntime/Class.h"

#include <array>
#include <cstddef>
#include <vector>

namespace ScriptRuntime
{
struct CollectStats
{
    size_t examined = 0;  // listed objects looked at
    size_t reclaimed = 0; // objects whose slots were cleared as unreachable
};

CollectStats Collect();
// Live managed objects (all kinds), for diagnostics and tests.
size_t GetLiveObjectCount();

// Reports objects of a class (or its subclasses) reachable from given roots and from
// the static fields, each once per walk, in batches handed to the callback before the
// walking call returns. Runs on one thread while the graph does not change.
class LivenessWalk
{
public:
    using Callback = void (*)(Object* const* objects, size_t count, void* userData);

    // The batch capacity is raised to at least 1000.
    LivenessWalk(const Class& filter, size_t capacity, Callback callback, void* userData);
    ~LivenessWalk();
    LivenessWalk(const LivenessWalk&) = delete;
    LivenessWalk& operator=(const LivenessWalk&) = delete;

    void FromRoot(Object* root);
    void FromStatics();

private:
    void Walk(Object* start);
    void Flush();
    bool Visit(const Object* object);
    void GrowVisited();
    bool MatchesFilter(const Class& klass);

    const Class& m_Filter;
    size_t m_Capacity;
    Callback m_Callback;
    void* m_UserData;
    std::vector<Object*> m_Batch;
    std::vector<Object*> m_Stack;
    // Objects seen: an open-addressed table (null marks a free slot), a power of two
    // at most half full. A walk meets tens of thousands of objects, so a node per
    // entry cost more than the walk itself.
    std::vector<const Object*> m_Visited;
    size_t m_VisitedCount = 0;
    // The filter's answer by class, direct-mapped: a walk meets a few hundred
    // classes tens of thousands of times, and a class's bases never change.
    struct FilterAnswer
    {
        const Class* klass = nullptr;
        bool matches = false;
    };
    std::array<FilterAnswer, 64> m_FilterAnswers{};
};

} // namespace ScriptRuntime
