// The read-back log view: window 15 over the whole screen shows earlier pages of the log, pages
// back and forward, follows a scroll bar, and replays the voice of a clicked line.
#pragma once
#include <string_view>

#include "text/text_state.h"

namespace pendrelo {

constexpr int kLogLinePart = 1000;  // + display line
constexpr int kScrollAbove = 2000, kScrollBelow = 2001, kScrollThumb = 2002;
constexpr int kThumbTravel = 430;
constexpr Rect kScrollBar{748, 47, 780, 554};
constexpr int kThumbWidth = 32, kThumbHeight = 77;

// Display lines a text line takes in the view (codes removed, macros expanded, hanging
// punctuation as in a message window).
int displayLineCount(Engine& e, std::string_view line);
// Display lines of the logged page starting at index / of the page not committed yet.
int logPageLines(Engine& e, int index);
int pendingPageLines(Engine& e);
// The next or previous page start; forwards the uncommitted page is log_write; -1 for none.
int stepPage(const LogStore& log, int index, bool forward);

bool logViewIsOpen(const Engine& e);
void openLog(Engine& e);
void openLogOrPageUp(Engine& e);
void logLineDown(Engine& e);
void logPageUp(Engine& e);
void logPageDown(Engine& e);
void logFirst(Engine& e);
void logLast(Engine& e);
void closeLog(Engine& e);
// Lays out the pages from index on at the top of the view; false when index is out of range.
bool showLogPage(Engine& e, int index, bool presentWhole);

// 1000 + display line for a voiced line under the point, the scroll-bar parts 2000-2002, or -1.
int logLineAt(Engine& e, Point point);
// Plays the first voice of the display line's log line; the same voice playing stops instead.
void playLogLineVoice(Engine& e, int displayLine);
// Pointer, press and release in the open view: hover highlight, scroll-bar drag and repeat.
void logViewPointer(Engine& e);
// The repeat message's step; true while the scroll operation goes on.
bool logScrollStep(Engine& e);
// A thumb drag or an arrow's repeat is going on.
bool logScrolling(const Engine& e);
// The release of the left button in the view; true when it was taken (a drag ended, a line
// played).
bool logViewRelease(Engine& e);
// Highlight of the hovered line and the scroll-bar thumb, drawn over the composed screen.
void drawLogViewLayer(Engine& e, Surface& target, const Rect& clip);

}  // namespace pendrelo
