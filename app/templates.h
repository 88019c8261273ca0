// The screen templates the app offers by path ("WebMediator", "prefab/Book", ...): each is a
// builder function of the shell registered with engine::Templates.
#pragma once

// Registers every template. Once per process start (again after engine::Templates::Reset).
void RegisterTemplates();
