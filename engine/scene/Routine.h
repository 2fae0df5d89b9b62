#pragma once
// Timed routines: C++20 coroutines owned by a component and resumed by the
// engine at a given point of the frame.
//
//   Routine Blink() {
//     for (;;) { Toggle(); co_await WaitSeconds{0.5f}; }
//   }
//   StartRoutine(Blink());
//
// The body runs synchronously up to its first co_await.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>

namespace wr {

enum class WaitKind : uint8_t { None, NextFrame, EndOfFrame, FixedStep, GameSeconds, RealSeconds, Condition };

class Routine {
 public:
  struct promise_type {
    WaitKind wait = WaitKind::None;
    double until = 0;  // game or real time at which a timed wait ends
    std::function<bool()> condition;
    float pendingSeconds = 0;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = o.h_;
      o.h_ = nullptr;
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }
  Handle Release() {
    Handle h = h_;
    h_ = nullptr;
    return h;
  }

 private:
  Handle h_ = nullptr;
};

// What a component gets back from StartRoutine; stops that routine only.
struct RoutineHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
};

namespace detail {
template <WaitKind K>
struct SimpleWait {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = K; }
  void await_resume() const noexcept {}
};
}  // namespace detail

using NextFrame = detail::SimpleWait<WaitKind::NextFrame>;
using EndOfFrame = detail::SimpleWait<WaitKind::EndOfFrame>;
using NextFixedStep = detail::SimpleWait<WaitKind::FixedStep>;

// Game-time wait: stops while the time scale is 0.
struct WaitSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = WaitKind::GameSeconds;
    h.promise().pendingSeconds = seconds;
  }
  void await_resume() const noexcept {}
};

// Real-time wait: runs at time scale 0 and while paused.
struct WaitRealSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = WaitKind::RealSeconds;
    h.promise().pendingSeconds = seconds;
  }
  void await_resume() const noexcept {}
};

// Checked once per frame after the updates.
struct WaitUntil {
  std::function<bool()> condition;
  bool await_ready() const { return condition && condition(); }
  void await_suspend(Routine::Handle h) {
    h.promise().wait = WaitKind::Condition;
    h.promise().condition = std::move(condition);
  }
  void await_resume() const noexcept {}
};

}  // namespace wr
