#include "shell/commands/dispatcher.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "shell/commands/command_router.h"
#include "shell/commands/json_records.h"
#include "shell/glass_back/glass_back.h"
#include "tests/support/temp_home.h"

namespace solvane {
namespace {

CommandMessage message(std::string name, std::string_view payload) {
  return CommandMessage{std::move(name), parse_payload(payload), std::string("main")};
}

std::string envelope(const CommandMessage& m) { return answer_envelope(route_command(m)); }

TEST(Dispatcher, AnswersArgumentsInOrderWithExactTexts) {
  testing::TempHome home;
  struct Case {
    const char* name;
    const char* payload;
    const char* answer;
  } cases[] = {
      {"Read_note", R"({"id":"a"})", R"({"ok":false,"error":"command Read_note not found"})"},
      {"read_note ", R"({"id":"a"})", R"({"ok":false,"error":"command read_note  not found"})"},
      {"read_note", R"({"id":7})",
       R"({"ok":false,"error":"invalid argument `id` of command `read_note`: invalid type: number, expected a string"})"},
      {"read_note", R"({})",
       R"({"ok":false,"error":"invalid argument `id` of command `read_note`: missing required key"})"},
      {"write_note_file", R"({"id":"a","content":null})",
       R"({"ok":false,"error":"invalid argument `content` of command `write_note_file`: invalid type: null, expected a string"})"},
      {"set_traffic_lights_visible", R"({"visible":"true"})",
       R"({"ok":false,"error":"invalid argument `visible` of command `set_traffic_lights_visible`: invalid type: string, expected a boolean"})"},
      {"set_traffic_lights_visible", R"({"visible":true,"extra":[1]})", R"({"ok":true,"value":null})"},
      {"set_traffic_lights_visible", R"({"visible":false})", R"({"ok":true,"value":null})"},
      {"restore_note_version", R"({"id":"a"})",
       R"({"ok":false,"error":"invalid argument `versionId` of command `restore_note_version`: missing required key"})"},
      {"read_note", "{\"id\":\"\xff\"}",
       nullptr},  // malformed payload: an argument error, never a crash
      {"plugin:glass-back|set_chrome", R"({"pane":"p","backLabel":"b","restorable":true,"pinned":true})",
       R"({"ok":true,"value":null})"},
      {"plugin:glass-back|set_chrome", R"({"pane":"p","restorable":"no"})",
       R"({"ok":false,"error":"invalid argument `backLabel` of command `set_chrome`: missing required key"})"},
      {"plugin:glass-back|set_markdown_bar", R"({"visible":"yes"})",
       R"({"ok":false,"error":"invalid argument `visible` of command `set_markdown_bar`: invalid type: string, expected a boolean"})"},
      {"plugin:glass-back|share_pdf", R"({"path":"/does/not/exist.pdf"})", R"({"ok":true,"value":null})"},
      {"plugin:glass-back|show_alert", R"({"title":"t","message":"m"})", R"({"ok":true,"value":null})"},
      {"plugin:glass-back|set_state", R"({})",
       R"({"ok":false,"error":"command plugin:glass-back|set_state not found"})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.payload);
    std::string got = envelope(message(c.name, c.payload));
    if (c.answer == nullptr) {
      EXPECT_TRUE(got.starts_with(R"({"ok":false,"error":"invalid argument `id` of command `read_note`)"))
          << got;
    } else {
      EXPECT_EQ(got, c.answer);
    }
  }
}

TEST(Dispatcher, ReportsRawPayloadsAndNonWindowSenders) {
  CommandMessage raw{"read_note", RawPayload{{1, 2, 3}}, std::string("main")};
  EXPECT_EQ(envelope(raw),
            R"({"ok":false,"error":"invalid argument `id` of command `read_note`: the payload is raw bytes, not a JSON object"})");

  CommandMessage no_window = message("set_traffic_lights_visible", R"({"visible":true})");
  no_window.window_label.reset();
  EXPECT_EQ(envelope(no_window),
            R"({"ok":false,"error":"command `set_traffic_lights_visible`: the calling web view is not the web view of a window"})");
}

TEST(Dispatcher, CommandsWithoutKeysIgnoreThePayload) {
  testing::TempHome home;
  const std::string with_object = envelope(message("read_tag_customization", "{}"));
  for (const CommandMessage& m :
       {message("read_tag_customization", "42"), message("read_tag_customization", "not json"),
        CommandMessage{"read_tag_customization", RawPayload{{0xff}}, std::string("main")}}) {
    EXPECT_EQ(envelope(m), with_object);
  }
  EXPECT_EQ(with_object.find("invalid argument"), std::string::npos) << with_object;
}

// The page's note commands with their argument keys, in the order it passes them.
std::vector<std::pair<std::string, std::vector<std::string>>> page_commands() {
  const std::string text = testing::read_file(std::filesystem::path(SOLVANE_SOURCE_DIR) /
                                              "webui/model/note-commands.json");
  const auto table = nlohmann::ordered_json::parse(text);
  std::vector<std::pair<std::string, std::vector<std::string>>> out;
  for (const auto& [name, keys] : table.items()) {
    out.emplace_back(name, keys.get<std::vector<std::string>>());
  }
  return out;
}

TEST(Dispatcher, RoutesExactlyTheCommandsThePageSends) {
  std::set<std::string> sent;
  for (const auto& [name, keys] : page_commands()) sent.insert(name);
  ASSERT_FALSE(sent.empty());
  std::set<std::string> routed;
  for (std::string_view name : dispatched_commands()) routed.insert(std::string(name));
  for (const auto& name : sent) EXPECT_TRUE(routed.contains(name)) << name << " is not routed";
  for (const auto& name : routed) EXPECT_TRUE(sent.contains(name)) << name << " is unknown to the page";

  // A payload without the keys never reaches a worker, so nothing touches disk.
  for (const auto& [name, keys] : page_commands()) {
    if (keys.empty()) continue;
    EXPECT_TRUE(dispatch_command(message(name, "[]")).has_value()) << name;
  }
  EXPECT_FALSE(dispatch_command(message("initialize_notes_store2", "{}")).has_value());
  EXPECT_FALSE(dispatch_command(message("", "{}")).has_value());
}

// Each key is given a number after valid values for the keys before it: the
// argument error names that key, so the native side reads the page's keys in
// the page's order.
TEST(Dispatcher, ReadsTheKeysThePagePassesInItsOrder) {
  testing::TempHome home;
  auto valid = [](const std::string& key) -> nlohmann::ordered_json {
    if (key == "visible") return true;
    if (key == "texts") return nlohmann::ordered_json::object();
    return "x";
  };
  for (const auto& [name, keys] : page_commands()) {
    SCOPED_TRACE(name);
    if (keys.empty()) {
      const std::string answer = envelope(message(name, "{}"));
      EXPECT_EQ(answer.find("invalid argument"), std::string::npos) << answer;
      continue;
    }
    nlohmann::ordered_json payload = nlohmann::ordered_json::object();
    for (const std::string& key : keys) {
      payload[key] = 7;
      const std::string answer = envelope(message(name, payload.dump()));
      const std::string expected = "invalid argument `" + key + "` of command `" + name + "`";
      EXPECT_NE(answer.find(expected), std::string::npos) << key << ": " << answer;
      payload[key] = valid(key);
    }
  }
}

// {"extra":[[…[]…]], <members>}: the whole payload nested `depth` deep.
std::string nested_payload(int depth, std::string_view members) {
  return "{\"extra\":" + std::string(depth - 1, '[') + std::string(depth - 1, ']') + "," +
         std::string(members) + "}";
}

TEST(Dispatcher, RefusesPayloadsNestedBeyondTheLimitWithTheArgumentError) {
  testing::TempHome home;
  struct Case {
    const char* name;
    const char* members;
    const char* key;  // the first key the command reads
    const char* answer_at_limit;
  } cases[] = {
      {"read_note", R"("id":"none")", "id", R"({"ok":true,"value":null})"},
      {"plugin:glass-back|show_alert", R"("title":"t","message":"m")", "title",
       R"({"ok":true,"value":null})"},
      {"plugin:glass-back|set_chrome", R"("pane":"p","backLabel":"b","restorable":true)", "pane",
       R"({"ok":true,"value":null})"},
      {"set_traffic_lights_visible", R"("visible":true)", "visible", R"({"ok":true,"value":null})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(envelope(message(c.name, nested_payload(kMaxPayloadDepth, c.members))),
              c.answer_at_limit);
    const std::string command = std::string_view(c.name).starts_with(kGlassBackPrefix)
                                    ? std::string(c.name).substr(kGlassBackPrefix.size())
                                    : c.name;
    const std::string refused = "{\"ok\":false,\"error\":\"invalid argument `" +
                                std::string(c.key) + "` of command `" + command +
                                "`: the payload is nested deeper than 64 levels\"}";
    for (int depth : {kMaxPayloadDepth + 1, 60000}) {
      EXPECT_EQ(envelope(message(c.name, nested_payload(depth, c.members))), refused) << depth;
    }
  }
  // A deep value that is not an object still reaches no worker.
  const std::string deep_array = std::string(60000, '[') + std::string(60000, ']');
  EXPECT_TRUE(std::holds_alternative<UnreadablePayload>(parse_payload(deep_array)));
}

TEST(JsonRecords, WritesTheRecordsCompactInDeclaredOrder) {
  NoteRecord note{"n/1", "Title", "", "0", {}, "a\tb\nc\x01 \xc3\xa9/\"\\"};
  EXPECT_EQ(note_record_json(note),
            "{\"id\":\"n/1\",\"title\":\"Title\",\"excerpt\":\"\",\"updatedAt\":\"0\",\"tags\":[],"
            "\"content\":\"a\\tb\\nc\\u0001 \xc3\xa9/\\\"\\\\\"}");
  MoveResult none;
  EXPECT_EQ(json_text(to_json(none)), R"({"moved":false,"note":null})");
  ExportResult cancelled;
  EXPECT_EQ(json_text(to_json(cancelled)), R"({"exported":false,"path":null,"format":null})");
  NoteStats stats{1700000000123, 0};
  EXPECT_EQ(json_text(to_json(stats)), R"({"createdAt":1700000000123,"updatedAt":0})");
  SaveVersionResult saved{false, VersionSummary{"T", "5", "t", "e", 3}};
  EXPECT_EQ(json_text(to_json(saved)),
            R"({"skipped":false,"version":{"id":"T","savedAt":"5","title":"t","excerpt":"e","wordCount":3}})");
}

TEST(JsonRecords, ListsAndSnapshotsAreTheTextOfTheirTree) {
  const std::vector<NoteRecord> notes = {
      {"a", "A", "No additional text", "1700000000000", {"work", "work/x"}, "# A\n"},
      {"b", "\xf0\x9f\x93\x9d \xe6\x97\xa5", "", "0", {}, "x\r\n\x1f\"\\ \xff\xc3(\x7f"},
      {"c", "Untitled", "e", "9", {"\xc3"}, std::string("nul\0in", 6)},
  };
  EXPECT_EQ(note_list_json(notes), json_text(to_json(notes)));
  EXPECT_EQ(note_list_json({}), "[]");

  StoreSnapshot snapshot{"/home/u/Documents/Solvane \"x\"", notes, {notes[2]}, {}, 3};
  const auto parsed = nlohmann::ordered_json::parse(snapshot_json(snapshot));
  std::vector<std::string> keys;
  for (const auto& [key, value] : parsed.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"path", "notes", "archivedNotes",
                                            "recentlyDeletedNotes", "icloudPlaceholders"}));
  EXPECT_EQ(parsed["path"], snapshot.path);
  EXPECT_EQ(json_text(parsed["notes"]), note_list_json(notes));
  EXPECT_EQ(json_text(parsed["archivedNotes"]), note_list_json({notes[2]}));
  EXPECT_EQ(json_text(parsed["recentlyDeletedNotes"]), "[]");
  EXPECT_EQ(json_text(parsed["icloudPlaceholders"]), "3");
}

}  // namespace
}  // namespace solvane
