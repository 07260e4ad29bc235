#pragma once

// Byte arrays of assets (sound files, encoded blobs): a uint32 length and the
// bytes. In the reader's resource-image mode (an image selected on its
// cursor) the stream holds a uint32 size and a uint32 offset instead, and the
// array borrows that range of the loaded image rather than owning a copy.

#include <cstdint>
#include <vector>

#include "Runtime/Core/Containers/DynamicArray.h"

class StreamedBinaryRead;
class StreamedBinaryWrite;

// A length past the bytes left, or a range outside the image, leaves the
// array empty (the reader reports the damage).
void TransferByteArrayRead(DynamicArray<uint8_t>& array, StreamedBinaryRead& reader);
// The same, but on the loading thread, with a lender set on the reader
// (SetByteArrayLoans), the array borrows the bytes where they lie in a source
// held in memory (a mapped file) instead of copying them, and is listed in
// the loans. The object owns a copy of what it keeps before its
// loading-thread awake returns: the source may close after that.
void TransferByteArrayReadInPlace(DynamicArray<uint8_t>& array, StreamedBinaryRead& reader);

// The byte arrays of one object's read that borrow the source's bytes. The
// lender (the loader) runs the object's loading-thread awake and then settles
// before the source closes. The arrays belong to the object: it must be alive
// when the loans are settled.
class ByteArrayLoans
{
public:
    void Add(DynamicArray<uint8_t>& array) { m_Arrays.push_back(&array); }
    size_t size() const { return m_Arrays.size(); }
    // Forgets the loans past `count`: their object was dropped unread.
    void Forget(size_t count) { m_Arrays.resize(count); }
    // Every array that still borrows gets its own copy of its bytes, and the
    // list empties; returns how many had to be copied. Inline: most objects
    // borrow nothing.
    int Settle() { return m_Arrays.empty() ? 0 : SettleListed(); }

private:
    int SettleListed();

    std::vector<DynamicArray<uint8_t>*> m_Arrays;
};

void TransferByteArrayWrite(const DynamicArray<uint8_t>& array, StreamedBinaryWrite& writer);
