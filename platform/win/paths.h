// The one place where a Windows path, as the program keeps it, becomes a Linux path.
// Drive letters and UNC shares map to folders named in the path settings; every existing
// component is matched without regard to case; components that do not exist yet are kept
// as given. Program-side text is Windows-1252, native paths are UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace win {

// Converts a program path to the native path to open. Forms understood:
//   "C:\dir\file", "C:dir"       a drive letter: the folder mapped to that drive
//   "\\server\share\dir"         a UNC name: the folder mapped to that share
//   "\dir\file", "/dir/file"     rooted without a drive: the native root
//   "dir\file"                   relative to the current directory
// Runs of separators count as one; "." and ".." are applied before any look-up.
// Returns "" when the drive or share has no mapping (the caller's open then fails).
std::string toNativePath(const char* windowsPath);
std::string toNativePath(const std::string& windowsPath);

// The program form of a native path: Windows-1252, backslashes, and the drive whose folder
// holds it ("/home/a/x" -> "C:\x" when C: is /home/a). Z: is the native root unless the
// settings map it elsewhere, so every absolute path gets a drive. A relative path stays
// relative.
std::string fromNativePath(std::string_view nativePath);

// A program path as the user reads it: the native path, in Windows-1252; a native folder
// with names joined on by backslashes too. Text that is no path (no drive, root or
// backslash), and a path whose drive has no folder, is shown as given.
std::string displayPath(std::string_view programPath);
// A path the user typed back: a native absolute path ("/..." or "~/...") becomes the
// program path; anything else, a Windows path included, is taken as typed.
std::string programPathFromDisplay(std::string_view typed);

// Path settings. They are read on first use from the file named by the environment
// variable NORVA_PATH_SETTINGS, else "$XDG_CONFIG_HOME/NorvaPlus/paths.conf" (XDG_CONFIG_HOME
// defaults to ~/.config). One mapping a line, '#' starts a comment:
//   S: = /srv/office
//   \\server\share = /mnt/share
// C: maps to the user's home and Z: to the native root unless the file says otherwise.
// The settings are read again when HOME, XDG_CONFIG_HOME or NORVA_PATH_SETTINGS change.
std::string pathSettingsFile();
// Forgets mappings set through the calls below and reads the settings again.
void reloadPathSettings();
// Maps a drive letter (either case) to a native folder; an empty folder removes the mapping.
void setDriveFolder(char drive, const std::string& nativeFolder);
// Maps "\\server\share" (either separator, any case) to a native folder; empty removes it.
void setUncFolder(std::string_view uncRoot, const std::string& nativeFolder);
// The native folder of a drive letter, "" when unmapped.
std::string driveFolder(char drive);

}  // namespace win
