/*
 * Moves byte arrays between a stream and memory. After a read an array either owns a copy of its
 * bytes or borrows them, from a range of the resource image or from the source itself. Source
 * borrows are entered in the reader's loans, and settling later turns those that still borrow into
 * owned copies, which has to happen while the source is open.
 */
#include "Runtime/Serialize/TransferFunctions/ByteArrayTransfer.h"

#include "Runtime/Serialize/ResourceImage.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"

namespace
{
// The read fills every byte, so the array is sized unzeroed; a stream cut
// short (the reader has reported it) leaves the array empty.
void ReadOwnedBytes(DynamicArray<uint8_t>& array, uint32_t length, StreamedBinaryRead& reader)
{
    array.resize_uninitialized(length);
    reader.ReadDirect(array.data(), length);
    if (reader.GetCursor().IsOutOfBounds())
        array.free();
}
} // namespace

void TransferByteArrayRead(DynamicArray<uint8_t>& array, StreamedBinaryRead& reader)
{
    CacheReadCursor& cursor = reader.GetCursor();
    array.free();
    if (cursor.HasResourceImageSelection())
    {
        uint32_t size = 0;
        uint32_t offset = 0;
        cursor.Read(&size, 4);
        cursor.Read(&offset, 4);
        const void* data = GetResourceImageDataAt(cursor, offset, size);
        // Cleared whether or not the lookup found data, so one selection serves one array and the
        // next read expects a length and bytes again.
        cursor.ClearResourceImageSelection();
        if (data != nullptr && size > 0)
        {
            uint8_t* begin = const_cast<uint8_t*>(static_cast<const uint8_t*>(data));
            array.AssignExternal(begin, begin + size);
        }
        return;
    }
    uint32_t length = 0;
    reader.TransferTypeless(&length);
    if (length > 0)
        ReadOwnedBytes(array, length, reader);
}

void TransferByteArrayReadInPlace(DynamicArray<uint8_t>& array, StreamedBinaryRead& reader)
{
    CacheReadCursor& cursor = reader.GetCursor();
    ByteArrayLoans* loans = reader.GetByteArrayLoans();
    // Nothing has been consumed from the stream at this point, so the plain read can take over
    // from the same position.
    if (loans == nullptr || (reader.GetFlags() & kLoadingOnPreloadThread) == 0 || cursor.HasResourceImageSelection() ||
        !cursor.ReadsWholeSourceInPlace())
    {
        TransferByteArrayRead(array, reader);
        return;
    }
    array.free();
    uint32_t length = 0;
    reader.TransferTypeless(&length);
    if (cursor.IsOutOfBounds() || length == 0)
        return;
    // With a length of 10 and 6 bytes left, no borrow is tried; the copying path below runs and
    // leaves the array empty once the cursor is out of bounds.
    if (length <= cursor.GetBytesLeft())
        if (const uint8_t* at = cursor.ReadInPlace(length))
        {
            uint8_t* begin = const_cast<uint8_t*>(at);
            array.AssignExternal(begin, begin + length);
            loans->Add(array);
            return;
        }
    // Not in one block (or cut short): copied as the plain read does.
    ReadOwnedBytes(array, length, reader);
}

int ByteArrayLoans::SettleListed()
{
    int copied = 0;
    for (DynamicArray<uint8_t>* array : m_Arrays)
        if (!array->owns_data())
        {
            // The swap hands the owned copy to the array and leaves the borrowed range in the
            // temporary, which goes away at the end of the block.
            DynamicArray<uint8_t> owned(*array);
            array->swap(owned);
            copied++;
        }
    m_Arrays.clear();
    return copied;
}

void TransferByteArrayWrite(const DynamicArray<uint8_t>& array, StreamedBinaryWrite& writer)
{
    uint32_t length = uint32_t(array.size());
    writer.GetCursor().Write(&length, 4);
    if (length > 0)
        writer.GetCursor().Write(array.data(), length);
}
