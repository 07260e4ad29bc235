#pragma once

// Functors for the reference pass.

#include <set>
#include <utility>
#include <vector>

#include "Runtime/Serialize/TransferFunctions/ReferenceRemapper.h"

// Collects, through references flagged kCollectDependencyMetaFlag, every
// object reachable from the objects it is run over. Ids are never changed.
class IDCollectorFunctor : public GenerateIDFunctor
{
public:
    explicit IDCollectorFunctor(std::set<int>& ids)
        : m_IDs(ids)
    {
    }
    int GenerateInstanceID(int instanceID, uint32_t metaFlags) override;

private:
    std::set<int>& m_IDs;
};

// The source-to-clone remapping functor is Orvex::RemapFunctorTempRemapTable
// (Runtime/Core/BaseClasses/ObjectInstantiation.h).
