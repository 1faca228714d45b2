// Saving into and loading from the slots of the save pages, and listing a page for the save and
// load screens. Pages are written whole through writeFileAtomically, so a crash or a full disk
// leaves the previous page or the new one; a damaged page is never rewritten silently.
#pragma once

namespace pendrelo {

struct Engine;

// Start-up: finds the newest save over pages 0 … 19 and sets words 246 and 247.
void slotScan(Engine& e);
// Reads a page's headers and thumbnails into the list texts, slotStatus and svlistbuf.
void slotListPage(Engine& e, int create, int page);
// Writes savedState, the header and the thumbnail strip into slot n (1 … 10) of the page.
void slotSave(Engine& e, int page, int n);
// Reads slot n (1 … 10) of the page and restores the game from it. A missing page reports
// "ロードファイルエラー" and a refused record a warning; either way the game goes on unchanged.
void slotLoad(Engine& e, int page, int n);
// Copies slot `slot`'s thumbnail from the list strip to (x, y) of the screen; false when the
// listed slot holds no save.
bool drawSlotThumbnail(Engine& e, int slot, int x, int y);

}  // namespace pendrelo
