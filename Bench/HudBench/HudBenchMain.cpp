// The HUD's touch cycle on the game's HUD test scene (1024 x 768): 80 elements
// on the HUD in a 10 x 8 grid of 40 x 40 quads, each of its own priority, and
// five fingers held down (three over elements, two in the gaps between them,
// so those searches run through the whole list).
//   HudTouchCycle       one frame of the input manager: the engine's touch frame
//                       closed, the touches read, each offered to the HUD's search in
//                       click order, the touch flags updated, every element's effects
//                       run and the next read prepared
//   PlainQuadHitTest    the baseline: the same five touches turned into HUD
//                       coordinates and hit-tested against the same 80 quads in the
//                       same order through a virtual call, then every element's flags
//                       updated; checked once to pick the same elements as the HUD
// Report medians of interleaved repetitions and their ratio:
//   orvex_hud_bench --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true
//       --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "Game/Base/GameLookup.h"
#include "Game/Tests/HudScene.h"
#include "Runtime/Platform/TouchInput.h"
#include "ScriptAPI/Transform.h"

namespace HudBenchDetail
{
using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

constexpr int kColumns = 10;
constexpr int kRows = 8;
constexpr int kElements = kColumns * kRows;
constexpr int kFingers = 5;
constexpr float kCell = 45.0f;
constexpr float kSize = 40.0f;

// A touch target: hit-tested through a call the compiler cannot see through.
class HudBenchTarget
{
public:
    virtual ~HudBenchTarget() = default;
    virtual bool Hit(float x, float y) = 0;
    virtual void Settle() = 0;
};

class HudBenchQuad final : public HudBenchTarget
{
public:
    HudBenchQuad(float l, float b, float w, float h)
        : m_Left(l),
          m_Bottom(b),
          m_Right(l + w),
          m_Top(b + h)
    {
    }
    bool Hit(float x, float y) override
    {
        const bool inside = x >= m_Left && x <= m_Right && y >= m_Bottom && y <= m_Top;
        m_Touched = m_Touched || inside;
        return inside;
    }
    void Settle() override
    {
        m_Down = m_Touched && !m_Was;
        m_Up = !m_Touched && m_Was;
        m_Was = m_Touched;
        m_Touched = false;
    }

private:
    float m_Left, m_Bottom, m_Right, m_Top;
    bool m_Touched = false, m_Was = false, m_Down = false, m_Up = false;
};

struct HudBenchScene
{
    std::unique_ptr<HudTesting::HudScene> scene = std::make_unique<HudTesting::HudScene>(1024, 768);
    std::vector<Ref<QZ_HudElement>> elements; // in click order
    std::vector<Vector2> touches;             // screen pixels

    HudBenchScene()
    {
        QZ_HudManager& hud = *scene->world.hud;
        const int already = hud.hudElements ? hud.hudElements->Count() : 0;
        for (int i = 0; i < kElements - already; i++)
        {
            const int column = i % kColumns;
            const int row = i / kColumns;
            const std::string name = "BenchElement" + std::to_string(i);
            Ref<OrvexEngine::GameObject> go = scene->world.Make(name, hud.get_gameObject());
            go->get_transform()->set_localScale(Vector3(kSize, kSize, 1.0f));
            Ref<QZ_HudElement> e = scene->world.Add<QZ_HudElement>(go);
            e->alignment = HudAlignment::BottomLeft;
            e->positionOffsetX = 5.0f + float(column) * kCell;
            e->positionOffsetY = 5.0f + float(row) * kCell;
            e->priority = kElements - i;
            e->locksFingerWhenTouched = false;
            hud.AddHudElement(go->get_name());
            elements.push_back(e);
        }
        hud.hasToSortHudElements = true;
        scene->world.loading->ForceHide();
        scene->Frame();
        // Three over elements, two in the gaps.
        const int over[] = {3, 37, 71};
        for (int index : over)
            touches.push_back(scene->ScreenCentreOf(elements[size_t(index)]));
        const QZ_Quad& q = elements[12]->quad;
        touches.push_back(scene->ScreenOf(Vector2(q.rightBound + 2.0f, q.center.y)));
        const QZ_Quad& r = elements[55]->quad;
        touches.push_back(scene->ScreenOf(Vector2(r.center.x, r.topBound + 2.0f)));
        for (int f = 0; f < kFingers; f++)
            scene->Press(f, touches[size_t(f)].x, touches[size_t(f)].y);
        scene->Frame();
    }
};

void HudTouchCycle(benchmark::State& state)
{
    HudBenchScene bench;
    QZ_InputManager& input = *bench.scene->world.input;
    int activated = 0;
    for (auto _ : state)
    {
        UpdateTouchFrame();
        input.UpdateInput();
        benchmark::DoNotOptimize(input.touches[0].hasTouch);
    }
    // The fingers were read and offered: three elements taken.
    UpdateTouchFrame();
    input.ReadInputTouch();
    for (int i = 0; i < kFingers; i++)
        activated += input.touches[size_t(i)].hasTouch ? 1 : 0;
    if (activated != kFingers)
        state.SkipWithError("the fingers did not reach the input manager");
}

void PlainQuadHitTest(benchmark::State& state)
{
    HudBenchScene bench;
    QZ_HudManager& hud = *bench.scene->world.hud;
    std::vector<std::unique_ptr<HudBenchTarget>> targets;
    std::vector<Ref<QZ_HudElement>> order;
    for (int i = 0; i < hud.hudElements->Count(); i++)
    {
        Ref<QZ_HudElement> e = (*hud.hudElements)[i];
        const QZ_Quad& q = e->quad;
        targets.push_back(std::make_unique<HudBenchQuad>(q.leftBound, q.bottomBound, q.width, q.height));
        order.push_back(e);
    }
    // The same takers as the HUD's own search.
    for (const Vector2& t : bench.touches)
    {
        Ref<QZ_HudElement> would;
        const bool hudHit = hud.CheckIfItWouldClick(t.x, t.y, 0, would);
        const float x = hud.ScreenToHudClickX(t.x);
        const float y = hud.ScreenToHudClickY(t.y);
        int taken = -1;
        for (size_t i = 0; i < targets.size() && taken < 0; i++)
            if (targets[i]->Hit(x, y))
                taken = int(i);
        if (hudHit != (taken >= 0) || (hudHit && order[size_t(taken)] != would))
            state.SkipWithError("the baseline picks another element than the HUD");
    }
    for (auto _ : state)
    {
        for (const Vector2& t : bench.touches)
        {
            const float x = hud.ScreenToHudClickX(t.x);
            const float y = hud.ScreenToHudClickY(t.y);
            for (const auto& target : targets)
                if (target->Hit(x, y))
                    break;
        }
        for (const auto& target : targets)
            target->Settle();
        benchmark::ClobberMemory();
    }
}

BENCHMARK(HudTouchCycle)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainQuadHitTest)->Unit(benchmark::kMicrosecond);
} // namespace HudBenchDetail
