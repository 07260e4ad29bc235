#pragma once

// Writes an object's fields to a byte stream: scalars as their little-endian
// bytes, containers as an Int32 count and the elements, strings as an Int32
// length and the bytes followed by padding to 4. No names or tags.

#include <string>

#include "Runtime/Serialize/CacheWriter.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTraits.h"
#include "Runtime/Serialize/TransferFunctions/TransferBase.h"

class StreamedBinaryWrite : public TransferBase
{
public:
    StreamedBinaryWrite() = default;

    // Sets the flags; the caller attaches the cursor to a writer.
    CacheWriteCursor& Init(uint32_t flags)
    {
        m_Flags = flags;
        return m_Cursor;
    }
    CacheWriteCursor& GetCursor() { return m_Cursor; }

    bool IsReading() const { return false; }
    bool IsWriting() const { return true; }

    template <class T>
    void Transfer(T& data, const char* /*name*/, int /*metaFlags*/ = 0)
    {
        SerializeTraits<T>::Transfer(data, *this);
    }

    template <class T>
    void TransferBasicData(T& data)
    {
        m_Cursor.Write(&data, sizeof(T));
    }
    void TransferUInt32(uint32_t& value, const char* = "", int = 0) { m_Cursor.Write(&value, 4); }

    void Align() { m_Cursor.Align4(); }

    void TransferString(std::string& data)
    {
        const int32_t length = int32_t(data.size());
        m_Cursor.Write(&length, 4);
        for (char c : data)
            m_Cursor.WriteByte(uint8_t(c));
        Align();
    }

    template <class Container>
    void TransferSTLStyleArray(Container& data)
    {
        typedef typename Container::value_type Value;
        const int32_t count = int32_t(data.size());
        m_Cursor.Write(&count, 4);
        if constexpr (std::is_arithmetic_v<Value>)
        {
            if (!data.empty())
                m_Cursor.Write(data.data(), data.size() * sizeof(Value));
        }
        else
            for (Value& element : data)
                SerializeTraits<Value>::Transfer(element, *this);
    }

    template <class Map>
    void TransferSTLStyleMap(Map& data)
    {
        typedef std::pair<typename Map::key_type, typename Map::mapped_type> Pair;
        const int32_t count = int32_t(data.size());
        m_Cursor.Write(&count, 4);
        for (auto& entry : data)
        {
            Pair pair(entry.first, entry.second);
            SerializeTraits<Pair>::Transfer(pair, *this);
        }
    }

    template <class Set>
    void TransferSTLStyleSet(Set& data)
    {
        typedef typename Set::value_type Value;
        const int32_t count = int32_t(data.size());
        m_Cursor.Write(&count, 4);
        for (const Value& entry : data)
        {
            Value copy = entry;
            SerializeTraits<Value>::Transfer(copy, *this);
        }
    }

    // Without kSerializeForFile: (instance id, 0); with it: (file id, path id).
    template <class T>
    void TransferPPtr(PPtr<T>& reference)
    {
        FileIdentifierPair pair{reference.GetInstanceID(), 0};
        if (IsSerializingForFile())
            ToFileReference(reference.GetInstanceID(), pair);
        m_Cursor.Write(&pair.fileID, 4);
        m_Cursor.Write(&pair.pathID, 4);
    }

    // A raw byte blob: the count (TransferTypeless), then the bytes and padding.
    void TransferTypeless(uint32_t* byteSize, const char* = "", int = 0) { m_Cursor.Write(byteSize, 4); }
    void TransferTypelessData(uint32_t byteSize, const void* data)
    {
        if (byteSize == 0)
            return;
        m_Cursor.Write(data, byteSize);
        Align();
    }

private:
    CacheWriteCursor m_Cursor;
};

typedef StreamedBinaryWrite BinaryStreamWriter;
