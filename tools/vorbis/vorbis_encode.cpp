/*
 * Encodes samples pulled from a callback into one Ogg Vorbis stream held in memory. encode builds
 * an Encoder, whose constructor queues the three header packets, and flushes them first. It then
 * feeds the samples in chunks of kChunkFrames and appends pages as they fill. A final zero-frame
 * write marks the end, and a last flush follows. The Encoder owns all libvorbis and libogg state
 * and clears it in reverse order of setup.
 */
#include "tools/vorbis/vorbis_encode.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>

namespace pendrelo::vorbis {
namespace {

// Frames per analysis buffer request; for example, 10000 frames go in as 4096, 4096, 1808, then 0.
constexpr size_t kChunkFrames = 4096;

// An Ogg page on disk is its header bytes followed by its body bytes.
void appendPage(std::vector<uint8_t>& out, const ogg_page& page) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}

// The encoder's state, set up with the three header packets already in the stream.
class Encoder {
 public:
  explicit Encoder(const EncodeSettings& s) {
    vorbis_info_init(&info_);
    vorbis_encode_init_vbr(&info_, s.channels, s.rate, s.quality);
    vorbis_comment_init(&comment_);
    vorbis_analysis_init(&dsp_, &info_);
    vorbis_block_init(&dsp_, &block_);
    ogg_stream_init(&stream_, s.serial);
    ogg_packet header, commentPacket, codePacket;
    vorbis_analysis_headerout(&dsp_, &comment_, &header, &commentPacket, &codePacket);
    ogg_stream_packetin(&stream_, &header);
    ogg_stream_packetin(&stream_, &commentPacket);
    ogg_stream_packetin(&stream_, &codePacket);
  }
  ~Encoder() {
    ogg_stream_clear(&stream_);
    vorbis_block_clear(&block_);
    vorbis_dsp_clear(&dsp_);
    vorbis_comment_clear(&comment_);
    vorbis_info_clear(&info_);
  }
  Encoder(const Encoder&) = delete;
  Encoder& operator=(const Encoder&) = delete;

  // Pages complete so far; flushing also ends a page that is not full.
  void takePages(std::vector<uint8_t>& out, bool flush) {
    ogg_page page;
    while ((flush ? ogg_stream_flush(&stream_, &page) : ogg_stream_pageout(&stream_, &page)) != 0)
      appendPage(out, page);
  }

  // n frames from `at` on; n = 0 marks the end of the samples.
  void write(size_t at, size_t n, int channels, const SampleAt& sample, std::vector<uint8_t>& out) {
    if (n > 0) {
      // The buffer is laid out per channel: buffer[c][i] holds channel c of frame i.
      float** buffer = vorbis_analysis_buffer(&dsp_, static_cast<int>(n));
      for (size_t i = 0; i < n; ++i)
        for (int c = 0; c < channels; ++c) buffer[c][i] = sample(at + i, c);
    }
    // Writing 0 frames tells the analysis that the samples have ended, so the remaining blocks and
    // the end-of-stream packet come out.
    vorbis_analysis_wrote(&dsp_, static_cast<int>(n));
    // Each finished block goes through the bitrate manager, which may hold packets back; each
    // packet it releases enters the stream, and only full pages are taken here.
    while (vorbis_analysis_blockout(&dsp_, &block_) == 1) {
      vorbis_analysis(&block_, nullptr);
      vorbis_bitrate_addblock(&block_);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp_, &packet) != 0) {
        ogg_stream_packetin(&stream_, &packet);
        takePages(out, false);
      }
    }
  }

 private:
  vorbis_info info_;
  vorbis_comment comment_;
  vorbis_dsp_state dsp_;
  vorbis_block block_;
  ogg_stream_state stream_;
};

}  // namespace

std::vector<uint8_t> encode(const EncodeSettings& settings, size_t frames, const SampleAt& sample) {
  Encoder encoder(settings);
  std::vector<uint8_t> out;
  encoder.takePages(out, true);  // the headers stand on pages of their own
  for (size_t at = 0;; at += kChunkFrames) {
    // Once at reaches frames, n is 0, so there is always one closing zero-frame write, even when
    // frames is 0.
    const size_t n = at < frames ? std::min(kChunkFrames, frames - at) : 0;
    encoder.write(at, n, settings.channels, sample, out);
    if (n == 0) break;
  }
  // Ends the last page, which is usually not full.
  encoder.takePages(out, true);
  return out;
}

}  // namespace pendrelo::vorbis
