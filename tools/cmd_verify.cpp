// verify DIR: checks an installation the way the engine will read it — every archive's size
// table, every entry decoded as its kind, every block disassembled and its commands looked up
// in the command table, the pictures every game needs at start — and ends with a verdict line.
// Exit 0 when the engine can play it, 1 when something is named above the verdict.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "archive_reader.h"
#include "archive_roles.h"
#include "commands.h"
#include "entry_checks.h"
#include "graphics/graphics_state.h"
#include "movie/movie_entry.h"
#include "progress.h"
#include "resource/packed_entry.h"
#include "stage/picture_loaders.h"
#include "vm/opcode_table.h"

namespace pendrelo::tool {

namespace {

// One row of the archive table. readable is false when the archive could not be opened, and its
// counts then stay zero. Empty slots count as neither good nor bad.
struct ArchiveRow {
  std::string name;
  ArchiveRole role = ArchiveRole::Unknown;
  uint32_t entries = 0, empty = 0, good = 0, bad = 0;
  bool readable = true;
};

// Holds the state shared across all archives checked. problems decides the verdict, and opcodeUses
// counts each opcode over all scenario blocks. goodEntries records which entries passed in each
// archive, for the start-up picture check. One picture scratch state serves every picture decode
// and is released once at the end.
struct Verification {
  std::vector<ArchiveRow> rows;
  std::vector<std::string> problems;
  std::map<int, int> opcodeUses;
  std::map<std::string, std::vector<bool>> goodEntries;  // by lower-case archive name
  std::unique_ptr<GraphicsState> scratch = makePictureScratch();
};

// Casts to unsigned char before std::tolower, so bytes above 127 are passed as valid values.
std::string lowerName(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Checks one entry as its archive's role requires. Sound entries are streamed from the file by
// offset instead of being read into memory. Movie entries are read only up to
// kMovieEntryHeadBytes, because only their prefix is checked against the entry's full size.
EntryCheck checkEntry(ArchiveReader& archive, ArchiveRole role, uint32_t i, Verification& v) {
  std::vector<uint8_t> bytes;
  if (holdsSounds(role))
    return checkSound(File::open(archive.path(), false), archive.offset(i), archive.size(i));
  bool whole = role != ArchiveRole::Movies;
  if (!archive.read(i, bytes, whole ? UINT64_MAX : kMovieEntryHeadBytes))
    return EntryCheck::bad("cannot be read");
  std::vector<uint8_t> data, opcodes;
  switch (role) {
    // Scenario blocks also add each opcode they use to the counts for the opcode table.
    case ArchiveRole::Scenario: {
      std::vector<int> used;
      EntryCheck c = checkBlock(bytes, used);
      for (int op : used) ++v.opcodeUses[op];
      return c;
    }
    case ArchiveRole::EventPictures:
    case ArchiveRole::LayerPictures:
      return checkPicture(bytes, *v.scratch);
    // A help entry may be a picture or plain data. The picture header check decides which decoder
    // runs.
    case ArchiveRole::Help:
      if (checkPictureEntry(bytes.data(), bytes.size()) == EntryFault::None)
        return checkPicture(bytes, *v.scratch);
      return decodeData(bytes, data);
    case ArchiveRole::Movies:
      return checkMoviePrefix(bytes, archive.size(i));
    // Every other role is decoded as data and then parsed as an animation.
    default: {
      EntryCheck c = decodeData(bytes, data);
      return c.ok ? checkAnimation(data) : c;
    }
  }
}

// The goodEntries slot is created under the lower-case name before the archive is opened. An
// unreadable archive is therefore still present for the scenario check in runVerify, with no good
// entries, and still gets a table row marked unreadable.
void verifyArchive(const std::filesystem::path& path, ArchiveRole role, Verification& v) {
  ArchiveRow row{path.filename().string(), role};
  ArchiveReader archive;
  std::string why;
  std::vector<bool>& good = v.goodEntries[lowerName(row.name)];
  if (!archive.open(path.string(), why)) {
    row.readable = false;
    v.problems.push_back(row.name + ": " + why);
    v.rows.push_back(row);
    return;
  }
  row.entries = archive.count();
  good.assign(row.entries, false);
  // A cut archive is reported once here. Each entry that lies beyond the end is also reported by
  // the inside() check below.
  if (archive.entriesEnd() > archive.fileSize()) {
    v.problems.push_back(row.name + ": the size table promises " +
                         std::to_string(archive.entriesEnd() - archive.fileSize()) +
                         " bytes more than the file holds (the archive is cut)");
  }
  Progress progress("verify", row.name, archive.fileSize(), row.entries);
  for (uint32_t i = 0; i < row.entries; ++i) {
    // Empty slots stay false in good, so a start-up picture in an empty slot counts as missing.
    if (archive.size(i) == 0) {
      ++row.empty;
    } else {
      EntryCheck c = archive.inside(i) ? checkEntry(archive, role, i, v)
                                       : EntryCheck::bad("lies beyond the end of the file");
      good[i] = c.ok;
      ++(c.ok ? row.good : row.bad);
      if (!c.ok) v.problems.push_back(row.name + " entry " + std::to_string(i) + ": " + c.why);
    }
    progress.done(i + 1);
  }
  v.rows.push_back(row);
}

void printArchives(const Verification& v) {
  std::printf("%-16s %-15s %8s %6s %6s %5s  %s\n", "archive", "kind", "entries", "empty", "good",
              "bad", "state");
  for (const ArchiveRow& r : v.rows) {
    // Unreadable takes precedence over bad, and bad over ok.
    const char* state = !r.readable ? "UNREADABLE" : r.bad > 0 ? "BAD" : "ok";
    std::printf("%-16s %-15s %8u %6u %6u %5u  %s\n", r.name.c_str(), roleName(r.role), r.entries,
                r.empty, r.good, r.bad, state);
  }
}

// A null handler reports "not supported", and the cmdInvalid handler reports "invalid". Both count
// as problems in printOpcodes.
const char* opcodeState(int op) {
  const OpcodeInfo& info = opcodeTable()[static_cast<size_t>(op)];
  if (info.handler == nullptr) return "not supported";
  if (info.handler == cmdInvalid) return "invalid";
  return "supported";
}

// The opcodes come out of the std::map in ascending order. Any opcode that is used but not
// supported becomes a problem, so a single such use makes the installation unplayable.
void printOpcodes(Verification& v) {
  std::printf("\n%-6s %-24s %6s  %s\n", "opcode", "name", "uses", "state");
  for (auto [op, uses] : v.opcodeUses) {
    const char* state = opcodeState(op);
    std::printf("%-6d %-24s %6d  %s\n", op, opcodeTable()[static_cast<size_t>(op)].name, uses,
                state);
    if (std::string(state) != "supported") {
      v.problems.push_back(std::string("opcode ") + std::to_string(op) + " (" +
                           opcodeTable()[static_cast<size_t>(op)].name + ") is used " +
                           std::to_string(uses) + " times and is " + state + " here");
    }
  }
}

struct StartupPicture {
  const char* what;
  const char* archive;
  int entry;
};

// A picture counts as present only if its archive was found, the entry index is within its slot
// count, and that entry passed. Archive names are written in lower case to match the goodEntries
// keys.
void printStartupPictures(Verification& v) {
  const std::vector<StartupPicture> pictures = {
      {"system parts", "pall0.dat", kSystemPartsPicture},
      {"choice parts", "gall0.dat", kChoicePartsPicture},
      {"tile pattern", "gall0.dat", kTilePatternPicture},
      {"window frame, design 0", "pall0.dat", 0},
      {"window frame, design 1", "pall0.dat", 1},
      {"window frame, design 2", "pall0.dat", 2},
      {"window frame, design 3", "pall0.dat", 3},
      {"window frame, design 4", "pall0.dat", 4},
  };
  std::printf("\n%-24s %-10s %5s  %s\n", "start-up picture", "archive", "entry", "state");
  for (const StartupPicture& p : pictures) {
    const auto found = v.goodEntries.find(p.archive);
    bool present = found != v.goodEntries.end() &&
                   static_cast<size_t>(p.entry) < found->second.size() &&
                   found->second[static_cast<size_t>(p.entry)];
    std::printf("%-24s %-10s %5d  %s\n", p.what, p.archive, p.entry,
                present ? "present" : "MISSING");
    if (!present) {
      v.problems.push_back(std::string("start-up picture missing: ") + p.what + " (" + p.archive +
                           " entry " + std::to_string(p.entry) + ")");
    }
  }
}

}  // namespace

int runVerify(const Args& args) {
  if (args.size() != 1) {
    std::fprintf(stderr, "usage: pendrelo-tool verify DIR\n");
    return 2;
  }
  std::error_code ec;
  std::vector<std::filesystem::path> files;
  // Only regular files whose names map to a known archive role are kept.
  for (const auto& item : std::filesystem::directory_iterator(args[0], ec)) {
    if (item.is_regular_file(ec) &&
        archiveRole(item.path().filename().string()) != ArchiveRole::Unknown)
      files.push_back(item.path());
  }
  // ec is set here when the folder could not be read.
  if (ec) {
    std::fprintf(stderr, "verify: cannot read the folder %s\n", args[0].c_str());
    return 1;
  }
  // Sorting makes the table and problem order follow path order instead of the order the directory
  // lists entries.
  std::sort(files.begin(), files.end());
  Verification v;
  for (const auto& f : files) verifyArchive(f, archiveRole(f.filename().string()), v);
  // The scenario counts as missing only when no file by that name was seen. An unreadable one was
  // already reported by verifyArchive.
  if (v.goodEntries.count("sall.snl") == 0)
    v.problems.push_back("sall.snl (the scenario) is missing");
  printArchives(v);
  printOpcodes(v);
  printStartupPictures(v);
  // Released after the last picture decode, since the scratch serves every checkPicture call made
  // while verifying.
  releasePictureScratch(*v.scratch);
  if (!v.problems.empty()) std::printf("\n");
  for (const std::string& p : v.problems) std::printf("problem: %s\n", p.c_str());
  // The exit code follows the problem list alone: 0 when it is empty, 1 otherwise.
  if (v.problems.empty()) {
    std::printf("\nverdict: OK, this engine can play the installation\n");
    return 0;
  }
  std::printf("\nverdict: NOT PLAYABLE, %zu problem%s above\n", v.problems.size(),
              v.problems.size() == 1 ? "" : "s");
  return 1;
}

}  // namespace pendrelo::tool
