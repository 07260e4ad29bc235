#include "ScriptAPI/Attributes.h"
#include "ScriptAPI/UI/Fitters.h"

#include <cmath>

#include "Host/ScriptRuntime/Invocation.h"
#include "ScriptAPI/Mathf.h"
#include "ScriptAPI/Screen.h"
#include "ScriptAPI/SerializationAttributes.h"
#include "ScriptAPI/UI/SetPropertyUtility.h"

namespace SR = ScriptRuntime;
using ScriptRuntime::Ref;

namespace OrvexEngine
{
namespace UI
{
namespace
{
using EventSystems::IsAlive;

const CanvasScaler::ScreenSource kFittersEngineScreen = {&Screen::get_width, &Screen::get_height, &Screen::get_dpi};
const CanvasScaler::ScreenSource* g_FittersScreen = &kFittersEngineScreen;
} // namespace

// ---- ContentSizeFitter -------------------------------------------------------

void ContentSizeFitter::set_horizontalFit(FitMode value)
{
    if (SetPropertyUtility::SetStruct(m_HorizontalFit, value))
        SetDirty();
}

void ContentSizeFitter::set_verticalFit(FitMode value)
{
    if (SetPropertyUtility::SetStruct(m_VerticalFit, value))
        SetDirty();
}

Ref<RectTransform> ContentSizeFitter::get_rectTransform()
{
    if (!IsAlive(m_Rect))
        m_Rect = SR::As<RectTransform>(get_transform());
    return m_Rect;
}

void ContentSizeFitter::OnEnable()
{
    UIBehaviour::OnEnable();
    SetDirty();
}

void ContentSizeFitter::OnDisable()
{
    m_Tracker.Clear();
    LayoutRebuilder::MarkLayoutForRebuild(get_rectTransform());
    UIBehaviour::OnDisable();
}

void ContentSizeFitter::SetLayoutHorizontal()
{
    m_Tracker.Clear();
    HandleSelfFittingAlongAxis(0);
}

void ContentSizeFitter::SetDirty()
{
    if (IsActive())
        LayoutRebuilder::MarkLayoutForRebuild(get_rectTransform());
}

void ContentSizeFitter::HandleSelfFittingAlongAxis(int32_t axis)
{
    FitMode fit = axis == 0 ? m_HorizontalFit : m_VerticalFit;
    if (fit == FitMode::Unconstrained)
        return;
    Ref<RectTransform> rect = get_rectTransform();
    m_Tracker.Add(Ref<OrvexEngine::Object>(this), rect,
                  axis == 0 ? DrivenTransformProperties::SizeDeltaX : DrivenTransformProperties::SizeDeltaY);
    float size =
        fit == FitMode::MinSize ? LayoutUtility::GetMinSize(rect, axis) : LayoutUtility::GetPreferredSize(rect, axis);
    rect->SetSizeWithCurrentAnchors(static_cast<RectTransform::Axis>(axis), size);
}

// ---- AspectRatioFitter -------------------------------------------------------

void AspectRatioFitter::set_aspectMode(AspectMode value)
{
    if (SetPropertyUtility::SetStruct(m_AspectMode, value))
        SetDirty();
}

void AspectRatioFitter::set_aspectRatio(float value)
{
    if (SetPropertyUtility::SetStruct(m_AspectRatio, value))
        SetDirty();
}

Ref<RectTransform> AspectRatioFitter::get_rectTransform()
{
    if (!IsAlive(m_Rect))
        m_Rect = SR::As<RectTransform>(get_transform());
    return m_Rect;
}

void AspectRatioFitter::OnDisable()
{
    m_Tracker.Clear();
    LayoutRebuilder::MarkLayoutForRebuild(get_rectTransform());
}

void AspectRatioFitter::SetDirty()
{
    if (IsActive())
        UpdateRect();
}

Vector2 AspectRatioFitter::GetParentSize()
{
    Ref<RectTransform> parent = SR::As<RectTransform>(get_rectTransform()->get_parent());
    if (!IsAlive(parent))
        return Vector2(0.0f, 0.0f);
    Rect rect = parent->get_rect();
    return Vector2(rect.get_width(), rect.get_height());
}

float AspectRatioFitter::GetSizeDeltaToProduceSize(float size, int32_t axis)
{
    Vector2 parent = GetParentSize();
    Ref<RectTransform> rect = get_rectTransform();
    Vector2 anchorMin = rect->get_anchorMin();
    Vector2 anchorMax = rect->get_anchorMax();
    return axis == 0 ? size - parent.x * (anchorMax.x - anchorMin.x) : size - parent.y * (anchorMax.y - anchorMin.y);
}

void AspectRatioFitter::UpdateRect()
{
    if (!IsActive())
        return;
    m_Tracker.Clear();
    Ref<RectTransform> rect = get_rectTransform();
    switch (m_AspectMode)
    {
    case AspectMode::WidthControlsHeight:
        m_Tracker.Add(Ref<OrvexEngine::Object>(this), rect, DrivenTransformProperties::SizeDeltaY);
        rect->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, rect->get_rect().get_width() / m_AspectRatio);
        break;
    case AspectMode::HeightControlsWidth:
        m_Tracker.Add(Ref<OrvexEngine::Object>(this), rect, DrivenTransformProperties::SizeDeltaX);
        rect->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, rect->get_rect().get_height() * m_AspectRatio);
        break;
    case AspectMode::FitInParent:
    case AspectMode::EnvelopeParent:
    {
        m_Tracker.Add(Ref<OrvexEngine::Object>(this), rect, DrivenTransformProperties::All);
        rect->set_anchorMin(Vector2(0.0f, 0.0f));
        rect->set_anchorMax(Vector2(1.0f, 1.0f));
        rect->set_anchoredPosition(Vector2(0.0f, 0.0f));
        Vector2 parent = GetParentSize();
        bool wider = parent.y * m_AspectRatio < parent.x;
        if (wider != (m_AspectMode == AspectMode::FitInParent))
            rect->set_sizeDelta(Vector2(0.0f, GetSizeDeltaToProduceSize(parent.x / m_AspectRatio, 1)));
        else
            rect->set_sizeDelta(Vector2(GetSizeDeltaToProduceSize(parent.y * m_AspectRatio, 0), 0.0f));
        break;
    }
    case AspectMode::None:
        break;
    }
}

// ---- CanvasScaler ------------------------------------------------------------

void CanvasScaler::ScriptConstructor()
{
    m_ReferencePixelsPerUnit = 100.0f;
    m_ScaleFactor = 1.0f;
    m_ReferenceResolution = Vector2(800.0f, 600.0f);
    m_PhysicalUnit = Unit::Points;
    m_FallbackScreenDPI = 96.0f;
    m_DefaultSpriteDPI = 96.0f;
    m_DynamicPixelsPerUnit = 1.0f;
    m_PrevScaleFactor = 1.0f;
    m_PrevReferencePixelsPerUnit = 100.0f;
}

void CanvasScaler::SetScreenSource(const ScreenSource* source)
{
    g_FittersScreen = source != nullptr ? source : &kFittersEngineScreen;
}

void CanvasScaler::OnEnable()
{
    UIBehaviour::OnEnable();
    m_Canvas = GetComponent<Canvas>();
    Handle();
}

void CanvasScaler::OnDisable()
{
    SetScaleFactor(1.0f);
    SetReferencePixelsPerUnit(100.0f);
    UIBehaviour::OnDisable();
}

void CanvasScaler::Handle()
{
    if (!IsAlive(m_Canvas) || !m_Canvas->get_isRootCanvas())
        return;
    if (m_Canvas->get_renderMode() == RenderMode::WorldSpace)
    {
        HandleWorldCanvas();
        return;
    }
    switch (m_UiScaleMode)
    {
    case ScaleMode::ConstantPixelSize:
        HandleConstantPixelSize();
        break;
    case ScaleMode::ScaleWithScreenSize:
        HandleScaleWithScreenSize();
        break;
    case ScaleMode::ConstantPhysicalSize:
        HandleConstantPhysicalSize();
        break;
    }
}

void CanvasScaler::HandleWorldCanvas()
{
    SetScaleFactor(m_DynamicPixelsPerUnit);
    SetReferencePixelsPerUnit(m_ReferencePixelsPerUnit);
}

void CanvasScaler::HandleConstantPixelSize()
{
    SetScaleFactor(m_ScaleFactor);
    SetReferencePixelsPerUnit(m_ReferencePixelsPerUnit);
}

void CanvasScaler::HandleScaleWithScreenSize()
{
    const float sx = static_cast<float>(g_FittersScreen->width());
    const float sy = static_cast<float>(g_FittersScreen->height());
    float scale = 0.0f;
    switch (m_ScreenMatchMode)
    {
    case ScreenMatchMode::MatchWidthOrHeight:
    {
        float logWidth = std::log2(sx / m_ReferenceResolution.x);
        float logHeight = std::log2(sy / m_ReferenceResolution.y);
        scale = std::pow(kLogBase, Mathf::Lerp(logWidth, logHeight, m_MatchWidthOrHeight));
        break;
    }
    case ScreenMatchMode::Expand:
        scale = std::min(sx / m_ReferenceResolution.x, sy / m_ReferenceResolution.y);
        break;
    case ScreenMatchMode::Shrink:
        scale = std::max(sx / m_ReferenceResolution.x, sy / m_ReferenceResolution.y);
        break;
    }
    SetScaleFactor(scale);
    SetReferencePixelsPerUnit(m_ReferencePixelsPerUnit);
}

void CanvasScaler::HandleConstantPhysicalSize()
{
    float dpi = g_FittersScreen->dpi();
    if (dpi == 0.0f)
        dpi = m_FallbackScreenDPI;
    float target = 1.0f;
    switch (m_PhysicalUnit)
    {
    case Unit::Centimeters:
        target = 2.54f;
        break;
    case Unit::Millimeters:
        target = 25.4f;
        break;
    case Unit::Inches:
        target = 1.0f;
        break;
    case Unit::Points:
        target = 72.0f;
        break;
    case Unit::Picas:
        target = 6.0f;
        break;
    }
    SetScaleFactor(dpi / target);
    SetReferencePixelsPerUnit(m_ReferencePixelsPerUnit * target / m_DefaultSpriteDPI);
}

void CanvasScaler::SetScaleFactor(float scaleFactor)
{
    if (scaleFactor == m_PrevScaleFactor)
        return;
    if (IsAlive(m_Canvas))
        m_Canvas->set_scaleFactor(scaleFactor);
    m_PrevScaleFactor = scaleFactor;
}

void CanvasScaler::SetReferencePixelsPerUnit(float referencePixelsPerUnit)
{
    if (referencePixelsPerUnit == m_PrevReferencePixelsPerUnit)
        return;
    if (IsAlive(m_Canvas))
        m_Canvas->set_referencePixelsPerUnit(referencePixelsPerUnit);
    m_PrevReferencePixelsPerUnit = referencePixelsPerUnit;
}
} // namespace UI
} // namespace OrvexEngine

namespace UIFit = OrvexEngine::UI;

ORVEX_SCRIPT_CLASS(UIFit::ContentSizeFitter, "OrvexEngine.dll", "OrvexEngine.UI", "ContentSizeFitter")
{
    c.CustomAttribute(&OrvexEngine::RequireComponent::StaticClass,
                      &OrvexEngine::RequireComponent::Of<OrvexEngine::RectTransform>);
    c.Implements<UIFit::ILayoutSelfController>();
    c.Implements<UIFit::ILayoutController>();
    const std::initializer_list<SR::ClassGetter> stored = {&OrvexEngine::SerializeField::StaticClass};
    c.Field("m_HorizontalFit", &UIFit::ContentSizeFitter::m_HorizontalFit, SR::FieldAttr::Private, stored);
    c.Field("m_VerticalFit", &UIFit::ContentSizeFitter::m_VerticalFit, SR::FieldAttr::Private, stored);
    c.Field("m_Rect", &UIFit::ContentSizeFitter::m_Rect, SR::FieldAttr::Private);
}

ORVEX_SCRIPT_CLASS(UIFit::AspectRatioFitter, "OrvexEngine.dll", "OrvexEngine.UI", "AspectRatioFitter")
{
    c.CustomAttribute(&OrvexEngine::RequireComponent::StaticClass,
                      &OrvexEngine::RequireComponent::Of<OrvexEngine::RectTransform>);
    c.Implements<UIFit::ILayoutSelfController>();
    c.Implements<UIFit::ILayoutController>();
    const std::initializer_list<SR::ClassGetter> stored = {&OrvexEngine::SerializeField::StaticClass};
    c.Field("m_AspectMode", &UIFit::AspectRatioFitter::m_AspectMode, SR::FieldAttr::Private, stored);
    c.Field("m_AspectRatio", &UIFit::AspectRatioFitter::m_AspectRatio, SR::FieldAttr::Private, stored);
    c.Field("m_Rect", &UIFit::AspectRatioFitter::m_Rect, SR::FieldAttr::Private);
    c.Constructor(&UIFit::AspectRatioFitter::ScriptConstructor);
}

ORVEX_SCRIPT_CLASS(UIFit::CanvasScaler, "OrvexEngine.dll", "OrvexEngine.UI", "CanvasScaler")
{
    c.CustomAttribute(&OrvexEngine::RequireComponent::StaticClass,
                      &OrvexEngine::RequireComponent::Of<OrvexEngine::Canvas>);
    const std::initializer_list<SR::ClassGetter> stored = {&OrvexEngine::SerializeField::StaticClass};
    c.Field("m_UiScaleMode", &UIFit::CanvasScaler::m_UiScaleMode, SR::FieldAttr::Private, stored);
    c.Field("m_ReferencePixelsPerUnit", &UIFit::CanvasScaler::m_ReferencePixelsPerUnit, SR::FieldAttr::Private, stored);
    c.Field("m_ScaleFactor", &UIFit::CanvasScaler::m_ScaleFactor, SR::FieldAttr::Private, stored);
    c.Field("m_ReferenceResolution", &UIFit::CanvasScaler::m_ReferenceResolution, SR::FieldAttr::Private, stored);
    c.Field("m_ScreenMatchMode", &UIFit::CanvasScaler::m_ScreenMatchMode, SR::FieldAttr::Private, stored);
    c.Field("m_MatchWidthOrHeight", &UIFit::CanvasScaler::m_MatchWidthOrHeight, SR::FieldAttr::Private, stored);
    c.Field("m_PhysicalUnit", &UIFit::CanvasScaler::m_PhysicalUnit, SR::FieldAttr::Private, stored);
    c.Field("m_FallbackScreenDPI", &UIFit::CanvasScaler::m_FallbackScreenDPI, SR::FieldAttr::Private, stored);
    c.Field("m_DefaultSpriteDPI", &UIFit::CanvasScaler::m_DefaultSpriteDPI, SR::FieldAttr::Private, stored);
    c.Field("m_DynamicPixelsPerUnit", &UIFit::CanvasScaler::m_DynamicPixelsPerUnit, SR::FieldAttr::Private, stored);
    c.Field("m_Canvas", &UIFit::CanvasScaler::m_Canvas, SR::FieldAttr::Private);
    c.Field("m_PrevScaleFactor", &UIFit::CanvasScaler::m_PrevScaleFactor, SR::FieldAttr::Private);
    c.Field("m_PrevReferencePixelsPerUnit", &UIFit::CanvasScaler::m_PrevReferencePixelsPerUnit, SR::FieldAttr::Private);
    c.Constructor(&UIFit::CanvasScaler::ScriptConstructor);
    c.Method<&UIFit::CanvasScaler::Update>("Update", SR::MethodAttr::Public | SR::MethodAttr::Virtual);
}
