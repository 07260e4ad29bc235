// Behaviours of the game's test content. The level control asks for a level
// change, pause or form change on a key and walks the player with the arrow
// keys; the recorder writes the named messages its object receives into the
// game's trace; the boot helper keeps the boot loader's profiler step failing
// for a few frames, so a run shows a failed step being tried again.

#include <string>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/GameTrace.h"
#include "Game/Physics/QZ_LogicBorn.h"
#include "Game/Physics/QZ_Physics.h"
#include "Game/World/QZ_GameLoader.h"
#include "Game/World/QZ_GameWorldManager.h"
#include "ScriptAPI/Input.h"
#include "ScriptAPI/MonoBehaviour.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

namespace SpineTestContent
{
using ScriptRuntime::Ref;

// Two kinds of call meet here. Update handles the keys and records input, while UpdateLogic moves
// the character. The remaining methods record a message and, in several cases, pass it on to
// QZ_Logic.
class SpineTestControl : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(SpineTestControl, QZ_Logic)
public:
    // Has no default in ScriptConstructor. LoadLevel is handed whatever this holds when the change
    // key goes down.
    Ref<ScriptRuntime::String> nextLevel;
    // The keys are kept as plain integers, cast from KeyCode, because they are registered as
    // int32_t fields and read through GetKeyDownInt.
    int32_t changeLevelKey;
    int32_t pauseKey;
    int32_t formKey;
    float moveSpeed; // units per second
    // Tilt seen by the previous recording pass. It is working state and is not among the
    // registered fields.
    OrvexEngine::Vector3 lastTilt;

    void ScriptConstructor()
    {
        changeLevelKey = int32_t(OrvexEngine::KeyCode::N);
        pauseKey = int32_t(OrvexEngine::KeyCode::P);
        formKey = int32_t(OrvexEngine::KeyCode::B);
        moveSpeed = 240.0f;
        lastTilt = OrvexEngine::Vector3(0.0f, 0.0f, 0.0f);
    }
    // An object named Hero gives "control.Reset Hero". The prefix keeps these lines apart from
    // those of a recorder on the same object.
    void Record(const char* message) { GameTrace::Record("control.", message, " ", Game::Utf8(get_name())); }

    // The engine's own frame message: runs while the game is paused too.
    void Update() override
    {
        // Until this flag is set, keys do nothing, and touches and tilt go unrecorded as well.
        if (!isInitialized)
            return;
        if (OrvexEngine::Input::GetKeyDownInt(pauseKey))
        {
            // The manager is asked for its state instead of a flag being kept here, so the key
            // still toggles correctly after something else has paused or resumed the game.
            if (gameWorldManager->IsPaused())
                gameWorldManager->Unpause();
            else
                gameWorldManager->Pause();
        }
        if (OrvexEngine::Input::GetKeyDownInt(changeLevelKey))
            gameWorldManager->LoadLevel(nextLevel, false);
        // Born turns into BabyBorn; any other current type goes back to Born, so repeated presses
        // alternate between the two.
        if (OrvexEngine::Input::GetKeyDownInt(formKey))
            gameWorldManager->SetBornType(gameWorldManager->GetBornType() == BornType::Born ? BornType::BabyBorn
                                                                                            : BornType::Born);
        RecordTouchesAndTilt();
    }
    // What a replay's touches and tilt reached the scripts as.
    void RecordTouchesAndTilt()
    {
        // Only the first and last phases leave a line, so a finger that is held or dragged does
        // not fill the trace on every frame.
        for (int32_t i = 0; i < OrvexEngine::Input::get_touchCount(); i++)
        {
            const OrvexEngine::Touch touch = OrvexEngine::Input::GetTouch(i);
            const OrvexEngine::TouchPhase phase = touch.get_phase();
            if (phase == OrvexEngine::TouchPhase::Began || phase == OrvexEngine::TouchPhase::Ended)
                GameTrace::Record("control.Touch ", phase == OrvexEngine::TouchPhase::Began ? "began " : "ended ",
                                  touch.get_position().x, " ", touch.get_position().y);
        }
        const OrvexEngine::Vector3 tilt = OrvexEngine::Input::get_acceleration();
        // The comparison is exact, so any change in one axis gives a line and a steady tilt gives
        // none. Since lastTilt starts at zero, a device that reads zero from the start records
        // nothing.
        if (tilt.x != lastTilt.x || tilt.y != lastTilt.y || tilt.z != lastTilt.z)
            GameTrace::Record("control.Tilt ", tilt.x, " ", tilt.y, " ", tilt.z);
        lastTilt = tilt;
    }
    void UpdateLogic() override
    {
        // Runs ahead of the early returns below, so the base logic gets its turn even with no
        // character or no arrow key held.
        QZ_Logic::UpdateLogic();
        // Fetched anew on each call, and checked before use, so no reference to a character is
        // carried over from an earlier frame.
        Ref<QZ_LogicBorn> born = gameWorldManager->GetBorn();
        if (!Game::Alive(born))
            return;
        // Right alone gives 1, left alone gives -1, and both or neither give 0, which leaves the
        // position unwritten.
        const float direction = float(OrvexEngine::Input::GetKey(OrvexEngine::KeyCode::RightArrow)) -
                                float(OrvexEngine::Input::GetKey(OrvexEngine::KeyCode::LeftArrow));
        if (direction == 0.0f)
            return;
        Ref<QZ_PhysicsCharacter> body = born->GetBornPhysics();
        OrvexEngine::Vector3 position = body->GetPosition();
        // Scaling by the frame time keeps the speed independent of the frame rate: at 240 units
        // per second a frame of 0.02 s moves 4.8 units. Only x changes; y and z are written back
        // as read.
        position.x += direction * moveSpeed * OrvexEngine::Time::get_deltaTime();
        body->SetPositionWithoutDetectingCollisions(position);
    }
    void Initialize() override
    {
        // Recorded before the base call, so this line precedes anything the base call itself adds
        // to the trace. Reset, Pause and Unpause keep the same order.
        Record("Initialize");
        QZ_Logic::Initialize();
    }
    void PreReset() { Record("PreReset"); }
    void Reset() override
    {
        Record("Reset");
        QZ_Logic::Reset();
    }
    void LateReset() { Record("LateReset"); }
    void SaveState() override { Record("SaveState"); }
    void Pause() override
    {
        Record("Pause");
        QZ_Logic::Pause();
    }
    void Unpause() override
    {
        Record("Unpause");
        QZ_Logic::Unpause();
    }
    void EndLevel() { Record("EndLevel"); }
};

// Derives straight from MonoBehaviour, so it reports messages without taking part in the game
// logic.
class SpineTestRecorder : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(SpineTestRecorder, OrvexEngine::MonoBehaviour)
public:
    void Record(const char* message) { GameTrace::Record("recorder.", message, " ", Game::Utf8(get_name())); }
    void Initialize() { Record("Initialize"); }
    void PreReset() { Record("PreReset"); }
    void Reset() { Record("Reset"); }
    void LateReset() { Record("LateReset"); }
    void EndLevel() { Record("EndLevel"); }
};

// Start takes the prefab away from the loader, and Update gives it back once the loader has spent
// enough frames at the chosen step.
class SpineTestBootHelper : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(SpineTestBootHelper, OrvexEngine::MonoBehaviour)
public:
    Ref<QZ_GameLoader> loader;
    // Update subtracts one before comparing this with loadStep, so 12 matches a loadStep of 11. It
    // has to name the step that needs the profiler prefab; if the loader's steps are renumbered,
    // this must follow.
    int32_t failingStep; // 1-based, as the boot counts its steps
    int32_t failingFrames;
    // Non-null only while the prefab is withheld, so it also tells Update whether there is work
    // left.
    Ref<OrvexEngine::Object> heldPrefab;
    int32_t framesHeld;

    void ScriptConstructor()
    {
        failingStep = 12;
        failingFrames = 2;
    }
    void Start()
    {
        // Save first, then clear: the other order would lose the prefab. This has to happen before
        // the loader reaches the step that uses it.
        heldPrefab = loader->profilerPrefab;
        loader->profilerPrefab = nullptr;
    }
    void Update()
    {
        // Frames at other steps are not counted. After the prefab has been returned, or if the
        // loader had none to begin with, this returns at once.
        if (!heldPrefab || loader->loadStep != failingStep - 1)
            return;
        // Counts before comparing. With failingFrames at 2, the first two matching updates reach 1
        // and 2 and keep the prefab; the third reaches 3 and returns it.
        if (++framesHeld > failingFrames)
        {
            loader->profilerPrefab = heldPrefab;
            heldPrefab = nullptr;
        }
    }
};
} // namespace SpineTestContent

using SpineTestContent::SpineTestBootHelper;
using SpineTestContent::SpineTestControl;
using SpineTestContent::SpineTestRecorder;

ORVEX_SCRIPT_CLASS(SpineTestControl, GameRegistration::kModule, "", "SpineTestControl")
{
    using namespace GameRegistration;
    c.Constructor(&SpineTestControl::ScriptConstructor);
    c.Field("nextLevel", &SpineTestControl::nextLevel, kLevelData);
    c.Field("changeLevelKey", &SpineTestControl::changeLevelKey, kLevelData);
    c.Field("pauseKey", &SpineTestControl::pauseKey, kLevelData);
    c.Field("formKey", &SpineTestControl::formKey, kLevelData);
    c.Field("moveSpeed", &SpineTestControl::moveSpeed, kLevelData);
    // These three are declared without override in the class, so they are registered here by name.
    c.Method<&SpineTestControl::PreReset>("PreReset");
    c.Method<&SpineTestControl::LateReset>("LateReset");
    c.Method<&SpineTestControl::EndLevel>("EndLevel");
}

ORVEX_SCRIPT_CLASS(SpineTestRecorder, GameRegistration::kModule, "", "SpineTestRecorder")
{
    // A further message to be recorded needs both a method in the class and a line here.
    c.Method<&SpineTestRecorder::Initialize>("Initialize");
    c.Method<&SpineTestRecorder::PreReset>("PreReset");
    c.Method<&SpineTestRecorder::Reset>("Reset");
    c.Method<&SpineTestRecorder::LateReset>("LateReset");
    c.Method<&SpineTestRecorder::EndLevel>("EndLevel");
}

ORVEX_SCRIPT_CLASS(SpineTestBootHelper, GameRegistration::kModule, "", "SpineTestBootHelper")
{
    using namespace GameRegistration;
    c.Constructor(&SpineTestBootHelper::ScriptConstructor);
    c.Field("loader", &SpineTestBootHelper::loader, kLevelData);
    c.Field("failingStep", &SpineTestBootHelper::failingStep, kLevelData);
    c.Field("failingFrames", &SpineTestBootHelper::failingFrames, kLevelData);
    // Marked kRuntime, unlike the settings above, because Start and Update fill these two in while
    // the game runs.
    c.Field("heldPrefab", &SpineTestBootHelper::heldPrefab, kRuntime);
    c.Field("framesHeld", &SpineTestBootHelper::framesHeld, kRuntime);
    c.Method<&SpineTestBootHelper::Start>("Start");
    c.Method<&SpineTestBootHelper::Update>("Update");
}
