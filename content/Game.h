#pragma once
namespace wr {
class Application;
}

namespace game {
// Registers everything the game consists of: component types, scenes,
// templates and start-up hooks. The game binary and the playtest tool both
// call it, so a scripted run plays the same game a player does.
void RegisterGameContent(wr::Application& app);
// The scene a fresh start opens.
const char* FirstScene();
}  // namespace game
