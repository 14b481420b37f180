#pragma once
// The door through which tests and fuzzers set a viewer's state directly (a
// window position, a mark, colours) to start from a case the keys would take
// long to reach. The program itself changes the state only through the
// viewer's operations.

#include "viewer/viewer.h"

namespace selfdoc {

class ViewerTestAccess {
 public:
  static ViewerState& State(Viewer& viewer) { return viewer.state_; }
};

}  // namespace selfdoc
