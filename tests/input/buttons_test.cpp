/*
 * Drives the screen-button selection, sliders and their volume binding through InputEngine, whose
 * scripted host events (a time in ms, then an action with its point or key) feed runButtons. The
 * tests check the returned index, the button and slider records, the hooks' calls and what the
 * button layer leaves on a composed screen. Buttons are placed with defineButton, mostly through
 * the two helpers below, and each test builds a fresh engine, so nothing carries from one test to
 * the next.
 */
#include "input/buttons.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "base/sjis.h"
#include "input/volume_label.h"
#include "input_fixture.h"

namespace pendrelo {
namespace {

using testing::InputEngine;

// Defines button i with a 100 by 40 rect at (x, y). The third value is the rect's width, as the
// command test's rectW check shows, so a click at (x + 50, y + 20) lands inside the button.
void pictureButton(Engine& e, int i, int x, int y, int type = kButtonPicture, bool active = true) {
  ButtonValues v;
  v.v[0] = x;
  v.v[1] = y;
  v.v[2] = 100;
  v.v[3] = 40;
  defineButton(e, i, type, active, v);
}

// Defines an active slider 200 wide and 20 tall at (100, 300) holding value over the range 0 to
// 100. A pointer at x then gives (x - 100) * 100 / 200, clamped to the range, so x = 250 gives 75.
void slider(Engine& e, int i, int value) {
  ButtonValues v{{100, 300, 200, 20, value, 0, 100}};
  defineButton(e, i, kButtonSlider, true, v);
}

TEST(ScreenButtons, AClickReturnsTheButtonUnderThePointer) {
  InputEngine t("300 click 450 120\n");
  pictureButton(t.e(), 3, 100, 100);
  pictureButton(t.e(), 7, 400, 100);
  // The click at (450, 120) falls inside button 7's rect (400 to 500, 100 to 140) and not in
  // button 3's. The 10 passed is the value a cancel would return, and choosing a button ends the
  // selection mode.
  EXPECT_EQ(runButtons(t.e(), 10, false, false, 0, false), 7);
  EXPECT_EQ(t.in().selectionMode, kSelectNone);
}

// The selection is a wait like the others: the screen's animations run while it waits.
TEST(ScreenButtons, TheSelectionStepsTheAnimationsWhileItWaits) {
  InputEngine t("300 click 450 120\n");
  int steps = 0;
  t.in().hooks.animStep = [&steps](Engine&) { ++steps; };
  pictureButton(t.e(), 7, 400, 100);
  EXPECT_EQ(runButtons(t.e(), 10, false, false, 0, false), 7);
  // Animations move on the frame timer's ticks: the idle selection steps them at every tick
  // (at least six in 300 ms), not every millisecond.
  EXPECT_GE(steps, 6);
}

TEST(ScreenButtons, InactiveAndPictureOnlyButtonsCannotBeChosen) {
  // The clicks at 150 and 450 hit the inactive button and the picture-only button and must be
  // ignored. Only the click at 650 ends the wait, which the check that time has reached 500 ms
  // confirms.
  InputEngine t("300 click 150 120\n400 click 450 120\n500 click 650 120\n");
  pictureButton(t.e(), 1, 100, 100, kButtonPicture, false);
  pictureButton(t.e(), 2, 400, 100, kButtonPictureOnly);
  pictureButton(t.e(), 3, 600, 100);
  EXPECT_EQ(runButtons(t.e(), 10, false, false, 0, false), 3);
  EXPECT_GE(t.now(), 500u);
}

TEST(ScreenButtons, HintOnlyButtonsNeedHintMode) {
  InputEngine t("300 click 150 120\n400 click 450 120\n");
  pictureButton(t.e(), 1, 100, 100);
  // Setting the flag after defineButton makes button 1 choosable only in hint mode, so the first
  // click passes over it and the second click decides.
  t.in().buttons[1].flags = kButtonHintOnly;
  pictureButton(t.e(), 2, 400, 100);
  EXPECT_EQ(runButtons(t.e(), 10, false, false, 0, false), 2);
}

TEST(ScreenButtons, KeyboardMovesAndEnterChooses) {
  InputEngine t(
      "100 down Down\n110 up Down\n200 down Down\n210 up Down\n"
      "300 down Return\n310 up Return\n");
  pictureButton(t.e(), 2, 100, 100);
  pictureButton(t.e(), 5, 300, 100);
  pictureButton(t.e(), 9, 500, 100);
  // The first Down selects the first button in order (2), the second Down moves on to 5, and
  // Return chooses it.
  EXPECT_EQ(runButtons(t.e(), 10, false, false, 0, false), 5);
}

TEST(ScreenButtons, CancelReturnsKeepAndClearsFromKeep) {
  InputEngine t("300 rclick 5 5\n");
  pictureButton(t.e(), 1, 100, 100);
  pictureButton(t.e(), 4, 300, 100);
  // With cancelling allowed, the right click returns the passed value 3 and frees the buttons from
  // index 3 up, so button 1 stays and button 4 becomes free.
  EXPECT_EQ(runButtons(t.e(), 3, false, true, 0, false), 3);
  EXPECT_EQ(t.in().buttons[1].type, kButtonPicture);
  EXPECT_EQ(t.in().buttons[4].type, kButtonFree);
}

TEST(ScreenButtons, SliderDraggedAndReleasedReturnsItsIndex) {
  InputEngine t("300 press 150 310\n350 move 200 310\n400 release 250 310\n");
  slider(t.e(), 6, 10);
  // The press at 150 starts the drag, and the release at 250 sets (250 - 100) * 100 / 200 = 75.
  // The slider's own index is what runButtons returns.
  EXPECT_EQ(runButtons(t.e(), 10, false, false, 0, false), 6);
  EXPECT_EQ(sliderValue(t.e(), 6), 75);
}

TEST(ScreenButtons, RightButtonDuringADragRestoresTheValue) {
  InputEngine t("300 press 150 310\n350 move 200 310\n400 press 200 310 right\n");
  slider(t.e(), 6, 10);
  // The right press during the drag restores the value held before it, 10, while the selection
  // still ends on slider 6.
  EXPECT_EQ(runButtons(t.e(), 10, false, false, 0, false), 6);
  EXPECT_EQ(sliderValue(t.e(), 6), 10);
}

TEST(ScreenButtons, SliderValuesAndVolumeBinding) {
  InputEngine t;
  slider(t.e(), 4, 50);
  EXPECT_EQ(sliderValue(t.e(), 4), 50);
  // Points left of the slider's start and past its end clamp to the ends of the range.
  EXPECT_EQ(sliderValueAt(t.e(), 4, 50, 0), 0);
  EXPECT_EQ(sliderValueAt(t.e(), 4, 400, 0), 100);
  pictureButton(t.e(), 5, 0, 0);
  // A button that is not a slider reports 0.
  EXPECT_EQ(sliderValue(t.e(), 5), 0);
  bindVolumeSlider(t.e(), 4, 2);
  EXPECT_EQ(t.in().sliders[4].volumeFlag, 1);
  EXPECT_EQ(t.in().sliders[4].channel, 2);
  // Channel 8 is refused, so the earlier binding to channel 2 is kept.
  bindVolumeSlider(t.e(), 4, 8);
  EXPECT_EQ(t.in().sliders[4].channel, 2);
  // Indexes 100 and -1 lie outside the records; the test requires only that these calls return.
  defineButton(t.e(), 100, kButtonPicture, true, {});
  defineButton(t.e(), -1, kButtonPicture, true, {});
}

TEST(ScreenButtons, VolumeLabelNamesTheChannelAndTheValue) {
  struct Row {
    int channel, value;
    const char* text;
  };
  // Values 0 and 100 are named by words rather than digits, and other values are written in
  // full-width digits. Channels 4 and 7 get no channel name.
  for (Row r :
       {Row{0, 0, "総音量：最小"}, Row{1, 100, "ＢＧＭ音量：最大"}, Row{2, 7, "効果音音量：７"},
        Row{3, 55, "音声音量：５５"}, Row{4, 99, "音量：９９"}, Row{7, 1, "音量：１"}})
    EXPECT_EQ(sjis::toUtf8(volumeLabelText(r.channel, r.value)), r.text) << r.channel;
}

// Dragging a music slider sets the volume at each step and names it above the slider; the end
// of the drag applies the music's volume once more (the drag kept it unhalved).
TEST(ScreenButtons, AVolumeDragSetsLabelsAndReappliesTheMusicAtItsEnd) {
  InputEngine t("300 press 150 310\n350 move 200 310\n400 release 250 310\n");
  std::vector<std::pair<int, int>> volumes;
  std::vector<std::string> labels;
  int musicAgain = 0;
  InputHooks& h = t.in().hooks;
  h.setVolume = [&](Engine&, int channel, int value) { volumes.emplace_back(channel, value); };
  h.musicVolumeAgain = [&](Engine&) { ++musicAgain; };
  h.drawLabelText = [&](Engine&, Surface&, const std::string& text, int, int, uint32_t) {
    labels.push_back(sjis::toUtf8(text));
  };
  slider(t.e(), 6, 10);
  bindVolumeSlider(t.e(), 6, 1);
  // Drags the slider bound to channel 1 from 10 to 75. The last setVolume call carries (1, 75),
  // and the first label is the one drawn at binding time.
  EXPECT_EQ(runButtons(t.e(), 10, false, false, 0, false), 6);
  ASSERT_FALSE(volumes.empty());
  EXPECT_EQ(volumes.back(), std::make_pair(1, 75));
  ASSERT_GE(labels.size(), 2u);
  EXPECT_EQ(labels.front(), "ＢＧＭ音量：１０");  // drawn when bound
  EXPECT_EQ(labels.back(), "ＢＧＭ音量：７５");
  EXPECT_EQ(musicAgain, 1);
  // The release ends the drag, which sets dragging back to -1.
  EXPECT_EQ(t.in().dragging, -1);

  // An effects slider leaves the music alone.
  InputEngine effects("300 press 150 310\n400 release 250 310\n");
  int again = 0;
  effects.in().hooks.musicVolumeAgain = [&](Engine&) { ++again; };
  slider(effects.e(), 6, 10);
  // Channel 2 names the effects volume, and the end of its drag calls no music hook.
  bindVolumeSlider(effects.e(), 6, 2);
  EXPECT_EQ(runButtons(effects.e(), 10, false, false, 0, false), 6);
  EXPECT_EQ(again, 0);
}

TEST(ScreenButtons, AScreensNumberBecomesTheReadPositionUnlessKept) {
  struct Row {
    bool keep;
    int number, extras;
    int16_t label;
  };
  // Only the first row moves the read position to 42. Keeping it, a number of 0, or extras mode
  // each leave the fixture's label 3.
  for (Row r :
       {Row{false, 42, 0, 42}, Row{true, 42, 0, 3}, Row{false, 0, 0, 3}, Row{false, 42, 1, 3}}) {
    InputEngine t("300 click 150 120\n");
    t.e().st.vm.extrasMode = r.extras;
    pictureButton(t.e(), 1, 100, 100);
    EXPECT_EQ(runButtons(t.e(), 10, r.keep, false, r.number, false), 1);
    EXPECT_EQ(t.e().st.vm.currentLabel, r.label) << r.keep << r.number << r.extras;
  }
}

TEST(ScreenButtons, TallSlidersCountFromTheBottom) {
  InputEngine t;
  // A slider 20 wide and 200 tall at (10, 100) over the range 0 to 10 counts upward from its
  // bottom edge at y = 300. y = 200 is halfway: (300 - 200) * 10 / 200 = 5.
  ButtonValues v{{10, 100, 20, 200, 0, 0, 10}};
  defineButton(t.e(), 0, kButtonSlider, true, v);
  EXPECT_EQ(sliderValueAt(t.e(), 0, 0, 300), 0);
  EXPECT_EQ(sliderValueAt(t.e(), 0, 0, 200), 5);
  EXPECT_EQ(sliderValueAt(t.e(), 0, 0, 100), 10);
}

// The buttons' layer is given back once clearing leaves nothing on it, and the screen composes
// as before; a mark left outside every button's rect (a label wider than its button) keeps it.
TEST(ScreenButtons, ClearingGivesTheLayerBackOnlyWhenNothingIsLeftOnIt) {
  for (bool overflowingLabel : {false, true}) {
    SCOPED_TRACE(overflowingLabel);
    InputEngine t;
    // The hook marks one pixel at x = 700 on the label's row, outside the label button's 60-wide
    // rect at x = 100. That pixel lies outside every button's rect, so it is left on the layer
    // after the buttons are cleared.
    t.in().hooks.drawLabelText = [](Engine&, Surface& layer, const std::string&, int32_t, int32_t y,
                                    uint32_t) {
      uint8_t* p = pixelOf(layer, 700, y);  // far right of any button below
      p[0] = p[1] = p[2] = p[3] = 0xFF;
    };
    pictureButton(t.e(), 1, 100, 100);
    if (overflowingLabel) defineButton(t.e(), 2, kButtonLabel, true, {{100, 200, 60, 30}}, "ab");
    ASSERT_FALSE(t.in().buttonLayer.empty());
    // Clears the buttons from index 0 up; the layer is given back only when no mark remains on it.
    clearButtons(t.e(), 0);
    EXPECT_EQ(t.in().buttonLayer.empty(), !overflowingLabel);

    std::vector<uint8_t> pixels(800 * 600 * 3, 0x40);
    Surface screen{pixels.data(), 800, 600, 3};
    composeButtons(t.e(), screen, Rect{0, 0, 800, 600});
    // On the grey screen, the only bytes that may change are the stray pixel's three when the
    // label overflowed.
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0x40),
              std::ssize(pixels) - 3 * overflowingLabel);
    EXPECT_EQ(t.in().buttonLayer.empty(), !overflowingLabel);  // composing took no new layer

    pictureButton(t.e(), 4, 300, 300);  // drawing again takes a clear layer
    composeButtons(t.e(), screen, Rect{0, 0, 800, 600});
    // Once a clear layer is taken, a 100 by 40 button changes well over 3000 of the screen's
    // bytes.
    EXPECT_LT(std::count(pixels.begin(), pixels.end(), 0x40), std::ssize(pixels) - 3000);
  }
}

}  // namespace
}  // namespace pendrelo
