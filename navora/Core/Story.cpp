/*
 * Keeps an ordered list of sequences in which the raw pointers in sequences give the order and
 * m_owned holds the ownership. Adding a sequence adopts it, removing one hands it back to the
 * caller, and deleting is a removal whose result is freed. The two containers must change
 * together, except when a sequence only moves within the list.
 */
#include "Story.h"

#include "Sequence.h"

#include <algorithm>

namespace Navora {

Story::Story() = default;

Story::~Story() = default;

namespace {

// Takes a sequence that arrives into the story's keeping (once).
void Adopt(std::unordered_map<const Sequence*, std::unique_ptr<Sequence>>& owned, Sequence* sequence)
{
    // A second unique_ptr to the same sequence would free it twice, so one already owned is left
    // alone; null is not owned either.
    if (sequence && owned.find(sequence) == owned.end())
        owned.emplace(sequence, std::unique_ptr<Sequence>(sequence));
}

// Hands a sequence that leaves the story back to the caller.
Sequence* Release(std::unordered_map<const Sequence*, std::unique_ptr<Sequence>>& owned, Sequence* sequence)
{
    const auto it = owned.find(sequence);
    if (it != owned.end()) {
        // The unique_ptr must let go before the erase, which would otherwise delete the sequence
        // about to be returned.
        it->second.release();
        owned.erase(it);
    }
    return sequence;
}

} // namespace

Sequence* Story::GetSequence(std::size_t index) const
{
    return index < sequences.size() ? sequences[index] : nullptr;
}

std::size_t Story::IndexOfSequence(const Sequence* sequence) const
{
    auto it = std::find(sequences.begin(), sequences.end(), sequence);
    return it == sequences.end() ? npos : static_cast<std::size_t>(it - sequences.begin());
}

Sequence* Story::FindSequence(const std::wstring& sequenceName) const
{
    // Null entries are possible, since AddSequence lists a null pointer too. The first of several
    // equal names wins.
    for (Sequence* s : sequences)
        if (s && s->name == sequenceName)
            return s;
    return nullptr;
}

std::size_t Story::AddSequence(Sequence* sequence)
{
    Adopt(m_owned, sequence);
    sequences.push_back(sequence);
    return sequences.size() - 1;
}

void Story::InsertSequence(std::size_t index, Sequence* sequence)
{
    Adopt(m_owned, sequence);
    if (index >= sequences.size())
        sequences.push_back(sequence);
    else
        sequences.insert(sequences.begin() + static_cast<std::ptrdiff_t>(index), sequence);
}

Sequence* Story::RemoveSequence(Sequence* sequence)
{
    auto it = std::find(sequences.begin(), sequences.end(), sequence);
    if (it == sequences.end())
        return nullptr;
    sequences.erase(it);
    return Release(m_owned, sequence);
}

void Story::MoveSequence(Sequence* sequence, Sequence* before)
{
    // Moving a sequence in front of itself must stop here: once it is erased below, before could
    // no longer be found.
    if (before == sequence || IndexOfSequence(sequence) == npos)
        return;
    if (before && IndexOfSequence(before) == npos)
        return;
    sequences.erase(sequences.begin() + static_cast<std::ptrdiff_t>(IndexOfSequence(sequence)));
    // The position of before is looked up after the erase, which may have shifted it. Moving A
    // before C in A, B, C leaves B, C, where C is at 1, and gives B, A, C.
    if (!before)
        sequences.push_back(sequence);
    else
        sequences.insert(sequences.begin() + static_cast<std::ptrdiff_t>(IndexOfSequence(before)), sequence);
}

void Story::TakeSequencesOf(Story& other)
{
    // Taking from itself would append to the list being iterated and then clear it.
    if (&other == this)
        return;
    // Room first, so that no sequence is ever held by both stories or by
    // neither when memory runs out.
    sequences.reserve(sequences.size() + other.sequences.size());
    m_owned.reserve(m_owned.size() + other.m_owned.size());
    for (Sequence* sequence : other.sequences) {
        auto it = other.m_owned.find(sequence);
        if (it != other.m_owned.end()) {
            m_owned.emplace(sequence, std::move(it->second));
            other.m_owned.erase(it);
        }
        sequences.push_back(sequence);
    }
    other.sequences.clear();
}

// A sequence that is not in the list is not freed and gives false. After true, every remaining
// pointer to the sequence is dangling.
bool Story::DeleteSequence(Sequence* sequence)
{
    // Taken out and freed.
    const std::unique_ptr<Sequence> gone(RemoveSequence(sequence));
    return gone != nullptr;
}

} // namespace Navora
