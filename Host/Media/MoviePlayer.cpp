/*
 * Refuses a full-screen movie request with one line, sent to the given report or to stdout, so no
 * movie is ever playing or needs stopping.
 */
#include "Host/Media/MoviePlayer.h"

#include <cstdio>

bool PlayFullScreenMovie(const std::string& url, const MovieSettings&,
                         const std::function<void(const std::string&)>& report)
{
    const std::string line = "Full-screen movies are not supported on this platform: " + url + "\n";
    if (report)
        report(line);
    else
        std::fputs(line.c_str(), stdout);
    return false;
}

bool IsFullScreenMoviePlaying()
{
    return false;
}

void StopCurrentMovie() {}
