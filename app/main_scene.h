// The main scene built in code: the field (camera, background, walking area, twenty foods,
// the main creature), the gauge, the music and sound sources, the scene manager and the main
// screen's icons. Registered as the scene "main"; the screen templates the app offers are
// registered beside it.
#pragma once

#include "engine/core/world.h"

class GameMain;
class Manager;
class NimbetManager;

namespace main_scene {

// Resource paths the main scene loads (absent ones leave their slot empty).
inline constexpr const char* kGaugeAnimation = "kfpj/Export/assets/x_exp_gauge_run_kfa";
inline constexpr const char* kAtlas = "ui/main";
inline constexpr const char* kBackgroundSprite = "bg_main";
inline constexpr const char* kExpPlateSprite = "plate_exp";
inline constexpr const char* kMusic = "bgm/main";
inline constexpr const char* kClipMix = "se/mix";
inline constexpr const char* kClipTouch = "se/touch";
inline constexpr const char* kClipAttack = "se/attack";
inline constexpr const char* kClipPull = "se/pull";

// Object names other code finds the scene's parts by.
inline constexpr const char* kManagerObject = "Manager";  // receives the native callbacks
inline constexpr const char* kGameMainObject = "GameMain";
inline constexpr const char* kPoolObject = "NimbetManager";
inline constexpr const char* kMainCreatureObject = "nimbet_main";
inline constexpr const char* kFoodObject = "nimbet";

// Layer of the UI objects: drawn by the UI camera only, never picked on the field.
inline constexpr int kUiLayer = 5;

// Registers the scene "main" and the templates ("WebMediator", ...). Once per process start.
void Register();
// Builds the main scene into world (what the registered scene does).
void Build(engine::World& world);

// The scene's parts in the current world; null when absent.
GameMain* FindGameMain();
NimbetManager* FindPool();
Manager* FindManager();

}  // namespace main_scene
