// The animation sample's one reporting behaviour, on the Walker: it sets
// the animators' trigger "Go" at one frame, and at a later one prints the
// end state: where the legacy-animated door is, which state each state
// machine is in, which clips the Twin's override controller plays, where
// the clips moved the bodies and the Walker's gauge, and what the Robot's
// humanoid avatar maps.

#include <string>

#include "Samples/Animation/Scripts/Gauge.h"
#include "Samples/Common/Scripts/SampleLog.h"
#include "ScriptAPI/Animation.h"
#include "ScriptAPI/GameObject.h"
#include "ScriptAPI/MonoBehaviour.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

namespace Samples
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
        SR::Ref<OrvexEngine::Animator> robot = AnimatorOf("Robot");
        // A trigger is a parameter that resets itself once a transition used it.
        if (frame == triggerFrame)
        {
            m_StateBeforeTrigger = StateName(walker);
            for (const SR::Ref<OrvexEngine::Animator>& animator : {walker, twin, robot})
                animator->SetTrigger(SR::String::FromUtf8("Go"));
        }
        if (frame != reportFrame)
            return;
        std::string line = "frame=" + std::to_string(frame);
        SR::Ref<OrvexEngine::GameObject> door = Find("Door");
        line += " door.y=" + Number(door ? door->get_transform()->get_position().y : -1.0f);
        line += " walker.before=" + m_StateBeforeTrigger + " walker.state=" + StateName(walker);
        line += " twin.state=" + StateName(twin) + " twin.clips=" + ClipNames(twin);
        // The clips move each animator's child "Body": Slide along x, Hop (Slide's override) along y.
        line += " walker.body.x=" + Number(BodyPosition("Walker").x) + " twin.body.y=" + Number(BodyPosition("Twin").y);
        // Slide also drives a script's field on the Walker's body.
        SR::Ref<OrvexEngine::GameObject> walkerBody = Find("Walker/Body");
        SR::Ref<Gauge> gauge = walkerBody ? SR::As<Gauge>(walkerBody->GetComponent(
                                                SR::Cast<SR::TypeObject>(Gauge::StaticClass().GetTypeObject())))
                                          : nullptr;
        line += " walker.gauge=" + Number(gauge ? gauge->level : -1.0f);
        // The robot's avatar is a humanoid: its bones are found by what they play.
        const bool human = robot && robot->get_isHuman();
        SR::Ref<OrvexEngine::Transform> head =
            human ? robot->GetBoneTransform(OrvexEngine::HumanBodyBones::Head) : nullptr;
        line += std::string(" robot.human=") + (human ? "true" : "false");
        line += " robot.head=" +
                (head ? SR::ToUtf8(head->get_name()) + "/under/" + SR::ToUtf8(head->get_parent()->get_name())
                      : std::string("none"));
        line += " robot.state=" + StateName(robot);
        PrintEndState(line);
    }

private:
    std::string m_StateBeforeTrigger = "none";

    static SR::Ref<OrvexEngine::GameObject> Find(const std::string& path)
    {
        return OrvexEngine::GameObject::Find(SR::String::FromUtf8(path));
    }

    static OrvexEngine::Vector3 BodyPosition(const char* animator)
    {
        SR::Ref<OrvexEngine::GameObject> body = Find(std::string(animator) + "/Body");
        return body ? body->get_transform()->get_localPosition() : OrvexEngine::Vector3{-1.0f, -1.0f, -1.0f};
    }

    static SR::Ref<OrvexEngine::Animator> AnimatorOf(const char* name)
    {
        SR::Ref<OrvexEngine::GameObject> go = Find(name);
        return go ? SR::As<OrvexEngine::Animator>(go->GetComponent(SR::String::FromUtf8("Animator"))) : nullptr;
    }

    // A state is known by its name's hash; IsName compares against it.
    static std::string StateName(const SR::Ref<OrvexEngine::Animator>& animator)
    {
        if (!animator)
            return "none";
        const OrvexEngine::AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
        for (const char* name : {"Idle", "Walk"})
            if (info.IsName(SR::String::FromUtf8(name)))
                return name;
        return "unknown";
    }

    // The controller's clips joined by '+'.
    static std::string ClipNames(const SR::Ref<OrvexEngine::Animator>& animator)
    {
        SR::Ref<OrvexEngine::RuntimeAnimatorController> controller =
            animator ? animator->get_runtimeAnimatorController() : nullptr;
        if (!controller)
            return "none";
        std::string names;
        SR::ArrayRef<SR::Ref<OrvexEngine::AnimationClip>> clips = controller->get_animationClips();
        for (size_t i = 0; i < clips.Length(); ++i)
        {
            if (i > 0)
                names += '+';
            names += clips[i] ? SR::ToUtf8(clips[i]->get_name()) : std::string("none");
        }
        return names;
    }
};
} // namespace Samples

ORVEX_SCRIPT_CLASS(Samples::AnimationSampleReport, "Assembly-CSharp.dll", "Samples", "AnimationSampleReport")
{
    using Samples::AnimationSampleReport;
    c.Constructor(&AnimationSampleReport::ScriptConstructor);
    c.Field("triggerFrame", &AnimationSampleReport::triggerFrame);
    c.Field("reportFrame", &AnimationSampleReport::reportFrame);
    c.Method<&AnimationSampleReport::Update>("Update");
}
