#pragma once

// FastPropertyName: a shader property name interned once into a 32-bit id,
// so every later look-up compares integers.
//
// Id layout: the top two bits give the kind. 01 built-in vector, 10 built-in
// matrix, 11 built-in texture (low 30 bits: the row of that built-in table);
// 00 a name interned here (low bits: a process-wide counter that never goes
// back, not even after CleanupFastPropertyNames). -1 means not initialised.
//
// Interning and look-ups take a lock, so ids may be resolved and named from
// any thread.

#include <cstdint>
#include <string>

enum FastPropertyNameKind : uint32_t
{
    kFastPropertyNameKindMask = 0xC0000000u,
    kFastPropertyNameIndexMask = 0x3FFFFFFFu,
    kFastPropertyNameBuiltinVector = 0x40000000u,
    kFastPropertyNameBuiltinMatrix = 0x80000000u,
    kFastPropertyNameBuiltinTexEnv = 0xC0000000u,
};

struct FastPropertyName
{
    int index = -1;

    FastPropertyName() = default;
    explicit FastPropertyName(const char* name) { Init(name); }

    // Sets the id of the text (an already interned text keeps its id).
    void Init(const char* name);
    const char* GetName() const;

    bool IsValid() const { return index != -1; }
    bool IsBuiltin() const { return IsBuiltinID(index); }
    bool IsBuiltinVector() const
    {
        return index != -1 && (uint32_t(index) & kFastPropertyNameKindMask) == kFastPropertyNameBuiltinVector;
    }
    bool IsBuiltinMatrix() const
    {
        return index != -1 && (uint32_t(index) & kFastPropertyNameKindMask) == kFastPropertyNameBuiltinMatrix;
    }
    bool IsBuiltinTexEnv() const
    {
        return index != -1 && (uint32_t(index) & kFastPropertyNameKindMask) == kFastPropertyNameBuiltinTexEnv;
    }
    int BuiltinIndex() const { return int(uint32_t(index) & kFastPropertyNameIndexMask); }

    static bool IsBuiltinID(int id) { return id != -1 && (uint32_t(id) & kFastPropertyNameKindMask) != 0; }

    bool operator==(const FastPropertyName& other) const { return index == other.index; }
    bool operator!=(const FastPropertyName& other) const { return index != other.index; }
    bool operator<(const FastPropertyName& other) const { return index < other.index; }
};

// The text of any id: "<noninit>" for -1 and for ids never handed out.
const char* GetFastPropertyNameText(int id);

// Standard CRC-32 of the text's bytes, low 28 bits.
uint32_t ComputePropertyNameHash(const char* name);
// Id of the last interned name (in name order) with that hash; -1 when none.
int FindPropertyNameByHash(uint32_t hash);

// Frees the name map and the built-in name tables; the id counter keeps going.
void CleanupFastPropertyNames();
