/*
 * One plain static flag holds the state; withdrawing twice changes nothing more, and only a reset
 * restores it.
 */
#include "Runtime/Graphics/ScreenReadPermission.h"

namespace
{
bool gScreenReadAllowed = true;
} // namespace

bool IsScreenReadAllowed()
{
    return gScreenReadAllowed;
}

void WithdrawScreenReadPermission()
{
    gScreenReadAllowed = false;
}

void ResetScreenReadPermission()
{
    gScreenReadAllowed = true;
}
