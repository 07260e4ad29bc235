#pragma once

// The full-screen movie. Nothing in this system starts one, and this platform
// has no movie player behind it: a request is refused with a message and the
// engine keeps running (it is never left paused waiting for a movie that
// cannot start). Main thread.

#include <functional>
#include <string>

struct MovieSettings
{
    float backgroundColor[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    int controlMode = 0;
    int scalingMode = 0;
    bool cancelOnTouch = false;
};

// False, after reporting "Full-screen movies are not supported on this
// platform: <url>" through report (stdout unless given).
bool PlayFullScreenMovie(const std::string& url, const MovieSettings& settings,
                         const std::function<void(const std::string&)>& report = nullptr);
bool IsFullScreenMoviePlaying();
// Ends the movie that plays, if any (the application resigning active).
void StopCurrentMovie();
