/*
 * Hands the class callbacks of six text and GUI classes to the engine's class registry. Each class
 * is registered only if it has no callbacks yet, so calling this again changes nothing.
 */
#include "Runtime/Text/RegisterTextClasses.h"

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/GUI/GUIText.h"
#include "Runtime/Text/Sprite.h"
#include "Runtime/Text/TextMesh.h"

void RegisterTextClassCallbacks()
{
    // The check is made for each class separately, so one that is already registered does not keep
    // the others from being added.
    if (!ClassCallbacksRegistered(ClassID(Font)))
        RegisterClassCallbacks(ClassID(Font), &Font::RegisterClass, &Font::InitializeClass, nullptr,
                               &Font::CleanupClass);
    if (!ClassCallbacksRegistered(ClassID(TextMesh)))
        RegisterClassCallbacks(ClassID(TextMesh), &TextMesh::RegisterClass, &TextMesh::InitializeClass, nullptr,
                               nullptr);
    if (!ClassCallbacksRegistered(ClassID(Sprite)))
        RegisterClassCallbacks(ClassID(Sprite), &Sprite::RegisterClass, &Sprite::InitializeClass, nullptr,
                               &Sprite::CleanupClass);
    // The callbacks go by position: register, initialize, a slot that is null for all six classes,
    // then cleanup. This class has only the first.
    if (!ClassCallbacksRegistered(ClassID(GUIElement)))
        RegisterClassCallbacks(ClassID(GUIElement), &GUIElement::RegisterClass, nullptr, nullptr, nullptr);
    if (!ClassCallbacksRegistered(ClassID(GUIText)))
        RegisterClassCallbacks(ClassID(GUIText), &GUIText::RegisterClass, nullptr, nullptr, nullptr);
    if (!ClassCallbacksRegistered(ClassID(GUILayer)))
        RegisterClassCallbacks(ClassID(GUILayer), &GUILayer::RegisterClass, &GUILayer::InitializeClass, nullptr,
                               &GUILayer::CleanupClass);
}
