#include "tests/hunt/store/plan.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <random>

namespace solvane::hunt {
namespace {

constexpr std::int64_t kDay = 86'400'000;

struct ActName {
  Act act;
  std::string_view name;
  int weight;  // how often a random plan takes it
};

constexpr std::array kActs = {
    ActName{Act::kPageSave, "page-save", 20},        ActName{Act::kPageDropLine, "drop-line", 4},
    ActName{Act::kPageRetitle, "retitle", 3},        ActName{Act::kPageOpen, "open", 4},
    ActName{Act::kPageVersion, "version", 4},        ActName{Act::kPageRestore, "restore", 2},
    ActName{Act::kInvokeSave, "invoke", 3},          ActName{Act::kKilledSave, "kill-save", 4},
    ActName{Act::kKilledVersion, "kill-version", 1}, ActName{Act::kKilledStartup, "kill-startup", 2},
    ActName{Act::kStartup, "startup", 4},            ActName{Act::kReconcile, "reconcile", 2},
    ActName{Act::kClockJump, "clock", 2},            ActName{Act::kSecondPage, "second-process", 3},
    ActName{Act::kRace, "race", 10},                 ActName{Act::kOutside, "outside", 22},
    ActName{Act::kChmod, "modes", 2},
};

constexpr std::array<std::string_view, 14> kStyleNames = {
    "reopen-append", "held-append", "in-place",      "rename-over",  "backup-rename",
    "sed",           "truncate",    "delete",        "create-plain", "create-front-matter",
    "bom",           "crlf",        "sync-conflict", "sync-temp",
};

// A style run beside the page's saves is a behaviour of its own too.
constexpr std::array<std::string_view, 14> kRaceStyleNames = {
    "race-reopen-append", "race-held-append", "race-in-place",      "race-rename-over",
    "race-backup-rename", "race-sed",         "race-truncate",      "race-delete",
    "race-create-plain",  "race-create-front-matter", "race-bom",   "race-crlf",
    "race-sync-conflict", "race-sync-temp",
};

// The styles a race runs beside the page's saves.
constexpr std::array kRaceStyles = {Style::kReopenAppend, Style::kHeldAppend,   Style::kInPlace,
                                    Style::kRenameOver,   Style::kBackupRename, Style::kSed,
                                    Style::kTruncate};

constexpr std::array<std::int64_t, 5> kClockOffsets = {31 * kDay, -3 * kDay, 3'600'000, 45 * kDay, 0};
constexpr std::array<std::int64_t, 5> kModes = {0600, 0640, 0660, 0444, 0604};

std::string_view act_name(Act act) {
  for (const ActName& a : kActs) {
    if (a.act == act) return a.name;
  }
  return "?";
}

std::string_view style_name(Style style) { return kStyleNames[static_cast<std::size_t>(style)]; }

bool uses_style(Act act) { return act == Act::kRace || act == Act::kOutside; }

bool skipped(const std::vector<std::string_view>& features, const std::set<std::string>& skip) {
  return std::any_of(features.begin(), features.end(),
                     [&](std::string_view f) { return skip.count(std::string(f)) != 0; });
}

std::string hex_id(std::mt19937& random) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string id;
  for (int i = 0; i < 32; ++i) {
    if (i == 8 || i == 12 || i == 16 || i == 20) id += '-';
    id += kHex[random() % 16];
  }
  return id;
}

// The page's notes: plain ids, and where allowed ids that differ only in
// characters a file name drops, an id past the front-matter head, and
// titles that look like a sync engine's conflict names.
std::vector<NoteSeed> random_notes(std::mt19937& random, const std::set<std::string>& skip) {
  static const std::array<std::string, 6> kTitles = {"Plans", "Budget", "Log", "Ideas", "Plans",
                                                     "Reading list"};
  static const std::array<std::string, 4> kConflictTitles = {
      "Budget.Conflict", "Plans.Conflict2", "Talk (conflicted copy)", "Log_conflict-20240101-120000"};
  std::vector<NoteSeed> notes;
  const int plain = 2 + static_cast<int>(random() % 2);
  for (int i = 0; i < plain; ++i) notes.push_back({hex_id(random), kTitles[random() % kTitles.size()]});
  auto maybe = [&](NoteSeed note) {
    if (random() % 3 == 0 && !skipped(note_features(note), skip)) notes.push_back(std::move(note));
  };
  if (random() % 3 == 0 && !skip.count("hostile-ids")) {
    notes.push_back({"a/b", "Slash"});
    notes.push_back({"ab", "Joined"});
  }
  maybe({std::string(2100, 'L'), "Far"});
  maybe({hex_id(random), kConflictTitles[random() % kConflictTitles.size()]});
  return notes;
}

Step random_step(std::mt19937& random) {
  int total = 0;
  for (const ActName& a : kActs) total += a.weight;
  int pick = static_cast<int>(random() % static_cast<unsigned>(total));
  Step step;
  for (const ActName& a : kActs) {
    if (pick < a.weight) {
      step.act = a.act;
      break;
    }
    pick -= a.weight;
  }
  step.note = static_cast<int>(random() % 16);
  step.seed = random();
  switch (step.act) {
    case Act::kRace:
      step.style = kRaceStyles[random() % kRaceStyles.size()];
      step.count = 10 + static_cast<int>(random() % 30);
      break;
    case Act::kOutside:
      step.style = static_cast<Style>(random() % kStyleNames.size());
      step.count = 1 + static_cast<int>(random() % 3);
      break;
    case Act::kSecondPage:
      step.count = 5 + static_cast<int>(random() % 15);
      break;
    case Act::kClockJump:
      step.amount = kClockOffsets[random() % kClockOffsets.size()];
      break;
    case Act::kChmod:
      step.amount = kModes[random() % kModes.size()];
      break;
    default:
      step.count = 1 + static_cast<int>(random() % 2);
      break;
  }
  return step;
}

}  // namespace

std::vector<std::string_view> step_features(const Step& step) {
  std::vector<std::string_view> out = {act_name(step.act)};
  if (uses_style(step.act)) out.push_back(style_name(step.style));
  if (step.act == Act::kRace) out.push_back(kRaceStyleNames[static_cast<std::size_t>(step.style)]);
  return out;
}

std::vector<std::string_view> note_features(const NoteSeed& note) {
  std::vector<std::string_view> out;
  if (note.id.find_first_of("/\\:") != std::string::npos || note.id == "ab") out.push_back("hostile-ids");
  if (note.id.size() > 1000) out.push_back("long-id");
  if (note.title.find("onflict") != std::string::npos) out.push_back("conflict-titles");
  return out;
}

const std::vector<std::string_view>& all_features() {
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> v;
    for (const ActName& a : kActs) v.push_back(a.name);
    for (std::string_view s : kStyleNames) v.push_back(s);
    for (Style s : kRaceStyles) v.push_back(kRaceStyleNames[static_cast<std::size_t>(s)]);
    for (std::string_view n : {"hostile-ids", "long-id", "conflict-titles"}) v.push_back(n);
    return v;
  }();
  return names;
}

Plan random_plan(std::uint32_t seed, int length, const std::set<std::string>& skip) {
  std::mt19937 random(seed);
  Plan plan;
  plan.notes = random_notes(random, skip);
  while (static_cast<int>(plan.steps.size()) < length) {
    Step step = random_step(random);
    if (!skipped(step_features(step), skip)) plan.steps.push_back(step);
  }
  return plan;
}

std::string describe(const Step& step) {
  std::string out(act_name(step.act));
  if (uses_style(step.act)) out += " " + std::string(style_name(step.style));
  out += " note " + std::to_string(step.note) + " count " + std::to_string(step.count);
  if (step.act == Act::kClockJump) out += " offset " + std::to_string(step.amount) + " ms";
  if (step.act == Act::kChmod) {
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(step.amount));
    out += " mode " + std::string(mode);
  }
  out += " seed " + std::to_string(step.seed);
  return out;
}

bool reads_then_writes(Style style) {
  return style == Style::kInPlace || style == Style::kRenameOver || style == Style::kBackupRename ||
         style == Style::kSed || style == Style::kTruncate;
}

}  // namespace solvane::hunt
