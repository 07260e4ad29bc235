/*
 * Walks the authorization state through an empty reply, a refusal and a grant, watching the
 * grants, the pending operation and the dialog. The steps build on each other, since the grants of
 * one step are the starting point of the next. RecordingOperation logs the calls it receives, so
 * their order and number can be compared.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Core/Process/UserAuthorization.h"

namespace
{
struct RecordingOperation : UserAuthorizationRequestOperation
{
    std::string trace;
    // -1 until the callback runs, so a missing completion cannot pass for a grant.
    int grantedSeenByCallback = -1;
    void InvokeCompletionCallback() override
    {
        trace += "complete ";
        grantedSeenByCallback = GetUserAuthorizationGrantedModes();
    }
    // Only records the call: the operations live on the test's stack and must not be deleted.
    void Release() override { trace += "release "; }
};

int gDestroyedDialog = 0;
} // namespace

// The state is process-wide: one test walks it from its start.
TEST(UserAuthorizationTest, RepliesGrantRequestedModesAndCompleteTheOperation)
{
    // A repeated run in the same process would start from 11 instead of 3, so it is skipped.
    static bool ranInThisProcess = false;
    if (ranInThisProcess)
        GTEST_SKIP() << "the grants are kept for the process; this needs a fresh one";
    ranInThisProcess = true;
    EXPECT_EQ(GetUserAuthorizationGrantedModes(), 3);
    EXPECT_EQ(GetUserAuthorizationRequestMode(), 0);

    ReplyToUserAuthorizationRequest(true, false);
    EXPECT_EQ(GetUserAuthorizationGrantedModes(), 3) << "a reply with nothing requested changed the grants";
    EXPECT_EQ(UpdateUserAuthorizationDialog(), 0);

    RecordingOperation denied;
    RequestUserAuthorization(4, &denied, 0, nullptr);
    EXPECT_EQ(GetUserAuthorizationRequestMode(), 4);
    // A refusal leaves the grants at 3 but still closes the request and completes the operation.
    ReplyToUserAuthorizationRequest(false, false);
    EXPECT_EQ(GetUserAuthorizationGrantedModes(), 3);
    EXPECT_EQ(GetUserAuthorizationRequestMode(), 0);
    EXPECT_EQ(denied.trace, "complete release ");

    RecordingOperation granted;
    RequestUserAuthorization(8, &granted, 42, [](int id) { gDestroyedDialog = id; });
    EXPECT_EQ(UpdateUserAuthorizationDialog(), 42) << "dialog closed while a request is open";
    EXPECT_EQ(gDestroyedDialog, 0);
    ReplyToUserAuthorizationRequest(true, true);
    // Bits 3 and 8 combine to 11; the refused 4 has left no trace.
    EXPECT_EQ(GetUserAuthorizationGrantedModes(), 11);
    EXPECT_TRUE(HasUserAuthorization(8));
    EXPECT_EQ(granted.grantedSeenByCallback, 11) << "completion ran before the grant";
    EXPECT_EQ(granted.trace, "complete release ");

    // Once answered, the next GUI frame destroys the dialog, once.
    EXPECT_EQ(UpdateUserAuthorizationDialog(), 0);
    EXPECT_EQ(gDestroyedDialog, 42);
    // Reset so that a second destruction would show as 42 again.
    gDestroyedDialog = 0;
    EXPECT_EQ(UpdateUserAuthorizationDialog(), 0);
    EXPECT_EQ(gDestroyedDialog, 0);

    ReplyToUserAuthorizationRequest(true, false);
    EXPECT_EQ(granted.trace, "complete release ") << "an operation completed twice";
}
