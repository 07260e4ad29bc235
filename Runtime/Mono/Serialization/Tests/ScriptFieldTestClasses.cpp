/*
 * Registers the reflection data of the test script types and holds the function bodies that the
 * types need out of line. Each ORVEX_SCRIPT_CLASS block ties a native type to a module, namespace
 * and script name, then describes its fields, attributes and methods through c.
 * InstallScriptFieldTestClasses starts the script runtime, gathers the class objects into one
 * ScriptSerializationClasses table, hands that to the serialization code and empties the two
 * shared stores. The resolver placed in the table reads the object map, so a test has to fill the
 * map after installation, not before.
 */
#include "Runtime/Mono/Serialization/Tests/ScriptFieldTestClasses.h"

#include "Runtime/Core/Animation/AnimationCurve.h"
#include "Runtime/Core/Utilities/EngineUtilities/Gradient.h"
#include "Runtime/Mono/Serialization/NativeGUIStyle.h"

namespace ScriptFieldTests
{
using ScriptRuntime::ClassAttr::Abstract;
using ScriptRuntime::ClassAttr::Interface;
using ScriptRuntime::ClassAttr::Serializable;
using ScriptRuntime::FieldAttr::InitOnly;
using ScriptRuntime::FieldAttr::NotSerialized;
using ScriptRuntime::FieldAttr::Private;
using ScriptRuntime::FieldAttr::Public;

ORVEX_SCRIPT_CLASS(Vector3, kEngineStandIns, "ScriptFieldTests.Engine", "Vector3")
{
    c.Field("x", &Vector3::x);
    c.Field("y", &Vector3::y);
    c.Field("z", &Vector3::z);
}
ORVEX_SCRIPT_CLASS(Vector2, kEngineStandIns, "ScriptFieldTests.Engine", "Vector2")
{
    c.Field("x", &Vector2::x);
    c.Field("y", &Vector2::y);
}
ORVEX_SCRIPT_CLASS(Vector4, kEngineStandIns, "ScriptFieldTests.Engine", "Vector4")
{
    c.Field("x", &Vector4::x);
    c.Field("y", &Vector4::y);
    c.Field("z", &Vector4::z);
    c.Field("w", &Vector4::w);
}
ORVEX_SCRIPT_CLASS(Rect, kEngineStandIns, "ScriptFieldTests.Engine", "Rect")
{
    // The string is the name reflection knows, and the member pointer says where the data lives.
    // The two need not agree: m_XMin is stored in Rect::x, so renaming the C++ member leaves the
    // script name untouched.
    c.Field("m_XMin", &Rect::x);
    c.Field("m_YMin", &Rect::y);
    c.Field("m_Width", &Rect::width);
    c.Field("m_Height", &Rect::height);
}
ORVEX_SCRIPT_CLASS(Quaternion, kEngineStandIns, "ScriptFieldTests.Engine", "Quaternion")
{
    c.Field("x", &Quaternion::x);
    c.Field("y", &Quaternion::y);
    c.Field("z", &Quaternion::z);
    c.Field("w", &Quaternion::w);
}
// No field is registered although the struct holds sixteen floats, so nothing can be learned about
// them from a field list. The serialization code gets this class by identity, through
// classes.matrix4x4.
ORVEX_SCRIPT_CLASS(Matrix4x4, kEngineStandIns, "ScriptFieldTests.Engine", "Matrix4x4") {}
ORVEX_SCRIPT_CLASS(Bounds, kEngineStandIns, "ScriptFieldTests.Engine", "Bounds")
{
    c.Field("m_Center", &Bounds::center);
    c.Field("m_Extents", &Bounds::extents);
}
ORVEX_SCRIPT_CLASS(Color, kEngineStandIns, "ScriptFieldTests.Engine", "Color")
{
    c.Field("r", &Color::r);
    c.Field("g", &Color::g);
    c.Field("b", &Color::b);
    c.Field("a", &Color::a);
}
ORVEX_SCRIPT_CLASS(Color32, kEngineStandIns, "ScriptFieldTests.Engine", "Color32")
{
    c.Field("r", &Color32::r);
    c.Field("g", &Color32::g);
    c.Field("b", &Color32::b);
    c.Field("a", &Color32::a);
}
ORVEX_SCRIPT_CLASS(LayerMask, kEngineStandIns, "ScriptFieldTests.Engine", "LayerMask")
{
    c.Field("m_Mask", &LayerMask::m_Mask);
}

ORVEX_SCRIPT_CLASS(EngineObject, kEngineStandIns, "ScriptFieldTests.Engine", "Object")
{
    // Private is a reflection attribute only. The C++ members are public, which lets
    // MakeEngineObject write instanceID directly.
    c.Field("m_InstanceID", &EngineObject::instanceID, Private);
    c.Field("m_CachedPtr", &EngineObject::cachedPtr, Private);
}
ORVEX_SCRIPT_CLASS(MonoBehaviour, kEngineStandIns, "ScriptFieldTests.Engine", "MonoBehaviour") {}
ORVEX_SCRIPT_CLASS(Texture2D, kEngineStandIns, "ScriptFieldTests.Engine", "Texture2D") {}

AnimationCurveWrapper::~AnimationCurveWrapper()
{
    // The wrapper owns the native value. m_Ptr is a void pointer, so the cast back to the exact
    // native type is what makes the right destructor run; deleting a null pointer does nothing.
    delete static_cast<::AnimationCurve*>(m_Ptr);
}
void AnimationCurveWrapper::ScriptConstructor()
{
    // Run this once per wrapper, because it stores the new pointer without deleting an earlier
    // one. The leading :: picks the global native type rather than anything in this namespace.
    m_Ptr = new ::AnimationCurve();
}
GradientWrapper::~GradientWrapper()
{
    delete static_cast<::Gradient*>(m_Ptr);
}
void GradientWrapper::ScriptConstructor()
{
    m_Ptr = new ::Gradient();
}
RectOffsetWrapper::~RectOffsetWrapper()
{
    delete static_cast<::RectOffset*>(m_Ptr);
}
void RectOffsetWrapper::ScriptConstructor()
{
    m_Ptr = new ::RectOffset();
}
GUIStyleWrapper::~GUIStyleWrapper()
{
    delete static_cast<::GUIStyle*>(m_Ptr);
}
void GUIStyleWrapper::ScriptConstructor()
{
    // The type allocated here and the type in the destructor's cast must stay the same, since
    // m_Ptr itself carries no type.
    m_Ptr = new ::GUIStyle();
}

// The script name is AnimationCurve, without the Wrapper suffix that keeps the C++ class apart
// from the native type it owns.
ORVEX_SCRIPT_CLASS(AnimationCurveWrapper, kEngineStandIns, "ScriptFieldTests.Engine", "AnimationCurve")
{
    c.Field("m_Ptr", &AnimationCurveWrapper::m_Ptr, Private);
    // ScriptConstructor is an ordinary C++ method, and this registration is what makes it the
    // class's script constructor. Without it m_Ptr would not be given a native value by
    // construction.
    c.Constructor(&AnimationCurveWrapper::ScriptConstructor);
}
ORVEX_SCRIPT_CLASS(GradientWrapper, kEngineStandIns, "ScriptFieldTests.Engine", "Gradient")
{
    c.Field("m_Ptr", &GradientWrapper::m_Ptr, Private);
    c.Constructor(&GradientWrapper::ScriptConstructor);
}
ORVEX_SCRIPT_CLASS(RectOffsetWrapper, kEngineStandIns, "ScriptFieldTests.Engine", "RectOffset")
{
    c.Field("m_Ptr", &RectOffsetWrapper::m_Ptr, Private);
    c.Constructor(&RectOffsetWrapper::ScriptConstructor);
}
ORVEX_SCRIPT_CLASS(GUIStyleWrapper, kEngineStandIns, "ScriptFieldTests.Engine", "GUIStyle")
{
    c.Field("m_Ptr", &GUIStyleWrapper::m_Ptr, Private);
    c.Constructor(&GUIStyleWrapper::ScriptConstructor);
    // Registered under its string name so that it can be found and called by reflection. The
    // counter it raises, afterDeserializeCalls, is not registered and so is no script field.
    c.Method<&GUIStyleWrapper::InternalOnAfterDeserialize>("InternalOnAfterDeserialize", Private);
}

ORVEX_SCRIPT_CLASS(SerializeFieldAttribute, kEngineStandIns, "ScriptFieldTests.Engine", "SerializeField") {}
ORVEX_SCRIPT_CLASS(SerializePrivateVariablesAttribute, kEngineStandIns, "ScriptFieldTests.Engine",
                   "SerializePrivateVariables")
{
}
ORVEX_SCRIPT_CLASS(ISerializationCallbackReceiver, kEngineStandIns, "ScriptFieldTests.Engine",
                   "ISerializationCallbackReceiver")
{
    c.Attributes(Interface | Abstract);
    // InstallScriptFieldTestClasses looks both methods up by these exact strings, and the
    // receivers below register their implementations under the same names. Change a name in all of
    // these places together.
    c.AbstractMethod<void()>("OnBeforeSerialize");
    c.AbstractMethod<void()>("OnAfterDeserialize");
}

ORVEX_SCRIPT_CLASS(Enemy, kGameModule, "ScriptFieldTests", "Enemy") {}
ORVEX_SCRIPT_CLASS(Item, kGameModule, "ScriptFieldTests", "Item")
{
    // Item does not derive from MonoBehaviour, so the Serializable mark is what sets it apart from
    // a class such as Unmarked, which has none.
    c.Attributes(Serializable);
    c.Field("label", &Item::label);
}
ORVEX_SCRIPT_CLASS(ExampleBehaviour, kGameModule, "ScriptFieldTests", "ExampleBehaviour")
{
    c.Field("hp", &ExampleBehaviour::hp);
    // Private and without SerializeField, unlike the three fields around it.
    c.Field("note", &ExampleBehaviour::note, Private);
    c.Field("spawn", &ExampleBehaviour::spawn);
    c.Field("items", &ExampleBehaviour::items);
}
ORVEX_SCRIPT_CLASS(Point, kGameModule, "ScriptFieldTests", "Point")
{
    c.Attributes(Serializable);
    c.Field("px", &Point::px);
    c.Field("flag", &Point::flag);
}
ORVEX_SCRIPT_CLASS(Payload, kGameModule, "ScriptFieldTests", "Payload")
{
    c.Attributes(Serializable);
    c.Field("value", &Payload::value);
    c.Field("name", &Payload::name);
    // Both markers are private and carry no attribute, which keeps them out of the stream. Values
    // of 1 and 77 after a read therefore come from ScriptConstructor and not from the data.
    c.Field("constructed", &Payload::constructed, Private);
    c.Field("unserializedMarker", &Payload::unserializedMarker, Private);
    c.Constructor(&Payload::ScriptConstructor);
}

ORVEX_SCRIPT_CLASS(AllTypes, kGameModule, "ScriptFieldTests", "AllTypes")
{
    // The registrations follow the declaration order in the class: single values, then arrays,
    // then lists. A member added to the class stays unknown to reflection until it gets a line
    // here.
    c.Field("b", &AllTypes::b);
    c.Field("sb", &AllTypes::sb);
    c.Field("by", &AllTypes::by);
    c.Field("i32", &AllTypes::i32);
    c.Field("f", &AllTypes::f);
    c.Field("d", &AllTypes::d);
    c.Field("s", &AllTypes::s);
    c.Field("v3", &AllTypes::v3);
    c.Field("v2", &AllTypes::v2);
    c.Field("v4", &AllTypes::v4);
    c.Field("rect", &AllTypes::rect);
    c.Field("q", &AllTypes::q);
    c.Field("m", &AllTypes::m);
    c.Field("bounds", &AllTypes::bounds);
    c.Field("color", &AllTypes::color);
    c.Field("color32", &AllTypes::color32);
    c.Field("mask", &AllTypes::mask);
    c.Field("byteEnum", &AllTypes::byteEnum);
    c.Field("intEnum", &AllTypes::intEnum);
    c.Field("curve", &AllTypes::curve);
    c.Field("gradient", &AllTypes::gradient);
    c.Field("offset", &AllTypes::offset);
    c.Field("style", &AllTypes::style);
    c.Field("texture", &AllTypes::texture);
    c.Field("point", &AllTypes::point);
    c.Field("payload", &AllTypes::payload);
    c.Field("bArray", &AllTypes::bArray);
    c.Field("sbArray", &AllTypes::sbArray);
    c.Field("byArray", &AllTypes::byArray);
    c.Field("i32Array", &AllTypes::i32Array);
    c.Field("fArray", &AllTypes::fArray);
    c.Field("dArray", &AllTypes::dArray);
    c.Field("sArray", &AllTypes::sArray);
    c.Field("v3Array", &AllTypes::v3Array);
    c.Field("v2Array", &AllTypes::v2Array);
    c.Field("v4Array", &AllTypes::v4Array);
    c.Field("rectArray", &AllTypes::rectArray);
    c.Field("qArray", &AllTypes::qArray);
    c.Field("mArray", &AllTypes::mArray);
    c.Field("boundsArray", &AllTypes::boundsArray);
    c.Field("colorArray", &AllTypes::colorArray);
    c.Field("color32Array", &AllTypes::color32Array);
    c.Field("maskArray", &AllTypes::maskArray);
    c.Field("byteEnumArray", &AllTypes::byteEnumArray);
    c.Field("intEnumArray", &AllTypes::intEnumArray);
    c.Field("curveArray", &AllTypes::curveArray);
    c.Field("gradientArray", &AllTypes::gradientArray);
    c.Field("offsetArray", &AllTypes::offsetArray);
    c.Field("styleArray", &AllTypes::styleArray);
    c.Field("textureArray", &AllTypes::textureArray);
    c.Field("pointArray", &AllTypes::pointArray);
    c.Field("payloadArray", &AllTypes::payloadArray);
    // The element types from char16_t to uint64_t have no single field in this class. Excluded has
    // them as single fields, and int16_t also as an array, so the two classes together show that
    // the container matters.
    c.Field("charList", &AllTypes::charList);
    c.Field("shortList", &AllTypes::shortList);
    c.Field("ushortList", &AllTypes::ushortList);
    c.Field("uintList", &AllTypes::uintList);
    c.Field("longList", &AllTypes::longList);
    c.Field("ulongList", &AllTypes::ulongList);
    c.Field("intList", &AllTypes::intList);
    c.Field("stringList", &AllTypes::stringList);
    c.Field("v3List", &AllTypes::v3List);
    c.Field("textureList", &AllTypes::textureList);
    c.Field("payloadList", &AllTypes::payloadList);
}

ORVEX_SCRIPT_CLASS(Excluded, kGameModule, "ScriptFieldTests", "Excluded")
{
    // A static field has no offset within an instance, so its registration takes an address. The
    // function-local static lives until the program ends, which keeps that address valid after
    // this block returns.
    static int32_t staticStorage;
    c.Field("kept", &Excluded::kept);
    c.Field("privateField", &Excluded::privateField, Private);
    // Differs from privateField only by the SerializeField attribute, so the pair isolates what
    // the attribute changes.
    c.Field("privateWithAttribute", &Excluded::privateWithAttribute, Private, {&SerializeFieldAttribute::StaticClass});
    // Public and marked with SerializeField, so being static is the one property that speaks
    // against it.
    c.StaticField("staticField", &staticStorage, Public, {&SerializeFieldAttribute::StaticClass});
    c.Field("readOnly", &Excluded::readOnly, Public | InitOnly);
    // Carries NotSerialized and SerializeField at once, which sets the two marks against each
    // other.
    c.Field("notSerialized", &Excluded::notSerialized, Public | NotSerialized, {&SerializeFieldAttribute::StaticClass});
    c.Field("c", &Excluded::c);
    c.Field("s16", &Excluded::s16);
    c.Field("u16", &Excluded::u16);
    c.Field("u32", &Excluded::u32);
    c.Field("s64", &Excluded::s64);
    c.Field("u64", &Excluded::u64);
    c.Field("shortArray", &Excluded::shortArray);
    c.Field("callback", &Excluded::callback);
    // The script name contains angle brackets and a dot, which no C++ identifier can, so the
    // member goes by another name.
    c.Field("<Auto>k.BackingField", &Excluded::dotted);
    c.Field("self", &Excluded::self);
    c.Field("shortEnum", &Excluded::shortEnum);
}
ORVEX_SCRIPT_CLASS(PrivateVariables, kGameModule, "ScriptFieldTests", "PrivateVariables")
{
    // The attribute sits on the class and not on the field. hidden is private and has no attribute
    // of its own, so only the class can make it count.
    c.CustomAttribute(&SerializePrivateVariablesAttribute::StaticClass);
    c.Field("hidden", &PrivateVariables::hidden, Private);
}
// Marked Serializable like Payload, but placed in a module that InstallScriptFieldTestClasses
// leaves out of scriptAssemblies. The module is thus what distinguishes it.
ORVEX_SCRIPT_CLASS(NotLoadedClass, kForeignModule, "ScriptFieldTests", "NotLoadedClass")
{
    c.Attributes(Serializable);
    c.Field("value", &NotLoadedClass::value);
}
ORVEX_SCRIPT_CLASS(AbstractNested, kGameModule, "ScriptFieldTests", "AbstractNested")
{
    // Abstract is the only difference from an ordinary serializable class: the module is the game
    // module and the field is a public int.
    c.Attributes(Serializable | Abstract);
    c.Field("value", &AbstractNested::value);
}
ORVEX_SCRIPT_CLASS(RejectedNested, kGameModule, "ScriptFieldTests", "RejectedNested")
{
    // Three kinds of reference follow: to a class of a module outside scriptAssemblies, to an
    // abstract class, and to the root object class itself.
    c.Field("foreign", &RejectedNested::foreign);
    c.Field("abstractOne", &RejectedNested::abstractOne);
    c.Field("untyped", &RejectedNested::untyped);
}
ORVEX_SCRIPT_CLASS(Unmarked, kGameModule, "ScriptFieldTests", "Unmarked")
{
    c.Field("value", &Unmarked::value);
}
ORVEX_SCRIPT_CLASS(HoldsUnmarked, kGameModule, "ScriptFieldTests", "HoldsUnmarked")
{
    c.Field("unmarked", &HoldsUnmarked::unmarked);
    // Follows the reference to the unmarked class, so bytes wrongly written or read for that
    // reference would shift this value.
    c.Field("after", &HoldsUnmarked::after);
}

ORVEX_SCRIPT_CLASS(ChainBase, kGameModule, "ScriptFieldTests", "ChainBase")
{
    // Each class of the chain registers only the field it declares. Registering an inherited field
    // again in a derived class would list it twice.
    c.Field("baseValue", &ChainBase::baseValue);
}
ORVEX_SCRIPT_CLASS(ChainMiddle, kGameModule, "ScriptFieldTests", "ChainMiddle")
{
    c.Field("middleValue", &ChainMiddle::middleValue);
}
ORVEX_SCRIPT_CLASS(ChainLeaf, kGameModule, "ScriptFieldTests", "ChainLeaf")
{
    c.Field("leafValue", &ChainLeaf::leafValue);
}

ORVEX_SCRIPT_CLASS(ChainSibling, kGameModule, "ScriptFieldTests", "ChainSibling")
{
    // A float here against the int in ChainLeaf: if the two classes' lists were mixed up on their
    // shared base, the field types would differ.
    c.Field("siblingValue", &ChainSibling::siblingValue);
}
ORVEX_SCRIPT_CLASS(ExcludedChild, kGameModule, "ScriptFieldTests", "ExcludedChild")
{
    // The base brings many left-out fields along, so this class and ExcludedSibling share a base
    // walk in which most entries need a decision.
    c.Field("childValue", &ExcludedChild::childValue);
}
ORVEX_SCRIPT_CLASS(ExcludedSibling, kGameModule, "ScriptFieldTests", "ExcludedSibling")
{
    c.Field("siblingValue", &ExcludedSibling::siblingValue);
}

ORVEX_SCRIPT_CLASS(NodeA, kGameModule, "Cycle", "NodeA")
{
    c.Attributes(Serializable);
    c.Field("a", &NodeA::a);
    c.Field("next", &NodeA::next);
    // A second path from NodeA to NodeB. Following both without a limit multiplies the work: one
    // NodeA leads to two NodeB, those to two NodeA, and those to four NodeB.
    c.Field("many", &NodeA::many);
}
ORVEX_SCRIPT_CLASS(NodeB, kGameModule, "Cycle", "NodeB")
{
    c.Attributes(Serializable);
    c.Field("b", &NodeB::b);
    c.Field("next", &NodeB::next);
}
ORVEX_SCRIPT_CLASS(CycleHolder, kGameModule, "ScriptFieldTests", "CycleHolder")
{
    // The cycle starts one level below this field, since CycleHolder itself is not part of it.
    c.Field("root", &CycleHolder::root);
}
ORVEX_SCRIPT_CLASS(CycleChild, kGameModule, "ScriptFieldTests", "CycleChild")
{
    c.Field("childValue", &CycleChild::childValue);
}
ORVEX_SCRIPT_CLASS(CycleSibling, kGameModule, "ScriptFieldTests", "CycleSibling")
{
    c.Field("siblingValue", &CycleSibling::siblingValue);
}

std::vector<std::string>& CallbackLog()
{
    // A function-local static is built on the first call and is the same vector for each caller,
    // so entries pile up across tests until InstallScriptFieldTestClasses clears it.
    static std::vector<std::string> log;
    return log;
}
ORVEX_SCRIPT_CLASS(InnerReceiver, kGameModule, "ScriptFieldTests", "InnerReceiver")
{
    c.Attributes(Serializable);
    // The interface is declared to the script runtime here. The C++ class does not inherit from
    // it, so without this line the two callbacks would be mere methods that happen to have
    // matching names.
    c.Implements<ISerializationCallbackReceiver>();
    c.Field("value", &InnerReceiver::value);
    c.Method<&InnerReceiver::OnBeforeSerialize>("OnBeforeSerialize");
    c.Method<&InnerReceiver::OnAfterDeserialize>("OnAfterDeserialize");
}
ORVEX_SCRIPT_CLASS(OuterReceiver, kGameModule, "ScriptFieldTests", "OuterReceiver")
{
    // No Serializable mark here, unlike InnerReceiver: this class derives from MonoBehaviour and
    // is the outer instance, while InnerReceiver is nested in it as a field.
    c.Implements<ISerializationCallbackReceiver>();
    c.Field("value", &OuterReceiver::value);
    c.Field("inner", &OuterReceiver::inner);
    c.Field("inners", &OuterReceiver::inners);
    c.Method<&OuterReceiver::OnBeforeSerialize>("OnBeforeSerialize");
    c.Method<&OuterReceiver::OnAfterDeserialize>("OnAfterDeserialize");
}
ORVEX_SCRIPT_CLASS(ThrowingReceiver, kGameModule, "ScriptFieldTests", "ThrowingReceiver")
{
    c.Implements<ISerializationCallbackReceiver>();
    c.Field("value", &ThrowingReceiver::value);
    // Both callbacks raise a script exception, so either direction of a transfer can be made to
    // fail from inside script code.
    c.Method<&ThrowingReceiver::OnBeforeSerialize>("OnBeforeSerialize");
    c.Method<&ThrowingReceiver::OnAfterDeserialize>("OnAfterDeserialize");
}
ORVEX_SCRIPT_CLASS(CountingValue, kGameModule, "ScriptFieldTests", "CountingValue")
{
    c.Attributes(Serializable);
    // CountingValue is a struct, so its callbacks have to run on the storage inside the holder or
    // array, not on a separate object.
    c.Implements<ISerializationCallbackReceiver>();
    c.Field("count", &CountingValue::count);
    c.Method<&CountingValue::OnBeforeSerialize>("OnBeforeSerialize");
    c.Method<&CountingValue::OnAfterDeserialize>("OnAfterDeserialize");
}
ORVEX_SCRIPT_CLASS(HoldsCountingValue, kGameModule, "ScriptFieldTests", "HoldsCountingValue")
{
    c.Field("value", &HoldsCountingValue::value);
    c.Field("values", &HoldsCountingValue::values);
}
ORVEX_SCRIPT_CLASS(Holder, kGameModule, "ScriptFieldTests", "Holder")
{
    c.Field("enemy", &Holder::enemy);
    c.Field("enemies", &Holder::enemies);
    c.Field("style", &Holder::style);
    c.Field("number", &Holder::number);
}

std::map<int, Ref<SObject>>& TestObjectsByID()
{
    // The map holds strong references, so an object registered here stays alive until its entry is
    // replaced or the map is cleared.
    static std::map<int, Ref<SObject>> objects;
    return objects;
}

namespace
{
Ref<SObject> ResolveTestObject(int instanceID, uint32_t)
{
    auto it = TestObjectsByID().find(instanceID);
    // An unknown id yields an empty reference. Using find instead of operator[] keeps a failed
    // lookup from adding an entry: asking for id 5 in an empty map leaves the map empty.
    return it != TestObjectsByID().end() ? it->second : Ref<SObject>();
}
} // namespace

void InstallScriptFieldTestClasses()
{
    // Comes before the StaticClass and Registry calls below, which ask the runtime for its classes
    // and modules.
    ScriptRuntime::Initialize();
    ScriptSerializationClasses classes;
    classes.monoBehaviour = &MonoBehaviour::StaticClass();
    classes.engineObject = &EngineObject::StaticClass();
    classes.systemObject = &SObject::StaticClass();
    classes.multicastDelegate = &ScriptRuntime::MulticastDelegate::StaticClass();
    classes.serializeField = &SerializeFieldAttribute::StaticClass();
    classes.serializePrivateVariables = &SerializePrivateVariablesAttribute::StaticClass();
    classes.serializationCallbackReceiver = &ISerializationCallbackReceiver::StaticClass();
    // Needs serializationCallbackReceiver from the line above. The methods are taken from the
    // interface, not from a receiver class, so one pair of handles stands for all implementations.
    classes.onBeforeSerialize = classes.serializationCallbackReceiver->FindMethod("OnBeforeSerialize");
    classes.onAfterDeserialize = classes.serializationCallbackReceiver->FindMethod("OnAfterDeserialize");
    classes.vector3 = &Vector3::StaticClass();
    classes.vector2 = &Vector2::StaticClass();
    classes.vector4 = &Vector4::StaticClass();
    classes.rect = &Rect::StaticClass();
    classes.quaternion = &Quaternion::StaticClass();
    classes.matrix4x4 = &Matrix4x4::StaticClass();
    classes.bounds = &Bounds::StaticClass();
    classes.color = &Color::StaticClass();
    classes.color32 = &Color32::StaticClass();
    classes.layerMask = &LayerMask::StaticClass();
    // These four entries are the script-side wrapper classes, not the native types they own.
    classes.animationCurve = &AnimationCurveWrapper::StaticClass();
    classes.gradient = &GradientWrapper::StaticClass();
    classes.rectOffset = &RectOffsetWrapper::StaticClass();
    classes.guiStyle = &GUIStyleWrapper::StaticClass();
    classes.coreLibrary = &ScriptRuntime::Registry::CoreLibrary();
    classes.scriptAssemblies = {ScriptRuntime::Registry::FindModule(kGameModule)};
    classes.resolveInstanceID = &ResolveTestObject;
    // The table is passed on only after the last entry is filled in.
    SetScriptSerializationClasses(classes);
    // Clearing both stores keeps objects and log entries of one test out of the next. An object
    // made with MakeEngineObject before this point can no longer be resolved.
    TestObjectsByID().clear();
    CallbackLog().clear();
}
} // namespace ScriptFieldTests
