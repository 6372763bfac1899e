#pragma once
// Support of the year-to-year carry-over writers.

// Copies a file byte for byte, both paths going through the path resolver.
// The target is replaced whole or not at all. Returns 0 after the copy and -1
// when no memory can be had for it (after a message box); a source that
// cannot be read or a target that cannot be written ends the process.
int CopyFileBinary(const char* source, const char* target);
