#include "engine/anim/clip_player.h"

#include <map>
#include <mutex>

#include "engine/anim/animation_system.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace engine
{
namespace
{
/// The built-ins with a library's clips over them.
std::shared_ptr<const ClipLibrary> WithBuiltIns(const ClipLibrary* own)
{
    auto merged = std::make_shared<ClipLibrary>();
    merged->name = own ? own->name : ClipLibrary::BuiltIn()->name;
    for (const ProceduralClip& c : ClipLibrary::BuiltIn()->Clips()) merged->Add(c);
    if (own)
        for (const ProceduralClip& c : own->Clips()) merged->Add(c);
    return merged;
}

std::shared_ptr<const ClipLibrary> MergedFor(const std::string& path)
{
    struct Entry
    {
        std::shared_ptr<const ClipLibrary> source, merged;
    };
    static std::mutex lock;
    static std::map<std::string, Entry> cache;
    auto file = path.empty() ? nullptr : ClipLibrary::Load(path);
    std::lock_guard g(lock);
    Entry& e = cache[path];
    // Rebuilt when the file's library is a new one (its cache was cleared).
    if (!e.merged || e.source != file) e = {file, WithBuiltIns(file.get())};
    return e.merged;
}
} // namespace

void ClipPlayer::SetLibrary(std::shared_ptr<const ClipLibrary> lib)
{
    if (playing_) Stop();
    pose_.Unbind();
    lib_ = WithBuiltIns(lib.get());
    clip_ = -1;
}

bool ClipPlayer::EnsureLibrary()
{
    if (!lib_) lib_ = MergedFor(clips);
    return lib_ != nullptr;
}

bool ClipPlayer::HasClip(std::string_view name) { return EnsureLibrary() && lib_->Find(name) >= 0; }

bool ClipPlayer::Play(std::string_view name)
{
    if (!EnsureLibrary()) return false;
    const int c = lib_->Find(name);
    if (c < 0) {
        Log::Warningf("clip player on '{}': no clip '{}' in '{}'", gameObject().Name(), name,
                      clips.empty() ? "built-ins" : clips);
        return false;
    }
    if (!pose_.IsBound())
        pose_.Bind(transform(), *lib_, "clip player on '" + gameObject().Name() + "'");
    else if (!playing_)
        pose_.CaptureRest(); // the object may have been laid out anew since
    else
        pose_.ApplyRest(); // restart from the rest pose
    clip_ = c;
    time_ = 0;
    playing_ = true;
    Evaluate(0);
    return true;
}

void ClipPlayer::Stop()
{
    if (!playing_) return;
    playing_ = false;
    pose_.ApplyRest();
}

bool ClipPlayer::IsPlaying(std::string_view name) const
{
    if (!playing_ || !lib_) return false;
    const ProceduralClip* c = lib_->Get(clip_);
    return c && c->name == name;
}

void ClipPlayer::Evaluate(float dt)
{
    if (!playing_) return;
    const ProceduralClip* clip = lib_->Get(clip_);
    if (!clip) {
        playing_ = false;
        return;
    }
    time_ += std::max(dt, 0.f);
    const bool done = !clip->loop && time_ >= clip->duration;
    pose_.Clear(0);
    pose_.Sample(*clip, done ? clip->duration : time_, 0);
    pose_.Apply(0);
    if (done) playing_ = false;
}

void ClipPlayer::OnEnable()
{
    AnimationSystem::Of(world()).Add(*this);
    if (!playOnEnable.empty()) Play(playOnEnable);
}

void ClipPlayer::OnDisable()
{
    Stop();
    AnimationSystem::Of(world()).Remove(*this);
}
} // namespace engine
