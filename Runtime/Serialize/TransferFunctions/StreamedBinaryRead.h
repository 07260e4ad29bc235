#pragma once

// Reads what StreamedBinaryWrite wrote. Every count and length is checked
// against the bytes left in the cursor's range before anything is allocated:
// a damaged count marks the cursor out of bounds (logging the corruption
// message once) and leaves the container empty.

#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "Runtime/Serialize/CacheReader.h"
#include "Runtime/Serialize/LoadedNameTable.h"
#include "Runtime/Serialize/ResourceImage.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTraits.h"
#include "Runtime/Serialize/TransferFunctions/TransferBase.h"

class ByteArrayLoans;

class StreamedBinaryRead : public TransferBase
{
public:
    StreamedBinaryRead() = default;

    CacheReadCursor& Init(uint32_t flags)
    {
        m_Flags = flags;
        return m_Cursor;
    }
    CacheReadCursor& GetCursor() { return m_Cursor; }
    // Names read in this pass are shared through the table (not owned; null:
    // each name gets its own copy).
    void SetNameTable(LoadedNameTable* names) { m_Names = names; }
    LoadedNameTable* GetNameTable() const { return m_Names; }
    // Byte arrays read in place borrow their source only when the reader has
    // a lender, one who settles the loans before the source closes (not
    // owned; null: every byte array read is copied).
    void SetByteArrayLoans(ByteArrayLoans* loans) { m_Loans = loans; }
    ByteArrayLoans* GetByteArrayLoans() const { return m_Loans; }
    // The owner of the whole-source block the cursor reads (not owned; null:
    // none). A share keeps bytes read in place valid after the source closes.
    void SetInPlaceSource(const std::shared_ptr<MappedFileReader>* source) { m_InPlaceSource = source; }
    std::shared_ptr<const void> ShareInPlaceSource() const
    {
        return m_InPlaceSource != nullptr && m_Cursor.ReadsWholeSourceInPlace() ? *m_InPlaceSource : nullptr;
    }

    bool IsReading() const { return true; }
    bool IsWriting() const { return false; }

    template <class T>
    void Transfer(T& data, const char* /*name*/, int /*metaFlags*/ = 0)
    {
        SerializeTraits<T>::Transfer(data, *this);
    }

    template <class T>
    void TransferBasicData(T& data)
    {
        if constexpr (std::is_same_v<T, bool>)
        {
            uint8_t byte;
            m_Cursor.Read(&byte, 1);
            data = byte != 0;
        }
        else
            m_Cursor.Read(&data, sizeof(T));
    }
    void TransferUInt32(uint32_t& value, const char* = "", int = 0) { m_Cursor.Read(&value, 4); }

    void Align() { m_Cursor.Align4(); }
    void ReadDirect(void* destination, size_t length) { m_Cursor.Read(destination, length); }

    void TransferString(std::string& data)
    {
        std::string_view text;
        TransferStringView(text, data);
        if (text.data() != data.data())
            data.assign(text);
    }

    // TransferString without the copy: the text is left where it lies in the
    // source, or copied into `spill` when it crosses a block. The view holds
    // until the cursor moves on.
    void TransferStringView(std::string_view& text, std::string& spill)
    {
        int32_t length = 0;
        m_Cursor.Read(&length, 4);
        if (!CheckCount(length, 1))
        {
            text = std::string_view();
            return;
        }
        if (const uint8_t* bytes = m_Cursor.ReadInPlace(size_t(length)))
            text = std::string_view(reinterpret_cast<const char*>(bytes), size_t(length));
        else
        {
            spill.resize(size_t(length));
            if (length > 0)
                ReadDirect(spill.data(), size_t(length));
            text = spill;
        }
        Align();
    }

    template <class Container>
    void TransferSTLStyleArray(Container& data)
    {
        typedef typename Container::value_type Value;
        if (m_Cursor.HasResourceImageSelection())
        {
            ReadArrayFromResourceImage(data);
            return;
        }
        int32_t count = 0;
        m_Cursor.Read(&count, 4);
        if (!CheckCount(count, SerializeTraits<Value>::kMinStreamSize))
        {
            data.clear();
            return;
        }
        if constexpr (sizeof(Value) == 1 && std::is_arithmetic_v<Value> && !std::is_same_v<Value, bool> &&
                      requires(const Value* p) { data.assign(p, p); })
        {
            // Bytes lying in one block are copied once, not zeroed by a resize first.
            if (const uint8_t* bytes = m_Cursor.ReadInPlace(size_t(count)))
            {
                const Value* first = reinterpret_cast<const Value*>(bytes);
                data.assign(first, first + count);
                return;
            }
        }
        data.resize(size_t(count));
        if constexpr (std::is_arithmetic_v<Value> && !std::is_same_v<Value, bool>)
        {
            if (count > 0)
                ReadDirect(data.data(), size_t(count) * sizeof(Value));
        }
        else
            for (Value& element : data)
                SerializeTraits<Value>::Transfer(element, *this);
    }

    template <class Map>
    void TransferSTLStyleMap(Map& data)
    {
        typedef std::pair<typename Map::key_type, typename Map::mapped_type> Pair;
        data.clear();
        int32_t count = 0;
        m_Cursor.Read(&count, 4);
        if (!CheckCount(count, SerializeTraits<Pair>::kMinStreamSize))
            return;
        for (int32_t i = 0; i < count; i++)
        {
            Pair pair{};
            SerializeTraits<Pair>::Transfer(pair, *this);
            data.insert(std::move(pair));
        }
    }

    template <class Set>
    void TransferSTLStyleSet(Set& data)
    {
        typedef typename Set::value_type Value;
        data.clear();
        int32_t count = 0;
        m_Cursor.Read(&count, 4);
        if (!CheckCount(count, SerializeTraits<Value>::kMinStreamSize))
            return;
        for (int32_t i = 0; i < count; i++)
        {
            Value value{};
            SerializeTraits<Value>::Transfer(value, *this);
            data.insert(std::move(value));
        }
    }

    template <class T>
    void TransferPPtr(PPtr<T>& reference)
    {
        FileIdentifierPair pair{0, 0};
        m_Cursor.Read(&pair.fileID, 4);
        m_Cursor.Read(&pair.pathID, 4);
        int instanceID = pair.fileID;
        if (IsSerializingForFile())
            FromFileReference(pair, instanceID);
        reference.SetInstanceID(instanceID);
    }

    // Reads the blob's count; a count larger than what is left reads as 0 and
    // marks the cursor damaged.
    void TransferTypeless(uint32_t* byteSize, const char* = "", int = 0)
    {
        m_Cursor.Read(byteSize, 4);
        if (*byteSize > 0x7FFFFFFFu || !CheckCount(int32_t(*byteSize), 1))
            *byteSize = 0;
    }
    // Null destination skips the bytes.
    void TransferTypelessData(uint32_t byteSize, void* data)
    {
        if (byteSize == 0)
            return;
        if (data != nullptr)
            ReadDirect(data, byteSize);
        else
            m_Cursor.Skip(byteSize);
        Align();
    }

    // The (size, offset) that stands in for data kept in the selected image;
    // clears the selection.
    void ReadResourceImageReference(uint32_t& size, uint32_t& offset)
    {
        m_Cursor.Read(&size, 4);
        m_Cursor.Read(&offset, 4);
        m_Cursor.ClearResourceImageSelection();
    }

private:
    bool CheckCount(int32_t count, size_t minElementSize)
    {
        if (m_Cursor.IsOutOfBounds())
            return false;
        const size_t position = m_Cursor.GetPosition();
        if (count < 0)
        {
            // Reported as a read reaching past the range.
            m_Cursor.CheckBounds(position, m_Cursor.GetBytesLeft() + 1);
            return false;
        }
        const size_t need = size_t(count) * (minElementSize == 0 ? 1 : minElementSize);
        if (need > m_Cursor.GetBytesLeft())
        {
            m_Cursor.CheckBounds(position, need);
            return false;
        }
        return true;
    }

    template <class Container>
    void ReadArrayFromResourceImage(Container& data)
    {
        typedef typename Container::value_type Value;
        uint32_t size = 0;
        uint32_t offset = 0;
        m_Cursor.Read(&size, 4);
        m_Cursor.Read(&offset, 4);
        data.clear();
        if constexpr (std::is_arithmetic_v<Value> && !std::is_same_v<Value, bool>)
        {
            const void* source = GetResourceImageDataAt(m_Cursor, offset, size);
            m_Cursor.ClearResourceImageSelection();
            if (source != nullptr && size % sizeof(Value) == 0)
            {
                data.resize(size / sizeof(Value));
                if (size > 0)
                    std::memcpy(data.data(), source, size);
            }
        }
        m_Cursor.ClearResourceImageSelection();
    }

    CacheReadCursor m_Cursor;
    LoadedNameTable* m_Names = nullptr;
    ByteArrayLoans* m_Loans = nullptr;
    const std::shared_ptr<MappedFileReader>* m_InPlaceSource = nullptr;
};

typedef StreamedBinaryRead BinaryStreamReader;
