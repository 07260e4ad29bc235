#pragma once

// Base classes of the settings and services that exist once. The manager slot
// table and the loaders that fill it are built on top of these.

#include <map>

#include "Runtime/Core/BaseClasses/Object.h"

class GameManager : public Object
{
    REGISTER_DERIVED_ABSTRACT_CLASS(GameManager, Object)
public:
    GameManager(MemLabelId label, ObjectCreationMode mode)
        : Object(label, mode)
    {
    }
    // Empties every manager slot that holds this manager.
    ~GameManager() override;
    virtual void ShutdownForQuit() {}
    virtual void FrameUpdate() {}
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }
};

class GlobalGameManager : public GameManager
{
    REGISTER_DERIVED_ABSTRACT_CLASS(GlobalGameManager, GameManager)
public:
    GlobalGameManager(MemLabelId label, ObjectCreationMode mode)
        : GameManager(label, mode)
    {
    }
    const char* GetName() const override { return Object::ClassIDToString(GetClassID()).c_str(); }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }
};

class LevelGameManager : public GameManager
{
    REGISTER_DERIVED_ABSTRACT_CLASS(LevelGameManager, GameManager)
public:
    LevelGameManager(MemLabelId label, ObjectCreationMode mode)
        : GameManager(label, mode)
    {
    }
    const char* GetName() const override { return Object::ClassIDToString(GetClassID()).c_str(); }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }
};

// True for the whole run of the player.
bool IsPlayMode();
void SetPlayMode(bool playMode);

struct CursorState
{
    int mode = 0;
    int textureInstanceID = 0;
    float hotspotX = 0.0f;
    float hotspotY = 0.0f;
};

// The process-wide cursor record, created on first use.
struct CursorRecord
{
    CursorState current;
    CursorState defaultCursor;
    bool isSet = false;
    std::map<int, CursorState> entries; // empty on this platform
};

CursorRecord& GetCursorRecord();
// A null texture only creates the record.
void SetDefaultCursor(Object* texture, float hotspotX, float hotspotY);
void CleanupCursorRecord();
