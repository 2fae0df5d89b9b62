#pragma once
#include <cstdint>
#include <memory>

namespace wr {

// Identity of a CPU-side resource (mesh, texture) as the GPU cache sees it.
// Ids are never reused. The backend keeps a weak reference to the token and
// frees the GPU copy once the token expires, so destroying a resource between
// frames is always safe. A copy is a different resource: it gets a fresh id.
class GpuIdentity {
 public:
  GpuIdentity();
  GpuIdentity(const GpuIdentity&) : GpuIdentity() {}
  // Assigning contents keeps the target's own identity.
  GpuIdentity& operator=(const GpuIdentity&) { return *this; }  // NOLINT(bugprone-unhandled-self-assignment)

  uint64_t Id() const { return id_; }
  std::weak_ptr<const void> Token() const { return token_; }

 private:
  uint64_t id_;
  std::shared_ptr<const void> token_;
};

}  // namespace wr
