/*
 * Keeps a list of weak references to animations that all enabled databases share through the first
 * one found by name. Lookups therefore lock each entry and must allow for animations already
 * released.
 */
#include "anim/model/kf_asset_database.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/world.h"

engine::GameObject* KfAssetDatabase::CreateNewObject() {
  engine::GameObject* obj = engine::World::Current().CreateObject(fileName);
  obj->AddComponent<KfAssetDatabase>();
  return obj;
}

void KfAssetDatabase::OnEnable() {
  if (!Instance) {
    if (engine::GameObject* obj = world().Find(fileName)) {
      if (auto* db = obj->GetComponent<KfAssetDatabase>())
        Instance = engine::Ref<KfAssetDatabase>(db);
    }
  }
  KfAssetDatabase* instance = Instance.get();
  if (!instance) {
    engine::Log::Plain("Not found KefremDatabase in this scene");
    return;
  }
  // Shares the pointer rather than copying entries, so later additions show in both. Entries this
  // component gathered before are left behind with its old list.
  animeList = instance->animeList;
}

std::vector<std::shared_ptr<const KfAnimation>> KfAssetDatabase::GetAnimeArray() const {
  std::vector<std::shared_ptr<const KfAnimation>> out;
  out.reserve(animeList->size());
  for (const auto& w : *animeList) out.push_back(w.lock());
  return out;
}

void KfAssetDatabase::AddAnime(const std::shared_ptr<const KfAnimation>& anm) {
  // Runs before the null test, so adding null still clears out released entries.
  CleanupAnimeList();
  if (!anm) return;
  for (const auto& w : *animeList)
    if (w.lock() == anm) return;
  animeList->push_back(anm);
}

std::shared_ptr<const KfAnimation> KfAssetDatabase::GetAnime(std::string_view name) const {
  for (const auto& w : *animeList) {
    auto a = w.lock();
    // Released entries lock to null and are passed over.
    if (a && a->name == name) return a;
  }
  return nullptr;
}

void KfAssetDatabase::CleanupAnimeList() {
  auto& list = *animeList;
  list.erase(std::remove_if(list.begin(), list.end(),
                            [](const std::weak_ptr<const KfAnimation>& w) { return w.expired(); }),
             list.end());
}
