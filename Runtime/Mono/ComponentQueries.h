#pragma once

// The native side of the script API's component and object searches and of
// sending messages by name to script behaviours. Script-side calls unwrap
// their arguments and call these; results go back as script wrappers (for a
// script behaviour: its script instance). Main thread.
//
// A requested System.Type is searched natively when its class stands for a
// native class (by class id), otherwise as a script class among the script
// behaviours. Wrappers returned as raw pointers are kept alive by their native
// objects.

#include <string>
#include <string_view>

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Mono/Facade/ScriptingTypes.h"

// First match on the game object itself (inactive game objects included), or
// null. A null type raises ArgumentException "Type cannot be null.".
ScriptingObjectPtr ScriptingGetComponentOfType(GameObject& go, ScriptingObjectPtr systemType);
// The same search for an already resolved class; null class gives null.
ScriptingObjectPtr ScriptingGetComponentOfClass(GameObject& go, ScriptingClassPtr klass);

// Every match, in search order: the game object only; with recursive, the game
// object and its children depth first (parent before children), or with
// searchParents, the game object and its ancestors up to the root. Each game
// object is skipped unless includeInactive or it is active in the hierarchy.
// The array's element class is the searched class with typedArray, else
// OrvexEngine.Component. A null type raises ArgumentException.
ScriptingArrayRef GetComponentsOfType(GameObject& go, ScriptingObjectPtr systemType, bool typedArray, bool recursive,
                                      bool includeInactive, bool searchParents);
// The same matches into a script List`1: its backing array is reused when long
// enough (the rest nulled), else replaced by one of exactly the match count of
// the element type; the count is set and the version bumped. A null list raises
// ArgumentException "The results list cannot be null".
void GetComponentsIntoList(GameObject& go, ScriptingObjectPtr searchType, ScriptingObjectPtr listElementType,
                           bool recursive, bool includeInactive, bool searchParents, ScriptingObjectPtr list);

// By native class name (first component derived from it) or by script class
// name (the script instance of the first behaviour of that class); null when
// nothing matches.
ScriptingObjectPtr GetComponentByName(GameObject& go, const std::string& name);

// Every live, non-persistent, active (or game-object-less) object of the type,
// ascending by instance id, as a new array of the type. Null (with a logged
// error) for a missing type or one outside OrvexEngine.Object.
ScriptingArrayRef FindAllObjectsOfType(ScriptingObjectPtr systemType);
// The first entry that array would hold, without making the array: false
// (with the same logged error) where it would be null, else true with `first`
// null when it would be empty.
bool FindFirstObjectOfType(ScriptingObjectPtr systemType, ScriptingObjectPtr& first);

// Calls the method of that name (instance methods, any parameter count, script
// class and bases) on every script behaviour of an active game object, in
// component order, with the value as argument (null = none). Stops at once when
// a receiver destroyed the game object. True when at least one was called.
bool SendMessageToGameObject(GameObject& go, const std::string& methodName, ScriptingObjectPtr value);
// The same by a script string's name (not null), whose UTF-8 form is kept per
// distinct name rather than made per send.
bool SendMessageToGameObject(GameObject& go, ScriptingStringPtr methodName, ScriptingObjectPtr value);
// A name kept for the process by native code that sends it over and over:
// its sends skip finding the name's record. One record per distinct text.
struct KeptMessageName;
const KeptMessageName& KeepMessageName(std::string_view name);
bool SendMessageToGameObject(GameObject& go, const KeptMessageName& methodName, ScriptingObjectPtr value);
// The game object, then each ancestor's up to the root.
bool SendMessageUpwards(GameObject& go, const KeptMessageName& methodName, ScriptingObjectPtr value);
bool SendMessageUpwards(GameObject& go, const std::string& methodName, ScriptingObjectPtr value);
bool SendMessageUpwards(GameObject& go, ScriptingStringPtr methodName, ScriptingObjectPtr value);
// The game object, then each child's hierarchy depth first.
bool BroadcastMessage(GameObject& go, const std::string& methodName, ScriptingObjectPtr value);

// Script enum SendMessageOptions.
enum SendMessageOptions
{
    kRequireReceiver = 0,
    kDontRequireReceiver = 1,
};
enum SendMessageDirection
{
    kSendMessageToObject = 0,
    kSendMessageUpwards = 1,
    kBroadcastMessage = 2,
};
// The script API's entry: sends in the given direction; with kRequireReceiver a
// message nobody received is logged as an error ("SendMessage %s has no
// receiver!", with "SendMessageUpwards" / "BroadcastMessage" for the other
// directions) with the game object's instance id.
bool SendMessageWithOptions(GameObject& go, const std::string& methodName, ScriptingObjectPtr value,
                            SendMessageDirection direction, int options);
