// The X display going away under the application (the server was ended or
// crashed, a logout ended it before any signal): the texts the page handed
// over are stored before the process ends, which it then does with status 1
// as before. The page cannot store anything any more: its window is gone.
#pragma once

namespace solvane {

// Replaces the toolkit's handler of a broken X connection; main thread,
// once the display is open. Does nothing on other window systems.
void store_edits_when_display_lost();

}  // namespace solvane
