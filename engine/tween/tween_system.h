#pragma once
// The world's tween runner: a pool of tween records stepped once a frame after the routines
// (AfterUpdate), in creation order. Game code uses the Tweens facade and the handles; this is
// their back end. Records are pooled in fixed chunks, so stepping allocates nothing and
// a record never moves while a callback of it runs. Released sequences keep their item lists
// and go back to a pool of their own, so a sequence made again (a jump, a knock-down) reuses
// one and allocates nothing.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/world_system.h"
#include "engine/tween/tween_handle.h"
#include "engine/tween/tween_record.h"

namespace engine
{
class World;
class TweenSystem final : public WorldSystem
{
public:
    /// After the routines (so a tween started by a routine moves in the same frame).
    static constexpr int kOrder = -10;

    explicit TweenSystem(World& world);
    ~TweenSystem() override;
    int Order() const override { return kOrder; }
    void AfterUpdate() override;

    /// The current world's system (made on first use); null with no world.
    static TweenSystem* Get();
    /// The current world's system if it exists.
    static TweenSystem* Find();

    /// Advances every running tween by these seconds (scaled ones by dt, unscaled ones by unscaledDt).
    void Step(float dt, float unscaledDt);

    // Back end of the facade and the handles.
    detail::TweenId Create(detail::TweenKind kind);
    /// The live record of this id, or null.
    detail::TweenRecord* Resolve(detail::TweenId id);
    void Kill(detail::TweenRecord& r, bool complete);
    void Complete(detail::TweenRecord& r);
    void Restart(detail::TweenRecord& r, bool includeDelay, bool play);
    /// Adds a tween to a sequence at this second; false when it cannot go there.
    bool Nest(detail::TweenRecord& seq, detail::TweenId child, float at);
    void AddSequenceCallback(detail::TweenRecord& seq, float at, std::function<void()> fn);
    void AddSequenceInterval(detail::TweenRecord& seq, float seconds, bool atStart);
    /// Pushes every item later by seconds.
    void ShiftSequence(detail::TweenRecord& seq, float seconds);

    /// Which running tweens a kill or count takes.
    struct Match
    {
        enum class By : uint8_t
        {
            All,
            Target,
            Id,
        } by = By::All;
        const void* target = nullptr;
        int id = 0;
    };
    /// Kills the running tweens that match; returns how many.
    int KillMatching(Match match, bool complete);
    int CountMatching(Match match) const;
    /// Running (not nested) tweens.
    int ActiveCount() const;
    /// Pauses the playing tweens of root's part of the scene and those tied to no object;
    /// returns their ids (see Tweens::PauseUnder).
    std::vector<detail::TweenId> PauseUnder(const SceneObject& root);
    /// Records in use (running, nested and killed but not yet released).
    std::size_t RecordsInUse() const { return count_ - free_.size() - freeSequences_.size(); }
    /// Makes room for this many records without allocating later.
    void Reserve(std::size_t records);
    /// Released sequences waiting to be made again, each with its item list kept.
    std::size_t PooledSequences() const { return freeSequences_.size(); }
    /// Makes this many sequences (of up to kSequenceItems items) possible without allocating later.
    void ReserveSequences(std::size_t sequences);
    /// Items a new sequence has room for before its list grows.
    static constexpr std::size_t kSequenceItems = 8;
    /// Sequences a new system has room for.
    static constexpr std::size_t kPooledSequences = 32;

private:
    using Record = detail::TweenRecord;
    static constexpr uint32_t kChunkBits = 8;
    static constexpr uint32_t kChunkSize = 1u << kChunkBits;

    Record& At(uint32_t index) const { return chunks_[index >> kChunkBits][index & (kChunkSize - 1)]; }
    /// The moved object and the link are alive.
    bool GuardOk(const Record& r) const;
    /// The link (target object or SetLink) is alive.
    bool LinkOk(const Record& r) const;
    /// The tween moves, targets or is linked to an object under root, or to no object at all.
    bool BelongsUnder(const Record& r, const SceneObject& root) const;
    /// Live, not changed by a control since version v, and its objects alive; drops it if not.
    bool Still(Record& r, uint32_t v);
    void Drop(Record& r);
    /// Runs a callback slot unless the tween's objects are gone (callers test its CallbackBit first).
    void Call(Record& r, std::function<void()>& fn);
    void Startup(Record& r);
    void Advance(Record& r, float dt);
    /// Puts the tween at (loop, position in loop); callbacks fire when cb. forceEnd completes it.
    void MoveTo(Record& r, int loop, float pos, bool cb, bool forceEnd);
    bool ApplyValue(Record& r);
    void DriveSequence(Record& s, float t, bool cb);
    /// Puts a sequence's child at this second of its own span (end: exactly at its end).
    void MoveChild(Record& c, float localTime, bool cb, bool forward, bool end);
    void RewindChildren(Record& s);
    float SequenceTimeAt(const Record& s, int loop, float pos) const;
    void KillRecord(Record& r, bool callOnKill);
    void Release(uint32_t index);
    void Compact();
    static float LocalTime(const Record& r);
    static int LastLoop(const Record& r);

    std::vector<std::unique_ptr<Record[]>> chunks_;
    uint32_t count_ = 0;                  ///< records ever made (the pool's high-water mark)
    std::vector<uint32_t> free_;          ///< released records
    std::vector<uint32_t> freeSequences_; ///< released sequences (their item lists kept)
    std::vector<uint32_t> active_;        ///< running top-level records, creation order
    int callbackDepth_ = 0;
    bool needsCompact_ = false;
};
} // namespace engine
