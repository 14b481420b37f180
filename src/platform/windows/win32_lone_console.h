#pragma once
// A console that belongs to this program alone: one Windows made for it
// because it was started from Explorer (a double click), not from a shell.
// Its window closes when the program ends, so a message written just before
// would be gone before it can be read.

namespace selfdoc {

// Whether the console is this program's alone, by the number of processes
// attached to it (GetConsoleProcessList): a shell's console has the shell too.
bool ConsoleIsOursAlone(unsigned long attachedProcesses);

// Where standard input is a console of this program's alone, says "Press a
// key to close this window." on standard error and waits for a key.
void HoldLoneConsoleForAKey();

}  // namespace selfdoc
