// Reading the connect family's small files whole.
#pragma once

#include <cstdint>
#include <string>

namespace shell {

// Up to `limit` bytes of an existing file; empty when it cannot be opened.
std::string readWholeFile(const char16_t* path, uint32_t limit);

}  // namespace shell
