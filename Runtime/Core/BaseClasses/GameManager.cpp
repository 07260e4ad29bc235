/*
 * Clears a dying manager out of the slot table, and holds two process-wide items: the play-mode
 * flag and a lazily created cursor record that stays until its cleanup call.
 */
#include "Runtime/Core/BaseClasses/GameManager.h"

#include "Runtime/Core/BaseClasses/ManagerContext.h"

IMPLEMENT_ABSTRACT_CLASS(GameManager)
IMPLEMENT_ABSTRACT_CLASS(GlobalGameManager)
IMPLEMENT_ABSTRACT_CLASS(LevelGameManager)

GameManager::~GameManager()
{
    // The whole table is searched, so a manager held in several slots leaves none of them
    // dangling.
    for (int slot = 0; slot < kManagerCount; slot++)
        if (GetGameManagerRaw(slot) == this)
            SetGameManager(slot, nullptr);
}

namespace
{
bool gPlayMode = true;
CursorRecord* gCursorRecord = nullptr;
} // namespace

bool IsPlayMode()
{
    return gPlayMode;
}

void SetPlayMode(bool playMode)
{
    gPlayMode = playMode;
}

CursorRecord& GetCursorRecord()
{
    if (gCursorRecord == nullptr)
        gCursorRecord = new CursorRecord();
    return *gCursorRecord;
}

void SetDefaultCursor(Object* texture, float hotspotX, float hotspotY)
{
    CursorRecord& record = GetCursorRecord();
    if (texture == nullptr)
        return;
    CursorState state;
    state.mode = 0;
    state.textureInstanceID = texture->GetInstanceID();
    state.hotspotX = hotspotX;
    state.hotspotY = hotspotY;
    record.current = state;
    record.defaultCursor = state;
    record.isSet = true;
}

void CleanupCursorRecord()
{
    delete gCursorRecord;
    // Nulling the pointer lets a later GetCursorRecord build a fresh record.
    gCursorRecord = nullptr;
}
