// Composition and presentation: the scene lives in mainbuf; a presented rectangle is copied into
// virtualbuf, the interface layers are drawn over it there, and the window is repainted from
// virtualbuf (from mainbuf while the player hides the message window to view the picture).
#pragma once
#include <cstdint>

#include "graphics/graphics_state.h"
#include "host/message.h"

namespace pendrelo {

// The one way to the window: compose (x, y, w, h) into virtualbuf, mark it out of date, and
// with updateNow paint it before returning. Nothing for w <= 0 or h <= 0.
void presentRect(Engine& e, int32_t x, int32_t y, int32_t w, int32_t h, bool updateNow);
void presentScreen(Engine& e);
void presentRectOf(Engine& e, const Rect& rect, bool updateNow);

// Builds target for the rectangle. base -1: mainbuf; -2: backbuf (with dim: the byte average of
// mainbuf and backbuf over the whole target); n >= 0: the whole target filled with colour n
// (half strength over mainbuf with dim). Then the interface layers in their fixed order.
bool composeRect(Engine& e, const Surface& target, int base, bool dim, int32_t x, int32_t y,
                 int32_t w, int32_t h);

// The window's paint handler: shows rect of virtualbuf, or of mainbuf while pictureView is
// set; a running scrolling display (displayState 2) is first copied into virtualbuf.
void paintWindow(Engine& e, host::Rect rect);

// Rectangle copies between named buffers (index 0-55).
bool copyToMain(Engine& e, int index, int32_t x, int32_t y, int32_t w, int32_t h, int32_t srcX,
                int32_t srcY, bool present);
bool showFromBuffer(Engine& e, int index, int32_t x, int32_t y, int32_t w, int32_t h, int32_t srcX,
                    int32_t srcY);
bool copyBuffer(Engine& e, int destIndex, int srcIndex, int32_t x, int32_t y, int32_t w, int32_t h,
                int32_t srcX, int32_t srcY);
bool blitBuffer(Engine& e, int destIndex, int srcIndex, int32_t destX, int32_t destY, int32_t w,
                int32_t h, int32_t srcX, int32_t srcY, bool blend);
bool drawToBuffer(Engine& e, int index, const Surface& picture, int32_t x, int32_t y, int32_t w,
                  int32_t h, int32_t srcX, int32_t srcY, bool blend, bool present);
// Blackens the screen-sized area of a buffer and sets screenBlank; buffer 0 is presented.
bool clearBuffer(Engine& e, int index);
// Fills with a GDI colour (0x00BBGGRR). A right or bottom below left or top is taken as the
// difference. Index 56 paints the window directly (through virtualbuf).
bool fillBufferRect(Engine& e, int index, int32_t left, int32_t top, int32_t right, int32_t bottom,
                    uint32_t gdiColour);

// The scenario's colour n as a GDI colour; beyond the fixed table, the text colour table.
uint32_t paletteColour(Engine& e, int n);
// A GDI colour as 0xAARRGGBB with the given alpha.
uint32_t gdiToArgb(uint32_t gdi, uint8_t alpha);

// The blinking wait cursor of the current message window (its image and place come from the
// message windows through OverlayHooks::waitCursorRect; they draw it while waitCursorOn).
void waitCursorShow(Engine& e, bool updateNow);
void waitCursorHide(Engine& e, bool updateNow);
void waitCursorToggle(Engine& e, bool updateNow);
void waitCursorReset(Engine& e);

// Draws one interface picture mode 1, clipped to clip: what the overlay hooks use.
void drawLayer(const GraphicsState& g, const Surface& target, const Surface& picture, Point at,
               const Rect& clip);

}  // namespace pendrelo
