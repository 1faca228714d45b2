#include "stage/stage_record.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "anim/anim.h"
#include "base/le_span.h"
#include "core/engine.h"
#include "graphics/buffers.h"
#include "graphics/compose.h"
#include "graphics/pool.h"
#include "graphics/primitives.h"
#include "graphics/screen_effects.h"
#include "graphics/scroll.h"
#include "graphics/transition.h"
#include "input/buttons.h"
#include "movie/movie.h"
#include "stage/background.h"
#include "stage/characters.h"
#include "stage/picture_loaders.h"
#include "stage/stage_slot.h"
#include "text/layout.h"
#include "text/log_store.h"
#include "text/message_window.h"
#include "vm/bytecode.h"

namespace pendrelo {
namespace {

constexpr size_t kRecordBytes = 32648;
// Field offsets inside the record.
constexpr size_t kBackgroundX = 0, kScrollBase = 2, kBackgroundCode = 4, kPreviousCode = 6,
                 kSheetCode = 8, kSlots = 10, kAnimRequests = 1034, kAnimCurrent = 1162,
                 kOverlay = 1194, kMosaicLevel = 1196, kEffectShown = 1198, kNoiseRadius = 1200,
                 kNoiseFrames = 1202, kEffectFrame = 1204, kScreenLook = 1210, kTint = 1212,
                 kLastFadeColour = 1214, kBoxState = 1218, kScrollSnapshot = 1220, kButtons = 1256,
                 kThumbnails = 6056, kPreviewShown = 7256, kPendingFlags = 7260,
                 kPendingRefs = 8284, kButtonText = 12380, kWindows = 31980, kVisible = 32556,
                 kCurrentWindow = 32620, kHair = 32624, kPreviousHair = 32628, kMovie = 32632,
                 kMovieStart = 32640;
constexpr size_t kSlotFields = 16, kAnimChannels = 16;
constexpr size_t kButtonBytes = 48, kThumbnailBytes = 12, kTextBytes = 196, kWindowBytes = 36;
constexpr size_t kPendingEntries = 1024;
constexpr int kEventCodeBase = 20;  // background codes are picture + 20; below 20 a colour
constexpr int kNoSheet = -1;
constexpr int kThumbMarker = -100;  // button 99's thumbnail index as the selection's marker
static_assert(kButtonText + kScreenButtonCount * kTextBytes == kWindows);
static_assert(kMovieStart + 8 == kRecordBytes);

enum ScreenLook {
  kLookPlain = 0,
  kLookPending = 1,
  kLookHalf = 2,
  kLookGrey = 3,
  kLookInverse = 4,
  kLookScreenFilter = 5
};
constexpr int kRestoreFade = 1;  // the duration index of the crossfade that shows a restore

// The sixteen int16 fields of a slot, in record order.
std::array<int16_t*, kSlotFields> slotFields(StageSlot& s) {
  return {&s.x,           &s.y,           &s.width,    &s.height,      &s.picture, &s.key,
          &s.blend,       &s.kind,        &s.deferral, &s.hintVariant, &s.targetX, &s.targetY,
          &s.motionSpeed, &s.motionCurve, &s.alpha,    &s.motionFade};
}

// The character slot table, bottom first; entries from stage_count on are all -1.
void captureStageSlots(Engine& e, std::span<uint8_t> r) {
  for (size_t i = 0; i < static_cast<size_t>(kSlotCount); ++i) {
    StageSlot slot =
        static_cast<int>(i) < e.st.stage.stage_count ? e.st.stage.slots[i] : StageSlot{};
    auto fields = slotFields(slot);
    for (size_t f = 0; f < kSlotFields; ++f)
      putI16(r, kSlots + 2 * (i * kSlotFields + f), *fields[f]);
  }
}

// The slots come back with their pictures loaded again; the table ends at the first unused
// entry, as the stage keeps it closed up.
void restoreStageSlots(Engine& e, std::span<const uint8_t> r) {
  StageState& s = e.st.stage;
  s.stage_count = 0;
  for (size_t i = 0; i < static_cast<size_t>(kSlotCount); ++i) {
    StageSlot slot;
    auto fields = slotFields(slot);
    for (size_t f = 0; f < kSlotFields; ++f)
      *fields[f] = getI16(r, kSlots + 2 * (i * kSlotFields + f));
    if (slot.picture < 0) break;
    slot.motionSpeed = -1;  // a motion does not survive a save: the slot stands at its place
    s.slots[i] = slot;
    s.stage_count = static_cast<int32_t>(i) + 1;
  }
  for (size_t i = static_cast<size_t>(s.stage_count); i < static_cast<size_t>(kSlotCount); ++i)
    s.slots[i] = StageSlot{};
  if (s.stage_count == 0) return;
  reloadSlotPictures(e);
  redrawStage(e, stageTarget(e), Rect{0, 0, kStageWidth, kStageHeight}, true);
}

// The movie: its number and the position it had got to, as two 32-bit halves.
void captureMovie(Engine& e, std::span<uint8_t> r) {
  const MovieState& m = e.st.movie;
  putI32(r, kMovie, m.currentMovie);
  const auto start = static_cast<uint64_t>(m.movieStart);
  putI32(r, kMovieStart, static_cast<int32_t>(static_cast<uint32_t>(start)));
  putI32(r, kMovieStart + 4, static_cast<int32_t>(static_cast<uint32_t>(start >> 32)));
}

void restoreMovie(Engine& e, std::span<const uint8_t> r) {
  const int32_t number = getI32(r, kMovie);
  if (number == -1) return;
  const uint64_t low = static_cast<uint32_t>(getI32(r, kMovieStart));
  const uint64_t high = static_cast<uint32_t>(getI32(r, kMovieStart + 4));
  const auto start = static_cast<int64_t>(low | (high << 32));
  moviePlay(e, number, movieVolume(e), start);
  e.st.movie.movieStart = start;
}

// The scrolling display's nine values and the prepared screen effect. The snapshot of the
// previous background (after the current one) stays zero: that one always comes back plain.
void captureEffects(Engine& e, std::span<uint8_t> r) {
  const ScrollSnapshot& snap = e.st.graphics.scroll.snapshot;
  const int16_t values[9] = {snap.active,    snap.viewLeft,   snap.viewTop,
                             snap.viewRight, snap.viewBottom, snap.offsetX,
                             snap.offsetY,   snap.step,       snap.seconds};
  for (size_t i = 0; i < 9; ++i) putI16(r, kScrollSnapshot + 2 * i, values[i]);
  const ScreenEffectState& fx = e.st.graphics.effects;
  putI16(r, kMosaicLevel, fx.mosaicLevel);
  putI16(r, kEffectShown, fx.effectShown);
  putI16(r, kNoiseRadius, fx.noiseRadius);
  putI16(r, kNoiseFrames, fx.noiseFrames);
  putI16(r, kEffectFrame, fx.effectFrame);
}

ScrollSnapshot savedScroll(std::span<const uint8_t> r) {
  int16_t v[9];
  for (size_t i = 0; i < 9; ++i) v[i] = getI16(r, kScrollSnapshot + 2 * i);
  return ScrollSnapshot{v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]};
}

// The first of these that holds is the look the restore brings back.
int screenLookOf(const Engine& e) {
  const StageState& s = e.st.stage;
  const GraphicsState& g = e.st.graphics;
  if (s.filter_screen) return kLookScreenFilter;
  if (s.filter_inverse) return kLookInverse;
  if (s.filter_grey) return kLookGrey;
  if (g.lastChangeHalf) return kLookHalf;
  if (g.scenePending) return kLookPending;
  return kLookPlain;
}

void captureButtons(Engine& e, std::span<uint8_t> r) {
  const InputState& in = e.st.input;
  for (size_t i = 0; i < kScreenButtonCount; ++i) {
    const ScreenButton& b = in.buttons[i];
    const int32_t fields[12] = {static_cast<int32_t>(b.flags),
                                b.type,
                                b.rectX,
                                b.rectY,
                                b.rectW,
                                b.rectH,
                                b.destX,
                                b.destY,
                                b.srcX,
                                b.srcY,
                                b.width,
                                b.height};
    for (size_t f = 0; f < 12; ++f) putI32(r, kButtons + i * kButtonBytes + 4 * f, fields[f]);
    const ThumbnailRecord& t = in.thumbnails[i];
    putI32(r, kThumbnails + i * kThumbnailBytes, t.index);
    putI32(r, kThumbnails + i * kThumbnailBytes + 4, t.x);
    putI32(r, kThumbnails + i * kThumbnailBytes + 8, t.y);
    const std::string& text = in.buttonText[i];
    std::memcpy(&r[kButtonText + i * kTextBytes], text.data(),
                std::min(text.size(), kTextBytes - 1));
  }
  putI32(r, kPreviewShown, in.preview_shown);
}

// Pending lines are kept by their string-area offset (+1, so 0 is no line).
void capturePendingLines(Engine& e, std::span<uint8_t> r) {
  const auto& lines = e.st.text.pendingLines;
  for (size_t i = 0; i < lines.size() && i < kPendingEntries; ++i) {
    r[kPendingFlags + i] = lines[i].flag;
    putI32(r, kPendingRefs + 4 * i, int32_t{lines[i].offset} + 1);
  }
}

void captureWindows(Engine& e, std::span<uint8_t> r) {
  const TextState& t = e.st.text;
  for (size_t w = 0; w < kWindowCount; ++w) {
    const MessageWindow& m = t.windows[w];
    const int32_t fields[9] = {m.windowClass,
                               m.pos.x,
                               m.pos.y,
                               0,
                               m.textLayer.width,
                               m.textLayer.height,
                               m.textLayer.bytesPerPixel,
                               m.frameVariant,
                               m.pageStart};
    for (size_t f = 0; f < 9; ++f) putI32(r, kWindows + w * kWindowBytes + 4 * f, fields[f]);
  }
  size_t n = std::min(t.visibleWindows.size(), size_t{kWindowCount});
  for (size_t k = 0; k < kWindowCount; ++k)
    putI32(r, kVisible + 4 * k, k < n ? t.visibleWindows[k] : -1);
  putI32(r, kCurrentWindow, t.current_window);
}

bool windowIndex(int32_t w) {
  return w >= 0 && w < kWindowCount;
}

}  // namespace

void stageCapture(Engine& e, std::span<uint8_t> r) {
  std::fill(r.begin(), r.begin() + kRecordBytes, 0);
  const StageState& s = e.st.stage;
  putI16(r, kBackgroundX, 0);
  putI16(r, kScrollBase, s.scrollBase);
  putI16(r, kBackgroundCode, s.background_code);
  putI16(r, kPreviousCode, s.previous_background_code);
  putI16(r, kSheetCode, s.button_sheet_code > 0 ? s.button_sheet_code : kNoSheet);
  captureStageSlots(e, r);
  captureEffects(e, r);
  captureMovie(e, r);
  animCapture(e, r.subspan(kAnimRequests, kAnimRequestBytes),
              r.subspan(kAnimCurrent, kAnimCurrentBytes));
  putI16(r, kOverlay, s.overlayNumber);
  putI16(r, kScreenLook, screenLookOf(e));
  putI16(r, kTint, s.stage_tint);
  putI16(r, kLastFadeColour, e.st.graphics.lastFadeColour);
  putI16(r, kBoxState, e.st.input.choice.boxState);
  captureButtons(e, r);
  capturePendingLines(e, r);
  captureWindows(e, r);
  putI32(r, kHair, s.background_hair);
  putI32(r, kPreviousHair, s.previous_background_hair);
}

std::string stageRecordFault(std::span<const uint8_t> r) {
  if (r.size() < kRecordBytes) return "the stage record is short";
  if (!windowIndex(getI32(r, kCurrentWindow))) return "current window out of range";
  for (size_t k = 0; k < kWindowCount; ++k) {
    int32_t w = getI32(r, kVisible + 4 * k);
    if (w == -1) break;
    if (!windowIndex(w)) return "visible window out of range";
  }
  for (size_t i = 0; i < kScreenButtonCount; ++i) {
    int32_t type = getI32(r, kButtons + i * kButtonBytes + 4);
    if (type < kButtonFree || type > kButtonLabel) return "screen button type out of range";
    int32_t thumb = getI32(r, kThumbnails + i * kThumbnailBytes);
    if (thumb != -1 && thumb != kThumbMarker && (thumb < 0 || thumb >= 10))
      return "button thumbnail out of range";
  }
  int32_t preview = getI32(r, kPreviewShown);
  if (preview < -1 || preview > 10) return "shown thumbnail out of range";
  for (size_t c = 0; c < kAnimChannels; ++c) {
    int16_t number = getI16(r, kAnimRequests + 8 * c),
            channel = getI16(r, kAnimRequests + 8 * c + 2);
    if (number != -1 && (channel < 0 || channel >= static_cast<int16_t>(kAnimChannels)))
      return "animation channel out of range";
  }
  for (size_t i = 0; i < static_cast<size_t>(kSlotCount); ++i) {
    if (getI16(r, kSlots + 2 * (i * kSlotFields + 4)) < -1) return "slot picture out of range";
  }
  int16_t look = getI16(r, kScreenLook);
  if (look < 0 || look > kLookScreenFilter) return "screen look out of range";
  int16_t tint = getI16(r, kTint);
  if (tint < 0 || tint > 2) return "stage tint out of range";
  int16_t frame = getI16(r, kEffectFrame);
  if (frame < 0 || frame > kEffectFrameCount) return "noise frame out of range";
  if (getI16(r, kMosaicLevel) < 0 || getI16(r, kNoiseRadius) < 0)
    return "screen effect out of range";
  return {};
}

namespace {

// A colour code of the record into a buffer; a negative code (the colour of no fade, or a
// damaged record) paints black.
void fillWithColour(Engine& e, int buffer, int code) {
  uint32_t colour = gdiToArgb(code >= 0 ? paletteColour(e, code) : 0, 255);
  Surface target = bufferSurface(e.st.graphics, buffer);
  fillRect(target, wholeRect(target), colour, kModeCopy);
}

// The picture of a background code with its hair flag.
int backgroundPictureOf(Engine& e, int code, int32_t hairFlag) {
  bool hair = hairFlag != 0 && e.st.persist.config.hair != 0;
  return code - kEventCodeBase + (hair ? 1 : 0);
}

// Draws background `code` into a buffer, loading its picture unless it is the one `loaded`.
// False when the picture cannot be loaded.
bool drawBackgroundCode(Engine& e, int buffer, int code, int32_t hairFlag, int& loaded) {
  StageState& s = e.st.stage;
  if (code < kEventCodeBase) {
    fillWithColour(e, buffer, code);
    return true;
  }
  int picture = backgroundPictureOf(e, code, hairFlag);
  if (picture != loaded) {
    if (!loadEventPicture(e, picture, true, s.background_picture)) return false;
    loaded = picture;
  }
  s.background_code = static_cast<int16_t>(code);
  redrawBackground(e, bufferSurface(e.st.graphics, buffer), Rect{0, 0, kStageWidth, kStageHeight});
  return true;
}

// The background or the event screen: the previous background on the screen picture, the saved
// one in the preparation buffer, so the restore can cross from one to the other. False when a
// background picture cannot be loaded.
bool restoreBackground(Engine& e, std::span<const uint8_t> r) {
  StageState& s = e.st.stage;
  int code = getI16(r, kBackgroundCode), sheet = getI16(r, kSheetCode);
  scrollReset(e);
  clearScreenEffects(e);
  s.scrollBase = 0;
  if (sheet != kNoSheet) {
    showEventScreen(e, code - kEventCodeBase, sheet - kEventCodeBase, 2);
    return true;
  }
  releaseEventPictures(e);
  if (code < 0) return true;
  s.previous_background_code = getI16(r, kPreviousCode);
  s.previous_background_hair = getI32(r, kPreviousHair);
  int loaded = -1;
  if (!drawBackgroundCode(e, kMainBuf, s.previous_background_code, s.previous_background_hair,
                          loaded))
    return false;
  s.background_hair = getI32(r, kHair);
  s.background_code = static_cast<int16_t>(code);
  if (!drawBackgroundCode(e, kBackBuf, code, s.background_hair, loaded)) return false;
  // A scrolling display comes back at the view it was saved with.
  const ScrollSnapshot scroll = savedScroll(r);
  e.st.graphics.scroll.snapshot = scroll;
  if (scroll.active != 0 && code >= kEventCodeBase &&
      !scrollRestoreView(e, s.background_picture, scroll))
    return false;
  s.scrollBase = getI16(r, kScrollBase);
  return true;
}

// A prepared mosaic is prepared again from the rebuilt scene (and its last frame shown when it
// had played); a prepared noise likewise, with the frame that was shown.
void restoreEffects(Engine& e, std::span<const uint8_t> r) {
  ScreenEffectState& fx = e.st.graphics.effects;
  const int16_t level = getI16(r, kMosaicLevel);
  if (level != 0) {
    for (int part = 0; part <= 2; ++part) prepareMosaic(e, level, part);
  }
  fx.effectShown = getI16(r, kEffectShown);
  if (fx.effectShown != 0) {
    const Surface last = effectFrameOf(e.st.graphics, kEffectFrameCount - 1);
    for (int index : {kBackBuf, kMainBuf})
      blit(bufferSurface(e.st.graphics, index), Point{0, 0}, last, wholeRect(last), kModeCopy);
  }
  const int16_t radius = getI16(r, kNoiseRadius);
  if (radius == 0) return;
  fx.noiseRadius = radius;
  fx.noiseFrames = getI16(r, kNoiseFrames);
  fx.effectFrame = getI16(r, kEffectFrame);
  prepareNoise(e, radius, fx.noiseFrames != 0 ? 1 : 0);
  if (fx.effectFrame != 0) showNoiseFrame(e, fx.effectFrame - 1);
}

int restoredButtonState(Engine& e, size_t i) {
  const ScreenButton& b = e.st.input.buttons[i];
  if ((b.flags & kButtonInactive) == 0) return 0;
  if (b.type == kButtonNoPress) return 2;
  if (b.type == kButtonPictureOnly) return e.st.input.sliders[i].value;
  return 3;
}

void restoreButtons(Engine& e, std::span<const uint8_t> r) {
  InputState& in = e.st.input;
  clearButtons(e, 0);  // what the buttons of the screen being left drew goes with them
  for (size_t i = 0; i < kScreenButtonCount; ++i) {
    int32_t f[12];
    for (size_t k = 0; k < 12; ++k) f[k] = getI32(r, kButtons + i * kButtonBytes + 4 * k);
    in.buttons[i] = ScreenButton{static_cast<uint32_t>(f[0]),
                                 f[1],
                                 f[2],
                                 f[3],
                                 f[4],
                                 f[5],
                                 f[6],
                                 f[7],
                                 f[8],
                                 f[9],
                                 f[10],
                                 f[11]};
    const size_t t = kThumbnails + i * kThumbnailBytes;
    in.thumbnails[i] = ThumbnailRecord{getI32(r, t), getI32(r, t + 4), getI32(r, t + 8)};
    const char* text = reinterpret_cast<const char*>(&r[kButtonText + i * kTextBytes]);
    in.buttonText[i].assign(text, strnlen(text, kTextBytes - 1));
  }
  in.preview_shown = getI32(r, kPreviewShown);
  for (size_t i = 0; i < kScreenButtonCount; ++i) {
    if (in.buttons[i].type != kButtonFree)
      drawScreenButton(e, static_cast<int>(i), restoredButtonState(e, i));
  }
}

void restorePendingLines(Engine& e, std::span<const uint8_t> r) {
  auto& lines = e.st.text.pendingLines;
  lines.clear();
  for (size_t i = 0; i < kPendingEntries; ++i) {
    int32_t ref = getI32(r, kPendingRefs + 4 * i);
    if (ref <= 0 || ref > 0xFFFF + 1) break;
    uint16_t offset = static_cast<uint16_t>(ref - 1);
    lines.push_back({offset, r[kPendingFlags + i], std::string(stringAt(e, offset))});
  }
}

// A scene change that was pending: the screen shows the colour it faded to from the screen as
// it was before the restore, and the rebuilt scene waits in the preparation buffer.
void restorePendingLook(Engine& e, int fadeColour) {
  GraphicsState& g = e.st.graphics;
  PoolPicture scene(e);
  if (!copySurface(e, scene.get(), bufferSurface(g, kBackBuf))) return;
  Surface main = bufferSurface(g, kMainBuf);
  blit(main, Point{0, 0}, bufferSurface(g, kCgBuf), wholeRect(main), kModeCopy);
  fadeOut(e, kRestoreFade, false, fadeColour);
  blit(bufferSurface(g, kBackBuf), Point{0, 0}, *scene, wholeRect(*scene), kModeCopy);
}

// A half change: the screen shows the scene half faded to the colour of the change (or averaged
// with black after a half crossfade), and the scene itself stays prepared.
void restoreHalfLook(Engine& e, int fadeColour) {
  GraphicsState& g = e.st.graphics;
  PoolPicture scene(e);
  if (!copySurface(e, scene.get(), bufferSurface(g, kBackBuf))) return;
  Surface back = bufferSurface(g, kBackBuf), main = bufferSurface(g, kMainBuf);
  if (fadeColour >= 0) {
    halfFade(e, back, back, fadeColour);
    fadeIn(e, kRestoreFade, false);
    g.scenePending = true;
    g.lastFadeColour = fadeColour;
  } else {
    fillWithColour(e, kMainBuf, fadeColour);
    averageSurfaces(back, main, back);
    fadeIn(e, kRestoreFade, false);
  }
  blit(back, Point{0, 0}, *scene, wholeRect(*scene), kModeCopy);
  g.lastChangeHalf = true;
}

// The rebuilt scene reaches the screen in a short crossfade, in the look it was saved with.
void applyScreenLook(Engine& e, int look, int fadeColour) {
  switch (look) {
    case kLookPending:
      return restorePendingLook(e, fadeColour);
    case kLookHalf:
      return restoreHalfLook(e, fadeColour);
    case kLookGrey:
      setFilterGrey(e);
      break;
    case kLookInverse:
      setFilterInverse(e);
      break;
    case kLookScreenFilter:
      setFilterScreen(e);
      break;
    default:
      break;
  }
  fadeIn(e, kRestoreFade, false);
}

}  // namespace

bool stageRestore(Engine& e, std::span<const uint8_t> r) {
  StageState& s = e.st.stage;
  GraphicsState& g = e.st.graphics;
  Surface main = bufferSurface(g, kMainBuf);
  blit(bufferSurface(g, kCgBuf), Point{0, 0}, main, wholeRect(main), kModeCopy);
  s.background_code = -1;
  s.filter_grey = s.filter_screen = s.filter_inverse = 0;
  g.scenePending = false;
  g.preparing = true;  // everything below is drawn into the preparation buffer
  if (!restoreBackground(e, r)) return false;
  restoreButtons(e, r);
  restorePendingLines(e, r);
  s.stage_tint = getI16(r, kTint);
  restoreStageSlots(e, r);
  restoreEffects(e, r);
  animRestore(e, r.subspan(kAnimRequests, kAnimRequestBytes),
              r.subspan(kAnimCurrent, kAnimCurrentBytes));
  g.scenePending = false;
  g.lastChangeHalf = false;
  e.st.vm.resume_to_mark = false;
  applyScreenLook(e, getI16(r, kScreenLook), getI16(r, kLastFadeColour));
  scrollMeasureRestored(e);  // after the crossfade, so the screen is the restored one meanwhile
  e.st.vm.resume_to_mark = true;
  restoreMovie(e, r);
  return true;
}

void restoreSavedWindows(Engine& e, std::span<const uint8_t> r) {
  TextState& t = e.st.text;
  const int32_t savedCurrent = getI32(r, kCurrentWindow);
  const bool choiceShown = getI16(r, kBoxState) == 0;
  for (size_t k = 0; k < kWindowCount; ++k) {
    int32_t w = getI32(r, kVisible + 4 * k);
    if (!windowIndex(w)) break;
    if (w == savedCurrent && !choiceShown) continue;
    t.current_window = w;
    MessageWindow& win = t.windows[static_cast<size_t>(w)];
    loadWindowFrame(e, win.windowClass, w);
    showMessage(e, getI32(r, kWindows + static_cast<size_t>(w) * kWindowBytes + 32),
                ShowMode::RestoreWindows);
  }
  t.page_lines = 0;
  // The button bar's refresh (updateButtonBar) joins with the menus.
  if (t.current_window != savedCurrent) {
    t.current_window = savedCurrent;
    loadWindowFrame(e, t.windows[static_cast<size_t>(savedCurrent)].windowClass, savedCurrent);
  }
  int16_t overlay = getI16(r, kOverlay);
  if (overlay != -1) showOverlay(e, overlay);
}

// The scenario goes on right where it is, with nothing to replay: the resume that a restore
// starts for a loaded game would only swallow the commands that follow.
void rebuildStageInPlace(Engine& e) {
  std::vector<uint8_t> record(kRecordBytes);
  stageCapture(e, record);
  releaseStage(e);
  const bool resuming = e.st.vm.resume_to_mark;
  stageRestore(e, record);
  e.st.vm.resume_to_mark = resuming;
  clearLog(e);
}

}  // namespace pendrelo
