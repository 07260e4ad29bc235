/*
 * Declares the script types whose fields the tests transfer, along with the shared stores the
 * tests look into. Classes derived from MonoBehaviour mostly hold the fields under test, while
 * plain objects and structs serve as nested values. Receivers append to CallbackLog or change
 * their own data when called, which makes the order and effect of callbacks visible.
 * MakeEngineObject puts new objects into TestObjectsByID, where the installed resolver finds them;
 * InstallScriptFieldTestClasses has to run first, as it empties both stores.
 */
#pragma once

// Script classes for the field serialization tests: stand-ins for the engine's
// script classes (value types, wrappers of native values, engine objects) in
// a module of their own, and game classes in "Assembly-CSharp.dll".

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Host/ScriptRuntime/ScriptRuntime.h"
#include "Runtime/Mono/Serialization/ScriptFieldSerialization.h"

namespace ScriptFieldTests
{
using ScriptRuntime::ArrayRef;
using ScriptRuntime::List;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using SObject = ScriptRuntime::Object;

// The module name decides how a class is treated: only kGameModule is entered in scriptAssemblies,
// so moving a class to another constant changes what its tests check.
inline constexpr const char* kEngineStandIns = "ScriptFieldTestEngine.dll";
inline constexpr const char* kGameModule = "Assembly-CSharp.dll";
inline constexpr const char* kForeignModule = "NotLoaded.dll";

// Engine value types.
struct Vector3
{
    ORVEX_SCRIPT_VALUE(Vector3) float x, y, z;
};
struct Vector2
{
    ORVEX_SCRIPT_VALUE(Vector2) float x, y;
};
struct Vector4
{
    ORVEX_SCRIPT_VALUE(Vector4) float x, y, z, w;
};
struct Rect
{
    ORVEX_SCRIPT_VALUE(Rect) float x, y, width, height;
};
struct Quaternion
{
    ORVEX_SCRIPT_VALUE(Quaternion) float x, y, z, w;
};
struct Matrix4x4
{
    // Sixteen floats take 64 bytes. The value in row 1 of column 2 is m[1 + 4 * 2], which is m[9].
    ORVEX_SCRIPT_VALUE(Matrix4x4) float m[16];
}; // column by column: m[row + 4 * column]
struct Bounds
{
    ORVEX_SCRIPT_VALUE(Bounds) Vector3 center, extents;
};
struct Color
{
    ORVEX_SCRIPT_VALUE(Color) float r, g, b, a;
};
struct Color32
{
    // Four single bytes, so the whole color takes 4 bytes where Color takes 16.
    ORVEX_SCRIPT_VALUE(Color32) uint8_t r, g, b, a;
};
struct LayerMask
{
    ORVEX_SCRIPT_VALUE(LayerMask) int32_t m_Mask;
};

// Engine objects: the instance id right after the header.
class EngineObject : public SObject
{
    ORVEX_SCRIPT_OBJECT(EngineObject, SObject)
public:
    // Also the key under which MakeEngineObject files the object, so changing it afterwards leaves
    // the map entry under the old id.
    int32_t instanceID;
    void* cachedPtr;
};
// Adds no data. It is the base that InstallScriptFieldTestClasses names as monoBehaviour in the
// class table.
class MonoBehaviour : public EngineObject
{
    ORVEX_SCRIPT_OBJECT(MonoBehaviour, EngineObject)
};
// An engine object that is not a MonoBehaviour, used as the target of reference fields.
class Texture2D : public EngineObject
{
    ORVEX_SCRIPT_OBJECT(Texture2D, EngineObject)
};

// Wrappers of native values; the constructor makes the native value.
class AnimationCurveWrapper : public SObject
{
    ORVEX_SCRIPT_OBJECT(AnimationCurveWrapper, SObject)
public:
    ~AnimationCurveWrapper() override;
    void ScriptConstructor();
    // Owned by this wrapper: ScriptConstructor allocates the value and the destructor deletes it,
    // so the pointer must not be shared between two wrappers.
    void* m_Ptr;
};
class GradientWrapper : public SObject
{
    ORVEX_SCRIPT_OBJECT(GradientWrapper, SObject)
public:
    ~GradientWrapper() override;
    void ScriptConstructor();
    void* m_Ptr;
};
class RectOffsetWrapper : public SObject
{
    ORVEX_SCRIPT_OBJECT(RectOffsetWrapper, SObject)
public:
    ~RectOffsetWrapper() override;
    void ScriptConstructor();
    void* m_Ptr;
};
class GUIStyleWrapper : public SObject
{
    ORVEX_SCRIPT_OBJECT(GUIStyleWrapper, SObject)
public:
    ~GUIStyleWrapper() override;
    void ScriptConstructor();
    // Counting the calls, instead of setting a flag, lets a test tell one call from two.
    void InternalOnAfterDeserialize() { ++afterDeserializeCalls; }
    void* m_Ptr;
    int32_t afterDeserializeCalls;
};

// Has no data, because its presence on a field is the whole message.
class SerializeFieldAttribute : public ScriptRuntime::Attribute
{
    ORVEX_SCRIPT_OBJECT(SerializeFieldAttribute, ScriptRuntime::Attribute)
};
class SerializePrivateVariablesAttribute : public ScriptRuntime::Attribute
{
    ORVEX_SCRIPT_OBJECT(SerializePrivateVariablesAttribute, ScriptRuntime::Attribute)
};
// The interface has no C++ members. Its two methods exist only in the class registration, and
// receivers join it through Implements rather than by inheritance.
struct ISerializationCallbackReceiver
{
    ORVEX_SCRIPT_VALUE(ISerializationCallbackReceiver)
};

enum class ByteEnum : uint8_t
{
    A = 0,
    // A nonzero value that fits the single byte of the underlying type.
    B = 7
};
enum class IntEnum : int32_t
{
    A = 0,
    // A negative value checks the sign across all four bytes: -3 is stored as FD FF FF FF in
    // little-endian order.
    B = -3
};
// Two bytes wide, in contrast to the one-byte and four-byte enums that AllTypes uses.
enum class ShortEnum : int16_t
{
    A = 0
};
} // namespace ScriptFieldTests

// Invoked at global scope with qualified names, which is why the namespace closes above and opens
// again below.
ORVEX_SCRIPT_ENUM(ScriptFieldTests::ByteEnum, ScriptFieldTests::kGameModule, "ScriptFieldTests", "ByteEnum")
ORVEX_SCRIPT_ENUM(ScriptFieldTests::IntEnum, ScriptFieldTests::kGameModule, "ScriptFieldTests", "IntEnum")
ORVEX_SCRIPT_ENUM(ScriptFieldTests::ShortEnum, ScriptFieldTests::kGameModule, "ScriptFieldTests", "ShortEnum")

namespace ScriptFieldTests
{
class Enemy : public MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(Enemy, MonoBehaviour)
};

// The example of the field rules: hp, an unattributed private note, spawn, items.
class Item : public SObject
{
    ORVEX_SCRIPT_OBJECT(Item, SObject)
public:
    // A managed reference that can be empty, so a label may be missing as well as blank.
    Ref<String> label;
};
class ExampleBehaviour : public MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(ExampleBehaviour, MonoBehaviour)
public:
    int32_t hp;
    Ref<String> note;
    Vector3 spawn;
    ArrayRef<Ref<Item>> items;
};

// A serializable struct and class used inside other classes.
struct Point
{
    ORVEX_SCRIPT_VALUE(Point)
    int32_t px;
    // The members take five bytes, but the alignment of px makes the struct size a multiple of
    // four. Points in an array therefore have padding between them that is not data.
    uint8_t flag;
};
class Payload : public SObject
{
    ORVEX_SCRIPT_OBJECT(Payload, SObject)
public:
    void ScriptConstructor()
    {
        // Both values are nonzero so that they stand out from zeroed memory. value and name are
        // left alone here, so what they hold after a read does not come from this constructor.
        constructed = 1;
        unserializedMarker = 77;
    }
    int32_t value;
    Ref<String> name;
    int32_t constructed;        // not serialized: proves the constructor ran
    int32_t unserializedMarker; // not serialized
};

// Every field kind once, as a single value, as an array and as a list.
class AllTypes : public MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(AllTypes, MonoBehaviour)
public:
    // The first three fields take one byte each and are followed by a four-byte int, which brings
    // the alignment between fields into play.
    bool b;
    int8_t sb;
    uint8_t by;
    int32_t i32;
    float f;
    double d;
    Ref<String> s;
    Vector3 v3;
    Vector2 v2;
    Vector4 v4;
    Rect rect;
    Quaternion q;
    Matrix4x4 m;
    Bounds bounds;
    Color color;
    Color32 color32;
    LayerMask mask;
    ByteEnum byteEnum;
    IntEnum intEnum;
    Ref<AnimationCurveWrapper> curve;
    Ref<GradientWrapper> gradient;
    Ref<RectOffsetWrapper> offset;
    Ref<GUIStyleWrapper> style;
    Ref<Texture2D> texture;
    // Held by value, so it is always present, whereas payload below is a reference that can be
    // empty.
    Point point;
    Ref<Payload> payload;

    ArrayRef<bool> bArray;
    ArrayRef<int8_t> sbArray;
    ArrayRef<uint8_t> byArray;
    ArrayRef<int32_t> i32Array;
    ArrayRef<float> fArray;
    ArrayRef<double> dArray;
    ArrayRef<Ref<String>> sArray;
    ArrayRef<Vector3> v3Array;
    ArrayRef<Vector2> v2Array;
    ArrayRef<Vector4> v4Array;
    ArrayRef<Rect> rectArray;
    ArrayRef<Quaternion> qArray;
    ArrayRef<Matrix4x4> mArray;
    ArrayRef<Bounds> boundsArray;
    ArrayRef<Color> colorArray;
    ArrayRef<Color32> color32Array;
    ArrayRef<LayerMask> maskArray;
    ArrayRef<ByteEnum> byteEnumArray;
    ArrayRef<IntEnum> intEnumArray;
    ArrayRef<Ref<AnimationCurveWrapper>> curveArray;
    ArrayRef<Ref<GradientWrapper>> gradientArray;
    ArrayRef<Ref<RectOffsetWrapper>> offsetArray;
    ArrayRef<Ref<GUIStyleWrapper>> styleArray;
    ArrayRef<Ref<Texture2D>> textureArray;
    ArrayRef<Point> pointArray;
    ArrayRef<Ref<Payload>> payloadArray;

    // A list is itself an object behind a reference, so both the list and, for reference types,
    // its elements can be missing.
    Ref<List<char16_t>> charList;
    Ref<List<int16_t>> shortList;
    Ref<List<uint16_t>> ushortList;
    Ref<List<uint32_t>> uintList;
    Ref<List<int64_t>> longList;
    Ref<List<uint64_t>> ulongList;
    Ref<List<int32_t>> intList;
    Ref<List<Ref<String>>> stringList;
    Ref<List<Vector3>> v3List;
    Ref<List<Ref<Texture2D>>> textureList;
    Ref<List<Ref<Payload>>> payloadList;
};

// Fields the rules leave out.
class Excluded : public MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(Excluded, MonoBehaviour)
public:
    // The control case: a public int with no special attribute.
    int32_t kept;
    int32_t privateField;
    int32_t privateWithAttribute;
    int32_t staticField;
    int32_t readOnly;
    int32_t notSerialized;
    char16_t c;
    int16_t s16;
    uint16_t u16;
    uint32_t u32;
    int64_t s64;
    uint64_t u64;
    ArrayRef<int16_t> shortArray;
    // Its class is the one entered as multicastDelegate in the class table.
    Ref<ScriptRuntime::MulticastDelegate> callback;
    int32_t dotted;
    Ref<Excluded> self;
    ShortEnum shortEnum;
};
class PrivateVariables : public MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(PrivateVariables, MonoBehaviour)
public:
    int32_t hidden;
};
class NotLoadedClass : public SObject
{
    ORVEX_SCRIPT_OBJECT(NotLoadedClass, SObject)
public:
    int32_t value;
};
class AbstractNested : public SObject
{
    ORVEX_SCRIPT_OBJECT(AbstractNested, SObject)
public:
    int32_t value;
};
class RejectedNested : public MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(RejectedNested, MonoBehaviour)
public:
    Ref<NotLoadedClass> foreign;
    Ref<AbstractNested> abstractOne;
    // The declared type says nothing about what the reference may point to at run time.
    Ref<SObject> untyped;
};
class Unmarked : public SObject
{
    ORVEX_SCRIPT_OBJECT(Unmarked, SObject)
public:
    int32_t value;
};
class HoldsUnmarked : public MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(HoldsUnmarked, MonoBehaviour)
public:
    Ref<Unmarked> unmarked;
    int32_t after;
};

// Base chain: fields of the most distant serialized base come first.
class ChainBase : public MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(ChainBase, MonoBehaviour)
public:
    int32_t baseValue;
};
class ChainMiddle : public ChainBase
{
    ORVEX_SCRIPT_OBJECT(ChainMiddle, ChainBase)
public:
    int32_t middleValue;
};
// With the base-first order, an instance lists baseValue, then middleValue, then leafValue.
class ChainLeaf : public ChainMiddle
{
    ORVEX_SCRIPT_OBJECT(ChainLeaf, ChainMiddle)
public:
    int32_t leafValue;
};

// Classes of one base each: the base's walk is shared by its classes' lists.
class ChainSibling : public ChainMiddle
{
    ORVEX_SCRIPT_OBJECT(ChainSibling, ChainMiddle)
public:
    float siblingValue;
};
class ExcludedChild : public Excluded
{
    ORVEX_SCRIPT_OBJECT(ExcludedChild, Excluded)
public:
    int32_t childValue;
};
class ExcludedSibling : public Excluded
{
    ORVEX_SCRIPT_OBJECT(ExcludedSibling, Excluded)
public:
    int32_t siblingValue;
};

// A composition cycle: NodeA holds a NodeB holds a NodeA ...
class NodeB;
class NodeA : public SObject
{
    ORVEX_SCRIPT_OBJECT(NodeA, SObject)
public:
    int32_t a;
    // Ref<NodeB> needs only the forward declaration above, which is what lets the two classes name
    // each other.
    Ref<NodeB> next;
    ArrayRef<Ref<NodeB>> many;
};
class NodeB : public SObject
{
    ORVEX_SCRIPT_OBJECT(NodeB, SObject)
public:
    int32_t b;
    Ref<NodeA> next;
};
class CycleHolder : public MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(CycleHolder, MonoBehaviour)
public:
    Ref<NodeA> root;
};

class CycleChild : public CycleHolder
{
    ORVEX_SCRIPT_OBJECT(CycleChild, CycleHolder)
public:
    int32_t childValue;
};
class CycleSibling : public CycleHolder
{
    ORVEX_SCRIPT_OBJECT(CycleSibling, CycleHolder)
public:
    int32_t siblingValue;
};

// Serialization callbacks record their calls in CallbackLog().
std::vector<std::string>& CallbackLog();
class InnerReceiver : public SObject
{
    ORVEX_SCRIPT_OBJECT(InnerReceiver, SObject)
public:
    void OnBeforeSerialize() { CallbackLog().push_back("inner.before"); }
    // The value in the entry shows whether the field was filled in before the callback ran: a
    // stored 5 must give "inner.after:5".
    void OnAfterDeserialize() { CallbackLog().push_back("inner.after:" + std::to_string(value)); }
    int32_t value;
};
class OuterReceiver : public MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(OuterReceiver, MonoBehaviour)
public:
    void OnBeforeSerialize() { CallbackLog().push_back("outer.before"); }
    void OnAfterDeserialize() { CallbackLog().push_back("outer.after:" + std::to_string(value)); }
    int32_t value;
    Ref<InnerReceiver> inner;
    // Each element is a receiver too, so the log gains entries per element besides those for
    // inner.
    ArrayRef<Ref<InnerReceiver>> inners;
};
class ThrowingReceiver : public MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(ThrowingReceiver, MonoBehaviour)
public:
    // Raises instead of logging. The two message texts differ, so a captured error tells which
    // callback it came from.
    void OnBeforeSerialize() { ScriptRuntime::RaiseArgumentException("before failed"); }
    void OnAfterDeserialize() { ScriptRuntime::RaiseArgumentException("after failed"); }
    int32_t value;
};

// A struct receiver read in place: its after-callback's change must stick.
struct CountingValue
{
    ORVEX_SCRIPT_VALUE(CountingValue)
    void OnBeforeSerialize() { CallbackLog().push_back("value.before"); }
    // A stored count of 5 becomes 105. If the callback ran on a temporary copy, the holder would
    // keep 5.
    void OnAfterDeserialize() { count += 100; }
    int32_t count;
};
class HoldsCountingValue : public MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(HoldsCountingValue, MonoBehaviour)
public:
    CountingValue value;
    // Array elements need the same in-place treatment as the single value above.
    ArrayRef<CountingValue> values;
};

class Holder : public MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(Holder, MonoBehaviour)
public:
    Ref<Enemy> enemy;
    ArrayRef<Ref<Enemy>> enemies;
    Ref<GUIStyleWrapper> style;
    int32_t number;
};

// Installs the class table (with the test resolver below) and attaches the thread.
void InstallScriptFieldTestClasses();

// The test resolver's objects by instance id.
std::map<int, Ref<SObject>>& TestObjectsByID();
// T must have an instanceID member and convert to SObject, as classes derived from EngineObject
// do. The map and the caller share one object, and using an id twice replaces the earlier entry.
template <class T>
Ref<T> MakeEngineObject(int instanceID)
{
    Ref<T> object = ScriptRuntime::New<T>();
    object->instanceID = instanceID;
    TestObjectsByID()[instanceID] = object;
    return object;
}
} // namespace ScriptFieldTests
