/*
 * Builds a JSON snapshot of the engine's state and writes it to a file. dumpJson records the shell
 * and interpreter fields itself, then adds one object per subsystem, each built by a helper below;
 * ordered_json keeps keys in insertion order, so the output's layout follows these functions line
 * by line. Most values are copied straight from the state. A few are computed by calls:
 * slotIsPlaying, slotPosition, expandTextMacros and moviePosition. Shift-JIS texts are converted
 * to UTF-8 so the file is valid JSON. writeDump serialises the snapshot and hands the bytes to the
 * atomic file writer.
 */
#include "shell/dump.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "base/sjis.h"
#include "core/engine.h"
#include "movie/movie.h"
#include "platform/atomic_file.h"
#include "sound/sound.h"
#include "stage/characters.h"
#include "text/macros.h"

namespace pendrelo {

namespace {

// The input flags, the skip and auto modes and what the choice box and screen buttons hold.
nlohmann::ordered_json inputDump(Engine& e) {
  const InputState& in = e.st.input;
  nlohmann::ordered_json j;
  j["click_flag"] = in.click_flag;
  j["enter_held"] = in.enter_held;
  j["space_held"] = in.space_held;
  j["cancel_held"] = in.cancel_held;
  j["ctrl_skip"] = in.ctrl_skip;
  j["skip_mode"] = in.skip_mode;
  j["auto_mode"] = in.auto_mode;
  j["cursor_blink"] = in.cursor_blink;
  j["selectionMode"] = in.selectionMode;
  j["choice"] = {{"boxState", in.choice.boxState},
                 {"count", in.choice.count},
                 {"selected", in.choice.selected}};
  j["hoveredButton"] = in.hoveredButton;
  j["preview_shown"] = in.preview_shown;
  j["pageLines"] = e.st.text.page_lines;
  const TextState& t = e.st.text;
  // pageStart is written only when current_window indexes an existing window; otherwise the key is
  // missing from the object.
  if (t.current_window >= 0 && static_cast<size_t>(t.current_window) < t.windows.size())
    j["pageStart"] = t.windows[static_cast<size_t>(t.current_window)].pageStart;
  nlohmann::ordered_json sliders = nlohmann::ordered_json::object();
  for (size_t i = 0; i < in.buttons.size(); ++i)
    if (in.buttons[i].type == kButtonSlider) sliders[std::to_string(i)] = in.sliders[i].value;
  j["sliders"] = sliders;
  const LogView& v = t.logView;
  j["logView"] = {{"open", v.log_open}, {"first", v.log_first}, {"last", v.log_last},
                  {"top", v.log_top},   {"thumb", v.thumb_pos}, {"write", t.log.log_write}};
  j["box"] = {{"mode", in.box.box_mode}, {"open", in.messageBoxOpen}};
  j["systemButton"] = e.st.screens.hovered_button;
  return j;
}

// The page listed last and the newest save, as the save and load screens see them.
nlohmann::ordered_json savesDump(Engine& e) {
  const SaveSlotState& s = e.st.persist.saves;
  nlohmann::ordered_json j;
  j["lastSavePage"] = s.lastSavePage;
  j["lastSaveSlot"] = s.lastSaveSlot;
  j["listedPage"] = s.listedPage;
  j["slotStatus"] = s.slotStatus;
  nlohmann::ordered_json dates = nlohmann::ordered_json::array(),
                         labels = nlohmann::ordered_json::array();
  // dateText and labelText are walked together with one index, so labelText must hold at least as
  // many entries as dateText.
  for (size_t i = 0; i < s.dateText.size(); ++i) {
    dates.push_back(sjis::toUtf8(s.dateText[i]));
    labels.push_back(sjis::toUtf8(s.labelText[i]));
  }
  j["dates"] = dates;
  j["labels"] = labels;
  return j;
}

// The music request, the channel table and which slots play.
nlohmann::ordered_json soundDump(Engine& e) {
  const SoundState& s = e.st.sound;
  nlohmann::ordered_json j;
  j["currentBgm"] = s.currentBgm;
  j["bgmLoop"] = s.bgmLoop;
  j["bgmHalved"] = s.bgmHalved;
  nlohmann::ordered_json channels = nlohmann::ordered_json::array();
  for (int slot = 0; slot < kChannelCount; ++slot) {
    const ChannelRecord& r = s.channelTable[static_cast<size_t>(slot)];
    channels.push_back({{"number", r.number},
                        {"character", r.character},
                        {"looping", r.looping},
                        {"mode", r.mode},
                        {"playing", slotIsPlaying(e, slot)}});
  }
  j["channels"] = channels;
  const Config& c = e.st.persist.config;
  j["volumes"] = {{"master", c.mastervol},
                  {"bgm", c.bgmvol},
                  {"se", c.sevol},
                  {"voice", c.voivol},
                  {"bgv", c.bgvvol}};
  j["switches"] = {{"bgm", c.bgm}, {"se", c.se}, {"voice", c.voice}, {"bgv", c.bgv}};
  return j;
}

// The character slots in drawing order, each with its resolved top-left corner.
nlohmann::ordered_json stageDump(Engine& e) {
  const StageState& st = e.st.stage;
  nlohmann::ordered_json slots = nlohmann::ordered_json::array();
  // Only the first stage_count slots are listed, not the whole slots array.
  for (int i = 0; i < st.stage_count; ++i) {
    const StageSlot& s = st.slots[static_cast<size_t>(i)];
    // The recorded x and y are kept next to the corner slotPosition resolves from them.
    Point at = slotPosition(e, i);
    slots.push_back({{"key", s.key},
                     {"picture", s.picture},
                     {"x", s.x},
                     {"y", s.y},
                     {"left", at.x},
                     {"top", at.y},
                     {"alpha", s.alpha},
                     {"motionSpeed", s.motionSpeed}});
  }
  nlohmann::ordered_json j;
  j["background_code"] = st.background_code;
  j["stage_tint"] = st.stage_tint;
  j["slots"] = slots;
  return j;
}

// The scrolling display and the prepared screen effect.
nlohmann::ordered_json effectsDump(Engine& e) {
  const GraphicsState& g = e.st.graphics;
  const ScrollState& s = g.scroll;
  const ScreenEffectState& fx = g.effects;
  nlohmann::ordered_json j;
  j["displayState"] = g.displayState;
  j["scroll"] = {{"active", s.active},     {"direction", s.direction},
                 {"progress", s.progress}, {"offsetX", s.offsetX},
                 {"offsetY", s.offsetY},   {"paintX", s.paint.srcX},
                 {"paintY", s.paint.srcY}, {"stepInterval", s.stepInterval}};
  j["mosaicLevel"] = fx.mosaicLevel;
  j["effectShown"] = fx.effectShown;
  j["noiseRadius"] = fx.noiseRadius;
  j["noiseFrames"] = fx.noiseFrames;
  j["effectFrame"] = fx.effectFrame;
  return j;
}

// The loaded animation channels: what each was loaded with and where it stands.
nlohmann::ordered_json animDump(Engine& e) {
  nlohmann::ordered_json channels = nlohmann::ordered_json::array();
  for (const AnimChannel& c : e.st.anim.channels) {
    // A request number of -1 marks an unloaded channel. Skipping those means an entry's place in
    // the array is not its channel index, so "channel" is written out.
    if (c.request.number == -1) continue;
    channels.push_back({{"channel", c.request.channel},
                        {"number", c.request.number},
                        {"current", c.current},
                        {"repeatsLeft", c.repeatsLeft},
                        {"drawn", c.drawCount}});
  }
  return channels;
}

// The menu bar as the player sees it: each item's command and whether it can be chosen.
nlohmann::ordered_json menuDump(Engine& e) {
  nlohmann::ordered_json items = nlohmann::ordered_json::array();
  for (const MenuTopItem& top : e.st.shell.menu.bar) {
    nlohmann::ordered_json t = {{"text", sjis::toUtf8(top.text)}, {"enabled", top.enabled}};
    // "command" appears only when it is nonzero, and "items" only when the top item has any.
    if (top.command != 0) t["command"] = top.command;
    nlohmann::ordered_json sub = nlohmann::ordered_json::array();
    for (const MenuItem& it : top.items)
      sub.push_back({{"command", it.command},
                     {"text", sjis::toUtf8(it.text)},
                     {"enabled", it.enabled && top.enabled}});
    if (!top.items.empty()) t["items"] = sub;
    items.push_back(t);
  }
  const MenuState& m = e.st.shell.menu;
  return {{"bar", items},
          {"buttonBar", std::vector<uint8_t>(m.buttonBar.begin(), m.buttonBar.end())}};
}

// The current page as laid out (macros expanded, inline codes kept).
nlohmann::ordered_json pageLines(Engine& e) {
  const PageStore& p = e.st.text.pageStore;
  nlohmann::ordered_json lines = nlohmann::ordered_json::array();
  for (int k = p.first;; k = (k + 1) % kPageLines) {
    if (k == p.current && p.position == 0) break;
    lines.push_back(sjis::toUtf8(expandTextMacros(e, p.lines[static_cast<size_t>(k)].data())));
    if (k == p.current) break;
  }
  return lines;
}

}  // namespace

std::string dumpJson(Engine& e) {
  const ShellState& s = e.st.shell;
  const VmState& vm = e.st.vm;
  nlohmann::ordered_json j;
  j["runState"] = s.runState;
  j["pendingRequest"] = s.pendingRequest;
  j["exitConfirmed"] = s.exitConfirmed;
  j["startMode"] = s.startMode;
  j["passes"] = s.passes;
  j["ticks"] = s.ticks;
  j["windows_hidden"] = s.windows_hidden;
  j["inGame"] = s.inGame;
  j["currentScenario"] = vm.currentScenario;
  j["currentLabel"] = vm.currentLabel;
  j["pc"] = vm.pc;
  j["frameDepth"] = vm.frameDepth;
  nlohmann::ordered_json frames = nlohmann::ordered_json::array();
  // The walk is bounded by both frameDepth and kFrameSlots, so a depth beyond the slot count never
  // indexes past the frame arrays.
  for (int f = 0; f < vm.frameDepth && f < kFrameSlots; ++f) {
    const auto k = static_cast<size_t>(f);
    frames.push_back({{"block", vm.frameBlock[k]},
                      {"returnLabel", vm.frameReturnLabel[k]},
                      {"textPosition", vm.frameTextPosition[k]}});
  }
  j["frames"] = frames;
  // Only the bits under the mask are kept from that scenario word.
  j["returnTarget"] = vm.scenarioWords[241] & 0x01C0;
  j["sceneTitle"] = sjis::toUtf8(vm.sceneTitle);
  // Only a fixed prefix of the scenario words is dumped, not the whole array.
  j["words"] = std::vector<uint16_t>(vm.scenarioWords.begin(), vm.scenarioWords.begin() + 248);
  nlohmann::ordered_json reports = nlohmann::ordered_json::array();
  for (const Report& r : s.reports)
    reports.push_back({{"kind", r.kind}, {"code", r.code}, {"text", r.text}});
  j["reports"] = reports;
  j["input"] = inputDump(e);
  j["saves"] = savesDump(e);
  j["sound"] = soundDump(e);
  j["stage"] = stageDump(e);
  j["effects"] = effectsDump(e);
  j["anim"] = animDump(e);
  j["menu"] = menuDump(e);
  // The table has four names, so s.cursor must convert to a value from 0 to 3.
  static const char* const kCursorNames[] = {"normal", "auto", "skip", "wait"};
  j["window"] = {{"fullScreen", s.fullScreen},
                 {"menuBarShown", s.menuBarShown},
                 {"minimised", s.minimised},
                 {"session_locked", s.session_locked},
                 {"cursor", kCursorNames[static_cast<int>(s.cursor)]},
                 {"cursorVisible", s.cursorVisible}};
  j["opened"] = e.st.platform.opened;
  j["playerName"] = {{"given", sjis::toUtf8(e.st.persist.config.name)},
                     {"family", sjis::toUtf8(e.st.text.playerFamilyName)}};
  j["messageLines"] = pageLines(e);
  const MovieState& m = e.st.movie;
  j["movie"] = {{"playing", m.moviePlaying},
                {"state", m.movieState},
                {"current", m.currentMovie},
                {"positionMs", moviePosition(e) / 10000}};
  // The host clock is read at dump time, so two dumps of the same state differ here.
  j["clockMs"] = e.host.nowMs();
  // One space per indent level, with a final newline so the file ends with a line break.
  return j.dump(1) + "\n";
}

bool writeDump(Engine& e, const std::string& path) {
  std::string text = dumpJson(e);
  // The span views the string's own bytes; text must outlive the write call below.
  std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  if (writeFileAtomically(path, bytes) == WriteResult::Ok) return true;
  std::fprintf(stderr, "pendrelo: cannot write the dump %s\n", path.c_str());
  return false;
}

}  // namespace pendrelo
