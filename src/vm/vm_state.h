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

  // Skip inputs read by the read checks. The configuration and the skip waits own them in the
  // end; until those are built they are plain fields here.
  bool m_skip = false;     // skip only read text
  int fast_forward = 0;    // 0 off, 1 first mode, 2 second mode
  bool bgmSetting = true;  // the "bgm" setting in force
  bool fastForwardSavedBgm = true;

  // Opcodes whose handler is not built yet and that already said so on stderr.
  std::bitset<kOpcodeCount> unsupportedLogged;
};

}  // namespace pendrelo
