/*
 * Builds the table of subcommands, each pairing a command word with its help line and the function
 * that gets the arguments after that word. The table is a function-local static, so it is built on
 * the first call and every later call returns a reference to the same vector. The run functions
 * are only declared here.
 */
#include "commands.h"

namespace pendrelo::tool {

// Each command lives in its own cmd_*.cpp file.
int runList(const Args& args);
int runExtract(const Args& args);
int runPack(const Args& args);
int runAsm(const Args& args);
int runDisasm(const Args& args);
int runOpcodes(const Args& args);
int runSaveInfo(const Args& args);
int runPlay(const Args& args);
int runVerify(const Args& args);
int runExport(const Args& args);
int runAnimInfo(const Args& args);

const std::vector<Command>& commands() {
  // Each row holds the command word, the whole help line (argument synopsis and description
  // together) and the entry function; the functions return the process exit code, 2 by convention
  // for a usage error.
  static const std::vector<Command> table = {
      {"list", "list ARCHIVE                      one line INDEX<TAB>SIZE per entry", runList},
      {"extract", "extract ARCHIVE INDEX OUT [--raw] write one entry, decoded", runExtract},
      {"pack",
       "pack OUT [--lzss|--stored|--picture|--sound[=LOOP]|--movie|--anim] FILE...  build an "
       "archive ('-': empty slot; --anim: frame lists); pack OUT FOLDER  an archive from a "
       "folder written by export",
       runPack},
      {"export", "export ARCHIVE OUTDIR  every entry in its natural form, with a manifest for pack",
       runExport},
      {"verify", "verify DIR  check an installation: can this engine play it?", runVerify},
      {"anim-info", "anim-info ARCHIVE INDEX  an animation entry's frames and parts", runAnimInfo},
      {"play", "play ARCHIVE INDEX OUT.wav        decode a sound entry as the engine plays it",
       runPlay},
      {"asm", "asm SOURCE OUT | asm --archive OUT SOURCE...  assemble scenario source", runAsm},
      {"disasm", "disasm BLOCK [--block N]  print a decoded block as scenario source", runDisasm},
      {"opcodes", "opcodes  list the command table and which commands are supported", runOpcodes},
      {"save-info", "save-info SAVE_FILE  each slot of a save page: date, day, place, title",
       runSaveInfo},
  };
  return table;
}

}  // namespace pendrelo::tool
