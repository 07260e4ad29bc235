/*
 * Streams a RectOffset or a whole GUIStyle field by field through a binary writer or reader, and
 * describes the same layout to a type tree builder. One template drives both directions of the
 * GUIStyle stream, so reading and writing follow one field order. The description is a separate
 * walk written by hand, so a field added to or moved in the template has to be added or moved
 * there as well. Texture and font references live in the style as instance ids and become a PPtr
 * just for the transfer.
 */
#include "Runtime/Mono/Serialization/NativeGUIStyle.h"

#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Serialize/TransferFunctions/TypeTreeBuilder.h"

namespace
{
// Indexed like GUIStyle::m_States, so the order has to follow the state order given there. The
// array is sized by kStateCount: raising the count without adding a name would leave a null name
// at the end.
const char* const kStateNames[GUIStyle::kStateCount] = {"m_Normal",   "m_Hover",   "m_Active",   "m_Focused",
                                                        "m_OnNormal", "m_OnHover", "m_OnActive", "m_OnFocused"};
// Same order as the index of GUIStyle::GetOffset, which the stream uses to reach the offsets.
const char* const kOffsetNames[4] = {"m_Border", "m_Margin", "m_Padding", "m_Overflow"};

// The id goes through a temporary PPtr in both directions. On reading, the assignment after the
// transfer is what stores the loaded reference in the style.
template <class TransferFunction>
void TransferInstanceID(int32_t& instanceID, TransferFunction& transfer)
{
    PPtr<Object> reference = PPtr<Object>::FromInstanceID(instanceID);
    transfer.TransferPPtr(reference);
    instanceID = reference.GetInstanceID();
}

// The order of these calls is the stored format. m_ClipOffset has no call here, so reading into a
// style leaves its old value in place.
template <class TransferFunction>
void TransferGUIStyleStream(GUIStyle& style, TransferFunction& transfer)
{
    transfer.TransferString(style.m_Name);
    for (GUIStyleState& state : style.m_States)
    {
        TransferInstanceID(state.m_Background, transfer);
        transfer.TransferBasicData(state.m_TextColor.r);
        transfer.TransferBasicData(state.m_TextColor.g);
        transfer.TransferBasicData(state.m_TextColor.b);
        transfer.TransferBasicData(state.m_TextColor.a);
    }
    for (int i = 0; i < 4; ++i)
    {
        RectOffset& offset = style.GetOffset(i);
        transfer.TransferBasicData(offset.m_Left);
        transfer.TransferBasicData(offset.m_Right);
        transfer.TransferBasicData(offset.m_Top);
        transfer.TransferBasicData(offset.m_Bottom);
    }
    TransferInstanceID(style.m_Font, transfer);
    transfer.TransferBasicData(style.m_FontSize);
    transfer.TransferBasicData(style.m_FontStyle);
    transfer.TransferBasicData(style.m_Alignment);
    // The two flags take one byte each, so the stream stands two bytes past the last int; Align
    // pads it before the text clipping int follows.
    transfer.TransferBasicData(style.m_WordWrap);
    transfer.TransferBasicData(style.m_RichText);
    transfer.Align();
    transfer.TransferBasicData(style.m_TextClipping);
    transfer.TransferBasicData(style.m_ImagePosition);
    transfer.TransferBasicData(style.m_ContentOffset.x);
    transfer.TransferBasicData(style.m_ContentOffset.y);
    transfer.TransferBasicData(style.m_FixedWidth);
    transfer.TransferBasicData(style.m_FixedHeight);
    transfer.TransferBasicData(style.m_StretchWidth);
    transfer.TransferBasicData(style.m_StretchHeight);
    // Pads after the two stretch bytes, so that whatever follows the style starts aligned.
    transfer.Align();
}

// The size is set between BeginField and EndField, while GetCurrent still gives the new field.
void AddLeaf(TypeTreeBuilder& builder, const char* name, const char* type, int32_t size, uint32_t metaFlags = 0)
{
    builder.BeginField(name, type, nullptr, metaFlags);
    builder.GetCurrent()->m_ByteSize = size;
    builder.EndField();
}

// A reference is described as two ints of four bytes. Unlike the plain int fields of the style,
// both carry a meta flag.
void DescribeReference(TypeTreeBuilder& builder, const char* name, const char* type)
{
    builder.BeginField(name, type, nullptr, 0);
    AddLeaf(builder, "m_FileID", "int", 4, 1);
    AddLeaf(builder, "m_PathID", "int", 4, 1);
    builder.EndField();
}
} // namespace

// The index must lie in 0 to 3. The result refers to the member itself, so the reader fills the
// style by assigning through it.
RectOffset& GUIStyle::GetOffset(int index)
{
    RectOffset* offsets[4] = {&m_Border, &m_Margin, &m_Padding, &m_Overflow};
    return *offsets[index];
}

void TransferRectOffsetWrite(RectOffset& offset, StreamedBinaryWrite& writer)
{
    writer.TransferBasicData(offset.m_Left);
    writer.TransferBasicData(offset.m_Right);
    writer.TransferBasicData(offset.m_Top);
    writer.TransferBasicData(offset.m_Bottom);
}

// Must keep the left, right, top, bottom order of TransferRectOffsetWrite: four ints, 16 bytes,
// with no alignment needed after them.
void TransferRectOffsetRead(RectOffset& offset, StreamedBinaryRead& reader)
{
    reader.TransferBasicData(offset.m_Left);
    reader.TransferBasicData(offset.m_Right);
    reader.TransferBasicData(offset.m_Top);
    reader.TransferBasicData(offset.m_Bottom);
}

// Adds just the four children; the caller opens and closes the field around them, as
// DescribeGUIStyle does for each offset.
void DescribeRectOffset(TypeTreeBuilder& builder)
{
    AddLeaf(builder, "m_Left", "int", 4);
    AddLeaf(builder, "m_Right", "int", 4);
    AddLeaf(builder, "m_Top", "int", 4);
    AddLeaf(builder, "m_Bottom", "int", 4);
}

// The style is not const even for writing, because the shared template stores the instance ids
// back after each reference.
void TransferGUIStyleWrite(GUIStyle& style, StreamedBinaryWrite& writer)
{
    TransferGUIStyleStream(style, writer);
}

void TransferGUIStyleRead(GUIStyle& style, StreamedBinaryRead& reader)
{
    TransferGUIStyleStream(style, reader);
}

void DescribeGUIStyle(TypeTreeBuilder& builder)
{
    // A string is described as a field holding an array of one-byte chars.
    builder.BeginField("m_Name", "string", nullptr, 0);
    builder.BeginArray("Array", "Array", nullptr, 1);
    AddLeaf(builder, "data", "char", 1);
    builder.EndArray();
    builder.Align();
    builder.EndField();
    builder.Align();
    for (const char* stateName : kStateNames)
    {
        builder.BeginField(stateName, "GUIStyleState", nullptr, 0);
        DescribeReference(builder, "m_Background", "PPtr<Texture2D>");
        builder.BeginField("m_TextColor", "ColorRGBA", nullptr, 0);
        builder.GetCurrent()->m_MetaFlag |= 0x200000;
        for (const char* channel : {"r", "g", "b", "a"})
            AddLeaf(builder, channel, "float", 4, 1);
        builder.EndField();
        builder.EndField();
    }
    for (const char* offsetName : kOffsetNames)
    {
        builder.BeginField(offsetName, "RectOffset", nullptr, 0);
        DescribeRectOffset(builder);
        builder.EndField();
    }
    DescribeReference(builder, "m_Font", "PPtr<Font>");
    AddLeaf(builder, "m_FontSize", "int", 4);
    AddLeaf(builder, "m_FontStyle", "int", 4);
    AddLeaf(builder, "m_Alignment", "int", 4);
    // These two flags and the Align after them mirror the stream, as do the stretch flags at the
    // end.
    AddLeaf(builder, "m_WordWrap", "bool", 1);
    AddLeaf(builder, "m_RichText", "bool", 1);
    builder.Align();
    AddLeaf(builder, "m_TextClipping", "int", 4);
    AddLeaf(builder, "m_ImagePosition", "int", 4);
    builder.BeginField("m_ContentOffset", "Vector2f", nullptr, 0);
    builder.GetCurrent()->m_MetaFlag |= 0x200000;
    AddLeaf(builder, "x", "float", 4);
    AddLeaf(builder, "y", "float", 4);
    builder.EndField();
    AddLeaf(builder, "m_FixedWidth", "float", 4);
    AddLeaf(builder, "m_FixedHeight", "float", 4);
    AddLeaf(builder, "m_StretchWidth", "bool", 1);
    AddLeaf(builder, "m_StretchHeight", "bool", 1);
    builder.Align();
}
