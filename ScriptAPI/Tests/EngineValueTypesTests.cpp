/*
 * Checks that the script accessors of two value types each touch exactly their own field.
 * Accessors are looked up by name and invoked on a boxed copy, whose contents are then compared
 * byte by byte with the C++ struct. The scripting runtime has to be started before the first
 * accessor is called.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Runtime/Mono/MonoManager.h"
#include "ScriptAPI/EngineValueTypes.h"

namespace EngineValueTypesTestsCpp
{

namespace SR = ScriptRuntime;
using OrvexEngine::Color;
using OrvexEngine::Particle;
using OrvexEngine::Resolution;
using OrvexEngine::Vector3;

namespace
{
// Calls the accessor by name on the boxed value, as script code does.
SR::Ref<SR::Object> InvokeAccessor(const SR::Class& klass, const std::string& name, SR::Object* box, void* value)
{
    // The value pointer also chooses the accessor: non-null looks for a setter with one parameter,
    // null for a getter with none.
    const SR::Method* method = klass.FindMethod(name.c_str(), value != nullptr ? 1 : 0);
    EXPECT_NE(nullptr, method) << name << " is not registered";
    // EXPECT_NE records the failure but does not stop, so the null method must be caught before it
    // is dereferenced.
    if (method == nullptr)
        return nullptr;
    void* args[] = {value};
    SR::Ref<SR::Exception> exception;
    SR::Ref<SR::Object> result = SR::Invoke(*method, box, value != nullptr ? args : nullptr, &exception);
    EXPECT_EQ(nullptr, exception.Get()) << name;
    return result;
}

// Each property writes its own field and reads it back: a value set through
// one property changes no other field.
template <typename Value, typename Field>
void ExpectPropertyReachesField(const char* property, Field Value::*field, Field written)
{
    SCOPED_TRACE(property);
    Value initial;
    // Clears padding bytes along with the fields, since the whole struct is compared with memcmp
    // below.
    std::memset(&initial, 0, sizeof initial);
    SR::Ref<SR::Object> box = SR::Box(initial);
    InvokeAccessor(Value::StaticClass(), std::string("set_") + property, box.Get(), &written);
    Value stored = SR::Unbox<Value>(box);
    EXPECT_EQ(0, std::memcmp(&(stored.*field), &written, sizeof written)) << "the setter missed its field";
    // With its own field cleared, the struct must equal the zeroed original again. A setter that
    // wrote both m_Width and m_Height would pass the check above and fail here.
    stored.*field = Field{};
    EXPECT_EQ(0, std::memcmp(&stored, &initial, sizeof stored)) << "the setter wrote another field";
    // The box still holds the written value, because only the unboxed copy was cleared.
    const Field read =
        SR::Unbox<Field>(InvokeAccessor(Value::StaticClass(), std::string("get_") + property, box.Get(), nullptr));
    EXPECT_EQ(0, std::memcmp(&read, &written, sizeof read)) << "the getter read another field";
}
} // namespace

TEST(EngineValueTypes, ParticleAndResolutionPropertiesReachTheirFields)
{
    ASSERT_TRUE(InitScriptingRuntime("", {})) << "script code needs the attached runtime";
    ExpectPropertyReachesField("position", &Particle::m_Position, Vector3(1, 2, 3));
    ExpectPropertyReachesField("velocity", &Particle::m_Velocity, Vector3(-4, 5, -6));
    ExpectPropertyReachesField("size", &Particle::m_Size, 7.5f);
    ExpectPropertyReachesField("rotation", &Particle::m_Rotation, 45.0f);
    ExpectPropertyReachesField("angularVelocity", &Particle::m_AngularVelocity, -90.0f);
    ExpectPropertyReachesField("energy", &Particle::m_Energy, 0.25f);
    ExpectPropertyReachesField("startEnergy", &Particle::m_StartEnergy, 3.0f);
    ExpectPropertyReachesField("color", &Particle::m_Color, Color(0.1f, 0.2f, 0.3f, 0.4f));
    ExpectPropertyReachesField("width", &Resolution::m_Width, 1334);
    ExpectPropertyReachesField("height", &Resolution::m_Height, 750);
    ExpectPropertyReachesField("refreshRate", &Resolution::m_RefreshRate, 60);
}
} // namespace EngineValueTypesTestsCpp
