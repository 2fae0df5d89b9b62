/*
 * Scene names kept in one place, for loading scenes and comparing the active one.
 */
#pragma once

namespace game::scenes {
inline constexpr const char* kLoader = "1StartScene";
inline constexpr const char* kMenu = "Menu";
inline constexpr const char* kPlay = "GameLong";
inline constexpr const char* kStartupNotice = "health";
}  // namespace game::scenes
