// Parts of a test that must run as an ordinary user: what the user may not write, read or
// follow means nothing to root, and CI runs the tests as root. As root the part runs under the
// effective IDs of "nobody"; otherwise as the user the test runs as.
#pragma once

#include <sys/types.h>

class TAsUser {
  public:
    TAsUser();
    ~TAsUser();
    TAsUser(const TAsUser&) = delete;
    TAsUser& operator=(const TAsUser&) = delete;
};

// The user such a part runs as, whether or not it has begun.
uid_t TestUser();
gid_t TestGroup();
// Whether files can be given to other users (the test runs as root), and the user to give
// them to: neither root nor TestUser().
bool CanGiveAway();
constexpr uid_t OtherUser = 12345;
