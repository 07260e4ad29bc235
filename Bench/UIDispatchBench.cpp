// One touch moving over an overlay canvas of 1 000 images (a 40 x 25 grid of
// 24-pixel cells on a 960 x 640 screen), between two cells, so every move
// leaves one image and enters another.
//   UIDispatchPointerMove1000   the touch table gets the move, then the event
//                               system's update: the touch input module asks
//                               the graphic raycaster, which tests all 1 000
//                               graphics, and sends exit and enter
//   UIDispatchRectTestsFloor1000  the same 1 000 native rect-contains tests
//                               at the same points, nothing else
// Report the ratio of the medians of interleaved repetitions:
//   orvex_bench --benchmark_filter='^BM_UIDispatch' --benchmark_repetitions=9
//       --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include "Bench/BenchSupport.h"

#include <memory>
#include <vector>

#include "Host/UIKit/ShellInput.h"
#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/BaseClasses/ManagerContext.h"
#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/Core/Utilities/ModuleSlot.h"
#include "Runtime/Graphics/RenderTargetEnvironment.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Platform/ScreenManagerIPhone.h"
#include "Runtime/Platform/TouchInput.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/UI/RectTransform.h"
#include "Runtime/UI/RectTransformUtility.h"
#include "Runtime/UI/RegisterUIClasses.h"
#include "ScriptAPI/EventSystems/EventSystem.h"
#include "ScriptAPI/EventSystems/InputModules.h"
#include "ScriptAPI/UI/GraphicRaycaster.h"
#include "ScriptAPI/UI/Image.h"

namespace UIDispatchBenchDetail
{
using ScriptRuntime::Ref;
namespace UIS = OrvexEngine::UI;
namespace ES = OrvexEngine::EventSystems;
using ScriptRect = OrvexEngine::RectTransform;

constexpr int kColumns = 40;
constexpr int kRows = 25;
constexpr int kGraphics = kColumns * kRows;
static_assert(kGraphics == 1000);
constexpr float kCell = 24.0f;
constexpr float kScreenWidth = 960.0f;
constexpr float kScreenHeight = 640.0f;
// Screen points (y up) in the centres of two cells.
const Vector2f kPoints[2] = {Vector2f(5 * kCell + 12, 7 * kCell + 12), Vector2f(30 * kCell + 12, 19 * kCell + 12)};

void EnsureUIDispatchClasses()
{
    static bool done = false;
    if (!done)
    {
        done = true;
        EnsureBenchScriptManager();
        if (!ClassCallbacksRegistered(ClassID(RectTransform)))
            RegisterUIClassCallbacks();
        if (!ClassCallbacksRegistered(ClassID(TimeManager)))
            RegisterTimeManagerClass();
        if (!ClassCallbacksRegistered(ClassID(InputManager)))
            RegisterInputManagerClass();
        Object::InitializeAllClasses();
        UI::RectTransform::InitializeClass();
        UI::Canvas::InitializeClass();
        BuildClassMessageTables();
        GetMonoManager().RebuildClassIDToScriptingClass();
    }
    // The component rules are filled by class name on first use; filled
    // before script behaviours were registered (by an earlier benchmark),
    // they refuse a second behaviour on one object, so they are filled again.
    if (!DoesComponentAllowMultipleInclusion(ClassID(MonoBehaviour)))
    {
        DestroyComponentRequirementTables();
        CreateComponentRequirementTables();
    }
}

// A manager of our own in its slot; the previous one is back with the scope's end.
template <class T>
struct ManagerScope
{
    explicit ManagerScope(int slot)
        : slot(slot)
    {
        manager = static_cast<T*>(Object::CreateObjectOfClass(T::kClassIDStatic, 0, kMemManager, kCreateObjectDefault));
        manager->AwakeAfterLoad(kDefaultAwakeFromLoad);
        previous = HasGameManager(slot) ? GetGameManagerRaw(slot) : nullptr;
        SetGameManager(slot, manager);
    }
    ~ManagerScope()
    {
        SetGameManager(slot, previous);
        DeleteObjectNow(manager);
    }
    int slot;
    T* manager;
    Object* previous;
};

struct Window final : RenderTargetEnvironment
{
    Rectf GetWindowRect() const override { return Rectf(0, 0, kScreenWidth, kScreenHeight); }
};

// The screen, the canvas with its images, and the event system with the
// touch module; a touch is down on the first point. Everything goes with the scope.
struct DispatchScene
{
    DispatchScene()
    {
        InitScreenManager();
        static_cast<ScreenManagerIPhone&>(GetScreenManager()).OnSurfaceRecreated(int(kScreenWidth), int(kScreenHeight));
        screen = std::make_unique<ScreenManagerModule>();
        screenRegistration = std::make_unique<ScopedModuleRegistration<IScreenManager>>(*screen);
        SetRenderTargetEnvironment(&window);
        TouchViewGeometry view;
        view.width = kScreenWidth;
        view.height = kScreenHeight;
        SetTouchViewGeometry(0, view);
        StartInputSensors();
        ResetMouseEmulation();
        ResetTouchTable();

        // An overlay canvas over the whole screen, the grid from its lower-left corner.
        canvasObject = &CreateGameObject("DispatchBenchCanvas", "RectTransform", nullptr);
        auto* canvas = static_cast<UI::Canvas*>(AddComponent(*canvasObject, ClassID(Canvas), nullptr));
        canvas->SetRenderMode(0);
        auto& canvasRect = static_cast<UI::RectTransform&>(canvasObject->GetTransform());
        canvasRect.SetSizeDelta(Vector2f(kScreenWidth, kScreenHeight));
        canvasRect.SetPosition(Vector3f(kScreenWidth / 2, kScreenHeight / 2, 0));
        Ref<ScriptRect> canvasScript = Wrap(canvasRect);
        raycaster = canvasScript->get_gameObject()->AddComponent<UIS::GraphicRaycaster>();
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kColumns; ++c)
            {
                GameObject& go = CreateGameObject("DispatchBenchImage", "RectTransform", "CanvasRenderer", nullptr);
                auto& rect = static_cast<UI::RectTransform&>(go.GetTransform());
                rect.SetParent(&canvasRect, false);
                rect.SetAnchorMin(Vector2f(0, 0));
                rect.SetAnchorMax(Vector2f(0, 0));
                rect.SetPivot(Vector2f(0, 0));
                rect.SetSizeDelta(Vector2f(kCell, kCell));
                rect.SetAnchoredPosition(Vector2f(float(c) * kCell, float(r) * kCell));
                nativeRects.push_back(&rect);
                Ref<ScriptRect> script = Wrap(rect);
                images.push_back(script->get_gameObject()->AddComponent<UIS::Image>());
            }
        // Graphics that were never drawn have no depth and are not hit.
        ::UI::GatherCanvasRenderers(*canvas);

        systemObject = &CreateGameObject("DispatchBenchEvents", "RectTransform", nullptr);
        Ref<ScriptRect> systemScript = Wrap(static_cast<UI::RectTransform&>(systemObject->GetTransform()));
        system = systemScript->get_gameObject()->AddComponent<ES::EventSystem>();
        module = systemScript->get_gameObject()->AddComponent<ES::TouchInputModule>();

        Touch(kTouchBegan, kPoints[0], kPoints[0]);
        system->Update();
    }
    ~DispatchScene()
    {
        const Vector2f last = kPoints[current];
        Touch(kTouchEnded, last, last);
        system->Update();
        images.clear();
        raycaster = nullptr;
        module = nullptr;
        system = nullptr;
        DestroyObjectWithChecks(systemObject);
        DestroyObjectWithChecks(canvasObject);
        ResetTouchTable();
        ResetMouseEmulation();
        SetRenderTargetEnvironment(nullptr);
        screenRegistration.reset();
        screen.reset();
        ReleaseScreenManager();
        ResetScreenManagerState();
    }

    static Ref<ScriptRect> Wrap(UI::RectTransform& rect)
    {
        return ScriptRuntime::As<ScriptRect>(Ref<ScriptRuntime::Object>(GetOrCreateScriptingWrapper(&rect)));
    }
    // One finger's event in screen points, handed over as the shell does.
    void Touch(int phase, Vector2f from, Vector2f to)
    {
        ShellTouch t;
        t.identity = 1;
        t.previousX = from.x;
        t.previousY = kScreenHeight - from.y;
        t.x = to.x;
        t.y = kScreenHeight - to.y;
        t.phase = phase;
        t.timestamp = double(++events) / 60.0;
        ProcessTouchEvents(&t, 1, &t, 1);
        UpdateTouchFrame();
    }
    // The finger to the other cell and the frame's event update.
    void Move()
    {
        const Vector2f from = kPoints[current];
        current ^= 1;
        Touch(kTouchMoved, from, kPoints[current]);
        system->Update();
    }
    // The image the raycaster finds under the touch's point now.
    GameObject* RaycastObject() const
    {
        ES::RaycastResultList hits;
        Ref<ES::PointerEventData> pointer = ScriptRuntime::New<ES::PointerEventData>();
        pointer->position = OrvexEngine::Vector2(kPoints[current].x, kPoints[current].y);
        system->RaycastAll(pointer, hits);
        return hits.size() == 1 ? Native(hits[0].m_GameObject) : nullptr;
    }
    // The object the module's touch record entered last.
    GameObject* EnteredObject() const
    {
        if (module->m_PointerData.size() != 1)
            return nullptr;
        return Native(module->m_PointerData.begin()->second->pointerEnter);
    }
    static GameObject* Native(const Ref<OrvexEngine::GameObject>& go)
    {
        return go ? static_cast<GameObject*>(OrvexEngine::GetNativeObject(go.Get())) : nullptr;
    }
    int NativeHits(Vector2f point) const
    {
        int hits = 0;
        for (UI::RectTransform* rect : nativeRects)
            hits += ::UI::RectangleContainsScreenPoint(rect, point, nullptr) ? 1 : 0;
        return hits;
    }

    // Made before and gone after everything else, with their classes.
    bool classes = (EnsureUIDispatchClasses(), true);
    ManagerScope<TimeManager> time{kTimeManager};
    ManagerScope<InputManager> input{kInputManager};
    Window window;
    std::unique_ptr<IScreenManager> screen;
    std::unique_ptr<ScopedModuleRegistration<IScreenManager>> screenRegistration;
    GameObject* canvasObject = nullptr;
    GameObject* systemObject = nullptr;
    std::vector<UI::RectTransform*> nativeRects;
    std::vector<Ref<UIS::Image>> images;
    Ref<UIS::GraphicRaycaster> raycaster;
    Ref<ES::EventSystem> system;
    Ref<ES::TouchInputModule> module;
    int current = 0;
    int events = 0;
};
} // namespace UIDispatchBenchDetail

using namespace UIDispatchBenchDetail;

static void BM_UIDispatchPointerMove1000(benchmark::State& state)
{
    DispatchScene scene;
    // Each move enters exactly the one image the raycaster finds under the new point.
    GameObject* entered[2] = {};
    for (int i = 0; i < 2; ++i)
    {
        scene.Move();
        entered[i] = scene.EnteredObject();
        if (!entered[i] || entered[i] != scene.RaycastObject())
        {
            state.SkipWithError("a move did not enter the image under the touch");
            return;
        }
    }
    if (entered[0] == entered[1])
    {
        state.SkipWithError("the two points lie in one image");
        return;
    }
    for (auto _ : state)
        scene.Move();
    state.SetItemsProcessed(int64_t(state.iterations()) * kGraphics);
}
BENCHMARK(BM_UIDispatchPointerMove1000)->Unit(benchmark::kMicrosecond);

static void BM_UIDispatchRectTestsFloor1000(benchmark::State& state)
{
    DispatchScene scene;
    if (scene.NativeHits(kPoints[0]) != 1 || scene.NativeHits(kPoints[1]) != 1)
    {
        state.SkipWithError("the native rect tests do not find exactly one rect per point");
        return;
    }
    int current = 0;
    for (auto _ : state)
    {
        current ^= 1;
        benchmark::DoNotOptimize(scene.NativeHits(kPoints[current]));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kGraphics);
}
BENCHMARK(BM_UIDispatchRectTestsFloor1000)->Unit(benchmark::kMicrosecond);
