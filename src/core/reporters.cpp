/*
 * Builds every message shown to the player in CP932. The UTF-8 templates from report_texts are
 * converted, and up to two inserts are formatted into them within fixed byte limits. Each text is
 * appended in UTF-8 to shell.reports before the host shows it. A fatal error sets runState to
 * kEnding and runs one pump step. Confirmations and notices go to the game's own box when
 * shellState provides one, and fall back to the system box when it is missing or answers -1.
 */
#include "core/reporters.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "base/format.h"
#include "base/sjis.h"
#include "core/engine.h"
#include "core/pump.h"
#include "core/report_texts.h"

namespace pendrelo {
namespace {

// Buffer limits for formatCut; appended tails stop one byte short of them.
constexpr size_t kTextBuffer = 256;
constexpr size_t kPrefixBuffer = 128;

std::string cp932(std::string_view utf8) {
  return sjis::fromUtf8(utf8);
}

// Formats a template that may hold up to two %s inserts; missing inserts are empty.
std::string formatTemplate(std::string_view templateUtf8, std::string_view a, std::string_view b) {
  // The template is converted first, so that it and the inserts, which are already CP932, share
  // one encoding.
  std::string format = cp932(templateUtf8);
  std::string first(a), second(b);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
  return formatCut(kTextBuffer, format.c_str(), first.c_str(), second.c_str());
#pragma GCC diagnostic pop
}

void record(Engine& e, const char* kind, int code, const std::string& textCp932) {
  e.st.shell.reports.push_back(Report{kind, code, sjis::toUtf8(textCp932)});
}

// Appends as much of tail as fits while text stays within limit bytes.
void appendCut(std::string& text, std::string_view tail, size_t limit) {
  // Nothing is added once the limit is reached. For example, with 250 bytes and a limit of 255,
  // only the first 5 bytes of the tail go in, cut back to a whole character.
  if (text.size() >= limit) return;
  text.append(sjis::cut(tail, limit - text.size()));
}

std::string fatalPrefix(Engine& e, int code) {
  std::string prefix = formatCut(kPrefixBuffer, "%s[%d:%ld]\n", cp932("致命的エラー").c_str(), code,
                                 e.host.lastError());
  // The scenario position is added only while a scenario is current (index 0 or above).
  if (e.st.vm.currentScenario >= 0) {
    appendCut(prefix, positionLine(e), kPrefixBuffer - 1);
    appendCut(prefix, "\n", kPrefixBuffer - 1);
  }
  return prefix;
}

}  // namespace

std::string positionLine(Engine& e) {
  return formatCut(kPrefixBuffer, "%s%d %s %d[%s] CG %d", cp932("シナリオNo.").c_str(),
                   e.st.vm.currentScenario, cp932("位置").c_str(), e.st.vm.currentLabel,
                   e.st.vm.sceneTitle.c_str(), e.st.stage.background_code);
}

int fatalError(Engine& e, FatalCode fatal, std::string_view detail) {
  // Once the game is ending, a later fatal error shows and records nothing.
  if (e.st.shell.runState == kEnding) return 0;
  const int code = static_cast<int>(fatal);
  // The prefix becomes the template's first insert and the detail its second.
  std::string text = formatTemplate(texts::fatal(code), fatalPrefix(e, code), detail);
  appendCut(text, cp932(texts::kFatalEnding), kTextBuffer - 1);
  record(e, "fatal", code, text);
  e.host.messageBox(texts::kWarningCaption, sjis::toUtf8(text), host::Buttons::Ok);
  e.st.shell.runState = kEnding;
  // The pump step runs with runState already at kEnding; its result is not used.
  pumpStep(e);
  return 0;
}

int warning(Engine& e, WarningCode warningCode, std::string_view detail) {
  const int code = static_cast<int>(warningCode);
  std::string text = formatTemplate(texts::warning(code), detail, {});
  record(e, "warning", code, text);
  e.host.messageBox(texts::kWarningCaption, sjis::toUtf8(text), host::Buttons::Ok);
  return pumpStep(e);
}

int warningText(Engine& e, std::string_view text) {
  record(e, "warning", 0, std::string(text));
  e.host.messageBox(texts::kWarningCaption, sjis::toUtf8(text), host::Buttons::Ok);
  return pumpStep(e);
}

int uncaptionedText(Engine& e, std::string_view text) {
  record(e, "warning", 0, std::string(text));
  e.host.messageBox("", sjis::toUtf8(text), host::Buttons::Ok);
  return pumpStep(e);
}

namespace {

// Confirmations and notices are asked in the game's own box; without its pictures the system
// box stands in, so a game can always be quit.
int askInGameBox(Engine& e, const std::string& text, int kind) {
  // Box kinds and answers follow the system box's numbering: OK 0, Yes/No 4, Yes 6, No 7. A system
  // OK box answers 1.
  constexpr int kOk = 0, kYesNo = 4, kYes = 6;
  if (e.st.shell.gameMessageBox != nullptr) {
    int answer = e.st.shell.gameMessageBox(e, text, kind);
    // A negative answer means the game's box could not be shown.
    if (answer >= 0) return answer;
    std::fprintf(stderr,
                 "pendrelo: the game's message box cannot be shown (no window or no "
                 "thelp.dat pictures); using the system box\n");
  }
  host::Answer answer = e.host.messageBox(texts::kCaption, sjis::toUtf8(text),
                                          kind == kOk ? host::Buttons::Ok : host::Buttons::YesNo);
  if (kind == kYesNo) return answer == host::Answer::Yes ? kYes : 7;
  return 1;
}

}  // namespace

namespace {

// Codes 6 and 8 of the confirmations and notice 0 speak of "the new version's" update once the
// game has been updated before.
std::string versionPrefix(Engine& e) {
  const auto& notNewer = e.st.shell.installedNotNewer;
  // When the answering function is unset, the prefix is empty.
  return notNewer && !notNewer(e) ? cp932(texts::kNewVersion) : std::string();
}

}  // namespace

int confirm(Engine& e, ConfirmCode confirmCode) {
  const int code = static_cast<int>(confirmCode);
  e.st.input.enter_held = false;
  const bool aboutUpdate =
      confirmCode == ConfirmCode::UpdateFound || confirmCode == ConfirmCode::UpdateCheck;
  std::string text =
      formatTemplate(texts::confirmation(code), aboutUpdate ? versionPrefix(e) : std::string(), {});
  record(e, "confirm", code, text);
  // Only answer 6 counts as yes; every other answer from either box counts as no.
  return askInGameBox(e, text, 4) == 6 ? 1 : 0;
}

int notice(Engine& e, NoticeCode noticeCode) {
  const int code = static_cast<int>(noticeCode);
  e.st.input.enter_held = false;
  std::string text =
      formatTemplate(texts::notice(code),
                     noticeCode == NoticeCode::NoUpdate ? versionPrefix(e) : std::string(), {});
  record(e, "notice", code, text);
  // The box's answer is dropped, and 1 is returned in every case.
  askInGameBox(e, text, 0);
  return 1;
}

void systemError(Engine& e, int errorNumber, std::string_view detail) {
  std::string systemText = cp932(std::strerror(errorNumber));
  // The system's text is cut to at most 1023 bytes on a character boundary before the code and the
  // detail are added.
  systemText = std::string(sjis::cut(systemText, 1023));
  std::string text =
      formatCut(1024 + kTextBuffer, "%s%s:%d[%s]", systemText.c_str(),
                cp932("エラーコード").c_str(), errorNumber, std::string(detail).c_str());
  record(e, "system", errorNumber, text);
  e.host.messageBox(texts::kCaption, sjis::toUtf8(text), host::Buttons::Ok);
}

}  // namespace pendrelo
