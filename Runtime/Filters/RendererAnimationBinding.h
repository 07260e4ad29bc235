#pragma once

// What animation curves drive on any renderer (class id 25) beyond its plain
// fields: the material in a slot (object-reference curves on
// "m_Materials.Array.data[<slot>]", custom binding type 21) and material
// property values (float curves on "material.<name>" or
// "material.<name>.<component>", type 22). Property values go into the
// renderer's own property block, never into the shared material.

#include "Runtime/Core/BaseClasses/AnimationBinding.h"

enum
{
    kRendererMaterialSlotBindingType = 21,
    kRendererMaterialPropertyBindingType = 22,
    kBindMaterialReference = 21, // the class id of materials
};

// Material property attribute: bits 0-27 the property name's hash (bound: its
// property id), 28-29 the component, 30-31 the kind.
enum MaterialPropertyKind
{
    kAnimatedVectorComponent = 0,
    kAnimatedColorComponent = 1,
    kAnimatedFloat = 2,
};

class RendererAnimationBinding final : public IAnimationBinding
{
public:
    float ReadFloat(const GenericBoundCurve&) const override { return 0.0f; }
    void WriteFloat(const GenericBoundCurve&, float) const override {}
    void WriteReference(const GenericBoundCurve& bound, int instanceID) const override;
    int ReadReference(const GenericBoundCurve& bound) const override;
    bool MakeBinding(const std::string& attribute, bool isReferenceCurve, GenericBinding& out) const override;
    int Bind(Object* target, const GenericBinding& binding, GenericBoundCurve& out) const override;
    std::string PropertyPathToAttribute(Object*, const std::string&) const override { return std::string(); }
    std::string AttributeToPropertyPath(const GenericBoundCurve&) const override { return std::string(); }
};

class RendererMaterialAnimationBinding final : public IAnimationBinding
{
public:
    float ReadFloat(const GenericBoundCurve& bound) const override;
    void WriteFloat(const GenericBoundCurve& bound, float value) const override;
    void WriteReference(const GenericBoundCurve&, int) const override {}
    int ReadReference(const GenericBoundCurve&) const override { return 0; }
    bool MakeBinding(const std::string& attribute, bool isReferenceCurve, GenericBinding& out) const override;
    int Bind(Object* target, const GenericBinding& binding, GenericBoundCurve& out) const override;
    std::string PropertyPathToAttribute(Object*, const std::string&) const override { return std::string(); }
    std::string AttributeToPropertyPath(const GenericBoundCurve&) const override { return std::string(); }
};

// Create both and register them with the binding cache (slot bindings first);
// cleanup unregisters and frees them.
void RegisterRendererAnimationBindings();
void CleanupRendererAnimationBindings();
