/*
 * Returns shared static state to its starting values in one pass, so a game can be started again
 * inside the same process. The store goes first, then game and shell state, then the animation
 * runtime and the engine. Nothing is rebuilt here: the store, the templates and the native host
 * have to be set up again before the next game runs.
 */
#include "app/process_state.h"

#include "anim/bind/kf_shader_manager.h"
#include "anim/model/kf_asset_database.h"
#include "anim/model/kf_timer.h"
#include "engine/audio/audio_backend.h"
#include "engine/core/device.h"
#include "engine/core/sequence_frame_pool.h"
#include "engine/core/time.h"
#include "engine/host/application.h"
#include "engine/host/native_host.h"
#include "engine/host/screen_capture.h"
#include "engine/host/social_share.h"
#include "engine/input/input.h"
#include "engine/render/render_settings.h"
#include "engine/render/shader.h"
#include "engine/resources/resources.h"
#include "engine/store/store.h"
#include "engine/ui/font.h"
#include "game/data.h"
#include "game/nimbet_kf_data.h"
#include "shell/book.h"
#include "shell/ending.h"
#include "shell/links.h"
#include "shell/text_tables.h"
#include "shell/web_mediator.h"

void ResetProcessState() {
  // Pending writes are dropped while the store is still current; once it has been let go, closing
  // it could flush them into the save.
  engine::Store::Current()->AbandonPending();
  engine::Store::SetCurrent(nullptr);
  // Game and shell.
  Data::ResetForNewProcess();
  NimbetKfData::ResetSharedSets();
  WebMediator::ResetForNewProcess();
  Book::ResetForNewProcess();
  Ending::ResetForNewProcess();
  TextTables::ResetForNewProcess();
  Links::Reset();
  // Animation runtime.
  KfShaderManager::Reset();
  KfAssetDatabase::Instance.reset();
  KfTimer::_startTime = 0;
  // Engine.
  engine::Shader::ClearRegistry();
  engine::SequenceFramePool::Release();
  // The ending dims the scene light; a new process starts with it full.
  engine::RenderSettings::ambientLight = {1, 1, 1, 1};
  engine::Resources::Reset();
  engine::Templates::Reset();
  engine::Time::Reset();
  engine::Input::Reset();
  engine::ScreenCapture::Reset();
  engine::SocialShare::Reset();
  engine::Application::Reset();
  engine::Device::Reset();
  engine::NativeHost::SetCurrent(nullptr);
  engine::Audio::Reset();
  engine::Font::ResetDefault();
}
