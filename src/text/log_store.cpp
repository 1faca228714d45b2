/*
 * Moves finished pages from the page store, a ring of kPageLines lines running from first to
 * current, into the log ring of kLogSize entries. The log's write position log_write always points
 * at an empty entry. Page starts are entries with attribute bit 1. previousPageStart walks back to
 * the nearest one, and stops at an empty entry, which marks where recorded history ends.
 */
#include "text/log_store.h"

#include <cstring>
#include <string_view>

#include "core/engine.h"

namespace pendrelo {

namespace {

// Maps any index, negative ones too, into the ring: with 1024 entries, wrap(-1) gives 1023.
int wrap(int i) {
  return (i % kLogSize + kLogSize) % kLogSize;
}

std::string_view lineText(const std::array<char, kLineBytes>& line) {
  return std::string_view(line.data(), strnlen(line.data(), kLineBytes - 1));
}

void emptyEntry(LogStore& log, int i) {
  size_t k = static_cast<size_t>(i);
  log.logText[k].fill(0);
  log.logLine[k] = false;
  log.logAttributes[k] = 0;
}

// The page's lines in the page store, first to last written.
std::vector<int> pageLines(const PageStore& p) {
  std::vector<int> lines;
  for (int k = p.first; k != p.current; k = (k + 1) % kPageLines) lines.push_back(k);
  return lines;
}

// A kind-2 page that repeats the previous page start's lines is not recorded again.
bool repeatsPreviousPage(const LogStore& log, const PageStore& p, const std::vector<int>& lines) {
  // Both the entry at log_write and the previous page start must carry attribute bit 4. Then every
  // line must match, and the previous page must end exactly where this page would begin.
  if ((log.logAttributes[static_cast<size_t>(log.log_write)] & 4) == 0) return false;
  int start = previousPageStart(log, log.log_write);
  if (start < 0 || (log.logAttributes[static_cast<size_t>(start)] & 4) == 0) return false;
  for (size_t k = 0; k < lines.size(); ++k) {
    size_t i = static_cast<size_t>(wrap(start + static_cast<int>(k)));
    if (lineText(log.logText[i]) != lineText(p.lines[static_cast<size_t>(lines[k])])) return false;
  }
  size_t after = static_cast<size_t>(wrap(start + static_cast<int>(lines.size())));
  return after == static_cast<size_t>(log.log_write) || (log.logAttributes[after] & 1) != 0;
}

}  // namespace

int previousPageStart(const LogStore& log, int index) {
  for (int k = 1; k < kLogSize; ++k) {
    int i = wrap(index - k);
    if (!log.logLine[static_cast<size_t>(i)]) return -1;
    if (log.logAttributes[static_cast<size_t>(i)] & 1) return i;
  }
  return -1;
}

void commitPage(Engine& e) {
  TextState& t = e.st.text;
  LogStore& log = t.log;
  const PageStore& p = t.pageStore;
  std::vector<int> lines = pageLines(p);
  if (log.log_suspended || lines.empty()) return;
  if (repeatsPreviousPage(log, p, lines)) return;
  for (int k : lines) {
    size_t i = static_cast<size_t>(log.log_write);
    std::string_view text = lineText(p.lines[static_cast<size_t>(k)]);
    log.logFlag[i] = p.flags[static_cast<size_t>(k)];
    log.logText[i].fill(0);
    std::memcpy(log.logText[i].data(), text.data(), text.size());
    log.logLine[i] = true;
    // An empty line does not advance log_write, so the next line overwrites its slot.
    if (!text.empty()) log.log_write = wrap(log.log_write + 1);
  }
  // Keeps the entry at log_write empty, which also ends the backward walks of previousPageStart.
  emptyEntry(log, log.log_write);
}

void commitPageAndRestartStore(Engine& e) {
  commitPage(e);
  PageStore& p = e.st.text.pageStore;
  p.first = p.current;
}

void clearLog(Engine& e) {
  TextState& t = e.st.text;
  t.log = LogStore{};
  t.log.logVoice.fill(-1);
  t.pageStore = PageStore{};
  t.page_lines = 0;
}

}  // namespace pendrelo
