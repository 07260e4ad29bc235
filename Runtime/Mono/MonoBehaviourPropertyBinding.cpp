#include "Runtime/Mono/MonoBehaviourPropertyBinding.h"

#include "Runtime/Core/Behaviour/Behaviour.h"

namespace
{
Behaviour* AsBehaviour(Object* target)
{
    return dynamic_pptr_cast<Behaviour>(target);
}
} // namespace

float MonoBehaviourPropertyBinding::GetFloatValue(Object* target) const
{
    Behaviour* behaviour = AsBehaviour(target);
    return behaviour != nullptr && behaviour->GetEnabled() ? 1.0f : 0.0f;
}

void MonoBehaviourPropertyBinding::SetFloatValue(Object* target, float value) const
{
    if (Behaviour* behaviour = AsBehaviour(target))
        behaviour->SetEnabled(value > 0.001f || value < -0.001f);
}

bool MonoBehaviourPropertyBinding::GenerateBinding(const std::string& attribute, bool isObjectReferenceCurve) const
{
    return attribute == "m_Enabled" && !isObjectReferenceCurve;
}

MonoBehaviourPropertyBinding& GetMonoBehaviourPropertyBinding()
{
    static MonoBehaviourPropertyBinding binding;
    return binding;
}
