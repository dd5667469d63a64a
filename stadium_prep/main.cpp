// stadium-prep: prepares the stadium view file for the game in the current
// directory. Arguments and environment are not looked at.
#include "stadium_prep/prepare_stadium.h"

int main() {
    return prepare_stadium();
}
