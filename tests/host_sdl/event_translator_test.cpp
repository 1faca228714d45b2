/*
 * Tests the SDL side of input. virtualKey maps SDL keys to Windows virtual-key numbers, and
 * keyMessage builds one key message, with Alt or F10 making system keys. EventTranslator turns SDL
 * window, mouse, wheel and controller events into engine Messages gathered in a Translation,
 * mapping pointer positions through a Viewport into picture coordinates. The translator keeps
 * state between calls: whether a restore follows a minimise, and where the pointer was last. So
 * cases sharing one translator depend on their order.
 */
#include "host/sdl/event_translator.h"

#include <gtest/gtest.h>

#include <vector>

#include "host/sdl/key_map.h"

namespace pendrelo::host::sdl {
namespace {

// A zeroed SDL_Event with only the keyboard fields these tests vary.
SDL_Event keyEvent(Uint32 type, SDL_Keycode sym, SDL_Scancode scancode, Uint16 mod = KMOD_NONE,
                   Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = sym;
  e.key.keysym.scancode = scancode;
  e.key.keysym.mod = mod;
  e.key.repeat = repeat;
  return e;
}

// data1 and data2 carry the new position for a move and stay 0 otherwise.
SDL_Event windowEvent(Uint8 which, int data1 = 0, int data2 = 0) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = which;
  e.window.data1 = data1;
  e.window.data2 = data2;
  return e;
}

std::vector<MsgKind> kinds(const Translation& t) {
  std::vector<MsgKind> out;
  for (const Message& m : t.messages) out.push_back(m.kind);
  return out;
}

// vk is the expected virtual key; 0 means the key has no number.
struct KeyCase {
  SDL_Keycode sym;
  SDL_Scancode scancode;
  int32_t vk;
};

// Letters and digits give their upper-case ASCII code (SDLK_a gives 0x41), left and right
// modifiers share one number, and keypad and letter keys are chosen by scancode rather than
// keycode.
TEST(KeyMap, GivesWindowsVirtualKeys) {
  const KeyCase cases[] = {
      {SDLK_a, SDL_SCANCODE_A, 0x41},
      {SDLK_z, SDL_SCANCODE_Z, 0x5A},
      {SDLK_v, SDL_SCANCODE_V, 0x56},
      {SDLK_0, SDL_SCANCODE_0, 0x30},
      {SDLK_9, SDL_SCANCODE_9, 0x39},
      {SDLK_F1, SDL_SCANCODE_F1, 0x70},
      {SDLK_F10, SDL_SCANCODE_F10, 0x79},
      {SDLK_F12, SDL_SCANCODE_F12, 0x7B},
      {SDLK_LEFT, SDL_SCANCODE_LEFT, 0x25},
      {SDLK_UP, SDL_SCANCODE_UP, 0x26},
      {SDLK_RIGHT, SDL_SCANCODE_RIGHT, 0x27},
      {SDLK_DOWN, SDL_SCANCODE_DOWN, 0x28},
      {SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, 0x21},
      {SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, 0x22},
      {SDLK_HOME, SDL_SCANCODE_HOME, 0x24},
      {SDLK_END, SDL_SCANCODE_END, 0x23},
      {SDLK_RETURN, SDL_SCANCODE_RETURN, 0x0D},
      {SDLK_SPACE, SDL_SCANCODE_SPACE, 0x20},
      {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 0x1B},
      {SDLK_TAB, SDL_SCANCODE_TAB, 0x09},
      {SDLK_PRINTSCREEN, SDL_SCANCODE_PRINTSCREEN, 0x2C},
      {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, 0x10},
      {SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, 0x10},
      {SDLK_LCTRL, SDL_SCANCODE_LCTRL, 0x11},
      {SDLK_RCTRL, SDL_SCANCODE_RCTRL, 0x11},
      {SDLK_LALT, SDL_SCANCODE_LALT, 0x12},
      {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 0x0D},
      // Keypad digits by scancode, whatever NumLock made of the keycode.
      {SDLK_KP_0, SDL_SCANCODE_KP_0, 0x60},
      {SDLK_INSERT, SDL_SCANCODE_KP_0, 0x60},
      {SDLK_DOWN, SDL_SCANCODE_KP_2, 0x62},
      {SDLK_KP_8, SDL_SCANCODE_KP_8, 0x68},
      {SDLK_PAGEUP, SDL_SCANCODE_KP_9, 0x69},
      // A non-Latin layout still gives the letter of the key's place.
      {0x3042, SDL_SCANCODE_N, 0x4E},
      // Keys the engine has no number for.
      {SDLK_SCROLLLOCK, SDL_SCANCODE_SCROLLLOCK, 0},
  };
  // The keysym is zeroed, so no modifier is held.
  for (const KeyCase& c : cases) {
    SDL_Keysym key{};
    key.sym = c.sym;
    key.scancode = c.scancode;
    EXPECT_EQ(virtualKey(key), c.vk) << "sym " << c.sym << " scancode " << c.scancode;
  }
}

TEST(KeyMessage, AltAndF10MakeSystemKeysAndRepeatsAreMarked) {
  Message m;
  // The time argument 5 becomes m.time, and a first press has param 0.
  ASSERT_TRUE(keyMessage(keyEvent(SDL_KEYDOWN, SDLK_RETURN, SDL_SCANCODE_RETURN).key, 5, m));
  EXPECT_EQ(m.kind, MsgKind::KeyDown);
  EXPECT_EQ(m.code, 0x0D);
  EXPECT_EQ(m.param, 0);
  EXPECT_EQ(m.time, 5u);

  // The repeat flag 1 is carried into param.
  ASSERT_TRUE(
      keyMessage(keyEvent(SDL_KEYDOWN, SDLK_SPACE, SDL_SCANCODE_SPACE, KMOD_NONE, 1).key, 0, m));
  EXPECT_EQ(m.param, 1);

  // With either Alt held (left here, right below), Return becomes a system key. F4 is 0x73: F1's
  // 0x70 plus 3.
  ASSERT_TRUE(
      keyMessage(keyEvent(SDL_KEYDOWN, SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT).key, 0, m));
  EXPECT_EQ(m.kind, MsgKind::SysKeyDown);
  ASSERT_TRUE(keyMessage(keyEvent(SDL_KEYUP, SDLK_F4, SDL_SCANCODE_F4, KMOD_RALT).key, 0, m));
  EXPECT_EQ(m.kind, MsgKind::SysKeyUp);
  EXPECT_EQ(m.code, 0x73);
  // F10 is a system key with no modifier at all.
  ASSERT_TRUE(keyMessage(keyEvent(SDL_KEYDOWN, SDLK_F10, SDL_SCANCODE_F10).key, 0, m));
  EXPECT_EQ(m.kind, MsgKind::SysKeyDown);
  ASSERT_TRUE(keyMessage(keyEvent(SDL_KEYUP, SDLK_F10, SDL_SCANCODE_F10).key, 0, m));
  EXPECT_EQ(m.kind, MsgKind::SysKeyUp);
  // Alt pressed on its own is a system key with its own code 0x12, while a Ctrl release stays a
  // plain KeyUp.
  ASSERT_TRUE(keyMessage(keyEvent(SDL_KEYDOWN, SDLK_LALT, SDL_SCANCODE_LALT).key, 0, m));
  EXPECT_EQ(m.kind, MsgKind::SysKeyDown);
  EXPECT_EQ(m.code, 0x12);
  ASSERT_TRUE(keyMessage(keyEvent(SDL_KEYUP, SDLK_LCTRL, SDL_SCANCODE_LCTRL).key, 0, m));
  EXPECT_EQ(m.kind, MsgKind::KeyUp);

  // A key without a number makes keyMessage return false.
  EXPECT_FALSE(
      keyMessage(keyEvent(SDL_KEYDOWN, SDLK_SCROLLLOCK, SDL_SCANCODE_SCROLLLOCK).key, 0, m));
}

TEST(EventTranslator, WindowEventsFollowTheWindowMessageOrder) {
  // One translator runs through every case, because a restore's messages depend on the window
  // event before it.
  EventTranslator translator;
  Viewport view;
  struct Case {
    SDL_Event event;
    std::vector<MsgKind> expected;
  };
  // The first RESTORED follows MINIMIZED and so adds QueryOpen; the second follows MAXIMIZED and
  // does not.
  const Case cases[] = {
      {windowEvent(SDL_WINDOWEVENT_FOCUS_LOST),
       {MsgKind::AppDeactivate, MsgKind::Deactivate, MsgKind::KillFocus}},
      {windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), {MsgKind::AppActivate, MsgKind::Activate}},
      {windowEvent(SDL_WINDOWEVENT_MINIMIZED), {MsgKind::SizeMinimised}},
      {windowEvent(SDL_WINDOWEVENT_RESTORED), {MsgKind::QueryOpen, MsgKind::SizeRestored}},
      {windowEvent(SDL_WINDOWEVENT_MAXIMIZED), {MsgKind::SizeMaximised}},
      // Back from maximised: not from the task bar, so no QueryOpen.
      {windowEvent(SDL_WINDOWEVENT_RESTORED), {MsgKind::SizeRestored}},
      {windowEvent(SDL_WINDOWEVENT_CLOSE), {MsgKind::Close}},
      {windowEvent(SDL_WINDOWEVENT_MOVED, 30, 40), {MsgKind::Move}},
      {windowEvent(SDL_WINDOWEVENT_SHOWN), {}},
  };
  for (const Case& c : cases) {
    Translation t;
    translator.translate(c.event, view, 0, t);
    EXPECT_EQ(kinds(t), c.expected) << "window event " << int(c.event.window.event);
  }
  // A move carries the window's new position from data1 and data2 into x and y.
  Translation moved;
  translator.translate(windowEvent(SDL_WINDOWEVENT_MOVED, 30, 40), view, 0, moved);
  EXPECT_EQ(moved.messages[0].x, 30);
  EXPECT_EQ(moved.messages[0].y, 40);
  // An expose only sets the flag for a repaint and adds no message.
  Translation exposed;
  translator.translate(windowEvent(SDL_WINDOWEVENT_EXPOSED), view, 0, exposed);
  EXPECT_TRUE(exposed.exposed);
  EXPECT_TRUE(exposed.messages.empty());
}

TEST(EventTranslator, PointerPositionsAreInPictureCoordinates) {
  EventTranslator translator;
  // Worked: x = 899 gives (899 - 100) / 2 = 399.5, which becomes picture column 399; y = 618 gives
  // (618 - 20) / 2 = 299.
  const Viewport doubled{2, 100, 20};  // a 1600 x 1200 picture at (100, 20)
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_RIGHT;
  e.button.x = 100 + 2 * 399 + 1;
  e.button.y = 20 + 2 * 299;
  Translation t;
  translator.translate(e, doubled, 0, t);
  ASSERT_EQ(kinds(t), std::vector<MsgKind>{MsgKind::RButtonDown});
  EXPECT_EQ(t.messages[0].x, 399);
  EXPECT_EQ(t.messages[0].y, 299);

  e = SDL_Event{};
  e.type = SDL_MOUSEMOTION;
  // (99 - 100) / 2 = -0.5 gives -1, so positions left of the picture round down rather than
  // towards zero, which would give 0. Row 21 gives 0, and param stays 0 off the top line.
  e.motion.x = 99;  // in the margin left of the picture
  e.motion.y = 21;
  t = Translation{};
  translator.translate(e, doubled, 0, t);
  ASSERT_EQ(kinds(t), std::vector<MsgKind>{MsgKind::MouseMove});
  EXPECT_EQ(t.messages[0].x, -1);
  EXPECT_EQ(t.messages[0].y, 0);
  EXPECT_EQ(t.messages[0].param, 0);

  // The window's top line (the screen's in full screen) is marked for the menu strip.
  e.motion.y = 0;
  t = Translation{};
  translator.translate(e, doubled, 0, t);
  EXPECT_EQ(t.messages[0].param, 1);

  // A strip above the picture and a HiDPI desktop (pointer in points, two pixels each).
  const Viewport strip{2, 0, 0, 20, 2};
  e.motion.x = 401;     // pixel 802: picture column 401
  e.motion.y = 20 + 7;  // pixel 54: canvas row 27, picture row 7
  t = Translation{};
  translator.translate(e, strip, 0, t);
  EXPECT_EQ(t.messages[0].x, 401);
  EXPECT_EQ(t.messages[0].y, 7);

  // The middle button has no message.
  e = SDL_Event{};
  e.type = SDL_MOUSEBUTTONUP;
  e.button.button = SDL_BUTTON_MIDDLE;
  t = Translation{};
  translator.translate(e, doubled, 0, t);
  EXPECT_TRUE(t.messages.empty());
}

// Each wheel notch is 120 with the sign of SDL's y: 1 gives 120 and -2 gives -240. A flipped
// direction negates it, and y = 0 adds nothing.
TEST(EventTranslator, WheelGivesSignedTwelfthsTowardsAwayFromThePlayer) {
  EventTranslator translator;
  struct Case {
    int y;
    Uint32 direction;
    std::vector<int32_t> codes;
  };
  const Case cases[] = {{1, SDL_MOUSEWHEEL_NORMAL, {120}},
                        {-2, SDL_MOUSEWHEEL_NORMAL, {-240}},
                        {1, SDL_MOUSEWHEEL_FLIPPED, {-120}},
                        {0, SDL_MOUSEWHEEL_NORMAL, {}}};
  for (const Case& c : cases) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = c.y;
    e.wheel.direction = c.direction;
    // With a default Viewport the wheel's pointer x of 10 comes out unchanged.
    e.wheel.mouseX = 10;
    e.wheel.mouseY = 20;
    Translation t;
    translator.translate(e, Viewport{}, 0, t);
    std::vector<int32_t> codes;
    for (const Message& m : t.messages) {
      EXPECT_EQ(m.kind, MsgKind::MouseWheel);
      EXPECT_EQ(m.x, 10);
      codes.push_back(m.code);
    }
    EXPECT_EQ(codes, c.codes);
  }
}

SDL_Event padEvent(Uint32 type, Uint8 button) {
  SDL_Event e{};
  e.type = type;
  e.cbutton.button = button;
  return e;
}

// Controller buttons arrive as the keys they stand for; B is a right click where the pointer
// was last, and buttons without a use are dropped.
TEST(EventTranslator, ControllerButtonsBecomeKeysAndTheRightButton) {
  // translate appends to t, so all seven events below collect their messages in order in this one
  // Translation.
  EventTranslator translator;
  Translation t;
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.x = 120;
  motion.motion.y = 90;
  // This motion sets the last pointer position that B's right click uses.
  translator.translate(motion, Viewport{}, 0, t);
  translator.translate(padEvent(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A), Viewport{}, 5,
                       t);
  translator.translate(padEvent(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_A), Viewport{}, 6, t);
  // B takes no position from the controller event; it lands at (120, 90), where the motion left
  // the pointer.
  translator.translate(padEvent(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_B), Viewport{}, 7,
                       t);
  translator.translate(padEvent(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_DOWN),
                       Viewport{}, 8, t);
  translator.translate(padEvent(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_START), Viewport{},
                       9, t);
  // The left stick press has no use and adds nothing, so seven events give six messages.
  translator.translate(padEvent(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_LEFTSTICK),
                       Viewport{}, 10, t);
  ASSERT_EQ(kinds(t),
            (std::vector<MsgKind>{MsgKind::MouseMove, MsgKind::KeyDown, MsgKind::KeyUp,
                                  MsgKind::RButtonDown, MsgKind::KeyDown, MsgKind::SysKeyDown}));
  // Each message takes the time passed to its translate call: A's press was given 5.
  EXPECT_EQ(t.messages[1].code, vk::kReturn);
  EXPECT_EQ(t.messages[1].time, 5u);
  EXPECT_EQ(t.messages[3].x, 120);
  EXPECT_EQ(t.messages[3].y, 90);
  EXPECT_EQ(t.messages[4].code, vk::kDown);
  // Start becomes F10, which is why it arrives as a SysKeyDown.
  EXPECT_EQ(t.messages[5].code, vk::kF10);
}

}  // namespace
}  // namespace pendrelo::host::sdl
