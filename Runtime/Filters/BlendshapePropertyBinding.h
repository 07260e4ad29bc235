#pragma once

// Animation curves named "blendShape." + a channel name drive that channel's
// weight on a SkinnedMeshRenderer (class id 137, custom binding type 20).

#include "Runtime/Core/BaseClasses/AnimationBinding.h"

class BlendshapePropertyBinding final : public IAnimationBinding
{
public:
    // Creates the one instance and registers it with the binding cache.
    static void Register();
    static void Unregister();
    // Null while unregistered.
    static BlendshapePropertyBinding* Get();

    float ReadFloat(const GenericBoundCurve& bound) const override;
    void WriteFloat(const GenericBoundCurve& bound, float value) const override;
    void WriteReference(const GenericBoundCurve&, int) const override {}
    int ReadReference(const GenericBoundCurve&) const override { return 0; }
    bool MakeBinding(const std::string& attribute, bool isReferenceCurve, GenericBinding& out) const override;
    int Bind(Object* target, const GenericBinding& binding, GenericBoundCurve& out) const override;
    std::string PropertyPathToAttribute(Object* target, const std::string& path) const override;
    std::string AttributeToPropertyPath(const GenericBoundCurve& bound) const override;
};
