/*
 * Defines, for each value type, how a script field or array element moves between its slot, a
 * native value, the binary stream and the type tree. Code picks a ScriptFamily by enum value at
 * compile time and uses its shared set of functions and constants, so the array templates need few
 * special cases. Writing runs slot, native value, stream, and reading runs the reverse. Arrays
 * pass through a std::vector of native values between the two steps. What Describe builds has to
 * agree with what Write and Read put on the stream, so the three change together.
 */
#pragma once

// The 26 value types a script field or array element can have, each with its
// native value, its stream form, its type-tree form and its copies between a
// script slot (a field, or an array element) and the native value.
//
// A script slot of a value family holds the value's bytes; a slot of a
// reference family (string, object reference, built-in wrapper) holds a
// Ref<Object>-sized pointer.

#include <array>
#include <cstdint>
#include <utility>
#include <cstring>
#include <initializer_list>
#include <type_traits>
#include <string>
#include <vector>

#include "Runtime/Core/Animation/AnimationCurve.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Core/Utilities/EngineUtilities/Gradient.h"
#include "Runtime/Mono/Serialization/NativeGUIStyle.h"
#include "Runtime/Mono/Serialization/ScriptFieldSerialization.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Serialize/TransferFunctions/TypeTreeBuilder.h"

// The values run from 0 without gaps, since ORVEX_SCRIPT_VALUE_TABLE turns each index below
// kScriptValueTypeCount into a type. A new entry goes before the count and needs a ScriptFamily
// specialization, or the tables do not compile.
enum ScriptValueType : uint8_t
{
    kScriptValueSInt8,
    kScriptValueUInt8,
    kScriptValueSInt16,
    kScriptValueUInt16,
    kScriptValueInt32,
    kScriptValueUInt32,
    kScriptValueSInt64,
    kScriptValueUInt64,
    kScriptValueSingle,
    kScriptValueDouble,
    kScriptValueString,
    kScriptValueVector3,
    kScriptValueVector2,
    kScriptValueVector4,
    kScriptValueRect,
    kScriptValueQuaternion,
    kScriptValueMatrix4x4,
    kScriptValueBounds,
    kScriptValueColor,
    kScriptValueColor32,
    kScriptValueLayerMask,
    kScriptValueAnimationCurve,
    kScriptValueGradient,
    kScriptValueRectOffset,
    kScriptValueGUIStyle,
    kScriptValueObjectReference,
    kScriptValueTypeCount
};

// The 32-bit mask of a LayerMask ("BitField").
struct ScriptBitField
{
    uint32_t m_Bits = 0;
};
// An object reference on its way through a native vector.
struct ScriptInstanceIDRecord
{
    // Holds an ID rather than an object pointer, so the stream step does not touch script objects.
    // ToNative and ToScript convert at the slot.
    int32_t instanceID = 0;
};

// Node flag of values shown on one line in the inspector.
inline constexpr uint32_t kTransferUsingFlowMappingStyle = 0x200000;

namespace ScriptFamilyDetail
{
// Returns the slot itself, not a copy, so assigning to the result changes the field or element.
// Valid only for slots of reference families.
inline ScriptRuntime::Ref<ScriptRuntime::Object>& RefSlot(void* slot)
{
    return *static_cast<ScriptRuntime::Ref<ScriptRuntime::Object>*>(slot);
}
inline void AddLeaf(TypeTreeBuilder& builder, const char* name, const char* type, int32_t size, uint32_t meta = 0)
{
    builder.BeginField(name, type, nullptr, meta);
    // The size is set between BeginField and EndField because GetCurrent() has to be the new leaf
    // at that moment.
    builder.GetCurrent()->m_ByteSize = size;
    builder.EndField();
}
inline void AddFloats(TypeTreeBuilder& builder, std::initializer_list<const char*> names, uint32_t meta = 0)
{
    for (const char* name : names)
        AddLeaf(builder, name, "float", 4, meta);
}
inline void SetFlow(TypeTreeBuilder& builder)
{
    // Or-ed in, so flags given to BeginField for this field survive. The value's own node must
    // still be open.
    builder.GetCurrent()->m_MetaFlag |= kTransferUsingFlowMappingStyle;
}
} // namespace ScriptFamilyDetail

// Native value of a built-in wrapper (its "m_Ptr"); null when the wrapper has none.
void* ScriptWrapperNativePointer(ScriptRuntime::Object* wrapper);
// Makes sure the reference holds a wrapper: a null one gets a new object of the
// class with its default constructor run (a script exception is logged).
void EnsureScriptObject(const ScriptRuntime::Class& klass, ScriptRuntime::Ref<ScriptRuntime::Object>& reference);

// Base of the families whose value is copied byte for byte.
template <class N, int Small = 0>
struct ScriptPlainFamily
{
    using Native = N;
    // Tells whether the slot holds a pointer to a script object rather than the value's bytes.
    static constexpr bool kReference = false;
    static constexpr int kSmall = Small; // 1- and 2-byte values: aligned after a value or a whole array
    // Only valid when the bytes in memory equal the bytes on the stream, in the same order. A
    // family where they differ must set it to false, as the matrix does.
    static constexpr bool kBlock = true; // fixed byte image: arrays are read and written in one go
    // memcpy needs no particular alignment of the slot and no object of type N living there. N
    // must be trivially copyable.
    static void ToNative(const void* slot, N& out, const ScriptRuntime::Class*) { std::memcpy(&out, slot, sizeof(N)); }
    // Plain values cannot be null, so a single field and an array element are handled alike. The
    // separate function exists for the wrapper families, where the two cases differ.
    static void ToNativeSingle(void* slot, N& out, const ScriptRuntime::Class* c) { ToNative(slot, out, c); }
    static void ToScript(const N& in, void* slot, const ScriptRuntime::Class*, uint32_t)
    {
        std::memcpy(slot, &in, sizeof(N));
    }
    // Writes the bare value without padding. Any alignment after it is left to the caller.
    static void Write(N& value, StreamedBinaryWrite& writer) { writer.GetCursor().Write(&value, sizeof(N)); }
    static void Read(N& value, StreamedBinaryRead& reader) { reader.GetCursor().Read(&value, sizeof(N)); }
};

// Left undefined on purpose of the specializations: using a value type that has none is a compile
// error, not a silent default.
template <ScriptValueType V>
struct ScriptFamily;

// Scalars are leaves, so Describe only sets the byte size of the node already opened by the
// caller. For SInt16 that is 2, the same count Write puts on the stream.
#define ORVEX_SCRIPT_SCALAR_FAMILY(V, N, NAME, SMALL)                                                                  \
    template <>                                                                                                        \
    struct ScriptFamily<V> : ScriptPlainFamily<N, SMALL>                                                               \
    {                                                                                                                  \
        static const char* TypeName() { return NAME; }                                                                 \
        static void Describe(TypeTreeBuilder& builder) { builder.GetCurrent()->m_ByteSize = int32_t(sizeof(N)); }      \
    };
ORVEX_SCRIPT_SCALAR_FAMILY(kScriptValueSInt8, int8_t, "SInt8", 1)
ORVEX_SCRIPT_SCALAR_FAMILY(kScriptValueUInt8, uint8_t, "UInt8", 1)
ORVEX_SCRIPT_SCALAR_FAMILY(kScriptValueSInt16, int16_t, "SInt16", 2)
ORVEX_SCRIPT_SCALAR_FAMILY(kScriptValueUInt16, uint16_t, "UInt16", 2)
ORVEX_SCRIPT_SCALAR_FAMILY(kScriptValueInt32, int32_t, "int", 0)
ORVEX_SCRIPT_SCALAR_FAMILY(kScriptValueUInt32, uint32_t, "unsigned int", 0)
ORVEX_SCRIPT_SCALAR_FAMILY(kScriptValueSInt64, int64_t, "SInt64", 0)
ORVEX_SCRIPT_SCALAR_FAMILY(kScriptValueUInt64, uint64_t, "UInt64", 0)
ORVEX_SCRIPT_SCALAR_FAMILY(kScriptValueSingle, float, "float", 0)
ORVEX_SCRIPT_SCALAR_FAMILY(kScriptValueDouble, double, "double", 0)
#undef ORVEX_SCRIPT_SCALAR_FAMILY

template <>
struct ScriptFamily<kScriptValueVector3> : ScriptPlainFamily<Vector3f>
{
    // The whole struct is copied to the slot and to the stream, so any padding would end up in
    // both. Three 4-byte floats make exactly 12 bytes, matching the x, y and z leaves below.
    static_assert(sizeof(Vector3f) == 12);
    static const char* TypeName() { return "Vector3f"; }
    static void Describe(TypeTreeBuilder& b)
    {
        ScriptFamilyDetail::SetFlow(b);
        ScriptFamilyDetail::AddFloats(b, {"x", "y", "z"});
    }
};
template <>
struct ScriptFamily<kScriptValueVector2> : ScriptPlainFamily<Vector2f>
{
    static_assert(sizeof(Vector2f) == 8);
    static const char* TypeName() { return "Vector2f"; }
    static void Describe(TypeTreeBuilder& b)
    {
        ScriptFamilyDetail::SetFlow(b);
        ScriptFamilyDetail::AddFloats(b, {"x", "y"});
    }
};
template <>
struct ScriptFamily<kScriptValueVector4> : ScriptPlainFamily<Vector4f>
{
    static_assert(sizeof(Vector4f) == 16);
    static const char* TypeName() { return "Vector4f"; }
    static void Describe(TypeTreeBuilder& b)
    {
        ScriptFamilyDetail::SetFlow(b);
        ScriptFamilyDetail::AddFloats(b, {"x", "y", "z", "w"});
    }
};
template <>
struct ScriptFamily<kScriptValueRect> : ScriptPlainFamily<Rectf>
{
    static_assert(sizeof(Rectf) == 16);
    static const char* TypeName() { return "Rectf"; }
    static void Describe(TypeTreeBuilder& b)
    {
        // Sets the version on the node the caller opened, so it comes before the child leaves are
        // added.
        b.SetVersion(2);
        ScriptFamilyDetail::AddFloats(b, {"x", "y", "width", "height"});
    }
};
template <>
struct ScriptFamily<kScriptValueQuaternion> : ScriptPlainFamily<Quaternionf>
{
    static_assert(sizeof(Quaternionf) == 16);
    static const char* TypeName() { return "Quaternionf"; }
    static void Describe(TypeTreeBuilder& b)
    {
        ScriptFamilyDetail::SetFlow(b);
        ScriptFamilyDetail::AddFloats(b, {"x", "y", "z", "w"});
    }
};
// Held column by column (index row + 4 * column) on both sides; streamed row by row.
template <>
struct ScriptFamily<kScriptValueMatrix4x4> : ScriptPlainFamily<Matrix4x4f>
{
    // Fixes the 16 floats that the two literal 64-byte copies below rely on.
    static_assert(sizeof(Matrix4x4f) == 64);
    // Overrides the base value because memory order and stream order differ. A block copy of an
    // array would write each matrix transposed.
    static constexpr bool kBlock = false;
    static const char* TypeName() { return "Matrix4x4f"; }
    static void Describe(TypeTreeBuilder& b)
    {
        // Names read row then column and follow the stream order. The second leaf, e01, is row 0,
        // column 1, which sits at index 0 + 4 * 1 = 4 in memory.
        static const char* const kNames[16] = {"e00", "e01", "e02", "e03", "e10", "e11", "e12", "e13",
                                               "e20", "e21", "e22", "e23", "e30", "e31", "e32", "e33"};
        for (const char* name : kNames)
            ScriptFamilyDetail::AddLeaf(b, name, "float", 4);
    }
    static void ToNative(const void* slot, Matrix4x4f& out, const ScriptRuntime::Class*)
    {
        // Both sides are held by column, so no reordering is needed between slot and native value.
        // Only the stream functions reorder.
        std::memcpy(out.GetPtr(), slot, 64);
    }
    static void ToNativeSingle(void* slot, Matrix4x4f& out, const ScriptRuntime::Class* c) { ToNative(slot, out, c); }
    static void ToScript(const Matrix4x4f& in, void* slot, const ScriptRuntime::Class*, uint32_t)
    {
        std::memcpy(slot, in.GetPtr(), 64);
    }
    static void Write(Matrix4x4f& m, StreamedBinaryWrite& writer)
    {
        // The row loop has to be the outer one. Memory indices then go out as 0, 4, 8, 12, 1, 5
        // and so on, matching the leaf names. Read uses the same order.
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                writer.TransferBasicData(m.Get(row, column));
    }
    static void Read(Matrix4x4f& m, StreamedBinaryRead& reader)
    {
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                reader.TransferBasicData(m.Get(row, column));
    }
};
template <>
struct ScriptFamily<kScriptValueBounds> : ScriptPlainFamily<AABB>
{
    // Two 12-byte vectors, center then extent, copied as one block.
    static_assert(sizeof(AABB) == 24);
    static const char* TypeName() { return "AABB"; }
    static void Describe(TypeTreeBuilder& b)
    {
        for (const char* name : {"m_Center", "m_Extent"})
        {
            b.BeginField(name, "Vector3f", nullptr, 0);
            // Reuses the vector's description, so both children carry the flow flag while the
            // bounds node itself does not receive it here.
            ScriptFamily<kScriptValueVector3>::Describe(b);
            b.EndField();
        }
    }
};
template <>
struct ScriptFamily<kScriptValueColor> : ScriptPlainFamily<ColorRGBAf>
{
    // The 32-bit color returns the same type name. The trees differ by content: four float leaves
    // here, against version 2 and a single "rgba" leaf there.
    static const char* TypeName() { return "ColorRGBA"; }
    static void Describe(TypeTreeBuilder& b)
    {
        ScriptFamilyDetail::SetFlow(b);
        ScriptFamilyDetail::AddFloats(b, {"r", "g", "b", "a"}, 1);
    }
};
template <>
struct ScriptFamily<kScriptValueColor32> : ScriptPlainFamily<ColorRGBA32>
{
    static const char* TypeName() { return "ColorRGBA"; }
    static void Describe(TypeTreeBuilder& b)
    {
        b.SetVersion(2);
        // The four channels are one 4-byte leaf, because the color is streamed as a single block
        // and not channel by channel.
        ScriptFamilyDetail::AddLeaf(b, "rgba", "unsigned int", 4, 1);
    }
};
template <>
struct ScriptFamily<kScriptValueLayerMask> : ScriptPlainFamily<ScriptBitField>
{
    static const char* TypeName() { return "BitField"; }
    static void Describe(TypeTreeBuilder& b)
    {
        b.SetVersion(2);
        ScriptFamilyDetail::AddLeaf(b, "m_Bits", "unsigned int", 4, 0x400000);
    }
};

template <>
struct ScriptFamily<kScriptValueString>
{
    using Native = std::string;
    static constexpr bool kReference = true;
    static constexpr int kSmall = 0;
    static constexpr bool kBlock = false;
    static const char* TypeName() { return "string"; }
    static void Describe(TypeTreeBuilder& b)
    {
        // A string is described as an array of one-byte characters. Align comes after EndArray, so
        // it applies once to the whole text and not to each character.
        b.BeginArray("Array", "Array", nullptr, 1);
        ScriptFamilyDetail::AddLeaf(b, "data", "char", 1);
        b.EndArray();
        b.Align();
    }
    // Text before the first NUL character; null gives the empty string.
    static void ToNative(const void* slot, std::string& out, const ScriptRuntime::Class*)
    {
        // A null slot leaves the output untouched, so the caller must pass an empty string for
        // null to come out empty.
        auto* text = *static_cast<ScriptRuntime::String* const*>(slot);
        if (text == nullptr)
            return;
        out = ScriptRuntime::ToUtf8(text);
        // Cutting at the first NUL keeps both directions alike, since ToScript passes a C string.
        // A text of "ab", NUL, "cd" becomes "ab".
        const size_t nul = out.find('\0');
        if (nul != std::string::npos)
            out.resize(nul);
    }
    static void ToNativeSingle(void* slot, std::string& out, const ScriptRuntime::Class* c) { ToNative(slot, out, c); }
    static void ToScript(const std::string& in, void* slot, const ScriptRuntime::Class*, uint32_t)
    {
        // Stores a new reference in the slot and does not edit the old string object, so other
        // holders of that string keep their text.
        ScriptFamilyDetail::RefSlot(slot) = ScriptRuntime::String::FromUtf8Z(in.c_str());
    }
    static void Write(std::string& value, StreamedBinaryWrite& writer) { writer.TransferString(value); }
    static void Read(std::string& value, StreamedBinaryRead& reader) { reader.TransferString(value); }
};

template <>
struct ScriptFamily<kScriptValueObjectReference>
{
    using Native = ScriptInstanceIDRecord;
    static constexpr bool kReference = true;
    static constexpr int kSmall = 0;
    static constexpr bool kBlock = false;
    // The node's type name is the field class's ("PPtr<$Name>"), made by the command.
    static void Describe(TypeTreeBuilder& b)
    {
        // Only lends its type to the builder, which makes the child nodes of a reference. No real
        // object is involved.
        PPtr<Object> dummy;
        b.TransferPPtr(dummy);
    }
    static void ToNative(const void* slot, ScriptInstanceIDRecord& out, const ScriptRuntime::Class*)
    {
        // The slot is passed on even when it is null, so ScriptObjectInstanceID decides what ID a
        // null reference gets.
        out.instanceID = ScriptObjectInstanceID(*static_cast<ScriptRuntime::Object* const*>(slot));
    }
    static void ToNativeSingle(void* slot, ScriptInstanceIDRecord& out, const ScriptRuntime::Class* c)
    {
        ToNative(slot, out, c);
    }
    static void ToScript(const ScriptInstanceIDRecord& in, void* slot, const ScriptRuntime::Class* fieldClass,
                         uint32_t flags)
    {
        // Unlike the plain families, this one needs the field's class and the transfer flags to
        // turn an ID back into a script object.
        ScriptFamilyDetail::RefSlot(slot) = InstanceIDToScriptingObject(in.instanceID, fieldClass, flags);
    }
    static void Write(ScriptInstanceIDRecord& value, StreamedBinaryWrite& writer)
    {
        // The ID is wrapped in a PPtr so that the writer's own reference transfer decides the
        // stored form. The raw ID is not written directly.
        PPtr<Object> reference = PPtr<Object>::FromInstanceID(value.instanceID);
        writer.TransferPPtr(reference);
    }
    static void Read(ScriptInstanceIDRecord& value, StreamedBinaryRead& reader)
    {
        PPtr<Object> reference;
        reader.TransferPPtr(reference);
        value.instanceID = reference.GetInstanceID();
    }
};

// Built-in wrappers: the script object keeps the native value behind "m_Ptr".
template <class N>
struct ScriptWrapperFamily
{
    using Native = N;
    static constexpr bool kReference = true;
    static constexpr int kSmall = 0;
    static constexpr bool kBlock = false;
    // Array element: a null slot is skipped (the native value stays default).
    static void ToNative(const void* slot, N& out, const ScriptRuntime::Class*)
    {
        // The slot is read as a bare object pointer, which works because a Ref has the size and
        // layout of one.
        auto* wrapper = *static_cast<ScriptRuntime::Object* const*>(slot);
        if (wrapper == nullptr)
            return;
        // A wrapper without a native value also leaves the output at its default, just like a null
        // slot.
        if (void* native = ScriptWrapperNativePointer(wrapper))
            out = *static_cast<const N*>(native);
    }
    // Single field: a null field is copied from a new constructed object, which is not stored.
    static void ToNativeSingle(void* slot, N& out, const ScriptRuntime::Class* klass)
    {
        // Works on a local Ref, so a wrapper made by EnsureScriptObject never reaches the field.
        // Writing an object therefore does not change it: a null field is still null afterwards,
        // while the stream gets the constructed default. The class must not be null.
        ScriptRuntime::Ref<ScriptRuntime::Object> copy = ScriptFamilyDetail::RefSlot(slot);
        EnsureScriptObject(*klass, copy);
        ToNative(&copy, out, klass);
    }
    // A null slot receives a new constructed object, then the value.
    static void ToScript(const N& in, void* slot, const ScriptRuntime::Class* klass, uint32_t)
    {
        // Taken by reference, unlike in ToNativeSingle, so a newly made wrapper stays in the slot.
        ScriptRuntime::Ref<ScriptRuntime::Object>& reference = ScriptFamilyDetail::RefSlot(slot);
        EnsureScriptObject(*klass, reference);
        // Construction can fail and leave the reference null. The value is then dropped and the
        // slot stays null.
        if (!reference)
            return;
        // Assigns into the existing native value and keeps the wrapper, so other script references
        // to the same wrapper see the new value too.
        if (void* native = ScriptWrapperNativePointer(reference.Get()))
            *static_cast<N*>(native) = in;
    }
};

// Declared ahead of the specializations below, whose inline functions only forward to them. Write,
// read and describe have to list the same members in the same order.
void WriteAnimationCurve(AnimationCurve& curve, StreamedBinaryWrite& writer);
void ReadAnimationCurve(AnimationCurve& curve, StreamedBinaryRead& reader);
void DescribeAnimationCurve(TypeTreeBuilder& builder);
void DescribeGradient(TypeTreeBuilder& builder);

template <>
struct ScriptFamily<kScriptValueAnimationCurve> : ScriptWrapperFamily<AnimationCurve>
{
    static const char* TypeName() { return "AnimationCurve"; }
    static void Describe(TypeTreeBuilder& b) { DescribeAnimationCurve(b); }
    static void Write(AnimationCurve& v, StreamedBinaryWrite& w) { WriteAnimationCurve(v, w); }
    static void Read(AnimationCurve& v, StreamedBinaryRead& r) { ReadAnimationCurve(v, r); }
};
template <>
struct ScriptFamily<kScriptValueGradient> : ScriptWrapperFamily<Gradient>
{
    static const char* TypeName() { return "GradientNEW"; }
    static void Describe(TypeTreeBuilder& b) { DescribeGradient(b); }
    // One Transfer template serves both directions, so the written and read order of the members
    // cannot drift apart. The tree is described separately and has to be kept in step by hand.
    static void Write(Gradient& v, StreamedBinaryWrite& w) { v.Transfer(w); }
    static void Read(Gradient& v, StreamedBinaryRead& r) { v.Transfer(r); }
};
template <>
struct ScriptFamily<kScriptValueRectOffset> : ScriptWrapperFamily<RectOffset>
{
    static const char* TypeName() { return "RectOffset"; }
    static void Describe(TypeTreeBuilder& b) { DescribeRectOffset(b); }
    static void Write(RectOffset& v, StreamedBinaryWrite& w) { TransferRectOffsetWrite(v, w); }
    static void Read(RectOffset& v, StreamedBinaryRead& r) { TransferRectOffsetRead(v, r); }
};
template <>
struct ScriptFamily<kScriptValueGUIStyle> : ScriptWrapperFamily<GUIStyle>
{
    static const char* TypeName() { return "GUIStyle"; }
    static void Describe(TypeTreeBuilder& b) { DescribeGUIStyle(b); }
    static void Write(GUIStyle& v, StreamedBinaryWrite& w) { TransferGUIStyleWrite(v, w); }
    static void Read(GUIStyle& v, StreamedBinaryRead& r) { TransferGUIStyleRead(v, r); }
};

// Script array to native vector: the first `count` elements.
template <ScriptValueType V>
void ScriptArrayToVector(std::vector<typename ScriptFamily<V>::Native>& out, const ScriptArrayRef& arrayRef,
                         const ScriptRuntime::Class* elementClass)
{
    using F = ScriptFamily<V>;
    // A missing array, a zero count and a negative count all give an empty vector, so a null array
    // and an empty one look the same from here on.
    const size_t count = arrayRef.count > 0 && arrayRef.array ? size_t(arrayRef.count) : 0;
    // New elements are default values, which is what null strings and null wrappers rely on, as
    // ToNative skips them. Elements already in the vector would keep their old content, so pass it
    // in empty.
    out.resize(count);
    for (size_t i = 0; i < count; ++i)
        F::ToNative(arrayRef.array->ElementAddress(i), out[i], elementClass);
}

// Native vector to script array: a count that differs from the vector's size
// gets a new array of exactly that size; an equal count refills the array in place.
template <ScriptValueType V>
void VectorToScriptArray(const std::vector<typename ScriptFamily<V>::Native>& values, ScriptArrayRef& arrayRef,
                         const ScriptRuntime::Class* elementClass, uint32_t transferFlags)
{
    using F = ScriptFamily<V>;
    const size_t count = values.size();
    // With 3 values, an array of 3 is refilled and one of 2 or 4 is replaced. The null test
    // matters for an empty vector: a count of 0 would match, yet a missing array must still become
    // an empty one.
    if (arrayRef.count != int32_t(count) || !arrayRef.array)
    {
        // Held in a local until it is known to exist. If the allocation fails, arrayRef keeps its
        // old array and count and no element is written.
        ScriptRuntime::Ref<ScriptRuntime::Array> array = ScriptRuntime::Array::New(*elementClass, count);
        if (!array)
            return;
        arrayRef.array = std::move(array);
        // Updated together with the array, so the pair stays consistent. The caller has to store
        // the new array in its field, since only arrayRef changes here.
        arrayRef.count = int32_t(count);
    }
    // In a reused array, wrapper elements are kept and filled in place, while strings and object
    // references are replaced.
    for (size_t i = 0; i < count; ++i)
        F::ToScript(values[i], arrayRef.array->ElementAddress(i), elementClass, transferFlags);
}

// Native array on the stream: Int32 count, then the elements.
template <ScriptValueType V>
void WriteNativeArray(std::vector<typename ScriptFamily<V>::Native>& values, StreamedBinaryWrite& writer)
{
    using F = ScriptFamily<V>;
    // The stored count is a signed 32-bit number, so the vector must not hold more elements than
    // that can express.
    const int32_t count = int32_t(values.size());
    writer.GetCursor().Write(&count, 4);
    if constexpr (F::kBlock)
    {
        // Gives the same bytes as writing the elements one at a time. Three UInt16 values take 4 +
        // 6 = 10 bytes, and padding up to 12 is not added here.
        if (count > 0)
            writer.GetCursor().Write(values.data(), values.size() * sizeof(typename F::Native));
    }
    else
        for (auto& value : values)
            F::Write(value, writer);
}

// Fewest stream bytes one element takes; a stored count is checked against it.
template <ScriptValueType V>
constexpr size_t ScriptElementMinStreamSize()
{
    using F = ScriptFamily<V>;
    // Fixed-size values have an exact size. The matrix is named separately because it is not a
    // block family but still streams all of its 64 bytes.
    if constexpr (F::kBlock || V == kScriptValueMatrix4x4)
        return sizeof(typename F::Native);
    else if constexpr (V == kScriptValueObjectReference)
        return 8;
    else
        return 4;
}

// Checks a stored count against the bytes left; a negative or oversized count
// marks the stream damaged (logged once by the cursor) and reads as 0.
bool CheckStoredScriptCount(StreamedBinaryRead& reader, int32_t count, size_t minElementSize);

template <ScriptValueType V>
void ReadNativeArray(std::vector<typename ScriptFamily<V>::Native>& values, StreamedBinaryRead& reader)
{
    using F = ScriptFamily<V>;
    // Starts at 0 so that it has a defined value even if the read does not fill it.
    int32_t count = 0;
    reader.GetCursor().Read(&count, 4);
    // Has to come before the resize, or a damaged count would set the size of the allocation. A
    // count of 1000000 for Vector4f needs 16000000 bytes left in the stream; with fewer, the array
    // reads as empty.
    if (!CheckStoredScriptCount(reader, count, ScriptElementMinStreamSize<V>()))
        count = 0;
    values.resize(size_t(count));
    if constexpr (F::kBlock)
    {
        // Reads straight into the vector's storage, which the resize above has already made large
        // enough. Other families read element by element, because their size varies or their
        // stream order differs from memory.
        if (count > 0)
            reader.ReadDirect(values.data(), size_t(count) * sizeof(typename F::Native));
    }
    else
        for (auto& value : values)
            F::Read(value, reader);
}

// A table of one function per value type: Table<Fn>() = {&Fn<0>, &Fn<1>, ...}.
#define ORVEX_SCRIPT_VALUE_TABLE(FN)                                                                                   \
    []<size_t... I>(std::index_sequence<I...>)                                                                         \
    {                                                                                                                  \
        return std::array<ScriptTransferFunction, kScriptValueTypeCount>{&FN<ScriptValueType(I)>...};                  \
    }                                                                                                                  \
    (std::make_index_sequence<kScriptValueTypeCount>())
