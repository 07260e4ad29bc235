#pragma once

// The component a tree prefab carries: whenever one of its renderers is about
// to be drawn it hands the scene's wind, turned into the object's own space,
// to the shader of its mesh renderer as "_Wind". It stores nothing of its own.

#include "Runtime/Core/BaseClasses/Component.h"

class Tree : public Component
{
    REGISTER_DERIVED_CLASS(Tree, Component)
    DECLARE_OBJECT_SERIALIZE()
public:
    Tree(MemLabelId label, ObjectCreationMode mode);

    // Registers the "OnWillRenderObject" handler.
    static void InitializeClass();

    // The will-render bit: culling tells the game object when it is seen.
    uint32_t GetMessageInterestMask() override { return 16; }

    void OnWillRenderObject();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }
};

// Registers the class with its handler once; the terrain module's class step
// runs it (start-up does not).
void RegisterTreeClass();
