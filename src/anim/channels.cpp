/*
 * Loads animation entries into the sixteen channels and keeps their run state: a load reads one
 * archive entry, stacks its parts in anmbuf below the nearest lower loaded channel's parts, copies
 * the pixels and records the request, while start, stop and clear only change the current frame
 * and the stop flag. Capture and restore move requests and current frames to and from the save
 * record's bytes.
 */
#include <algorithm>
#include <cstdio>

#include "anim/anim.h"
#include "anim/anim_file.h"
#include "base/format.h"
#include "base/le_span.h"
#include "base/sjis.h"
#include "core/engine.h"
#include "core/reporters.h"
#include "graphics/buffers.h"
#include "resource/file.h"
#include "resource/file_layer.h"
#include "resource/loaders.h"

namespace pendrelo {

namespace {

bool validChannel(int ch) {
  return ch >= 0 && ch < kAnimChannelCount;
}

std::string animArchivePath(Engine& e, int number) {
  const PlatformState& p = e.st.platform;
  const std::string& folder =
      p.installType == 0 && !p.secondaryFolder.empty() ? p.secondaryFolder : p.installFolder;
  // Numbers are split by 1024: number 2050 reads entry 2 of anim02.anm.
  return gameFilePath(folder, formatCut(260, "anim%02d.anm", number / 1024));
}

// The first row free for this channel's parts: below the last part of the channel before it.
// A channel never loaded is passed over, so channels 0 and 3 alone do not share rows.
int firstRowFor(const AnimState& s, int ch) {
  for (int k = ch - 1; k >= 0; --k) {
    const AnimChannel& prev = s.channels[static_cast<size_t>(k)];
    if (prev.lastPart < 0) continue;
    const AnimPart& p = prev.parts[static_cast<size_t>(prev.lastPart)];
    // If channel 2's last part starts at row 600 and is 200 rows high, channel 3's parts start at
    // row 800.
    return p.srcY + p.height;
  }
  return 0;
}

void takeFile(AnimChannel& c, const AnimFile& file, const std::vector<AnimPart>& placed) {
  // At most 64 frames and 8 parts arrive, so both counts fit their fields; placed is never empty
  // here.
  c.frameCount = static_cast<int8_t>(file.frames.size());
  std::copy(file.frames.begin(), file.frames.end(), c.frames.begin());
  c.lastPart = static_cast<int16_t>(placed.size() - 1);
  c.parts = {};
  std::copy(placed.begin(), placed.end(), c.parts.begin());
}

}  // namespace

bool animLoad(Engine& e, int number, int ch, int mode, int alternative) {
  if (ch > 15) {
    std::string text = sjis::fromUtf8("アニメーションチャネル・オーバーフロー[%d]");
    warningText(e, formatCut(256, text.c_str(), ch));
    return false;
  }
  if (ch < 0) return false;
  // The choice follows the hair setting at load time; the request keeps both numbers, so a restore
  // chooses again.
  const int used = alternative != -1 && e.st.persist.config.hair == 0 ? alternative : number;
  if (used < 0) return false;
  std::string path = animArchivePath(e, used);
  setCurrentFileName(e, path);
  std::vector<uint8_t> data;
  uint32_t length = 0;
  if (!loadDataEntry(e, path, used % 1024, data, length)) return false;
  // The view is bounded by both the reported length and the vector's size, so neither can widen
  // it.
  std::span<const uint8_t> bytes(data.data(), std::min<size_t>(length, data.size()));
  AnimFile file;
  std::string fault = parseAnimFile(bytes, file);
  AnimState& s = e.st.anim;
  std::vector<AnimPart> placed;
  if (fault.empty()) {
    placed = placeAnimParts(file, firstRowFor(s, ch));
    if (placed.empty()) fault = "its parts run past the animation buffer";
  }
  if (!fault.empty()) {
    // The channel keeps what it had: a damaged file must not leave half a load behind.
    std::fprintf(stderr, "pendrelo: animation %d refused: %s\n", used, fault.c_str());
    return false;
  }
  AnimChannel& c = s.channels[static_cast<size_t>(ch)];
  takeFile(c, file, placed);
  for (size_t k = 0; k < placed.size(); ++k) {
    const AnimPart& p = placed[k];
    putRows(e.st.graphics, kAnmBuf, bytes.data() + file.parts[k].pixelOffset, p.srcX, p.srcY,
            p.width, p.height);
  }
  c.current = -1;
  c.lastTick = 0;
  c.stopAtEnd = false;
  c.request = AnimRequest{static_cast<int16_t>(number), static_cast<int16_t>(ch),
                          static_cast<int16_t>(mode), static_cast<int16_t>(alternative)};
  return true;
}

void animStart(Engine& e, int ch) {
  if (!validChannel(ch)) return;
  AnimChannel& c = e.st.anim.channels[static_cast<size_t>(ch)];
  // The stepper reads frameCount as coming before frame 0.
  c.current = c.frameCount;
  c.stopAtEnd = false;
}

void animStopAtEnd(Engine& e, int ch) {
  if (!validChannel(ch)) return;
  AnimChannel& c = e.st.anim.channels[static_cast<size_t>(ch)];
  if (c.current != -1) c.stopAtEnd = true;
}

void animHalt(Engine& e, int ch) {
  if (!validChannel(ch)) return;
  AnimChannel& c = e.st.anim.channels[static_cast<size_t>(ch)];
  c.stopAtEnd = false;
  c.current = -1;
}

// Frames and parts stay loaded, so firstRowFor still places later loads below them; capture will
// write number -1.
void animClearDrawLists(Engine& e) {
  for (int ch = 0; ch < kAnimChannelCount; ++ch) {
    AnimChannel& c = e.st.anim.channels[static_cast<size_t>(ch)];
    c.request = AnimRequest{};
    c.current = -1;
    c.stopAtEnd = false;
  }
}

void animCapture(const Engine& e, std::span<uint8_t> requests, std::span<uint8_t> current) {
  for (size_t ch = 0; ch < size_t{kAnimChannelCount}; ++ch) {
    const AnimChannel& c = e.st.anim.channels[ch];
    // Each channel uses 8 request bytes and 2 current bytes: 16 x 8 = 128 and 16 x 2 = 32.
    putI16(requests, 8 * ch, c.request.number);
    putI16(requests, 8 * ch + 2, c.request.channel);
    putI16(requests, 8 * ch + 4, c.request.mode);
    putI16(requests, 8 * ch + 6, c.request.alternative);
    putI16(current, 2 * ch, c.current);
  }
}

void animRestore(Engine& e, std::span<const uint8_t> requests, std::span<const uint8_t> current) {
  for (int ch = 0; ch < kAnimChannelCount; ++ch) {
    // Channels load lowest first so that each placement sees the lower ones; the first record
    // naming channel ch wins, whatever its slot, and a channel with no record keeps its loaded
    // frames.
    for (size_t k = 0; k < size_t{kAnimChannelCount}; ++k) {
      int number = getI16(requests, 8 * k), channel = getI16(requests, 8 * k + 2);
      if (number == -1 || channel != ch) continue;
      animLoad(e, number, ch, getI16(requests, 8 * k + 4), getI16(requests, 8 * k + 6));
      break;
    }
  }
  for (size_t ch = 0; ch < size_t{kAnimChannelCount}; ++ch) {
    AnimChannel& c = e.st.anim.channels[ch];
    // frameCount is accepted because it means started; with 3 frames, a saved 5 becomes -1.
    int16_t saved = getI16(current, 2 * ch);
    // A frame the loaded file does not have (a damaged record, or a file changed since the
    // save) leaves the channel idle rather than reading past its frames.
    c.current = saved >= -1 && saved <= c.frameCount ? saved : int16_t{-1};
  }
  animRedrawCurrentFrames(e);
}

}  // namespace pendrelo
