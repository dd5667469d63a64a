// The game's control record on the disk: marked when a preparation fails,
// and put back as it was when a mark made before the old view file is
// touched (see write_view_file.h) turns out not to be needed. Both need no
// memory.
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

// The same, for a mark that is to be put back: the record stays open until
// restore_control_file, so that putting it back needs no memory.
bool mark_control_file_until_restored();

// Puts back the bytes and the length the record had when
// mark_control_file_until_restored read it, pushes them to the disk and
// closes the record; also when the mark itself could not be written, since
// part of it may have been. Returns false when it could not; true when there
// is nothing to put back (the record could not be opened or read, so
// nothing was written to it).
bool restore_control_file();
