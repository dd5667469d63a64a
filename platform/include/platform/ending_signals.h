// The POSIX signals that end the program at a user's or the system's
// request and that the program may tidy up for before it ends.
#pragma once

#include <csignal>

inline constexpr int ENDING_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
inline constexpr unsigned ENDING_SIGNAL_COUNT = sizeof ENDING_SIGNALS / sizeof ENDING_SIGNALS[0];
