#pragma once

// How the blob building blocks pass through the transfer functions. The pass's
// user data is a BlobTransferContext: the allocator that records and arrays are
// created from while writing or reading, and what the read found wrong. A read
// checks every count against the bytes left before it allocates anything; a
// damaged count names its field in the context and marks the cursor damaged,
// so the object is refused.
//
//   offset array   type tree "vector" > "Array" > ("size", "data"); stream: Int32 count, the elements
//   OffsetPtr      type tree "OffsetPtr" > "data"; stream: the target record inline
//   static vector  type tree "staticvector" > "Array" > ("size", "data"); stream: Int32 count, the
//                  elements (written with the full capacity; on read surplus elements are skipped)

#include <cstring>
#include <new>
#include <string>
#include <type_traits>

#include "Runtime/Kinetra/Blob.h"
#include "Runtime/Kinetra/ChainedAllocator.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Serialize/TransferFunctions/ReferenceRemapper.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Serialize/TransferFunctions/TypeTreeBuilder.h"

namespace kinetra
{
struct BlobTransferContext
{
    memory::Allocator* allocator = nullptr;
    // The first problem a read found, naming the field; empty while the data is sound.
    std::string failure;
};

namespace BlobTransferDetail
{
template <class TransferFunction>
BlobTransferContext* ContextOf(TransferFunction& transfer)
{
    return static_cast<BlobTransferContext*>(transfer.GetUserData());
}

void Fail(StreamedBinaryRead& reader, const std::string& text);
// Whether count elements of elementSize stream bytes fit in what is left (64-bit arithmetic).
bool CountFits(StreamedBinaryRead& reader, uint64_t count, uint64_t elementSize, const char* name);

template <class T, class TransferFunction>
T* NewRecord(TransferFunction& transfer)
{
    BlobTransferContext* context = ContextOf(transfer);
    if (context == nullptr || context->allocator == nullptr)
        return nullptr;
    void* memory = context->allocator->Allocate(sizeof(T), alignof(T) > 8 ? alignof(T) : 8);
    return memory != nullptr ? ::new (memory) T() : nullptr;
}
} // namespace BlobTransferDetail

template <class E, class TransferFunction>
void TransferOffsetArray(uint32_t& count, OffsetPtr<E>& data, const char* name, TransferFunction& transfer)
{
    static_assert(std::is_trivially_destructible_v<E>, "blob elements are freed wholesale");
    using namespace BlobTransferDetail;
    if constexpr (std::is_same_v<TransferFunction, TypeTreeBuilder>)
    {
        transfer.BeginField(name, "vector", &count, 0);
        transfer.BeginArray("Array", "Array", nullptr, 0);
        E sample{};
        transfer.Transfer(sample, "data");
        transfer.EndArray();
        transfer.EndField();
    }
    else if constexpr (std::is_same_v<TransferFunction, StreamedBinaryWrite>)
    {
        const int32_t stored = int32_t(count);
        transfer.GetCursor().Write(&stored, 4);
        E* elements = data.Get();
        for (uint32_t i = 0; elements != nullptr && i < count; ++i)
            transfer.Transfer(elements[i], "data");
    }
    else if constexpr (std::is_same_v<TransferFunction, StreamedBinaryRead>)
    {
        uint32_t stored = 0;
        transfer.GetCursor().Read(&stored, 4);
        count = 0;
        data.Set(nullptr);
        if (stored == 0 || !CountFits(transfer, stored, BlobStreamSize<E>(), name))
            return;
        BlobTransferContext* context = ContextOf(transfer);
        void* memory = context != nullptr && context->allocator != nullptr
                           ? context->allocator->Allocate(uint64_t(stored) * sizeof(E), alignof(E) < 4 ? 4 : alignof(E))
                           : nullptr;
        if (memory == nullptr)
        {
            // Nothing is written through missing storage; the stream stays in step.
            transfer.GetCursor().Skip(size_t(stored) * BlobStreamSize<E>());
            return;
        }
        E* elements = static_cast<E*>(memory);
        if constexpr (std::is_arithmetic_v<E>)
            transfer.ReadDirect(elements, size_t(stored) * sizeof(E));
        else
            for (uint32_t i = 0; i < stored; ++i)
            {
                ::new (&elements[i]) E();
                transfer.Transfer(elements[i], "data");
            }
        count = stored;
        data.Set(elements);
    }
}

// The record behind a pointer; a null pointer first gets a default record from
// the pass's allocator (so a writer links new records into the blob).
template <class T, class TransferFunction>
void TransferOffsetRecord(OffsetPtr<T>& pointer, const char* name, TransferFunction& transfer)
{
    if constexpr (std::is_same_v<TransferFunction, TypeTreeBuilder>)
    {
        transfer.BeginField(name, "OffsetPtr", &pointer, 0);
        T sample{};
        transfer.Transfer(sample, "data");
        transfer.EndField();
    }
    else if constexpr (std::is_same_v<TransferFunction, StreamedBinaryWrite> ||
                       std::is_same_v<TransferFunction, StreamedBinaryRead>)
    {
        if (pointer.IsNull())
            pointer.Set(BlobTransferDetail::NewRecord<T>(transfer));
        if (T* target = pointer.Get())
            transfer.Transfer(*target, "data");
        else
        {
            // Without storage the stream is consumed (or filled) from a default record.
            T sample{};
            transfer.Transfer(sample, "data");
        }
    }
}

template <class E, size_t N, class TransferFunction>
void TransferStaticVector(E (&elements)[N], const char* name, TransferFunction& transfer)
{
    using namespace BlobTransferDetail;
    if constexpr (std::is_same_v<TransferFunction, TypeTreeBuilder>)
    {
        transfer.BeginField(name, "staticvector", elements, 0);
        transfer.BeginArray("Array", "Array", nullptr, 0);
        E sample = elements[0];
        transfer.Transfer(sample, "data");
        transfer.EndArray();
        transfer.EndField();
    }
    else if constexpr (std::is_same_v<TransferFunction, StreamedBinaryWrite>)
    {
        const int32_t stored = int32_t(N);
        transfer.GetCursor().Write(&stored, 4);
        for (E& element : elements)
            transfer.Transfer(element, "data");
    }
    else if constexpr (std::is_same_v<TransferFunction, StreamedBinaryRead>)
    {
        uint32_t stored = 0;
        transfer.GetCursor().Read(&stored, 4);
        if (!CountFits(transfer, stored, BlobStreamSize<E>(), name))
            return;
        const uint32_t kept = stored < N ? stored : uint32_t(N);
        if constexpr (std::is_arithmetic_v<E>)
            transfer.ReadDirect(elements, size_t(kept) * sizeof(E));
        else
            for (uint32_t i = 0; i < kept; ++i)
                transfer.Transfer(elements[i], "data");
        // Surplus elements are not stored; skipping them keeps the next fields in step.
        if (stored > kept)
            transfer.GetCursor().Skip(size_t(stored - kept) * BlobStreamSize<E>());
    }
}
} // namespace kinetra
