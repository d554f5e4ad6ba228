// Whether the library bound the common services when it was loaded.
#pragma once

namespace speech {

bool commonServicesBound();

}  // namespace speech
