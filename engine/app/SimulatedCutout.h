#pragma once

namespace wr {
class Engine;
struct DeviceProfile;

// Draws a simulated device's camera notch and rounded corners in black over
// everything, on a canvas of the persistent scene, so that desktop
// screenshots show what the phone's screen would hide.
void AddSimulatedCutout(Engine& engine, const DeviceProfile& device);
}  // namespace wr
