// Where this process looks for a library named without its folder, set at
// the very start of the program on Windows.
#pragma once

namespace card {

// Restricts the search to the program's own folder and Windows' System32,
// and takes the current folder out of it: a file dropped in the folder the
// card was started from, or in one a file dialog moved to, is never loaded.
// On a Windows 7 without the update that brings SetDefaultDllDirectories,
// only the current folder is taken out.
void restrictLibrarySearch();

} // namespace card
