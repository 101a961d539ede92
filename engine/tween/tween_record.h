#pragma once
// The state of one tween or sequence as the tween system keeps it (internal to engine/tween;
// game code holds handles).
#include <cstdint>
#include <functional>
#include <variant>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween_handle.h"

namespace engine
{
namespace detail
{
/// Bits of the axes a transform tween writes; the others keep their value.
enum TweenAxes : uint8_t
{
    kTweenAxisX = 1,
    kTweenAxisY = 2,
    kTweenAxisZ = 4,
    kTweenAllAxes = kTweenAxisX | kTweenAxisY | kTweenAxisZ,
};

enum class TweenKind : uint8_t
{
    Interval, ///< no value: delayed calls
    Float,
    Vector2,
    Vector3,
    Color,
    Alpha,   ///< the alpha channel of a colour getter/setter
    Virtual, ///< from/to fixed, each step handed to a callback
    Position,
    LocalPosition,
    Scale,
    Rotation,
    LocalRotation,
    Sequence,
};

template <class T>
struct Access
{
    std::function<void(T)> set; ///< first: it is the one called every step
    std::function<T()> get;
};

constexpr uint32_t NoTween = 0xffffffffu;

struct SequenceItem
{
    float at = 0, span = 0, end = 0; ///< seconds on the sequence's timeline
    uint32_t child = NoTween;        ///< record index, or NoTween for a callback
    std::function<void()> callback;
};

/// Bits of TweenRecord::callbacks: which callback slots are set (so a step reads no empty slot).
enum CallbackBit : uint8_t
{
    OnStartBit = 1,
    OnUpdateBit = 2,
    OnStepCompleteBit = 4,
    OnCompleteBit = 8,
    OnKillBit = 16,
};

/// One tween or sequence. The fields a step reads come first, so a step touches few cache lines.
struct TweenRecord
{
    enum class State : uint8_t
    {
        Free,
        Live,
        Dead, ///< killed; released at the end of the next step
    };
    uint32_t serial = 0;
    State state = State::Free;
    TweenKind kind = TweenKind::Interval;
    Ease ease = Ease::OutQuad;
    LoopType loopType = LoopType::Restart;
    bool playing = true, started = false, complete = false, unscaled = false;
    bool nested = false;          ///< driven by a sequence
    bool inert = false;           ///< in a sequence, its object died: skipped from then on
    uint8_t axes = kTweenAllAxes; ///< transform tweens: the TweenAxes written
    uint8_t callbacks = 0;
    float delay = 0, delayElapsed = 0, duration = 0, pos = 0;
    int loops = 1, loopsDone = 0;
    float overshoot = DefaultOvershoot, period = 0;
    uint32_t version = 0; ///< bumped by controls, so a step in progress notices them
    uint32_t callbackVersion = 0;
    HandleTable::Handle subject; ///< the scene object a transform tween moves
    HandleTable::Handle guard;   ///< stops the tween once gone
    bool guardIsComponent = false;
    RotateMode rotateMode = RotateMode::Fast;
    Vector4 from{0}, change{0};
    std::variant<std::monostate, Access<float>, Access<Vector2>, Access<Vector3>, Access<Color>,
                 std::function<void(float)>>
        access;
    Quaternion fromRotation{1, 0, 0, 0};
    Vector3 rotationAxis{0, 0, 1};
    float rotationAngle = 0; ///< radians, Fast mode
    Vector4 to{0};
    std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;
    bool relative = false, autoKill = true, hasId = false;
    int id = 0;
    const void* targetKey = nullptr;
    std::vector<SequenceItem> items; ///< sequences, ordered by start
    float lastJoinAt = 0;            ///< sequences: where Join puts the next tween
    float seqTime = -1;              ///< sequences: last applied timeline second (-1: before start)
};
} // namespace detail
} // namespace engine
