#include "platform/signals.h"

#include <unistd.h>
#include <cstring>

#include "platform/ending_signals.h"

namespace {

// The file to remove, shared with the handler; armed only once the path is whole.
char doomed_path[DOOMED_PATH_BYTES];
volatile sig_atomic_t doomed_armed = 0;
struct sigaction saved_actions[ENDING_SIGNAL_COUNT];
bool handlers_installed = false;

// Only async-signal-safe calls: remove the file, then end as the signal would.
void on_ending_signal(int signal_number) {
    if (doomed_armed) unlink(doomed_path);
    signal(signal_number, SIG_DFL);
    raise(signal_number);
}

void ending_signals(sigset_t* set) {
    sigemptyset(set);
    for (int s : ENDING_SIGNALS) sigaddset(set, s);
}

}  // namespace

void ignore_write_signals() {
    signal(SIGPIPE, SIG_IGN);
    signal(SIGXFSZ, SIG_IGN);
}

void remove_on_ending_signal(const char* path) {
    doomed_armed = 0;
    if (!path) {
        if (handlers_installed)
            for (unsigned i = 0; i < ENDING_SIGNAL_COUNT; ++i)
                sigaction(ENDING_SIGNALS[i], &saved_actions[i], nullptr);
        handlers_installed = false;
        return;
    }
    if (std::strlen(path) >= sizeof doomed_path) return;
    std::memcpy(doomed_path, path, std::strlen(path) + 1);
    doomed_armed = 1;
    if (handlers_installed) return;
    struct sigaction action = {};
    action.sa_handler = on_ending_signal;
    ending_signals(&action.sa_mask);
    for (unsigned i = 0; i < ENDING_SIGNAL_COUNT; ++i) {
        sigaction(ENDING_SIGNALS[i], nullptr, &saved_actions[i]);
        // A signal the caller's caller chose to ignore stays ignored.
        if (saved_actions[i].sa_handler != SIG_IGN) sigaction(ENDING_SIGNALS[i], &action, nullptr);
    }
    handlers_installed = true;
}

void hold_ending_signals() {
    sigset_t set;
    ending_signals(&set);
    sigprocmask(SIG_BLOCK, &set, nullptr);
}

void release_ending_signals() {
    sigset_t set;
    ending_signals(&set);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
}
