#pragma once
// GitHub's alerts: a quote whose first line is "[!NOTE]", "[!TIP]",
// "[!IMPORTANT]", "[!WARNING]" or "[!CAUTION]" alone is a labelled box.

#include <optional>
#include <string>

struct cmark_node;

namespace selfdoc::authoring {

// The label of the alert ("Note") when quote is one, after taking its marker
// out of the quote's first paragraph (and that paragraph, when nothing else
// is in it).
std::optional<std::string> TakeAlertLabel(cmark_node* quote);

}  // namespace selfdoc::authoring
