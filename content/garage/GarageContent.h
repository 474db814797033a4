// Registers the garage's content: the ten car models, the showroom and menu sets and their
// viewing scenes. Called once by content::registerContent.
#pragma once

namespace engine {
class Engine;
}

namespace content::garage {

void registerGarageContent(engine::Engine& engine);

}  // namespace content::garage
