// The set-up scripts' lines. The keyboard's HID report descriptor (102 bytes as 204 hex digits):
// a keyboard with report id 1 (modifiers, a reserved byte, five LEDs, six key codes 0-0x65) and
// a consumer-control collection with report id 2 (volume up and down, six bits of padding).

#include "drivers/radiolink/module_scripts.h"

namespace halvic {
namespace {

#define HID_PROFILE_LINE "SET PROFILE HID b 40 100 0 en 0409 TOLU-Keyboard \n"
#define HID_DESCRIPTOR_LINE                                                                \
    "HID SET 66 "                                                                          \
    "05010906A1010507850119E029E715002501750195088102950175088101950575010508850119012905" \
    "910295017503910395067508150025650507190029658100C0050C0901A1018502050C1500250109E909" \
    "EA19B529B8750195028102950175068103C0\n"

}  // namespace

const char* const kA2dpHidLines[14] = {
    "SET BT PAIR *\n",
    "SET BT NAME OLM-TOLU\n",
    "SET BT CLASS 24077C\n",
    "SET BT AUTH * 5862\n",
    "SET BT SSP 3 0\n",
    HID_PROFILE_LINE,
    HID_DESCRIPTOR_LINE,
    "SET PROFILE A2DP SINK\n",
    "SET PROFILE HFP OLM-TOLU\n",
    "SET PROFILE SPP OLM-TOLU\n",
    "SET CONTROL VREGEN 1 0\n",
    "SET CONTROL ESCAPE - 02 1\n",
    "SET CONTROL GAIN 8 8\n",
    "SET CONTROL PREAMP 1 1\n",
};

const char* const kHfpHidLines[11] = {
    "SET BT PAIR *\n",
    "SET BT NAME OLM-TOLU\n",
    "SET BT CLASS 200404\n",
    "SET BT AUTH * 5862\n",
    "SET BT SSP 3 0\n",
    "SET CONTROL CONFIG 800\n",
    HID_PROFILE_LINE,
    HID_DESCRIPTOR_LINE,
    "SET PROFILE HFP-AG ON\n",
    "SET CONTROL VREGEN 1 0\n",
    "SET CONTROL ESCAPE - 02 1\n",
};

}  // namespace halvic
