#pragma once
#include <cstdint>

#include "engine/audio/AudioClip.h"

// The game's sound effects, synthesised at start-up instead of shipped as
// files. Every clip is mono at kSampleRate, deterministic for a given seed,
// and takes well under a millisecond per second of sound to make.
// One-shots fade in and out to silence; loops wrap without a click.
namespace wr::synth {

constexpr int kSampleRate = 22050;

// Fundamental of EngineHumLoop at pitch 1. Driving the hum from the engine:
// voice pitch = firing frequency / kEngineHumBaseHz, where a four-stroke
// engine fires cylinders * rpm / 120 times a second.
constexpr float kEngineHumBaseHz = 55.0f;

// Idling engine, 2 s loop: a fundamental with a few harmonics, a
// half-order lump and a little combustion noise. The fundamental is rounded
// to whole hertz so the loop closes; baseHz is clamped to 10..2000.
AudioClip EngineHumLoop(float baseHz = kEngineHumBaseHz, uint32_t seed = 1);
// Switch or latch, a few milliseconds.
AudioClip Click(uint32_t seed = 1);
// Car door shutting: low thud with the latch on top.
AudioClip DoorThump(uint32_t seed = 1);
// Starter cranking against compression, then the engine catches and settles.
AudioClip EngineStart(uint32_t seed = 1);
// Engine winding down to a shudder.
AudioClip EngineStop(uint32_t seed = 1);
// Liquid pouring from a jerrycan, gurgling, as a loop.
AudioClip PourLoop(uint32_t seed = 1);
// Picking an item up: a short rising two-note blip.
AudioClip Pickup();
// Eating: a few crunchy bites.
AudioClip Eat(uint32_t seed = 1);
// Drinking: two gulps.
AudioClip Drink(uint32_t seed = 1);
// Button press in the UI: a soft, very short ping.
AudioClip UiTap();

}  // namespace wr::synth
