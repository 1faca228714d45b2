#include "shell/dump.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "base/sjis.h"
#include "core/engine.h"
#include "platform/atomic_file.h"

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
  j["pageLines"] = e.st.text.page_lines;
  const TextState& t = e.st.text;
  if (t.current_window >= 0 && static_cast<size_t>(t.current_window) < t.windows.size())
    j["pageStart"] = t.windows[static_cast<size_t>(t.current_window)].pageStart;
  nlohmann::ordered_json sliders = nlohmann::ordered_json::object();
  for (size_t i = 0; i < in.buttons.size(); ++i)
    if (in.buttons[i].type == kButtonSlider) sliders[std::to_string(i)] = in.sliders[i].value;
  j["sliders"] = sliders;
  return j;
}

// The menu bar as the player sees it: each item's command and whether it can be chosen.
nlohmann::ordered_json menuDump(Engine& e) {
  nlohmann::ordered_json items = nlohmann::ordered_json::array();
  for (const MenuTopItem& top : e.st.shell.menu.bar) {
    nlohmann::ordered_json t = {{"text", sjis::toUtf8(top.text)}, {"enabled", top.enabled}};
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
  j["returnTarget"] = vm.scenarioWords[241] & 0x01C0;
  j["sceneTitle"] = sjis::toUtf8(vm.sceneTitle);
  j["words"] = std::vector<uint16_t>(vm.scenarioWords.begin(), vm.scenarioWords.begin() + 248);
  nlohmann::ordered_json reports = nlohmann::ordered_json::array();
  for (const Report& r : s.reports)
    reports.push_back({{"kind", r.kind}, {"code", r.code}, {"text", r.text}});
  j["reports"] = reports;
  j["input"] = inputDump(e);
  j["menu"] = menuDump(e);
  j["opened"] = e.st.platform.opened;
  j["clockMs"] = e.host.nowMs();
  return j.dump(1) + "\n";
}

bool writeDump(Engine& e, const std::string& path) {
  std::string text = dumpJson(e);
  std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  if (writeFileAtomically(path, bytes) == WriteResult::Ok) return true;
  std::fprintf(stderr, "pendrelo: cannot write the dump %s\n", path.c_str());
  return false;
}

}  // namespace pendrelo
