// The front-matter and title rules on any text.
#include <string>

#include "store/layout/file_stem.h"
#include "store/note/front_matter.h"
#include "store/note/note_text.h"
#include "store/note/title_stem.h"
#include "store/unicode_text.h"
#include "tests/fuzz/fuzz_input.h"

using namespace solvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::as_text(data, size);
  const std::string valid = to_utf8_lossy(text);
  fuzz::require(is_valid_utf8(valid), "to_utf8_lossy gives valid UTF-8");

  const std::string_view body = strip_front_matter(valid);
  if (auto front = split_front_matter(valid)) {
    fuzz::require(front->body == body, "the split's body is the stripped body");
    (void)drop_id_lines(front->inner);
  }
  (void)front_matter_tags(valid);
  (void)note_title(body);
  (void)note_excerpt(body);
  for (std::string_view line : text_lines(body)) (void)title_from_line(line);
  (void)sanitize_file_stem(valid);
  (void)note_file_stem(valid);

  const std::optional<std::string> id = front_matter_id(valid);
  const std::string with_id = ensure_front_matter_id(valid, "fuzz-id");
  fuzz::require(front_matter_id(with_id) == (id ? *id : std::string("fuzz-id")),
                "an ensured id is the text's id");
  (void)prepend_front_matter_lines(valid, "pinned: true");
  return 0;
}
