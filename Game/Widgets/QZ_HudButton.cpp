/*
 * Turns the press state kept by the base element into a button's look and sound. Two flags,
 * touched and selected, decide the mesh, and touched wins while both are set.
 * ApplyHudElementEffects feeds the touched flag and plays the sound, and focus changes feed the
 * selected flag. Both setters compare with the stored flag before storing the new one, so a
 * repeated call does not swap or measure anything.
 */
#include "Game/Widgets/QZ_HudButton.h"

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/GameTexts.h"
#include "Game/Presentation/Audio/QZ_AudioManager.h"
#include "ScriptAPI/Renderer.h"

using ScriptRuntime::Ref;

QZ_HudButton::~QZ_HudButton() = default;

void QZ_HudButton::ScriptConstructor()
{
    soundOnPressed = Game::Text(GameTexts::kHudButtonSound);
    fixedScale = true;
}

void QZ_HudButton::Initialize()
{
    audioManager = Game::FindObject<QZ_AudioManager>();
    meshFilter = GetComponent<OrvexEngine::MeshFilter>();
    Ref<QZ_AudioComponent> sound = GetComponent<QZ_AudioComponent>();
    // Replaces any earlier value of soundOnPressed: with an audio component its clip name is used,
    // otherwise the object's own name serves as the sound name.
    soundOnPressed = sound ? sound->clipName : get_gameObject()->get_name();
    // Runs before the base initialisation so that the filter already holds the starting mesh by
    // then.
    SetInitialMeshAndDimensions();
    QZ_HudElementTextured::Initialize();
}

// Prefers the normal mesh and falls back to the touched one. With neither, or with no mesh filter,
// the renderer is switched off.
void QZ_HudButton::SetInitialMeshAndDimensions()
{
    if (Game::Alive(normalMesh) && meshFilter)
        meshFilter->set_sharedMesh(normalMesh);
    else if (Game::Alive(touchedMesh) && meshFilter)
        meshFilter->set_sharedMesh(touchedMesh);
    else
        SetRendererEnabled(false);
}

void QZ_HudButton::ShowMesh(const Ref<OrvexEngine::Mesh>& mesh)
{
    // A missing mesh is still written, so the button shows nothing in that state. The early return
    // then keeps the old dimensions and click quad, so the area that takes clicks is unchanged.
    if (meshFilter)
        meshFilter->set_sharedMesh(mesh);
    if (!Game::Alive(mesh))
        return;
    meshDimensions = CalculateMeshDimensions();
    RecalculateHudQuad();
}

// On release the mesh depends on isSelected, which may have changed while the finger was down.
void QZ_HudButton::SetTouched(bool touched)
{
    if (touched && !isTouched)
        ShowMesh(touchedMesh);
    else if (!touched && isTouched)
        ShowMesh(isSelected ? selectedMesh : normalMesh);
    isTouched = touched;
}

void QZ_HudButton::SetSelected(bool selected)
{
    // While touched, only the flag is stored and the touched mesh stays; SetTouched picks the
    // right mesh at release.
    if (!isTouched)
    {
        if (selected && !isSelected)
            ShowMesh(selectedMesh);
        else if (!selected && isSelected)
            ShowMesh(normalMesh);
    }
    isSelected = selected;
}

void QZ_HudButton::ApplyHudElementEffects()
{
    SetTouched(my_enabled && isActivated);
    // isPressDown holds only for the read in which the press begins, so holding the button does
    // not repeat the sound.
    if (my_enabled && isPressDown)
        PlaySound();
}

void QZ_HudButton::PlaySound()
{
    if (Game::Alive(audioManager))
        audioManager->PlayFx(soundOnPressed, get_gameObject(), true, false);
}

void QZ_HudButton::Reset()
{
    QZ_HudElementTextured::Reset();
    isTouched = isSelected = false;
    SetTouched(false);
    SetSelected(false);
}

void QZ_HudButton::OnFocus()
{
    SetSelected(true);
}

void QZ_HudButton::OnUnfocus()
{
    SetSelected(false);
}

// Uses the DoClick overload that takes just an id, so the linked element is activated without any
// point having to lie in its quad.
void QZ_HudButton::DoLeftIntroAction()
{
    if (Game::Alive(mLeftIntroElement))
        mLeftIntroElement->DoClick(2);
}

void QZ_HudButton::DoRightIntroAction()
{
    if (Game::Alive(mRightIntroElement))
        mRightIntroElement->DoClick(2);
}

// Only virtuals that begin in this class are listed. The overrides, such as Initialize and Reset,
// are already registered under their names by QZ_HudElement.
ORVEX_SCRIPT_CLASS(QZ_HudButton, GameRegistration::kModule, "", "QZ_HudButton")
{
    using namespace GameRegistration;
    using T = QZ_HudButton;
    c.Constructor(&T::ScriptConstructor);
    c.Field("audioManager", &T::audioManager, kRuntime);
    c.Field("touchedMesh", &T::touchedMesh, kLevelData);
    c.Field("normalMesh", &T::normalMesh, kLevelData);
    c.Field("selectedMesh", &T::selectedMesh, kLevelData);
    c.Field("soundOnPressed", &T::soundOnPressed, kLevelData);
    c.Field("isTouched", &T::isTouched, kRuntime);
    c.Field("isSelected", &T::isSelected, kRuntime);
    c.Field("meshFilter", &T::meshFilter, kRuntime);
    c.Method<&T::SetInitialMeshAndDimensions>("SetInitialMeshAndDimensions", kVirtual);
    c.Method<&T::SetTouched>("SetTouched", kVirtual);
    c.Method<&T::SetSelected>("SetSelected", kVirtual);
    c.Method<&T::PlaySound>("PlaySound", kVirtual);
}
