// One movie decoded with FFmpeg inside the movie decoder module: an MPEG-1 system stream read
// through the caller's input (or from a file), its pictures scaled into the caller's picture
// (letterboxed, aspect kept) as B,G,R top row first, its sound resampled to 16-bit stereo at
// the caller's rate and handed to the caller's sink. It keeps no clock of its own: the caller
// says how far the movie has got, so a headless run decodes on the virtual clock and gives the
// same pictures every time.
#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include "host/movie_decoder_abi.h"

namespace pendrelo::movie_module {

struct FormatCloser {
  void operator()(AVFormatContext* f) const { avformat_close_input(&f); }
};
struct IoCloser {
  void operator()(AVIOContext* io) const {
    if (io) av_freep(&io->buffer);
    avio_context_free(&io);
  }
};
struct CodecCloser {
  void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameCloser {
  void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketCloser {
  void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct SwsCloser {
  void operator()(SwsContext* s) const { sws_freeContext(s); }
};
struct SwrCloser {
  void operator()(SwrContext* s) const { swr_free(&s); }
};
using FramePtr = std::unique_ptr<AVFrame, FrameCloser>;

class FfmpegMovie {
 public:
  // Null when the data are no MPEG system stream with a picture this decoder can show.
  static std::unique_ptr<FfmpegMovie> open(const PendreloMovieInput* input, const std::string& path,
                                           const PendreloMovieTarget& target);
  explicit FfmpegMovie(const PendreloMovieTarget& t);
  bool seek(uint64_t ms);
  void advance(uint64_t ms, PendreloSoundSink sink, void* sinkContext);
  bool ended(uint64_t ms) const;
  bool failed() const { return broken; }
  bool hasSound() const { return audio != nullptr; }
  bool soundDecoded() const { return !audio || demuxDone; }
  int64_t soundClockMs(uint32_t queuedFrames) const;
  bool takePictureChanged();
  int64_t quietUntilMs() const;
  int64_t endsAtMs() const;
  int64_t soundEndFrames() const { return soundWriteFrames; }

 private:
  struct Picture {
    FramePtr frame;
    int64_t ms = 0;
  };

  static int readPacket(void* opaque, uint8_t* buffer, int size);
  static int64_t seekData(void* opaque, int64_t offset, int whence);
  bool openInput(const std::string& path);
  bool openDecoder(int index, std::unique_ptr<AVCodecContext, CodecCloser>& out);
  bool openStreams();
  int64_t toMs(int64_t ts, AVRational base) const;
  bool readOne();
  void drain(AVCodecContext* codec, bool isVideo, AVRational base);
  void takePicture(AVRational base);
  void takeSound(AVRational base);
  void queueSound(int64_t ms, const int16_t* frames, int64_t count);
  void show(const AVFrame& frame);
  void fail(const char* why);

  PendreloMovieTarget target;
  PendreloMovieInput input{};
  bool hasInput = false;
  PendreloSoundSink sink = nullptr;  // where decoded sound goes (set by each advance)
  void* sinkContext = nullptr;
  uint64_t position = 0;
  std::unique_ptr<AVIOContext, IoCloser> io;
  std::unique_ptr<AVFormatContext, FormatCloser> format;
  std::unique_ptr<AVCodecContext, CodecCloser> video, audio;
  int videoIndex = -1, audioIndex = -1;
  std::unique_ptr<SwsContext, SwsCloser> scaler;
  std::unique_ptr<SwrContext, SwrCloser> resampler;
  // What the resampler was made for; a decoded frame of another shape is dropped.
  int resampledFormat = -1, resampledRate = 0, resampledChannels = 0;
  std::unique_ptr<AVPacket, PacketCloser> packet{av_packet_alloc()};
  std::unique_ptr<AVFrame, FrameCloser> decoded{av_frame_alloc()};
  std::deque<Picture> pictures;
  std::vector<int16_t> soundScratch;
  bool pictureChanged = false;
  bool demuxDone = false, broken = false;
  int errors = 0;
  int64_t frameMs;
  int64_t lastPictureMs = -1, lastShownMs = -1;
  uint64_t soundUntilMs = 0;
  uint64_t skipBeforeMs = 0;
  uint64_t nowMs = 0;             // the movie time of the last advance
  int64_t soundWriteFrames = -1;  // movie time at the end of the sound queue, in sound frames
  std::vector<int16_t> silence;
  int64_t startTime = 0;  // the stream's first timestamp, in AV_TIME_BASE units
};

}  // namespace pendrelo::movie_module
