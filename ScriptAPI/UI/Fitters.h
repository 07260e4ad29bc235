/*
 * Declares three behaviours that are driven by callbacks instead of being run by their users. The
 * two fitters both implement ILayoutSelfController but use it differently: the content fitter
 * works from the layout callbacks and calls SetDirty when its rect changes, while the aspect
 * fitter leaves those callbacks empty and updates straight from the dimension change. The canvas
 * scaler takes no part in layout: its property setters only store values, and Update runs Handle
 * on them. The block at the end registers the nested enums with the script runtime.
 */
#pragma once

// Components that size things without a parent layout group: the content
// size fitter (its own rect to the minimum or preferred size of its layout
// elements), the aspect ratio fitter, and the canvas scaler that sets a root
// canvas's scale factor and reference pixels per unit every frame.

#include <cstdint>

#include "ScriptAPI/UI/Layout.h"

namespace OrvexEngine
{
namespace UI
{
class ContentSizeFitter : public EventSystems::UIBehaviour, public ILayoutSelfController
{
    ORVEX_SCRIPT_OBJECT(ContentSizeFitter, EventSystems::UIBehaviour)
public:
    // The values are written out because this enum is registered with the script runtime at the
    // end of the header. Renumbering would change what an integer already held on the script side
    // means, so new modes should take new numbers.
    enum class FitMode : int32_t
    {
        Unconstrained = 0,
        MinSize = 1,
        PreferredSize = 2,
    };

    FitMode get_horizontalFit() const { return m_HorizontalFit; }
    void set_horizontalFit(FitMode value);
    FitMode get_verticalFit() const { return m_VerticalFit; }
    void set_verticalFit(FitMode value);
    Ref<RectTransform> get_rectTransform();

    void OnEnable() override;
    void OnDisable() override;
    // A size change from outside, such as a parent being resized, can leave the fitted size out of
    // date, so it takes the same path as a changed setting.
    void OnRectTransformDimensionsChange() override { SetDirty(); }
    void SetLayoutHorizontal() override;
    // Axis 1 is the vertical one. Both fit directions share one method that takes the axis as an
    // index, so a change there affects width and height alike.
    void SetLayoutVertical() override { HandleSelfFittingAlongAxis(1); }
    void SetDirty();
    void HandleSelfFittingAlongAxis(int32_t axis);

    // Each axis keeps its own mode, so one can be fitted while the other stays Unconstrained.
    FitMode m_HorizontalFit;
    FitMode m_VerticalFit;
    Ref<RectTransform> m_Rect;
    DrivenRectTransformTracker m_Tracker;
};

class AspectRatioFitter : public EventSystems::UIBehaviour, public ILayoutSelfController
{
    ORVEX_SCRIPT_OBJECT(AspectRatioFitter, EventSystems::UIBehaviour)
public:
    enum class AspectMode : int32_t
    {
        None = 0,
        WidthControlsHeight = 1,
        HeightControlsWidth = 2,
        FitInParent = 3,
        EnvelopeParent = 4,
    };
    // The field has no initialiser of its own. The starting ratio of 1 stands for equal sides, and
    // it also keeps a division by the ratio defined before any value has been set.
    void ScriptConstructor() { m_AspectRatio = 1.0f; }

    AspectMode get_aspectMode() const { return m_AspectMode; }
    void set_aspectMode(AspectMode value);
    float get_aspectRatio() const { return m_AspectRatio; }
    void set_aspectRatio(float value);
    Ref<RectTransform> get_rectTransform();

    void OnEnable() override { SetDirty(); }
    void OnDisable() override;
    // The rect is updated at once here, without going through SetDirty. Since UpdateRect is
    // reached from a dimension change, any resizing done in it has to settle on a stable size and
    // not produce a new one at each call.
    void OnRectTransformDimensionsChange() override { UpdateRect(); }
    // Both layout callbacks must exist to satisfy the interface, but they do nothing: the ratio is
    // applied from UpdateRect, outside the layout pass.
    void SetLayoutHorizontal() override {}
    void SetLayoutVertical() override {}
    void SetDirty();
    void UpdateRect();
    Vector2 GetParentSize();
    float GetSizeDeltaToProduceSize(float size, int32_t axis);

    AspectMode m_AspectMode;
    float m_AspectRatio;
    Ref<RectTransform> m_Rect;
    DrivenRectTransformTracker m_Tracker;
};

class CanvasScaler : public EventSystems::UIBehaviour
{
    ORVEX_SCRIPT_OBJECT(CanvasScaler, EventSystems::UIBehaviour)
public:
    // In base 2 a ratio of 2 has logarithm 1 and a ratio of 0.5 has logarithm -1, so doubling and
    // halving lie equally far from 0 and average out to a ratio of 1.
    static constexpr float kLogBase = 2.0f;
    enum class ScaleMode : int32_t
    {
        ConstantPixelSize = 0,
        ScaleWithScreenSize = 1,
        ConstantPhysicalSize = 2,
    };
    enum class ScreenMatchMode : int32_t
    {
        MatchWidthOrHeight = 0,
        Expand = 1,
        Shrink = 2,
    };
    enum class Unit : int32_t
    {
        Centimeters = 0,
        Millimeters = 1,
        Inches = 2,
        Points = 3,
        Picas = 4,
    };
    void ScriptConstructor();

    ScaleMode get_uiScaleMode() const { return m_UiScaleMode; }
    // Like the setters below, this only stores the value and leaves the canvas untouched. The new
    // setting is first seen when Handle next runs, normally from the next Update.
    void set_uiScaleMode(ScaleMode value) { m_UiScaleMode = value; }
    float get_referencePixelsPerUnit() const { return m_ReferencePixelsPerUnit; }
    void set_referencePixelsPerUnit(float value) { m_ReferencePixelsPerUnit = value; }
    float get_scaleFactor() const { return m_ScaleFactor; }
    // Stores the setting only. It is a different method from SetScaleFactor further down, despite
    // the nearly identical name.
    void set_scaleFactor(float value) { m_ScaleFactor = value; }
    Vector2 get_referenceResolution() const { return m_ReferenceResolution; }
    void set_referenceResolution(Vector2 value) { m_ReferenceResolution = value; }
    ScreenMatchMode get_screenMatchMode() const { return m_ScreenMatchMode; }
    void set_screenMatchMode(ScreenMatchMode value) { m_ScreenMatchMode = value; }
    float get_matchWidthOrHeight() const { return m_MatchWidthOrHeight; }
    void set_matchWidthOrHeight(float value) { m_MatchWidthOrHeight = value; }
    Unit get_physicalUnit() const { return m_PhysicalUnit; }
    void set_physicalUnit(Unit value) { m_PhysicalUnit = value; }
    float get_fallbackScreenDPI() const { return m_FallbackScreenDPI; }
    void set_fallbackScreenDPI(float value) { m_FallbackScreenDPI = value; }
    float get_defaultSpriteDPI() const { return m_DefaultSpriteDPI; }
    void set_defaultSpriteDPI(float value) { m_DefaultSpriteDPI = value; }
    float get_dynamicPixelsPerUnit() const { return m_DynamicPixelsPerUnit; }
    void set_dynamicPixelsPerUnit(float value) { m_DynamicPixelsPerUnit = value; }

    void OnEnable() override;
    void OnDisable() override;
    // Handle is virtual, as are the per-mode methods below, so a derived scaler can replace a
    // single mode or the whole step without touching Update.
    virtual void Update() { Handle(); }
    virtual void Handle();
    virtual void HandleWorldCanvas();
    virtual void HandleConstantPixelSize();
    virtual void HandleScaleWithScreenSize();
    virtual void HandleConstantPhysicalSize();
    void SetScaleFactor(float scaleFactor);
    void SetReferencePixelsPerUnit(float referencePixelsPerUnit);

    // The screen as the scaler reads it; tests set their own.
    struct ScreenSource
    {
        // These are plain function pointers with no context argument, so a replacement has to read
        // its values from static or global state.
        int32_t (*width)();
        int32_t (*height)();
        float (*dpi)();
    };
    // Being static, the source is shared by every CanvasScaler; a test that sets its own affects
    // all of them.
    static void SetScreenSource(const ScreenSource* source);

    ScaleMode m_UiScaleMode;
    float m_ReferencePixelsPerUnit;
    float m_ScaleFactor;
    Vector2 m_ReferenceResolution;
    ScreenMatchMode m_ScreenMatchMode;
    float m_MatchWidthOrHeight;
    Unit m_PhysicalUnit;
    float m_FallbackScreenDPI;
    float m_DefaultSpriteDPI;
    float m_DynamicPixelsPerUnit;
    Ref<Canvas> m_Canvas;
    float m_PrevScaleFactor;
    float m_PrevReferencePixelsPerUnit;
};
} // namespace UI
} // namespace OrvexEngine

// The registrations stand at global scope, after the namespaces are closed, and so use fully
// qualified names. In the script name a slash separates the outer class from the enum nested in
// it.
ORVEX_SCRIPT_ENUM(OrvexEngine::UI::ContentSizeFitter::FitMode, "OrvexEngine.dll", "OrvexEngine.UI",
                  "ContentSizeFitter/FitMode")
ORVEX_SCRIPT_ENUM(OrvexEngine::UI::AspectRatioFitter::AspectMode, "OrvexEngine.dll", "OrvexEngine.UI",
                  "AspectRatioFitter/AspectMode")
ORVEX_SCRIPT_ENUM(OrvexEngine::UI::CanvasScaler::ScaleMode, "OrvexEngine.dll", "OrvexEngine.UI",
                  "CanvasScaler/ScaleMode")
ORVEX_SCRIPT_ENUM(OrvexEngine::UI::CanvasScaler::ScreenMatchMode, "OrvexEngine.dll", "OrvexEngine.UI",
                  "CanvasScaler/ScreenMatchMode")
ORVEX_SCRIPT_ENUM(OrvexEngine::UI::CanvasScaler::Unit, "OrvexEngine.dll", "OrvexEngine.UI", "CanvasScaler/Unit")
