// The world manager's player character: handed over by the level loader,
// switched on and off (body, sprites, aura and their logic), form changes that
// keep the old object for reuse, god mode and the debug teleports.

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameMessages.h"
#include "Game/Base/GameTexts.h"
#include "Game/Base/QZ_GraphicsSprite.h"
#include "Game/Base/QZ_PlayerAura.h"
#include "Game/Physics/QZ_LogicBorn.h"
#include "Game/Physics/QZ_LogicBornAura.h"
#include "Game/Physics/QZ_Physics.h"
#include "Game/Physics/QZ_PhysicsManager.h"
#include "Game/Presentation/Audio/QZ_AudioManager.h"
#include "Game/World/QZ_GameWorldManager.h"
#include "Game/World/QZ_ScreenManager.h"
#include "ScriptAPI/Resources.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

namespace
{
// The player's three named children.
struct BornParts
{
    Ref<QZ_Physics> body;
    Ref<QZ_GraphicsSpriteWithMultipleAtlas> sprite;
    // Held as a plain game object because SetBornEnabled only switches it active and needs none of
    // its components.
    Ref<OrvexEngine::GameObject> extras;
    // Comes from the object that carries the player's aura component, not from a lookup by child
    // name.
    Ref<QZ_GraphicsSpriteWithMultipleAtlas> auraSprite;
};

// SetBornEnabled calls this before it changes any state, so a missing part stops the switch before
// the player is half on and half off.
BornParts BornPartsOf(const Ref<QZ_LogicBorn>& logicBorn)
{
    Ref<OrvexEngine::Transform> transform = logicBorn->get_transform();
    BornParts parts;
    parts.body = transform->Find(Game::Text(GameTexts::kBornBody))->GetComponent<QZ_Physics>();
    parts.sprite =
        transform->Find(Game::Text(GameTexts::kBornSprite))->GetComponent<QZ_GraphicsSpriteWithMultipleAtlas>();
    parts.extras = transform->Find(Game::Text(GameTexts::kBornExtras))->get_gameObject();
    parts.auraSprite = logicBorn->GetAura()->GetComponent<QZ_GraphicsSpriteWithMultipleAtlas>();
    // Each lookup raises the null reference when a part is missing.
    (void)parts.body.operator->();
    (void)parts.sprite.operator->();
    (void)parts.auraSprite.operator->();
    return parts;
}
} // namespace

void QZ_GameWorldManager::SetBorn(Ref<QZ_LogicBorn> b, BornType bornType)
{
    born = b;
    currentBornType = bornType;
    if (Game::Alive(b))
    {
        // Initialize goes out before the speed is read, so the cached value is the one the body
        // holds once its handlers have run.
        SendGameMessage(b->get_gameObject(), GameMessage::Initialize);
        initialBornMaxSpeedX =
            ScriptRuntime::Cast<QZ_PhysicsMovable>(Ref<ScriptRuntime::Object>(b->GetBornPhysics().Get()))
                ->maxVelocityDefault.x;
    }
    else
        initialBornMaxSpeedX = 0.0f;
    // Applies the stored god mode to the new player, which also covers a mode chosen while there
    // was no player.
    SetGodMode(godModeActivated);
}

// The flag is stored even without a player, and SetBorn applies it later. Turning the mode on
// clears addPalette; turning it off does not set it again.
void QZ_GameWorldManager::SetGodMode(bool activated)
{
    godModeActivated = activated;
    if (activated)
        addPalette = false;
    if (!Game::Alive(born))
        return;
    QZ_PhysicsCharacter& body = *born->GetBornPhysics().operator->();
    // Works from the cached speed and not the current one, so repeated calls do not add up: with a
    // cached 4, switching on twice gives 12 both times, and switching off gives 4.
    body.maxVelocityDefault.x = activated ? 3.0f * initialBornMaxSpeedX : initialBornMaxSpeedX;
    born->SetIgnoreObjectCollisions(activated);
}

Ref<QZ_PlayerAura> QZ_GameWorldManager::GetBornAura() const
{
    return Game::Alive(born) ? Ref<QZ_PlayerAura>(born->GetAura()) : nullptr;
}

void QZ_GameWorldManager::SetReusedBorn(Ref<OrvexEngine::GameObject> go, BornType type)
{
    reusedBorn = go;
    reusedBornType = type;
}

// Does nothing while the manager has no living player, so SetBornType must assign born before it
// enables the new object.
void QZ_GameWorldManager::SetBornEnabled(bool enabled, Ref<QZ_LogicBorn> logicBorn)
{
    if (!Game::Alive(born))
        return;
    const BornParts parts = BornPartsOf(logicBorn);
    isBornEnabled = enabled;
    // A part without a logic component leaves a null entry here, which both loops below skip.
    Ref<QZ_Logic> logics[] = {
        Ref<QZ_Logic>(logicBorn),
        parts.body->GetComponent<QZ_Logic>(),
        parts.sprite->GetComponent<QZ_Logic>(),
        parts.auraSprite->GetComponent<QZ_Logic>(),
        Ref<QZ_Logic>(logicBorn->GetAura()),
    };
    if (enabled)
    {
        logicBorn->get_gameObject()->SetActive(true);
        parts.extras->SetActive(true);
        parts.sprite->Enable();
        parts.sprite->get_gameObject()->SetActive(true);
        parts.auraSprite->Enable();
        parts.auraSprite->get_gameObject()->SetActive(true);
        parts.body->Disable();
        parts.body->get_gameObject()->SetActive(true);
        for (const Ref<QZ_Logic>& logic : logics)
            if (logic)
                AddLogicObject(logic, false);
        // One sort after the loop puts all the added logic in order, as
        // InitializeAllLogicGameObjects does for a whole level.
        SortLogicObjects();
        audioManager->AddGameObjectFx(logicBorn->get_gameObject());
    }
    else
    {
        parts.body->Disable();
        parts.sprite->Disable();
        parts.auraSprite->Disable();
        // The logic leaves the manager's list before the whole object is deactivated.
        for (const Ref<QZ_Logic>& logic : logics)
            if (logic)
                RemoveLogicObject(logic);
        DisactivateGameObject(logicBorn->get_gameObject());
    }
}

// Asking for the current form is a no-op, even when a new object is passed in. A null object means
// one is recycled or created here.
void QZ_GameWorldManager::SetBornType(BornType bornType, Ref<OrvexEngine::GameObject> newBornGameObject)
{
    if (bornType == currentBornType)
        return;
    if (bornType == BornType::BabyBorn && EventHappened(GameEvent::ClearedLevelWithBabyBornTransform))
        return;
    const Ref<QZ_LogicBorn> old = born;
    const BornType oldType = currentBornType;
    currentBornType = bornType;
    if (Game::Alive(old))
        SetBornEnabled(false, old);
    Ref<OrvexEngine::GameObject> made = newBornGameObject;
    if (!made)
    {
        // Changing from Born to BabyBorn and back shows the reuse: the first change keeps the Born
        // object with its type, so the second finds a matching type and recycles it instead of
        // loading the resource.
        if (Game::Alive(reusedBorn) && reusedBornType == bornType)
        {
            Ref<OrvexEngine::Transform> from = old->get_transform();
            RecycleGameObject(reusedBorn, from->get_position(), from->get_rotation());
            made = reusedBorn;
        }
        else
        {
            const char* resource = bornType == BornType::Born ? "Born" : "BabyBorn";
            // The origin is only a temporary place; the new body is moved to the old one's
            // position below when the old player is alive.
            made = CreateGameObject(OrvexEngine::Resources::Load(Game::Text(resource)), Vector3(0.0f, 0.0f, 0.0f),
                                    OrvexEngine::Quaternion::get_identity(), true);
        }
    }
    born = made->GetComponent<QZ_LogicBorn>();
    SetBornEnabled(true, born);
    Ref<QZ_PhysicsCharacter> body = born->GetBornPhysics();
    body->Enable();
    physicsManager->AddPhysicsObject(Ref<QZ_Physics>(body));
    if (old)
        audioManager->RemoveGameObjectFx(old->get_gameObject());
    if (Game::Alive(old))
    {
        Ref<QZ_PhysicsCharacter> oldBody = old->GetBornPhysics();
        // The new form takes over the old body's spot without collision detection, so the swap
        // itself does not count as a movement. Position, grounded state and aura are set before
        // Reset runs.
        body->SetPositionWithoutDetectingCollisions(oldBody->get_transform()->get_position());
        body->SetGrounded(true);
        born->GetAura()->get_transform()->set_position(old->GetAura()->get_transform()->get_position());
        born->Reset();
        physicsManager->RemovePhysicsObjectFromManager(Ref<QZ_Physics>(oldBody));
        SetBornEnabled(false, old);
    }
    // The outgoing object and its type are stored as a pair, since the next change compares the
    // type before it recycles the object.
    reusedBorn = old ? old->get_gameObject() : nullptr;
    reusedBornType = oldType;
}

// Compares the instance ids of the game objects, so any physics component on the player's body
// object matches.
bool QZ_GameWorldManager::IsBorn(Ref<QZ_Physics> phys)
{
    if (!Game::Alive(phys) || !Game::Alive(born) || !Game::Alive(born->GetBornPhysics()))
        return false;
    return phys->get_gameObject()->GetInstanceID() == born->GetBornPhysics()->get_gameObject()->GetInstanceID();
}

// The origin stands for "no position" in menu mode or without a living player, so callers cannot
// tell it from a player really standing there.
Vector3 QZ_GameWorldManager::GetBornPosition()
{
    if (isMenuMode || !Game::Alive(born))
        return Vector3(0.0f, 0.0f, 0.0f);
    return born->GetBornPhysics()->get_transform()->get_position();
}

Ref<QZ_Terrain> QZ_GameWorldManager::GetCurrentTerrain()
{
    return born->GetCurrentTerrain();
}

void QZ_GameWorldManager::TeleportToScreen(int32_t id)
{
    Ref<QZ_Screen> screen = screenManager->GetScreen(id);
    if (!Game::Alive(screen))
        return;
    // Automatic movement is ended first, so it does not carry the player on from the new position.
    born->SetAutoMove(false, MoveDirection::Right);
    const Vector3 point(screen->cameraCenter.x, screen->cameraCenter.y, 0.0f);
    born->GetBornPhysics()->SetPositionWithoutDetectingCollisions(point);
    gameCamera->ForceCameraPos(point);
}

void QZ_GameWorldManager::TeleportToNextScreen()
{
    const int32_t count = screenManager->levelScreens->Count();
    // The count test also keeps the modulo from dividing by zero. With 5 screens, number 4 gives 5
    // % 5 = 0 and wraps to the first.
    if (count > 0)
        TeleportToScreen((GetCurrentScreenNumber() + 1) % count);
}
