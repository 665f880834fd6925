#pragma once
// The windows of the main program beyond the main window, created once at
// the main window's first activation (when the database is open) and
// connected to its hooks.

namespace sarnelo {

// Sets the hooks; the windows live until the program ends.
void installProgramWindows();

} // namespace sarnelo
