// The platform keeps the report until it is taken, so the entry is written on the key-reading
// thread, never from a device thread inside the audio path.

#include "shell/core/output_loss_report.h"

#include <string>

#include "platform/audio/sound_output_loss.h"
#include "shell/core/error_log.h"

namespace shell {

void reportLostSoundOutput() {
    std::string reason;
    if (!platform::takeSoundOutputLoss(reason))
        return;
    logError(__FILE_NAME__, __LINE__, "sound output lost (%s): speaking on silently",
             reason.c_str());
}

}  // namespace shell
