/*
 * Plays voices through OpenAL, with one source per slot of the base class's pool. Open acquires
 * device, context and sources in turn and gives back what it holds if a step fails. Starting a
 * voice uploads its clip on first use, attaches the buffer to the slot's source and plays it.
 * Buffers are shared between voices of the same clip and deleted once no clip owns the samples.
 * Errors are read through alGetError, which keeps a pending error until asked, so some calls clear
 * it first.
 */
#include "engine/audio/OpenAlDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"

namespace wr {

namespace {

// The game's world is left-handed (+X right, +Y up, +Z forward); OpenAL's is
// right-handed with -Z forward. Mirroring Z keeps right on the right.
void ToAl(const Vec3& v, ALfloat out[3]) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = -v.z;
}

const char* AlErrorName(ALenum e) {
  switch (e) {
    case AL_INVALID_NAME:
      return "invalid name";
    case AL_INVALID_ENUM:
      return "invalid enum";
    case AL_INVALID_VALUE:
      return "invalid value";
    case AL_INVALID_OPERATION:
      return "invalid operation";
    case AL_OUT_OF_MEMORY:
      return "out of memory";
    default:
      return "unknown error";
  }
}

}  // namespace

// Everything acquired from OpenAL. sources and live have the same length and are indexed by slot.
struct OpenAlDevice::State {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  std::string deviceName;
  std::vector<ALuint> sources;
  std::vector<bool> live;  // per slot: a voice is attached to the source
  struct Buffer {
    // Weak, so that the cache does not keep samples alive and CollectBuffers can see when the last
    // clip is gone.
    std::weak_ptr<const AudioClip::Data> owner;
    ALuint name = 0;
  };
  std::unordered_map<const AudioClip::Data*, Buffer> buffers;
  // ALC_SOFT_pause_device stops the mixer itself, which matters on a phone
  // in the background; absent, pausing every source is still silent.
  LPALCDEVICEPAUSESOFT devicePause = nullptr;
  LPALCDEVICERESUMESOFT deviceResume = nullptr;
};

// Returns null when there is no device, no context or not a single source, and CreateAudioDevice
// then falls back to the null device.
std::unique_ptr<OpenAlDevice> OpenAlDevice::Open(int voiceCount) {
  auto state = std::make_unique<State>();
  state->device = alcOpenDevice(nullptr);
  if (!state->device) {
    Log::Warning("Audio: OpenAL could not open an output device");
    return nullptr;
  }
  state->context = alcCreateContext(state->device, nullptr);
  if (!state->context || !alcMakeContextCurrent(state->context)) {
    Log::Warning("Audio: OpenAL could not create a context");
    if (state->context) alcDestroyContext(state->context);
    alcCloseDevice(state->device);
    return nullptr;
  }
  if (const ALCchar* name = alcGetString(state->device, ALC_DEVICE_SPECIFIER)) state->deviceName = name;
  if (alcIsExtensionPresent(state->device, "ALC_SOFT_pause_device")) {
    state->devicePause =
        reinterpret_cast<LPALCDEVICEPAUSESOFT>(alcGetProcAddress(state->device, "alcDevicePauseSOFT"));
    state->deviceResume =
        reinterpret_cast<LPALCDEVICERESUMESOFT>(alcGetProcAddress(state->device, "alcDeviceResumeSOFT"));
  }

  // Clears an older error so that the first check in the loop judges its own call.
  alGetError();
  // One at a time: a driver with fewer sources than asked still gives us
  // as many as it has.
  for (int i = 0; i < voiceCount; ++i) {
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) break;
    state->sources.push_back(source);
  }
  if (state->sources.empty()) {
    Log::Warning("Audio: OpenAL gave no sources");
    // The context must stop being current before it is destroyed, and the device can be closed
    // only after its contexts are gone.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(state->context);
    alcCloseDevice(state->device);
    return nullptr;
  }
  if (static_cast<int>(state->sources.size()) < voiceCount) {
    Log::Warning("Audio: OpenAL gave only " + std::to_string(state->sources.size()) + " of " +
                 std::to_string(voiceCount) + " voices");
  }
  state->live.assign(state->sources.size(), false);
  // Matches LinearRolloffGain: full gain up to the reference distance, then a straight fall to
  // zero at the maximum distance.
  alDistanceModel(AL_LINEAR_DISTANCE_CLAMPED);
  Log::Info("Audio: OpenAL output on '" + state->deviceName + "' with " +
            std::to_string(state->sources.size()) + " voices");
  return std::unique_ptr<OpenAlDevice>(new OpenAlDevice(std::move(state)));
}

OpenAlDevice::OpenAlDevice(std::unique_ptr<State> state) : state_(std::move(state)) {
  // The pool is sized by the sources obtained, not by the number asked for: if 32 were wanted and
  // 16 came, the capacity is 16 and slot numbers stay valid indices into sources.
  InitVoicePool(static_cast<int>(state_->sources.size()));
}

OpenAlDevice::~OpenAlDevice() {
  // Called here and not left to the base class, whose destructor could no longer reach this
  // class's StopVoice. It also detaches the buffers, which OpenAL refuses to delete while a source
  // uses them.
  StopAll();
  alDeleteSources(static_cast<ALsizei>(state_->sources.size()), state_->sources.data());
  for (auto& [key, buffer] : state_->buffers) alDeleteBuffers(1, &buffer.name);
  state_->buffers.clear();
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(state_->context);
  alcCloseDevice(state_->device);
}

const std::string& OpenAlDevice::DeviceName() const {
  return state_->deviceName;
}

int OpenAlDevice::UploadedBufferCount() const {
  return static_cast<int>(state_->buffers.size());
}

// Returns the OpenAL buffer holding the clip's samples, uploading them on first use, or 0 on
// failure. 0 is free for this because OpenAL reserves it for "no buffer".
unsigned OpenAlDevice::BufferFor(const AudioClip& clip) {
  const auto& data = clip.Shared();
  auto it = state_->buffers.find(data.get());
  if (it != state_->buffers.end()) {
    const auto& owner = it->second.owner;
    // Compares ownership, not addresses: if neither side orders before the other, both belong to
    // the same shared buffer. This works even when the weak pointer has expired.
    if (!owner.owner_before(data) && !data.owner_before(owner)) return it->second.name;
    // A dead clip's buffer at a reused address; nothing plays it any more.
    alDeleteBuffers(1, &it->second.name);
    state_->buffers.erase(it);
  }
  alGetError();
  ALuint name = 0;
  alGenBuffers(1, &name);
  ALenum err = alGetError();
  if (err == AL_NO_ERROR) {
    alBufferData(name, AL_FORMAT_MONO16, data->samples.data(),
                 static_cast<ALsizei>(data->samples.size() * sizeof(int16_t)), data->sampleRate);
    err = alGetError();
    // The name was generated although the upload failed, so it is given back here.
    if (err != AL_NO_ERROR) alDeleteBuffers(1, &name);
  }
  if (err != AL_NO_ERROR) {
    Log::Error("Audio: could not upload clip '" + data->name + "': " + AlErrorName(err));
    return 0;
  }
  // Stored only after a successful upload, so a failed clip is tried again on its next play.
  state_->buffers.emplace(data.get(), State::Buffer{data, name});
  return name;
}

bool OpenAlDevice::StartVoice(int slot, const AudioClip& clip, const VoiceParams& params) {
  const ALuint buffer = BufferFor(clip);
  if (buffer == 0) return false;
  const ALuint source = state_->sources[static_cast<size_t>(slot)];
  // Returns the source to its initial state. A buffer can be swapped only on a source that is not
  // playing or paused, and ApplyPaused looks for the initial state when it resumes.
  alSourceRewind(source);
  alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
  alSourcei(source, AL_LOOPING, params.loop ? AL_TRUE : AL_FALSE);
  // Set before playing, so the sound does not begin with the gain, pitch or position of the slot's
  // previous voice.
  UpdateVoice(slot, params);
  // While paused the source waits in its initial state; resuming plays it.
  if (!IsPaused()) alSourcePlay(source);
  // One query covers the calls above, since OpenAL holds on to the first error until it is read.
  const ALenum err = alGetError();
  if (err != AL_NO_ERROR) {
    Log::Error("Audio: could not start '" + clip.Name() + "': " + AlErrorName(err));
    alSourceStop(source);
    // Detaches the buffer so that the failed start does not block its later deletion.
    alSourcei(source, AL_BUFFER, 0);
    return false;
  }
  state_->live[static_cast<size_t>(slot)] = true;
  return true;
}

void OpenAlDevice::StopVoice(int slot) {
  const ALuint source = state_->sources[static_cast<size_t>(slot)];
  alSourceStop(source);
  // Detach so the clip's buffer can be deleted once the clip is gone.
  alSourcei(source, AL_BUFFER, 0);
  state_->live[static_cast<size_t>(slot)] = false;
}

void OpenAlDevice::UpdateVoice(int slot, const VoiceParams& params) {
  const ALuint source = state_->sources[static_cast<size_t>(slot)];
  alSourcef(source, AL_GAIN, params.volume);
  alSourcef(source, AL_PITCH, params.pitch);
  ALfloat pos[3] = {0, 0, 0};
  if (params.spatial) {
    ToAl(params.position, pos);
    // Both branches set the relative flag and the roll-off, because sources are reused and
    // SetVoicePosition can turn a playing 2D voice into a 3D one.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_FALSE);
    alSourcef(source, AL_REFERENCE_DISTANCE, params.minDistance);
    alSourcef(source, AL_MAX_DISTANCE, params.maxDistance);
    alSourcef(source, AL_ROLLOFF_FACTOR, 1.0f);
  } else {
    // Pinned to the listener with no roll-off: plain stereo-centre playback.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
  }
  // For a 2D voice this is still the zero vector, which in relative mode means the listener's own
  // position.
  alSourcefv(source, AL_POSITION, pos);
}

bool OpenAlDevice::VoiceFinished(int slot) const {
  if (!state_->live[static_cast<size_t>(slot)]) return true;
  // Preset to stopped, so a query that writes nothing reads as finished. Paused and waiting
  // sources have other states, so their voices still count as playing during a pause.
  ALint sourceState = AL_STOPPED;
  alGetSourcei(state_->sources[static_cast<size_t>(slot)], AL_SOURCE_STATE, &sourceState);
  return sourceState == AL_STOPPED;
}

void OpenAlDevice::ApplyMasterVolume(float volume) {
  alListenerf(AL_GAIN, volume);
}

void OpenAlDevice::ApplyPaused(bool paused) {
  for (size_t i = 0; i < state_->sources.size(); ++i) {
    // Idle sources are in the initial or stopped state; without this check a resume could call
    // play on sources that have no voice.
    if (!state_->live[i]) continue;
    ALint sourceState = AL_STOPPED;
    alGetSourcei(state_->sources[i], AL_SOURCE_STATE, &sourceState);
    // A voice that ran out but is not reclaimed yet must not start over.
    if (paused && sourceState == AL_PLAYING) alSourcePause(state_->sources[i]);
    if (!paused && (sourceState == AL_PAUSED || sourceState == AL_INITIAL)) alSourcePlay(state_->sources[i]);
  }
  // The sources are dealt with first and the mixer last, in both directions, so on resume they are
  // set playing before the mixer runs again.
  if (paused && state_->devicePause) state_->devicePause(state_->device);
  if (!paused && state_->deviceResume) state_->deviceResume(state_->device);
}

void OpenAlDevice::ApplyListener(const ListenerPose& pose) {
  ALfloat pos[3];
  ToAl(pose.position, pos);
  // OpenAL takes the orientation as six floats, the forward vector followed by up.
  ALfloat orientation[6];
  ToAl(pose.forward, orientation);
  ToAl(pose.up, orientation + 3);
  alListenerfv(AL_POSITION, pos);
  alListenerfv(AL_ORIENTATION, orientation);
}

// An expired owner means that no slot holds the clip either, since slots keep a copy while
// playing. Release has therefore detached the buffer, and deleting it is allowed.
void OpenAlDevice::CollectBuffers() {
  for (auto it = state_->buffers.begin(); it != state_->buffers.end();) {
    if (it->second.owner.expired()) {
      alDeleteBuffers(1, &it->second.name);
      // erase returns the next entry, so the iterator is advanced in the other branch only.
      it = state_->buffers.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace wr
