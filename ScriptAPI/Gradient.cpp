/*
 * Registers Gradient and its two key structs, and unpacks the engine's gradient into key arrays
 * for scripts. Each script object holds a heap-allocated ::Gradient in m_Ptr: Init makes it,
 * Cleanup or the destructor deletes it, and the getters read it. The members reach the functions
 * in the unnamed namespace through internal-call slots. Init has to come before the getters, which
 * raise a null reference exception while m_Ptr is null.
 */
#include "ScriptAPI/Gradient.h"

#include "Runtime/Core/Utilities/EngineUtilities/Gradient.h"
#include "Runtime/Mono/InternalCallSlot.h"

namespace SR = ScriptRuntime;

ORVEX_SCRIPT_CLASS(OrvexEngine::GradientColorKey, "OrvexEngine.dll", "OrvexEngine", "GradientColorKey")
{
    using OrvexEngine::GradientColorKey;
    c.Field("color", &GradientColorKey::color);
    c.Field("time", &GradientColorKey::time);
    c.Method<&GradientColorKey::Construct>(".ctor");
}

ORVEX_SCRIPT_CLASS(OrvexEngine::GradientAlphaKey, "OrvexEngine.dll", "OrvexEngine", "GradientAlphaKey")
{
    using OrvexEngine::GradientAlphaKey;
    c.Field("alpha", &GradientAlphaKey::alpha);
    c.Field("time", &GradientAlphaKey::time);
    c.Method<&GradientAlphaKey::Construct>(".ctor");
}

ORVEX_SCRIPT_CLASS(OrvexEngine::Gradient, "OrvexEngine.dll", "OrvexEngine", "Gradient")
{
    using OrvexEngine::Gradient;
    c.Attributes(SR::ClassAttr::Sealed);
    c.Field("m_Ptr", &Gradient::m_Ptr, SR::FieldAttr::Private);
    c.Constructor(&Gradient::Construct);
    c.Method<&Gradient::Init>("Init", SR::MethodAttr::Private);
    c.Method<&Gradient::Cleanup>("Cleanup", SR::MethodAttr::Private);
    c.Method<&Gradient::get_colorKeys>("get_colorKeys");
    c.Method<&Gradient::get_alphaKeys>("get_alphaKeys");
}

namespace OrvexEngine
{
namespace
{
// Stored key times are divided by this, so 65535 reads as 1.0 and 13107 as 0.2.
constexpr float kKeyTimeScale = 65535.0f;

void Gradient_Init(Gradient* self)
{
    // The leading :: picks the engine's gradient; plain Gradient here is the script class. The old
    // pointer is overwritten without a delete, so m_Ptr must not own a gradient at this point.
    self->m_Ptr = new ::Gradient();
}
void Gradient_Cleanup(Gradient* self)
{
    delete static_cast<::Gradient*>(self->m_Ptr);
    // The destructor skips a null pointer, so clearing it prevents a second delete after an
    // explicit Cleanup.
    self->m_Ptr = nullptr;
}
const ::Gradient& GradientNative(const Gradient* self)
{
    if (self->m_Ptr == nullptr)
        ScriptRuntime::RaiseNullReferenceException();
    return *static_cast<const ::Gradient*>(self->m_Ptr);
}
SR::ArrayRef<GradientColorKey> Gradient_get_colorKeys(Gradient* self)
{
    const ::Gradient& gradient = GradientNative(self);
    auto keys = SR::ArrayRef<GradientColorKey>::New(gradient.m_NumColorKeys);
    for (int i = 0; i < gradient.m_NumColorKeys; ++i)
    {
        const ColorRGBA32& c = gradient.key[i];
        // Colour and alpha keys share the key array: r, g and b of entry i belong to colour key i,
        // its a to alpha key i. Alpha is therefore fixed at 1 instead of being read from the
        // entry. A byte of 51 becomes 0.2.
        keys[i].color = Color(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1.0f);
        keys[i].time = float(gradient.ctime[i]) / kKeyTimeScale;
    }
    return keys;
}
SR::ArrayRef<GradientAlphaKey> Gradient_get_alphaKeys(Gradient* self)
{
    const ::Gradient& gradient = GradientNative(self);
    auto keys = SR::ArrayRef<GradientAlphaKey>::New(gradient.m_NumAlphaKeys);
    for (int i = 0; i < gradient.m_NumAlphaKeys; ++i)
    {
        keys[i].alpha = gradient.key[i].a / 255.0f;
        // Alpha keys have their own times and count, so alpha key i need not sit at the time of
        // colour key i.
        keys[i].time = float(gradient.atime[i]) / kKeyTimeScale;
    }
    return keys;
}

ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.Gradient::Init", Gradient_Init);
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.Gradient::Cleanup", Gradient_Cleanup);
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.Gradient::get_colorKeys", Gradient_get_colorKeys);
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.Gradient::get_alphaKeys", Gradient_get_alphaKeys);
InternalCallSlot<decltype(&Gradient_Init)> gGradientInit("OrvexEngine.Gradient::Init()");
InternalCallSlot<decltype(&Gradient_Cleanup)> gGradientCleanup("OrvexEngine.Gradient::Cleanup()");
InternalCallSlot<decltype(&Gradient_get_colorKeys)> gColorKeys("OrvexEngine.Gradient::get_colorKeys()");
InternalCallSlot<decltype(&Gradient_get_alphaKeys)> gAlphaKeys("OrvexEngine.Gradient::get_alphaKeys()");
} // namespace

Gradient::~Gradient()
{
    // A finaliser must not throw: without the binding the gradient goes directly.
    if (m_Ptr == nullptr)
        return;
    if (auto cleanup = gGradientCleanup.TryGet())
        cleanup(this);
    else
        Gradient_Cleanup(this);
}
Ref<Gradient> Gradient::New()
{
    Ref<Gradient> gradient = SR::New<Gradient>();
    // Construct runs Init, which allocates the engine gradient the getters need.
    gradient->Construct();
    return gradient;
}
void Gradient::Init()
{
    gGradientInit.Get()(this);
}
void Gradient::Cleanup()
{
    gGradientCleanup.Get()(this);
}
SR::ArrayRef<GradientColorKey> Gradient::get_colorKeys()
{
    return gColorKeys.Get()(this);
}
SR::ArrayRef<GradientAlphaKey> Gradient::get_alphaKeys()
{
    return gAlphaKeys.Get()(this);
}
} // namespace OrvexEngine
