/*
 * Builds scenario blocks and archive files for end-to-end tests, makes a scratch folder per
 * process, and runs the engine binary through the shell under timeout, collecting its merged
 * output and exit code.
 */
#include "support/scenario_files.h"

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>

#include "support/paths.h"

namespace pendrelo::testing {
namespace {

void put16(Bytes& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
// Low half first, so the four bytes are little-endian as in put16.
void appendU32(Bytes& out, uint32_t v) {
  put16(out, static_cast<uint16_t>(v));
  put16(out, static_cast<uint16_t>(v >> 16));
}

// Single quotes keep the shell from expanding anything; each quote inside becomes '\'' (close,
// escaped quote, reopen), so it's turns into 'it'\''s'.
std::string quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

}  // namespace

Bytes scenarioBlock(const std::vector<std::pair<uint16_t, uint16_t>>& labels, const Bytes& code,
                    const Bytes& strings) {
  Bytes out;
  // Header: a zero 32-bit field, the label table's length in bytes (four per label) and the code
  // length, each in 16 bits, then another zero 32-bit field.
  appendU32(out, 0);
  put16(out, static_cast<uint16_t>(labels.size() * 4));
  put16(out, static_cast<uint16_t>(code.size()));
  appendU32(out, 0);
  for (auto [id, offset] : labels) {
    put16(out, id);
    put16(out, offset);
  }
  out.insert(out.end(), code.begin(), code.end());
  out.insert(out.end(), strings.begin(), strings.end());
  return out;
}

void writeArchive(const std::string& path, const std::vector<Bytes>& entries) {
  writeBytes(path, archiveBytes(entries));
}

void writeBootBlock(const std::string& gameFolder, const Bytes& block5) {
  // Slots 0 to 4 stay empty, so block 5 lands at index 5.
  std::vector<Bytes> entries(6);
  entries[5] = storedEntry(block5);
  writeArchive(gameFolder + "/sall.snl", entries);
}

std::string freshFolder(const std::string& name) {
  // One folder per process: test programs of several build trees may run at the same time.
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / "pendrelo-tests" / std::to_string(getpid()) / name;
  // Clears whatever an earlier test with the same process id and name left there.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir.string();
}

RunResult runEngine(const std::vector<std::string>& args, int timeoutSeconds) {
  // Appended piece by piece: GCC 12 at -O3 warns (-Wrestrict) on "literal" + temporary.
  std::string command = "timeout ";
  command += std::to_string(timeoutSeconds);
  command += " ";
  command += engineBinary();
  for (const std::string& a : args) {
    command += " ";
    command += quote(a);
  }
  // Stderr is merged into the stream popen reads.
  command += " 2>&1";
  RunResult result;
  FILE* pipe = popen(command.c_str(), "r");
  // When the shell cannot be started the result keeps exit code -1 and empty output.
  if (!pipe) return result;
  std::array<char, 4096> chunk;
  size_t n;
  while ((n = fread(chunk.data(), 1, chunk.size(), pipe)) > 0)
    result.output.append(chunk.data(), n);
  int status = pclose(pipe);
  // A shell ended by a signal gives -1; a run cut off by timeout reports timeout's own exit
  // status.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

}  // namespace pendrelo::testing
