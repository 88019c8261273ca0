/*
 * Holds the table that maps each job name to the call which does its work, and runs it. IsArtJob
 * and MakeArt each rebuild the table through Jobs(), so both go by the same names. Results gather
 * in the caller's ArtOutput, except the sounds, which get only the asset folder.
 */
#include "tools/artgen/art_jobs.h"

#include <functional>

#include "tools/artgen/creature_sets.h"
#include "tools/artgen/screen_art.h"
#if ARTGEN_HAS_SOUND
#include "tools/artgen/sound/sound_synth.h"
#endif

namespace artgen {
namespace {

struct Job {
  std::string name;
  std::function<bool(ArtOutput&, const std::string& assets, std::string*)> run;
};

std::vector<Job> Jobs() {
  std::vector<Job> jobs;
  // The lambda copies n, because the loop variable is gone by the time the job runs.
  for (int n = 1; n <= 13; ++n)
    jobs.push_back(
        {"g_" + std::to_string(n), [n](ArtOutput& o, const std::string&, std::string* e) {
           return MakeCreatureSet(n, o, e);
         }});
  jobs.push_back({"ending", [](ArtOutput& o, const std::string&, std::string* e) {
                    return MakeEndingAnims(o, e);
                  }});
  jobs.push_back({"gauges", [](ArtOutput& o, const std::string&, std::string* e) {
                    return MakeGaugeAnims(o, e);
                  }});
  jobs.push_back(
      {"ui", [](ArtOutput& o, const std::string&, std::string* e) { return MakeUiAtlas(o, e); }});
  jobs.push_back({"sounds", [](ArtOutput&, const std::string& assets, std::string* e) {
#if ARTGEN_HAS_SOUND
                    return assets.empty() || WriteSounds(assets, e);
#else
                    (void)assets;
                    (void)e;
                    return true;
#endif
                  }});
  return jobs;
}

}  // namespace

bool IsArtJob(const std::string& name) {
  for (const Job& job : Jobs())
    if (job.name == name) return true;
  return false;
}

bool MakeArt(ArtOutput& out, const std::string& assets, const std::string& only,
             std::string* error) {
  for (const Job& job : Jobs()) {
    // A name that matches no job skips them all and still ends in true, so callers ask IsArtJob
    // first.
    if (!only.empty() && job.name != only) continue;
    std::string why;
    // The first failure ends the run; a job that leaves why empty is reported with the output's
    // own error text.
    if (!job.run(out, assets, &why)) {
      *error = job.name + ": " + (why.empty() ? out.error() : why);
      return false;
    }
  }
  return true;
}

}  // namespace artgen
