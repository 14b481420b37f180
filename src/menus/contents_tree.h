#pragma once
// The table of contents as the entry menu shows it: entries with levels
// (1 the top), each entry the parent of the deeper entries that follow it up
// to the next of its level or above. An entry with children is open or
// closed; the rows shown are the entries whose every ancestor is open, in
// order. Entries count from 1; rows count from 1.

#include <vector>

namespace selfdoc {

class ContentsTree {
 public:
  ContentsTree() = default;
  // Entry i (from 1) at levels[i - 1]; every entry starts closed.
  explicit ContentsTree(std::vector<int> levels);

  int count() const { return static_cast<int>(levels_.size()); }
  // The entry above entry s in the tree, 0 for one at the top.
  int ParentOf(int s) const;
  // How many ancestors entry s has: its indentation.
  int DepthOf(int s) const;
  bool HasChildren(int s) const;
  bool IsOpen(int s) const;
  // Opening or closing an entry without children does nothing.
  void Open(int s);
  void Close(int s);
  // Opens every ancestor of s, so that it is shown.
  void Reveal(int s);
  // Opens the entries level by level, the top first, as far as the rows
  // shown stay within rows (at least the top entries are shown).
  void OpenToFit(int rows);

  // The entries shown, row by row.
  const std::vector<int>& rows() const { return rows_; }
  int rowCount() const { return static_cast<int>(rows_.size()); }
  // The entry on row r; 0 outside the rows.
  int EntryOnRow(int r) const;
  // The row entry s is shown on; 0 when it is hidden under a closed ancestor.
  int RowOf(int s) const;

 private:
  void Recount();
  // The rows that would be shown with every entry of depth below depth open
  // as well.
  int RowsOpenTo(int depth) const;

  std::vector<int> levels_;
  std::vector<int> parents_;  // by entry, from index 1
  std::vector<int> depths_;
  std::vector<char> hasChildren_;
  std::vector<char> open_;
  std::vector<int> rows_;
  std::vector<int> rowOf_;
};

}  // namespace selfdoc
