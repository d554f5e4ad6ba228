// The built-in synthesiser as the speech manager reaches it: the module handle the program
// hands over and the nine exports taken from it by name. All or nothing: a library missing one
// of them counts as no synthesiser at all, so no channel can call a missing function.
#pragma once

#include "synth/engine/binding.h"

namespace speech {

using Synthesiser = nvl::NivlaBinding;

// 1 when the handle is set and all nine exports were found; 0 otherwise, with nothing bound.
int bindSynthesiser(void* module);
// Forgets the handle and every pointer (library detach).
void forgetSynthesiser();
// Whether a complete synthesiser is bound.
bool synthesiserBound();
// The bound exports (all null when none is bound).
const Synthesiser& synthesiser();
// The low 16 bits of the argument, signed, to the synthesiser's global volume; 0 when none.
int synthesiserGlobalVolume(int volume);

}  // namespace speech
