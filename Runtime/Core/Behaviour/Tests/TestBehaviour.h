/*
 * Supplies a behaviour whose callbacks append to one shared list of strings, so a test can compare
 * the calls and their order with an expected list. The factory sets name, order and pass before
 * the behaviour is attached, because joining a manager reads the last two.
 */
#pragma once

// A behaviour that joins one of the four update managers and records every
// call, with an optional action run from inside its pass operation.

#include <functional>
#include <string>
#include <vector>

#include "Runtime/Core/Behaviour/Behaviour.h"
#include "Runtime/Core/Behaviour/BehaviourManager.h"

namespace BehaviourTesting
{
// A static inside an inline function is one object for the whole program, so all files including
// this header share the list.
inline std::vector<std::string>& Calls()
{
    static std::vector<std::string> calls;
    return calls;
}

enum class Pass
{
    Update,
    FixedUpdate,
    LateUpdate,
    UpdateManagerPass,
};

class TestBehaviour : public Behaviour
{
public:
    TestBehaviour(MemLabelId label, ObjectCreationMode mode)
        : Behaviour(label, mode),
          node(this)
    {
    }
    // Unlinks the node directly, so destruction does not count in removes.
    ~TestBehaviour() override { node.RemoveFromList(); }

    // Looked up again for each join and leave, so pass must not change while the node is in a
    // list, or the leave would go to a different manager.
    BaseBehaviourManager& Manager() const
    {
        switch (pass)
        {
        case Pass::FixedUpdate:
            return GetFixedBehaviourManager();
        case Pass::LateUpdate:
            return GetLateBehaviourManager();
        case Pass::UpdateManagerPass:
            return GetUpdateManager();
        default:
            return GetBehaviourManager();
        }
    }

    void AddToUpdateManager() override
    {
        adds++;
        Manager().AddBehaviour(node, executionOrder);
    }
    void RemoveFromUpdateManager() override
    {
        removes++;
        Manager().RemoveBehaviour(node);
    }

    void Update() override { Record("Update"); }
    void FixedUpdate() override { Record("FixedUpdate"); }
    void LateUpdate() override { Record("LateUpdate"); }

    void Record(const char* operation)
    {
        // With the prefix, a call on "b" is stored as "Update b", otherwise as "b". Storing it
        // before the action runs keeps it ahead of calls the action causes.
        Calls().push_back(operationPrefix ? std::string(operation) + " " + name : name);
        if (onCall)
        {
            // The action may destroy this behaviour; take it out first.
            std::function<void(TestBehaviour&)> action;
            // Leaves onCall empty, so the action may also set a new one for the next call.
            action.swap(onCall);
            action(*this);
        }
    }

    std::string name;
    int executionOrder = 0;
    Pass pass = Pass::Update;
    bool operationPrefix = false;
    std::function<void(TestBehaviour&)> onCall; // runs once
    BehaviourListNode node;
    int adds = 0;
    int removes = 0;
};

inline TestBehaviour* NewTestBehaviour(const std::string& name, int executionOrder = 0, Pass pass = Pass::Update)
{
    TestBehaviour* b = static_cast<TestBehaviour*>(ProduceObject<TestBehaviour>(kMemBaseObject, kCreateObjectDefault));
    b->name = name;
    b->executionOrder = executionOrder;
    b->pass = pass;
    return b;
}

inline void DestroyTestBehaviour(TestBehaviour* b)
{
    Object::DestructAndFree(b);
}

// Swapping with an empty list hands over the calls and clears the shared list in one step.
inline std::vector<std::string> TakeCalls()
{
    std::vector<std::string> calls;
    calls.swap(Calls());
    return calls;
}
} // namespace BehaviourTesting
