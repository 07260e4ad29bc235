#pragma once

// Byte arrays of assets (sound files, encoded blobs): a uint32 length and the
// bytes. In the reader's resource-image mode (an image selected on its
// cursor) the stream holds a uint32 size and a uint32 offset instead, and the
// array borrows that range of the loaded image rather than owning a copy.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"

class StreamedBinaryRead;
class StreamedBinaryWrite;

// A length past the bytes left, or a range outside the image, leaves the
// array empty (the reader reports the damage).
void TransferByteArrayRead(DynamicArray<uint8_t>& array, StreamedBinaryRead& reader);
// The same, but on the loading thread the array borrows the bytes where they
// lie in a source held in memory (a mapped file) instead of copying them.
// The caller owns a copy of what it keeps before its loading-thread awake
// returns: the source may close after that.
void TransferByteArrayReadInPlace(DynamicArray<uint8_t>& array, StreamedBinaryRead& reader);
void TransferByteArrayWrite(const DynamicArray<uint8_t>& array, StreamedBinaryWrite& writer);
