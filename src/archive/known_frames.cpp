#include "archive/known_frames.h"

namespace skarvel {

namespace {

// Slots are kept at most half full, so that a probe ends soon.
constexpr size_t FirstSlots = 4096;

}  // namespace

size_t KnownFrames::SlotOf(std::int64_t fingerprint) const
{
    // Mixed first (splitmix64's finaliser): frames made to share the fingerprint's low bits would
    // otherwise pile up in one run of slots.
    auto mixed = static_cast<std::uint64_t>(fingerprint);
    mixed = (mixed ^ (mixed >> 30)) * 0xBF58476D1CE4E5B9ULL;
    mixed = (mixed ^ (mixed >> 27)) * 0x94D049BB133111EBULL;
    mixed ^= mixed >> 31;
    return static_cast<size_t>(mixed) & (slots_.size() - 1);
}

KnownFrames::Entry* KnownFrames::Find(const FrameKey& key)
{
    if (slots_.empty())
        return nullptr;
    for (size_t slot = SlotOf(key.fingerprint);; slot = (slot + 1) & (slots_.size() - 1)) {
        Entry& entry = slots_[slot];
        if (entry.id == 0)
            return nullptr;
        if (entry.key.fingerprint == key.fingerprint && entry.key.check == key.check)
            return &entry;
    }
}

bool KnownFrames::Remember(const FrameKey& key, std::int64_t id, std::int64_t time)
{
    const bool forgot = size_ >= MostFrames;
    if (forgot)
        Clear();
    if (2 * (size_ + 1) > slots_.size())
        Grow();
    size_t slot = SlotOf(key.fingerprint);
    while (slots_[slot].id != 0)
        slot = (slot + 1) & (slots_.size() - 1);
    slots_[slot] = {key, id, time};
    ++size_;
    return !forgot;
}

void KnownFrames::Clear()
{
    // The slots stay: an import that filled them once will fill them again.
    std::fill(slots_.begin(), slots_.end(), Entry{});
    size_ = 0;
}

void KnownFrames::Grow()
{
    std::vector<Entry> old(slots_.empty() ? FirstSlots : 2 * slots_.size());
    old.swap(slots_);
    size_ = 0;
    for (const Entry& entry : old) {
        if (entry.id != 0)
            Remember(entry.key, entry.id, entry.time);
    }
}

}  // namespace skarvel
