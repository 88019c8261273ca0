// The ending screen: a timed sequence of a little over three minutes that darkens the field,
// shows dialogue lines on a dark panel between poses of the main creature, starts the ending
// music, gives the creature its final form and brings up the retry, book and share buttons.
// The saved ending phase makes it survive a restart: an interrupted ending plays again from
// its start, a finished one comes back at once to its final tableau.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/context.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/sequence.h"
#include "engine/ui/text_mesh.h"
#include "shell/screen_parts.h"

class InfoView;
class KfSprite;
class Manager;
class Query;

class Ending : public engine::Component {
 public:
  static constexpr int LINE_COUNT = 21;
  // Where the final creature's animations and the update notice's animation live.
  static constexpr const char* ASSET_DIR = screen_parts::kAnimationDir;

  engine::Ref<Manager> m;
  engine::Ref<engine::GameObject> black_panel;  // dark panel behind the dialogue lines
  engine::Ref<engine::GameObject> last_panel;   // panel of the final tableau
  engine::Ref<engine::TextMesh> ending_text;    // dialogue lines of the first part
  engine::Ref<engine::TextMesh> ending_2_text;  // lines of the final tableau
  engine::Ref<engine::GameObject> bg;           // background of the screen
  engine::Ref<KfSprite> sprite;                 // the creature of the final tableau
  std::shared_ptr<engine::AudioClip> clip_ending_1;
  std::shared_ptr<engine::AudioClip> clip_ending_2;
  engine::Ref<engine::AudioSource> _audio;  // the screen's own source, taken at start
  engine::Ref<engine::GameObject> icon_retry;
  engine::Ref<engine::GameObject> icon_nimbet;
  engine::Ref<engine::GameObject> icon_tweet;
  engine::Ref<engine::GameObject> update_info;  // update notice with an animated sprite
  engine::Ref<Query> _query;                    // the open confirmation, or absent
  bool touch = false;                           // false until the finale
  engine::Ref<InfoView> info;                   // the open other-apps screen, or absent
  bool bgm_2 = false;                           // the second ending music has started

  // Line cursor shared by every ending of the process; a normal-path ending starts it at 0.
  static inline int _text_pos = 0;
  // The dialogue tables by language, read from the text files on first use.
  static const std::array<std::string, LINE_COUNT>& _ending_desc();
  static const std::array<std::string, LINE_COUNT>& _ending_desc_en();
  static const std::array<std::string, LINE_COUNT>& _ending_desc_es();

  // Registers the answers the confirmation dialog calls by name.
  void Awake() override;

  // Starts startEnding(manager) on this screen.
  void StartEnding(Manager* manager);
  // The whole ending, or the resume path when the saved phase is LAST.
  engine::Sequence startEnding(Manager* manager);
  // The final creature's three animations ("A" or "B"), 10, 25 and 45 s after the start.
  void EndingLastAnimation(std::string type);
  engine::Sequence endingLastAnimation(std::string type);
  // Fade-in of an ending music over 2 s (nothing with the volume off).
  void PlayEndingBGM(std::shared_ptr<engine::AudioClip> clip);
  engine::Sequence playEndingBGM(std::shared_ptr<engine::AudioClip> clip);
  // Fade-out of the ending music over 2 s, then a pause (nothing with the volume off).
  void StopEndingBGM();
  engine::Sequence stopEndingBGM();
  void PauseEndingBGM();
  // Full volume and play, when the volume is on.
  void ReplayEndingBGM();
  // The line at the cursor in the device language; advances the cursor. Past the last line
  // it gives "" and the cursor stays.
  std::string GetEndingText();

  // Retry with confirmation.
  void OnClickRetry();
  void ResetCallback(int ignore);
  void NoCallBack(int ignore);
  void LoadQuery();
  void DestroyQuery();
  // The book over the final tableau; the share flow; the other-apps screen.
  void OnClickNimbet();
  void OnClickTweet();
  void OnClickTobbin();
  // Destroys the other-apps screen and re-enables the buttons.
  void BackFromInfo();

  // Whether icon_retry, icon_nimbet and icon_tweet (index 0, 1, 2) are shown.
  bool IconVisible(int i) const;

  // The cursor back to 0, as in a new process.
  static void ResetForNewProcess();

 private:
  // The finale and what follows it (steps 46 to 48), shared by both paths.
  engine::Sequence Finale();
  // Steps 1 to 45 of the normal path.
  engine::Sequence Dimming();
  engine::Sequence Dialogue();
  engine::Sequence Tableau();
  engine::Sequence ResumeLast();
  void PanelOn();
  void PanelOff();
  void Line();
  void Line2();
  void Clear();
  void Clear2();
  void Pose(int n);
  void SetSpriteAnimation(const std::string& name);
  void SetMainTouch(bool on);
};

// The shared line cursor lives in the engine context: each game has its own.
struct EndingStatics {
  decltype(Ending::_text_pos) _text_pos{};
  static void Swap(EndingStatics& s) {
    using std::swap;
    swap(s._text_pos, Ending::_text_pos);
  }
};
inline const bool kEndingStaticsBound = engine::Context::BindStatics<EndingStatics>();
