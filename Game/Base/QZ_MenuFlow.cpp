/*
 * Classes game states by testing their number against 64-bit masks built at compile time, one bit
 * per state value. The two transition tests also require MainMenu on one side of the change.
 */
#include "Game/Base/QZ_MenuFlow.h"

#include <initializer_list>

#include "Game/Base/GameRegistration.h"

namespace MenuFlowDetail
{
// Bit sets over the state values (0 to 63).
constexpr uint64_t Bits(std::initializer_list<int> values)
{
    uint64_t bits = 0;
    for (int v : values)
        bits |= uint64_t(1) << v;
    return bits;
}
// The states that are neither menus nor outside the enumeration's range.
constexpr uint64_t kNotMenu = Bits({1, 3, 4, 14, 15, 21, 22, 23, 33, 34, 35, 36, 37, 38, 39, 43, 47, 48});
// 26 and 40 are not in kNotMenu, so those two count as both menu and pause states.
constexpr uint64_t kPause = Bits({4, 21, 22, 23, 26, 34, 35, 36, 37, 38, 39, 40, 43, 47, 48});
constexpr uint64_t kInside = Bits({6, 8, 11, 16, 24, 46});
// Not a mirror of kInside: 24 is left out, 10 and 25 are added.
constexpr uint64_t kOutside = Bits({6, 8, 10, 11, 16, 25, 46});

bool In(uint64_t set, GameState state)
{
    const int32_t v = int32_t(state);
    // The range test comes first because shifting by a negative count or by 64 and more is
    // undefined.
    return v >= 0 && v < 64 && (set >> v & 1) != 0;
}
} // namespace MenuFlowDetail

QZ_MenuFlow::~QZ_MenuFlow() = default;

bool QZ_MenuFlow::IsMenuMode(GameState state)
{
    return !MenuFlowDetail::In(MenuFlowDetail::kNotMenu, state);
}

bool QZ_MenuFlow::IsPauseGameState(GameState state)
{
    return MenuFlowDetail::In(MenuFlowDetail::kPause, state);
}

bool QZ_MenuFlow::StateNeedsInsideVoidTransition(GameState oldState, GameState newState)
{
    return oldState == GameState::MainMenu && MenuFlowDetail::In(MenuFlowDetail::kInside, newState);
}

bool QZ_MenuFlow::StateNeedsOutsideVoidTransition(GameState oldState, GameState newState)
{
    return newState == GameState::MainMenu && MenuFlowDetail::In(MenuFlowDetail::kOutside, oldState);
}

ORVEX_SCRIPT_CLASS(QZ_MenuFlow, GameRegistration::kModule, "", "QZ_MenuFlow") {}
