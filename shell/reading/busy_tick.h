// The shell's busy tick over a long conversion: started when none runs, and then stopped again
// when the conversion ends, however it ends.
#pragma once

namespace shell {

class BusyTick {
public:
    BusyTick();
    ~BusyTick();
    BusyTick(const BusyTick&) = delete;
    BusyTick& operator=(const BusyTick&) = delete;

private:
    bool m_own;  // this conversion started the tick
};

}  // namespace shell
