// Marks the calls and classes that leave libplatform.so; everything else stays hidden.
#pragma once

#define PLATFORM_API __attribute__((visibility("default")))
