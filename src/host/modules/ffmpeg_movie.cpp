#include "host/modules/ffmpeg_movie.h"

#include <algorithm>
#include <cstdio>
#include <limits>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace pendrelo::movie_module {
namespace {

constexpr int kIoBufferBytes = 64 * 1024;
constexpr int kMaxSide = 4096;             // larger pictures are broken data, not movies
constexpr uint64_t kSoundLeadMs = 300;     // sound decoded ahead of the picture clock
constexpr size_t kMaxQueuedPictures = 16;  // pictures decoded ahead, at most
constexpr int kMaxPacketsPerStep = 256;    // one step never decodes without end
constexpr int64_t kDefaultFrameMs = 40;
constexpr int64_t kMaxFrameGapMs = 2000;  // a larger jump in the timestamps is not believed
constexpr int64_t kMaxErrors = 32;        // decoding errors before the stream counts as broken

}  // namespace

int FfmpegMovie::readPacket(void* opaque, uint8_t* buffer, int size) {
  auto* self = static_cast<FfmpegMovie*>(opaque);
  const uint32_t got =
      self->input.read(self->input.context, buffer, static_cast<uint32_t>(std::max(size, 0)));
  self->position += got;
  return got == 0 ? AVERROR_EOF : static_cast<int>(got);
}

int64_t FfmpegMovie::seekData(void* opaque, int64_t offset, int whence) {
  auto* self = static_cast<FfmpegMovie*>(opaque);
  const int64_t size = static_cast<int64_t>(self->input.size(self->input.context));
  whence &= ~AVSEEK_FORCE;
  if (whence == AVSEEK_SIZE) return size;
  int64_t target = offset;
  if (whence == SEEK_CUR) target += static_cast<int64_t>(self->position);
  if (whence == SEEK_END) target += size;
  if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) return -1;
  if (target < 0 || !self->input.setPointer(self->input.context, static_cast<uint64_t>(target)))
    return -1;
  self->position = static_cast<uint64_t>(target);
  return target;
}

bool FfmpegMovie::openInput(const std::string& path) {
  AVFormatContext* f = avformat_alloc_context();
  if (!f) return false;
  if (hasInput) {
    auto* buffer = static_cast<uint8_t*>(av_malloc(kIoBufferBytes));
    io.reset(avio_alloc_context(buffer, kIoBufferBytes, 0, this, &readPacket, nullptr, &seekData));
    if (!io) {
      av_free(buffer);
      avformat_free_context(f);
      return false;
    }
    f->pb = io.get();
    f->flags |= AVFMT_FLAG_CUSTOM_IO;
  }
  // Probing reads a bounded amount: a broken entry must fail quickly, not scan to its end.
  f->probesize = 1 << 20;
  f->max_analyze_duration = 2 * AV_TIME_BASE;
  const AVInputFormat* mpeg = av_find_input_format("mpeg");
  if (avformat_open_input(&f, hasInput ? nullptr : path.c_str(), mpeg, nullptr) < 0) return false;
  format.reset(f);
  return avformat_find_stream_info(f, nullptr) >= 0;
}

bool FfmpegMovie::openDecoder(int index, std::unique_ptr<AVCodecContext, CodecCloser>& out) {
  const AVStream* stream = format->streams[index];
  const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
  if (!codec) return false;
  out.reset(avcodec_alloc_context3(codec));
  if (!out || avcodec_parameters_to_context(out.get(), stream->codecpar) < 0) return false;
  out->thread_count = 1;  // the same pictures on every run
  return avcodec_open2(out.get(), codec, nullptr) >= 0;
}

bool FfmpegMovie::openStreams() {
  videoIndex = av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (videoIndex < 0) return false;
  const AVCodecParameters* vp = format->streams[videoIndex]->codecpar;
  if (vp->codec_id != AV_CODEC_ID_MPEG1VIDEO && vp->codec_id != AV_CODEC_ID_MPEG2VIDEO)
    return false;
  if (vp->width <= 0 || vp->height <= 0 || vp->width > kMaxSide || vp->height > kMaxSide)
    return false;
  if (!openDecoder(videoIndex, video)) return false;
  const AVRational rate = format->streams[videoIndex]->avg_frame_rate;
  if (rate.num > 0 && rate.den > 0) {
    const int64_t ms = av_rescale(1000, rate.den, rate.num);
    if (ms >= 1 && ms <= 1000) frameMs = ms;
  }
  audioIndex = av_find_best_stream(format.get(), AVMEDIA_TYPE_AUDIO, -1, videoIndex, nullptr, 0);
  if (audioIndex >= 0 && !openDecoder(audioIndex, audio)) audioIndex = -1;
  if (audioIndex < 0) audio.reset();
  if (audio) {
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    SwrContext* s = nullptr;
    if (swr_alloc_set_opts2(&s, &stereo, AV_SAMPLE_FMT_S16, target.soundRate, &audio->ch_layout,
                            audio->sample_fmt, audio->sample_rate, 0, nullptr) < 0 ||
        swr_init(s) < 0) {
      swr_free(&s);
      audio.reset();
      audioIndex = -1;
    } else {
      resampler.reset(s);
      resampledFormat = audio->sample_fmt;
      resampledRate = audio->sample_rate;
      resampledChannels = audio->ch_layout.nb_channels;
    }
  }
  startTime = format->start_time == AV_NOPTS_VALUE ? 0 : format->start_time;
  return true;
}

int64_t FfmpegMovie::toMs(int64_t ts, AVRational base) const {
  if (ts == AV_NOPTS_VALUE) return -1;
  return av_rescale_q(ts, base, AVRational{1, 1000}) - startTime / 1000;
}

// Queues sound that starts at movie time ms where it belongs: after silence when it starts
// later than the queue ends, without its beginning when that lies in what has been queued or
// already passed. So the queue's end always has a known movie time.
void FfmpegMovie::queueSound(int64_t ms, const int16_t* frames, int64_t count) {
  const int64_t rate = target.soundRate;
  const int64_t maxGapFrames = 2 * rate;
  const int64_t floor = static_cast<int64_t>(std::max(skipBeforeMs, nowMs)) * rate / 1000;
  int64_t at = ms < 0 ? std::max<int64_t>(soundWriteFrames, 0) : ms * rate / 1000;
  if (soundWriteFrames < floor) soundWriteFrames = floor;
  if (at > soundWriteFrames) {
    const int64_t gap = std::min(at - soundWriteFrames, maxGapFrames);
    silence.assign(static_cast<size_t>(gap) * 2, 0);
    sink(sinkContext, silence.data(), static_cast<uint32_t>(gap));
    soundWriteFrames = at;
  }
  const int64_t skip = soundWriteFrames - at;
  if (skip >= count) return;
  sink(sinkContext, frames + skip * 2, static_cast<uint32_t>(count - skip));
  soundWriteFrames += count - skip;
}

void FfmpegMovie::fail(const char* why) {
  if (!broken) std::fprintf(stderr, "pendrelo: the movie breaks off: %s\n", why);
  broken = true;
  demuxDone = true;
}

void FfmpegMovie::takePicture(AVRational base) {
  int64_t ms = toMs(decoded->best_effort_timestamp, base);
  // Timestamps that go back or leap far ahead are broken data: the picture follows the last.
  if (lastPictureMs >= 0 && (ms <= lastPictureMs || ms > lastPictureMs + kMaxFrameGapMs))
    ms = lastPictureMs + frameMs;
  if (ms < 0) ms = lastPictureMs < 0 ? 0 : lastPictureMs + frameMs;
  lastPictureMs = ms;
  if (decoded->width <= 0 || decoded->height <= 0 || decoded->width > kMaxSide ||
      decoded->height > kMaxSide)
    return;
  // Pictures before the start position are still decoded (they are the references), but the
  // last one before it is kept so the start shows at once.
  if (static_cast<uint64_t>(ms) + static_cast<uint64_t>(frameMs) <= skipBeforeMs) return;
  pictures.push_back(Picture{FramePtr(av_frame_clone(decoded.get())), ms});
}

void FfmpegMovie::takeSound(AVRational base) {
  // A damaged stream can change its sound's shape mid-way; the resampler would then read
  // planes the frame does not have.
  if (decoded->format != resampledFormat || decoded->sample_rate != resampledRate ||
      decoded->ch_layout.nb_channels != resampledChannels || decoded->nb_samples <= 0 ||
      decoded->extended_data == nullptr)
    return;
  const int64_t ms = toMs(decoded->best_effort_timestamp, base);
  const int inRate = decoded->sample_rate > 0 ? decoded->sample_rate : target.soundRate;
  const int most = swr_get_out_samples(resampler.get(), decoded->nb_samples);
  if (most <= 0) return;
  soundScratch.resize(static_cast<size_t>(most) * 2);
  uint8_t* outPlanes[1] = {reinterpret_cast<uint8_t*>(soundScratch.data())};
  const int got =
      swr_convert(resampler.get(), outPlanes, most,
                  const_cast<const uint8_t**>(decoded->extended_data), decoded->nb_samples);
  if (got <= 0) return;
  const uint64_t endMs =
      static_cast<uint64_t>(std::max<int64_t>(ms, 0)) +
      static_cast<uint64_t>(decoded->nb_samples) * 1000 / static_cast<uint64_t>(inRate);
  soundUntilMs = std::max(soundUntilMs, endMs);
  queueSound(ms, soundScratch.data(), got);
}

void FfmpegMovie::drain(AVCodecContext* codec, bool isVideo, AVRational base) {
  for (;;) {
    const int r = avcodec_receive_frame(codec, decoded.get());
    if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return;
    if (r < 0) {
      if (++errors > kMaxErrors) fail("too many decoding errors");
      return;
    }
    if (isVideo)
      takePicture(base);
    else if (sink)
      takeSound(base);
    av_frame_unref(decoded.get());
  }
}

// Reads and decodes one packet; false once the data have run out (the decoders are flushed).
bool FfmpegMovie::readOne() {
  const int r = av_read_frame(format.get(), packet.get());
  if (r < 0) {
    if (r != AVERROR_EOF && r != AVERROR(EIO)) fail("unreadable data");
    demuxDone = true;
    avcodec_send_packet(video.get(), nullptr);
    drain(video.get(), true, format->streams[videoIndex]->time_base);
    if (audio) {
      avcodec_send_packet(audio.get(), nullptr);
      drain(audio.get(), false, format->streams[audioIndex]->time_base);
    }
    return false;
  }
  const int index = packet->stream_index;
  AVCodecContext* codec =
      index == videoIndex ? video.get() : (index == audioIndex ? audio.get() : nullptr);
  if (codec && avcodec_send_packet(codec, packet.get()) < 0 && ++errors > kMaxErrors)
    fail("too many decoding errors");
  av_packet_unref(packet.get());
  if (codec) drain(codec, index == videoIndex, format->streams[index]->time_base);
  return !broken;
}

void FfmpegMovie::show(const AVFrame& frame) {
  // Letterboxed into the picture with the frame's display aspect.
  AVRational sar = frame.sample_aspect_ratio;
  if (sar.num <= 0 || sar.den <= 0) sar = AVRational{1, 1};
  const int64_t aspectW = int64_t{frame.width} * sar.num, aspectH = int64_t{frame.height} * sar.den;
  const int width = target.width, height = target.height;
  int w = width, h = static_cast<int>(int64_t{width} * aspectH / aspectW);
  if (h > height) {
    h = height;
    w = static_cast<int>(int64_t{height} * aspectW / aspectH);
  }
  w = std::clamp(w, 1, width);
  h = std::clamp(h, 1, height);
  scaler.reset(sws_getCachedContext(scaler.release(), frame.width, frame.height,
                                    static_cast<AVPixelFormat>(frame.format), w, h,
                                    AV_PIX_FMT_BGR24, SWS_BILINEAR, nullptr, nullptr, nullptr));
  if (!scaler) return;
  std::fill(target.picture, target.picture + size_t{3} * width * height, uint8_t{0});
  const int x = (width - w) / 2, y = (height - h) / 2;
  uint8_t* dst[1] = {target.picture + (static_cast<size_t>(y) * width + x) * 3};
  const int stride[1] = {width * 3};
  sws_scale(scaler.get(), frame.data, frame.linesize, 0, frame.height, dst, stride);
  pictureChanged = true;
}

FfmpegMovie::FfmpegMovie(const PendreloMovieTarget& t) : target(t), frameMs(kDefaultFrameMs) {}

std::unique_ptr<FfmpegMovie> FfmpegMovie::open(const PendreloMovieInput* input,
                                               const std::string& path,
                                               const PendreloMovieTarget& target) {
  // Broken data get one line of the engine's, not FFmpeg's running commentary.
  av_log_set_level(AV_LOG_QUIET);
  auto movie = std::make_unique<FfmpegMovie>(target);
  if (input) {
    movie->input = *input;
    movie->hasInput = true;
  }
  if (!movie->packet || !movie->decoded || !movie->openInput(path) || !movie->openStreams())
    return nullptr;
  return movie;
}

bool FfmpegMovie::seek(uint64_t ms) {
  av_log_set_level(AV_LOG_QUIET);
  const int64_t ts = startTime + static_cast<int64_t>(ms) * 1000;
  // When the search fails the stream is decoded from its start and the early part dropped.
  if (avformat_seek_file(format.get(), -1, INT64_MIN, ts, ts, 0) >= 0) {
    avcodec_flush_buffers(video.get());
    if (audio) avcodec_flush_buffers(audio.get());
  }
  skipBeforeMs = ms;
  lastPictureMs = -1;
  soundWriteFrames = -1;
  return true;
}

void FfmpegMovie::advance(uint64_t ms, PendreloSoundSink soundSink, void* soundContext) {
  sink = soundSink;
  sinkContext = soundContext;
  nowMs = ms;
  const AVFrame* due = nullptr;
  FramePtr keep;
  for (int packets = 0;; ++packets) {
    while (!pictures.empty() && static_cast<uint64_t>(pictures.front().ms) <= ms) {
      keep = std::move(pictures.front().frame);
      lastShownMs = pictures.front().ms;
      pictures.pop_front();
      due = keep.get();
    }
    const bool pictureAhead = !pictures.empty() || demuxDone;
    const bool soundAhead = !audio || demuxDone || soundUntilMs >= ms + kSoundLeadMs;
    if ((pictureAhead && soundAhead) || pictures.size() >= kMaxQueuedPictures ||
        packets >= kMaxPacketsPerStep || demuxDone)
      break;
    readOne();
  }
  if (due) show(*due);
}

bool FfmpegMovie::ended(uint64_t ms) const {
  const int64_t at = endsAtMs();
  return at >= 0 && static_cast<int64_t>(ms) >= at;
}

// Below this, advance's loop ends before it reads anything and takes no picture; what else it
// sets (the sink, nowMs) is read only by that loop, after the next advance has set it again.
int64_t FfmpegMovie::quietUntilMs() const {
  int64_t until = pictures.empty() ? std::numeric_limits<int64_t>::max() : pictures.front().ms;
  if (demuxDone || pictures.size() >= kMaxQueuedPictures) return until;
  if (pictures.empty()) return 0;
  if (audio) {
    // Enough sound is ahead while ms + kSoundLeadMs <= soundUntilMs.
    const int64_t soundQuietUntil =
        soundUntilMs < kSoundLeadMs ? 0 : static_cast<int64_t>(soundUntilMs - kSoundLeadMs) + 1;
    until = std::min(until, soundQuietUntil);
  }
  return until;
}

int64_t FfmpegMovie::endsAtMs() const {
  return demuxDone && pictures.empty() ? lastShownMs + frameMs : -1;
}

int64_t FfmpegMovie::soundClockMs(uint32_t queuedFrames) const {
  return pendreloSoundClockMs(soundWriteFrames, queuedFrames, target.soundRate);
}

bool FfmpegMovie::takePictureChanged() {
  const bool changed = pictureChanged;
  pictureChanged = false;
  return changed;
}

}  // namespace pendrelo::movie_module
