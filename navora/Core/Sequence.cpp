/*
 * Keeps an ordered list of shots together with their ownership, and for a camera path derives the
 * path and timing from them. The order lives in shots as plain pointers, while m_owned holds the
 * owning pointers by address, so a change to one needs the matching change to the other. Changes
 * made through the methods end in RebuildCameraPath, which does nothing for a plain list of shots.
 * Direct edits to a key frame reach the path only after another rebuild.
 */
#include "Sequence.h"

#include "CameraPath.h"
#include "StoryboardShot.h"

#include <algorithm>

namespace Navora {

namespace {
// Below this a sequence has no length to scale.
constexpr double kShortestScalableDuration = 1e-10;
} // namespace

Sequence::Sequence() = default;

Sequence::~Sequence() = default;

namespace {

using OwnedShots = std::unordered_map<const StoryboardShot*, std::unique_ptr<StoryboardShot>>;

// Takes a shot that arrives into the sequence's keeping (once).
void Adopt(OwnedShots& owned, StoryboardShot* shot)
{
    // Null is never owned, and a second owner for the same address would free the shot twice.
    if (shot && owned.find(shot) == owned.end())
        owned.emplace(shot, std::unique_ptr<StoryboardShot>(shot));
}

// Hands a shot that leaves the sequence back to the caller.
StoryboardShot* Release(OwnedShots& owned, StoryboardShot* shot)
{
    const auto it = owned.find(shot);
    if (it != owned.end()) {
        // The owner must let go before the erase, which would otherwise destroy the shot being
        // handed back.
        it->second.release();
        owned.erase(it);
    }
    return shot;
}

} // namespace

StoryboardShot* Sequence::GetShot(std::size_t index) const
{
    return index < shots.size() ? shots[index] : nullptr;
}

std::size_t Sequence::IndexOfShot(const StoryboardShot* shot) const
{
    auto it = std::find(shots.begin(), shots.end(), shot);
    return it == shots.end() ? npos : static_cast<std::size_t>(it - shots.begin());
}

StoryboardShot* Sequence::FindShot(const std::wstring& shotName) const
{
    // The first match in order wins when names repeat.
    for (StoryboardShot* s : shots)
        if (s && s->name == shotName)
            return s;
    return nullptr;
}

std::size_t Sequence::AddShot(StoryboardShot* shot)
{
    const std::size_t old = shots.size();
    if (shot && type == CameraPathType)
        shot->type = StoryboardShot::KeyFrame;
    Adopt(m_owned, shot);
    shots.push_back(shot);
    RebuildCameraPath();
    // The old count is also the index of the shot just added.
    return old;
}

void Sequence::AddShots(std::vector<std::unique_ptr<StoryboardShot>> list)
{
    shots.reserve(shots.size() + list.size());
    for (std::unique_ptr<StoryboardShot>& shot : list) {
        if (!shot)
            continue;
        if (type == CameraPathType)
            shot->type = StoryboardShot::KeyFrame;
        StoryboardShot* raw = shot.get();
        // The shot moves only once its place is made; one the sequence
        // holds already stays its own.
        if (!m_owned.try_emplace(raw, std::move(shot)).second)
            shot.release();
        shots.push_back(raw);
    }
    RebuildCameraPath();
}

void Sequence::InsertShot(std::size_t index, StoryboardShot* shot)
{
    // An index at or past the end appends: with three shots, 3 and 10 do the same.
    if (index >= shots.size()) {
        AddShot(shot);
        return;
    }
    Adopt(m_owned, shot);
    shots.insert(shots.begin() + static_cast<std::ptrdiff_t>(index), shot);
    RebuildCameraPath();
}

StoryboardShot* Sequence::RemoveShot(StoryboardShot* shot)
{
    auto it = std::find(shots.begin(), shots.end(), shot);
    if (it == shots.end())
        return nullptr;
    shots.erase(it);
    RebuildCameraPath();
    return Release(m_owned, shot);
}

void Sequence::MoveShot(StoryboardShot* shot, StoryboardShot* before)
{
    // Moving a shot before itself must stop here, as its own place could not be found once it is
    // erased.
    if (before == shot || !ContainsShot(shot))
        return;
    if (before && !ContainsShot(before))
        return;
    // Erased first, so the index of before is looked up in the shortened list. Moving A before C
    // in A, B, C leaves B, C, where C is at 1, and gives B, A, C. Ownership does not change.
    shots.erase(shots.begin() + static_cast<std::ptrdiff_t>(IndexOfShot(shot)));
    if (!before)
        shots.push_back(shot);
    else
        shots.insert(shots.begin() + static_cast<std::ptrdiff_t>(IndexOfShot(before)), shot);
    RebuildCameraPath();
}

bool Sequence::DeleteShot(StoryboardShot* shot)
{
    // Taken out and freed.
    const std::unique_ptr<StoryboardShot> gone(RemoveShot(shot));
    return gone != nullptr;
}

double Sequence::GetDuration() const
{
    // A camera path that has not been built yet counts as zero seconds long.
    if (type == CameraPathType)
        return path ? path->GetDuration() : 0.0;
    double total = 0.0;
    for (const StoryboardShot* s : shots)
        if (s)
            total += s->duration + s->waitingTime;
    return total;
}

void Sequence::SetDuration(double total)
{
    const double current = GetDuration();
    // Written as a negated test so that a NaN duration is turned away too, along with empty
    // sequences.
    if (!(current >= kShortestScalableDuration))
        return;
    const double f = total / current;
    for (StoryboardShot* s : shots) {
        if (!s)
            continue;
        // Going from 5 to 10 seconds gives f = 2: times double and speed halves, so the distance
        // covered stays the same.
        s->duration *= f;
        s->speed *= 1.0 / f;
        s->waitingTime *= f;
        s->transitionDuration *= f;
    }
    RebuildCameraPath();
}

void Sequence::RebuildCameraPath()
{
    if (type != CameraPathType)
        return;
    // A running key frame move keeps the previous path through its own share.
    path = std::make_shared<CameraPath>();
    std::vector<CameraPath::Key> keys;
    keys.reserve(shots.size());
    for (std::size_t i = 0; i < shots.size(); ++i) {
        StoryboardShot* s = shots[i];
        CameraPath::Key key;
        // A null entry still adds a default key, which keeps key indices equal to shot indices for
        // the read-back below.
        if (s) {
            key.eye = s->camera.eye;
            key.direction = s->camera.target - s->camera.eye;
            key.up = s->camera.up;
            key.viewTransition = s->viewTransition;
            key.duration = s->duration;
            key.speed = s->speed;
            key.waitingTime = s->waitingTime;
            key.speedControl = s->speedControl;
            // Each shot shares the new path and knows its own key in it, so both must be refreshed
            // whenever the order changes.
            s->path = path;
            s->keyIndex = i;
        }
        keys.push_back(key);
    }
    path->SetKeys(std::move(keys));
    for (std::size_t j = 0; j < shots.size(); ++j) {
        StoryboardShot* s = shots[j];
        if (!s)
            continue;
        // Times and speeds can be read back only once SetKeys has received the full list.
        const double t = path->GetKeyTime(static_cast<int>(j), false);
        const double v = path->GetKeySpeed(static_cast<int>(j));
        // Only computed values are written back: SetTime keeps the shot's duration and takes the
        // speed, SetSpeed the reverse, and KeepSpeed takes both.
        switch (s->speedControl) {
        case CameraPath::KeepSpeed:
            s->duration = t;
            s->speed = v;
            break;
        case CameraPath::SetTime: s->speed = v; break;
        case CameraPath::SetSpeed: s->duration = t; break;
        default: break;
        }
    }
}

} // namespace Navora
