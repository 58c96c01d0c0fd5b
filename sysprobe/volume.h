// Volume facts behind the machine information exports: a program path reduced to the root
// of its volume (the drive's or the share's folder), its label and serial. Free space is
// measured by the path layer (platform/win/volume.h).
// Linux file systems rarely let a user write their label, so labels set here live in the
// program's own label store; a label the file system itself carries is read when the store
// has none.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace sysprobe {

// Native folder of the volume root of a program path ("S:\x\y" -> the folder of S:,
// "\\srv\share\x" -> the folder of \\srv\share). nullopt when the drive or share is not
// mapped or its folder does not exist.
std::optional<std::string> volumeRoot(const std::string& programPath);

// Label of the volume at `root`: the label store's entry, else the file system's own label
// (found through /dev/disk/by-label), else "". nullopt when `root` cannot be read.
std::optional<std::string> readLabel(const std::string& root);
bool writeLabel(const std::string& root, const std::string& label);

// 32-bit serial of the volume at `root`: from the file system's UUID when the device has
// one, else the file system id. nullopt when `root` cannot be read.
std::optional<uint32_t> readSerial(const std::string& root);

// Where the label store lives: $NORVA_LABEL_STORE, else
// $XDG_CONFIG_HOME/NorvaPlus/volume-labels (XDG_CONFIG_HOME defaults to ~/.config).
std::string labelStoreFile();

}  // namespace sysprobe
