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
//   pointer array  a vector whose "data" is an "OffsetPtr" > "data"; stream: Int32 count, the records
//   name table     "map" of ("unsigned int", "string") pairs in ascending id order; a repeated id keeps
//                  its first text

#include <cstring>
#include <map>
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

// Minimal stream bytes of one record, for capping counts: fixed-size records
// say so, others take at least a word.
template <class E>
constexpr uint64_t BlobMinStreamSize()
{
    if constexpr (std::is_arithmetic_v<E>)
        return sizeof(E);
    else if constexpr (requires { E::kStreamSize; })
        return E::kStreamSize;
    else
        return 4;
}

// The type-tree flags an element type asks for its nodes (kTypeTreeMetaFlags), else none.
template <class E>
constexpr int BlobTypeTreeMetaFlags()
{
    if constexpr (requires { E::kTypeTreeMetaFlags; })
        return E::kTypeTreeMetaFlags;
    else
        return 0;
}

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
        transfer.Transfer(sample, "data", BlobTypeTreeMetaFlags<E>());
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
        if (stored == 0 || !CountFits(transfer, stored, BlobMinStreamSize<E>(), name))
            return;
        BlobTransferContext* context = ContextOf(transfer);
        void* memory = context != nullptr && context->allocator != nullptr
                           ? context->allocator->Allocate(uint64_t(stored) * sizeof(E), alignof(E) < 4 ? 4 : alignof(E))
                           : nullptr;
        if (memory == nullptr)
        {
            // Nothing is written through missing storage; fixed-size elements keep the stream in
            // step, others cannot be stepped over.
            if constexpr (std::is_arithmetic_v<E> || requires { E::kStreamSize; })
                transfer.GetCursor().Skip(size_t(stored) * BlobStreamSize<E>());
            else
                Fail(transfer, FormatString("%s: no storage for %u elements", name, unsigned(stored)));
            return;
        }
        E* elements = static_cast<E*>(memory);
        if constexpr (std::is_arithmetic_v<E>)
            transfer.ReadDirect(elements, size_t(stored) * sizeof(E));
        else
            for (uint32_t i = 0; i < stored; ++i)
            {
                ::new (&elements[i]) E();
                if (!transfer.GetCursor().IsOutOfBounds())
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

// A second array over a count another array already carries: the stream holds
// its own count, which must agree.
template <class E, class TransferFunction>
void TransferSharedCountArray(uint32_t& sharedCount, OffsetPtr<E>& data, const char* name, TransferFunction& transfer)
{
    uint32_t count = sharedCount;
    TransferOffsetArray(count, data, name, transfer);
    if constexpr (std::is_same_v<TransferFunction, StreamedBinaryRead>)
        if (count != sharedCount && !transfer.GetCursor().IsOutOfBounds())
            BlobTransferDetail::Fail(transfer, FormatString("%s holds %u elements where %u are expected", name,
                                                            unsigned(count), unsigned(sharedCount)));
}

// Records of possibly different sizes, each behind its own pointer.
template <class T, class TransferFunction>
void TransferOffsetPtrArray(uint32_t& count, OffsetPtr<OffsetPtr<T>>& data, const char* name,
                            TransferFunction& transfer)
{
    using namespace BlobTransferDetail;
    if constexpr (std::is_same_v<TransferFunction, TypeTreeBuilder>)
    {
        transfer.BeginField(name, "vector", &count, 0);
        transfer.BeginArray("Array", "Array", nullptr, 0);
        OffsetPtr<T> sample;
        TransferOffsetRecord(sample, "data", transfer);
        transfer.EndArray();
        transfer.EndField();
    }
    else if constexpr (std::is_same_v<TransferFunction, StreamedBinaryWrite>)
    {
        const int32_t stored = int32_t(count);
        transfer.GetCursor().Write(&stored, 4);
        OffsetPtr<T>* pointers = data.Get();
        for (uint32_t i = 0; pointers != nullptr && i < count; ++i)
            TransferOffsetRecord(pointers[i], "data", transfer);
    }
    else if constexpr (std::is_same_v<TransferFunction, StreamedBinaryRead>)
    {
        uint32_t stored = 0;
        transfer.GetCursor().Read(&stored, 4);
        count = 0;
        data.Set(nullptr);
        if (stored == 0 || !CountFits(transfer, stored, BlobMinStreamSize<T>(), name))
            return;
        BlobTransferContext* context = ContextOf(transfer);
        OffsetPtr<T>* pointers = context != nullptr && context->allocator != nullptr
                                     ? memory::NewArray<OffsetPtr<T>>(*context->allocator, stored, 8)
                                     : nullptr;
        if (pointers == nullptr)
        {
            Fail(transfer, FormatString("%s: no storage for %u records", name, unsigned(stored)));
            return;
        }
        for (uint32_t i = 0; i < stored && !transfer.GetCursor().IsOutOfBounds(); ++i)
            TransferOffsetRecord(pointers[i], "data", transfer);
        count = stored;
        data.Set(pointers);
    }
}

using NameTable = std::map<uint32_t, std::string>;

template <class TransferFunction>
void TransferNameTable(NameTable& table, const char* name, TransferFunction& transfer)
{
    transfer.Transfer(table, name);
}

// The text an identifier was made from; empty when the table lacks it.
inline const std::string& NameTableLookup(const NameTable& table, uint32_t id)
{
    static const std::string kEmpty;
    const auto found = table.find(id);
    return found != table.end() ? found->second : kEmpty;
}

// What to reserve before reading a constant of the stored size: never more
// than the records the remaining stream can describe (a record takes at most a
// few times its stream bytes in memory), so a damaged size asks for no more.
inline uint64_t CappedConstantReservation(uint64_t storedSize, uint64_t bytesLeft)
{
    const uint64_t most = bytesLeft * 4 + 4096;
    return storedSize < most ? storedSize : most;
}

// Reads one constant tree with records from the allocator and checks it
// (T::Check, when the type has one, answers why it is unsound or null). A
// stream that ends early or fails a check gives null and the reason; the
// half-read records stay in the allocator, unreachable, until it is reset.
template <class T>
T* ReadConstantTree(StreamedBinaryRead& reader, memory::Allocator& allocator, const char* name, std::string& error)
{
    BlobTransferContext context;
    context.allocator = &allocator;
    void* previous = reader.GetUserData();
    reader.SetUserData(&context);
    T* root = memory::NewRecord<T>(allocator);
    if (root != nullptr)
        reader.Transfer(*root, name);
    reader.SetUserData(previous);
    if (root == nullptr)
        error = FormatString("%s: no storage for the constant", name);
    else if (!context.failure.empty())
        error = FormatString("%s.%s", name, context.failure.c_str());
    else if (reader.GetCursor().IsOutOfBounds())
        error = FormatString("%s: the data ends inside the constant", name);
    else if constexpr (requires(const T& t) { t.Check(); })
    {
        if (const char* reason = root->Check())
            error = FormatString("%s: %s", name, reason);
    }
    return error.empty() ? root : nullptr;
}
} // namespace kinetra
