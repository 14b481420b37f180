#pragma once
// The viewer's commands: a table from key to one handler per command. A key is
// looked up as the key loop has it: its code upper-cased (extended or not),
// F10 made "M" and Enter made "R", and the extended flag. A key with no
// command does nothing. A few ordinary keys whose case matters (n and N, g
// and G) are bound exactly as typed; those are looked up first.
//
// Each viewer owns its table. The viewer binds its own commands (movement,
// marks, the bookmark, sections, colours) when it is made; the commands of the
// layers above it (find, output, the menu, help and information, programs) are
// bound by the frame, which makes their objects, before the key loop runs:
//
//   viewer.BindCommand(KeyCode{'F', false}, [&find] { find.FindText(); });

#include <functional>
#include <map>
#include <utility>

#include "platform/key_codes.h"

namespace selfdoc {

class CommandTable {
 public:
  using Command = std::function<void()>;

  // Binds command to key, in place of whatever was bound to it.
  void Bind(KeyCode key, Command command) { commands_.insert_or_assign(key, std::move(command)); }

  // Binds command to key as typed, not upper-cased.
  void BindExact(KeyCode key, Command command) { exactCommands_.insert_or_assign(key, std::move(command)); }

  // The command bound to key (not as typed); empty when none is.
  Command Find(KeyCode key) const {
    const auto found = commands_.find(key);
    return found == commands_.end() ? Command{} : found->second;
  }

  // Runs the command bound to key; false when none is.
  bool Run(KeyCode key) const { return RunFrom(commands_, key); }
  // Runs the command bound to key as typed; false when none is.
  bool RunExact(KeyCode key) const { return RunFrom(exactCommands_, key); }

 private:
  static bool RunFrom(const std::map<KeyCode, Command>& table, KeyCode key) {
    const auto found = table.find(key);
    if (found == table.end()) return false;
    found->second();
    return true;
  }

  std::map<KeyCode, Command> commands_;
  std::map<KeyCode, Command> exactCommands_;
};

}  // namespace selfdoc
