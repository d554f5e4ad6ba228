// The library's one manager, shared by the export files.
#pragma once

#include "speech/manager/rhodal.h"

namespace speech {

CRhodal& manager();
// Every live handle loses its stream (rh_release).
void forgetStreamHandles();

}  // namespace speech
