#include "shell/commands/held_edits.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "shell/commands/command_router.h"
#include "shell/commands/dispatcher.h"
#include "tests/support/temp_home.h"

namespace solvane {
namespace {

CommandMessage hand_over(std::string_view payload) {
  return CommandMessage{"hold_pending_edits", parse_payload(payload), std::string("main")};
}

// Stores with a fake save that fails for the ids in `failing`; answers the
// ids and texts it was given.
std::vector<std::pair<std::string, std::string>> store_all(HeldEdits& held,
                                                           std::vector<std::string> failing = {}) {
  std::vector<std::pair<std::string, std::string>> saved;
  held.store_all([&](const std::string& id, const std::string& text) -> Status {
    saved.emplace_back(id, text);
    for (const auto& each : failing) {
      if (each == id) return error("disk full");
    }
    return {};
  });
  return saved;
}

using Saved = std::vector<std::pair<std::string, std::string>>;

TEST(HeldEdits, KeepsTheNewestTextOfEachNoteUntilItIsStoredOrDropped) {
  HeldEdits held;
  ASSERT_TRUE(held.take(hand_over(R"({"texts":{"a":"# A1","b":"# B"},"place":null})")).ok);
  ASSERT_TRUE(held.take(hand_over(R"({"texts":{"a":"# A2","c":"# C"},"place":null})")).ok);
  ASSERT_TRUE(held.take(hand_over(R"({"texts":{"c":null},"place":null})")).ok);
  // The page's own save of an older text keeps the newer one; of the same
  // text, drops it.
  held.stored("a", "# A1");
  held.stored("b", "# B");
  EXPECT_EQ(store_all(held, {"a"}), (Saved{{"a", "# A2"}}));
  // A failed store stays held; a stored one is gone.
  EXPECT_EQ(store_all(held), (Saved{{"a", "# A2"}}));
  EXPECT_TRUE(held.empty());
  EXPECT_EQ(store_all(held), Saved{});
}

TEST(HeldEdits, HoldsThePlaceTheLastHandOverNamed) {
  HeldEdits held;
  ASSERT_TRUE(held.take(hand_over(R"({"texts":{},"place":{"id":"n1","anchor":3,"head":7}})")).ok);
  ASSERT_TRUE(held.place());
  EXPECT_EQ(held.place()->id, "n1");
  EXPECT_EQ(held.place()->anchor, 3);
  EXPECT_EQ(held.place()->head, 7);
  ASSERT_TRUE(held.take(hand_over(R"({"texts":{}})")).ok);
  EXPECT_FALSE(held.place());
  ASSERT_TRUE(held.take(hand_over(R"({"texts":{"a":"x"},"place":{"id":"n2","anchor":0,"head":0}})")).ok);
  held.clear();
  EXPECT_FALSE(held.place());
  EXPECT_TRUE(held.empty());
}

TEST(HeldEdits, RefusesMalformedHandOversWithoutChangingWhatIsHeld) {
  const char* payloads[] = {
      R"([])",
      R"({})",
      R"({"texts":["a"]})",
      R"({"texts":{"a":7}})",
      R"({"texts":{"a":"ok","b":false}})",
      R"({"texts":{},"place":{"id":"n"}})",
      R"({"texts":{},"place":{"id":3,"anchor":0,"head":0}})",
      R"({"texts":{},"place":{"id":"n","anchor":1.5,"head":0}})",
      "not json",
  };
  HeldEdits held;
  ASSERT_TRUE(held.take(hand_over(R"({"texts":{"kept":"# K"},"place":{"id":"kept","anchor":1,"head":1}})")).ok);
  for (const char* payload : payloads) {
    SCOPED_TRACE(payload);
    CommandAnswer answer = held.take(hand_over(payload));
    EXPECT_FALSE(answer.ok);
    EXPECT_TRUE(answer.error.starts_with("invalid argument `")) << answer.error;
    EXPECT_NE(answer.error.find("of command `hold_pending_edits`"), std::string::npos) << answer.error;
  }
  EXPECT_EQ(held.place()->id, "kept");
  EXPECT_EQ(store_all(held), (Saved{{"kept", "# K"}}));
}

TEST(HeldEdits, ThePagesSaveReleasesTheTextItWroteAndTheRestIsStoredWithTheSavePath) {
  testing::TempHome home;
  held_edits().clear();
  auto dispatch = [](std::string name, std::string_view payload) {
    auto answer = dispatch_command(CommandMessage{std::move(name), parse_payload(payload), std::string("main")});
    EXPECT_TRUE(answer && answer->ok) << (answer ? answer->error : "not handled");
  };
  dispatch("hold_pending_edits", R"({"texts":{"saved":"# Saved\n","left":"# Left\n\ntyped last"},"place":null})");
  dispatch("write_note_file", R"({"id":"saved","content":"# Saved\n"})");
  EXPECT_TRUE(store_held_edits().empty());
  EXPECT_TRUE(held_edits().empty());
  auto left = dispatch_command(CommandMessage{"read_note", parse_payload(R"({"id":"left"})"), std::string("main")});
  ASSERT_TRUE(left && left->ok);
  EXPECT_NE(left->json.find("typed last"), std::string::npos) << left->json;
}

}  // namespace
}  // namespace solvane
