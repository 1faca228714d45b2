// The read-back log's store: a ring of 1024 shown lines with their codes, flags, attributes
// and voices. The entry at log_write is always empty.
#pragma once

#include "text/text_state.h"

namespace pendrelo {

// Copies the current page from the page store into the log, unless recording is suspended,
// the page is empty, or it repeats the previous kind-2 page line for line.
void commitPage(Engine& e);
// Entering a story block: the current page goes to the log and the page store starts again,
// so the next message does not record the same lines a second time.
void commitPageAndRestartStore(Engine& e);
// Empties the whole log and the page store.
void clearLog(Engine& e);
// The page start before `index` (walking back to the first entry with attribute bit 0), or -1.
int previousPageStart(const LogStore& log, int index);

}  // namespace pendrelo
