// extract ARCHIVE INDEX OUT [--raw]: writes one entry decoded as the engine's data loader decodes
// it (a picture entry: its PNG payload; --raw: the entry's stored bytes). On any failure OUT is
// left untouched and the reason goes to stderr.
#include <charconv>
#include <cstdio>
#include <string>
#include <vector>

#include "commands.h"
#include "entry_checks.h"
#include "platform/atomic_file.h"
#include "resource/archive.h"
#include "resource/file.h"
#include "resource/packed_entry.h"

namespace pendrelo::tool {

namespace {

int fail(const std::string& why) {
  std::fprintf(stderr, "extract: %s\n", why.c_str());
  return 1;
}

bool parseIndex(const std::string& text, uint32_t& index) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), index);
  return ec == std::errc() && end == text.data() + text.size();
}

// The bytes to write for an entry, or the reason there are none.
bool decodeForOutput(const std::vector<uint8_t>& entry, std::vector<uint8_t>& out,
                     std::string& why) {
  if (checkPictureEntry(entry.data(), entry.size()) == EntryFault::None) {
    out.assign(entry.begin() + kPackedHeaderSize, entry.end());
    return true;
  }
  const EntryCheck decoded = decodeData(entry, out);
  why = decoded.why;
  return decoded.ok;
}

}  // namespace

int runExtract(const Args& args) {
  bool raw = args.size() == 4 && args[3] == "--raw";
  uint32_t index = 0;
  if ((args.size() != 3 && !raw) || !parseIndex(args[1], index)) {
    std::fprintf(stderr, "usage: pendrelo-tool extract ARCHIVE INDEX OUT [--raw]\n");
    return 2;
  }
  File f = File::open(args[0], false);
  if (!f.valid()) return fail("cannot open " + args[0]);
  EntryLocation where = findEntry(f, index);
  if (where.lookup == EntryLookup::TableUnreadable) return fail("the size table cannot be read");
  if (where.lookup == EntryLookup::Missing) {
    return fail("entry " + args[1] + " is missing (beyond the count, empty, or outside the file)");
  }
  std::vector<uint8_t> entry(where.size);
  ReadResult r = f.read(entry.data(), entry.size());
  if (r.failed || r.got != entry.size()) return fail("entry " + args[1] + " cannot be read");
  std::vector<uint8_t> out;
  std::string why;
  if (raw) {
    out.swap(entry);
  } else if (!decodeForOutput(entry, out, why)) {
    return fail("entry " + args[1] + ": " + why);
  }
  if (writeFileAtomically(args[2], out) != WriteResult::Ok) return fail("cannot write " + args[2]);
  return 0;
}

}  // namespace pendrelo::tool
