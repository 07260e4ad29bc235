/*
 * Lets animation curves read and switch a behaviour's enabled flag. MakeBinding recognises the
 * attribute and fills in the serialized description, Bind ties that to a target object, and
 * ReadFloat and WriteFloat then work on the target stored in the bound curve. One stateless
 * instance serves every bound curve.
 */
#include "Runtime/Mono/MonoBehaviourPropertyBinding.h"

#include "Runtime/Core/BaseClasses/ClassIDs.h"
#include "Runtime/Core/Behaviour/Behaviour.h"

namespace
{
Behaviour* AsBehaviour(Object* target)
{
    return dynamic_pptr_cast<Behaviour>(target);
}

const char kEnabledAttribute[] = "m_Enabled";
} // namespace

float MonoBehaviourPropertyBinding::ReadFloat(const GenericBoundCurve& bound) const
{
    Behaviour* behaviour = AsBehaviour(bound.targetObject);
    return behaviour != nullptr && behaviour->GetEnabled() ? 1.0f : 0.0f;
}

void MonoBehaviourPropertyBinding::WriteFloat(const GenericBoundCurve& bound, float value) const
{
    // The test is on magnitude, so negative values enable too: 0.5 and -1 switch the behaviour on,
    // while 0.001 and 0 switch it off.
    if (Behaviour* behaviour = AsBehaviour(bound.targetObject))
        behaviour->SetEnabled(value > 0.001f || value < -0.001f);
}

bool MonoBehaviourPropertyBinding::MakeBinding(const std::string& attribute, bool isReferenceCurve,
                                               GenericBinding& out) const
{
    if (attribute != kEnabledAttribute || isReferenceCurve)
        return false;
    // The description holds the CRC32 of the name instead of the text, and class and custom type
    // must match the pair used in RegisterMonoBehaviourPropertyBinding.
    out.attribute = ComputeCRC32(kEnabledAttribute);
    out.classID = uint16_t(ClassID(MonoBehaviour));
    out.customType = uint8_t(kCustomBindingType);
    out.isPPtrCurve = 0;
    return true;
}

int MonoBehaviourPropertyBinding::Bind(Object* target, const GenericBinding&, GenericBoundCurve& out) const
{
    out.targetObject = target;
    out.customBinding = const_cast<MonoBehaviourPropertyBinding*>(this);
    out.boundIndex = 0;
    out.boundType = kBindBoolValue;
    return kBindBoolValue;
}

MonoBehaviourPropertyBinding& GetMonoBehaviourPropertyBinding()
{
    static MonoBehaviourPropertyBinding binding;
    return binding;
}

void RegisterMonoBehaviourPropertyBinding()
{
    GetAnimationBindingCache().RegisterBinding(ClassID(MonoBehaviour), MonoBehaviourPropertyBinding::kCustomBindingType,
                                               &GetMonoBehaviourPropertyBinding());
}
