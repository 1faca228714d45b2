// Whole-file reading and atomic writing for asm and disasm.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace pendrelo::tool {

bool readBinaryFile(const std::string& path, std::vector<uint8_t>& out);
bool readTextFile(const std::string& path, std::string& out);
// Writes through a temporary file beside path and renames it, so a failure leaves no OUT.
bool writeOutputAtomic(const std::string& path, const std::vector<uint8_t>& data);

}  // namespace pendrelo::tool
