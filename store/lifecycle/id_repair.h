// Start-up's id repair: every note file found without an id gets one.
//
// Runs on the command thread; the own-write registry's lock is taken once
// for each file repaired.
#pragma once

#include <initializer_list>
#include <vector>

#include "store/lifecycle/note_scan.h"

namespace solvane {

// Every readable note of `folders` without an id gets the name-based id of its
// stem ("note" for a stem that is empty or not UTF-8), or a version 7 id when
// another file of the folders already carries that id; a sync program's
// conflict file whose original lies beside it is left to the duplicate
// repair. Each file is rewritten (announced, keeping its modification time)
// only while it is as scanned; one changed since is read again and repaired
// from its new text, unless it carries an id now. The notes take their new
// texts; failures leave a file as far as its repair got.
void repair_missing_ids(std::initializer_list<std::vector<ScannedNote>*> folders);

}  // namespace solvane
