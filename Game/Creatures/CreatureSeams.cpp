// Registration of the creatures' least forms.

#include "Game/Creatures/CreatureSeams.h"

#include "Game/Core/GameLookup.h"
#include "Game/Core/GameRegistration.h"
#include "Game/Core/GameTrace.h"
#include "Game/Physics/QZ_Physics.h"
#include "ScriptAPI/Transform.h"

void QZ_TutorialParticles::Initialize()
{
    QZ_Logic::Initialize();
    // A new list on each call, so initialising again does not gather the same checkers twice.
    colorCheckers = ScriptRuntime::New<ScriptRuntime::List<ScriptRuntime::Ref<QZ_ColorChecker>>>();
    ScriptRuntime::Ref<OrvexEngine::Transform> t = get_transform();
    // Looks at direct children only; a child without a checker is skipped.
    for (int32_t i = 0; i < t->GetChildCount(); i++)
        if (ScriptRuntime::Ref<QZ_ColorChecker> checker = t->GetChild(i)->GetComponent<QZ_ColorChecker>())
            colorCheckers->Add(checker);
    // Starts hidden so that the first Show passes its guard.
    isHided = true;
}

void QZ_TutorialParticles::Reset()
{
    Hide();
    // Hide leaves the checkers running and returns early when already hidden, so Reset stops them
    // itself.
    StopCheckingColorCheckers();
    QZ_Logic::Reset();
}

void QZ_TutorialParticles::Show()
{
    // A repeated Show returns here, so the checkers are not started again and no second trace is
    // recorded.
    if (!isHided)
        return;
    StartCheckingColorCheckers();
    isHided = false;
    GameTrace::Record("tutorialParticles.Show ", Game::Utf8(get_name()));
}

void QZ_TutorialParticles::Hide()
{
    if (isHided)
        return;
    isHided = true;
    GameTrace::Record("tutorialParticles.Hide ", Game::Utf8(get_name()));
}

bool QZ_TutorialParticles::IsPaintedOfRightColor()
{
    // Without a list, before Initialize, the answer is true, as it is for an empty list.
    if (!colorCheckers)
        return true;
    for (int32_t i = 0; i < colorCheckers->Count(); i++)
        if (Game::Alive((*colorCheckers)[i]) && !(*colorCheckers)[i]->IsPaintedOfRightColor())
            return false;
    return true;
}

void QZ_TutorialParticles::StartCheckingColorCheckers()
{
    // The list is tested in the loop condition, so a call before Initialize does nothing.
    for (int32_t i = 0; colorCheckers && i < colorCheckers->Count(); i++)
        if (Game::Alive((*colorCheckers)[i]))
            (*colorCheckers)[i]->StartChecking();
}

void QZ_TutorialParticles::StopCheckingColorCheckers()
{
    // Reset can reach this before a list exists; the same condition then skips the loop.
    for (int32_t i = 0; colorCheckers && i < colorCheckers->Count(); i++)
        if (Game::Alive((*colorCheckers)[i]))
            (*colorCheckers)[i]->StopChecking();
}

ORVEX_SCRIPT_CLASS(QZ_TutorialParticles, GameRegistration::kModule, "", "QZ_TutorialParticles")
{
    using namespace GameRegistration;
    c.Field("colorCheckers", &QZ_TutorialParticles::colorCheckers, kRuntime);
    c.Field("isHided", &QZ_TutorialParticles::isHided, kRuntime);
    c.Method<&QZ_TutorialParticles::Show>("Show");
    c.Method<&QZ_TutorialParticles::Hide>("Hide");
    c.Method<&QZ_TutorialParticles::IsPaintedOfRightColor>("IsPaintedOfRightColor");
}
