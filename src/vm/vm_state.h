// State of the scenario virtual machine: the current block, the words, the call stack.
#pragma once
#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

namespace pendrelo {

constexpr int kGameWordCount = 100;
constexpr int kSystemWordEnd = 248;           // words 100 … 247 are system words
constexpr int kReadBitmapWords = 1024 * 128;  // 128 words of read marks per block
constexpr int kScenarioWordCount = kSystemWordEnd + kReadBitmapWords;  // 131,320
constexpr int kFrameSlots = 10;
constexpr int kOpcodeCount = 257;  // entry 256 is reached by no opcode byte

struct VmState {
  int16_t currentScenario = -1;
  std::vector<uint8_t> blockBuffer;
  size_t labelTableOffset = 0, labelWordCount = 0, codeOffset = 0, stringAreaOffset = 0;
  size_t blockLength = 0;
  uint16_t pc = 0;
  int16_t currentLabel = 0;
  int labelHint = 1;
  bool blockChanged = false;
  int systemButtonsValue = 1;  // the value last given to opcode 158; entering a block resets it

  int16_t frameDepth = 0;
  std::array<int16_t, kFrameSlots> frameBlock{};
  std::array<int16_t, kFrameSlots> frameReturnLabel{};
  std::array<int32_t, kFrameSlots> frameTextPosition{};
  bool resume_to_mark = false;
  bool stopRequest = false;

  std::vector<uint16_t> scenarioWords = std::vector<uint16_t>(kScenarioWordCount, 0);
  std::string sceneTitle;  // Shift-JIS
  int sceneDay = 0;
  int lastVoice = -1;
  bool voicePending = false;
  int extrasMode = 0;  // 0 story, 1 extra menu, 2 scene-mode menu, 3 staff-room menu
  bool menuMode = false;

  // What a system screen puts aside while it runs and a return to the story puts back.
  bool screenSavedVoicePending = false;
  int screenSavedExtrasMode = 0;
  int screenSavedSelectionMode = 0;  // goes into the context field of a save header
  std::vector<uint8_t> savedState;   // the game state captured when the screen opened

  // The scenario's fast-forward, read by the read checks. The skip waits own it in the end;
  // until they are built it is a plain field here.
  int fast_forward = 0;             // 0 off, 1 first mode, 2 second mode
  int32_t fastForwardSavedBgm = 1;  // the "bgm" setting when the fast-forward began

  // Opcodes whose handler is not built yet and that already said so on stderr.
  std::bitset<kOpcodeCount> unsupportedLogged;
};

}  // namespace pendrelo
