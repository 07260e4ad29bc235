#pragma once

// The animation binding of a script behaviour's "m_Enabled" property: a curve
// switches the behaviour on above a small threshold and off near zero, so the
// value it binds is a flag (kBindBoolValue). The animation system reaches it
// through its custom-binding table (class MonoBehaviour, custom binding type
// 24), where MonoBehaviour's class registration enters it; it holds no data.

#include "Runtime/Core/BaseClasses/AnimationBinding.h"

class MonoBehaviourPropertyBinding final : public IAnimationBinding
{
public:
    static constexpr int kCustomBindingType = 24;

    // bound.targetObject: the animated behaviour (null gives 0 / does nothing).
    float ReadFloat(const GenericBoundCurve& bound) const override;
    void WriteFloat(const GenericBoundCurve& bound, float value) const override;
    void WriteReference(const GenericBoundCurve&, int) const override {}
    int ReadReference(const GenericBoundCurve&) const override { return 0; }
    // Only a value curve named exactly "m_Enabled".
    bool MakeBinding(const std::string& attribute, bool isReferenceCurve, GenericBinding& out) const override;
    int Bind(Object* target, const GenericBinding& binding, GenericBoundCurve& out) const override;
    std::string PropertyPathToAttribute(Object*, const std::string&) const override { return std::string(); }
    std::string AttributeToPropertyPath(const GenericBoundCurve&) const override { return std::string(); }
};

// The one binding of the running engine (created on first use).
MonoBehaviourPropertyBinding& GetMonoBehaviourPropertyBinding();
// Enters it in the animation binding cache for MonoBehaviour.
void RegisterMonoBehaviourPropertyBinding();
