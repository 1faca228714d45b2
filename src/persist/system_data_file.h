// The parts of the system-data load and save that touch no reporter: the placement keys, the
// SAVE00.DAT image and the settings written at a save.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/atomic_file.h"

namespace pendrelo {

struct Engine;

std::string systemDataPath(Engine& e);

// SAVE00.DAT as bytes: words 100 … 131319, little-endian.
std::vector<uint8_t> systemDataImage(const std::vector<uint16_t>& words);
// Puts the first bytes of an image back into the words; words beyond them keep their values.
void systemDataApply(std::vector<uint16_t>& words, const std::vector<uint8_t>& image);

struct SystemDataRead {
  enum Kind { Missing, Nothing, ReadError, Read } kind = Missing;
  size_t bytes = 0;
};
// Reads SAVE00.DAT into the words as far as it goes. Missing also covers a file that cannot be
// opened; Nothing is a file that delivers no byte; ReadError a read that failed after `bytes`.
SystemDataRead systemDataReadFile(Engine& e);
WriteResult systemDataWriteFile(Engine& e);

// The window placement keys with their defaults, centred on a screen of the given size.
void placementLoad(Engine& e, int screenWidth, int screenHeight);
// Re-applies "hair" and withdraws an unearned "hint" after the words were loaded.
void systemDataAfterLoad(Engine& e);
// Every setting into the user hive, in the save order.
void configStore(Engine& e);

}  // namespace pendrelo
