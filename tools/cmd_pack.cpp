// pack OUT [KIND] FILE... : builds an archive with one entry per FILE ("-" for an empty slot).
// pack OUT FOLDER: the archive of a folder written by `export` (pack_folder.h).
// A kind option applies to the files after it: --lzss (the default), --stored, --picture (a PNG
// file, flag bit 3), --sound[=LOOP] (no packed header: the 4-byte loop point, then the file) or
// --movie (no packed header: 6 bytes the engine skips, then the MPEG system stream).
// --anim (a frame list naming PNG parts, packed as an LZSS animation entry).
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string>
#include <vector>

#include "anim_list.h"
#include "asm_files.h"
#include "base/le.h"
#include "commands.h"
#include "movie/movie_entry.h"
#include "pack_folder.h"
#include "platform/atomic_file.h"
#include "resource/archive_writer.h"
#include "resource/file.h"
#include "resource/lzss.h"
#include "resource/lzss_encode.h"
#include "resource/packed_entry.h"

namespace pendrelo::tool {

namespace {

using Bytes = std::vector<uint8_t>;

enum class Kind { Lzss, Stored, Picture, Sound, Movie, Anim };

constexpr size_t kMoviePrefixBytes = kMovieEntryPrefixBytes;

struct EntryKind {
  Kind kind = Kind::Lzss;
  uint32_t loopPoint = 0;
};

bool parseKind(const std::string& option, EntryKind& kind) {
  if (option == "--lzss")
    kind = {Kind::Lzss};
  else if (option == "--stored")
    kind = {Kind::Stored};
  else if (option == "--picture")
    kind = {Kind::Picture};
  else if (option == "--anim")
    kind = {Kind::Anim};
  else if (option == "--sound")
    kind = {Kind::Sound};
  else if (option == "--movie")
    kind = {Kind::Movie};
  else if (option.rfind("--sound=", 0) == 0) {
    const char* text = option.data() + 8;
    const char* end = option.data() + option.size();
    auto [stop, ec] = std::from_chars(text, end, kind.loopPoint);
    if (ec != std::errc() || stop != end || text == end) return false;
    kind.kind = Kind::Sound;
  } else {
    return false;
  }
  return true;
}

// The entry for one file; false with a reason when it cannot be made.
bool makeEntry(const EntryKind& kind, const Bytes& data, Bytes& entry, std::string& why) {
  switch (kind.kind) {
    case Kind::Stored:
      entry = storedEntry(data);
      break;
    case Kind::Picture:
      entry = packedEntry(kPackedPicture & 0x08, data.size(), data);
      break;
    case Kind::Sound:
      entry.assign(4 + data.size(), 0);
      storeLe32(entry.data(), kind.loopPoint);
      std::copy(data.begin(), data.end(), entry.begin() + 4);
      break;
    case Kind::Movie:
      entry.assign(kMoviePrefixBytes, 0);
      entry.insert(entry.end(), data.begin(), data.end());
      break;
    case Kind::Anim:
    case Kind::Lzss: {
      if (data.size() > kMaxUnpackedLength) {
        why = "larger than the engine loads as LZSS data; pack it --stored";
        return false;
      }
      // The optimal parse: the smallest archive, at a few MB/s, is the right trade for a tool.
      Bytes payload = lzssEncode(data.data(), data.size(), {LzssParse::Optimal});
      Bytes check(data.size());
      if (!lzssDecode(payload.data(), payload.size(), check.data(), check.size()) ||
          check != data) {
        why = "the LZSS encoder produced a stream that does not decode back";
        return false;
      }
      entry = packedEntry(kPackedLzss, data.size(), payload);
      break;
    }
  }
  if (entry.size() > UINT32_MAX) {
    why = "entry is larger than 4 GiB";
    return false;
  }
  return true;
}

int usage() {
  std::fprintf(stderr,
               "usage: pendrelo-tool pack OUT "
               "[--lzss|--stored|--picture|--sound[=LOOP]|--movie|--anim] "
               "FILE... | pack OUT EXPORTED_FOLDER\n");
  return 2;
}

}  // namespace

int runPack(const Args& args) {
  if (args.size() < 2) return usage();
  if (args.size() == 2 && isExportFolder(args[1])) return packExportFolder(args[0], args[1]);
  EntryKind kind;
  std::vector<Bytes> entries;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg.size() > 2 && arg.rfind("--", 0) == 0) {
      if (!parseKind(arg, kind)) return usage();
      continue;
    }
    Bytes data, entry;
    std::string why;
    if (arg != "-" && kind.kind == Kind::Anim && !buildAnimData(arg, data, why)) {
      std::fprintf(stderr, "pack: %s: %s\n", arg.c_str(), why.c_str());
      return 1;
    }
    if (arg != "-" && kind.kind != Kind::Anim && !readBinaryFile(arg, data)) {
      std::fprintf(stderr, "pack: cannot read %s\n", arg.c_str());
      return 1;
    }
    if (arg != "-" && !makeEntry(kind, data, entry, why)) {
      std::fprintf(stderr, "pack: %s: %s\n", arg.c_str(), why.c_str());
      return 1;
    }
    entries.push_back(std::move(entry));
  }
  Bytes archive = buildArchive(entries);
  if (writeFileAtomically(args[0], archive) != WriteResult::Ok) {
    std::fprintf(stderr, "pack: cannot write %s\n", args[0].c_str());
    return 1;
  }
  return 0;
}

}  // namespace pendrelo::tool
