#pragma once

// The one-word name of game objects and named assets.
//   bit 0 clear: points to an interned constant string (nothing owned), or null
//                after Release;
//   bit 0 set:   word - 1 is the text of a shared heap block laid out as
//                [UInt32 header: low 16 bits share count, high 16 bits memory
//                label][text][NUL].
// The count never spills into the label bits: a name that already has 65535
// holders is copied instead of shared.

#include <cstdint>

#include "Runtime/Core/Memory/MemoryLabels.h"

class RefCountedName
{
public:
    RefCountedName();
    ~RefCountedName() { Release(); }
    RefCountedName(const RefCountedName& other);
    RefCountedName& operator=(const RefCountedName& other);

    void Assign(const char* text, MemLabelId label);
    void AssignShared(const RefCountedName& other);
    void Release();

    const char* GetText() const { return reinterpret_cast<const char*>(m_Word & ~uintptr_t(1)); }
    const char* c_str() const { return GetText(); }
    bool IsShared() const { return (m_Word & 1) != 0; }
    // The share count of a heap name, 0 for an interned one.
    int GetShareCount() const;

private:
    uintptr_t m_Word;
};

// Interned constant names; the first entry is the empty name.
class ConstantNameTable
{
public:
    // The entry equal byte for byte, or null (linear search).
    const char* Find(const char* text) const;
    const char* GetEmptyName() const;
    int GetCount() const;
};
ConstantNameTable& GetConstantNameTable();
