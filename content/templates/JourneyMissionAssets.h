#pragma once

namespace wr {
class Engine;
}

namespace content {
// "references/JourneyMissionAssets": the journey's icons and the mission
// panel and row templates.
void RegisterJourneyMissionAssets(wr::Engine& engine);
}  // namespace content
