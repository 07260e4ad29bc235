#include "ScriptAPI/GUIUtility.h"

#include "Runtime/Core/Process/CopyBuffer.h"
#include "Runtime/IMGUI/GUIClipState.h"
#include "Runtime/IMGUI/GUIStateCalls.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Mono/InternalCallSlot.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Player/GUIState.h"
#include "ScriptAPI/Event.h"
#include "ScriptAPI/GUI.h"
#include "ScriptAPI/GUIContent.h"
#include "ScriptAPI/GUILayoutUtility.h"
#include "ScriptAPI/GUISkin.h"

namespace SR = ScriptRuntime;

ORVEX_SCRIPT_CLASS(OrvexEngine::ExitGUIException, "OrvexEngine.dll", "OrvexEngine", "ExitGUIException")
{
    c.Attributes(SR::ClassAttr::Public | SR::ClassAttr::Sealed);
}

ORVEX_SCRIPT_CLASS(OrvexEngine::GUIUtility, "OrvexEngine.dll", "OrvexEngine", "GUIUtility")
{
    using OrvexEngine::FocusType;
    using OrvexEngine::GUIUtility;
    using OrvexEngine::Rect;
    c.Attributes(SR::ClassAttr::Public | SR::ClassAttr::Sealed);
    c.StaticField("s_SkinMode", &GUIUtility::s_SkinMode, SR::FieldAttr::Private);
    c.StaticField("s_OriginalID", &GUIUtility::s_OriginalID, SR::FieldAttr::Private);
    c.StaticField("s_EditorScreenPointOffset", &GUIUtility::s_EditorScreenPointOffset, SR::FieldAttr::Private);
    c.StaticField("s_HasKeyboardFocus", &GUIUtility::s_HasKeyboardFocus, SR::FieldAttr::Private);
    c.Method<&GUIUtility::BeginGUI>("BeginGUI", SR::MethodAttr::Private);
    c.Method<&GUIUtility::EndGUI>("EndGUI", SR::MethodAttr::Private);
    c.Method<&GUIUtility::EndGUIFromException>("EndGUIFromException", SR::MethodAttr::Private);
    c.Method<&GUIUtility::Internal_ExitGUI>("Internal_ExitGUI", SR::MethodAttr::Private);
    c.Method<&GUIUtility::ExitGUI>("ExitGUI");
    c.Method<static_cast<int32_t (*)(int32_t, FocusType)>(&GUIUtility::GetControlID)>("GetControlID");
    c.Method<static_cast<int32_t (*)(int32_t, FocusType, Rect)>(&GUIUtility::GetControlID)>("GetControlID");
    c.Method<&GUIUtility::Internal_GetNextControlID2>("Internal_GetNextControlID2", SR::MethodAttr::Private);
    c.Method<&GUIUtility::get_hotControl>("get_hotControl");
    c.Method<&GUIUtility::set_hotControl>("set_hotControl");
    c.Method<&GUIUtility::set_mouseUsed>("set_mouseUsed");
    c.Method<&GUIUtility::get_systemCopyBuffer>("get_systemCopyBuffer");
    c.Method<&GUIUtility::set_systemCopyBuffer>("set_systemCopyBuffer");
    c.Method<&GUIUtility::GetDefaultSkin>("GetDefaultSkin", SR::MethodAttr::Private);
    c.Method<&GUIUtility::Internal_GetGUIDepth>("Internal_GetGUIDepth", SR::MethodAttr::Private);
    c.Method<&GUIUtility::CheckOnGUI>("CheckOnGUI", SR::MethodAttr::Private);
    c.Method<static_cast<OrvexEngine::Ref<SR::Object> (*)(OrvexEngine::Ref<SR::TypeObject>, int32_t)>(
        &GUIUtility::GetStateObject)>("GetStateObject");
}

ORVEX_SCRIPT_CLASS(OrvexEngine::GUIClip, "OrvexEngine.dll", "OrvexEngine", "GUIClip")
{
    c.Attributes(SR::ClassAttr::Sealed);
    c.Method<&OrvexEngine::GUIClip::Push>("Push");
    c.Method<&OrvexEngine::GUIClip::Pop>("Pop");
}

ORVEX_SCRIPT_CLASS(OrvexEngine::GUIStateObjects, "OrvexEngine.dll", "OrvexEngine", "GUIStateObjects")
{
    using OrvexEngine::GUIStateObjects;
    c.Attributes(SR::ClassAttr::Sealed);
    c.StaticField("s_StateCache", &GUIStateObjects::StateCache(), SR::FieldAttr::Private);
    c.Method<&GUIStateObjects::GetStateObject>("GetStateObject");
}

namespace OrvexEngine
{
namespace
{
InputEvent& UtilityCurrentEvent()
{
    GUIState& state = GetGUIState();
    if (state.currentEvent == nullptr)
        SR::RaiseNullReferenceException("GetRef");
    return *state.currentEvent;
}

int32_t GUIUtility_GetControlID(int32_t hint, int32_t focus)
{
    return IMGUI::GetControlID(GetGUIState(), hint, focus);
}
int32_t GUIUtility_INTERNAL_CALL_Internal_GetNextControlID2(int32_t hint, int32_t focus, const Rect* rect)
{
    const Rectf r(rect->m_XMin, rect->m_YMin, rect->m_Width, rect->m_Height);
    return IMGUI::GetControlID(GetGUIState(), hint, focus, &r);
}
int32_t GUIUtility_Internal_GetHotControl()
{
    return GetGUIState().hotControl;
}
void GUIUtility_Internal_SetHotControl(int32_t value)
{
    GetGUIState().hotControl = value;
}
Ref<SR::String> GUIUtility_get_systemCopyBuffer()
{
    return SR::String::FromUtf8(GetCopyBuffer());
}
void GUIUtility_set_systemCopyBuffer(SR::String* value)
{
    SetCopyBuffer(SR::ToUtf8(value));
}
Ref<GUISkin> GUIUtility_Internal_GetDefaultSkin(int32_t)
{
    ::Object* skin = IMGUI::GetDefaultSkin();
    if (skin == nullptr)
        return nullptr;
    return SR::As<GUISkin>(Ref<SR::Object>(GetOrCreateScriptingWrapper(skin)));
}
void GUIUtility_Internal_ExitGUI() {}
int32_t GUIUtility_Internal_GetGUIDepth()
{
    return GetGUIState().guiDepth;
}
void GUIUtility_set_mouseUsed(int32_t value)
{
    GetGUIState().mouseUsed = value != 0;
}
void GUIClip_INTERNAL_CALL_Push(const Rect* screenRect, const Vector2* scrollOffset, const Vector2* renderOffset,
                                int32_t resetOffset)
{
    GetGUIClipState().Push(
        UtilityCurrentEvent(), Rectf(screenRect->m_XMin, screenRect->m_YMin, screenRect->m_Width, screenRect->m_Height),
        Vector2f(scrollOffset->x, scrollOffset->y), Vector2f(renderOffset->x, renderOffset->y), resetOffset != 0);
}
void GUIClip_Pop()
{
    GetGUIClipState().Pop(UtilityCurrentEvent());
}

#define UTILITY_CALL(cls, name, parameters)                                                                            \
    ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine." #cls "::" #name, cls##_##name);                                          \
    InternalCallSlot<decltype(&cls##_##name)> g##cls##_##name("OrvexEngine." #cls "::" #name parameters)
UTILITY_CALL(GUIUtility, GetControlID, "(System.Int32,OrvexEngine.FocusType)");
UTILITY_CALL(GUIUtility, INTERNAL_CALL_Internal_GetNextControlID2,
             "(System.Int32,OrvexEngine.FocusType,OrvexEngine.Rect&)");
UTILITY_CALL(GUIUtility, Internal_GetHotControl, "()");
UTILITY_CALL(GUIUtility, Internal_SetHotControl, "(System.Int32)");
UTILITY_CALL(GUIUtility, get_systemCopyBuffer, "()");
UTILITY_CALL(GUIUtility, set_systemCopyBuffer, "(System.String)");
UTILITY_CALL(GUIUtility, Internal_GetDefaultSkin, "(System.Int32)");
UTILITY_CALL(GUIUtility, Internal_ExitGUI, "()");
UTILITY_CALL(GUIUtility, Internal_GetGUIDepth, "()");
UTILITY_CALL(GUIUtility, set_mouseUsed, "(System.Boolean)");
UTILITY_CALL(GUIClip, INTERNAL_CALL_Push,
             "(OrvexEngine.Rect&,OrvexEngine.Vector2&,OrvexEngine.Vector2&,System.Boolean)");
UTILITY_CALL(GUIClip, Pop, "()");
#undef UTILITY_CALL

bool IsExitGUI(const SR::Exception* exception)
{
    return exception != nullptr && exception->IsInstanceOf(ExitGUIException::StaticClass());
}
} // namespace

void ExitGUIException::Throw()
{
    SR::Throw(SR::CreateException<ExitGUIException>("ExitGUIException"));
}

void GUIUtility::BeginGUI(int32_t skinMode, int32_t instanceID, int32_t useGUILayout)
{
    s_SkinMode = skinMode;
    s_OriginalID = instanceID;
    GUI::set_skin(nullptr);
    if (useGUILayout != 0)
    {
        GUILayoutUtility::SelectIDList(instanceID, false);
        GUILayoutUtility::Begin(instanceID);
    }
    GUI::set_changed(false);
}

void GUIUtility::EndGUI(int32_t layoutType)
{
    try
    {
        Ref<Event> current = Event::get_current();
        if (current && current->get_type() == EventType::Layout)
        {
            if (layoutType == 1)
                GUILayoutUtility::Layout();
            else if (layoutType == 2)
                GUILayoutUtility::LayoutFromEditorWindow();
        }
        GUILayoutUtility::SelectIDList(s_OriginalID, false);
        GUIContent::ClearStaticCache();
    }
    catch (...)
    {
        Internal_ExitGUI();
        throw;
    }
    Internal_ExitGUI();
}

bool GUIUtility::EndGUIFromException(Ref<SR::Exception> exception)
{
    if (!exception)
        return false;
    if (!IsExitGUI(exception.Get()) && !IsExitGUI(exception->_innerException.Get()))
        return false;
    Internal_ExitGUI();
    return true;
}

void GUIUtility::Internal_ExitGUI()
{
    gGUIUtility_Internal_ExitGUI.Get()();
}

void GUIUtility::ExitGUI()
{
    ExitGUIException::Throw();
}

int32_t GUIUtility::GetControlID(int32_t hint, FocusType focus)
{
    return gGUIUtility_GetControlID.Get()(hint, int32_t(focus));
}

int32_t GUIUtility::GetControlID(int32_t hint, FocusType focus, Rect position)
{
    return Internal_GetNextControlID2(hint, focus, position);
}

int32_t GUIUtility::Internal_GetNextControlID2(int32_t hint, FocusType focusType, Rect rect)
{
    return INTERNAL_CALL_Internal_GetNextControlID2(hint, focusType, rect);
}

int32_t GUIUtility::INTERNAL_CALL_Internal_GetNextControlID2(int32_t hint, FocusType focusType, Rect& rect)
{
    return gGUIUtility_INTERNAL_CALL_Internal_GetNextControlID2.Get()(hint, int32_t(focusType), &rect);
}

int32_t GUIUtility::Internal_GetHotControl()
{
    return gGUIUtility_Internal_GetHotControl.Get()();
}

void GUIUtility::Internal_SetHotControl(int32_t value)
{
    gGUIUtility_Internal_SetHotControl.Get()(value);
}

void GUIUtility::set_mouseUsed(bool value)
{
    gGUIUtility_set_mouseUsed.Get()(value ? 1 : 0);
}

Ref<SR::String> GUIUtility::get_systemCopyBuffer()
{
    return gGUIUtility_get_systemCopyBuffer.Get()();
}

void GUIUtility::set_systemCopyBuffer(Ref<SR::String> value)
{
    gGUIUtility_set_systemCopyBuffer.Get()(value.Get());
}

Ref<GUISkin> GUIUtility::GetDefaultSkin()
{
    return Internal_GetDefaultSkin(s_SkinMode);
}

Ref<GUISkin> GUIUtility::Internal_GetDefaultSkin(int32_t skinMode)
{
    return gGUIUtility_Internal_GetDefaultSkin.Get()(skinMode);
}

int32_t GUIUtility::Internal_GetGUIDepth()
{
    return gGUIUtility_Internal_GetGUIDepth.Get()();
}

void GUIUtility::CheckOnGUI()
{
    if (Internal_GetGUIDepth() <= 0)
        SR::RaiseArgumentException("You can only call GUI functions from inside OnGUI.");
}

Ref<SR::Object> GUIUtility::GetStateObject(Ref<SR::TypeObject> type, int32_t controlID)
{
    return GUIStateObjects::GetStateObject(std::move(type), controlID);
}

void GUIClip::Push(Rect screenRect, Vector2 scrollOffset, Vector2 renderOffset, bool resetOffset)
{
    INTERNAL_CALL_Push(screenRect, scrollOffset, renderOffset, resetOffset);
}

void GUIClip::INTERNAL_CALL_Push(Rect& screenRect, Vector2& scrollOffset, Vector2& renderOffset, bool resetOffset)
{
    gGUIClip_INTERNAL_CALL_Push.Get()(&screenRect, &scrollOffset, &renderOffset, resetOffset ? 1 : 0);
}

void GUIClip::Pop()
{
    gGUIClip_Pop.Get()();
}

Ref<GUIStateObjects::Cache>& GUIStateObjects::StateCache()
{
    static Ref<Cache>* cache = new Ref<Cache>();
    return *cache;
}

Ref<SR::Object> GUIStateObjects::GetStateObject(Ref<SR::TypeObject> type, int32_t controlID)
{
    const SR::Class* klass = SR::Class::FromTypeObject(SR::CheckNotNull(type.Get()));
    Ref<Cache>& cache = StateCache();
    if (!cache)
        cache = SR::New<Cache>();
    Ref<SR::Object> held;
    if (cache->TryGetValue(controlID, held) && held && &held->GetClass() == klass)
        return held;
    Ref<SR::Object> made = SR::Activator::CreateInstance(std::move(type));
    cache->set_Item(controlID, made);
    return made;
}

void GUIStateObjects::Forget(int32_t controlID)
{
    if (Ref<Cache>& cache = StateCache())
        cache->Remove(controlID);
}

int32_t GUIStateObjects::GetCount()
{
    const Ref<Cache>& cache = StateCache();
    return cache ? cache->get_Count() : 0;
}
} // namespace OrvexEngine
