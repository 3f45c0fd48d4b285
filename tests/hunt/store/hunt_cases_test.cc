// Plans of the store hunt written out: each row runs its steps in order (no
// race among them) and must leave the folder as the model says.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/hunt/store/hunt_world.h"

namespace solvane::hunt {
namespace {

struct Row {
  std::string what;
  Plan plan;
};

Step outside(Style style, int note = 0, std::uint32_t seed = 1) {
  return Step{Act::kOutside, style, note, 1, 0, seed};
}
Step act(Act a, int note = 0, std::uint32_t seed = 1) { return Step{a, Style::kReopenAppend, note, 1, 0, seed}; }

const std::vector<NoteSeed> kTwoNotes = {{"0190a1b2-0000-7000-8000-000000000001", "Plans"},
                                         {"0190a1b2-0000-7000-8000-000000000002", "Plans"}};

void PrintTo(const Row& row, std::ostream* out) { *out << row.what; }

class HuntCases : public ::testing::TestWithParam<Row> {};

TEST_P(HuntCases, LeaveEveryLineIdAndFileAsTheModelSays) {
  const RunReport report = run_plan(GetParam().plan);
  EXPECT_EQ(report.steps, static_cast<int>(GetParam().plan.steps.size()));
  for (const Violation& v : report.violations) ADD_FAILURE() << "step " << v.step << ": " << v.what;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, HuntCases,
    ::testing::Values(
        Row{"every outside style, then a save over each",
            {kTwoNotes,
             {outside(Style::kReopenAppend), act(Act::kPageSave), outside(Style::kInPlace),
              act(Act::kPageSave), outside(Style::kRenameOver), act(Act::kPageSave),
              outside(Style::kSed), act(Act::kPageSave), outside(Style::kSyncConflict),
              act(Act::kPageSave), act(Act::kStartup), act(Act::kPageSave)}}},
        Row{"a truncated and a deleted note come back with the page's next save",
            {kTwoNotes,
             {outside(Style::kTruncate, 0, 3), act(Act::kPageSave, 0), outside(Style::kDelete, 1),
              act(Act::kPageSave, 1), act(Act::kStartup)}}},
        // sed appends after the last line: an empty file gets nothing.
        Row{"sed on a file another program emptied",
            {kTwoNotes, {outside(Style::kTruncate, 0, 2), outside(Style::kSed), act(Act::kPageOpen)}}},
        Row{"a sync engine's temporary file is left alone through saves and start-ups",
            {kTwoNotes,
             {outside(Style::kSyncTemp, 0, 1), act(Act::kPageSave), act(Act::kStartup),
              act(Act::kReconcile), act(Act::kKilledStartup)}}},
        Row{"a note emptied and rewritten by another program, then opened and versioned",
            {kTwoNotes,
             {outside(Style::kTruncate, 0, 1), act(Act::kPageOpen), act(Act::kPageVersion)}}},
        Row{"the same with another seed",
            {kTwoNotes,
             {outside(Style::kTruncate, 0, 4), act(Act::kPageOpen), act(Act::kPageVersion)}}},
        Row{"a second process types into a note whose id holds a slash",
            {{{"a/b", "Slash"}, {"ab", "Joined"}},
             {Step{Act::kSecondPage, Style::kReopenAppend, 0, 6, 0, 1}, act(Act::kPageSave, 0)}}},
        Row{"versions saved, restored and killed, with the clock a month ahead",
            {kTwoNotes,
             {act(Act::kPageVersion), act(Act::kPageSave), act(Act::kPageVersion),
              Step{Act::kClockJump, Style::kReopenAppend, 0, 1, 31LL * 86'400'000, 1},
              act(Act::kPageRestore), act(Act::kKilledSave), act(Act::kInvokeSave),
              act(Act::kStartup)}}}),
    [](const ::testing::TestParamInfo<Row>& info) { return "row" + std::to_string(info.index); });

}  // namespace
}  // namespace solvane::hunt
