/*
 * Hands out ids from one atomic counter, so identities constructed concurrently still differ.
 */
#include "engine/render/GpuIdentity.h"

#include <atomic>

namespace wr {

namespace {
std::atomic<uint64_t> nextId{1};
}

GpuIdentity::GpuIdentity() : id_(nextId.fetch_add(1)), token_(std::make_shared<const int>(0)) {}

}  // namespace wr
