// The game's control record on the disk: marked when a preparation fails,
// and put back as it was when a mark made ahead of a write in place (see
// view_file.h) turns out not to be needed. Both need no memory.
#pragma once

// Marks the record "control" as a failed preparation (mark_preparation_failed),
// rewritten in place with one open and never truncated, so that a failed
// write cannot leave the game an empty record; a record shorter than
// CONTROL_BYTES is completed with zeros. Pushed to the disk before it
// returns. The bytes and the length the record had are kept for
// restore_control_file. Returns false when the record could not be read or
// written (there is none, it is read-only, it is not a regular file), or
// not whole.
bool mark_control_file();

// Puts back the bytes and the length the record had when mark_control_file
// last read it, and pushes them to the disk. Returns false when it could not.
bool restore_control_file();
