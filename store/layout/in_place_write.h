// Rewriting a file that another program holds open for appending, so that
// what it appends before, during and after the rewrite stays in the file.
//
// Replacing such a file by rename would leave the program writing into the
// replaced file, whose name is gone. Instead the file is rewritten in place:
// bytes are only ever written inside the file's current size or appended
// with O_APPEND (which the other program's appends are ordered with), and
// what lands past the bytes accounted for is kept after the new text. A file
// that must shrink is cut only while its size is still the one last read.
// Thread-safe as far as the file system is.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

#include "store/result.h"

namespace solvane {

// Makes the regular file open as `fd` (read and write) hold `text` followed
// by whatever was appended past its first `accounted` bytes; those bytes are
// taken to be what the caller read and replaced by `text`. Answers the bytes
// the file holds when done, or the OS error text; flushed to disk.
Result<std::string> rewrite_keeping_appends(int fd, off_t accounted, std::string_view text);

}  // namespace solvane
