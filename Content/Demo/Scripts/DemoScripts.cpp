// Behaviours of the demo content. The player walks to the right, faster or
// slower with the horizontal axis (arrow keys); a click or Space makes it hop,
// which scores: the score goes into the player's text mesh and the tint of its
// material changes. Once it has gone far enough it asks for the second level
// and is kept across the load. The second level's ground reports the kept
// player and its position.

#include <cstdio>
#include <string>

#include "ScriptAPI/Application.h"
#include "Content/Demo/Scripts/DemoLog.h"
#include "ScriptAPI/Input.h"
#include "ScriptAPI/Material.h"
#include "ScriptAPI/MonoBehaviour.h"
#include "ScriptAPI/TextMesh.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

namespace DemoContent
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;

namespace
{
// The format must take exactly one double. snprintf cuts text beyond 63 characters rather than
// overrunning the buffer.
std::string Format(const char* format, double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}
} // namespace

// Walks its object along x until a level load is reported. Start prepares the label and tint that
// ShowScore uses, Update moves, scores and requests the level once, and OnLevelWasLoaded ends the
// walk through m_Arrived.
class DemoWalker : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(DemoWalker, OrvexEngine::MonoBehaviour)
public:
    // The public fields have no initialisers of their own, so these defaults must be set before
    // anything reads them.
    void ScriptConstructor()
    {
        speed = 2.0f;
        goal = 3.0f;
        nextLevel = String::FromUtf8("Second");
        hopHeight = 0.5f;
        tintShader = String::FromUtf8("Diffuse");
    }

    float speed;
    float goal;
    Ref<String> nextLevel;
    float hopHeight;
    Ref<String> tintShader;

    void Start()
    {
        // Has to happen before Update can request the level: the load would otherwise destroy this
        // object along with its score.
        OrvexEngine::Object::DontDestroyOnLoad(Ref<OrvexEngine::Object>(get_gameObject()));
        Log(get_gameObject()->get_name()->ToUtf8() +
            " starts at x = " + Format("%.2f", get_transform()->get_position().x));
        // Both are optional: a player without them still walks and hops.
        m_Label = GetComponentInChildren<OrvexEngine::TextMesh>();
        Ref<OrvexEngine::Shader> shader = OrvexEngine::Shader::Find(tintShader);
        if (OrvexEngine::Object::op_Implicit(shader))
            m_Tint = OrvexEngine::Material::New(shader);
        // Comes after both lookups, so that the label shows "Score: 0" before the first hop.
        ShowScore();
    }

    void Update()
    {
        if (m_Arrived)
            return;
        Ref<OrvexEngine::Transform> transform = get_transform();
        OrvexEngine::Vector3 position = transform->get_position();
        // The axis shifts a base pace of 1: at -1 the walker stands still, at 0 it moves at speed,
        // at 1 at twice that. With speed 2 this gives 0, 2 or 4 units per second.
        const float direction = 1.0f + OrvexEngine::Input::GetAxisRaw(String::FromUtf8("Horizontal"));
        position.x += direction * speed * OrvexEngine::Time::get_deltaTime();
        // Both tests hold only in the frame of the press, so holding on doesn't repeat the hop,
        // and a click and Space in the same frame count once.
        if (OrvexEngine::Input::GetMouseButtonDown(0) || OrvexEngine::Input::GetKeyDown(OrvexEngine::KeyCode::Space))
        {
            position.y += hopHeight;
            m_Score++;
            ShowScore();
            Log("Hop " + std::to_string(m_Score) + " at frame " + std::to_string(OrvexEngine::Time::get_frameCount()));
        }
        transform->set_position(position);
        // Tests the position just moved to. From x = 0 at speed 2 with no input, a goal of 3 is
        // reached after about 1.5 seconds. The flag keeps later updates from requesting the level
        // again, since the walker goes on moving until the load is reported.
        if (position.x >= goal && !m_LoadRequested)
        {
            m_LoadRequested = true;
            Log("Reached x = " + Format("%.2f", position.x) + " at " + Format("%.2f", OrvexEngine::Time::get_time()) +
                " s, loading " + nextLevel->ToUtf8());
            OrvexEngine::Application::LoadLevel(nextLevel);
        }
    }

    // Any level load reported here stops the walker for good, whichever level it is; nothing
    // resets m_Arrived.
    void OnLevelWasLoaded(int32_t level)
    {
        m_Arrived = true;
        Log("Level " + std::to_string(level) + " (" + OrvexEngine::Application::get_loadedLevelName()->ToUtf8() +
            ") loaded; the walker stops");
    }

private:
    void ShowScore()
    {
        if (OrvexEngine::Object::op_Implicit(m_Label))
            m_Label->set_text(String::FromUtf8("Score: " + std::to_string(m_Score)));
        // Green falls by 0.1 per point and starts over every ten: score 3 gives 0.7, 9 gives 0.1,
        // 10 gives 1.0 again.
        if (OrvexEngine::Object::op_Implicit(m_Tint))
            m_Tint->set_color(OrvexEngine::Color(1.0f, 1.0f - 0.1f * float(m_Score % 10), 0.25f, 1.0f));
    }

    bool m_LoadRequested = false;
    bool m_Arrived = false;
    int m_Score = 0;
    Ref<OrvexEngine::TextMesh> m_Label;
    Ref<OrvexEngine::Material> m_Tint;
};

class DemoGround : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(DemoGround, OrvexEngine::MonoBehaviour)
public:
    // A coroutine: the part before co_yield reports at once, the rest resumes after the one-second
    // wait.
    ScriptRuntime::Enumerator Start()
    {
        // Found by name alone, so the walker's object must be called "Player" to be reported as
        // kept.
        Ref<OrvexEngine::GameObject> walker = OrvexEngine::GameObject::Find(String::FromUtf8("Player"));
        Log(std::string("The ground is ready; the player was ") + (walker ? "kept" : "lost") + " across the load");
        co_yield OrvexEngine::WaitForSeconds::New(1.0f);
        Log("One second on the ground at frame " + std::to_string(OrvexEngine::Time::get_frameCount()));
    }
};
} // namespace DemoContent

ORVEX_SCRIPT_CLASS(DemoContent::DemoWalker, "Assembly-CSharp.dll", "", "DemoWalker")
{
    using DemoContent::DemoWalker;
    c.Constructor(&DemoWalker::ScriptConstructor);
    c.Field("speed", &DemoWalker::speed);
    c.Field("goal", &DemoWalker::goal);
    c.Field("nextLevel", &DemoWalker::nextLevel);
    c.Field("hopHeight", &DemoWalker::hopHeight);
    c.Field("tintShader", &DemoWalker::tintShader);
    c.Method<&DemoWalker::Start>("Start");
    c.Method<&DemoWalker::Update>("Update");
    c.Method<&DemoWalker::OnLevelWasLoaded>("OnLevelWasLoaded");
}

ORVEX_SCRIPT_CLASS(DemoContent::DemoGround, "Assembly-CSharp.dll", "", "DemoGround")
{
    c.Method<&DemoContent::DemoGround::Start>("Start");
}
