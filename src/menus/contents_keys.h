#pragma once
// The keys of the table of contents: Up and Down (round the ends), Home, End,
// PgUp and PgDn move the highlight over the rows shown; Right and "+" open
// the highlighted entry (on an open one, go to its first subsection); Left
// and "-" close it (on a closed one, go to its parent); Enter, "C", Esc and
// "Q" as in the column menu. Keys not in the table are ignored.

#include <span>

#include "menus/contents_tree.h"
#include "menus/menu_keys.h"
#include "platform/key_codes.h"
#include "platform/key_source.h"

namespace selfdoc {

struct ContentsKeyContext {
  int& selection;  // the highlighted entry, shown in the tree
  ContentsTree& tree;
  int pageRows;  // rows PgUp and PgDn move by
};

using ContentsKeyHandler = MenuOutcome (*)(ContentsKeyContext&);

struct ContentsKeyBinding {
  KeyCode key;
  ContentsKeyHandler handler;
  const char* name;
};

std::span<const ContentsKeyBinding> ContentsKeyTable();

// Runs the handler of key (upper-cased); kStay for a key without one.
MenuOutcome ActOnContentsKey(KeyCode key, ContentsKeyContext& context);

// The wheel moves the highlight as Up and Down do; a press on a row's entry
// (entryAt, 0 for none) highlights and accepts it.
MenuOutcome ActOnContentsMouse(const MouseReport& report, int entryAt, ContentsKeyContext& context);

}  // namespace selfdoc
