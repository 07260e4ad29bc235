/*
 * Holds the handles through which native code reaches script classes and methods without a name
 * lookup at each use. LookUpCommonScriptClasses fills one record, the script manager keeps it, and
 * GetCommonScriptClasses hands it out by reference, so a caller has no record pointer to test,
 * only the members it uses. A null member looks the same before the lookup has run, after a failed
 * lookup and in the empty record returned without a manager, so code that needs to tell these
 * apart has to ask elsewhere.
 */
#pragma once

// The script classes and methods the engine calls by name, looked up once when
// the script manager wakes and read without locking afterwards.
//
//   const CommonScriptClasses& common = GetMonoManager().GetCommonClasses();
//   if (common.monoBehaviour && ScriptingClassIsSubclassOf(klass, common.monoBehaviour)) ...
//   ScriptingInvocation moveNext(common.IEnumerator_MoveNext);
//
// A member is null when its lookup failed; required ones logged one error then.

#include "Runtime/Mono/Facade/ScriptingTypes.h"

// Each member starts null, so a newly added one compiles and reads as a failed lookup until
// LookUpCommonScriptClasses also fills it. Test a member before comparing with it: if a lookup
// failed and the class in hand is null too, klass == common.camera is true, and an object without
// a class passes for a camera. Readers take no lock, so nothing may write to the record once other
// threads can read it.
struct CommonScriptClasses
{
    // OrvexEngine classes
    ScriptingClassPtr monoBehaviour = nullptr;
    // GetComponentsOfType takes this as the element class of its result array when the caller
    // wants an untyped array or the requested type gave no class. If it is null there, the array
    // keeps the requested class as its element class.
    ScriptingClassPtr component = nullptr;
    ScriptingClassPtr scriptableObject = nullptr;
    ScriptingClassPtr vector2 = nullptr;
    ScriptingClassPtr vector3 = nullptr;
    ScriptingClassPtr vector4 = nullptr;
    ScriptingClassPtr rect = nullptr;
    ScriptingClassPtr rectOffset = nullptr;
    ScriptingClassPtr quaternion = nullptr;
    ScriptingClassPtr matrix4x4 = nullptr;
    ScriptingClassPtr bounds = nullptr;
    ScriptingClassPtr resolution = nullptr;
    ScriptingClassPtr particle = nullptr;
    ScriptingClassPtr color = nullptr;
    ScriptingClassPtr color32 = nullptr;
    ScriptingClassPtr raycastHit = nullptr;
    ScriptingClassPtr raycastHit2D = nullptr;
    ScriptingClassPtr animationState = nullptr;
    ScriptingClassPtr collider = nullptr;
    ScriptingClassPtr camera = nullptr;
    ScriptingClassPtr renderTexture = nullptr;
    ScriptingClassPtr layerMask = nullptr;
    ScriptingClassPtr waitForSeconds = nullptr;
    ScriptingClassPtr waitForFixedUpdate = nullptr;
    ScriptingClassPtr waitForEndOfFrame = nullptr;
    ScriptingClassPtr characterInfo = nullptr;
    // A method handle in the middle of class handles: the two kinds are interleaved through the
    // record, so it can't be walked as an array of either one.
    ScriptingMethodPtr Font_InvokeTextureRebuilt_Internal = nullptr;
    ScriptingClassPtr www = nullptr;
    ScriptingClassPtr mesh = nullptr;
    ScriptingClassPtr coroutine = nullptr;
    ScriptingClassPtr collision = nullptr;
    ScriptingClassPtr contactPoint = nullptr;
    ScriptingClassPtr controllerColliderHit = nullptr;
    ScriptingClassPtr collision2D = nullptr;
    ScriptingClassPtr contactPoint2D = nullptr;
    ScriptingClassPtr engineObject = nullptr; // OrvexEngine.Object
    // Names the same script class as eventSecond further down. Each member is filled separately,
    // so a change to the lookup of one has to be made for the other.
    ScriptingClassPtr event = nullptr;
    ScriptingClassPtr serializeField = nullptr;
    ScriptingClassPtr serializePrivateVariables = nullptr;
    ScriptingClassPtr hideInInspector = nullptr;
    ScriptingClassPtr formerlySerializedAsAttribute = nullptr;
    ScriptingClassPtr iSerializationCallbackReceiver = nullptr;
    // This handle and the next belong to an interface, which declares the methods without a body.
    // A call has to be resolved against the class of the receiving object to reach its
    // implementation.
    ScriptingMethodPtr ISerializationCallbackReceiver_OnBeforeSerialize = nullptr;
    ScriptingMethodPtr ISerializationCallbackReceiver_OnAfterDeserialize = nullptr;
    ScriptingClassPtr rpc = nullptr;
    ScriptingClassPtr hostData = nullptr;
    ScriptingClassPtr bitStream = nullptr;
    ScriptingClassPtr networkPlayer = nullptr;
    ScriptingClassPtr networkViewID = nullptr;
    ScriptingClassPtr networkMessageInfo = nullptr;
    ScriptingClassPtr guiStyle = nullptr;
    ScriptingClassPtr textGenerator = nullptr;
    ScriptingClassPtr animationCurve = nullptr;
    ScriptingClassPtr boneWeight = nullptr;
    ScriptingClassPtr terrain = nullptr;
    ScriptingClassPtr detailPrototype = nullptr;
    ScriptingClassPtr treePrototype = nullptr;
    ScriptingClassPtr treeInstance = nullptr;
    ScriptingClassPtr splatPrototype = nullptr;
    ScriptingClassPtr animationEvent = nullptr;
    ScriptingClassPtr assetBundleRequest = nullptr;
    ScriptingClassPtr resourceRequest = nullptr;
    ScriptingClassPtr asyncOperation = nullptr;
    ScriptingClassPtr assetBundleCreateRequest = nullptr;
    ScriptingClassPtr cacheIndex = nullptr;
    ScriptingClassPtr cachedFile = nullptr;
    ScriptingClassPtr keyframe = nullptr;
    ScriptingClassPtr eventSecond = nullptr; // OrvexEngine.Event again, a member of its own
    ScriptingClassPtr imageEffectOpaque = nullptr;
    ScriptingClassPtr imageEffectTransformsToLDR = nullptr;
    // Core library classes
    ScriptingClassPtr iEnumerator = nullptr;
    // Not to be confused with engineObject: this is the core library's root class, from which
    // strings, arrays and boxed numbers derive as well, so a subclass test against it says nothing
    // about an object being an engine object.
    ScriptingClassPtr systemObject = nullptr;
    ScriptingClassPtr systemString = nullptr;
    // The core library's primitive types are sealed value types, so comparing class pointers is a
    // full test for them. No widening applies: a boxed 32-bit integer does not match int_64.
    ScriptingClassPtr int_32 = nullptr;
    ScriptingClassPtr int_64 = nullptr;
    ScriptingClassPtr floatSingle = nullptr;
    ScriptingClassPtr floatDouble = nullptr;
    ScriptingClassPtr byte = nullptr;
    ScriptingClassPtr intptr = nullptr;
    ScriptingClassPtr uInt_16 = nullptr;
    ScriptingClassPtr uInt_32 = nullptr;
    ScriptingClassPtr int_16 = nullptr;
    ScriptingClassPtr boolean = nullptr;
    // Delegate types declared in scripts derive from this class, so a delegate is recognised by a
    // subclass test; comparing for equality would miss them.
    ScriptingClassPtr multicastDelegate = nullptr;
    // Methods the engine calls
    ScriptingMethodPtr AttributeHelperEngine_GetRequiredComponents = nullptr;
    ScriptingMethodPtr AttributeHelperEngine_GetParentTypeDisallowingMultipleInclusion = nullptr;
    ScriptingMethodPtr SetupCoroutine_InvokeMember = nullptr;
    ScriptingMethodPtr SetupCoroutine_InvokeStatic = nullptr;
    ScriptingMethodPtr AttributeHelperEngine_CheckIsEditorScript = nullptr;
    ScriptingMethodPtr StackTraceUtility_ExtractStackTrace = nullptr;
    ScriptingMethodPtr StackTraceUtility_ExtractStringFromExceptionInternal = nullptr;
    ScriptingMethodPtr StackTraceUtility_PostprocessStacktrace = nullptr;
    // Declared by the interface, so a call must be dispatched on the enumerator's own class. It
    // returns false once the sequence has ended, and IEnumerator_get_Current gives a defined value
    // only after a call that returned true.
    ScriptingMethodPtr IEnumerator_MoveNext = nullptr;
    ScriptingMethodPtr Application_CallLogCallback = nullptr;
    ScriptingMethodPtr IEnumerator_get_Current = nullptr;
    // IEnumerator does not extend IDisposable, so an enumerator need not have this method; check
    // that the object implements the interface before calling. The record has no class member for
    // IDisposable to check against.
    ScriptingMethodPtr IDisposable_Dispose = nullptr;
    ScriptingMethodPtr GUIUtility_BeginGUI = nullptr;
    ScriptingMethodPtr GUIUtility_EndGUI = nullptr;
    ScriptingMethodPtr GUI_CallWindowDelegate = nullptr;
    ScriptingMethodPtr Event_Internal_MakeMasterEventCurrent = nullptr;
    ScriptingMethodPtr SendMouseEvents_DoSendMouseEvents = nullptr;
    ScriptingMethodPtr StackTraceUtility_SetProjectFolder = nullptr;
    // Enum types derive from this class, so they too need a subclass test rather than equality.
    ScriptingClassPtr systemEnum = nullptr;
    // An array has a class of its own: an object holding floats in an array matches this member
    // and not floatSingle. Because it is built from floatSingle, that member has to be looked up
    // first.
    ScriptingClassPtr floatSingleArray = nullptr; // System.Single[], derived from floatSingle
    ScriptingClassPtr gradient = nullptr;
    ScriptingClassPtr gradientColorKey = nullptr;
    ScriptingClassPtr gradientAlphaKey = nullptr;
    ScriptingClassPtr proceduralPropertyDescription = nullptr;
    ScriptingClassPtr animatorStateInfo = nullptr;
    ScriptingClassPtr animatorTransitionInfo = nullptr;
    ScriptingClassPtr animationInfo = nullptr;
    ScriptingClassPtr skeletonBone = nullptr;
    ScriptingClassPtr humanBone = nullptr;
    ScriptingClassPtr uiVertex = nullptr;
    ScriptingClassPtr uiCharInfo = nullptr;
    ScriptingClassPtr uiLineInfo = nullptr;
    ScriptingClassPtr gameCenterPlatform = nullptr;
    ScriptingClassPtr gcAchievementData = nullptr;
    ScriptingClassPtr gcAchievementDescriptionData = nullptr;
    ScriptingClassPtr gcScoreData = nullptr;
    ScriptingClassPtr gcUserProfileData = nullptr;
    ScriptingClassPtr webCamDevice = nullptr;
    ScriptingClassPtr display = nullptr;
    ScriptingMethodPtr Display_RecreateDisplayList = nullptr;
    ScriptingMethodPtr Display_FireDisplaysUpdated = nullptr;
    ScriptingClassPtr adBannerView = nullptr;
    ScriptingClassPtr adInterstitialAd = nullptr;
    ScriptingMethodPtr ADBannerView_FireBannerWasClicked = nullptr;
    ScriptingMethodPtr ADBannerView_FireBannerWasLoaded = nullptr;
    ScriptingMethodPtr ADInterstitialAd_FireInterstitialWasLoaded = nullptr;
    ScriptingClassPtr localNotification = nullptr;
    ScriptingClassPtr remoteNotification = nullptr;
};

// Fills every member by name, in a fixed order; missing required entries log
// "Unable to find type [%s]%s.%s" or "Unable to find method %s in [%s]%s.%s" once
// each. Never stops: failed members stay null. Main thread, at the script
// manager's awake (after the assemblies are loaded).
void LookUpCommonScriptClasses(CommonScriptClasses& common);

// The script manager's record; an empty record when no script manager exists.
const CommonScriptClasses& GetCommonScriptClasses();
