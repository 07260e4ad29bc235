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
    explicit IDCollectorFunctor(std::set<int>& ids) : m_IDs(ids) {}
    int GenerateInstanceID(int instanceID, uint32_t metaFlags) override;

private:
    std::set<int>& m_IDs;
};

// Maps old ids to new ones through a table sorted by old id; unknown ids stay.
class RemapFunctorTempRemapTable : public GenerateIDFunctor
{
public:
    typedef std::vector<std::pair<int, int>> Table;
    explicit RemapFunctorTempRemapTable(const Table& sortedTable) : m_Table(sortedTable) {}
    int GenerateInstanceID(int instanceID, uint32_t metaFlags) override;

private:
    const Table& m_Table;
};
