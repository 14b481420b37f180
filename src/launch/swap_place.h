#pragma once
// Where the swap file goes and what it is called: the first existing one of
// the temporary places the host offers (on POSIX the runtime directory, else
// TMPDIR, else /tmp), else the current directory, and the name
// "qzswap1.$$$", whose digit moves on past files in use; a swap file left from
// two or more days before, or by a viewer that has ended, is deleted.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/bounded_string.h"
#include "platform/clock.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/swap_files.h"

namespace selfdoc {

using SwapFileName = BoundedString<11>;
inline constexpr std::string_view kFirstSwapFileName = "qzswap1.$$$";
inline constexpr std::size_t kSwapDigit = 6;  // the "1"

// A place the swap file may go: an existing directory.
bool IsFixedDisk(FileSystem& files, std::string_view directory);

// The directory for the swap file, ending in a directory separator.
std::string SwapRoot(const Environment& environment, FileSystem& files);

// A swap file of fileTime, seen today, is left from an earlier run: its day of
// the month lies more than one day before today's, or its month more than
// one month before this one. Day and month are compared each on its own, and
// the year not at all.
bool IsStaleSwapFile(const DateTime& fileTime, const DateTime& today);

// The swap file's path in root: name, its digit moved on past each file in
// use (up to 9, which is used without looking); a stale one, or one whose
// viewer has ended (when swapFiles is given to tell), is deleted and its
// name taken, or passed over like one in use when it cannot be deleted.
std::string ChooseSwapPath(FileSystem& files, const Clock& clock, std::string_view root, SwapFileName& name,
                           SwapFiles* swapFiles = nullptr);

}  // namespace selfdoc
