#include "Host/ScriptRuntime/Tests/TestClasses.h"

#include <gtest/gtest.h>

#include <cstring>

namespace RuntimeTests
{
// An attribute with an argument, declared twice on one class.
class LabelAttribute : public Attribute
{
    ORVEX_SCRIPT_OBJECT(LabelAttribute, Attribute)
public:
    template <int32_t Value>
    static Ref<Object> Make()
    {
        Ref<LabelAttribute> label = New<LabelAttribute>();
        label->value = Value;
        return label;
    }
    int32_t value;
};
class Labelled : public Object
{
    ORVEX_SCRIPT_OBJECT(Labelled, Object)
};
class LabelledChild : public Labelled
{
    ORVEX_SCRIPT_OBJECT(LabelledChild, Labelled)
};
} // namespace RuntimeTests

ORVEX_SCRIPT_CLASS(RuntimeTests::LabelAttribute, RuntimeTests::kGameModule, "", "LabelAttribute")
{
    c.Field("value", &RuntimeTests::LabelAttribute::value);
}
ORVEX_SCRIPT_CLASS(RuntimeTests::Labelled, RuntimeTests::kGameModule, "", "Labelled")
{
    using RuntimeTests::LabelAttribute;
    c.CustomAttribute(&LabelAttribute::StaticClass, &LabelAttribute::Make<7>);
    c.CustomAttribute(&RuntimeTests::HideAttribute::StaticClass);
    c.CustomAttribute(&LabelAttribute::StaticClass, &LabelAttribute::Make<9>);
}
ORVEX_SCRIPT_CLASS(RuntimeTests::LabelledChild, RuntimeTests::kGameModule, "", "LabelledChild") {}

namespace RuntimeTests
{
class ReflectionTest : public ::testing::Test
{
protected:
    void SetUp() override { Initialize(); }
};

TEST_F(ReflectionTest, LookupSearchesTheGivenModuleOrder)
{
    const Module* core = Registry::FindModule("mscorlib");
    const Module* game = Registry::FindModule("Assembly-CSharp.dll");
    ASSERT_NE(core, nullptr);
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(core, Registry::FindModule("mscorlib.dll"));
    EXPECT_EQ(core, &Registry::CoreLibrary());
    EXPECT_EQ(Registry::FindModule("Missing.dll"), nullptr);

    // The core library wins by default; an explicit order decides otherwise.
    EXPECT_EQ(Registry::FindClass("System", "String"), &String::StaticClass());
    const Module* gameFirst[] = {game, core};
    EXPECT_EQ(Registry::FindClass(gameFirst, "System", "String"), &ShadowString::StaticClass());
    const Module* coreFirst[] = {nullptr, core, game}; // a null image is skipped
    EXPECT_EQ(Registry::FindClass(coreFirst, "System", "String"), &String::StaticClass());

    EXPECT_EQ(game->FindClass("", "GameLogic"), &GameLogic::StaticClass());
    EXPECT_EQ(core->FindClass("", "GameLogic"), nullptr);
    EXPECT_EQ(Registry::FindClass("OrvexEngine", "GameLogic"), nullptr) << "namespace must match exactly";
    EXPECT_EQ(Registry::FindClass("OrvexEngine", "OrvexException"), &OrvexException::StaticClass());
    EXPECT_EQ(OrvexException::StaticClass().GetModule().GetNameWithoutExtension(), "OrvexEngine");
}

TEST_F(ReflectionTest, FieldsAreOwnInDeclarationOrderWithTypesOffsetsAndFlags)
{
    const Class& klass = GameLogic::StaticClass();
    struct Expected
    {
        const char* name;
        TypeKind kind;
        const Class* type;
        uint32_t flags;
    };
    const Expected expected[] = {
        {"speed", TypeKind::Single, &ClassOf<float>(), FieldAttr::Public},
        {"partner", TypeKind::Class, &GameLogic::StaticClass(), FieldAttr::Public},
        {"position", TypeKind::ValueType, &Vector3::StaticClass(), FieldAttr::Public},
        {"label", TypeKind::String, &String::StaticClass(), FieldAttr::Private | FieldAttr::NotSerialized},
        {"tagged", TypeKind::ValueType, &Tagged::StaticClass(), FieldAttr::Public},
        {"samples", TypeKind::SZArray, &ClassOf<float>().GetArrayClass(), FieldAttr::Public},
        {"mode", TypeKind::ValueType, &ClassOf<Mode>(), FieldAttr::Private},
    };
    const auto& fields = klass.GetFields();
    ASSERT_EQ(fields.size(), std::size(expected)) << "inherited fields must not be listed as own";
    Ref<GameLogic> object = New<GameLogic>();
    const char* base = reinterpret_cast<const char*>(object.Get());
    const size_t realOffsets[] = {
        size_t(reinterpret_cast<const char*>(&object->speed) - base),
        size_t(reinterpret_cast<const char*>(&object->partner) - base),
        size_t(reinterpret_cast<const char*>(&object->position) - base),
        size_t(reinterpret_cast<const char*>(&object->label) - base),
        size_t(reinterpret_cast<const char*>(&object->tagged) - base),
        size_t(reinterpret_cast<const char*>(&object->samples) - base),
        size_t(reinterpret_cast<const char*>(&object->mode) - base),
    };
    for (size_t i = 0; i < fields.size(); ++i)
    {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(fields[i].GetName(), expected[i].name);
        EXPECT_EQ(fields[i].GetType().kind, expected[i].kind);
        EXPECT_EQ(&fields[i].GetType().GetClass(), expected[i].type);
        EXPECT_EQ(fields[i].GetFlags(), expected[i].flags);
        EXPECT_EQ(&fields[i].GetParent(), &klass);
        EXPECT_EQ(fields[i].GetOffset(), realOffsets[i]);
    }
    EXPECT_EQ(&fields[5].GetType().GetElementClass(), &ClassOf<float>());
    EXPECT_TRUE(fields[0].IsPublic());
    EXPECT_FALSE(fields[3].IsPublic());
    EXPECT_GE(fields[0].GetOffset(), kObjectHeaderSize);

    // Value-type fields count the object header too, as in a boxed value.
    const auto& vectorFields = Vector3::StaticClass().GetFields();
    EXPECT_EQ(vectorFields[0].GetOffset(), kObjectHeaderSize);
    EXPECT_EQ(vectorFields[1].GetOffset(), kObjectHeaderSize + sizeof(float));
    const Class& mode = ClassOf<Mode>();
    EXPECT_TRUE(mode.IsEnum());
    EXPECT_EQ(mode.GetEnumBaseType()->kind, TypeKind::Byte);
    EXPECT_EQ(mode.GetParent(), &Enum::StaticClass());
    EXPECT_EQ(mode.GetArrayElementSize(), 1u);
    EXPECT_FALSE(Vector3::StaticClass().IsEnum());

    // Custom attributes, matched by class or base class.
    EXPECT_TRUE(fields[6].HasAttribute(SerializeFieldAttribute::StaticClass()));
    EXPECT_TRUE(fields[6].HasAttribute(Attribute::StaticClass()));
    EXPECT_FALSE(fields[6].HasAttribute(HideAttribute::StaticClass()));
    EXPECT_FALSE(fields[0].HasAttribute(SerializeFieldAttribute::StaticClass()));
    EXPECT_TRUE(klass.HasAttribute(HideAttribute::StaticClass()));
    EXPECT_FALSE(klass.HasAttribute(SerializeFieldAttribute::StaticClass()));
    EXPECT_TRUE(klass.FindMethod("Blink")->HasAttribute(HideAttribute::StaticClass()));
    EXPECT_FALSE(klass.FindMethod("Update")->HasAttribute(HideAttribute::StaticClass()));
    EXPECT_EQ(klass.GetField("updates"), &Behaviour::StaticClass().GetFields()[0]) << "GetField searches the bases";
}

TEST_F(ReflectionTest, CustomAttributeInstancesCarryTheirArgumentsInDeclarationOrder)
{
    auto values = [](const std::vector<Ref<Object>>& attributes)
    {
        std::vector<int32_t> out;
        for (const Ref<Object>& attribute : attributes)
            out.push_back(Cast<LabelAttribute>(attribute)->value);
        return out;
    };
    const Class& klass = Labelled::StaticClass();
    std::vector<Ref<Object>> labels = klass.GetCustomAttributes(LabelAttribute::StaticClass());
    EXPECT_EQ((std::vector<int32_t>{7, 9}), values(labels));

    std::vector<Ref<Object>> all = klass.GetCustomAttributes(Attribute::StaticClass());
    ASSERT_EQ(3u, all.size());
    EXPECT_EQ(&HideAttribute::StaticClass(), &all[1]->GetClass()) << "a marker attribute was not made";
    EXPECT_NE(labels[0].Get(), klass.GetCustomAttributes(LabelAttribute::StaticClass())[0].Get())
        << "reflection handed out a shared attribute object";
    EXPECT_TRUE(LabelledChild::StaticClass().GetCustomAttributes(Attribute::StaticClass()).empty())
        << "a base class's attributes were taken as the class's own";
    EXPECT_TRUE(GameLogic::StaticClass().GetCustomAttributes(LabelAttribute::StaticClass()).empty());
}

TEST_F(ReflectionTest, FindMethodAppliesCountAndSearchOptions)
{
    const Class& game = GameLogic::StaticClass();
    const Class& base = Behaviour::StaticClass();
    struct Case
    {
        const char* name;
        int count;
        int options;
        const Class* declaring; // null: not found
        size_t params;
    };
    const Case cases[] = {
        {"Move", -1, 0, &game, 1},                               // first declared overload
        {"Move", -1, SearchOptions::NoParametersOnly, &game, 0}, // skips the int overload
        {"Move", 0, 0, &game, 0},
        {"Move", 2, 0, &base, 2}, // only the base has two
        {"Move", 2, SearchOptions::DeclaredOnly, nullptr, 0},
        {"Add", -1, SearchOptions::DeclaredOnly, nullptr, 0},
        {"Add", -1, 0, &base, 2},
        {"Reset", -1, SearchOptions::InstanceOnly, nullptr, 0},
        {"Reset", -1, SearchOptions::StaticOnly, &game, 0},
        {"Update", -1, SearchOptions::StaticOnly, nullptr, 0},
        {"update", -1, 0, nullptr, 0}, // exact bytes
        {".ctor", 0, 0, &game, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + " count " + std::to_string(c.count) + " options " +
                     std::to_string(c.options));
        const Method* method = game.FindMethod(c.name, c.count, c.options);
        if (!c.declaring)
        {
            EXPECT_EQ(method, nullptr);
            continue;
        }
        ASSERT_NE(method, nullptr);
        EXPECT_EQ(&method->GetDeclaringClass(), c.declaring);
        EXPECT_EQ(method->GetParamCount(), c.params);
    }

    const Method* describe = game.FindMethod("Describe");
    ASSERT_NE(describe, nullptr);
    EXPECT_EQ(describe->GetParamType(0)->kind, TypeKind::String);
    EXPECT_EQ(describe->GetParamType(1), nullptr);
    EXPECT_EQ(describe->GetReturnType().kind, TypeKind::String);
    EXPECT_EQ(game.FindMethod("GetPosition")->GetReturnType().klass, &Vector3::StaticClass());
    EXPECT_EQ(game.FindMethod("Update")->GetReturnType().kind, TypeKind::Void);
    EXPECT_EQ(game.FindMethod("Blink")->GetReturnType().klass, &IEnumeratorInterface::StaticClass());
    EXPECT_TRUE(game.FindMethod("Output")->GetParamType(0)->byRef);
    EXPECT_TRUE(game.HasScriptConstructor());
    EXPECT_FALSE(Vector3::StaticClass().HasScriptConstructor());
}

TEST_F(ReflectionTest, SubclassAnswersMatchTheBaseChainForEveryPair)
{
    // Array classes made now, after every other class was finished.
    const Class& gameArray = GameLogic::StaticClass().GetArrayClass();
    const Class& behaviourArray = Behaviour::StaticClass().GetArrayClass();
    const Class& vectorArray = Vector3::StaticClass().GetArrayClass();
    struct Case
    {
        const Class* klass;
        const Class* other;
        bool expected;
    };
    const Case cases[] = {
        {&GameLogic::StaticClass(), &GameLogic::StaticClass(), true},
        {&GameLogic::StaticClass(), &Behaviour::StaticClass(), true},
        {&Behaviour::StaticClass(), &GameLogic::StaticClass(), false},
        {&GameLogic::StaticClass(), &ShadowString::StaticClass(), false},
        {&ShadowString::StaticClass(), &String::StaticClass(), false},
        {&Object::StaticClass(), &Object::StaticClass(), true},
        {&Object::StaticClass(), &EngineObject::StaticClass(), false},
        {&Vector3::StaticClass(), &ValueType::StaticClass(), true},
        {&Vector3::StaticClass(), &Object::StaticClass(), true},
        {&ValueType::StaticClass(), &Vector3::StaticClass(), false},
        {&gameArray, &Array::StaticClass(), true},
        {&gameArray, &Object::StaticClass(), true},
        {&gameArray, &GameLogic::StaticClass(), false},
        {&gameArray, &behaviourArray, true},
        {&behaviourArray, &gameArray, false},
        {&vectorArray, &ValueType::StaticClass().GetArrayClass(), false},
        {&CoroutineEnumerator::StaticClass(), &IEnumeratorInterface::StaticClass(), true},
        {&GameLogic::StaticClass(), &IEnumeratorInterface::StaticClass(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.klass->IsSubclassOf(*c.other), c.expected)
            << c.klass->GetFullName() << " : " << c.other->GetFullName();

    // Every registered pair against a walk up the parents (interfaces and
    // array covariance aside, checked above).
    const std::vector<const Class*> classes = Registry::GetAllClasses();
    for (const Class* klass : classes)
        for (const Class* other : classes)
        {
            if (other->IsInterface() || (klass->IsArray() && other->IsArray()))
                continue;
            bool walked = false;
            for (const Class* base = klass; base && !walked; base = base->GetParent())
                walked = base == other;
            ASSERT_EQ(klass->IsSubclassOf(*other), walked) << klass->GetFullName() << " : " << other->GetFullName();
        }
}

TEST_F(ReflectionTest, SubclassOverrideAndClassPredicates)
{
    const Class& game = GameLogic::StaticClass();
    EXPECT_TRUE(game.IsSubclassOf(EngineObject::StaticClass()));
    EXPECT_TRUE(game.IsSubclassOf(Object::StaticClass()));
    EXPECT_FALSE(EngineObject::StaticClass().IsSubclassOf(game));
    const Class& enumerator = CoroutineEnumerator::StaticClass();
    EXPECT_TRUE(enumerator.IsSubclassOf(IEnumeratorInterface::StaticClass())) << "interfaces count as bases";
    EXPECT_TRUE(IEnumeratorInterface::StaticClass().IsInterface());

    const Method& baseUpdate = *Behaviour::StaticClass().FindMethod("Update");
    EXPECT_EQ(&game.FindOverride(baseUpdate)->GetDeclaringClass(), &game);
    EXPECT_EQ(Behaviour::StaticClass().FindOverride(baseUpdate), &baseUpdate);
    EXPECT_EQ(String::StaticClass().FindOverride(baseUpdate), nullptr);
    const Method& moveNext = *IEnumeratorInterface::StaticClass().FindMethod("MoveNext");
    EXPECT_EQ(&enumerator.FindOverride(moveNext)->GetDeclaringClass(), &enumerator);
    EXPECT_EQ(game.FindOverride(moveNext), nullptr);

    EXPECT_TRUE(Vector3::StaticClass().IsValueType());
    EXPECT_EQ(Vector3::StaticClass().GetType().kind, TypeKind::ValueType);
    EXPECT_EQ(Vector3::StaticClass().GetParent(), &ValueType::StaticClass());
    EXPECT_TRUE(ClassOf<int32_t>().IsValueType());
    EXPECT_EQ(ClassOf<int32_t>().GetType().kind, TypeKind::Int32);
    EXPECT_EQ(Object::StaticClass().GetType().kind, TypeKind::Object);
    EXPECT_TRUE(Array::StaticClass().IsAbstract());
    EXPECT_EQ(game.GetFlags() & ClassAttr::Serializable, ClassAttr::Serializable);

    struct SizeCase
    {
        const Class* klass;
        size_t size;
    };
    const SizeCase sizes[] = {{&ClassOf<uint8_t>(), 1}, {&ClassOf<int16_t>(), 2},      {&ClassOf<float>(), 4},
                              {&ClassOf<double>(), 8},  {&Vector3::StaticClass(), 12}, {&game, sizeof(void*)}};
    for (const SizeCase& c : sizes)
    {
        EXPECT_EQ(c.klass->GetArrayElementSize(), c.size) << c.klass->GetFullName();
        EXPECT_EQ(c.klass->GetArrayClass().GetType().kind, TypeKind::SZArray);
        EXPECT_EQ(&c.klass->GetArrayClass(), &c.klass->GetArrayClass()) << "array classes are made once";
    }

    Ref<Object> typeObject = game.GetTypeObject();
    EXPECT_EQ(typeObject, game.GetTypeObject());
    EXPECT_EQ(Class::FromTypeObject(typeObject.Get()), &game);
    EXPECT_EQ(Class::FromTypeObject(nullptr), nullptr);
}

TEST_F(ReflectionTest, GenericListIsTheCoreLibraryListWithItemsSizeVersion)
{
    const Class& listClass = List<float>::StaticClass();
    EXPECT_EQ(listClass.GetName(), "List`1");
    EXPECT_EQ(listClass.GetNamespace(), "System.Collections.Generic");
    EXPECT_TRUE(listClass.IsGenericList());
    EXPECT_TRUE(listClass.IsGenericInstance());
    EXPECT_EQ(listClass.GetGenericArgument(), &ClassOf<float>());
    EXPECT_EQ(listClass.GetType().kind, TypeKind::GenericInstance);
    EXPECT_FALSE(GameLogic::StaticClass().IsGenericList());
    const Class* definition = Registry::FindClass("System.Collections.Generic", "List`1");
    ASSERT_NE(definition, nullptr);
    EXPECT_TRUE(definition->IsGenericList());
    EXPECT_EQ(listClass.GetGenericDefinition(), definition);

    const auto& fields = listClass.GetFields();
    ASSERT_GE(fields.size(), 4u);
    EXPECT_TRUE(fields[0].IsStatic());
    EXPECT_EQ(fields[1].GetName(), "_items");
    EXPECT_EQ(&fields[1].GetType().GetElementClass(), &ClassOf<float>());
    EXPECT_EQ(fields[2].GetName(), "_size");
    EXPECT_EQ(fields[3].GetName(), "_version");

    Ref<List<float>> list = New<List<float>>();
    for (int i = 0; i < 5; ++i)
        list->Add(static_cast<float>(i));
    auto* raw = reinterpret_cast<char*>(list.Get());
    Object* items;
    std::memcpy(&items, raw + fields[1].GetOffset(), sizeof items);
    EXPECT_EQ(*reinterpret_cast<int32_t*>(raw + fields[2].GetOffset()), 5);
    EXPECT_EQ(*reinterpret_cast<int32_t*>(raw + fields[3].GetOffset()), 5);
    ASSERT_NE(items, nullptr);
    EXPECT_GE(static_cast<Array*>(items)->GetLength(), 5u);
    EXPECT_EQ(static_cast<Array*>(items)->At<float>(4), 4.0f);
    EXPECT_THROW((*list)[5], ScriptException) << "indexing is checked against the count";
}
} // namespace RuntimeTests

namespace RuntimeTests
{
namespace
{
int AxisFirst()
{
    return 1;
}
int AxisSecond()
{
    return 2;
}
} // namespace

TEST(InternalCallTest, NamesResolveWithOrWithoutParameterList)
{
    AddInternalCall("OrvexEngine.Input::GetAxisRaw", reinterpret_cast<InternalCallFunction>(&AxisFirst));
    AddInternalCall("OrvexEngine.Input::GetAxisRaw(string)", reinterpret_cast<InternalCallFunction>(&AxisSecond));
    struct Case
    {
        const char* name;
        InternalCallFunction expected;
    };
    const Case cases[] = {
        {"OrvexEngine.Input::GetAxisRaw", reinterpret_cast<InternalCallFunction>(&AxisFirst)},
        {"OrvexEngine.Input::GetAxisRaw(string)", reinterpret_cast<InternalCallFunction>(&AxisSecond)},
        {"OrvexEngine.Input::GetAxisRaw(int)", reinterpret_cast<InternalCallFunction>(&AxisFirst)}, // every overload
        {"OrvexEngine.Input::GetAxis", nullptr},
        {"OrvexEngine.Input::GetAxis(string)", nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResolveInternalCall(c.name), c.expected) << c.name;
    AddInternalCall("OrvexEngine.Input::GetAxisRaw", reinterpret_cast<InternalCallFunction>(&AxisSecond));
    EXPECT_EQ(ResolveInternalCall("OrvexEngine.Input::GetAxisRaw(int)"),
              reinterpret_cast<InternalCallFunction>(&AxisSecond))
        << "a name registered again replaces the function";
}
} // namespace RuntimeTests
