/*
 * Marks the failure in the caller's buffer alone; no file is touched.
 */
#include "stadium_files/control_record.h"

void mark_preparation_failed(uint8_t record[CONTROL_BYTES]) {
    record[1] = 1;
    record[0] = 0;
}
