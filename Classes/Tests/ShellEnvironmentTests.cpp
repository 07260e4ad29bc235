#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "Classes/ShellEnvironment.h"
#include "Runtime/TestSupport/TempFolder.h"

namespace
{
// Standard output points at `fd` while it lives.
class RedirectedStandardOutput
{
public:
    explicit RedirectedStandardOutput(int fd)
    {
        std::fflush(stdout);
        m_Saved = dup(STDOUT_FILENO);
        dup2(fd, STDOUT_FILENO);
    }
    ~RedirectedStandardOutput()
    {
        std::fflush(stdout);
        dup2(m_Saved, STDOUT_FILENO);
        close(m_Saved);
    }

private:
    int m_Saved = -1;
};
} // namespace

// Output that someone reads (a file, a pipe, a terminal) is a console; the
// null device and a closed output are not, and engine messages then go to
// the system log.
TEST(ShellEnvironment, ConsoleIsThereUnlessOutputIsSwallowedOrClosed)
{
    TestSupport::TempFolder folder;
    const int file = open(folder.Join("out.txt").c_str(), O_WRONLY | O_CREAT, 0644);
    const int null = open("/dev/null", O_WRONLY);
    int pipeEnds[2];
    ASSERT_EQ(0, pipe(pipeEnds));
    struct Case
    {
        const char* name;
        int fd;
        bool attached;
    };
    for (const Case& c :
         {Case{"a file", file, true}, Case{"a pipe", pipeEnds[1], true}, Case{"/dev/null", null, false}})
    {
        RedirectedStandardOutput redirected(c.fd);
        EXPECT_EQ(c.attached, IsConsoleAttached()) << c.name;
    }
    {
        const int closed = open("/dev/null", O_WRONLY);
        RedirectedStandardOutput redirected(closed);
        close(STDOUT_FILENO);
        EXPECT_FALSE(IsConsoleAttached()) << "a closed output";
        close(closed);
    }
    close(file);
    close(null);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
}
