// The hands-free phone over the HFP link: the phone key answers or rejects a ringing call with
// the caller named, or dials a typed number or a contact; the next key ends the call. Nothing
// runs on the model without a phone (accessory value 1) or without an HFP link. Main thread
// only.
#pragma once

#include <string>
#include <string_view>

namespace shell {

// The phone key while no call is up: a ringing call is offered, else dialNumber.
void runPhone();
// 547, then a typed number (a digit or '+' starts the entry field) or a contact (a letter starts
// the choice) is dialled; any key then ends the call. 548 when there is nothing to dial.
void dialNumber();
// Ends the call; 542 when the phone confirms it (or has none).
void hangUpCall();

// The caller's number from "<id> CALLERID \"NUMBER\"" of the link id: at most 38 characters,
// empty without one or without its closing quote.
std::string callerNumber(std::string_view text, char hfpId);

}  // namespace shell
