#pragma once
// Every message box of the engine goes through here, so that the program that
// loads the library decides how a box is shown (a real window, a log, a test).

#include <string>

namespace cut {

void ShowMessage(const std::string& text, const std::string& caption);

} // namespace cut
