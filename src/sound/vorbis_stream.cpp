/*
 * Decodes one Ogg Vorbis stream kept in a byte window of an archive file. open walks the window's
 * Ogg pages first. It then gives libvorbisfile callbacks that forward to readWindow, seekWindow
 * and tellWindow, so every read and seek stays inside [dataOffset, dataOffset + dataSize) and
 * offsets count from the window's start. After a successful open, decode, tellFrame and seekFrame
 * work in sample frames. close, which open also calls first, clears the decoder and drops the
 * source.
 */
#include "sound/vorbis_stream.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "sound/ogg_pages.h"

namespace pendrelo {
namespace {

// A damaged stream may keep answering with nothing; a decode gives up after this many empty or
// failed reads in a row instead of asking for ever.
constexpr int kMaxEmptyReads = 8;

size_t readCallback(void* ptr, size_t size, size_t count, void* self) {
  return static_cast<VorbisStream*>(self)->readWindow(ptr, size, count);
}
int seekCallback(void* self, ogg_int64_t offset, int whence) {
  return static_cast<VorbisStream*>(self)->seekWindow(offset, whence);
}
long tellCallback(void* self) {
  return static_cast<VorbisStream*>(self)->tellWindow();
}
// The file belongs to the stream, which closes it itself.
int closeCallback(void*) {
  return 0;
}

// Spreads `frames` mono samples at the start of buf over left and right, last sample first so
// nothing is overwritten before it is read.
void widenMono(uint8_t* buf, size_t frames) {
  // Example with frames = 2: k = 1 moves bytes 2 and 3 to bytes 4 to 7, then k = 0 moves bytes 0
  // and 1 to bytes 0 to 3.
  for (size_t k = frames; k-- > 0;) {
    uint8_t lo = buf[k * 2], hi = buf[k * 2 + 1];
    buf[k * 4] = lo;
    buf[k * 4 + 1] = hi;
    buf[k * 4 + 2] = lo;
    buf[k * 4 + 3] = hi;
  }
}

}  // namespace

struct VorbisStream::Decoder {
  OggVorbis_File file{};
};

VorbisStream::VorbisStream() = default;

VorbisStream::~VorbisStream() {
  close();
}

void VorbisStream::close() {
  if (open_) ov_clear(&decoder_->file);
  decoder_.reset();
  open_ = false;
  source_ = StreamSource{};
  total_ = 0;
}

StreamOpen VorbisStream::open(StreamSource&& source) {
  close();
  source_ = std::move(source);
  decoder_ = std::make_unique<Decoder>();
  if (StreamOpen pages = checkPages(); pages != StreamOpen::Ok) {
    decoder_.reset();
    source_ = StreamSource{};
    return pages;
  }
  ov_callbacks callbacks{readCallback, seekCallback, closeCallback, tellCallback};
  // The page walk has read through the window, so the file is sought back to the window start
  // before libvorbisfile opens it.
  if (source_.file.seek(static_cast<int64_t>(source_.dataOffset), 0) < 0 ||
      ov_open_callbacks(this, &decoder_->file, nullptr, 0, callbacks) != 0) {
    decoder_.reset();
    source_ = StreamSource{};
    return StreamOpen::NotVorbis;
  }
  // Set before the format checks so that the close() calls below clear the libvorbisfile state.
  open_ = true;
  vorbis_info* info = ov_info(&decoder_->file, -1);
  // Only 44.1 kHz mono or stereo is accepted; decode widens the mono case.
  if (info == nullptr || info->rate != kStreamRate || info->channels < 1 || info->channels > 2) {
    close();
    return StreamOpen::WrongRate;
  }
  channels_ = info->channels;
  total_ = ov_pcm_total(&decoder_->file, -1);
  if (total_ < 0) {
    close();
    return StreamOpen::NoLength;
  }
  return StreamOpen::Ok;
}

StreamOpen VorbisStream::checkPages() {
  if (source_.file.seek(static_cast<int64_t>(source_.dataOffset), 0) < 0)
    return StreamOpen::NotVorbis;
  std::string why;
  StreamReader reader = [this](uint8_t* out, size_t n) { return readWindow(out, 1, n); };
  OggPages pages = oggPagesSound(reader, why);
  if (pages == OggPages::Sound) return StreamOpen::Ok;
  if (pages == OggPages::NotOgg) return StreamOpen::NotVorbis;
  std::fprintf(stderr, "pendrelo: a sound stream is damaged (%s); it is not played\n", why.c_str());
  return StreamOpen::Damaged;
}

int64_t VorbisStream::tellFrame() {
  return open_ ? ov_pcm_tell(&decoder_->file) : -1;
}

bool VorbisStream::seekFrame(int64_t frame) {
  return open_ && ov_pcm_seek(&decoder_->file, frame) == 0;
}

bool VorbisStream::decode(uint8_t* out, uint32_t bytes) {
  // Mono decodes half the bytes, which widenMono doubles: 17640 requested bytes decode 8820, that
  // is 4410 frames, spread out to 17640.
  const uint32_t want = channels_ == 1 ? bytes / 2 : bytes;
  uint32_t got = 0;
  int empty = 0;
  bool ok = open_;
  while (ok && got < want) {
    int section = 0;
    // The ov_read arguments ask for little-endian, 16-bit, signed samples, and each call is capped
    // at 1 MiB so the length fits an int.
    long n = ov_read(&decoder_->file, reinterpret_cast<char*>(out + got),
                     static_cast<int>(std::min<uint32_t>(want - got, 1u << 20)), 0, 2, 1, &section);
    // A negative result fails at once. Zero reads, including end of stream, fail after eight in a
    // row, so a stream that runs dry returns false.
    if (n < 0 || (n == 0 && ++empty >= kMaxEmptyReads)) {
      ok = false;
    } else if (n > 0) {
      got += static_cast<uint32_t>(n);
      empty = 0;
    }
  }
  // The unfilled tail is zeroed before widening, so the padding is stereo silence too.
  std::memset(out + got, 0, want - got);
  if (channels_ == 1) widenMono(out, want / 2);
  return ok;
}

size_t VorbisStream::readWindow(void* ptr, size_t size, size_t count) {
  if (!source_.file.valid()) return 0;
  uint64_t bytes = uint64_t{size} * count;
  // An overflowing size * count is caught by the division check and clamped to the 32-bit limit,
  // like any oversized request.
  if (size != 0 && bytes / size != count) bytes = std::numeric_limits<uint32_t>::max();
  bytes = std::min<uint64_t>(bytes, std::numeric_limits<uint32_t>::max());
  int64_t pos = source_.file.seek(0, 1);
  uint64_t end = source_.dataOffset + source_.dataSize;
  // At or past the window's end a read returns 0, which libvorbisfile takes as end of file.
  if (pos < 0 || static_cast<uint64_t>(pos) >= end) return 0;
  bytes = std::min<uint64_t>(bytes, end - static_cast<uint64_t>(pos));
  return source_.file.read(ptr, static_cast<size_t>(bytes)).got;
}

int VorbisStream::seekWindow(int64_t offset, int whence) {
  if (!source_.file.valid()) return -1;
  const int64_t start = static_cast<int64_t>(source_.dataOffset);
  const int64_t end = start + source_.dataSize;
  int64_t target = 0;
  if (whence == SEEK_SET) {
    target = start + offset;
  } else if (whence == SEEK_CUR) {
    int64_t pos = source_.file.seek(0, 1);
    if (pos < 0) return -1;
    target = pos + offset;
  } else {
    // Any other whence counts from the window's end. The clamp then keeps every target inside the
    // window, so a seek beyond it lands on an edge instead of failing.
    target = end + offset;
  }
  target = std::clamp(target, start, end);
  return source_.file.seek(target, 0) < 0 ? -1 : 0;
}

long VorbisStream::tellWindow() {
  if (!source_.file.valid()) return -1;
  int64_t pos = source_.file.seek(0, 1);
  return pos < 0 ? -1 : static_cast<long>(pos - static_cast<int64_t>(source_.dataOffset));
}

}  // namespace pendrelo
