/*
 * Implements the script-side RectOffset, a handle on a native struct of four integer edge offsets.
 * The handle either owns its struct, allocated by Init, or borrows one that belongs to a GUIStyle;
 * m_Ptr, m_OwnsNative and m_SourceStyle together tell which. Public methods call through slots to
 * the RectOffset_ functions, which reach the struct by way of OffsetsOf for reads and
 * WritableOffsetsOf for writes. Inside this namespace, plain RectOffset is the script class and
 * ::RectOffset the native struct.
 */
#include <string>

#include "Runtime/Mono/InternalCallSlot.h"
#include "Runtime/Mono/Serialization/NativeGUIStyle.h"
#include "ScriptAPI/GUIStyle.h"

namespace SR = ScriptRuntime;

ORVEX_SCRIPT_CLASS(OrvexEngine::RectOffset, "OrvexEngine.dll", "OrvexEngine", "RectOffset")
{
    c.Attributes(ScriptRuntime::ClassAttr::Public | ScriptRuntime::ClassAttr::Sealed |
                 ScriptRuntime::ClassAttr::Serializable);
    c.Field("m_Ptr", &OrvexEngine::RectOffset::m_Ptr, ScriptRuntime::FieldAttr::Private);
    // Kept out of serialization, unlike m_Ptr. The ownership flag is not declared to the script
    // class at all.
    c.Field("m_SourceStyle", &OrvexEngine::RectOffset::m_SourceStyle,
            ScriptRuntime::FieldAttr::Private | ScriptRuntime::FieldAttr::NotSerialized);
    // Two ways to construct: the parameterless one only ensures a native value, while the .ctor
    // method also fills in the four edges.
    c.Constructor(&OrvexEngine::RectOffset::ScriptConstructor);
    c.Method<&OrvexEngine::RectOffset::Construct>(".ctor");
    c.Method<&OrvexEngine::RectOffset::Remove>("Remove");
    c.Method<&OrvexEngine::RectOffset::ToString>("ToString");
    c.Method<&OrvexEngine::RectOffset::get_left>("get_left");
    c.Method<&OrvexEngine::RectOffset::set_left>("set_left");
    c.Method<&OrvexEngine::RectOffset::get_right>("get_right");
    c.Method<&OrvexEngine::RectOffset::set_right>("set_right");
    c.Method<&OrvexEngine::RectOffset::get_top>("get_top");
    c.Method<&OrvexEngine::RectOffset::set_top>("set_top");
    c.Method<&OrvexEngine::RectOffset::get_bottom>("get_bottom");
    c.Method<&OrvexEngine::RectOffset::set_bottom>("set_bottom");
    c.Method<&OrvexEngine::RectOffset::get_horizontal>("get_horizontal");
    c.Method<&OrvexEngine::RectOffset::get_vertical>("get_vertical");
}

namespace OrvexEngine
{
namespace
{
// A standalone object made without its script constructor has no native
// value yet: it reads as zero offsets and gets one on the first write.
const ::RectOffset kNoOffsets{};

// Reads never allocate: a null m_Ptr yields the shared zero value, so a getter leaves the object
// unchanged. The result is const because that zero value is shared by all such objects.
const ::RectOffset& OffsetsOf(const RectOffset* self)
{
    if (self == nullptr)
        SR::RaiseNullReferenceException("GetRef");
    return self->m_Ptr != nullptr ? *static_cast<const ::RectOffset*>(self->m_Ptr) : kNoOffsets;
}

::RectOffset& WritableOffsetsOf(RectOffset* self)
{
    if (self == nullptr)
        SR::RaiseNullReferenceException("GetRef");
    // Goes through Native() rather than m_Ptr, so the first write to a standalone object allocates
    // its struct.
    return *static_cast<::RectOffset*>(self->Native());
}

void RectOffset_Init(RectOffset* self)
{
    if (self == nullptr)
        SR::RaiseNullReferenceException("GetRef");
    // Calling this again is harmless: an existing struct, owned or borrowed, is kept with its
    // values. Without the test a second call would lose the first allocation.
    if (self->m_Ptr == nullptr)
    {
        self->m_Ptr = new ::RectOffset();
        self->m_OwnsNative = true;
    }
}
void RectOffset_Cleanup(RectOffset* self)
{
    if (self == nullptr)
        SR::RaiseNullReferenceException("GetRef");
    // A borrowed struct belongs to its style and must not be deleted here; only the handle lets go
    // of it.
    if (self->m_OwnsNative)
        delete static_cast<::RectOffset*>(self->m_Ptr);
    // Both fields are reset so that a second cleanup deletes nothing, and later reads give zero
    // offsets instead of touching freed memory.
    self->m_Ptr = nullptr;
    self->m_OwnsNative = false;
}
int32_t RectOffset_get_left(const RectOffset* self)
{
    return OffsetsOf(self).m_Left;
}
void RectOffset_set_left(RectOffset* self, int32_t value)
{
    WritableOffsetsOf(self).m_Left = value;
}
int32_t RectOffset_get_right(const RectOffset* self)
{
    return OffsetsOf(self).m_Right;
}
void RectOffset_set_right(RectOffset* self, int32_t value)
{
    WritableOffsetsOf(self).m_Right = value;
}
int32_t RectOffset_get_top(const RectOffset* self)
{
    return OffsetsOf(self).m_Top;
}
void RectOffset_set_top(RectOffset* self, int32_t value)
{
    WritableOffsetsOf(self).m_Top = value;
}
int32_t RectOffset_get_bottom(const RectOffset* self)
{
    return OffsetsOf(self).m_Bottom;
}
void RectOffset_set_bottom(RectOffset* self, int32_t value)
{
    WritableOffsetsOf(self).m_Bottom = value;
}
// Left plus right, fetched through one OffsetsOf call: edges 1 and 2 give 3.
int32_t RectOffset_get_horizontal(const RectOffset* self)
{
    const ::RectOffset& o = OffsetsOf(self);
    return o.m_Left + o.m_Right;
}
int32_t RectOffset_get_vertical(const RectOffset* self)
{
    const ::RectOffset& o = OffsetsOf(self);
    return o.m_Top + o.m_Bottom;
}
// Shrinks the rectangle inward by the offsets. With left 1, right 2, top 3 and bottom 4, a rect at
// (10, 20) sized 100 by 50 becomes (11, 23) sized 97 by 43. Nothing clamps the size, so a width of
// 2 would come out as -1.
void RectOffset_INTERNAL_CALL_Remove(const RectOffset* self, const Rect* rect, Rect* out)
{
    const ::RectOffset& o = OffsetsOf(self);
    *out = Rect(rect->m_XMin + float(o.m_Left), rect->m_YMin + float(o.m_Top),
                rect->m_Width - float(o.m_Left + o.m_Right), rect->m_Height - float(o.m_Top + o.m_Bottom));
}

// Registers RectOffset_name as an internal call and defines the slot gRectOffset_name for it. The
// slot takes its pointer type from the function by decltype, but the parameter text is written by
// hand and has to be kept in step with it.
#define RECT_OFFSET_CALL(name, parameters)                                                                             \
    ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.RectOffset::" #name, RectOffset_##name);                                   \
    InternalCallSlot<decltype(&RectOffset_##name)> gRectOffset_##name("OrvexEngine.RectOffset::" #name parameters)
RECT_OFFSET_CALL(Init, "()");
RECT_OFFSET_CALL(Cleanup, "()");
RECT_OFFSET_CALL(get_left, "()");
RECT_OFFSET_CALL(set_left, "(System.Int32)");
RECT_OFFSET_CALL(get_right, "()");
RECT_OFFSET_CALL(set_right, "(System.Int32)");
RECT_OFFSET_CALL(get_top, "()");
RECT_OFFSET_CALL(set_top, "(System.Int32)");
RECT_OFFSET_CALL(get_bottom, "()");
RECT_OFFSET_CALL(set_bottom, "(System.Int32)");
RECT_OFFSET_CALL(get_horizontal, "()");
RECT_OFFSET_CALL(get_vertical, "()");
// The signature names the RectOffset itself as a parameter, unlike the entries above. The result
// pointer appears only in the C++ function type.
RECT_OFFSET_CALL(INTERNAL_CALL_Remove, "(OrvexEngine.RectOffset,OrvexEngine.Rect&)");
#undef RECT_OFFSET_CALL
} // namespace

// Borrowed handles skip the call altogether. TryGet may yield nothing, in which case no cleanup
// runs; the other methods use Get and call the result untested.
RectOffset::~RectOffset()
{
    if (m_OwnsNative)
        if (auto cleanup = gRectOffset_Cleanup.TryGet())
            cleanup(this);
}

void RectOffset::ScriptConstructor()
{
    Init();
}

// The argument order is left, right, top, bottom. Init comes first so the struct exists before the
// setters write, and it keeps one that is already there.
void RectOffset::Construct(int32_t left, int32_t right, int32_t top, int32_t bottom)
{
    Init();
    set_left(left);
    set_right(right);
    set_top(top);
    set_bottom(bottom);
}

Ref<RectOffset> RectOffset::New(int32_t left, int32_t right, int32_t top, int32_t bottom)
{
    Ref<RectOffset> offset = SR::New<RectOffset>();
    offset->Construct(left, right, top, bottom);
    return offset;
}

// Makes a borrowing handle: writes through it change the struct at source directly. The style
// reference is stored beside the pointer, and m_OwnsNative is not set here, as the struct stays
// with its owner.
Ref<RectOffset> RectOffset::New(Ref<GUIStyle> sourceStyle, void* source)
{
    Ref<RectOffset> offset = SR::New<RectOffset>();
    offset->m_Ptr = source;
    offset->m_SourceStyle = std::move(sourceStyle);
    return offset;
}

void RectOffset::Init()
{
    gRectOffset_Init.Get()(this);
}
void RectOffset::Cleanup()
{
    gRectOffset_Cleanup.Get()(this);
}
void* RectOffset::Native()
{
    // Only an object with no source style gets a struct of its own. A handle tied to a style must
    // not allocate one, since its edits would then no longer reach the style.
    if (m_Ptr == nullptr && !m_SourceStyle)
        Init();
    return m_Ptr;
}

int32_t RectOffset::get_left() const
{
    return gRectOffset_get_left.Get()(this);
}
void RectOffset::set_left(int32_t value)
{
    gRectOffset_set_left.Get()(this, value);
}
int32_t RectOffset::get_right() const
{
    return gRectOffset_get_right.Get()(this);
}
void RectOffset::set_right(int32_t value)
{
    gRectOffset_set_right.Get()(this, value);
}
int32_t RectOffset::get_top() const
{
    return gRectOffset_get_top.Get()(this);
}
void RectOffset::set_top(int32_t value)
{
    gRectOffset_set_top.Get()(this, value);
}
int32_t RectOffset::get_bottom() const
{
    return gRectOffset_get_bottom.Get()(this);
}
void RectOffset::set_bottom(int32_t value)
{
    gRectOffset_set_bottom.Get()(this, value);
}
int32_t RectOffset::get_horizontal() const
{
    return gRectOffset_get_horizontal.Get()(this);
}
int32_t RectOffset::get_vertical() const
{
    return gRectOffset_get_vertical.Get()(this);
}
Rect RectOffset::Remove(Rect rect)
{
    // The rect is a by-value copy, so the caller's rectangle stays as it was; the result comes
    // back through out.
    Rect out{};
    gRectOffset_INTERNAL_CALL_Remove.Get()(this, &rect, &out);
    return out;
}
Ref<SR::String> RectOffset::ToString() const
{
    // The getters supply the values, so an object with no native struct prints zeros. Construct(1,
    // 2, 3, 4) prints "RectOffset (l:1 r:2 t:3 b:4)".
    return SR::String::FromUtf8("RectOffset (l:" + std::to_string(get_left()) + " r:" + std::to_string(get_right()) +
                                " t:" + std::to_string(get_top()) + " b:" + std::to_string(get_bottom()) + ")");
}

} // namespace OrvexEngine
