// Build outputs written whole or not at all: the generators' files go to a temporary beside the
// target and are renamed over it only when complete, so a killed build never leaves a
// truncated file that the next build takes as current. Host paths; no device semantics.
#pragma once

#include <string>

namespace tools {

// Writes `bytes` as the file `path`: a temporary ".<name>.tmp-<pid>" in the same folder,
// synced, then renamed over it. Temporaries of the same target left by runs that no longer
// live are removed first. False with the reason in `error`; the old file (if any) stays whole.
bool writeOutputFile(const std::string& path, const std::string& bytes, std::string& error);

}  // namespace tools
