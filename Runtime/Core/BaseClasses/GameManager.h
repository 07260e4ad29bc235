#pragma once

// Base classes of the settings and services that exist once. The manager slot
// table and the loaders that fill it are built on top of these.

#include "Runtime/Core/BaseClasses/Object.h"

class GameManager : public Object
{
    REGISTER_DERIVED_ABSTRACT_CLASS(GameManager, Object)
public:
    GameManager(MemLabelId label, ObjectCreationMode mode) : Object(label, mode) {}
    virtual void ShutdownForQuit() {}
    virtual void FrameUpdate() {}
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer) { Super::Transfer(transfer); }
};

class GlobalGameManager : public GameManager
{
    REGISTER_DERIVED_ABSTRACT_CLASS(GlobalGameManager, GameManager)
public:
    GlobalGameManager(MemLabelId label, ObjectCreationMode mode) : GameManager(label, mode) {}
    const char* GetName() const override { return Object::ClassIDToString(GetClassID()).c_str(); }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer) { Super::Transfer(transfer); }
};

class LevelGameManager : public GameManager
{
    REGISTER_DERIVED_ABSTRACT_CLASS(LevelGameManager, GameManager)
public:
    LevelGameManager(MemLabelId label, ObjectCreationMode mode) : GameManager(label, mode) {}
    const char* GetName() const override { return Object::ClassIDToString(GetClassID()).c_str(); }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer) { Super::Transfer(transfer); }
};
