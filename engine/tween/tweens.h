#pragma once
// The tweening library: tweens of values over time, sequences, delayed calls, kill by target.
//
//   // Scale a popup in with an overshoot, then report.
//   Tweens::Scale(popup.transform(), 1.f, 0.3f).SetEase(Ease::OutBack).OnComplete([this] { ReportIn(); });
//   // A field of view (or any float) through a getter and a setter; stop the camera's tweens first.
//   Tweens::Kill(&camera);
//   Tweens::FieldOfView([&] { return camera.Fov(); }, [&](float v) { camera.SetFov(v); }, 80, 1).SetTarget(camera);
//   // A back-and-forth loop: 0.8 s there, 1 s wait, 0.8 s back, 1 s wait (a 3.6 s period).
//   SequenceHandle loop = Tweens::Sequence()
//       .Append(Tweens::LocalMove(t, end, 0.8f)).AppendInterval(1)
//       .Append(Tweens::LocalMove(t, start, 0.8f)).AppendInterval(1)
//       .SetLoops(-1);
//   // A call in 2 s of unscaled time, repeating without end.
//   TweenHandle idle = Tweens::DelayedCall(2, [this] { RandomIdle(); }).SetLoops(-1);
//   idle.Kill();
//
// Tweens play at once. They step once a frame after Update and the routines, before LateUpdate:
// one made before that (in Update or a routine) takes its first step in the same frame, one made
// later (LateUpdate, a tween's callback) in the next. Unless SetUpdate(true) they follow scaled
// time; delayed calls count unscaled time unless asked otherwise. The default ease is OutQuad.
// A tween whose moved object, target object or link is destroyed stops without touching it and
// without callbacks: link a tween whose callbacks use a component (SetLink(*this)).
#include <functional>
#include <vector>

#include "engine/core/math.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween_handle.h"

namespace engine
{
class Transform;
class Object;
class SceneObject;

class Tweens
{
public:
    template <class T>
    using Getter = std::function<T()>;
    template <class T>
    using Setter = std::function<void(T)>;

    // Values through a getter and a setter (the getter is read once, when the tween starts).
    static TweenHandle To(Getter<float> get, Setter<float> set, float end, float duration);
    static TweenHandle To(Getter<Vector2> get, Setter<Vector2> set, Vector2 end, float duration);
    static TweenHandle To(Getter<Vector3> get, Setter<Vector3> set, Vector3 end, float duration);
    static TweenHandle To(Getter<Color> get, Setter<Color> set, Color end, float duration);
    /// Only the alpha channel; the colour is read again each step so its r, g, b stay free.
    static TweenHandle Fade(Getter<Color> get, Setter<Color> set, float endAlpha, float duration);
    /// A float alpha (group alpha).
    static TweenHandle Fade(Getter<float> get, Setter<float> set, float endAlpha, float duration);
    /// Vertical field of view in degrees.
    static TweenHandle FieldOfView(Getter<float> get, Setter<float> set, float endDegrees, float duration);
    /// No target value: each step hands the value from..to to the callback.
    static TweenHandle Virtual(float from, float to, float duration, Setter<float> onVirtualUpdate);

    // Transforms. The target key and the guard are the transform's scene object.
    static TweenHandle Move(Transform& t, Vector3 end, float duration);
    static TweenHandle MoveX(Transform& t, float end, float duration);
    static TweenHandle MoveY(Transform& t, float end, float duration);
    static TweenHandle MoveZ(Transform& t, float end, float duration);
    static TweenHandle LocalMove(Transform& t, Vector3 end, float duration);
    static TweenHandle LocalMoveX(Transform& t, float end, float duration);
    static TweenHandle LocalMoveY(Transform& t, float end, float duration);
    static TweenHandle LocalMoveZ(Transform& t, float end, float duration);
    /// World rotation to Euler angles in degrees.
    static TweenHandle Rotate(Transform& t, Vector3 endDegrees, float duration, RotateMode mode = RotateMode::Fast);
    static TweenHandle LocalRotate(Transform& t, Vector3 endDegrees, float duration,
                                   RotateMode mode = RotateMode::Fast);
    /// Local scale.
    static TweenHandle Scale(Transform& t, Vector3 end, float duration);
    static TweenHandle Scale(Transform& t, float end, float duration);

    // Timelines.
    static SequenceHandle Sequence();
    /// Calls fn after seconds (with SetLoops, after every loop). Unscaled time by default.
    static TweenHandle DelayedCall(float seconds, std::function<void()> fn, bool unscaled = true);

    // Running tweens. Each returns how many tweens it touched. Tweens inside a sequence belong
    // to it and are not matched: kill the sequence (or give it the target too).
    /// Every running tween whose target key is this; complete = true jumps them to the end first.
    static int Kill(const void* target, bool complete = false);
    static int Kill(const Object* target, bool complete = false);
    static int Kill(const Transform* target, bool complete = false);
    static int KillById(int id, bool complete = false);
    static int KillAll(bool complete = false);
    static bool IsTweening(const void* target);
    static bool IsTweening(const Object* target);
    static int ActiveCount();
    /// A pause of one part of the game: pauses the playing tweens that move, target or are
    /// linked to an object under root (root included), and those tied to no object at all
    /// (delayed calls of game logic), unscaled ones too. Returns exactly these, to Play() again.
    static std::vector<TweenHandle> PauseUnder(const SceneObject& root);
};
} // namespace engine
