/*
 * Works out parents and depths from a flat list of levels in one pass, then keeps one open flag
 * per entry. The shown rows and their reverse map are derived from those flags by Recount, so a
 * change of flags must be followed by it before rows are read. Arrays by entry leave slot 0
 * unused, but the levels start at index 0.
 */
#include "menus/contents_tree.h"

#include <algorithm>
#include <cstddef>

namespace selfdoc {

namespace {

std::size_t At(int s) { return static_cast<std::size_t>(s); }

}  // namespace

ContentsTree::ContentsTree(std::vector<int> levels) : levels_(std::move(levels)) {
  const int n = count();
  parents_.assign(At(n) + 1, 0);
  depths_.assign(At(n) + 1, 0);
  hasChildren_.assign(At(n) + 1, 0);
  open_.assign(At(n) + 1, 0);
  // The entries that are still open to children, nearest last: an entry's
  // parent is the nearest of them at a lower level.
  std::vector<int> path;
  for (int s = 1; s <= n; ++s) {
    // Levels 1, 2, 3, 2 give parents 0, 1, 2, 1: the last entry pops both the 3 and the equal 2.
    const int level = levels_[At(s - 1)];
    while (!path.empty() && levels_[At(path.back() - 1)] >= level) path.pop_back();
    parents_[At(s)] = path.empty() ? 0 : path.back();
    depths_[At(s)] = static_cast<int>(path.size());
    if (!path.empty()) hasChildren_[At(path.back())] = 1;
    path.push_back(s);
  }
  Recount();
}

int ContentsTree::ParentOf(int s) const { return s >= 1 && s <= count() ? parents_[At(s)] : 0; }
int ContentsTree::DepthOf(int s) const { return s >= 1 && s <= count() ? depths_[At(s)] : 0; }
bool ContentsTree::HasChildren(int s) const { return s >= 1 && s <= count() && hasChildren_[At(s)] != 0; }
bool ContentsTree::IsOpen(int s) const { return HasChildren(s) && open_[At(s)] != 0; }

void ContentsTree::Open(int s) {
  if (!HasChildren(s) || IsOpen(s)) return;
  open_[At(s)] = 1;
  Recount();
}

void ContentsTree::Close(int s) {
  if (!IsOpen(s)) return;
  // Flags of entries further down are kept, so reopening this one brings back the same rows.
  open_[At(s)] = 0;
  Recount();
}

void ContentsTree::Reveal(int s) {
  bool changed = false;
  for (int p = ParentOf(s); p != 0; p = ParentOf(p)) {
    changed = changed || open_[At(p)] == 0;
    open_[At(p)] = 1;
  }
  if (changed) Recount();
}

int ContentsTree::RowsOpenTo(int depth) const {
  int shown = 0;
  for (int s = 1; s <= count(); ++s) {
    // Shown when each ancestor is open now or lies above depth.
    bool visible = true;
    // Only counts, changing no flag: with levels 1, 2, 3, 2 all closed, depth 1 gives 3 rows and
    // depth 2 gives 4.
    for (int p = ParentOf(s); p != 0 && visible; p = ParentOf(p)) visible = open_[At(p)] != 0 || DepthOf(p) < depth;
    shown += visible ? 1 : 0;
  }
  return shown;
}

void ContentsTree::OpenToFit(int rows) {
  // A greater depth never shows fewer rows, so the search can stop at the first depth that does
  // not fit. Entries already open stay open, even if they alone exceed the limit.
  const int deepest = count() > 0 ? *std::max_element(depths_.begin(), depths_.end()) : 0;
  int depth = 0;
  while (depth < deepest && RowsOpenTo(depth + 1) <= rows) ++depth;
  for (int s = 1; s <= count(); ++s) {
    if (DepthOf(s) < depth && HasChildren(s)) open_[At(s)] = 1;
  }
  Recount();
}

void ContentsTree::Recount() {
  rows_.clear();
  rowOf_.assign(At(count()) + 1, 0);
  // An entry is shown when its parent is shown and open.
  std::vector<char> shown(At(count()) + 1, 0);
  // A parent has a lower number than its children, so its shown flag is already settled when they
  // are reached.
  for (int s = 1; s <= count(); ++s) {
    const int p = parents_[At(s)];
    shown[At(s)] = p == 0 || (shown[At(p)] != 0 && open_[At(p)] != 0) ? 1 : 0;
    if (shown[At(s)] == 0) continue;
    rows_.push_back(s);
    rowOf_[At(s)] = rowCount();
  }
}

int ContentsTree::EntryOnRow(int r) const { return r >= 1 && r <= rowCount() ? rows_[At(r - 1)] : 0; }

int ContentsTree::RowOf(int s) const { return s >= 1 && s <= count() ? rowOf_[At(s)] : 0; }

}  // namespace selfdoc
