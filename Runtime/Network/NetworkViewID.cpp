/*
 * Turns a view ID into text for logs, and into the bit stream's compact form and back. Write picks
 * the shortest form whose fields can hold the ID, 16 bits where possible and 32 otherwise, and
 * Read undoes it by looking at the same leading bits. The two methods must stay in step: the field
 * widths, their order and the leading bits written by one are what the other relies on.
 */
#include "NetworkViewID.h"

#include "Host/RakNet/BitStream.h"

#include <cstdio>

std::string NetworkViewID::ToString() const
{
    char text[64];
    if (m_Kind == kScene)
        std::snprintf(text, sizeof text, "SceneID: %u Level Prefix: %u", m_ID, m_LevelPrefix);
    else
        std::snprintf(text, sizeof text, "AllocatedID: %u", m_ID);
    return text;
}

bool NetworkViewID::Write(RakNet::BitStream& stream) const
{
    if (m_Kind == kScene)
    {
        // Two leading bits, 4 prefix bits and 10 ID bits make 16. Scene(3, 15) fits here; Scene(3,
        // 16) needs a fifth prefix bit and takes the 32-bit form below.
        if (m_ID < 1024 && m_LevelPrefix <= 15)
        {
            stream.Write0();
            stream.Write0();
            stream.WriteUInt32Bits(m_LevelPrefix, 4);
            stream.WriteUInt32Bits(m_ID, 10);
            return true;
        }
        if (m_ID <= 16383 && m_LevelPrefix <= 32767)
        {
            stream.Write1();
            stream.Write0();
            stream.Write0();
            stream.WriteUInt32Bits(m_LevelPrefix, 15);
            stream.WriteUInt32Bits(m_ID, 14);
            return true;
        }
        return false;
    }
    if (m_ID <= 16383)
    {
        stream.Write0();
        stream.Write1();
        stream.WriteUInt32Bits(m_ID, 14);
        return true;
    }
    if (m_ID <= 536870911)
    {
        stream.Write1();
        stream.Write0();
        stream.Write1();
        stream.WriteUInt32Bits(m_ID, 29);
        return true;
    }
    return false;
}

bool NetworkViewID::Read(RakNet::BitStream& stream)
{
    *this = NetworkViewID();
    // The shortest form has 16 bits, so once this test has passed the two short forms can be read
    // without running out.
    if (stream.GetNumberOfUnreadBits() < 16)
        return false;
    bool wide = false, kindBit = false;
    stream.ReadBit(wide);
    if (!wide)
    {
        stream.ReadBit(kindBit);
        if (kindBit)
            return stream.ReadUInt32Bits(m_ID, 14);
        m_Kind = kScene;
        return stream.ReadUInt32Bits(m_LevelPrefix, 4) && stream.ReadUInt32Bits(m_ID, 10);
    }
    bool reserved = false;
    stream.ReadBit(reserved);
    if (reserved)
    {
        // The 64-bit form is reserved: its kind is read, its fields stay zero.
        if (stream.GetNumberOfUnreadBits() < 62)
            return false;
        stream.ReadBit(kindBit);
        m_Kind = kindBit ? kAllocated : kScene;
        return true;
    }
    if (stream.GetNumberOfUnreadBits() < 30)
        return false;
    stream.ReadBit(kindBit);
    if (kindBit)
        return stream.ReadUInt32Bits(m_ID, 29);
    m_Kind = kScene;
    return stream.ReadUInt32Bits(m_LevelPrefix, 15) && stream.ReadUInt32Bits(m_ID, 14);
}
