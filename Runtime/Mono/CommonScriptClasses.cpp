#include "Runtime/Mono/CommonScriptClasses.h"

#include <cstdio>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingInvocation.h"

namespace
{
const char* const kEngine = "OrvexEngine.dll";

struct Row
{
    enum Kind
    {
        Class,
        AttributeClass,
        Method,
        FloatArray,
    };
    Kind kind;
    const char* assembly;
    const char* nameSpace;
    const char* className;
    const char* methodName;
    bool required;
    ScriptingClassPtr CommonScriptClasses::*classMember;
    ScriptingMethodPtr CommonScriptClasses::*methodMember;
};

// In lookup order: error lines of missing required entries come out in this order.
const Row kRows[] = {
    {Row::Class, kEngine, "OrvexEngine", "MonoBehaviour", nullptr, true, &CommonScriptClasses::monoBehaviour, nullptr},
    {Row::Class, kEngine, "OrvexEngine", "Component", nullptr, true, &CommonScriptClasses::component, nullptr},
    {Row::Class, kEngine, "OrvexEngine", "ScriptableObject", nullptr, true, &CommonScriptClasses::scriptableObject,
     nullptr},
    {Row::Class, kEngine, "OrvexEngine", "Vector2", nullptr, true, &CommonScriptClasses::vector2, nullptr},
    {Row::Class, kEngine, "OrvexEngine", "Vector3", nullptr, true, &CommonScriptClasses::vector3, nullptr},
    {Row::Class, kEngine, "OrvexEngine", "Vector4", nullptr, true, &CommonScriptClasses::vector4, nullptr},
    {Row::Class, kEngine, "OrvexEngine", "Rect", nullptr, true, &CommonScriptClasses::rect, nullptr},
    {Row::Class, kEngine, "OrvexEngine", "RectOffset", nullptr, true, &CommonScriptClasses::rectOffset, nullptr},
    {Row::Class, kEngine, "OrvexEngine", "Quaternion", nullptr, true, &CommonScriptClasses::quaternion, nullptr},
    {Row::Class, kEngine, "OrvexEngine", "Matrix4x4", nullptr, true, &CommonScriptClasses::matrix4x4, nullptr},
    {Row::Class, kEngine, "OrvexEngine", "Bounds", nullptr, true, &CommonScriptClasses::bounds, nullptr},
    {Row::Class, kEngine, "OrvexEngine", "Resolution", nullptr, true, &CommonScriptClasses::resolution, nullptr},
    {Row::Class, kEngine, "OrvexEngine", "Particle", nullptr, true, &CommonScriptClasses::particle, nullptr},
    {Row::Class, kEngine, "OrvexEngine", "Color", nullptr, true, &CommonScriptClasses::color, nullptr},
    {Row::Class, kEngine, "OrvexEngine", "Color32", nullptr, true, &CommonScriptClasses::color32, nullptr},
    {Row::Class, kEngine, "OrvexEngine", "RaycastHit", nullptr, false, &CommonScriptClasses::raycastHit, nullptr},
    {Row::Class, kEngine, "OrvexEngine", "RaycastHit2D", nullptr, false, &CommonScriptClasses::raycastHit2D, nullptr},
    {Row::Class, kEngine, "OrvexEngine", "AnimationState", nullptr, false, &CommonScriptClasses::animationState,
     nullptr},
    {Row::Class, kEngine, "OrvexEngine", "Collider", nullptr, false, &CommonScriptClasses::collider, nullptr},
    {Row::Class, kEngine, "OrvexEngine", "Camera", nullptr, true, &CommonScriptClasses::camera, nullptr},
    {Row::Class, kEngine, "OrvexEngine", "RenderTexture", nullptr, true, &CommonScriptClasses::renderTexture, nullptr},
    {Row::Class, kEngine, "OrvexEngine", "LayerMask", nullptr, true, &CommonScriptClasses::layerMask, nullptr},
    {Row::Class, kEngine, "OrvexEngine", "WaitForSeconds", nullptr, true, &CommonScriptClasses::waitForSeconds,
     nullptr},
    {Row::Class, kEngine, "OrvexEngine", "WaitForFixedUpdate", nullptr, true, &CommonScriptClasses::waitForFixedUpdate,
     nullptr},
    {Row::Class, kEngine, "OrvexEngine", "WaitForEndOfFrame", nullptr, true, &CommonScriptClasses::waitForEndOfFrame,
     nullptr},
    {Row::Class, kEngine, "OrvexEngine", "CharacterInfo", nullptr, true, &CommonScriptClasses::characterInfo, nullptr},
    {Row::Method, kEngine, "OrvexEngine", "Font", "InvokeTextureRebuilt_Internal", true, nullptr,
     &CommonScriptClasses::Font_InvokeTextureRebuilt_Internal},
    {Row::Class, kEngine, "OrvexEngine", "WWW", nullptr, false, &CommonScriptClasses::www, nullptr},
    {Row::Class, kEngine, "OrvexEngine", "Mesh", nullptr, false, &CommonScriptClasses::mesh, nullptr},
    {Row::Class, kEngine, "OrvexEngine", "Coroutine", nullptr, true, &CommonScriptClasses::coroutine, nullptr},
    {Row::Class, kEngine, "OrvexEngine", "Collision", nullptr, false, &CommonScriptClasses::collision, nullptr},
    {Row::Class, kEngine, "OrvexEngine", "ContactPoint", nullptr, false, &CommonScriptClasses::contactPoint, nullptr},
    {Row::Class, kEngine, "OrvexEngine", "ControllerColliderHit", nullptr, false,
     &CommonScriptClasses::controllerColliderHit, nullptr},
    {Row::Class, kEngine, "OrvexEngine", "Collision2D", nullptr, false, &CommonScriptClasses::collision2D, nullptr},
    {Row::Class, kEngine, "OrvexEngine", "ContactPoint2D", nullptr, false, &CommonScriptClasses::contactPoint2D,
     nullptr},
    {Row::Class, kEngine, "OrvexEngine", "Object", nullptr, true, &CommonScriptClasses::engineObject, nullptr},
    {Row::Class, kEngine, "OrvexEngine", "Event", nullptr, true, &CommonScriptClasses::event, nullptr},
    {Row::Class, kEngine, "OrvexEngine", "SerializeField", nullptr, true, &CommonScriptClasses::serializeField,
     nullptr},
    {Row::AttributeClass, kEngine, "OrvexEngine", "SerializePrivateVariables", nullptr, true,
     &CommonScriptClasses::serializePrivateVariables, nullptr},
    {Row::AttributeClass, kEngine, "OrvexEngine", "HideInInspector", nullptr, true,
     &CommonScriptClasses::hideInInspector, nullptr},
    {Row::AttributeClass, kEngine, "OrvexEngine.Serialization", "FormerlySerializedAsAttribute", nullptr, false,
     &CommonScriptClasses::formerlySerializedAsAttribute, nullptr},
    {Row::Class, kEngine, "OrvexEngine", "ISerializationCallbackReceiver", nullptr, true,
     &CommonScriptClasses::iSerializationCallbackReceiver, nullptr},
    {Row::Method, kEngine, "OrvexEngine", "ISerializationCallbackReceiver", "OnBeforeSerialize", true, nullptr,
     &CommonScriptClasses::ISerializationCallbackReceiver_OnBeforeSerialize},
    {Row::Method, kEngine, "OrvexEngine", "ISerializationCallbackReceiver", "OnAfterDeserialize", true, nullptr,
     &CommonScriptClasses::ISerializationCallbackReceiver_OnAfterDeserialize},
    {Row::Class, kEngine, "OrvexEngine", "RPC", nullptr, false, &CommonScriptClasses::rpc, nullptr},
    {Row::Class, kEngine, "OrvexEngine", "HostData", nullptr, false, &CommonScriptClasses::hostData, nullptr},
    {Row::Class, kEngine, "OrvexEngine", "BitStream", nullptr, false, &CommonScriptClasses::bitStream, nullptr},
    {Row::Class, kEngine, "OrvexEngine", "NetworkPlayer", nullptr, false, &CommonScriptClasses::networkPlayer, nullptr},
    {Row::Class, kEngine, "OrvexEngine", "NetworkViewID", nullptr, false, &CommonScriptClasses::networkViewID, nullptr},
    {Row::Class, kEngine, "OrvexEngine", "NetworkMessageInfo", nullptr, false, &CommonScriptClasses::networkMessageInfo,
     nullptr},
    {Row::Class, kEngine, "OrvexEngine", "GUIStyle", nullptr, true, &CommonScriptClasses::guiStyle, nullptr},
    {Row::Class, kEngine, "OrvexEngine", "TextGenerator", nullptr, true, &CommonScriptClasses::textGenerator, nullptr},
    {Row::Class, kEngine, "OrvexEngine", "AnimationCurve", nullptr, true, &CommonScriptClasses::animationCurve,
     nullptr},
    {Row::Class, kEngine, "OrvexEngine", "BoneWeight", nullptr, true, &CommonScriptClasses::boneWeight, nullptr},
    {Row::Class, kEngine, "OrvexEngine", "Terrain", nullptr, false, &CommonScriptClasses::terrain, nullptr},
    {Row::Class, kEngine, "OrvexEngine", "DetailPrototype", nullptr, false, &CommonScriptClasses::detailPrototype,
     nullptr},
    {Row::Class, kEngine, "OrvexEngine", "TreePrototype", nullptr, false, &CommonScriptClasses::treePrototype, nullptr},
    {Row::Class, kEngine, "OrvexEngine", "TreeInstance", nullptr, false, &CommonScriptClasses::treeInstance, nullptr},
    {Row::Class, kEngine, "OrvexEngine", "SplatPrototype", nullptr, false, &CommonScriptClasses::splatPrototype,
     nullptr},
    {Row::Class, kEngine, "OrvexEngine", "AnimationEvent", nullptr, true, &CommonScriptClasses::animationEvent,
     nullptr},
    {Row::Class, kEngine, "OrvexEngine", "AssetBundleRequest", nullptr, true, &CommonScriptClasses::assetBundleRequest,
     nullptr},
    {Row::Class, kEngine, "OrvexEngine", "ResourceRequest", nullptr, false, &CommonScriptClasses::resourceRequest,
     nullptr},
    {Row::Class, kEngine, "OrvexEngine", "AsyncOperation", nullptr, true, &CommonScriptClasses::asyncOperation,
     nullptr},
    {Row::Class, kEngine, "OrvexEngine", "AssetBundleCreateRequest", nullptr, true,
     &CommonScriptClasses::assetBundleCreateRequest, nullptr},
    {Row::Class, kEngine, "OrvexEngine", "CacheIndex", nullptr, true, &CommonScriptClasses::cacheIndex, nullptr},
    {Row::Class, kEngine, "OrvexEngine", "CachedFile", nullptr, false, &CommonScriptClasses::cachedFile, nullptr},
    {Row::Class, kEngine, "OrvexEngine", "Keyframe", nullptr, true, &CommonScriptClasses::keyframe, nullptr},
    {Row::Class, kEngine, "OrvexEngine", "Event", nullptr, true, &CommonScriptClasses::eventSecond, nullptr},
    {Row::Class, kEngine, "OrvexEngine", "ImageEffectOpaque", nullptr, false, &CommonScriptClasses::imageEffectOpaque,
     nullptr},
    {Row::Class, kEngine, "OrvexEngine", "ImageEffectTransformsToLDR", nullptr, false,
     &CommonScriptClasses::imageEffectTransformsToLDR, nullptr},
    {Row::Class, "mscorlib.dll", "System.Collections", "IEnumerator", nullptr, true, &CommonScriptClasses::iEnumerator,
     nullptr},
    {Row::Class, "mscorlib.dll", "System", "Object", nullptr, true, &CommonScriptClasses::systemObject, nullptr},
    {Row::Class, "mscorlib.dll", "System", "String", nullptr, true, &CommonScriptClasses::systemString, nullptr},
    {Row::Class, "mscorlib.dll", "System", "Int32", nullptr, true, &CommonScriptClasses::int_32, nullptr},
    {Row::Class, "mscorlib.dll", "System", "Int64", nullptr, true, &CommonScriptClasses::int_64, nullptr},
    {Row::Class, "mscorlib.dll", "System", "Single", nullptr, true, &CommonScriptClasses::floatSingle, nullptr},
    {Row::Class, "mscorlib.dll", "System", "Double", nullptr, true, &CommonScriptClasses::floatDouble, nullptr},
    {Row::Class, "mscorlib.dll", "System", "Byte", nullptr, true, &CommonScriptClasses::byte, nullptr},
    {Row::Class, "mscorlib.dll", "System", "IntPtr", nullptr, true, &CommonScriptClasses::intptr, nullptr},
    {Row::Class, "mscorlib.dll", "System", "UInt16", nullptr, true, &CommonScriptClasses::uInt_16, nullptr},
    {Row::Class, "mscorlib.dll", "System", "UInt32", nullptr, true, &CommonScriptClasses::uInt_32, nullptr},
    {Row::Class, "mscorlib.dll", "System", "Int16", nullptr, true, &CommonScriptClasses::int_16, nullptr},
    {Row::Class, "mscorlib.dll", "System", "Boolean", nullptr, true, &CommonScriptClasses::boolean, nullptr},
    {Row::Class, "mscorlib.dll", "System", "MulticastDelegate", nullptr, true, &CommonScriptClasses::multicastDelegate,
     nullptr},
    {Row::Method, kEngine, "OrvexEngine", "AttributeHelperEngine", "GetRequiredComponents", true, nullptr,
     &CommonScriptClasses::AttributeHelperEngine_GetRequiredComponents},
    {Row::Method, kEngine, "OrvexEngine", "AttributeHelperEngine", "GetParentTypeDisallowingMultipleInclusion", true,
     nullptr, &CommonScriptClasses::AttributeHelperEngine_GetParentTypeDisallowingMultipleInclusion},
    {Row::Method, kEngine, "OrvexEngine", "SetupCoroutine", "InvokeMember", true, nullptr,
     &CommonScriptClasses::SetupCoroutine_InvokeMember},
    {Row::Method, kEngine, "OrvexEngine", "SetupCoroutine", "InvokeStatic", true, nullptr,
     &CommonScriptClasses::SetupCoroutine_InvokeStatic},
    {Row::Method, kEngine, "OrvexEngine", "AttributeHelperEngine", "CheckIsEditorScript", true, nullptr,
     &CommonScriptClasses::AttributeHelperEngine_CheckIsEditorScript},
    {Row::Method, kEngine, "OrvexEngine", "StackTraceUtility", "ExtractStackTrace", true, nullptr,
     &CommonScriptClasses::StackTraceUtility_ExtractStackTrace},
    {Row::Method, kEngine, "OrvexEngine", "StackTraceUtility", "ExtractStringFromExceptionInternal", true, nullptr,
     &CommonScriptClasses::StackTraceUtility_ExtractStringFromExceptionInternal},
    {Row::Method, kEngine, "OrvexEngine", "StackTraceUtility", "PostprocessStacktrace", true, nullptr,
     &CommonScriptClasses::StackTraceUtility_PostprocessStacktrace},
    {Row::Method, "mscorlib.dll", "System.Collections", "IEnumerator", "MoveNext", true, nullptr,
     &CommonScriptClasses::IEnumerator_MoveNext},
    {Row::Method, kEngine, "OrvexEngine", "Application", "CallLogCallback", true, nullptr,
     &CommonScriptClasses::Application_CallLogCallback},
    {Row::Method, "mscorlib.dll", "System.Collections", "IEnumerator", "get_Current", true, nullptr,
     &CommonScriptClasses::IEnumerator_get_Current},
    {Row::Method, "mscorlib.dll", "System", "IDisposable", "Dispose", true, nullptr,
     &CommonScriptClasses::IDisposable_Dispose},
    {Row::Method, kEngine, "OrvexEngine", "GUIUtility", "BeginGUI", true, nullptr,
     &CommonScriptClasses::GUIUtility_BeginGUI},
    {Row::Method, kEngine, "OrvexEngine", "GUIUtility", "EndGUI", true, nullptr,
     &CommonScriptClasses::GUIUtility_EndGUI},
    {Row::Method, kEngine, "OrvexEngine", "GUI", "CallWindowDelegate", true, nullptr,
     &CommonScriptClasses::GUI_CallWindowDelegate},
    {Row::Method, kEngine, "OrvexEngine", "Event", "Internal_MakeMasterEventCurrent", true, nullptr,
     &CommonScriptClasses::Event_Internal_MakeMasterEventCurrent},
    {Row::Method, kEngine, "OrvexEngine", "SendMouseEvents", "DoSendMouseEvents", true, nullptr,
     &CommonScriptClasses::SendMouseEvents_DoSendMouseEvents},
    {Row::Method, kEngine, "OrvexEngine", "StackTraceUtility", "SetProjectFolder", true, nullptr,
     &CommonScriptClasses::StackTraceUtility_SetProjectFolder},
    {Row::Class, "mscorlib.dll", "System", "Enum", nullptr, true, &CommonScriptClasses::systemEnum, nullptr},
    {Row::FloatArray, nullptr, nullptr, nullptr, nullptr, false, nullptr, nullptr},
    {Row::Class, kEngine, "OrvexEngine", "Gradient", nullptr, true, &CommonScriptClasses::gradient, nullptr},
    {Row::Class, kEngine, "OrvexEngine", "GradientColorKey", nullptr, true, &CommonScriptClasses::gradientColorKey,
     nullptr},
    {Row::Class, kEngine, "OrvexEngine", "GradientAlphaKey", nullptr, true, &CommonScriptClasses::gradientAlphaKey,
     nullptr},
    {Row::Class, kEngine, "OrvexEngine", "ProceduralPropertyDescription", nullptr, false,
     &CommonScriptClasses::proceduralPropertyDescription, nullptr},
    {Row::Class, kEngine, "OrvexEngine", "AnimatorStateInfo", nullptr, true, &CommonScriptClasses::animatorStateInfo,
     nullptr},
    {Row::Class, kEngine, "OrvexEngine", "AnimatorTransitionInfo", nullptr, true,
     &CommonScriptClasses::animatorTransitionInfo, nullptr},
    {Row::Class, kEngine, "OrvexEngine", "AnimationInfo", nullptr, false, &CommonScriptClasses::animationInfo, nullptr},
    {Row::Class, kEngine, "OrvexEngine", "SkeletonBone", nullptr, true, &CommonScriptClasses::skeletonBone, nullptr},
    {Row::Class, kEngine, "OrvexEngine", "HumanBone", nullptr, true, &CommonScriptClasses::humanBone, nullptr},
    {Row::Class, kEngine, "OrvexEngine", "UIVertex", nullptr, true, &CommonScriptClasses::uiVertex, nullptr},
    {Row::Class, kEngine, "OrvexEngine", "UICharInfo", nullptr, true, &CommonScriptClasses::uiCharInfo, nullptr},
    {Row::Class, kEngine, "OrvexEngine", "UILineInfo", nullptr, true, &CommonScriptClasses::uiLineInfo, nullptr},
    {Row::Class, kEngine, "OrvexEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", nullptr, true,
     &CommonScriptClasses::gameCenterPlatform, nullptr},
    {Row::Class, kEngine, "OrvexEngine.SocialPlatforms.GameCenter", "GcAchievementData", nullptr, true,
     &CommonScriptClasses::gcAchievementData, nullptr},
    {Row::Class, kEngine, "OrvexEngine.SocialPlatforms.GameCenter", "GcAchievementDescriptionData", nullptr, true,
     &CommonScriptClasses::gcAchievementDescriptionData, nullptr},
    {Row::Class, kEngine, "OrvexEngine.SocialPlatforms.GameCenter", "GcScoreData", nullptr, true,
     &CommonScriptClasses::gcScoreData, nullptr},
    {Row::Class, kEngine, "OrvexEngine.SocialPlatforms.GameCenter", "GcUserProfileData", nullptr, true,
     &CommonScriptClasses::gcUserProfileData, nullptr},
    {Row::Class, kEngine, "OrvexEngine", "WebCamDevice", nullptr, false, &CommonScriptClasses::webCamDevice, nullptr},
    {Row::Class, kEngine, "OrvexEngine", "Display", nullptr, true, &CommonScriptClasses::display, nullptr},
    {Row::Method, kEngine, "OrvexEngine", "Display", "RecreateDisplayList", true, nullptr,
     &CommonScriptClasses::Display_RecreateDisplayList},
    {Row::Method, kEngine, "OrvexEngine", "Display", "FireDisplaysUpdated", true, nullptr,
     &CommonScriptClasses::Display_FireDisplaysUpdated},
    {Row::Class, kEngine, "OrvexEngine", "ADBannerView", nullptr, false, &CommonScriptClasses::adBannerView, nullptr},
    {Row::Class, kEngine, "OrvexEngine", "ADInterstitialAd", nullptr, false, &CommonScriptClasses::adInterstitialAd,
     nullptr},
    {Row::Method, kEngine, "OrvexEngine", "ADBannerView", "FireBannerWasClicked", false, nullptr,
     &CommonScriptClasses::ADBannerView_FireBannerWasClicked},
    {Row::Method, kEngine, "OrvexEngine", "ADBannerView", "FireBannerWasLoaded", false, nullptr,
     &CommonScriptClasses::ADBannerView_FireBannerWasLoaded},
    {Row::Method, kEngine, "OrvexEngine", "ADInterstitialAd", "FireInterstitialWasLoaded", false, nullptr,
     &CommonScriptClasses::ADInterstitialAd_FireInterstitialWasLoaded},
    {Row::Class, kEngine, "OrvexEngine", "LocalNotification", nullptr, false, &CommonScriptClasses::localNotification,
     nullptr},
    {Row::Class, kEngine, "OrvexEngine", "RemoteNotification", nullptr, false, &CommonScriptClasses::remoteNotification,
     nullptr},
};

// The message lines carry the line numbers the reports have always carried.
const int kMissingTypeLine = 34;
const int kMissingMethodLine = 20;
} // namespace

void LookUpCommonScriptClasses(CommonScriptClasses& common)
{
    for (const Row& row : kRows)
    {
        switch (row.kind)
        {
        case Row::Class:
        {
            ScriptingClassPtr klass = ScriptingClassFromName(row.assembly, row.nameSpace, row.className);
            common.*row.classMember = klass;
            if (klass == nullptr && row.required)
            {
                char text[512];
                std::snprintf(text, sizeof text, "Unable to find type [%s]%s.%s", row.assembly, row.nameSpace,
                              row.className);
                LogMessage(text, 0, "", kMissingTypeLine, kError);
            }
            break;
        }
        case Row::AttributeClass:
            common.*row.classMember = FindAttributeClassInNamespace(row.className, row.nameSpace, !row.required);
            break;
        case Row::Method:
        {
            ScriptingMethodPtr method =
                FindMethodByNamesWithOptions(row.assembly, row.nameSpace, row.className, row.methodName, 0);
            common.*row.methodMember = method;
            if (method == nullptr && row.required)
            {
                char text[512];
                std::snprintf(text, sizeof text, "Unable to find method %s in [%s]%s.%s", row.methodName, row.assembly,
                              row.nameSpace, row.className);
                LogMessage(text, 0, "", kMissingMethodLine, kError);
            }
            break;
        }
        case Row::FloatArray:
            common.floatSingleArray = ScriptingClassGetArrayClass(common.floatSingle, 1);
            break;
        }
    }
}

const CommonScriptClasses& GetCommonScriptClasses()
{
    if (MonoManager* manager = GetMonoManagerIfPresent())
        return manager->GetCommonClasses();
    static const CommonScriptClasses empty;
    return empty;
}
