#pragma once

// OrvexEngine.AsyncOperation: the script handle of an engine operation that
// completes later. A coroutine that yields it resumes when it is done. The
// handle owns one reference to the engine operation and drops it when it goes.

#include "ScriptAPI/YieldInstructions.h"

class AsyncOperation;

namespace OrvexEngine
{
class AsyncOperation : public YieldInstruction
{
    ORVEX_SCRIPT_OBJECT(AsyncOperation, YieldInstruction)
public:
    ~AsyncOperation() override;

    // Takes over the caller's reference to the operation.
    static Ref<AsyncOperation> Wrap(::AsyncOperation* operation);

    bool get_isDone();
    float get_progress();
    int32_t get_priority();
    void set_priority(int32_t priority);
    bool get_allowSceneActivation();
    void set_allowSceneActivation(bool allow);
    // Releases the engine operation; a handle without one raises a null reference ("GetRef").
    void InternalDestroy();

    void* m_Ptr; // the engine operation

private:
    ::AsyncOperation& GetRef();
};
} // namespace OrvexEngine
