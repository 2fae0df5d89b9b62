#pragma once
#include <memory>
#include <string>

#include "engine/ui/Sprite.h"

// The HUD's pictograms, painted procedurally at start-up (white on
// transparent so a button tints them) and registered as sprites under
// "UI/Icons/<name>" so that images keep them across clones.
namespace content::art::icons {

enum class Glyph { Hand, Gear, Apple, Door, Key, Exit, Camera, FuelCan, Heart, Drop, JumpUp, Crouch, Car, Pause, Home, Video };

// Registered path of a glyph ("UI/Icons/hand" ...), painting it on first use.
std::string Path(Glyph g);
std::shared_ptr<wr::Sprite> Get(Glyph g);

}  // namespace content::art::icons
