/*
 * Gives a graphic the stencil variant of its material that matches the masks above it. Enabling, a
 * new parent or a mask's notice marks the state stale; the next get_material walks up the parents,
 * counts the masks and asks StencilMaterial::Add for a variant. The graphic holds one counted
 * reference to it, which ClearMaskMaterial returns whenever the material is dirtied or the graphic
 * disabled. Each Add that yields a material therefore needs one Remove.
 */
#include "ScriptAPI/UI/MaskableGraphic.h"

#include <algorithm>
#include <string>

#include "ScriptAPI/Debug.h"
#include "ScriptAPI/SerializationAttributes.h"
#include "ScriptAPI/UI/ListPool.h"

namespace SR = ScriptRuntime;
using ScriptRuntime::Ref;

namespace OrvexEngine
{
namespace UI
{
using EventSystems::IsAlive;

namespace
{
// Stencil properties the UI shaders declare, on both the script and the native side.
constexpr const char* kStencilProperty = "_Stencil";
constexpr const char* kStencilCompProperty = "_StencilComp";
// Compare "equal": a masked graphic draws only where the masks above wrote its reference.
constexpr int32_t kStencilCompEqual = 3;
// Depth 8 gives the reference (1 << 8) - 1 = 255, the largest an 8-bit stencil can hold.
constexpr int32_t kMaxMaskDepth = 8;

std::string NameOf(const Ref<Material>& material)
{
    return SR::ToUtf8(material->get_name());
}

template <class I>
I* FindOn(const Ref<Transform>& t, bool (*accept)(I& item))
{
    Ref<SR::List<Ref<Component>>> list = TakeComponents(t);
    I* found = nullptr;
    for (int32_t i = 0; i < list->Count() && found == nullptr; ++i)
    {
        Ref<Component> component = (*list)[i];
        if (!IsAlive(component))
            continue;
        if (I* item = EventSystems::Detail::AsHandler<I>(*component); item != nullptr && accept(*item))
            found = item;
    }
    ReleaseComponents(list);
    return found;
}
} // namespace

void MaskableGraphic::ScriptConstructor()
{
    m_Maskable = true;
    m_ShouldRecalculate = true;
}

void MaskableGraphic::set_maskable(bool value)
{
    if (value == m_Maskable)
        return;
    m_Maskable = value;
    SetMaterialDirty();
}

Ref<Material> MaskableGraphic::get_material()
{
    UpdateInternalState();
    if (m_IncludeForMasking)
    {
        // One bit per mask level: depth 1 gives 1, depth 2 gives 3. Depth 0, with disabled masks
        // only, gives 0, which Add turns down. The qualified call fetches the unmasked material;
        // the virtual one would recurse.
        if (!IsAlive(m_MaskMaterial))
            m_MaskMaterial = StencilMaterial::Add(Graphic::get_material(), (1 << m_StencilValue) - 1);
        if (IsAlive(m_MaskMaterial))
            return m_MaskMaterial;
    }
    // Reached without masking, or when Add made no variant.
    return Graphic::get_material();
}

void MaskableGraphic::SetMaterialDirty()
{
    Graphic::SetMaterialDirty();
    // Dropping the variant makes the next get_material derive it from the current base material.
    ClearMaskMaterial();
}

void MaskableGraphic::ParentMaskStateChanged()
{
    // Set before dirtying, so the next get_material recounts.
    m_ShouldRecalculate = true;
    SetMaterialDirty();
}

void MaskableGraphic::ClearMaskMaterial()
{
    // Also runs when no variant is held; Remove ignores null.
    StencilMaterial::Remove(m_MaskMaterial);
    m_MaskMaterial = nullptr;
}

int32_t MaskableGraphic::GetStencilForGraphic()
{
    int32_t depth = 0;
    // Starts at the parent, so a mask on this same object does not count. A transform adds at most
    // one level, however many masks it carries.
    for (Ref<Transform> t = get_transform()->get_parent(); IsAlive(t); t = t->get_parent())
        if (FindOn<IMask>(t, [](IMask& mask) { return mask.MaskEnabled(); }) != nullptr)
            depth = std::min(depth + 1, kMaxMaskDepth);
    return depth;
}

void MaskableGraphic::UpdateInternalState()
{
    if (!m_ShouldRecalculate)
        return;
    m_StencilValue = GetStencilForGraphic();
    m_IncludeForMasking = false;
    // Accepts disabled masks too, unlike the count above, so a graphic may be included with depth
    // 0. A graphic that is not maskable skips the walk.
    for (Ref<Transform> t = get_transform()->get_parent(); m_Maskable && IsAlive(t); t = t->get_parent())
    {
        if (FindOn<IMask>(t, [](IMask&) { return true; }) != nullptr)
        {
            m_IncludeForMasking = true;
            break;
        }
    }
    m_ShouldRecalculate = false;
}

void MaskableGraphic::OnEnable()
{
    Graphic::OnEnable();
    m_ShouldRecalculate = true;
}

void MaskableGraphic::OnDisable()
{
    Graphic::OnDisable();
    ClearMaskMaterial();
}

void MaskableGraphic::OnTransformParentChanged()
{
    Graphic::OnTransformParentChanged();
    // The new chain of parents may hold other masks.
    m_ShouldRecalculate = true;
}

std::vector<StencilMaterial::MatEntry>& StencilMaterial::m_List()
{
    // Built on first use and not deleted, so it outlasts static destruction at exit.
    static auto* list = new std::vector<MatEntry>();
    return *list;
}

Ref<Material> StencilMaterial::Add(const Ref<Material>& baseMat, int32_t stencilID)
{
    if (stencilID <= 0 || !IsAlive(baseMat))
        return nullptr;
    if (!baseMat->HasProperty(SR::String::FromUtf8(kStencilProperty)))
    {
        Debug::LogWarning(SR::String::FromUtf8("Material " + NameOf(baseMat) +
                                               " doesn't have a stencil property; it cannot be masked."),
                          baseMat);
        return nullptr;
    }
    for (MatEntry& entry : m_List())
    {
        // Both base and reference must match: one material at depths 1 and 2 has two entries,
        // while two graphics at depth 2 share one with count 2.
        if (IsAlive(entry.baseMat) && entry.baseMat->Equals(baseMat) && entry.stencilID == stencilID)
        {
            ++entry.count;
            return entry.customMat;
        }
    }
    MatEntry entry;
    entry.count = 1;
    entry.baseMat = baseMat;
    entry.customMat = Material::New(baseMat);
    entry.customMat->set_name(
        SR::String::FromUtf8("Stencil Id:" + std::to_string(stencilID) + ", Comp:equal (" + NameOf(baseMat) + ")"));
    entry.customMat->set_hideFlags(HideFlags::HideAndDontSave);
    entry.stencilID = stencilID;
    // Tested apart from the reference, as a shader may declare one property without the other.
    if (baseMat->HasProperty(SR::String::FromUtf8(kStencilCompProperty)))
        entry.customMat->SetInt(SR::String::FromUtf8(kStencilCompProperty), kStencilCompEqual);
    entry.customMat->SetInt(SR::String::FromUtf8(kStencilProperty), stencilID);
    Ref<Material> custom = entry.customMat;
    m_List().push_back(std::move(entry));
    return custom;
}

void StencilMaterial::Remove(const Ref<Material>& customMat)
{
    if (!customMat)
        return;
    std::vector<MatEntry>& list = m_List();
    for (auto it = list.begin(); it != list.end(); ++it)
    {
        // Identity comes first, so an entry still matches after its material was destroyed. A
        // material not in the list changes nothing.
        if (it->customMat.Get() != customMat.Get() && !(IsAlive(it->customMat) && it->customMat->Equals(customMat)))
            continue;
        if (--it->count == 0)
        {
            Misc::DestroyImmediate(it->customMat);
            it->baseMat = nullptr;
            // Erasing invalidates the iterator; the return below ends the loop before it is used
            // again.
            list.erase(it);
        }
        return;
    }
}
} // namespace UI
} // namespace OrvexEngine

namespace UIM = OrvexEngine::UI;

ORVEX_SCRIPT_CLASS(UIM::MaskableGraphic, "OrvexEngine.dll", "OrvexEngine.UI", "MaskableGraphic")
{
    c.Attributes(SR::ClassAttr::Public | SR::ClassAttr::Abstract);
    c.Implements<UIM::IMaskable>();
    c.Field("m_Maskable", &UIM::MaskableGraphic::m_Maskable, SR::FieldAttr::Private,
            {&OrvexEngine::SerializeField::StaticClass});
    c.Field("m_MaskMaterial", &UIM::MaskableGraphic::m_MaskMaterial, SR::FieldAttr::Private);
    c.Field("m_IncludeForMasking", &UIM::MaskableGraphic::m_IncludeForMasking, SR::FieldAttr::Private);
    c.Field("m_StencilValue", &UIM::MaskableGraphic::m_StencilValue, SR::FieldAttr::Private);
    c.Field("m_ShouldRecalculate", &UIM::MaskableGraphic::m_ShouldRecalculate, SR::FieldAttr::Private);
    c.Constructor(&UIM::MaskableGraphic::ScriptConstructor);
    c.Method<&UIM::MaskableGraphic::get_maskable>("get_maskable");
    c.Method<&UIM::MaskableGraphic::set_maskable>("set_maskable");
    c.Method<&UIM::MaskableGraphic::ParentMaskStateChanged>("ParentMaskStateChanged",
                                                            SR::MethodAttr::Public | SR::MethodAttr::Virtual);
    c.Method<&UIM::MaskableGraphic::GetStencilForGraphic>("GetStencilForGraphic");
}
