// One menu frame's script work on the game's test world, the trace off: a
// world screen's background controller with its two neighbours (three trees
// of a front layer and a rear child), the camera standing 60 units off the
// centre so the controller fades its layers, and 12 on/off switches on the
// HUD, one of them held by a finger that moves to the next switch each frame.
//   MainMenuFrame12Toggles  the frame as the engine and the input manager run
//                           it: every element's Update, the HUD's activations
//                           and effects, then every background layer's
//                           LateUpdate; time per frame
//   PlainMenuFrame12Toggles the baseline: the same decisions and writes on
//                           plain objects through virtual calls the compiler
//                           cannot see through (the controller's fade
//                           formulas into six layer colours and visibility
//                           flags, each switch's look and text colour), on
//                           heap objects of the system allocator; checked once
//                           to give the layers the controller's alphas
// Report medians of interleaved repetitions and their ratio:
//   orvex_hud_bench --benchmark_filter=MenuFrame --benchmark_repetitions=9
//       --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameTexts.h"
#include "Game/Base/GameTrace.h"
#include "Game/Hud/QZ_HudManager.h"
#include "Game/Hud/QZ_HudMenuBackgroundController.h"
#include "Game/Hud/QZ_HudOnOffToggle.h"
#include "Game/Hud/QZ_MenuBackground.h"
#include "Game/Tests/GameTestWorld.h"
#include "Game/Tests/HudTestContent.h"
#include "Game/World/QZ_GameCamera.h"
#include "Game/World/QZ_ProfileManager.h"
#include "ScriptAPI/Material.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/TextMesh.h"
#include "ScriptAPI/Transform.h"

namespace MainMenuFrameBenchDetail
{
using OrvexEngine::Color;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

// Shared by both sides: the number of switches in the scene and in the baseline, and the modulus
// that wraps the held index in both Frame methods.
constexpr int kToggles = 12;
constexpr float kCentre = 1000.0f;
// With kCentre this puts the camera at 1060. The offset is positive, so only the right-hand branch
// of the fade and neighbour decisions applies.
constexpr float kOffCentre = 60.0f;

// Owns the world and the script objects of the measured frame. Order matters in both lists: layers
// holds front and rear in turn, starting with the controller's own tree, and elements holds the
// controller at index 0 with the switches after it.
struct MenuFrameScene
{
    // Declared first so that it is destroyed last: members go in reverse order, so the references
    // below are released while the world still exists.
    std::unique_ptr<GameTesting::GameWorld> world = std::make_unique<GameTesting::GameWorld>();
    std::vector<Ref<QZ_MenuBackground>> layers;
    std::vector<Ref<QZ_HudElement>> elements;
    Ref<QZ_HudMenuBackgroundController> controller;
    // Index of the switch, 0 to 11, that the next Frame marks as activated; not an index into
    // elements, which is one higher.
    int held = 0;

    // Builds one front layer with a rear child and returns the front. Each call appends exactly
    // two entries to layers, front first, so the first tree made sits at 0 and 1; Alpha and the
    // comparison with the baseline depend on this.
    Ref<QZ_MenuBackground> Tree(const std::string& name)
    {
        Ref<OrvexEngine::GameObject> front = world->Make(name);
        HudTestContent::GiveMesh(front, HudTestContent::Quad(name, 40.0f, 30.0f),
                                 HudTestContent::FlatMaterial(Color(1, 1, 1, 1)));
        Ref<OrvexEngine::GameObject> rear = world->Make(name + "Rear", front);
        HudTestContent::GiveMesh(rear, HudTestContent::Quad(name + "Rear", 40.0f, 30.0f),
                                 HudTestContent::FlatMaterial(Color(1, 1, 1, 1)));
        Ref<QZ_MenuBackground> f = world->Add<QZ_MenuBackground>(front);
        Ref<QZ_MenuBackground> r = world->Add<QZ_MenuBackground>(rear);
        // Marks the rear layer as the last background before Initialize runs on it. The baseline
        // mirrors this flag with PlainLayer::last, which picks the fade formula a layer gets.
        r->isLastBackground = true;
        r->Initialize();
        f->Initialize();
        layers.push_back(f);
        layers.push_back(r);
        return f;
    }
    // Makes a controller under the HUD object and hands it its tree before Initialize. It
    // registers nothing: the constructor decides which controller goes onto the HUD and into
    // elements.
    Ref<QZ_HudMenuBackgroundController> Controller(const std::string& name, const Ref<QZ_MenuBackground>& tree)
    {
        Ref<OrvexEngine::GameObject> go = world->Make(name, world->hud->get_gameObject());
        HudTestContent::GiveMesh(go, HudTestContent::Quad(name, 480.0f, 320.0f),
                                 HudTestContent::FlatMaterial(Color(1, 1, 1, 0)));
        Ref<QZ_HudMenuBackgroundController> c = world->Add<QZ_HudMenuBackgroundController>(go);
        c->menuBackgroundToControl = tree;
        c->Initialize();
        return c;
    }
    Ref<QZ_HudOnOffToggle> Toggle(const std::string& name)
    {
        Ref<OrvexEngine::GameObject> go = world->Make(name, world->hud->get_gameObject());
        HudTestContent::GiveMesh(go, HudTestContent::Quad(name, 30.0f, 10.0f),
                                 HudTestContent::FlatMaterial(Color(1, 1, 1, 1)));
        // The text is a child found under a fixed name, and its renderer gets a material of its
        // own, so one switch's text colour does not touch another's.
        Ref<OrvexEngine::TextMesh> text = world->Add<OrvexEngine::TextMesh>(world->Make(GameTexts::kHudTextChild, go));
        text->GetComponent<OrvexEngine::Renderer>()->set_sharedMaterial(
            HudTestContent::FlatMaterial(Color(1, 1, 1, 1)));
        Ref<QZ_HudOnOffToggle> t = world->Add<QZ_HudOnOffToggle>(go);
        t->alignment = HudAlignment::Center;
        // Pointers to the seven mesh fields let one loop fill them. The widths run from 30 to 36,
        // so every look is a different mesh.
        Ref<OrvexEngine::Mesh>* looks[7] = {&t->touchedMeshOn,  &t->normalMeshOn,  &t->selectedMeshOn,
                                            &t->touchedMeshOff, &t->normalMeshOff, &t->selectedMeshOff,
                                            &t->disabledMesh};
        for (int i = 0; i < 7; i++)
            *looks[i] = HudTestContent::Quad(name + "Look" + std::to_string(i), 30.0f + float(i), 10.0f);
        return t;
    }

    // The order counts: the profile and the camera are set up before the controllers exist, the
    // controller gets its neighbours and level limits before its first Update, and the camera
    // moves off the centre only after that.
    MenuFrameScene()
    {
        world->profile->Profile(0).isEmpty = false;
        // Above both level limits set below (101 and 301), so movement is unlocked on either side;
        // PlainController::m_Reached carries the same 350.
        world->profile->Profile(0).level = 350;
        world->profile->SetSelectedProfile(0, false);
        world->camera->ChangeCameraMode(QZ_GameCamera::CameraMode::CameraMenu, false);
        world->camera->ForceCameraPos(Vector3(kCentre, 0.0f, 0.0f));
        // Must be the first Tree call, so that the controller's own layers are 0 and 1.
        Ref<QZ_MenuBackground> own = Tree("BenchWorld2Trees");
        Ref<QZ_HudMenuBackgroundController> left = Controller("BenchWorld1", Tree("BenchWorld1Trees"));
        Ref<QZ_HudMenuBackgroundController> right = Controller("BenchWorld3", Tree("BenchWorld3Trees"));
        controller = Controller("BenchWorld2", own);
        controller->hudMenuBackgroundControllerToShowLeft = left;
        controller->hudMenuBackgroundControllerToShowRight = right;
        controller->levelToMoveLeft = 101;
        controller->levelToMoveRight = 301;
        controller->forceCenterPositionAtStart = true;
        // Only this controller goes onto the HUD and into elements. The two neighbours get no
        // Update from Frame, though their layers still get LateUpdate.
        world->hud->AddHudElement(controller->get_gameObject()->get_name());
        // This first Update sees the camera at kCentre; every later one, from Frame, sees it at
        // 1060.
        controller->Update();
        elements.push_back(controller);
        for (int i = 0; i < kToggles; i++)
        {
            Ref<QZ_HudOnOffToggle> t = Toggle("BenchToggle" + std::to_string(i));
            world->hud->AddHudElement(t->get_gameObject()->get_name());
            elements.push_back(t);
        }
        world->camera->ForceCameraPos(Vector3(kCentre + kOffCentre, 0.0f, 0.0f));
        GameTrace::SetSink({});
    }

    // Runs one frame in engine order: activation flags, each Update, the HUD's activations and
    // effects, and LateUpdate last, after everything that may change a layer in this frame.
    void Frame()
    {
        // Starts at 1 to pass over the controller. With held at 3, elements[4] is activated and
        // the other switches are cleared.
        for (size_t i = 1; i < elements.size(); i++)
            elements[i]->isActivated = int(i) - 1 == held;
        held = (held + 1) % kToggles;
        for (const Ref<QZ_HudElement>& e : elements)
            e->Update();
        world->hud->UpdateActivations();
        world->hud->ApplyHudElementEffects();
        for (const Ref<QZ_MenuBackground>& l : layers)
            l->LateUpdate();
    }
    // Reads the alpha from the material the layer really uses, so the checks see what the
    // controller wrote and not a value computed beside it.
    float Alpha(size_t layer) const
    {
        return layers[layer]->GetUsedMaterial()->GetColor(Game::Text(GameTexts::kHudTintProperty)).a;
    }
};

// ---- The baseline -------------------------------------------------------------------------------

class PlainMenuElement
{
public:
    // Virtual because the elements are deleted through pointers to this base.
    virtual ~PlainMenuElement() = default;
    virtual void Update() = 0;
    virtual void ApplyEffects() = 0;
};

struct PlainColor
{
    float r = 1, g = 1, b = 1, a = 1;
};

struct PlainLayer
{
    std::unique_ptr<PlainColor> tint = std::make_unique<PlainColor>();
    bool last = false, visible = false;
    // Not owning: PlainMenuFrame::layers owns every layer, parents and children alike.
    std::vector<PlainLayer*> children;
    // Walks the whole subtree but writes only to layers whose last flag equals lastGroup, so two
    // calls with different flags fade rear and front layers separately.
    void SetGroupAlpha(float perc, bool lastGroup)
    {
        // Beyond the maximum distance the formulas leave the range: at twice the distance the rear
        // one gives (1 - 4) * 0.5 + 0.5 = -1, which becomes 0 here.
        perc = std::clamp(perc, 0.0f, 1.0f);
        if (last == lastGroup)
            tint->a = perc;
        for (PlainLayer* c : children)
            c->SetGroupAlpha(perc, lastGroup);
    }
    void Show()
    {
        visible = true;
        for (PlainLayer* c : children)
            c->Show();
    }
    // Turns on only the last layers of the subtree and leaves the others as they were; used for
    // the neighbours, whose rear layer shows beside the own tree.
    void ShowLast()
    {
        visible = visible || last;
        for (PlainLayer* c : children)
            c->ShowLast();
    }
};

class PlainController final : public PlainMenuElement
{
public:
    PlainController(const float* cameraX, PlainLayer* own, PlainLayer* left, PlainLayer* right)
        : m_CameraX(cameraX),
          m_Own(own),
          m_Left(left),
          m_Right(right)
    {
    }
    void Update() override
    {
        // Signed distance from the centre: negative is left, positive is right, and at exactly 0
        // both sides apply.
        const float d = *m_CameraX - kCentre;
        const float t = std::fabs(d) / m_MaxMove;
        // The layers fade only if the level reached unlocks the side the camera is on; otherwise
        // they keep their alphas.
        if ((d <= 0.0f && m_Reached >= 101) || (d >= 0.0f && m_Reached >= 301))
        {
            // The rear layer falls along a curve from 1 at the centre to 0.5 at the full distance.
            // With d = 60 and a maximum of 100, t is 0.6 and the alpha is 0.64 * 0.5 + 0.5 = 0.82.
            m_Own->SetGroupAlpha((1.0f - t * t) * 0.5f + 0.5f, true);
            // The front layer stays opaque up to m_NoFade, then falls linearly to 0 at m_MaxMove.
            // With limits of 20 and 100, d = 60 gives k = 40 / 80 = 0.5.
            const float k = std::max(std::fabs(d) - std::fabs(m_NoFade), 0.0f) / (m_MaxMove - m_NoFade);
            m_Own->SetGroupAlpha(1.0f - k, false);
        }
        m_Own->Show();
        if (d <= 0.0f)
            m_Left->ShowLast();
        if (d >= 0.0f)
            m_Right->ShowLast();
    }
    void ApplyEffects() override {}
    // Both must be set before the first Update, as PlainMenuFrame does: m_MaxMove and its
    // difference from m_NoFade are divisors.
    float m_MaxMove = 0.0f, m_NoFade = 0.0f;
    int m_Reached = 350;

private:
    const float* m_CameraX;
    PlainLayer *m_Own, *m_Left, *m_Right;
};

class PlainToggle final : public PlainMenuElement
{
public:
    void Update() override {}
    void ApplyEffects() override
    {
        touched = activated;
        shown = touched ? &m_Looks[0] : &m_Looks[1];
        *m_Text = PlainColor{0.5f, 0.5f, 0.5f, 1.0f};
    }
    bool activated = false, touched = false;
    const int* shown = nullptr;

private:
    int m_Looks[3] = {0, 1, 2};
    std::unique_ptr<PlainColor> m_Text = std::make_unique<PlainColor>();
};

// The controller keeps a pointer to cameraX, so an instance has to stay where it was constructed.
struct PlainMenuFrame
{
    float cameraX = kCentre + kOffCentre;
    std::vector<std::unique_ptr<PlainLayer>> layers;
    std::vector<std::unique_ptr<PlainMenuElement>> elements;
    // The same objects as in elements, kept by their own type because activated is not part of the
    // base class.
    std::vector<PlainToggle*> toggles;
    int held = 0;

    PlainLayer* Tree()
    {
        layers.push_back(std::make_unique<PlainLayer>());
        // The pointer stays valid when the next push_back makes the vector grow, because the layer
        // itself is on the heap and only its unique_ptr moves.
        PlainLayer* front = layers.back().get();
        layers.push_back(std::make_unique<PlainLayer>());
        layers.back()->last = true;
        front->children.push_back(layers.back().get());
        return front;
    }
    PlainMenuFrame(float maxMove, float noFade)
    {
        PlainLayer* own = Tree();
        PlainLayer* left = Tree();
        PlainLayer* right = Tree();
        auto c = std::make_unique<PlainController>(&cameraX, own, left, right);
        c->m_MaxMove = maxMove;
        c->m_NoFade = noFade;
        elements.push_back(std::move(c));
        for (int i = 0; i < kToggles; i++)
        {
            auto t = std::make_unique<PlainToggle>();
            // Taken before the move below, which empties t but leaves the object at the same
            // address.
            toggles.push_back(t.get());
            elements.push_back(std::move(t));
        }
    }
    void Frame()
    {
        for (int i = 0; i < kToggles; i++)
            toggles[size_t(i)]->activated = i == held;
        held = (held + 1) % kToggles;
        for (const std::unique_ptr<PlainMenuElement>& e : elements)
            e->Update();
        for (const std::unique_ptr<PlainMenuElement>& e : elements)
            e->ApplyEffects();
    }
};

void MainMenuFrame12Toggles(benchmark::State& state)
{
    MenuFrameScene scene;
    for (auto _ : state)
    {
        scene.Frame();
        // Makes the compiler treat the frame's writes as observed, so they cannot be dropped.
        benchmark::ClobberMemory();
    }
    // Checked after the loop, outside the measured time. Layer 1 is the own tree's rear layer,
    // which drops below 1 with any fade; the negated comparison also catches a NaN. The HUD must
    // hold at least 13 elements: the controller and 12 switches.
    if (!(scene.Alpha(1) < 1.0f) || scene.world->hud->hudElements->Count() < kToggles + 1)
        state.SkipWithError("the controller faded nothing or the switches are not on the HUD");
}

void PlainMenuFrame12Toggles(benchmark::State& state)
{
    // The controller's own distances, so the plain frame computes the same alphas.
    MenuFrameScene scene;
    // One real frame has to run first, so that the layers carry the controller's alphas when they
    // are compared. The scene is not run again in the measured loop.
    scene.Frame();
    PlainMenuFrame plain(scene.controller->maxCameraMovementWhileTransition,
                         scene.controller->maxCameraMovementToNotFadeOut);
    plain.Frame();
    // Only the own tree is compared, as the plain controller never writes the neighbours' alphas.
    // Both sides store front at 0 and rear at 1.
    for (size_t i = 0; i < 2; i++)
        if (std::fabs(plain.layers[i]->tint->a - scene.Alpha(i)) > 1e-6f)
            state.SkipWithError("the plain frame gives other alphas than the controller");
    for (auto _ : state)
    {
        plain.Frame();
        benchmark::ClobberMemory();
    }
}

// Both names contain MenuFrame, so the one filter runs the pair needed for the ratio.
BENCHMARK(MainMenuFrame12Toggles)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainMenuFrame12Toggles)->Unit(benchmark::kMicrosecond);
} // namespace MainMenuFrameBenchDetail
