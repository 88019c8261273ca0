// A scene component keeping a shared list of animations, found by name.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "anim/model/kf_animation.h"
#include "engine/core/component.h"
#include "engine/core/context.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

class KfAssetDatabase : public engine::Component {
 public:
  // The list refers to animations without keeping them loaded: an entry whose asset was
  // released reads as absent and is dropped by CleanupAnimeList.
  using AnimeList = std::vector<std::weak_ptr<const KfAnimation>>;

  float ScaleFactor = 1;
  // Recorded only: curve parameters are used as stored.
  bool AngleCurveParamAsRadian = true;
  // Shared with Instance's list once enabled (the same list object).
  std::shared_ptr<AnimeList> animeList = std::make_shared<AnimeList>();

  // The scene's database; absent until one is found by name, and again once it is destroyed.
  static inline engine::Ref<KfAssetDatabase> Instance;
  static constexpr const char* fileName = "KefremDatabase";

  // A new scene object "KefremDatabase" (in the current world) with a new database on it.
  static engine::GameObject* CreateNewObject();

  // Finds Instance on the object "KefremDatabase" when absent (logs "Not found KefremDatabase
  // in this scene" when there is none) and shares its list.
  void OnEnable() override;

  // The list's animations in list order (released ones as null).
  std::vector<std::shared_ptr<const KfAnimation>> GetAnimeArray() const;
  // Cleans up, then appends anm unless the same asset is already listed.
  void AddAnime(const std::shared_ptr<const KfAnimation>& anm);
  // The first animation whose name equals name exactly; absent when none.
  std::shared_ptr<const KfAnimation> GetAnime(std::string_view name) const;
  // Drops every entry whose asset is gone, keeping the order of the others.
  void CleanupAnimeList();
};

// The scene's database is found again in each engine context.
struct KfAssetDatabaseStatics {
  decltype(KfAssetDatabase::Instance) Instance{};
  static void Swap(KfAssetDatabaseStatics& s) {
    using std::swap;
    swap(s.Instance, KfAssetDatabase::Instance);
  }
};
inline const bool kKfAssetDatabaseStaticsBound =
    engine::Context::BindStatics<KfAssetDatabaseStatics>();
