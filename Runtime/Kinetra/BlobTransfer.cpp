/*
 * Stops a blob read at a damaged count: the count is weighed against the bytes left, and a misfit
 * leaves its text in the pass's context and marks the cursor damaged.
 */
#include "Runtime/Kinetra/BlobTransfer.h"

namespace kinetra
{
namespace BlobTransferDetail
{
void Fail(StreamedBinaryRead& reader, const std::string& text)
{
    BlobTransferContext* context = ContextOf(reader);
    // The first text stays; the cursor is marked even without a context.
    if (context != nullptr && context->failure.empty())
        context->failure = text;
    reader.GetCursor().MarkDamaged();
}

bool CountFits(StreamedBinaryRead& reader, uint64_t count, uint64_t elementSize, const char* name)
{
    CacheReadCursor& cursor = reader.GetCursor();
    if (cursor.IsOutOfBounds())
        return false;
    const uint64_t left = cursor.GetBytesLeft();
    // Dividing avoids a wrapping product: with 10 bytes left and 4-byte elements, 10 / 4 = 2, so a
    // count of 3 fails.
    if (elementSize != 0 && count > left / elementSize)
    {
        Fail(reader,
             FormatString("%s holds %llu elements of %llu bytes, more than the %llu bytes left", name,
                          (unsigned long long)count, (unsigned long long)elementSize, (unsigned long long)left));
        return false;
    }
    return true;
}
} // namespace BlobTransferDetail
} // namespace kinetra
