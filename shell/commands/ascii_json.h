// JSON text for the web engine, which keeps a text of ASCII characters one
// byte a character but a text with any other character two bytes a
// character: one "é" in a 20 MB answer doubles every copy of it on its way
// to the page.
#pragma once

#include <string>

namespace solvane {

// The same JSON value with every character beyond ASCII written as a \u
// escape (a surrogate pair beyond U+FFFF), when that text is shorter than
// two bytes a character; otherwise, and for pure ASCII, `text` as it is.
// Characters beyond ASCII occur only inside JSON strings, where an escape
// stands for them. Bytes that start no valid UTF-8 sequence are kept.
// Reuses the buffer of `text` where its capacity allows.
std::string ascii_json(std::string text);

}  // namespace solvane
