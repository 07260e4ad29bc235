/*
 * Keeps a row of reusable boxes and decides when, where and in which colour one comes loose.
 * Initialize makes one box per slot from the prefab; afterwards boxes are only restarted, not
 * created. UpdateManager runs two clocks, one for the next drop and one that shortens the drop
 * interval, while ForceSpawnBox drops a box at a given x without either clock. Both hand the box
 * over through Empieza, and a box counts as free again once it is disactivated or no longer drawn.
 */
#include "Game/Minigames/Vizozuz/QZ_MiniGameVizozuzObjectManager.h"

#include <algorithm>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/QZ_GameWorld.h"
#include "Game/Minigames/Vizozuz/QZ_LogicVizozuzBox.h"
#include "Game/Minigames/Vizozuz/VizozuzTexts.h"
#include "Game/Physics/QZ_PhysicsMovable.h"
#include "ScriptAPI/Debug.h"
#include "ScriptAPI/Random.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Vector3;
using ScriptRuntime::Ref;
namespace VizozuzNames = VizozuzTexts;

namespace
{
// The row spans the 480-unit screen, boxes 1 unit apart.
constexpr float kVizozuzRowWidth = 480.0f;
// The drop interval never shrinks below this.
constexpr float kVizozuzShortestInterval = 0.4f;

// Looks through the direct children only and stops at the first with the body's name; without such
// a child, or if that child has no movable body, the result is null. The box itself must not be
// null.
Ref<QZ_PhysicsMovable> VizozuzBoxBody(const Ref<OrvexEngine::GameObject>& box)
{
    Ref<OrvexEngine::Transform> t = box->get_transform();
    for (int32_t i = 0; i < t->GetChildCount(); i++)
        if (Game::Utf8(t->GetChild(i)->get_name()) == VizozuzNames::kBoxBody)
            return t->GetChild(i)->GetComponent<QZ_PhysicsMovable>();
    return nullptr;
}
} // namespace

QZ_MiniGameVizozuzObjectManager::~QZ_MiniGameVizozuzObjectManager() = default;

void QZ_MiniGameVizozuzObjectManager::ScriptConstructor()
{
    QZ_Logic::ScriptConstructor();
    // Only y and z are used for placing boxes: x comes from the slot or from ForceSpawnBox's
    // argument.
    mRespawnBoxPosition = Vector3(0.0f, 200.0f, -6.0f);
}

// Scales the draw so that each colour gets a band one wide, a boundary belonging to the upper
// band. A draw of 0.5 gives 3.0 with black, which is Red, and 2.5 without, which is Brown.
TerrainColor QZ_MiniGameVizozuzObjectManager::ColorOfDraw(float r, bool withBlack)
{
    const float v = r * (withBlack ? 6.0f : 5.0f);
    if (v < 1.0f)
        return TerrainColor::Blue;
    if (v < 2.0f)
        return TerrainColor::Green;
    if (v < 3.0f)
        return TerrainColor::Brown;
    if (v < 4.0f)
        return TerrainColor::Red;
    if (v < 5.0f)
        return TerrainColor::Yellow;
    // Without black only a draw of exactly 1 gets this far (1 * 5 = 5), and it is folded back to
    // Blue; with black this is the whole sixth band.
    return withBlack ? TerrainColor::Black : TerrainColor::Blue;
}

TerrainColor QZ_MiniGameVizozuzObjectManager::GenerateRandomColor()
{
    // Every draw advances the random state, so adding or reordering draws can change how a seeded
    // run plays out.
    return ColorOfDraw(OrvexEngine::Random::get_value(), true);
}

TerrainColor QZ_MiniGameVizozuzObjectManager::GenerateRandomNonBlackColor()
{
    return ColorOfDraw(OrvexEngine::Random::get_value(), false);
}

std::vector<int32_t> QZ_MiniGameVizozuzObjectManager::DropSearch(int32_t h, int32_t count)
{
    // Two attempts counted per slot examined, and past the last slot the search
    // goes on at slot 1, not 0: both as the game has them.
    std::vector<int32_t> examined;
    // Half the row, rounded up, is examined: 11 slots give 6. Starting at 9 these are 9, 10, 1, 2,
    // 3, 4. For a start inside the row no slot comes twice, and an empty row gives an empty list.
    for (int32_t attempts = 0; attempts < count; attempts += 2)
    {
        examined.push_back(h);
        h = h + 1 >= count ? 1 : h + 1;
    }
    return examined;
}

Ref<QZ_LogicVizozuzBox> QZ_MiniGameVizozuzObjectManager::BoxAt(int32_t slot) const
{
    // No range check is made here; slot must lie in 0 to SlotCount() - 1.
    return (*mObjectList)[slot].mBox->GetComponent<QZ_LogicVizozuzBox>();
}

void QZ_MiniGameVizozuzObjectManager::Initialize()
{
    QZ_Logic::Initialize();
    if (!Game::Alive(gameWorldManager))
        gameWorldManager = Game::FindObject<QZ_GameWorld>();
    // The lists are made before the prefab is checked, so a failed start leaves an empty row and
    // the loops over SlotCount() do nothing.
    mObjectList = ScriptRuntime::New<ScriptRuntime::List<TScreenRegion>>();
    mObjectListInitialPosition = ScriptRuntime::New<ScriptRuntime::List<Vector3>>();
    Ref<QZ_PhysicsMovable> prefabBody = Game::Alive(mBallon) ? VizozuzBoxBody(mBallon) : nullptr;
    if (!prefabBody || !Game::Alive(gameWorldManager))
    {
        OrvexEngine::Debug::LogWarning(
            Game::Text("Vizozuz: the spawner has no box prefab with a body; no box ever drops"));
        return;
    }
    const float w = prefabBody->physicsWidth;
    const float n = kVizozuzRowWidth / (w + 1.0f);
    const int32_t count = int32_t(n);
    // Half of what is left over goes to the left of the row. For a box 40 wide, n is 11.71 and
    // count 11, so the first box is centred at about -205.85 and the last, 410 further on, at
    // 204.15.
    const float x0 = w * 0.5f - kVizozuzRowWidth * 0.5f + w * (n - float(count)) * 0.5f;
    for (int32_t i = 0; i < count; i++)
    {
        const float x = x0 + float(i) * (w + 1.0f);
        const Vector3 at(x, mRespawnBoxPosition.y, mRespawnBoxPosition.z);
        Ref<OrvexEngine::GameObject> box =
            gameWorldManager->CreateGameObject(mBallon, at, OrvexEngine::Quaternion::get_identity());
        if (Ref<QZ_LogicVizozuzBox> logic = box->GetComponent<QZ_LogicVizozuzBox>())
            logic->Initialize();
        // The two lists are parallel: entry i of both belongs to the same box, and FinishAllBoxes
        // relies on that.
        mObjectList->Add(TScreenRegion(box, x));
        mObjectListInitialPosition->Add(at);
    }
}

void QZ_MiniGameVizozuzObjectManager::Reset()
{
    QZ_Logic::Reset();
    // UpdateManager shortens TimerSpawn during play, so each round starts again from the stored
    // interval.
    TimerSpawn = TimerSpawnInitial;
    FinishAllBoxes();
    mTimer = 0.0f;
}

void QZ_MiniGameVizozuzObjectManager::InitializeValues(float aTimerSpawn, float aTimerChangeSpawn,
                                                       float aTimerSpawnVariation)
{
    TimerSpawn = TimerSpawnInitial = aTimerSpawn;
    TimerChangeSpawn = aTimerChangeSpawn;
    TimerSpawnVariation = aTimerSpawnVariation;
}

void QZ_MiniGameVizozuzObjectManager::FinishAllBoxes()
{
    for (int32_t i = 0; i < SlotCount(); i++)
    {
        // The body goes home before the box is disactivated, and without collision detection, so
        // that the move itself counts as no landing.
        if (Ref<QZ_PhysicsMovable> body = VizozuzBoxBody((*mObjectList)[i].mBox))
            body->SetPositionWithoutDetectingCollisions((*mObjectListInitialPosition)[i]);
        if (Ref<QZ_LogicVizozuzBox> box = BoxAt(i))
            box->ChangeState(LogicState::Disactivated);
    }
}

void QZ_MiniGameVizozuzObjectManager::UpdateManager()
{
    const float dt = OrvexEngine::Time::get_deltaTime();
    mTimer += dt;
    mTimerChangeSpawn += dt;
    const int32_t count = SlotCount();
    if (mTimer > TimerSpawn && count > 0)
    {
        // The draw can be exactly 1, which for 11 slots would give slot 11; the check below brings
        // it back to 10.
        int32_t h = int32_t(OrvexEngine::Random::get_value() * float(count));
        if (h == count)
            h = count - 1;
        for (int32_t slot : DropSearch(h, count))
        {
            Ref<QZ_LogicVizozuzBox> box = BoxAt(slot);
            // Only a disactivated box is free; one that is sinking, falling or crashing is passed
            // over for the next slot.
            if (box->GetCurrentState() != LogicState::Disactivated)
                continue;
            const TScreenRegion& region = (*mObjectList)[slot];
            const Vector3 at(region.mRespawnPositionX, mRespawnBoxPosition.y, mRespawnBoxPosition.z);
            gameWorldManager->RecycleGameObject(region.mBox, at, region.mBox->get_transform()->get_rotation());
            box->physics->SetPositionWithoutDetectingCollisions(at);
            box->Empieza(GenerateRandomColor(), false);
            break;
        }
        // The clock restarts even when no examined slot was free, so a crowded row waits a whole
        // interval before the next search.
        mTimer = 0.0f;
    }
    if (mTimerChangeSpawn > TimerChangeSpawn)
    {
        // With a start of 0.5 and a variation of 0.05 the interval goes 0.5, 0.45, 0.4 and then
        // stays at 0.4.
        TimerSpawn = std::max(TimerSpawn - TimerSpawnVariation, kVizozuzShortestInterval);
        mTimerChangeSpawn = 0.0f;
    }
}

// Borrows the first box that is not drawn, wherever its slot is, and lets it fall at once from
// xPos in a colour other than black. If all are drawn, nothing drops. The borrowed box returns to
// its slot's x at its next random drop or in FinishAllBoxes.
void QZ_MiniGameVizozuzObjectManager::ForceSpawnBox(float xPos)
{
    for (int32_t i = 0; i < SlotCount(); i++)
    {
        Ref<QZ_LogicVizozuzBox> box = BoxAt(i);
        if (box->RendererOn())
            continue;
        const Ref<OrvexEngine::GameObject>& go = (*mObjectList)[i].mBox;
        const Vector3 at(xPos, mRespawnBoxPosition.y, mRespawnBoxPosition.z);
        gameWorldManager->RecycleGameObject(go, at, go->get_transform()->get_rotation());
        box->Empieza(GenerateRandomNonBlackColor(), true);
        box->physics->SetPositionWithoutDetectingCollisions(at);
        return;
    }
}

ORVEX_SCRIPT_CLASS(TScreenRegion, GameRegistration::kModule, "", "TScreenRegion")
{
    using namespace GameRegistration;
    c.Field("mBox", &TScreenRegion::mBox, kRuntime);
    c.Field("mRespawnPositionX", &TScreenRegion::mRespawnPositionX, kRuntime);
}

// Only the prefab and the respawn position are level data here; the timings are runtime fields
// because the game's logic passes them in through InitializeValues.
ORVEX_SCRIPT_CLASS(QZ_MiniGameVizozuzObjectManager, GameRegistration::kModule, "", "QZ_MiniGameVizozuzObjectManager")
{
    using namespace GameRegistration;
    using T = QZ_MiniGameVizozuzObjectManager;
    c.Constructor(&T::ScriptConstructor);
    c.Field("mObjectList", &T::mObjectList, kRuntime);
    c.Field("mObjectListInitialPosition", &T::mObjectListInitialPosition, kRuntime);
    c.Field("mBallon", &T::mBallon, kLevelData);
    c.Field("mTimer", &T::mTimer, kRuntime);
    c.Field("mTimerChangeSpawn", &T::mTimerChangeSpawn, kRuntime);
    c.Field("mRespawnBoxPosition", &T::mRespawnBoxPosition, kLevelData);
    c.Field("TimerSpawnVariation", &T::TimerSpawnVariation, kRuntime);
    c.Field("TimerChangeSpawn", &T::TimerChangeSpawn, kRuntime);
    c.Field("TimerSpawn", &T::TimerSpawn, kRuntime);
    c.Field("TimerSpawnInitial", &T::TimerSpawnInitial, kRuntime);
    c.Method<&T::InitializeValues>("InitializeValues");
    c.Method<&T::UpdateManager>("UpdateManager");
    c.Method<&T::ForceSpawnBox>("ForceSpawnBox");
    c.Method<&T::FinishAllBoxes>("FinishAllBoxes");
    c.Method<&T::GenerateRandomColor>("GenerateRandomColor");
    c.Method<&T::GenerateRandomNonBlackColor>("GenerateRandomNonBlackColor");
}
