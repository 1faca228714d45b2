// Sound entries: a 4-byte loop point, then what should be an Ogg Vorbis stream. Any input is
// refused or plays through the slot's read, seek and tell callbacks over its byte window —
// looping, refilled by service passes, paused and resumed — without reading outside the
// window, crashing or hanging.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/le.h"
#include "fuzz_support.h"
#include "sound/sound_device.h"

using namespace pendrelo;

namespace {

// Some bytes before the window, so a seek or read that strays out of it shows.
constexpr size_t kLeadBytes = 17;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  const std::string path = fuzz::scratchFolder() + "/entry";
  std::string bytes(kLeadBytes, '\x5a');
  bytes.append(reinterpret_cast<const char*>(data), size);
  fuzz::writeScratchFile(path, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());

  fuzz::QuietHost& host = fuzz::sharedHost();
  host.beginInput();
  SoundDevice device(host);
  if (!device.startup()) std::abort();
  device.setVolumes({100, 100, 100, 100, 100, 100, 100, 100}, 100);
  StreamSource source;
  source.file = File::open(path, false);
  source.loopStart = loadLe32(data) % 200000;  // keep the loop point near the stream
  source.dataOffset = kLeadBytes + 4;
  source.dataSize = static_cast<uint32_t>(size - 4);
  if (device.play(0, std::move(source), true, 1)) {
    host.sleepMs(2500);  // past the first ring, so refills loop back to the loop point
    device.pause(0);
    host.sleepMs(300);
    device.resume(0);
    host.sleepMs(300);
    device.stop(0, 1);
    host.sleepMs(600);
  }
  device.shutdown();
  return 0;
}
