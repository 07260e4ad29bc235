// The animation sample's one behaviour, on the Walker: it sets the
// Animator's trigger "Go" at one frame, and at a later one prints the end
// state: where the legacy-animated door is, which state the Walker's and
// the Twin's state machines are in, and which clips the Twin's override
// controller plays.

#include <cstdio>
#include <string>

#include "ScriptAPI/Animation.h"
#include "ScriptAPI/Debug.h"
#include "ScriptAPI/GameObject.h"
#include "ScriptAPI/MonoBehaviour.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

namespace AnimationSample
{
namespace SR = ScriptRuntime;

class AnimationSampleReport : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(AnimationSampleReport, OrvexEngine::MonoBehaviour)
public:
    int32_t triggerFrame;
    int32_t reportFrame;

    void ScriptConstructor()
    {
        triggerFrame = 30;
        reportFrame = 105;
    }

    void Update()
    {
        const int frame = OrvexEngine::Time::get_frameCount();
        SR::Ref<OrvexEngine::Animator> walker = GetComponent<OrvexEngine::Animator>();
        SR::Ref<OrvexEngine::Animator> twin = AnimatorOf("Twin");
        // A trigger is a parameter that resets itself once a transition used it.
        if (frame == triggerFrame)
        {
            m_StateBeforeTrigger = StateName(walker);
            walker->SetTrigger(SR::String::FromUtf8("Go"));
            twin->SetTrigger(SR::String::FromUtf8("Go"));
        }
        if (frame != reportFrame)
            return;
        SR::Ref<OrvexEngine::GameObject> door = OrvexEngine::GameObject::Find(SR::String::FromUtf8("Door"));
        char height[32];
        std::snprintf(height, sizeof height, "%.2f", door ? door->get_transform()->get_position().y : -1.0f);
        std::string line = "sample_animation: frame " + std::to_string(frame) + ", door (legacy) at height " + height;
        line += ", walker from state " + m_StateBeforeTrigger + " to " + StateName(walker) + ", twin in state " +
                StateName(twin);
        line += ", twin plays " + ClipNames(twin);
        // The clips move each animator's child "Body": Slide along x, Hop (Slide's override) along y.
        line += ", walker body at " + BodyPosition("Walker") + ", twin body at " + BodyPosition("Twin");
        OrvexEngine::Debug::Log(SR::String::FromUtf8(line));
    }

private:
    static std::string BodyPosition(const char* animator)
    {
        SR::Ref<OrvexEngine::GameObject> body =
            OrvexEngine::GameObject::Find(SR::String::FromUtf8(std::string(animator) + "/Body"));
        if (!body)
            return "(none)";
        const OrvexEngine::Vector3 p = body->get_transform()->get_localPosition();
        char text[64];
        std::snprintf(text, sizeof text, "(%.2f, %.2f)", p.x, p.y);
        return text;
    }

    std::string m_StateBeforeTrigger = "(not yet)";

    static SR::Ref<OrvexEngine::Animator> AnimatorOf(const char* name)
    {
        SR::Ref<OrvexEngine::GameObject> go = OrvexEngine::GameObject::Find(SR::String::FromUtf8(name));
        return go ? SR::As<OrvexEngine::Animator>(go->GetComponent(SR::String::FromUtf8("Animator"))) : nullptr;
    }

    // A state is known by its name's hash; IsName compares against it.
    static std::string StateName(const SR::Ref<OrvexEngine::Animator>& animator)
    {
        if (!animator)
            return "(none)";
        const OrvexEngine::AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
        for (const char* name : {"Idle", "Walk"})
            if (info.IsName(SR::String::FromUtf8(name)))
                return name;
        return "(unknown)";
    }

    static std::string ClipNames(const SR::Ref<OrvexEngine::Animator>& animator)
    {
        SR::Ref<OrvexEngine::RuntimeAnimatorController> controller =
            animator ? animator->get_runtimeAnimatorController() : nullptr;
        if (!controller)
            return "(no controller)";
        std::string names;
        SR::ArrayRef<SR::Ref<OrvexEngine::AnimationClip>> clips = controller->get_animationClips();
        for (size_t i = 0; i < clips.Length(); ++i)
        {
            if (i > 0)
                names += '+';
            names += clips[i] ? SR::ToUtf8(clips[i]->get_name()) : std::string("(none)");
        }
        return names;
    }
};
} // namespace AnimationSample

ORVEX_SCRIPT_CLASS(AnimationSample::AnimationSampleReport, "Assembly-CSharp.dll", "", "AnimationSampleReport")
{
    using AnimationSample::AnimationSampleReport;
    c.Constructor(&AnimationSampleReport::ScriptConstructor);
    c.Field("triggerFrame", &AnimationSampleReport::triggerFrame);
    c.Field("reportFrame", &AnimationSampleReport::reportFrame);
    c.Method<&AnimationSampleReport::Update>("Update");
}
