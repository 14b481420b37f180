#pragma once
// terminfo's parameter language (terminfo(5), "Parameterized Strings"): a
// capability such as cup or setaf filled in with its numbers, as tparm
// fills it in, by the program itself.

#include <string>
#include <string_view>

namespace selfdoc::terminfo {

// capability with the numbers a and b as its first two parameters (the rest
// 0); its padding marks are left in.
std::string FillParameters(std::string_view capability, int a, int b = 0);

}  // namespace selfdoc::terminfo
