// The engine's own shared modules (the movie decoder, the HTTP client), opened on first use so
// that the libraries behind them cost nothing at start-up.
#pragma once
#include <cstdint>
#include <string>

namespace pendrelo::host {

// The folder of the running executable; empty when it cannot be found.
std::string executableFolder();

// $PENDRELO_MODULE_DIR when set (tests, packagers who keep the modules elsewhere), else the
// folder of the running executable; empty when neither can be found.
std::string moduleFolder();

// Opens fileName from the module folder (once per process: a module stays loaded to the end)
// and returns its exported entryName. Null, with why naming the file, when the module, a
// library it needs or the entry is missing.
void* moduleEntry(const std::string& fileName, const char* entryName, std::string& why);

// The C table that a module's entry gives for abi, when its layout is the one this build
// expects (the table starts with its abi and its size); null with why otherwise.
template <typename Table>
const Table* moduleTable(const char* fileName, const char* entryName, uint32_t abi,
                         std::string& why) {
  using Entry = const Table* (*)(uint32_t);
  auto entry = reinterpret_cast<Entry>(moduleEntry(fileName, entryName, why));
  if (entry == nullptr) return nullptr;
  const Table* table = entry(abi);
  if (table != nullptr && table->abi == abi && table->structSize >= sizeof(Table)) return table;
  why = std::string(fileName) + " belongs to another version of the engine";
  return nullptr;
}

}  // namespace pendrelo::host
