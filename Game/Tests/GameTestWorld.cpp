/*
 * Builds a running game inside a test process and takes it down again, on a clock the test moves
 * by hand. GameWorld starts the engine, notes which objects already exist, makes the managers and
 * their HUD elements, and can then initialise and start them; its destructor sweeps away what
 * appeared since. TestClock swaps the engine's time source and wait hook for functions over
 * file-wide variables. That clock state, the documents folder, the trace sink and the
 * configuration manager belong to the whole process, so keep one world and one clock alive at a
 * time.
 */
#include "Game/Tests/GameTestWorld.h"

#include "Game/Base/GameTexts.h"
#include "Game/Base/GameTrace.h"
#include "Game/Base/QZ_GraphicsSprite.h"
#include "Game/Hud/QZ_HudBlackBorder.h"
#include "Game/Physics/QZ_LogicBornAura.h"
#include "Game/SpriteKit/SpriteAnimationPump.h"
#include "Game/Terrain/QZ_GameColors.h"
#include "Game/Tests/HudTestContent.h"
#include "Game/World/QZ_ConfigurationManager.h"
#include "Game/World/QZ_HudBetaDebug.h"
#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/Process/SystemInfo.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Platform/ScreenManagerIPhone.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Text/TextMeshGenerator.h"
#include "ScriptAPI/Camera.h"
#include "ScriptAPI/Tests/ScriptAPITestEnvironment.h"
#include "ScriptAPI/TextMesh.h"
#include "ScriptAPI/Transform.h"

namespace GameTesting
{
using OrvexEngine::GameObject;

void StartEngineForGame(int screenWidth, int screenHeight)
{
    ScriptAPITesting::InitializeModuleClassesForScriptAPI();
    ::QualitySettings& quality = ScriptAPITesting::ManagerInSlot<::QualitySettings>(kQualitySettings);
    // Every world comes through here, so this step and the screen manager step act only when
    // something is missing: with 4 or more quality levels the present ones stay.
    if (quality.GetLevelCount() < 4)
        quality.Reset(); // the default levels
    if (GetScreenManagerOrNull() == nullptr)
        InitScreenManager();
    SetScreenSize(screenWidth, screenHeight);
}

void SetScreenSize(int width, int height)
{
    static_cast<ScreenManagerIPhone&>(GetScreenManager()).OnSurfaceRecreated(width, height);
}

Ref<ScriptRuntime::String> Text(const std::string& text)
{
    return ScriptRuntime::String::FromUtf8(text);
}

namespace
{
double gTestClockNow = 0.0;
bool gTestClockFrozen = false;
int gTestClockWaits = 0;

double TestClockRead()
{
    return gTestClockNow;
}

void TestClockWait(double seconds)
{
    // The argument is a deadline on the clock, not a length of time: at 100.04 a wait for 100.05
    // moves the clock to 100.05, while a wait for 100.0 changes nothing. Either way the wait is
    // counted, even on a frozen clock.
    gTestClockWaits++;
    if (!gTestClockFrozen && seconds > gTestClockNow)
        gTestClockNow = seconds;
}
} // namespace

TestClock::TestClock()
{
    ScriptAPITesting::InitializeEngineForScriptAPI();
    gTestClockNow = 100.0;
    gTestClockFrozen = false;
    gTestClockWaits = 0;
    // Both hooks go in before ResetTime, so the reset already finds the test clock in place.
    SetTimeSinceStartupSource(TestClockRead);
    SetTimeSinceStartupWait(TestClockWait);
    GetTimeManager().ResetTime();
    GetTimeManager().SetTimeScale(1.0f);
    // The first two steps after a reset do not follow the clock.
    Frame(0.02);
    Frame(0.02);
}

TestClock::~TestClock()
{
    GetTimeManager().SetTimeScale(1.0f);
    SetTimeSinceStartupWait(nullptr);
    SetTimeSinceStartupSource(nullptr);
    GetTimeManager().ResetTime();
}

void TestClock::Frame(double dt)
{
    gTestClockNow += dt;
    GetTimeManager().Update();
}

void TestClock::Advance(double seconds)
{
    // There is no Update here, so the time manager sees the added seconds at the next Frame, on
    // top of that frame's dt.
    gTestClockNow += seconds;
}

double TestClock::Now() const
{
    return gTestClockNow;
}

void TestClock::SetFrozen(bool frozen)
{
    gTestClockFrozen = frozen;
}

int TestClock::GetWaitCount() const
{
    return gTestClockWaits;
}

GameWorld::GameWorld(bool start, int screenWidth, int screenHeight, const std::string& documentsFolder)
{
    m_DocumentsBefore = GetDocumentsFolder();
    SetDocumentsFolder(documentsFolder.empty() ? m_Documents.Path() : documentsFolder);
    StartEngineForGame(screenWidth, screenHeight);
    // Taken after the engine start, so what the engine made for itself is in the set and survives
    // the destructor's sweep. Whatever is made from here on counts as the world's.
    m_ObjectsBefore = LiveObjectIDs();
    QZ_ConfigurationManager::DestroyInstance();
    // The lambda holds this, so the destructor has to clear the sink before m_Trace goes.
    GameTrace::SetSink([this](const std::string& line) { m_Trace.push_back(line); });

    Ref<GameObject> cameraObject = Make("GameCamera");
    Add<OrvexEngine::Camera>(cameraObject)->set_orthographic(true);
    camera = Add<QZ_GameCamera>(cameraObject);
    screens = MakeWith<QZ_ScreenManager>("ScreenManager");
    screens->gameResolution = OrvexEngine::Vector2(480.0f, 320.0f);
    text = MakeWith<QZ_TextManager>("TextManager");
    audio = MakeWith<QZ_AudioManager>("AudioManager");
    // No handler prefab here: the pool makes handlers only when a sound asks for one.
    audio->initialNumOfHandlers = 0;
    input = MakeWith<QZ_InputManager>("InputManager");
    social = MakeWith<QZ_SocialNetworkManager>("SocialNetworkManager");
    adds = MakeWith<QZ_AddsManager>("AddsManager");
    Ref<GameObject> hudObject = Make("HudManager");
    hud = Add<QZ_HudManager>(hudObject);
    loading = MakeWith<QZ_HudLoading>(GameTexts::kLoadingScreen, hudObject);
    Ref<GameObject> debugText = Make("HudBetaDebug", hudObject);
    Add<QZ_HudBetaDebug>(debugText);
    Add<OrvexEngine::TextMesh>(Make(GameTexts::kHudTextChild, debugText));
    // This receives a half-built world: camera, text, audio and hud are set, but menu, brush,
    // physics, profile and world are still null.
    HudTestContent::MakePaletteGroup(*this, hudObject);
    MakeWith<QZ_HudAchievementUnlocked>(GameTexts::kAchievementBanner, hudObject);
    MakeWith<QZ_HudElement>(GameTexts::kNoTVNotice, hudObject);
    for (const char* name :
         {GameTexts::kBorderSideLeft, GameTexts::kBorderSideRight, GameTexts::kBorderTop, GameTexts::kBorderBottom})
        MakeWith<QZ_HudBlackBorder>(name, hudObject);
    for (const char* name : {GameTexts::kBorderDistortionLeft, GameTexts::kBorderDistortionRight})
        MakeWith<QZ_HudBlackBorderDistorsion>(name, hudObject);
    menu = MakeWith<QZ_MenuManager>("MenuManager");
    brush = MakeWith<QZ_BrushManager>("BrushManager");
    physics = MakeWith<QZ_PhysicsManager>("PhysicsManager");
    profile = MakeWith<QZ_ProfileManager>("ProfileManager");
    Ref<GameObject> worldObject = Make("GameWorldManager");
    world = Add<QZ_GameWorldManager>(worldObject);
    world->debugging = false;
    world->allowCheats = false;
    world->isBeta = false;
    world->checkingZ = false;
    MakeWith<QZ_GameColors>("GameColors", worldObject);
    profiler = MakeWith<QZ_Profiler>("Profiler");
    MakeWith<SpriteAnimationPump>("SpriteAnimationPump");
    // A caller that passes false can still change the managers' fields first, as HudScene does
    // with the particle counts.
    if (start)
        InitializeAndStart();
}

GameWorld::~GameWorld()
{
    GameTrace::SetSink(nullptr);
    QZ_ConfigurationManager::DestroyInstance();
    // The newest root goes first. Roots are kept as IDs, so one that the test has already
    // destroyed is simply not found.
    for (auto it = m_Roots.rbegin(); it != m_Roots.rend(); ++it)
        if (Object* go = FindObjectByInstanceID(*it))
            DestroyObjectWithChecks(go);
    // Clones, meshes, materials and textures the game made during the test
    // go too: left behind, every later test's object searches would walk them.
    // The roots first, taking their children and components with them.
    auto destroyNew = [this](bool gameObjects)
    {
        // The IDs are a snapshot, and destroying one object can take others with it, so each ID is
        // looked up again just before use.
        for (int32_t id : LiveObjectIDs())
        {
            Object* object = m_ObjectsBefore.count(id) != 0 ? nullptr : FindObjectByInstanceID(id);
            if (object == nullptr || object->IsPersistent())
                continue;
            const int classID = object->GetClassID();
            if (gameObjects && classID == ClassID(GameObject))
            {
                // Only the top of a hierarchy is destroyed here, because its children go with it.
                const Transform* transform = static_cast<::GameObject*>(object)->GetTransformPtr();
                if (transform == nullptr || transform->GetParent() == nullptr)
                    DestroyObjectWithChecks(object);
            }
            else if (!gameObjects &&
                     (classID == ClassID(Mesh) || classID == ClassID(Material) || classID == ClassID(Texture2D)))
                DestroyObjectWithChecks(object);
        }
    };
    // Game objects go first, so none of their renderers still uses a mesh or material that the
    // second pass destroys.
    destroyNew(true);
    destroyNew(false);
    // The texts' cached layouts too: they hold the strings the test showed.
    TextMeshGenerator::Flush();
    // Put back while m_Documents still exists, since members are destroyed after this body.
    SetDocumentsFolder(m_DocumentsBefore);
}

std::unordered_set<int32_t> GameWorld::LiveObjectIDs()
{
    std::vector<Object*> objects;
    Object::FindObjectsOfClass(ClassID(Object), &objects, false);
    std::unordered_set<int32_t> ids;
    for (Object* object : objects)
        ids.insert(object->GetInstanceID());
    return ids;
}

Ref<GameObject> GameWorld::Make(const std::string& name, const Ref<GameObject>& parent)
{
    Ref<GameObject> go = GameObject::New(Text(name));
    // Passing false keeps the child's local placement, not its place in the world. A child is not
    // recorded in m_Roots, because it goes with its root.
    if (parent)
        go->get_transform()->SetParent(parent->get_transform(), false);
    else
        m_Roots.push_back(go->GetInstanceID());
    return go;
}

void GameWorld::InitializeAndStart()
{
    camera->Initialize();
    camera->UpdateCamera();
    text->Initialize();
    audio->Initialize();
    input->Initialize();
    social->Initialize();
    screens->Initialize();
    adds->Initialize();
    hud->Initialize();
    menu->Initialize();
    brush->Initialize();
    physics->Initialize();
    world->Initialize();
    profile->Initialize();
    profiler->Initialize();
    // The list type is written out because the Get() calls return different pointer types, from
    // which the loop could not deduce one. The camera and adds are initialised above but are not
    // started here.
    for (QZ_Manager* manager : std::initializer_list<QZ_Manager*>{
             text.Get(), audio.Get(), input.Get(), social.Get(), screens.Get(), hud.Get(), menu.Get(), brush.Get(),
             physics.Get(), profile.Get(), world.Get(), profiler.Get()})
        manager->StartUpdating();
    QZ_ConfigurationManager::GetInstance().UpdateResolution();
}

void GameWorld::NoPrecreatedParticles()
{
    // This must run before the counts are used: HudScene calls it between building the world and
    // InitializeAndStart.
    for (int32_t* count :
         {&world->preCreatedIceParticles, &world->preCreatedBounceParticles, &world->preCreatedPaintParticles,
          &world->preCreatedStickedParticles, &world->preCreatedFireParticles, &world->preCreatedSparkParticles,
          &world->preCreatedStickedFloorParticles, &world->preCreatedJumpParticles, &world->preCreatedCursorParticles})
        *count = 0;
}

Ref<QZ_LogicBorn> GameWorld::MakeBorn(const std::string& name)
{
    Ref<GameObject> root = Make(name);
    Ref<QZ_LogicBorn> born = Add<QZ_LogicBorn>(root);
    // The children are told apart by name, while the body and the aura are also wired straight
    // into the logic component. The world manager does not learn of the new player here;
    // HudScene::MakeBorn tells it.
    Ref<GameObject> body = Make(GameTexts::kBornBody, root);
    born->physicsComponent = Add<QZ_PhysicsBorn>(body);
    MakeWith<QZ_GraphicsSpriteWithMultipleAtlas>(GameTexts::kBornSprite, root);
    Make(GameTexts::kBornExtras, root);
    Ref<GameObject> auraObject = Make("Aura", root);
    born->bornAura = Add<QZ_LogicBornAura>(auraObject);
    Add<QZ_GraphicsSpriteWithMultipleAtlas>(auraObject);
    return born;
}

std::vector<std::string> GameWorld::TakeTrace()
{
    std::vector<std::string> taken;
    taken.swap(m_Trace);
    return taken;
}

std::vector<std::string> GameWorld::TraceStartingWith(const std::string& prefix) const
{
    std::vector<std::string> found;
    // Searching from position 0 can match only at the start of a line: the prefix "Level" finds
    // "Level 1" but not "Next Level". An empty prefix matches every line.
    for (const std::string& line : m_Trace)
        if (line.rfind(prefix, 0) == 0)
            found.push_back(line);
    return found;
}
} // namespace GameTesting
