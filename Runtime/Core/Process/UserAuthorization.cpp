/*
 * Keeps the granted and requested modes as bit masks in one global state, together with the
 * pending operation and the dialog of a request. A request fills the state, a reply settles the
 * modes and completes the operation, and a later dialog update destroys the dialog once nothing is
 * requested. There is no locking, so the calls must stay on one thread.
 */
#include "Runtime/Core/Process/UserAuthorization.h"

namespace
{
struct UserAuthorizationState
{
    int grantedModes = 3;
    int requestedModes = 0;
    UserAuthorizationRequestOperation* pendingOperation = nullptr;
    int dialogInstanceID = 0;
    DestroyAuthorizationDialogFunc destroyDialog = nullptr;
};

UserAuthorizationState gState;
} // namespace

void RequestUserAuthorization(int modes, UserAuthorizationRequestOperation* operation, int dialogInstanceID,
                              DestroyAuthorizationDialogFunc destroyDialog)
{
    gState.requestedModes |= modes;
    gState.pendingOperation = operation;
    gState.dialogInstanceID = dialogInstanceID;
    gState.destroyDialog = destroyDialog;
}

void ReplyToUserAuthorizationRequest(bool reply, bool /*remember*/)
{
    // The grants are settled before the completion callback runs, so the callback already reads
    // the new modes.
    if (reply)
        gState.grantedModes |= gState.requestedModes;
    gState.requestedModes = 0;

    if (UserAuthorizationRequestOperation* operation = gState.pendingOperation)
    {
        // Forget it first: the completion callback may raise a new request.
        gState.pendingOperation = nullptr;
        operation->InvokeCompletionCallback();
        operation->Release();
    }
}

int GetUserAuthorizationRequestMode()
{
    return gState.requestedModes;
}

int GetUserAuthorizationGrantedModes()
{
    return gState.grantedModes;
}

bool HasUserAuthorization(int mode)
{
    // Each bit asked for must be granted: with 3 granted, mode 6 fails because 3 & 6 is 2. Mode 0
    // gives true.
    return (gState.grantedModes & mode) == mode;
}

int UpdateUserAuthorizationDialog()
{
    if (gState.requestedModes == 0)
    {
        if (gState.dialogInstanceID != 0)
        {
            const int dialog = gState.dialogInstanceID;
            // Cleared before the call, so a nested update cannot destroy the same dialog twice.
            gState.dialogInstanceID = 0;
            if (gState.destroyDialog != nullptr)
                gState.destroyDialog(dialog);
        }
        return 0;
    }
    return gState.dialogInstanceID;
}
