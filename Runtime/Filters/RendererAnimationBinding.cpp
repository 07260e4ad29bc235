/*
 * Turns the text path of an animation curve into a compact number and later uses that number to
 * read or write a renderer's material slots and material property values. MakeBinding parses the
 * path into a 32-bit attribute, Bind converts that into the boundIndex of a bound curve, and the
 * read and write methods decode boundIndex on each call. The binding objects keep no state of
 * their own, so everything a call needs travels in the bound curve. One instance of each is held
 * here and lent to the binding cache by raw pointer, so registration has to come before use and
 * cleanup after the last use.
 */
#include "Runtime/Filters/RendererAnimationBinding.h"

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderPropertyBlock.h"

#include <cstdlib>
#include <memory>

namespace
{
const char kSlotPathPrefix[] = "m_Materials.Array.data[";
const char kPropertyPathPrefix[] = "material.";
constexpr uint32_t kNameMask = 0x0FFFFFFFu;

std::unique_ptr<RendererAnimationBinding> gSlotBinding;
std::unique_ptr<RendererMaterialAnimationBinding> gPropertyBinding;

// Null or an object of another class gives null, so callers need a single test before touching the
// target.
Renderer* AsRenderer(Object* target)
{
    return target != nullptr && target->IsDerivedFrom(ClassID(Renderer)) ? static_cast<Renderer*>(target) : nullptr;
}

bool StartsWith(const std::string& text, const char* prefix)
{
    // A text shorter than the prefix compares unequal, so no length check is needed first.
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

int KindOf(uint32_t attribute)
{
    // The shift is unsigned, so a set top bit is not sign-extended: 0x80000000 gives 2, not a
    // negative number.
    return int(attribute >> 30);
}

int ComponentOf(uint32_t attribute)
{
    return int((attribute >> 28) & 3u);
}

int NameOf(uint32_t attribute)
{
    // The id was stored in 28 bits: -1 (a name nobody registered) comes back
    // as a value no registered name has.
    return int(attribute & kNameMask);
}
} // namespace

void RegisterRendererAnimationBindings()
{
    // A repeated call keeps the existing objects, so pointers already held by the cache stay
    // valid.
    if (gSlotBinding == nullptr)
        gSlotBinding = std::make_unique<RendererAnimationBinding>();
    if (gPropertyBinding == nullptr)
        gPropertyBinding = std::make_unique<RendererMaterialAnimationBinding>();
    GetAnimationBindingCache().RegisterBinding(ClassID(Renderer), kRendererMaterialSlotBindingType, gSlotBinding.get());
    GetAnimationBindingCache().RegisterBinding(ClassID(Renderer), kRendererMaterialPropertyBindingType,
                                               gPropertyBinding.get());
}

void CleanupRendererAnimationBindings()
{
    // The cache holds raw pointers, so its entries are cleared before the objects behind them are
    // freed.
    GetAnimationBindingCache().RegisterBinding(ClassID(Renderer), kRendererMaterialSlotBindingType, nullptr);
    GetAnimationBindingCache().RegisterBinding(ClassID(Renderer), kRendererMaterialPropertyBindingType, nullptr);
    gSlotBinding.reset();
    gPropertyBinding.reset();
}

// ---------------------------------------------------------------------------
// Material slots

void RendererAnimationBinding::WriteReference(const GenericBoundCurve& bound, int instanceID) const
{
    Renderer* renderer = AsRenderer(bound.targetObject);
    // The slot is checked at each use because Bind stores it unchecked and the renderer's material
    // count can change afterwards. A slot out of range is ignored.
    if (renderer != nullptr && bound.boundIndex >= 0 && bound.boundIndex < renderer->GetMaterialCount())
        renderer->SetMaterialInstanceID(instanceID, bound.boundIndex);
}

int RendererAnimationBinding::ReadReference(const GenericBoundCurve& bound) const
{
    Renderer* renderer = AsRenderer(bound.targetObject);
    if (renderer != nullptr && bound.boundIndex >= 0 && bound.boundIndex < renderer->GetMaterialCount())
        return renderer->GetMaterialInstanceID(bound.boundIndex);
    // 0 stands for no material here: the target is no renderer or the slot is out of range.
    return 0;
}

bool RendererAnimationBinding::MakeBinding(const std::string& path, bool isReferenceCurve, GenericBinding& out) const
{
    if (path.empty())
        return false;
    const size_t open = path.find('[');
    const size_t close = path.find(']');
    if (open == std::string::npos || close == std::string::npos || !StartsWith(path, kSlotPathPrefix))
        return false;
    // The prefix contains the first '[' and no ']', so close lies after open.
    // "m_Materials.Array.data[2]" yields "2" and attribute 2.
    const int index = std::atoi(path.substr(open + 1, close - open - 1).c_str());
    if (index == -1 || !isReferenceCurve)
        return false;
    out.attribute = uint32_t(index);
    return true;
}

int RendererAnimationBinding::Bind(Object* target, const GenericBinding& binding, GenericBoundCurve& out) const
{
    out.boundIndex = int32_t(binding.attribute);
    // The bound curve takes a non-const pointer, though the methods used through it are const.
    out.customBinding = const_cast<RendererAnimationBinding*>(this);
    out.targetObject = target;
    out.boundType = kBindMaterialReference;
    return kBindMaterialReference;
}

// ---------------------------------------------------------------------------
// Material property values

bool RendererMaterialAnimationBinding::MakeBinding(const std::string& path, bool isReferenceCurve,
                                                   GenericBinding& out) const
{
    if (isReferenceCurve || !StartsWith(path, kPropertyPathPrefix))
        return false;
    const std::string rest = path.substr(std::char_traits<char>::length(kPropertyPathPrefix));
    const size_t dot = rest.find('.');
    if (dot == std::string::npos)
    {
        // The top bit is kAnimatedFloat (2) shifted by 30; the component bits stay 0.
        // "material._Glossiness" takes this branch.
        out.attribute = 0x80000000u | (ComputePropertyNameHash(rest.c_str()) & kNameMask);
        return true;
    }
    // Exactly one character may follow the first dot: "_Color.g" has its dot at 6 and size 8,
    // while "_Color.rg" or a second dot is refused.
    if (rest.size() != dot + 2)
        return false;
    const char c = rest[dot + 1];
    // The letter alone picks the kind: r, g, b, a mean a colour, x, y, z, w a vector.
    uint32_t kind = kAnimatedVectorComponent;
    if (c == 'r' || c == 'g' || c == 'b' || c == 'a')
        kind = kAnimatedColorComponent;
    uint32_t component;
    switch (c)
    {
    case 'r':
    case 'x':
        component = 0;
        break;
    case 'g':
    case 'y':
        component = 1;
        break;
    case 'b':
    case 'z':
        component = 2;
        break;
    case 'a':
    case 'w':
        component = 3;
        break;
    default:
        return false;
    }
    const std::string name = rest.substr(0, dot);
    // For "_Color.g" kind 1 and component 1 make the top four bits 0101, so the attribute is 0x5
    // followed by the 28-bit hash.
    out.attribute = (ComputePropertyNameHash(name.c_str()) & kNameMask) | (kind << 30) | (component << 28);
    return true;
}

int RendererMaterialAnimationBinding::Bind(Object* target, const GenericBinding& binding, GenericBoundCurve& out) const
{
    // The hash is resolved to a property id once here, so reading and writing need no lookup by
    // hash. The kind and component bits are carried over unchanged.
    const int id = FindPropertyNameByHash(binding.attribute & kNameMask);
    out.boundIndex = int32_t((uint32_t(id) & kNameMask) | (binding.attribute & ~kNameMask));
    out.customBinding = const_cast<RendererMaterialAnimationBinding*>(this);
    out.targetObject = target;
    out.boundType = kBindFloatValue;
    return kBindFloatValue;
}

float RendererMaterialAnimationBinding::ReadFloat(const GenericBoundCurve& bound) const
{
    Renderer* renderer = AsRenderer(bound.targetObject);
    if (renderer == nullptr)
        return 0.0f;
    const uint32_t attribute = uint32_t(bound.boundIndex);
    const int name = NameOf(attribute);
    const int kind = KindOf(attribute);
    const int component = ComponentOf(attribute);
    // The renderer's own block wins over its materials. A property missing from it falls through
    // to the material search below.
    if (const ShaderPropertyBlock* block = renderer->GetCustomProperties())
    {
        if (kind == kAnimatedVectorComponent)
        {
            if (const float* v = block->GetVector(name))
                return v[component];
        }
        else if (kind == kAnimatedColorComponent)
        {
            ColorRGBAf color;
            if (block->GetColor(name, &color))
                return color.GetPtr()[component];
        }
        else if (kind == kAnimatedFloat)
        {
            if (const float* f = block->GetFloat(name))
                return *f;
        }
    }
    // Two bits can also hold 3, which names no kind.
    if (kind > kAnimatedFloat)
        return 0.0f;
    for (int i = 0; i < renderer->GetMaterialCount(); ++i)
    {
        Orvex::Material* material =
            dynamic_pptr_cast<Orvex::Material>(FindObjectByInstanceID(renderer->GetMaterialInstanceID(i)));
        // Empty slots and materials without the property are skipped; the first one that has it
        // supplies the value.
        if (material == nullptr || !material->HasProperty(name))
            continue;
        if (kind == kAnimatedFloat)
            return material->GetFloat(name);
        return material->GetColor(name).GetPtr()[component];
    }
    return 0.0f;
}

void RendererMaterialAnimationBinding::WriteFloat(const GenericBoundCurve& bound, float value) const
{
    Renderer* renderer = AsRenderer(bound.targetObject);
    if (renderer == nullptr)
        return;
    const uint32_t attribute = uint32_t(bound.boundIndex);
    const int name = NameOf(attribute);
    const int component = ComponentOf(attribute);
    ShaderPropertyBlock& block = renderer->GetOrCreatePropertyBlock();
    switch (KindOf(attribute))
    {
    case kAnimatedVectorComponent:
        // Only the addressed component is passed on, as each curve drives a single one.
        block.ReplacePropertyComponent(name, 4, component, value);
        break;
    case kAnimatedColorComponent:
        block.ReplacePropertyColorComponent(name, 4, component, value);
        break;
    case kAnimatedFloat:
        block.ReplacePropertyFloat(name, value);
        break;
    default:
        break;
    }
    // The hash depends on the block's contents, so it is recomputed after the edit.
    renderer->ComputeCustomPropertiesHash();
}
