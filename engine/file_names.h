#pragma once
// The main program writes "Cut.ini", "DETAILS.DBF" and "CUT_RES.DBF" while the
// engine asks for "cut.ini", "details.dbf" and "cut_res.dbf": on a file system
// that compares names with regard to case a file is looked up without it.

#include <string>

namespace cut {

// PATH when such a file exists; otherwise the first entry of PATH's folder
// whose name equals PATH's last component without regard to case; otherwise
// PATH unchanged (opening it then fails as it would have).
std::string FindNoCase(const std::string& path);

} // namespace cut
