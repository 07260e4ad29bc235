#include "Runtime/Core/BaseClasses/RefCountedName.h"

#include <cstring>

#include "Runtime/Core/Memory/MemoryMacros.h"

namespace
{
// The interned names. Aligned so that bit 0 of their address is clear.
alignas(4) const char kEmptyName[] = "";
alignas(4) const char kTextMeshName[] = "TextMesh";
const char* const kConstantNames[] = {kEmptyName, kTextMeshName};
const int kConstantNameCount = 2;

const uint32_t kCountMask = 0xFFFF;

uint32_t* HeaderOf(uintptr_t word)
{
    return reinterpret_cast<uint32_t*>(word - 1 - sizeof(uint32_t));
}

uintptr_t AllocateShared(const char* text, MemLabelId label)
{
    size_t length = std::strlen(text);
    char* block = static_cast<char*>(LabelAlloc(length + 5, 16, label, kAllocateOptionNone, __FILE__, __LINE__));
    uint32_t header = 1u | (uint32_t(label) << 16);
    std::memcpy(block, &header, sizeof(header));
    std::memcpy(block + 4, text, length + 1);
    return reinterpret_cast<uintptr_t>(block + 4) | 1;
}
} // namespace

const char* ConstantNameTable::Find(const char* text) const
{
    for (int i = 0; i < kConstantNameCount; i++)
        if (std::strcmp(kConstantNames[i], text) == 0)
            return kConstantNames[i];
    return nullptr;
}

const char* ConstantNameTable::GetEmptyName() const
{
    return kConstantNames[0];
}

int ConstantNameTable::GetCount() const
{
    return kConstantNameCount;
}

ConstantNameTable& GetConstantNameTable()
{
    static ConstantNameTable table;
    return table;
}

RefCountedName::RefCountedName()
    : m_Word(reinterpret_cast<uintptr_t>(kEmptyName))
{
}

RefCountedName::RefCountedName(const RefCountedName& other)
    : m_Word(0)
{
    AssignShared(other);
}

RefCountedName& RefCountedName::operator=(const RefCountedName& other)
{
    if (this != &other)
        AssignShared(other);
    return *this;
}

void RefCountedName::Assign(const char* text, MemLabelId label)
{
    // The new word is made before the old one is released: the text may be
    // this name's own (name.Assign(name.GetText(), ...)), and releasing first
    // would read it from a freed block.
    const char* interned = GetConstantNameTable().Find(text);
    const uintptr_t word = interned != nullptr ? reinterpret_cast<uintptr_t>(interned) : AllocateShared(text, label);
    Release();
    m_Word = word;
}

void RefCountedName::AssignShared(const RefCountedName& other)
{
    if (this == &other)
        return;
    uintptr_t word = other.m_Word;
    Release();
    if ((word & 1) == 0)
    {
        m_Word = word;
        return;
    }
    uint32_t* header = HeaderOf(word);
    uint32_t current = __atomic_load_n(header, __ATOMIC_ACQUIRE);
    for (;;)
    {
        if ((current & kCountMask) == kCountMask)
        {
            // Full: one more holder would carry into the label bits.
            m_Word = AllocateShared(reinterpret_cast<const char*>(word - 1), MemLabelId(current >> 16));
            return;
        }
        if (__atomic_compare_exchange_n(header, &current, current + 1, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE))
            break;
    }
    m_Word = word;
}

void RefCountedName::Release()
{
    if ((m_Word & 1) != 0)
    {
        uint32_t* header = HeaderOf(m_Word);
        uint32_t result = __atomic_sub_fetch(header, 1u, __ATOMIC_ACQ_REL);
        if ((result & kCountMask) == 0)
            LabelFree(header, MemLabelId(result >> 16));
    }
    m_Word = 0;
}

int RefCountedName::GetShareCount() const
{
    if ((m_Word & 1) == 0)
        return 0;
    return int(__atomic_load_n(HeaderOf(m_Word), __ATOMIC_ACQUIRE) & kCountMask);
}
