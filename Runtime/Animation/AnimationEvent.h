#pragma once

// One event of a clip: at a clip time, a named method of the scripts on the
// animated game object is called, with at most one argument taken from the
// record. Stored in the clip's m_Events in ascending time; the script class
// AnimationEvent lends or owns one.

#include <string>

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTraits.h"

class AnimationState;

struct AnimationEvent
{
    float time = 0.0f;
    std::string functionName;
    // The string argument (also the script side's stringParameter).
    std::string data;
    PPtr<Object> objectReferenceParameter;
    float floatParameter = 0.0f;
    int32_t intParameter = 0;
    // Stored and serialized, never consulted when the event fires.
    int32_t messageOptions = 0;
    // The state whose time passed the event, set only while its method runs (not owned).
    AnimationState* stateSender = nullptr;

    static const char* GetTypeString() { return "AnimationEvent"; }
    // time, two empty strings, a reference, three numbers.
    static constexpr size_t kMinStreamSize = 32;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(time, "time");
        transfer.Transfer(functionName, "functionName");
        transfer.Transfer(data, "data");
        transfer.Transfer(objectReferenceParameter, "objectReferenceParameter");
        transfer.Transfer(floatParameter, "floatParameter");
        transfer.Transfer(intParameter, "intParameter");
        transfer.Transfer(messageOptions, "messageOptions");
    }
};
