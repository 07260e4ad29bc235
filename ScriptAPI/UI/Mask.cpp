/*
 * Runs masks and vertex effects for UI graphics. When a mask is enabled, disabled or told of a
 * change in a sibling graphic, it flags its canvas renderer, dirties its graphic's material and
 * tells the maskable components below it; GetModifiedMaterial supplies a private material copy
 * that writes colour or not. Vertex effects dirty their graphic's vertices instead, and
 * ModifyVertices edits the built list in place. The entries at the end register the classes with
 * the script runtime.
 */
#include "ScriptAPI/UI/Mask.h"

#include <algorithm>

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
// The colour-write mask of the UI shaders, the name the native stencil materials use too.
constexpr const char* kColorMaskProperty = "_ColorMask";
// All four channel bits: 1 + 2 + 4 + 8.
constexpr int32_t kColorWriteAll = 15;

Color32 ToBytes(Color c)
{
    // Truncates rather than rounds: 0.5 gives 127.5 and so 127. The clamp keeps values above 1 or
    // below 0 within a byte.
    auto byte = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f); };
    return Color32(byte(c.r), byte(c.g), byte(c.b), byte(c.a));
}
} // namespace

void Mask::ScriptConstructor()
{
    m_ShowMaskGraphic = true;
}

Ref<Graphic> Mask::get_graphic()
{
    // The lookup repeats while there is no live graphic, so one added later or replacing a
    // destroyed one is picked up.
    if (!IsAlive(m_Graphic))
        m_Graphic = GetComponent<Graphic>();
    return m_Graphic;
}

Ref<RectTransform> Mask::get_rectTransform()
{
    if (!m_RectTransform)
        m_RectTransform = SR::As<RectTransform>(get_transform());
    return m_RectTransform;
}

void Mask::set_showMaskGraphic(bool value)
{
    if (m_ShowMaskGraphic == value)
        return;
    m_ShowMaskGraphic = value;
    // The material copy carries this flag as its colour mask, so it has to be rebuilt.
    if (Ref<Graphic> g = get_graphic(); IsAlive(g))
        g->SetMaterialDirty();
}

bool Mask::MaskEnabled()
{
    return IsActive() && IsAlive(get_graphic());
}

bool Mask::IsRaycastLocationValid(Vector2 sp, Ref<Camera> eventCamera)
{
    // Tests the rectangle, not the drawn shape: a round mask still accepts hits in its corners.
    return RectTransformUtility::RectangleContainsScreenPoint(get_rectTransform(), sp, eventCamera);
}

void Mask::NotifyMaskStateChanged()
{
    if (Ref<Graphic> g = get_graphic(); IsAlive(g))
    {
        g->get_canvasRenderer()->set_isMask(IsActive());
        g->SetMaterialDirty();
    }
    Ref<ComponentList> list = ComponentListPool::Get();
    // False leaves out inactive objects; a maskable graphic there recounts when enabled, as
    // MaskableGraphic::OnEnable marks it.
    GetComponentsInChildren<Component>(false, list);
    Ref<GameObject> own = get_gameObject();
    for (int32_t i = 0; i < list->Count(); ++i)
    {
        Ref<Component> component = (*list)[i];
        // Neighbours on the mask's own object are skipped because GetStencilForGraphic starts at
        // the parent, so this mask adds nothing to their depth.
        if (!IsAlive(component) || component->get_gameObject().Get() == own.Get())
            continue;
        if (IMaskable* maskable = EventSystems::Detail::AsHandler<IMaskable>(*component))
            maskable->ParentMaskStateChanged();
    }
    // Given back after the loop, since Release empties the list.
    ComponentListPool::Release(list);
}

void Mask::ClearCachedMaterial()
{
    // Unlike the shared variants in StencilMaterial, this copy belongs to one mask and needs no
    // count before it is destroyed.
    if (m_RenderMaterial)
        Misc::DestroyImmediate(m_RenderMaterial);
    m_RenderMaterial = nullptr;
}

Ref<Material> Mask::GetModifiedMaterial(Ref<Material> baseMaterial)
{
    // The earlier copy goes first on every path, so a mask holds at most one.
    ClearCachedMaterial();
    if (!IsActive())
        return baseMaterial;
    // Tested after the inactive case: an inactive mask hands a null base back, an active one
    // raises.
    if (!baseMaterial)
        SR::RaiseNullReferenceException();
    m_RenderMaterial = Material::New(baseMaterial);
    m_RenderMaterial->set_name(SR::String::FromUtf8("Mask Material (" + SR::ToUtf8(baseMaterial->get_name()) + ")"));
    // Keeps the copy out of saved scenes and automatic unloading, so ClearCachedMaterial has to
    // destroy it.
    m_RenderMaterial->set_hideFlags(HideFlags::HideAndDontSave);
    if (!m_RenderMaterial->HasProperty(SR::String::FromUtf8(kColorMaskProperty)))
    {
        Debug::LogWarning(SR::String::FromUtf8("Material " + SR::ToUtf8(baseMaterial->get_name()) +
                                               " doesn't have a colour mask property; the mask graphic stays visible."),
                          baseMaterial);
        return m_RenderMaterial;
    }
    // With 0 the geometry is still drawn but writes no colour, which hides the graphic and keeps
    // its shape.
    m_RenderMaterial->SetInt(SR::String::FromUtf8(kColorMaskProperty), m_ShowMaskGraphic ? kColorWriteAll : 0);
    return m_RenderMaterial;
}

void Mask::OnEnable()
{
    UIBehaviour::OnEnable();
    NotifyMaskStateChanged();
}

void Mask::OnDisable()
{
    UIBehaviour::OnDisable();
    // A disabled mask cannot count on another GetModifiedMaterial call to free its copy.
    ClearCachedMaterial();
    NotifyMaskStateChanged();
}

Ref<Graphic> BaseVertexEffect::get_graphic()
{
    if (!IsAlive(m_Graphic))
        m_Graphic = GetComponent<Graphic>();
    return m_Graphic;
}

void BaseVertexEffect::SetGraphicVerticesDirty()
{
    // ModifyVertices edits in place, so a changed effect needs a freshly built list to start from.
    if (Ref<Graphic> g = get_graphic(); IsAlive(g))
        g->SetVerticesDirty();
}

void BaseVertexEffect::OnEnable()
{
    UIBehaviour::OnEnable();
    SetGraphicVerticesDirty();
}

void BaseVertexEffect::OnDisable()
{
    SetGraphicVerticesDirty();
    UIBehaviour::OnDisable();
}

void Shadow::ScriptConstructor()
{
    m_EffectColor = Color(0.0f, 0.0f, 0.0f, 0.5f);
    m_EffectDistance = Vector2(1.0f, -1.0f);
    m_UseGraphicAlpha = true;
}

void Shadow::set_effectColor(Color value)
{
    m_EffectColor = value;
    SetGraphicVerticesDirty();
}

void Shadow::set_effectDistance(Vector2 value)
{
    // Clamping comes before the comparison: setting 700 twice stores 600 once, and the second call
    // returns early.
    value.x = std::clamp(value.x, -600.0f, 600.0f);
    value.y = std::clamp(value.y, -600.0f, 600.0f);
    // Compares squared length, so changes shorter than about 0.00001 units are ignored.
    if ((value - m_EffectDistance).get_sqrMagnitude() < 9.9999994e-11f)
        return;
    m_EffectDistance = value;
    SetGraphicVerticesDirty();
}

void Shadow::set_useGraphicAlpha(bool value)
{
    m_UseGraphicAlpha = value;
    SetGraphicVerticesDirty();
}

void Shadow::ApplyShadow(VertexList& verts, Color32 color, int32_t start, int32_t end, float x, float y)
{
    // Doubling is enough for any range inside the list and spares regrowth within the loop.
    if (CapacityOf(verts) < verts.Count() * 2)
        EnsureCapacity(verts, verts.Count() * 2);
    // Each original is copied to the back, then its old slot becomes the shadow, which is
    // therefore drawn beneath. With 4 vertices and the range 0 to 4, slots 0 to 3 end as shadow
    // and 4 to 7 as originals.
    for (int32_t i = start; i < end; ++i)
    {
        UIVertex vt = verts[i];
        verts.Add(vt);
        vt.position.x += x;
        vt.position.y += y;
        Color32 shadowColor = color;
        // verts[i] still holds the original here, so a faded graphic fades its shadow: 127 * 128 /
        // 255 gives 63.
        if (m_UseGraphicAlpha)
            shadowColor.a = static_cast<uint8_t>(color.a * verts[i].color.a / 255);
        vt.color = shadowColor;
        verts[i] = vt;
    }
}

void Shadow::ModifyVertices(Ref<VertexList> verts)
{
    if (!IsActive())
        return;
    ApplyShadow(*verts, ToBytes(m_EffectColor), 0, verts->Count(), m_EffectDistance.x, m_EffectDistance.y);
}

void Outline::ModifyVertices(Ref<VertexList> verts)
{
    if (!IsActive())
        return;
    // Read once, because every pass below lengthens the list.
    const int32_t n = verts->Count();
    const Color32 color = ToBytes(m_EffectColor);
    const float dx = m_EffectDistance.x, dy = m_EffectDistance.y;
    // Each later pass takes the originals that the pass before pushed to the back. For n = 4 the
    // ranges start at 0, 4, 8 and 12, leaving 16 outline vertices followed by the 4 originals, 20
    // in all.
    ApplyShadow(*verts, color, 0, n, dx, dy);
    ApplyShadow(*verts, color, n, 2 * n, dx, -dy);
    ApplyShadow(*verts, color, 2 * n, 3 * n, -dx, dy);
    ApplyShadow(*verts, color, 3 * n, 4 * n, -dx, -dy);
}

void PositionAsUV1::ModifyVertices(Ref<VertexList> verts)
{
    if (!IsActive())
        return;
    for (int32_t i = 0; i < verts->Count(); ++i)
    {
        UIVertex& v = (*verts)[i];
        // Takes positions as they stand now, so the order of effects matters: after a Shadow the
        // shifted vertices record shifted positions, while a Shadow running later copies the
        // values stored here.
        v.uv1 = Vector2(v.position.x, v.position.y);
    }
}
} // namespace UI
} // namespace OrvexEngine

namespace UIX = OrvexEngine::UI;

ORVEX_SCRIPT_CLASS(UIX::Mask, "OrvexEngine.dll", "OrvexEngine.UI", "Mask")
{
    c.Implements<UIX::IGraphicEnabledDisabled>();
    c.Implements<UIX::IMask>();
    c.Implements<UIX::ICanvasRaycastFilter>();
    c.Implements<UIX::IMaterialModifier>();
    c.Field("m_ShowMaskGraphic", &UIX::Mask::m_ShowMaskGraphic, SR::FieldAttr::Private,
            {&OrvexEngine::SerializeField::StaticClass});
    // Names no field itself, so it stays directly behind the m_ShowMaskGraphic entry; data saved
    // under the old name loads into that field.
    c.FormerlySerializedAs("m_ShowGraphic");
    // These three lack SerializeField: they are caches, refilled on demand.
    c.Field("m_RenderMaterial", &UIX::Mask::m_RenderMaterial, SR::FieldAttr::Private);
    c.Field("m_Graphic", &UIX::Mask::m_Graphic, SR::FieldAttr::Private);
    c.Field("m_RectTransform", &UIX::Mask::m_RectTransform, SR::FieldAttr::Private);
    c.Constructor(&UIX::Mask::ScriptConstructor);
    constexpr auto kVirtual = SR::MethodAttr::Public | SR::MethodAttr::Virtual;
    c.Method<&UIX::Mask::get_showMaskGraphic>("get_showMaskGraphic");
    c.Method<&UIX::Mask::set_showMaskGraphic>("set_showMaskGraphic");
    c.Method<&UIX::Mask::MaskEnabled>("MaskEnabled", kVirtual);
    c.Method<&UIX::Mask::OnSiblingGraphicEnabledDisabled>("OnSiblingGraphicEnabledDisabled", kVirtual);
    c.Method<&UIX::Mask::IsRaycastLocationValid>("IsRaycastLocationValid", kVirtual);
    c.Method<&UIX::Mask::GetModifiedMaterial>("GetModifiedMaterial", kVirtual);
}

ORVEX_SCRIPT_CLASS(UIX::BaseVertexEffect, "OrvexEngine.dll", "OrvexEngine.UI", "BaseVertexEffect")
{
    // ModifyVertices is left to the derived effects.
    c.Attributes(SR::ClassAttr::Public | SR::ClassAttr::Abstract);
    c.Implements<UIX::IVertexModifier>();
    c.Field("m_Graphic", &UIX::BaseVertexEffect::m_Graphic, SR::FieldAttr::Private);
}

ORVEX_SCRIPT_CLASS(UIX::Shadow, "OrvexEngine.dll", "OrvexEngine.UI", "Shadow")
{
    const std::initializer_list<SR::ClassGetter> stored = {&OrvexEngine::SerializeField::StaticClass};
    c.Field("m_EffectColor", &UIX::Shadow::m_EffectColor, SR::FieldAttr::Private, stored);
    c.Field("m_EffectDistance", &UIX::Shadow::m_EffectDistance, SR::FieldAttr::Private, stored);
    c.Field("m_UseGraphicAlpha", &UIX::Shadow::m_UseGraphicAlpha, SR::FieldAttr::Private, stored);
    c.Constructor(&UIX::Shadow::ScriptConstructor);
    c.Method<&UIX::Shadow::get_effectColor>("get_effectColor");
    c.Method<&UIX::Shadow::set_effectColor>("set_effectColor");
    c.Method<&UIX::Shadow::get_effectDistance>("get_effectDistance");
    c.Method<&UIX::Shadow::set_effectDistance>("set_effectDistance");
}

// Adds no fields of its own; colour, distance and alpha use come from Shadow.
ORVEX_SCRIPT_CLASS(UIX::Outline, "OrvexEngine.dll", "OrvexEngine.UI", "Outline") {}

ORVEX_SCRIPT_CLASS(UIX::PositionAsUV1, "OrvexEngine.dll", "OrvexEngine.UI", "PositionAsUV1") {}
