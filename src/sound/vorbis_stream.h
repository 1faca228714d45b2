// One Ogg Vorbis stream inside an open archive file, decoded in pieces into 44.1 kHz 16-bit
// stereo. libvorbisfile reads the stream through callbacks over the file's byte window
// [dataOffset, dataOffset + dataSize), so the stream never leaves the archive.
#pragma once
#include <cstdint>
#include <memory>

#include "resource/file.h"

namespace pendrelo {

// What a caller fills to play a sound entry; the slot takes the file from a successful open on.
struct StreamSource {
  File file;
  uint32_t loopStart = 0;   // loop point in sample frames from the start of the stream
  uint64_t dataOffset = 0;  // the stream's first byte in the file
  uint32_t dataSize = 0;    // the stream's length in bytes
};

constexpr int kStreamRate = 44100;

enum class StreamOpen { Ok, NotVorbis, WrongRate, NoLength, Damaged };

class VorbisStream {
 public:
  VorbisStream();
  ~VorbisStream();
  VorbisStream(const VorbisStream&) = delete;
  VorbisStream& operator=(const VorbisStream&) = delete;

  // Takes the source's file; on any result but Ok the file is closed again.
  StreamOpen open(StreamSource&& source);
  void close();
  bool isOpen() const { return open_; }

  uint32_t loopStart() const { return source_.loopStart; }
  int64_t totalFrames() const { return total_; }
  int64_t tellFrame();
  bool seekFrame(int64_t frame);
  // Decodes exactly `bytes` bytes (a multiple of 4) of stereo output into out; a mono stream is
  // widened. False when the decoder failed or ran dry first: the rest of out is then silence.
  bool decode(uint8_t* out, uint32_t bytes);

  // The four callbacks over the byte window (public for the fuzz target and tests).
  size_t readWindow(void* ptr, size_t size, size_t count);
  int seekWindow(int64_t offset, int whence);
  long tellWindow();

 private:
  // The page walk of ogg_pages.h over the window: Ok, NotVorbis, or Damaged with one stderr
  // line.
  StreamOpen checkPages();

  struct Decoder;
  std::unique_ptr<Decoder> decoder_;
  StreamSource source_;
  bool open_ = false;
  int channels_ = 2;
  int64_t total_ = 0;
};

}  // namespace pendrelo
