// The screen templates of the ending and the collection book, built in code and registered
// by path ("prefab/Ending", "prefab/Book").
#pragma once

namespace engine {
class GameObject;
class World;
}  // namespace engine

engine::GameObject* BuildEndingTemplate(engine::World& world);
engine::GameObject* BuildBookTemplate(engine::World& world);
// Registers both with the template registry (again after a registry reset).
void RegisterScreenTemplates();
