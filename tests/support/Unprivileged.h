#pragma once
// Runs a part of a test as a user without privileges, so that the rights of files count as they
// do for the program's users: as root, rights to read or write never stop anything (header only;
// for GoogleTest tests).
#include <gtest/gtest.h>

#include <functional>
#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Unprivileged {

// The user and group "nobody" of Debian.
constexpr uid_t NobodyId = 65534;

// Runs Body at once when the process holds no privileges; as root, in a child process under
// NobodyId, whose failures make the test fail. Body must make its own files, where that user may
// write (a fresh folder under /tmp, say).
inline void Run(const std::function<void()>& Body)
{
    if (::geteuid() != 0) {
        Body();
        return;
    }
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(NobodyId) != 0 || ::setuid(NobodyId) != 0)
            ::_exit(2);
        Body();
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    const bool passed = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    EXPECT_TRUE(passed) << "the part run as an unprivileged user failed (status " << status << ")";
}

}  // namespace Unprivileged
