#pragma once

#include "pvnavoraui_export.h"

#include <cstddef>
#include <string>
#include <memory>
#include <unordered_map>
#include <vector>

namespace Navora {

class Sequence;

// A storyboard's story: its sequences in play order, owned. GUI thread only.
class PVNAVORAUI_EXPORT Story {
public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    Story();
    ~Story();
    Story(const Story&) = delete;
    Story& operator=(const Story&) = delete;

    std::size_t GetSequenceCount() const { return sequences.size(); }
    bool IsEmpty() const { return sequences.empty(); }
    Sequence* GetSequence(std::size_t index) const;
    Sequence* GetFirstSequence() const { return GetSequence(0); }
    std::size_t IndexOfSequence(const Sequence* sequence) const;
    Sequence* FindSequence(const std::wstring& sequenceName) const;

    std::size_t AddSequence(Sequence* sequence);
    void InsertSequence(std::size_t index, Sequence* sequence);
    // Takes the sequence out without destroying it; null when absent.
    Sequence* RemoveSequence(Sequence* sequence);
    void MoveSequence(Sequence* sequence, Sequence* before);
    bool DeleteSequence(Sequence* sequence);
    // Moves every sequence of other, in its order, behind this story's
    // own; other is left empty. Time in the number of sequences moved.
    void TakeSequencesOf(Story& other);

    // The sequences in order; the story owns each (held in m_owned).
    std::vector<Sequence*> sequences;

    std::wstring name;

private:
    // Keyed by address, so that taking a sequence in or out costs the same
    // however many the story holds.
    std::unordered_map<const Sequence*, std::unique_ptr<Sequence>> m_owned;
};

} // namespace Navora
