#pragma once
#include <string>

#include "engine/app/Application.h"

namespace wr {

// The options the game binary and the playtest driver share, parsed by one
// function so that both accept and refuse the same values.
struct CommandLine {
  AppConfig config;         // --headless/--offscreen/--window, --data, --scene, --fps, --size WxH, --seed
  bool seedGiven = false;   // --seed was on the line (config.seed then holds it)
  int frames = 0;           // --frames: 0 runs until quit
  std::string screenshot;   // --screenshot FILE
  bool quiet = false;       // --quiet
  std::string script;       // the driver's SCRIPT or "-"
  bool help = false;        // --help / -h
};

// Which options a program takes besides the shared ones.
struct CommandLineSpec {
  bool frames = false;
  bool screenshot = false;
  bool quiet = false;
  bool script = false;  // one positional argument, required
};

// Fills `out` (whose fields hold the program's defaults) from argv. Returns
// false with `error` naming the argument on anything it cannot take: an
// unknown option, an option without its value, a count that is not a whole
// number in range (--fps 1..1000, --frames 1..2147483647, --seed 0..2^64-1),
// a second script.
bool ParseCommandLine(int argc, const char* const* argv, const CommandLineSpec& spec, CommandLine& out,
                      std::string& error);

}  // namespace wr
