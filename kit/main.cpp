/*
 * Hands the process arguments to run_kit and returns its exit status.
 */
#include "kit/commands.h"

int main(int argc, char** argv) {
    return kit::run_kit(argc, argv);
}
