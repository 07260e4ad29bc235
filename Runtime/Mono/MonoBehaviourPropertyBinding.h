#pragma once

// The animation binding of a script behaviour's "m_Enabled" property: a float
// curve switches the behaviour on above a small threshold and off near zero.
// The animation system reaches it through its custom-binding table (class
// MonoBehaviour, custom binding type 24); the binding holds no data.

#include <string>

class Object;

class MonoBehaviourPropertyBinding
{
public:
    static constexpr int kCustomBindingType = 24;
    // The animation system's code of a float-valued binding.
    static constexpr int kFloatValueBinding = 100001;

    virtual ~MonoBehaviourPropertyBinding() = default;

    // target: the animated behaviour (null gives 0 / does nothing).
    virtual float GetFloatValue(Object* target) const;
    virtual void SetFloatValue(Object* target, float value) const;
    virtual void SetPPtrValue(Object* /*target*/, int /*instanceID*/) const {}
    virtual int GetPPtrValue(Object* /*target*/) const { return 0; }
    virtual bool GenerateBinding(const std::string& attribute, bool isObjectReferenceCurve) const;
    virtual int BindValue(Object* /*target*/) const { return kFloatValueBinding; }
    virtual std::string SerializedPropertyPathToCurveAttribute() const { return std::string(); }
    virtual std::string CurveAttributeToSerializedPath() const { return std::string(); }
};

// The one binding of the running engine (created on first use).
MonoBehaviourPropertyBinding& GetMonoBehaviourPropertyBinding();
