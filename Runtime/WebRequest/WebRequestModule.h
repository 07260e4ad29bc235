#pragma once

// The web request layer's place in the engine: the pump the player loop runs
// once per loop turn, and what it registers elsewhere at start-up (the HTTP
// provider of web streams, the coroutine wait for a yielded request).

// Main thread, once per loop turn: moves every request's transfer on and
// delivers its callbacks, then updates the web streams. waitMilliseconds > 0
// first waits up to that long for network activity (tools and tests that loop
// on requests; the player loop passes 0).
void PumpWebRequests(int waitMilliseconds = 0);

// For runs that must repeat exactly (replays): each pump then also waits, up
// to settleMilliseconds, until every transfer under way has ended, so what a
// frame asked for has come by the next frame whatever the machine's load.
// 0 (the default) turns it off.
void SetWebRequestsSettle(int settleMilliseconds);

// Idempotent; Uninstall undoes it (shutdown, tests).
void InstallWebRequests();
void UninstallWebRequests();
