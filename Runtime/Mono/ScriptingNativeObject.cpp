/*
 * Finds the native object behind a script object or instance id, with out-of-line helpers for
 * raising and string conversion.
 */
#include "Runtime/Mono/ScriptingNativeObject.h"

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Mono/Facade/ScriptingFacade.h"

Object* GetNativeObjectOfInstanceID(int instanceID, int classID)
{
    Object* object = DereferenceInstanceID(instanceID);
    if (object == nullptr || !Object::IsDerivedFromClassID(object->GetClassID(), classID))
        return nullptr;
    return object;
}

Object* GetNativeObjectOfClassChecked(ScriptingObjectPtr object, int classID)
{
    if (object == nullptr)
        return nullptr;
    // A zero id ends the search before the native pointer is read, so a bound pointer counts only
    // beside a nonzero id.
    const int instanceID = ScriptingObjectGetInstanceID(object);
    if (instanceID == 0)
        return nullptr;
    if (Object* bound = ScriptingObjectGetNativeObject(object))
        return bound;
    return GetNativeObjectOfInstanceID(instanceID, classID);
}

void RaiseNativeObjectMissing()
{
    ScriptRuntime::RaiseNullReferenceException();
}

std::string ScriptStringArg::ToUTF8() const
{
    return ScriptingStringToUtf8(m_Text);
}
