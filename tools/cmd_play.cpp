// play ARCHIVE INDEX OUT.wav: decodes a sound entry (the 4-byte loop point, then an Ogg Vorbis
// stream) as the engine's sound device does — 44.1 kHz only, mono widened to stereo — and
// writes it once through as a 16-bit stereo WAV file. Prints the length and the loop point in
// sample frames. On any failure OUT is left untouched and the reason goes to stderr.
#include <charconv>
#include <cstdio>
#include <string>
#include <vector>

#include "base/le.h"
#include "commands.h"
#include "host/wav_writer.h"
#include "platform/atomic_file.h"
#include "resource/archive.h"
#include "resource/file.h"
#include "sound/vorbis_stream.h"

namespace pendrelo::tool {

namespace {

constexpr uint32_t kChunkBytes = 64 * 1024;
// The WAV header cannot count more; longer streams are refused rather than cut.
constexpr int64_t kMaxFrames = (0xFFFFFFFFll - 44) / 4;

int fail(const std::string& why) {
  std::fprintf(stderr, "play: %s\n", why.c_str());
  return 1;
}

const char* describe(StreamOpen r) {
  switch (r) {
    case StreamOpen::NotVorbis:
      return "not an Ogg Vorbis stream";
    case StreamOpen::WrongRate:
      return "not 44100 Hz mono or stereo (the engine refuses it)";
    case StreamOpen::NoLength:
      return "the stream's length cannot be read";
    case StreamOpen::Damaged:
      return "its Ogg pages are damaged (the engine refuses it)";
    default:
      return "";
  }
}

}  // namespace

int runPlay(const Args& args) {
  uint32_t index = 0;
  if (args.size() != 3 ||
      std::from_chars(args[1].data(), args[1].data() + args[1].size(), index).ec != std::errc()) {
    std::fprintf(stderr, "usage: pendrelo-tool play ARCHIVE INDEX OUT.wav\n");
    return 2;
  }
  StreamSource source;
  source.file = File::open(args[0], false);
  if (!source.file.valid()) return fail("cannot open " + args[0]);
  EntryLocation where = findEntry(source.file, index);
  if (where.lookup != EntryLookup::Found) return fail("entry " + args[1] + " is missing");
  uint8_t loop[4];
  if (where.size < 4 || source.file.read(loop, 4).got != 4)
    return fail("entry " + args[1] + " is shorter than its loop point");
  source.loopStart = loadLe32(loop);
  source.dataOffset = static_cast<uint64_t>(source.file.seek(0, 1));
  source.dataSize = where.size - 4;
  VorbisStream stream;
  StreamOpen opened = stream.open(std::move(source));
  if (opened != StreamOpen::Ok) return fail("entry " + args[1] + ": " + describe(opened));
  const int64_t frames = stream.totalFrames();
  if (frames > kMaxFrames) return fail("entry " + args[1] + " is too long for a WAV file");
  std::vector<uint8_t> out(host::kWavHeaderBytes + static_cast<size_t>(frames) * 4);
  auto header = host::wavHeader(static_cast<uint32_t>(frames * 4));
  std::copy(header.begin(), header.end(), out.begin());
  bool whole = true;
  for (size_t at = host::kWavHeaderBytes; at < out.size(); at += kChunkBytes) {
    uint32_t n = static_cast<uint32_t>(std::min<size_t>(kChunkBytes, out.size() - at));
    whole = stream.decode(out.data() + at, n) && whole;
  }
  if (!whole)
    std::fprintf(stderr, "play: entry %s is damaged; its rest is silence\n", args[1].c_str());
  if (writeFileAtomically(args[2], out) != WriteResult::Ok) return fail("cannot write " + args[2]);
  std::printf("%lld frames, loop point %u\n", static_cast<long long>(frames), stream.loopStart());
  return 0;
}

}  // namespace pendrelo::tool
