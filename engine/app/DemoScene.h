#pragma once
namespace wr {
class Application;
// The engine's demo scene "EngineDemo": a lit, fogged yard with a few
// procedural meshes, one outlined, one turning on a routine.
void RegisterDemoScene(Application& app);
}  // namespace wr
