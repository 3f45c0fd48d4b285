#include "store/lifecycle/starter_notes.h"

namespace solvane {

const std::array<StarterNote, 5> kStarterNotes = {{
    {"quiet-place",
     "---\n"
     "tags: [writing, product/editor]\n"
     "---\n"
     "# A quiet place to write\n"
     "\n"
     "Draft notes, shape ideas, and keep the syntax close to the page.\n"
     "\n"
     "- Markdown stays plain\n"
     "- Focus stays on the sentence\n"
     "- Files can come next\n"},
    {"editor-behavior",
     "---\n"
     "tags: [product/editor, work]\n"
     "---\n"
     "# Editor behavior\n"
     "\n"
     "- [ ] Keep typing latency invisible\n"
     "- [X] Style markdown without hiding the source\n"
     "- [ ] Make note switching feel instant\n"
     "\n"
     "> The editor should feel calm before it feels clever.\n"},
    {"launch-notes",
     "---\n"
     "tags: [work, product]\n"
     "---\n"
     "# Launch notes\n"
     "\n"
     "The first version should make markdown files feel native, direct, and un-fussy.\n"
     "\n"
     "==Keep the file model obvious.==\n"
     "\n"
     "```\n"
     "notes/\n"
     "  daily/\n"
     "  product/\n"
     "```\n"},
    {"reading-list",
     "---\n"
     "tags: [personal/reading, writing]\n"
     "---\n"
     "# Reading list\n"
     "\n"
     "- Typography for long-form reading\n"
     "- Local-first writing tools\n"
     "- Plain text systems that age well\n"},
    {"daily-may-19",
     "---\n"
     "tags: [personal/daily]\n"
     "---\n"
     "# Daily note\n"
     "\n"
     "- [ ] Review the editor layout\n"
     "- [ ] Collect rough edges\n"
     "- [ ] Keep the interface quiet\n"},
}};

}  // namespace solvane
