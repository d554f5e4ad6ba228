// The sound output lost while the device runs (its server gone): one Errors.log entry per
// outage, written from the key waits. Noticing the loss is the platform's.
#pragma once

namespace shell {

// Writes the entry when the platform has a loss not yet told; cheap when it has none.
void reportLostSoundOutput();

}  // namespace shell
