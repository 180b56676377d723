/*
 * For a root process, swaps the effective IDs for the lifetime of a TAsUser; the real user ID
 * stays 0, which is how the destructor knows to switch back.
 */
#include "tests/support/as_user.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace {
constexpr uid_t Nobody = 65534;
}

uid_t TestUser() {
    return ::getuid() == 0 ? Nobody : ::getuid();
}

gid_t TestGroup() {
    return ::getuid() == 0 ? Nobody : ::getgid();
}

bool CanGiveAway() {
    return ::getuid() == 0;
}

TAsUser::TAsUser() {
    if (::getuid() == 0) {
        // The group goes first: changing it needs the root rights that seteuid gives up. The
        // destructor therefore takes the user back first.
        EXPECT_EQ(::setegid(Nobody), 0);
        EXPECT_EQ(::seteuid(Nobody), 0);
    }
}

TAsUser::~TAsUser() {
    if (::getuid() == 0) {
        EXPECT_EQ(::seteuid(0), 0);
        EXPECT_EQ(::setegid(0), 0);
    }
}
