/*
 * Computes CRC-32 over byte ranges and keeps a fixed list of names paired with their CRC-32
 * values. Checksums go through CRC32Update, which consumes one byte per step with the help of a
 * 256-entry table. The name table is hashed with that same function, so its first use also brings
 * the byte table into being. Both tables are function-local statics that are filled once and only
 * read afterwards.
 */
#include "Runtime/Kinetra/Crc32.h"

#include <array>

namespace kinetra
{
namespace
{
// Each entry is the CRC state left after feeding the eight bits of n, lowest first, into a zero
// register. Entry 0 is 0; for n = 128, seven plain shifts bring the set bit down to bit 0 and the
// eighth step leaves 0xEDB88320.
std::array<uint32_t, 256> BuildCrc32Table()
{
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n)
    {
        uint32_t c = n;
        // The bit about to be shifted out decides whether the polynomial is folded in, so c is
        // tested before it is shifted. 0xEDB88320 is 0x04C11DB7 with its bits reversed, which
        // matches the shift to the right.
        for (int k = 0; k < 8; ++k)
            c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

// The position in this list is the index that GetGenericID takes, so order matters:
// kGenericIDGravityWeight is 43, and entry 43, counted from 0, is "GravityWeight". Inserting or
// removing a name moves all later indices. The list must hold kGenericIDCount names, because a
// shorter one would leave null pointers for BuildGenericIDTable to hash.
const char* const kGenericNames[kGenericIDCount] = {"T",
                                                    "Q",
                                                    "S",
                                                    "A",
                                                    "B",
                                                    "C",
                                                    "D",
                                                    "E",
                                                    "X",
                                                    "Y",
                                                    "Z",
                                                    "W",
                                                    "Result",
                                                    "Min",
                                                    "Max",
                                                    "Value",
                                                    "MinMin",
                                                    "MinMax",
                                                    "MaxMin",
                                                    "MaxMax",
                                                    "In",
                                                    "Out",
                                                    "RangeA",
                                                    "RangeB",
                                                    "RangeC",
                                                    "RangeD",
                                                    "RangeE",
                                                    "WeightA",
                                                    "WeightB",
                                                    "WeightC",
                                                    "WeightD",
                                                    "WeightE",
                                                    "OutA",
                                                    "OutB",
                                                    "OutC",
                                                    "OutD",
                                                    "OutE",
                                                    "Num",
                                                    "Den",
                                                    "Rem",
                                                    "DampTime",
                                                    "DeltaTime",
                                                    "PreviousValue",
                                                    "GravityWeight",
                                                    "SrcRefX",
                                                    "DstRefX",
                                                    "SrcPivotX",
                                                    "DstPivotX",
                                                    "RefWeight",
                                                    "PivotWeight",
                                                    "XI",
                                                    "XO",
                                                    "Condition",
                                                    "StateTime",
                                                    "StateSpeed",
                                                    "StateExitTime",
                                                    "DoTransition",
                                                    "NextStateStartTime",
                                                    "TransitionDuration",
                                                    "TransitionOffset",
                                                    "TransitionStartTime",
                                                    "StateMachineWeight",
                                                    "TransitionTime",
                                                    "BlendWeight",
                                                    "StateWeight",
                                                    "StabilizeFeet",
                                                    "RootX",
                                                    "LeftFoot.WeightT",
                                                    "LeftFoot.WeightR",
                                                    "RightFoot.WeightT",
                                                    "RightFoot.WeightR",
                                                    "ComputeSource",
                                                    "LookAt",
                                                    "LeftFootX",
                                                    "RightFootX",
                                                    "LeftFootSpeedT",
                                                    "LeftFootSpeedQ",
                                                    "RightFootSpeedT",
                                                    "RightFootSpeedQ",
                                                    "LeftFootStableT",
                                                    "LeftFootStableQ",
                                                    "RightFootStableT",
                                                    "RightFootStableQ",
                                                    "RootSpeedT",
                                                    "RootSpeedQ",
                                                    "RootStableT",
                                                    "RootStableQ",
                                                    "LeftFootProjX",
                                                    "RightFootProjX",
                                                    "PlantFeet",
                                                    "LeftFootSafeX",
                                                    "RightFootSafeX",
                                                    "PositionX",
                                                    "PositionY",
                                                    "PositionZ",
                                                    "QuaternionX",
                                                    "QuaternionY",
                                                    "QuaternionZ",
                                                    "QuaternionW",
                                                    "ScaleX",
                                                    "ScaleY",
                                                    "ScaleZ",
                                                    "DynamicCurve"};

std::array<GenericID, kGenericIDCount> BuildGenericIDTable()
{
    std::array<GenericID, kGenericIDCount> table{};
    // The name pointer is kept beside its hash. It refers to a string literal, so it stays valid
    // for the whole program and nobody frees it.
    for (int i = 0; i < kGenericIDCount; ++i)
        table[size_t(i)] = GenericID{CRC32(kGenericNames[i]), kGenericNames[i]};
    return table;
}
} // namespace

const uint32_t* GetCRC32Table()
{
    // A static local is initialised when control first reaches it, and concurrent first callers
    // wait until that one build is done. The returned pointer stays valid for the rest of the
    // program.
    static const std::array<uint32_t, 256> table = BuildCrc32Table();
    return table.data();
}

// Can be called piecewise: the final complement of one call is undone by the first complement of
// the next, so hashing "ab" equals hashing "a" and then "b" with the value returned for "a". A
// size of 0 returns crc unchanged and does not read data.
uint32_t CRC32Update(uint32_t crc, const void* data, size_t size)
{
    const uint32_t* table = GetCRC32Table();
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    crc = ~crc;
    // The low byte of the state, mixed with the input byte, picks the table entry. For a first
    // byte 'T' (0x54) and crc 0 the state is 0xFFFFFFFF, so the index is 0xFF ^ 0x54 = 0xAB and
    // that entry is combined with 0x00FFFFFF.
    for (size_t i = 0; i < size; ++i)
        crc = table[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

const GenericID* GetGenericIDTable()
{
    // Building on first call rather than at load time means callers do not depend on the order in
    // which the program's globals are initialised.
    static const std::array<GenericID, kGenericIDCount> table = BuildGenericIDTable();
    return table.data();
}

uint32_t GetGenericID(int index)
{
    // Callers pass constants; a stray index answers no identifier rather than reading past the table.
    if (index < 0 || index >= kGenericIDCount)
        return 0;
    return GetGenericIDTable()[index].id;
}
} // namespace kinetra
