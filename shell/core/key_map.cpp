// Loading short_keys.vdl over the key map's entries and rebuilding the slots from them.
// The defaults and names are in key_map_table.cpp; the shell's one map lives in ShellState.

#include "shell/core/key_map.h"

#include "platform/storage/files.h"
#include "shell/core/shell_state.h"

namespace shell {
namespace {

constexpr std::size_t kReadChunk = 100;  // bytes per read, as the device reads the file

// Bytes of the open file in 100-byte reads; 0 once the data is exhausted or unreadable.
class FileBytes {
public:
    explicit FileBytes(platform::File& file) : m_file(file) {}
    uint8_t next() {
        if (m_position == m_count) {
            m_position = 0;
            uint32_t done = 0;
            m_count = m_file.read(m_buffer, kReadChunk, &done) ? done : 0;
        }
        if (m_count == 0)
            return 0;
        return m_buffer[m_position++];
    }

private:
    platform::File& m_file;
    uint8_t m_buffer[kReadChunk];
    std::size_t m_position = 0;
    std::size_t m_count = 0;
};

class MemoryBytes {
public:
    MemoryBytes(const uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    uint8_t next() { return m_position < m_size ? m_data[m_position++] : 0; }

private:
    const uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_position = 0;
};

// Upper-case hexadecimal only; anything else in a digit's place counts as 0.
unsigned digitValue(uint8_t c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 0;
}

// "#" and four digits per entry, numbered from 0 in file order; everything between entries is
// skipped. A 0 byte (or the end) read between entries or as an entry's last digit ends it.
template <typename Bytes>
void readEntries(Bytes& bytes, std::array<uint16_t, kKeyMapEntries>& entries) {
    uint8_t last = 1;
    int index = 0;
    while (last != 0 && index < kKeyMapEntries) {
        last = bytes.next();
        if (last != '#')
            continue;
        unsigned code = 0;
        for (int digit = 0; digit < 4; ++digit) {
            last = bytes.next();
            code = code * 16 + digitValue(last);
        }
        entries[static_cast<std::size_t>(index++)] = static_cast<uint16_t>(code);
    }
}

}  // namespace

KeyMap::KeyMap() : m_entries(kDefaultKeyMapEntries) {
    rebuildSlots();
}

void KeyMap::load(const std::u16string& folder) {
    platform::File file =
        platform::File::open((folder + u"short_keys.vdl").c_str(), platform::Access::Read,
                             platform::Disposition::OpenExisting);
    if (file.isOpen()) {
        FileBytes bytes(file);
        readEntries(bytes, m_entries);
    }
    rebuildSlots();
}

void KeyMap::loadFromBytes(const uint8_t* data, std::size_t size) {
    MemoryBytes bytes(data, size);
    readEntries(bytes, m_entries);
    rebuildSlots();
}

void KeyMap::rebuildSlots() {
    for (int k = 0; k < kKeyMapEntries; ++k) {
        if (k == 10 || k == 11)
            continue;  // read, then ignored: no slot
        m_slots[static_cast<std::size_t>(k)] = m_entries[static_cast<std::size_t>(k)];
    }
    m_slots[kSecondSlotOfEntry40] = m_entries[40];
    for (int i = 0; i < kFixedKeySlots; ++i)
        m_slots[static_cast<std::size_t>(kInternalSlotBase + i)] =
            kFixedKeySlotCodes[static_cast<std::size_t>(i)];
}

void loadKeyMap(const std::u16string& folder) {
    shellState().keyMap.load(folder);
}

}  // namespace shell
