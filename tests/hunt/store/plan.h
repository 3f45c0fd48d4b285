// One sequence of the store hunt: the notes the page starts with and the
// steps that follow, drawn from one seed or written out as a table row.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace solvane::hunt {

enum class Act : std::uint8_t {
  kPageSave,       // the page types a line and saves
  kPageDropLine,   // the page takes out one line of the note and saves
  kPageRetitle,    // the page gives the note another title and saves
  kPageOpen,       // the page reads the note again and takes it as the common state
  kPageVersion,    // the page saves a version of the note
  kPageRestore,    // the page restores one of the note's versions
  kInvokeSave,     // another process saves the page's text (solvane-invoke)
  kKilledSave,     // the same, killed with SIGKILL at a random moment
  kKilledVersion,  // a version save of a large text, killed
  kKilledStartup,  // a start-up in another process, killed
  kStartup,        // initialize_notes_store; the page takes its answer
  kReconcile,      // reconcile_notes
  kClockJump,      // the store's clock moves `amount` ms off the system clock
  kSecondPage,     // a second process types `count` lines into the note while this page saves
  kRace,           // an outside program writes `count` times in `style` while this page saves
  kOutside,        // one outside write in `style`
  kChmod,          // another program sets the mode of the note's file to `amount`
};

// How an outside program writes.
enum class Style : std::uint8_t {
  kReopenAppend,       // opens, appends a line, closes (`echo >> note`)
  kHeldAppend,         // keeps the file open and appends (a logger)
  kInPlace,            // rewrites the file through the same inode (`cat > note`)
  kRenameOver,         // writes a new file and renames it over the note, mode kept
  kBackupRename,       // renames the note to `name~`, then writes a new file (editors)
  kSed,                // sed -i: one line replaced, one appended
  kTruncate,           // cuts the file to nothing (`: > note`), sometimes writes a line
  kDelete,             // removes the file
  kCreatePlain,        // a new note without front matter
  kCreateFrontMatter,  // a new note with front matter and an id of its own
  kCreateBom,          // the same behind a UTF-8 byte order mark
  kCreateCrlf,         // the same with CR LF line ends
  kSyncConflict,       // a sync engine's conflict file of the note, one line changed
  kSyncTemp,           // a sync engine's temporary file, sometimes renamed over the note
};

struct Step {
  Act act = Act::kPageSave;
  Style style = Style::kReopenAppend;
  int note = 0;             // which of the page's notes (modulo their number)
  int count = 1;            // lines, writes or saves
  std::int64_t amount = 0;  // clock offset (ms) or file mode
  std::uint32_t seed = 0;   // the step's own random choices
};

// A note the page creates at the start.
struct NoteSeed {
  std::string id;
  std::string title;
};

struct Plan {
  std::vector<NoteSeed> notes;
  std::vector<Step> steps;
};

// The behaviours a step exercises, by name ("page-save", "held-append",
// "kill-save", ...); a seed note's are those of its id and title
// ("hostile-ids", "long-id", "conflict-titles").
std::vector<std::string_view> step_features(const Step& step);
std::vector<std::string_view> note_features(const NoteSeed& note);
// Every name the two functions above can give.
const std::vector<std::string_view>& all_features();

// A random plan of `length` steps from `seed`, using nothing in `skip`.
Plan random_plan(std::uint32_t seed, int length, const std::set<std::string>& skip);

// One line that says what the step does, for a failure's report.
std::string describe(const Step& step);

// Outside writes that read the file, change it and write it back: a page
// save that lands between their read and their write is lost by them, not
// by the store.
bool reads_then_writes(Style style);

}  // namespace solvane::hunt
