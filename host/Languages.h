#pragma once

#include <string>
#include <vector>

namespace host {

// The user's languages as two- or three-letter codes, most preferred first, from the first
// of LANGUAGE (a ":" list), LC_ALL, LC_MESSAGES and LANG that names one: "zh_CN.UTF-8"
// gives "zh", "pt-BR" gives "pt". "en" when none does.
std::vector<std::string> preferredLanguages();

}  // namespace host
