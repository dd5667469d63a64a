#include "platform/signals.h"

#include <windows.h>

#include <cstring>

// Windows has no signals for a closed pipe or a file size limit: failed
// writes already show as such. Ctrl+C, Ctrl+Break and a closed console come
// to a handler on a thread of their own; holding the ending signals makes
// that thread wait on the lock below.

namespace {

SRWLOCK held = SRWLOCK_INIT;
char doomed_path[DOOMED_PATH_BYTES];
bool doomed_armed = false;
bool handler_installed = false;

BOOL WINAPI on_ending_event(DWORD) {
    AcquireSRWLockExclusive(&held);
    if (doomed_armed) DeleteFileA(doomed_path);
    doomed_armed = false;
    ReleaseSRWLockExclusive(&held);
    return FALSE;  // the next handler, at last the system's, ends the program
}

}  // namespace

void ignore_write_signals() {}

void remove_on_ending_signal(const char* path) {
    doomed_armed = false;
    if (!path) return;
    if (std::strlen(path) >= sizeof doomed_path) return;
    std::memcpy(doomed_path, path, std::strlen(path) + 1);
    doomed_armed = true;
    if (!handler_installed) handler_installed = SetConsoleCtrlHandler(on_ending_event, TRUE) != 0;
}

void hold_ending_signals() {
    AcquireSRWLockExclusive(&held);
}

void release_ending_signals() {
    ReleaseSRWLockExclusive(&held);
}
