#pragma once

#include "pvnavoraui_export.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Navora {

class CameraPath;
class StoryboardShot;

// One sequence of a story: an ordered list of shots (type 0) or the key
// frames of one camera path (type 1), which every change of the list
// rebuilds. Owns its shots. GUI thread only.
class PVNAVORAUI_EXPORT Sequence {
public:
    enum Type : std::int32_t {
        Shots = 0,
        CameraPathType = 1,
    };
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    Sequence();
    ~Sequence();
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;

    std::size_t GetShotCount() const { return shots.size(); }
    bool IsEmpty() const { return shots.empty(); }
    StoryboardShot* GetShot(std::size_t index) const;
    StoryboardShot* GetFirstShot() const { return GetShot(0); }
    std::size_t IndexOfShot(const StoryboardShot* shot) const;
    StoryboardShot* FindShot(const std::wstring& shotName) const;
    bool ContainsShot(const StoryboardShot* shot) const { return IndexOfShot(shot) != npos; }

    // Appends (a key frame in a camera path) and rebuilds; the old count.
    std::size_t AddShot(StoryboardShot* shot);
    // Takes all, appends them in order and rebuilds once (adding one by one
    // rebuilds a camera path for each, in time growing with the square of
    // their number). Should memory run out part-way, the shots taken so far
    // stay in the sequence and the others are freed.
    void AddShots(std::vector<std::unique_ptr<StoryboardShot>> list);
    void InsertShot(std::size_t index, StoryboardShot* shot);
    // Takes the shot out without destroying it and hands it to the caller;
    // null when absent.
    StoryboardShot* RemoveShot(StoryboardShot* shot);
    // Puts the shot in front of before (at the end for null); nothing when
    // before is not here or is the shot itself.
    void MoveShot(StoryboardShot* shot, StoryboardShot* before);
    bool DeleteShot(StoryboardShot* shot);

    // Path duration for a camera path, else the shots' durations and waits.
    double GetDuration() const;
    // Scales every shot's timing so that the sequence lasts total seconds.
    void SetDuration(double total);
    // A new path from the key frames; the shots show the computed timing.
    void RebuildCameraPath();

    // The shots in order; the sequence owns each (held in m_owned).
    std::vector<StoryboardShot*> shots;
    std::wstring name;
    std::int32_t type = Shots;
    std::shared_ptr<CameraPath> path;

private:
    // Keyed by address, so that taking a shot in or out costs the same
    // however many the sequence holds.
    std::unordered_map<const StoryboardShot*, std::unique_ptr<StoryboardShot>> m_owned;
};

} // namespace Navora
