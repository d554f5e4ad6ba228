// The wiring tables of the carrier boards.

#include "platform/board/board_wiring_internal.h"

#include <cstring>

#include "platform/board/board.h"

namespace platform::internal {
namespace {

constexpr unsigned kBoth = 0x6;  // variants 1 and 2

const BoardWiring kZa61{{{54, false},
                         {52, false},
                         {50, false},
                         {66, false},
                         {70, false},
                         {80, false},
                         {56, false},
                         {64, false}},
                        {97, 101, 103},
                        {63},
                        55,
                        {85, 30},
                        75,
                        79,
                        71,
                        67,
                        {{58, 28, 0x4}, {32, 28, 0x2}},
                        69};

const BoardWiring kType2{{{68, false},
                          {67, false},
                          {66, false},
                          {69, false},
                          {70, true},
                          {80, true},
                          {56, true},
                          {70, false}},
                         {54, 6, 5},
                         {42},
                         78,
                         {57, 125, 107, 17, 11},
                         77,
                         53,
                         49,
                         55,
                         {},
                         75};

const BoardWiring kType8{{{67, false},
                          {66, false},
                          {65, false},
                          {68, false},
                          {73, false},
                          {72, false},
                          {74, false},
                          {69, false}},
                         {44, 41, 42},
                         {110},
                         80,
                         {82, 47, 125, 107, 16},
                         79,
                         43,
                         39,
                         45,
                         {},
                         45};

const BoardWiring kType9{{{67, false},
                          {66, false},
                          {65, false},
                          {68, false},
                          {73, false},
                          {72, false},
                          {74, false},
                          {69, false}},
                         {44, 41, 42},
                         {110, 31},
                         10,
                         {47, 125, 107, 17},
                         49,
                         43,
                         39,
                         45,
                         {{111, 19, kBoth}},
                         8};

const BoardWiring kType17{{{71, false},
                           {70, false},
                           {69, false},
                           {72, false},
                           {75, false},
                           {74, false},
                           {76, false},
                           {73, false}},
                          {48, 51, 50},
                          {14},
                          19,
                          {82, 47, 125, 107, 16},
                          53,
                          52,
                          81,
                          17,
                          {{44, 11, kBoth}},
                          20};

}  // namespace

const BoardWiring* wiringFor(uint32_t moduleType) {
    switch (moduleType) {
        case kModuleZa61:
            return &kZa61;
        case 2:
            return &kType2;
        case 8:
            return &kType8;
        case 9:
            return &kType9;
        case 17:
            return &kType17;
        default:
            return nullptr;
    }
}

std::optional<uint32_t> moduleTypeByName(const char* name) {
    static const struct {
        const char* name;
        uint32_t type;
    } kNames[] = {{"za61", kModuleZa61}, {"2", 2}, {"8", 8}, {"9", 9}, {"17", 17}};
    for (const auto& entry : kNames) {
        if (std::strcmp(entry.name, name) == 0)
            return entry.type;
    }
    return std::nullopt;
}

}  // namespace platform::internal
