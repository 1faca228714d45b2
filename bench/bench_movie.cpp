// One second of an 800 x 600 MPEG-1 system stream with MP2 sound (made by the build with the
// ffmpeg command): the engine's way — read through the movie byte source's windows, demuxed,
// decoded, scaled into the picture as B,G,R and the sound resampled into the rings' queue —
// beside FFmpeg's own demux and decode of the same file with nothing after it. cpu_share is
// the share of one core that playing it in real time costs (goal: well under 0.25).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "host/audio_rings.h"
#include "host/movie_player.h"
#include "movie/mem_stream.h"

using namespace pendrelo;

namespace {

constexpr double kMovieSeconds = 1.0;
const char* const kMovie = PENDRELO_BENCH_MOVIE;

void shareOfRealTime(benchmark::State& state) {
  state.counters["cpu_share"] = benchmark::Counter(
      kMovieSeconds, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_EngineMovieDecodeAndPresent(benchmark::State& state) {
  for (auto _ : state) {
    File f = File::open(kMovie, false);
    const int64_t size = f.size();
    auto stream = CMemStream::create(std::move(f), 0, static_cast<uint64_t>(size));
    host::AudioRings rings;
    host::MoviePlayer player;
    if (!stream || !player.open(stream.get(), std::string())) {
      state.SkipWithError("the benchmark movie cannot be opened");
      return;
    }
    rings.moviePlay(true);
    int frames = 0;
    for (uint64_t ms = 0; !player.ended(ms) && ms < 2000; ms += 10) {
      player.advance(ms, rings);
      rings.mix(nullptr, 441);
      frames += player.takePictureChanged() ? 1 : 0;
    }
    benchmark::DoNotOptimize(frames);
  }
  shareOfRealTime(state);
}

void BM_FfmpegDecodeOfTheSameStream(benchmark::State& state) {
  av_log_set_level(AV_LOG_QUIET);
  for (auto _ : state) {
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, kMovie, nullptr, nullptr) < 0 ||
        avformat_find_stream_info(format, nullptr) < 0) {
      state.SkipWithError("the benchmark movie cannot be opened");
      return;
    }
    AVCodecContext* codecs[8] = {};
    for (unsigned i = 0; i < format->nb_streams && i < 8; ++i) {
      const AVCodec* codec = avcodec_find_decoder(format->streams[i]->codecpar->codec_id);
      codecs[i] = avcodec_alloc_context3(codec);
      avcodec_parameters_to_context(codecs[i], format->streams[i]->codecpar);
      codecs[i]->thread_count = 1;
      avcodec_open2(codecs[i], codec, nullptr);
    }
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    while (av_read_frame(format, packet) >= 0) {
      AVCodecContext* c = packet->stream_index < 8 ? codecs[packet->stream_index] : nullptr;
      if (c && avcodec_send_packet(c, packet) >= 0)
        while (avcodec_receive_frame(c, frame) >= 0) av_frame_unref(frame);
      av_packet_unref(packet);
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    for (AVCodecContext*& c : codecs) avcodec_free_context(&c);
    avformat_close_input(&format);
  }
  shareOfRealTime(state);
}

}  // namespace

BENCHMARK(BM_EngineMovieDecodeAndPresent)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FfmpegDecodeOfTheSameStream)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
