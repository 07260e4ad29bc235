#pragma once

// Small services over the transfer framework: an object's serialized state
// into a byte buffer and back, copying state between objects of one class,
// finding a type-tree field by a dotted path, and collecting everything an
// object references. The type tree of an object is GenerateTypeTree
// (TypeTreeBuilder.h).

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Serialize/TypeTree.h"

// Empties the buffer and fills it with the object's write transfer.
void WriteObjectToVector(Object& object, std::vector<uint8_t>& buffer, uint32_t transferFlags = 0);
// Reads the object from the whole buffer (position 0 to its length). Only an
// overrun is logged; the result also tells a shorter read apart: true when the
// read stayed in bounds and consumed exactly the buffer.
bool ReadObjectFromVector(Object& object, const std::vector<uint8_t>& buffer, uint32_t transferFlags = 0);
// Copies the source's state onto a destination of the same class (and, for
// script behaviours, the same field layout); the destination keeps its owner
// and is awakened with mode 4. Mismatched types change nothing.
void CopySerialized(Object& source, Object& destination);
// Field names separated by '.'; each must match a child's name exactly. Null
// when one is missing.
const TypeTree* FindTypeTreeChildByPath(const TypeTree& tree, const std::string& path);
// Adds the object's id and, recursively, the ids of every object reached
// through references that the collector follows (meta flag 0x40).
void CollectPPtrs(Object& object, std::set<int>& ids);
