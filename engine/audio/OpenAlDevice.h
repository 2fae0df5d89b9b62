#pragma once
#include <memory>
#include <string>

#include "engine/audio/AudioDevice.h"

namespace wr {

// Output through OpenAL Soft. Voices map one-to-one onto a pool of AL
// sources; clips are uploaded to AL buffers on first play and freed on the
// Update after the last clip and voice using them are gone. Only one may
// exist at a time: it owns the process's current AL context.
class OpenAlDevice final : public AudioDevice {
 public:
  // Null (with a log line) when no output device or context can be made.
  // The pool may come out smaller than asked if the driver has fewer sources.
  static std::unique_ptr<OpenAlDevice> Open(int voiceCount = kDefaultVoiceCount);
  ~OpenAlDevice() override;

  std::string_view BackendName() const override { return "openal"; }
  bool IsNull() const override { return false; }
  // The driver's name for the output it opened.
  const std::string& DeviceName() const;
  // AL buffers currently held for clips.
  int UploadedBufferCount() const;

 protected:
  bool StartVoice(int slot, const AudioClip& clip, const VoiceParams& params) override;
  void StopVoice(int slot) override;
  void UpdateVoice(int slot, const VoiceParams& params) override;
  bool VoiceFinished(int slot) const override;
  void ApplyMasterVolume(float volume) override;
  void ApplyPaused(bool paused) override;
  void ApplyListener(const ListenerPose& pose) override;
  void Tick(float) override {}
  void CollectBuffers() override;

 private:
  struct State;
  explicit OpenAlDevice(std::unique_ptr<State> state);
  unsigned BufferFor(const AudioClip& clip);

  std::unique_ptr<State> state_;
};

}  // namespace wr
