#include "shell/app/run.h"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "shell/app/command_line.h"
#include "shell/app/address_limit.h"
#include "shell/app/one_instance.h"
#include "shell/app/setup.h"
#include "shell/app/shell_platform.h"
#include "shell/commands/dispatcher.h"
#include "shell/commands/held_edits.h"
#include "shell/config/app_config.h"
#include "store/layout/notes_layout.h"
#include "webui/config/page_files.h"

namespace solvane {
namespace {

constexpr size_t kConfigThreadStack = 8 * 1024 * 1024;

[[noreturn]] void fatal(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  std::fflush(stderr);
  std::_Exit(101);
}

struct ConfigJob {
  std::optional<AppContext> context;
};

void* build_context_on_config_thread(void* arg) {
  auto* job = static_cast<ConfigJob*>(arg);
  try {
    job->context = generate_app_context(page_files(), page_script_hashes());
  } catch (...) {
    job->context.reset();
  }
  return nullptr;
}

AppContext build_context() {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, kConfigThreadStack);
  ConfigJob job;
  pthread_t thread;
  int rc = pthread_create(&thread, &attr, build_context_on_config_thread, &job);
  pthread_attr_destroy(&attr);
  if (rc != 0) fatal(std::string("unable to create thread with 8MiB stack: ") + std::strerror(rc));
  pthread_setname_np(thread, "gen-app-config");
  pthread_join(thread, nullptr);
  if (!job.context) fatal("the generated application configuration failed during creation");
  return std::move(*job.context);
}

}  // namespace

[[noreturn]] void run(int argc, char** argv) {
  explain_start_failures_under_address_limit();
  const CommandLine line = read_command_line(argc, argv);
  switch (line.action) {
    case CommandLine::Action::kHelp:
      std::fputs(help_text().c_str(), stdout);
      std::fflush(stdout);
      std::_Exit(0);
    case CommandLine::Action::kVersion:
      std::fputs(version_text().c_str(), stdout);
      std::fflush(stdout);
      std::_Exit(0);
    case CommandLine::Action::kRefuse:
      std::fprintf(stderr, "solvane: '%s' is not an option (solvane --help lists them)\n",
                   line.refused.c_str());
      std::fflush(stderr);
      std::_Exit(2);
    case CommandLine::Action::kRun:
      break;
  }
  ShellOptions options;
  options.automation = line.automation;
  // One instance per notes folder: its own id on the session bus, and the
  // folder's lock for where there is no bus. A driver's instances share a
  // folder in turn and take neither.
  options.application_id = std::string(kAppIdentifier);
  if (Result<std::filesystem::path> notes = notes_folder(); notes.ok()) {
    options.application_id = application_id_for(*notes);
    if (!options.automation) {
      options.claim_folder = [folder = *notes]() -> Status {
        static std::optional<FolderLock> held;
        auto lock = FolderLock::take(folder);
        if (!lock.ok()) return std::move(lock).take_error();
        held = std::move(*lock);
        return {};
      };
    }
  }
  // What a crash left is stored before anything reads the notes; the
  // store's first load then runs beside the window's start.
  options.toolkit_ready = [] {
    start_edit_journal();
    start_first_load();
  };
  AppContext context = build_context();
  Result<int> status = run_shell(context, options, setup_app);
  if (!status.ok()) fatal(status.error());
  finish_first_load();  // a page that never asked must not cut its writes short
  // The watcher thread runs until the process ends; end it here without
  // running static destructors under its feet.
  std::fflush(nullptr);
  std::_Exit(*status);
}

}  // namespace solvane
