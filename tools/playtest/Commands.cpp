/*
 * Builds one static table of script commands, where a row carries argument limits, help text and a
 * small function that forwards the parsed line to a ScriptRunner method. FindCommand scans that
 * table by name and returns pointers into it, which stay valid because the table is a
 * function-local static. With WR_PLAYTEST_PARSER_ONLY defined the handlers become null, so names
 * and counts can be used without linking the runner.
 */
#include "tools/playtest/Commands.h"

#include <array>

// The parser's fuzz target builds this table without the runner: it needs
// the names and argument counts only.
#ifdef WR_PLAYTEST_PARSER_ONLY
#define WR_RUN(call) nullptr
#else
#include "tools/playtest/ScriptRunner.h"
// A lambda without captures converts to the plain function pointer in CommandInfo::run, so the
// call may use only r and l. The cast to void covers rows such as stats, whose call ignores the
// line.
#define WR_RUN(call) [](ScriptRunner& r, const ScriptLine& l) { (void)l; return call; }
#endif

namespace wr::playtest {

// Limits count the words after the command itself, and optional forms set the upper one: cruise
// takes 3, plus until, an axis, a sign and a value, which makes 7. Likewise set takes 2 or 3,
// because Class::field stands in for both the path and the field. restart, kill and echo have a
// null handler in every build, so test run before calling it. expect passes index 1 because word 0
// is the command.
std::span<const CommandInfo> CommandTable() {
  // The array length is deduced from the rows, so a new command needs no count changed, but each
  // row must spell out CommandInfo for the deduction to work.
  static const std::array table = {
      CommandInfo{"frames", 1, 1, "frames N", "run N frames", WR_RUN(r.Timed(l))},
      CommandInfo{"wait", 1, 1, "wait S", "run S seconds of game time", WR_RUN(r.Timed(l))},
      CommandInfo{"wait-real", 1, 1, "wait-real S", "run S seconds of real time", WR_RUN(r.Timed(l))},
      CommandInfo{"until", 2, -1, "until EXPR [timeout S]", "run frames until an expectation holds",
                  WR_RUN(r.Until(l))},
      CommandInfo{"scene", 1, 1, "scene NAME", "wait until the scene NAME is loaded", WR_RUN(r.Scene(l))},
      CommandInfo{"click", 1, 1, "click PATH", "tap a widget's centre", WR_RUN(r.Click(l))},
      CommandInfo{"tap", 2, 2, "tap X Y", "tap at canvas units", WR_RUN(r.Tap(l))},
      CommandInfo{"drag", 5, 5, "drag X1 Y1 X2 Y2 S", "drag a finger over S seconds", WR_RUN(r.Drag(l))},
      CommandInfo{"hold", 2, 2, "hold PATH S", "hold a widget down for S seconds", WR_RUN(r.Hold(l))},
      CommandInfo{"key", 1, 2, "key K [S]", "hold the virtual key K (one frame, or S seconds)",
                  WR_RUN(r.Key(l))},
      CommandInfo{"press", 1, 2, "press KEY [S]", "hold a physical key", WR_RUN(r.Press(l))},
      CommandInfo{"axis", 3, 3, "axis NAME V S", "hold a virtual axis at V for S seconds", WR_RUN(r.Axis(l))},
      CommandInfo{"look", 2, 2, "look YAW PITCH", "turn the view by degrees (pitch up positive) through the look axes",
                  WR_RUN(r.Look(l))},
      CommandInfo{"aim", 1, 1, "aim PATH", "turn the view until its centre ray hits the object",
                  WR_RUN(r.Aim(l))},
      CommandInfo{"face", 1, 1, "face PATH", "turn the view through the look axes onto the object's visible centre",
                  WR_RUN(r.Face(l))},
      CommandInfo{"walkto", 1, 4, "walkto PATH|X Z [timeout S]",
                  "walk with the movement axes to within reach of an object, or to a floor point; fails when blocked",
                  WR_RUN(r.WalkTo(l))},
      CommandInfo{"drive", 3, 3, "drive THROTTLE STEER S", "hold the driving axes for S seconds",
                  WR_RUN(r.Drive(l))},
      CommandInfo{"cruise", 3, 7, "cruise THROTTLE LANE_Z S [until x|y|z >|< V]",
                  "hold the throttle for S seconds and steer like a driver keeping to the line z = LANE_Z; "
                  "with 'until', lift off as soon as the car passes the mark (fails if it does not within S)",
                  WR_RUN(r.Cruise(l))},
      CommandInfo{"get", 1, 2, "get PATH COMPONENT.FIELD|Class::field", "print a field (a reference with its type)",
                  WR_RUN(r.Get(l))},
      CommandInfo{"set", 2, 3, "set PATH COMPONENT.FIELD|Class::field VALUE", "set a field (edge-case set-up only)",
                  WR_RUN(r.Set(l))},
      CommandInfo{"expect", 1, -1, "expect EXPR", "check an expectation (see below)",
                  WR_RUN(r.Expect(l.words, 1))},
      CommandInfo{"pref", 1, 4, "pref get|set|delete|dump", "read or write the preference store",
                  WR_RUN(r.Pref(l))},
      CommandInfo{"pose", 6, 6, "pose PATH X Y Z YAW PITCH",
                  "place a rig and its view (edge-case set-up only; pitch up positive)",
                  WR_RUN(r.Pose(l))},
      CommandInfo{"teleport", 4, 4, "teleport PATH X Y Z", "move an object (edge-case set-up only)",
                  WR_RUN(r.Teleport(l))},
      CommandInfo{"spawn", 4, 4, "spawn RESOURCE X Y Z", "clone a template", WR_RUN(r.Spawn(l))},
      CommandInfo{"timescale", 1, 1, "timescale V", "set the time scale", WR_RUN(r.Timed(l))},
      CommandInfo{"restart", 0, 0, "restart", "quit (flushing) and start the game again", nullptr},
      CommandInfo{"kill", 0, 0, "kill", "end the game without flushing and start it again", nullptr},
      CommandInfo{"screenshot", 1, 1, "screenshot FILE", "save the next frame as PNG",
                  WR_RUN(r.Screenshot(l))},
      CommandInfo{"dump", 0, 1, "dump [PATH]", "print the object tree", WR_RUN(r.Dump(l))},
      CommandInfo{"stats", 0, 0, "stats", "print frame and object counts", WR_RUN(r.Stats())},
      CommandInfo{"bench", 1, 3, "bench S [THROTTLE STEER|lane=Z]", "time S seconds of frames (with the driving controls held, or keeping to the line z = Z)", WR_RUN(r.Timed(l))},
      CommandInfo{"echo", 0, -1, "echo TEXT", "print the rest of the line", nullptr},
  };
  // Returned as a view of the static array, so nothing is copied.
  return table;
}

// The match is exact and case-sensitive, and the first row with the name wins.
const CommandInfo* FindCommand(std::string_view name) {
  for (const CommandInfo& c : CommandTable())
    if (c.name == name) return &c;
  // An unknown name gives null, which callers must check before reading the limits or the handler.
  return nullptr;
}

}  // namespace wr::playtest
