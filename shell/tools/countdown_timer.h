// The countdown timer of whole minutes: its alarm rings on a thread of its own, owned here, until
// the user stops it.
#pragma once

namespace shell {

void runCountdownTimer();
// 1 when a countdown runs (its time left spoken), else 0.
int speakTimeLeft();
// Asks for two digits of minutes and starts the countdown; 0 sets nothing.
void setCountdown();
// Stops and joins the alarm, then says message 132 until its end or a key (left pending);
// nothing when none runs.
void stopCountdown();
// Stops and joins the alarm silently (power-off, the shell's release).
void stopCountdownAlarm();
// True while a countdown is set (waiting or ringing).
bool countdownRunning();

}  // namespace shell
