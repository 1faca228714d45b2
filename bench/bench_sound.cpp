// The sound path with all eight slots playing, per second of sound: the host's mixer alone,
// and the service passes (refills decoding Ogg Vorbis into the rings, fades) plus the mixer
// moving the cursors, beside memcpy of the same ring bytes and beside libvorbisfile's own
// decode of the same eight streams. `cpu_share` is the CPU time spent per second of sound; the
// goal is well under 2 % of one core, that is well under 20 ms.
#include <benchmark/benchmark.h>
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "base/le.h"
#include "host/audio_rings.h"
#include "host/headless/headless_host.h"
#include "sound/sound_device.h"
#include "support/ogg_encode.h"

namespace pendrelo {
namespace {

using Bytes = std::vector<uint8_t>;
constexpr int kSlots = 8;
constexpr int kSeconds = 10;
constexpr size_t kSecondBytes = 176400;

// Ten seconds of a chord with a melody over it, different per slot, as Ogg Vorbis.
Bytes musicStream(int slot) {
  const size_t frames = 44100 * kSeconds;
  std::vector<int16_t> samples(frames * 2);
  for (size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / 44100;
    const double root = 110.0 * (1 + slot * 0.125), note = root * (4 + std::floor(t * 2));
    const double v = 0.1 * std::sin(2 * M_PI * root * t) +
                     0.1 * std::sin(2 * M_PI * root * 1.25 * t) +
                     0.1 * std::sin(2 * M_PI * note * t);
    samples[2 * i] = static_cast<int16_t>(v * 32767);
    samples[2 * i + 1] = static_cast<int16_t>(v * 0.8 * 32767);
  }
  return testing::encodeOgg(samples, 2, 44100);
}

const std::vector<Bytes>& streams() {
  static const std::vector<Bytes> s = [] {
    std::vector<Bytes> v;
    for (int slot = 0; slot < kSlots; ++slot) v.push_back(musicStream(slot));
    return v;
  }();
  return s;
}

// The eight streams as files of their own, for the device's file-backed sources.
const std::vector<std::string>& streamFiles() {
  static const std::vector<std::string> files = [] {
    std::vector<std::string> f;
    for (int slot = 0; slot < kSlots; ++slot) {
      std::string path = "/tmp/pendrelo-bench-sound-" + std::to_string(slot) + ".ogg";
      File out = File::open(path, true);
      out.write(streams()[static_cast<size_t>(slot)].data(), streams()[slot].size());
      f.push_back(path);
    }
    return f;
  }();
  return files;
}

void setCpuShare(benchmark::State& state, double soundSeconds) {
  state.counters["cpu_share"] = benchmark::Counter(
      soundSeconds, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_MixerEightSlots(benchmark::State& state) {
  host::AudioRings rings;
  Bytes noise(host::kAudioRingBytes);
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<uint8_t>(i * 131 + (i >> 7));
  for (int s = 0; s < kSlots; ++s) {
    rings.write(s, 0, noise.data(), host::kAudioRingBytes);
    rings.setVolume(s, -600 * s);
    rings.play(s);
  }
  std::vector<int16_t> out(44100 * 2);
  for (auto _ : state) {
    for (int chunk = 0; chunk < 43; ++chunk) rings.mix(out.data(), 1024);  // one second
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * kSlots * kSecondBytes);
  setCpuShare(state, 1.0);
}

void BM_ServiceAndMixerEightSlots(benchmark::State& state) {
  host::HeadlessHost host(host::InputScript{}, "/tmp");
  SoundDevice device(host);
  device.startup();
  device.setVolumes({100, 90, 80, 70, 60, 50, 40, 30}, 100);
  for (int s = 0; s < kSlots; ++s) {
    StreamSource source;
    source.file = File::open(streamFiles()[static_cast<size_t>(s)], false);
    source.dataSize = static_cast<uint32_t>(streams()[static_cast<size_t>(s)].size());
    device.play(s, std::move(source), true, 0);
  }
  for (auto _ : state) host.sleepMs(1000);  // ten service passes and a second of mixing
  state.SetBytesProcessed(state.iterations() * kSlots * kSecondBytes);
  setCpuShare(state, 1.0);
  device.shutdown();
}

void BM_MemcpyOfTheSameBytes(benchmark::State& state) {
  Bytes from(kSlots * kSecondBytes, 1), to(kSlots * kSecondBytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), to.size());
    benchmark::DoNotOptimize(to.data());
  }
  state.SetBytesProcessed(state.iterations() * kSlots * kSecondBytes);
  setCpuShare(state, 1.0);
}

struct Memory {
  const Bytes* bytes;
  size_t pos = 0;
};

size_t memRead(void* p, size_t size, size_t n, void* src) {
  auto* m = static_cast<Memory*>(src);
  size_t want = std::min(size * n, m->bytes->size() - m->pos);
  std::memcpy(p, m->bytes->data() + m->pos, want);
  m->pos += want;
  return want;
}
int memSeek(void* src, ogg_int64_t off, int whence) {
  auto* m = static_cast<Memory*>(src);
  int64_t base = whence == SEEK_SET   ? 0
                 : whence == SEEK_CUR ? int64_t(m->pos)
                                      : int64_t(m->bytes->size());
  m->pos = static_cast<size_t>(std::clamp<int64_t>(base + off, 0, int64_t(m->bytes->size())));
  return 0;
}
long memTell(void* src) {
  return static_cast<long>(static_cast<Memory*>(src)->pos);
}

void BM_VorbisfileDecodeOfTheSameStreams(benchmark::State& state) {
  std::vector<Memory> sources(kSlots);
  std::vector<OggVorbis_File> files(kSlots);
  for (int s = 0; s < kSlots; ++s) {
    sources[s].bytes = &streams()[static_cast<size_t>(s)];
    ov_open_callbacks(&sources[s], &files[s], nullptr, 0, {memRead, memSeek, nullptr, memTell});
  }
  std::vector<char> out(kSecondBytes);
  for (auto _ : state) {
    for (int s = 0; s < kSlots; ++s) {
      size_t got = 0;
      while (got < kSecondBytes) {
        int section = 0;
        long n = ov_read(&files[s], out.data() + got, static_cast<int>(kSecondBytes - got), 0, 2, 1,
                         &section);
        if (n <= 0) {
          ov_pcm_seek(&files[s], 0);
          continue;
        }
        got += static_cast<size_t>(n);
      }
    }
    benchmark::DoNotOptimize(out.data());
  }
  for (auto& f : files) ov_clear(&f);
  state.SetBytesProcessed(state.iterations() * kSlots * kSecondBytes);
  setCpuShare(state, 1.0);
}

BENCHMARK(BM_MixerEightSlots)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ServiceAndMixerEightSlots)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyOfTheSameBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VorbisfileDecodeOfTheSameStreams)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pendrelo

BENCHMARK_MAIN();
