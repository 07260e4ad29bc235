/*
 * Lets scripts and C++ code create materials, find shaders and read or write material properties
 * on the engine's native objects. A public member passes raw pointers through its InternalCallSlot
 * to a file-local function, which resolves the native object behind the wrapper, converts the
 * value types and makes the native call. Construct has to attach a native material before the
 * other Material members are of use, because they resolve it on each call. Properties are
 * addressed by integer id; name forms turn the name into an id first, and the ids of the main
 * colour and main texture are cached after first use.
 */
#include "ScriptAPI/Material.h"

#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Mono/InternalCallSlot.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingNativeObject.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "ScriptAPI/Texture.h"

namespace SR = ScriptRuntime;

ORVEX_SCRIPT_CLASS(OrvexEngine::Shader, "OrvexEngine.dll", "OrvexEngine", "Shader")
{
    using OrvexEngine::Shader;
    c.Attributes(SR::ClassAttr::Sealed);
    c.Method<&Shader::Find>("Find");
    c.Method<&Shader::PropertyToID>("PropertyToID");
}

// Overloaded members need a cast to pick one function. Forms that share a script name are told
// apart by their parameter types, so the cast and the declaration in the header must change
// together.
ORVEX_SCRIPT_CLASS(OrvexEngine::Material, "OrvexEngine.dll", "OrvexEngine", "Material")
{
    using OrvexEngine::Color;
    using OrvexEngine::Material;
    using OrvexEngine::Ref;
    using OrvexEngine::Texture;
    using Shader = OrvexEngine::Shader;
    using Name = Ref<SR::String>;
    // Both Construct overloads register as constructors: one starts from a shader, the other
    // copies a material.
    c.Method<static_cast<void (Material::*)(Ref<Shader>)>(&Material::Construct)>(".ctor");
    c.Method<static_cast<void (Material::*)(Ref<Material>)>(&Material::Construct)>(".ctor");
    c.Method<&Material::Internal_CreateWithShader>("Internal_CreateWithShader", SR::MethodAttr::Private);
    c.Method<&Material::Internal_CreateWithMaterial>("Internal_CreateWithMaterial", SR::MethodAttr::Private);
    c.Method<&Material::set_shader>("set_shader");
    c.Method<static_cast<Color (Material::*)(int32_t)>(&Material::GetColor)>("GetColor");
    c.Method<static_cast<Color (Material::*)(Name)>(&Material::GetColor)>("GetColor");
    c.Method<static_cast<void (Material::*)(int32_t, Color)>(&Material::SetColor)>("SetColor");
    c.Method<static_cast<void (Material::*)(Name, Color)>(&Material::SetColor)>("SetColor");
    c.Method<&Material::get_color>("get_color");
    c.Method<&Material::set_color>("set_color");
    c.Method<static_cast<float (Material::*)(int32_t)>(&Material::GetFloat)>("GetFloat");
    c.Method<static_cast<float (Material::*)(Name)>(&Material::GetFloat)>("GetFloat");
    c.Method<static_cast<void (Material::*)(int32_t, float)>(&Material::SetFloat)>("SetFloat");
    c.Method<static_cast<void (Material::*)(Name, float)>(&Material::SetFloat)>("SetFloat");
    // SetInt has no native call of its own: the header converts the value to float and uses
    // SetFloat, so integers beyond 2^24 in size may be rounded.
    c.Method<&Material::SetInt>("SetInt");
    c.Method<static_cast<Ref<Texture> (Material::*)(int32_t)>(&Material::GetTexture)>("GetTexture");
    c.Method<static_cast<Ref<Texture> (Material::*)(Name)>(&Material::GetTexture)>("GetTexture");
    c.Method<static_cast<void (Material::*)(int32_t, Ref<Texture>)>(&Material::SetTexture)>("SetTexture");
    c.Method<static_cast<void (Material::*)(Name, Ref<Texture>)>(&Material::SetTexture)>("SetTexture");
    c.Method<&Material::get_mainTexture>("get_mainTexture");
    c.Method<&Material::set_mainTexture>("set_mainTexture");
    // Only the name forms of the offset members are registered. The id forms stay out of this
    // table and serve C++ callers.
    c.Method<static_cast<OrvexEngine::Vector2 (Material::*)(Name)>(&Material::GetTextureOffset)>("GetTextureOffset");
    c.Method<static_cast<void (Material::*)(Name, OrvexEngine::Vector2)>(&Material::SetTextureOffset)>(
        "SetTextureOffset");
    c.Method<&Material::SetTextureScale>("SetTextureScale");
    c.Method<&Material::get_mainTextureOffset>("get_mainTextureOffset");
    c.Method<&Material::set_mainTextureOffset>("set_mainTextureOffset");
    c.Method<static_cast<bool (Material::*)(int32_t)>(&Material::HasProperty)>("HasProperty");
    c.Method<static_cast<bool (Material::*)(Name)>(&Material::HasProperty)>("HasProperty");
}

namespace OrvexEngine
{
namespace
{
// The property names the built-in shaders and the game's materials share.
const char kMainColorName[] = "_Color";
const char kMainTextureName[] = "_MainTex";

// Resolves the native material anew for each call and yields a reference, so callers need no null
// test; failure leaves as an exception. The const_cast is there because the look-up takes a
// non-const wrapper.
Orvex::Material& MaterialSelf(const Material* self)
{
    return *static_cast<Orvex::Material*>(
        GetNativeObjectOfClassOrThrow(const_cast<Material*>(self), ClassID(Material)));
}

// Turns a native result into its script wrapper, typed as T. The leading :: matters: inside this
// namespace a plain Object would mean the script-side class.
template <class T>
Ref<T> MaterialWrapperOf(::Object* native)
{
    return SR::As<T>(Ref<SR::Object>(GetOrCreateScriptingWrapper(native)));
}

int PropertyID(SR::String* name)
{
    // A null name becomes -1 without touching the name table. The temporary UTF-8 text lives until
    // the end of the full expression, so c_str() stays valid while the id is found.
    return name != nullptr ? FastPropertyName(ScriptStringArg(name).ToUTF8().c_str()).index : -1;
}

Ref<Shader> Shader_Find(SR::String* name)
{
    ScriptMapper* mapper = GetScriptMapperPtr();
    // Without a script mapper the search answers null, the same result a caller gets for an
    // unknown shader name, instead of raising an exception.
    if (mapper == nullptr)
        return nullptr;
    return MaterialWrapperOf<Shader>(mapper->FindShader(ScriptStringArg(name).ToUTF8()));
}
int32_t Shader_PropertyToID(SR::String* name)
{
    return PropertyID(name);
}

// Both arguments are checked before CreateMaterial runs, so a bad wrapper or shader raises without
// leaving a native material that no wrapper holds. The last step ties the new native material to
// the script object.
void Material_Internal_CreateWithShader(Material* mono, Shader* shader)
{
    ScriptingCheckNotNull(mono);
    auto* native = static_cast<::Shader*>(GetNativeObjectOfClassOrThrow(shader, ClassID(Shader)));
    CreateScriptingWrapperLocked(mono, Orvex::Material::CreateMaterial(native, 0));
}
void Material_Internal_CreateWithMaterial(Material* mono, Material* source)
{
    ScriptingCheckNotNull(mono);
    // MaterialSelf resolves the source before the copy is made, so a source without a native
    // material raises and mono stays unattached.
    CreateScriptingWrapperLocked(mono, Orvex::Material::CreateMaterialCopy(MaterialSelf(source), 0));
}
void Material_set_shader(Material* self, Shader* shader)
{
    Orvex::Material& material = MaterialSelf(self);
    // The shader goes through the look-up that does not throw, unlike the one in
    // Internal_CreateWithShader. A missing shader is therefore left to SetShader to deal with,
    // while a missing material still raises.
    material.SetShader(static_cast<::Shader*>(GetNativeObjectOfClass(shader, ClassID(Shader))));
}
Color Material_INTERNAL_CALL_GetColor(Material* self, int32_t nameID)
{
    const ColorRGBAf c = MaterialSelf(self).GetColor(nameID);
    return Color(c.r, c.g, c.b, c.a);
}
void Material_INTERNAL_CALL_SetColor(Material* self, int32_t nameID, const Color* color)
{
    // The script side passes the colour by address, so it is rebuilt component by component as the
    // native colour type, in r, g, b, a order.
    MaterialSelf(self).SetColor(nameID, ColorRGBAf(color->r, color->g, color->b, color->a));
}
float Material_GetFloat(Material* self, int32_t nameID)
{
    return MaterialSelf(self).GetFloat(nameID);
}
void Material_SetFloat(Material* self, int32_t nameID, float value)
{
    MaterialSelf(self).SetFloat(nameID, value);
}
Ref<Texture> Material_GetTexture(Material* self, int32_t nameID)
{
    return MaterialWrapperOf<Texture>(MaterialSelf(self).GetTexture(nameID));
}
void Material_SetTexture(Material* self, int32_t nameID, Texture* texture)
{
    // As with set_shader, only the material is required to resolve. A null texture is handed on
    // instead of raising here.
    MaterialSelf(self).SetTexture(nameID, GetNativeObjectOfClass(texture, ClassID(Texture)));
}
Vector2 Material_INTERNAL_CALL_GetTextureOffset(Material* self, SR::String* name)
{
    // The name is turned into an id on every call. The ByID pair below does the same work without
    // that step.
    const Vector2f offset = MaterialSelf(self).GetTextureOffset(PropertyID(name));
    return Vector2(offset.x, offset.y);
}
void Material_INTERNAL_CALL_SetTextureOffset(Material* self, SR::String* name, const Vector2* offset)
{
    MaterialSelf(self).SetTextureOffset(PropertyID(name), Vector2f(offset->x, offset->y));
}
Vector2 Material_INTERNAL_CALL_GetTextureOffsetByID(Material* self, int32_t nameID)
{
    const Vector2f offset = MaterialSelf(self).GetTextureOffset(nameID);
    return Vector2(offset.x, offset.y);
}
void Material_INTERNAL_CALL_SetTextureOffsetByID(Material* self, int32_t nameID, const Vector2* offset)
{
    MaterialSelf(self).SetTextureOffset(nameID, Vector2f(offset->x, offset->y));
}
void Material_INTERNAL_CALL_SetTextureScale(Material* self, SR::String* name, const Vector2* scale)
{
    MaterialSelf(self).SetTextureScale(PropertyID(name), Vector2f(scale->x, scale->y));
}
bool Material_HasProperty(Material* self, int32_t nameID)
{
    return MaterialSelf(self).HasProperty(nameID);
}

// Both the registered name and the function come from the same two tokens: (Shader, Find) binds
// "OrvexEngine.Shader::Find" to Shader_Find. A native function must therefore be named class,
// underscore, method.
#define MATERIAL_CALL(klass, name) ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine." #klass "::" #name, klass##_##name)
MATERIAL_CALL(Shader, Find);
MATERIAL_CALL(Shader, PropertyToID);
MATERIAL_CALL(Material, Internal_CreateWithShader);
MATERIAL_CALL(Material, Internal_CreateWithMaterial);
MATERIAL_CALL(Material, set_shader);
MATERIAL_CALL(Material, INTERNAL_CALL_GetColor);
MATERIAL_CALL(Material, INTERNAL_CALL_SetColor);
MATERIAL_CALL(Material, GetFloat);
MATERIAL_CALL(Material, SetFloat);
MATERIAL_CALL(Material, GetTexture);
MATERIAL_CALL(Material, SetTexture);
MATERIAL_CALL(Material, INTERNAL_CALL_GetTextureOffset);
MATERIAL_CALL(Material, INTERNAL_CALL_SetTextureOffset);
MATERIAL_CALL(Material, INTERNAL_CALL_SetTextureScale);
MATERIAL_CALL(Material, INTERNAL_CALL_GetTextureOffsetByID);
MATERIAL_CALL(Material, INTERNAL_CALL_SetTextureOffsetByID);
MATERIAL_CALL(Material, HasProperty);
#undef MATERIAL_CALL

// Builds the full signature a slot looks up, for example
// "OrvexEngine.Material::GetFloat(System.Int32)". The pointer type follows the native function by
// decltype, but the parameter text is only a string, so the compiler cannot catch a mismatch
// there.
#define MATERIAL_SLOT(slot, klass, name, parameters)                                                                   \
    InternalCallSlot<decltype(&klass##_##name)> slot("OrvexEngine." #klass "::" #name parameters)
MATERIAL_SLOT(gMaterialFind, Shader, Find, "(System.String)");
MATERIAL_SLOT(gPropertyToID, Shader, PropertyToID, "(System.String)");
MATERIAL_SLOT(gCreateWithShader, Material, Internal_CreateWithShader, "(OrvexEngine.Material,OrvexEngine.Shader)");
MATERIAL_SLOT(gCreateWithMaterial, Material, Internal_CreateWithMaterial,
              "(OrvexEngine.Material,OrvexEngine.Material)");
// Instance calls such as this one leave the material out of the parameter text, although the
// native function takes it as its first argument. The static INTERNAL_CALL and Internal_Create
// forms list it.
MATERIAL_SLOT(gSetShader, Material, set_shader, "(OrvexEngine.Shader)");
MATERIAL_SLOT(gMaterialGetColor, Material, INTERNAL_CALL_GetColor, "(OrvexEngine.Material,System.Int32)");
// The & after a type marks an argument passed by address, which matches the pointer parameter of
// the native function.
MATERIAL_SLOT(gMaterialSetColor, Material, INTERNAL_CALL_SetColor,
              "(OrvexEngine.Material,System.Int32,OrvexEngine.Color&)");
MATERIAL_SLOT(gMaterialGetFloat, Material, GetFloat, "(System.Int32)");
MATERIAL_SLOT(gMaterialSetFloat, Material, SetFloat, "(System.Int32,System.Single)");
MATERIAL_SLOT(gMaterialGetTexture, Material, GetTexture, "(System.Int32)");
MATERIAL_SLOT(gSetTexture, Material, SetTexture, "(System.Int32,OrvexEngine.Texture)");
MATERIAL_SLOT(gGetTextureOffset, Material, INTERNAL_CALL_GetTextureOffset, "(OrvexEngine.Material,System.String)");
MATERIAL_SLOT(gSetTextureOffset, Material, INTERNAL_CALL_SetTextureOffset,
              "(OrvexEngine.Material,System.String,OrvexEngine.Vector2&)");
MATERIAL_SLOT(gGetTextureOffsetByID, Material, INTERNAL_CALL_GetTextureOffsetByID,
              "(OrvexEngine.Material,System.Int32)");
MATERIAL_SLOT(gSetTextureOffsetByID, Material, INTERNAL_CALL_SetTextureOffsetByID,
              "(OrvexEngine.Material,System.Int32,OrvexEngine.Vector2&)");
MATERIAL_SLOT(gSetTextureScale, Material, INTERNAL_CALL_SetTextureScale,
              "(OrvexEngine.Material,System.String,OrvexEngine.Vector2&)");
MATERIAL_SLOT(gHasProperty, Material, HasProperty, "(System.Int32)");
#undef MATERIAL_SLOT

int32_t MainColorID()
{
    // The id is looked up on the first call and kept. A function-local static is initialised once,
    // even with several threads, and waits until it is needed instead of running at program
    // start-up.
    static const int32_t id = FastPropertyName(kMainColorName).index;
    return id;
}
int32_t MainTextureID()
{
    static const int32_t id = FastPropertyName(kMainTextureName).index;
    return id;
}
Ref<SR::String> MainTextureName()
{
    // Serves the offset properties, which use the name form and so ask for this string on each
    // call.
    return SR::String::FromUtf8(kMainTextureName);
}
} // namespace

Ref<Shader> Shader::Find(Ref<SR::String> name)
{
    return gMaterialFind.Get()(name.Get());
}
int32_t Shader::PropertyToID(Ref<SR::String> name)
{
    return gPropertyToID.Get()(name.Get());
}

void Material::Construct(Ref<Shader> shader)
{
    // The script object already exists at this point; the native call receives it and attaches the
    // new native material to it.
    Internal_CreateWithShader(Ref<Material>(this), shader);
}
void Material::Construct(Ref<Material> source)
{
    Internal_CreateWithMaterial(Ref<Material>(this), source);
}
Ref<Material> Material::New(Ref<Shader> shader)
{
    // Allocation and construction are separate steps, as for a script's own new. If Construct
    // raises, the exception leaves and the half-made object is not returned.
    Ref<Material> material = SR::New<Material>();
    material->Construct(shader);
    return material;
}
Ref<Material> Material::New(Ref<Material> source)
{
    Ref<Material> material = SR::New<Material>();
    material->Construct(source);
    return material;
}
void Material::Internal_CreateWithShader(Ref<Material> mono, Ref<Shader> shader)
{
    gCreateWithShader.Get()(mono.Get(), shader.Get());
}
void Material::Internal_CreateWithMaterial(Ref<Material> mono, Ref<Material> source)
{
    gCreateWithMaterial.Get()(mono.Get(), source.Get());
}
void Material::set_shader(Ref<Shader> shader)
{
    // The slot is called with this first, since the native function takes the material explicitly.
    gSetShader.Get()(this, shader.Get());
}
Color Material::GetColor(int32_t nameID)
{
    return gMaterialGetColor.Get()(this, nameID);
}
void Material::SetColor(int32_t nameID, Color color)
{
    // The address is that of this function's own by-value copy, so it is valid only during the
    // call and the caller's colour cannot change through it.
    gMaterialSetColor.Get()(this, nameID, &color);
}
Color Material::get_color()
{
    // Reads the property named "_Color" through its cached id, so a shader that names its tint
    // differently is not reached this way.
    return GetColor(MainColorID());
}
void Material::set_color(Color color)
{
    SetColor(MainColorID(), color);
}
float Material::GetFloat(int32_t nameID)
{
    return gMaterialGetFloat.Get()(this, nameID);
}
void Material::SetFloat(int32_t nameID, float value)
{
    gMaterialSetFloat.Get()(this, nameID, value);
}
Ref<Texture> Material::GetTexture(int32_t nameID)
{
    return gMaterialGetTexture.Get()(this, nameID);
}
void Material::SetTexture(int32_t nameID, Ref<Texture> texture)
{
    // The Ref is unwrapped to a raw pointer; a null Ref arrives in Material_SetTexture as a null
    // pointer.
    gSetTexture.Get()(this, nameID, texture.Get());
}
Ref<Texture> Material::get_mainTexture()
{
    // Uses the cached id of "_MainTex", so repeated reads need no name look-up.
    return GetTexture(MainTextureID());
}
void Material::set_mainTexture(Ref<Texture> texture)
{
    SetTexture(MainTextureID(), texture);
}
Vector2 Material::GetTextureOffset(Ref<SR::String> name)
{
    return gGetTextureOffset.Get()(this, name.Get());
}
void Material::SetTextureOffset(Ref<SR::String> name, Vector2 offset)
{
    gSetTextureOffset.Get()(this, name.Get(), &offset);
}
Vector2 Material::GetTextureOffset(int32_t nameID)
{
    // Goes to the ByID call, so an id kept from PropertyToID skips the string conversion that the
    // name form makes each time.
    return gGetTextureOffsetByID.Get()(this, nameID);
}
void Material::SetTextureOffset(int32_t nameID, Vector2 offset)
{
    gSetTextureOffsetByID.Get()(this, nameID, &offset);
}
void Material::SetTextureScale(Ref<SR::String> name, Vector2 scale)
{
    // Scale can be set by name only; this class has no id form and no getter for it.
    gSetTextureScale.Get()(this, name.Get(), &scale);
}
Vector2 Material::get_mainTextureOffset()
{
    // Unlike get_mainTexture, this takes the name path, so each call converts "_MainTex" to an id
    // again.
    return GetTextureOffset(MainTextureName());
}
void Material::set_mainTextureOffset(Vector2 offset)
{
    SetTextureOffset(MainTextureName(), offset);
}
bool Material::HasProperty(int32_t nameID)
{
    // The name overload in the header comes here too, after PropertyToID; a null name therefore
    // asks about id -1.
    return gHasProperty.Get()(this, nameID);
}
} // namespace OrvexEngine
