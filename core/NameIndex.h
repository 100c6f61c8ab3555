#pragma once

#include <QtGlobal>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <utility>
#include <vector>

namespace Ini {

// Open addressing from a name's hash to the first entry of that name; the
// caller compares the names themselves.
class NameIndex
{
public:
    static constexpr int None = INT_MIN;

    template <typename Same> int find(uint32_t hash, Same &&same) const
    {
        if (m_slots.empty())
            return None;
        const size_t mask = m_slots.size() - 1;
        for (size_t i = mix(hash) & mask;; i = (i + 1) & mask) {
            const Slot &slot = m_slots[i];
            if (slot.id == None)
                return None;
            if (slot.hash == hash && same(slot.id))
                return slot.id;
        }
    }

    // Adds `id` unless an entry of the same name is there already.
    template <typename Same> bool insertFirst(uint32_t hash, int id, Same &&same)
    {
        if (find(hash, same) != None)
            return false;
        if (2 * (m_count + 1) > m_slots.size())
            grow();
        place(hash, id);
        ++m_count;
        return true;
    }

    void clear()
    {
        m_slots.clear();
        m_count = 0;
    }

private:
    struct Slot
    {
        uint32_t hash = 0;
        int id = None;
    };

    // FNV's low bits barely differ for names that differ only in their last
    // characters ("ITEM1", "ITEM2"); mixing spreads them over the table.
    static uint32_t mix(uint32_t h)
    {
        h ^= h >> 16;
        h *= 0x85ebca6bu;
        h ^= h >> 13;
        h *= 0xc2b2ae35u;
        h ^= h >> 16;
        return h;
    }

    void place(uint32_t hash, int id)
    {
        const size_t mask = m_slots.size() - 1;
        size_t i = mix(hash) & mask;
        while (m_slots[i].id != None)
            i = (i + 1) & mask;
        m_slots[i] = { hash, id };
    }

    void grow()
    {
        std::vector<Slot> old = std::exchange(m_slots, std::vector<Slot>(std::max<size_t>(16, 2 * m_slots.size())));
        for (const Slot &slot : old)
            if (slot.id != None)
                place(slot.hash, slot.id);
    }

    std::vector<Slot> m_slots;
    size_t m_count = 0;
};

} // namespace Ini
