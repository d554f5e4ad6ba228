// The simulated free space of a drive as writes use it: a drive given a free-space figure
// (--free) refuses to grow past it. Internal to libplatform; the files facility charges it.
#pragma once

#include <cstdint>
#include <string>

namespace platform::internal {

// True when the drive holding `relative` (a path below the root) has a simulated free space.
bool spaceLimited(const std::string& relative);
// Takes up to `bytes` from that drive's free space and returns how many it got: all of them
// when the drive has no simulated limit.
uint64_t takeSpace(const std::string& relative, uint64_t bytes);
// Gives freed bytes back (a file deleted, cut or replaced); nothing when the drive has no limit.
void giveSpace(const std::string& relative, uint64_t bytes);

}  // namespace platform::internal
