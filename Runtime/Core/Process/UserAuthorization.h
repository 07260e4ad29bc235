#pragma once

// User-authorization state that the script side queries. Modes are the bits
// of the script enumeration UserAuthorization; 3 are granted at start.
// Nothing in the engine raises a request, so the requested modes stay 0
// unless a platform layer calls RequestUserAuthorization. Main thread only.

// The operation a request completes: the asynchronous operation of the layer
// that raised it, seen through the two calls the reply needs.
class UserAuthorizationRequestOperation
{
public:
    virtual void InvokeCompletionCallback() = 0;
    virtual void Release() = 0;

protected:
    ~UserAuthorizationRequestOperation() = default;
};

// Destroys the dialog's game object by instance id.
typedef void (*DestroyAuthorizationDialogFunc)(int instanceID);

void RequestUserAuthorization(int modes, UserAuthorizationRequestOperation* operation, int dialogInstanceID,
                              DestroyAuthorizationDialogFunc destroyDialog);
void ReplyToUserAuthorizationRequest(bool reply, bool remember);
int GetUserAuthorizationRequestMode();
int GetUserAuthorizationGrantedModes();
bool HasUserAuthorization(int mode);
// Each GUI frame: while nothing is requested, an open dialog is destroyed.
// Returns the dialog's instance id while one is up, else 0.
int UpdateUserAuthorizationDialog();
