// The test hook of the engine: NSC_INJECT="nscGetServerInfo=-14,nscFindNextVoice=1" makes
// the named calls return the given codes, so callers' error paths can be driven.
#pragma once

#include <optional>

namespace nscube {

// Reads NSC_INJECT again (nscCreateServerContext does, so each context sees the current value).
void readInjectedResults();
// The forced result of a call, if any.
std::optional<int> injectedResult(const char* call);

}  // namespace nscube
