// Black-box: solvane-invoke runs one page command through the dispatcher.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/invoke_run.h"
#include "tests/support/temp_home.h"

extern char** environ;

namespace solvane {
namespace {

struct InvokeRun {
  int status = -1;
  std::string out;
};

InvokeRun invoke(std::vector<std::string> args) {
  std::string program = std::string(SOLVANE_BINARY_DIR) + "/solvane-invoke";
  args.insert(args.begin(), program);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
  posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
  pid_t pid;
  InvokeRun run;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
    close(pipe_fds[1]);
    std::array<char, 4096> buffer;
    ssize_t n;
    while ((n = read(pipe_fds[0], buffer.data(), buffer.size())) > 0) run.out.append(buffer.data(), n);
    int status = 0;
    waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  } else {
    close(pipe_fds[1]);
  }
  close(pipe_fds[0]);
  posix_spawn_file_actions_destroy(&actions);
  return run;
}

TEST(SolvaneInvoke, ReadsNotesOfAHandMadeFolderThroughTheDispatcher) {
  testing::TempHome home;
  const auto notes = home.notes();
  testing::write_file(notes / "with-id.md", "---\nid: n1\ntags: [work, 'home']\n---\n# Plan\nFirst line\n");
  testing::write_file(notes / "Bare note.md", "Just text\n\nmore");
  testing::write_file(notes / "crlf.md", "---\r\nid: fake\r\n---\r\nBody");
  testing::write_file(notes / "Plan.MD", "---\nid: upper\n---\n## **Upper**\n");
  testing::write_file(notes / ".x.md.icloud", "placeholder");
  testing::write_file(notes / "archived" / "old.md", "---\nid: archived-only\n---\nOld\n");

  struct Case {
    const char* id;
    const char* prefix;  // the answer up to "updatedAt"
    const char* suffix;  // the answer from "tags" on
  } cases[] = {
      {"n1", R"({"ok":true,"value":{"id":"n1","title":"Plan","excerpt":"First line","updatedAt":")",
       R"(","tags":["work","home"],"content":"---\nid: n1\ntags: [work, 'home']\n---\n# Plan\nFirst line\n"}})"},
      {"Bare note", R"({"ok":true,"value":{"id":"Bare note","title":"Just text","excerpt":"Just text","updatedAt":")",
       R"(","tags":[],"content":"Just text\n\nmore"}})"},
      {"crlf", R"({"ok":true,"value":{"id":"crlf","title":"Untitled","excerpt":"Body","updatedAt":")",
       R"(","tags":[],"content":"---\r\nid: fake\r\n---\r\nBody"}})"},
      {"upper", R"({"ok":true,"value":{"id":"upper","title":"Upper","excerpt":"No additional text","updatedAt":")",
       R"(","tags":[],"content":"---\nid: upper\n---\n## **Upper**\n"}})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    InvokeRun run = invoke({"read_note", std::string(R"({"id":")") + c.id + "\"}"});
    EXPECT_EQ(run.status, 0);
    ASSERT_TRUE(run.out.starts_with(c.prefix)) << run.out;
    const std::string line = run.out.substr(0, run.out.size() - 1);
    ASSERT_TRUE(line.ends_with(c.suffix)) << run.out;
    const std::string ms = line.substr(std::string(c.prefix).size(),
                                       line.size() - std::string(c.prefix).size() -
                                           std::string(c.suffix).size());
    EXPECT_EQ(ms.size(), 13u) << ms;
    EXPECT_EQ(ms.find_first_not_of("0123456789"), std::string::npos) << ms;
  }
  for (const char* id : {"unknown", "archived-only"}) {
    EXPECT_EQ(invoke({"read_note", std::string(R"({"id":")") + id + "\"}"}).out,
              "{\"ok\":true,\"value\":null}\n");
  }
}

TEST(SolvaneInvoke, ReadsItsArgumentsFromStandardInputAfterADash) {
  testing::TempHome home;
  // Past the 128 KiB that one command-line argument may hold.
  std::string body = "# Long\n";
  while (body.size() < 200 * 1024) body += "a line of the long note\n";
  const std::string args = nlohmann::json{{"id", "long"}, {"content", body}}.dump();
  testing::InvokeRun run = testing::run_invoke({"write_note_file", "-"}, args);
  EXPECT_EQ(run.status, 0);
  ASSERT_TRUE(run.out.starts_with("{\"ok\":true,")) << run.out.substr(0, 200);
  EXPECT_EQ(testing::read_file(home.notes() / "Long.md"), "---\nid: long\n---\n" + body);

  EXPECT_EQ(testing::run_invoke({"read_note", "-"}, "{\"id\":").out.substr(0, 12),
            "{\"ok\":false,");
  EXPECT_EQ(testing::run_invoke({"read_note", "-"}, "{\"id\":\"none\"}").out,
            "{\"ok\":true,\"value\":null}\n");
}

TEST(SolvaneInvoke, RefusesDeeplyNestedPayloadsAndRendersDeepNotes) {
  testing::TempHome home;
  const std::string deep = std::string(60000, '[') + std::string(60000, ']');
  const std::string alert = "{\"extra\":" + deep + ",\"title\":\"t\",\"message\":\"m\"}";
  testing::InvokeRun refused = testing::run_invoke({"plugin:glass-back|show_alert", "-"}, alert);
  EXPECT_EQ(refused.status, 0);
  EXPECT_EQ(refused.out,
            "{\"ok\":false,\"error\":\"invalid argument `title` of command `show_alert`: the "
            "payload is nested deeper than 64 levels\"}\n");

  std::string quotes;
  for (int i = 0; i < 12000; ++i) quotes += "> ";
  const std::string note = nlohmann::json{{"id", "deep"}, {"content", quotes + "deep\n"}}.dump();
  testing::InvokeRun rendered = testing::run_invoke({"render_note_pdf", "-"}, note);
  EXPECT_EQ(rendered.status, 0);
  EXPECT_TRUE(rendered.out.starts_with("{\"ok\":true,\"value\":\"/")) << rendered.out;
}

TEST(SolvaneInvoke, AnswersErrorsInTheEnvelopeAndUsageWithStatusTwo) {
  testing::TempHome home;
  EXPECT_EQ(invoke({"read_note", "{\"id\":1}"}).out,
            "{\"ok\":false,\"error\":\"invalid argument `id` of command `read_note`: invalid type: "
            "number, expected a string\"}\n");
  EXPECT_EQ(invoke({"nope"}).out, "{\"ok\":false,\"error\":\"command nope not found\"}\n");
  EXPECT_EQ(invoke({}).status, 2);
  EXPECT_EQ(invoke({"a", "b", "c"}).status, 2);
}

}  // namespace
}  // namespace solvane
