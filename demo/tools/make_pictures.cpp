// Draws every picture of the demo game: the title and its lamp's animation parts, the backgrounds,
// the letter, the message-window frames, the system and choice parts, the tile pattern, the
// filters, Mio's standing pictures, the save and load screens and the extras screen.
// Usage: make_pictures OUT_DIR MINCHO_FONT GOTHIC_FONT
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "canvas.h"

namespace demo {
namespace {

std::string gMincho, gGothic;

// Shared by the outdoor scenes: a sky, the sea and a lighthouse on a dark headland.
void seaAndLighthouse(Canvas& c, const Colour& sea, const Colour& land, bool lit) {
  verticalGradient(c, 380, 600, sea, mix(sea, rgb(0, 0, 0), 0.6f));
  for (int y = 384; y < 600; y += 7)  // glints on the water
    for (int x = (y * 37) % 53; x < 800; x += 90 + (y % 5) * 11)
      rect(c, x, y, x + 18 + (y % 13), y + 1, rgb(255, 255, 255, 0.10f));
  roundRect(c, 470, 350, 900, 700, 140, land);
  roundRectGradient(c, 610, 210, 642, 372, 4, rgb(236, 232, 222), rgb(170, 160, 150));
  for (int k = 0; k < 3; ++k) rect(c, 610, 240 + k * 40, 643, 252 + k * 40, rgb(170, 48, 44));
  rect(c, 604, 196, 649, 212, rgb(40, 40, 48));
  roundRect(c, 614, 172, 639, 198, 3, lit ? rgb(255, 236, 160) : rgb(120, 130, 140));
  roundRect(c, 606, 160, 647, 174, 6, rgb(40, 40, 48));
  if (lit) glow(c, 626, 186, 120, rgb(255, 230, 150, 0.7f));
}

// The lighthouse lamp's own halo on the title; its strength is what the lamp's animation
// varies. The halo stays inside the square the animation's parts cover.
constexpr float kLampX = 626, kLampY = 186, kLampHalo = 36, kTitleLampFlare = 0.55f;
constexpr int kLampPartX = 586, kLampPartY = 146, kLampPartSize = 80;

Canvas titleBackground(float lampFlare = kTitleLampFlare) {
  Canvas c(800, 600, rgb(0, 0, 0));
  verticalGradient(c, 0, 390, rgb(22, 26, 66), rgb(238, 140, 92));
  stars(c, 90, 200, 7);
  glow(c, 250, 392, 260, rgb(255, 190, 120, 0.8f));
  disc(c, 250, 388, 34, rgb(255, 226, 170));
  seaAndLighthouse(c, rgb(60, 62, 110), rgb(24, 22, 40), true);
  glow(c, kLampX, kLampY, kLampHalo, rgb(255, 244, 200, lampFlare));
  for (int k = 0; k < 6; ++k)
    disc(c, 120 + k * 110.f, 90 + (k % 3) * 24.f, 60, rgb(255, 255, 255, 0.04f), 40);
  centredText(c, gMincho, 64, "灯りの届く場所", 400, 170, rgb(255, 248, 236), rgb(30, 10, 40));
  centredText(c, gGothic, 18, "— Pendrelo demo —", 400, 214, rgb(255, 236, 210), rgb(30, 10, 40));
  return c;
}

Canvas crop(const Canvas& from, int x, int y, int w, int h) {
  Canvas c(w, h);
  for (int row = 0; row < h; ++row)
    for (int col = 0; col < w; ++col)
      c.at(col, row) = from.px[static_cast<size_t>((y + row) * from.w + x + col)];
  return c;
}

// The lamp's animation parts: the square round the lamp as the title has it (0), with the halo
// sunk low (1) and flared up (2). demo/lamp.anim lists them and the flicker's frames.
Canvas lampPart(int part) {
  const float flare[3] = {kTitleLampFlare, 0.15f, 0.95f};
  return crop(titleBackground(flare[part]), kLampPartX, kLampPartY, kLampPartSize, kLampPartSize);
}

// Rows of buttons, one label a row, each with the states normal, hover, pressed, inactive side by
// side.
Canvas buttonRows(const std::vector<const char*>& labels, int kW, int kH, int size) {
  Canvas c(kW * 4, kH * static_cast<int>(labels.size()));
  for (int row = 0; row < static_cast<int>(labels.size()); ++row)
    for (int state = 0; state < 4; ++state) {
      int x = state * kW, y = row * kH, dy = state == 2 ? 2 : 0;
      roundRect(c, x + 10.f, y + 8.f, x + kW - 6.f, y + kH - 2.f, 14, rgb(0, 0, 0, 0.35f), 6);
      Colour top = state == 1 ? rgb(255, 214, 150, 0.95f) : rgb(40, 36, 70, 0.80f);
      Colour bottom = state == 1 ? rgb(220, 120, 80, 0.95f) : rgb(20, 18, 40, 0.85f);
      if (state == 3) top = bottom = rgb(70, 70, 70, 0.6f);
      roundRectGradient(c, x + 8.f, y + 4.f + dy, x + kW - 8.f, y + kH - 6.f + dy, 14, top, bottom);
      roundRect(c, x + 12.f, y + 6.f + dy, x + kW - 12.f, y + 8.f + dy, 1,
                rgb(255, 255, 255, 0.25f));
      Colour ink = state == 3   ? rgb(150, 150, 150)
                   : state == 1 ? rgb(60, 20, 20)
                                : rgb(255, 244, 226);
      Colour shadow = state == 1 ? rgb(255, 240, 220, 0.6f) : rgb(0, 0, 0, 0.5f);
      centredText(c, gMincho, size, labels[static_cast<size_t>(row)], x + kW / 2,
                  y + kH / 2 + size / 3 + dy, ink, shadow);
    }
  return c;
}

// The name entry: a night-blue page with a frame around the name field and the table's area.
Canvas nameBackground() {
  Canvas c(800, 600, rgb(0, 0, 0));
  verticalGradient(c, 0, 600, rgb(16, 24, 56), rgb(6, 10, 26));
  stars(c, 90, 110, 7);
  centredText(c, gMincho, 26, "旅人の名前", 180, 84, rgb(255, 244, 226), rgb(0, 0, 0, 0.6f));
  roundRect(c, 325, 50, 792, 112, 10, rgb(255, 255, 255, 0.10f));
  roundRect(c, 106, 118, 794, 596, 10, rgb(255, 255, 255, 0.06f));
  return c;
}

// The name entry's eight buttons in three states (88 x 24 cells) and, below them, the 25 x 25
// highlight of the cell under the pointer.
Canvas nameButtons() {
  constexpr int kW = 88, kH = 24;
  Canvas c(kW * 3, kH * 8 + 25);
  const char* labels[8] = {"ひらがな",   "カタカナ", "漢字",     "キーボード",
                           "デフォルト", "クリア",   "一字消す", "決定"};
  for (int row = 0; row < 8; ++row)
    for (int state = 0; state < 3; ++state) {
      int x = state * kW, y = row * kH, dy = state == 2 ? 1 : 0;
      Colour top = state == 0 ? rgb(40, 36, 70, 0.85f) : rgb(255, 214, 150, 0.95f);
      Colour bottom = state == 0 ? rgb(20, 18, 40, 0.9f) : rgb(220, 120, 80, 0.95f);
      roundRectGradient(c, x + 2.f, y + 1.f + dy, x + kW - 2.f, y + kH - 1.f, 6, top, bottom);
      Colour ink = state == 0 ? rgb(255, 244, 226) : rgb(60, 20, 20);
      centredText(c, gGothic, 14, labels[row], x + kW / 2, y + 18 + dy, ink, rgb(0, 0, 0, 0.3f));
    }
  roundRect(c, 1, kH * 8 + 1, 24, kH * 8 + 24, 4, rgb(255, 214, 150, 0.45f));
  return c;
}

// The title's buttons, then the extras screen's: the scene to replay and the way back.
Canvas titleButtons() {
  return buttonRows(
      {"はじめから", "おわる", "せってい", "つづきから", "おまけ", "夜明けの岬", "もどる"}, 240, 50,
      24);
}

// The extras screen: the scene replay's page over the night sea, under its heading.
Canvas extrasBackground() {
  Canvas c(800, 600, rgb(0, 0, 0));
  verticalGradient(c, 0, 600, rgb(10, 14, 40), rgb(44, 34, 70));
  stars(c, 120, 600, 13);
  roundRect(c, 180, 120, 620, 520, 24, rgb(0, 0, 0, 0.35f), 10);
  roundRect(c, 176, 114, 624, 514, 22, rgb(30, 32, 74, 0.85f));
  centredText(c, gMincho, 40, "シーン回想", 400, 90, rgb(255, 248, 236), rgb(30, 10, 40));
  centredText(c, gGothic, 16, "一度見た場面を、もう一度。", 400, 170, rgb(220, 214, 240),
              rgb(0, 0, 0, 0.5f));
  return c;
}

// The configuration screen's switches (on, off) and its way back.
Canvas configButtons() {
  return buttonRows({"オン", "オフ", "もどる"}, 120, 40, 20);
}

// The configuration screen: a night-blue panel under the screen's name; the engine draws the
// sliders, their labels and the switches over it.
Canvas configBackground() {
  Canvas c(800, 600, rgb(0, 0, 0));
  verticalGradient(c, 0, 600, rgb(20, 24, 60), rgb(60, 44, 80));
  stars(c, 60, 600, 11);
  roundRect(c, 60, 90, 740, 560, 24, rgb(0, 0, 0, 0.35f), 10);
  roundRect(c, 56, 84, 744, 554, 22, rgb(30, 32, 74, 0.85f));
  centredText(c, gMincho, 40, "設定", 400, 62, rgb(255, 248, 236), rgb(30, 10, 40));
  centredText(c, gGothic, 14, "右クリックで変更を取り消して戻ります", 400, 540, rgb(220, 214, 240),
              rgb(0, 0, 0, 0.5f));
  return c;
}

Canvas harbourDusk() {
  Canvas c(800, 600, rgb(0, 0, 0));
  verticalGradient(c, 0, 390, rgb(92, 120, 190), rgb(250, 190, 150));
  glow(c, 640, 380, 300, rgb(255, 210, 160, 0.6f));
  for (int k = 0; k < 5; ++k)
    roundRect(c, 60.f + k * 170, 80.f + (k % 2) * 50, 200.f + k * 170, 110.f + (k % 2) * 50, 15,
              rgb(255, 240, 230, 0.35f), 10);
  verticalGradient(c, 380, 600, rgb(90, 110, 160), rgb(30, 40, 70));
  // The quay and its houses on the left.
  rect(c, 0, 450, 420, 600, rgb(70, 62, 60));
  rect(c, 0, 446, 420, 452, rgb(120, 110, 100));
  for (int k = 0; k < 4; ++k) {
    int x = 10 + k * 100, top = 300 + (k % 2) * 30;
    rect(c, x, top, x + 86, 446, mix(rgb(170, 130, 110), rgb(120, 110, 130), k / 3.f));
    roundRect(c, x - 6.f, top - 30.f, x + 92.f, top + 4.f, 4, rgb(80, 50, 50));
    for (int wy = top + 20; wy < 420; wy += 46)
      rect(c, x + 18, wy, x + 38, wy + 22, rgb(255, 220, 150, 0.9f));
  }
  seaAndLighthouse(c, rgb(90, 110, 160), rgb(40, 44, 60), false);
  return c;
}

Canvas lighthouseRoom() {
  Canvas c(800, 600, rgb(0, 0, 0));
  verticalGradient(c, 0, 460, rgb(120, 92, 70), rgb(90, 66, 52));
  verticalGradient(c, 460, 600, rgb(96, 64, 44), rgb(60, 40, 28));
  for (int x = 0; x < 800; x += 64) rect(c, x, 460, x + 2, 600, rgb(40, 26, 18, 0.5f));
  // A round window with the night sea.
  disc(c, 400, 230, 132, rgb(60, 44, 34));
  disc(c, 400, 230, 118, rgb(20, 30, 70));
  for (unsigned k = 0, seed = 11; k < 40; ++k) {  // stars through the glass
    seed = seed * 1103515245u + 12345u;
    float x = 290 + static_cast<float>((seed >> 8) % 220),
          y = 120 + static_cast<float>((seed >> 20) % 140);
    if (std::hypot(x - 400, y - 230) < 108) disc(c, x, y, 0.9f, rgb(255, 255, 240, 0.8f));
  }
  rect(c, 282, 268, 518, 272, rgb(60, 44, 34));
  rect(c, 398, 112, 402, 348, rgb(60, 44, 34));
  // A lamp on a table, and its warm light.
  glow(c, 640, 330, 260, rgb(255, 200, 120, 0.55f));
  roundRect(c, 520, 420, 800, 440, 6, rgb(70, 44, 30));
  rect(c, 540, 440, 556, 600, rgb(60, 38, 26));
  roundRectGradient(c, 618, 330, 662, 410, 10, rgb(255, 236, 180), rgb(230, 170, 90));
  roundRect(c, 610, 404, 670, 422, 4, rgb(50, 40, 36));
  // Shelves of letters on the left.
  rect(c, 60, 160, 230, 430, rgb(70, 46, 32));
  for (int s = 0; s < 4; ++s)
    for (int k = 0; k < 8; ++k)
      rect(c, 70 + k * 19, 175 + s * 64, 84 + k * 19, 220 + s * 64,
           mix(rgb(230, 220, 200), rgb(180, 160, 140), static_cast<float>((k * 3 + s) % 5) / 4));
  return c;
}

Canvas nightSea() {
  Canvas c(800, 600, rgb(0, 0, 0));
  verticalGradient(c, 0, 390, rgb(6, 10, 30), rgb(30, 44, 90));
  stars(c, 260, 360, 3);
  disc(c, 150, 110, 30, rgb(250, 246, 220));
  glow(c, 150, 110, 120, rgb(200, 210, 255, 0.3f));
  seaAndLighthouse(c, rgb(20, 30, 70), rgb(10, 10, 20), true);
  // The beam over the water.
  for (int y = 150; y < 230; ++y)
    for (int x = 0; x < 610; ++x) {
      float spread = (610 - x) * 0.12f + 6;
      float d = std::abs(y - (186 - (610 - x) * 0.05f)) / spread;
      if (d < 1) c.blend(x, y, rgb(255, 240, 190), 0.35f * (1 - d) * (x / 610.f));
    }
  return c;
}

// The old letter, a tall sheet (800 x 1800) that the story rolls up through the screen: ruled
// paper, a greeting, the lines, and the sender at the foot.
Canvas letter() {
  Canvas c(800, 1800, rgb(0, 0, 0));
  verticalGradient(c, 0, 1800, rgb(236, 224, 196), rgb(214, 196, 160));
  for (int y = 0; y < 1800; y += 3)  // the paper's grain
    for (int x = (y * 29) % 41; x < 800; x += 57 + (y % 7) * 5)
      rect(c, x, y, x + 9, y + 1, rgb(120, 90, 60, 0.06f));
  roundRect(c, 70, 60, 730, 1740, 8, rgb(255, 255, 255, 0.10f), 20);
  for (int y = 260; y < 1640; y += 64) rect(c, 100, y + 16, 700, y + 17, rgb(150, 110, 80, 0.5f));
  const Colour ink = rgb(52, 36, 40), shade = rgb(236, 224, 196, 0.0f);
  centredText(c, gMincho, 40, "灯台守さま", 400, 180, ink, shade);
  const char* lines[] = {"長いあいだ、お便りもせずにごめんなさい。",
                         "港を離れてから、幾つもの冬が過ぎました。",
                         "夜になると、今でも岬の灯りを思い出します。",
                         "荒れた海の上で、あの光だけが道しるべでした。",
                         "あなたが毎晩ともしてくれた灯りのおかげで、",
                         "わたしは迷わずに生きてこられました。",
                         "",
                         "いつか、この手紙が届く日が来たら、",
                         "どうか灯台に灯りをともしてください。",
                         "沖からその光が見えたなら、",
                         "わたしはきっと、帰る場所を見つけられます。",
                         "",
                         "この灯りが見えたら、",
                         "帰る場所はここにあります。",
                         "",
                         "ずっと、あなたの灯りを見ています。",
                         "",
                         "",
                         "",
                         "",
                         ""};
  int y = 260;
  for (const char* line : lines) {
    if (*line != 0) drawText(&c, gMincho, 30, line, 120, y + 8, ink);
    y += 64;
  }
  drawText(&c, gMincho, 32, "— 海の向こうより", 420, 1600, ink);
  glow(c, 640, 1690, 60, rgb(190, 60, 50, 0.35f));  // a faded wax seal
  disc(c, 640, 1690, 26, rgb(150, 40, 36, 0.85f));
  return c;
}

Canvas dawnShore() {
  Canvas c(800, 600, rgb(0, 0, 0));
  verticalGradient(c, 0, 390, rgb(140, 180, 230), rgb(255, 226, 200));
  glow(c, 120, 390, 280, rgb(255, 240, 200, 0.9f));
  for (int k = 0; k < 4; ++k)
    roundRect(c, 300.f + k * 120, 60.f + k * 30, 420.f + k * 120, 84.f + k * 30, 12,
              rgb(255, 255, 255, 0.5f), 12);
  seaAndLighthouse(c, rgb(110, 160, 200), rgb(70, 90, 80), false);
  return c;
}

const Colour kDesigns[5] = {rgb(18, 24, 56), rgb(60, 18, 34), rgb(16, 46, 36), rgb(64, 46, 26),
                            rgb(34, 38, 46)};

// A translucent panel with a soft rim and, for windows with a name line, a name plate.
Canvas windowFrame(int w, int h, int design, bool namePlate) {
  Canvas c(w, h);
  Colour base = kDesigns[design];
  Colour top = base, bottom = mix(base, rgb(0, 0, 0), 0.5f);
  top.a = 0.78f, bottom.a = 0.88f;
  float y0 = namePlate ? 20 : 6;
  roundRect(c, 8, y0 + 4, w - 4.f, h - 2.f, 18, rgb(0, 0, 0, 0.4f), 8);
  roundRectGradient(c, 6, y0, w - 6.f, h - 6.f, 16, top, bottom);
  roundRect(c, 10, y0 + 4, w - 10.f, y0 + 6, 1, rgb(255, 255, 255, 0.22f));
  if (namePlate) {  // a fading rule under the speaker's name
    Colour accent = mix(base, rgb(255, 210, 150), 0.6f);
    for (int x = 36; x < 330; ++x) {
      accent.a = 0.9f * (1 - (x - 36) / 294.f);
      c.blend(x, 62, accent);
      c.blend(x, 63, accent, 0.5f);
    }
    disc(c, 36, 62.5f, 3, mix(base, rgb(255, 230, 190), 0.8f));
  }
  return c;
}

Canvas systemParts() {
  Canvas c(320, 76);
  const char* labels[8] = {"SKIP", "AUTO", "LOG", "VOICE", "SAVE", "LOAD", "CONF", "HIDE"};
  for (int state = 0; state < 4; ++state)
    for (int k = 0; k < 8; ++k) {
      float x = k * 40.f, y = state * 19.f;
      Colour fill = state == 1   ? rgb(255, 210, 150, 0.9f)
                    : state == 2 ? rgb(255, 160, 90, 0.95f)
                                 : rgb(255, 255, 255, state == 3 ? 0.08f : 0.18f);
      roundRect(c, x + 1, y + 1, x + 39, y + 18, 6, fill);
      Colour ink = state == 3   ? rgb(150, 150, 150)
                   : state == 0 ? rgb(240, 240, 250)
                                : rgb(50, 20, 10);
      int width = drawText(nullptr, gGothic, 10, labels[k], 0, 0, ink);
      drawText(&c, gGothic, 10, labels[k], static_cast<int>(x) + 20 - width / 2,
               static_cast<int>(y) + 14, ink);
    }
  return c;
}

// Item backgrounds of the choice box: rows of 33 pixels for normal, hover and pressed; the middle
// strip (x 50-78) repeats, so it varies only from top to bottom.
Canvas choiceParts() {
  Canvas c(128, 99);
  for (int state = 0; state < 3; ++state) {
    float y = state * 33.f;
    Colour top = state == 0   ? rgb(36, 40, 84, 0.92f)
                 : state == 1 ? rgb(240, 150, 90, 0.95f)
                              : rgb(180, 90, 50, 0.95f);
    Colour bottom = mix(top, rgb(0, 0, 0), 0.35f);
    bottom.a = top.a;
    roundRectGradient(c, 2, y + 1, 126, y + 32, 14, top, bottom);
    roundRect(c, 10, y + 3, 118, y + 4.5f, 1, rgb(255, 255, 255, 0.3f));
  }
  return c;
}

// The tile wipe's threshold strips: pixel (j, i) of strip k is black once k reaches the cell's
// place in an ordered dither, so the tiles fill in a scattered order.
Canvas tilePattern() {
  static const int kOrder[8][8] = {{0, 8, 2, 10, 0, 8, 2, 10}, {12, 4, 13, 6, 12, 4, 13, 6},
                                   {3, 11, 1, 9, 3, 11, 1, 9}, {13, 7, 12, 5, 13, 7, 12, 5},
                                   {0, 8, 2, 10, 0, 8, 2, 10}, {12, 4, 13, 6, 12, 4, 13, 6},
                                   {3, 11, 1, 9, 3, 11, 1, 9}, {13, 7, 12, 5, 13, 7, 12, 5}};
  Canvas c(448, 8, rgb(255, 255, 255));
  for (int k = 0; k < 14; ++k)
    for (int i = 0; i < 8; ++i)
      for (int x = 0; x < 32; ++x)
        if (kOrder[i][x % 8] <= k) c.at(k * 32 + x, i) = rgb(0, 0, 0);
  return c;
}

// Mio as a standing picture, 300 x 520 on a transparent ground; expression 0 smiles, 1 is
// surprised (wide eyes, raised brows, an open mouth).
Canvas mio(int expression) {
  Canvas c(300, 520);
  Colour hair = rgb(74, 42, 38), hairLight = rgb(120, 70, 58);
  Colour skin = rgb(255, 226, 204), dress = rgb(58, 88, 150), dressDark = rgb(36, 54, 104);
  disc(c, 150, 122, 88, hairLight);
  roundRectGradient(c, 62, 110, 238, 340, 60, hairLight, hair);  // hair behind the shoulders
  roundRect(c, 134, 180, 166, 236, 8, mix(skin, rgb(200, 150, 130), 0.25f));  // neck
  roundRect(c, 48, 236, 88, 440, 20, dressDark);                              // arms
  roundRect(c, 212, 236, 252, 440, 20, dressDark);
  disc(c, 68, 446, 17, skin);
  disc(c, 232, 446, 17, skin);
  roundRectGradient(c, 72, 220, 228, 540, 48, dress, dressDark);  // dress
  roundRect(c, 98, 218, 202, 262, 20, rgb(246, 246, 250));        // sailor collar
  roundRect(c, 120, 240, 180, 262, 10, dress);
  disc(c, 150, 266, 13, rgb(214, 60, 64));  // ribbon
  disc(c, 136, 274, 8, rgb(190, 44, 50));
  disc(c, 164, 274, 8, rgb(190, 44, 50));
  disc(c, 150, 132, 64, skin);                                  // face
  roundRectGradient(c, 86, 52, 214, 106, 46, hairLight, hair);  // fringe
  for (int k = 0; k < 5; ++k) disc(c, 102.f + k * 24, 100.f + (k % 2) * 6, 15, hair);
  disc(c, 204, 84, 9, rgb(255, 214, 90));               // a lighthouse-yellow hair clip
  disc(c, 110, 160, 13, rgb(255, 140, 150, 0.30f), 8);  // cheeks
  disc(c, 190, 160, 13, rgb(255, 140, 150, 0.30f), 8);
  bool surprised = expression == 1;
  Colour ink = rgb(58, 36, 52);
  float eye = surprised ? 10.5f : 8.5f;
  for (int side = -1; side <= 1; side += 2) {
    float x = 150.f + side * 26;
    disc(c, x, 140, eye, ink);
    disc(c, x - 3, 136, 3, rgb(255, 255, 255));
    float browY = surprised ? 114.f : 121.f;
    roundRect(c, x - 12, browY, x + 12, browY + 3, 1.5f, hair);
  }
  if (surprised)
    disc(c, 150, 172, 7, rgb(176, 70, 80));
  else {
    disc(c, 150, 163, 10, rgb(200, 86, 92));  // a smile: the top of the disc covered by skin
    disc(c, 150, 157, 11, skin);
  }
  return c;
}

// The rule picture of the wipe into the night sea: grey levels, bright first. A sweep from the
// lighthouse's side of the screen (top right) towards the bottom left, its edge rippling like
// the lamp's beam on the water.
Canvas ruleWipe() {
  Canvas c(800, 600);
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) {
      float along = ((800.f - x) * 0.8f + y * 0.6f) / (800.f * 0.8f + 600.f * 0.6f);
      float ripple = 0.06f * std::sin(x * 0.045f) * std::cos(y * 0.03f);
      float v = std::clamp(1.f - along + ripple, 0.f, 1.f);
      int level = static_cast<int>(std::lround(v * 255));
      c.at(x, y) = rgb(level, level, level);
    }
  return c;
}

// The save and load screens share one layout: five slots across in two rows, each a 160 x 120
// thumbnail with its date and title below, and the page buttons at the bottom.
constexpr int kSlotW = 160, kSlotH = 120, kSlotRowTop[2] = {80, 290};

// The screen's background: night blue, a heading, and an empty card wherever a slot has no
// thumbnail.
Canvas slotScreen(const char* heading, const Colour& accent) {
  Canvas c(800, 600, rgb(0, 0, 0));
  verticalGradient(c, 0, 600, rgb(14, 18, 44), rgb(40, 30, 60));
  stars(c, 60, 600, 5);
  rect(c, 0, 66, 800, 68, mix(accent, rgb(0, 0, 0), 0.3f));
  drawText(&c, gMincho, 36, heading, 32, 50, rgb(255, 248, 236));
  for (int row = 0; row < 2; ++row)
    for (int col = 0; col < 5; ++col) {
      float x = col * kSlotW, y = kSlotRowTop[row];
      roundRect(c, x + 6, y + 6, x + kSlotW - 6, y + kSlotH - 6, 10, rgb(255, 255, 255, 0.06f));
      roundRect(c, x + 6, y + kSlotH + 6, x + kSlotW - 6, y + kSlotH + 62, 8,
                mix(accent, rgb(0, 0, 0), 0.7f));
    }
  return c;
}

// The empty-slot picture that fills a new page's thumbnail strip.
Canvas emptySlot() {
  Canvas c(kSlotW, kSlotH, rgb(24, 26, 52));
  roundRect(c, 6, 6, kSlotW - 6.f, kSlotH - 6.f, 10, rgb(255, 255, 255, 0.08f));
  int width = drawText(nullptr, gGothic, 16, "NO DATA", 0, 0, rgb(0, 0, 0));
  drawText(&c, gGothic, 16, "NO DATA", (kSlotW - width) / 2, 66, rgb(150, 150, 180));
  return c;
}

// The screens' button sheet, each button's states normal, hover, pressed, inactive side by side:
// the slot frame (160 x 120, open in the middle so the thumbnail shows through) at y 0, then
// the previous-page, next-page and back buttons (200 x 50) at y 120, 170 and 220.
Canvas slotScreenButtons() {
  Canvas c(800, 270);
  for (int state = 0; state < 4; ++state) {
    float x = state * kSlotW;
    Colour rim = state == 1   ? rgb(255, 214, 150)
                 : state == 2 ? rgb(220, 120, 80)
                 : state == 3 ? rgb(90, 90, 100, 0.6f)
                              : rgb(200, 200, 230, 0.55f);
    float width = state == 1 || state == 2 ? 4 : 2;
    roundRect(c, x + 2, 2, x + kSlotW - 2, width + 2, 1, rim);
    roundRect(c, x + 2, kSlotH - 2 - width, x + kSlotW - 2, kSlotH - 2.f, 1, rim);
    roundRect(c, x + 2, 2, x + 2 + width, kSlotH - 2.f, 1, rim);
    roundRect(c, x + kSlotW - 2 - width, 2, x + kSlotW - 2, kSlotH - 2.f, 1, rim);
  }
  const char* labels[3] = {"前のページ", "次のページ", "もどる"};
  for (int row = 0; row < 3; ++row)
    for (int state = 0; state < 4; ++state) {
      float x = state * 200.f, y = 120.f + row * 50;
      Colour fill = state == 1   ? rgb(255, 214, 150, 0.95f)
                    : state == 2 ? rgb(220, 120, 80, 0.95f)
                    : state == 3 ? rgb(70, 70, 70, 0.6f)
                                 : rgb(40, 36, 70, 0.85f);
      roundRect(c, x + 6, y + 4 + (state == 2 ? 2 : 0), x + 194, y + 46, 12, fill);
      Colour ink = state == 1 || state == 2 ? rgb(60, 20, 20) : rgb(255, 244, 226);
      centredText(c, gMincho, 22, labels[row], static_cast<int>(x) + 100,
                  static_cast<int>(y) + 33 + (state == 2 ? 2 : 0), ink, rgb(0, 0, 0, 0.4f));
    }
  return c;
}

// One frame of the opening movie (400 x 300, shown scaled to the whole picture): night turns
// to dawn over the sea while the sun rises and the title fades in.
Canvas openingFrame(int k, int count) {
  const float t = static_cast<float>(k) / static_cast<float>(count - 1);
  Canvas c(400, 300, rgb(0, 0, 0));
  verticalGradient(c, 0, 200, mix(rgb(6, 10, 30), rgb(140, 180, 230), t),
                   mix(rgb(30, 44, 90), rgb(255, 226, 200), t));
  const float sunY = 230.f - 150.f * t;
  glow(c, 80 + 240 * t, sunY, 90, rgb(255, 230, 180, 0.6f * t + 0.1f));
  disc(c, 80 + 240 * t, sunY, 18, rgb(255, 246, 220));
  rect(c, 0, 200, 400, 300, mix(rgb(10, 16, 40), rgb(90, 140, 190), t));
  for (int w = 0; w < 12; ++w)
    rect(c, (w * 37 + k * 5) % 400, 215 + w * 7, (w * 37 + k * 5) % 400 + 40, 217 + w * 7,
         rgb(255, 255, 255, 0.25f));
  if (t > 0.4f)
    centredText(c, gMincho, 40, "ソルヴァーネ", 200, 120,
                rgb(255, 255, 255, std::min(1.f, (t - 0.4f) * 2.5f)), rgb(20, 20, 40, 0.5f));
  return c;
}

// The in-game message box: a 24 x 24 frame of nine 8 x 8 tiles (corners, edges, middle) and
// the button cells, 96 x 34 each: OK, Cancel, Yes, No across; normal, hover, pressed down.
Canvas boxFrame() {
  Canvas c(24, 24);
  roundRect(c, 0, 0, 24, 24, 7, rgb(255, 236, 210, 0.9f));
  roundRect(c, 1.5f, 1.5f, 22.5f, 22.5f, 6, rgb(24, 26, 60, 0.92f));
  return c;
}

Canvas boxButtons() {
  Canvas c(4 * 96, 3 * 34);
  const char* labels[4] = {"OK", "キャンセル", "はい", "いいえ"};
  for (int state = 0; state < 3; ++state)
    for (int k = 0; k < 4; ++k) {
      float x = k * 96.f, y = state * 34.f;
      Colour fill = state == 1   ? rgb(255, 210, 150, 0.95f)
                    : state == 2 ? rgb(220, 120, 80, 0.95f)
                                 : rgb(60, 64, 120, 0.95f);
      roundRect(c, x + 2, y + 2, x + 94, y + 32, 10, fill);
      Colour ink = state == 0 ? rgb(250, 248, 240) : rgb(50, 20, 10);
      int width = drawText(nullptr, gGothic, 16, labels[k], 0, 0, ink);
      drawText(&c, gGothic, 16, labels[k], static_cast<int>(x) + 48 - width / 2,
               static_cast<int>(y) + 23, ink);
    }
  return c;
}

bool save(const Canvas& c, const std::string& dir, const std::string& name) {
  if (writePng(c, dir + "/" + name + ".png")) return true;
  std::fprintf(stderr, "make_pictures: cannot write %s/%s.png\n", dir.c_str(), name.c_str());
  return false;
}

}  // namespace
}  // namespace demo

int main(int argc, char** argv) {
  using namespace demo;
  if (argc == 5 && std::string(argv[1]) == "--opening") {
    // The opening movie's frames: opening000.png … for the movie encoder.
    gMincho = argv[3];
    const int count = std::atoi(argv[4]);
    bool ok = count > 1;
    for (int k = 0; k < count && ok; ++k) {
      char name[32];
      std::snprintf(name, sizeof name, "opening%03d", k);
      ok = save(openingFrame(k, count), argv[2], name);
    }
    return ok ? 0 : 1;
  }
  if (argc != 4) {
    std::fprintf(stderr,
                 "usage: make_pictures OUT_DIR MINCHO_FONT GOTHIC_FONT\n"
                 "       make_pictures --opening OUT_DIR MINCHO_FONT FRAMES\n");
    return 2;
  }
  std::string out = argv[1];
  gMincho = argv[2];
  gGothic = argv[3];
  bool ok = save(tilePattern(), out, "event2") && save(choiceParts(), out, "event3") &&
            save(titleBackground(), out, "event10") && save(titleButtons(), out, "event11") &&
            save(configBackground(), out, "event20") && save(configButtons(), out, "event21") &&
            save(harbourDusk(), out, "event12") && save(lighthouseRoom(), out, "event13") &&
            save(nightSea(), out, "event14") && save(dawnShore(), out, "event15") &&
            save(ruleWipe(), out, "event16") &&
            save(slotScreen("セーブ", rgb(255, 170, 110)), out, "event17") &&
            save(slotScreen("ロード", rgb(120, 190, 255)), out, "event18") &&
            save(slotScreenButtons(), out, "event19") && save(emptySlot(), out, "layer42") &&
            save(letter(), out, "event22") && save(nameBackground(), out, "event31") &&
            save(nameButtons(), out, "event71") && save(extrasBackground(), out, "event23") &&
            save(lampPart(0), out, "lamp0") && save(lampPart(1), out, "lamp1") &&
            save(lampPart(2), out, "lamp2") && save(systemParts(), out, "layer40") &&
            save(boxFrame(), out, "help0") && save(boxButtons(), out, "help1");
  for (int design = 0; design < 5 && ok; ++design)
    ok = save(windowFrame(800, 180, design, true), out, "layer" + std::to_string(design)) &&
         save(windowFrame(800, 240, design, true), out, "layer" + std::to_string(10 + design)) &&
         save(windowFrame(800, 600, design, false), out, "layer" + std::to_string(20 + design));
  Canvas grey(800, 600, rgb(110, 100, 90, 0.35f));
  Canvas tint(800, 600, rgb(255, 214, 170));
  ok = ok && save(grey, out, "layer55") && save(tint, out, "layer56");
  ok = ok && save(mio(0), out, "layer100") && save(mio(1), out, "layer101");
  return ok ? 0 : 1;
}
