/*
 * Waits for one byte on standard input, with line buffering and echo off while it waits on a
 * terminal. The signal handlers go in before the settings change and come out after they are
 * restored, so that an ending signal in between also puts the terminal back.
 */
#include "platform/key_wait.h"

#include <termios.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>

#include "platform/ending_signals.h"

namespace {

// The settings to put back, shared with the signal handler.
termios saved_settings;
volatile sig_atomic_t settings_changed = 0;

struct sigaction saved_actions[ENDING_SIGNAL_COUNT];

void restore_settings() {
    if (settings_changed) {
        tcsetattr(STDIN_FILENO, TCSANOW, &saved_settings);
        settings_changed = 0;
    }
}

// Puts the terminal back, then lets the signal end the program as it would have.
void on_ending_signal(int signal_number) {
    restore_settings();
    std::signal(signal_number, SIG_DFL);
    // The signal stays blocked while its handler runs, so this one ends the program on return.
    raise(signal_number);
}

void read_one_byte() {
    unsigned char byte;
    while (read(STDIN_FILENO, &byte, 1) < 0 && errno == EINTR) {
    }
}

}  // namespace

void wait_for_key() {
    if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &saved_settings) != 0) {
        read_one_byte();
        return;
    }

    struct sigaction action = {};
    action.sa_handler = on_ending_signal;
    sigemptyset(&action.sa_mask);
    for (unsigned i = 0; i < ENDING_SIGNAL_COUNT; ++i)
        sigaction(ENDING_SIGNALS[i], &action, &saved_actions[i]);

    termios one_key = saved_settings;
    one_key.c_lflag &= ~(ICANON | ECHO);
    one_key.c_cc[VMIN] = 1;
    one_key.c_cc[VTIME] = 0;
    // Set before the change: a signal arriving between the two lines then still restores, at worst
    // writing the same settings again.
    settings_changed = 1;
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &one_key);

    read_one_byte();

    restore_settings();
    for (unsigned i = 0; i < ENDING_SIGNAL_COUNT; ++i)
        sigaction(ENDING_SIGNALS[i], &saved_actions[i], nullptr);
}
