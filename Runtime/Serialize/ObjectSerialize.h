/*
 * Lets one Transfer member template serve writing, reading, reference walking and type-tree
 * building, so a class lists its fields once. A virtual function cannot be a template, so each
 * operation has its own override with a concrete visitor type that forwards to the matching
 * instantiation. The two macros belong together: declaring without implementing leaves the
 * overrides undefined at link time.
 */
#pragma once

// Glue between a class's Transfer template and Object's four virtual transfer
// operations. In the class body: DECLARE_OBJECT_SERIALIZE(); in its .cpp:
// IMPLEMENT_OBJECT_SERIALIZE(ClassName). The template already calls its
// Super's, so only the most derived override runs.

#include "Runtime/Serialize/TransferFunctions/ReferenceRemapper.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Serialize/TransferFunctions/TypeTreeBuilder.h"

// The expansion adds no access specifier, so the overrides take the access in force at that point
// of the class body. The override keyword turns a signature that drifts from Object's into a
// compile error.
#define DECLARE_OBJECT_SERIALIZE()                                                                                     \
    void TransferWrite(StreamedBinaryWrite& writer) override;                                                          \
    void TransferRead(StreamedBinaryRead& reader) override;                                                            \
    void TransferReferences(ReferenceRemapper& visitor) override;                                                      \
    void TransferTypeTree(TypeTreeBuilder& builder) override;

// Expanding this instantiates Transfer for all four visitor types, so the template's definition
// must be visible in that .cpp. The type-tree override also wraps the fields in a root field
// called Base, whose begin and end calls must stay paired. The type name comes from the object's
// class id at run time, not from NAME, and the temporary string behind c_str() lives only until
// BeginField returns.
#define IMPLEMENT_OBJECT_SERIALIZE(NAME)                                                                               \
    void NAME::TransferWrite(StreamedBinaryWrite& writer)                                                              \
    {                                                                                                                  \
        Transfer(writer);                                                                                              \
    }                                                                                                                  \
    void NAME::TransferRead(StreamedBinaryRead& reader)                                                                \
    {                                                                                                                  \
        Transfer(reader);                                                                                              \
    }                                                                                                                  \
    void NAME::TransferReferences(ReferenceRemapper& visitor)                                                          \
    {                                                                                                                  \
        Transfer(visitor);                                                                                             \
    }                                                                                                                  \
    void NAME::TransferTypeTree(TypeTreeBuilder& builder)                                                              \
    {                                                                                                                  \
        builder.BeginField("Base", Object::ClassIDToString(GetClassID()).c_str(), this, 0);                            \
        Transfer(builder);                                                                                             \
        builder.EndField();                                                                                            \
    }
