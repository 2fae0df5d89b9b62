#pragma once

namespace wr {

class Scene;

// A small yard to try the on-foot controls: flat ground, a walkable ramp, a
// flight of steps, a wall with a ladder up to its top, the player at the
// origin facing +Z and the touch controls on a canvas.
void BuildFpcTestTrack(Scene& scene);

}  // namespace wr
