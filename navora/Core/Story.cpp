#include "Story.h"

#include "Sequence.h"

#include <algorithm>

namespace Navora {

Story::Story() = default;

Story::~Story()
{
    for (Sequence* s : sequences)
        delete s;
}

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
    for (Sequence* s : sequences)
        if (s && s->name == sequenceName)
            return s;
    return nullptr;
}

std::size_t Story::AddSequence(Sequence* sequence)
{
    sequences.push_back(sequence);
    return sequences.size() - 1;
}

void Story::InsertSequence(std::size_t index, Sequence* sequence)
{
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
    return sequence;
}

void Story::MoveSequence(Sequence* sequence, Sequence* before)
{
    if (before == sequence || IndexOfSequence(sequence) == npos)
        return;
    if (before && IndexOfSequence(before) == npos)
        return;
    RemoveSequence(sequence);
    if (!before)
        sequences.push_back(sequence);
    else
        sequences.insert(sequences.begin() + static_cast<std::ptrdiff_t>(IndexOfSequence(before)), sequence);
}

bool Story::DeleteSequence(Sequence* sequence)
{
    if (!RemoveSequence(sequence))
        return false;
    delete sequence;
    return true;
}

} // namespace Navora
