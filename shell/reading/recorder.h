// The voice recorder: the dictaphone (the user picks the storage, the file gets the next free
// number, the path is said and the select key plays it back) and the clip another application
// asks for. Capture is recording_session.h's, the files recording_file.h's.
#pragma once

namespace shell {

// folder and fileName both null: the dictaphone. Otherwise the clip folder + fileName.
// 1 when a recording was made, else 0.
int runRecorder(const char16_t* folder, const char16_t* fileName);

}  // namespace shell
