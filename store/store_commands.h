// The store's page commands: one worker per command of the page.
//
// Each worker resolves the notes folder first, does its work and returns a
// fresh record or its CommandError text (the exact texts of the commands).
// Workers run on the thread that delivered the command (the window's main
// thread); they share nothing across calls but files and the own-write
// registry.
#pragma once

#include <string>
#include <vector>

#include "store/records.h"
#include "store/result.h"

namespace solvane {

// store/lifecycle
Result<StoreSnapshot> initialize_notes_store();
Result<std::vector<NoteRecord>> reconcile_notes();
Result<MoveResult> archive_note_file(const std::string& id);
Result<NoteRecord> restore_archived_note(const std::string& id);
Result<MoveResult> delete_note_file(const std::string& id);
Result<NoteRecord> restore_deleted_note(const std::string& id);
Status permanently_delete_deleted_note(const std::string& id);

// store/note
Result<std::optional<NoteRecord>> read_note(const std::string& id);
Result<NoteRecord> write_note_file(const std::string& id, const std::string& content);
Result<NoteRecord> write_note_preserve_mtime(const std::string& id, const std::string& content);
Status set_sync_base(const std::string& id, const std::string& content);
Result<NoteStats> note_stats(const std::string& id);
Status show_note_in_file_manager(const std::string& id);
Result<std::string> read_tag_customization();
Status write_tag_customization(const std::string& content);

// store/versions
Result<SaveVersionResult> save_note_version(const std::string& id, const std::string& content);
Result<std::vector<VersionSummary>> list_note_versions(const std::string& id);
Result<VersionDetail> read_note_version(const std::string& id, const std::string& version_id);
Result<NoteRecord> restore_note_version(const std::string& id, const std::string& version_id,
                                        const std::string& current_content);

}  // namespace solvane
