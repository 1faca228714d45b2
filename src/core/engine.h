// The engine's whole state and the handle every procedure takes first. A test makes a fresh
// Engine over a headless host, so nothing lives in globals and tests stay independent.
#pragma once
#include <memory>
#include <string>

#include "anim/anim_state.h"
#include "core/run_options.h"
#include "core/shell_state.h"
#include "graphics/graphics_state.h"
#include "host/host.h"
#include "input/input_state.h"
#include "movie/movie_state.h"
#include "persist/persist_state.h"
#include "platform/platform_state.h"
#include "resource/resource_state.h"
#include "screens/screens_state.h"
#include "sound/sound_state.h"
#include "stage/stage_state.h"
#include "text/text_state.h"
#include "vm/vm_state.h"

namespace pendrelo {

struct EngineState {
  ShellState shell;
  ResourceState resource;
  VmState vm;
  GraphicsState graphics;
  StageState stage;
  TextState text;
  InputState input;
  ScreensState screens;
  SoundState sound;
  MovieState movie;
  PersistState persist;
  PlatformState platform;
  AnimState anim;
};

struct Engine {
  Engine(host::Host& h, RunOptions o) : host(h), options(std::move(o)) {}
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  host::Host& host;
  RunOptions options;
  EngineState st;
};

}  // namespace pendrelo
