#include "engine/audio/mixer_audio.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/log.h"

namespace engine {
namespace {

constexpr int kFrequency = 44100;
constexpr int kChannels = 2;
constexpr int kMaxChannels = 256;

// The converted data as the clip's backend slot holds it.
struct ConvertedClip {
  int frequency = 0;
  int channels = 0;
  std::vector<unsigned char> bytes;
};

// ALSA's library writes lines of its own to stderr for every device it fails to open (a
// machine without a sound card gets a dozen before SDL gives up); the one line of Open says
// what matters. SDL loads the same library, so its handler is the one set here.
extern "C" void QuietAlsaError(const char*, int, const char*, int, const char*, ...) {}

void QuietAlsa() {
#ifndef __EMSCRIPTEN__  // a page has no ALSA, nor libraries to load
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  void* lib = dlopen("libasound.so.2", RTLD_LAZY);
  if (!lib) return;  // no ALSA here: nothing to quiet
  if (auto set = reinterpret_cast<SetHandler>(dlsym(lib, "snd_lib_error_set_handler")))
    set(&QuietAlsaError);
    // Left open: the handler must stay set while SDL uses the library.
#endif
}

// Maps 0..1 to the mixer's 0..128, rounding to nearest: 0.5 gives 64, and 1.7 is clamped to 128.
int ToMixVolume(float v) {
  return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

std::unique_ptr<MixerAudio> MixerAudio::Open() {
  QuietAlsa();
  // A machine without sound plays on silently: worth one plain line, not a warning.
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Plain(std::string("audio: no sound device (") + SDL_GetError() + "); playing silent");
    return nullptr;
  }
  if (Mix_OpenAudioDevice(kFrequency, AUDIO_S16SYS, kChannels, 1024, nullptr, 0) != 0) {
    Log::Plain(std::string("audio: no sound device (") + Mix_GetError() + "); playing silent");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  Mix_AllocateChannels(32);
  return std::unique_ptr<MixerAudio>(new MixerAudio(kFrequency, kChannels));
}

MixerAudio::MixerAudio(int frequency, int channels)
    : frequency_(frequency), device_channels_(channels), channels_(32) {}

// Chunks are released while the mixer is still open; the last two calls undo what Open set up, in
// reverse order.
MixerAudio::~MixerAudio() {
  Mix_HaltChannel(-1);
  for (int ch = 0; ch < static_cast<int>(channels_.size()); ++ch) Release(ch);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// The result is cached in the clip's backend slot and reused while rate and channel count match.
// The pointer leads into that slot, so whoever plays the bytes must hold the clip.
const std::vector<unsigned char>* MixerAudio::Converted(const AudioClip& clip) {
  auto& slot = clip.backendData();
  if (auto* c = static_cast<ConvertedClip*>(slot.get());
      c && c->frequency == frequency_ && c->channels == device_channels_)
    return &c->bytes;
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(clip.channels()), clip.frequency(),
                        AUDIO_S16SYS, static_cast<Uint8>(device_channels_), frequency_) < 0) {
    Log::Error("audio: cannot convert \"" + clip.name() + "\": " + SDL_GetError());
    return nullptr;
  }
  auto conv = std::make_shared<struct ConvertedClip>();
  conv->frequency = frequency_;
  conv->channels = device_channels_;
  std::size_t in_bytes = clip.data().size() * sizeof(std::int16_t);
  // SDL converts in place, so the buffer needs room for the largest intermediate size, len_mult
  // times the input. The minimum of 4 gives an empty clip a real buffer too.
  conv->bytes.resize(std::max<std::size_t>(in_bytes * static_cast<std::size_t>(cvt.len_mult), 4));
  std::memcpy(conv->bytes.data(), clip.data().data(), in_bytes);
  cvt.buf = conv->bytes.data();
  cvt.len = static_cast<int>(in_bytes);
  if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
    Log::Error("audio: cannot convert \"" + clip.name() + "\": " + SDL_GetError());
    return nullptr;
  }
  // len_cvt is filled in by the conversion; when none was needed the bytes are the input as
  // copied.
  conv->bytes.resize(cvt.needed ? static_cast<std::size_t>(cvt.len_cvt) : in_bytes);
  slot = conv;
  return &conv->bytes;
}

// Id 0 marks an unused entry, so it is refused first; otherwise it would match the first free
// channel.
int MixerAudio::FindChannel(VoiceId voice) const {
  if (voice == 0) return -1;
  for (int ch = 0; ch < static_cast<int>(channels_.size()); ++ch)
    if (channels_[ch].voice == voice) return ch;
  return -1;
}

// The order matters: the channel stops reading, the chunk goes, and only then does clearing the
// entry drop the clip and rotated bytes it pointed into.
void MixerAudio::Release(int ch) {
  Channel& c = channels_[ch];
  if (c.chunk) {
    Mix_HaltChannel(ch);
    Mix_FreeChunk(c.chunk);  // the chunk does not own its data
  }
  c = Channel{};
}

// Mix_Playing also counts paused channels, so a paused voice keeps its channel.
int MixerAudio::FreeChannel() {
  for (int ch = 0; ch < static_cast<int>(channels_.size()); ++ch) {
    if (channels_[ch].voice == 0) return ch;
    if (!Mix_Playing(ch)) {  // finished by itself
      Release(ch);
      return ch;
    }
  }
  // With all channels busy the count doubles, 32 to 64, 128 and 256, and n is the first new one.
  // At 256 the caller gets -1.
  int n = static_cast<int>(channels_.size());
  if (n >= kMaxChannels) return -1;
  Mix_AllocateChannels(n * 2);
  channels_.resize(static_cast<std::size_t>(n) * 2);
  return n;
}

VoiceId MixerAudio::Start(const std::shared_ptr<AudioClip>& clip, double offset, float volume,
                          bool loop) {
  if (!clip) return 0;
  const std::vector<unsigned char>* data = Converted(*clip);
  if (!data) return 0;
  std::size_t frame_bytes = static_cast<std::size_t>(device_channels_) * 2;
  std::size_t frames = data->size() / frame_bytes;
  std::size_t skip = static_cast<std::size_t>(std::max(0.0, offset) * frequency_);
  if (skip >= frames) return 0;
  int ch = FreeChannel();
  if (ch < 0) {
    Log::Warning("audio: every mixer channel is busy; \"" + clip->name() + "\" is not heard");
    return 0;
  }
  // A one-shot plays the tail from the offset. A loop must repeat the whole clip, so it plays
  // the clip rotated to begin at the offset: tail, head, tail, head...
  std::shared_ptr<std::vector<unsigned char>> rotated;
  auto* bytes = const_cast<unsigned char*>(data->data()) + skip * frame_bytes;
  std::size_t length = (frames - skip) * frame_bytes;
  if (loop && skip > 0) {
    rotated = std::make_shared<std::vector<unsigned char>>(frames * frame_bytes);
    std::size_t tail = (frames - skip) * frame_bytes;
    std::memcpy(rotated->data(), data->data() + skip * frame_bytes, tail);
    std::memcpy(rotated->data() + tail, data->data(), skip * frame_bytes);
    bytes = rotated->data();
    length = rotated->size();
  }
  Mix_Chunk* chunk = Mix_QuickLoad_RAW(bytes, static_cast<Uint32>(length));
  if (!chunk) return 0;
  int mix_volume = ToMixVolume(volume);
  Mix_Volume(ch, mix_volume);
  if (Mix_PlayChannel(ch, chunk, loop ? -1 : 0) < 0) {
    Mix_FreeChunk(chunk);
    return 0;
  }
  VoiceId id = NewVoiceId();
  channels_[ch] = Channel{id, chunk, clip, std::move(rotated), mix_volume, false};
  return id;
}

std::optional<MixerAudio::VoiceView> MixerAudio::Inspect(VoiceId voice) const {
  int ch = FindChannel(voice);
  if (ch < 0) return std::nullopt;
  const Mix_Chunk* chunk = channels_[ch].chunk;
  // A volume of -1 asks the mixer for the current value without changing it.
  return VoiceView{ch, Mix_Volume(ch, -1), chunk->abuf, chunk->alen};
}

void MixerAudio::SetVolume(VoiceId voice, float volume) {
  int ch = FindChannel(voice);
  if (ch < 0) return;
  channels_[ch].volume = ToMixVolume(volume);
  if (!channels_[ch].paused) Mix_Volume(ch, channels_[ch].volume);
}

void MixerAudio::Pause(VoiceId voice) {
  int ch = FindChannel(voice);
  if (ch < 0 || channels_[ch].paused || !Mix_Playing(ch)) return;
  channels_[ch].paused = true;
  Mix_Pause(ch);
  // A pause the mixer did not take (made at tick 0) still silences the voice.
  if (!Mix_Paused(ch)) Mix_Volume(ch, 0);
}

void MixerAudio::Resume(VoiceId voice) {
  int ch = FindChannel(voice);
  if (ch < 0 || !channels_[ch].paused) return;
  channels_[ch].paused = false;
  Mix_Resume(ch);
  Mix_Volume(ch, channels_[ch].volume);
}

void MixerAudio::Stop(VoiceId voice) {
  if (int ch = FindChannel(voice); ch >= 0) Release(ch);
}

bool MixerAudio::IsSounding(VoiceId voice) const {
  int ch = FindChannel(voice);
  return ch >= 0 && Mix_Playing(ch);
}

bool MixerAudio::IsPaused(VoiceId voice) const {
  int ch = FindChannel(voice);
  return ch >= 0 && channels_[ch].paused && Mix_Playing(ch);
}

}  // namespace engine
