/*
 * Picks at compile time, from the type alone, how a value is named, how few stream bytes it can
 * occupy and which primitive of the transfer object handles it. Nothing here holds state: the
 * static Transfer functions pass on a reference to the caller's data, so one description serves
 * reading, writing and type tree building. Compound types recurse, because a structure's member or
 * a pair calls the transfer's own field operation, which comes back to these traits for the next
 * type. StreamedBinaryRead uses kMinStreamSize to refuse an impossible count before a container
 * grows.
 */
#pragma once

// How each field type is described and moved. A transfer kind's generic field
// operation asks SerializeTraits<T> for the type name and calls its Transfer,
// which calls back into the kind's primitive operations:
//   TransferBasicData (scalars), TransferString, TransferSTLStyleArray,
//   TransferSTLStyleMap, TransferPPtr (through PPtr::Transfer).
// Structures describe themselves with a member Transfer template.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Math/Vector4.h"

// Satisfied only when a static GetTypeString exists and its result converts to const char*.
// Failing it is not an error; the type just gets the fallback name.
template <class T>
concept HasSerializeTypeString = requires
{
    {
        T::GetTypeString()
        } -> std::convertible_to<const char*>;
};

// Structures with a member Transfer.
template <class T, class Enable = void>
struct SerializeTraits
{
    static const char* GetTypeString()
    {
        // The untaken branch is discarded at compile time, so T::GetTypeString is never compiled
        // for a type that lacks it.
        if constexpr (HasSerializeTypeString<T>)
            return T::GetTypeString();
        else
            return "Structure";
    }
    // Fewest stream bytes one value can take; counts are checked against it.
    static constexpr size_t kMinStreamSize = 1;
    // True only in the arithmetic specialization; strings, references and math types are false.
    static constexpr bool kIsBasicType = false;
    template <class TransferFunction>
    static void Transfer(T& data, TransferFunction& transfer)
    {
        // The order of field calls inside the member is the binary layout. The stream stores no
        // names, so reader and writer stay in step only while both run the same sequence.
        data.Transfer(transfer);
    }
};

// Declared without a definition, so an arithmetic type outside the list below (wchar_t, say) fails
// to compile once TypeTreeBuilder asks for its name. The binary kinds never ask for it.
template <class T>
struct ScalarTypeName;
#define ORVEX_SCALAR_NAME(TYPE, NAME)                                                                                  \
    template <>                                                                                                        \
    struct ScalarTypeName<TYPE>                                                                                        \
    {                                                                                                                  \
        static const char* Get() { return NAME; }                                                                      \
    };
// char, int8_t and uint8_t each need an entry because char is a distinct type from both signed and
// unsigned char.
ORVEX_SCALAR_NAME(bool, "bool")
ORVEX_SCALAR_NAME(char, "char")
ORVEX_SCALAR_NAME(int8_t, "SInt8")
ORVEX_SCALAR_NAME(uint8_t, "UInt8")
ORVEX_SCALAR_NAME(int16_t, "SInt16")
ORVEX_SCALAR_NAME(uint16_t, "UInt16")
ORVEX_SCALAR_NAME(int32_t, "int")
ORVEX_SCALAR_NAME(uint32_t, "unsigned int")
ORVEX_SCALAR_NAME(float, "float")
ORVEX_SCALAR_NAME(double, "double")
ORVEX_SCALAR_NAME(int64_t, "SInt64")
ORVEX_SCALAR_NAME(uint64_t, "UInt64")
#undef ORVEX_SCALAR_NAME

template <class T>
struct SerializeTraits<T, std::enable_if_t<std::is_arithmetic_v<T>>>
{
    static const char* GetTypeString() { return ScalarTypeName<T>::Get(); }
    // Scalars are written as their raw bytes with no padding: a uint8_t followed by an int32_t
    // takes 5 bytes unless Align is called between them.
    static constexpr size_t kMinStreamSize = sizeof(T);
    static constexpr bool kIsBasicType = true;
    template <class TransferFunction>
    static void Transfer(T& data, TransferFunction& transfer)
    {
        transfer.TransferBasicData(data);
    }
};

template <>
struct SerializeTraits<std::string>
{
    static const char* GetTypeString() { return "string"; }
    // The Int32 length alone, which is all an empty string needs. "abc" starting on a multiple of
    // 4 takes 4 + 3 + 1 padding = 8.
    static constexpr size_t kMinStreamSize = 4;
    static constexpr bool kIsBasicType = false;
    template <class TransferFunction>
    static void Transfer(std::string& data, TransferFunction& transfer)
    {
        transfer.TransferString(data);
    }
};

template <class T>
struct SerializeTraits<PPtr<T>>
{
    static const char* GetTypeString() { return PPtr<T>::GetTypeString(); }
    // Two 4-byte ids, matching what TransferPPtr reads and writes. A count of 100 references is
    // thus refused unless 800 bytes are left.
    static constexpr size_t kMinStreamSize = 8;
    static constexpr bool kIsBasicType = false;
    template <class TransferFunction>
    static void Transfer(PPtr<T>& data, TransferFunction& transfer)
    {
        data.Transfer(transfer);
    }
};

// Sequences: "vector" > "Array" > "size", "data".
template <class Container>
struct SerializeTraitsForSequence
{
    static const char* GetTypeString() { return "vector"; }
    // An empty sequence is just its Int32 count, so 5 nested vectors need at least 20 bytes
    // whatever they hold. A larger value here would make the reader reject valid data.
    static constexpr size_t kMinStreamSize = 4;
    static constexpr bool kIsBasicType = false;
    template <class TransferFunction>
    static void Transfer(Container& data, TransferFunction& transfer)
    {
        // The whole container is handed over because each kind walks it differently: the binary
        // kinds move arithmetic elements in bulk where they can, while the tree builder describes
        // one sample element.
        transfer.TransferSTLStyleArray(data);
    }
};
template <class T, class A>
struct SerializeTraits<std::vector<T, A>> : SerializeTraitsForSequence<std::vector<T, A>>
{
    // The binary kinds call data() and bind Value& to elements, and the packed bits of
    // vector<bool> offer neither.
    static_assert(!std::is_same_v<T, bool>, "vector<bool> has no contiguous storage; use vector<UInt8>");
};
template <class T>
struct SerializeTraits<DynamicArray<T>> : SerializeTraitsForSequence<DynamicArray<T>>
{
};

template <class K, class V, class C, class A>
struct SerializeTraits<std::map<K, V, C, A>>
{
    static const char* GetTypeString() { return "map"; }
    static constexpr size_t kMinStreamSize = 4;
    static constexpr bool kIsBasicType = false;
    template <class TransferFunction>
    static void Transfer(std::map<K, V, C, A>& data, TransferFunction& transfer)
    {
        // Entries travel as pair<K, V> with a non-const key, not as the map's own value_type,
        // since Transfer needs a key it can write to. On reading, a repeated key keeps the first
        // entry, as insert does not overwrite.
        transfer.TransferSTLStyleMap(data);
    }
};

template <class T, class C, class A>
struct SerializeTraits<std::set<T, C, A>>
{
    static const char* GetTypeString() { return "set"; }
    static constexpr size_t kMinStreamSize = 4;
    static constexpr bool kIsBasicType = false;
    template <class TransferFunction>
    static void Transfer(std::set<T, C, A>& data, TransferFunction& transfer)
    {
        // Set elements are const in place, so the binary kinds go through a local copy of each
        // one. Duplicates in the stream collapse on insert, leaving fewer elements than the count.
        transfer.TransferSTLStyleSet(data);
    }
};

template <class A, class B>
struct SerializeTraits<std::pair<A, B>>
{
    static const char* GetTypeString() { return "pair"; }
    // Adds up through nesting: a pair of string and int32_t needs 4 + 4 = 8 bytes, so a map of 10
    // such entries needs 80 after its count.
    static constexpr size_t kMinStreamSize = SerializeTraits<A>::kMinStreamSize + SerializeTraits<B>::kMinStreamSize;
    static constexpr bool kIsBasicType = false;
    template <class TransferFunction>
    static void Transfer(std::pair<A, B>& data, TransferFunction& transfer)
    {
        // Calls the transfer's field operation instead of the traits directly, so that the tree
        // builder opens a named node for each half. First must stay ahead of second, as that is
        // the stream order.
        transfer.Transfer(data.first, "first");
        transfer.Transfer(data.second, "second");
    }
};

// Math value types: named float fields.
#define ORVEX_FLOAT_STRUCT_TRAITS(TYPE, ...)                                                                           \
    template <>                                                                                                        \
    struct SerializeTraits<TYPE>                                                                                       \
    {                                                                                                                  \
        static const char* GetTypeString() { return #TYPE; }                                                           \
        static constexpr bool kIsBasicType = false;                                                                    \
        template <class TransferFunction>                                                                              \
        static void Transfer(TYPE& data, TransferFunction& transfer)                                                   \
        {                                                                                                              \
            __VA_ARGS__                                                                                                \
        }                                                                                                              \
        static constexpr size_t kMinStreamSize = sizeof(TYPE);                                                         \
    };
// The listed order is both the stream order and the order of the tree's child nodes.
// kMinStreamSize is sizeof(TYPE), which is right only while the type holds exactly the listed
// floats: two for Vector2f, so 8 bytes. Padding or an extra member would make the count check
// demand more than the stream contains.
ORVEX_FLOAT_STRUCT_TRAITS(Vector2f, transfer.Transfer(data.x, "x"); transfer.Transfer(data.y, "y");)
ORVEX_FLOAT_STRUCT_TRAITS(Vector3f, transfer.Transfer(data.x, "x"); transfer.Transfer(data.y, "y");
                          transfer.Transfer(data.z, "z");)
ORVEX_FLOAT_STRUCT_TRAITS(Vector4f, transfer.Transfer(data.x, "x"); transfer.Transfer(data.y, "y");
                          transfer.Transfer(data.z, "z"); transfer.Transfer(data.w, "w");)
ORVEX_FLOAT_STRUCT_TRAITS(Quaternionf, transfer.Transfer(data.x, "x"); transfer.Transfer(data.y, "y");
                          transfer.Transfer(data.z, "z"); transfer.Transfer(data.w, "w");)
ORVEX_FLOAT_STRUCT_TRAITS(ColorRGBAf, transfer.Transfer(data.r, "r"); transfer.Transfer(data.g, "g");
                          transfer.Transfer(data.b, "b"); transfer.Transfer(data.a, "a");)
ORVEX_FLOAT_STRUCT_TRAITS(Rectf, transfer.Transfer(data.x, "x"); transfer.Transfer(data.y, "y");
                          transfer.Transfer(data.width, "width"); transfer.Transfer(data.height, "height");)
#undef ORVEX_FLOAT_STRUCT_TRAITS
