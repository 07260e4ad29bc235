/*
 * Hands the class system the register and initialize callbacks of four UI classes.
 */
#include "Runtime/UI/RegisterUIClasses.h"

#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/UI/RectTransform.h"

// Each class is checked on its own, so a repeated call, or one made after some of the classes were
// registered elsewhere, adds only what is still absent.
void RegisterUIClassCallbacks()
{
    if (!ClassCallbacksRegistered(ClassID(RectTransform)))
        RegisterClassCallbacks(ClassID(RectTransform), &UI::RectTransform::RegisterClass,
                               &UI::RectTransform::InitializeClass, nullptr, nullptr);
    if (!ClassCallbacksRegistered(ClassID(CanvasGroup)))
        RegisterClassCallbacks(ClassID(CanvasGroup), &UI::CanvasGroup::RegisterClass, &UI::CanvasGroup::InitializeClass,
                               nullptr, nullptr);
    // Canvas is the one class here that also passes a cleanup callback.
    if (!ClassCallbacksRegistered(ClassID(Canvas)))
        RegisterClassCallbacks(ClassID(Canvas), &UI::Canvas::RegisterClass, &UI::Canvas::InitializeClass, nullptr,
                               &UI::Canvas::CleanupClass);
    if (!ClassCallbacksRegistered(ClassID(CanvasRenderer)))
        RegisterClassCallbacks(ClassID(CanvasRenderer), &UI::CanvasRenderer::RegisterClass,
                               &UI::CanvasRenderer::InitializeClass, nullptr, nullptr);
}
